// The flash sales that run now and their prices, on-sale counts of categories,
// brands and groups, and the goods links read from their query or their text.
#include "shared/domain/storefront/goods/goods_pool.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace storefront;

// Qt Test runs each private slot as a test of its own and feeds a slot from the one named like it
// with _data added, so flashSales runs once per row of flashSales_data. Renaming one of such a
// pair without the other breaks the link.
class TestGoodsPool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void flashSales_data()
    {
        QTest::addColumn<QJsonObject>("promo");
        // The column carries the expected price in fen, whichever field the promo gave it in; -1
        // stands for a promo that must be left out. Zero could not serve as that mark, because
        // flashSales treats 0 and above as running.
        QTest::addColumn<qint64>("fen"); // -1: not running
        const QString end = QStringLiteral("2024-06-02T00:00:00Z");
        QTest::newRow("fen") << QJsonObject{{"goods_id", 1}, {"price_fen", 990.4}, {"end_at", end}} << qint64(990);
        // Blanks, the currency sign and the thousands comma are dropped before the yuan become
        // fen: 1299.5 * 100 = 129950.
        QTest::newRow("yuan text") << QJsonObject{{"goods_id", 1}, {"price", " ¥1,299.5 "}, {"end_at", end}} << qint64(129950);
        QTest::newRow("no price") << QJsonObject{{"goods_id", 1}, {"end_at", end}} << qint64(-1);
        QTest::newRow("ended") << QJsonObject{{"goods_id", 1}, {"price", 1}, {"end_at", "2024-06-01T09:00:00Z"}} << qint64(-1);
        // Read as 00:00 UTC on 1 June, this end lies ten hours before the clock of the test, so
        // the sale is over although the day is not.
        QTest::newRow("day alone is midnight UTC") << QJsonObject{{"goods_id", 1}, {"price", 1}, {"end_at", "2024-06-01"}}
                                                   << qint64(-1);
        QTest::newRow("not started") << QJsonObject{{"goods_id", 1}, {"price", 1}, {"start_at", "2024-06-01T11:00:00Z"}, {"end_at", end}}
                                     << qint64(-1);
        // A start that cannot be read does not hold the sale back, whereas a missing end, two rows
        // below, does rule it out.
        QTest::newRow("unreadable start") << QJsonObject{{"goods_id", 1}, {"price", 1}, {"start_at", "soon"}, {"end_at", end}}
                                          << qint64(100);
        QTest::newRow("stopped") << QJsonObject{{"goods_id", 1}, {"price", 1}, {"status", false}, {"end_at", end}} << qint64(-1);
        QTest::newRow("status 0 text") << QJsonObject{{"goods_id", 1}, {"price", 1}, {"status", "0"}, {"end_at", end}}
                                       << qint64(-1);
        QTest::newRow("no end") << QJsonObject{{"goods_id", 1}, {"price", 1}} << qint64(-1);
        // Blank text stops a sale just as "0" and false do, while other text such as "abc" in the
        // next row leaves it running.
        QTest::newRow("status blank") << QJsonObject{{"goods_id", 1}, {"price", 1}, {"status", " "}, {"end_at", end}}
                                      << qint64(-1);
        QTest::newRow("status abc counts") << QJsonObject{{"goods_id", 1}, {"price", 1}, {"status", "abc"}, {"end_at", end}}
                                           << qint64(100);
        // Reading stops at the first character that is not part of the number, so 12.5 yuan give
        // 1250 fen.
        QTest::newRow("price read as a prefix") << QJsonObject{{"goods_id", 1}, {"price", "12.5元"}, {"end_at", end}}
                                                << qint64(1250);
        // A null price_fen counts as absent and lets the yuan price speak; otherwise the promo
        // would have no price and drop out.
        QTest::newRow("null fen reads the yuan") << QJsonObject{{"goods_id", 1}, {"price_fen", QJsonValue::Null}, {"price", "12.5"}, {"end_at", end}}
                                                 << qint64(1250);
        // The id is refused, not cut to 1. A cut would tie the sale to goods 1, a different item.
        QTest::newRow("fractional goods id") << QJsonObject{{"goods_id", 1.5}, {"price", 1}, {"end_at", end}} << qint64(-1);
    }
    void flashSales()
    {
        QFETCH(QJsonObject, promo);
        QFETCH(qint64, fen);
        // The clock is not handed to flashRefsOf, yet the rows hold only against its 10:00 UTC: an
        // end at 09:00 is past and a start at 11:00 is still ahead. It has to stay in scope until
        // the call is done.
        const mewstead::test::FakeClock clock(QDateTime(QDate(2024, 6, 1), QTime(10, 0), Qt::UTC));
        const FlashRefs refs = flashRefsOf({promo});
        // The comparison works both ways: a running sale must list its goods, and one that is not
        // running must leave the list empty.
        QCOMPARE(refs.ids.isEmpty(), fen < 0);
        if (fen >= 0)
            QCOMPARE(refs.byId.value(1).value("price_fen").toInteger(), fen);
    }

    void cheapestAndOrder()
    {
        const mewstead::test::FakeClock clock(QDateTime(QDate(2024, 6, 1), QTime(10, 0), Qt::UTC));
        // Goods 7 and 8 come twice. For 8 the later promo wins, since 4 is below 5, and brings its
        // own end of 4 June. For 7 the prices tie, so the first promo stays with its end of 5
        // June.
        const FlashRefs refs = flashRefsOf(
            {QJsonObject{{"goods_id", 7}, {"price", 5}, {"end_at", "2024-06-05T00:00:00Z"}},
             QJsonObject{{"goods_id", 8}, {"price", 5}, {"end_at", "2024-06-03T00:00:00Z"}, {"sku_id", 81}},
             QJsonObject{{"goods_id", 9}, {"price", 5}, {"end_at", "2024-06-03T00:00:00Z"}},
             QJsonObject{{"goods_id", 7}, {"price", 5}, {"end_at", "2024-06-02T00:00:00Z"}}, // as cheap, not cheaper
             QJsonObject{{"goods_id", 8}, {"price", 4}, {"end_at", "2024-06-04T00:00:00Z"}}});
        // Ids are sorted by the end of the promo that was kept, soonest first: 9 on 3 June, 8 on 4
        // June, 7 on 5 June. Had the tie replaced the promo of goods 7, its end of 2 June would
        // have put it in front.
        QCOMPARE(refs.ids, (QList<qint64>{9, 8, 7}));
        // The price goes out as text with two decimals, and a promo without a per-user limit gets
        // 0.
        QCOMPARE(refs.byId.value(8).value("price"), QJsonValue("4.00"));
        QCOMPARE(refs.byId.value(8).value("per_user_limit"), QJsonValue(0));
        QCOMPARE(refs.byId.value(7).value("end_at"), QJsonValue("2024-06-05T00:00:00Z"));

        const QList<QJsonObject> rows{QJsonObject{{"id", 7}}, QJsonObject{{"id", 8}, {"flash", QJsonObject{{"price", "1"}}}},
                                      QJsonObject{{"id", 6}}};
        // Row 7 has no flash and gains one, row 8 brings its own, and row 6 has no sale. The flash
        // already in row 8 must survive, so its price stays "1" and does not become "4.00".
        const QList<QJsonObject> with = withFlashOf(rows, refs.byId);
        QCOMPARE(with.at(0).value("flash").toObject().value("price"), QJsonValue("5.00"));
        QCOMPARE(with.at(1).value("flash").toObject().value("price"), QJsonValue("1"));
        QVERIFY(!with.at(2).contains("flash"));
        QCOMPARE(withFlashOf(rows, {}), rows);
    }

    void counts()
    {
        GoodsPool pool;
        // Group ids come in several shapes here: a list mixing numbers and maps, comma-separated
        // text, and JSON text. Goods 4 is off sale with status 0, so neither brand 3 nor group 5
        // may count it.
        pool.goods = {QJsonObject{{"id", 1}, {"status", 1}, {"brand_id", "3"}, {"group_ids", QJsonArray{5, QJsonObject{{"id", 6}}}}},
                      QJsonObject{{"id", 2}, {"status", 1}, {"groups", "5, 7"}},
                      QJsonObject{{"id", 3}, {"status", 1}, {"groups", "[{\"id\": 5}]"}},
                      QJsonObject{{"id", 4}, {"status", 0}, {"brand_id", 3}, {"groups", "5"}}};
        pool.brands = {QJsonObject{{"id", 3}}, QJsonObject{{"id", 4}, {"on_sale_count", "12.7"}}};
        pool.groups = {QJsonObject{{"id", 5}, {"on_sale_count", -1}}};
        // Brand 3 stores no count, so its goods are counted: goods 1 matches through the text "3".
        QCOMPARE(goodsCountOf(pool, "goods_brand", 3), 1);
        // A stored count is used before any counting and loses its fraction, 12.7 becoming 12. The
        // -1 stored for group 5 is not taken, so that group is counted from goods 1 and 2.
        QCOMPARE(goodsCountOf(pool, "goods_brand", 4), 12);
        // Maps inside a JSON text of group ids are not looked into.
        QCOMPARE(goodsCountOf(pool, "goods_group", 5), 2);
        // Group 6 is not among the pool's groups, yet goods 1 still counts for it through the map
        // in its list.
        QCOMPARE(goodsCountOf(pool, "goods_group", 6), 1);
        QCOMPARE(goodsCountOf(pool, "goods", 1), 0);
    }

    void links()
    {
        const auto read = [](const QString &type, const QString &link, const QJsonObject &query) {
            return readGoodsLink(QJsonObject{{"linkType", type}, {"link", link}, {"query", query}});
        };
        QCOMPARE(read("goods_brand", "/p?x=1&brand_id=12", {})->id, std::optional<qint64>(12));
        // When both the query object and the link text name an id, the query wins: 4, not 3.
        QCOMPARE(read("goods_group", "/p?group_id=3", QJsonObject{{"group_id", 4}})->id, std::optional<qint64>(4));
        // Zero is no valid id, so the whole link is refused, as is a search without a keyword.
        QVERIFY(!read("goods", "/p?id=0", {}));
        QVERIFY(!read("goods_search", "/p", {}));
        QCOMPARE(read("goods_search", "/p?keyword=%ZZ", {})->keyword, u"%ZZ"_qs); // a bad escape stays as it came
        QVERIFY(!read("article", "/p?id=3", {}));
        // Without a name the label stands alone, with no separator left hanging.
        QCOMPARE(goodsLinkText(QJsonObject{{"linkType", "goods_brand"}}), u"品牌"_qs);
        QCOMPARE(goodsLinkText(QJsonObject{{"linkType", "goods_brand"}, {"query", QJsonObject{{"brand_id", 2}}}}, "渴望"),
                 u"品牌 · 渴望"_qs);
        QCOMPARE(percentDecoded("%E7%8C%AB%20a"), std::optional<QString>(u"猫 a"_qs));
        QCOMPARE(percentDecoded("50%"), std::nullopt);
        // C3 opens a two-byte sequence, but 28 is not a continuation byte, so the whole text is
        // refused, not just the bad part.
        QCOMPARE(percentDecoded("%C3%28"), std::nullopt); // not UTF-8
        // A plus stays a plus; it is not read as a blank the way form encoding would.
        QCOMPARE(percentDecoded("a+b"), std::optional<QString>(u"a+b"_qs));
    }
};
MEWSTEAD_TEST(TestGoodsPool)

#include "test_goods_pool.moc"
