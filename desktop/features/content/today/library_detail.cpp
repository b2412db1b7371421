/*
 * Builds the detail panel of one library item as a single scrolling card. `libraryDetail` reads
 * the item once and collects the sections in `parts`, top to bottom, so the order of the appends
 * is the order on screen. The publishing record is worded separately by `libraryRecordLines`. The
 * widgets keep no link to the item: after a change the panel has to be built again, and the
 * buttons only run the callbacks they were given.
 */
#include "desktop/features/content/today/library_detail.h"

#include "desktop/features/content/today/content_chips.h"
#include "desktop/features/content/today/library_table_view.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "shared/domain/content/today/content_display.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

// The lines follow a fixed order: first publication, latest re-post, cooldown, next slot. Each
// depends on its own field, so an item that was never published but is queued still has a record
// of one line.
QStringList libraryRecordLines(const ContentLibraryItem &item)
{
    QStringList lines;
    if (item.publishedAt) {
        QString l = libraryDayText(*item.publishedAt) + QStringLiteral(" · ") + contentday::platformLabel(item.platform) +
                    QStringLiteral(" · 首发");
        // Zero likes are left out rather than shown as a figure, so the line then ends after the
        // first-publication mark.
        if (item.likes >= 1)
            l += QStringLiteral(" · ") + contentday::likesText(item.likes) + QStringLiteral("赞");
        lines << l;
    }
    // The days are compared as shown text, so a last post on the day of the first publication adds
    // no second line. Without a publication date the other side is an empty text, and a dated last
    // post gets its line.
    if (item.lastPostedAt && libraryDayText(*item.lastPostedAt) != (item.publishedAt ? libraryDayText(*item.publishedAt) : QString()))
        lines << libraryDayText(*item.lastPostedAt) + QStringLiteral(" · 重发 · 第 ") + QString::number(item.timesPosted) +
                     QStringLiteral(" 次");
    if (item.cooldownUntil)
        lines << QStringLiteral("刚发过 · ") + libraryDayText(*item.cooldownUntil) + QStringLiteral(" 后再发");
    // The count names the coming appearance: an item posted 2 times is announced as its 3rd.
    if (item.nextSlotId)
        lines << QStringLiteral("已排进队列 · 第 ") + QString::number(item.timesPosted + 1) + QStringLiteral(" 次出场");
    return lines;
}

namespace {

QLabel *detailLine(const QString &text, qreal px, int weight, const QColor &color, const QString &name = {})
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setWordWrap(true);
    // Only lines that something has to find get an object name; record lines share one name, as
    // there can be several.
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QWidget *detailStat(const QString &label, qint64 value)
{
    QLabel *v = kit::monoText(libraryFigure(value), 15, AT::text, 600);
    // The caption is part of the name, which tells the three figures apart.
    v->setObjectName(QStringLiteral("libraryStat:") + label);
    return kit::column({kit::text(label, 11, 400, AT::textFaint), v}, 4);
}

Clickable *detailAction(QWidget *face, std::function<void()> onTap, const QString &name)
{
    auto *c = new Clickable(face, std::move(onTap));
    c->setObjectName(name);
    return c;
}

} // namespace

