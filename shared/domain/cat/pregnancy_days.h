#pragma once
// The one count of a pregnancy's days, used by every view that shows one (the home's card and
// figure band, the pregnancy board, the plan detail, the dossier, the companion). Days are
// calendar days in Beijing (`CalendarDate`): the mating day is day 1 of the pregnancy, the due
// day is the mating day plus the gestation days, and the days to it are counted from today
// (0 on the due day, below 0 past it). The hour of the clock plays no part.

#include <QDate>
#include <QJsonObject>
#include <optional>

namespace pregnancy {

struct Days {
    qint64 day = 0;     // day of the pregnancy today: 1 on the mating day; 0 before it or without one
    qint64 elapsed = 0; // whole days from the mating day to today (below 0 before it)
    qint64 toDue = 0;   // days from today to the due day; 0 without a mating day
    bool known = false; // a mating day was given
    double progress = 0; // elapsed over the gestation days, 0..1
};

Days of(const std::optional<QDate> &bred, qint64 gestationDays, const QDate &today);
// Over a plan as the service sends it: the actual mating day, else the planned one; the plan's
// gestation days, else the default (`cat_display::gestDays`).
Days ofPlan(const QJsonObject &plan, const QDate &today);
// The Beijing day of a clock reading in epoch milliseconds (the views that hold "now" as a number).
QDate dayOfNow(qint64 nowMs);

} // namespace pregnancy
