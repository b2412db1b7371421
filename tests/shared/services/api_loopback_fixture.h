#pragma once
// An API client made by the factory and pointed at a loopback service, in a
// home folder of its own:
//
//   ApiLoopbackFixture f;
//   f.server.on("GET", "/api/admin/x", Answer::json(QJsonObject{}));
//   OverviewApiService api(f.client.get());
//
// Requests pass the client's whole chain (user agent, auth, error mapping).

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

class ApiLoopbackFixture {
public:
    ApiLoopbackFixture()
    {
        if (qEnvironmentVariableIsSet("MEWSTEAD_API_BASE"))
            m_previousBase = qgetenv("MEWSTEAD_API_BASE");
        qputenv("MEWSTEAD_API_BASE", server.baseUrl().toUtf8());
        reset();
        await(StoragePaths::open());
        client.reset(ApiClientFactory::createClient());
    }

    ~ApiLoopbackFixture()
    {
        client.reset();
        reset();
        if (m_previousBase)
            qputenv("MEWSTEAD_API_BASE", *m_previousBase);
        else
            qunsetenv("MEWSTEAD_API_BASE");
    }

    ApiLoopbackFixture(const ApiLoopbackFixture &) = delete;
    ApiLoopbackFixture &operator=(const ApiLoopbackFixture &) = delete;

    // Declared in this order so that the server goes before the home folder.
    TempHome home;
    LoopbackServer server;
    std::unique_ptr<ApiClient> client;

private:
    static void reset()
    {
        StoragePaths::resetForTests();
        StorageService::resetForTests();
        ApiClientFactory::resetForTests();
    }

    std::optional<QByteArray> m_previousBase;
};

} // namespace mewstead::test
