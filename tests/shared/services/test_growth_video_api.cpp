// The two growth-video clients against the loopback service: what each call
// sends, how replies and refusals are read, and that a read-only account sends
// nothing.

#include "shared/core/json/ordered_json.h"
#include "shared/core/net/errors.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "shared/domain/outputs/format_error.h"
#include "tests/shared/services/api_loopback_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>
#include <functional>

using namespace mewstead::test;

namespace {

// Holds references, so it must not outlive the two services that requests() creates. Passing it by
// value copies no service.
struct Clients {
    GrowthVideoApiService &v1;
    GrowthVideoV2ApiService &v2;
};
using Call = std::function<void(Clients)>;

// The result of read() is dereferenced unchecked, so the text given here has to be valid JSON. The
// map keeps the order of its keys, which the byte comparison in requests() depends on.
ojson::Map ordered(const char *json)
{
    return ojson::read(QByteArrayView(json))->toMap();
}

// Runs a call whose result does not matter here.
template <typename T>
void run(QCoro::Task<T> task)
{
    // requests() answers each call with an empty data map, which some calls refuse once their
    // request has gone out; saveDraft, for one, throws FormatError without a draft_id. Swallowing
    // the exception lets the test go on to compare what was sent.
    try {
        // A QCoro::Task can be moved but not copied, hence the std::move.
        await(std::move(task));
    } catch (const std::exception &) {
    }
}

// Sets the language and leaves the other fields at their defaults. The aiCaptions row relies on
// this value, since "en" has to appear both inside config and beside it.
GrowthConfig config()
{
    GrowthConfig c;
    c.language = QStringLiteral("en");
    return c;
}

// Resets the read-only check even when a test fails.
struct ReadOnlyScope {
    // The check is static and so applies to both services at once, and it would carry over into
    // later tests if left in place. A failing QVERIFY returns from the test function, and that
    // return runs the destructor.
    explicit ReadOnlyScope(bool on) { ApiService::setReadOnlyCheck([on] { return on; }); }
    // Installs an empty function instead of restoring an earlier check, so two of these scopes
    // must not be nested.
    ~ReadOnlyScope() { ApiService::setReadOnlyCheck({}); }
};

// The first field in which two readings of a drafts list differ, or nothing. A time that fell back
// to the present moment (no "updated_at" that reads) is the same within a minute.
QString draftsDiffer(const QList<GvDraftSummary> &a, const QList<GvDraftSummary> &b)
{
    // Compared first because the loop indexes both lists by the size of a.
    if (a.size() != b.size())
        return QStringLiteral("%1 rows against %2").arg(a.size()).arg(b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        const GvDraftSummary &x = a.at(i), &y = b.at(i);
        // Builds texts such as "row 3: title". The index is captured by value, and the text is
        // formatted just when a difference is found.
        const auto row = [i](const char *what) { return QStringLiteral("row %1: %2").arg(i).arg(QLatin1StringView(what)); };
        if (x.draftId != y.draftId)
            return row("draft_id");
        if (x.catId != y.catId)
            return row("cat_id");
        if (x.catName != y.catName)
            return row("cat_name");
        if (x.title != y.title)
            return row("title");
        if (x.thumbUrl != y.thumbUrl)
            return row("thumb_url");
        if (x.durationMs != y.durationMs)
            return row("duration_ms");
        if (x.projectId != y.projectId)
            return row("project_id");
        // The two readings may each take the present moment at slightly different times, so
        // unequal times pass when they lie within 60000 ms of each other and x lies within 60000
        // ms of now. Two times from 2023 that differ by 1 ms are still reported, since neither is
        // near now. The time spec is compared separately because QDateTime equality looks at the
        // moment: a local and a UTC value of the same moment would count as equal.
        if (x.updatedAt.timeSpec() != y.updatedAt.timeSpec() || qAbs(x.updatedAt.msecsTo(y.updatedAt)) > 60000 ||
            (x.updatedAt != y.updatedAt && qAbs(x.updatedAt.msecsTo(QDateTime::currentDateTimeUtc())) > 60000))
            return row("updated_at");
    }
    return {};
}

} // namespace

// QTest columns carry their values through Qt's meta-type system, which has to know Call. The
// macro must stand at global scope, so it comes after the anonymous namespace is closed.
Q_DECLARE_METATYPE(Call)

