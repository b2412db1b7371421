#pragma once
// The loopback service: an HTTP/1.1 server on 127.0.0.1 (a free port) that tests
// and the stand-in script route by route. It runs on the calling thread's event
// loop, so the client under test and the server share one thread: await the
// client with `mewstead::test::await(task)` (tests/support/await.h) or QTRY_*.
//
//   LoopbackServer server;                       // listening at once
//   qputenv("MEWSTEAD_API_BASE", server.baseUrl().toUtf8());
//
//   server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", QJsonArray{}}}));
//   server.on("POST", "/api/admin/cats/*", [](const RecordedRequest &r) {   // prefix route
//       return Answer::json(QJsonObject{{"id", r.rest}}, 201);
//   });
//   server.queue("GET", "/api/ping", {Answer::status(503), Answer::json(QJsonObject{})});
//   server.on("GET", "/slow", Answer::text("late").delayed(300));
//   server.on("GET", "/cut", Answer::json(big).cutAfterBodyBytes(10));
//   server.on("GET", "/hang", Answer::status(200).held());   // until releaseHeld()/cutHeld()/stop()
//
//   auto result = await(client.listCats());
//   QCOMPARE(server.count("/api/admin/cats"), 1);
//   QCOMPARE(server.last().header("authorization"), QByteArray("Bearer t"));
//   QCOMPARE(server.last().queryValue("page"), QStringLiteral("2"));
//
// Streams (SSE): hand the route a BodyStream and write into it while the client reads.
//   auto sse = std::make_shared<BodyStream>();
//   server.on("POST", "/api/chat", Answer::streamed(sse));
//   QTRY_VERIFY(sse->isAttached());
//   sse->write("data: {\"delta\":\"喵\"}\n\n");
//   sse->end();            // or sse->cut() to break it
//
// Routes: "/exact", "/prefix/*" (r.rest holds the remainder) and "*" (anything);
// method "*" matches any method. An exact route beats a prefix, a longer prefix a
// shorter one, and among equals the one registered last wins, so a test can
// override a default. A request no route takes gets 404 and a warning.
//
// What Qt 6.4's client (QNetworkAccessManager) makes of the faults, measured
// against this server; write client tests with it in mind:
// - A connection that closes before any answer byte: the request is sent once
//   more, even a POST, then RemoteHostClosedError. So `count()` sees a
//   `cutBeforeHeaders` request twice (and a `held()` one cut by cutHeld again).
// - `cutAfterHeaders` / `cutAfterBodyBytes` on a Content-Length answer:
//   RemoteHostClosedError, reliably (the close goes out right behind the bytes).
// - A close inside a chunked body, a close after bytes the client has already
//   read (a stream cut later), or the end of a close-delimited body: the reply
//   often finishes with NoError and the truncated body (and a GET cut inside a
//   chunked body is sometimes sent again). Code that must notice a
//   truncation compares Content-Length with what arrived or looks for its own end
//   marker; tests of it must not depend on the reply's error there.
// - An invalid chunk size makes the reply hang (the await guard catches that).
// It opens up to 6 connections per host and does not pipeline.

#include "tests/support/net/recorded_request.h"
#include "tests/support/net/scripted_answer.h"

#include <QtHttpServer/QAbstractHttpServer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;

namespace mewstead::test {

class LoopbackServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<Answer(const RecordedRequest &)>;

    // Listens on 127.0.0.1:`port` (0 = a free one). Check isListening() for a fixed port.
    explicit LoopbackServer(QObject *parent = nullptr, quint16 port = 0);
    ~LoopbackServer() override;

    bool isListening() const;
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>", no trailing slash.
    QString baseUrl() const;
    QUrl url(const QString &pathAndQuery) const;

    void on(const QByteArray &method, const QString &path, Handler handler);
    void on(const QByteArray &method, const QString &path, const Answer &answer);
    // The first request gets answers[0], the second answers[1]...; the last one repeats.
    void queue(const QByteArray &method, const QString &path, QList<Answer> answers);
    void onAny(Handler handler) { on("*", QStringLiteral("*"), std::move(handler)); }
    void clearRoutes();
    // "METHOD pattern" of each route registered again with the same method and pattern: the
    // earlier one never answers. A test overriding a default means it; a service built of areas
    // (the stand-in) should have none.
    QStringList shadowedRoutes() const;
    // Looks at every request before its route: an answer it gives is sent instead of the
    // route's (the stand-in's host, token and body checks). Empty: every request goes to its route.
    using Gate = std::function<std::optional<Answer>(const RecordedRequest &)>;
    void setGate(Gate gate) { m_gate = std::move(gate); }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    // The latest request (an empty record, with a warning, when there is none).
    RecordedRequest last() const;
    // The latest request to `path`, an empty record while none has come. Where a view sends to
    // more than one route, polling for a query is polling this: another route's request (a detail
    // that opens on its own) may come after the one looked for.
    RecordedRequest lastTo(const QString &path) const;
    int count() const { return int(m_requests.size()); }
    int count(const QString &path) const;
    int count(const QByteArray &method, const QString &path) const;
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clear() { m_requests.clear(); }
    // Off: requests are still answered but not kept (the stand-in runs for hours).
    void setRecording(bool on) { m_recording = on; }
    // TCP connections accepted so far (keep-alive reuse keeps it low).
    int acceptedConnections() const { return m_accepted; }

    // Spin the event loop until the record holds `total` requests (or `n` to `path`).
    bool waitForRequests(int total, int timeoutMs = 5000);
    bool waitForPath(const QString &path, int n = 1, int timeoutMs = 5000);

    // Answers that were held (`Answer::held()`): send them as scripted, or cut them.
    int heldCount() const;
    void releaseHeld();
    void cutHeld();

    // Stops listening and cuts every open connection (held ones included). The
    // address stays known, so a client now meets "connection refused".
    void stop();

Q_SIGNALS:
    // After the request is recorded and its answer chosen, before anything is sent.
    void requestArrived(const mewstead::test::RecordedRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    friend class detail::Exchange;
    struct Route {
        enum class Kind { Exact, Prefix, Any };
        QByteArray method;
        QString pattern;
        Kind kind;
        Handler handler;
    };
    const Route *match(const QByteArray &method, const QString &path) const;
    void addHeld(detail::Exchange *exchange);

    QTcpServer *m_tcp = nullptr;
    quint16 m_port = 0;
    std::vector<Route> m_routes;
    Gate m_gate;
    QList<RecordedRequest> m_requests;
    QList<QPointer<detail::Exchange>> m_held;
    int m_nextIndex = 0;
    int m_accepted = 0;
    bool m_recording = true;
};

} // namespace mewstead::test
