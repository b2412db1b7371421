/*
 * Checks three readers that take a value from a JSON object whose field may have an unexpected
 * type: `mapStr` for text, `mapInt` for whole numbers and `mapDate` for days. Each row wraps one
 * value under the same key through `with`, calls the reader and compares the result. Unusable
 * values must end in the fallback, or in empty text for dates.
 */
#include "tests/support/test_registry.h"

#include "shared/core/utils/loose_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {
const QString kKey = QStringLiteral("k");

// An undefined value yields an object without the key, so the "absent" rows test a missing field
// while the "null" rows test a field that is there and holds null.
QJsonObject with(const QJsonValue &v)
{
    return v.isUndefined() ? QJsonObject{} : QJsonObject{{kKey, v}};
}
} // namespace

class TestLooseJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mapStr_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << QJsonValue(QStringLiteral("x")) << QStringLiteral("x");
        QTest::newRow("integer") << QJsonValue(12) << QStringLiteral("12");
        QTest::newRow("real") << QJsonValue(3.25) << QStringLiteral("3.25");
        QTest::newRow("boolean") << QJsonValue(false) << QStringLiteral("false");
        // The list is written with a blank after the comma, unlike compact JSON, which would give
        // [1,2].
        QTest::newRow("list") << QJsonValue(QJsonArray{1, 2}) << QStringLiteral("[1, 2]");
        // Empty text counts as no value and takes the fallback, just as null and a missing key do.
        QTest::newRow("empty text") << QJsonValue(QString()) << QStringLiteral("fb");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QStringLiteral("fb");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QStringLiteral("fb");
    }
    void mapStr()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        // The leading :: is needed because this slot has the same name as the function under test;
        // without it the lookup would find the slot, which takes no arguments.
        QCOMPARE(::mapStr(with(value), kKey, QStringLiteral("fb")), expected);
    }

    void mapStrDefaultFallbackIsEmpty() { QCOMPARE(::mapStr(QJsonObject{}, kKey), QString()); }

    void mapInt_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("expected");
        // 2^40 does not fit in 32 bits, so this row fails if the value passes through an int on
        // its way.
        QTest::newRow("integer") << QJsonValue(qint64(1) << 40) << (qint64(1) << 40);
        QTest::newRow("real truncated") << QJsonValue(7.9) << qint64(7);
        QTest::newRow("negative real truncated toward zero") << QJsonValue(-3.99) << qint64(-3);
        QTest::newRow("text") << QJsonValue(QStringLiteral("12")) << qint64(12);
        QTest::newRow("text with blanks") << QJsonValue(QStringLiteral(" 42 ")) << qint64(42);
        QTest::newRow("signed text") << QJsonValue(QStringLiteral("-8")) << qint64(-8);
        // The 0x prefix selects base 16, but a leading zero does not select base 8: "010" in the
        // next row is 10, not 8.
        QTest::newRow("hex text") << QJsonValue(QStringLiteral("0x10")) << qint64(16);
        QTest::newRow("leading zero is decimal") << QJsonValue(QStringLiteral("010")) << qint64(10);
        // A real number 7.9 is cut to 7, but the text "7.9" is not a whole number and takes the
        // fallback.
        QTest::newRow("decimal text") << QJsonValue(QStringLiteral("7.9")) << qint64(-1);
        QTest::newRow("empty text") << QJsonValue(QString()) << qint64(-1);
        QTest::newRow("too large text") << QJsonValue(QStringLiteral("99999999999999999999")) << qint64(-1);
        QTest::newRow("too large real") << QJsonValue(1e30) << qint64(-1);
        // A boolean is not read as 1 or 0.
        QTest::newRow("boolean") << QJsonValue(true) << qint64(-1);
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << qint64(-1);
    }
    void mapInt()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, expected);
        // The fallback is -1, so a row expecting -1 means that the value was refused.
        QCOMPARE(::mapInt(with(value), kKey, -1), expected);
    }

    void mapDate_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        // This instant is 2024-03-04 16:00 UTC, which is midnight on 5 March at UTC+8, so the
        // expected day depends on the offset used for the conversion.
        QTest::newRow("milliseconds") << QJsonValue(qint64(1'709'568'000'000)) << QStringLiteral("2024-03-05");
        // The same instant counted in seconds; the reader has to tell the unit from the size of
        // the number.
        QTest::newRow("seconds") << QJsonValue(qint64(1'709'568'000)) << QStringLiteral("2024-03-05");
        QTest::newRow("real milliseconds") << QJsonValue(1'709'568'000'000.5) << QStringLiteral("2024-03-05");
        // A positive count too large for a date gives empty text, whereas 0 and -5 below come back
        // as their own digits.
        QTest::newRow("beyond every date") << QJsonValue(qint64(9'000'000'000'000'000)) << QString();
        QTest::newRow("zero") << QJsonValue(0) << QStringLiteral("0");
        QTest::newRow("negative") << QJsonValue(-5) << QStringLiteral("-5");
        QTest::newRow("short text unchanged") << QJsonValue(QStringLiteral("2024-3-5")) << QStringLiteral("2024-3-5");
        // Text is cut to its first ten characters without being parsed, which is why "2024-3-5"
        // above stays as it is.
        QTest::newRow("date-time text cut") << QJsonValue(QStringLiteral("2024-03-05 12:00:00"))
                                            << QStringLiteral("2024-03-05");
        // The emoji takes the tenth and eleventh UTF-16 units, so a cut at ten would leave half of
        // it; the result stops at nine.
        QTest::newRow("cut keeps surrogate pairs whole")
            << QJsonValue(QStringLiteral("123456789\U0001F431x")) << QStringLiteral("123456789");
        QTest::newRow("boolean") << QJsonValue(true) << QStringLiteral("true");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString();
    }
    void mapDate()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QCOMPARE(::mapDate(with(value), kKey), expected);
    }
};
MEWSTEAD_TEST(TestLooseJson)
#include "test_loose_json.moc"
