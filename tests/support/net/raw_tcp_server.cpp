#include "tests/support/net/raw_tcp_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace mewstead::test {

namespace {

// Bounds what a proxy client may send without finishing its head: with more than 65536 bytes
// buffered and no blank line yet, it gets a 431.
constexpr qsizetype kHeadLimit = 64 * 1024;

struct Head {
    QByteArray requestLine;
    QByteArray method;
    QByteArray target;
    HeaderList headers;
    qsizetype size = 0; // bytes up to and including the blank line
};

// Returns nothing until the blank line has arrived, so callers append to their buffer and parse
// again from the start. For "GET / HTTP/1.1\r\n\r\n" the blank line is found at 14 and size
// becomes 18, the offset of the first body byte.
std::optional<Head> parseHead(const QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    Head head;
    head.size = end + 4;
    // Splitting at LF leaves a CR on the lines, which the trimming removes. value() gives an empty
    // array for a missing part, so a malformed request line yields an empty method or target, not
    // an out-of-range access.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    head.requestLine = lines.value(0).trimmed();
    const QList<QByteArray> parts = head.requestLine.split(' ');
    head.method = parts.value(0);
    head.target = parts.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or nothing before it, are skipped. Only the first colon splits, so
        // "Host: h:80" keeps "h:80" as its value.
        if (colon > 0)
            head.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return head;
}

void resetSocket(QTcpSocket *socket)
{
#ifdef Q_OS_UNIX
    // Lingering with a timeout of zero makes the close send RST instead of FIN. It has to be set
    // before abort(), which gives up the descriptor.
    struct linger hard{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
#endif
    socket->abort();
}

// One proxied connection: reads the request head, records it, connects upstream
// and then copies bytes both ways until either side closes.
class ProxySession : public QObject {
public:
    using Recorder = std::function<qsizetype(const ProxyRecord &)>;
    using Reached = std::function<void(qsizetype)>;

    // The client socket owns this session and the session owns the upstream socket, so deleting
    // the client on disconnect tears down all three.
    ProxySession(QTcpSocket *client, QString upstreamHost, quint16 upstreamPort, Recorder record, Reached reached)
        : QObject(client), m_client(client), m_upstreamHost(std::move(upstreamHost)),
          m_upstreamPort(upstreamPort), m_record(std::move(record)), m_reached(std::move(reached))
    {
        connect(client, &QTcpSocket::readyRead, this, &ProxySession::clientData);
        connect(client, &QTcpSocket::disconnected, this, [this] {
            if (m_upstream)
                m_upstream->disconnectFromHost();
            m_client->deleteLater();
        });
    }

private:
    void clientData()
    {
        const QByteArray bytes = m_client->readAll();
        if (m_piping) {
            m_upstream->write(bytes);
            return;
        }
        m_buffer += bytes;
        // The head is parsed but the upstream is not connected yet; the bytes stay in m_buffer
        // until the connected handler sends them on.
        if (m_head)
            return; // waiting for the upstream connection
        const std::optional<Head> head = parseHead(m_buffer);
        if (!head) {
            if (m_buffer.size() > kHeadLimit)
                refuse("431 Request Header Fields Too Large");
            return;
        }
        m_head = head;
        // What remains is body or early tunnel data that came in the same read as the head. The
        // head itself must go, because start() builds a new one for forwarding.
        m_buffer.remove(0, head->size);
        start();
    }

    void start()
    {
        ProxyRecord record;
        record.method = m_head->method;
        record.requestLine = m_head->requestLine;
        record.headers = m_head->headers;
        const bool tunnel = m_head->method.compare("CONNECT", Qt::CaseInsensitive) == 0;
        QByteArray forwardHead;
        if (tunnel) {
            // "host:port" or "[v6]:port"
            const QUrl parsed(QStringLiteral("//") + QString::fromLatin1(m_head->target));
            record.host = parsed.host();
            record.port = quint16(parsed.port(443));
        } else {
            const QUrl url = QUrl::fromEncoded(m_head->target);
            // Only an absolute http target can be forwarded. One such as "/path" names no host and
            // gets a 400 before anything is recorded.
            if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
                refuse("400 Bad Request");
                return;
            }
            record.host = url.host();
            record.port = quint16(url.port(80));
            QByteArray originForm = url.path(QUrl::FullyEncoded).toLatin1();
            if (originForm.isEmpty())
                originForm = "/";
            if (url.hasQuery())
                originForm += '?' + url.query(QUrl::FullyEncoded).toLatin1();
            forwardHead = m_head->method + ' ' + originForm + " HTTP/1.1\r\n";
            for (const auto &h : m_head->headers) {
                const QByteArray name = h.first.toLower();
                // These headers concern only the hop between client and proxy. The single
                // "Connection: close" added below asks the upstream to close after its answer,
                // which is what ends the session.
                if (name == "proxy-connection" || name == "proxy-authorization" || name == "connection"
                    || name == "keep-alive")
                    continue;
                forwardHead += h.first + ": " + h.second + "\r\n";
            }
            forwardHead += "Connection: close\r\n\r\n";
        }
        // A host with a colon is an IPv6 address and gets brackets: "::1" with port 443 becomes
        // "[::1]:443".
        record.target = (record.host.contains(u':') ? '[' + record.host.toLatin1() + ']' : record.host.toLatin1())
            + ':' + QByteArray::number(record.port);
        // Recorded before connecting, so a request whose upstream cannot be reached still leaves a
        // record, with upstreamReached false.
        m_index = m_record(record);

        m_upstream = new QTcpSocket(this);
        // Without this the socket would follow the application-wide proxy setting, which may point
        // at this very server.
        m_upstream->setProxy(QNetworkProxy::NoProxy);
        connect(m_upstream, &QTcpSocket::connected, this, [this, tunnel, forwardHead] {
            m_reached(m_index);
            if (tunnel)
                m_client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            else
                m_upstream->write(forwardHead);
            // The order matters: the rebuilt head goes first, then the bytes buffered while
            // connecting, and from then on clientData() writes straight to the upstream.
            m_piping = true;
            if (!m_buffer.isEmpty())
                m_upstream->write(std::exchange(m_buffer, {}));
        });
        connect(m_upstream, &QTcpSocket::readyRead, this, [this] { m_client->write(m_upstream->readAll()); });
        connect(m_upstream, &QTcpSocket::disconnected, this, [this] {
            // Passes on what is still unread before closing. disconnectFromHost() waits for
            // pending writes, so the client gets the tail of the answer.
            m_client->write(m_upstream->readAll());
            m_client->disconnectFromHost();
        });
        connect(m_upstream, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            // Once bytes flow, a status line would land inside the tunnel or the answer. Qt also
            // reports an ordinary remote close as an error, so normal endings need this check too.
            if (!m_piping)
                refuse("502 Bad Gateway");
        });
        const QString host = m_upstreamHost.isEmpty() ? record.host : m_upstreamHost;
        const quint16 port = m_upstreamHost.isEmpty() ? record.port : m_upstreamPort;
        m_upstream->connectToHost(host, port);
    }

