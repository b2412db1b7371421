#pragma once
// Rooms of the treatment room: tags of one tag group of the shop (by default "房间"),
// a cat being in at most one room.

#include "shared/domain/treatment/treatment_settings.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The room of a single cat inside tickets and overview rows.
struct TreatmentRoomRef {
    std::optional<qint64> tagId;
    QString name; // never empty

    // A text is a room name; a map needs "name", "room" or "tag_name".
    static std::optional<TreatmentRoomRef> of(const QJsonValue &value);

    bool operator==(const TreatmentRoomRef &) const = default;
};

struct TreatmentRoom {
    qint64 tagId = 0;
    QString name;
    qint64 count = 0;    // cats in the room
    qint64 medCount = 0; // of them on medication

    static TreatmentRoom fromJson(const QJsonObject &m);

    bool operator==(const TreatmentRoom &) const = default;
};

// A tag group that may be chosen as the room group.
struct TreatmentTagGroup {
    QString name;

    static TreatmentTagGroup fromJson(const QJsonObject &m);

    bool operator==(const TreatmentTagGroup &) const = default;
};

// The answer of every rooms request.
struct TreatmentRoomList {
    QString group = QStringLiteral("房间");
    TreatmentSettings settings;
    QList<TreatmentRoom> rooms;
    qint64 unassignedCount = 0;
    qint64 unassignedMedCount = 0;
    QList<TreatmentTagGroup> tagGroups;

    static TreatmentRoomList fromJson(const QJsonValue &answer);

    bool operator==(const TreatmentRoomList &) const = default;
};
