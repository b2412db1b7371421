#pragma once
// An earlier microchip of a cat.

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

struct MicrochipHistoryEntry {
    QString microchipNo;
    std::optional<QDate> implantedAt;
    std::optional<QDate> replacedAt;

    static MicrochipHistoryEntry fromJson(const QJsonObject &json);
    // A list, or JSON text of one; maps only, entries without a number dropped. Never fails.
    static QList<MicrochipHistoryEntry> listFrom(const QJsonValue &value);

    bool operator==(const MicrochipHistoryEntry &) const = default;
};
