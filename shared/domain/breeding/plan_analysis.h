#pragma once
// The plan form's analysis of a chosen pair: the texts and figures of the
// inbreeding section, and the breed standards and offspring forecast of the
// service's breeding simulation, read loosely. Pure functions of their arguments.

#include "shared/domain/species/breeding_check.h"
#include "shared/domain/species/species_profile.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A threshold as text: whole numbers without decimals ("25"), others in their
// shortest decimal form ("6.25", "12.5").
QString coiThresholdText(double value);
// "按 5 代血统算;≥6.25% 需留意,≥12.5% 高风险".
QString coiSectionTip(qint64 generations, const SpeciesCoi &thresholds);
// The note under a result's headline, by pedigree completeness.
QString coiResultNote(const CoiResult &result);
// The bar's filled share: percent ÷ confirm level, kept within 0.02–1.
double coiBarFraction(double percent, double confirm);
// A deeper check is offered while the answer says older ancestors exist and
// the depth is below the species' most.
bool coiOffersDeeper(const CoiResult &result, qint64 generations, const SpeciesCoi &thresholds);
QString coiDeeperText(qint64 generationsMax);

// A breed standard: "standard_name_zh", else "name", else "品种", with " · " and
// "ems_code" when that is not empty.
QString standardLabel(const QJsonObject &standard);
qint64 standardId(const QJsonObject &standard);
// The label of the first standard with `id`, or nothing.
std::optional<QString> standardLabelOf(const QList<QJsonObject> &standards, std::optional<qint64> id);
// The id of the first standard with `label`, or nothing.
std::optional<qint64> standardIdOf(const QList<QJsonObject> &standards, const QString &label);
// The merchant's first main breed when it is a number and among the standards.
std::optional<qint64> preselectedStandard(const QJsonObject &merchant, const QList<QJsonObject> &standards);

// The simulation request.
QJsonObject simulateBody(qint64 fatherId, qint64 motherId, std::optional<qint64> standardId);

// The simulation's answer: the "data" object, or why there is none.
struct ForecastAnswer {
    std::optional<QJsonObject> forecast;
    QString error;
    static ForecastAnswer of(const QJsonObject &answer);
};

// What the forecast section shows of a "data" object.
struct ForecastRow {
    QString phenotype;     // "—" when empty
    bool inferred = false; // confidence below 0.999
    double fraction = 0;   // the bar, probability within 0–1
    QString percent;       // probability × 100 without decimals, then "%"
};
struct ForecastView {
    QList<ForecastRow> rows;          // at most 5; empty: "暂无预测结果" and nothing else
    std::optional<QString> blood;     // the blood-type line
    QStringList risks;                // at most 3
    QStringList warnings;             // at most 3, each "· " and the warning
    static ForecastView of(const QJsonObject &forecast);
};
