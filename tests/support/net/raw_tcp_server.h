#pragma once
// A bare TCP helper on 127.0.0.1 for what an HTTP server cannot script.
//
// Proxy mode (the default): an HTTP proxy. "CONNECT host:port" opens a tunnel
// to the target and pipes bytes both ways; a request with an absolute target
// ("GET http://host:port/path") is forwarded to that host in origin form with
// "Connection: close" (so every proxied request gets its own connection and its
// own record). Each one is recorded with the request line and the headers the
// proxy saw, so a test can check, for instance, that no Authorization reached it.
//
//   RawTcpServer proxy;
//   manager.setProxy(proxy.proxy());
//   proxy.setUpstream("127.0.0.1", server.port());   // optional: send everything there
//   ...
//   QCOMPARE(proxy.records().value(0).target, "api.mewstead.example:443");
//   QVERIFY(!proxy.records().value(0).hasHeader("authorization"));
//
// Script mode: every connection reads the request head (and a Content-Length
// body), then plays a fixed byte script with pauses:
//   RawTcpServer raw;
//   raw.setScript({RawStep::send("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n"),
//                  RawStep::send("data: a\n"), RawStep::pause(50), RawStep::send("\n"),
//                  RawStep::close()});
//   ... request raw.baseUrl() + "/anything" ...

#include "tests/support/net/recorded_request.h"

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace mewstead::test {

struct RawStep {
    enum class Kind { Send, Pause, Close, Reset };
    Kind kind = Kind::Send;
    QByteArray bytes;
    int ms = 0;

    static RawStep send(const QByteArray &bytes) { return {Kind::Send, bytes, 0}; }
    static RawStep pause(int ms) { return {Kind::Pause, {}, ms}; }
    // Orderly close after everything sent; a script without a close ends with one.
    static RawStep close() { return {Kind::Close, {}, 0}; }
    // A TCP reset.
    static RawStep reset() { return {Kind::Reset, {}, 0}; }
};

struct ProxyRecord {
    QByteArray method;       // "CONNECT", "GET"...
    QByteArray requestLine;  // as sent, without CRLF ("GET http://h:80/p HTTP/1.1")
    QByteArray target;       // "host:port" of the tunnel or the forwarded request
    QString host;
    quint16 port = 0;
    HeaderList headers;      // what the proxy received in the request head
    bool upstreamReached = false;

    bool isTunnel() const { return method == "CONNECT"; }
    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
    bool hasHeader(QByteArrayView name) const { return mewstead::test::hasHeader(headers, name); }
};

class RawTcpServer : public QObject {
    Q_OBJECT
public:
    explicit RawTcpServer(QObject *parent = nullptr);
    ~RawTcpServer() override;

    quint16 port() const { return m_port; }
    QString baseUrl() const;
    // An HTTP proxy pointing here, for QNetworkAccessManager::setProxy or QTcpSocket::setProxy.
    QNetworkProxy proxy() const;

    // Proxy mode: connect every tunnel and forwarded request to this address instead
    // of the one asked for (the record keeps the one asked for).
    void setUpstream(const QString &host, quint16 port);
    const QList<ProxyRecord> &records() const { return m_records; }

    // Switches to script mode. `readRequest` false starts the script on connect.
    void setScript(QList<RawStep> steps, bool readRequest = true);
    // Script mode: the bytes each connection sent before its script started.
    const QList<QByteArray> &received() const { return m_received; }

    int connections() const { return m_connections; }
    void clear();
    // Stops listening and drops every connection.
    void stop();

Q_SIGNALS:
    void recorded();

private:
    void accept();
    void serveProxy(QTcpSocket *client);
    void serveScript(QTcpSocket *client);

    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    QString m_upstreamHost;
    quint16 m_upstreamPort = 0;
    bool m_scriptMode = false;
    bool m_readRequest = true;
    QList<RawStep> m_steps;
    QList<ProxyRecord> m_records;
    QList<QByteArray> m_received;
    int m_connections = 0;
};

} // namespace mewstead::test
