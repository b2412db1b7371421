/*
 * Fetches the bargaining offers in one request, draws them as a summary line over a column of
 * cards, and sends the merchant's answer to one of them. The constructor's AsyncBox runs the
 * loader and hands its list to content(), which builds a card() per record. A card's button starts
 * reply(), a coroutine that opens a form sheet and puts the text to the backend. After a save,
 * reply() raises m_version and gives it to the box as a new refresh key, so the cards come from a
 * new answer and are not patched in place.
 */
#include "desktop/features/customers/knife_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/customers/bargain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace customers;

namespace {

// Code point in the icon font, drawn in front of the reply text on an answered card.
constexpr char32_t kReply = 0xe15e;

// One line of a card, cut with an ellipsis where the card ends: a long name or contact never
// widens the card past its column.
QLabel *plainLine(const QString &text, qreal px, int weight, const QColor &color, const QString &name)
{
    // Created without a parent: the layout it is added to takes it over once that layout belongs
    // to a widget.
    auto *l = new ElidedText(text, px, weight, color);
    // Preferred lets the layout make the label narrower than its size hint, which is when the
    // ellipsis is needed. A Minimum policy would treat the hint as a floor.
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    l->setObjectName(name);
    return l;
}

} // namespace

KnifeView::KnifeView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("knifeView"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // The loader and builder can finish late. This pointer turns null when the view is destroyed,
    // where a captured this would dangle.
    QPointer<KnifeView> self(this);
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader = [] {
             // A single request with page_num 0 and a size of 50. Nothing here asks for a further
             // page, so the counts in the summary are those of the returned rows.
             return Backend::list(QStringLiteral("/api/admin/tool/prices"),
                                  QJsonObject{{QStringLiteral("page_num"), 0}, {QStringLiteral("page_size"), 50}});
         },
         .builder = [self](QWidget *, const QList<QJsonObject> &list) -> QWidget * {
             // With the view gone, the box gets an empty widget instead of a call into a destroyed
             // object.
             return self ? self->content(list) : new QWidget;
         },
         .skeletonHeight = 160,
         .refreshKey = 0},
        this);
    box->setObjectName(QStringLiteral("knife-box"));
    m_box = box;
    v->addWidget(box);
    v->addStretch(1);
}

QWidget *KnifeView::content(const QList<QJsonObject> &list)
{
    // An empty list replaces the summary line too, so no count of 0 is shown.
    if (list.isEmpty()) {
        auto *empty = emptyBento(QStringLiteral("还没有买家发起议价 · 小程序里的议价会出现在这里"));
        empty->setObjectName(QStringLiteral("knife-empty"));
        return empty;
    }
    // Counted with the same bargainPending() test that picks the tag of a card, so both agree: 3
    // offers with 1 pending read "3 条议价 · 1 条待回复".
    int pending = 0;
    for (const QJsonObject &r : list)
        if (bargainPending(r))
            ++pending;
    QLabel *summary = kit::text(QString::number(list.size()) + QStringLiteral(" 条议价 · ") + QString::number(pending) +
                                    QStringLiteral(" 条待回复"),
                                13, 400, AT::textDim);
    summary->setObjectName(QStringLiteral("knife-summary"));
    QList<QWidget *> cards;
    for (const QJsonObject &r : list)
        cards << card(r);
    return kit::column({summary, kit::column(cards, 12)}, 20);
}

