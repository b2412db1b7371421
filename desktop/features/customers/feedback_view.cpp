/*
 * Shows the buyers' feedback as a summary line above one card per entry. The view's constructor
 * sets up an AsyncBox whose loader asks the service for the entries and whose builder turns the
 * answer into widgets, calling the static card() for each entry. An entry counts as answered only
 * when its status is 2, and card() and the summary must keep to the same test or the tags and the
 * count will disagree.
 */
#include "desktop/features/customers/feedback_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/customers/feedback.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr char32_t kMessage = 0xe0cb; // chat_bubble_outline
constexpr char32_t kReply = 0xe15e;

// Makes a wrapping label for text typed by people. Plain-text format matters here: QLabel would
// otherwise detect markup, and an entry such as "<b>hi</b>" would show as bold instead of as
// written.
QLabel *plain(const QString &text, qreal px, const QColor &color, const QString &name)
{
    QLabel *l = kit::text(text, px, 400, color);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setObjectName(name);
    return l;
}

} // namespace

QWidget *FeedbackView::card(const QJsonObject &e)
{
    // Any status other than 2, a missing one included, is shown as waiting for an answer.
    const bool answered = mapInt(e, QStringLiteral("status")) == 2;
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(Glyphs::label(Glyphs::text(kMessage), 16, AT::textDim));
    QLabel *when = kit::monoText(mapStr(e, QStringLiteral("created_at")), 12, AT::textDim);
    // The time is shown as the service sent it, so it too is kept from being read as markup.
    when->setTextFormat(Qt::PlainText);
    head->addWidget(when);
    head->addStretch(1);
    QWidget *tag = tagW(answered ? QStringLiteral("已回复") : QStringLiteral("待回复"), answered ? AT::emerald : AT::amber);
    tag->setObjectName(QStringLiteral("feedback-state"));
    head->addWidget(tag);
    v->addLayout(head);
    v->addWidget(plain(mapStr(e, QStringLiteral("detail")), 14, AT::text, QStringLiteral("feedback-detail")));
    const QStringList pictures = customers::feedbackImages(e.value(QStringLiteral("images")));
    // Without pictures no row is added, which also avoids an extra 12-px gap from the layout's
    // spacing.
    if (!pictures.isEmpty()) {
        QList<QWidget *> thumbs;
        for (const QString &url : pictures) {
            // Cover fills the square whatever the picture's proportions, so the thumbnails line up
            // in rows that wrap with 8-px gaps.
            auto *img = new NetImg(NetImg::Settings{.url = url, .width = 72, .height = 72, .radius = 8, .fit = NetImg::Fit::Cover});
            img->setFixedSize(72, 72);
            img->setObjectName(QStringLiteral("feedback-picture"));
            thumbs << img;
        }
        v->addWidget(kit::flowRow(thumbs, 8, 8));
    }
    const QString reply = mapStr(e, QStringLiteral("reply"));
    // Both conditions count: a reply text on an entry whose status isn't 2 stays hidden, and an
    // answered entry with an empty reply shows its tag but no box.
    if (answered && !reply.isEmpty()) {
        auto *r = new QWidget;
        auto *h = new QHBoxLayout(r);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        // Aligned to the top so that the arrow stays beside the first line when the reply wraps;
        // the reply takes the remaining width through its stretch of 1.
        h->addWidget(Glyphs::label(Glyphs::text(kReply), 14, AT::accent), 0, Qt::AlignTop);
        h->addWidget(plain(reply, 13, AT::textBody, QStringLiteral("feedback-reply")), 1);
        auto *box = new kit::Box(r, kit::BoxLook{AT::accentSoft, AT::accentBorder, 10, 1}, QMargins(12, 12, 12, 12));
        box->setObjectName(QStringLiteral("feedback-reply-box"));
        v->addWidget(box);
    }
    auto *c = new Bento(inner, 24, 24);
    c->setObjectName(QStringLiteral("feedback-card"));
    return c;
}

FeedbackView::FeedbackView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("feedbackView"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader = [] {
             // A single page of up to 50 entries is requested and this view asks for no further
             // one, so the summary counts what was loaded.
             return Backend::list(QStringLiteral("/api/admin/feedback"),
                                  QJsonObject{{QStringLiteral("page_num"), 0}, {QStringLiteral("page_size"), 50}});
         },
         .builder = [](QWidget *, const QList<QJsonObject> &list) -> QWidget * {
             // The empty notice replaces the summary as well, so a line with zero entries is never
             // shown.
             if (list.isEmpty()) {
                 auto *empty = emptyBento(QStringLiteral("还没有收到反馈 · 买家在小程序里提交后会出现在这里"));
                 empty->setObjectName(QStringLiteral("feedback-empty"));
                 return empty;
             }
             // Statuses 2, 0 and 1 give three entries, two of them waiting.
             int pending = 0;
             for (const QJsonObject &e : list)
                 if (mapInt(e, QStringLiteral("status")) != 2)
                     ++pending;
             QLabel *summary = kit::text(QString::number(list.size()) + QStringLiteral(" 条反馈 · ") + QString::number(pending) +
                                             QStringLiteral(" 条待回复"),
                                         13, 400, AT::textDim);
             summary->setObjectName(QStringLiteral("feedback-summary"));
             // The cards keep the order in which the service sent the entries.
             QList<QWidget *> cards;
             for (const QJsonObject &e : list)
                 cards << card(e);
             // Two nested columns give two spacings: 20 px under the summary and 12 px between
             // cards.
             return kit::column({summary, kit::column(cards, 12)}, 20);
         },
         .skeletonHeight = 160},
        this);
    box->setObjectName(QStringLiteral("feedback-box"));
    // A plain pointer kept for box(); the widget belongs to this view as its parent.
    m_box = box;
    v->addWidget(box);
    // The stretch takes the spare height, so a short list stays at the top.
    v->addStretch(1);
}

QWidget *feedbackView(QWidget *context, const ViewParams &)
{
    return new FeedbackView(context);
}
