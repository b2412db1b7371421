/*
 * Tests the retouch service against a loopback server: the bodies it sends, the replies it reads
 * and the way it reports failures. Answers are written as short JSON texts and pass through
 * parsed() and answer(). The service reports failure in two ways, and the tests keep them apart.
 * Calls such as getJob() or cancel() give an empty or false result, while calls such as
 * createJob() throw, and failureOf() turns that exception into plain values to compare. In
 * read-only mode both kinds must fail without sending a request.
 */
#include "shared/data/services/retouch/retouch_api_service.h"
#include "tests/shared/services/api_loopback_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mewstead::test;

namespace {
// JSON written with single quotes.
QJsonValue parsed(const char *json)
{
    // Every single quote is replaced, so the texts cannot contain an apostrophe. Text that does
    // not parse gives a null document and ends up as an empty object, without an error.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json).replace('\'', '"'));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

Answer answer(const char *json, int status = 200)
{
    // Answer::json is called with an array or an object, so the value is unpacked to the type it
    // holds.
    const QJsonValue v = parsed(json);
    return v.isArray() ? Answer::json(v.toArray(), status) : Answer::json(v.toObject(), status);
}

// A thrown exception as plain values. Kind is "none" if nothing was thrown, and jobId is set only
// for "busy".
struct Failure {
    QString kind;
    QString message;
    std::optional<qint64> jobId;
};

// Awaits the task and sorts the exception by type. The first matching handler wins, so the general
// std::exception has to stay last; placed earlier it would catch the service's own types derived
// from it.
template <typename T> Failure failureOf(QCoro::Task<T> task)
{
    try {
        (void)await(std::move(task));
    } catch (const RetouchBusyException &e) {
        return {QStringLiteral("busy"), e.message(), e.jobId()};
    } catch (const RetouchRequestException &e) {
        return {QStringLiteral("request"), e.message(), std::nullopt};
    } catch (const ReadOnlyException &e) {
        return {QStringLiteral("readonly"), e.message(), std::nullopt};
    } catch (const std::exception &e) {
        return {QStringLiteral("other"), QString::fromUtf8(e.what()), std::nullopt};
    }
    // A call that succeeds is reported as well, so a test expecting "readonly" fails if the call
    // went through.
    return {QStringLiteral("none"), {}, std::nullopt};
}

// A body that is not a JSON object gives an empty object.
QJsonObject bodyOf(const RecordedRequest &r)
{
    return QJsonDocument::fromJson(r.body).object();
}
} // namespace

class TestRetouchApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void activeList_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("jobs");
        // The 5 is no object and is skipped, so two jobs remain out of three entries.
        QTest::newRow("items") << "{'items': [{'id': 1}, 5, {'id': 2}]}" << 200 << 2;
        QTest::newRow("plain list") << "[{'id': 1}]" << 200 << 1;
        QTest::newRow("items not a list") << "{'items': 'x'}" << 200 << 0;
        // A failed request looks the same as having no active jobs: an empty list and no
        // exception.
        QTest::newRow("failed") << "{'message': 'no'}" << 500 << 0;
    }
    void activeList()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        ApiLoopbackFixture f;
        // The temporary from toUtf8() lives until the end of this statement, and answer() has
        // copied the text by then.
        f.server.on("GET", "/api/admin/retouch/active", answer(body.toUtf8().constData(), status));
        RetouchApiService api(f.client.get());
        QTEST(int(await(api.getActive()).size()), "jobs");
    }

    // None of these calls may throw, whatever the reason: a list where an object is expected, HTTP
    // errors from 404 to 500, or an id that cannot be a path segment.
    void readsGiveNothingOnFailure()
    {
        ApiLoopbackFixture f;
        f.server.on("GET", "/api/admin/retouch/jobs/5", answer("[1, 2]"));
        f.server.on("GET", "/api/admin/retouch/batch/b1", answer("{'message': 'gone'}", 404));
        f.server.on("POST", "/api/admin/retouch/jobs/5/cancel", answer("{'message': '已开始'}", 409));
        f.server.on("DELETE", "/api/admin/retouch/jobs/5", answer("{}", 500));
        f.server.on("POST", "/api/admin/retouch/adoptions/3/undo", answer("{'message': 'late'}", 410));
        RetouchApiService api(f.client.get());
        QVERIFY(!await(api.getJob(5)));
        QVERIFY(!await(api.getBatch(QStringLiteral("b1"))));
        QVERIFY(!await(api.getBatch(QStringLiteral(".."))));
        QVERIFY(!await(api.cancel(5)));
        QVERIFY(!await(api.deleteJob(5)));
        QVERIFY(!await(api.undo(3)));
        f.server.on("POST", "/api/admin/retouch/jobs/5/seen", answer("{}", 500));
        await(api.markSeen(5)); // failure ignored
        // The id ".." was refused before sending, so no request for it arrived.
        QCOMPARE(f.server.count("/api/admin/retouch/batch/.."), 0);
    }

    void writeFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("jobId"); // -1: none
        // A job id sent as text is read as a number. Without a message in the reply the
        // exception's message stays empty.
        QTest::newRow("busy, job id as text") << 409 << "{'code': 'RETOUCH_BUSY', 'job_id': '42'}" << "busy" << ""
                                              << qint64(42);
        // A fractional id is cut and not rounded: 42.9 gives 42.
        QTest::newRow("busy, job id 42.9") << 409 << "{'code': 'RETOUCH_BUSY', 'job_id': 42.9, 'message': '等等'}"
                                           << "busy" << "等等" << qint64(42);
        QTest::newRow("busy, no job id") << 409 << "{'code': 'RETOUCH_BUSY'}" << "busy" << "" << qint64(-1);
        // The code decides and not the status: a 409 without RETOUCH_BUSY is an ordinary request
        // failure.
        QTest::newRow("409 other code") << 409 << "{'code': 'LIMIT', 'message': '稍后再试'}" << "request"
                                        << "稍后再试" << qint64(-1);
        // With no message in the body, the service supplies its own text for the status.
        QTest::newRow("500 empty map") << 500 << "{}" << "request" << "服务器内部错误" << qint64(-1);
        // A 200 can fail too, when the reply is a list and not a job.
        QTest::newRow("list answer") << 200 << "[{'id': 1}]" << "request" << "返回格式不对" << qint64(-1);
    }
    void writeFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(qint64, jobId);
        ApiLoopbackFixture f;
        f.server.on("POST", "/api/admin/retouch/jobs", answer(body.toUtf8().constData(), status));
        RetouchApiService api(f.client.get());
        const Failure fail = failureOf(api.createJob(1, RetouchPlan::sale, QStringLiteral("album"),
                                                     QStringLiteral("https://img/a.jpg"), std::nullopt, {}));
        QTEST(fail.kind, "kind");
        QTEST(fail.message, "message");
        QCOMPARE(fail.jobId, jobId < 0 ? std::optional<qint64>() : std::optional<qint64>(jobId));
    }

    // Each body is read from last() directly after its call, before the next request takes its
    // place. Optional values are not treated alike: some are sent as null, others are left out.
    void requestBodies()
    {
        ApiLoopbackFixture f;
        f.server.on("POST", "/api/admin/retouch/jobs", answer("{'id': 9, 'status': 'queued'}"));
        f.server.on("POST", "/api/admin/retouch/jobs/9/rerun", answer("{'id': 10}"));
        f.server.on("POST", "/api/admin/retouch/variants/4/adopt", answer("{'adoption_id': 1}"));
        f.server.on("POST", "/api/admin/retouch/batch", answer("{'batch_id': 'b7', 'jobs': []}"));
        f.server.on("POST", "/api/admin/retouch/batch/b7/jobs/3/retry", answer("{'id': 3, 'status': 'queued'}"));
        RetouchApiService api(f.client.get());

        const RetouchJob j = await(api.createJob(std::nullopt, RetouchPlan::custom, QStringLiteral("record"),
                                                 QStringLiteral("https://img/a.jpg"), RetouchStyleTone::film,
                                                 {RetouchTask::enhance, RetouchTask::styleTone}));
        QCOMPARE(j.id, 9);
        QJsonObject b = bodyOf(f.server.last());
        // createJob() sends an explicit null when there is no cat. Both checks are needed, since
        // contains() alone would accept a cat id.
        QVERIFY(b.contains("cat_id") && b.value("cat_id").isNull());
        QCOMPARE(b.value("scene").toString(), QStringLiteral("desktop"));
        QCOMPARE(b.value("source_kind").toString(), QStringLiteral("record"));
        // The tasks keep the order they were passed in and go out under their snake_case names.
        QCOMPARE(b.value("tasks").toArray(), (QJsonArray{"enhance", "style_tone"}));
        QCOMPARE(b.value("style_tone").toString(), QStringLiteral("film"));

        (void)await(api.rerun(9, RetouchPlan::scene, std::nullopt, {}));
        b = bodyOf(f.server.last());
        QCOMPARE(b.value("plan").toString(), QStringLiteral("scene"));
        QVERIFY(!b.contains("style_tone"));

        (void)await(api.adopt(4, QStringLiteral("cover"), std::nullopt));
        // adopt() leaves cat_id out when there is none, unlike createJob().
        QVERIFY(!bodyOf(f.server.last()).contains("cat_id"));
        (void)await(api.adopt(4, QStringLiteral("album"), 7));
        QCOMPARE(bodyOf(f.server.last()).value("cat_id").toInteger(), 7);

        (void)await(api.createBatch(std::nullopt, QStringLiteral("by_coat"), {7, 8}, {RetouchTask::bgReplace}));
        b = bodyOf(f.server.last());
        QVERIFY(!b.contains("backdrop"));
        QCOMPARE(b.value("cat_ids").toArray(), (QJsonArray{7, 8}));
        QCOMPARE(b.value("backdrop_mode").toString(), QStringLiteral("by_coat"));

        (void)await(api.retryBatchJob(QStringLiteral("b7"), 3));
        // A retry has nothing to say but still sends an empty JSON object, not an empty body.
        QCOMPARE(f.server.last().body, QByteArray("{}"));
    }

    void undoAndBatchAdoption()
    {
        ApiLoopbackFixture f;
        f.server.on("POST", "/api/admin/retouch/adoptions/5/undo", answer("{'cat': {'id': 7}}"));
        f.server.on("POST", "/api/admin/retouch/batch/b1/adopt",
                    answer("{'adopted': [{'variant_id': 3, 'cat_id': 9, 'thumb': 't'}, {'variant_id': '4'}], 'failed': [{'reason': 'gone'}]}"));
        RetouchApiService api(f.client.get());
        const auto undone = await(api.undo(5));
        QVERIFY(undone);
        // The reply holds only the cat, so the 5 must come from the id passed to undo().
        QCOMPARE(undone->adoptionId, 5);
        QCOMPARE(undone->catId, 7);

        const RetouchBatchAdoption r = await(api.adoptBatch(QStringLiteral("b1"), QStringLiteral("cover"), {3, 4}));
        // The second entry has its variant id as the text '4' and is not counted as adopted. The
        // failed entry has no id, which reads as 0.
        QCOMPARE(r.adopted, QList<qint64>{3});
        QCOMPARE(r.failed, (QList<RetouchBatchAdoptFailure>{{QStringLiteral("gone"), 0}}));
        // Thumbnails are keyed by cat id, here 9, and not by variant id 3.
        QCOMPARE(r.thumbs.value(9), QStringLiteral("t"));
        QCOMPARE(r.thumbs.size(), 1);
        QCOMPARE(bodyOf(f.server.last()).value("variant_ids").toArray(), (QJsonArray{3, 4}));
    }

    void readOnlySendsNoWrite()
    {
        ApiLoopbackFixture f;
        f.server.on("POST", "/api/admin/retouch/variants/4/export", answer("{'url': 'https://x/y.jpg'}"));
        // The second argument is asked whether the app is read-only; here it always says yes.
        RetouchApiService api(f.client.get(), [] { return true; });
        QCOMPARE(failureOf(api.createJob(1, RetouchPlan::sale, "album", "https://a", std::nullopt, {})).kind,
                 QStringLiteral("readonly"));
        QCOMPARE(failureOf(api.rerun(1, RetouchPlan::sale, std::nullopt, {})).kind, QStringLiteral("readonly"));
        QCOMPARE(failureOf(api.compose(1, RetouchAngle::eye, "studio:paper")).kind, QStringLiteral("readonly"));
        QCOMPARE(failureOf(api.adopt(1, "cover", 2)).kind, QStringLiteral("readonly"));
        QCOMPARE(failureOf(api.createBatch("studio:paper", "uniform", {1}, {})).kind, QStringLiteral("readonly"));
        QCOMPARE(failureOf(api.adoptBatch("b", "cover", {1})).kind, QStringLiteral("readonly"));
        QCOMPARE(failureOf(api.retryBatchJob("b", 1)).kind, QStringLiteral("readonly"));
        // These three do not throw in normal use, and in read-only mode they also report the
        // refusal through an empty or false result.
        QVERIFY(!await(api.cancel(1)));
        QVERIFY(!await(api.deleteJob(1)));
        QVERIFY(!await(api.undo(1)));
        // Shows that the calls above were stopped in the client and not refused by the server.
        QCOMPARE(f.server.count(), 0);
        // Saving or copying a link changes no record.
        QCOMPARE(await(api.exportVariant(4, QStringLiteral("save"))).url, QStringLiteral("https://x/y.jpg"));
        QCOMPARE(f.server.count(), 1);
    }
};

MEWSTEAD_TEST(TestRetouchApi)
#include "test_retouch_api_service.moc"
