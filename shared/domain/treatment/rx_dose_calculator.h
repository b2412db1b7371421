#pragma once
// Turns a recipe into the dose of each drug for one cat from its weight in kilograms.
// Per-kilogram prescriptions become whole steps of the drug's unit (quarter tablets,
// half sachets, tenths of a millilitre, whole drops ...). Nothing here fails: a line
// that allows no dose comes back flagged `zero` with the reason in `warn`.

#include "shared/domain/treatment/rx_item.h"
#include "shared/domain/treatment/treatment_recipe.h"

#include <QList>
#include <QString>
#include <optional>

// The inputs of one line, as a recipe line holds them (rule and unit as typed).
struct RxDoseInput {
    QList<RxBand> bands;
    std::optional<qint64> drugId;
    std::optional<QString> fixed;
    std::optional<double> kg; // the cat's weight; nothing when not weighed
    std::optional<double> mgPerKg;
    std::optional<double> minStep;
    QString name;
    QString rule;
    std::optional<QString> spec;
    std::optional<double> strengthMg;
    std::optional<QString> unit;
    std::optional<QString> use;
};

class RxDoseCalculator {
public:
    RxDoseCalculator() = delete;

    // One line per recipe item, in the recipe's order.
    static QList<RxItem> forRecipe(const TreatmentRecipe &recipe, std::optional<double> kg);
    static RxItem forItem(const TreatmentRecipeItem &item, std::optional<double> kg);
    static RxItem compute(const RxDoseInput &in);
    // More units than this in one dose (a thousand tablets, a litre) is no cat's dose: such
    // a line is flagged zero like one that cannot be worked out.
    static constexpr double kMaxUnits = 1000;

    // `minStep` when above 0, else the unit's own step.
    static double stepOf(const QString &unit, std::optional<double> minStep);
    // Bands with a maximum first, by ascending maximum, then the open band(s); stable.
    static QList<RxBand> sortBands(const QList<RxBand> &bands);
    // "≤3 kg", ">5 kg" for an open band after others, "不分体重" for a lone open band.
    static QString bandLabel(const QList<RxBand> &sorted, qsizetype index);
    static bool anyZero(const QList<RxItem> &lines);
};