QWidget *libraryDetail(const ContentLibraryItem &item, LibraryDetailActions actions)
{
    // An untitled item gets a placeholder, so the title row is never blank.
    const QString title = item.title.isEmpty() ? QStringLiteral("未命名") : item.title;
    QList<QWidget *> parts;

    auto *top = new QWidget;
    auto *tl = new QHBoxLayout(top);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(contentchips::tierChip(item.tier, true, libraryUnknownTier(item)));
    tl->addStretch(1);
    QLabel *source = kit::text(librarySourceLabel(item), 12, 400, AT::textMut);
    source->setObjectName(QStringLiteral("librarySource"));
    tl->addWidget(source);
    parts << top;

    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(12);
    NetImg::Settings cover;
    cover.url = item.coverUrl;
    cover.width = 64;
    cover.height = 86;
    cover.radius = 8;
    auto *img = new NetImg(cover);
    // The same 64 by 86 as in the settings: the widget's own size is pinned so the layout can
    // neither stretch nor squeeze the cover beside a long title.
    img->setFixedSize(64, 86);
    hl->addWidget(img, 0, Qt::AlignTop);
    hl->addWidget(detailLine(title, 15, 600, AT::text, QStringLiteral("libraryDetailTitle")), 1, Qt::AlignTop);
    parts << head;

    auto *figures = new QWidget;
    auto *fl = new QHBoxLayout(figures);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(detailStat(QStringLiteral("赞"), item.likes), 1);
    fl->addWidget(detailStat(QStringLiteral("评论"), item.comments()), 1);
    fl->addWidget(detailStat(QStringLiteral("收藏"), item.collects()), 1);
    parts << figures;

    const QStringList record = libraryRecordLines(item);
    QList<QWidget *> recordParts;
    // The record counts as empty only when no line applies at all, not when the item was never
    // posted: a queued item already has its slot line.
    if (record.isEmpty()) {
        recordParts << detailLine(QStringLiteral("还没发过。排进队列就会记在这里。"), 12, 400, AT::textFaint, QStringLiteral("libraryRecordEmpty"));
    } else {
        for (const QString &r : record)
            recordParts << detailLine(r, 12, 400, AT::textBody, QStringLiteral("libraryRecordLine"));
        // The note speaks of the next appearance being altered, so it needs an earlier one; an
        // item queued for its first post has a record line but no note.
        if (item.timesPosted > 0)
            recordParts << detailLine(QStringLiteral("下次出场会自动改一下,不原样重发。"), 11, 400, AT::textFaint);
    }
    parts << kit::column({secHead(QStringLiteral("发布记录")), kit::column(recordParts, 6)}, 0);

    // Without an `editCats` callback the pointer stays null and the section's heading is built
    // without the edit link.
    QWidget *edit = nullptr;
    if (actions.editCats)
        edit = detailAction(kit::text(QStringLiteral("改"), 12, 600, AT::readable(AT::accent)), actions.editCats,
                      QStringLiteral("libraryEditCats"));
    const QString cats = item.catNames.isEmpty()
                             ? QStringLiteral("还没识别出是哪只 · 改一下,下次分级和文案都用得上")
                             : item.catNames.join(QStringLiteral("、")); // recognised or picked by hand: the item does not say which
    parts << kit::column({secHead(QStringLiteral("出镜猫"), edit),
                          detailLine(cats, 12, 400, item.catNames.isEmpty() ? AT::textFaint : AT::textBody, QStringLiteral("libraryCats"))},
                         0);

    QWidget *tags = nullptr;
    if (item.tags.isEmpty()) {
        tags = detailLine(QStringLiteral("还没有标签"), 12, 400, AT::textFaint);
    } else {
        QList<QWidget *> chips;
        for (const QString &t : item.tags)
            chips << tagW(t);
        tags = kit::flowRow(chips, 8, 8);
    }
    parts << kit::column({secHead(QStringLiteral("标签")), tags}, 0);

    parts << kit::rule(AT::hairline);
    // Only the caption depends on whether a slot is taken; both cases run the same `enqueue`
    // callback, so its owner has to tell moving from adding.
    parts << detailAction(primaryButton(item.nextSlotId ? QStringLiteral("换一格排") : QStringLiteral("排进最近空位"), true, true),
                    actions.enqueue, QStringLiteral("libraryEnqueue"));
    auto *pair = new QWidget;
    auto *pl = new QHBoxLayout(pair);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(10);
    pl->addWidget(detailAction(ghostButton(QStringLiteral("改一下再发")), actions.refresh, QStringLiteral("libraryRefresh")), 1);
    // The same holds here: one `hold` callback serves both captions, and its owner must look at
    // the item's frozen state to know which way to switch it.
    pl->addWidget(detailAction(ghostButton(item.frozen() ? QStringLiteral("放回库里") : QStringLiteral("先不发")), actions.hold,
                         QStringLiteral("libraryHold")),
                  1);
    parts << pair;

    auto *body = kit::column(parts, 16);
    auto *scroll = kit::scrollArea(QStringLiteral("libraryDetailScroll"));
    auto *padded = new QWidget;
    auto *padl = new QVBoxLayout(padded);
    padl->setContentsMargins(20, 20, 20, 20);
    padl->addWidget(body);
    // The stretch takes up spare height, so a short panel keeps its sections at the top instead of
    // spreading them out.
    padl->addStretch(1);
    scroll->setWidget(padded);
    // Has to come after `setWidget`, because `QScrollArea` turns the background fill of its widget
    // on there; without this line the fill would cover the card's own surface.
    padded->setAutoFillBackground(false);
    auto *card = new Bento(scroll, 0, 24);
    card->setObjectName(QStringLiteral("libraryDetail"));
    return card;
}
