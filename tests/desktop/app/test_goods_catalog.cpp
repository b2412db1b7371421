#include "desktop/app/care/goods_catalog.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "tests/desktop/app/backend_fixture.h"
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

void serveCatalog(LoopbackServer &s, int goods)
{
    s.on("GET", "/api/admin/goods", [goods](const RecordedRequest &r) {
        const int page = r.queryValue("page_num").toInt();
        const int size = r.queryValue("page_size").toInt();
        const int from = (page - 1) * size;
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
        QTest::newRow("one short page") << 3 << 1;
        QTest::newRow("a full page then an empty one") << 200 << 2;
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
        auto second = c.ensure();
        QVERIFY(c.loading());
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(changed.count(), 1);
        QVERIFY(c.loaded());
        QVERIFY(c.error().isEmpty());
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
        f.server.on("GET", "/api/admin/goods/categories", Answer::status(502));
        GoodsCatalog &c = GoodsCatalog::instance();
        await(c.ensure());
        QVERIFY(!c.loaded());
        QVERIFY(!c.loading());
        QCOMPARE(c.error(), u"商品没读到,检查网络后重试"_qs);
        // Not loaded: the next ensure tries again and clears the text on success.
        f.server.on("GET", "/api/admin/goods/categories", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        await(c.ensure());
        QVERIFY(c.loaded());
        QVERIFY(c.error().isEmpty());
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
        QVERIFY(f.server.waitForPath("/api/admin/goods/categories", 2));
        QSignalSpy changed(&c, &GoodsCatalog::changed);
        WorkbenchController controller;
        controller._dropShopCaches();
        QCOMPARE(changed.count(), 1);
        QVERIFY(!c.loaded() && !c.goods());
        f.server.releaseHeld();
        await(std::move(reloading));
        QVERIFY(!c.goods());
    }
};

MEWSTEAD_TEST(TestGoodsCatalog)
#include "test_goods_catalog.moc"
