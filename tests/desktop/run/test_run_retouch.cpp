// The stand-in's photo retouch, through the program's retouch client: a job
// moves on with every read until it is done with variants of the sample
// photos, and a batch finishes the same way.

#include "desktop/app/retouch/retouch.h"
#include "shared/data/services/retouch/retouch_api_service.h"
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
        RetouchDesk::resetForTests();
        RetouchApiService *api = RetouchDesk::api();
        const RetouchJob created = await(api->createJob(1, RetouchPlan::sale, QStringLiteral("album"),
                                                        f.server.baseUrl() + QStringLiteral("/oss/mewstead-mini/sample/yunduo_1.jpg"),
                                                        std::nullopt, {}));
        QCOMPARE(created.status, RetouchJobStatus::queued);
        std::optional<RetouchJob> j;
        for (int i = 0; i < 3; ++i)
            j = await(api->getJob(created.id));
        QVERIFY(j);
        QCOMPARE(j->status, RetouchJobStatus::done);
        QCOMPARE(j->variants.size(), 3);
        QVERIFY(j->variants.first().url.contains(QStringLiteral("/sample/")));
        QVERIFY(j->primaryVariant()->recommended);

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
