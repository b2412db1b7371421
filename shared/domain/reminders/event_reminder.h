#pragma once
// A reminder (a to-do of the service) as its detail endpoint returns it, read
// strictly: a required key that is missing or of the wrong kind fails the
// whole record. Also the body that creates a reminder.

#include "shared/domain/cat/cat.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// A care record written against the reminder.
struct LinkedRecordBrief {
    qint64 id = 0;
    qint64 catId = 0;
    std::optional<QString> catName;
    qint64 eventDate = 0; // the record's day as a timestamp

    static LinkedRecordBrief fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

struct EventReminderWithCats {
    qint64 id = 0;
    qint64 adminId = 0;
    QString name;
    std::optional<QString> desc;
    QString icon;
    qint64 eventTime = 0;             // epoch milliseconds
    std::optional<qint64> notifyTime; // epoch milliseconds; 0 or absent for none
    qint64 needRemind = 0;
    qint64 eventStatus = 0; // 0 open, 1 done
    std::optional<qint64> eventId;
    std::optional<QString> catIds;
    std::optional<QList<qint64>> completedCatIds;
    std::optional<QList<Cat>> cats;
    QString status;
    std::optional<QJsonObject> extra;
    std::optional<qint64> assigneeId;
    std::optional<qint64> creatorId;
    std::optional<QString> taskStatus; // pending, in_progress, completed, cancelled
    std::optional<QString> priority;
    std::optional<qint64> totalStages;
    std::optional<qint64> completedStages;
    QList<LinkedRecordBrief> linkedRecords;
    qint64 linkedCount = 0;

    static EventReminderWithCats fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

struct EventReminderRequest {
    qint64 eventDate = 0; // epoch milliseconds
    std::optional<qint64> remindDate;
    bool needRemind = false;
    QString name;
    std::optional<QString> desc;
    QString icon;
    QList<qint64> cats;
    std::optional<qint64> eventId;
    QJsonObject extra;
    std::optional<qint64> assigneeId;
    std::optional<QString> priority;

    // All eleven keys, null where there is no value.
    QJsonObject toJson() const;
};
