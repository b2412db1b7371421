#pragma once
// The finance overview's period (a week from Monday, a month, a year or a
// custom run of days, all of Beijing's days whatever the machine's zone), its label, its steps back and
// forward, the period an opening intent asks for, and the figures the overview
// works out from one statistics answer.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace finance {

enum PeriodKind { kWeek = 0, kMonth = 1, kYear = 2, kCustom = 3 };

struct Period {
    int mode = kMonth;
    QDateTime anchor;
    std::optional<QDateTime> customStart;
    std::optional<QDateTime> customEnd;
};

struct PeriodRange {
    QDateTime start;
    QDateTime end; // the last millisecond of the period
    qint64 startMs() const { return start.toMSecsSinceEpoch(); }
    qint64 endMs() const { return end.toMSecsSinceEpoch(); }
};

PeriodRange periodRange(const Period &p, const QDateTime &now);
QString periodLabel(const Period &p, const QDateTime &now);
// The period ends before now.
bool canStepForward(const Period &p, const QDateTime &now);
// One step back (-1) or forward (+1). A custom run keeps its number of days:
// back ends on the old first day, forward starts on the old last day.
Period shiftPeriod(const Period &p, int delta, const QDateTime &now);
// The period an intent's integer "start" and "end" ask for; the month of now without both.
Period periodFromParams(const QJsonObject &params, const QDateTime &now);
// "03-08" of an instant's Beijing day; "—" below 1.
QString monthDay(qint64 ms);

// A number, or a text that reads as one; 0 otherwise.
double looseNumber(const QJsonValue &v);

struct OverviewFigures {
    double income = 0;
    double expense = 0;
    double net = 0;
    double margin = 0; // percent
    double dailyExpense = 0;
    std::optional<qint64> count = 0; // none once the counts add up past 64 bits
    QString monthOnMonth; // "+150%", "-20%" or "—"
};
// `previousNet`: the net income of the period before (the same kind of period, one step back);
// none when it could not be read.
OverviewFigures overviewFigures(const QJsonObject &stats, const PeriodRange &range, const QDateTime &now,
                                std::optional<double> previousNet = std::nullopt);
// The change of the net income against the period before: "—" without that figure or when it is
// 0 (nothing booked then), else the percent of its size, "+" before a rise.
QString monthOnMonthText(double net, std::optional<double> previousNet);

} // namespace finance
