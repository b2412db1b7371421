// The row and detail texts of orders and goods: money, variants, the
// timeline, images and specs sent as lists or as JSON text.
#include "shared/domain/shop/goods_rows.h"
#include "shared/domain/shop/order_rows.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace shop;

class TestShopRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row holds one JSON value and the two texts expected of it. Whole yuan show without
    // decimals and other amounts with two, so 99 stays "99" while 0.1 becomes "0.10".
    void money_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("goods");
        QTest::newRow("99") << QJsonValue(99) << "99" << "¥99";
        // Amounts may come as text, and blanks around the number are ignored.
        QTest::newRow("99.5 text") << QJsonValue(" 99.5 ") << "99.50" << "¥99.50";
        QTest::newRow("0.1") << QJsonValue(0.1) << "0.10" << "¥0.10";
        // Text that does not read as a number counts as 0, just like a missing value; a leading
        // "¥" is enough for that.
        QTest::newRow("unreadable") << QJsonValue("¥12") << "0" << "¥0";
        QTest::newRow("missing") << QJsonValue() << "0" << "¥0";
        // Never hundreds of digits: the one "too large" text, without a "¥" before it.
        QTest::newRow("1e308") << QJsonValue(1e308) << "金额过大,无法显示" << "金额过大,无法显示";
        // 93000000000000000 yuan is 9.3e18 fen, above the signed 64-bit limit of about 9.22e18.
        QTest::newRow("a text past 64 bits of fen") << QJsonValue("93000000000000000") << "金额过大,无法显示"
                                                    << "金额过大,无法显示";
        // 9e16 yuan is 9e18 fen, which still fits, so the digits are written out in full.
        QTest::newRow("just within") << QJsonValue(90000000000000000.0) << "90000000000000000" << "¥90000000000000000";
    }
    void money()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, order);
        QFETCH(QString, goods);
        QCOMPARE(orderMoney(value), order);
        QCOMPARE(goodsYuan(value), goods);
    }

    void orderTexts()
    {
        // An empty pay_price counts as absent, so the amount falls through to total_amount.
        QCOMPARE(orderListAmount(QJsonObject{{"pay_price", ""}, {"total_amount", 12}}), u"12"_qs);
        QCOMPARE(orderListAmount(QJsonObject{}), QString());
        // A missing order number shows as "—", a count of 0 drops its part, and the time is cut to
        // its date.
        QCOMPARE(orderRowSubtitle(QJsonObject{{"product_count", 0}, {"created_at", "2024-03-02 10:00"}}),
                 u"— · 2024-03-02"_qs);
        // With no created_at the last separator stays, so the expected text ends in a blank.
        QCOMPARE(orderRowSubtitle(QJsonObject{{"order_no", "SO1"}, {"product_count", "3"}}), u"SO1 · 3 件 · "_qs);
        QCOMPARE(orderRowTitle(QJsonObject{{"contact_name", "李先生"}}), u"李先生"_qs);
        QCOMPARE(orderHeading(QJsonObject{{"id", "12"}}), u"订单 #12"_qs);
        // Values keep the order of the text. A QJsonObject sorts its keys and would put 尺码 before
        // 颜色, giving "L · 白".
        QCOMPARE(orderSpecText("{\"颜色\":\"白\", \"尺码\" : \"L\"}"), u"白 · L"_qs);
        QCOMPARE(orderSpecText("{}"), QString());
        QCOMPARE(orderSpecText("白色 L 码"), u"白色 L 码"_qs);
        QCOMPARE(orderTimeline(QJsonObject{}), QList<TimelineEntry>{});
        // An empty time adds no entry, so the finish step is absent here.
        QCOMPARE(orderTimeline(QJsonObject{{"pay_time", "2024-03-02 10:00:00"}, {"finish_time", ""}}),
                 (QList<TimelineEntry>{{"付款", "2024-03-02"}}));
        QCOMPARE(orderStatusTone("refunded"), OrderTone::neutral);
        QCOMPARE(orderStatusTone("to_pickup"), OrderTone::accent);
    }

    void goodsTexts()
    {
        QCOMPARE(goodsImages(QJsonValue("[\"a.jpg\", \"b.jpg\"]")), (QStringList{"a.jpg", "b.jpg"}));
        // Plain text that is not a JSON list gives no image; it is not taken as a single file
        // name.
        QCOMPARE(goodsImages(QJsonValue("a.jpg")), QStringList());
        QCOMPARE(goodsImages(QJsonArray{"a.jpg"}), QStringList{"a.jpg"});
        // The bare 3 is dropped. The map without a name is kept under the label "规格", and its
        // values, not being a list, become empty text.
        QCOMPARE(goodsSpecs(QJsonValue("[{\"name\": \"口味\", \"values\": [\"鸡\", \"鱼\"]}, 3, {\"values\": 1}]")),
                 (QList<GoodsSpec>{{"口味", "鸡 / 鱼"}, {"规格", ""}}));
        QCOMPARE(goodsSpecs(QJsonValue("{oops")), QList<GoodsSpec>{});
        QVERIFY(goodsIsOnSale(QJsonObject{{"status", "1"}}));
        QVERIFY(!goodsIsOnSale(QJsonObject{{"status", 2}}));
    }
};
MEWSTEAD_TEST(TestShopRows)

#include "test_shop_rows.moc"
