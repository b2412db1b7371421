/*
 * Sends one client's requests past a local raw TCP proxy whose upstream is the fixture's backend,
 * and reads from the proxy's own records which of them went through it. The environment override
 * comes first, then the refresh, and only then is the proxy attached to the client's network
 * manager.
 */
#include "shared/core/net/api_client.h"
#include "shared/core/net/interceptors.h"
#include "shared/core/net/system_proxy.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/net/raw_tcp_server.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace mewstead::test;

// Requests of a client with the system proxy attached go through the proxy the
// environment names, except for bypassed hosts; the proxy's own credentials are
// never used.
class TestProxyRoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // The override is static and outlives the test object, so it is reset and refreshed here;
        // Qt Test runs cleanup even after a failed check.
        SystemProxy::setEnvironmentForTests(std::nullopt);
        await(SystemProxy::refresh());
    }

    void onlyNonBypassedHostsReachTheProxy()
    {
        BackendFixture f;
        f.server.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{{"ok", true}}); });
        RawTcpServer proxy;
        // Forwarding goes to the fixture's port whatever host is asked for, so api.mewstead.test
        // never has to resolve.
        proxy.setUpstream(QStringLiteral("127.0.0.1"), f.server.port());
        SystemProxy::setEnvironmentForTests(SystemProxy::Environment{
            {QStringLiteral("HTTP_PROXY"), QStringLiteral("http://user:pw@127.0.0.1:%1").arg(proxy.port())},
            {QStringLiteral("no_proxy"), QStringLiteral("direct.mewstead.test")}});
        await(SystemProxy::refresh());

        ApiClient client(ApiClient::Settings{QUrl(QStringLiteral("http://api.mewstead.test"))});
        client.addInterceptor(std::make_shared<UserAgentInterceptor>());
        client.addInterceptor(std::make_shared<AuthInterceptor>());
        client.addInterceptor(std::make_shared<ErrorInterceptor>());
        attachSystemProxy(client.manager());
        StorageService::setToken(QStringLiteral("Bearer t"));

        const ApiResponse r = await(client.get(QStringLiteral("/api/admin/ping")));
        QCOMPARE(r.status, 200);
        QCOMPARE(proxy.records().size(), 1);
        const ProxyRecord &seen = proxy.records().first();
        QVERIFY(seen.requestLine.contains("http://api.mewstead.test"));
        QVERIFY(!seen.hasHeader("Proxy-Authorization"));
        // The backend saw the ping too, so the proxy passed it on.
        QCOMPARE(f.server.last().path, QStringLiteral("/api/admin/ping"));

        // A bypassed host goes direct (and, being unresolvable here, fails) without touching the proxy.
        bool failed = false;
        try {
            (void)await(client.get(QStringLiteral("http://direct.mewstead.test/x")));
        } catch (const TransportError &) {
            failed = true;
        }
        QVERIFY(failed);
        // Still the one record of the ping. The failure alone would not tell a direct attempt from
        // one that broke at the proxy.
        QCOMPARE(proxy.records().size(), 1);
    }
};

MEWSTEAD_TEST(TestProxyRoad)
#include "test_proxy_road.moc"
