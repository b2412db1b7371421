#pragma once
// Records of the home dashboard: open to-dos, the breeding plans the service
// reports for the home page, the store services' work figures, and the short
// cat reference they carry. Lenient: odd values take defaults, except the few
// keys that must hold a kind (a "list" that is no list, a boolean figure that
// is no boolean...), which fail the whole read with JsonTypeError.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct CatInfo {
    QString id;
    QString name;
    qint64 sex = 1; // 1 male, 2 female
    QString category;
    std::optional<QString> thumbnail;

    static CatInfo fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    static std::optional<QString> _parseThumbFromJson(const QJsonObject &json);
};

struct TodoItem {
    QString id;
    QString name;
    QString icon;
    qint64 eventStatus = 0; // 0 open, 1 done
    QDateTime eventTime;
    std::optional<QDateTime> notifyTime;
    QList<CatInfo> cats;
    QString eventTimeStr;
    QString remindTimeStr;
    QString desc;
    qint64 eventId = 0;
    qint64 totalStages = 0;
    qint64 completedStages = 0;
    std::optional<QJsonObject> extra;

    static TodoItem fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // Made by a treatment plan.
    bool isTreatment() const;
    std::optional<qint64> treatmentPlanId() const;
};

struct TodoPage {
    QList<TodoItem> items;

    // The payload of the to-do list call; it must be a map.
    static TodoPage fromJson(const QJsonValue &payload);
};

struct WorkStatistics {
    qint64 userCount = 0;
    qint64 userCountToday = 0;
    qint64 queueCount = 0;
    qint64 priceCount = 0;
    qint64 applyDoorCount = 0;
    qint64 beDoorCount = 0;
    qint64 applyGroomingCount = 0;
    qint64 applyBoardingCount = 0;
    qint64 wishCount = 0;
    std::optional<bool> groomingConfigured;
    std::optional<bool> boardingConfigured;
    std::optional<bool> shopOn;
    std::optional<qint64> orderToShip;
    std::optional<QString> orderTodayAmount;
    std::optional<qint64> orderTodayCount;

    static WorkStatistics fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

struct BreedingPlan {
    QString id;
    std::optional<CatInfo> mother;
    std::optional<CatInfo> father;
    qint64 status = 0; // 0 待搭配, 1 待生产, 2 已生产, 3 已归档
    qint64 expectedProductionDays = 0;
    qint64 countdownDay = 0;
    std::optional<QDate> planeBreedingDate;
    QString statusText;
    QJsonObject statusColor;
    std::optional<QDate> actualBreedingDate;
    std::optional<QDate> actualProductionDate;
    std::optional<qint64> reproductionMode;

    // Gestation days of 0 or less take the merchant's species default.
    static BreedingPlan fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    static qint64 defaultGestationDaysFor(bool incubation);
    // Actual mating plus the gestation days (of 24 hours); nothing without a mating day.
    std::optional<QDateTime> dueDate() const;
};
