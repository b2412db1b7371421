/*
 * Pins down how calendar days travel as epoch milliseconds: a day is stored as the instant of its
 * midnight in Beijing, and `normalize` brings other spellings of that day to this one value. The
 * tables then cover the way back, from numbers, JSON values and service texts to days or instants,
 * including the inputs that must give nothing. Most expectations are offsets from two constants
 * for the start of 2024, so they can be checked by adding hours. The last test replaces the
 * process clock for a moment to ask for today's date.
 */
#include "tests/support/test_registry.h"

#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"

#include <QJsonValue>
#include <QTimeZone>
#include <limits>
#include <QTest>

namespace {
constexpr qint64 kUtc2024 = 1'704'067'200'000; // 2024-01-01 00:00 UTC
// Midnight comes eight hours earlier in Beijing than in UTC: 1,704,038,400,000, which is
// 2023-12-31 16:00 UTC.
constexpr qint64 kBeijing2024 = kUtc2024 - 28'800'000;
constexpr qint64 kHour = 3'600'000;
constexpr qint64 kMinute = 60'000;

// Stands still at one moment. The time keeps the zone it was built with, so a test can pose as a
// machine elsewhere.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    qint64 monotonicMs() const override { return 0; }
    QDateTime now() const override { return m_at; }

private:
    QDateTime m_at;
};
} // namespace

