/*
 * Computes what the home dashboard shows from values handed in, keeping no changing state between
 * calls. To-dos are placed on a day through CalendarDate::beijingDay, then sorted by event time
 * for the week and the ring. Pregnancy texts rest on one breeding day and on pregnancy::of, with
 * the plan's own countdown as the fallback. Settings and topic figures in JSON pass through
 * numberOf, so a malformed number becomes 0 rather than an error. The hot strip is filled by two
 * independent readers, and its texts follow from which part has data.
 */
#include "shared/domain/home/home_rules.h"

#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/figure_text.h"
#include "shared/domain/cat/pregnancy_days.h"
#include "shared/domain/reminders/reminder_rules.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace home {

const QList<SlotPreset> &slotPresets()
{
    static const QList<SlotPreset> presets{
        {QStringLiteral("默认布局"), QStringLiteral("fin,ring,weight,panel")},
        {QStringLiteral("日程优先"), QStringLiteral("ring,fin,weight,panel")},
        {QStringLiteral("监护优先"), QStringLiteral("weight,ring,fin,panel")},
    };
    return presets;
}

QStringList loadSlots(const QString &stored)
{
    const QStringList keys = stored.split(QLatin1Char(','));
    const QStringList all = kDefaultSlots.split(QLatin1Char(','));
    // The size check and the set check need each other: "fin,fin,ring,weight" has four keys but a
    // set of three, and "fin,ring,weight,panel,fin" has the right set but five keys. Both fall
    // back to the default.
    if (keys.size() == 4 && QSet<QString>(keys.begin(), keys.end()) == QSet<QString>(all.begin(), all.end()))
        return keys;
    return all;
}

QString modLabel(const QString &key)
{
    if (key == u"fin")
        return QStringLiteral("财务概览");
    if (key == u"ring")
        return QStringLiteral("今日日程");
    if (key == u"weight")
        return QStringLiteral("体重监护");
    if (key == u"panel")
        return QStringLiteral("经营面板");
    return {};
}

QStringList swapSlots(QStringList slots, int a, int b)
{
    // An index outside the list returns the order unchanged, since swapItemsAt requires both
    // positions to exist.
    if (a >= 0 && b >= 0 && a < slots.size() && b < slots.size())
        slots.swapItemsAt(a, b);
    return slots;
}

int presetIndexOf(const QStringList &slots)
{
    const QString joined = slots.join(QLatin1Char(','));
    const QList<SlotPreset> &presets = slotPresets();
    for (int i = 0; i < presets.size(); ++i)
        if (presets.at(i).value == joined)
            return i;
    return -1;
}

Layout layoutFor(qreal width)
{
    // The lower bounds are inclusive: 640 is already mid, 820 is tri and 1150 is wide.
    if (width < 640)
        return Layout::narrow;
    if (width < 820)
        return Layout::mid;
    if (width >= 1150)
        return Layout::wide;
    return Layout::tri;
}

qreal wideMaxHeight(qreal width)
{
    return std::min(0.62 * width, 900.0);
}

bool sameDay(const QDateTime &a, const QDateTime &b)
{
    return CalendarDate::beijingDay(a) == CalendarDate::beijingDay(b);
}

namespace {
QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

QString md(const QDate &date)
{
    return two(date.month()) + QLatin1Char('-') + two(date.day());
}

QString hm(const QDateTime &t)
{
    const QTime at = CalendarDate::beijingTime(t.toMSecsSinceEpoch()).time();
    return two(at.hour()) + QLatin1Char(':') + two(at.minute());
}

double numberOf(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    // The text stays empty for null, missing, array and object values, and a boolean becomes a
    // word. None of these parse, so they end as 0; the finite check below does the same for "nan"
    // and "inf".
    QString text;
    if (v.isString())
        text = v.toString();
    else if (v.isBool())
        text = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

QString money(double v)
{
    return figure::grouped(v).value_or(figure::tooLargeMoney());
}

QString todoDetailLine(const TodoItem &todo)
{
    QStringList parts;
    if (!todo.eventTimeStr.isEmpty())
        parts << todo.eventTimeStr;
    if (!todo.cats.isEmpty())
        parts << todo.cats.first().name;
    if (!todo.desc.isEmpty())
        parts << todo.desc;
    return parts.join(QStringLiteral(" · "));
}

std::optional<qint64> todoLinkedPlan(const TodoItem &todo)
{
    if (const auto plan = todo.treatmentPlanId())
        return plan;
    if (!todo.extra || todo.extra->value(QStringLiteral("source")).toString() != u"treatment_extend_ask")
        return std::nullopt;
    const QJsonValue v = todo.extra->value(QStringLiteral("plan_id"));
    QString text;
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d != std::floor(d))
            return std::nullopt;
        return qint64(d);
    }
    // A text id may have spaces around it, so " 42 " gives 42. Kinds other than text read as an
    // empty string here, fail to parse and give none.
    text = v.toString().trimmed();
    bool ok = false;
    const qint64 id = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return id;
}

