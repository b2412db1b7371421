/*
 * Drives the treatment repository and its API service against a loopback server and checks both
 * directions: what a call puts on the wire, and what the readers make of answers and errors. The
 * repository is a single shared instance, so a test that sends requests makes its BackendFixture
 * first and then goes through instance(). Calls are awaited one after the other, which lets the
 * server's last record stand for the call just made. Tests of requests answer with an empty
 * object, while tests of readers set an answer for a path or pass JSON straight to a static
 * function. The read-only flag is shared as well and is switched back where it was set.
 */
#include "desktop/app/backend/backend.h"
#include "shared/core/json/ordered_json.h"
#include "shared/data/services/treatment/api_tx_repo.h"
#include "shared/data/services/treatment/treatment_api_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <functional>

using namespace mewstead::test;
using treatment_test::json;

namespace {

// toObject turns a value that is no object into an empty one. errorReaders therefore calls json
// directly, since one of its bodies is an array.
QJsonObject obj(const char *text)
{
    return json(text).toObject();
}

// One request of the client as the service saw it.
struct Sent {
    QByteArray method;
    QString path;
    QString query; // "" for none
    QJsonValue body; // undefined for no body
};

Sent lastSent(const LoopbackServer &server)
{
    const RecordedRequest r = server.last();
    // An empty body becomes a default QJsonValue, the same value as none in requests(), so the two
    // compare equal there.
    return Sent{r.method, r.path, QString::fromUtf8(r.rawQuery), r.body.isEmpty() ? QJsonValue() : r.json()};
}

QString show(const QJsonValue &v)
{
    if (v.isUndefined())
        return QStringLiteral("(none)");
    // The value is wrapped in an array because a QJsonDocument takes just an array or an object at
    // the top. The number 3 is therefore shown as [3].
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
}

} // namespace

class TestTreatmentApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every operation is one request: its method, path, query and body.
    void requests()
    {
        BackendFixture f;
        // One plain answer does for all the calls, because the test looks at the requests and not
        // at the results. It also requires the readers to take an empty object without throwing.
        f.server.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{}); });
        ApiTxRepo &repo = ApiTxRepo::instance();
        TreatmentApiService &api = repo.api();

        struct Row {
            const char *name;
            // Stored and run later in the loop, so that the server's count can be read before and
            // after this one call. The lambdas capture by reference, so recipe and weights have to
            // outlive the rows.
            std::function<void()> call;
            QByteArray method;
            QString path;
            // Written in decoded form, as in cat_ids=5,9 or group=room:4. The loop decodes the
            // sent query first, so the client is free to percent-encode the comma and the colon.
            QString query;
            // No body and an empty map are different things here: resume sends nothing, while
            // addSlots with 1 sends {}.
            QJsonValue body;
        };
        const QJsonValue none;
        TreatmentRecipe recipe;
        // An id of 0 marks a recipe that is not saved yet, which saveRecipe sends with POST. The
        // copy with id 12 goes out as PATCH to /api/admin/treatment-recipes/12.
        recipe.id = 0;
        recipe.name = QStringLiteral("上呼吸道");
        recipe.timesPerDay = 2;
        recipe.daysMax = 7;
        QMap<qint64, double> weights;
        // Keys of a JSON object are strings, so cat 5 appears as "5" in the expected body.
        weights.insert(5, 4.2);
        // How a missing value goes out depends on the call. For complete, no list sends {} and an
        // empty list sends {"cat_ids": []}, but a ticket has no query in both cases. Moving cats
        // out of their rooms sends tag_id as null instead of leaving it out. Blank text differs
        // too: skip drops a blank note but keeps a blank reason as it came. Bodies are compared as
        // JSON values here, so the order of their keys does not count.
        const QList<Row> rows{
            {"board", [&] { await(repo.board()); }, "GET", "/api/admin/treatments", "status=active&page=1", none},
            {"plan", [&] { await(repo.plan(7)); }, "GET", "/api/admin/treatments/7", "", none},
            {"addSlots 1 sends an empty map", [&] { await(repo.addSlots(7, 1)); }, "POST",
             "/api/admin/treatments/7/slots", "", json("{}")},
            {"addSlots 3", [&] { await(repo.addSlots(7, 3)); }, "POST", "/api/admin/treatments/7/slots", "",
             json("{\"count\": 3}")},
            {"ticket without cats", [&] { await(repo.planTicket(7)); }, "GET", "/api/admin/treatments/7/ticket", "",
             none},
            {"ticket with an empty list", [&] { await(repo.planTicket(7, QList<qint64>{})); }, "GET",
             "/api/admin/treatments/7/ticket", "", none},
            {"ticket of 5 and 9", [&] { await(repo.planTicket(7, QList<qint64>{5, 9})); }, "GET",
             "/api/admin/treatments/7/ticket", "cat_ids=5,9", none},
            {"overview without group", [&] { await(api.getOverview(QString())); }, "GET",
             "/api/admin/treatments/overview", "", none},
            {"overview room:none", [&] { await(repo.roomCats(std::nullopt)); }, "GET",
             "/api/admin/treatments/overview", "group=room:none", none},
            {"overview of room 4", [&] { await(repo.roomCats(4)); }, "GET", "/api/admin/treatments/overview",
             "group=room:4", none},
            {"overview by room", [&] { await(repo.overview()); }, "GET", "/api/admin/treatments/overview",
             "group=room", none},
            {"overview not by room", [&] { await(repo.overview(false)); }, "GET", "/api/admin/treatments/overview",
             "", none},
            {"recipe ticket, no weights, no least days",
             [&] { await(repo.recipeTicket(3, {5, 9}, 7, std::nullopt, 2, {})); }, "POST",
             "/api/admin/treatment-recipes/3/ticket", "",
             json("{\"cat_ids\": [5, 9], \"days\": 7, \"times_per_day\": 2}")},
            {"recipe ticket with weights", [&] { await(repo.recipeTicket(3, {5}, 7, 5, 2, weights)); }, "POST",
             "/api/admin/treatment-recipes/3/ticket", "",
             json("{\"cat_ids\": [5], \"days\": 7, \"days_min\": 5, \"times_per_day\": 2, \"weights\": {\"5\": 4.2}}")},
            {"drug spec with a blank unit sends null",
             [&] { await(repo.updateDrugSpec(8, std::nullopt, 50, QStringLiteral("  "), QStringLiteral(" 饭后 "))); },
             "PATCH", "/api/admin/treatment-drugs/8", "",
             json("{\"strength_mg\": 50, \"min_step\": null, \"unit\": null, \"usage_note\": \"饭后\"}")},
            {"skip with nothing", [&] { await(repo.skip(7, 2, std::nullopt, QStringLiteral("  "), QString())); },
             "POST", "/api/admin/treatments/7/slots/2/skip", "", json("{}")},
            {"skip keeps a blank reason untrimmed",
             [&] { await(repo.skip(7, 2, QList<qint64>{1}, QString(), QStringLiteral("  "))); }, "POST",
             "/api/admin/treatments/7/slots/2/skip", "", json("{\"cat_ids\": [1], \"reason\": \"  \"}")},
            {"complete with an empty list", [&] { await(repo.complete(7, 2, QList<qint64>{})); }, "POST",
             "/api/admin/treatments/7/slots/2/complete", "", json("{\"cat_ids\": []}")},
            {"complete without a list", [&] { await(repo.complete(7, 2)); }, "POST",
             "/api/admin/treatments/7/slots/2/complete", "", json("{}")},
            {"complete with a blank note", [&] { await(repo.completeWithNote(7, 2, 5, QStringLiteral(" "))); },
             "POST", "/api/admin/treatments/7/slots/2/complete", "", json("{\"cat_ids\": [5]}")},
            {"stop without a reason", [&] { await(repo.changeCats(7, {}, {TreatmentStop{4, QString()}})); }, "POST",
             "/api/admin/treatments/7/cats", "", json("{\"add\": [], \"stop\": [{\"cat_id\": 4}]}")},
            {"undo a cell", [&] { await(repo.undoCell(7, 2, 5)); }, "DELETE", "/api/admin/treatments/7/slots/2/cats/5",
             "", none},
            {"undo a batch", [&] { await(repo.undoBatch(7, QStringLiteral("b1"))); }, "POST",
             "/api/admin/treatments/7/undo", "", json("{\"batch_id\": \"b1\"}")},
            {"pause", [&] { await(repo.pause(7, QDate(2025, 3, 5))); }, "POST", "/api/admin/treatments/7/pause", "",
             json("{\"resume_on\": \"2025-03-05\"}")},
            {"resume has no body", [&] { await(repo.resume(7)); }, "POST", "/api/admin/treatments/7/resume", "",
             none},
            {"finish has no body", [&] { await(repo.finish(7)); }, "POST", "/api/admin/treatments/7/finish", "",
             none},
            {"auto record", [&] { await(repo.setAutoRecord(7, false)); }, "PATCH", "/api/admin/treatments/7", "",
             json("{\"auto_record\": false}")},
            {"extend", [&] { await(repo.extendDecision(7, true)); }, "POST",
             "/api/admin/treatments/7/extend-decision", "", json("{\"continue\": true}")},
            {"remove", [&] { await(repo.removePlan(7)); }, "DELETE", "/api/admin/treatments/7", "", none},
            {"create a recipe", [&] { await(repo.saveRecipe(recipe)); }, "POST", "/api/admin/treatment-recipes", "",
             QJsonValue(recipe.toJson(true))},
            {"update a recipe", [&] { await(repo.saveRecipe(recipe.copyWith(12))); }, "PATCH",
             "/api/admin/treatment-recipes/12", "", QJsonValue(recipe.copyWith(12).toJson(true))},
            {"rename a room trims", [&] { await(repo.renameRoom(4, QStringLiteral(" 3 号房 "))); }, "PATCH",
             "/api/admin/treatment-rooms/4", "", json("{\"name\": \"3 号房\"}")},
            {"reorder rooms", [&] { await(repo.reorderRooms({3, 1, 2})); }, "PUT", "/api/admin/treatment-rooms/order",
             "", json("{\"tag_ids\": [3, 1, 2]}")},
            {"move out of every room", [&] { await(repo.moveCats({5, 6}, std::nullopt)); }, "POST",
             "/api/admin/cats/room", "", json("{\"cat_ids\": [5, 6], \"tag_id\": null}")},
            {"drugs ask for usage", [&] { await(repo.drugs()); }, "GET", "/api/admin/treatment-drugs", "usage=1",
             none},
            {"create a drug", [&] { await(repo.createDrug("drug", std::nullopt, QStringLiteral(" 阿莫 "), 50, std::nullopt)); },
             "POST", "/api/admin/treatment-drugs", "",
             json("{\"category\": \"drug\", \"name\": \"阿莫\", \"strength_mg\": 50}")},
            {"import drugs", [&] { await(repo.importDrugs()); }, "POST", "/api/admin/treatment-drugs/import", "",
             none},
            {"photo draft", [&] { await(repo.draftFromPhoto(QStringLiteral("https://x/p.jpg"))); }, "POST",
             "/api/agent/treatment-recipe/draft-from-photo", "", json("{\"image_url\": \"https://x/p.jpg\"}")},
        };
        for (const Row &row : rows) {
            // The count has to rise by exactly one. A call that sends nothing would otherwise be
            // judged by the request of the row before it, and one that sends twice would go
            // unnoticed.
            const int before = f.server.count();
            row.call();
            QVERIFY2(f.server.count() == before + 1, row.name);
            const Sent s = lastSent(f.server);
            QVERIFY2(s.method == row.method, qPrintable(QString::fromLatin1(row.name) + u' ' + s.method));
            QVERIFY2(s.path == row.path, qPrintable(QString::fromLatin1(row.name) + u' ' + s.path));
            QVERIFY2(QUrl::fromPercentEncoding(s.query.toUtf8()) == row.query,
                     qPrintable(QString::fromLatin1(row.name) + u' ' + s.query));
            QVERIFY2(s.body == row.body,
                     qPrintable(QString::fromLatin1(row.name) + u' ' + show(s.body) + QStringLiteral(" ≠ ") +
                                show(row.body)));
        }
    }

    // A body whose keys the service lists in an order goes out in that order, as sent on the wire.
    void bodiesKeepTheServicesOrder_data()
    {
        // Names the branch of the test that makes the call. A new row needs a branch of its own
        // there, or it ends up in the final else.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("skip") << "skip" << QByteArray("{\"cat_ids\":[1],\"reason\":\"呕吐\",\"note\":\"吐了一次\"}");
        QTest::newRow("create a drug")
            << "drug" << QByteArray("{\"category\":\"drug\",\"name\":\"阿莫\",\"kind\":\"抗生素\",\"strength_mg\":62.5,\"unit\":\"片\"}");
        // cat_ids keep the order of the draft, 5 before 3. The test does not set category,
        // interval_days, backfill, remind_at, record_today and print, so these come from the
        // defaults of the code, and a changed default fails this row.
        QTest::newRow("start a plan")
            << "start" << QByteArray("{\"category\":\"drug\",\"cat_ids\":[5,3],\"assignee_id\":2,\"interval_days\":1,\"doses\":7,"
                                     "\"times_per_day\":2,\"start_on\":\"2025-03-05\",\"backfill\":true,\"remind_at\":\"09:00\","
                                     "\"reason\":\"打喷嚏\",\"record_today\":false,\"recipe_id\":1,\"weights\":{\"3\":3.5,\"5\":4.25},"
                                     "\"days_min\":5,\"auto_record\":true,\"print\":true}");
        // A missing step and a blank unit both go out as null, so the keys are there even when
        // there is no value. The note loses its outer spaces.
        QTest::newRow("a drug's spec")
            << "spec" << QByteArray("{\"strength_mg\":62.5,\"min_step\":null,\"unit\":null,\"usage_note\":\"饭后\"}");
        // The last band has no upper weight and sends max_kg as null, and days_min without a value
        // is null too. times_per_day, days_max and sort are not set by the test and show the
        // defaults 1, 1 and 0.
        QTest::newRow("save a recipe")
            << "recipe" << QByteArray("{\"name\":\"驱虫\",\"reason\":\"例行\",\"items\":[{\"drug_id\":4,\"name\":\"吡喹酮\","
                                      "\"rule\":\"bands\",\"bands\":[{\"max_kg\":2.5,\"dose\":\"1/2 片\"},{\"max_kg\":null,"
                                      "\"dose\":\"1 片\"}],\"use\":\"空腹\",\"strength_mg\":62.5,\"unit\":\"片\"}],"
                                      "\"times_per_day\":1,\"days_min\":null,\"days_max\":1,\"sort\":0}");
        // room_group and newborn_follow_mother are left at their defaults by the test; the other
        // two keys are set there.
        QTest::newRow("save the settings")
            << "settings" << QByteArray("{\"room_group\":\"房间\",\"newborn_follow_mother\":true,\"feature_group\":null,"
                                        "\"ticket_tail\":\"先停\"}");
        // The pairs go out in the order in which the test writes them into the map, with no
        // sorting on the way and with null kept for the reason.
        QTest::newRow("edit a plan")
            << "edit" << QByteArray("{\"title\":\"鼻支\",\"reason\":null,\"remind_at\":\"21:00\",\"assignee_id\":2,\"note\":\"饭后\"}");
    }
    void bodiesKeepTheServicesOrder()
    {
        QFETCH(QString, call);
        QFETCH(QByteArray, body);
        BackendFixture f;
        f.server.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{}); });
        ApiTxRepo &repo = ApiTxRepo::instance();
        if (call == u"skip")
            await(repo.skip(7, 2, QList<qint64>{1}, QStringLiteral(" 吐了一次 "), QStringLiteral("呕吐")));
        else if (call == u"drug")
            await(repo.createDrug("drug", QStringLiteral("抗生素"), QStringLiteral("阿莫"), 62.5, QStringLiteral("片")));
        else if (call == u"spec")
            await(repo.updateDrugSpec(8, std::nullopt, 62.5, QStringLiteral("  "), QStringLiteral(" 饭后 ")));
        else if (call == u"recipe") {
            TreatmentRecipe r;
            // The outer spaces here and around the unit are there to be trimmed: the expected body
            // has neither.
            r.name = QStringLiteral(" 驱虫 ");
            r.reason = QStringLiteral("例行");
            TreatmentRecipeItem item;
            item.drugId = 4;
            item.name = QStringLiteral("吡喹酮");
            item.rule = QStringLiteral("bands");
            // The band without a limit comes last: up to 2.5 kg takes the first dose, and a cat
            // above that falls to the second.
            item.bands = {RxBand{2.5, QStringLiteral("1/2 片")}, RxBand{std::nullopt, QStringLiteral("1 片")}};
            item.use = QStringLiteral("空腹");
            item.strengthMg = 62.5;
            item.unit = QStringLiteral(" 片 ");
            r.items = {item};
            await(repo.saveRecipe(r));
        } else if (call == u"settings") {
            TreatmentSettings t;
            // Cleared by hand so that the body has to carry feature_group as null.
            t.featureGroup.reset();
            t.ticketTail = QStringLiteral(" 先停 ");
            await(repo.updateSettings(t));
        } else if (call == u"start") {
            TreatmentDraft d;
            d.catIds = {5, 3};
            d.recipeId = 1;
            // Written with cat 5 first, while the expected body has "3" before "5": weights go out
            // by cat id, unlike cat_ids.
            d.weights = {{5, 4.25}, {3, 3.5}};
            d.daysMin = 5;
            d.autoRecord = true;
            d.assigneeId = 2;
            d.doses = 7;
            d.timesPerDay = 2;
            d.startOn = QDate(2025, 3, 5);
            d.reason = QStringLiteral("打喷嚏");
            await(repo.createPlan(d));
        } else
            await(repo.updatePlan(7, ojson::Map{{QStringLiteral("title"), QStringLiteral("鼻支")},
                                                {QStringLiteral("reason"), nullptr},
                                                {QStringLiteral("remind_at"), QStringLiteral("21:00")},
                                                {QStringLiteral("assignee_id"), 2},
                                                {QStringLiteral("note"), QStringLiteral("饭后")}}));
        // The raw bytes are compared. Parsed into a QJsonObject, the keys would be sorted and a
        // wrong order could not be seen.
        QCOMPARE(f.server.last().body, body);
    }

    // Changes of a read-only account are refused before sending; reading and tickets still work.
    void readOnlyAccount()
    {
        BackendFixture f;
        f.server.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{}); });
        // The flag is static and not part of the fixture's server, so it holds for the shared
        // repository from here on.
        Backend::setReadOnly(true);
        ApiTxRepo &repo = ApiTxRepo::instance();
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(repo.moveCats({1}, 2)));
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(repo.finish(3)));
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(repo.setAutoRecord(3, true)));
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(repo.updateSettings(TreatmentSettings{})));
        // The refusals have to come before the network: four calls threw and the server has seen
        // no request.
        QCOMPARE(f.server.count(), 0);
        await(repo.rooms());
        // Both the recipe ticket and the photo draft are sent with POST, and still they pass. What
        // counts is whether the call changes stored data, not its HTTP method.
        await(repo.recipeTicket(3, {1}, 7, std::nullopt, 2, {}));
        await(repo.draftFromPhoto(QStringLiteral("https://x/p.jpg")));
        QCOMPARE(f.server.count(), 3);
        // Left on, the flag would have the changes made by later tests refused as well.
        Backend::setReadOnly(false);
    }

    void answerRules()
    {
        // A data map without a name gives the sent recipe with the answer's id.
        TreatmentRecipe sent;
        sent.name = QStringLiteral("方子");
        QCOMPARE(TreatmentApiService::recipeOr(json("{\"data\": {\"id\": 12}}"), sent).id, 12);
        QCOMPARE(TreatmentApiService::recipeOr(json("{\"data\": {\"id\": 12}}"), sent).name, sent.name);
        // An answer with its own id is read from the outer map.
        const TreatmentRecipe outer =
            TreatmentApiService::recipeOr(json("{\"id\": 3, \"name\": \"外\", \"data\": {\"id\": 4, \"name\": \"内\"}}"), sent);
        QCOMPARE(outer.id, 3);
        QCOMPARE(outer.name, QStringLiteral("外"));

        // Without a count the numbers per category are added up, 3 + 2 = 5. The string under
        // dewormer adds nothing and does not spoil the sum.
        QCOMPARE(TreatmentApiService::importCountOf(json("{\"drug\": 3, \"vaccine\": 2, \"dewormer\": \"x\"}")), 5);
        // The fraction is cut off, not rounded: 4.7 gives 4.
        QCOMPARE(TreatmentApiService::importCountOf(json("{\"count\": 4.7}")), 4);
        // A count of 0 is still a count, so the 3 under drug is not used in its place.
        QCOMPARE(TreatmentApiService::importCountOf(json("{\"count\": 0, \"drug\": 3}")), 0);

        // The answer brings nothing but an id. The other fields are filled from the arguments,
        // with the name trimmed on the way.
        const TreatmentDrug d = TreatmentApiService::drugOf(json("{\"drug\": {\"id\": 9}}"), QStringLiteral("drug"),
                                                            QStringLiteral("oral"), QStringLiteral(" 阿莫 "), 50,
                                                            QStringLiteral("片"));
        QCOMPARE(d.id, 9);
        QCOMPARE(d.name, QStringLiteral("阿莫"));
        QCOMPARE(d.kind, QStringLiteral("oral"));
        QCOMPARE(d.strengthMg, 50.0);
        QCOMPARE(d.unit, QStringLiteral("片"));

        TreatmentSettings s;
        // Settings left alone send 房间 as the group, so a different name shows that the fallback
        // below is s itself and not a fresh default.
        s.roomGroup = QStringLiteral("猫房");
        QCOMPARE(TreatmentApiService::settingsOr(json("{\"ok\": true}"), s), s);
        // Once the answer has a settings map, its group wins over the one that was passed in.
        QCOMPARE(TreatmentApiService::settingsOr(json("{\"settings\": {\"room_group\": \"区\"}}"), s).roomGroup,
                 QStringLiteral("区"));
    }

    void errorReaders_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("code");    // "-" for no treatment error
        QTest::addColumn<QString>("message"); // "-" for none
        QTest::addColumn<bool>("conflict");
        // Filled by treatmentErrorMessage, while code, message and conflict come from
        // TreatmentApiError. The two readers follow different rules for the same body: the first
        // may fall back on the error key for its text.
        QTest::addColumn<QString>("serverMessage");
        QTest::newRow("error as code") << 409 << "{\"error\": \"name_taken\"}" << "name_taken" << "-" << false
                                       << "name_taken";
        // A blank code is not replaced by the error key, so there is no treatment error at all,
        // yet the message reader still finds x.
        QTest::newRow("blank code") << 409 << "{\"code\": \"  \", \"error\": \"x\"}" << "-" << "-" << false << "x";
        QTest::newRow("numeric code") << 409 << "{\"code\": 3}" << "-" << "-" << false << "-";
        // The number under message ends the search although it is no text, so the m under msg is
        // not used. The row with the blank message below follows the same rule.
        QTest::newRow("numeric message") << 409 << "{\"code\": \"c\", \"message\": 5, \"msg\": \"m\"}" << "c" << "-"
                                         << false << "-";
        QTest::newRow("spec conflict by code")
            << 409 << "{\"code\": \"spec_conflict\", \"message\": \" 不对 \"}" << "spec_conflict" << "不对" << true
            << "不对";
        // Under error the word is enough for the code, but the conflict body is given just when it
        // stands under code.
        QTest::newRow("spec conflict under error only")
            << 409 << "{\"error\": \"spec_conflict\"}" << "spec_conflict" << "-" << false << "spec_conflict";
        QTest::newRow("blank message ends the search") << 400 << "{\"message\": \" \", \"msg\": \"m\"}" << "-" << "-"
                                                       << false << "-";
        QTest::newRow("not a map") << 500 << "[1]" << "-" << "-" << false << "-";
    }
    void errorReaders()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, conflict);
        QFETCH(QString, serverMessage);
        BackendFixture f;
        f.server.on("GET", "/api/admin/treatment-rooms", Answer::jsonValue(json(body.toUtf8().constData()), status));
        try {
            await(ApiTxRepo::instance().rooms());
            // QFAIL leaves the test at once, so an answer wrongly taken as good cannot pass. It is
            // no exception and is not caught below.
            QFAIL("no failure");
        } catch (const TransportError &e) {
            const auto te = TreatmentApiError::of(e);
            // An empty result is turned into "-", which keeps a missing error apart from an empty
            // code or message.
            QCOMPARE(te ? te->code : QStringLiteral("-"), code);
            QCOMPARE(te && te->message ? *te->message : QStringLiteral("-"), message);
            QCOMPARE(te && te->specConflictBody().has_value(), conflict);
            QCOMPARE(treatmentErrorMessage(e).value_or(QStringLiteral("-")), serverMessage);
        }
    }

    // The same path is answered with 409 three times, and the code in the body decides what the
    // caller gets. name_taken and spec_conflict have exception types of their own, with the
    // details of the answer in their fields; a code that is not known stays a TransportError.
    void saveRecipeMapsRefusals()
    {
        BackendFixture f;
        TreatmentRecipe r;
        r.name = QStringLiteral("方子");
        f.server.on("POST", "/api/admin/treatment-recipes", Answer::json(obj("{\"code\": \"name_taken\"}"), 409));
        try {
            await(ApiTxRepo::instance().saveRecipe(r));
            QFAIL("saved");
        } catch (const TxNameTaken &e) {
            // The answer carries no message, so the text comes from the app itself.
            QCOMPARE(e.message(), QStringLiteral("已经有同名的方子了"));
        }
        f.server.on("POST", "/api/admin/treatment-recipes",
                    Answer::json(obj("{\"code\": \"spec_conflict\", \"message\": \"\", \"name\": \"阿莫\", \"drug_id\": 4,"
                                     " \"library\": {\"strength_mg\": 50, \"unit\": \"片\"},"
                                     " \"given\": {\"strength_mg\": 25, \"unit\": \"颗\"}}"),
                                 409));
        try {
            await(ApiTxRepo::instance().saveRecipe(r));
            QFAIL("saved");
        } catch (const TxSpecConflict &e) {
            // The message in the answer is empty, and an empty one counts as none: the app's own
            // sentence takes its place.
            QCOMPARE(e.message(), QStringLiteral("规格和药品库里的对不上"));
            QCOMPARE(e.drugName, QStringLiteral("阿莫"));
            QCOMPARE(e.drugId, 4);
            QCOMPARE(e.librarySpec, QStringLiteral("50 mg/片"));
            // The label joins strength and unit, and the unit is put into its usual form: 25 with
            // 颗 reads 25 mg/粒.
            QCOMPARE(e.givenSpec, QStringLiteral("25 mg/粒"));
        }
        f.server.on("POST", "/api/admin/treatment-recipes", Answer::json(obj("{\"code\": \"other\"}"), 409));
        // Sent again with the same recipe, so the different outcome is due to the code alone.
        QVERIFY_THROWS_EXCEPTION(TransportError, await(ApiTxRepo::instance().saveRecipe(r)));
    }

    void membersAndTagGroups()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/members",
                    Answer::json(obj("{\"list\": [{\"admin_id\": \"12\", \"nickname\": \" \"},"
                                     " {\"admin_id\": 0, \"name\": \"零\"}, {\"admin_id\": -3}, {\"admin_id\": \"x\"},"
                                     " {\"admin_id\": 7.9, \"nickname\": \"\", \"name\": \"不看\"},"
                                     " {\"admin_id\": 8, \"name\": \" 小王 \"}]}")));
        const QList<TxMember> members = await(ApiTxRepo::instance().members());
        // Three of the six entries remain. The ids 0, -3 and "x" are dropped, the string "12" is
        // read as a number and 7.9 is cut to 7. A nickname that is present hides the name even
        // when it is blank, so entry 7 shows its number and not 不看. Entry 8 has no nickname and
        // takes its trimmed name.
        QCOMPARE(members, (QList<TxMember>{{12, QStringLiteral("成员 #12")},
                                           {7, QStringLiteral("成员 #7")},
                                           {8, QStringLiteral("小王")}}));

        // This path also serves the rooms, and tagGroups reads its names from the same answer.
        f.server.on("GET", "/api/admin/treatment-rooms",
                    Answer::json(obj("{\"room_group\": \"房间\", \"tag_groups\": [{\"name\": \"房间\"}, {\"name\": \"特征\"},"
                                     " {\"name\": \"\"}]}")));
        // The group with the empty name is left out; the others keep their order.
        QCOMPARE(await(ApiTxRepo::instance().tagGroups()), (QStringList{QStringLiteral("房间"), QStringLiteral("特征")}));
    }

    void overviewLabels()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/treatments/overview",
                    Answer::json(obj("{\"today\": \"2025-03-20\", \"groups\": [{\"key\": \"\", \"label\": \"空\"},"
                                     " {\"key\": \"room\", \"label\": \"\"}, {\"key\": \"sex\", \"label\": \"性别\"}],"
                                     " \"rows\": [{\"cat_id\": 5, \"name\": \"团子\", \"cat_no\": \"A1\"}]}")));
        const TxOverview o = await(ApiTxRepo::instance().overview());
        // Of the three groups the one with an empty key is dropped even though it has a label,
        // because there would be no key to ask for it by.
        QCOMPARE(o.groupLabels.size(), 2);
        // An empty label is replaced by the key, so the group still has something to show.
        QCOMPARE(o.groupLabels.at(0), (std::pair<QString, QString>{QStringLiteral("room"), QStringLiteral("room")}));
        QCOMPARE(o.groupLabels.at(1), (std::pair<QString, QString>{QStringLiteral("sex"), QStringLiteral("性别")}));
        QCOMPARE(o.cats.size(), 1);
        QCOMPARE(o.cats.first().catNo, QStringLiteral("A1"));
    }

    void ages_data()
    {
        QTest::addColumn<QDate>("birthday");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("age");
        // One day short of the birthday, just 11 full months have passed. The next row is one day
        // later and turns to 1 岁.
        QTest::newRow("11 months") << QDate(2024, 3, 20) << QDate(2025, 3, 19) << "11 月";
        QTest::newRow("one year") << QDate(2024, 3, 20) << QDate(2025, 3, 20) << "1 岁";
        // Less than a full month is counted in days: 11 left in March after the 20th and 8 in
        // April make 19.
        QTest::newRow("19 days") << QDate(2024, 3, 20) << QDate(2024, 4, 8) << "19 天";
        // From a year on, whole years are shown and the months left over are dropped, so 23 months
        // are still one year.
        QTest::newRow("23 months") << QDate(2023, 1, 1) << QDate(2024, 12, 1) << "1 岁";
        // A birthday after today has no age, rather than a negative one or 0 days.
        QTest::newRow("after today") << QDate(2024, 3, 20) << QDate(2024, 3, 19) << "-";
    }
    void ages()
    {
        QFETCH(QDate, birthday);
        QFETCH(QDate, today);
        QFETCH(QString, age);
        QCOMPARE(txAgeOf(birthday, today).value_or(QStringLiteral("-")), age);
        QVERIFY(!txAgeOf(std::nullopt, today));
    }

    void photoDraft()
    {
        const TxPhotoDraft d = TxPhotoDraft::fromJson(obj("{\"draft\": {\"name\": \"猫鼻支\"}, \"warnings\": [1, \"看不清\", \"\"]}"));
        QCOMPARE(d.draft.id, 0);
        QCOMPARE(d.draft.timesPerDay, 1);
        QCOMPARE(d.draft.daysMax, 1);
        // The draft named neither value, so both were filled with 1. missing keeps their JSON
        // keys, which tells a filled-in 1 from one that was read.
        QCOMPARE(d.missing, (QSet<QString>{QStringLiteral("times_per_day"), QStringLiteral("days_max")}));
        // The number 1 is turned into text and kept, while the empty string is dropped.
        QCOMPARE(d.warnings, (QStringList{QStringLiteral("1"), QStringLiteral("看不清")}));
        // Without a draft map the fields are read from the outer object. Both counts are given
        // there, so nothing is reported as missing, and an answer without warnings gives an empty
        // list.
        const TxPhotoDraft flat = TxPhotoDraft::fromJson(obj("{\"name\": \"x\", \"times_per_day\": 3, \"days_max\": 5}"));
        QVERIFY(flat.missing.isEmpty());
        QCOMPARE(flat.draft.timesPerDay, 3);
        QVERIFY(flat.warnings.isEmpty());
    }
};
MEWSTEAD_TEST(TestTreatmentApi)
#include "test_treatment_api.moc"
