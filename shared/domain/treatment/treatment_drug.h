#pragma once
// The shop's drug library and the usage history of one drug.

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// Route codes of `kind`: "oral" 口服, "injection" 注射, "topical" 外用, "eye" 滴眼,
// "ear" 滴耳, "nebulize" 雾化.
struct TreatmentDrug {
    qint64 id = 0;
    QString category = QStringLiteral("drug");
    QString name;
    std::optional<double> strengthMg; // milligrams of active substance per unit
    std::optional<QString> unit;
    std::optional<double> minStep;
    std::optional<QString> usageNote;
    std::optional<QString> kind;
    std::optional<QString> vaccineType;
    bool privateDefault = false;
    std::optional<QString> defaultDose;
    std::optional<qint64> defaultDays;
    std::optional<qint64> defaultInterval;
    std::optional<qint64> defaultDoses;
    std::optional<qint64> defaultTimes;
    bool disabled = false;
    qint64 useCount = 0;
    qint64 activePlans = 0;

    static TreatmentDrug fromJson(const QJsonObject &m);

    bool operator==(const TreatmentDrug &) const = default;
};

// Names of past care records that can be imported into the library.
struct TreatmentImportable {
    qint64 drug = 0;
    qint64 vaccine = 0;
    qint64 dewormer = 0;

    static TreatmentImportable fromJson(const QJsonValue &value);

    bool operator==(const TreatmentImportable &) const = default;
};

struct TreatmentDrugList {
    QList<TreatmentDrug> drugs; // entries without a name are dropped

    static TreatmentDrugList fromJson(const QJsonValue &answer);

    bool operator==(const TreatmentDrugList &) const = default;
};

// A plan in which the drug was used on a day.
struct TreatmentUsagePlan {
    qint64 id = 0;
    QString title;
    std::optional<qint64> seq; // the dose number given that day
    std::optional<qint64> total;
    std::optional<qint64> intervalDays;

    static TreatmentUsagePlan fromJson(const QJsonObject &m);

    bool operator==(const TreatmentUsagePlan &) const = default;
};

// A cat that got the drug on a day.
struct TreatmentCatRef {
    QString name;

    static TreatmentCatRef fromJson(const QJsonObject &m);

    bool operator==(const TreatmentCatRef &) const = default;
};

struct TreatmentUsageDay {
    QDate date;
    qint64 catCount = 0;
    std::optional<QString> planTitle;
    std::optional<qint64> seq;
    std::optional<qint64> total;
    std::optional<QString> label; // what was given, as the service writes it

    static TreatmentUsageDay fromJson(const QJsonObject &m);

    bool operator==(const TreatmentUsageDay &) const = default;
};

struct TreatmentDrugUsage {
    QList<TreatmentUsageDay> days;

    static TreatmentDrugUsage fromJson(const QJsonValue &answer);

    bool operator==(const TreatmentDrugUsage &) const = default;
};
