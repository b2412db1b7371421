/*
 * Turns a period, given as a mode with an anchor instant or custom bounds, into exact Beijing day
 * limits, and derives its label, its neighbours and the overview's figures. periodRange is the
 * centre: the label, the forward check and the custom step all build on its result. The clock is
 * never read here; `now` is passed in, so calls that belong together should get the same value. A
 * typical path is periodFromParams, then periodRange, then overviewFigures with that range.
 */
#include "shared/domain/finance/finance_period.h"

#include "shared/core/json/json_value.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/finance/bookkeeping.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace finance {

namespace {

// A period's bounds are Beijing's midnights, whatever the machine's zone.
QDateTime dayStart(const QDate &d)
{
    return CalendarDate::beijingTime(CalendarDate::beijingMs(d));
}

QDateTime dayEnd(const QDate &d)
{
    // One millisecond before the next midnight, so both bounds belong to the period and adjoining
    // periods share no instant.
    return CalendarDate::beijingTime(CalendarDate::beijingMs(d.addDays(1)) - 1);
}

QDate dayOf(const QDateTime &t)
{
    return CalendarDate::beijingDay(t);
}

QDate firstOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

std::optional<qint64> integerParam(const QJsonValue &v)
{
    if (json::isInteger(v))
        return v.toInteger();
    // A double without a fraction is accepted, so 5.0 reads as 5; 5.5, a text or a missing value
    // gives none.
    if (v.isDouble() && std::floor(v.toDouble()) == v.toDouble())
        return figure::truncated(v.toDouble());
    return std::nullopt;
}

} // namespace

PeriodRange periodRange(const Period &p, const QDateTime &now)
{
    const QDate a = dayOf(p.anchor);
    switch (p.mode) {
    case kWeek: {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday goes back 2 days and a
        // Sunday 6, staying in the week that is ending.
        const QDate monday = a.addDays(-(a.dayOfWeek() - 1));
        return {dayStart(monday), dayEnd(monday.addDays(6))};
    }
    case kYear: {
        const QDate first(a.year(), 1, 1);
        return {dayStart(first), dayEnd(first.addYears(1).addDays(-1))};
    }
    case kCustom: {
        // A custom start keeps its time of day, while the end is stretched to the last millisecond
        // of its day. Without bounds the run goes from the first of the anchor's month to today.
        const QDateTime start = p.customStart.value_or(dayStart(firstOfMonth(a)));
        const QDate last = dayOf(p.customEnd ? *p.customEnd : now);
        return {start, dayEnd(last)};
    }
    default: {
        const QDate first = firstOfMonth(a);
        // The day before the next month's first is the last day, whether the month has 28 or 31.
        return {dayStart(first), dayEnd(first.addMonths(1).addDays(-1))};
    }
    }
}

QString monthDay(qint64 ms)
{
    if (ms < 1)
        return QStringLiteral("—");
    const QDate d = CalendarDate::beijingDay(ms);
    return twoDigits(d.month()) + u'-' + twoDigits(d.day());
}

QString periodLabel(const Period &p, const QDateTime &now)
{
    const PeriodRange r = periodRange(p, now);
    switch (p.mode) {
    case kWeek:
        return monthDay(r.startMs()) + QStringLiteral(" ~ ") + monthDay(r.endMs());
    case kYear:
        return QString::number(dayOf(r.start).year()) + QStringLiteral("年");
    case kCustom:
        return ymd(r.startMs()) + QStringLiteral(" ~ ") + ymd(r.endMs());
    default:
        return QString::number(dayOf(r.start).year()) + QStringLiteral("年") + QString::number(dayOf(r.start).month()) +
               QStringLiteral("月");
    }
}

bool canStepForward(const Period &p, const QDateTime &now)
{
    // A period that includes today ends at 23:59:59.999 of today or later, so it gives false until
    // that moment has passed.
    return periodRange(p, now).end < now;
}

