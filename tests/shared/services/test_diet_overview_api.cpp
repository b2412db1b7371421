/*
 * Drives CatDietApiService and OverviewApiService over real HTTP against a scripted loopback
 * server, checking both the request that went out and the value or exception that came back. Each
 * test builds its own ApiLoopbackFixture, registers answers on f.server, makes a service on
 * f.client and awaits a call before it looks at f.server.last() or f.server.count(). Recorded
 * requests add up within a fixture, so a count covers the calls made since the test began.
 * Registering a method and path again replaces the earlier answer, which lets one service meet
 * good and bad bodies in turn.
 */
#include "shared/data/services/care/cat_diet_api_service.h"
#include "shared/data/services/home/overview_api_service.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/outputs/format_error.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/shared/services/api_loopback_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mewstead::test;

namespace {

using domain_test::obj;

const QString kDietPath = QStringLiteral("/api/admin/cat/diet/summary");

// One id is a number and the other a string, so the tests cover both JSON forms of cat_id. Cat 8
// carries proteins and cat 7 carries custom, which lets oneCatsSummary tell the two apart by
// custom.size().
QJsonArray twoCats()
{
    return QJsonDocument::fromJson(R"([{"cat_id": 8, "proteins": [{"code": "beef", "count": 2}]},
                                       {"cat_id": "7", "custom": [{"name": "x", "count": 1}]}])")
        .array();
}

} // namespace

class TestDietApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Blank ids are dropped before the request is built, and when none remain the call answers an
    // empty list without touching the network. U+3000 is the ideographic space, so the blank check
    // has to know Unicode spaces as well as ASCII ones.
    void asksOnlyForRealIds()
    {
        ApiLoopbackFixture f;
        f.server.on("GET", kDietPath, Answer::json(QJsonObject{{"cats", twoCats()}}));
        CatDietApiService api(f.client.get());
        QVERIFY(await(api.getCatsSummary({})).isEmpty());
        QVERIFY(await(api.getCatsSummary({" ", "", u"\u3000"_qs})).isEmpty());
        QCOMPARE(f.server.count(), 0);
        // Three ids go in and one request leaves with cat_ids=12,15. The answer describes cats 8
        // and 7, neither of them asked for, and both come back: the list is not filtered by the
        // requested ids.
        const QList<CatDietSummary> all = await(api.getCatsSummary({"12", " ", "15"}));
        QCOMPARE(f.server.count(), 1);
        QCOMPARE(f.server.last().method, QByteArray("GET"));
        QCOMPARE(f.server.last().queryValue("cat_ids"), QStringLiteral("12,15"));
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].catId, QStringLiteral("8"));
    }

    void unwrapsDataOnlyWithoutTopLevelLists_data()
    {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<int>("summaries");
        QTest::addColumn<QString>("firstCat");
        QTest::newRow("inside data") << QJsonValue(QJsonObject{{"data", QJsonObject{{"cats", twoCats()}}}})
                                     << 2 << "8";
        QTest::newRow("top level") << QJsonValue(QJsonObject{{"cats", twoCats()}}) << 2 << "8";
        // Both levels hold cats. The outer list has one cat with id 1 and the inner one has two
        // starting with 8, so a result of one summary for "1" shows that the outer list was read.
        QTest::newRow("top level wins over data")
            << QJsonValue(QJsonObject{{"cats", QJsonArray{QJsonObject{{"cat_id", 1}}}},
                                      {"data", QJsonObject{{"cats", twoCats()}}}})
            << 1 << "1";
        // A bare array is neither an error nor taken as the cats list: two cats go in and no
        // summary comes out.
        QTest::newRow("a list body") << QJsonValue(twoCats()) << 0 << "";
        QTest::newRow("no cats") << QJsonValue(QJsonObject{{"code", 0}}) << 0 << "";
        QTest::newRow("text body") << QJsonValue(u"ok"_qs) << 0 << "";
    }
    void unwrapsDataOnlyWithoutTopLevelLists()
    {
        QFETCH(QJsonValue, body);
        QFETCH(int, summaries);
        QFETCH(QString, firstCat);
        ApiLoopbackFixture f;
        f.server.on("GET", kDietPath, Answer::jsonValue(body));
        CatDietApiService api(f.client.get());
        const QList<CatDietSummary> all = await(api.getCatsSummary({"8"}));
        QCOMPARE(all.size(), summaries);
        // first() needs a non-empty list, so the id is compared just for rows that expect
        // summaries.
        if (summaries)
            QCOMPARE(all.first().catId, firstCat);
    }

    // A missing cats list reads as empty, but a wrong shape throws JsonTypeError: first a map in
    // place of the list, then a string in place of a summary, then a map in place of the proteins
    // list. A 500 surfaces as TransportError instead.
    void badSummariesFailTheCall()
    {
        ApiLoopbackFixture f;
        CatDietApiService api(f.client.get());
        f.server.on("GET", kDietPath, Answer::json(obj(R"({"cats": {"cat_id": 1}})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(api.getCatsSummary({"1"})));
        f.server.on("GET", kDietPath, Answer::json(obj(R"({"cats": ["1"]})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(api.getCatsSummary({"1"})));
        f.server.on("GET", kDietPath, Answer::json(obj(R"({"cats": [{"proteins": {"beef": 1}}]})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(api.getCatsSummary({"1"})));
        f.server.on("GET", kDietPath, Answer::json(QJsonObject{{"message", "boom"}}, 500));
        QVERIFY_THROWS_EXCEPTION(TransportError, await(api.getCatsSummary({"1"})));
    }

    void oneCatsSummary()
    {
        ApiLoopbackFixture f;
        CatDietApiService api(f.client.get());
        f.server.on("GET", kDietPath, Answer::json(QJsonObject{{"cats", twoCats()}}));
        // Cat 7 is second in the answer, so its one custom entry shows that the summary is matched
        // by id and not taken by position.
        QCOMPARE(await(api.getCatSummary("7")).custom.size(), 1);
        QCOMPARE(f.server.last().queryValue("cat_ids"), QStringLiteral("7"));
        // No summary of that cat: the first one of the answer.
        QCOMPARE(await(api.getCatSummary("9")).catId, QStringLiteral("8"));
        // With an empty list there is no first summary to fall back on, and the call returns an
        // empty one instead of throwing. Callers recognise it by its empty catId.
        f.server.on("GET", kDietPath, Answer::json(QJsonObject{{"cats", QJsonArray{}}}));
        const CatDietSummary none = await(api.getCatSummary("9"));
        QVERIFY(none.catId.isEmpty());
        QVERIFY(none.proteins.isEmpty() && none.custom.isEmpty() && none.current.isEmpty());
        QVERIFY(!none.currentAnchorAt);
    }

    void planSummary()
    {
        ApiLoopbackFixture f;
        CatDietApiService api(f.client.get());
        // The wildcard covers the plan id, so one route serves both calls below.
        f.server.on(
            "GET", "/api/admin/cat/planes/*",
            Answer::json(
                obj(R"({"data": {"cat_ids": [1, 2], "matrix": [{"cat_id": 1, "counts": {"egg": 2}}]}})")));
        const PlaneDietSummary p = await(api.getPlaneSummary("33"));
        QCOMPARE(f.server.last().path, QStringLiteral("/api/admin/cat/planes/33/diet/summary"));
        QCOMPARE(p.catIds, QStringList({"1", "2"}));
        QCOMPARE(p.matrix.first().counts.value("egg"), 2);
        // An id stays one path segment.
        await(api.getPlaneSummary("3/../x"));
        // target holds the encoded form. The slashes of 3/../x go out as %2F, so the two dots
        // cannot act as a path step of their own.
        QCOMPARE(f.server.last().target, QByteArray("/api/admin/cat/planes/3%2F..%2Fx/diet/summary"));
    }
};
MEWSTEAD_TEST(TestDietApi)

class TestOverviewApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void todoPage()
    {
        ApiLoopbackFixture f;
        f.server.on("GET", "/api/admin/common/event/reminds", Answer::json(obj(R"({"code": 0, "data": {
            "recheck_done_today": 1,
            "list": [{"id": 1, "name": "驱虫", "event_time": 1714525200000, "cats": [{"id": 5, "name": "Mimi"}]},
                     {"id": "2", "name": "疫苗", "extra": {"source": "treatment", "plan_id": 4}}]}})")));
        OverviewApiService api(f.client.get());
        const QList<TodoItem> items = await(api.getTodoItems());
        // getTodoItems() is called without arguments, so the four query values compared below are
        // supplied by the service itself.
        const RecordedRequest r = f.server.last();
        QCOMPARE(r.queryValue("event_status"), QStringLiteral("0"));
        QCOMPARE(r.queryValue("page_size"), QStringLiteral("60"));
        QCOMPARE(r.queryValue("page_num"), QStringLiteral("0"));
        QCOMPARE(r.queryValue("with_recheck_summary"), QStringLiteral("1"));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].cats.first().name, QStringLiteral("Mimi"));
        QCOMPARE(items[1].treatmentPlanId(), std::optional<qint64>(4));
    }

    void badAnswersFail()
    {
        ApiLoopbackFixture f;
        OverviewApiService api(f.client.get());
        f.server.on("GET", "/api/admin/common/event/reminds",
                    Answer::json(obj(R"({"data": {"list": {"id": 1}}})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(api.getTodoPage()));
        f.server.on("GET", "/api/admin/common/event/reminds", Answer::json(obj(R"({"data": [1]})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(api.getTodoPage()));
        // The body alone would read as an empty page, so the failure comes from the status: 201 is
        // refused although it belongs to the 2xx range.
        f.server.on("GET", "/api/admin/common/event/reminds",
                    Answer::json(obj(R"({"data": {"list": []}})"), 201));
        try {
            await(api.getTodoPage());
            QFAIL("a 201 answer was taken");
        } catch (const PlainException &e) {
            QCOMPARE(e.message(), QStringLiteral("API request failed with status: 201"));
        }
        // A number is not accepted for shop_on, so 1 is not quietly read as true.
        f.server.on("GET", "/api/admin/work/statis", Answer::json(obj(R"({"data": {"shop_on": 1}})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(api.getWorkStatistics()));
    }

    void confirmTodo()
    {
        ApiLoopbackFixture f;
        f.server.on("PUT", "/api/admin/common/event/confirm/*", Answer::json(QJsonObject{{"code", 0}}));
        OverviewApiService api(f.client.get());
        await(api.confirmTodo("42"));
        QCOMPARE(f.server.last().method, QByteArray("PUT"));
        QCOMPARE(f.server.last().path, QStringLiteral("/api/admin/common/event/confirm/42"));
        QVERIFY(f.server.last().body.isEmpty());
        // The id has to be a number, and this is checked before anything is sent. Both bad ids
        // throw FormatError and the count stays at the one request made for 42.
        QVERIFY_THROWS_EXCEPTION(FormatError, await(api.confirmTodo("42a")));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(api.confirmTodo("../1")));
        QCOMPARE(f.server.count(), 1);
    }

    void breedingPlansAndStatistics()
    {
        ApiLoopbackFixture f;
        f.server.on("GET", "/api/admin/cat/bepro/planes", Answer::json(obj(R"({"data": {"list": [
            {"id": 1, "mother": {"id": 3, "name": "Mimi"}, "expected_production_days": 0, "actual_breeding_date": "2024-05-01"},
            {"id": 2, "expected_production_days": 63}]}})")));
        // Counts may come as numbers or as text, "2" reading as 2, while the amount 12.5 is kept
        // as the text "12.5". boarding_configured is optional, so an explicit false stays distinct
        // from a missing value.
        f.server.on("GET", "/api/admin/work/statis", Answer::json(obj(R"({"data": {"user_count": 5,
            "user_count_today": "2", "boarding_configured": false, "order_today_amount": 12.5}})")));
        OverviewApiService api(f.client.get());
        const QList<BreedingPlan> plans = await(api.getBreedingPlans());
        QVERIFY(f.server.last().query.isEmpty());
        QCOMPARE(plans.size(), 2);
        // An expected length of 0 days is replaced by 65, while the 63 of the second plan is kept.
        // The due date counts from the breeding date: 1 May plus 30 days is 31 May, 30 more is 30
        // June, and the last 5 give 5 July.
        QCOMPARE(plans[0].expectedProductionDays, 65);
        QCOMPARE(plans[0].dueDate()->date(), QDate(2024, 7, 5));
        QCOMPARE(plans[1].expectedProductionDays, 63);
        const WorkStatistics w = await(api.getWorkStatistics());
        QCOMPARE(w.userCount, 5);
        QCOMPARE(w.userCountToday, 2);
        QCOMPARE(w.boardingConfigured, std::optional<bool>(false));
        QCOMPARE(w.orderTodayAmount, std::optional<QString>(QStringLiteral("12.5")));

        // A data map without a list means no plans. A list whose plan has an array for father is
        // malformed and fails the whole call.
        f.server.on("GET", "/api/admin/cat/bepro/planes", Answer::json(obj(R"({"data": {}})")));
        QVERIFY(await(api.getBreedingPlans()).isEmpty());
        f.server.on("GET", "/api/admin/cat/bepro/planes",
                    Answer::json(obj(R"({"data": {"list": [{"father": [1]}]}})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(api.getBreedingPlans()));
    }
};
MEWSTEAD_TEST(TestOverviewApi)
#include "test_diet_overview_api.moc"