class TestCalendarDate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalize_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("Beijing midnight is a fixed point") << kBeijing2024 << kBeijing2024;
        QTest::newRow("same instant in seconds") << kBeijing2024 / 1000 << kBeijing2024;
        QTest::newRow("UTC midnight") << kUtc2024 << kBeijing2024;
        // Values on a quarter hour are taken as midnight in some zone and go to the day that zone
        // means. 12:00 UTC is midnight of 1 January at UTC-12, while 12:15 UTC, in the next row,
        // is midnight of 2 January at UTC+11:45.
        QTest::newRow("12:00 UTC (UTC-12 midnight) moves back") << kUtc2024 + 12 * kHour << kBeijing2024;
        QTest::newRow("12:15 UTC moves forward") << kUtc2024 + 12 * kHour + 15 * kMinute << kBeijing2024 + 24 * kHour;
        // Beijing's clock shows 23:45 on 1 January here, yet the result is 2 January: on a quarter
        // hour the midnight reading wins over Beijing's day.
        QTest::newRow("15:45 UTC on a boundary") << kUtc2024 + 15 * kHour + 45 * kMinute << kBeijing2024 + 24 * kHour;
        QTest::newRow("UTC+11:45 midnight") << kUtc2024 - 11 * kHour - 45 * kMinute << kBeijing2024;
        // The odd 123 ms rule out a midnight, so this is a real instant and gets the Beijing day
        // it falls in, here 09:00 on 1 January.
        QTest::newRow("real instant 01:00:00.123 UTC") << kUtc2024 + kHour + 123 << kBeijing2024;
        QTest::newRow("real instant 16:00:00.001 UTC is the next Beijing day")
            << kUtc2024 + 16 * kHour + 1 << kBeijing2024 + 24 * kHour;
        // The unit is judged by size alone, and this is the largest value still read as seconds.
        // Times 1000 it falls at 17:46:39 in Beijing, so 63,999,000 ms come off to reach that
        // day's midnight.
        QTest::newRow("99,999,999,999 is seconds") << qint64(99'999'999'999) << qint64(99'999'936'000'000);
        QTest::newRow("100,000,000,000 is milliseconds") << qint64(100'000'000'000) << qint64(99'936'000'000);
        QTest::newRow("zero unchanged") << qint64(0) << qint64(0);
        QTest::newRow("negative unchanged") << qint64(-5) << qint64(-5);
        // Adding Beijing's eight hours to this value before dividing into days would pass the end
        // of `qint64`. The expected midnight lies 54,775,807 ms below it.
        QTest::newRow("largest value does not overflow")
            << std::numeric_limits<qint64>::max() << qint64(9'223'372'036'800'000'000);
    }
    void normalize()
    {
        QFETCH(qint64, value);
        QFETCH(qint64, expected);
        QCOMPARE(CalendarDate::normalize(value), expected);
    }

    void encodeDecode_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::newRow("2024-01-01") << QDate(2024, 1, 1);
        QTest::newRow("leap day") << QDate(2024, 2, 29);
        QTest::newRow("1999-12-31") << QDate(1999, 12, 31);
        // The first day whose Beijing midnight, 100,022,400,000, is large enough to be read as
        // milliseconds. The midnight before it, 99,936,000,000, would be taken for seconds.
        QTest::newRow("1973-03-04") << QDate(1973, 3, 4);
        QTest::newRow("2100-03-01") << QDate(2100, 3, 1);
    }
    void encodeDecode()
    {
        QFETCH(QDate, date);
        const std::optional<qint64> encoded = CalendarDate::encode(date);
        // Must come before the dereference below; a failed check leaves the function.
        QVERIFY(encoded);
        // A stored day has to be a fixed point, or normalizing it again would shift it.
        QCOMPARE(CalendarDate::normalize(*encoded), *encoded);
        QCOMPARE(CalendarDate::decode(encoded), date);
    }

    void encodeIgnoresZoneAndNothing()
    {
        QCOMPARE(CalendarDate::encode(QDate(2024, 1, 1)), std::optional<qint64>(kBeijing2024));
        QCOMPARE(CalendarDate::encode(std::nullopt), std::nullopt);
        // An invalid `QDate` counts as no date, the same as an empty optional.
        QCOMPARE(CalendarDate::encode(QDate()), std::nullopt);
        QCOMPARE(CalendarDate::decode(std::nullopt), std::nullopt);
        // `normalize` hands zero and negatives back unchanged; it is `decode` that turns them into
        // no date.
        QCOMPARE(CalendarDate::decode(0), std::nullopt);
        QCOMPARE(CalendarDate::decode(-5), std::nullopt);
        // Beyond the representable range.
        QCOMPARE(CalendarDate::decode(9'000'000'000'000'000), std::nullopt);
    }

    void decodeLoose_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QDate>("expected"); // invalid: nothing
        QTest::newRow("integer") << QJsonValue(kBeijing2024) << QDate(2024, 1, 1);
        QTest::newRow("UTC midnight integer") << QJsonValue(kUtc2024) << QDate(2024, 1, 1);
        QTest::newRow("real truncated") << QJsonValue(double(kUtc2024) + 0.7) << QDate(2024, 1, 1);
        QTest::newRow("integer text") << QJsonValue(QStringLiteral(" 1704038400000 ")) << QDate(2024, 1, 1);
        // Digits alone are a number, not a compact date: 20,240,102 seconds are 234 days and some
        // six hours after 1970-01-01.
        QTest::newRow("eight digits are seconds") << QJsonValue(QStringLiteral("20240102")) << QDate(1970, 8, 23);
        QTest::newRow("ISO date") << QJsonValue(QStringLiteral("2024-01-02")) << QDate(2024, 1, 2);
        QTest::newRow("date-time without zone") << QJsonValue(QStringLiteral("2024-01-02 23:30:00")) << QDate(2024, 1, 2);
        // With an offset the text is an instant, and its UTC day counts: midnight at +08:00 is
        // 16:00 UTC on the day before. `serviceMs` below places its times on Beijing's clock
        // instead.
        QTest::newRow("offset +08:00 gives the UTC day")
            << QJsonValue(QStringLiteral("2024-01-02T00:00:00+08:00")) << QDate(2024, 1, 1);
        QTest::newRow("Z") << QJsonValue(QStringLiteral("2024-01-02T23:30:00.5Z")) << QDate(2024, 1, 2);
        // 20:00 at five hours behind UTC is 01:00 UTC on the 3rd.
        QTest::newRow("negative offset") << QJsonValue(QStringLiteral("2024-01-02T20:00:00-0500")) << QDate(2024, 1, 3);
        // The ideographic space U+3000 is trimmed like an ordinary blank.
        QTest::newRow("blanks") << QJsonValue(QStringLiteral(" \u3000 ")) << QDate();
        QTest::newRow("garbage") << QJsonValue(QStringLiteral("soon")) << QDate();
        QTest::newRow("month 13") << QJsonValue(QStringLiteral("2024-13-01")) << QDate();
        QTest::newRow("30 February") << QJsonValue(QStringLiteral("2024-02-30")) << QDate();
        QTest::newRow("zero") << QJsonValue(0) << QDate();
        QTest::newRow("negative text") << QJsonValue(QStringLiteral("-86400")) << QDate();
        QTest::newRow("out of range") << QJsonValue(qint64(9'000'000'000'000'000)) << QDate();
        // Far outside `qint64`, where a plain cast would be undefined, so the range has to be
        // tested before converting.
        QTest::newRow("huge real") << QJsonValue(1e300) << QDate();
        QTest::newRow("boolean") << QJsonValue(true) << QDate();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QDate();
    }
    void decodeLoose()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QDate, expected);
        const std::optional<QDate> got = CalendarDate::decodeLoose(value);
        QCOMPARE(got.value_or(QDate()), expected);
        // An optional holding an invalid date would pass the comparison above; this tells it from
        // an empty one.
        QCOMPARE(got.has_value(), expected.isValid());
    }

    // A time the service writes: its wall clock is Beijing's unless it names a zone. CTest runs this
    // program west of Beijing too, where reading such a text as the machine's would move it by hours.
    void serviceMs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected"); // -1: none
        const qint64 evening = kBeijing2024 + 27 * kHour + 30 * kMinute; // 2024-01-02 03:30 Beijing
        QTest::newRow("no zone") << QStringLiteral("2024-01-02T03:30:00") << evening;
        QTest::newRow("blank between day and time") << QStringLiteral("2024-01-02 03:30:00") << evening;
        QTest::newRow("milliseconds") << QStringLiteral("2024-01-02T03:30:00.250") << evening + 250;
        QTest::newRow("minutes only, padded with blanks") << QStringLiteral("  2024-01-02 03:30 ") << evening;
        QTest::newRow("late at night keeps its day")
            << QStringLiteral("2024-01-01 23:30:00") << kBeijing2024 + 23 * kHour + 30 * kMinute;
        // The same digits with a Z mean an instant eight hours later than the rows without a zone.
        QTest::newRow("Z") << QStringLiteral("2024-01-02T03:30:00Z") << kUtc2024 + 27 * kHour + 30 * kMinute;
        QTest::newRow("+08:00") << QStringLiteral("2024-01-02T03:30:00.250+08:00") << evening + 250;
        // 14:30 at -05:00 is 19:30 UTC, which is 03:30 the next morning in Beijing.
        QTest::newRow("-05:00") << QStringLiteral("2024-01-01T14:30:00-05:00") << evening;
        QTest::newRow("day only: its first moment in Beijing") << QStringLiteral("2024-01-02") << kBeijing2024 + 24 * kHour;
        QTest::newRow("empty") << QString() << qint64(-1);
        QTest::newRow("junk") << QStringLiteral("昨天 21:30") << qint64(-1);
        QTest::newRow("hour 25") << QStringLiteral("2024-01-02 25:00:00") << qint64(-1);
        QTest::newRow("30 February") << QStringLiteral("2024-02-30 10:00:00") << qint64(-1);
    }
    void serviceMs()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        const std::optional<qint64> got = CalendarDate::serviceMs(text);
        // -1 can stand for no result because no row expects a negative time.
        QCOMPARE(got.value_or(-1), expected);
        const QDateTime shown = CalendarDate::serviceTime(text);
        QCOMPARE(shown.isValid(), expected >= 0);
        if (expected >= 0) {
            // Shown on Beijing's wall clock, whatever the machine's zone.
            QCOMPARE(shown.toMSecsSinceEpoch(), expected);
            // Equal milliseconds would hold in any zone; the offset proves that the wall clock is
            // Beijing's.
            QCOMPARE(shown.offsetFromUtc(), 8 * 3600);
            QCOMPARE(shown.date(), CalendarDate::beijingDay(expected));
        }
    }

    void beijingToday_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("15:59 UTC") << QDateTime(QDate(2024, 1, 1), QTime(15, 59), Qt::UTC) << QDate(2024, 1, 1);
        // 16:00 UTC is 00:00 in Beijing, so the day turns between this row and the one above.
        QTest::newRow("16:00 UTC") << QDateTime(QDate(2024, 1, 1), QTime(16, 0), Qt::UTC) << QDate(2024, 1, 2);
        // 20:00 there is 04:00 UTC on the 2nd and noon in Beijing, so the date the clock itself
        // shows is a day behind.
        QTest::newRow("local evening in Los Angeles")
            << QDateTime(QDate(2024, 1, 1), QTime(20, 0), QTimeZone("America/Los_Angeles")) << QDate(2024, 1, 2);
    }
    void beijingToday()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, expected);
        FixedClock clock(now);
        Clock::install(&clock);
        const QDate today = CalendarDate::beijingToday();
        // The installed clock lives on this stack, and a failing `QCOMPARE` returns at once.
        // Uninstalling before the first comparison keeps a dead pointer from staying behind for
        // later tests.
        Clock::install(nullptr);
        QCOMPARE(today, expected);
        // An instant of that moment reads as the same day, and the day's first moment is 00:00 in Beijing.
        QCOMPARE(CalendarDate::beijingDay(now), expected);
        QCOMPARE(CalendarDate::beijingDay(now.toMSecsSinceEpoch()), expected);
        // Without a time of day `beijingMs` must give the very value `encode` stores.
        QCOMPARE(CalendarDate::beijingMs(expected), *CalendarDate::encode(expected));
        // Half past nine has to survive the trip to milliseconds and back, and so does its day.
        QCOMPARE(CalendarDate::beijingTime(CalendarDate::beijingMs(expected, QTime(9, 30))).time(), QTime(9, 30));
        QCOMPARE(CalendarDate::beijingTime(CalendarDate::beijingMs(expected, QTime(9, 30))).date(), expected);
    }
};
MEWSTEAD_TEST(TestCalendarDate)
#include "test_calendar_date.moc"