QWidget *KnifeView::card(const QJsonObject &r)
{
    QPointer<KnifeView> self(this);
    const QJsonObject form = bargainForm(r.value(QStringLiteral("form")));
    const bool answered = !bargainPending(r);
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    auto *pic = new NetImg(NetImg::Settings{.url = mapStr(r, QStringLiteral("cat_thumb")), .width = 52, .height = 52, .radius = 12,
                                            .icon = Glyphs::text(Glyph::pets), .fit = NetImg::Fit::Cover});
    pic->setFixedSize(52, 52);
    pic->setObjectName(QStringLiteral("knife-picture"));
    top->addWidget(pic, 0, Qt::AlignTop);
    top->addSpacing(16);
    auto *mid = new QVBoxLayout;
    mid->setSpacing(0);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(plainLine(mapStr(r, QStringLiteral("cat_name"), QStringLiteral("崽崽")), 15, 600, AT::text,
                                 QStringLiteral("knife-cat")));
    QWidget *tag = tagW(answered ? QStringLiteral("已回复") : QStringLiteral("待回复"), answered ? AT::emerald : AT::amber);
    tag->setObjectName(QStringLiteral("knife-state"));
    nameRow->addWidget(tag);
    nameRow->addStretch(1);
    mid->addLayout(nameRow);
    mid->addSpacing(4);
    mid->addWidget(plainLine(bargainContact(form), 12, 400, AT::textBody, QStringLiteral("knife-contact")));
    const QString extra = bargainExtra(form);
    // The gap is added together with the text, so a card without extra details has no hole under
    // the contact.
    if (!extra.isEmpty()) {
        mid->addSpacing(2);
        mid->addWidget(plainLine(extra, 12, 400, AT::textDim, QStringLiteral("knife-extra")));
    }
    // Stretch 1 gives the middle column the width left by picture and price, which keeps the price
    // at the right edge.
    top->addLayout(mid, 1);
    top->addSpacing(12);
    auto *price = new QVBoxLayout;
    price->setSpacing(2);
    QLabel *caption = kit::text(QStringLiteral("出价"), 11, 400, AT::textDim);
    caption->setAlignment(Qt::AlignRight);
    price->addWidget(caption);
    QLabel *amount = kit::monoText(bargainPrice(form), 15, AT::accent, 600);
    // QLabel guesses the text format by default and would render a value that looks like HTML as
    // rich text; this shows it literally.
    amount->setTextFormat(Qt::PlainText);
    amount->setAlignment(Qt::AlignRight);
    amount->setObjectName(QStringLiteral("knife-price"));
    price->addWidget(amount);
    price->addStretch(1);
    top->addLayout(price);
    v->addLayout(top);
    const QString reply = mapStr(r, QStringLiteral("reply"));
    // Both conditions count. An offer that is no longer pending but has an empty reply takes the
    // other branch: its tag reads 已回复 and the button is still there.
    if (answered && !reply.isEmpty()) {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(Glyphs::label(Glyphs::text(kReply), 14, AT::accent), 0, Qt::AlignTop);
        // The whole answer, over as many lines as it takes (not cut like the card's one-line texts).
        QLabel *text = kit::text(reply, 13, 400, AT::textBody);
        text->setWordWrap(true);
        text->setObjectName(QStringLiteral("knife-reply"));
        h->addWidget(text, 1);
        v->addWidget(new kit::Box(row, kit::BoxLook{AT::accentSoft, AT::accentBorder, 10, 1}, QMargins(12, 12, 12, 12)));
    } else {
        // A copy for the button's callback, which runs long after this call, when the reference r
        // may no longer be valid.
        const QJsonObject request = r;
        auto *go = new Clickable(primaryButton(QStringLiteral("回复议价")), [self, request] {
            if (self)
                async::detach(self->reply(request));
        });
        go->setObjectName(QStringLiteral("knife-reply-button"));
        v->addWidget(go, 0, Qt::AlignRight);
    }
    auto *c = new Bento(inner, 24, 24);
    c->setObjectName(QStringLiteral("knife-card"));
    return c;
}

// The request is taken by value because a coroutine keeps value parameters in its own frame while
// it waits; a reference could dangle. After the wait the members are reached through self, since
// the view may be closed while the sheet is open.
QCoro::Task<> KnifeView::reply(QJsonObject request)
{
    QPointer<KnifeView> self(this);
    const qint64 id = mapInt(request, QStringLiteral("id"));
    // Starts from an empty text, so an earlier reply is not filled in.
    QList<FieldSpec> fields{FieldSpec{QStringLiteral("reply"), QStringLiteral("回复内容"), FieldKind::multiline, QJsonValue(QString()),
                                      {}, QStringLiteral("给买家的回复(可含最终报价)…")}};
    // Captures the id alone and not the view, so sending does not depend on the view still being
    // there.
    FormSubmit submit = [id](QJsonObject values) -> QCoro::Task<> {
        const QString text = text::trim(mapStr(values, QStringLiteral("reply")));
        // Tested after trimming: an answer of spaces or line breaks counts as empty and is refused
        // before a request is made.
        if (text.isEmpty())
            throw ValidationException(QStringLiteral("请输入回复内容"));
        const QString path = QStringLiteral("/api/admin/tool/prices/") + net::pathSegment(id) + QStringLiteral("/reply");
        const QJsonObject body{{QStringLiteral("reply"), text}, {QStringLiteral("reply_res"), 1}};
        auto sending = Backend::put(path, body);
        co_await std::move(sending);
    };
    auto showing = showFormSheet(this, fields, submit, QStringLiteral("回复议价"),
                                 FormSheetOptions{.submitLabel = QStringLiteral("提交回复")});
    const bool saved = co_await std::move(showing);
    if (self && saved) {
        // The counter starts at 0, like the box's refreshKey, and only grows. The first save
        // passes 1, the second 2, so the box sees a changed key each time.
        ++self->m_version;
        self->m_box->setRefreshKey(self->m_version);
    }
}

// The parameters are not read. The context becomes the parent, so Qt deletes the view together
// with it.
QWidget *knifeView(QWidget *context, const ViewParams &)
{
    return new KnifeView(context);
}