class TestGrowthVideoApi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a call with the exact method, path, raw query and body it must send. Bodies
    // are compared byte for byte, so the order of keys and the spelling of numbers count: a 1.0
    // that turned into 1 would fail.
    void requests_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");
        const auto row = [](const char *name, Call call, const char *method, const char *path, QByteArray body,
                            const char *query = "") {
            QTest::newRow(name) << call << QByteArray(method) << QString::fromUtf8(path) << QByteArray(query) << body;
        };
        // An option that was not given leaves no key at all, rather than a null, so the body is an
        // empty map.
        row("draft, nothing given", [](Clients c) { run(c.v1.draft(7)); }, "POST", "/api/admin/cats/7/growth-video/draft", "{}");
        // The bodies keep their keys in the order the service's own writer uses.
        const QByteArray settings = ojson::write(config().toOrderedJson());
        row("draft, all given",
            [](Clients c) { run(c.v1.draft(7, {{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("home"), 3, config()})); },
            "POST", "/api/admin/cats/7/growth-video/draft",
            R"({"keys":["a","b"],"template":"home","project_id":3,"config":)" + settings + "}");
        // Here the settings are the body itself and not nested under config as in draft.
        // chopped(1) cuts the closing brace off the written settings so that sample and project_id
        // continue the same map, which works because config() writes at least one key.
        row("generate", [](Clients c) { run(c.v1.generate(7, config(), 3, true)); }, "POST", "/api/admin/cats/7/growth-video",
            settings.chopped(1) + R"(,"sample":true,"project_id":3})");
        row("task", [](Clients c) { run(c.v1.task(QStringLiteral("12"))); }, "GET", "/api/admin/growth-video/tasks/12", "");
        row("cancel", [](Clients c) { run(c.v1.cancel(12)); }, "POST", "/api/admin/growth-video/tasks/12/cancel", "");
        row("listForCat", [](Clients c) { run(c.v1.listForCat(7)); }, "GET", "/api/admin/cats/7/growth-videos", "");
        row("project", [](Clients c) { run(c.v1.project(9)); }, "GET", "/api/admin/growth-video/projects/9", "");
        // Deleting goes through content/projects, while the row above reads the same project under
        // growth-video/projects.
        row("deleteProject", [](Clients c) { run(c.v1.deleteProject(9)); }, "DELETE", "/api/admin/content/projects/9", "");
        row("addToAlbum", [](Clients c) { run(c.v1.addToAlbum(9)); }, "POST", "/api/admin/growth-video/projects/9/album", "");
        row("aiMusic", [](Clients c) { run(c.v1.aiMusic(QStringLiteral("calm"))); }, "POST",
            "/api/admin/growth-video/music/generate", "{\"mood\":\"calm\"}");
        row("aiMusicJob", [](Clients c) { run(c.v1.aiMusicJob(4)); }, "GET", "/api/admin/growth-video/music/jobs/4", "");
        // language is sent twice, once inside config and once beside it, both from the same
        // GrowthConfig. The pair in the last argument becomes only_key and session.
        row("aiCaptions",
            [](Clients c) {
                run(c.v1.aiCaptions(7, config(), QStringLiteral("p1"), QStringLiteral("cat"),
                                    {QStringLiteral("k"), QStringLiteral("s")}));
            },
            "POST", "/api/agent/content/growth-captions",
            R"({"cat_id":7,"config":)" + settings + R"(,"pov":"cat","language":"en","persona_key":"p1","only_key":"k","session":"s"})");
        // Shots are numbered from 1 in the order of the list. Durations are written as real
        // numbers, so the 2 passed in goes out as 2.0. The speed stands before the voice in the
        // call but after it in the body.
        row("ttsPreview",
            [](Clients c) { run(c.v1.ttsPreview({{1.5, QStringLiteral("一")}, {2, QStringLiteral("二")}}, -1, QStringLiteral("v1"))); },
            "POST", "/api/tts/preview",
            R"({"shots":[{"no":1,"dur":1.5,"say":"一"},{"no":2,"dur":2.0,"say":"二"}],"voice":"v1","speed":-1})");
        row("ttsVoices", [](Clients c) { run(c.v1.ttsVoices()); }, "GET", "/api/tts/voices", "");
        // sample is sent even when it was not given, but an absent draft id or project id leaves
        // no key. The document passes through with its keys in the order v, zoom, a and with 1.0
        // intact, so it is neither sorted nor renumbered.
        row("render, bare",
            [](Clients c) { run(c.v2.render(7, ordered("{\"v\":2,\"zoom\":1.0,\"a\":1}"), std::nullopt, ordered("{\"p\":1}"))); },
            "POST", "/api/admin/cats/7/growth-video/v2/render", "{\"sample\":false,\"doc\":{\"v\":2,\"zoom\":1.0,\"a\":1},\"plan\":{\"p\":1}}");
        row("render, with draft and project",
            [](Clients c) { run(c.v2.render(7, ordered("{\"v\":2}"), 5, ordered("{}"), 6)); }, "POST",
            "/api/admin/cats/7/growth-video/v2/render", "{\"draft_id\":5,\"project_id\":6,\"sample\":false,\"doc\":{\"v\":2},\"plan\":{}}");
        // The ids from the last argument go in front of doc and the title, thumbnail and duration
        // follow it. The bare row below shows that each of these is left out when not given.
        row("saveDraft",
            [](Clients c) {
                run(c.v2.saveDraft(7, ordered("{\"z\":1.0,\"a\":2}"), {QStringLiteral("标题"), QStringLiteral("https://t/1.jpg"), 1500},
                                   {5, 6}));
            },
            "PUT", "/api/admin/cats/7/growth-video/v2/draft",
            "{\"draft_id\":5,\"project_id\":6,\"doc\":{\"z\":1.0,\"a\":2},\"title\":\"标题\",\"thumb_url\":\"https://t/1.jpg\",\"duration_ms\":1500}");
        row("saveDraft, bare", [](Clients c) { run(c.v2.saveDraft(7, ordered("{}"), {})); }, "PUT",
            "/api/admin/cats/7/growth-video/v2/draft", "{\"doc\":{}}");
        // A duration that is given is sent, 0 (unknown) too.
        row("saveDraft, duration 0", [](Clients c) { run(c.v2.saveDraft(7, ordered("{}"), {std::nullopt, std::nullopt, 0})); },
            "PUT", "/api/admin/cats/7/growth-video/v2/draft", "{\"doc\":{},\"duration_ms\":0}");
        row("drafts of a cat", [](Clients c) { run(c.v2.drafts(7)); }, "GET", "/api/admin/growth-video/v2/drafts", "", "cat_id=7");
        row("all drafts", [](Clients c) { run(c.v2.drafts()); }, "GET", "/api/admin/growth-video/v2/drafts", "");
        row("draft", [](Clients c) { run(c.v2.draft(5)); }, "GET", "/api/admin/growth-video/v2/drafts/5", "");
        row("deleteDraft", [](Clients c) { run(c.v2.deleteDraft(5)); }, "DELETE", "/api/admin/growth-video/v2/drafts/5", "");
        // No width is passed in, so the 1440 in the body is the service's own default.
        row("frame", [](Clients c) { run(c.v2.frame(7, QStringLiteral("k1"), 1200)); }, "POST", "/api/admin/growth-video/frame",
            "{\"cat_id\":7,\"key\":\"k1\",\"t\":1200,\"w\":1440}");
        // The request equals that of the project row above. projectDoc() then picks the doc out of
        // the reply, as draftReplies() shows.
        row("projectDoc", [](Clients c) { run(c.v2.projectDoc(9)); }, "GET", "/api/admin/growth-video/projects/9", "");
    }
    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        ApiLoopbackFixture f;
        // Answering any path matters here: a call to a wrong path still gets a reply and is
        // recorded, so the mistake shows up in the comparison of paths below.
        f.server.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{{"data", QJsonObject{}}}); });
        GrowthVideoApiService v1(f.client.get());
        GrowthVideoV2ApiService v2(f.client.get());
        call({v1, v2});
        // Exactly one request also rules out retries and extra look-ups, and it makes certain that
        // last() is the request of the call under test.
        QCOMPARE(f.server.count(), 1);
        const RecordedRequest r = f.server.last();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, path);
        QCOMPARE(r.rawQuery, query);
        QCOMPARE(r.body, body);
    }

    // Each write below has to throw ReadOnlyException before a request leaves, which the count of
    // 0 after all eight refusals confirms. The loopback server would answer any of them, so the
    // refusal comes from the client side.
    void readOnlySendsNothing()
    {
        ApiLoopbackFixture f;
        f.server.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{}); });
        GrowthVideoApiService v1(f.client.get());
        GrowthVideoV2ApiService v2(f.client.get());
        // The check is installed after both services exist, so they have to consult it at the time
        // of each call; reading it once in a constructor would miss it.
        ReadOnlyScope readOnly(true);
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(v1.generate(7, config())));
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(v1.cancel(1)));
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(v1.deleteProject(1)));
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(v1.addToAlbum(1)));
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(v1.aiMusic(QStringLiteral("calm"))));
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(v2.render(7, {}, std::nullopt, {})));
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(v2.saveDraft(7, {}, {})));
        QVERIFY_THROWS_EXCEPTION(ReadOnlyException, await(v2.deleteDraft(1)));
        QCOMPARE(f.server.count(), 0);
        // A second cancel is made just to read the message, which the macro above gives no access
        // to.
        try {
            await(v1.cancel(1));
        } catch (const ReadOnlyException &e) {
            QCOMPARE(e.message(), QStringLiteral("只读账号,无编辑权限"));
        }
        // Reads still go out.
        await(v1.task(QStringLiteral("1")));
        // Nothing was counted before this read, so the one request is that of task() and the
        // check, still in force, let it through.
        QCOMPARE(f.server.count(), 1);
    }

    // None of these answers makes task() throw. A 404 yields a task with the status "gone", so a
    // caller can tell a task that no longer exists from a failure such as a 500, a cut connection
    // or an unreadable body, which yield no task.
    void taskFailures_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("status"); // empty: none
        QTest::newRow("404 is gone") << Answer::status(404) << QStringLiteral("gone");
        QTest::newRow("500 is none") << Answer::status(500) << QString();
        // The status given here does not reach the client, since the connection ends before the
        // headers. It stands for a failure without any HTTP status.
        QTest::newRow("cut is none") << Answer::status(200).cutBeforeHeaders() << QString();
        QTest::newRow("not a map is none") << Answer::jsonValue(QJsonArray{1}) << QString();
        QTest::newRow("done") << Answer::json(QJsonObject{{"data", QJsonObject{{"id", 12}, {"status", "done"}}}})
                              << QStringLiteral("done");
    }
    void taskFailures()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, status);
        ApiLoopbackFixture f;
        f.server.on("GET", QStringLiteral("/api/admin/growth-video/tasks/12"), answer);
        GrowthVideoApiService v1(f.client.get());
        const std::optional<GrowthTask> t = await(v1.task(QStringLiteral("12")));
        // A null QString compares equal to an empty one, so a missing task matches the rows whose
        // status is QString().
        QCOMPARE(t ? t->status : QString(), status);
        // The 404 row gets here too, although its answer carries no id. The 12 must then come from
        // the argument, the text "12" turned into a number.
        if (t)
            QCOMPARE(t->id, 12);
    }

    // Both AI calls meet the same answer but name it differently. A bare 429 is TOO_MANY for music
    // and REROLL_LIMIT for captions, while a bare 409 is a plain FAILED for music and NEED_FULL
    // for captions, so the two mappings have to stay separate.
    void aiFailures_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("musicCode");
        QTest::addColumn<QString>("musicMessage");
        QTest::addColumn<QString>("captionCode");
        QTest::newRow("429, empty") << Answer::status(429) << QStringLiteral("TOO_MANY") << QString()
                                    << QStringLiteral("REROLL_LIMIT");
        QTest::newRow("409") << Answer::status(409) << QStringLiteral("FAILED") << QString() << QStringLiteral("NEED_FULL");
        QTest::newRow("422") << Answer::status(422) << QStringLiteral("FAILED") << QString() << QStringLiteral("BLOCKED");
        // A code in the body wins over the one derived from the status. A bare 409 would give
        // FAILED and NEED_FULL; with this body both calls report QUOTA, and the error text becomes
        // the music message.
        QTest::newRow("own code and error") << Answer::json(QJsonObject{{"code", "QUOTA"}, {"error", "用完了"}}, 409)
                                            << QStringLiteral("QUOTA") << QStringLiteral("用完了") << QStringLiteral("QUOTA");
        // Text that is not JSON is not passed on as a message: "oops" is dropped and the message
        // stays empty.
        QTest::newRow("plain text 500") << Answer::text(QStringLiteral("oops"), 500) << QStringLiteral("FAILED") << QString()
                                        << QStringLiteral("FAILED");
        QTest::newRow("cut") << Answer::status(200).cutBeforeHeaders() << QStringLiteral("FAILED") << QString()
                             << QStringLiteral("FAILED");
    }
    void aiFailures()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, musicCode);
        QFETCH(QString, musicMessage);
        QFETCH(QString, captionCode);
        ApiLoopbackFixture f;
        // The answer is captured by value and served to each request, so the music call and the
        // caption call below see the same failure.
        f.server.onAny([answer](const RecordedRequest &) { return answer; });
        GrowthVideoApiService v1(f.client.get());
        const GrowthMusicJobResult music = await(v1.aiMusic(QStringLiteral("calm")));
        // A failed AI call comes back as a result with ok unset and a code, not as an exception,
        // so callers have to look at ok before they use the rest.
        QVERIFY(!music.ok);
        QCOMPARE(music.code.value_or(QString()), musicCode);
        QCOMPARE(music.message.value_or(QString()), musicMessage);
        const GrowthAiResult captions = await(v1.aiCaptions(7, config(), std::nullopt, QStringLiteral("owner")));
        QVERIFY(!captions.ok);
        QCOMPARE(captions.code.value_or(QString()), captionCode);
        QVERIFY(captions.texts.isEmpty());
    }

    void aiReplies()
    {
        ApiLoopbackFixture f;
        // Four caption lines go in and one comes out. The later text for key a replaces the
        // earlier one, the empty text for b is dropped, and the bare 5 is skipped because it is no
        // map. The hook has no type, which is read as "custom".
        f.server.on("POST", QStringLiteral("/api/agent/content/growth-captions"),
                    Answer::json(QJsonObject{{"hooks", QJsonArray{QJsonObject{{"lines", QJsonArray{"一", "二"}}}}},
                                             {"lines", QJsonArray{QJsonObject{{"key", "a"}, {"text", "早"}},
                                                                  QJsonObject{{"key", "b"}, {"text", ""}},
                                                                  QJsonObject{{"key", "a"}, {"text", "晚"}}, 5}},
                                             {"session", "s9"}}));
        // Queued answers are used up in order, one for each call. The first has an empty url,
        // which counts as no preview even though a duration is present. The second has a url but
        // no duration, which reads as 0.0 seconds.
        f.server.queue("POST", QStringLiteral("/api/tts/preview"),
                       {Answer::json(QJsonObject{{"url", ""}, {"duration", 2}}), Answer::json(QJsonObject{{"url", "https://a/1.mp3"}})});
        GrowthVideoApiService v1(f.client.get());
        const GrowthAiResult r = await(v1.aiCaptions(7, config(), std::nullopt, QStringLiteral("owner")));
        QVERIFY(r.ok);
        QCOMPARE(r.texts, (QList<std::pair<QString, QString>>{{QStringLiteral("a"), QStringLiteral("晚")}}));
        QCOMPARE(r.hooks.size(), 1);
        QCOMPARE(r.hooks.at(0).type, QStringLiteral("custom"));
        QCOMPARE(r.session, std::optional<QString>(QStringLiteral("s9")));
        QVERIFY(!await(v1.ttsPreview({}, 0, QStringLiteral("v"))).has_value());
        const std::optional<GrowthTtsPreview> p = await(v1.ttsPreview({}, 0, QStringLiteral("v")));
        QCOMPARE(p->url, QStringLiteral("https://a/1.mp3"));
        QCOMPARE(p->seconds, 0.0);
    }

    void aiTimeoutIsInjectable()
    {
        ApiLoopbackFixture f;
        // The server takes the request but holds its answer back, so the call can end just by the
        // short timeout passed to the constructor below. The outcome is an ordinary failed result
        // with the code FAILED, the same as for a cut connection.
        f.server.onAny([](const RecordedRequest &) { return Answer::status(200).held(); });
        GrowthVideoApiService v1(f.client.get(), GrowthVideoTimeouts{200});
        const GrowthAiResult r = await(v1.aiCaptions(7, config(), std::nullopt, QStringLiteral("owner")));
        QVERIFY(!r.ok);
        QCOMPARE(r.code.value_or(QString()), QStringLiteral("FAILED"));
    }

    void cancelAndLists()
    {
        ApiLoopbackFixture f;
        // The reply has no task in its data map, and cancel() then returns nothing rather than
        // failing.
        f.server.on("POST", QStringLiteral("/api/admin/growth-video/tasks/3/cancel"), Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        // The list holds one project and a bare 5. The 5 is skipped, and project_id becomes the id
        // of the one that remains.
        f.server.on("GET", QStringLiteral("/api/admin/cats/7/growth-videos"),
                    Answer::json(QJsonObject{{"data", QJsonObject{{"items", QJsonArray{QJsonObject{{"project_id", 4}}, 5}}}}}));
        // A data map without items means that the cat has no videos, which is no error.
        f.server.on("GET", QStringLiteral("/api/admin/cats/8/growth-videos"), Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        GrowthVideoApiService v1(f.client.get());
        QVERIFY(!await(v1.cancel(3)).has_value());
        const QList<GrowthProject> projects = await(v1.listForCat(7));
        QCOMPARE(projects.size(), 1);
        QCOMPARE(projects.at(0).id, 4);
        QVERIFY(await(v1.listForCat(8)).isEmpty());
    }

    void albumVideoIds_data()
    {
        QTest::addColumn<QJsonValue>("videoId");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<qint64>("expected");
        // The fraction is cut off, not rounded: 12.7 gives 12 and not 13.
        QTest::newRow("number") << QJsonValue(12.7) << false << qint64(12);
        // Undefined marks a reply without the key. That gives 0, so 0 means that no video id was
        // sent.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false << qint64(0);
        // Text is refused here even when it holds digits, unlike the ids of drafts, where "12"
        // reads as 12.
        QTest::newRow("text") << QJsonValue(QStringLiteral("12")) << true << qint64(0);
        // 1e30 lies far above the largest 64-bit integer, about 9.2e18. Converting it would be
        // undefined behaviour in C++, so it has to fail first.
        QTest::newRow("past 64 bits") << QJsonValue(1e30) << true << qint64(0);
    }

    void albumVideoIds()
    {
        QFETCH(QJsonValue, videoId);
        QFETCH(bool, fails);
        QFETCH(qint64, expected);
        ApiLoopbackFixture f;
        QJsonObject reply;
        if (!videoId.isUndefined())
            reply.insert(QStringLiteral("video_id"), videoId);
        f.server.on("POST", QStringLiteral("/api/admin/growth-video/projects/9/album"),
                    Answer::json(QJsonObject{{"data", reply}}));
        GrowthVideoApiService v1(f.client.get());
        // The rows do not say which exception is due, so any std::exception will do. The return
        // keeps the test from awaiting a second call that would throw.
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(std::exception, await(v1.addToAlbum(9)));
            return;
        }
        QCOMPARE(await(v1.addToAlbum(9)), expected);
    }

    void renderRejections_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("text"); // empty: the client's own error
        QTest::addColumn<QStringList>("missing");
        // Written as raw bytes because a QJsonObject would sort the keys and could not keep 1.0
        // apart from 1. Of the four missing entries "k1" stays, 2 becomes the text "2", and the
        // empty string and null are dropped. The absent field shows as null in the text.
        QTest::newRow("JSON 400") << Answer::bytes(" {\"code\":\"assets_missing\",\"missing\":[\"k1\",2,\"\",null],\"hint\":1.0}",
                                                   "application/json", 400)
                                  << QStringLiteral("GvRenderRejected(assets_missing, null): ")
                                  << QStringList{QStringLiteral("k1"), QStringLiteral("2")};
        QTest::newRow("field and message") << Answer::json(QJsonObject{{"code", "bad_ratio"}, {"field", "ratio"}, {"error", "比例不对"}}, 400)
                                           << QStringLiteral("GvRenderRejected(bad_ratio, ratio): 比例不对") << QStringList();
        // A 400 that is not JSON is still a rejection: the code falls back to bad_request and the
        // body serves as the message. An empty body, as in the next row, leaves the message empty.
        QTest::newRow("plain text 400") << Answer::text(QStringLiteral("素材不全"), 400)
                                        << QStringLiteral("GvRenderRejected(bad_request, null): 素材不全") << QStringList();
        QTest::newRow("empty 400") << Answer::status(400) << QStringLiteral("GvRenderRejected(bad_request, null): ")
                                   << QStringList();
        // This row and the next are not rejections of the render but transport failures, which the
        // empty text marks.
        QTest::newRow("500") << Answer::status(500) << QString() << QStringList();
        QTest::newRow("cut") << Answer::status(200).cutBeforeHeaders() << QString() << QStringList();
    }
    void renderRejections()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, text);
        QFETCH(QStringList, missing);
        ApiLoopbackFixture f;
        f.server.onAny([answer](const RecordedRequest &) { return answer; });
        GrowthVideoV2ApiService v2(f.client.get());
        try {
            await(v2.render(7, {}, std::nullopt, {}));
            QFAIL("no failure");
        } catch (const GvRenderRejected &e) {
            // The text of a rejection starts with the class name, so it cannot match an empty one.
            // A 500 that was wrongly reported as a rejection would fail here.
            QCOMPARE(e.text(), text);
            QCOMPARE(e.missing(), missing);
            // extra() keeps the rest of the reply without the code, in its own order and with 2,
            // the empty string, null and 1.0 as sent. missing() is the filtered reading of the
            // same list.
            if (!missing.isEmpty())
                QCOMPARE(ojson::write(e.extra()), QByteArray("{\"missing\":[\"k1\",2,\"\",null],\"hint\":1.0}"));
        } catch (const TransportError &) {
            // Right just for the rows with an empty text; a 400 that ends up here fails the test.
            QVERIFY(text.isEmpty());
        }
    }

    void focalBatches()
    {
        ApiLoopbackFixture f;
        // Gives points for k0, k1 and k2 alone, and just when the request asks for them, so the
        // other keys and later batches get an empty map. The values try the edges: k0 lies outside
        // the range 0 to 1, k1 has a text that is not a finite number, and k2 has a number as
        // text.
        f.server.onAny([](const RecordedRequest &r) {
            QJsonObject points;
            const QJsonArray keys = r.jsonObject().value("keys").toArray();
            if (keys.contains(QStringLiteral("k0")))
                points.insert("k0", QJsonObject{{"x", 1.3}, {"y", -0.2}});
            if (keys.contains(QStringLiteral("k1")))
                points.insert("k1", QJsonObject{{"x", "NaN"}, {"y", 0.5}});
            if (keys.contains(QStringLiteral("k2")))
                points.insert("k2", QJsonObject{{"x", "0.25"}, {"y", 0.5}});
            return Answer::json(QJsonObject{{"data", QJsonObject{{"points", points}}}});
        });
        GrowthVideoV2ApiService v2(f.client.get());
        QStringList keys;
        for (int i = 0; i < 124; ++i)
            keys.append(QStringLiteral("k%1").arg(i));
        // One empty key and five repeats of k0 to k4 bring the 124 keys to 130. The service has to
        // drop these six before it splits the list.
        keys.insert(3, QString());
        for (int i = 0; i < 5; ++i)
            keys.insert(10 + i, QStringLiteral("k%1").arg(i));
        QCOMPARE(keys.size(), 130);
        const QList<std::pair<QString, GvFocal>> got = await(v2.focal(7, keys));
        QCOMPARE(f.server.count(), 3);
        QList<int> sizes;
        for (const RecordedRequest &r : f.server.requests()) {
            sizes.append(int(r.jsonObject().value("keys").toArray().size()));
            QCOMPARE(r.jsonObject().value("cat_id").toInt(), 7);
        }
        // The 124 distinct keys go out in batches of at most 60: 60, 60 and the remaining 4. Had
        // the blanks and repeats stayed, the last batch would hold 10.
        QCOMPARE(sizes, (QList<int>{60, 60, 4}));
        // k1 is left out because its x is no finite number. For k0 the 1.3 is limited to 1.0 and
        // the -0.2 to 0.0, and the text "0.25" of k2 reads as 0.25. Keys without a point have no
        // entry.
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.at(0).first, QStringLiteral("k0"));
        QCOMPARE(got.at(0).second.x, 1.0);
        QCOMPARE(got.at(0).second.y, 0.0);
        QCOMPARE(got.at(1).second.x, 0.25);
        // With each batch refused, the call as a whole throws instead of returning an empty list,
        // so a failure cannot be mistaken for pictures without a focal point.
        f.server.clearRoutes();
        f.server.onAny([](const RecordedRequest &) { return Answer::status(500); });
        QVERIFY_THROWS_EXCEPTION(TransportError, await(v2.focal(7, keys)));
    }

    void frames_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        // These bytes begin like the JPEG in the last row, so it is the length that gets them
        // refused: three bytes are too few.
        QTest::newRow("3 bytes") << QByteArray("\xFF\xD8\xFF", 3) << false;
        QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n0000", 12) << false;
        QTest::newRow("JPEG") << QByteArray("\xFF\xD8\xFF\xE0rest", 8) << true;
    }
    void frames()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        ApiLoopbackFixture f;
        // The content type claims a JPEG in every row, PNG included, so the decision has to rest
        // on the bytes of the body.
        f.server.onAny([body](const RecordedRequest &) { return Answer::bytes(body, "image/jpeg"); });
        GrowthVideoV2ApiService v2(f.client.get());
        try {
            // Each outcome checks the row from its own side: a returned body must be unchanged and
            // belong to an accepted row, while a StateError must belong to a refused one.
            QCOMPARE(await(v2.frame(7, QStringLiteral("k"), 0)), body);
            QVERIFY(ok);
        } catch (const StateError &e) {
            QVERIFY(!ok);
            QCOMPARE(e.message(), QStringLiteral("取帧没取到图"));
        }
    }

    void draftReplies()
    {
        ApiLoopbackFixture f;
        f.server.on("PUT", QStringLiteral("/api/admin/cats/7/growth-video/v2/draft"), Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        // Sent as raw bytes so that 1.0 and the order of z and a survive to be compared.
        // project_id comes as the text "8" and is read as a number.
        f.server.on("GET", QStringLiteral("/api/admin/growth-video/v2/drafts/5"),
                    Answer::bytes("{\"data\":{\"project_id\":\"8\",\"doc\":{\"z\":1.0,\"a\":{\"b\":2}}}}", "application/json"));
        f.server.on("GET", QStringLiteral("/api/admin/growth-video/projects/9"),
                    Answer::bytes("{\"data\":{\"doc\":{\"v\":2,\"speed\":1.0}}}", "application/json"));
        f.server.on("GET", QStringLiteral("/api/admin/growth-video/projects/10"), Answer::json(QJsonObject{{"data", QJsonObject{{"doc", 3}}}}));
        GrowthVideoV2ApiService v2(f.client.get());
        try {
            // The reply has no draft_id. Without it the caller could not address the saved draft
            // again, so this fails even though the HTTP call succeeded.
            await(v2.saveDraft(7, {}, {}));
            QFAIL("no failure");
        } catch (const FormatError &e) {
            QCOMPARE(e.message(), QStringLiteral("存草稿没回草稿号(draft_id)"));
        }
        const GvDraftFull d = await(v2.draft(5));
        // The reply carries no draft_id, so the 5 is the one passed to draft().
        QCOMPARE(d.draftId, 5);
        QCOMPARE(d.projectId, std::optional<qint64>(8));
        QCOMPARE(ojson::write(d.doc), QByteArray("{\"z\":1.0,\"a\":{\"b\":2}}"));
        QCOMPARE(ojson::write(*await(v2.projectDoc(9))), QByteArray("{\"v\":2,\"speed\":1.0}"));
        // A doc that is no map, here the number 3, counts as no document and does not throw.
        QVERIFY(!await(v2.projectDoc(10)).has_value());
    }

    void draftLists_data()
    {
        QTest::addColumn<QJsonValue>("data");
        // Two of the five entries survive. "12" is read as the id 12, "abc" is no number, the
        // third has no id and 7 is no map. The last one checks the lenient fields: an empty
        // thumb_url becomes no thumbnail and the text "1500" becomes 1500.
        const QJsonArray items{QJsonObject{{"draft_id", "12"}, {"title", "甲"}, {"updated_at", 1700000000000.0}},
                               QJsonObject{{"draft_id", "abc"}}, QJsonObject{{"title", "no id"}}, 7,
                               QJsonObject{{"draft_id", 13}, {"thumb_url", ""}, {"updated_at", "2024-03-01T08:00:00Z"},
                                           {"project_id", 4}, {"duration_ms", "1500"}}};
        QTest::newRow("bare list") << QJsonValue(items);
        QTest::newRow("items") << QJsonValue(QJsonObject{{"items", items}});
    }
    void draftLists()
    {
        QFETCH(QJsonValue, data);
        ApiLoopbackFixture f;
        f.server.onAny([data](const RecordedRequest &) { return Answer::json(QJsonObject{{"data", data}}); });
        GrowthVideoV2ApiService v2(f.client.get());
        const QList<GvDraftSummary> list = await(v2.drafts());
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).draftId, 12);
        QCOMPARE(list.at(0).title, QStringLiteral("甲"));
        // QDateTime compares moments, so the local time built here equals the UTC one the service
        // returns.
        QCOMPARE(list.at(0).updatedAt, QDateTime::fromMSecsSinceEpoch(1700000000000));
        QCOMPARE(list.at(1).draftId, 13);
        QVERIFY(!list.at(1).thumbUrl);
        QCOMPARE(list.at(1).durationMs, 1500);
        QCOMPARE(list.at(1).projectId, std::optional<qint64>(4));
        QCOMPARE(list.at(1).updatedAt.toUTC(), QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC));
    }

    // The list is read from the reply's bytes (on a worker): every shape the panel reads.
    void draftsOfBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("data, bare list") << QByteArray(R"({"code":0,"data":[{"draft_id":1},{"draft_id":"2"},{"draft_id":"x"}]})")
                                         << QList<qint64>{1, 2};
        QTest::newRow("data, items") << QByteArray(R"({"data":{"items":[{"draft_id":3},7,{"title":"no id"}]}})")
                                     << QList<qint64>{3};
        // items is also accepted at the top level when there is no data key around it.
        QTest::newRow("items without data") << QByteArray(R"({"items":[{"draft_id":4}]})") << QList<qint64>{4};
        // true is not read as the id 1, so the second entry is skipped.
        QTest::newRow("a list alone") << QByteArray(R"([{"draft_id":5},{"draft_id":true}])") << QList<qint64>{5};
        QTest::newRow("data is no list") << QByteArray(R"({"data":"later"})") << QList<qint64>{};
        // A body that cannot be parsed gives an empty list, not an exception, so from the result
        // alone it looks the same as having no drafts.
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << QList<qint64>{};
        QTest::newRow("empty") << QByteArray() << QList<qint64>{};
    }
    void draftsOfBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<qint64>, ids);
        QList<qint64> got;
        for (const GvDraftSummary &d : GrowthVideoV2ApiService::draftsOf(body))
            got.append(d.draftId);
        QCOMPARE(got, ids);
    }

    // The usual bodies are read straight from their bytes, every other one through QJsonDocument; where
    // the quick reading takes a body its drafts equal the document's, field by field.
    void quickReadingEqualsDocument_data()
    {
        QTest::addColumn<QByteArray>("body");
        // States whether quickDraftsOf() takes the body itself. False means that it returns
        // nothing and leaves the body to QJsonDocument. True does not promise any drafts:
        // {"data":null} is taken and gives an empty list.
        QTest::addColumn<bool>("quick");
        // The remainders mix the nulls in at different steps: every second draft has no thumbnail
        // and every fifth no project. Draft 10 has neither, draft 5 lacks just the project.
        const auto rows = [](int n) {
            QJsonArray items;
            for (int i = 1; i <= n; ++i)
                items.append(QJsonObject{{"draft_id", i}, {"cat_id", 9}, {"cat_name", i % 3 ? "团子" : "墨砚"},
                                         {"title", QStringLiteral("第 %1 份").arg(i)}, {"duration_ms", 12000},
                                         {"thumb_url", i % 2 ? QJsonValue("https://x/t.jpg") : QJsonValue()},
                                         {"project_id", i % 5 ? QJsonValue(i) : QJsonValue()},
                                         {"updated_at", qint64(1'765'000'000'000) + i}, {"doc", QJsonObject{{"v", 2}}}});
            return QJsonObject{{"code", 0}, {"data", QJsonObject{{"items", items}}}};
        };
        QTest::newRow("the service's shape") << QJsonDocument(rows(300)).toJson(QJsonDocument::Compact) << true;
        QTest::newRow("indented") << QJsonDocument(rows(30)).toJson(QJsonDocument::Indented) << true;
        // Nothing of doc is kept, yet the reader has to walk through it to find where it ends. The
        // nested lists, the exponent, the escaped quote and the empty key are there to catch a
        // skip that miscounts.
        QTest::newRow("every key, other keys skipped")
            << QByteArray(R"( {"code":0,"message":"ok","data":{"total":2,"items":[)"
                          "{\"draft_id\":12,\"cat_id\":9,\"cat_name\":\"团子\",\"title\":\"甲\",\"thumb_url\":\"https://x/a.jpg\","
                          "\"duration_ms\":1500,\"updated_at\":1700000000000,\"project_id\":4,"
                          "\"doc\":{\"a\":[1,-2.5,1e-7,true,false,null,{\"b\":\"\\\"\"}],\"\":[]},\"sample\":false},"
                          "{\"draft_id\":13}]},\r\n\t\"trace\":[0.5,\"x\"]} ")
            << true;
        QTest::newRow("texts: escapes, four-byte characters")
            << QByteArray("{\"items\":[{\"draft_id\":1,\"title\":\"\\\"甲\\\"\\n\\u4e59\\/\\\\\\t\",\"cat_name\":\"🐈 团子\","
                          "\"thumb_url\":\"a\\u00e9\"}]}")
            << true;
        QTest::newRow("ids: text, blanks, not a number, boolean, null, missing")
            << QByteArray(R"([{"draft_id":"12"},{"draft_id":" 13 "},{"draft_id":"x"},{"draft_id":true},{"draft_id":null},{"title":"none"},7,"s",[1]])")
            << true;
        QTest::newRow("other kinds in the read keys")
            << QByteArray(R"({"data":[{"draft_id":1,"cat_id":"9","title":12,"thumb_url":"","duration_ms":"1500","updated_at":"2024-03-01T08:00:00+08:00","project_id":"4"},)"
                          R"({"draft_id":2,"title":null,"cat_name":true,"thumb_url":null,"updated_at":"86400000","project_id":null},)"
                          R"({"draft_id":3,"updated_at":0,"cat_id":-4},{"draft_id":4,"updated_at":-5,"duration_ms":false},{"draft_id":5,"updated_at":"yesterday"}]})")
            << true;
        QTest::newRow("every character escaped, a surrogate pair")
            << QByteArray(R"({"data":{"items":[{"draft_id":1,"cat_name":"\u56e2\u5B50","title":"\ud83d\ude00 \u7b2c 1 \u4efd"}]}})")
            << true;
        // Eighteen digits are below the 64-bit limit of about 9.2e18 whatever they are, so they
        // can be added up without overflow. 12345678901234567 is above 2^53 and odd, so passing it
        // through a double would change it.
        QTest::newRow("ids of 17 and 18 digits")
            << QByteArray(R"([{"draft_id":12345678901234567,"project_id":999999999999999999,"updated_at":-123456789012345678}])")
            << true;
        QTest::newRow("data wins over items") << QByteArray(R"({"items":[{"draft_id":1}],"data":[{"draft_id":2}]})") << true;
        // data decides even when it is unusable: the result is empty and the items beside it are
        // not read.
        QTest::newRow("data is no list") << QByteArray(R"({"data":"later","items":[{"draft_id":1}]})") << true;
        QTest::newRow("data is null") << QByteArray(R"({"data":null})") << true;
        QTest::newRow("data's items is no list") << QByteArray(R"({"data":{"items":{"draft_id":1}}})") << true;
        QTest::newRow("items is no list") << QByteArray(R"({"items":3})") << true;
        QTest::newRow("empty list") << QByteArray("[ ]") << true;
        // Left to the document reading.
        QTest::newRow("a real id") << QByteArray(R"([{"draft_id":12.5}])") << false;
        // The value is whole, but it is written as a real number. This and the rows for an
        // exponent or a repeated key are valid JSON that the quick reading merely declines;
        // others, such as the leading zero or the trailing comma, are no JSON at all.
        QTest::newRow("a whole real") << QByteArray(R"([{"draft_id":1,"duration_ms":1500.0}])") << false;
        QTest::newRow("an exponent") << QByteArray(R"([{"draft_id":1e3}])") << false;
        // This number has 19 digits and would still fit into 64 bits. The limit goes by the count
        // of digits, not by the value.
        QTest::newRow("a number past 18 digits") << QByteArray(R"([{"draft_id":1234567890123456789}])") << false;
        QTest::newRow("minus zero") << QByteArray(R"([{"draft_id":-0}])") << false;
        QTest::newRow("a leading zero") << QByteArray(R"([{"draft_id":012}])") << false;
        QTest::newRow("a lone escaped surrogate") << QByteArray(R"([{"draft_id":1,"title":"\ud83d"}])") << false;
        QTest::newRow("a high surrogate, then another") << QByteArray(R"([{"draft_id":1,"title":"\ud83d\ud83d"}])") << false;
        QTest::newRow("a low surrogate first") << QByteArray(R"([{"draft_id":1,"title":"\ude00\ud83d"}])") << false;
        QTest::newRow("an escaped key") << QByteArray(R"([{"draft\u005fid":1}])") << false;
        // Which of two equal keys counts is left for QJsonDocument to decide, so the quick reading
        // does not choose.
        QTest::newRow("a key twice") << QByteArray(R"([{"draft_id":1,"draft_id":2}])") << false;
        QTest::newRow("data twice") << QByteArray(R"({"data":[{"draft_id":1}],"data":[{"draft_id":2}]})") << false;
        QTest::newRow("a list in a read key") << QByteArray(R"([{"draft_id":1,"title":["a"]}])") << false;
        QTest::newRow("broken UTF-8") << QByteArray("[{\"draft_id\":1,\"title\":\"a\xff\"}]") << false;
        // The bytes ED A0 80 would decode to the surrogate U+D800, which UTF-8 does not allow,
        // even though they have the form of a three-byte character.
        QTest::newRow("an encoded surrogate") << QByteArray("[{\"draft_id\":1,\"title\":\"\xed\xa0\x80\"}]") << false;
        QTest::newRow("a control character") << QByteArray("[{\"draft_id\":1,\"title\":\"a\tb\"}]") << false;
        // The forty brackets are balanced and the text is valid, so it is the depth alone that
        // sends this body back.
        QTest::newRow("deep nesting") << QByteArray(R"([{"draft_id":1,"doc":)") + QByteArray(40, '[') + QByteArray(40, ']') + "}]"
                                      << false;
        // The first draft is complete when the bytes run out, but no partial list is returned. The
        // two rows after this one end inside an escape, where the reader must not look past the
        // last byte.
        QTest::newRow("cut short") << QByteArray(R"({"data":{"items":[{"draft_id":1},{"draft_id":2)") << false;
        QTest::newRow("cut in an escape") << QByteArray("[{\"draft_id\":1,\"title\":\"a\\") << false;
        QTest::newRow("cut in a \\u escape") << QByteArray("[{\"draft_id\":1,\"title\":\"a\\u4e") << false;
        QTest::newRow("garbage after") << QByteArray(R"([{"draft_id":1}] x)") << false;
        QTest::newRow("a missing comma") << QByteArray(R"([{"draft_id":1} {"draft_id":2}])") << false;
        QTest::newRow("a trailing comma") << QByteArray(R"([{"draft_id":1},])") << false;
        QTest::newRow("a scalar") << QByteArray("12") << false;
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void quickReadingEqualsDocument()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, quick);
        // The document reading serves as the reference that both other readings are held against.
        const QList<GvDraftSummary> document = GrowthVideoV2ApiService::documentDraftsOf(body);
        const std::optional<QList<GvDraftSummary>> read = GrowthVideoV2ApiService::quickDraftsOf(body);
        // A body that slipped from the quick path to the slow one would still give the right
        // drafts, so this comparison is what notices it.
        QCOMPARE(read.has_value(), quick);
        if (read)
            QCOMPARE(draftsDiffer(*read, document), QString());
        // Checked for every row, so draftsOf() is also covered where the quick reading declines
        // and it has to fall back.
        QCOMPARE(draftsDiffer(GrowthVideoV2ApiService::draftsOf(body), document), QString());
    }

    // Answers broken anywhere (a byte changed, put in, taken out, the rest cut off): the quick
    // reading either hands the body back or reads what the document reading reads.
    void quickReadingOfBrokenBodies()
    {
        QJsonArray items;
        for (int i = 1; i <= 6; ++i)
            items.append(QJsonObject{{"draft_id", i}, {"cat_name", i % 2 ? "团子" : "墨砚"}, {"title", QStringLiteral("第\"%1\"份").arg(i)},
                                     {"thumb_url", i % 2 ? QJsonValue("https://x/t.jpg") : QJsonValue()}, {"duration_ms", 1500},
                                     {"updated_at", qint64(1'765'000'000'000) + i}, {"doc", QJsonObject{{"v", QJsonArray{1, 2.5, true}}}}});
        const QByteArray whole = QJsonDocument(QJsonObject{{"code", 0}, {"data", QJsonObject{{"items", items}}}}).toJson(QJsonDocument::Compact);
        // Edits draw on bytes that mean something in JSON, along with two that can break UTF-8 and
        // a control character. Ordinary letters would mostly land inside texts and leave the
        // structure whole.
        const QByteArray significant("{}[]\",:\\u0123456789-+.eE tfn\xff\xed\x01");
        // The fixed seed gives the same edits on each run, so a failure can be repeated.
        QRandomGenerator rng(20261220);
        int quick = 0;
        for (int round = 0; round < 4000; ++round) {
            QByteArray body = whole;
            // bounded(3) gives 0 to 2, so each body gets one to three edits, the later ones
            // working on the result of the earlier.
            for (int edits = 1 + rng.bounded(3); edits > 0; --edits) {
                // The position may equal the size so that an insertion can append, which is why
                // replacing a byte checks it first. The + 1 also keeps the bound above zero once a
                // body has been cut down to nothing.
                const int at = rng.bounded(int(body.size()) + 1);
                const char c = significant.at(rng.bounded(int(significant.size())));
                switch (rng.bounded(4)) {
                case 0:
                    if (at < body.size())
                        body[at] = c;
                    break;
                case 1:
                    body.insert(at, c);
                    break;
                case 2:
                    body.remove(at, 1 + rng.bounded(3));
                    break;
                default:
                    body.truncate(at);
                    break;
                }
            }
            const std::optional<QList<GvDraftSummary>> read = GrowthVideoV2ApiService::quickDraftsOf(body);
            // Handing a body back is a correct outcome and leaves nothing to compare.
            if (!read)
                continue;
            ++quick;
            const QString differ = draftsDiffer(*read, GrowthVideoV2ApiService::documentDraftsOf(body));
            // Percent-encoding makes broken bytes and control characters readable in the message,
            // while the JSON punctuation stays as it is.
            if (!differ.isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 in %2").arg(differ, QString::fromUtf8(body.toPercentEncoding(" {}[]\":,")))));
        }
        // Without this the test would also pass if the quick reading declined all 4000 bodies and
        // nothing was ever compared.
        QVERIFY(quick > 0);
    }

    // The drafts' answer is left undecoded by the client only when it is a success: a refusal's
    // body still reaches the error stages.
    void draftsRefusalKeepsItsBody()
    {
        ApiLoopbackFixture f;
        f.server.on("GET", "/api/admin/growth-video/v2/drafts",
                    Answer::json(QJsonObject{{"code", "PERMISSION_DENIED"}, {"need", "manage"}}, 403));
        GrowthVideoV2ApiService v2(f.client.get());
        try {
            await(v2.drafts());
            QFAIL("no failure");
        } catch (const TransportError &e) {
            QVERIFY(e.response());
            // The code can be looked up just if the body of the 403 was decoded into a map, not
            // left as bytes the way a successful answer is.
            QCOMPARE(e.response()->body.toObject().value("code").toString(), QStringLiteral("PERMISSION_DENIED"));
            // The wrapped exception is the one made from the code in the body, so its type shows
            // that the later stages saw that code.
            QVERIFY(dynamic_cast<PermissionDeniedException *>(e.wrapped().get()));
        }
    }

    void draftTimes()
    {
        // Text that is no time falls back to the present moment. That moment is not known exactly,
        // so it is checked against a time taken just before the call.
        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(GrowthVideoV2ApiService::timeOf(QJsonValue(QStringLiteral("yesterday"))) >= before);
        // Text made of digits is read as milliseconds since the epoch; 86400000 is one day.
        QCOMPARE(GrowthVideoV2ApiService::timeOf(QJsonValue(QStringLiteral("86400000"))), QDateTime::fromMSecsSinceEpoch(86400000));
        // Read as moments in UTC (no time-zone look-up per draft); the panel shows them in local time.
        QCOMPARE(GrowthVideoV2ApiService::timeOf(QJsonValue(1700000000000.0)).timeSpec(), Qt::UTC);
        // The offset in the text is applied: 08:00 at +08:00 is midnight in UTC.
        QCOMPARE(GrowthVideoV2ApiService::timeOf(QJsonValue(QStringLiteral("2024-03-01T08:00:00+08:00"))),
                 QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC));
        // Without a zone the service's time is Beijing's wall clock, whatever the machine's zone.
        QCOMPARE(GrowthVideoV2ApiService::timeOf(QJsonValue(QStringLiteral("2024-03-01 08:00:00"))),
                 QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC));
        // Taking eight hours from 07:30 crosses midnight back to 29 February, 2024 being a leap
        // year, and leaves 23:30. The 250 milliseconds are kept, and the T is accepted as well as
        // the blank used above.
        QCOMPARE(GrowthVideoV2ApiService::timeOf(QJsonValue(QStringLiteral("2024-03-01T07:30:00.250"))),
                 QDateTime(QDate(2024, 2, 29), QTime(23, 30, 0, 250), Qt::UTC));
    }
};

MEWSTEAD_TEST(TestGrowthVideoApi)
#include "test_growth_video_api.moc"
