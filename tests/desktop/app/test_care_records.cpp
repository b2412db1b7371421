/*
 * Checks the care_api calls for events, to-dos, records, goods and decor clicks, sent through
 * Backend to the fixture's server. The tests fix how a failure reaches the caller, which differs
 * by call: some loads give an empty list or an empty optional, completeTodo gives false, and
 * record and goods writes throw. Registering a route again replaces its answer, so one test can go
 * through good and bad answers in turn. Request counts show which inputs are refused before
 * anything is sent.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/care/care_records.h"
#include "shared/core/net/errors.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mewstead::test;

namespace {

// Takes JSON text so that ids can be written in the loose forms the tests need, as a number or as
// a string.
QJsonObject todo(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Confirms every cat except failingCat, which gets a 500. The slash before "cats" and the one
// before the id make the match exact: with 2 failing, "/cats/12/confirm" still succeeds. The id is
// captured by value because the handler outlives this call. The second route is for to-dos
// confirmed as a whole.
void serveConfirms(LoopbackServer &s, qint64 failingCat)
{
    s.on("PUT", "/api/admin/common/event/reminds/*", [failingCat](const RecordedRequest &r) {
        if (r.rest.endsWith(QStringLiteral("/cats/") + QString::number(failingCat) + QStringLiteral("/confirm")))
            return Answer::json(QJsonObject{{"message", "已确认过"}}, 500);
        return Answer::json(QJsonObject{{"code", 0}});
    });
    s.on("PUT", "/api/admin/common/event/confirm/*", Answer::json(QJsonObject{{"code", 0}}));
}

// Keeps the order of arrival, so comparing the list checks the sequence and also that no further
// PUT was sent.
QStringList putPaths(const LoopbackServer &s)
{
    QStringList out;
    for (const RecordedRequest &r : s.requests())
        if (r.method == "PUT")
            out << r.path;
    return out;
}

} // namespace

class TestCareRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eventTypesAndTodosLoadOrGiveNothing()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/common/events",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "疫苗"}},
                                                                 QJsonObject{{"id", 2}, {"name", "驱虫"}}}}}));
        const QList<QJsonObject> types = await(care_api::eventTypes());
        QCOMPARE(types.size(), 2);
        QCOMPARE(types.at(1).value("name"), QJsonValue("驱虫"));
        // The service's page, wrapped in "data", and a bare one.
        f.server.on("GET", "/api/admin/common/event/reminds",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonObject{{"list", QJsonArray{todo("{\"id\": 9}"), 3}}}}}));
        // The page holds an object and the number 3; the number is dropped, which leaves one
        // to-do.
        QCOMPARE(await(care_api::pendingTodos()).size(), 1);
        f.server.on("GET", "/api/admin/common/event/reminds", Answer::json(QJsonObject{{"list", QJsonArray{todo("{\"id\": 9}")}}}));
        QCOMPARE(await(care_api::pendingTodos()).size(), 1);
        const RecordedRequest asked = f.server.last();
        // Pages are counted from 0 here, so this asks for the first one.
        QCOMPARE(asked.queryValue("page_num"), u"0"_qs);
        QCOMPARE(asked.queryValue("page_size"), u"50"_qs);
        QCOMPARE(asked.queryValue("event_status"), u"0"_qs);

        // A server error and a body that is not JSON look the same to the caller: an empty list
        // and no exception.
        f.server.on("GET", "/api/admin/common/events", Answer::status(500));
        f.server.on("GET", "/api/admin/common/event/reminds", Answer::text("garbage"));
        QVERIFY(await(care_api::eventTypes()).isEmpty());
        QVERIFY(await(care_api::pendingTodos()).isEmpty());
    }

    // Ids in the answer may be numbers or strings. From 3, "7", 0, "x", 2.9 and true the result is
    // 3, 7 and 2: the fraction is cut off, while zero, other text and booleans are skipped.
    void parentBoundReadsLooseIds()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats/parent-bound",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"bound_cat_ids", QJsonArray{3, "7", 0, "x", 2.9, true}}}}}));
        const QSet<qint64> bound = await(care_api::parentBound({3, 0, 7, -1}));
        QCOMPARE(bound, (QSet<qint64>{3, 7, 2}));
        // Of the ids asked for, 0 and -1 are left out because an id must be positive. The comma
        // goes over the wire as %2C, which the raw query shows.
        QCOMPARE(f.server.last().queryValue("cat_ids"), u"3,7"_qs);
        QCOMPARE(f.server.last().rawQuery, QByteArray("cat_ids=3%2C7"));
        // With no positive id left there is nothing to ask, so the request count stays at 1.
        QVERIFY(await(care_api::parentBound({0, -2})).isEmpty());
        QCOMPARE(f.server.count("/api/admin/cats/parent-bound"), 1);
    }

    void saveSendsPostOrPutAndRefusesBadIds()
    {
        BackendFixture f;
        f.server.on("POST", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"data", QJsonObject{{"id", 5}}}}));
        f.server.on("PUT", "/api/admin/cat/record/*", Answer::json(QJsonObject{{"code", 0}}));
        const QJsonObject body{{"cat_ids", QJsonArray{1, 2}}, {"event_id", 1}};
        (void)await(care_api::saveRecord(std::nullopt, body));
        QCOMPARE(f.server.last().jsonObject(), body);
        (void)await(care_api::saveRecord(QJsonValue("12"), body));
        QCOMPARE(f.server.last().method, QByteArray("PUT"));
        QCOMPARE(f.server.last().path, u"/api/admin/cat/record/12"_qs);
        const int sent = f.server.count();
        // The id becomes part of the path, so anything but a positive whole number is refused
        // before sending. The last value is a JSON null, which differs from std::nullopt: it must
        // throw and not quietly create a new record.
        for (const QJsonValue &bad : {QJsonValue("5/../x"), QJsonValue(0), QJsonValue("-1"), QJsonValue()}) {
            bool threw = false;
            try {
                (void)await(care_api::saveRecord(bad, body));
            } catch (const AppError &) {
                threw = true;
            }
            QVERIFY(threw);
        }
        QCOMPARE(f.server.count(), sent);

        Backend::setReadOnly(true);
        bool refused = false;
        try {
            (void)await(care_api::saveRecord(std::nullopt, body));
        } catch (const ReadOnlyException &) {
            refused = true;
        }
        QVERIFY(refused);
        // The same refusal looks different here: completeTodo reports false where saveRecord
        // throws.
        QVERIFY(!await(care_api::completeTodo(todo("{\"id\": 4}"), {1})));
        QCOMPARE(f.server.count(), sent);
        Backend::setReadOnly(false);
    }

    void todoConfirmsPerCatInTurn()
    {
        BackendFixture f;
        serveConfirms(f.server, 2);
        // Cats 1 and 2 of the to-do are the record's; the failure on cat 2 stops there.
        const QJsonObject t = todo("{\"id\": 8, \"cats\": [{\"id\": 1}, {\"id\": 2}, {\"id\": 4}], \"cat_ids\": \"3\"}");
        // Cats 1, 2 and 3 belong to both the to-do and the record, 4 and 9 to one side alone. Cat
        // 1 is confirmed, cat 2 fails, and cat 3 is not tried any more. Cat 1 goes first although
        // the record names 2 before it.
        QVERIFY(!await(care_api::completeTodo(t, {2, 1, 3, 9})));
        QCOMPARE(putPaths(f.server), (QStringList{"/api/admin/common/event/reminds/8/cats/1/confirm",
                                                  "/api/admin/common/event/reminds/8/cats/2/confirm"}));
        f.server.clear();
        // Cat 3 appears only in the "cat_ids" string, so both fields count as the to-do's cats.
        QVERIFY(await(care_api::completeTodo(t, {1, 3})));
        QCOMPARE(putPaths(f.server), (QStringList{"/api/admin/common/event/reminds/8/cats/1/confirm",
                                                  "/api/admin/common/event/reminds/8/cats/3/confirm"}));
        f.server.clear();
        // A to-do without cats is confirmed as a whole, on a path of its own.
        QVERIFY(await(care_api::completeTodo(todo("{\"id\": \"6\", \"cats\": []}"), {1})));
        QCOMPARE(putPaths(f.server), QStringList{"/api/admin/common/event/confirm/6"});
        f.server.clear();
        QVERIFY(!await(care_api::completeTodo(todo("{\"id\": \"6/../1\"}"), {1})));
        QVERIFY(!await(care_api::completeTodo(todo("{\"id\": 0}"), {1})));
        QCOMPARE(f.server.count(), 0);
    }

    void decorClicksLoadOrGiveNone()
    {
        BackendFixture f;
        // Shop 0 gives nothing without asking the server.
        QVERIFY(!await(care_api::fetchDecorClicks(0)));
        QCOMPARE(f.server.count(), 0);
        f.server.on("GET", "/api/admin/decor/clicks",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonObject{{"days", 7},
                                                                  {"modules", QJsonObject{{"12", QJsonObject{{"total", 40}}}}}}}}));
        const std::optional<DecorClicks> clicks = await(care_api::fetchDecorClicks(3));
        QVERIFY(clicks);
        QCOMPARE(clicks->totalOf("12"), 40);
        QCOMPARE(f.server.last().queryValue("shop_id"), u"3"_qs);
        QCOMPARE(f.server.last().queryValue("days"), u"7"_qs);
        // "modules" must be an object keyed by module id. A list gives an empty optional, just as
        // the failed answer below does.
        f.server.on("GET", "/api/admin/decor/clicks", Answer::json(QJsonObject{{"modules", QJsonArray{}}}));
        QVERIFY(!await(care_api::fetchDecorClicks(3)));
        f.server.on("GET", "/api/admin/decor/clicks", Answer::status(502));
        QVERIFY(!await(care_api::fetchDecorClicks(3)));
    }

    // These three statuses are taken to mean that the server does not offer the feature, so the
    // call gives an empty optional. Other failures are not hidden: goodsCalls expects a 500 to
    // throw.
    void goodsFeaturesAnswering404Or405Or501AreHidden_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("404") << 404;
        QTest::newRow("405") << 405;
        QTest::newRow("501") << 501;
    }
    void goodsFeaturesAnswering404Or405Or501AreHidden()
    {
        QFETCH(int, status);
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats/4/goods", Answer::json(QJsonObject{{"message", "x"}}, status));
        f.server.on("GET", "/api/admin/goods/match-food", Answer::json(QJsonObject{{"message", "x"}}, status));
        QVERIFY(!await(care_api::fetchCatGoods("4")));
        QVERIFY(!await(care_api::matchFoodGoods("甲牌 K36")));
        QCOMPARE(f.server.last().queryValue("text"), u"甲牌 K36"_qs);
    }

    void goodsCalls()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats/4/goods",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"eat", QJsonArray{QJsonObject{{"goods_id", 8}}}}}}}));
        f.server.on("POST", "/api/admin/cats/4/goods", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("DELETE", "/api/admin/cats/4/goods/8", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("POST", "/api/admin/cat/record/3/link-goods", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("GET", "/api/admin/cat/diet/summary", Answer::status(500));
        QCOMPARE(await(care_api::fetchCatGoods("4"))->eat.size(), 1);
        await(care_api::addCatGoods("4", 8, "eat"));
        QCOMPARE(f.server.last().jsonObject(), (QJsonObject{{"goods_id", 8}, {"kind", "eat"}}));
        // The kind goes into the query when removing, but into the JSON body when adding.
        await(care_api::removeCatGoods("4", 8, "use"));
        QCOMPARE(f.server.last().path, u"/api/admin/cats/4/goods/8"_qs);
        QCOMPARE(f.server.last().queryValue("kind"), u"use"_qs);
        await(care_api::linkDietGoods("3", 8));
        QCOMPARE(f.server.last().jsonObject(), (QJsonObject{{"goods_id", 8}}));
        // Hints are optional extras, so a 500 leaves them empty, while the same status on the
        // cat's goods below throws.
        QVERIFY(await(care_api::fetchDietLinkHints("4")).isEmpty());
        f.server.on("GET", "/api/admin/cats/4/goods", Answer::status(500));
        QVERIFY_THROWS_EXCEPTION(std::exception, await(care_api::fetchCatGoods("4")));
        // From here on nothing may reach the server, which the last comparison checks. Blank text
        // gives a result that is present but empty, unlike the missing one that stands for a
        // hidden feature. The bad cat id would change the path, and the bad kind would add a
        // second query parameter.
        const int sent = f.server.count();
        QVERIFY(await(care_api::matchFoodGoods("  "))->isEmpty());
        QVERIFY_THROWS_EXCEPTION(AppError, await(care_api::addCatGoods("4/../1", 8, "eat")));
        QVERIFY_THROWS_EXCEPTION(AppError, await(care_api::removeCatGoods("4", 8, "eat&x=1")));
        Backend::setReadOnly(true);
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(care_api::linkDietGoods("3", 8)));
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(care_api::removeCatGoods("4", 8, "eat")));
        Backend::setReadOnly(false);
        QCOMPARE(f.server.count(), sent);
    }
};
MEWSTEAD_TEST(TestCareRecords)
#include "test_care_records.moc"
