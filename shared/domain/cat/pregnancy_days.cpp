/*
 * Derives every pregnancy figure from the whole days between mating and today; ofPlan only picks
 * the inputs and hands them to of.
 */
#include "shared/domain/cat/pregnancy_days.h"

#include "shared/core/utils/calendar_date.h"
#include "shared/domain/cat/cat_display.h"

#include <algorithm>

namespace pregnancy {

Days of(const std::optional<QDate> &bred, qint64 gestationDays, const QDate &today)
{
    Days d;
    if (!bred || !bred->isValid() || !today.isValid())
        return d;
    d.known = true;
    d.elapsed = bred->daysTo(today);
    // One day before mating elapsed is -1 and day is 0; on the mating day elapsed is 0 and day is
    // 1.
    d.day = d.elapsed >= 0 ? d.elapsed + 1 : 0;
    d.toDue = gestationDays - d.elapsed;
    // The guard avoids dividing by zero.
    d.progress = gestationDays > 0 ? std::clamp(double(d.elapsed) / double(gestationDays), 0.0, 1.0) : 0.0;
    return d;
}

Days ofPlan(const QJsonObject &plan, const QDate &today)
{
    const qint64 bred = cat_display::bredMs(plan);
    return of(bred > 0 ? CalendarDate::decode(bred) : std::nullopt, cat_display::gestDays(plan), today);
}

QDate dayOfNow(qint64 nowMs)
{
    return CalendarDate::beijingDay(nowMs);
}

} // namespace pregnancy
