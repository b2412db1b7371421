#pragma once
// The shop's treatment settings: which tag group holds the rooms, the newborn rule,
// which tag group describes a cat on tickets, the closing sentence and the room order.

#include "shared/core/json/ordered_value.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

struct TreatmentSettings {
    QString roomGroup = QStringLiteral("房间");
    bool newbornFollowMother = true;
    std::optional<QString> featureGroup = QStringLiteral("特征"); // nothing: no feature printed
    std::optional<QString> ticketTail;
    QList<qint64> roomOrder; // room tag ids in the shop's order

    struct Changes {
        std::optional<QString> roomGroup;
        std::optional<bool> newbornFollowMother;
        std::optional<QString> featureGroup;
        std::optional<QString> ticketTail;
        bool clearFeatureGroup = false;
        bool clearTicketTail = false;
    };

    static TreatmentSettings fromJson(const QJsonValue &value);
    // The room order is never written; rooms are reordered by their own request.
    // Its keys in the service's order; `toJson` is the same as a Qt object.
    ojson::Map toOrderedJson() const;
    QJsonObject toJson() const;
    // Given values replace held ones; the clear flags win over a given value.
    TreatmentSettings copyWith(const Changes &changes) const;

    bool operator==(const TreatmentSettings &) const = default;
};
