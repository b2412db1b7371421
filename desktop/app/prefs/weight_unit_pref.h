#pragma once
// The unit in which weights are shown. Weights are kept and sent in grams
// everywhere; only the text the views show follows the user's unit.

#include <QJsonObject>
#include <QString>
#include <optional>

enum class WeightUnit { grams, jin, kilogram };

// "WeightUnit.grams", "WeightUnit.jin", "WeightUnit.kilogram" (for logs).
QString weightUnitTextForm(WeightUnit unit);
double gramsPerUnit(WeightUnit unit);
// "g", "斤", "kg".
QString weightUnitWord(WeightUnit unit);

class WeightUnitPref {
public:
    // The preferred unit; a stored index outside 0..2 gives grams.
    static WeightUnit unit();
    static void setUnit(WeightUnit unit);

    // The number alone: whole grams (halves away from zero), else two decimals.
    static QString value(double grams, std::optional<WeightUnit> unit = std::nullopt);
    // The number, a blank and the unit word, in the preferred unit.
    static QString text(double grams);
    // The signed change ("+" or "−") in the preferred unit, or nothing when it
    // would show as zero.
    static std::optional<QString> delta(double changeGrams);
    // The grams a record holds under "weight"; 0 when absent or not a number.
    static double gramsOf(const QJsonObject &record);
};
