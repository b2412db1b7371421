// The stand-in's photo retouch, through the program's retouch client: a job
// moves on with every read until it is done with pictures of its cat, having
// done the tasks it was sent, and a batch finishes the same way with its cats
// on the backdrop it was given.

#include "desktop/app/backend/backend.h"
#include "desktop/app/retouch/retouch.h"
#include "shared/data/services/retouch/retouch_api_service.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace mewstead::test;

class TestRunRetouch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void standInRetouches()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token); // as the login leaves it
        RetouchDesk::resetForTests();
        RetouchApiService *api = RetouchDesk::api();
        const RetouchJob created = await(api->createJob(1001, RetouchPlan::sale, QStringLiteral("album"),
                                                        f.server.baseUrl() + QStringLiteral("/oss/mewstead-mini/sample/yunduo_1.jpg"),
                                                        std::nullopt, {}));
        QCOMPARE(created.status, RetouchJobStatus::queued);
        QCOMPARE(created.catName(), QStringLiteral("墨砚"));
        std::optional<RetouchJob> j;
        for (int i = 0; i < 3; ++i)
            j = await(api->getJob(created.id));
        QVERIFY(j);
        QCOMPARE(j->status, RetouchJobStatus::done);
        QCOMPARE(j->variants.size(), 3);
        // Pictures of the job's own cat, by its name in the register.
        QVERIFY2(j->variants.first().url.contains(QStringLiteral("/standin-media/rt_1001_")), qPrintable(j->variants.first().url));
        QCOMPARE(j->applied, (QList<RetouchTask>{RetouchTask::enhance, RetouchTask::eyeClean, RetouchTask::bgReplace}));
        QVERIFY(j->primaryVariant()->recommended);

        // An adopted picture is the cat's in the register: the last album photo, or its cover
        // and first photo.
        const auto photosNow = [] {
            const QJsonObject cat = await(Backend::obj(QStringLiteral("/api/admin/cats/detail/1001")));
            QStringList out;
            for (const QJsonValue &v : cat.value("photos").toArray())
                out << (v.isString() ? v.toString() : v.toObject().value("url").toString());
            return std::pair(cat.value("thumb").toString(), out);
        };
        const auto [thumb, before] = photosNow();
        await(api->adopt(j->variants.at(0).id, QStringLiteral("album"), std::nullopt));
        QCOMPARE(photosNow().second, QStringList(before) << j->variants.at(0).url);
        QCOMPARE(photosNow().first, thumb);
        await(api->adopt(j->variants.at(1).id, QStringLiteral("cover"), 1001));
        const auto [cover, after] = photosNow();
        QCOMPARE(cover, j->variants.at(1).url);
        QCOMPARE(after, QStringList{j->variants.at(1).url} << before << j->variants.at(0).url);

        const RetouchBatch b = await(api->createBatch(QStringLiteral("studio:paper"), QStringLiteral("uniform"), {1, 2},
                                                      {RetouchTask::bgReplace}));
        QCOMPARE(b.total, 2);
        std::optional<RetouchBatch> now;
        for (int i = 0; i < 3; ++i)
            now = await(api->getBatch(b.batchId));
        QVERIFY(now && now->finished());
        RetouchDesk::resetForTests();
    }

    // A job carries out the tasks it was chosen with, and a batch on one backdrop comes back on
    // that backdrop's colour.
    void standInRetouchesAsAsked()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        RetouchDesk::resetForTests();
        RetouchApiService *api = RetouchDesk::api();
        const QList<RetouchTask> picked{RetouchTask::enhance, RetouchTask::eyeClean, RetouchTask::eyeLight, RetouchTask::bgBlur};
        const RetouchJob created = await(api->createJob(1001, RetouchPlan::custom, QStringLiteral("album"),
                                                        f.server.baseUrl() + QStringLiteral("/standin-media/p_1001_1.jpg"),
                                                        std::nullopt, picked));
        std::optional<RetouchJob> j;
        for (int i = 0; i < 3; ++i)
            j = await(api->getJob(created.id));
        QVERIFY(j && j->status == RetouchJobStatus::done);
        QCOMPARE(j->applied, picked);
        QVERIFY(!j->variants.isEmpty());
        // Blurred, not replaced: the photo's own scene.
        QCOMPARE(j->variants.size(), 1);
        QCOMPARE(j->variants.first().kind, RetouchBackdropKind::scene);
        QCOMPARE(j->variants.first().url, created.sourceUrl);

        const RetouchBatch b = await(api->createBatch(QStringLiteral("studio:paper"), QStringLiteral("uniform"), {1001, 1002},
                                                      {RetouchTask::enhance, RetouchTask::bgReplace}));
        std::optional<RetouchBatch> now;
        for (int i = 0; i < 3; ++i)
            now = await(api->getBatch(b.batchId));
        QVERIFY(now && now->finished());
        QNetworkAccessManager nam;
        for (const RetouchJob &job : now->jobs) {
            QCOMPARE(job.applied, (QList<RetouchTask>{RetouchTask::enhance, RetouchTask::bgReplace}));
            QVERIFY(!job.catName().startsWith(u'猫'));
            const auto paper = std::find_if(job.variants.begin(), job.variants.end(),
                                            [](const RetouchVariant &v) { return v.backdrop == u"studio:paper"; });
            QVERIFY2(paper != job.variants.end(), qPrintable(job.catName()));
            QCOMPARE(paper->name, QStringLiteral("纸白"));
            QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(paper->url)));
            QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
            QImage picture;
            QVERIFY2(picture.loadFromData(reply->readAll()), qPrintable(paper->url));
            reply->deleteLater();
            // The corner is the backdrop's paper white (#EFEFEC at the top), not a coloured ground.
            const QColor corner = picture.pixelColor(4, 4);
            QVERIFY2(std::abs(corner.red() - 0xEF) < 12 && std::abs(corner.green() - 0xEF) < 12 && std::abs(corner.blue() - 0xEC) < 12,
                     qPrintable(corner.name()));
        }
        RetouchDesk::resetForTests();
    }
};

MEWSTEAD_TEST(TestRunRetouch)
#include "test_run_retouch.moc"
