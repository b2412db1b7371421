#pragma once
// The treatment overview: one row per cat of the shop with its current medication,
// vaccination, the shop's own vaccine series (自家苗) and deworming as small cells.

#include "shared/domain/treatment/treatment_cat_weight.h"
#include "shared/domain/treatment/treatment_room.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// One medication (one plan) of a cat.
struct TreatmentMedCell {
    std::optional<qint64> planId;
    QString title;
    std::optional<QString> short_; // a short title chosen by the service ("short" on the wire)
    std::optional<qint64> seq;     // the current dose number or day
    std::optional<qint64> total;
    std::optional<QDate> nextOn;
    QString state = QStringLiteral("active");
    std::optional<QString> text; // a ready-made cell text

    static TreatmentMedCell fromJson(const QJsonObject &m);
    QString shortTitle() const;
    // "active", "interval" and "record" count as on medication.
    bool onMeds() const;

    bool operator==(const TreatmentMedCell &) const = default;
};

// States: "complete", "partial", "overdue", "booster_due", "none", "not_due", "na".
struct TreatmentVaccineCell {
    qint64 shots = 0;
    std::optional<qint64> total;
    std::optional<QString> state;
    bool allDone = false;
    std::optional<QDate> last;
    bool overdue = false;
    std::optional<QString> text;

    static TreatmentVaccineCell fromJson(const QJsonObject &m);
    // Whether the cat's vaccination has a gap.
    bool gap() const;
    bool notApplicable() const { return state == QStringLiteral("na"); }

    bool operator==(const TreatmentVaccineCell &) const = default;
};

// The shop's own vaccine series of a cat.
struct TreatmentCustomCell {
    std::optional<qint64> seq; // shots given
    std::optional<qint64> total;
    std::optional<QDate> next;
    bool due = false;
    std::optional<QString> text;

    static TreatmentCustomCell fromJson(const QJsonObject &m);
    // One cell summing up several series; nothing for an empty list.
    static std::optional<TreatmentCustomCell> fromList(const QJsonArray &entries, const QDate &today);

    bool operator==(const TreatmentCustomCell &) const = default;
};

struct TreatmentDewormCell {
    std::optional<QDate> last;
    std::optional<qint64> days; // since then
    bool overdue = false;
    std::optional<QString> text;

    static TreatmentDewormCell fromJson(const QJsonObject &m);

    bool operator==(const TreatmentDewormCell &) const = default;
};

struct TreatmentOverviewRow {
    qint64 catId = 0;
    QString name;
    std::optional<QString> group;
    std::optional<qint64> sex; // 1 male, 2 female
    QList<TreatmentMedCell> meds;
    std::optional<TreatmentVaccineCell> vaccine;
    std::optional<TreatmentCustomCell> custom;
    std::optional<TreatmentDewormCell> deworm;
    std::optional<TreatmentRoomRef> room;
    std::optional<TreatmentCatWeight> weight;
    std::optional<QString> feature;
    std::optional<TreatmentRegrow> regrow;
    std::optional<bool> onMed;
    std::optional<QDateTime> birthday;
    std::optional<QString> catNo;

    // The custom series are judged against the overview's day.
    static TreatmentOverviewRow fromJson(const QJsonObject &m, const QDate &today);
    bool onMeds() const;

    bool operator==(const TreatmentOverviewRow &) const = default;
};

// One way of grouping the overview offered by the service.
struct TreatmentGroupOption {
    QString key;
    QString label;

    static TreatmentGroupOption fromJson(const QJsonObject &m);

    bool operator==(const TreatmentGroupOption &) const = default;
};

struct TreatmentRoomGroup {
    QString name;

    static TreatmentRoomGroup fromJson(const QJsonObject &m);

    bool operator==(const TreatmentRoomGroup &) const = default;
};

struct TreatmentOverview {
    QDate today;
    QMap<QString, qint64> counts;
    QList<TreatmentGroupOption> groups;
    QList<TreatmentOverviewRow> rows;

    static TreatmentOverview fromJson(const QJsonValue &answer);

    bool operator==(const TreatmentOverview &) const = default;
};
