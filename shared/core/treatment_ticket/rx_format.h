#pragma once
// Units and number formats of prescription lines. Every rounding here is "half up":
// the floor of the scaled value plus one half, never half away from zero.

#include <QString>
#include <optional>

class RxUnit {
public:
    RxUnit() = delete;

    // The canonical unit ("片", "ml", "粒", "滴", "包", "支") for a typed unit, or an empty
    // text when the unit is not one of the known spellings. A null text counts as empty.
    static QString normalize(const QString &unit);
    // The smallest amount of a (normalised) unit that can be given.
    static double defaultStep(const QString &unit);
    // Whether the printed dose can show every multiple of `step` of a unit: 片 and 包 print
    // quarters, so their step must be a whole number of quarters (0.1 片 cannot be printed).
    static bool showsStep(const QString &unit, double step);
};

class RxFormat {
public:
    RxFormat() = delete;

    // An amount of a unit as printed: quarters for 片 and 包, one decimal for ml,
    // whole numbers for 粒, 滴 and 支, at most two decimals otherwise.
    static QString dose(const QString &unit, double amount);
    // The amount `dose` prints, as a number (0.8 片 prints as 3/4 片: 0.75), so that the
    // milligrams of a line are those of the amount on paper.
    static double shownAmount(const QString &unit, double amount);
    // A weight with exactly two decimals (3.2 gives "3.20").
    static QString kg(double weight);
    // The value `kg` and `num2` print, as a number: to the hundredth, half up (999999.999
    // prints as 1000000).
    static double hundredths(double x);
    // One decimal, none for a whole result (17.0 gives "17").
    static QString num1(double x);
    // At most two decimals, none for a whole result, one trailing zero dropped.
    static QString num2(double x);
    // "50 mg/片", or "12.5 mg" when the unit is not a known one; nothing without a strength.
    static std::optional<QString> spec(std::optional<double> strengthMg, const QString &unit = {});
};
