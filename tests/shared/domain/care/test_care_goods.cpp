/*
 * Checks how goods sent as loosely typed JSON become short descriptions used in a cat's care and
 * in the goods picker. GoodsBrief::tryParse is the gate: an entry without a usable id yields
 * nothing, and the lists for a cat, the matched goods and the picker drop such entries. Link hints
 * tie a diet record to a suggested item by way of the same brief. The storefront readers are
 * tested alongside and have rules of their own for a missing status.
 */
#include "shared/domain/care/care_goods.h"
#include "shared/domain/care/goods_pick.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using domain_test::jo;
using domain_test::jv;
using namespace care;

// The JSON in these tests is written with single quotes for reading ease; jo gives an object and
// jv a value of any kind.
class TestCareGoods : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void briefs()
    {
        const auto a = GoodsBrief::tryParse(jo("{'goods_id': 3, 'price_fen': 1990, 'price': 25, 'name': ' 甲 '}"));
        QVERIFY(a);
        // The price in fen wins over the plain one: 1990 / 100 = 19.9, and the 25 is ignored.
        QCOMPARE(*a->price, 19.9);
        QCOMPARE(a->priceText(), u"¥19.9"_qs);
        QCOMPARE(a->name, u"甲"_qs);
        QCOMPARE(GoodsBrief::tryParse(jo("{'id': 1, 'price': 12345}"))->priceText(), u"¥12,345"_qs);
        // A price of 0 shows as no price.
        QVERIFY(GoodsBrief::tryParse(jo("{'id': 1, 'price': '0'}"))->priceText().isEmpty());
        const auto off = GoodsBrief::tryParse(jo("{'id': '12', 'on_sale': 0, 'status': 1, 'net_weight_g': 1500}"));
        QCOMPARE(off->id, 12);
        // on_sale decides when it is present, so its 0 outweighs status 1.
        QVERIFY(!off->onSale);
        QCOMPARE(off->meta(), u"净含量 1.5 千克 · 已下架"_qs);
        // With neither key the item counts as on sale, but an on_sale that is present and null
        // does not.
        QVERIFY(GoodsBrief::tryParse(jo("{'id': 1}"))->onSale);
        QVERIFY(!GoodsBrief::tryParse(jo("{'id': 1, 'on_sale': null}"))->onSale);
        // Blank addresses are passed over, first the thumb and then the first image.
        QCOMPARE(GoodsBrief::tryParse(jo("{'id': 1, 'thumb': '', 'images': ['', 'b.jpg']}"))->image, u"b.jpg"_qs);
        // An id must be a whole number above 0; nothing is rounded or cut to fit.
        for (const char *bad : {"{'id': 0}", "{'id': -3}", "{'id': 'x'}", "{'goods_id': 1.5}"})
            QVERIFY2(!GoodsBrief::tryParse(jo(bad)), bad);
        QVERIFY(!GoodsBrief::tryParse(jv("[1]")));
    }

    void gramsTexts()
    {
        QCOMPARE(goodsGramsText(500), u"500 克"_qs);
        // 999 is the last value written in grams; from 1000 on it is kilograms, with up to three
        // decimals and no trailing zeros, so 1250 gives 1.25 and 2005 gives 2.005.
        QCOMPARE(goodsGramsText(999), u"999 克"_qs);
        QCOMPARE(goodsGramsText(2000), u"2 千克"_qs);
        QCOMPARE(goodsGramsText(1250), u"1.25 千克"_qs);
        QCOMPARE(goodsGramsText(2005), u"2.005 千克"_qs);
        QVERIFY(GoodsBrief::tryParse(jo("{'id': 1, 'net_weight_g': 0}"))->weightText().isEmpty());
    }

    void catGoodsAndHints()
    {
        // In the first group the entry with id 0 and the bare 3 are dropped. The group's key
        // becomes the kind of each item, and a missing source reads as manual.
        const CatGoods g = CatGoods::fromJson(jo("{'eat': [{'goods_id': 1, 'source': 'diet'}, {'id': 0}, 3],"
                                                 " 'use': [{'goods_id': 2}], 'other': [{'id': 4}]}"));
        QCOMPARE(g.eat.size(), 1);
        QCOMPARE(g.eat.first().source, u"diet"_qs);
        QCOMPARE(g.use.first().source, u"manual"_qs);
        QCOMPARE(g.use.first().kind, u"use"_qs);
        QVERIFY(CatGoods::fromJson(jv("[1]")).isEmpty());

        // Each entry for cat 7 tests one rule. The first already has a goods_id and needs no hint,
        // the second has no hint, and the last repeats record 3 as text, so the first hint for
        // that record, id 6, is kept.
        const QJsonObject answer = jo("{'cats': [{'cat_id': 9, 'current': []}, {'cat_id': '7', 'current': ["
                                      "{'goods_id': 5, 'record_id': 1, 'link_hint': {'id': 5}},"
                                      "{'record_id': 2, 'brand': '甲牌'},"
                                      "{'record_id': 3, 'brand': ' 甲牌 ', 'name': 'K36', 'link_hint': {'id': 6}},"
                                      "{'record_id': '3', 'link_hint': {'id': 7}}]}]}");
        const QList<DietLinkHint> hints = dietLinkHints(answer, "7");
        QCOMPARE(hints.size(), 1);
        QCOMPARE(hints.first().recordId, u"3"_qs);
        // The label joins brand and name after trimming the blanks around the brand.
        QCOMPARE(hints.first().label, u"甲牌 K36"_qs);
        QCOMPARE(hints.first().brief.id, 6);
        QVERIFY(dietLinkHints(answer, "8").isEmpty()); // the first entry, which has no hints
        QCOMPARE(matchedGoods(jo("{'list': [{'id': 2}, {'id': 'x'}, {'id': 3}]}")).size(), 2);
    }

    void rowReaders()
    {
        QVERIFY(storefront::goodsOnSale(jo("{'status': 1}")));
        QVERIFY(storefront::goodsOnSale(jo("{'status': '1'}")));
        QVERIFY(!storefront::goodsOnSale(jo("{'status': 0}")));
        // A missing status means off sale here, the opposite of GoodsBrief, so the two readers
        // cannot stand in for each other.
        QVERIFY(!storefront::goodsOnSale(jo("{}")));
        QCOMPARE(storefront::goodsThumbOf(jo("{'thumb': ' a.png ', 'images': ['b.png']}")), u"a.png"_qs);
        QCOMPARE(storefront::goodsThumbOf(jo("{'thumb': '', 'images': ['', 'b.png']}")), u"b.png"_qs);
        QCOMPARE(storefront::goodsThumbOf(jo("{'images': 'c.png'}")), u"c.png"_qs); // one address as a text
        // Rounded to two decimals and grouped by thousands, with trailing zeros cut, so 8.50 reads
        // 8.5. A blank or null price gives an empty text, not 0.
        QCOMPARE(storefront::fmtGoodsPrice(jv("12345.678")), u"12,345.68"_qs);
        QCOMPARE(storefront::fmtGoodsPrice(jv("''")), QString());
        QCOMPARE(storefront::fmtGoodsPrice(jv("null")), QString());
        QCOMPARE(storefront::fmtGoodsPrice(jv("'8.50'")), u"8.5"_qs);
    }

    void pickerSearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("ids");
        // 1 and 2 on sale, 3 off sale, 4 has no usable id.
        QTest::newRow("blank lists every row, on sale first") << u"   "_qs << QList<qint64>{1, 2, 3};
        // Each word must occur somewhere in the name, in whatever order. Rows 2 and 3 hold both,
        // while row 1 holds neither.
        QTest::newRow("two words in any order") << u"鸡肉 成猫"_qs << QList<qint64>{2, 3};
        QTest::newRow("one of two words is not enough") << u"鸡肉 幼猫"_qs << QList<qint64>{};
        // The full-width blank U+3000 parts words as a plain space does, and case is ignored.
        QTest::newRow("case and full-width blanks") << u"ziwi\u3000PEAK"_qs << QList<qint64>{1};
    }
    void pickerSearch()
    {
        QFETCH(QString, query);
        QFETCH(QList<qint64>, ids);
        // The row that is off sale stands first, so listing 3 last shows that the picker reorders.
        // The last row matches by name and is left out because of its id of 0.
        const QList<QJsonObject> rows{jo("{'id': 3, 'name': '成猫鸡肉粮 旧款', 'status': 0}"),
                                      jo("{'id': 1, 'name': 'Ziwi Peak 鹿肉', 'status': 1}"),
                                      jo("{'id': 2, 'name': '鸡肉冻干 成猫', 'status': 1}"),
                                      jo("{'id': 0, 'name': '鸡肉 成猫'}")};
        QList<qint64> got;
        for (const GoodsBrief &b : goodsPickRows(rows, query))
            got << b.id;
        QCOMPARE(got, ids);
    }
};
MEWSTEAD_TEST(TestCareGoods)
#include "test_care_goods.moc"
