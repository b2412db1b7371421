/*
 * Turns promotion times, given as JSON numbers or texts, into epoch milliseconds through two
 * separate readers. promoTimeMs answers 0 for what it cannot read, takes clock texts without a
 * zone as Beijing time and rolls over dates that are out of range. _dateParseMs accepts a stricter
 * ISO form, answers none on failure and reads a clock time without a zone in storefrontLocalZone.
 */
#include "shared/domain/storefront/readers/promo_time.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/beijing_dates.h"
#include "shared/domain/storefront/goods/promo_coupon.h"
#include "shared/domain/storefront/readers/setting_readers.h"
#include "shared/core/utils/calendar_date.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace storefront {

namespace promo_time_impl {

constexpr qint64 kBeijingOffsetMs = 8 * 3600 * 1000;
constexpr qint64 kDayMs = 24 * 3600 * 1000;

qint64 fromNumber(double d)
{
    if (!std::isfinite(d) || d <= 0)
        return 0;
    // Smaller values count as seconds: 1700000000 becomes 1700000000000, while 1700000000000 stays
    // as it is.
    if (d < 1e11)
        d *= 1000;
    // The bound lies just under 2^63, because converting a larger double to qint64 is undefined.
    return d < 9.2e18 ? qint64(std::trunc(d)) : 0;
}

// Days since the epoch of a civil date whose month and day may lie out of range.
qint64 rolledDay(int year, qint64 month, qint64 day)
{
    const qint64 m0 = month - 1;
    // Rounds the year down for months below 1: month 0 of 2024 has m0 = -1, giving y = 2023 and m
    // = 12. Month 13 gives January 2025.
    const qint64 y = year + (m0 >= 0 ? m0 / 12 : -((11 - m0) / 12));
    const int m = int(m0 - (y - year) * 12) + 1;
    // The day is counted on from the first of the month, so 2024-02-30 lands on 1 March.
    return QDate(int(y), m, 1).toJulianDay() - QDate(1970, 1, 1).toJulianDay() + (day - 1);
}

} // namespace promo_time_impl

qint64 promoTimeMs(const QJsonValue &v)
{
    using namespace promo_time_impl;
    if (v.isNull() || v.isUndefined())
        return 0;
    if (v.isDouble())
        return fromNumber(v.toDouble());
    const QString t = text::trim(promo::_jsStr(v));
    if (t.isEmpty())
        return 0;
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    if (digits.match(t).hasMatch())
        return fromNumber(t.toDouble());
    static const QRegularExpression wall(
        QStringLiteral("\\A([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?:[ T]([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?\\z"));
    const QRegularExpressionMatch m = wall.match(t);
    if (m.hasMatch()) {
        const qint64 day = rolledDay(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // Absent time groups read as 0, which means midnight. Hour 24 simply runs into the next
        // day.
        const qint64 secs = m.captured(4).toLongLong() * 3600 + m.captured(5).toLongLong() * 60 + m.captured(6).toLongLong();
        // The fields are Beijing's, so the offset comes off: "1970-01-02" is 86400000 - 28800000 =
        // 57600000.
        return day * kDayMs + secs * 1000 - kBeijingOffsetMs;
    }
    return CalendarDate::serviceMs(t).value_or(0);
}

std::optional<qint64> _dateParseMs(const QJsonValue &v)
{
    using namespace promo_time_impl;
    QString t = toText(ojson::fromQt(v));
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression bare(QStringLiteral("\\A[0-9]{4}-[0-9]{2}-[0-9]{2}\\z"));
    // A dashed date alone means midnight UTC; "2024-05-01 00:00" has a time part and goes by the
    // local zone instead.
    if (bare.match(t).hasMatch())
        t += QStringLiteral("T00:00:00Z");
    static const QRegularExpression iso(QStringLiteral(
        "\\A([0-9]{4})(?:-([0-9]{2})-([0-9]{2})|([0-9]{2})([0-9]{2}))"
        "(?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2}))?)?(?:[.,]([0-9]+))?)?"
        "(Z|[+-][0-9]{2}(?::?[0-9]{2})?)?\\z"));
    const QRegularExpressionMatch m = iso.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = (m.hasCaptured(2) ? m.captured(2) : m.captured(4)).toInt();
    const int day = (m.hasCaptured(3) ? m.captured(3) : m.captured(5)).toInt();
    const QDate date(year, month, day);
    const int hour = m.captured(6).toInt(), minute = m.captured(7).toInt(), second = m.captured(8).toInt();
    // Nothing rolls over here: 30 February or hour 24 gives none, unlike in promoTimeMs.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const QString fractionText = m.captured(9);
    // Padded, then cut to three digits: "5" is 500 ms and "123456" is 123 ms.
    const int ms = fractionText.isEmpty() ? 0 : QString(fractionText + QStringLiteral("00")).left(3).toInt();
    const QDateTime wall(date, QTime(hour, minute, second, ms), Qt::UTC);
    const QString zone = m.captured(10);
    if (zone.isEmpty()) {
        const QDateTime local(date, QTime(hour, minute, second, ms), storefrontLocalZone());
        return local.isValid() ? std::optional<qint64>(local.toMSecsSinceEpoch()) : std::nullopt;
    }
    if (zone == u"Z")
        return wall.toMSecsSinceEpoch();
    const int sign = zone.at(0) == u'-' ? -1 : 1;
    const QString digits = zone.mid(1).remove(u':');
    // "+0530" gives 5 * 60 + 30 = 330 minutes; "+08" has no minute digits, which read as 0, and
    // gives 480.
    const int offsetMin = digits.left(2).toInt() * 60 + digits.mid(2).toInt();
    // A zone ahead of UTC is subtracted: 08:00+08:00 is 00:00 UTC.
    return wall.toMSecsSinceEpoch() - sign * qint64(offsetMin) * 60000;
}

} // namespace storefront
