// The stand-in's photo retouch, through the program's retouch client: a job
// moves on with every read until it is done with variants of the sample
// photos, and a batch finishes the same way.

#include "desktop/app/backend/backend.h"
#include "desktop/app/retouch/retouch.h"
#include "shared/data/services/retouch/retouch_api_service.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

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
        QVERIFY2(j->variants.first().url.contains(QStringLiteral("/standin-media/p_1001_")), qPrintable(j->variants.first().url));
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
};

MEWSTEAD_TEST(TestRunRetouch)
#include "test_run_retouch.moc"