    void refuse(const QByteArray &status)
    {
        m_client->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        m_client->disconnectFromHost();
    }

    QTcpSocket *m_client;
    QString m_upstreamHost;
    quint16 m_upstreamPort;
    Recorder m_record;
    Reached m_reached;
    QByteArray m_buffer;
    std::optional<Head> m_head;
    QTcpSocket *m_upstream = nullptr;
    qsizetype m_index = -1;
    // True once the upstream is connected; decides whether client bytes are buffered or passed on,
    // and whether an error can still be answered with a 502.
    bool m_piping = false;
};

// One scripted connection.
class ScriptSession : public QObject {
public:
    using Received = std::function<void(const QByteArray &)>;

    ScriptSession(QTcpSocket *client, QList<RawStep> steps, bool readRequest, Received received)
        : QObject(client), m_client(client), m_steps(std::move(steps)), m_received(std::move(received))
    {
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        if (!readRequest) {
            // Reports an empty entry, so received() gains one for this connection too. The script
            // itself starts from the event loop, after the constructor has returned.
            m_received({});
            m_started = true;
            QTimer::singleShot(0, this, [this] { next(); });
            return;
        }
        connect(client, &QTcpSocket::readyRead, this, &ScriptSession::clientData);
    }

private:
    void clientData()
    {
        const QByteArray bytes = m_client->readAll();
        if (m_started)
            return; // the script does not read; later bytes are dropped
        m_buffer += bytes;
        const std::optional<Head> head = parseHead(m_buffer);
        if (!head)
            return;
        // A missing or unreadable length counts as 0, so the script then starts right after the
        // head; a chunked body is not waited for. With a 40-byte head and a length of 5 it starts
        // at 45 bytes.
        const qsizetype length = headerValue(head->headers, "Content-Length").toLongLong();
        if (m_buffer.size() < head->size + length)
            return;
        // Set before the callback, because a slot on recorded() may spin the event loop and more
        // data must not start the script twice.
        m_started = true;
        m_received(m_buffer);
        next();
    }

