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
};

class RxFormat {
public:
    RxFormat() = delete;

    // An amount of a unit as printed: quarters for 片 and 包, one decimal for ml,
    // whole numbers for 粒, 滴 and 支, at most two decimals otherwise.
    static QString dose(const QString &unit, double amount);
    // A weight with exactly two decimals (3.2 gives "3.20").
    static QString kg(double weight);
    // One decimal, none for a whole result (17.0 gives "17").
    static QString num1(double x);
    // At most two decimals, none for a whole result, one trailing zero dropped.
    static QString num2(double x);
    // "50 mg/片", or "12.5 mg" when the unit is not a known one; nothing without a strength.
    static std::optional<QString> spec(std::optional<double> strengthMg, const QString &unit = {});
};
