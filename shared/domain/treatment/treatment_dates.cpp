/*
 * Turns the service's day texts and epoch numbers into calendar days and writes days back as text.
 * `parse` tries a number first, then a day text, then digits in a text; epoch values go through
 * `epochMs` and become the day in Beijing. Years are counted with a year 0 in texts and converted
 * at the border to QDate.
 */
#include "shared/domain/treatment/treatment_dates.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/treatment/treatment_readers.h"

#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace {

constexpr qint64 kSecondsLimit = 99'999'999'999; // up to here: seconds
constexpr qint64 kMaxMs = 8'640'000'000'000'000; // beyond: no date exists

// C++ division cuts towards zero; `build` needs it rounded down, so that -1 month divided by 12
// lands in year -1 and not in year 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Day texts count years astronomically (year 0 exists); QDate skips it.
int qtYear(qint64 astronomical)
{
    // Year 0 becomes QDate's -1, and -1 becomes -2; `astronomicalYear` is the reverse.
    return int(astronomical > 0 ? astronomical : astronomical - 1);
}

qint64 astronomicalYear(int qt)
{
    return qt > 0 ? qt : qt + 1;
}

QString pad2(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

QDate TreatmentDates::beijingToday()
{
    return CalendarDate::beijingToday();
}

QDate TreatmentDates::beijingToday(const QDateTime &now)
{
    return CalendarDate::beijingDay(now);
}

qint64 TreatmentDates::daysBetween(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    // Signed: negative when `to` lies before `from`. An invalid date gives 0, the same as two
    // equal days.
    return from.daysTo(to);
}

qint64 TreatmentDates::daysBetween(const QDateTime &from, const QDateTime &to)
{
    // Counts calendar days, not spans of 24 hours: 23:59 to 00:01 the next day is 1.
    return daysBetween(from.date(), to.date());
}

std::optional<qint64> TreatmentDates::epochMs(qint64 n)
{
    if (n <= 0)
        return std::nullopt;
    // The largest value taken as seconds stays far below `kMaxMs` once multiplied, so only the
    // millisecond branch needs the range check.
    if (n <= kSecondsLimit)
        return n * 1000;
    if (n > kMaxMs)
        throw std::range_error("epoch milliseconds out of the range of dates: " + std::to_string(n));
    return n;
}

QDate TreatmentDates::build(qint64 year, qint64 month, qint64 day)
{
    // Parts out of range roll over instead of failing: month 13 of 2024 is January 2025, and
    // 2024-02-30 is 1 February plus 29 days, 1 March.
    const qint64 months = year * 12 + (month - 1);
    const qint64 y = floorDiv(months, 12);
    const int m = int(months - y * 12) + 1;
    return QDate(qtYear(y), m, 1).addDays(day - 1);
}

std::optional<QDate> TreatmentDates::parse(const QJsonValue &value)
{
    using namespace treatment;
    auto fromEpoch = [](qint64 n) -> std::optional<QDate> {
        const std::optional<qint64> ms = epochMs(n);
        if (!ms)
            return std::nullopt;
        return beijingToday(QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC));
    };
    if (json::isInteger(value))
        return fromEpoch(value.toInteger());
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Checked before the cast below, which would be undefined for a double too large for
        // qint64.
        if (d > double(kMaxMs))
            throw std::range_error("epoch milliseconds out of the range of dates");
        if (!(d >= 1))
            return std::nullopt;
        return fromEpoch(qint64(std::trunc(d)));
    }
    if (!value.isString())
        return std::nullopt;
    const QString s = text::trim(value.toString());
    if (s.isEmpty())
        return std::nullopt;
    static const QRegularExpression day =
        text::jsRegex(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})"));
    const QRegularExpressionMatch m = day.match(s);
    // Whatever follows the day is ignored, so "2024-03-05T23:30:00Z" stays 5 March, with no shift
    // to Beijing time.
    if (m.hasMatch())
        return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const std::optional<qint64> n = parseIntText(s))
        return fromEpoch(*n);
    return std::nullopt;
}

QString TreatmentDates::encode(const QDate &date)
{
    const qint64 y = astronomicalYear(date.year());
    // The sign is taken off before padding, so year -5 reads "-0005" and not "00-5".
    const QString year = QString::number(y < 0 ? -y : y).rightJustified(4, u'0');
    return (y < 0 ? QStringLiteral("-") : QString()) + year + u'-' + pad2(date.month()) + u'-' +
           pad2(date.day());
}

QString TreatmentDates::md(const QDate &date)
{
    return pad2(date.month()) + u'-' + pad2(date.day());
}
