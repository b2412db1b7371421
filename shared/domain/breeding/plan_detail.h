#pragma once
// What the breeding plan detail shows of one plan record: the journey rail's
// five stages, the timeline rows, the chips of further sires and links, the
// pregnancy strip's figures, which actions the bar offers, and the bodies of
// those actions. The time is an argument.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The day of the pregnancy and the due figures, counted as every view counts them
// (`pregnancy::Days`).
struct PlanDetailFigures {
    qint64 bred = 0;
    qint64 gestation = 65;
    qint64 due = 0;
    qint64 day = 0;   // day of the pregnancy, 0 without a mating day
    qint64 toDue = 0; // days from today to the due day
    double progress = 0;
    bool overdue = false;
    static PlanDetailFigures of(const QJsonObject &plan, qint64 nowMs);
    // "预产待定", "已超预产,尽快检查" or "距预产 N 天".
    QString dueText() const;
    // The strip is shown for a pregnant plan with a mating day.
    bool showsStrip(qint64 status) const;
};

enum class StageState { pending, current, done };
struct JourneyStage {
    QString label;
    QString value;
    StageState state = StageState::pending;
};
QList<JourneyStage> journeyStages(const QJsonObject &plan, qint64 status, qint64 pregnancyDay);

enum class DetailColor { emerald, accent, rose, blue, amber };
struct TimelineRow {
    QString title;
    QString subtitle;
    QString date;
    DetailColor color = DetailColor::emerald;
};
QList<TimelineRow> timelineRows(const QJsonObject &plan);

struct DetailChip {
    QString text;
    DetailColor color = DetailColor::blue;
};
QList<DetailChip> mateExtras(const QJsonObject &plan);

// The litter's kittens: the object entries of "cats".
QList<QJsonObject> litterKittens(const QJsonObject &plan);

// The action bar's buttons in order: "编辑", "确认搭配", "确认生产", "产期提醒", "归档".
QStringList planActions(qint64 status);

// Bodies of the actions; a field's value when it holds one, else the fallback.
QJsonObject confirmBreedingBody(const QJsonValue &breedDate, qint64 fallbackMs);
QJsonObject confirmProductionBody(const QJsonValue &birthday, const QJsonValue &count, qint64 fallbackDay);
QJsonObject reminderBody(const QJsonValue &date, const QJsonValue &message, qint64 fallbackMs);
