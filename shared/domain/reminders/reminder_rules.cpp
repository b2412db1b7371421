/*
 * Holds the rules by which reminders are sorted into day buckets, labelled, scheduled and turned
 * into a request body, plus the texts and month arithmetic of the calendar. The functions work on
 * loose JSON maps and plain values, and they change nothing outside themselves. Days are counted
 * in Beijing time through CalendarDate, whatever zone the device is in. When a reminder is edited,
 * initialRemindMode derives the mode from the stored times, and reminderBody later turns the mode
 * back into a time through remindMs.
 */
#include "shared/domain/reminders/reminder_rules.h"

#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/loose_json.h"

#include <QJsonArray>
#include <cmath>
#include <cstdlib>

namespace reminders {

QString bucketTitle(Bucket b)
{
    switch (b) {
    case Bucket::overdue:
        return QStringLiteral("超期");
    case Bucket::today:
        return QStringLiteral("今天");
    case Bucket::upcoming:
        return QStringLiteral("接下来");
    case Bucket::ended:
        return QStringLiteral("已结束");
    }
    // Reached only by a value outside the enum. With no default branch in the switch, a compiler
    // can warn when a new bucket is left without a title.
    return {};
}

// The range includes its start and excludes its end. At 17:00 UTC on 1 March it is already 2 March
// in Beijing, so it runs from 16:00 UTC on 1 March to 16:00 UTC on 2 March.
DayBounds DayBounds::of(const QDateTime &now)
{
    const QDate day = CalendarDate::beijingDay(now);
    return DayBounds{CalendarDate::beijingMs(day), CalendarDate::beijingMs(day.addDays(1))};
}

Bucket bucketOf(const QJsonObject &r, const DayBounds &today)
{
    // Either sign is enough: an event status of 1 or a cancelled task. The time no longer matters
    // then.
    const bool ended = mapInt(r, QStringLiteral("event_status")) == 1 ||
                       mapStr(r, QStringLiteral("task_status")) == u"cancelled";
    return bucketAt(mapInt(r, QStringLiteral("event_time")), ended, today);
}

// The order of the tests matters. Ended comes first so that finished items never show as overdue,
// and a time of 0 or less, meaning no date, is caught before it could compare as earlier than
// today.
Bucket bucketAt(qint64 at, bool ended, const DayBounds &today)
{
    if (ended)
        return Bucket::ended;
    if (at <= 0)
        return Bucket::upcoming;
    if (at < today.start)
        return Bucket::overdue;
    // The end is tomorrow's midnight, so an event exactly at that moment is already upcoming.
    return at < today.end ? Bucket::today : Bucket::upcoming;
}

// Built once, on first use. The order of the entries is also the order in which statusChips offers
// them.
const QList<StatusEntry> &statusFlow()
{
    static const QList<StatusEntry> flow{
        {QStringLiteral("pending"), QStringLiteral("待办")},
        {QStringLiteral("in_progress"), QStringLiteral("进行中")},
        {QStringLiteral("completed"), QStringLiteral("已完成")},
        {QStringLiteral("cancelled"), QStringLiteral("已取消")},
    };
    return flow;
}

QString statusLabel(const QString &value)
{
    for (const StatusEntry &e : statusFlow())
        if (e.value == value)
            return e.label;
    // An empty status reads as pending, and an unknown one is shown as it came, so it stays
    // visible.
    return value.isEmpty() ? QStringLiteral("待办") : value;
}

bool isKnownStatus(const QString &value)
{
    for (const StatusEntry &e : statusFlow())
        if (e.value == value)
            return true;
    return false;
}

// Lists the statuses a reminder can be moved to, without its present one and without "completed",
// which is never offered here. From "pending" that leaves in_progress and cancelled.
QStringList statusChips(const QString &current)
{
    QStringList out;
    for (const StatusEntry &e : statusFlow())
        if (e.value != current && e.value != u"completed")
            out << e.value;
    return out;
}

QString assignLabel(const QJsonObject &r)
{
    const QJsonValue v = r.value(QStringLiteral("assignee_id"));
    return v.isUndefined() || v.isNull() ? QStringLiteral("指派") : QStringLiteral("改指派");
}

// A missing key or a value that is no array gives an empty list. Entries that are not numbers are
// skipped, and fractions are cut, so 12.9 becomes 12.
QList<qint64> completedCatIds(const QJsonObject &r)
{
    QList<qint64> out;
    for (const QJsonValue &v : r.value(QStringLiteral("completed_cat_ids")).toArray())
        if (v.isDouble())
            out << qint64(std::trunc(v.toDouble()));
    return out;
}

QList<QJsonObject> catsOf(const QJsonObject &r)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : r.value(QStringLiteral("cats")).toArray())
        if (v.isObject())
            out << v.toObject();
    return out;
}

QString remindModeLabel(const QString &mode)
{
    if (mode == u"d0")
        return QStringLiteral("当天 9:00");
    if (mode == u"d1")
        return QStringLiteral("提前 1 天");
    if (mode == u"d3")
        return QStringLiteral("提前 3 天");
    if (mode == u"off")
        return QStringLiteral("不提醒");
    if (mode == u"custom")
        return QStringLiteral("自定义(保留原设置)");
    return mode;
}

