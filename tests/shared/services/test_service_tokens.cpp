/*
 * Runs the API client against loopback servers and checks what an answer may do to the stored
 * token: a new-token header may replace it, and a 401 may clear it. The token lives in the static
 * StorageService, so a test that depends on it sets it before its requests. Where the web host
 * matters, its server and the environment guard are made before the fixture, so that the client
 * already finds the address. The last test leaves tokens aside and destroys a client while its
 * request is waiting.
 */
#include "shared/core/net/api_client.h"
#include "shared/core/storage/storage_service.h"
#include "tests/shared/services/api_loopback_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonObject>
#include <optional>
#include <qcoro/qcorotask.h>
#include <QTest>

using namespace mewstead::test;

namespace {

// Points the web host at `server` for the fixture made while it lives.
class WebHostAt {
public:
    explicit WebHostAt(const LoopbackServer &server)
    {
        if (qEnvironmentVariableIsSet("MEWSTEAD_WEB_HOST"))
            m_previous = qgetenv("MEWSTEAD_WEB_HOST");
        qputenv("MEWSTEAD_WEB_HOST", server.baseUrl().toUtf8());
    }
    ~WebHostAt()
    {
        if (m_previous)
            qputenv("MEWSTEAD_WEB_HOST", *m_previous);
        else
            qputenv("MEWSTEAD_WEB_HOST", QByteArray());
    }

private:
    std::optional<QByteArray> m_previous;
};

// Awaits a request that is expected to fail and gives the status the TransportError carries. A
// request that succeeds gives nullopt, which differs from 401 and so fails the caller's
// comparison.
std::optional<int> failedStatus(QCoro::Task<ApiResponse> task)
{
    try {
        (void)await(std::move(task));
    } catch (const TransportError &e) {
        return e.status();
    }
    return std::nullopt;
}

} // namespace

// What the service's answers may do to the stored token.
class TestServiceTokens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refreshedTokenMustFitInAHeader_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << QByteArray("Bearer fresh") << QStringLiteral("Bearer fresh");
        QTest::newRow("tab inside") << QByteArray("Bearer a\tb") << QStringLiteral("Bearer old");
        // The literal is split because a hex escape takes in the hex digits that follow it: \x01b
        // would be the single byte 0x1B. The same holds for \x7f below.
        QTest::newRow("control character") << QByteArray("Bearer a\x01" "b") << QStringLiteral("Bearer old");
        QTest::newRow("delete") << QByteArray("Bearer a\x7f" "b") << QStringLiteral("Bearer old");
    }
    void refreshedTokenMustFitInAHeader()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QString, stored);
        ApiLoopbackFixture f;
        StorageService::setToken(QStringLiteral("Bearer old"));
        // The second answer carries no new token, so the second request shows which token goes out
        // after the first answer was handled.
        f.server.queue("GET", "/api/admin/a",
                       {Answer::json(QJsonObject{}).header("new-token", sent), Answer::json(QJsonObject{})});
        (void)await(f.client->get(QStringLiteral("/api/admin/a")));
        QCOMPARE(StorageService::getToken().value_or(QString()), stored);
        (void)await(f.client->get(QStringLiteral("/api/admin/a")));
        QCOMPARE(f.server.last().header("Authorization"), stored.toUtf8());
    }

    void onlyTheServicesOriginsEndTheSession()
    {
        LoopbackServer web;
        LoopbackServer foreign;
        WebHostAt webHost(web);
        ApiLoopbackFixture f;
        for (LoopbackServer *s : {&f.server, &web, &foreign})
            s->onAny([](const RecordedRequest &) { return Answer::status(401); });

        StorageService::setToken(QStringLiteral("Bearer kept"));
        // An origin outside the service gets no token, and its 401 leaves the stored one alone.
        QCOMPARE(failedStatus(f.client->get(foreign.baseUrl() + QStringLiteral("/img"))), 401);
        QVERIFY(!foreign.last().hasHeader("Authorization"));
        QCOMPARE(StorageService::getToken().value_or(QString()), QStringLiteral("Bearer kept"));

        // The web host counts as the service's own: it is sent the token, and its 401 clears it.
        QCOMPARE(failedStatus(f.client->get(web.baseUrl() + QStringLiteral("/api/page"))), 401);
        QCOMPARE(web.last().header("Authorization"), QByteArray("Bearer kept"));
        QVERIFY(!StorageService::getToken());

        // The step before cleared the token, so it is set again; otherwise the last check would
        // pass without the 401 doing anything.
        StorageService::setToken(QStringLiteral("Bearer again"));
        QCOMPARE(failedStatus(f.client->get(QStringLiteral("/api/admin/a"))), 401);
        QVERIFY(!StorageService::getToken());
    }

    // A client that goes with a request in flight ends that request's await with a cancel
    // (its manager deletes the reply), instead of leaving it waiting for good.
    void clientGoneEndsTheRequestInFlight()
    {
        ApiLoopbackFixture f;
        f.server.on("GET", "/api/admin/hang", Answer::status(200).held());
        std::optional<TransportKind> kind;
        bool ended = false;
        // Client and results come in as parameters, which a coroutine copies into its frame;
        // captures would stay in the lambda object.
        auto run = [](ApiClient *client, std::optional<TransportKind> *kind, bool *ended) -> QCoro::Task<> {
            try {
                auto asked = client->get(QStringLiteral("/api/admin/hang"));
                (void)co_await std::move(asked);
            } catch (const TransportError &e) {
                *kind = e.kind();
            }
            *ended = true;
        };
        QCoro::Task<> running = run(f.client.get(), &kind, &ended);
        // The request must have reached the server before the client goes, or nothing would be in
        // flight.
        QVERIFY(f.server.waitForRequests(1));
        f.client.reset();
        QTRY_VERIFY(ended);
        // A plain return of the await would set ended too, but leave kind empty.
        QCOMPARE(kind, std::optional<TransportKind>(TransportKind::Cancel));
        f.server.cutHeld();
    }
};

MEWSTEAD_TEST(TestServiceTokens)
#include "test_service_tokens.moc"
