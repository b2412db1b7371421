#pragma once
// A treatment plan: dose slots due on calendar days and, for every cat of the plan,
// the doses given or skipped. The service owns the plans; everything the dose grid,
// the board and the dialogs show is derived here from one read plan.

#include "shared/domain/treatment/treatment_codes.h"
#include "shared/domain/treatment/treatment_plan_cat.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// One drug of the plan as the service lists it.
struct TreatmentPlanItem {
    std::optional<qint64> drugId;
    QString name;
    std::optional<QString> dose;
    std::optional<QString> batchNo;

    static TreatmentPlanItem fromJson(const QJsonObject &m);
    QJsonObject toJson() const;

    bool operator==(const TreatmentPlanItem &) const = default;
};

// One dose slot. A slot with `skippedAt` was skipped as a whole.
struct TreatmentSlot {
    qint64 seq = 0;
    QDate dueOn; // a slot without a readable day is due today (Beijing)
    std::optional<QDateTime> skippedAt;

    static TreatmentSlot fromJson(const QJsonObject &m);

    bool operator==(const TreatmentSlot &) const = default;
};

// One dose of one cat at one slot, given or skipped.
struct TreatmentDose {
    qint64 catId = 0;
    qint64 seq = 0;
    bool skipped = false;
    std::optional<QString> skipReason;

    static TreatmentDose fromJson(const QJsonObject &m);

    bool operator==(const TreatmentDose &) const = default;
};

// A weight span of one cat over the plan; carried along, none of its keys is used.
struct TreatmentWeightSpan {
    static TreatmentWeightSpan fromJson(const QJsonObject &) { return {}; }
    bool operator==(const TreatmentWeightSpan &) const = default;
};

struct TreatmentProgress {
    qint64 done = 0;
    qint64 total = 0;
    bool operator==(const TreatmentProgress &) const = default;
};

struct TreatmentPlan {
    qint64 id = 0;
    QString category = QStringLiteral("drug");
    QString title;
    std::optional<qint64> recipeId;
    std::optional<qint64> daysMin;
    bool autoRecord = false;
    bool extendAsk = false;
    std::optional<QString> recipeName;
    QMap<qint64, bool> slotMust; // dose number → must be given
    QList<qint64> weightsWritten;
    bool print = false;
    std::optional<QString> decided;
    QList<qint64> recalculated;
    std::optional<QString> summaryText;
    QList<TreatmentPlanItem> items;
    QList<TreatmentPlanCat> cats;
    std::optional<QString> reason;
    std::optional<QString> note;
    QStringList photos;
    QDate startOn;
    qint64 intervalDays = 1;
    qint64 dosesTotal = 1;
    qint64 timesPerDay = 1;
    std::optional<QString> remindAt; // "HH:MM"
    QString status = QStringLiteral("active");
    std::optional<QDate> resumeOn;
    std::optional<QDate> endedOn;
    std::optional<qint64> assigneeId;
    std::optional<QString> assigneeName;
    std::optional<qint64> createdBy;
    std::optional<QString> createdByName;
    std::optional<QDateTime> createdAt;
    QList<TreatmentSlot> slots; // by seq, ascending
    QList<TreatmentDose> doseRecords;
    QList<TreatmentWeightSpan> weights;
    // Summary of the board answers.
    std::optional<qint64> catCount;
    std::optional<qint64> seq;
    std::optional<QDate> dueOn;
    std::optional<qint64> doneCount;
    std::optional<qint64> activeCount;
    std::optional<qint64> skippedCount;
    std::optional<QDateTime> completedAt;
    std::optional<QString> completedByName;
    qint64 missedStreak = 0;
    std::optional<QString> firstCatName;
    std::optional<QDate> nextDueOn;
    std::optional<qint64> nextSeq;
    std::optional<bool> hasDoses;
    std::optional<QDate> today; // the service's own today for this answer

    // Any plan answer: bare, or wrapped as {"plan": …} with cats, slots and today beside it.
    static TreatmentPlan fromJson(const QJsonObject &answer);
    static QString titleOf(const QList<TreatmentPlanItem> &items);
    TreatmentPlan copyWith(bool autoRecord) const;

    bool isActive() const { return status == u"active"; }
    bool isPaused() const { return status == u"paused"; }
    bool isEnded() const { return TreatmentStatus::ended(status); }
    bool isVaccine() const { return category == u"vaccine"; }
    bool hasRx() const;
    qint64 catTotal() const;
    QList<TreatmentPlanCat> regrowCats() const;
    bool anyDose() const;
    QDate todayOrNow() const;

    std::optional<TreatmentDose> doseOf(qint64 catId, qint64 seq) const;
    // Cats whose range covers the dose and that have no record at it, in plan order.
    QList<TreatmentPlanCat> pendingAt(qint64 seq) const;
    // The slot due on the day (by default the plan's today); only for an active plan.
    std::optional<TreatmentSlot> todaySlot(std::optional<QDate> day = std::nullopt) const;
    // The latest slot due one to three days before the day that still has cats pending.
    std::optional<TreatmentSlot> recentMissed(const QDate &day) const;
    TreatmentCell cellOf(const TreatmentPlanCat &cat, const TreatmentSlot &slot, const QDate &today) const;
    bool isMaybeSeq(qint64 seq) const;
    TreatmentProgress progressOf(qint64 seq) const;
    TreatmentProgress summaryProgress() const;

    bool operator==(const TreatmentPlan &) const = default;
};
