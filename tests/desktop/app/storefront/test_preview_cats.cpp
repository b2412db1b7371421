/*
 * Tests the cached cat list behind the storefront preview by counting the requests that reach a
 * loopback service. A filter is reduced to a request query, an answer is kept for that query, and
 * dropping the shop caches through the workbench controller makes the next fetch ask again. The
 * cache outlives a single test, so it is emptied before each one.
 */
#include "desktop/app/storefront/preview_cats.h"
#include "desktop/app/storefront/settings_requests.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;
using namespace storefront;

class TestPreviewCats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function. Without it an answer cached by one test would
    // serve the next, and the request counts would be wrong.
    void init() { resetPreviewCatsForTests(); }

    void asksOncePerQueryAndAgainForAnotherShop()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"name", "团子"}, {"sex", 2}, {"price", "3000"}},
                                                                 QJsonObject{{"sex", "1"}}}}}));
        const QJsonObject filter{{"category", QJsonArray{1, 2}}, {"sex", QJsonArray{2}}, {"color", "蓝猫"}};
        const QList<MiniCat> cats = await(fetchPreviewCats(filter));
        QCOMPARE(cats.size(), 2);
        QCOMPARE(cats[0].name, u"团子"_qs);
        QCOMPARE(cats[0].priceText, u"3,000"_qs);
        QCOMPARE(cats[1].sexText, u"弟弟"_qs);
        QCOMPARE(f.server.count("/api/admin/cats"), 1);
        const RecordedRequest sent = f.server.requestsTo("/api/admin/cats").first();
        QCOMPARE(sent.queryValue("page_num"), u"0"_qs);
        QCOMPARE(sent.queryValue("page_size"), u"6"_qs);
        // A list in the filter is cut to its first entry: category [1, 2] is sent as 1 and sex [2]
        // as 2, while the plain string in color goes as it is.
        QCOMPARE(sent.queryValue("category"), u"1"_qs);
        QCOMPARE(sent.queryValue("sex"), u"2"_qs);
        QCOMPARE(sent.queryValue("color"), u"蓝猫"_qs);

        // The same request query is answered from the cache, whatever the other keys.
        const QJsonObject sameQuery{{"category", "1, 5"}, {"sex", 2}, {"name", "x"}, {"color", QJsonArray{"蓝猫"}}};
        // "1, 5" is also reduced to 1, the one-entry color list to its entry, and name is not part
        // of the query, so this filter meets the entry stored above.
        QCOMPARE(await(fetchPreviewCats(sameQuery)), cats);
        QCOMPARE(f.server.count("/api/admin/cats"), 1);
        (void)await(fetchPreviewCats(filter, 3));
        // The page size is part of the query: 3 instead of the default 6 is a new request.
        QCOMPARE(f.server.count("/api/admin/cats"), 2);

        // Another merchant (or login) must not see these cats.
        WorkbenchController controller;
        controller._dropShopCaches();
        (void)await(fetchPreviewCats(filter));
        // This filter with the default size was cached by the first call, so a third request
        // proves that the entry was dropped.
        QCOMPARE(f.server.count("/api/admin/cats"), 3);
    }

    void aFailureIsAnEmptyListAndStaysCached()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats", Answer::status(500));
        QVERIFY(await(fetchPreviewCats(QJsonObject{})).isEmpty());
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"name", "a"}}}}}));
        // The service would now answer with one cat, but the empty list from the failure is still
        // served and the count stays at one.
        QVERIFY(await(fetchPreviewCats(QJsonObject{})).isEmpty());
        QCOMPARE(f.server.count("/api/admin/cats"), 1);
        // The never-failing requests swallow what Backend throws.
        QVERIFY(await(safeObj(QStringLiteral("/api/admin/missing"))).isEmpty());
        QVERIFY(await(safeList(QStringLiteral("/api/admin/missing"))).isEmpty());
    }

    void anAnswerForTheShopBeforeIsNotKept()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"name", "a"}}}}}).held());
        auto inFlight = fetchPreviewCats(QJsonObject{});
        // The request must have reached the server before the caches are dropped, or it would not
        // belong to the shop before.
        QVERIFY(f.server.waitForPath("/api/admin/cats", 1));
        WorkbenchController controller;
        controller._dropShopCaches();
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        f.server.releaseHeld();
        // The caller still waiting gets the held answer with its one cat, although the route now
        // answers with an empty list.
        QCOMPARE(await(std::move(inFlight)).size(), 1);
        (void)await(fetchPreviewCats(QJsonObject{}));
        // Had the late answer been stored, this fetch would have been served from the cache and
        // the count would be 1.
        QCOMPARE(f.server.count("/api/admin/cats"), 2);
    }
};

MEWSTEAD_TEST(TestPreviewCats)
#include "test_preview_cats.moc"
