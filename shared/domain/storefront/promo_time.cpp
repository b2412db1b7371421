/*
 * Brings differently written time values to epoch milliseconds, trying the narrowest form first:
 * number, digit text, Beijing wall-clock text, then ISO. The result 0 doubles as "no time", so
 * callers must test for it before comparing.
 */
#include "shared/domain/storefront/promo_time.h"

#include "shared/core/text/text.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace storefront {

namespace {

constexpr qint64 kBeijingOffsetMs = 8 * 3600 * 1000;

qint64 fromNumber(double d)
{
    if (!std::isfinite(d) || d <= 0)
        return 0;
    // 1700000000 is taken as seconds and becomes 1700000000000; fractions of a second survive to
    // the millisecond.
    if (d < 1e11)
        return qint64(std::llround(d * 1000));
    return d < 9.2e18 ? qint64(std::llround(d)) : 0;
}

} // namespace

qint64 promoTimeMs(const QJsonValue &v)
{
    if (v.isDouble())
        return fromNumber(v.toDouble());
    if (!v.isString())
        return 0;
    const QString t = text::trim(v.toString());
    if (t.isEmpty())
        return 0;
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    if (digits.match(t).hasMatch())
        return fromNumber(t.toDouble());
    // The pattern must match the whole text, so one with a zone or a fraction goes on to the ISO
    // reading.
    static const QRegularExpression wall(
        QStringLiteral("\\A([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?:[ T]([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?\\z"));
    const QRegularExpressionMatch m = wall.match(t);
    if (m.hasMatch()) {
        const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // Groups that did not match read as 0, so a date alone means midnight.
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!day.isValid() || !time.isValid())
            return 0;
        // The fields are laid out as if in UTC and then moved back: "2024-01-01" gives
        // 1704067200000 - 28800000 = 1704038400000.
        return QDateTime(day, time, Qt::UTC).toMSecsSinceEpoch() - kBeijingOffsetMs;
    }
    QString iso = t;
    const qsizetype blank = iso.indexOf(u' ');
    if (blank >= 0)
        iso[blank] = u'T';
    static const QRegularExpression fraction(QStringLiteral("(\\.[0-9]{3})[0-9]+"));
    iso.replace(fraction, QStringLiteral("\\1"));
    QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(iso, Qt::ISODate);
    return dt.isValid() ? dt.toMSecsSinceEpoch() : 0;
}

} // namespace storefront
