#pragma once
// Recipes (方子): saved prescriptions with one dose rule per drug line.

#include "shared/core/json/ordered_value.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The dose rules of a recipe line: "per_kg" (milligrams per kilogram, converted into
// units of the drug), "bands" (a dose text per weight band), "fixed" (one dose text).
class RxRule {
public:
    RxRule() = delete;
    static constexpr QStringView perKg = u"per_kg";
    static constexpr QStringView bands = u"bands";
    static constexpr QStringView fixed = u"fixed";

    // "bands"/"band" and "fixed"/"fix" in any case; everything else is per kilogram.
    static QString normalize(const QString &rule);
    // A given rule wins; otherwise bands, then a fixed text, then per kilogram.
    static QString infer(const QString &rule, bool hasBands, bool hasFixed);
};

// One weight band: up to and including `maxKg`, or the open band without it.
struct RxBand {
    std::optional<double> maxKg;
    QString dose; // as typed, such as "1/2 片"

    static RxBand fromJson(const QJsonObject &m);
    ojson::Map toOrderedJson() const;
    QJsonObject toJson() const;

    bool operator==(const RxBand &) const = default;
};

struct TreatmentRecipeItem {
    std::optional<qint64> drugId;
    QString name;
    QString rule = RxRule::perKg.toString();
    std::optional<double> mgPerKg;
    QList<RxBand> bands; // in the order received
    std::optional<QString> fixed;
    std::optional<QString> use;
    std::optional<QString> spec;
    std::optional<QString> unit; // as received
    std::optional<double> strengthMg;
    std::optional<double> minStep;
    std::optional<QString> usageNote;

    static TreatmentRecipeItem fromJson(const QJsonObject &m);
    // Its keys in the service's order; `toJson` is the same as a Qt object.
    ojson::Map toOrderedJson(bool withSpec = false) const;
    QJsonObject toJson(bool withSpec = false) const;
    // `use`, or the library's usage note.
    std::optional<QString> useText() const;

    bool operator==(const TreatmentRecipeItem &) const = default;
};

struct TreatmentRecipe {
    qint64 id = 0; // 0 until saved
    QString name;
    std::optional<QString> reason;
    QList<TreatmentRecipeItem> items;
    qint64 timesPerDay = 1;
    std::optional<qint64> daysMin;
    qint64 daysMax = 1;
    std::optional<QString> note;
    qint64 sort = 0;
    qint64 used = 0;
    bool disabled = false;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static TreatmentRecipe fromJson(const QJsonObject &m);
    // Its keys in the service's order; `toJson` is the same as a Qt object.
    ojson::Map toOrderedJson(bool withSpec = false) const;
    QJsonObject toJson(bool withSpec = false) const;
    bool hasRange() const { return daysMin && *daysMin < daysMax; }
    // "5 ~ 7 天" or "7 天".
    QString daysText() const;
    // The name without one trailing bracketed note: 上呼吸道(鼻支) gives 上呼吸道.
    QString shortName() const;
    TreatmentRecipe copyWith(qint64 id) const;

    bool operator==(const TreatmentRecipe &) const = default;
};

// A recipe pre-filled by the service from a plan or a photo.
struct TreatmentRecipeDraft {
    TreatmentRecipe recipe; // id always 0
    bool nameTaken = false;

    static TreatmentRecipeDraft fromJson(const QJsonValue &answer);

    bool operator==(const TreatmentRecipeDraft &) const = default;
};

struct RxDrugSpec {
    std::optional<double> strengthMg;
    std::optional<QString> unit;

    static RxDrugSpec fromJson(const QJsonValue &value);
    // "50 mg/片", "12.5 mg", or nothing without a strength.
    std::optional<QString> text() const;

    bool operator==(const RxDrugSpec &) const = default;
};

// The service's refusal of a recipe whose drug strength differs from the library.
struct TreatmentSpecConflict {
    std::optional<qint64> drugId;
    QString name;
    QString message;
    RxDrugSpec library;
    RxDrugSpec given;

    static std::optional<TreatmentSpecConflict> maybe(const QJsonValue &value);

    bool operator==(const TreatmentSpecConflict &) const = default;
};
