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

    // What the toast says was done, was: an undone adoption gives the register its cover and
    // album back, once; an exported variant is a picture that downloads; a batch's covers come
    // back with their cats; a job still running is the merchant's active work.
    void standInAdoptionsUndoAndExport()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        RetouchDesk::resetForTests();
        RetouchApiService *api = RetouchDesk::api();
        const RetouchJob created = await(api->createJob(1001, RetouchPlan::sale, QStringLiteral("album"),
                                                        f.server.baseUrl() + QStringLiteral("/standin-media/p_1001_1.jpg"),
                                                        std::nullopt, {}));
        const QList<RetouchJob> active = await(api->getActive());
        QCOMPARE(active.size(), 1);
        QCOMPARE(active.first().id, created.id);
        std::optional<RetouchJob> j;
        for (int i = 0; i < 3; ++i)
            j = await(api->getJob(created.id));
        QVERIFY(j && j->status == RetouchJobStatus::done && j->variants.size() >= 2);
        QVERIFY(await(api->getActive()).isEmpty());

        const auto catNow = [] {
            const QJsonObject cat = await(Backend::obj(QStringLiteral("/api/admin/cats/detail/1001")));
            QStringList photos;
            for (const QJsonValue &v : cat.value("photos").toArray())
                photos << (v.isString() ? v.toString() : v.toObject().value("url").toString());
            return std::pair(cat.value("thumb").toString(), photos);
        };
        const auto before = catNow();
        // A new cover, and a new picture added to the album, each taken back.
        struct Step {
            const char *action;
            QString url;
        };
        const QList<Step> steps{{"cover", j->variants.at(0).url}, {"album", j->variants.at(1).url}};
        for (const Step &step : steps) {
            const qint64 vid = step.url == j->variants.at(0).url ? j->variants.at(0).id : j->variants.at(1).id;
            const RetouchAdoption a = await(api->adopt(vid, QString::fromLatin1(step.action), 1001));
            QCOMPARE(a.catId, std::optional<qint64>(1001));
            QVERIFY2(catNow().second.contains(step.url), step.action);
            const std::optional<RetouchAdoption> undone = await(api->undo(a.adoptionId));
            QVERIFY2(undone && undone->catId == 1001, step.action);
            QCOMPARE(catNow(), before);
            // Once: a second undo is refused.
            QVERIFY2(!await(api->undo(a.adoptionId)), step.action);
        }
        const std::optional<RetouchJob> again = await(api->getJob(created.id));
        QVERIFY(again);
        for (const RetouchVariant &v : again->variants)
            QVERIFY2(v.adopted.isEmpty(), qPrintable(v.url));
        // Undoing a cover made of a picture the album held puts it back in its place.
        await(api->adopt(j->variants.at(1).id, QStringLiteral("album"), 1001));
        const auto kept = catNow();
        QCOMPARE(kept.second, QStringList(before.second) << j->variants.at(1).url);
        const RetouchAdoption cover = await(api->adopt(j->variants.at(1).id, QStringLiteral("cover"), 1001));
        QCOMPARE(catNow().first, j->variants.at(1).url);
        QVERIFY(await(api->undo(cover.adoptionId)));
        QCOMPARE(catNow(), kept);

        // The export hands out the variant's own picture.
        const RetouchExport e = await(api->exportVariant(j->variants.at(0).id, QStringLiteral("save")));
        QCOMPARE(e.url, j->variants.at(0).url);
        QNetworkAccessManager nam;
        QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(e.url)));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
        QImage picture;
        QVERIFY2(picture.loadFromData(reply->readAll()), qPrintable(e.url));
        reply->deleteLater();

        // A batch's covers come back with their cats, as the register now has them; a cat the
        // register no longer has is not adopted for, alone or in the batch, and says why.
        const RetouchBatch b = await(api->createBatch(QStringLiteral("studio:paper"), QStringLiteral("uniform"),
                                                      {1001, 1002, 1003}, {RetouchTask::bgReplace}));
        std::optional<RetouchBatch> now;
        for (int i = 0; i < 3; ++i)
            now = await(api->getBatch(b.batchId));
        QVERIFY(now && now->finished() && now->jobs.size() == 3);
        QList<qint64> picked;
        for (const RetouchJob &job : now->jobs)
            picked << job.primaryVariant()->id;
        await(Backend::del(QStringLiteral("/api/admin/cats/delete/%1").arg(*now->jobs.last().catId)));
        const RetouchBatchAdoption adopted = await(api->adoptBatch(b.batchId, QStringLiteral("cover"), picked));
        QCOMPARE(adopted.adopted, picked.mid(0, 2));
        QCOMPARE(adopted.failed.size(), 1);
        QCOMPARE(adopted.failed.first().variantId, picked.last());
        QCOMPARE(adopted.failed.first().reason, QStringLiteral("档案里没有这只宠物"));
        QCOMPARE(adopted.thumbs.size(), 2);
        for (const RetouchJob &job : now->jobs.mid(0, 2)) {
            const QJsonObject cat = await(Backend::obj(QStringLiteral("/api/admin/cats/detail/%1").arg(*job.catId)));
            QCOMPARE(adopted.thumbs.value(*job.catId), cat.value("thumb").toString());
            QCOMPARE(cat.value("thumb").toString(), job.primaryVariant()->url);
        }
        QString refusal;
        try {
            await(api->adopt(picked.last(), QStringLiteral("album"), std::nullopt));
        } catch (const RetouchRequestException &e) {
            refusal = e.message();
        }
        QCOMPARE(refusal, QStringLiteral("档案里没有这只宠物"));
        RetouchDesk::resetForTests();
    }
};

MEWSTEAD_TEST(TestRunRetouch)
#include "test_run_retouch.moc"
