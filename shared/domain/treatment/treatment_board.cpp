/*
 * Builds the plan board from the service's answer. The board's day is settled first, because its
 * text is handed to every plan as it is read; the plan lists are then looked up under alternative
 * keys. Ended plans are not kept, only counted.
 */
#include "shared/domain/treatment/treatment_board.h"

#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_readers.h"

using namespace treatment;

namespace {

// The first key that holds an array wins, even an empty one; lists under later keys are not merged
// in. With no array the result is a null value.
QJsonValue firstList(const QJsonObject &groups, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        const QJsonValue v = groups.value(QLatin1String(k));
        if (v.isArray())
            return v;
    }
    return {};
}

// Every plan is judged against the board's day unless it brings its own.
QList<TreatmentPlan> plansOf(const QJsonValue &list, const QString &day)
{
    QList<TreatmentPlan> out;
    for (const QJsonObject &m : _maps(list)) {
        // The board's day goes in first, so a plan's own "today" key overwrites it in the loop
        // below.
        QJsonObject withDay;
        withDay.insert(QLatin1String("today"), day);
        for (auto it = m.begin(); it != m.end(); ++it)
            withDay.insert(it.key(), it.value());
        out.append(TreatmentPlan::fromJson(withDay));
    }
    return out;
}

} // namespace

TreatmentBoard TreatmentBoard::fromJson(const QJsonValue &answer)
{
    const QJsonObject m = treatmentUnwrap(answer);
    const QJsonObject groups =
        m.value(QLatin1String("groups")).isObject() ? m.value(QLatin1String("groups")).toObject() : m;
    // Without "groups" the same map serves for both, and "today" may then be the list of due
    // plans. So only a text or a number counts as the day, else "date" is read. An epoch out of
    // range makes the parse throw, which passes through to the caller.
    const QJsonValue todayValue = m.value(QLatin1String("today"));
    const std::optional<QDate> day = TreatmentDates::parse(
        (todayValue.isString() || todayValue.isDouble()) ? todayValue : m.value(QLatin1String("date")));
    TreatmentBoard b;
    b.today = day ? *day : TreatmentDates::beijingToday();
    const QString encoded = TreatmentDates::encode(b.today);

    const QList<TreatmentPlan> ended = plansOf(firstList(groups, {"ended", "done"}), encoded);
    b.dueToday = plansOf(firstList(groups, {"today", "today_plans", "due_today"}), encoded);
    b.missed = plansOf(firstList(groups, {"missed", "overdue"}), encoded);
    b.upcoming = plansOf(firstList(groups, {"upcoming", "next", "later"}), encoded);
    std::optional<qint64> total = _int(_pick(m, {"ended_total", "ended_count"}));
    if (!total)
        total = _int(_pick(groups, {"ended_total", "ended_count"}));
    // A total given by the service wins over the length of the list.
    b.endedTotal = total ? *total : ended.size();
    return b;
}
