/*
 * Derives what the today card, its strip and its side texts show, and the parameters passed on to
 * other desks, from records already parsed from JSON. The day handling hangs together: todayOf
 * fixes the day, queueWindow names fourteen days from it, and stripCells lays out as many,
 * matching slots by dayKey. primaryStep runs parallel to todayAction in contentday, so the
 * button's label and its effect must be changed together. The functions keep no changing state and
 * take the current time as an argument.
 */
#include "shared/domain/content/today/today_rules.h"

#include "shared/core/json/json_value.h"
#include "shared/domain/content/today/content_display.h"

#include <QHash>
#include <QJsonArray>

using namespace contentday;

namespace todayrules {

QDate todayOf(const QString &date, const QDate &fallback)
{
    // A missing, short or impossible date from the service, such as "2027-02-30", falls back to
    // the caller's day.
    return parseDay(date).value_or(fallback);
}

QString displayTitle(const ContentToday &today)
{
    if (today.refresh.title && !today.refresh.title->isEmpty())
        return *today.refresh.title;
    if (today.item)
        return today.item->title;
    return {};
}

QString statusLine(const ContentToday &today, const QDate &day, const QDateTime &now)
{
    QStringList parts{longDay(day)};
    if (today.queue) {
        const QString &state = today.queue->state;
        if (state == QLatin1String("pushed")) {
            const QTime at = QTime::fromString(today.cadence.remindAt.left(5), QStringLiteral("HH:mm"));
            // With 08:30 set, a push for 5 March shows the time from 08:30 that day and on later
            // days; at 07:50 it reads only that it was pushed. A time that cannot be parsed is
            // invalid and is left out the same way.
            const bool reached = at.isValid() && (day < now.date() || (day == now.date() && at <= now.time()));
            parts << (reached ? today.cadence.remindAt + QStringLiteral(" 已推到手机") : QStringLiteral("已推到手机"));
        }
        else if (state == QLatin1String("posted"))
            parts << QStringLiteral("已发出");
        else if (state == QLatin1String("skipped"))
            parts << QStringLiteral("今天跳过了");
        else if (state == QLatin1String("deferred"))
            parts << QStringLiteral("挪到明天");
    }
    return parts.join(QStringLiteral(" · "));
}

QStringList metaParts(const ContentToday &today)
{
    QStringList parts;
    if (!today.item)
        return parts;
    const ContentLibraryItem &item = *today.item;
    // Shown only when a refreshed title has replaced the item's own; otherwise the card would
    // print the same title twice.
    if (!item.title.isEmpty() && item.title != displayTitle(today))
        parts << QStringLiteral("原标题：") + item.title;
    if (item.likes > 0)
        parts << likesText(item.likes) + QStringLiteral("赞");
    if (item.publishedAt)
        parts << QStringLiteral("首发 ") + dayPart(*item.publishedAt);
    if (item.lastPostedAt)
        parts << QStringLiteral("重发 ") + dayPart(*item.lastPostedAt);
    if (item.timesPosted > 0)
        parts << QStringLiteral("已发 ") + QString::number(item.timesPosted) + QStringLiteral(" 次");
    return parts;
}

QString primaryPlatform(const ContentToday &today)
{
    if (today.account && !today.account->platform.isEmpty())
        return today.account->platform;
    return today.cadence.primaryPlatform;
}

QStringList crossPostTags(const QString &primary)
{
    QStringList tags{platformLabel(primary) + QStringLiteral(" · 主要平台")};
    // The order here is the order of the tags. With "xhs" as primary its own entry is skipped,
    // leaving the primary tag, then bilibili and shipinhao; "douyin" matches no entry and gets all
    // three.
    const std::pair<const char *, const char16_t *> variants[] = {
        {"xhs", u"图文版"}, {"bilibili", u"横版"}, {"shipinhao", u"表现自己记"}};
    for (const auto &[key, variant] : variants) {
        const QString k = QString::fromLatin1(key);
        if (k != primary)
            tags << platformLabel(k) + QStringLiteral(" · ") + QString::fromUtf16(variant);
    }
    return tags;
}

QList<StripCell> stripCells(const QList<ContentQueueSlot> &slots, const QDate &start)
{
    // The hash holds pointers into the caller's list, so it must not outlive this call, and the
    // list must not change while it is in use.
    QHash<QString, const ContentQueueSlot *> byDay;
    for (const ContentQueueSlot &slot : slots)
        byDay.insert(slot.queue.slotDate, &slot); // a later slot of the same day replaces an earlier one
    QList<StripCell> cells;
    // Fourteen days, first and last included, equal the range of queueWindow. Change both
    // together, or cells at the end would read as rest for want of data.
    for (int i = 0; i < 14; ++i) {
        StripCell c;
        c.day = start.addDays(i);
        c.key = dayKey(c.day);
        c.top = QStringLiteral("%1 ").arg(c.day.day(), 2, 10, QLatin1Char('0')) + weekdayChar(c.day.dayOfWeek());
        c.today = i == 0;
        // A day without a slot gives a null pointer. The rest test checks for it first, and the
        // branches after it rely on that.
        const ContentQueueSlot *slot = byDay.value(c.key);
        // The first match wins, so the order is a ranking: today hides whatever its slot holds, an
        // event keeps its gold label even once posted, and the posted mark replaces the kind or
        // grade.
        if (c.today) {
            c.label = QStringLiteral("今天");
            c.tone = CellTone::text;
            c.emphasised = true;
        } else if (!slot || slot->queue.isRest()) {
            c.label = QStringLiteral("休");
            c.tone = CellTone::faint;
        } else if (slot->queue.isEvent()) {
            const QString label = slot->queue.eventLabel();
            c.label = label.isEmpty() ? QStringLiteral("重要日子") : label;
            c.tone = CellTone::gold;
            c.emphasised = true;
        } else if (slot->queue.posted()) {
            c.label = QStringLiteral("已发");
            c.tone = CellTone::emerald;
        } else if (slot->queue.kind == QLatin1String("make")) {
            c.label = QStringLiteral("做");
            c.tone = CellTone::muted;
        } else if (slot->queue.kind == QLatin1String("shoot")) {
            c.label = QStringLiteral("拍");
            c.tone = CellTone::muted;
        } else if (slot->item) {
            // The grade as its chip names it: a grade not yet earned reads 没爆过, never the stored key.
            c.label = tierChipSpec(slot->item->tier).text;
            const bool s = slot->item->tier == QLatin1String("S");
            c.tone = s ? CellTone::gold : CellTone::muted;
            c.emphasised = s;
        } else {
            c.label = QStringLiteral("发");
            c.tone = CellTone::muted;
        }
        cells << c;
    }
    return cells;
}

int stripColumns(int width)
{
    return width >= 720 ? 7 : 4;
}

QString yesterdayText(const ContentYesterday &yesterday)
{
    if (!yesterday.detected)
        return QStringLiteral("昨天那条还没看到。明早再读一次你的主页,看到了就自动划掉。");
    QString text = QStringLiteral("昨天那条我们看到了");
    if (yesterday.postedAt)
        text += QStringLiteral("：") + *yesterday.postedAt;
    if (yesterday.likes >= 1)
        text += QStringLiteral("，现在 ") + likesText(yesterday.likes) + QStringLiteral("赞");
    return text + QStringLiteral("。第 7 天回读数据定级。");
}

QString stockText(const std::optional<QString> &stockUntil)
{
    if (!stockUntil)
        return QStringLiteral("排满未来三十天后,会算出够发到哪个月。");
    return QStringLiteral("按当前节奏够发到 ") + yearMonth(stockUntil) + QStringLiteral(",之后从头轮。");
}

QString eventTitle(const ContentEvent &event)
{
    if (!event.label.isEmpty())
        return event.label;
    static const QHash<QString, QString> kinds{{QStringLiteral("for_sale"), QStringLiteral("转在售")},
                                               {QStringLiteral("full_moon"), QStringLiteral("满月")},
                                               {QStringLiteral("adoptable"), QStringLiteral("可接家")},
                                               {QStringLiteral("born"), QStringLiteral("新窝出生")}};
    QStringList parts;
    if (!event.catName.isEmpty())
        parts << event.catName;
    // A kind outside the table appears as its raw key, and an empty one adds nothing. "full_moon"
    // without a cat name gives "满月" alone; with neither, the general title below is used.
    const QString kind = kinds.value(event.kind, event.kind);
    if (!kind.isEmpty())
        parts << kind;
    const QString title = parts.join(u' ');
    return title.isEmpty() ? QStringLiteral("有一窝该出片了") : title;
}

QString eventNote(const ContentEvent &event)
{
    return event.note.isEmpty() ? event.reason : event.note;
}

QString eventChipText(const ContentEvent &event)
{
    if (event.date.isEmpty())
        return QStringLiteral("重要日子");
    const std::optional<QDate> d = parseDay(event.date);
    const QString when = d ? QString::number(d->month()) + QStringLiteral(" 月 ") + QString::number(d->day()) +
                                 QStringLiteral(" 日")
                           : event.date;
    return QStringLiteral("重要日子 · ") + when;
}

bool canReimport(const std::optional<ContentAccount> &account)
{
    return account && (account->platform == QLatin1String("douyin") || account->platform == QLatin1String("xhs"));
}

std::pair<QString, QString> queueWindow(const QDate &today)
{
    // Thirteen days are added because both ends belong to the window: from 1 March it runs to 14
    // March.
    return {dayKey(today), dayKey(today.addDays(13))};
}

PrimaryStep primaryStep(const std::optional<ContentQueueItem> &queue)
{
    if (!queue || queue->isRest())
        return PrimaryStep::fill;
    // The posted, skipped, deferred and failed states are tested before the kind, so a skipped
    // "make" slot asks for a new pick instead of opening the make desk.
    if (queue->posted())
        return PrimaryStep::library;
    if (queue->skipped() || queue->deferred() || queue->state == QLatin1String("failed"))
        return PrimaryStep::fill;
    if (queue->kind == QLatin1String("make") || queue->kind == QLatin1String("shoot"))
        return PrimaryStep::make;
    return PrimaryStep::handoff;
}

QJsonObject handoffParams(const ContentHandoff &handoff, qint64 queueId)
{
    QJsonObject p;
    // The hand-off's own id wins, even when it is 0; the slot's id fills in only when none was
    // read.
    p.insert(QStringLiteral("queue_id"), handoff.queueId.value_or(queueId));
    p.insert(QStringLiteral("kind"), handoff.kind);
    p.insert(QStringLiteral("media"), QJsonArray::fromStringList(handoff.media));
    p.insert(QStringLiteral("asset_url"), handoff.assetUrl);
    p.insert(QStringLiteral("title"), handoff.title);
    p.insert(QStringLiteral("description"), handoff.description);
    p.insert(QStringLiteral("tags"), QJsonArray::fromStringList(handoff.tags));
    p.insert(QStringLiteral("platform"), handoff.platform);
    if (handoff.coverUrl)
        p.insert(QStringLiteral("cover_url"), *handoff.coverUrl);
    return p;
}

QJsonObject makeParams(const ContentQueueItem &queue)
{
    QJsonObject p;
    const QJsonValue cat = queue.eventRef.value(QStringLiteral("cat_id"));
    // An event can lack a cat; the key is then left out instead of being sent as null. textForm
    // turns the id into text whether it arrived as a number or a string.
    if (!cat.isUndefined() && !cat.isNull())
        p.insert(QStringLiteral("catId"), json::textForm(cat));
    if (!queue.reason.isEmpty())
        p.insert(QStringLiteral("topic"), queue.reason);
    return p;
}

} // namespace todayrules
