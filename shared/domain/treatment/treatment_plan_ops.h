#pragma once
// What the plan operations carry to and from the service: a new plan started from a
// recipe, a cat taken out of a plan, and the answer to recording doses.

#include "shared/core/json/ordered_value.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The body of the request that starts a plan. A plan started from the room is always a
// drug plan, one day apart, back-filled, reminded at 09:00, not recorded for today, printed.
struct TreatmentDraft {
    QList<qint64> catIds;
    qint64 recipeId = 0;
    QMap<qint64, double> weights; // kilograms, only the cats whose weight was changed
    std::optional<qint64> daysMin;
    bool autoRecord = false;
    std::optional<qint64> assigneeId;
    qint64 doses = 1;
    qint64 timesPerDay = 1;
    QDate startOn;
    std::optional<QString> reason;
    std::optional<QString> note;

    // The start's body, its keys in the service's order; `toJson` is the same as a Qt object.
    ojson::Map toOrderedJson() const;
    QJsonObject toJson() const;

    bool operator==(const TreatmentDraft &) const = default;
};

struct TreatmentStop {
    qint64 catId = 0;
    std::optional<QString> reason;

    QJsonObject toJson() const;

    bool operator==(const TreatmentStop &) const = default;
};

struct TreatmentCompleteResult {
    std::optional<QString> batchId; // undoes the recording
    qint64 count = 0;               // cats recorded

    static TreatmentCompleteResult fromJson(const QJsonValue &answer);

    bool operator==(const TreatmentCompleteResult &) const = default;
};
