// The shop statistics: money without decimals, change tones, the goods ranking
// and the e-commerce figures over the latest orders, the visit trend's series.
#include "shared/domain/finance/shop_stats.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

#include <limits>

using namespace finance;
using domain_test::jv;

namespace {
// Turns the text of a JSON array into the order list the functions under test take. An element
// that is not an object would become an empty object, because toObject() gives one for any other
// kind of value, so it would still count as an order.
QList<QJsonObject> orders(const char *json)
{
    QList<QJsonObject> out;
    // toArray() returns by value, so the array outlives the temporary that jv() hands back and
    // stays alive for the whole loop.
    for (const QJsonValue &v : jv(json).toArray())
        out << v.toObject();
    return out;
}
} // namespace

// Qt Test fills the rows of money() from money_data(), matching them by name, so the two must be
// renamed together. Q_OBJECT in a .cpp file also needs the .moc include at the end.
class TestShopStats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void money_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("text");
        // Halves round away from zero: 0.5 gives 1 here and -0.5 gives -1 below. Rounding to even
        // would turn both into 0.
        QTest::newRow("half up") << 0.5 << "1";
        QTest::newRow("down") << 1234.4 << "1,234";
        QTest::newRow("millions") << 1234567.5 << "1,234,568";
        QTest::newRow("three digits") << 999.0 << "999";
        QTest::newRow("thousand") << 1000.0 << "1,000";
        QTest::newRow("negative half") << -0.5 << "-1";
        // Beyond what a whole number of 64 bits holds: the one "too large" text, never a wrapped figure.
        QTest::newRow("1e308") << 1e308 << "金额过大,无法显示";
        QTest::newRow("1e19") << 1e19 << "金额过大,无法显示";
        // Just above 2^63, which is about 9.223e18, so a limit set too loosely shows up here.
        QTest::newRow("9.3e18") << 9.3e18 << "金额过大,无法显示";
        QTest::newRow("-1e19") << -1e19 << "金额过大,无法显示";
        QTest::newRow("infinity") << qInf() << "金额过大,无法显示";
        // NaN compares false with every number, so a plain "is it too big" test would let it
        // through to the integer conversion.
        QTest::newRow("not a number") << qQNaN() << "金额过大,无法显示";
        // Doubles of this size are 1024 apart, which makes 2^63 - 1024 the largest one that still
        // fits.
        QTest::newRow("just below 2^63") << 9223372036854774784.0 << "9,223,372,036,854,774,784";
        // The lower limit itself is a valid qint64, so it is printed, while +2^63 would not fit.
        QTest::newRow("-2^63") << -9223372036854775808.0 << "-9,223,372,036,854,775,808";
    }
    void money()
    {
        QFETCH(double, x);
        QFETCH(QString, text);
        QCOMPARE(fmtMoney(x), text);
    }

    void tones()
    {
        QCOMPARE(rateTone(u"+12%"_qs), RateTone::up);
        QCOMPARE(rateTone(u"-3%"_qs), RateTone::down);
        QCOMPARE(rateTone(QString()), RateTone::neutral);
        QCOMPARE(rateTone(u"持平"_qs), RateTone::neutral);
    }

    void ranking()
    {
        // Traced through: 猫粮 collects 120.5 + 30 = 150.5 and 2 + 1 = 3 pieces, with numbers
        // written as text counted too. The bare 7 is skipped. The item without a name is listed as
        // 商品, and its unreadable amount counts as 0, which puts it behind 冻干 with 60.
        const QList<GoodsEntry> r = goodsRanking(orders(
            "[{'status': 1, 'items': [{'goods_name': '猫粮', 'total_amount': '120.5', 'quantity': 2}, 7]},"
            " {'status': 4, 'items': [{'goods_name': '猫砂', 'total_amount': 999, 'quantity': 9}]},"
            " {'status': 3, 'items': [{'goods_name': '猫粮', 'total_amount': 30, 'quantity': '1'},"
            "                         {'total_amount': 'abc', 'quantity': 1}, {'goods_name': '冻干', 'total_amount': 60}]}]"));
        QCOMPARE(r.size(), 3); // the status-4 order adds nothing
        QCOMPARE(r.at(0).name, u"猫粮"_qs);
        QCOMPARE(r.at(0).amount, 150.5);
        QCOMPARE(r.at(0).quantity, std::optional<qint64>(3));
        QCOMPARE(r.at(1).name, u"冻干"_qs);
        QCOMPARE(r.at(2).name, u"商品"_qs);
        QCOMPARE(r.at(2).amount, 0.0);
        // Quantities that add up past 64 bits are no count; amounts that add up to no number go last.
        const QList<GoodsEntry> big = goodsRanking(orders(
            "[{'status': 1, 'items': [{'goods_name': '猫粮', 'total_amount': 1e308, 'quantity': 9223372036854775807},"
            "                         {'goods_name': '猫粮', 'total_amount': 1e308, 'quantity': 1},"
            "                         {'goods_name': '冻干', 'total_amount': 1e308}, {'goods_name': '冻干', 'total_amount': -1e308},"
            "                         {'goods_name': '猫砂', 'total_amount': 5, 'quantity': -9223372036854775808}]}]"));
        // 猫粮 adds up to infinity and leads, but its count of 2^63 - 1 plus 1 overflows and becomes
        // nullopt. 猫砂 follows with 5, and its lowest possible qint64 is still a valid count. 冻干
        // cancels out to 0 and comes last.
        QCOMPARE(big.size(), 3);
        QCOMPARE(big.at(0).name, u"猫粮"_qs);
        QCOMPARE(big.at(0).quantity, std::nullopt);
        QCOMPARE(big.at(1).name, u"猫砂"_qs);
        QCOMPARE(big.at(1).quantity, std::optional<qint64>(std::numeric_limits<qint64>::min()));
        QCOMPARE(big.at(2).name, u"冻干"_qs);
    }

    void figures()
    {
        const EcommerceFigures f = ecommerceFigures(orders(
            "[{'status': 1, 'pay_price': '100'}, {'status': 3, 'pay_price': 50, 'refund_price': 20},"
            " {'status': 4, 'pay_price': 999}, {'status': 0, 'pay_price': 5}]"));
        QCOMPARE(f.orders, 4);
        QCOMPARE(f.dealt, 2);
        // Only the orders with status 1 and 3 enter the sum: 100 + 50 = 150, and 150 / 2 = 75 on
        // average. The refund of 20 is reported separately and not taken off.
        QCOMPARE(f.gmv, 150.0);
        QCOMPARE(f.average, 75.0);
        QCOMPARE(f.refunds, 20.0);
        QCOMPARE(f.paid, 3); // status 4 counts as paid
        QCOMPARE(f.shipped, 1);
        QCOMPARE(f.completed, 1);
        const EcommerceFigures none = ecommerceFigures(orders("[{'status': 0}]"));
        QCOMPARE(none.gmv, 0.0);
        // With no dealt order the average has to be 0; dividing 0.0 by 0 would give NaN.
        QCOMPARE(none.average, 0.0);
    }

    void trend()
    {
        const QJsonObject t = jv("{'dates': ['2026-06-01', '06-02'], 'pv': [3, '4'], 'uv': [0, 0]}").toObject();
        // A leading year is cut from the label, and a date that has none stays as it is.
        QCOMPARE(trendLabels(t), (QStringList{u"06-01"_qs, u"06-02"_qs}));
        QCOMPARE(trendSeries(t, 0), (QList<double>{3, 4}));
        // Index 1 picks the uv values. A series of nothing but zeros counts as empty even though
        // it has labels.
        QVERIFY(trendEmpty(trendLabels(t), trendSeries(t, 1)));
        QVERIFY(trendEmpty({}, {}));
        QVERIFY(!trendEmpty(trendLabels(t), trendSeries(t, 0)));
    }
};
MEWSTEAD_TEST(TestShopStats)

#include "test_shop_stats.moc"
