// The growth editor's service bundle on loopback: every request of a bundle
// carries the merchant current when it was built, whatever is selected later;
// without a merchant the derived client is the base client's chain; the upload
// identity asks for the current user only when none with an id is stored.
#include "desktop/features/growth_video/editor/ge_desk_services.h"
#include "shared/core/net/api_client.h"
#include "shared/core/storage/storage_service.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace mewstead::test;

class TestGeDeskServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pinnedToTheMerchantOfItsStart()
    {
        BackendFixture f;
        f.server.on("GET", QStringLiteral("/api/admin/growth-video/projects/5"),
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"project_id", 5}}}}));
        StorageService::write(StorageService::kMerchantId, 7);
        const std::unique_ptr<GeDeskServices> bundle = GeDeskServices::current();
        QCOMPARE(bundle->merchantId(), std::optional<qint64>(7));
        StorageService::write(StorageService::kMerchantId, 9);
        QCOMPARE(await(bundle->growth().project(5)).id, 5);
        QCOMPARE(f.server.last().header("x-merchant-id"), QByteArray("7"));
        (void)await(bundle->v2().projectDoc(5));
        QCOMPARE(f.server.last().header("x-merchant-id"), QByteArray("7"));
        // The program's own client follows the switch.
        (void)await(Backend::growth()->project(5));
        QCOMPARE(f.server.last().header("x-merchant-id"), QByteArray("9"));
        QCOMPARE(bundle->client().settings().baseUrl, f.client->settings().baseUrl);
    }

    void noMerchantAddsNoStage()
    {
        BackendFixture f;
        StorageService::remove(StorageService::kMerchantId);
        const std::unique_ptr<GeDeskServices> bundle = GeDeskServices::current();
        QVERIFY(!bundle->merchantId());
        QCOMPARE(bundle->client().interceptors(), f.client->interceptors());
        const std::unique_ptr<ApiClient> zero = GeDeskServices::pinnedDio(*f.client, 0);
        QCOMPARE(zero->interceptors().size(), f.client->interceptors().size());
        QCOMPARE(GeDeskServices::pinnedDio(*f.client, 3)->interceptors().size(), f.client->interceptors().size() + 1);
    }

    void uploadIdentity()
    {
        BackendFixture f;
        f.server.on("GET", QStringLiteral("/api/admin/user"),
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 42}, {"name", "林晓"}}}}));
        // A stored user without an id: one fetch per identity asked for.
        StorageService::write(StorageService::kUserInfo, QJsonObject{{"name", "林晓"}});
        GvUploadIdentity ids = await(GeDeskServices::uploadIds(7));
        QCOMPARE(ids.adminId, std::optional<QString>(QStringLiteral("42")));
        QCOMPARE(ids.merchantId, std::optional<QString>(QStringLiteral("7")));
        (void)await(GeDeskServices::uploadIds(7));
        QCOMPARE(f.server.count(QStringLiteral("/api/admin/user")), 2);
        // A stored id is enough; a merchant below 1 is none.
        StorageService::write(StorageService::kUserInfo, QJsonObject{{"id", "a17"}});
        ids = await(GeDeskServices::uploadIds(0));
        QCOMPARE(ids.adminId, std::optional<QString>(QStringLiteral("a17")));
        QVERIFY(!ids.merchantId);
        QCOMPARE(f.server.count(QStringLiteral("/api/admin/user")), 2);
        // No user anywhere: no administrator.
        StorageService::clearUserInfo();
        f.server.on("GET", QStringLiteral("/api/admin/user"), Answer::status(500));
        QVERIFY(!await(GeDeskServices::uploadIds(7)).adminId);
    }
};

MEWSTEAD_TEST(TestGeDeskServices)
#include "test_ge_desk_services.moc"
