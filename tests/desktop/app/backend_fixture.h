#pragma once
// The facade wired to a loopback service, one per test:
//
//   BackendFixture f;                                  // own home, own containers
//   f.server.on("GET", "/api/admin/user", Answer::json(QJsonObject{{"id", 1}}));
//   const QJsonObject user = await(Backend::obj("/api/admin/user"));
//
// The client is made by the factory, so requests pass the whole chain with the
// facade's stage in front, and the preferences are ready, as after start-up
// (Backend::init itself is not run: it would build its own client). No credential store is
// installed: the token lives in the default container (tests that want one
// install it and call StorageService::initToken themselves). Everything the
// facade and storage keep process-wide is reset on both ends.

#include "desktop/app/backend/backend.h"
#include "desktop/app/care/coupon_catalog.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/app/prefs/prefs.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/interceptors.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/storage/storage_service.h"
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/temp_home.h"

#include <QByteArray>
#include <memory>
#include <optional>

namespace mewstead::test {

inline void resetCoreServicesForTests()
{
    Backend::resetForTests();
    Prefs::resetForTests();
    StoragePaths::resetForTests();
    StorageService::resetForTests();
    ApiClientFactory::resetForTests();
    GoodsCatalog::resetForTests();
    CouponCatalog::resetForTests();
}

class BackendFixture {
public:
    BackendFixture()
    {
        if (qEnvironmentVariableIsSet("MEWSTEAD_API_BASE"))
            m_previousBase = qgetenv("MEWSTEAD_API_BASE");
        qputenv("MEWSTEAD_API_BASE", server.baseUrl().toUtf8());
        resetCoreServicesForTests();
        await(StoragePaths::open());
        Prefs::markReady();
        client.reset(ApiClientFactory::createClient());
        Backend::adoptClient(client.get());
    }

    ~BackendFixture()
    {
        // The facade's services point at the client: drop them first.
        Backend::resetForTests();
        client.reset();
        // Flushes pending container writes while the home folder still exists.
        resetCoreServicesForTests();
        // Given back empty rather than removed (see tests/support/test_main.cpp).
        qputenv("MEWSTEAD_API_BASE", m_previousBase.value_or(QByteArray("")));
    }

    BackendFixture(const BackendFixture &) = delete;
    BackendFixture &operator=(const BackendFixture &) = delete;

    // Declared in this order so that the server goes before the home folder.
    TempHome home;
    LoopbackServer server;
    std::unique_ptr<ApiClient> client;

private:
    std::optional<QByteArray> m_previousBase;
};

} // namespace mewstead::test
