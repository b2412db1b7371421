/*
 * Lays out one reply as a card, top to bottom: a header with chips and status line, a body, a rule
 * and a row of buttons. Whether the day has a post to send decides the body and the buttons
 * together: no queue entry or a rest entry gives a short note and the primary button alone,
 * anything else gives the post's text and the longer row. The status, the title and the primary
 * action come from the rules in todayrules and contentday, so this code holds layout and fixed
 * wording. Everything happens in the constructor; nothing is kept for later updates.
 */
#include "desktop/features/content/today/today_card.h"

#include "desktop/features/content/today/content_chips.h"
#include "desktop/features/content/today/today_bits.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/content/today/content_display.h"
#include "shared/domain/content/today/today_rules.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace kit::pieces;

namespace {

constexpr char32_t kEditGlyph = 0xe3c9;   // edit
constexpr char32_t kCopyGlyph = 0xe14d;   // content_copy
constexpr char32_t kReasonGlyph = 0xe90f; // lightbulb_outline
constexpr char32_t kCoverGlyph = 0xe02c;  // movie

QLabel *cardText(const QString &name, const QString &text, qreal px, const QColor &color, int weight = 400,
                 bool wrap = true)
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setObjectName(name);
    l->setWordWrap(wrap);
    return l;
}

// The serif title, at most two lines, the second cut with an ellipsis when more is left.
QLabel *serifTitle(const QString &text)
{
    auto *l = new ClampedText(text, AT::serifStyle(24).font, AT::text, 2);
    l->setObjectName(QStringLiteral("cardTitle"));
    return l;
}

// The icon sits at the top and the text takes the rest of the width, so a reason that wraps to
// several lines keeps its icon beside the first.
QWidget *reasonRow(const QString &text)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("reasonRow"));
    auto *row = hbox(w, {}, 6);
    row->addWidget(Glyphs::label(Glyphs::text(kReasonGlyph), 13, AT::textDim), 0, Qt::AlignTop);
    row->addWidget(cardText(QStringLiteral("reason"), text, 12, AT::textDim), 1);
    return w;
}

// The caption is the first item of the flow, so it wraps together with the tags. The tags are
// worked out from the post's primary platform by todayrules.
QWidget *crossPostRow(const ContentToday &today)
{
    QList<QWidget *> items;
    QLabel *caption = kit::text(QStringLiteral("也发到"), 11, 400, AT::textFaint);
    items << caption;
    for (const QString &tag : todayrules::crossPostTags(todayrules::primaryPlatform(today))) {
        QWidget *t = tagW(tag, std::nullopt, true); // a long platform name ends in "…" at the row's width
        // The tag may be cut on screen, so the full platform name is kept as a property.
        t->setProperty("text", tag);
        t->setObjectName(QStringLiteral("crossPost"));
        items << t;
    }
    QWidget *row = kit::flowRow(items, 6, 6);
    row->setObjectName(QStringLiteral("crossPostRow"));
    return row;
}

} // namespace

