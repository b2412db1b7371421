#include "shared/domain/treatment/rx_dose_calculator.h"

#include "shared/core/text/text.h"
#include "shared/core/treatment_ticket/rx_format.h"

#include <algorithm>
#include <cmath>

namespace {

// No cat weighs a million kilograms. Both roads take that limit on the weight as its figure
// prints it (two decimals): a weight from there up is no weight to dose by. A band maximum
// that prints from there up, as its label rounds it, is read as "every weight".
constexpr double kKgLimit = 1e6;

bool belowKgLimit(double printed)
{
    return std::isfinite(printed) && std::fabs(printed) < kKgLimit;
}

RxItem zeroLine(RxItem line, const QString &warn)
{
    line.warn = warn;
    line.zero = true;
    return line;
}

} // namespace

QList<RxItem> RxDoseCalculator::forRecipe(const TreatmentRecipe &recipe, std::optional<double> kg)
{
    QList<RxItem> out;
    out.reserve(recipe.items.size());
    for (const TreatmentRecipeItem &item : recipe.items)
        out.append(forItem(item, kg));
    return out;
}

RxItem RxDoseCalculator::forItem(const TreatmentRecipeItem &item, std::optional<double> kg)
{
    return compute({item.bands, item.drugId, item.fixed, kg, item.mgPerKg, item.minStep, item.name, item.rule,
                    item.spec, item.strengthMg, item.unit, item.useText()});
}

double RxDoseCalculator::stepOf(const QString &unit, std::optional<double> minStep)
{
    if (minStep && *minStep > 0)
        return *minStep;
    // The unit as the dose prints it: "毫升" steps by 0.1 as "ml" does (read raw it would step by
    // whole millilitres, and 0.3 ml would come out as "算不出量").
    return RxUnit::defaultStep(RxUnit::normalize(unit));
}

QList<RxBand> RxDoseCalculator::sortBands(const QList<RxBand> &bands)
{
    QList<RxBand> sorted = bands;
    std::stable_sort(sorted.begin(), sorted.end(), [](const RxBand &a, const RxBand &b) {
        if (a.maxKg && b.maxKg)
            return *a.maxKg < *b.maxKg;
        return a.maxKg.has_value() && !b.maxKg.has_value();
    });
    return sorted;
}

QString RxDoseCalculator::bandLabel(const QList<RxBand> &sorted, qsizetype index)
{
    if (index < 0 || index >= sorted.size())
        return {};
    // A maximum past any weight (1e308, infinity) holds every cat, as a band without
    // one does, and is labelled so: a label never prints a number it cannot hold.
    const auto bound = [&sorted](qsizetype i) -> std::optional<double> {
        const std::optional<double> max = sorted.at(i).maxKg;
        return max && belowKgLimit(RxFormat::hundredths(*max)) ? max : std::nullopt;
    };
    if (const std::optional<double> max = bound(index))
        return QStringLiteral("≤") + RxFormat::num2(*max) + QStringLiteral(" kg");
    for (qsizetype i = index - 1; i >= 0; --i) {
        if (const std::optional<double> max = bound(i))
            return QStringLiteral(">") + RxFormat::num2(*max) + QStringLiteral(" kg");
    }
    return QStringLiteral("不分体重");
}

bool RxDoseCalculator::anyZero(const QList<RxItem> &lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const RxItem &l) { return l.zero; });
}

