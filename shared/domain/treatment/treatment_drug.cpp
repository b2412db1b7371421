/*
 * Reads the drug library and the usage history of one drug from the service's JSON answers. Each
 * reader accepts several key spellings where they are listed, gives required numbers and texts a 0
 * or empty fallback, and leaves optional fields unset. The list reader hands each entry to the
 * drug reader, while the history reader builds one day per entry and each day borrows from its
 * first plan. No state is kept between calls.
 */
#include "shared/domain/treatment/treatment_drug.h"

#include "shared/domain/treatment/treatment_codes.h"
#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_plan.h"
#include "shared/domain/treatment/treatment_readers.h"

#include <cmath>

using namespace treatment;

TreatmentDrug TreatmentDrug::fromJson(const QJsonObject &d)
{
    // Usage figures may sit in a nested "usage" object or directly on the drug: {"usage":
    // {"use_count": 4}} and {"use_count": 4} both give useCount 4.
    const QJsonObject u = _key(d, "usage").isObject() ? _key(d, "usage").toObject() : d;
    TreatmentDrug r;
    r.id = _int(_key(d, "id")).value_or(0);
    r.category = TreatmentCategory::normalize(_str(_key(d, "category")).value_or(QString()));
    r.name = _str(_key(d, "name")).value_or(QString());
    r.strengthMg = _double(_key(d, "strength_mg"));
    r.unit = _str(_key(d, "unit"));
    r.minStep = _double(_key(d, "min_step"));
    r.usageNote = _str(_key(d, "usage_note"));
    r.kind = _str(_key(d, "kind"));
    r.vaccineType = _str(_key(d, "vaccine_type"));
    r.privateDefault = _bool(_key(d, "private_default"));
    r.defaultDose = _str(_key(d, "default_dose"));
    r.defaultDays = _int(_key(d, "default_days"));
    r.defaultInterval = _int(_key(d, "default_interval"));
    r.defaultDoses = _int(_key(d, "default_doses"));
    r.defaultTimes = _int(_key(d, "default_times"));
    // A present disabled_at disables the drug even when "disabled" is false.
    r.disabled = !isNone(_key(d, "disabled_at")) || _bool(_key(d, "disabled"));
    r.useCount = _int(_pick(u, {"use_count", "uses", "count", "times", "used"})).value_or(0);
    r.activePlans = _int(_pick(u, {"active_plans", "active_plan_count"})).value_or(0);
    return r;
}

TreatmentImportable TreatmentImportable::fromJson(const QJsonValue &value)
{
    TreatmentImportable r;
    // A bare number counts drugs alone: 12 gives drug 12, with vaccine and dewormer left at 0.
    if (value.isDouble()) {
        r.drug = _int(value).value_or(0);
        return r;
    }
    const QJsonObject m = _map(value);
    r.drug = _int(_pick(m, {"drug", "drugs", "medicine"})).value_or(0);
    r.vaccine = _int(_pick(m, {"vaccine", "vaccines"})).value_or(0);
    r.dewormer = _int(_pick(m, {"dewormer", "dewormers", "deworm"})).value_or(0);
    return r;
}

TreatmentDrugList TreatmentDrugList::fromJson(const QJsonValue &answer)
{
    TreatmentDrugList r;
    for (const QJsonObject &m : treatmentList(answer, {"items", "drugs", "list", "data"})) {
        TreatmentDrug d = TreatmentDrug::fromJson(m);
        // The name must be tested before the move, after which d may no longer hold it.
        if (!d.name.isEmpty())
            r.drugs.append(std::move(d));
    }
    return r;
}

TreatmentUsagePlan TreatmentUsagePlan::fromJson(const QJsonObject &m)
{
    TreatmentUsagePlan p;
    p.id = _int(_pick(m, {"id", "plan_id"})).value_or(0);
    p.title = _str(_pick(m, {"title", "plan_title"})).value_or(QString());
    p.seq = _int(_key(m, "seq"));
    p.total = _int(_pick(m, {"total", "doses"}));
    p.intervalDays = _int(_key(m, "interval_days"));
    return p;
}

TreatmentCatRef TreatmentCatRef::fromJson(const QJsonObject &m)
{
    return {_str(_pick(m, {"name", "cat_name"})).value_or(QString())};
}

TreatmentUsageDay TreatmentUsageDay::fromJson(const QJsonObject &y)
{
    const QList<QJsonObject> plans = _maps(_key(y, "plans"));
    const std::optional<TreatmentUsagePlan> first =
        plans.isEmpty() ? std::nullopt : std::optional(TreatmentUsagePlan::fromJson(plans.first()));
    TreatmentUsageDay d;
    const std::optional<QDate> date = TreatmentDates::parse(_pick(y, {"date", "on", "given_on"}));
    // A day without a date falls on today in Beijing, so date is set either way.
    d.date = date ? *date : TreatmentDates::beijingToday();
    const std::optional<qint64> count = _int(_pick(y, {"cat_count", "count"}));
    // A written count wins over the list, even when it is 0; the cats are counted only without
    // one.
    d.catCount = count ? *count : _maps(_key(y, "cats")).size();
    // A plan supplies its title even when that is empty, but seq and total fall back to the day
    // one by one: a plan with seq 2 and no total, on a day with total 5, reads as 2 of 5.
    d.planTitle = first ? std::optional(first->title) : _str(_pick(y, {"plan_title", "title"}));
    d.seq = (first && first->seq) ? first->seq : _int(_key(y, "seq"));
    d.total = (first && first->total) ? first->total : _int(_pick(y, {"total", "doses"}));
    d.label = _str(_pick(y, {"label", "name", "medicine"}));
    return d;
}

TreatmentDrugUsage TreatmentDrugUsage::fromJson(const QJsonValue &answer)
{
    const QJsonObject m = treatmentUnwrap(answer);
    TreatmentDrugUsage r;
    for (const QJsonObject &y : _maps(_pick(m, {"days", "timeline", "items"})))
        r.days.append(TreatmentUsageDay::fromJson(y));
    // The plans that come along are not kept, but a broken one fails the answer.
    for (const QJsonObject &p : _maps(_pick(m, {"active_plans", "plans"})))
        (void)TreatmentPlan::fromJson(p);
    return r;
}
