/*
 * Drives the shared goods catalogue against a loopback service: paged goods, categories, brands,
 * groups and running promotions are loaded by ensure, then read back through lookups, counts, link
 * texts and the pool snapshot. Goods and categories are required for a loaded state, while brands,
 * groups and promotions may fail without an error text. Since the catalogue is one instance shared
 * by these tests, those that adopt rows without a backend fixture reset it themselves at their
 * end. The later tests change the data from outside, by a told record or by a change of shop, and
 * check that changed is emitted once.
 */
#include "desktop/app/care/goods_catalog.h"
#include "shared/domain/storefront/goods/goods_index.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

namespace {

QJsonArray goodsRows(int from, int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{"id", from + i}, {"name", QStringLiteral("商品 %1").arg(from + i)}, {"status", 1}});
    return out;
}

// Goods come in pages; categories hold one row and brands none. Groups fail on purpose, so that
// each test using this also runs with one optional list missing.
void serveCatalog(LoopbackServer &s, int goods)
{
    s.on("GET", "/api/admin/goods", [goods](const RecordedRequest &r) {
        const int page = r.queryValue("page_num").toInt();
        const int size = r.queryValue("page_size").toInt();
        const int from = (page - 1) * size;
        // With 1200 goods and a page size of 200, page 5 starts after 800 and clamps the remaining
        // 400 down to 200 rows, ids 801 to 1000. A page past the end clamps to 0 rows.
        return Answer::json(QJsonObject{{"data", goodsRows(from + 1, std::clamp(goods - from, 0, size))}});
    });
    s.on("GET", "/api/admin/goods/categories", Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}}}}}));
    s.on("GET", "/api/admin/goods/brands", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
    s.on("GET", "/api/admin/goods/groups", Answer::status(500));
}

} // namespace