QDate weekStart(const QDate &day)
{
    // Wednesday is weekday 3, so 1 - 3 goes back two days; Sunday goes back six and Monday stays
    // where it is.
    return day.addDays(1 - day.dayOfWeek());
}

QList<QDate> weekDays(const QDate &day)
{
    const QDate first = weekStart(day);
    QList<QDate> out;
    for (int i = 0; i < 7; ++i)
        out << first.addDays(i);
    return out;
}

namespace {
QList<TodoItem> byTime(QList<TodoItem> items)
{
    // The stable sort keeps to-dos with the same time in the order they arrived.
    std::stable_sort(items.begin(), items.end(),
                     [](const TodoItem &a, const TodoItem &b) { return a.eventTime < b.eventTime; });
    return items;
}
} // namespace

QList<QList<TodoItem>> weekBuckets(const QList<TodoItem> &todos, const QDate &today)
{
    const QList<QDate> days = weekDays(today);
    QList<QList<TodoItem>> out(7);
    for (const TodoItem &t : todos) {
        const QDate d = CalendarDate::beijingDay(t.eventTime);
        // Monday gives 0 and Sunday 6. The Sunday before gives -1 and the Monday after gives 7,
        // and the range check drops both.
        const int i = int(days.first().daysTo(d));
        if (i >= 0 && i < 7)
            out[i].append(t);
    }
    for (QList<TodoItem> &bucket : out)
        bucket = byTime(bucket);
    return out;
}

QList<TodoItem> dueTodos(const QList<TodoItem> &todos, const QDateTime &now)
{
    const reminders::DayBounds today = reminders::DayBounds::of(now);
    QList<TodoItem> out;
    for (const TodoItem &t : todos) {
        const qint64 at = t.eventTime.isValid() ? t.eventTime.toMSecsSinceEpoch() : 0;
        const reminders::Bucket b = reminders::bucketAt(at, t.eventStatus == 1, today);
        if (b == reminders::Bucket::overdue || b == reminders::Bucket::today)
            out << t;
    }
    return byTime(out);
}