RxItem RxDoseCalculator::compute(const RxDoseInput &in)
{
    const bool weighed = in.kg && std::isfinite(*in.kg) && *in.kg > 0;
    const double kg = weighed ? *in.kg : 0;
    const QString unit = RxUnit::normalize(in.unit.value_or(QString()));
    const QString rule = RxRule::normalize(in.rule);

    RxItem line;
    line.drugId = in.drugId;
    line.name = in.name;
    line.spec = (in.spec && !in.spec->isEmpty()) ? in.spec : RxFormat::spec(in.strengthMg, unit);
    if (!unit.isEmpty())
        line.unit = unit;
    line.use = in.use;
    line.edited = false;

    if (rule == RxRule::fixed) {
        const QString dose = text::trim(in.fixed.value_or(QString()));
        if (dose.isEmpty())
            return zeroLine(line, QStringLiteral("方子没填量"));
        line.dose = dose;
        line.calc = QStringLiteral("固定量");
        return line;
    }

    const QString cannot = QStringLiteral("算不出量 · 改用液体或问兽医");
    // A weight past any cat's is worked out on neither road: a zero line without numbers.
    const bool weighable = belowKgLimit(RxFormat::hundredths(kg));

    if (rule == RxRule::bands) {
        if (!weighed)
            return zeroLine(line, QStringLiteral("先称体重"));
        if (!weighable)
            return zeroLine(line, cannot);
        const QList<RxBand> sorted = sortBands(in.bands);
        if (sorted.isEmpty())
            return zeroLine(line, QStringLiteral("方子没填量"));
        qsizetype chosen = -1;
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            if (!sorted.at(i).maxKg || *sorted.at(i).maxKg >= kg) {
                chosen = i;
                break;
            }
        }
        if (chosen < 0)
            return zeroLine(line, QStringLiteral("体重超出方子分档"));
        const QString dose = text::trim(sorted.at(chosen).dose);
        if (dose.isEmpty())
            return zeroLine(line, QStringLiteral("方子没填量"));
        line.dose = dose;
        line.calc = RxFormat::kg(kg) + QStringLiteral(" kg 在「") + bandLabel(sorted, chosen) +
                    QStringLiteral("」档 → ") + dose;
        return line;
    }

    // Per kilogram. The order of the checks decides which reason the user sees first.
    if (!in.strengthMg || !(*in.strengthMg > 0))
        return zeroLine(line, QStringLiteral("药品没填规格"));
    if (!weighed)
        return zeroLine(line, QStringLiteral("先称体重"));
    if (!in.mgPerKg || !(*in.mgPerKg > 0))
        return zeroLine(line, QStringLiteral("方子没填量"));

    if (!weighable)
        return zeroLine(line, cannot);
    const double strength = *in.strengthMg;
    const double prescribed = kg * *in.mgPerKg;
    const double units = prescribed / strength;
    const double step = stepOf(unit, in.minStep);
    const double steps = std::floor(units / step + 0.5);
    // A weight or an amount that overflows, or a count of units no one gives at once, is no
    // dose to print ("inf 片"): a zero line without numbers.
    if (!std::isfinite(prescribed) || !std::isfinite(units) || !std::isfinite(step) || !std::isfinite(steps) ||
        steps * step > kMaxUnits)
        return zeroLine(line, cannot);
    // What goes on paper is the amount the unit's text shows: its milligrams are worked out
    // from that amount, never from a finer one that the text rounds away.
    const double amount = RxFormat::shownAmount(unit, steps * step);
    const QString working = RxFormat::kg(kg) + QStringLiteral(" kg × ") + RxFormat::num2(*in.mgPerKg) +
                            QStringLiteral(" mg/kg = ") + RxFormat::num1(prescribed) + QStringLiteral(" mg");
    if (!(amount > 0)) {
        line.dose = QStringLiteral("不到 ") + RxFormat::dose(unit, step);
        line.calc = working;
        return zeroLine(line, cannot);
    }
    const double given = strength * amount;
    line.dose = RxFormat::dose(unit, amount);
    line.mg = std::floor(given * 10 + 0.5) / 10;
    line.calc = working + QStringLiteral(" → ") + line.dose + QStringLiteral(" = ") + RxFormat::num1(given) +
                QStringLiteral(" mg");
    const double deviation = (given - prescribed) / prescribed;
    if (std::fabs(deviation) > 0.25) {
        const QString more = deviation > 0 ? QStringLiteral("多") : QStringLiteral("少");
        line.warn = QStringLiteral("比算出来%1 %2%")
                        .arg(more, RxFormat::num1(std::floor(std::fabs(deviation) * 100 + 0.5)));
    }
    // A step the unit's text cannot show (0.1 片) was not the drug's real step: the line is
    // held back until the drug's step is mended.
    if (!RxUnit::showsStep(unit, step))
        return zeroLine(line, cannot);
    return line;
}
