/*
 * Keeps a plan's breeding date, production date and pregnancy length in step while its draft is
 * edited, and suggests a length from the dam's earlier births. The planSet functions change the
 * PlanDraft in place; dates are in milliseconds, and a value below 1 means not set. Once the
 * status is born or archived, a new breeding date moves the production date, and only for an
 * archived plan does it work backwards too. For the suggestion, planMotherHistory feeds
 * PlanHistoryFigures::of, whose result goes to planSuggestedDays.
 */
#include "shared/domain/breeding/plan_dates.h"

#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/pregnancy_days.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// A value that CalendarDate can decode keeps the date it encodes; other values are taken as
// moments and give their day in Beijing. Trying decode first keeps the second reading from being
// applied to encoded dates.
QDate dayOf(qint64 ms)
{
    if (const auto d = CalendarDate::decode(ms))
        return *d;
    return CalendarDate::beijingDay(ms);
}

bool linksBirth(qint64 status)
{
    return status == planBorn || status == planArchived;
}

} // namespace

QString planDateText(qint64 ms)
{
    if (ms < 1)
        return QStringLiteral("—");
    return dayOf(ms).toString(QStringLiteral("yyyy-MM-dd"));
}

QString planStatusTip(qint64 status)
{
    switch (status) {
    case planPairing:
        return QStringLiteral("提前排好搭配安排,掌控宠舍繁育节奏");
    case planPregnant:
        return QStringLiteral("已配种待产,预产期与提醒按第一脚配种日推算");
    case planBorn:
        return QStringLiteral("已生产,记得补齐后代信息");
    default:
        return QStringLiteral("归档留档,历史信息不愁忘");
    }
}

// The actual breeding date takes precedence over the planned one; with neither set the result is
// 0, which planDateText shows as "—".
qint64 planDueMs(const PlanDraft &d)
{
    const qint64 base = d.actualBreed >= 1 ? d.actualBreed : d.planeDate;
    return base < 1 ? 0 : base + d.days * kPlanDayMs;
}

QString planDueRelative(const PlanDraft &d, const QDate &today)
{
    // The one count of a pregnancy's days: Beijing's calendar days from today to the due day,
    // as the plan detail, the pregnancy board and the home count them (the hour plays no part).
    const qint64 base = d.actualBreed >= 1 ? d.actualBreed : d.planeDate;
    // With no date set, none is passed on, because dayOf(0) would stand for a real day in 1970.
    const qint64 n = pregnancy::of(base >= 1 ? std::optional<QDate>(dayOf(base)) : std::nullopt, d.days, today).toDue;
    if (n > 0)
        return QStringLiteral("还有 ") + QString::number(n) + QStringLiteral(" 天");
    if (n < 0)
        return QStringLiteral("已过 ") + QString::number(-n) + QStringLiteral(" 天");
    return QStringLiteral("就在今天");
}

bool planSetStatus(PlanDraft &d, qint64 status, qint64 todayDay)
{
    d.status = status;
    // Relies on the numeric order of the statuses. A breeding date already entered is kept, and
    // going back to pairing does not clear it.
    if (status > planPairing && d.actualBreed < 1)
        d.actualBreed = todayDay;
    return false;
}

bool planSetActualBreed(PlanDraft &d, qint64 day)
{
    d.actualBreed = day;
    if (linksBirth(d.status) && d.days > 0)
        d.actualProduce = day + d.days * kPlanDayMs;
    return linksBirth(d.status);
}

bool planSetActualProduce(PlanDraft &d, qint64 day)
{
    d.actualProduce = day;
    // Only an archived plan derives breeding from production: with 65 days, breeding lands 65 days
    // before the given day. For a born plan the breeding date stays as entered.
    if (d.status == planArchived && d.days > 0)
        d.actualBreed = day - d.days * kPlanDayMs;
    return d.status == planArchived;
}

// Changes the length alone and leaves both actual dates, whereas planSetCustomDays also
// recalculates the production date.
void planSetChipDays(PlanDraft &d, qint64 days)
{
    d.days = days;
}

bool planSetCustomDays(PlanDraft &d, qint64 days)
{
    d.days = days;
    // The breeding date is the fixed end here; without one there is nothing to count from and the
    // production date stays.
    if (linksBirth(d.status) && d.actualBreed > 0)
        d.actualProduce = d.actualBreed + d.days * kPlanDayMs;
    return linksBirth(d.status);
}

qint64 planCustomDays(const QString &text, qint64 current)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // Text that is no number, or too large for 64 bits, falls back to the current value, which is
    // clamped too. "200" gives 120 and "3" gives 15.
    return std::clamp<qint64>(ok ? n : current, 15, 120);
}

std::optional<qint64> planGestationOf(const QJsonObject &plan)
{
    const qint64 bred = mapInt(plan, QStringLiteral("actual_breeding_date"));
    const qint64 born = mapInt(plan, QStringLiteral("actual_production_date"));
    if (bred < 1 || born < 1)
        return std::nullopt;
    // Part days are cut off, so 75 days and 20 hours still pass as 75. A birth dated well before
    // the breeding gives a negative count and is rejected by the range.
    const qint64 days = (born - bred) / kPlanDayMs;
    if (days < 55 || days > 75)
        return std::nullopt;
    return days;
}

QList<QJsonObject> planMotherHistory(const QJsonValue &planes, qint64 editedId)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : planes.toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject p = v.toObject();
        // An id of 0 or less means no plan is being edited, so none is left out.
        if (editedId > 0 && mapInt(p, QStringLiteral("id")) == editedId)
            continue;
        if (mapInt(p, QStringLiteral("actual_breeding_date")) < 1
            || mapInt(p, QStringLiteral("actual_production_date")) < 1)
            continue;
        out << p;
    }
    // Newest birth first, which PlanHistoryFigures::of needs to pick the recent ones; equal dates
    // keep their incoming order.
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return mapInt(a, QStringLiteral("actual_production_date")) > mapInt(b, QStringLiteral("actual_production_date"));
    });
    return out;
}

// Lengths of 64, 80, 66, 65 and 63 days give recent 64, 66, 65, an average of 65 and one excluded.
// The 63 is valid but comes after the third, so it enters neither figure.
PlanHistoryFigures PlanHistoryFigures::of(const QList<QJsonObject> &history)
{
    PlanHistoryFigures f;
    for (const QJsonObject &p : history) {
        if (const auto g = planGestationOf(p)) {
            if (f.recent.size() < 3)
                f.recent << *g;
        } else {
            ++f.excluded;
        }
    }
    if (!f.recent.isEmpty()) {
        double sum = 0;
        for (qint64 g : f.recent)
            sum += double(g);
        f.average = sum / double(f.recent.size());
    }
    return f;
}

std::optional<qint64> planSuggestedDays(const PlanHistoryFigures &f, qint64 currentDays)
{
    // A suggestion is made only while the length stands at 65, so another chosen length is not
    // questioned; an average that rounds to 65 suggests nothing.
    if (!f.average || currentDays != 65)
        return std::nullopt;
    const std::optional<qint64> rounded = figure::rounded(*f.average);
    return rounded && *rounded != 65 ? rounded : std::nullopt;
}

qint64 planMonthsSince(qint64 productionMs, const QDate &today)
{
    const QDate born = dayOf(productionMs);
    // Counts calendar months and ignores the day: 31 January to 1 February is 1, and November to
    // the following February is 12 + (2 - 11) = 3.
    return qint64(today.year() - born.year()) * 12 + (today.month() - born.month());
}
