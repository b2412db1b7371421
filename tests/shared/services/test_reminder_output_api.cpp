#include "shared/data/services/home/event_reminder_api_service.h"
#include "shared/data/services/cat/output_api_service.h"
#include "shared/data/services/cat/template_api_service.h"
#include "shared/data/services/home/todo_event_service.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/outputs/format_error.h"
#include "shared/domain/outputs/output_template.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/shared/services/api_loopback_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mewstead::test;

namespace {

using domain_test::obj;

// Epoch milliseconds of a full hour in 2024, in the machine's time zone: localMs(5, 1, 9) is 1
// May, 09:00 local time. Inputs and expected values both come from here, so no epoch number tied
// to one zone is written down.
qint64 localMs(int month, int day, int hour)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, 0)).toMSecsSinceEpoch();
}

// An open reminder for 1 May 09:00, by default notified on 30 April 20:00. Passing nullopt leaves
// notify_time out of the JSON, while passing 0 writes a zero, so both forms of "no reminder time"
// can be built. Its own id is 31 but extra.source_reminder_id is 1, which lets a test see whether
// that field was overwritten.
EventReminderWithCats reminder(std::optional<qint64> notify = localMs(4, 30, 20))
{
    QJsonObject d = obj(R"({"id": 31, "admin_id": 2, "name": "驱虫", "icon": "deworm", "need_remind": 1,
                            "event_status": 0, "status": "open", "event_id": 4,
                            "extra": {"source": "treatment", "plan_id": 3, "source_reminder_id": 1}})");
    d.insert(QStringLiteral("event_time"), localMs(5, 1, 9));
    if (notify)
        d.insert(QStringLiteral("notify_time"), *notify);
    return EventReminderWithCats::fromJson(d);
}

// Pets with the given ids and invalid dates. An id may be any text, so "x" gives a pet whose id
// cannot be read as a number.
QList<Cat> pets(QStringList ids)
{
    QList<Cat> out;
    for (const QString &id : ids)
        out.append(Cat(id, QStringLiteral("猫") + id, QDateTime(), QDateTime()));
    return out;
}

// Installs the service's API on the fixture's client for one test.
struct ReminderApiOnLoopback {
    // Declare this after the fixture. Locals are destroyed in reverse order, so the reset then
    // runs while the client that the API points to still exists.
    explicit ReminderApiOnLoopback(ApiLoopbackFixture &f)
    {
        todoEventService().setApiService(std::make_unique<EventReminderApiService>(f.client.get()));
        // Default answers that let confirming and adding succeed; a test that needs a failure
        // registers its own answer afterwards.
        f.server.on("PUT", "/api/admin/common/event/confirm/*", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("POST", "/api/admin/common/event/add", Answer::json(QJsonObject{{"id", 77}}));
    }
    // A failing QVERIFY or QCOMPARE returns from the test function, and the destructor still runs
    // then, so the next test does not start with this fixture's API.
    ~ReminderApiOnLoopback() { todoEventService().resetForTests(); }
};

// One catalogue entry, named after its id: 3 gives "T3".
QJsonObject templateEntry(int id, const char *status = "current")
{
    return QJsonObject{
        {"resourceId", id}, {"name", QStringLiteral("T%1").arg(id)}, {"catalogStatus", status}};
}

// A catalogue of `count` entries served 100 a page; `total` goes into every page as given.
void serveCatalog(LoopbackServer &server, int count, std::optional<QJsonValue> total, int legacyEvery = 0)
{
    // The handler runs after this function has returned, so it captures count, total and
    // legacyEvery by value.
    server.on("GET", "/api/admin/template-distributions/published", [=](const RecordedRequest &r) {
        const int page = r.queryValue("page").toInt();
        QJsonArray items;
        // Pages count from 1. With 250 entries, page 3 runs i from 200 to 249 and returns ids 201
        // to 250; a page past the end returns an empty list. With legacyEvery 10, ids 10, 20, 30
        // and so on are legacy. Zero turns that off and is tested first, so there is no modulo by
        // zero.
        for (int i = (page - 1) * 100; i < qMin(count, page * 100); ++i)
            items.append(
                templateEntry(i + 1, legacyEvery && (i + 1) % legacyEvery == 0 ? "legacy" : "current"));
        QJsonObject data{{"items", items}};
        // Without a total the key is left out entirely, which is a different reply from one with a
        // null or unreadable total.
        if (total)
            data.insert("total", *total);
        return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
    });
}

} // namespace

class TestEventReminderApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addConfirmDetail()
    {
        ApiLoopbackFixture f;
        EventReminderApiService api(f.client.get());
        // Two different ids in one reply: the expected 9 shows that the top-level id is read and
        // not the one inside data.
        f.server.on("POST", "/api/admin/common/event/add",
                    Answer::json(obj(R"({"id": 9, "data": {"id": 1}})")));
        EventReminderRequest req;
        req.eventDate = 5;
        req.name = QStringLiteral("n");
        QCOMPARE(await(api.createEventReminder(req)), std::optional<qint64>(9));
        QCOMPARE(f.server.last().jsonObject(), req.toJson());
        // A reply without an id, or with no body at all, gives an empty optional. An id of the
        // wrong type is an error instead: the text "9" is not converted.
        f.server.on("POST", "/api/admin/common/event/add", Answer::json(obj(R"({"code": 0})")));
        QVERIFY(!await(api.createEventReminder(req)));
        f.server.on("POST", "/api/admin/common/event/add", Answer::status(200));
        QVERIFY(!await(api.createEventReminder(req)));
        f.server.on("POST", "/api/admin/common/event/add", Answer::json(obj(R"({"id": "9"})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(api.createEventReminder(req)));

        // An empty 200 is enough for a confirmation. The call has no result to compare, so the
        // path is checked.
        f.server.on("PUT", "/api/admin/common/event/confirm/*", Answer::status(200));
        await(api.confirmEventReminder(31));
        QCOMPARE(f.server.last().path, QStringLiteral("/api/admin/common/event/confirm/31"));

        // The reply is a reminder's own toJson(), so this also checks that it can be read back.
        f.server.on("GET", "/api/admin/common/event/reminds/detail/*", Answer::json(reminder().toJson()));
        const EventReminderWithCats r = await(api.getEventReminderDetail(31));
        QCOMPARE(f.server.last().path, QStringLiteral("/api/admin/common/event/reminds/detail/31"));
        QCOMPARE(r.name, u"驱虫"_qs);
        // The detail is the body itself: a wrapped one lacks its required keys.
        f.server.on("GET", "/api/admin/common/event/reminds/detail/*",
                    Answer::json(QJsonObject{{"data", reminder().toJson()}}));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(api.getEventReminderDetail(31)));
        // Unlike creating, reading a detail has no empty result: an HTTP error comes out as an
        // exception.
        f.server.on("GET", "/api/admin/common/event/reminds/detail/*", Answer::json(QJsonObject{}, 404));
        QVERIFY_THROWS_EXCEPTION(TransportError, await(api.getEventReminderDetail(31)));
    }

    // Either reason alone is enough to skip the re-creation: no pets with 7 days, or two pets with
    // 0 days.
    void confirmOnlyWhenNothingIsLeft_data()
    {
        QTest::addColumn<int>("petCount");
        QTest::addColumn<int>("days");
        QTest::newRow("no pets") << 0 << 7;
        QTest::newRow("no days") << 2 << 0;
    }
    void confirmOnlyWhenNothingIsLeft()
    {
        QFETCH(int, petCount);
        QFETCH(int, days);
        ApiLoopbackFixture f;
        ReminderApiOnLoopback hook(f);
        // Takes the first petCount ids, so 0 gives an empty list and 2 gives both.
        const QStringList ids = QStringList({"5", "6"}).mid(0, petCount);
        const TodoEventServiceResult r =
            await(todoEventService().confirmEventWithRecreate("31", pets(ids), days, u"驱虫"_qs, reminder()));
        QVERIFY(r.success);
        QCOMPARE(r.message, std::optional<QString>(u"事件确认完成"_qs));
        QCOMPARE(r.eventConfirmed, std::optional<bool>(true));
        // Empty means that no re-creation was tried. A re-creation that was tried and failed
        // leaves a result with success false, as failures() shows.
        QVERIFY(!r.recreateResult);
        QCOMPARE(f.server.count(), 1);
        QCOMPARE(f.server.last().path, QStringLiteral("/api/admin/common/event/confirm/31"));
    }

    // Two pets share one new event, so exactly two requests go out: the confirmation first, then a
    // single add.
    void recreatesForTheRemainingPets()
    {
        ApiLoopbackFixture f;
        ReminderApiOnLoopback hook(f);
        const TodoEventServiceResult r = await(
            todoEventService().confirmEventWithRecreate("31", pets({"5", "6"}), 7, u"驱虫"_qs, reminder()));
        QVERIFY(r.success);
        QCOMPARE(*r.message, u"事件确认完成，已为2只宠物重新创建7天后的驱虫待办"_qs);
        QVERIFY(r.recreateResult && r.recreateResult->success);
        QCOMPARE(f.server.count(), 2);
        QCOMPARE(f.server.requests()[0].path, QStringLiteral("/api/admin/common/event/confirm/31"));
        const QJsonObject body = f.server.last().jsonObject();
        QCOMPARE(f.server.last().path, QStringLiteral("/api/admin/common/event/add"));
        // Event and reminder both move by the 7 days: 1 May 09:00 becomes 8 May 09:00, and 30
        // April 20:00 becomes 7 May 20:00. The gap of 13 hours between them stays.
        QCOMPARE(body.value("event_date").toInteger(), localMs(5, 8, 9));
        QCOMPARE(body.value("remind_date").toInteger(), localMs(5, 7, 20));
        QCOMPARE(body.value("need_remind"), QJsonValue(true));
        QCOMPARE(body.value("name").toString(), u"驱虫"_qs);
        QCOMPARE(body.value("icon").toString(), QStringLiteral("deworm"));
        QCOMPARE(body.value("desc").toString(), u"驱虫待办事件（重新创建）"_qs);
        // Pet ids are text in the app but go out as JSON numbers.
        QCOMPARE(body.value("cats"), QJsonValue(QJsonArray{5, 6}));
        QCOMPARE(body.value("event_id").toInteger(), 4);
        // The extra data is carried over, except that source_reminder_id now names the reminder
        // just confirmed: 31 in place of 1.
        QCOMPARE(body.value("extra").toObject(),
                 obj(R"({"source": "treatment", "plan_id": 3, "source_reminder_id": 31})"));
        // The key must be sent with an explicit null. For a missing key value() returns undefined,
        // and isNull() is false for that.
        QVERIFY(body.value("assignee_id").isNull());
        QVERIFY(body.value("priority").isNull());
        // Together with the checks above this fixes the whole set of keys, so an additional field
        // in the request fails here.
        QCOMPARE(body.size(), 11);
    }

    // A notify time of 0 and a missing one both lead to a null remind_date, and not to a date 3
    // days after the epoch. createRecreateEvents() is called directly, so the message lacks the
    // part about the confirmation.
    void noRemindTimeStaysNone()
    {
        for (const std::optional<qint64> notify : {std::optional<qint64>(0), std::optional<qint64>()}) {
            // Built anew in each round, so the shared service is reset before the second case
            // installs its API.
            ApiLoopbackFixture f;
            ReminderApiOnLoopback hook(f);
            const TodoEventServiceResult r =
                await(todoEventService().createRecreateEvents(pets({"5"}), 3, u"驱虫"_qs, reminder(notify)));
            QVERIFY(r.success);
            QCOMPARE(*r.message, u"已为1只宠物重新创建3天后的驱虫待办"_qs);
            QVERIFY(f.server.last().jsonObject().value("remind_date").isNull());
        }
    }

    // The three cases share one fixture, so the request count runs on: 0 after the first, 1 after
    // the second, 2 after the third.
    void failures()
    {
        ApiLoopbackFixture f;
        ReminderApiOnLoopback hook(f);
        // A to-do id that is no number: nothing is sent.
        TodoEventServiceResult r =
            await(todoEventService().confirmEventWithRecreate("abc", pets({"5"}), 7, u"驱虫"_qs, reminder()));
        QVERIFY(!r.success);
        QVERIFY(r.error && !r.error->isEmpty());
        QVERIFY(!r.message);
        QCOMPARE(f.server.count(), 0);

        // A pet whose id is no number: confirmed, but not re-created.
        r = await(
            todoEventService().confirmEventWithRecreate("31", pets({"5", "x"}), 7, u"驱虫"_qs, reminder()));
        // The overall result follows the confirmation, which went through; the failure is reported
        // only in recreateResult and not in the message.
        QVERIFY(r.success);
        QCOMPARE(*r.message, u"事件确认完成"_qs);
        QVERIFY(r.recreateResult);
        QVERIFY(!r.recreateResult->success);
        QVERIFY(r.recreateResult->error);
        // Only the confirmation was sent. One unusable id stops the re-creation for the whole
        // list, so pet 5 gets no new event either.
        QCOMPARE(f.server.count(), 1);

        // A failed confirmation.
        f.server.on("PUT", "/api/admin/common/event/confirm/*",
                    Answer::json(QJsonObject{{"message", "no"}}, 500));
        r = await(todoEventService().confirmEventWithRecreate("31", pets({"5"}), 7, u"驱虫"_qs, reminder()));
        QVERIFY(!r.success);
        QVERIFY(r.error);
        // One more than before, the refused confirmation itself: without a confirmation nothing is
        // re-created.
        QCOMPARE(f.server.count(), 2);
    }
};
MEWSTEAD_TEST(TestEventReminderApi)

class TestOutputApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsTheFirstPage()
    {
        ApiLoopbackFixture f;
        f.server.on("GET", "/api/admin/cats/*", Answer::json(obj(R"({"data": {"items": [], "total": 0}})")));
        OutputApiService api(f.client.get());
        QVERIFY(await(api.listOutputs(u"c 7/猫"_qs)).items.isEmpty());
        const RecordedRequest r = f.server.last();
        // Compares the raw target up to the query, because a decoded path could not show whether
        // the slash inside the id was encoded.
        QCOMPARE(r.target.left(r.target.indexOf('?')),
                 QByteArray("/api/admin/cats/c%207%2F%E7%8C%AB/outputs"));
        // The caller passed only the cat id, so page 1 and page size 30 are the defaults.
        QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(r.queryValue("page_size"), QStringLiteral("30"));
        f.server.on("GET", "/api/admin/cats/*", Answer::json(obj(R"({"data": [1]})")));
        try {
            await(api.listOutputs("7"));
            // Reached only if nothing was thrown. QFAIL records the failure and returns, so the
            // handler below cannot swallow it.
            QFAIL("a list was taken for a page");
        } catch (const FormatError &e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid output response"));
        }
    }

    void createsWithA201()
    {
        ApiLoopbackFixture f;
        // Echoes the request with the fields a server would add. The template id 12 in the result
        // has therefore made the trip out and back.
        f.server.on("POST", "/api/admin/cats/7/outputs", [](const RecordedRequest &r) {
            QJsonObject stored = r.jsonObject();
            stored.insert("id", 5);
            stored.insert("cat_id", "7");
            stored.insert("created_at", "2024-05-01T08:00:00Z");
            return Answer::json(QJsonObject{{"data", stored}}, 201);
        });
        OutputApiService api(f.client.get());
        const CatOutput o =
            await(api.createOutput("7", "certificate", "https://cdn.example/a.png", "auto", "k1", 12));
        QCOMPARE(o.id, 5);
        QCOMPARE(o.templateId, std::optional<qint64>(12));
        // An exact comparison: the cat id belongs to the path and must not turn up in the body.
        QCOMPARE(f.server.last().jsonObject(), (QJsonObject{{"purpose", "certificate"},
                                                            {"file_url", "https://cdn.example/a.png"},
                                                            {"source", "auto"},
                                                            {"client_key", "k1"},
                                                            {"template_id", 12}}));
    }

    // An address needs an http or https scheme in either case, a host and no user information.
    // Having a scheme is not enough, as the file and ftp rows show.
    void onlyRemoteAddressesAreRecorded_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("remote");
        QTest::newRow("https") << "https://cdn.example/a.png" << true;
        QTest::newRow("http upper scheme") << "HTTP://cdn.example/a.png" << true;
        QTest::newRow("local path") << "/home/u/a.png" << false;
        QTest::newRow("windows path") << "C:\\Users\\u\\a.png" << false;
        QTest::newRow("file address") << "file:///tmp/a.png" << false;
        QTest::newRow("other scheme") << "ftp://cdn.example/a.png" << false;
        QTest::newRow("user information") << "https://user:pw@cdn.example/a.png" << false;
        QTest::newRow("no host") << "https:///a.png" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("broken") << "https://exa mple.com/%zz" << false;
    }
    void onlyRemoteAddressesAreRecorded()
    {
        QFETCH(QString, address);
        QFETCH(bool, remote);
        QCOMPARE(OutputApiService::isRemoteUrl(address), remote);
        // The remaining rows go on to check that createOutput() applies the same rule before it
        // sends anything.
        if (remote)
            return;
        ApiLoopbackFixture f;
        OutputApiService api(f.client.get());
        QVERIFY_THROWS_EXCEPTION(FormatError, await(api.createOutput("7", "p", address, "auto", "k", 1)));
        QCOMPARE(f.server.count(), 0);
    }

    // A 200 alone does not count as deleted: data.ok must be the boolean true. The text "true" and
    // a reply without data are both format errors. The first call passes simply by not throwing.
    void deletes()
    {
        ApiLoopbackFixture f;
        f.server.on("DELETE", "/api/admin/cats/7/outputs/5", Answer::json(obj(R"({"data": {"ok": true}})")));
        OutputApiService api(f.client.get());
        await(api.deleteOutput("7", 5));
        QCOMPARE(f.server.last().method, QByteArray("DELETE"));
        f.server.on("DELETE", "/api/admin/cats/7/outputs/5",
                    Answer::json(obj(R"({"data": {"ok": "true"}})")));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(api.deleteOutput("7", 5)));
        f.server.on("DELETE", "/api/admin/cats/7/outputs/5", Answer::json(obj(R"({"code": 0})")));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(api.deleteOutput("7", 5)));
    }

    void defaults()
    {
        ApiLoopbackFixture f;
        f.server.on("GET", "/api/admin/output-defaults",
                    Answer::json(obj(
                        R"({"data": {"items": [{"purpose": "a", "template_id": 3}, {"purpose": "b"}]}})")));
        OutputApiService api(f.client.get());
        // The second entry has no template_id and is still kept, so a purpose may come without a
        // template.
        const QList<OutputDefault> d = await(api.getDefaults());
        QCOMPARE(d.size(), 2);
        QCOMPARE(d[0].templateId, std::optional<qint64>(3));
        // Null items count as an empty list, but an entry that is not an object is an error and is
        // not skipped.
        f.server.on("GET", "/api/admin/output-defaults", Answer::json(obj(R"({"data": {"items": null}})")));
        QVERIFY(await(api.getDefaults()).isEmpty());
        f.server.on("GET", "/api/admin/output-defaults", Answer::json(obj(R"({"data": {"items": [1]}})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(api.getDefaults()));
    }
};
MEWSTEAD_TEST(TestOutputApi)

class TestTemplateApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The last column is the number of pages fetched. 250 entries take three: 100, 100 and 50.
    // Without a usable total a short page ends the paging, so exactly 100 entries need a second,
    // empty page to show that nothing follows. With the total given, one request is enough.
    void pagesUntilDone_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QJsonValue>("total"); // undefined: none
        QTest::addColumn<int>("requests");
        QTest::newRow("total 250") << 250 << QJsonValue(250) << 3;
        QTest::newRow("total as text") << 250 << QJsonValue(u"250"_qs) << 3;
        QTest::newRow("no total") << 250 << QJsonValue(QJsonValue::Undefined) << 3;
        QTest::newRow("unreadable total") << 250 << QJsonValue(u"many"_qs) << 3;
        QTest::newRow("real total") << 250 << QJsonValue(250.5) << 3;
        QTest::newRow("one full page with its total") << 100 << QJsonValue(100) << 1;
        QTest::newRow("one full page without total") << 100 << QJsonValue(QJsonValue::Undefined) << 2;
        QTest::newRow("empty") << 0 << QJsonValue(QJsonValue::Undefined) << 1;
    }
    void pagesUntilDone()
    {
        QFETCH(int, count);
        QFETCH(QJsonValue, total);
        QFETCH(int, requests);
        ApiLoopbackFixture f;
        // An undefined value stands for "no total" in the table and becomes nullopt, so that
        // serveCatalog() leaves the key out.
        serveCatalog(f.server, count, total.isUndefined() ? std::nullopt : std::optional<QJsonValue>(total));
        TemplateApiService api(f.client.get());
        const QList<QJsonObject> all = await(api.getTemplateCandidates("certificate"));
        QCOMPARE(all.size(), count);
        QCOMPARE(f.server.count(), requests);
        for (int i = 0; i < requests; ++i) {
            const RecordedRequest &r = f.server.requests()[i];
            QCOMPARE(r.queryValue("page"), QString::number(i + 1));
            // Compares the raw query, which fixes the order of the parameters as well as their
            // values.
            QCOMPARE(r.rawQuery,
                     QByteArray("catalogVersion=2&page=") + QByteArray::number(i + 1) +
                         "&pageSize=100&distributionType=template&category=certificate&status=published");
        }
    }

    // Every tenth of the 150 entries is legacy, so 15 drop out and 135 remain. Paging has to count
    // the dropped ones too: 135 kept entries would never reach the total of 150, and a third page
    // would be requested.
    void legacyEntriesCountButAreLeftOut()
    {
        ApiLoopbackFixture f;
        serveCatalog(f.server, 150, QJsonValue(150), 10);
        TemplateApiService api(f.client.get());
        const QList<QJsonObject> all = await(api.getTemplateCandidates("all"));
        QCOMPARE(all.size(), 135);
        QCOMPARE(f.server.count(), 2);
        // "all" is not sent as a category; the filter is left out instead.
        QVERIFY(!f.server.last().hasQuery("category"));
        QCOMPARE(OutputTemplate(all.first()).id(), std::optional<qint64>(1));
    }

    // With a total given, a short page does not end the paging, so a limit in the service has to.
    // Reaching it raises an error and does not return the entries gathered so far.
    void endlessCatalogStops()
    {
        ApiLoopbackFixture f;
        // Short pages that never reach the total they promise.
        f.server.on("GET", "/api/admin/template-distributions/published",
                    Answer::json(QJsonObject{
                        {"data", QJsonObject{{"items", QJsonArray{templateEntry(1)}}, {"total", 1000000}}}}));
        // Many requests follow and none is looked at, so they are not kept.
        f.server.setRecording(false);
        TemplateApiService api(f.client.get());
        try {
            await(api.getTemplateCandidates(""), 120000);
            QFAIL("paging went on");
        } catch (const StateError &e) {
            QCOMPARE(e.message(), QStringLiteral("Template catalog pagination did not finish"));
        }
    }

    // The wrong type is caught at each level: data as a list, items as an object, and an entry as
    // text. None of them is read as an empty catalogue.
    void badPages()
    {
        ApiLoopbackFixture f;
        TemplateApiService api(f.client.get());
        f.server.on("GET", "/api/admin/template-distributions/published",
                    Answer::json(obj(R"({"data": [1]})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(api.getTemplateCandidates("a")));
        f.server.on("GET", "/api/admin/template-distributions/published",
                    Answer::json(obj(R"({"data": {"items": {"a": 1}}})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(api.getTemplateCandidates("a")));
        f.server.on("GET", "/api/admin/template-distributions/published",
                    Answer::json(obj(R"({"data": {"items": ["x"]}})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(api.getTemplateCandidates("a")));
    }
};
// The moc output below defines members of the Q_OBJECT classes in this .cpp, so it has to be
// included after the last of them.
MEWSTEAD_TEST(TestTemplateApi)
#include "test_reminder_output_api.moc"
