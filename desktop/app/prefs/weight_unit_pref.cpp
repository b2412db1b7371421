/*
 * Turns weights held in grams into the text shown in the user's unit, and reads grams out of
 * records. The unit is fetched from Prefs at each call instead of being held here. text() and
 * delta() fetch it once and pass it to value(), so the number and the unit word after it always
 * belong to the same unit.
 */
#include "desktop/app/prefs/weight_unit_pref.h"

#include "desktop/app/prefs/prefs.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/figure_text.h"

#include <cmath>

QString weightUnitTextForm(WeightUnit unit)
{
    switch (unit) {
    case WeightUnit::jin:
        return QStringLiteral("WeightUnit.jin");
    case WeightUnit::kilogram:
        return QStringLiteral("WeightUnit.kilogram");
    case WeightUnit::grams:
        break;
    }
    return QStringLiteral("WeightUnit.grams");
}

double gramsPerUnit(WeightUnit unit)
{
    switch (unit) {
    case WeightUnit::jin:
        return 500;
    case WeightUnit::kilogram:
        return 1000;
    case WeightUnit::grams:
        break;
    }
    return 1;
}

QString weightUnitWord(WeightUnit unit)
{
    switch (unit) {
    case WeightUnit::jin:
        return QStringLiteral("斤");
    case WeightUnit::kilogram:
        return QStringLiteral("kg");
    case WeightUnit::grams:
        break;
    }
    return QStringLiteral("g");
}

WeightUnit WeightUnitPref::unit()
{
    // The cases mirror the enumerator positions that setUnit() stores: jin is 1, kilogram is 2.
    // Reordering WeightUnit would change the meaning of indexes already saved.
    switch (Prefs::weightUnitIndex()) {
    case 1:
        return WeightUnit::jin;
    case 2:
        return WeightUnit::kilogram;
    default:
        return WeightUnit::grams;
    }
}

void WeightUnitPref::setUnit(WeightUnit unit)
{
    Prefs::setWeightUnitIndex(static_cast<qint64>(unit));
}

QString WeightUnitPref::value(double grams, std::optional<WeightUnit> unit)
{
    const WeightUnit u = unit.value_or(WeightUnitPref::unit());
    // A weight that is no number shows as nothing weighed rather than as garbage.
    const double v = std::isfinite(grams) ? grams / gramsPerUnit(u) : 0.0;
    // A weight past 64 bits of its last digit is no figure (a 309-digit weight would be).
    if (u == WeightUnit::grams) {
        const std::optional<qint64> n = figure::rounded(v);
        return n ? QString::number(*n) : figure::tooLarge();
    }
    // The product only tests whether the last shown digit, the hundredths, still fits; the text
    // itself comes from v. For 1250 g in kilograms, v is 1.25 and 125 is tested.
    return figure::rounded(v * 100) ? QString::number(v, 'f', 2) : figure::tooLarge();
}

QString WeightUnitPref::text(double grams)
{
    const WeightUnit u = unit();
    const QString shown = value(grams, u);
    if (shown == figure::tooLarge())
        return shown; // no unit, nor sign, after the "too large" text
    return shown + u' ' + weightUnitWord(u);
}

std::optional<QString> WeightUnitPref::delta(double changeGrams)
{
    if (!std::isfinite(changeGrams))
        return std::nullopt;
    const WeightUnit u = unit();
    const double size = std::fabs(changeGrams);
    // Half of the last digit shown, below which the change would read as zero. In jin, 2 g is
    // 0.004 and gives nothing, while -3 g has the size 0.006 and gives "−0.01 斤".
    const double smallest = u == WeightUnit::grams ? 0.5 : 0.005;
    if (size / gramsPerUnit(u) < smallest)
        return std::nullopt;
    const QString sign = changeGrams > 0 ? QStringLiteral("+") : QStringLiteral("\u2212");
    // The size goes in without its sign, so the prefix chosen above is the only sign in the text.
    const QString shown = value(size, u);
    if (shown == figure::tooLarge())
        return shown;
    return sign + shown + u' ' + weightUnitWord(u);
}

double WeightUnitPref::gramsOf(const QJsonObject &record)
{
    const QJsonValue v = record.value(QStringLiteral("weight"));
    if (v.isUndefined())
        return 0;
    bool ok = false;
    const double grams = text::trim(json::textForm(v)).toDouble(&ok);
    // "nan" and "inf" parse, but are letters, not a weight.
    return ok && std::isfinite(grams) ? grams : 0;
}
