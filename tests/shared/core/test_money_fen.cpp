/*
 * Checks amounts held as whole fen, 100 to the yuan. `yuan` prints them, `read` takes one from a
 * JSON object that may give fen or yuan, and `parseYuan` reads what a user typed. `refusal`
 * explains why typed text was turned down, so its rows have to agree with the limits of
 * `parseYuan`. In the tables a null QVariant means that no amount was found.
 */
#include "tests/support/test_registry.h"

#include "shared/core/utils/money_fen.h"

#include <QJsonDocument>
#include <QTest>
#include <limits>

namespace {
// Expected fen, or a null QVariant for "nothing".
QVariant fen(qint64 v)
{
    return QVariant::fromValue(v);
}
// Lets the optional results of `read` and `parseYuan` be compared with cells made by `fen`.
QVariant asVariant(std::optional<qint64> v)
{
    return v ? fen(*v) : QVariant();
}
} // namespace

class TestMoneyFen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void yuan_data()
    {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12345") << qint64(12345) << QStringLiteral("123.45");
        QTest::newRow("5") << qint64(5) << QStringLiteral("0.05");
        // Integer division gives -5 / 100 = 0, which has no sign, so the minus has to be written
        // separately from the yuan part.
        QTest::newRow("-5") << qint64(-5) << QStringLiteral("-0.05");
        QTest::newRow("-1") << qint64(-1) << QStringLiteral("-0.01");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0.00");
        QTest::newRow("-100") << qint64(-100) << QStringLiteral("-1.00");
        // This value has no positive counterpart in a qint64, so the digits cannot be had by
        // negating it first.
        QTest::newRow("most negative") << std::numeric_limits<qint64>::min()
                                       << QStringLiteral("-92233720368547758.08");
    }
    void yuan()
    {
        QFETCH(qint64, fen);
        QFETCH(QString, expected);
        QCOMPARE(MoneyFen::yuan(fen), expected);
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariant>("expected");
        // `price_fen` wins when both fields are usable: the result is 1234, not the 9900 that a
        // price of 99 yuan would give.
        QTest::newRow("price_fen integer") << QByteArray(R"({"price_fen": 1234, "price": 99})") << fen(1234);
        QTest::newRow("price_fen half rounds up") << QByteArray(R"({"price_fen": 12.5})") << fen(13);
        // Halves move away from zero on both sides, so 12.5 gives 13 and -12.5 gives -13.
        QTest::newRow("price_fen negative half away from zero") << QByteArray(R"({"price_fen": -12.5})") << fen(-13);
        QTest::newRow("price_fen text") << QByteArray(R"({"price_fen": " 250 "})") << fen(250);
        QTest::newRow("price_fen text not octal") << QByteArray(R"({"price_fen": "010"})") << fen(10);
        // Text that is not a number does not end the search: "3.5" is then read as yuan and gives
        // 350 fen.
        QTest::newRow("bad price_fen text falls to price text")
            << QByteArray(R"({"price_fen": "abc", "price": "3.5"})") << fen(350);
        QTest::newRow("null price_fen falls to price") << QByteArray(R"({"price_fen": null, "price": 2.5})") << fen(250);
        // A real price is first written with two decimals, so 9.999 becomes 10.00 and then 1000
        // fen. Typed text with three decimals is refused instead, as the `parseYuan` rows show.
        QTest::newRow("price real written with two decimals") << QByteArray(R"({"price": 9.999})") << fen(1000);
        QTest::newRow("price whole number") << QByteArray(R"({"price": 12})") << fen(1200);
        QTest::newRow("price text with yen and comma") << QByteArray(R"({"price": "¥1,234.5"})") << fen(123450);
        // A negative price in yuan counts as nothing, although a negative `price_fen` is accepted
        // above.
        QTest::newRow("negative price") << QByteArray(R"({"price": -3})") << QVariant();
        QTest::newRow("bad price_fen, no price") << QByteArray(R"({"price_fen": "abc"})") << QVariant();
        QTest::newRow("price of another type") << QByteArray(R"({"price": true})") << QVariant();
        QTest::newRow("empty map") << QByteArray("{}") << QVariant();
    }
    void read()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariant, expected);
        QCOMPARE(asVariant(MoneyFen::read(QJsonDocument::fromJson(json).object())), expected);
    }

    void parseYuan_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("yen, grouping, one decimal") << QStringLiteral("¥1,234.5") << fen(123450);
        // The no-break space at the end is dropped like an ordinary blank, and the full-width
        // point separates the decimals.
        QTest::newRow("full-width yen, blanks, full-width point") << QStringLiteral(" ￥ 3．5\u00a0") << fen(350);
        // The ideographic full stop serves as a decimal point, and a single decimal means tenths:
        // 12。3 is 1230 fen, not 1203.
        QTest::newRow("ideographic full stop") << QStringLiteral("12。3") << fen(1230);
        // Either side of the point may be empty, as here and in the next row, but not both: the
        // lone stop further down gives nothing.
        QTest::newRow("no integer digits") << QStringLiteral(".5") << fen(50);
        QTest::newRow("trailing point") << QStringLiteral("8.") << fen(800);
        QTest::newRow("full-width comma is grouping") << QStringLiteral("1，234") << fen(123400);
        // Seven integer digits are the most that is read, which makes 9,999,999.99 the largest
        // amount; the next row has eight and is refused.
        QTest::newRow("seven integer digits") << QStringLiteral("1234567.89") << fen(123456789);
        QTest::newRow("eight integer digits") << QStringLiteral("12345678") << QVariant();
        QTest::newRow("three decimals") << QStringLiteral("1.234") << QVariant();
        QTest::newRow("lone ideographic stop") << QStringLiteral("。") << QVariant();
        QTest::newRow("empty") << QString() << QVariant();
        QTest::newRow("signed") << QStringLiteral("-3") << QVariant();
        QTest::newRow("two points") << QStringLiteral("1.2.3") << QVariant();
        // Only the full-width signs are folded, not the digits, so this is refused.
        QTest::newRow("full-width digits") << QStringLiteral("１２") << QVariant();
        QTest::newRow("letters") << QStringLiteral("12元") << QVariant();
    }
    void parseYuan()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, expected);
        QCOMPARE(asVariant(MoneyFen::parseYuan(typed)), expected);
    }

    // A typed amount the record cannot hold says why; nothing is cut or rounded.
    void refusal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason"); // empty: it reads
        QTest::newRow("the largest") << QStringLiteral("9999999.99") << QString();
        // Empty text gets no reason even though `parseYuan` finds no amount in it, so a caller
        // must not take a missing reason as proof of an amount.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("eleven digits") << QStringLiteral("99,999,999,999") << QStringLiteral("最多 9,999,999.99 元");
        // With both faults present, the size is reported before the decimals.
        QTest::newRow("eleven digits, three decimals") << QStringLiteral("99999999999.999") << QStringLiteral("最多 9,999,999.99 元");
        QTest::newRow("three decimals") << QStringLiteral("12.345") << QStringLiteral("最多两位小数(到分)");
        QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("不是有效金额");
        QTest::newRow("signed") << QStringLiteral("-3") << QStringLiteral("不是有效金额");
    }
    void refusal()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        // No reason and an empty reason look the same after this, which suits the table because
        // its real reasons all have text.
        QCOMPARE(MoneyFen::refusal(typed).value_or(QString()), reason);
    }
};
MEWSTEAD_TEST(TestMoneyFen)
#include "test_money_fen.moc"