Period shiftPeriod(const Period &p, int delta, const QDateTime &now)
{
    Period out = p;
    const QDate a = dayOf(p.anchor);
    switch (p.mode) {
    case kWeek:
        out.anchor = CalendarDate::beijingTime(p.anchor.toMSecsSinceEpoch()).addDays(7 * delta);
        break;
    case kMonth:
        // Moved from the 1st, because adding a month to January 31 would shorten the day and lose
        // it for later steps.
        out.anchor = dayStart(firstOfMonth(a).addMonths(delta));
        break;
    case kYear:
        // Day 1 keeps the date valid: February 29 does not exist in most target years.
        out.anchor = dayStart(QDate(a.year() + delta, a.month(), 1));
        break;
    default: {
        // Whole days, each window from 00:00 to 23:59:59.999, sharing its boundary day.
        const PeriodRange r = periodRange(p, now);
        const QDate first = dayOf(r.start), last = dayOf(r.end);
        // Both end days count: March 8 to March 14 is 6 days apart, so span is 7.
        const qint64 span = std::max<qint64>(1, first.daysTo(last) + 1);
        // Only the sign of delta matters here. For March 8 to 14, back gives March 2 to 8 and
        // forward March 14 to 20. The end is stored as a midnight; periodRange extends it to the
        // end of that day.
        if (delta < 0) {
            out.customStart = dayStart(first.addDays(-(span - 1)));
            out.customEnd = dayStart(first);
        } else {
            out.customStart = dayStart(last);
            out.customEnd = dayStart(last.addDays(span - 1));
        }
        break;
    }
    }
    return out;
}

Period periodFromParams(const QJsonObject &params, const QDateTime &now)
{
    Period p;
    p.anchor = now;
    const auto start = integerParam(params.value(QStringLiteral("start")));
    const auto end = integerParam(params.value(QStringLiteral("end")));
    // p still has its default mode, the month, anchored at now.
    if (!start || !end)
        return p;
    // Converted before the day and month are looked at, since another zone could place Beijing's
    // midnight on the day before.
    const QDateTime s = CalendarDate::beijingTime(*start);
    const QDateTime e = CalendarDate::beijingTime(*end);
    if (s.date().month() == 1 && s.date().day() == 1 && e.date().year() == s.date().year()) {
        p.mode = kYear;
        p.anchor = s;
    } else if (s.date().day() == 1 && e.date().year() == s.date().year() && e.date().month() == s.date().month()) {
        p.mode = kMonth;
        p.anchor = s;
    } else {
        p.mode = kCustom;
        p.customStart = s;
        p.customEnd = e;
    }
    return p;
}

double looseNumber(const QJsonValue &v)
{
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? v.toDouble() : 0;
    if (v.isString()) {
        bool ok = false;
        // Qt also parses texts such as "nan" and "inf", so a successful parse alone does not prove
        // a usable number.
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0;
    }
    return 0;
}

QString monthOnMonthText(double net, std::optional<double> previousNet)
{
    if (!previousNet || *previousNet == 0)
        return QStringLiteral("—");
    const double previous = *previousNet;
    // Divided by the size, not the signed value: from -100 to 50 the change is 150 / 100, a rise
    // of 150%. The signed divisor would turn it into a fall.
    const double p = (net - previous) / std::abs(previous) * 100;
    return figure::signedPercent(p);
}

OverviewFigures overviewFigures(const QJsonObject &stats, const PeriodRange &range, const QDateTime &now,
                                std::optional<double> previousNet)
{
    OverviewFigures f;
    f.income = looseNumber(stats.value(QStringLiteral("total_income")));
    f.expense = looseNumber(stats.value(QStringLiteral("total_expense")));
    // Taken from the answer as it is, not worked out from income and expense.
    f.net = looseNumber(stats.value(QStringLiteral("net_income")));
    f.margin = f.income > 0 ? f.net / f.income * 100 : 0;
    // A running period is averaged over the days so far, a finished one over its whole length: 500
    // spent from March 1 with now on March 10 is 50 a day. The minimum of 1 covers a period that
    // has not begun.
    const QDate until = dayOf(std::min(range.end, now));
    const qint64 days = std::max<qint64>(1, dayOf(range.start).daysTo(until) + 1);
    f.dailyExpense = f.expense / double(days);
    // The count sums the entries of both lists; a missing list reads as an empty array and adds
    // nothing.
    for (const char *key : {"income_by_category", "expense_by_category"})
        for (const QJsonValue &v : stats.value(QLatin1String(key)).toArray())
            if (v.isObject())
                f.count = figure::add(f.count, mapInt(v.toObject(), QStringLiteral("count")));
    f.monthOnMonth = monthOnMonthText(f.net, previousNet);
    return f;
}

} // namespace finance
