// The checked figures every view formats service data through: rounding that refuses
// what 64 bits cannot hold, sums that refuse to wrap, magnitudes and shares.
#include "shared/core/utils/figure_text.h"
#include "tests/support/test_registry.h"

#include <QTest>

#include <limits>

namespace {
// Carries an optional into a table cell: an empty optional becomes an invalid QVariant, which is
// how the rows write "no value", and a filled one compares equal to the row's QVariant of a 64-bit
// integer.
QVariant opt(std::optional<qint64> v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
} // namespace

// Qt Test runs each `_data` slot first and then calls the slot of the same name once per row;
// `magnitudes` has no table and runs once.
class TestFigureText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numbers_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QVariant>("rounded");   // none: too large
        QTest::addColumn<QVariant>("truncated");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("yuan");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("signedPercent");
        // `wholeYuan` answers with the first text and both percent forms with the second wherever
        // `rounded` has no value, so these three return readable text for such input as well.
        const QString money = QStringLiteral("金额过大,无法显示");
        const QString other = QStringLiteral("数值过大,无法显示");
        QTest::newRow("half away from zero") << 2.5 << QVariant(3LL) << QVariant(2LL) << "3" << "¥3" << "3%" << "+3%";
        QTest::newRow("negative half") << -2.5 << QVariant(-3LL) << QVariant(-2LL) << "-3" << "¥-3" << "-3%" << "-3%";
        // This is the largest double below 0.5. Adding 0.5 to it gives exactly 1.0 in double
        // arithmetic, so rounding by floor(x + 0.5) would yield 1 instead of 0. The plus sign
        // stays although the rounded figure is 0.
        QTest::newRow("just below a half") << 0.49999999999999994 << QVariant(0LL) << QVariant(0LL) << "0" << "¥0" << "0%"
                                           << "+0%";
        // The counterpart of the row above: -0.3 also rounds to 0 but gets neither a plus nor a
        // minus, so the rounded figure alone cannot decide the sign.
        QTest::newRow("a fall to nothing") << -0.3 << QVariant(0LL) << QVariant(0LL) << "0" << "¥0" << "0%" << "0%";
        // Only `grouped` and `wholeYuan` put in thousands separators; the percent forms print bare
        // digits.
        QTest::newRow("groups") << 1234567.5 << QVariant(1234568LL) << QVariant(1234567LL) << "1,234,568" << "¥1,234,568"
                                << "1234568%" << "+1234568%";
        // -2^63 is exact as a double and is the smallest qint64, so the lower bound belongs to the
        // accepted range.
        QTest::newRow("-2^63") << -9223372036854775808.0 << QVariant(kMin) << QVariant(kMin) << "-9,223,372,036,854,775,808"
                               << "¥-9,223,372,036,854,775,808" << "-9223372036854775808%" << "-9223372036854775808%";
        // The first double past the range. `kMax` has no exact double and converts to 2^63, so a
        // check written as x <= double(kMax) would let this value through to a cast that C++
        // leaves undefined.
        QTest::newRow("2^63") << 9223372036854775808.0 << QVariant() << QVariant() << "" << money << other << other;
        QTest::newRow("9.3e18") << 9.3e18 << QVariant() << QVariant() << "" << money << other << other;
        QTest::newRow("1e19") << 1e19 << QVariant() << QVariant() << "" << money << other << other;
        QTest::newRow("-1e308") << -1e308 << QVariant() << QVariant() << "" << money << other << other;
        QTest::newRow("infinity") << qInf() << QVariant() << QVariant() << "" << money << other << other;
        // NaN makes every ordered comparison false, so a check that only rejects x < low or x >=
        // high would accept it.
        QTest::newRow("not a number") << qQNaN() << QVariant() << QVariant() << "" << money << other << other;
    }
    void numbers()
    {
        QFETCH(double, x);
        QTEST(opt(figure::rounded(x)), "rounded");
        QTEST(opt(figure::truncated(x)), "truncated");
        // An empty optional is folded into an empty string here, which is why the too-large rows
        // hold "" in this column.
        QTEST(figure::grouped(x).value_or(QString()), "grouped");
        QTEST(figure::wholeYuan(x), "yuan");
        QTEST(figure::percent(x), "percent");
        QTEST(figure::signedPercent(x), "signedPercent");
    }

    void sumsAndMagnitudes_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<QVariant>("sum");
        QTest::newRow("plain") << QVariant(2LL) << QVariant(3LL) << QVariant(5LL);
        QTest::newRow("up to the largest") << QVariant(kMax - 1) << QVariant(1LL) << QVariant(kMax);
        // One more than the row above: the answer is no value, where a wrapped sum would have been
        // `kMin`.
        QTest::newRow("past the largest") << QVariant(kMax) << QVariant(1LL) << QVariant();
        QTest::newRow("past the smallest") << QVariant(kMin) << QVariant(-1LL) << QVariant();
        // A missing operand is not counted as 0: none plus 1 is none, not 1.
        QTest::newRow("none stays none") << QVariant() << QVariant(1LL) << QVariant();
    }
    void sumsAndMagnitudes()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        // The reverse of `opt`: an invalid cell becomes an empty optional again before the call.
        const auto of = [](const QVariant &v) { return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt; };
        QTEST(opt(figure::add(of(a), of(b))), "sum");
    }

    void magnitudes()
    {
        // The magnitude of `kMin` is 2^63, one more than a qint64 holds, so negating it in that
        // type would overflow.
        QCOMPARE(figure::magnitude(kMin), u"9223372036854775808"_qs);
        QCOMPARE(figure::magnitude(kMax), u"9223372036854775807"_qs);
        QCOMPARE(figure::magnitude(-5), u"5"_qs);
        QCOMPARE(figure::magnitude(0), u"0"_qs);
    }
};
MEWSTEAD_TEST(TestFigureText)

#include "test_figure_text.moc"
