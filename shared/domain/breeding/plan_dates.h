#pragma once
// The dates and gestation of the plan form: the due date and how far off it
// is, the linked dates that follow a changed status, mating or birth date or
// gestation, and the figures of the mother's earlier litters (suggested
// gestation, how long ago the last one was). Clock readings are arguments.

#include "shared/domain/breeding/plan_draft.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

constexpr qint64 kPlanDayMs = 86'400'000;

// "—" below 1, else the calendar day as yyyy-MM-dd.
QString planDateText(qint64 ms);

// The tip under the status choice.
QString planStatusTip(qint64 status);

// The base (first mating, else the planned date) plus the gestation; 0 without a base.
qint64 planDueMs(const PlanDraft &draft);
// "还有 N 天", "已过 N 天" or "就在今天": the calendar days from `today` (Beijing's) to the due
// day, counted as every view counts a pregnancy's days (`pregnancy::Days`).
QString planDueRelative(const PlanDraft &draft, const QDate &today);

// Linked changes; each answers whether the due box should flash.
bool planSetStatus(PlanDraft &draft, qint64 status, qint64 todayDay);
bool planSetActualBreed(PlanDraft &draft, qint64 day);
bool planSetActualProduce(PlanDraft &draft, qint64 day);
// A chip's value: only the gestation changes.
void planSetChipDays(PlanDraft &draft, qint64 days);
bool planSetCustomDays(PlanDraft &draft, qint64 days);
// The custom-days field read: a whole number clamped to 15–120, else `current`.
qint64 planCustomDays(const QString &text, qint64 current);

// A finished litter's gestation in whole days when it lies in 55–75, else nothing.
std::optional<qint64> planGestationOf(const QJsonObject &plan);

// The mother's finished litters from her "planes", the edited plan left out
// (when `editedId` is above 0), most recent birth first.
QList<QJsonObject> planMotherHistory(const QJsonValue &planes, qint64 editedId);

struct PlanHistoryFigures {
    QList<qint64> recent;          // valid gestations, at most the 3 most recent
    std::optional<double> average; // their mean
    int excluded = 0;              // litters whose gestation lies outside 55–75

    static PlanHistoryFigures of(const QList<QJsonObject> &history);
};

// The gestation the history suggests for a plan still at the default 65 days.
std::optional<qint64> planSuggestedDays(const PlanHistoryFigures &figures, qint64 currentDays);

// Whole months from the litter's birth month to `today`'s month; recent below 8.
qint64 planMonthsSince(qint64 productionMs, const QDate &today);
