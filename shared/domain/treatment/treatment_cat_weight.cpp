/*
 * Reads the weight that doses are based on and the notice that it has changed. Both readers give
 * nothing rather than a half-filled value when the needed weights are missing or not positive.
 * Derived figures, such as staleness and percent, are worked out only where the service sends
 * none.
 */
#include "shared/domain/treatment/treatment_cat_weight.h"

#include "shared/core/treatment_ticket/rx_format.h"
#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_readers.h"

#include <algorithm>
#include <cmath>

using namespace treatment;

std::optional<TreatmentCatWeight> TreatmentCatWeight::maybe(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double kg = value.toDouble();
        // Written as a negation so that NaN is refused along with zero and negatives.
        if (!(kg > 0))
            return std::nullopt;
        return TreatmentCatWeight{kg, std::nullopt, std::nullopt, false};
    }
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject m = value.toObject();
    std::optional<double> kg = _double(_pick(m, {"kg", "weight_kg"}));
    if (!kg) {
        // Grams are rounded half up to hundredths of a kilogram: 4256 g gives floor(426.1) / 100 =
        // 4.26. Under 5 g comes out as 0 and is refused by the next check.
        if (const std::optional<double> g = _double(_pick(m, {"g", "grams", "weight_g"})))
            kg = std::floor(*g / 10 + 0.5) / 100;
    }
    if (!kg || !(*kg > 0))
        return std::nullopt;
    TreatmentCatWeight w;
    w.kg = *kg;
    w.daysAgo = _int(m.value(QLatin1String("days_ago")));
    w.at = TreatmentDates::parse(_pick(m, {"at", "on", "date", "weighed_on"}));
    const QJsonValue stale = m.value(QLatin1String("stale"));
    // An explicit flag wins over the age. Otherwise 8 days is stale and 7 is not, and a weight of
    // unknown age counts as fresh.
    w.stale = !isNone(stale) ? _bool(stale) : (w.daysAgo && *w.daysAgo > 7);
    return w;
}

QString TreatmentCatWeight::kgText() const
{
    return RxFormat::kg(kg);
}

std::optional<TreatmentRegrow> TreatmentRegrow::maybe(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject m = value.toObject();
    const std::optional<double> from = _double(_pick(m, {"from_kg", "from"}));
    const std::optional<double> now = _double(_pick(m, {"now_kg", "now", "to_kg"}));
    if (!from || !now || !(*from > 0))
        return std::nullopt;
    TreatmentRegrow r;
    r.fromKg = *from;
    r.nowKg = *now;
    // Halves go away from zero either way: a change of -12.5 % is -13.
    auto clampRound = [](double x) -> qint64 {
        if (!std::isfinite(x))
            return 0;
        // Casting a double beyond the range of qint64 is undefined, so the value is clamped to
        // just inside it first.
        x = std::clamp(x, -9.0e18, 9.0e18);
        return qint64(x);
    };
    if (const std::optional<double> pct = _double(m.value(QLatin1String("pct")))) {
        r.pct = clampRound(std::round(*pct));
    } else {
        // The magnitude is rounded and the sign put back afterwards: 4 kg to 3.5 kg gives -0.125,
        // then floor(13.0) = 13, so -13. Flooring the signed value would give -12. The division
        // relies on the check above that the old weight is positive.
        const double f = (*now - *from) / *from;
        const double magnitude = std::floor(std::fabs(f) * 100 + 0.5);
        r.pct = clampRound(f < 0 ? -magnitude : magnitude);
    }
    r.planId = _int(_pick(m, {"plan_id", "treatment_id"}));
    return r;
}