TodayCard::TodayCard(const ContentToday &today, TodayCardActions actions, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("todayCard"));
    const std::optional<ContentQueueItem> &queue = today.queue;
    const std::optional<ContentLibraryItem> &item = today.item;
    // The service's date decides which day the card speaks of, with Beijing's current day handed
    // over as the fallback.
    const QDate day = todayrules::todayOf(today.date, CalendarDate::beijingToday());
    // True for both a missing queue entry and a planned rest day. Where it is false the queue
    // surely has a value, which is what lets the post branch read *queue without a check.
    const bool restBody = !queue || queue->isRest();

    auto *inner = new QWidget;
    auto *col = vbox(inner, {}, 16);

    // Header: grade, important day, "标题已改", and the status line at the right.
    auto *header = new QWidget;
    auto *hl = hbox(header, {}, 8);
    if (item)
        hl->addWidget(contentchips::tierChip(item->tier, true));
    // An event entry without a label gets no chip, since the prefix would stand there alone.
    if (queue && queue->isEvent() && !queue->eventLabel().isEmpty())
        hl->addWidget(contentchips::eventChip(QStringLiteral("重要日子 · ") + queue->eventLabel()));
    if (today.refresh.done()) {
        QWidget *t = tagW(QStringLiteral("标题已改"));
        t->setObjectName(QStringLiteral("refreshedTag"));
        hl->addWidget(t);
    }
    QLabel *status = kit::text(todayrules::statusLine(today, day, CalendarDate::beijingNow()), 12, 400, AT::textDim);
    status->setObjectName(QStringLiteral("statusLine"));
    status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch gives the status line all the width the chips leave, so its right alignment
    // reaches the end of the header.
    hl->addWidget(status, 1);
    col->addWidget(header);

    // Body.
    auto *body = new QWidget;
    auto *bl = hbox(body, {}, 16);
    if (restBody) {
        auto *rest = new QWidget;
        rest->setObjectName(QStringLiteral("restBody"));
        auto *rl = vbox(rest, {}, 8);
        rl->addWidget(serifTitle(queue ? QStringLiteral("今天休息") : QStringLiteral("今天还没排内容")));
        rl->addWidget(cardText(QStringLiteral("restNote"),
                               queue ? QStringLiteral("按你定的节奏,今天不发。想发就挑一条排上去,节奏不会因此乱掉。")
                                     : QStringLiteral("定完节奏就会自动排到未来三十天。想现在发一条,也可以直接挑。"),
                               13, AT::textBody));
        if (queue && !queue->reason.isEmpty())
            rl->addWidget(reasonRow(queue->reason));
        bl->addWidget(rest, 1);
    } else {
        // A queue entry can stand without a library item; then there is no cover and the post
        // column takes the full width.
        if (item) {
            auto *cover = new NetImg({.url = item->coverUrl,
                                      .width = 96,
                                      .height = 128,
                                      .radius = 10,
                                      .icon = Glyphs::text(kCoverGlyph),
                                      .fit = NetImg::Fit::Cover});
            cover->setObjectName(QStringLiteral("cover"));
            cover->setFixedSize(96, 128);
            bl->addWidget(cover, 0, Qt::AlignTop);
        }
        auto *post = new QWidget;
        post->setObjectName(QStringLiteral("postBody"));
        auto *pl = vbox(post, {}, 8);
        const QString title = todayrules::displayTitle(today);
        // An empty display title is replaced by a fixed heading, so the card keeps its serif line.
        pl->addWidget(serifTitle(title.isEmpty() ? QStringLiteral("这一格还没挑内容") : title));
        const QStringList meta = todayrules::metaParts(today);
        if (!meta.isEmpty())
            pl->addWidget(cardText(QStringLiteral("metaLine"), meta.join(QStringLiteral(" · ")), 12, AT::textDim));
        pl->addWidget(cardText(QStringLiteral("todoLine"), contentday::todoLine(*queue, item), 13, AT::textBody));
        if (!queue->reason.isEmpty())
            pl->addWidget(reasonRow(QStringLiteral("选它的原因：") + queue->reason));
        pl->addWidget(crossPostRow(today));
        bl->addWidget(post, 1);
    }
    col->addWidget(body);
    col->addWidget(kit::rule(AT::hairline));

    // Actions.
    auto *actionsRow = new QWidget;
    actionsRow->setObjectName(QStringLiteral("actionsRow"));
    auto *al = hbox(actionsRow, {}, 8);
    // Taken from the queue alone, so there is a primary button on rest days and without any queue
    // entry too.
    const contentday::TodayAction main = contentday::todayAction(queue);
    al->addWidget(todaybits::button(QStringLiteral("primary"), main.label, contentchips::todayGlyph(main.icon), true,
                                    actions.onPrimary));
    if (!restBody) {
        // An empty handler is passed on as it is here, and the button turns inert; copy and retire
        // below are tested first and left out.
        al->addWidget(todaybits::button(QStringLiteral("refresh"), QStringLiteral("改一下再发"), kEditGlyph, false,
                                        actions.onRefresh));
        al->addWidget(todaybits::button(QStringLiteral("swap"), QStringLiteral("换一条"), 0, false, actions.onSwap));
        if (actions.onCopy)
            al->addWidget(todaybits::button(QStringLiteral("copy"), QStringLiteral("复制文案"), kCopyGlyph, false,
                                            actions.onCopy));
        // The stretch separates the buttons on the left from the text links on the right.
        al->addStretch(1);
        if (actions.onRetire)
            al->addWidget(todaybits::link(QStringLiteral("retire"), QStringLiteral("别再发这条"), actions.onRetire));
        al->addWidget(todaybits::link(QStringLiteral("skip"), QStringLiteral("跳过"), actions.onSkip));
    } else {
        al->addStretch(1);
    }
    col->addWidget(actionsRow);

    auto *box = new kit::Box(inner, {AT::card(), AT::hairline, 18, 1}, QMargins(22, 20, 22, 18));
    auto *l = vbox(this);
    l->addWidget(box);
}
