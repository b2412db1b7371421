/*
 * Checks how loosely typed JSON values turn into text, numbers, flags, titles, moments and
 * calendar days, and which values are refused. The first class covers the readers, from single
 * values up to whole answers; the second covers day arithmetic, day parsing and writing days back.
 * Input that cannot be read yields nothing, or the fallback in the case of flags, while an epoch
 * beyond the accepted range must throw. Days are reckoned in Beijing, eight hours ahead of UTC, so
 * several cases sit at 16:00 UTC, where the Beijing date changes. Both classes declare Q_OBJECT in
 * a source file, so the generated .moc is included after them.
 */
#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_readers.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <stdexcept>

using namespace treatment_test;
using namespace treatment;

// The slots share no members, so each can run alone. A slot whose name ends in _data fills the
// table for the slot of the same name, which then runs once for each row.
class TestTreatmentReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scalars()
    {
        QCOMPARE(_str(json("1.0")), std::optional<QString>("1")); // Qt reads 1.0 as an integer
        QCOMPARE(_str(json("0.5")), std::optional<QString>("0.5"));
        QCOMPARE(_str(json("true")), std::optional<QString>("true"));
        // U+FEFF does not count as white space in Unicode, so trimming spaces alone would leave it
        // in front of the x.
        QCOMPARE(_str(json("\" \\ufeff x \"")), std::optional<QString>("x"));
        QCOMPARE(_str(json("\"  \"")), std::nullopt);
        QCOMPARE(_str(json("null")), std::nullopt);

        // A JSON number loses its fraction toward zero, so -2.5 gives -2 and not -3. Text is held
        // to a stricter rule: "7.0" and "12.5" below give nothing, even though the numbers would
        // be accepted.
        QCOMPARE(_int(json("12.9")), std::optional<qint64>(12));
        QCOMPARE(_int(json("-2.5")), std::optional<qint64>(-2));
        QCOMPARE(_int(json("\" 7 \"")), std::optional<qint64>(7));
        QCOMPARE(_int(json("\"-3\"")), std::optional<qint64>(-3));
        QCOMPARE(_int(json("\"0x1F\"")), std::optional<qint64>(31));
        QCOMPARE(_int(json("\"010\"")), std::optional<qint64>(10)); // never octal
        QCOMPARE(_int(json("\"7.0\"")), std::nullopt);
        QCOMPARE(_int(json("\"12.5\"")), std::nullopt);
        QCOMPARE(_int(json("\"abc\"")), std::nullopt);
        QCOMPARE(_int(json("\"\"")), std::nullopt);
        QCOMPARE(_int(json("true")), std::nullopt);
        // Twenty digits exceed the qint64 maximum of 9223372036854775807. Overflow has to give
        // nothing, not a wrapped or clamped value, and the same holds for the number 1e30.
        QCOMPARE(_int(json("\"99999999999999999999\"")), std::nullopt);
        QCOMPARE(_int(json("1e30")), std::nullopt);

        QCOMPARE(_double(json("\" 2.5e1 \"")), std::optional<double>(25));
        QCOMPARE(_double(json("3")), std::optional<double>(3));
        QCOMPARE(_double(json("\"3,5\"")), std::nullopt);
        // The text is a well-formed number, but it is too large for a double; infinity must not
        // come out.
        QCOMPARE(_double(json("\"1e999\"")), std::nullopt);
        QCOMPARE(_double(json("[1]")), std::nullopt);

        QCOMPARE(_bool(json("\"TRUE\"")), true);
        QCOMPARE(_bool(json("2")), true);
        QCOMPARE(_bool(json("0.0")), false);
        // The second argument is a fallback for values that say neither yes nor no. "0" is a clear
        // no and beats a fallback of true, whereas "yes" is not recognised and returns whatever
        // the fallback is, false when none is given.
        QCOMPARE(_bool(json("\"0\""), true), false);
        QCOMPARE(_bool(json("\"yes\""), true), true);
        QCOMPARE(_bool(json("\"yes\"")), false);
        QCOMPARE(_bool(json("null"), true), true);
        QCOMPARE(_bool(json("{}"), true), true);
    }

    void pickStopsAtPresentValues()
    {
        const QJsonObject m = obj(R"({"assignee_name": "", "assignee": "小王", "a": null, "b": 0, "c": 1})");
        // Only missing and null values are passed over. An empty string counts as present, so the
        // search ends there and never reaches the second name; reading it as text then gives
        // nothing. Zero in the third check stops the search in the same way.
        QCOMPARE(_pick(m, {"assignee_name", "assignee"}), QJsonValue(""));
        QCOMPARE(_str(_pick(m, {"assignee_name", "assignee"})), std::nullopt);
        QCOMPARE(_pick(m, {"missing", "a", "b", "c"}), QJsonValue(0));
        QVERIFY(_pick(m, {"missing", "a"}).isUndefined());
        QCOMPARE(_maps(json(R"([{"x": 1}, 2, "s", null, {"y": 2}])")).size(), 2);
        QVERIFY(_maps(json("{}")).isEmpty());
        QVERIFY(_map(json("[1]")).isEmpty());
    }

    void envelopes()
    {
        QCOMPARE(treatmentUnwrap(json(R"({"id": 3, "data": {"x": 1}})")).value("id"), QJsonValue(3));
        // The key "id" alone keeps the outer object, even when its value is null. Without that
        // key, an object under "data" is opened, but a list under "data" leaves the envelope as it
        // is.
        QCOMPARE(treatmentUnwrap(json(R"({"id": null, "data": {"x": 1}})")).contains("data"), true);
        QCOMPARE(treatmentUnwrap(json(R"({"data": {"id": 3}})")), obj(R"({"id": 3})"));
        QCOMPARE(treatmentUnwrap(json(R"({"data": [1, 2]})")), obj(R"({"data": [1, 2]})"));
        QVERIFY(treatmentUnwrap(json("[1, 2]")).isEmpty());
        QVERIFY(treatmentUnwrap(json("\"text\"")).isEmpty());

        // A list found directly under a key ends the search even when it is empty, so the entry
        // under "data" is not used. This differs from an empty list nested inside an object,
        // checked below.
        QVERIFY(treatmentList(json(R"({"items": [], "data": [{"a": 1}]})"), {"items", "data"}).isEmpty());
        QCOMPARE(treatmentList(json(R"({"data": {"items": [{"a": 1}]}})"), {"items", "data"}),
                 QList<QJsonObject>{obj(R"({"a": 1})")});
        // An empty nested result moves on to the next key.
        QCOMPARE(treatmentList(json(R"({"items": {"list": []}, "data": [{"b": 2}]})"), {"items", "data"}),
                 QList<QJsonObject>{obj(R"({"b": 2})")});
        QCOMPARE(treatmentList(json(R"([{"a": 1}, 3])"), {"items"}).size(), 1);
        QVERIFY(treatmentList(json(R"({"items": 5})"), {"items"}).isEmpty());
    }

    void titles_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("title");
        QTest::newRow("shared ending")
            << QStringList{"头孢克肟颗粒", "蒙脱石颗粒"} << "头孢克肟 + 蒙脱石 颗粒";
        QTest::newRow("one shared code point")
            << QStringList{"阿莫西林片", "甲硝唑片"} << "阿莫西林片 + 甲硝唑片";
        // Lifting the shared ending out would leave both names empty, so they stay whole.
        QTest::newRow("ending may not take a whole name") << QStringList{"片剂", "片剂"} << "片剂 + 片剂";
        QTest::newRow("blank names dropped") << QStringList{"  ", " 维生素 "} << "维生素";
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("ending blank after trimming") << QStringList{"A  ", "B  "} << "A + B";
        // Each of these letters takes two UTF-16 units. The shared ending is two code points, or
        // four units, and must be lifted out without splitting a pair.
        QTest::newRow("outside the BMP") << QStringList{"x𝒜𝒜", "y𝒜𝒜"} << "x + y 𝒜𝒜";
    }
    void titles()
    {
        QFETCH(QStringList, names);
        // QTEST fetches the expected title from the current row itself, so only the input needs
        // QFETCH.
        QTEST(treatmentTitleOf(names), "title");
    }

    void shortTitles()
    {
        // The names are split at the plus sign and shortened one by one: four characters are cut
        // to two, while the three of the last name stay whole.
        QCOMPARE(treatmentShortTitle("阿莫西林 + 甲硝唑片 + 益生菌"), QStringLiteral("阿莫 + 甲硝 + 益生菌"));
        QCOMPARE(treatmentShortTitle("阿莫西林+ +益生菌"), QStringLiteral("阿莫 + 益生菌"));
        // Eight UTF-16 units are four code points, and two of those remain. Cutting to two units
        // would leave a single letter.
        QCOMPARE(treatmentShortTitle("𝒜𝒜𝒜𝒜"), QStringLiteral("𝒜𝒜"));
        QCOMPARE(treatmentShortTitle(""), QString());
    }

    void moments()
    {
        const QDateTime at = utc(2024, 3, 5, 16, 0);
        const qint64 s = at.toSecsSinceEpoch();
        // Seconds, milliseconds and digits in text must all give the same instant. Text with a
        // zone is converted, so midnight at +08:00 on the 6th equals 16:00 UTC on the 5th; text
        // without a zone is taken as local time.
        QCOMPARE(treatmentMoment(QJsonValue(s)), std::optional(at.toLocalTime()));
        QCOMPARE(treatmentMoment(QJsonValue(s * 1000)), std::optional(at.toLocalTime()));
        QCOMPARE(treatmentMoment(QJsonValue(QString::number(s))), std::optional(at.toLocalTime()));
        QCOMPARE(treatmentMoment(json("\"2024-03-05\"")),
                 std::optional(QDateTime(QDate(2024, 3, 5), QTime(0, 0))));
        QCOMPARE(treatmentMoment(json("\"2024-03-05T16:00:00Z\"")), std::optional(at.toLocalTime()));
        QCOMPARE(treatmentMoment(json("\"2024-03-06 00:00:00+08:00\"")), std::optional(at.toLocalTime()));
        QCOMPARE(treatmentMoment(json("\"2024-03-05 08:30\"")),
                 std::optional(QDateTime(QDate(2024, 3, 5), QTime(8, 30))));
        QCOMPARE(treatmentMoment(json("\"soon\"")), std::nullopt);
        QCOMPARE(treatmentMoment(json("0")), std::nullopt);
        QCOMPARE(treatmentMoment(json("-5")), std::nullopt);
        QCOMPARE(treatmentMoment(json("true")), std::nullopt);

        QCOMPARE(treatmentBirthday(QJsonValue(QString::number(s))), std::optional(at.toLocalTime()));
        // A birthday is read from an epoch only. The same day text that gives a moment above gives
        // nothing here.
        QCOMPARE(treatmentBirthday(json("\"2024-03-05\"")), std::nullopt);
        QCOMPARE(treatmentBirthday(json("null")), std::nullopt);
        QCOMPARE(treatmentBirthday(json("[1]")), std::nullopt);
    }

    void epochOutOfRangeFails()
    {
        // The limit is 8640000000000000 ms, which is 100 million days of 86400000 ms. One more
        // must throw instead of giving nothing, so callers can tell an impossible epoch from an
        // absent one.
        QVERIFY_THROWS_EXCEPTION(std::range_error, treatmentMoment(json("8640000000000001")));
        QVERIFY_THROWS_EXCEPTION(std::range_error, treatmentMoment(json("\"8640000000000001\"")));
        QVERIFY_THROWS_EXCEPTION(std::range_error, treatmentMoment(json("1e20")));
        QVERIFY_THROWS_EXCEPTION(std::range_error, treatmentBirthday(json("9000000000000000")));
        QVERIFY_THROWS_EXCEPTION(std::range_error, TreatmentDates::parse(json("8640000000000001")));
        // The last millisecond in range still reads; seconds never leave the range.
        QVERIFY(treatmentMoment(json("8640000000000000")).has_value());
        // Read as seconds this is about 1e14 ms, far below the limit of 8.64e15.
        QVERIFY(TreatmentDates::parse(json("99999999999")).has_value());
    }
};
MEWSTEAD_TEST(TestTreatmentReaders)

class TestTreatmentDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void beijingTodayFromTheProcessClock()
    {
        // 15:59 UTC is 23:59 in Beijing, so the day is still the 5th; one minute later it is the
        // 6th.
        PinnedClock clock(utc(2024, 3, 5, 15, 59));
        QCOMPARE(TreatmentDates::beijingToday(), QDate(2024, 3, 5));
        clock.set(utc(2024, 3, 5, 16, 0));
        QCOMPARE(TreatmentDates::beijingToday(), QDate(2024, 3, 6));
        clock.set(utc(2024, 3, 5, 17, 30).toLocalTime()); // the zone of the moment plays no part
        QCOMPARE(TreatmentDates::beijingToday(), QDate(2024, 3, 6));
        clock.set(utc(2024, 12, 31, 16, 0));
        QCOMPARE(TreatmentDates::beijingToday(), QDate(2025, 1, 1));
    }

    void dayCounts()
    {
        QCOMPARE(TreatmentDates::daysBetween(QDate(2024, 2, 28), QDate(2024, 3, 1)), 2);
        QCOMPARE(TreatmentDates::daysBetween(QDate(2024, 3, 1), QDate(2024, 2, 28)), -2);
        // Two minutes apart, yet one day, because the calendar dates are compared and not the
        // elapsed time.
        QCOMPARE(TreatmentDates::daysBetween(QDateTime(QDate(2024, 3, 5), QTime(23, 59)),
                                             QDateTime(QDate(2024, 3, 6), QTime(0, 1))),
                 1);
        // Across a daylight-saving change (New York, 10 March 2024) a day is still a day.
        QCOMPARE(TreatmentDates::daysBetween(QDateTime(QDate(2024, 3, 10), QTime(0, 30)),
                                             QDateTime(QDate(2024, 3, 11), QTime(0, 10))),
                 1);
    }

    void parse_data()
    {
        QTest::addColumn<QJsonValue>("value");
        // An invalid QDate marks rows that must give nothing, and parse() turns it into an empty
        // optional before comparing.
        QTest::addColumn<QDate>("date"); // invalid: nothing
        const qint64 s = utc(2024, 3, 5, 16, 0).toSecsSinceEpoch();
        QTest::newRow("short day text") << json("\"2024-3-5\"") << QDate(2024, 3, 5);
        // Day text keeps its written date. Converted to Beijing this moment would fall on the 6th,
        // as the epoch rows below do.
        QTest::newRow("zone ignored") << json("\"2024-03-05T23:30:00Z\"") << QDate(2024, 3, 5);
        QTest::newRow("time ignored") << json("\" 2024-03-05 08:00 \"") << QDate(2024, 3, 5);
        // Days and months out of range roll over: February 2024 has 29 days, so the 30th becomes 1
        // March, and day 0 is the last day of the month before.
        QTest::newRow("overflowing day") << json("\"2024-02-30\"") << QDate(2024, 3, 1);
        QTest::newRow("month 0") << json("\"2024-00-10\"") << QDate(2023, 12, 10);
        QTest::newRow("month 13") << json("\"2024-13-01\"") << QDate(2025, 1, 1);
        QTest::newRow("day 0") << json("\"2024-03-00\"") << QDate(2024, 2, 29);
        QTest::newRow("seconds") << QJsonValue(s) << QDate(2024, 3, 6);
        QTest::newRow("milliseconds") << QJsonValue(s * 1000) << QDate(2024, 3, 6);
        QTest::newRow("seconds as text") << QJsonValue(QString::number(s)) << QDate(2024, 3, 6);
        QTest::newRow("real seconds truncated") << QJsonValue(double(s) + 0.9) << QDate(2024, 3, 6);
        // Text of digits alone is read as seconds: 20240305 s is a little over 234 days after 1
        // January 1970.
        QTest::newRow("compact digits are an epoch") << json("\"20240305\"") << QDate(1970, 8, 23);
        QTest::newRow("zero") << json("0") << QDate();
        QTest::newRow("negative") << json("-5") << QDate();
        QTest::newRow("slashes") << json("\"2024/03/05\"") << QDate();
        QTest::newRow("word") << json("\"yesterday\"") << QDate();
        QTest::newRow("blank") << json("\"  \"") << QDate();
        QTest::newRow("null") << json("null") << QDate();
        QTest::newRow("boolean") << json("true") << QDate();
        QTest::newRow("list") << json("[\"2024-03-05\"]") << QDate();
    }
    void parse()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QDate, date);
        QCOMPARE(TreatmentDates::parse(value), date.isValid() ? std::optional(date) : std::nullopt);
    }

    void encode()
    {
        QCOMPARE(TreatmentDates::encode(QDate(999, 3, 5)), QStringLiteral("0999-03-05"));
        QCOMPARE(TreatmentDates::encode(QDate(2024, 12, 31)), QStringLiteral("2024-12-31"));
        QCOMPARE(TreatmentDates::md(QDate(2024, 3, 5)), QStringLiteral("03-05"));
        // Year 0 of a day text is the year before year 1, and writes back as 0000.
        const std::optional<QDate> zero = TreatmentDates::parse(json("\"0000-03-05\""));
        // QDate has no year 0 and counts from -1 straight to 1, so the parser has to map the year
        // to get a valid date. QVERIFY leaves the slot on failure, which keeps the dereference
        // below from touching an empty optional.
        QVERIFY(zero && zero->isValid());
        QCOMPARE(TreatmentDates::encode(*zero), QStringLiteral("0000-03-05"));
    }
};
MEWSTEAD_TEST(TestTreatmentDates)
#include "test_treatment_dates.moc"