// Returns 9:00 Beijing time on the current Beijing day, the same hour that remindMs uses.
qint64 todayAt(const QDateTime &now)
{
    return CalendarDate::beijingMs(CalendarDate::beijingDay(now), QTime(9, 0));
}

// Works the mode out from the gap between event and notification. For an event at 9:00, remindMs
// produces gaps of 0, 24 and 72 hours, which come back here as d0, d1 and d3.
QString initialRemindMode(const std::optional<QJsonObject> &reminder)
{
    if (!reminder)
        return QStringLiteral("d0");
    const qint64 notify = mapInt(*reminder, QStringLiteral("notify_time"));
    if (mapInt(*reminder, QStringLiteral("need_remind")) != 1 || notify <= 0)
        return QStringLiteral("off");
    const qint64 d = mapInt(*reminder, QStringLiteral("event_time")) - notify;
    // Tested first, so it takes every gap under 24 hours. The d1 test below therefore matches from
    // 24 up to, but not including, 25 hours.
    if (d >= 0 && d < 86'400'000)
        return QStringLiteral("d0");
    if (std::llabs(d - 86'400'000) < 3'600'000)
        return QStringLiteral("d1");
    if (std::llabs(d - 259'200'000) < 3'600'000)
        return QStringLiteral("d3");
    // Any other gap, such as a notification after the event, is custom, and remindMs then keeps
    // the stored time.
    return QStringLiteral("custom");
}

qint64 remindMs(qint64 dateValue, const QString &mode, qint64 storedNotify)
{
    if (mode == u"off")
        return 0;
    // Custom without a stored time falls through to the day rule below and gives 9:00 on the event
    // day.
    if (mode == u"custom" && storedNotify > 0)
        return storedNotify;
    // The day the date field shows.
    const std::optional<QDate> shown = CalendarDate::decode(dateValue);
    const QDate day = shown ? *shown : CalendarDate::beijingDay(dateValue);
    int back = 0;
    if (mode == u"d1")
        back = 1;
    else if (mode == u"d3")
        back = 3;
    // For d3 and a date of 10 May this gives 7 May at 9:00 in Beijing. Modes other than d1 and d3
    // leave back at 0.
    return CalendarDate::beijingMs(day.addDays(-back), QTime(9, 0));
}

