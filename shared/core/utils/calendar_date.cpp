#include "shared/core/utils/calendar_date.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/integer_text.h"
#include "shared/core/utils/iso_time.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kSecondsLimit = 100'000'000'000;       // below: seconds, not milliseconds
constexpr qint64 kQuarterHourMs = 900'000;
constexpr qint64 kMinuteMs = 60'000;
constexpr qint64 kHourMs = 3'600'000;
constexpr qint64 kMaxInstantMs = 8'640'000'000'000'000; // outside this no date is representable
constexpr qint64 kUnixEpochJulianDay = 2'440'588;

// Floor division and modulo: days before 1970 must round towards the past.
// Wide operands, so that sums near the ends of the 64-bit range cannot overflow.
constexpr __int128 floorDiv(__int128 a, __int128 b)
{
    const __int128 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
constexpr __int128 floorMod(__int128 a, __int128 b)
{
    return a - floorDiv(a, b) * b;
}

qint64 saturate(__int128 v)
{
    constexpr __int128 hi = std::numeric_limits<qint64>::max();
    constexpr __int128 lo = std::numeric_limits<qint64>::min();
    return qint64(v > hi ? hi : (v < lo ? lo : v));
}

QDate dateOfEpochDay(__int128 day)
{
    return QDate::fromJulianDay(qint64(day) + kUnixEpochJulianDay);
}

// ISO 8601 calendar date, optionally with a time and a zone ("Z" or an offset).
// Without a zone the written day is the day; with one, the day of the instant in UTC.
std::optional<QDate> parseIsoDay(const QString &s)
{
    const auto p = parseIsoTimeParts(s);
    if (!p)
        return std::nullopt;
    if (!p->offsetSeconds)
        return p->day;
    const qint64 instant = (p->day.toJulianDay() - kUnixEpochJulianDay) * CalendarDate::kDayMs + p->hour * kHourMs
        + p->minute * kMinuteMs + p->second * 1000 + p->millisecond - qint64(*p->offsetSeconds) * 1000;
    return dateOfEpochDay(floorDiv(instant, CalendarDate::kDayMs));
}

} // namespace

qint64 CalendarDate::normalize(qint64 value)
{
    if (value <= 0)
        return value;
    __int128 v = value;
    if (value < kSecondsLimit)
        v *= 1000;
    if (v % kQuarterHourMs != 0) {
        // A real instant: the Beijing day it falls in.
        return saturate(floorDiv(v + kOffsetMs, kDayMs) * kDayMs - kOffsetMs);
    }
    // The midnight of some zone: move to the nearest UTC midnight (exact noon goes back).
    const __int128 minutes = floorMod(v, kDayMs) / kMinuteMs;
    const __int128 utcMidnight = minutes > 720 ? v + (1440 - minutes) * kMinuteMs : v - minutes * kMinuteMs;
    return saturate(utcMidnight - kOffsetMs);
}

std::optional<qint64> CalendarDate::encode(std::optional<QDate> date)
{
    if (!date || !date->isValid())
        return std::nullopt;
    const __int128 ms = __int128(date->toJulianDay() - kUnixEpochJulianDay) * kDayMs - kOffsetMs;
    if (ms > kMaxInstantMs || ms < -kMaxInstantMs)
        return std::nullopt;
    return qint64(ms);
}

std::optional<QDate> CalendarDate::decode(std::optional<qint64> value)
{
    if (!value || *value <= 0)
        return std::nullopt;
    const qint64 n = normalize(*value);
    if (n > kMaxInstantMs || n < -kMaxInstantMs)
        return std::nullopt;
    return dateOfEpochDay(floorDiv(n + kOffsetMs, kDayMs));
}

std::optional<QDate> CalendarDate::decodeLoose(const QJsonValue &value)
{
    if (json::isInteger(value))
        return decode(value.toInteger());
    if (value.isDouble()) {
        const double d = std::trunc(value.toDouble());
        // Beyond 2^63 no timestamp can be meant (and the conversion would be undefined).
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return std::nullopt;
        return decode(qint64(d));
    }
    if (value.isString()) {
        const QString s = text::trim(value.toString());
        if (s.isEmpty())
            return std::nullopt;
        if (const auto n = integer_text::decimal(s))
            return decode(*n);
        return parseIsoDay(s);
    }
    return std::nullopt;
}

QDate CalendarDate::beijingToday()
{
    return beijingDay(Clock::instance().now().toMSecsSinceEpoch());
}

QDate CalendarDate::beijingDay(qint64 instantMs)
{
    return dateOfEpochDay(floorDiv(__int128(instantMs) + kOffsetMs, kDayMs));
}

QDate CalendarDate::beijingDay(const QDateTime &instant)
{
    return instant.isValid() ? beijingDay(instant.toMSecsSinceEpoch()) : QDate();
}

QDateTime CalendarDate::beijingTime(qint64 instantMs)
{
    return QDateTime::fromMSecsSinceEpoch(instantMs, Qt::OffsetFromUTC, int(kOffsetMs / 1000));
}

QDateTime CalendarDate::beijingNow()
{
    return beijingTime(Clock::instance().now().toMSecsSinceEpoch());
}

qint64 CalendarDate::beijingMs(const QDate &day, const QTime &time)
{
    return saturate(__int128(day.toJulianDay() - kUnixEpochJulianDay) * kDayMs - kOffsetMs + time.msecsSinceStartOfDay());
}

std::optional<qint64> CalendarDate::serviceMs(const QString &text)
{
    const auto p = parseIsoTimeParts(text::trim(text));
    if (!p)
        return std::nullopt;
    const qint64 wall = beijingMs(p->day, QTime(p->hour, p->minute, p->second, p->millisecond)) + kOffsetMs;
    const qint64 offsetMs = p->offsetSeconds ? qint64(*p->offsetSeconds) * 1000 : kOffsetMs;
    const qint64 ms = wall - offsetMs;
    if (ms > kMaxInstantMs || ms < -kMaxInstantMs)
        return std::nullopt;
    return ms;
}

QDateTime CalendarDate::serviceTime(const QString &text)
{
    const auto ms = serviceMs(text);
    return ms ? beijingTime(*ms) : QDateTime();
}
