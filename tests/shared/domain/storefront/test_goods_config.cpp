/*
 * Checks how loosely typed shop JSON becomes goods page settings and sample goods. One part
 * decides whether a configuration still holds nothing but the defaults, starting from pristine()
 * and altering one key per row. The rest feeds prices, image lists, goods objects and page
 * settings to their readers and compares the cleaned values, fallbacks included.
 */
#include "shared/domain/storefront/settings/goods_config.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace storefront;

namespace {

// These nine values together count as unconfigured. A changed default in the checked code has to
// be changed here too, or the first data row fails.
QJsonObject pristine()
{
    return QJsonObject{{"show_sales", 0},     {"show_stock", 0},       {"list_layout", "vertical"},
                       {"card_style", "card"}, {"default_sort", "created_at"}, {"page_size", 20},
                       {"title_en", "PREMIUM SELECTION"}, {"title_zh", "甄选好物"}, {"show_title", 1}};
}

} // namespace

class TestGoodsConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unconfigured_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("unconfigured");
        // The empty key leaves the object as pristine() built it.
        QTest::newRow("all nine defaults") << QString() << QJsonValue() << true;
        QTest::newRow("sales on") << "show_sales" << QJsonValue(1) << false;
        // The type matters as well as the value: the text "0" is not the number 0, so the page
        // counts as configured.
        QTest::newRow("sales as text") << "show_sales" << QJsonValue("0") << false;
        QTest::newRow("left side") << "list_layout" << QJsonValue("horizontal") << false;
        QTest::newRow("page size 21") << "page_size" << QJsonValue(21) << false;
        QTest::newRow("own title") << "title_zh" << QJsonValue("好物") << false;
        QTest::newRow("no title shown") << "show_title" << QJsonValue(0) << false;
        // An undefined value tells the test to remove the key, and a missing default is enough to
        // count as configured.
        QTest::newRow("sort missing") << "default_sort" << QJsonValue(QJsonValue::Undefined) << false;
    }
    void unconfigured()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject c = pristine();
        if (value.isUndefined())
            c.remove(key);
        else if (!key.isEmpty())
            c.insert(key, value);
        QTEST(goodsLooksUnconfigured(c), "unconfigured");
    }

    void money_data()
    {
        QTest::addColumn<QJsonValue>("price");
        QTest::addColumn<QString>("text");
        // A fraction is written with two decimals, while a whole price such as 128.0 gets none.
        QTest::newRow("99.5") << QJsonValue(99.5) << "99.50";
        QTest::newRow("text 128") << QJsonValue("128") << "128";
        QTest::newRow("whole real") << QJsonValue(128.0) << "128";
        // Zero, negative, absent and unreadable prices all give an empty text rather than "0".
        QTest::newRow("0") << QJsonValue(0) << "";
        QTest::newRow("negative") << QJsonValue(-3) << "";
        QTest::newRow("none") << QJsonValue() << "";
        QTest::newRow("unreadable") << QJsonValue("abc") << "";
    }
    void money()
    {
        QFETCH(QJsonValue, price);
        QTEST(goodsMoney(price), "text");
    }

    void firstImage_data()
    {
        QTest::addColumn<QJsonValue>("images");
        QTest::addColumn<QString>("url");
        // The first entry is used, with the spaces around it trimmed.
        QTest::newRow("texts") << QJsonValue(QJsonArray{" https://a/1.jpg ", "https://a/2.jpg"}) << "https://a/1.jpg";
        QTest::newRow("maps") << QJsonValue(QJsonArray{QJsonObject{{"url", "https://a/m.jpg"}}}) << "https://a/m.jpg";
        // A text is accepted when it holds a JSON list; a bare address, as in the next row, gives
        // nothing.
        QTest::newRow("json text of maps") << QJsonValue("[{\"url\":\"https://a/t.jpg\"}]") << "https://a/t.jpg";
        QTest::newRow("plain address text") << QJsonValue("https://a/p.jpg") << "";
        QTest::newRow("empty list") << QJsonValue(QJsonArray{}) << "";
        QTest::newRow("number") << QJsonValue(3) << "";
        QTest::newRow("list of numbers") << QJsonValue(QJsonArray{1}) << "";
    }
    void firstImage()
    {
        QFETCH(QJsonValue, images);
        QTEST(goodsFirstImage(images), "url");
    }

    void sampleGoods()
    {
        // Counts are cut, not rounded: "12.9" gives 12 and 4.7 gives 4. Goods without specs or
        // skus count as having one spec.
        MiniGoods g = miniGoodsOf(QJsonObject{{"name", " 猫粮 "}, {"price", 99.5}, {"sales", "12.9"}, {"stock", 4.7}});
        QCOMPARE(g.name, u"猫粮"_qs);
        QCOMPARE(g.priceText, u"99.50"_qs);
        QCOMPARE(g.sales, 12);
        QCOMPARE(g.stock, 4);
        QCOMPARE(g.specCount, 1);
        // When both sales fields are present, sales_count is used, so the result is 3 and not 9. A
        // null name reads as empty.
        g = miniGoodsOf(QJsonObject{{"sales_count", 3}, {"sales", 9}, {"specs", QJsonArray{1, 2}}, {"name", QJsonValue()}});
        QCOMPARE(g.sales, 3);
        QCOMPARE(g.specCount, 2);
        QCOMPARE(g.name, QString());
        // With both lists present, the count is the length of skus, 4, not that of specs.
        g = miniGoodsOf(QJsonObject{{"skus", QJsonArray{1, 2, 3, 4}}, {"specs", QJsonArray{1}}});
        QCOMPARE(g.specCount, 4);
    }

    void startingState()
    {
        // Without the two switches: sales shown, stock hidden.
        GoodsPageSettings s = goodsPageSettingsOf(QJsonObject{{"title_zh", " 好物 "}});
        QCOMPARE(s.title, u"好物"_qs);
        QCOMPARE(s.layout, u"vertical"_qs);
        QCOMPARE(s.card, u"card"_qs);
        QVERIFY(s.showSales);
        QVERIFY(!s.showStock);
        // Both switches are set against their fallbacks, so a reader that ignored them would fail
        // here.
        s = goodsPageSettingsOf(QJsonObject{{"list_layout", "horizontal"}, {"card_style", "list"}, {"show_sales", 0}, {"show_stock", 1}});
        QCOMPARE(s.layout, u"horizontal"_qs);
        QCOMPARE(s.card, u"list"_qs);
        QVERIFY(!s.showSales);
        QVERIFY(s.showStock);
    }
};

MEWSTEAD_TEST(TestGoodsConfig)
#include "test_goods_config.moc"