    void next()
    {
        while (m_at < m_steps.size()) {
            // m_at moves on before the step runs, so a resumed call continues behind the pause.
            // With send, pause, send, close it is 2 when the timer starts, and the second send
            // comes next.
            const RawStep step = m_steps.at(m_at++);
            switch (step.kind) {
            case RawStep::Kind::Send:
                m_client->write(step.bytes);
                // Hands the bytes over now, so that successive sends do not just pile up in the
                // write buffer; TCP may still merge them on the way.
                m_client->flush();
                break;
            case RawStep::Kind::Pause:
                // The timer is bound to this session, so if the client leaves during the pause and
                // the session is deleted, the rest of the script does not run.
                QTimer::singleShot(step.ms, this, [this] { next(); });
                return;
            case RawStep::Kind::Close:
                m_client->disconnectFromHost();
                return;
            case RawStep::Kind::Reset:
                resetWhenFlushed();
                return;
            }
        }
        m_client->disconnectFromHost();
    }

    // abort() throws away unsent bytes, so the reset waits until the output of earlier send steps
    // has left the write buffer.
    void resetWhenFlushed()
    {
        m_client->flush();
        if (m_client->bytesToWrite() == 0) {
            resetSocket(m_client);
            return;
        }
        connect(m_client, &QTcpSocket::bytesWritten, this, [this] {
            if (m_client->bytesToWrite() == 0)
                resetSocket(m_client);
        });
    }

    QTcpSocket *m_client;
    QList<RawStep> m_steps;
    Received m_received;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    bool m_started = false;
};

} // namespace

RawTcpServer::RawTcpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    // A failure only prints a warning and leaves port() at 0.
    if (m_server->listen(QHostAddress::LocalHost, 0))
        m_port = m_server->serverPort();
    else
        qWarning("RawTcpServer: cannot listen: %s", qPrintable(m_server->errorString()));
    connect(m_server, &QTcpServer::newConnection, this, &RawTcpServer::accept);
}

RawTcpServer::~RawTcpServer()
{
    stop();
}

QString RawTcpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QNetworkProxy RawTcpServer::proxy() const
{
    return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_port);
}

// An empty host turns the override off, and new connections go to the address they ask for.
void RawTcpServer::setUpstream(const QString &host, quint16 port)
{
    m_upstreamHost = host;
    m_upstreamPort = port;
}

// Each new connection plays its own copy of the steps from the first one. Nothing here switches
// back to proxy mode.
void RawTcpServer::setScript(QList<RawStep> steps, bool readRequest)
{
    m_scriptMode = true;
    m_steps = std::move(steps);
    m_readRequest = readRequest;
}

// Open sessions go on, and the connection count is kept.
void RawTcpServer::clear()
{
    m_records.clear();
    m_received.clear();
}

void RawTcpServer::stop()
{
    m_server->close();
    // Accepted sockets are children of the QTcpServer, which is how they are found here. abort()
    // makes a connected one emit disconnected, and the session's handler then schedules its
    // deletion.
    for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly))
        socket->abort();
}

void RawTcpServer::accept()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied
    // each time.
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        ++m_connections;
        if (m_scriptMode)
            serveScript(client);
        else
            serveProxy(client);
    }
}

void RawTcpServer::serveProxy(QTcpSocket *client)
{
    // Keeps the callbacks from touching a server that is already being destroyed while a session
    // still exists.
    QPointer<RawTcpServer> self(this);
    new ProxySession(
        client, m_upstreamHost, m_upstreamPort,
        [self](const ProxyRecord &record) -> qsizetype {
            if (!self)
                return -1;
            self->m_records.append(record);
            Q_EMIT self->recorded();
            return self->m_records.size() - 1;
        },
        [self](qsizetype index) {
            // clear() may have emptied the records since this index was handed out, hence the
            // range check.
            if (self && index >= 0 && index < self->m_records.size())
                self->m_records[index].upstreamReached = true;
        });
}

void RawTcpServer::serveScript(QTcpSocket *client)
{
    QPointer<RawTcpServer> self(this);
    new ScriptSession(client, m_steps, m_readRequest, [self](const QByteArray &bytes) {
        if (self) {
            self->m_received.append(bytes);
            Q_EMIT self->recorded();
        }
    });
}

} // namespace mewstead::test
