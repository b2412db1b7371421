#pragma once
// The service's aggregation of feeding records: how often each protein and
// custom food was fed, when last, and what a cat (or the kittens of a
// breeding plan) eats now. Counts and times may come as text; a "proteins",
// "matrix" or "cat_ids" that is not a list fails the whole summary.

#include "shared/domain/food/food_record_extra.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct ProteinStat {
    QString code;
    qint64 count = 0;
    std::optional<QDateTime> lastAt;

    static ProteinStat fromJson(const QJsonObject &json);
};

struct CustomFoodStat {
    QString name;
    qint64 count = 0;
    std::optional<QDateTime> lastAt;
    std::optional<qint64> catsCovered;

    static CustomFoodStat fromJson(const QJsonObject &json);
    // Tolerant: anything but a list is empty; non-objects, blank names and counts below 1 are left out.
    static QList<CustomFoodStat> listFrom(const QJsonValue &value);
};

struct CatProteinCounts {
    QString catId;
    QMap<QString, qint64> counts;

    static CatProteinCounts fromJson(const QJsonObject &json);
};

struct DietCurrentFood {
    FoodRecordExtra food = FoodRecordExtra::empty();
    std::optional<QDateTime> at;
    std::optional<qint64> cats;

    static DietCurrentFood fromJson(const QJsonObject &json);
    // Tolerant: anything but a list is empty; non-objects are skipped.
    static QList<DietCurrentFood> listFrom(const QJsonValue &value);
};

struct CatDietSummary {
    QString catId;
    QList<ProteinStat> proteins;
    QList<CustomFoodStat> custom;
    QList<DietCurrentFood> current;
    std::optional<QDateTime> currentAnchorAt;

    static CatDietSummary fromJson(const QJsonObject &json);
    // The current foods are at most 30 days old (or anchored in the future).
    bool currentIsFresh() const;
};

struct PlaneDietSummary {
    QStringList catIds;
    QList<ProteinStat> proteins;
    QList<CatProteinCounts> matrix;
    QList<CustomFoodStat> custom;
    QList<DietCurrentFood> current;
    std::optional<QDateTime> currentAnchorAt;

    static PlaneDietSummary fromJson(const QJsonObject &json);
    bool currentIsFresh() const;
};

namespace diet_read {
// Missing or null 0; numbers truncated; other values' text parsed as a decimal integer, else 0.
qint64 count(const QJsonValue &v);
// Epoch seconds (below 10^11) or milliseconds, as a local instant; nothing for 0 or less.
std::optional<QDateTime> msToDate(const QJsonValue &v);
} // namespace diet_read
