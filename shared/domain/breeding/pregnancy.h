#pragma once
// The figures of the pregnancy board: which plans are pregnant now, how far
// along each one is, how many days are left to the due date and the tag that
// says so, and the board's counters. The time is an argument.

#include <QJsonObject>
#include <QList>
#include <QString>

// How the tag of a pregnant plan is coloured; the desktop maps it on its theme.
enum class PregTone { accent, amber, rose };

struct PregFigures {
    qint64 gestation = 65;
    qint64 bred = 0; // the mating day, 0 none
    qint64 due = 0;  // the due day, 0 none
    qint64 day = 0;  // day of the pregnancy (`pregnancy::Days`: the mating day is day 1)
    qint64 left = 0; // days from today to the due day (`pregnancy::Days`); 0 without a due day
    double progress = 0;
    bool overdue = false;

    static PregFigures of(const QJsonObject &plan, qint64 nowMs);
};

struct PregTag {
    QString text;
    PregTone tone = PregTone::amber;
    static PregTag of(const PregFigures &figures);
};

// The plans in status 1, the earliest due first (those without a due day before all).
QList<QJsonObject> pregnantPlans(const QList<QJsonObject> &plans);
// Pregnant plans due within `days` days (0 to `days` days left inclusive).
int pregDueWithin(const QList<QJsonObject> &plans, qint64 nowMs, qint64 days);
int planStatusCount(const QList<QJsonObject> &plans, qint64 status);
// The mother's name ("母猫" when empty), then " × " and the father's when he has one.
QString pregTitle(const QJsonObject &plan);
