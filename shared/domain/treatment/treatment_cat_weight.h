#pragma once
// The weight a cat's doses are based on, and the service's notice that the weight has
// moved so far from it that the doses should be recomputed.

#include <QDate>
#include <QJsonValue>
#include <QString>
#include <optional>

struct TreatmentCatWeight {
    double kg = 0; // always above 0 when read
    std::optional<QDate> at;
    std::optional<qint64> daysAgo;
    bool stale = false; // too old to dose by

    // A positive number of kilograms, or a map with "kg" (or grams). Anything else,
    // including a weight sent as text, gives nothing.
    static std::optional<TreatmentCatWeight> maybe(const QJsonValue &value);
    // Two decimals, rounded half up; the views append " kg".
    QString kgText() const;

    bool operator==(const TreatmentCatWeight &) const = default;
};

struct TreatmentRegrow {
    std::optional<qint64> planId;
    double fromKg = 0; // the weight the doses were computed for, above 0
    double nowKg = 0;
    qint64 pct = 0; // negative for a loss

    static std::optional<TreatmentRegrow> maybe(const QJsonValue &value);

    bool operator==(const TreatmentRegrow &) const = default;
};
