/*
 * Drives RawTcpServer in two roles: as a proxy in front of a LoopbackServer, and as a server that
 * plays a list of raw steps. The proxy tests point it at a loopback port with setUpstream, so
 * made-up host names can be requested while the traffic goes to a local port. Each test then
 * compares two views of the exchange: what the client got and what the server side recorded.
 */
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/net/raw_tcp_server.h"
#include "tests/support/test_registry.h"
#include "tests/support_tests/http_fetch.h"

#include <QTcpSocket>
#include <QTest>

using namespace mewstead::test;

class TestRawTcpServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tunnelCarriesBytesAndRecordsItsTarget()
    {
        LoopbackServer server;
        server.on("GET", QStringLiteral("/through"), Answer::text(QStringLiteral("tunnelled")));
        RawTcpServer proxy;
        proxy.setUpstream(QStringLiteral("127.0.0.1"), server.port());

        QTcpSocket socket;
        // The proxy has to be set before connectToHost, which is the call that opens the tunnel.
        socket.setProxy(proxy.proxy());
        socket.connectToHost(QStringLiteral("api.mewstead.example"), 443);
        // No blocking waits: the proxy runs on this thread's event loop.
        QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
        // "Connection: close" matters here, because the wait below ends only once the socket is
        // disconnected.
        socket.write("GET /through HTTP/1.1\r\nHost: api.mewstead.example\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        // The comma expression runs at each poll: it first collects what has arrived, then tests
        // for the disconnect, so an answer split over several reads is joined.
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll(), socket.state() == QAbstractSocket::UnconnectedState), 5000);
        answer += socket.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
        QVERIFY(answer.endsWith("tunnelled"));

        QCOMPARE(proxy.records().size(), 1);
        const ProxyRecord &r = proxy.records().at(0);
        QVERIFY(r.isTunnel());
        // The record keeps the name and port the client asked for, not the loopback address set as
        // upstream.
        QCOMPARE(r.target, QByteArray("api.mewstead.example:443"));
        QCOMPARE(r.host, QStringLiteral("api.mewstead.example"));
        QCOMPARE(r.port, quint16(443));
        QVERIFY(r.upstreamReached);
        QCOMPARE(server.count(QStringLiteral("/through")), 1);
    }

    void tlsThroughTheProxyKeepsCredentialsInside()
    {
        // What a client with a proxy does for https: the proxy sees only CONNECT.
        LoopbackServer server; // plain HTTP, so the TLS handshake fails after the tunnel
        RawTcpServer proxy;
        proxy.setUpstream(QStringLiteral("127.0.0.1"), server.port());
        QNetworkAccessManager manager;
        manager.setProxy(proxy.proxy());
        const Fetched reply = await(fetch(manager, "GET", QUrl(QStringLiteral("https://api.mewstead.example/api/me")), {},
                                          {{"Authorization", "Bearer secret"}}));
        QVERIFY(reply.error != QNetworkReply::NoError);
        QCOMPARE(proxy.records().size(), 1);
        const ProxyRecord &r = proxy.records().at(0);
        QCOMPARE(r.requestLine, QByteArray("CONNECT api.mewstead.example:443 HTTP/1.1"));
        // The header belongs to the request inside TLS, and the handshake fails before that
        // request can be sent. For the same reason the server counts no request.
        QVERIFY(!r.hasHeader("authorization"));
        QCOMPARE(server.count(), 0);
    }

    void forwardsPlainHttp()
    {
        LoopbackServer server;
        // Echoes x, so the reply body shows which of the two requests was answered.
        server.on("GET", QStringLiteral("/page"), [](const RecordedRequest &r) {
            return Answer::text(r.queryValue(QStringLiteral("x")));
        });
        RawTcpServer proxy;
        proxy.setUpstream(QStringLiteral("127.0.0.1"), server.port());
        QNetworkAccessManager manager;
        manager.setProxy(proxy.proxy());
        for (const QString &x : {QStringLiteral("1"), QStringLiteral("2")}) {
            const Fetched reply = await(fetch(manager, "GET", QUrl(QStringLiteral("http://web.mewstead.example/page?x=") + x)));
            QCOMPARE(reply.error, QNetworkReply::NoError);
            QCOMPARE(reply.body, x.toUtf8());
        }
        // Every proxied request is its own record, with the absolute request line.
        QCOMPARE(proxy.records().size(), 2);
        const ProxyRecord &r = proxy.records().at(1);
        QVERIFY(!r.isTunnel());
        QCOMPARE(r.requestLine, QByteArray("GET http://web.mewstead.example/page?x=2 HTTP/1.1"));
        // The URL names no port, so the target carries the http default, 80.
        QCOMPARE(r.target, QByteArray("web.mewstead.example:80"));
        // The server sees only path and query, although the client sent the proxy an absolute URL;
        // the Host header still names the site.
        QCOMPARE(server.last().target, QByteArray("/page?x=2"));
        QCOMPARE(server.last().header("host"), QByteArray("web.mewstead.example"));
    }

    void unreachableTargetGets502()
    {
        RawTcpServer proxy;
        LoopbackServer gone;
        // The port is read while the server still listens; after stop() it is a local port with no
        // listener, so the connection is refused.
        const quint16 closedPort = gone.port();
        gone.stop();
        proxy.setUpstream(QStringLiteral("127.0.0.1"), closedPort);
        QNetworkAccessManager manager;
        manager.setProxy(proxy.proxy());
        const Fetched reply = await(fetch(manager, "GET", QUrl(QStringLiteral("http://web.mewstead.example/x"))));
        // No server is left to answer, so the 502 is the proxy's own, and the failed attempt still
        // leaves a record.
        QCOMPARE(reply.status, 502);
        QCOMPARE(proxy.records().size(), 1);
        QVERIFY(!proxy.records().at(0).upstreamReached);
    }

    void playsAByteScript_data()
    {
        QTest::addColumn<QList<RawStep>>("steps");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QByteArray>("body");
        // There is no Content-Length, so the body lasts until the connection closes, and that
        // close counts as a normal end.
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n";
        // The first event is cut in the middle, "data: a" and then "bc", so the client has to join
        // bytes that come 30 ms apart.
        QTest::newRow("trickled, then closed")
            << QList<RawStep>{RawStep::send(head), RawStep::send("data: a"), RawStep::pause(30),
                              RawStep::send("bc\n\n"), RawStep::pause(30), RawStep::send("data: d\n\n")}
            << false << QByteArray("data: abc\n\ndata: d\n\n");
        // Only 4 of the 100 promised bytes arrive, so the reset must show as an error while "part"
        // stays readable.
        QTest::newRow("length promised, then reset")
            << QList<RawStep>{RawStep::send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"), RawStep::pause(30),
                              RawStep::send("part"), RawStep::reset()}
            << true << QByteArray("part");
    }
    // Runs once per row, with a new server each time. The names in QFETCH must match the columns
    // above.
    void playsAByteScript()
    {
        QFETCH(QList<RawStep>, steps);
        QFETCH(bool, fails);
        QFETCH(QByteArray, body);
        RawTcpServer raw;
        raw.setScript(steps);
        QNetworkAccessManager manager;
        const Fetched reply = await(fetch(manager, "POST", QUrl(raw.baseUrl() + QStringLiteral("/stream")), "{\"q\":1}"));
        QCOMPARE(reply.error != QNetworkReply::NoError, fails);
        QVERIFY(reply.body.startsWith(body));
        QCOMPARE(raw.received().size(), 1);
        QVERIFY(raw.received().at(0).startsWith("POST /stream HTTP/1.1\r\n"));
        // The blank line directly before the JSON shows that the recorded request holds the body
        // as well as the headers.
        QVERIFY(raw.received().at(0).endsWith("\r\n\r\n{\"q\":1}"));
    }
};
MEWSTEAD_TEST(TestRawTcpServer)
#include "test_raw_tcp_server.moc"
