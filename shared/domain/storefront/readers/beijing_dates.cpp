/*
 * Reads stored dates in many forms and turns them into Beijing calendar days, day texts and ages.
 * There are two ways in: toMs keeps just the written day of a text that starts with a date, while
 * recordTimeMs honours its time and zone. Both lead through normalizeCalendarMs, which snaps an
 * instant to a Beijing midnight, and toBeijingLocalDate, which splits it into fields. The calendar
 * is always UTC+8; the replaceable local zone matters only for texts that name no zone. Ages come
 * from month differences between two such dates.
 */
#include "shared/domain/storefront/readers/beijing_dates.h"

#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace storefront {

namespace bjdates_impl {

constexpr qint64 kDay = CalendarDate::kDayMs;
constexpr qint64 kOffset = CalendarDate::kOffsetMs; // UTC+8

// C++ division cuts towards zero, which would put times before 1970 on the wrong day; here -1
// divided by a day gives -1, not 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (months may run past 1..12).
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d)
{
    // Brings the month into 1 to 12 first: month 13 becomes January of the next year, month 0
    // December of the year before.
    y += floorDiv(m - 1, 12);
    m = (m - 1) - floorDiv(m - 1, 12) * 12 + 1;
    // The year is counted from March, which puts the leap day last; January and February therefore
    // belong to the year before.
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    // The day is simply added, so a day past the month's end runs into the next month.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days, and 719468 moves day 0 to 1970-01-01. For that date the
    // era is 4 and doe is 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, with the same years starting in March.
void civilFromDays(qint64 z, int &y, int &m, int &d)
{
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0, so 10 and 11 are January and February, and the year line
    // below adds one back for them.
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

int daysInMonth(int y, int m)
{
    // The month indexes the table directly and must be 1 to 12; _addMonthsClamped ensures that.
    static const int k[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        return 29;
    return k[m - 1];
}

// Fields are added up without range checks, so hour 24 is the next midnight and 30 February a day
// in March.
qint64 utcMs(qint64 y, qint64 mon, qint64 d, qint64 h = 0, qint64 mi = 0, qint64 s = 0, qint64 ms = 0)
{
    return daysFromCivil(y, mon, d) * kDay + ((h * 60 + mi) * 60 + s) * 1000 + ms;
}

// Wall-clock fields read in `zone` (fields past their range roll over, as in the script).
std::optional<qint64> localMs(const QTimeZone &zone, int y, int mon, int d, int h, int mi, int s, int ms)
{
    const qint64 wall = utcMs(y, mon, d, h, mi, s, ms);
    // Rolling over happens on a UTC scale first, because QDate and QTime refuse fields out of
    // range. Flooring keeps the time of day within one day even before 1970.
    const qint64 day = floorDiv(wall, kDay);
    const QDateTime dt(QDate(1970, 1, 1).addDays(day), QTime::fromMSecsSinceStartOfDay(int(wall - day * kDay)), zone);
    if (!dt.isValid())
        return std::nullopt;
    return dt.toMSecsSinceEpoch();
}

struct ZoneSlot {
    bool set = false;
    QTimeZone zone;
};

ZoneSlot &zoneSlot()
{
    // The single slot shared by the set, reset and read functions, built on first use.
    static ZoneSlot slot;
    return slot;
}

bool allDigits(const QString &s)
{
    // Empty text is not a number here, and only ASCII digits count.
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace bjdates_impl

BjDateTime toBeijingLocalDate(qint64 ms)
{
    using bjdates_impl::floorDiv, bjdates_impl::civilFromDays;
    BjDateTime d;
    d.ms = ms;
    // The shift serves only to split the fields; ms in the result stays the true instant.
    const qint64 local = ms + bjdates_impl::kOffset;
    const qint64 days = floorDiv(local, bjdates_impl::kDay);
    qint64 rest = local - days * bjdates_impl::kDay;
    civilFromDays(days, d.year, d.month, d.day);
    d.hour = int(rest / 3600000);
    rest %= 3600000;
    d.minute = int(rest / 60000);
    rest %= 60000;
    d.second = int(rest / 1000);
    d.msec = int(rest % 1000);
    return d;
}

BjDateTime BjDateTime::fromFields(int year, int month, int day, int hour, int minute, int second, int msec)
{
    // Going back through the instant normalises the fields, so 2023-02-30 comes out as 2023-03-02.
    return toBeijingLocalDate(bjdates_impl::utcMs(year, month, day, hour, minute, second, msec) - bjdates_impl::kOffset);
}

BjDateTime BjDateTime::startOfDay() const
{
    return fromFields(year, month, day);
}

QString BjDateTime::calendarText() const
{
    return QString::number(year) + u'-' + _pad2(month) + u'-' + _pad2(day);
}

QTimeZone storefrontLocalZone()
{
    const bjdates_impl::ZoneSlot &s = bjdates_impl::zoneSlot();
    // Without a zone set by setStorefrontLocalZone, a fixed UTC+8 is used and not the zone of the
    // machine.
    return s.set ? s.zone : QTimeZone(int(CalendarDate::kOffsetMs / 1000));
}

// Affects later parsing only; dates already read keep their instant.
void setStorefrontLocalZone(const QTimeZone &zone)
{
    bjdates_impl::zoneSlot() = {true, zone};
}

void resetStorefrontLocalZone()
{
    bjdates_impl::zoneSlot() = {};
}

BjDateTime bjNow(std::optional<qint64> ms)
{
    return toBeijingLocalDate(ms ? *ms : Clock::instance().now().toMSecsSinceEpoch());
}

double normalizeCalendarMs(double t)
{
    using bjdates_impl::floorDiv;
    // Past the script's last date (8.64e15 ms) there is no day to snap to.
    if (!std::isfinite(t) || t <= 0 || t > 8.64e15)
        return t;
    // Small values are seconds, as in promoTimeMs.
    if (t < 1e11)
        t *= 1000;
    const qint64 a = qint64(t);
    // A time off the quarter-hour grid is an ordinary moment, so it goes to the midnight of the
    // Beijing day that contains it.
    if (a % 900000 != 0)
        return double(floorDiv(a + bjdates_impl::kOffset, bjdates_impl::kDay) * bjdates_impl::kDay - bjdates_impl::kOffset);
    const qint64 utcDay = floorDiv(a, bjdates_impl::kDay);
    const qint64 minutes = (a - utcDay * bjdates_impl::kDay) / 60000;
    // A time on the quarter hour is taken as midnight in some zone, and the nearest UTC midnight
    // names the day meant. Beijing's 2024-01-01 00:00 is 16:00 UTC the day before: 960 minutes
    // exceed 720, so the day moves up to 1 January. Midnight at UTC-5 is 300 minutes into 1
    // January and stays there.
    const qint64 day = minutes <= 720 ? utcDay : utcDay + 1;
    return double(day * bjdates_impl::kDay - bjdates_impl::kOffset);
}

// Follows the script's date reading: ISO texts with two-digit fields first, then slash texts with
// one or two digits. No match or a field out of range gives none.
std::optional<qint64> _jsDateParseMs(const QString &textIn)
{
    using bjdates_impl::utcMs, bjdates_impl::localMs;
    static const QRegularExpression isoRe = text::jsRegex(
        QStringLiteral(R"(^(\d{4})(?:-(\d{2})(?:-(\d{2}))?)?(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?\s*(Z|[+-]\d{2}:?\d{2})?)?\z)"));
    static const QRegularExpression slashRe = text::jsRegex(
        QStringLiteral(R"(^(\d{4})/(\d{1,2})/(\d{1,2})(?:[T ](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\z)"));
    const QString s = text::trim(textIn);
    if (s.isEmpty())
        return std::nullopt;
    const auto num = [](const QRegularExpressionMatch &m, int i, int fallback) {
        const QString c = m.captured(i);
        return c.isEmpty() ? fallback : c.toInt();
    };
    if (const QRegularExpressionMatch m = isoRe.match(s); m.hasMatch()) {
        const int y = m.captured(1).toInt();
        const int mon = num(m, 2, 1), d = num(m, 3, 1);
        const bool hasTime = !m.captured(4).isEmpty();
        const int h = num(m, 4, 0), mi = num(m, 5, 0), sec = num(m, 6, 0);
        // Pads on the right because it is a decimal fraction: ".5" means 500 ms, not 5.
        const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).leftJustified(3, u'0').toInt();
        // The day is checked only against 31, so 30 February passes and rolls into March.
        if (mon < 1 || mon > 12 || d < 1 || d > 31 || h > 24 || mi > 59 || sec > 59)
            return std::nullopt;
        const QString zone = m.captured(8);
        if (!zone.isEmpty()) {
            qint64 t = utcMs(y, mon, d, h, mi, sec, ms);
            if (zone != u"Z") {
                QString digits = zone.mid(1);
                digits.remove(u':');
                // "+08:00" gives 480 minutes, which are subtracted to reach UTC; a minus sign adds
                // them.
                const qint64 offset = (digits.left(2).toInt() * 60 + digits.mid(2).toInt()) * 60000;
                t += zone[0] == u'+' ? -offset : offset;
            }
            return t;
        }
        // An ISO date alone is UTC midnight, but one with a time and no zone is local, and slash
        // dates are local in both forms. So "2024-01-01" gives 1704067200000, while "2024/01/01"
        // in the default zone is 8 hours earlier.
        if (!hasTime)
            return utcMs(y, mon, d);
        return localMs(storefrontLocalZone(), y, mon, d, h, mi, sec, ms);
    }
    if (const QRegularExpressionMatch m = slashRe.match(s); m.hasMatch()) {
        const int mon = m.captured(2).toInt(), d = m.captured(3).toInt();
        const int h = num(m, 4, 0), mi = num(m, 5, 0), sec = num(m, 6, 0);
        if (mon < 1 || mon > 12 || d < 1 || d > 31 || h > 24 || mi > 59 || sec > 59)
            return std::nullopt;
        return localMs(storefrontLocalZone(), m.captured(1).toInt(), mon, d, h, mi, sec, 0);
    }
    return std::nullopt;
}

std::optional<double> toMs(const ojson::Value &v)
{
    using bjdates_impl::utcMs, bjdates_impl::allDigits;
    if (v.isNull())
        return std::nullopt;
    if (v.isNumber()) {
        const double d = v.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (!v.isString() || v.toString().isEmpty())
        return std::nullopt;
    // The pattern has no end anchor: whatever follows the date, time and zone included, is
    // ignored, and the written day becomes Beijing midnight. Callers that care about the zone must
    // use recordTimeMs.
    static const QRegularExpression dateRe = text::jsRegex(QStringLiteral(R"(^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2}))"));
    const QString s = text::trim(v.toString());
    // Must come before the script's reading, which would take "2024" for a year; here it is the
    // number 2024.
    if (allDigits(s)) {
        const ojson::Value n = _jsNumber(s);
        return n.isNull() ? std::nullopt : std::optional<double>(n.toDouble());
    }
    if (const QRegularExpressionMatch m = dateRe.match(s); m.hasMatch())
        return double(utcMs(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) - bjdates_impl::kOffset);
    const std::optional<qint64> parsed = _jsDateParseMs(s);
    return parsed ? std::optional<double>(double(*parsed)) : std::nullopt;
}

std::optional<BjDateTime> bj(const ojson::Value &v)
{
    const std::optional<double> ms = toMs(v);
    if (!ms || *ms <= 0 || *ms > 8.64e15) // no date of the script's
        return std::nullopt;
    // The range check above has to come first, as it keeps the cast and the day arithmetic within
    // bounds.
    return toBeijingLocalDate(qint64(normalizeCalendarMs(*ms)));
}

// Gives the exact instant, with no snapping to a day and no scaling of seconds; a double is cut to
// a whole number.
std::optional<qint64> recordTimeMs(const ojson::Value &v)
{
    if (v.isNull() || (v.isString() && v.toString().isEmpty()))
        return std::nullopt;
    if (v.isInt())
        return v.toInt();
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return std::nullopt;
        return qint64(std::trunc(d));
    }
    const QString s = text::trim(_jsString(v));
    if (bjdates_impl::allDigits(s)) {
        bool ok = false;
        const qint64 n = s.toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    if (const std::optional<qint64> t = _jsDateParseMs(s))
        return t;
    // Second try with slashes, which allow one-digit fields: "2024-1-5 8:30" fails as ISO but
    // reads as "2024/1/5 8:30" in the local zone.
    QString alt = s;
    alt.replace(u'-', u'/').replace(u'T', u' ');
    return _jsDateParseMs(alt);
}

QString toCalendarStr(const ojson::Value &v)
{
    static const QRegularExpression ymd = text::jsRegex(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}\z)"));
    if (v.isString()) {
        const QString t = text::trim(v.toString());
        // A text already in the target form is returned as written, without a calendar check;
        // "2024-2-30" takes the long way and gives "2024-03-01".
        if (ymd.match(t).hasMatch())
            return t;
    }
    const std::optional<double> ms = toMs(v);
    if (!ms || *ms <= 0 || *ms > 8.64e15)
        return {};
    return toBeijingLocalDate(qint64(normalizeCalendarMs(*ms))).calendarText();
}

QString formatRecordDate(const ojson::Value &v)
{
    const std::optional<qint64> t = recordTimeMs(v);
    if (!t)
        return {};
    // Passed on as a number, so bj snaps the instant and does not read the text again.
    const std::optional<BjDateTime> d = bj(ojson::Value(*t));
    return d ? d->calendarText() : QString();
}

QString _pad2(qint64 n)
{
    return n < 10 && n >= 0 ? u'0' + QString::number(n) : QString::number(n);
}

QString _resolveBirthdayText(const ojson::Value &v)
{
    static const QRegularExpression zoned = text::jsRegex(QStringLiteral(R"((?:Z|[+-]\d{2}:?\d{2})\z)"));
    // A text with a zone needs its instant: "2024-01-04T16:00:00Z" is midnight of 5 January in
    // Beijing and gives "2024-01-05", where toCalendarStr would keep the written 4 January.
    if (v.isString() && zoned.match(text::trim(v.toString())).hasMatch())
        return formatRecordDate(v);
    return toCalendarStr(v);
}

BjDateTime _addMonthsClamped(const BjDateTime &d, qint64 months)
{
    using bjdates_impl::floorDiv, bjdates_impl::daysInMonth;
    const qint64 total = qint64(d.year) * 12 + (d.month - 1) + months;
    const int y = int(floorDiv(total, 12));
    const int m = int(total - qint64(y) * 12) + 1;
    // Holds the day to the target month's length: 31 January 2024 plus one month is 29 February.
    // Without it fromFields would roll on to 2 March.
    const int day = std::min(d.day, daysInMonth(y, m));
    return BjDateTime::fromFields(y, m, day, d.hour, d.minute, d.second, d.msec);
}

// Months from b to a with a fraction, positive when a is later. For 2024-03-15 and 2024-01-10,
// whole is -2 and the anchor 2024-01-15; b lies 5 days before it in a 31-day step, so the result
// is 2 + 5/31.
double _monthDiff(const BjDateTime &a, const BjDateTime &b)
{
    // Swaps so that the first date has the later or equal day of the month; the swapped call
    // cannot swap again, so the recursion ends after one step.
    if (a.day < b.day)
        return -_monthDiff(b, a);
    const qint64 whole = qint64(b.year - a.year) * 12 + (b.month - a.month);
    const BjDateTime anchor = _addMonthsClamped(a, whole);
    const double diff = double(b.ms - anchor.ms);
    double adjust;
    if (diff < 0) {
        // The fraction is measured against the real length of the month on the side where b lies,
        // so the divisor varies from month to month.
        const BjDateTime anchor2 = _addMonthsClamped(a, whole - 1);
        adjust = diff / double(anchor.ms - anchor2.ms);
    } else {
        const BjDateTime anchor2 = _addMonthsClamped(a, whole + 1);
        adjust = diff / double(anchor2.ms - anchor.ms);
    }
    const double r = -(double(whole) + adjust);
    // Turns a negative zero into a plain 0.
    return r == 0 ? 0.0 : r;
}

qint64 _diffMonths(const BjDateTime &a, const BjDateTime &b)
{
    const double m = _monthDiff(a, b);
    return std::isfinite(m) ? qint64(std::trunc(m)) : 0;
}

qint64 _diffYears(const BjDateTime &a, const BjDateTime &b)
{
    // Divides before cutting, so 23.9 months are 1 year.
    const double m = _monthDiff(a, b) / 12;
    return std::isfinite(m) ? qint64(std::trunc(m)) : 0;
}

qint64 _diffDays(const BjDateTime &a, const BjDateTime &b)
{
    return (a.ms - b.ms) / bjdates_impl::kDay; // C++ division truncates towards zero
}

QString ageTextFromBirthday(const QString &birthday, std::optional<qint64> nowMs)
{
    const std::optional<BjDateTime> b = bj(ojson::Value(birthday));
    // The result is not empty for an unreadable birthday, so a caller with a fallback must check
    // the text beforehand.
    if (!b)
        return u"NaN天"_qs;
    const BjDateTime now = bjNow(nowMs);
    const qint64 years = _diffYears(now, *b);
    const qint64 months = _diffMonths(now, *b);
    // b is already a Beijing midnight, so taking the start of today makes this a count of calendar
    // days.
    const qint64 days = _diffDays(now.startOfDay(), *b);
    if (years > 0)
        return QString::number(years) + u"岁"_qs;
    // The order of tests sets the unit: years from the first birthday on, days below three months,
    // months between. Born 2024-01-10, a pet is "65天" on 2024-03-15 and "3个月" on 2024-04-10.
    if (months < 3)
        return QString::number(days) + u"天"_qs;
    return QString::number(months) + u"个月"_qs;
}

} // namespace storefront