class TestGoodsCatalog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesTheGoodsAndJoinsTheLoadInFlight_data()
    {
        QTest::addColumn<int>("goods");
        QTest::addColumn<int>("pages");
        // Three rows do not fill a page of 200, so the load knows after one request that there is
        // no more.
        QTest::newRow("one short page") << 3 << 1;
        // A full first page does not tell whether more follows; the second request, answered with
        // no rows, does.
        QTest::newRow("a full page then an empty one") << 200 << 2;
        // 1200 goods would need six pages, but the load stops at five and keeps 1000.
        QTest::newRow("stops after five pages") << 1200 << 5;
    }
    void pagesTheGoodsAndJoinsTheLoadInFlight()
    {
        QFETCH(int, goods);
        QFETCH(int, pages);
        BackendFixture f;
        serveCatalog(f.server, goods);
        GoodsCatalog &c = GoodsCatalog::instance();
        QSignalSpy changed(&c, &GoodsCatalog::changed);
        auto first = c.ensure();
        // Asked before the first load has been awaited, so it has to join that load: categories
        // are requested once and changed comes once for both callers.
        auto second = c.ensure();
        QVERIFY(c.loading());
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(changed.count(), 1);
        QVERIFY(c.loaded());
        QVERIFY(c.error().isEmpty());
        // The count is by exact path: the requests for categories, brands and groups below the
        // same path are not in it.
        QCOMPARE(f.server.count("/api/admin/goods"), pages);
        QCOMPARE(f.server.count("/api/admin/goods/categories"), 1);
        QCOMPARE(c.goods()->size(), std::min(goods, 1000));
        QVERIFY(!c.groups()); // its own failure leaves it absent
        QCOMPARE(c.goodsById(3)->value("name").toString(), u"商品 3"_qs);
        QVERIFY(!c.goodsById(100000));
        // Loaded: a plain ensure asks nothing, a forced one loads again.
        await(c.ensure());
        QCOMPARE(f.server.count("/api/admin/goods/categories"), 1);
        await(c.ensure(true));
        QCOMPARE(f.server.count("/api/admin/goods/categories"), 2);
    }

    void missingCategoriesLeaveItUnloadedWithTheErrorText()
    {
        BackendFixture f;
        serveCatalog(f.server, 2);
        // A later registration of the same route replaces the earlier one, so serveCatalog has to
        // run first.
        f.server.on("GET", "/api/admin/goods/categories", Answer::status(502));
        GoodsCatalog &c = GoodsCatalog::instance();
        await(c.ensure());
        // The goods themselves were served, yet without categories the catalogue does not count as
        // loaded. Groups, which fail here too, have no such effect.
        QVERIFY(!c.loaded());
        QVERIFY(!c.loading());
        QCOMPARE(c.error(), u"商品没读到,检查网络后重试"_qs);
        // Not loaded: the next ensure tries again and clears the text on success.
        f.server.on("GET", "/api/admin/goods/categories", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        await(c.ensure());
        QVERIFY(c.loaded());
        QVERIFY(c.error().isEmpty());
    }

    void aFailedPageDropsTheGoods()
    {
        BackendFixture f;
        serveCatalog(f.server, 1000);
        // Takes the place of the goods route just set. Page 3 fails, while page 2, for example,
        // gives 200 rows from id (2 - 1) * 200 + 1 = 201.
        f.server.on("GET", "/api/admin/goods", [](const RecordedRequest &r) {
            if (r.queryValue("page_num") == u"3")
                return Answer::status(500);
            return Answer::json(QJsonObject{{"data", goodsRows((r.queryValue("page_num").toInt() - 1) * 200 + 1, 200)}});
        });
        GoodsCatalog &c = GoodsCatalog::instance();
        QSignalSpy changed(&c, &GoodsCatalog::changed);
        await(c.ensure());
        QCOMPARE(changed.count(), 1);
        // The 400 goods of the first two pages are dropped with the failed one, so a caller does
        // not take a part for the whole list.
        QVERIFY(!c.goods());
        QCOMPARE(c.error(), u"商品没读到,检查网络后重试"_qs);
        // Nothing is asked after the failing page, although the page limit would allow two more.
        QCOMPARE(f.server.count("/api/admin/goods"), 3);
    }

    void flashSalesRideOnTheGoods()
    {
        BackendFixture f;
        // The clock stands at 1 June, ahead of the end times from 2 to 4 June below, so the
        // promotions are still running whatever the real date is.
        FakeClock clock(QDateTime(QDate(2024, 6, 1), QTime(10, 0), Qt::UTC));
        serveCatalog(f.server, 3);
        // The prices come in three forms: a text with currency sign and thousands comma, a number
        // in a string, and a plain number. The loaded rows must bring them to one form.
        f.server.on("GET", "/api/admin/promotions", [](const RecordedRequest &r) {
            const QJsonArray promos{
                QJsonObject{{"goods_id", 2}, {"price", "¥1,299.00"}, {"end_at", "2024-06-03 00:00:00Z"}},
                QJsonObject{{"goods_id", 1}, {"price_fen", "990"}, {"end_at", "2024-06-02"}, {"per_user_limit", 2}},
                QJsonObject{{"goods_id", 2}, {"price_fen", 129900}, {"end_at", "2024-06-04"}}, // as cheap, not cheaper
            };
            // Promotions are given out for the state "live" alone; a request with another state
            // would get an empty list and the checks below would fail.
            return Answer::json(QJsonObject{{"data", r.queryValue("state") == u"live" ? promos : QJsonArray{}}});
        });
        GoodsCatalog &c = GoodsCatalog::instance();
        await(c.ensure());
        // The promotions name goods 2, 1 and 2; the result holds each id once, with 1 before 2.
        QCOMPARE(c.flashRefs(), (std::optional<QList<qint64>>{{1, 2}}));
        const QJsonObject flash = c.goodsById(1)->value("flash").toObject();
        // The 990 sent as price_fen becomes the price text "9.90", two decimals kept.
        QCOMPARE(flash.value("price"), QJsonValue("9.90"));
        QCOMPARE(flash.value("per_user_limit"), QJsonValue(2));
        // "¥1,299.00" had no price_fen of its own: 1299.00 times 100 gives 129900.
        QCOMPARE(c.goodsById(2)->value("flash").toObject().value("price_fen"), QJsonValue(129900));
        QVERIFY(!c.goodsById(3)->contains("flash"));
        // Both promotions for goods 2 cost 129900. A later one replaces the first only when it is
        // cheaper, so the end time is still that of 3 June.
        QCOMPARE(c.goodsById(2)->value("flash").toObject().value("end_at"), QJsonValue("2024-06-03 00:00:00Z"));
        QCOMPARE(c.pool().flashIds, c.flashRefs());
        const RecordedRequest asked = f.server.requests().last().path == u"/api/admin/promotions"
            ? f.server.requests().last()
            : *std::find_if(f.server.requests().begin(), f.server.requests().end(),
                            [](const RecordedRequest &r) { return r.path == u"/api/admin/promotions"; });
        QCOMPARE(asked.queryValue("status"), u"active"_qs);
        QCOMPARE(asked.queryValue("page_size"), u"100"_qs);

        // One indexed snapshot per loaded state.
        const storefront::GoodsPool before = c.pool();
        QVERIFY(storefront::indexOf(before));
        // Asking for the pool again without a load in between hands out the same index object
        // instead of building another.
        QCOMPARE(c.pool().index.get(), before.index.get());

        // Failed promotions: no flash refs and no error.
        f.server.on("GET", "/api/admin/promotions", Answer::status(500));
        await(c.ensure(true));
        QVERIFY(c.loaded());
        QVERIFY(!c.flashRefs());
        QVERIFY(c.error().isEmpty());
        // The rows were read anew, so the flash entry of the earlier load is not carried over when
        // promotions cannot be read.
        QVERIFY(!c.goodsById(1)->contains("flash"));
        // The next load's snapshot has its own index, without the flash prices.
        const storefront::GoodsPool after = c.pool();
        QVERIFY(storefront::indexOf(after) && after.index.get() != before.index.get());
        QVERIFY(!after.flashIds);
        QVERIFY(!after.goods.first().contains("flash"));
    }

    // The load column says whether ensure runs before the text is asked for; without it the
    // catalogue has read nothing and a name shows as an ellipsis.
    void linkTexts_data()
    {
        QTest::addColumn<bool>("load");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<QString>("text");
        // The id is a string here and a number in the rows, and both must match. The stored name
        // has a space on each side, which the text drops; status 0 adds the suffix.
        QTest::newRow("off sale, trimmed") << true << "goods" << "" << QJsonObject{{"id", "5"}} << "商品 · 猫砂(已下架)";
        QTest::newRow("from the link text") << true << "goods" << "/pages/goods?id=4" << QJsonObject{} << "商品 · 猫粮";
        QTest::newRow("deleted goods") << true << "goods" << "" << QJsonObject{{"id", 99}} << "商品 · 已删除";
        QTest::newRow("before any load") << false << "goods" << "" << QJsonObject{{"id", 5}} << "商品 · …";
        // A brand list that failed to load gives a different text from an id missing in a list
        // that was read: the brand may well exist.
        QTest::newRow("brands not read") << true << "goods_brand" << "" << QJsonObject{{"brand_id", 1}} << "品牌 · 没读到名字";
        // Category 2 is in the answer but its name is two spaces; a row without a usable name is
        // treated like a deleted one.
        QTest::newRow("blank category name") << true << "goods_category" << "" << QJsonObject{{"category_id", 2}}
                                             << "商品分类 · 已删除";
        QTest::newRow("category") << true << "goods_category" << "" << QJsonObject{{"category_id", 1}} << "商品分类 · 主粮";
        // A search text needs the keyword and no catalogue, so it is complete before any load.
        QTest::newRow("search") << false << "goods_search" << "" << QJsonObject{{"keyword", "猫粮"}} << "搜索 · 猫粮";
        // The keyword is percent-encoded in the link and has to be decoded before it is shown.
        QTest::newRow("search in the link") << false << "goods_search" << "/pages/search?keyword=%E7%8C%AB" << QJsonObject{}
                                            << "搜索 · 猫";
        // An id of 2.5 is not a whole number. It counts as no id, so the kind stands alone instead
        // of being called deleted.
        QTest::newRow("unreadable goods link") << true << "goods" << "" << QJsonObject{{"id", 2.5}} << "商品";
        // Coupon names come from outside this catalogue. No coupon route is served here, so the
        // text is the one for a name that could not be read.
        QTest::newRow("coupon") << true << "coupon" << "" << QJsonObject{{"id", 3}} << "优惠券 · 没读到名字";
        // A link type that is not handled gives an empty text, even with a link to go by.
        QTest::newRow("another kind") << true << "page" << "/pages/x" << QJsonObject{} << "";
    }
    void linkTexts()
    {
        QFETCH(bool, load);
        QFETCH(QString, type);
        QFETCH(QString, link);
        QFETCH(QJsonObject, query);
        QFETCH(QString, text);
        BackendFixture f;
        f.server.on("GET", "/api/admin/goods",
                    Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 4}, {"name", "猫粮"}, {"status", 1}},
                                                                 QJsonObject{{"id", 5}, {"name", " 猫砂 "}, {"status", 0}},
                                                                 QJsonObject{{"id", 0.5}, {"name", "半"}}}}}));
        f.server.on("GET", "/api/admin/goods/categories",
                    Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "主粮"}},
                                                                 QJsonObject{{"id", 2}, {"name", "  "}}}}}));
        f.server.on("GET", "/api/admin/goods/brands", Answer::status(500));
        GoodsCatalog &c = GoodsCatalog::instance();
        if (load)
            await(c.ensure());
        QCOMPARE(c.linkText(type, link, query), text);
    }

    void listsAfterReset()
    {
        // Puts rows straight into the catalogue without a server. Category 3 is a child of
        // category 1, which the count below relies on.
        GoodsCatalog::adoptForTests({QJsonObject{{"id", 1}, {"status", 1}, {"category_id", 3}},
                                     QJsonObject{{"id", 2}, {"status", 1}, {"category_id", 1}},
                                     QJsonObject{{"id", 0}, {"status", 1}, {"category_id", 1}}},
                                    {QJsonObject{{"id", 1}}, QJsonObject{{"id", 3}, {"parent_id", 1}}});
        GoodsCatalog &c = GoodsCatalog::instance();
        // Goods 2 and the row with id 0 are in category 1 directly, and goods 1 is in its child 3:
        // together 3.
        QCOMPARE(c.countOf("goods_category", 1), 3); // with its sub-category
        QCOMPARE(storefront::goodsCountOf(c.pool(), "goods_category", 1), 3);
        const storefront::GoodsPool adopted = c.pool();
        GoodsCatalog::adoptForTests({QJsonObject{{"id", 4}, {"status", 1}, {"category_id", 3}}}, {QJsonObject{{"id", 3}}});
        // Adopting other rows must bring a new index; with the old one the count below would still
        // be made over the first three rows.
        QVERIFY(c.pool().index.get() != adopted.index.get());
        QCOMPARE(storefront::goodsCountOf(c.pool(), "goods_category", 3), 1);
        QVERIFY(!c.goodsById(0));
        // Adopting gave goods and categories but no brands: a list that was not given is unknown,
        // which is not the same as empty.
        QVERIFY(c.knows("goods") && !c.knows("goods_brand"));
        QSignalSpy changed(&c, &GoodsCatalog::changed);
        GoodsCatalog::resetForTests();
        // The reset is silent, unlike dropping the shop's caches, which emits changed.
        QCOMPARE(changed.count(), 0);
        for (const char *kind : {"goods", "goods_category", "goods_brand", "goods_group"})
            QVERIFY(!c.knows(QString::fromLatin1(kind)));
        const storefront::GoodsPool pool = c.pool();
        // After the reset the pool is still usable: its lists are empty, while flashIds is absent
        // altogether.
        QVERIFY(pool.goods.isEmpty() && pool.categories.isEmpty() && pool.brands.isEmpty() && pool.groups.isEmpty());
        QVERIFY(!pool.flashIds);
    }

    // An item taken off sale in the goods views: the catalogue's row, its counts and
    // its link text follow at once; the running flash sale stays on the row.
    void aChangedItemIsTakenUp()
    {
        GoodsCatalog::adoptForTests({QJsonObject{{"id", 5}, {"name", "猫砂"}, {"status", 1}, {"category_id", 1},
                                                 {"flash", QJsonObject{{"price_fen", 100}}}},
                                     QJsonObject{{"id", 6}, {"name", "猫粮"}, {"status", 1}, {"category_id", 1}}},
                                    {QJsonObject{{"id", 1}, {"name", "用品"}}});
        GoodsCatalog &c = GoodsCatalog::instance();
        QCOMPARE(c.countOf("goods_category", 1), 2);
        QSignalSpy changed(&c, &GoodsCatalog::changed);
        // The told record has no flash entry. Replacing the whole row with it would lose the
        // running sale, so the flash part has to be carried over from the old row.
        RecordChanges::instance().tell(RecordChanges::goods, "5", QJsonObject{{"id", 5}, {"name", "猫砂"}, {"status", 0}});
        QCOMPARE(changed.count(), 1);
        // Down from 2: item 6 is the one left in the category.
        QCOMPARE(c.countOf("goods_category", 1), 1);
        QCOMPARE(c.linkText("goods", "", QJsonObject{{"id", 5}}), u"商品 · 猫砂(已下架)"_qs);
        QVERIFY(c.goodsById(5)->contains("flash"));
        // Without a record, or for an item it does not hold, nothing changes.
        RecordChanges::instance().tell(RecordChanges::goods, "6");
        RecordChanges::instance().tell(RecordChanges::goods, "99", QJsonObject{{"status", 0}});
        // Number 6 is also an item held here, so it is the kind, order instead of goods, that
        // keeps this from being taken up.
        RecordChanges::instance().tell(RecordChanges::order, "6", QJsonObject{{"status", 0}});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(c.countOf("goods_category", 1), 1);
        // No backend fixture is used in this test, so the adopted rows are cleared by hand before
        // the next one runs.
        GoodsCatalog::resetForTests();
    }

    void anotherShopDropsTheGoods()
    {
        BackendFixture f;
        serveCatalog(f.server, 2);
        GoodsCatalog &c = GoodsCatalog::instance();
        await(c.ensure());
        QVERIFY(c.loaded());
        // A load that was out when the shop changed is not taken up.
        f.server.on("GET", "/api/admin/goods/categories",
                    Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}}}}}).held());
        auto reloading = c.ensure(true);
        // The first categories request belongs to the finished load. Waiting for the second makes
        // sure the reload is under way when the shop changes.
        QVERIFY(f.server.waitForPath("/api/admin/goods/categories", 2));
        // Set up after the first load has finished, so its changed signal is not counted and the 1
        // below is the drop alone.
        QSignalSpy changed(&c, &GoodsCatalog::changed);
        WorkbenchController controller;
        controller._dropShopCaches();
        QCOMPARE(changed.count(), 1);
        QVERIFY(!c.loaded() && !c.goods());
        f.server.releaseHeld();
        await(std::move(reloading));
        // The held answer came after the drop and belonged to the former shop, so its goods must
        // not appear.
        QVERIFY(!c.goods());
    }
};

MEWSTEAD_TEST(TestGoodsCatalog)
#include "test_goods_catalog.moc"