QString fmtDateTime(qint64 ms)
{
    if (ms < 1)
        return QStringLiteral("—");
    return CalendarDate::beijingTime(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Gives nothing when the name is blank after trimming, so the caller must handle a draft that
// cannot be sent.
std::optional<QJsonObject> reminderBody(const ReminderDraft &d)
{
    const QString name = d.name.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    QJsonObject body{{QStringLiteral("name"), name},
                     {QStringLiteral("desc"), d.desc.trimmed()},
                     {QStringLiteral("icon"), d.icon},
                     {QStringLiteral("event_date"), d.date},
                     {QStringLiteral("need_remind"), d.mode != u"off"},
                     {QStringLiteral("priority"), d.priority}};
    // Uses the same condition as need_remind above, so the body never carries a remind time while
    // reminding is off.
    if (d.mode != u"off")
        body.insert(QStringLiteral("remind_date"), remindMs(d.date, d.mode, d.storedNotify));
    QJsonArray cats;
    for (qint64 id : d.catIds)
        cats.append(id);
    body.insert(QStringLiteral("cats"), cats);
    // An id of 0 or less stands for none, and the key is left out rather than sent as 0.
    if (d.eventId > 0)
        body.insert(QStringLiteral("event_id"), d.eventId);
    if (d.assigneeId > 0)
        body.insert(QStringLiteral("assignee_id"), d.assigneeId);
    return body;
}

qint64 adminIdOf(const QJsonObject &member)
{
    return mapInt(member, QStringLiteral("admin_id"));
}

// Ids below 1 read as unassigned. An id that matches no member gives nothing, so the caller can
// tell it from "unassigned".
std::optional<QString> memberLabel(const QList<QJsonObject> &members, qint64 id)
{
    if (id < 1)
        return QStringLiteral("不指派");
    for (const QJsonObject &m : members)
        if (adminIdOf(m) == id)
            return mapStr(m, QStringLiteral("nickname"), QStringLiteral("成员")) + QStringLiteral(" · #") +
                   QString::number(id);
    return std::nullopt;
}

namespace calendar {

QString dateKey(const QDate &day)
{
    return QString::number(day.year()) + QLatin1Char('-') + QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0')) +
           QLatin1Char('-') + QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0'));
}

// Qt numbers weekdays from Monday as 1 to Sunday as 7, so the grid starts on Monday. A month that
// begins on a Thursday gets 3 blanks.
int leadingBlanks(int year, int month)
{
    return QDate(year, month, 1).dayOfWeek() - 1;
}

// Steps back one day from the first of the next month, which leaves leap years to QDate. For
// December, shiftMonth moves on to January of the next year.
int daysInMonth(int year, int month)
{
    const auto [ny, nm] = shiftMonth(year, month, 1);
    return QDate(ny, nm, 1).addDays(-1).day();
}

// Months run from 1 to 12, and delta may span several years either way. November 2024 plus 14
// gives month 25, which the loop brings down to January 2026.
std::pair<int, int> shiftMonth(int year, int month, int delta)
{
    int m = month + delta;
    int y = year;
    while (m < 1) {
        m += 12;
        --y;
    }
    while (m > 12) {
        m -= 12;
        ++y;
    }
    return {y, m};
}

// The first match wins, so the order decides for codes that fit twice: vaccine_reminder is health
// and breeding_reminder is breeding.
EventKind kindOf(const QString &code)
{
    if (code.startsWith(u"breeding"))
        return EventKind::breeding;
    if (code.startsWith(u"production"))
        return EventKind::birth;
    if (code.contains(u"vaccine") || code.contains(u"health"))
        return EventKind::health;
    if (code.contains(u"reminder"))
        return EventKind::reminder;
    return EventKind::other;
}

QString legendLabel(EventKind kind)
{
    switch (kind) {
    case EventKind::breeding:
        return QStringLiteral("配种繁育");
    case EventKind::birth:
        return QStringLiteral("待产 / 预产");
    case EventKind::health:
        return QStringLiteral("健康 / 疫苗");
    case EventKind::reminder:
        return QStringLiteral("提醒 / 待办");
    case EventKind::other:
        break;
    }
    return {};
}

// The overdue flag outranks the day count. Otherwise 0 is today, positive counts lie ahead and
// negative ones lie in the past.
QString timingText(bool overdue, qint64 n)
{
    if (overdue)
        return QStringLiteral("已逾期");
    if (n == 0)
        return QStringLiteral("今天");
    if (n > 0)
        return QStringLiteral("还有 ") + QString::number(n) + QStringLiteral(" 天");
    return figure::magnitude(n) + QStringLiteral(" 天前");
}

namespace {
// The related cats that have a name, in the event's order.
QList<RelatedCat> namedCats(const QJsonObject &event)
{
    QList<RelatedCat> cats;
    for (const QJsonValue &v : event.value(QStringLiteral("related_cats")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject cat = v.toObject();
        const QJsonValue n = cat.value(QStringLiteral("name"));
        const QString name = n.isString() ? n.toString() : n.isDouble() ? QString::number(n.toDouble()) : QString();
        if (!name.isEmpty())
            cats << RelatedCat{mapInt(cat, QStringLiteral("id")), name};
    }
    return cats;
}
} // namespace

QString catsText(const QJsonObject &event)
{
    QStringList names;
    for (const RelatedCat &c : namedCats(event))
        names << c.name;
    return names.join(QStringLiteral(" × "));
}

// Reads the same filtered list as catsText, so this cat is the one named first in that text.
std::optional<RelatedCat> firstRelatedCat(const QJsonObject &event)
{
    const QList<RelatedCat> cats = namedCats(event);
    if (cats.isEmpty())
        return std::nullopt;
    return cats.first();
}

QString subtitleOf(const QJsonObject &event)
{
    QStringList parts;
    const QString cats = catsText(event);
    if (!cats.isEmpty())
        parts << cats;
    // Only a real boolean true counts; 1 or "true" does not.
    const bool overdue = event.value(QStringLiteral("is_overdue")) == QJsonValue(true);
    const std::optional<qint64> n = figure::truncated(event.value(QStringLiteral("days_until")).toDouble());
    // A missing day count reads as 0 and so shows as today. A count that does not fit an integer
    // shows the too-large text, unless the event is overdue, where the number is not needed.
    parts << (n || overdue ? timingText(overdue, n.value_or(0)) : figure::tooLarge());
    return parts.join(QStringLiteral(" · "));
}

// An empty result means there is nothing to show, even if overdue is above 0. A total of 5 with 2
// overdue gives "5 项 · 逾期 2".
QString monthFigure(qint64 total, qint64 overdue)
{
    if (total < 1)
        return {};
    QString text = QString::number(total) + QStringLiteral(" 项");
    if (overdue >= 1)
        text += QStringLiteral(" · 逾期 ") + QString::number(overdue);
    return text;
}

QString monthFigure(const QJsonObject &statistics)
{
    const auto count = [&statistics](const char *key) -> std::optional<qint64> {
        const QJsonValue v = statistics.value(QLatin1String(key));
        // A missing or non-numeric figure counts as 0, while a number too big for an integer gives
        // nothing and leads to the too-large text.
        return v.isDouble() ? figure::truncated(v.toDouble()) : std::optional<qint64>(0);
    };
    const std::optional<qint64> total = count("total_events");
    const std::optional<qint64> overdue = count("overdue_events");
    if (!total || !overdue)
        return figure::tooLarge();
    return monthFigure(*total, *overdue);
}

} // namespace calendar

} // namespace reminders
