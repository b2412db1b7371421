// The stand-in's shop goods and cat goods read through the care requests and
// the goods catalogue: a hint links, attachments come and go.

#include "desktop/app/care/care_records.h"
#include "desktop/app/care/goods_catalog.h"
#include "shared/data/services/care/cat_diet_api_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QTest>

using namespace mewstead::test;

namespace {
// Keeps the order of the list, so the comparisons below check order as well as content.
QList<qint64> ids(const QList<care::CatGoodsItem> &items)
{
    QList<qint64> out;
    for (const care::CatGoodsItem &i : items)
        out << i.brief.id;
    return out;
}
} // namespace

class TestRunCareGoods : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The steps build on each other: cat 1001 starts with goods 506 under use, none under eat and
    // one hint for 501, and the lists are fetched again after the changes.
    void standInGoodsRoundTrip()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        state.token.clear();
        standin::installRoutes(f.server, state);

        // ensure() is awaited first, since goods() is read straight from the shared instance
        // without waiting for a request.
        await(GoodsCatalog::instance().ensure());
        QVERIFY(GoodsCatalog::instance().loaded());
        QCOMPARE(GoodsCatalog::instance().goods()->size(), standin::sampleGoods().size());
        const auto matched = await(care_api::matchFoodGoods(u"渴望 六种鱼"_qs));
        QVERIFY(matched && !matched->isEmpty());
        QCOMPARE(matched->first().id, 501);

        auto goods = await(care_api::fetchCatGoods(u"1001"_qs));
        QVERIFY(goods);
        QCOMPARE(ids(goods->use), QList<qint64>{506});
        QVERIFY(goods->eat.isEmpty());
        const QList<care::DietLinkHint> hints = await(care_api::fetchDietLinkHints(u"1001"_qs));
        QCOMPARE(hints.size(), 1);
        QCOMPARE(hints.first().brief.id, 501);
        // The same summary carries the statistics the diet views read.
        const CatDietSummary summary = await(Backend::diet()->getCatSummary(u"1001"_qs));
        QCOMPARE(summary.proteins.size(), 2);
        QCOMPARE(summary.proteins.first().code, u"cod"_qs);
        QVERIFY(summary.currentIsFresh());
        QCOMPARE(summary.current.size(), 1);

        // Linking the hint's diet record to its goods moves 501 from the hints to what the cat
        // eats, marked with diet as its source; the hint must then be gone, or it would be offered
        // again.
        await(care_api::linkDietGoods(hints.first().recordId, 501));
        goods = await(care_api::fetchCatGoods(u"1001"_qs));
        QCOMPARE(ids(goods->eat), QList<qint64>{501});
        QCOMPARE(goods->eat.first().source, u"diet"_qs);
        QVERIFY(await(care_api::fetchDietLinkHints(u"1001"_qs)).isEmpty());

        await(care_api::addCatGoods(u"1001"_qs, 505, u"eat"_qs));
        await(care_api::removeCatGoods(u"1001"_qs, 506, u"use"_qs));
        goods = await(care_api::fetchCatGoods(u"1001"_qs));
        // The extra parentheses keep the comma of the list from splitting the macro's arguments.
        // 505 is expected after 501, in the order they were added.
        QCOMPARE(ids(goods->eat), (QList<qint64>{501, 505}));
        QVERIFY(goods->use.isEmpty());
    }
};

MEWSTEAD_TEST(TestRunCareGoods)
#include "test_run_care_goods.moc"
