// Storefront dates and ages in Beijing time, whatever the machine's zone (this program runs
// under UTC, Asia/Shanghai and America/New_York).

#include "shared/domain/storefront/readers/beijing_dates.h"
#include "shared/domain/storefront/pets/pet_record.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

#include <QDateTime>
#include <QTimeZone>

using namespace storefront;
using sftest::J;

namespace {

// Builds expected instants from fields read as UTC, so they depend neither on the machine's zone
// nor on the readers under test.
qint64 utc(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms), QTimeZone::utc()).toMSecsSinceEpoch();
}

// The Beijing midnight that starts a day.
qint64 bjMidnight(int y, int m, int d)
{
    // Beijing is eight hours ahead of UTC, so its 6 March 2024 starts at 16:00 UTC on the 5th.
    return utc(y, m, d) - 8 * 3600 * 1000;
}

qint64 local(const QTimeZone &z, int y, int m, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi), z).toMSecsSinceEpoch();
}

} // namespace

// Checks how date values become Beijing calendar days, ages and finally the date fields of a pet
// record. Expected instants come from the helpers above with an explicit zone, so results do not
// hang on where the program runs. The zone for texts without an offset is global state: dateTexts
// sets it to New York and later resets it, and the other tests rely on the default.
class TestStorefrontDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and data row, also after a failed check has
    // returned early, so the New York zone can't leak into the next test.
    void cleanup() { resetStorefrontLocalZone(); }

    void calendarMidnights_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::newRow("16:00 UTC is a Beijing midnight") << double(utc(2024, 3, 5, 16)) << double(bjMidnight(2024, 3, 6));
        QTest::newRow("seconds") << double(utc(2024, 3, 5, 16) / 1000) << double(bjMidnight(2024, 3, 6));
        // A time that is midnight in some zone is taken as that zone's date. 05:00 UTC is midnight
        // of 5 March at UTC-5.
        QTest::newRow("a midnight at UTC-5") << double(utc(2024, 3, 5, 5)) << double(bjMidnight(2024, 3, 5));
        // 10:07 UTC is no midnight at a quarter-hour offset, so the Beijing day of the instant
        // counts: 18:07 on the 5th.
        QTest::newRow("not a quarter hour") << double(utc(2024, 3, 5, 10, 7)) << double(bjMidnight(2024, 3, 5));
        // 15:30 UTC is midnight of the 6th at UTC+8:30, so the result is the 6th although
        // Beijing's clock still shows the 5th.
        QTest::newRow("23:30 Beijing") << double(utc(2024, 3, 5, 15, 30)) << double(bjMidnight(2024, 3, 6));
        // 12:00 UTC is midnight of the 6th at UTC+12 and of the 5th at UTC-12; the earlier day
        // wins.
        QTest::newRow("12:00 UTC is the earlier day") << double(utc(2024, 3, 5, 12)) << double(bjMidnight(2024, 3, 5));
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("negative") << -5.0 << -5.0;
    }
    void calendarMidnights()
    {
        QFETCH(double, in);
        QFETCH(double, out);
        QCOMPARE(normalizeCalendarMs(in), out);
    }

    void dateTexts()
    {
        // New York differs from both Beijing and UTC, so a text read in the wrong zone gives a
        // wrong instant instead of passing by luck.
        setStorefrontLocalZone(QTimeZone("America/New_York"));
        const QTimeZone ny("America/New_York");
        QCOMPARE(toMs(u"2024-3-5"_qs), std::optional<double>(bjMidnight(2024, 3, 5)));
        QCOMPARE(toMs(u"2024.03.05"_qs), std::optional<double>(bjMidnight(2024, 3, 5)));
        // Days past the month's end roll over: February 2024 has 29 days, so the 30th becomes 1
        // March.
        QCOMPARE(toMs(u"2024-02-30"_qs), std::optional<double>(bjMidnight(2024, 3, 1)));
        // toMs keeps the date written in the text. As an instant this is already 07:00 on the 6th
        // in Beijing.
        QCOMPARE(toMs(u"2024-03-05T23:00:00Z"_qs), std::optional<double>(bjMidnight(2024, 3, 5)));
        // Year and month without a day are read as UTC midnight, not Beijing's, and a bare year in
        // the next check is taken as a plain number.
        QCOMPARE(toMs(u"2024-03"_qs), std::optional<double>(utc(2024, 3, 1)));
        QCOMPARE(toMs(u"2024"_qs), std::optional<double>(2024));
        QVERIFY(!toMs(true));
        QVERIFY(!toMs(u""_qs));

        QCOMPARE(_jsDateParseMs(u"2024-03-05T10:00:00+08:00"_qs), std::optional<qint64>(utc(2024, 3, 5, 2)));
        // An offset without a colon works as well: 10:00 at -05:30 is 15:30 UTC.
        QCOMPARE(_jsDateParseMs(u"2024-03-05T10:00:00-0530"_qs), std::optional<qint64>(utc(2024, 3, 5, 15, 30)));
        QCOMPARE(_jsDateParseMs(u"2024-03-05T10:00:00.5Z"_qs), std::optional<qint64>(utc(2024, 3, 5, 10, 0, 0, 500)));
        // Without an offset the time belongs to the storefront's local zone, New York here.
        QCOMPARE(_jsDateParseMs(u"2024-03-05T10:00"_qs), std::optional<qint64>(local(ny, 2024, 3, 5, 10)));
        QCOMPARE(_jsDateParseMs(u"2024/3/5"_qs), std::optional<qint64>(local(ny, 2024, 3, 5)));
        QCOMPARE(_jsDateParseMs(u"2024/3/5 8:05"_qs), std::optional<qint64>(local(ny, 2024, 3, 5, 8, 5)));
        QVERIFY(!_jsDateParseMs(u"5 March 2024"_qs));
        // "$" would let a final line break through; the patterns end at the text's end.
        QVERIFY(!_jsDateParseMs(u"2024/3/5\nx"_qs));

        QCOMPARE(recordTimeMs(u"2024-3-5 10:00"_qs), std::optional<qint64>(local(ny, 2024, 3, 5, 10)));
        QCOMPARE(recordTimeMs(12.9), std::optional<qint64>(12));
        QCOMPARE(recordTimeMs(u"1709654400000"_qs), std::optional<qint64>(1709654400000));
        // This is above the largest qint64, about 9.22e18, and must give none instead of a wrapped
        // value.
        QVERIFY(!recordTimeMs(u"99999999999999999999"_qs));

        // Without a zone of its own Beijing's reads local texts, whatever the machine's zone.
        resetStorefrontLocalZone();
        QCOMPARE(_jsDateParseMs(u"2024/3/5"_qs), std::optional<qint64>(local(QTimeZone(8 * 3600), 2024, 3, 5)));
        QCOMPARE(_jsDateParseMs(u"2024-03-05 23:30"_qs), std::optional<qint64>(local(QTimeZone(8 * 3600), 2024, 3, 5, 23, 30)));
    }

    void calendarTexts()
    {
        // Text that already has the shape of a date is trimmed and returned without checking that
        // the day exists.
        QCOMPARE(toCalendarStr(u" 2024-13-45 "_qs), u"2024-13-45"_qs);
        QCOMPARE(toCalendarStr(double(bjMidnight(2024, 3, 5) / 1000)), u"2024-03-05"_qs);
        QCOMPARE(toCalendarStr(0), QString());
        // A birthday with a time is read as an instant, unlike in toMs: 16:00 UTC is Beijing
        // midnight, so the day becomes the 6th.
        QCOMPARE(_resolveBirthdayText(u"2024-03-05T16:00:00Z"_qs), u"2024-03-06"_qs);
        QCOMPARE(_resolveBirthdayText(u"2024-03-05"_qs), u"2024-03-05"_qs);
        QCOMPARE(formatRecordDate(utc(2024, 3, 5, 17, 1)), u"2024-03-06"_qs);
        QCOMPARE(formatRecordDate(u"abc"_qs), QString());
        // Past the script's last date nothing reads as a day.
        QCOMPARE(formatRecordDate(1e300), QString());
        QCOMPARE(formatRecordDate(u"9000000000000000000"_qs), QString());
        // The script's dates end at 8.64e15 ms, so 8.7e15 has no calendar fields.
        // normalizeCalendarMs below hands such values back unchanged.
        QVERIFY(!bj(8.7e15));
        QCOMPARE(normalizeCalendarMs(1e300), 1e300);
        QCOMPARE(toCalendarStr(1e18), QString());
    }

    void ages_data()
    {
        QTest::addColumn<QString>("birthday");
        QTest::addColumn<QString>("age");
        QTest::newRow("born today") << u"2024-03-05"_qs << u"0天"_qs;
        // 26 days left in January, 29 in February and 5 in March make 60. Two full months still
        // show as days, while the next row shows three as months.
        QTest::newRow("60 days") << u"2024-01-05"_qs << u"60天"_qs;
        QTest::newRow("3 months") << u"2023-12-05"_qs << u"3个月"_qs;
        QTest::newRow("1 year") << u"2023-03-05"_qs << u"1岁"_qs;
        // Three months after 30 November is clamped to 29 February, which has passed by 5 March,
        // so the third month counts.
        QTest::newRow("end of month") << u"2023-11-30"_qs << u"3个月"_qs;
        // An unreadable birthday still gives a text, with NaN in it, so callers can't take a
        // filled text for a known age.
        QTest::newRow("not a date") << u"soon"_qs << u"NaN天"_qs;
        QTest::newRow("to come") << u"2024-03-10"_qs << u"-5天"_qs;
        // Before 1970 a birthday is no positive instant and does not read.
        QTest::newRow("1965") << u"1965-07-20"_qs << u"NaN天"_qs;
    }
    void ages()
    {
        QFETCH(QString, birthday);
        QFETCH(QString, age);
        // 2024-03-05 20:30 in Beijing: late in the day, where a UTC or New York reading of "today" differs.
        QCOMPARE(ageTextFromBirthday(birthday, utc(2024, 3, 5, 12, 30)), age);
    }

    void monthArithmetic()
    {
        QCOMPARE(_addMonthsClamped(BjDateTime::fromFields(2024, 1, 31, 9), 1).calendarText(), u"2024-02-29"_qs);
        QCOMPARE(_addMonthsClamped(BjDateTime::fromFields(2023, 1, 31), 1).calendarText(), u"2023-02-28"_qs);
        // Going back two months crosses the year, and the 31st is clamped to November's 30 days.
        QCOMPARE(_addMonthsClamped(BjDateTime::fromFields(2024, 1, 31), -2).calendarText(), u"2023-11-30"_qs);
        // Instants before 1970 land on their Beijing fields (floor division, not truncation).
        const BjDateTime old = toBeijingLocalDate(utc(1965, 7, 19, 17, 30));
        QCOMPARE(old.calendarText(), u"1965-07-20"_qs);
        QCOMPARE(old.hour, 1);
        QCOMPARE(old.minute, 30);
        // startOfDay drops the 01:30, otherwise the span would fall short of 365 whole days.
        QCOMPARE(_diffDays(BjDateTime::fromFields(1966, 7, 20), old.startOfDay()), 365);
        QCOMPARE(_diffYears(BjDateTime::fromFields(2024, 7, 20), BjDateTime::fromFields(1965, 7, 20)), 59);
    }

    void pets()
    {
        const qint64 now = utc(2024, 3, 5, 4);
        const std::optional<NormalizedPet> a = normalizePet(
            J("{\"name\": \"\", \"is_show_price\": 0, \"sex\": \"2\", \"tag\": 0, \"level\": \"A\", \"photos\": \"[\\\"http://a/1.jpg\\\", \\\"http://a/2.jpg\\\"]\", "
              "\"cat\": {\"id\": 7, \"name\": \"Mimi\", \"is_show_price\": true, \"birthday\": \"2024-01-05\", \"category\": 1.9, \"variety\": \" 布偶 \"}}"),
            now);
        QVERIFY(a);
        // An empty outer name gives way to the cat's, but the outer is_show_price of 0 beats the
        // cat's true: being falsy does not make it absent.
        QCOMPARE(a->name, u"Mimi"_qs);
        QCOMPARE(sftest::W(a->isShowPrice), QByteArray("false"));
        QCOMPARE(a->sex, std::optional<qint64>(2));
        QCOMPARE(a->sexText, u"妹妹"_qs);
        // With tag 0 the level text stays empty, even though level holds "A".
        QCOMPARE(a->levelText, QString());
        QCOMPARE(a->photos, (QStringList{u"http://a/1.jpg"_qs, u"http://a/2.jpg"_qs}));
        QCOMPARE(a->thumb, u"http://a/1.jpg"_qs);
        // The age comes from the cat's birthday. In the next record the age text given is kept,
        // since it has no birthday.
        QCOMPARE(a->age, u"60天"_qs);
        QCOMPARE(a->categoryText, u"待售崽崽"_qs);
        QCOMPARE(a->variety, u"布偶"_qs);
        QCOMPARE(sftest::W(a->id), QByteArray("7"));

        const std::optional<NormalizedPet> b = normalizePet(
            J("{\"tag\": 3, \"tagText\": \"未定级\", \"photos\": [{\"url\": \"http://b/1.jpg\"}, \"\", 5], \"age\": \"两岁\", \"cat\": {\"__raw\": {\"sex\": 1, \"thumb\": \"http://raw/t.jpg\"}}}"),
            now);
        QVERIFY(b);
        // An absent price switch stays null, distinct from the false above, so callers can tell
        // unset from off.
        QVERIFY(b->isShowPrice.isNull());
        // The placeholder 未定级 is blanked even with tag 3, while A+ further down is kept.
        QCOMPARE(b->levelText, QString());
        QVERIFY(b->photos.isEmpty()); // the service record's photos win, and it has none
        QCOMPARE(b->thumb, u"http://raw/t.jpg"_qs);
        QCOMPARE(b->sexText, u"弟弟"_qs);
        QCOMPARE(b->age, u"两岁"_qs);
        // Photos may be maps with a url, and empty entries are dropped. The time argument may be
        // left out.
        const std::optional<NormalizedPet> c = normalizePet(J("{\"tag\": 2, \"tagText\": \"A+\", \"photos\": [{\"url\": \"http://b/1.jpg\"}, \"\"]}"));
        QCOMPARE(c->photos, QStringList{u"http://b/1.jpg"_qs});
        QCOMPARE(c->levelText, u"A+"_qs);
        QVERIFY(!normalizePet(u"cat"_qs));
        // raw carries the record as it came in, so tag is still the number 2 there.
        QCOMPARE(c->toJson().value(u"raw"_qs).toMap().value(u"tag"_qs).toInt(), 2);
    }
};
MEWSTEAD_TEST(TestStorefrontDates)
#include "test_storefront_dates.moc"