RingState ringState(const QList<TodoItem> &todos, const QDateTime &now)
{
    RingState r;
    QList<TodoItem> today;
    for (const TodoItem &t : todos)
        if (CalendarDate::beijingDay(t.eventTime) == CalendarDate::beijingDay(now))
            today << t;
    r.today = byTime(today);
    // The list is sorted, so the first to-do not before now is the nearest one. One exactly at now
    // counts as next, not as passed.
    for (const TodoItem &t : r.today) {
        if (t.eventTime < now)
            ++r.passed;
        else if (!r.next)
            r.next = t;
    }
    // With 1 of 4 to-dos passed this is 0.25. An empty day is 0, which also avoids dividing by
    // zero.
    r.progress = r.today.isEmpty() ? 0 : double(r.passed) / double(r.today.size());
    if (r.next) {
        // Whole minutes, rounded down: 90 minutes and 59 seconds shows "01:30", and less than a
        // minute shows "00:00".
        const qint64 minutes = std::max<qint64>(0, now.msecsTo(r.next->eventTime) / 60'000);
        r.countdown = two(int(minutes / 60)) + QLatin1Char(':') + two(int(minutes % 60));
    } else {
        r.countdown = QStringLiteral("—");
    }
    return r;
}

WeightWatch weightWatch(const QJsonObject &s)
{
    WeightWatch w;
    // Only a JSON true turns the watch on; a missing key, 1 or "true" leaves it off.
    w.enabled = s.value(QStringLiteral("enabled")) == QJsonValue(true);
    if (!w.enabled) {
        w.status = QStringLiteral("未开启掉重预警");
        w.detail = QStringLiteral("在体重页开启,掉重自动推送提醒");
        return w;
    }
    const auto whole = [&](const char *key) {
        const std::optional<qint64> n = figure::truncated(numberOf(s.value(QLatin1String(key))));
        return n ? QString::number(*n) : figure::tooLarge();
    };
    w.status = QStringLiteral("守护中 · 每小时扫描");
    w.detail = QStringLiteral("阈值 ↓") + whole("min_drop_grams") + QStringLiteral("g / ") + whole("window_days") +
               QStringLiteral(" 天 · ") +
               (s.value(QStringLiteral("notify_app")) == QJsonValue(true) ? QStringLiteral("App+服务号推送")
                                                                           : QStringLiteral("服务号推送"));
    return w;
}

std::optional<QDate> breedingDay(const BreedingPlan &plan)
{
    if (plan.actualBreedingDate)
        return plan.actualBreedingDate;
    return plan.planeBreedingDate;
}

qint64 breedCountdown(const BreedingPlan &plan, const QDate &today)
{
    const auto bred = breedingDay(plan);
    // Computed here only for status 1 with a breeding day and positive gestation days.
    // nearestPregnant ranks by this result, so computed and server countdowns meet in one
    // comparison.
    if (plan.status != 1 || !bred || plan.expectedProductionDays <= 0)
        return plan.countdownDay;
    return pregnancy::of(bred, plan.expectedProductionDays, today).toDue;
}

std::optional<BreedingPlan> nearestPregnant(const QList<BreedingPlan> &plans, const QDate &today)
{
    std::optional<BreedingPlan> best;
    qint64 bestDays = 0;
    for (const BreedingPlan &p : plans) {
        if (p.status != 1)
            continue;
        const qint64 d = breedCountdown(p, today);
        // The strict comparison keeps the earlier plan on a tie. An overdue plan is negative and
        // so ranks ahead: -2 wins over 5.
        if (!best || d < bestDays) {
            best = p;
            bestDays = d;
        }
    }
    return best;
}

std::optional<Gestation> gestationOf(const BreedingPlan &plan, const QDate &today)
{
    const auto bred = breedingDay(plan);
    if (!bred || plan.expectedProductionDays < 1)
        return std::nullopt;
    const pregnancy::Days d = pregnancy::of(bred, plan.expectedProductionDays, today);
    Gestation g;
    g.day = d.day;
    g.progress = d.progress;
    return g;
}

std::optional<QDate> dueDay(const BreedingPlan &plan)
{
    if (!plan.actualBreedingDate)
        return std::nullopt;
    // A breeding day of 6 January with 63 gestation days gives 10 March in a common year.
    return plan.actualBreedingDate->addDays(plan.expectedProductionDays);
}

QString duePill(const BreedingPlan &plan, const QDate &today)
{
    if (const auto due = dueDay(plan))
        return QStringLiteral("预产 ") + md(*due);
    // Reached without an actual breeding day, so a planned day never shows as a date; only a
    // countdown of exactly 0 changes the text.
    return breedCountdown(plan, today) == 0 ? QStringLiteral("预计今日") : QStringLiteral("预产待定");
}

QString motherName(const BreedingPlan &plan)
{
    return plan.mother ? plan.mother->name : QStringLiteral("—");
}

QString fatherName(const BreedingPlan &plan)
{
    return plan.father ? plan.father->name : QStringLiteral("—");
}

QString pairName(const BreedingPlan &plan)
{
    return motherName(plan) + QStringLiteral(" × ") + fatherName(plan);
}

QString HotStrip::headline() const
{
    // gapMode needs both a count and names, so a count alone falls through to the rising topics.
    // detail makes the same test, which keeps both lines on one subject.
    if (gapMode())
        return QString::number(gapCount) + QStringLiteral(" 只在售爱宠被看爆了还没内容");
    return QString::number(rising.size()) + QStringLiteral(" 条品种热点近 3 天在上升");
}

QString HotStrip::detail() const
{
    if (gapMode())
        return gapNames;
    QStringList titles;
    for (qsizetype i = 0; i < rising.size() && i < 3; ++i)
        titles << rising.at(i).value(QStringLiteral("title")).toString();
    return titles.join(QStringLiteral("  ·  "));
}

void readLedger(HotStrip &strip, const QJsonObject &ledger)
{
    // A count no integer holds is none: the strip shows the rising breeds instead.
    strip.gapCount = figure::truncated(numberOf(ledger.value(QStringLiteral("gap_count")))).value_or(0);
    QStringList names;
    for (const QJsonValue &v : ledger.value(QStringLiteral("list")).toArray()) {
        // The limit counts names taken, not entries looked at, so entries without a gap do not use
        // up the three places.
        if (names.size() >= 3)
            break;
        if (!v.isObject())
            continue;
        const QJsonObject entry = v.toObject();
        const QJsonValue l = entry.value(QStringLiteral("ledger"));
        if (!l.isObject() || !l.toObject().contains(QStringLiteral("gap")) ||
            l.toObject().value(QStringLiteral("gap")).isNull())
            continue;
        names << entry.value(QStringLiteral("name")).toString();
    }
    strip.gapNames = names.join(QStringLiteral("  ·  "));
}

void readRising(HotStrip &strip, const QList<QJsonObject> &topics)
{
    strip.rising.clear();
    // Truncation comes before the test: 0.8 becomes 0 and is left out, 1.5 becomes 1 and stays.
    for (const QJsonObject &t : topics)
        if (std::trunc(numberOf(t.value(QStringLiteral("rising")))) > 0)
            strip.rising << t;
}

} // namespace home
