// The shop's coupons, paged, shared by every caller of one load, forgotten with
// the shop (a load in flight then stores nothing), and their link texts.
#include "desktop/app/care/coupon_catalog.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

namespace {

// Ids run from `from` to from + n - 1. With n at 0 the array is empty, which is how a page past
// the last coupon looks.
QJsonArray coupons(int from, int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{"id", from + i}, {"name", QStringLiteral("券 %1").arg(from + i)}, {"amount", 5}});
    return out;
}

// Pages are counted from 1, so the default failingPage of 0 matches none of them and each page is
// answered.
void serve(LoopbackServer &s, int total, int failingPage = 0)
{
    s.on("GET", "/api/admin/coupons", [total, failingPage](const RecordedRequest &r) {
        const int page = r.queryValue("page_num").toInt();
        if (page == failingPage)
            return Answer::status(500);
        const int size = r.queryValue("page_size").toInt();
        const int from = (page - 1) * size;
        // With a total of 337 and a page size of 100, page 4 starts after 300 and clamps 37 into
        // 0..100, giving ids 301 to 337. Page 5 would give -63, which the clamp turns into an
        // empty page instead of a negative count.
        return Answer::json(QJsonObject{{"data", coupons(from + 1, std::clamp(total - from, 0, size))}});
    });
}

} // namespace

class TestCouponCatalog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pages_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("kept");
        // Three full pages of 100 and a last one of 37: the short page ends the load, so a fifth
        // request is not made.
        QTest::newRow("337") << 337 << 4 << 337;
        // All 600 would take six pages, but the load stops after five, which leaves 500.
        QTest::newRow("five full pages") << 600 << 5 << 500;
    }
    void pages()
    {
        QFETCH(int, total);
        QFETCH(int, requests);
        QFETCH(int, kept);
        BackendFixture f;
        serve(f.server, total);
        CouponCatalog &c = CouponCatalog::instance();
        QSignalSpy changed(&c, &CouponCatalog::changed);
        auto first = c.ensure();
        auto second = c.ensure(true); // joins the load in flight
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(f.server.count("/api/admin/coupons"), requests);
        QCOMPARE(c.coupons()->size(), kept);
        QCOMPARE(changed.count(), 1);
        // Once loaded, a plain ensure neither asks the server nor emits changed.
        await(c.ensure());
        QCOMPARE(f.server.count("/api/admin/coupons"), requests);
        QCOMPARE(changed.count(), 1);
    }

    void aFailedPage()
    {
        BackendFixture f;
        serve(f.server, 400, 3);
        CouponCatalog &c = CouponCatalog::instance();
        QSignalSpy changed(&c, &CouponCatalog::changed);
        await(c.ensure());
        // Pages 1 and 2 had brought 200 coupons by then; they are not kept as a partial list.
        QVERIFY(!c.coupons());
        QCOMPARE(c.error(), u"优惠券没读到,检查网络后重试"_qs);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(c.linkText("", QJsonObject{{"id", 1}}), u"优惠券 · 没读到名字"_qs);
        serve(f.server, 2);
        // Empties the recorded requests, so that first() below is the retry's first one: it starts
        // again at page 1, not at the page that failed.
        f.server.clear();
        await(c.ensure());
        QCOMPARE(f.server.requests().first().queryValue("page_num"), u"1"_qs);
        QVERIFY(c.error().isEmpty());
    }

    void aResetDropsTheLoadInFlight()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/coupons", Answer::json(QJsonObject{{"data", coupons(1, 2)}}).held());
        CouponCatalog &c = CouponCatalog::instance();
        QSignalSpy changed(&c, &CouponCatalog::changed);
        auto loading = c.ensure();
        // The request must have reached the server before the caches are dropped, or there would
        // be no load in flight to test.
        QVERIFY(f.server.waitForPath("/api/admin/coupons", 1));
        QCOMPARE(c.linkText("", QJsonObject{{"id", 1}}), u"优惠券 · …"_qs);
        WorkbenchController controller;
        controller._dropShopCaches(); // another merchant
        QVERIFY(!c.loading());
        // Told at once, so that what showed the load as running reads the catalogue again; the
        // dropped load's answer tells nothing more.
        QCOMPARE(changed.count(), 1);
        f.server.releaseHeld();
        await(std::move(loading));
        QVERIFY(!c.coupons());
        QCOMPARE(changed.count(), 1);
        // The next ensure loads anew.
        f.server.on("GET", "/api/admin/coupons", Answer::json(QJsonObject{{"data", coupons(7, 1)}}));
        await(c.ensure());
        QCOMPARE(c.coupons()->size(), 1);
        QCOMPARE(c.byId(7)->value("name").toString(), u"券 7"_qs);
    }

    void linkTextsAndLookups()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/coupons",
                    Answer::json(QJsonObject{{"data", QJsonArray{
                        QJsonObject{{"id", "12"}, {"name", "新人券"}},
                        QJsonObject{{"id", 13}, {"name", "满减"}, {"total", 10}, {"issued", 10}},
                        QJsonObject{{"id", 14}, {"status", 0}, {"threshold", 100}, {"amount", 20}},
                        QJsonObject{{"id", 0}, {"name", "零"}},
                    }}}));
        CouponCatalog &c = CouponCatalog::instance();
        await(c.ensure());
        QVERIFY(c.byId(12));
        // The row with id 0 stays in the list and is one of the three in active(), but it cannot
        // be looked up by id.
        QVERIFY(!c.byId(0));
        QCOMPARE(c.active().size(), 3); // all but the stopped one
        QCOMPARE(c.linkText("", QJsonObject{{"id", 12}}), u"优惠券 · 新人券"_qs);
        // Without a query the id is taken from the link itself. Coupon 13 has issued 10 of 10,
        // hence the suffix; it still counts as active.
        QCOMPARE(c.linkText("/pages/coupon?id=13", std::nullopt), u"优惠券 · 满减(发完了)"_qs);
        // Coupon 14 has no name, so its text is built from threshold 100 and amount 20; status 0
        // adds the suffix.
        QCOMPARE(c.linkText("", QJsonObject{{"id", 14}}), u"优惠券 · 满 100 减 20(已停发)"_qs);
        QCOMPARE(c.linkText("", QJsonObject{{"id", 99}}), u"优惠券 · 已删除"_qs);
        // No id in either the link or the query leaves just the kind, while an unknown id such as
        // 99 reads as deleted.
        QCOMPARE(c.linkText("/pages/coupon", QJsonObject{}), u"优惠券"_qs);
    }
};
MEWSTEAD_TEST(TestCouponCatalog)

#include "test_coupon_catalog.moc"
