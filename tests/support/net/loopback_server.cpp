#include "tests/support/net/loopback_server.h"

#include <QSet>

#include <QtHttpServer/QHttpServerRequest>
#include <QHostAddress>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace mewstead::test {

namespace {

// QHttpServerRequest keeps headers in a hash (duplicates and order are lost) and
// hands the target over as a QUrl (re-encoded). Tests check exactly what the
// client sent, so each connection gets a tap that peeks at the bytes before the
// parser reads them and keeps the request line and header block as sent. The
// tap's readyRead slot is connected before the parser's, and the parser reads
// everything available each time, so a peek sees each byte once.
class ConnectionTap : public QObject {
public:
    // The request line split at its spaces, and the headers in the order they came, repeated names
    // included.
    struct Head {
        QByteArray method;
        QByteArray target;
        QByteArray version;
        HeaderList headers;
    };

    static constexpr const char *kName = "mewstead-connection-tap";

    // The socket owns the tap, so m_socket stays valid for as long as the tap lives.
    ConnectionTap(QTcpSocket *socket, quint64 id) : QObject(socket), m_socket(socket), m_id(id)
    {
        setObjectName(QLatin1String(kName));
        connect(socket, &QTcpSocket::readyRead, this, &ConnectionTap::acknowledge);
        connect(socket, &QTcpSocket::readyRead, this, &ConnectionTap::peek);
    }

    quint64 id() const { return m_id; }
    // Hands over the head of the current request and arms the tap for the next one on the same
    // connection. Without this call peek would stay switched off and later requests on a
    // kept-alive connection would have no head. Returns nullopt when no complete head was seen.
    std::optional<Head> takeHead()
    {
        std::optional<Head> head = std::exchange(m_head, std::nullopt);
        m_buffer.clear();
        m_reading = true;
        return head;
    }

private:
    // Qt's HTTP client leaves Nagle's algorithm on and writes a body of more than 16 KB in
    // several sends: the last one waits until what went before is acknowledged, and a kept-alive
    // connection acknowledges late (up to 40 ms on Linux). So every read acknowledges at once
    // (quick-ack mode does not last; it is asked for again on each read).
    void acknowledge()
    {
#ifdef TCP_QUICKACK
        const int on = 1;
        ::setsockopt(int(m_socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#endif
    }

    // A head may arrive in several reads, so the bytes gather in m_buffer until the blank line
    // shows up. After that m_reading is false and body bytes are ignored until takeHead.
    void peek()
    {
        if (!m_reading)
            return;
        m_buffer += m_socket->peek(m_socket->bytesAvailable());
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        m_reading = false;
        // Splitting at the line feed leaves a carriage return at the end of a line; trimmed()
        // removes it from the request line and the loop below chops it from the headers.
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        Head head;
        // "GET /a?b=1 HTTP/1.1" gives the method GET, the target /a?b=1 and the version HTTP/1.1.
        // value() yields an empty string for a part that is not there, where at() would assert.
        const QList<QByteArray> parts = lines.value(0).trimmed().split(' ');
        head.method = parts.value(0);
        head.target = parts.value(1);
        head.version = parts.value(2);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
            const qsizetype colon = line.indexOf(':');
            // Skips a line with no colon or with nothing before it, as it has no header name.
            if (colon <= 0)
                continue;
            head.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }
        m_head = std::move(head);
        m_buffer.clear();
    }

    QTcpSocket *m_socket;
    quint64 m_id;
    QByteArray m_buffer;
    bool m_reading = true;
    std::optional<Head> m_head;
};

// Creates the sockets itself, so that a tap is in place before the HTTP server gets to see the
// connection.
class TapServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;
    std::function<void()> onAccepted;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        // On failure the connection is dropped without a tap, an id or a count in onAccepted.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Answers go out as they are written: a head and its body are two sends (more for a body
        // past 16 KB), and with Nagle's algorithm on the body would wait for the client's delayed
        // acknowledgement of the head, 40 ms on a kept-alive connection.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Must come before addPendingConnection: the tap has to connect to readyRead ahead of the
        // parser. The socket is the parent and deletes it. Ids start at 1 and are not reused, so a
        // test can tell whether two requests shared a connection.
        new ConnectionTap(socket, ++m_nextId);
        if (onAccepted)
            onAccepted();
        addPendingConnection(socket);
    }

private:
    quint64 m_nextId = 0;
};

// A status outside the list still gets a phrase, "Status", so the status line keeps its three
// parts.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

// MEWSTEAD_TEST_SERVER_JITTER_MS=n: every answer waits a random 0..n ms more, so that answers on
// parallel connections come back in other orders, as they do on a loaded machine.
int jitterMs()
{
    // Read once, on the first request; a later change of the variable has no effect. Unset or not
    // a number gives 0, which means no jitter.
    static const int ms = qEnvironmentVariableIntValue("MEWSTEAD_TEST_SERVER_JITTER_MS");
    return ms;
}

// HTTP allows no body for 1xx, 204 and 304. For these send() adds no length or chunk header and
// ends after the head.
bool statusHasBody(int status)
{
    return status >= 200 && status != 204 && status != 304;
}

// Used only when the tap has no head for the request; otherwise the method is taken as it was
// sent.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

// Frames bytes for chunked transfer, with the size in hexadecimal: 26 bytes go out as "1a", a line
// break, the bytes and another line break.
QByteArray chunk(const QByteArray &bytes)
{
    return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

} // namespace

namespace detail {

// One answer on its way out. A child of the socket, so it dies with the
// connection; everything it schedules uses it as the timer context.
class Exchange : public QObject {
public:

    // clientClose seeds m_close; send() and attachStream() can still turn it on, but nothing turns
    // it off.
    Exchange(LoopbackServer *server, QTcpSocket *socket, Answer answer, bool headRequest, bool clientClose)
        : QObject(socket), m_server(server), m_socket(socket), m_answer(std::move(answer)),
          m_headRequest(headRequest), m_close(clientClose)
    {
        connect(socket, &QTcpSocket::disconnected, this, &Exchange::clientGone);
    }

    // Covers a socket deleted while the answer is still under way, so that a stream learns of it.
    // After a normal end m_finished makes this do nothing.
    ~Exchange() override { clientGone(); }

    // Also the way back in for a deferred answer once it is known, so the delay of that answer
    // counts too.
    void start()
    {
        if (m_answer.delayMs > 0)
            QTimer::singleShot(m_answer.delayMs, this, [this] { proceed(); });
        else
            proceed();
    }

    // Clears the hold before going on, or proceed() would park the exchange again. The delay is
    // not repeated, since it ran before the hold.
    void release()
    {
        if (m_finished)
            return;
        m_answer.holdUntilRelease = false;
        proceed();
    }

    void cutNow() { closeSocket(false); }

private:
    // Takes the stages in a fixed order: hold, then deferral, then stream, then plain answer. An
    // answer that is both held and deferred therefore attaches to its deferral only after the
    // release.
    void proceed()
    {
        if (m_finished)
            return;
        if (m_answer.holdUntilRelease) {
            if (m_server)
                m_server->addHeld(this);
            return;
        }
        if (m_answer.deferred) {
            // The local pointer keeps the deferred answer alive through attach(), even if the
            // callback runs at once and drops m_deferred.
            auto deferred = std::exchange(m_answer.deferred, nullptr);
            m_deferred = deferred;
            deferred->attach(this, [this](const Answer &next) {
                m_deferred.reset();
                // The new answer replaces the old one whole and starts from the top, so it may
                // itself be delayed, held, deferred or streamed.
                m_answer = next;
                start();
            });
            return;
        }
        if (m_answer.stream) {
            attachStream();
            return;
        }
        send();
    }

    void send()
    {
        const Answer &a = m_answer;
        // Settled before the head is built, because connectionHeader() reads m_close.
        m_close = m_close || a.closeConnection;
        if (a.cut == Answer::Cut::BeforeHeaders) {
            closeSocket(a.resetOnCut);
            return;
        }
        const bool withBody = statusHasBody(a.statusCode);
        // A length or transfer header set by the test is kept and not added twice, so a test can
        // announce a length that differs from the body.
        QByteArray head = statusLine(a.statusCode) + headerBlock(a.headers);
        if (withBody) {
            if (a.chunkedEncoding) {
                if (!hasHeader(a.headers, "Transfer-Encoding"))
                    head += "Transfer-Encoding: chunked\r\n";
            } else if (!hasHeader(a.headers, "Content-Length")) {
                head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
            }
        }
        head += connectionHeader(a.headers) + "\r\n";
        write(head);
        if (a.cut == Answer::Cut::AfterHeaders) {
            closeSocket(a.resetOnCut);
            return;
        }
        // A HEAD request gets the same head as a GET, with the Content-Length of the body it does
        // not receive.
        if (!withBody || m_headRequest) {
            complete();
            return;
        }
        m_body = a.body;
        // With a body of 100 bytes and a cut after 30, the head has promised 100 but m_limit is
        // 30, so the client sees the answer fall short. qMin keeps a cut beyond the end within the
        // body.
        m_limit = a.cut == Answer::Cut::InBody ? qMin(a.cutAfterBytes, m_body.size()) : m_body.size();
        m_offset = 0;
        writePieces();
    }

    // Sends the body from m_offset up to m_limit and is entered again after each pause, which is
    // why the position is kept in members. Without pieceBytes the whole body is one piece.
    void writePieces()
    {
        const Answer &a = m_answer;
        const qsizetype piece = a.pieceBytes > 0 ? qsizetype(a.pieceBytes) : qMax<qsizetype>(m_body.size(), 1);
        while (m_offset < m_limit) {
            // full is the piece as it would be without a cut, now is what really goes out. For 10
            // bytes in pieces of 4, cut after 6, the second piece has full 4 and now 2: its chunk
            // announces 4, carries 2 and lacks the closing line break.
            const qsizetype full = qMin(piece, m_body.size() - m_offset);
            const qsizetype now = qMin(full, m_limit - m_offset);
            const QByteArray bytes = m_body.mid(m_offset, now);
            if (a.chunkedEncoding) // a cut piece still announces its full size
                write(QByteArray::number(full, 16) + "\r\n" + bytes + (now == full ? "\r\n" : ""));
            else
                write(bytes);
            m_offset += now;
            if (m_offset < m_limit && a.pauseMs > 0) {
                // Pushes the piece out before the pause; otherwise it could sit in Qt's write
                // buffer and leave together with the next one.
                m_socket->flush();
                QTimer::singleShot(a.pauseMs, this, [this] { writePieces(); });
                return;
            }
        }
        // Comes before the closing zero chunk, so a cut chunked answer never looks complete.
        if (a.cut == Answer::Cut::InBody) {
            closeSocket(a.resetOnCut);
            return;
        }
        if (a.chunkedEncoding)
            write("0\r\n\r\n");
        complete();
    }

    void attachStream()
    {
        m_stream = std::exchange(m_answer.stream, nullptr);
        const bool chunked = m_stream->framing() == BodyStream::Framing::Chunked;
        // Without chunks or a length only the end of the connection marks the end of the body, so
        // it has to close. Set before the head is written, so that the head says so as well.
        if (!chunked)
            m_close = true;
        QByteArray head = statusLine(m_answer.statusCode) + headerBlock(m_answer.headers);
        if (chunked)
            head += "Transfer-Encoding: chunked\r\n";
        head += connectionHeader(m_answer.headers) + "Cache-Control: no-cache\r\n\r\n";
        write(head);
        m_socket->flush();
        BodyStream::Sink sink;
        sink.write = [this, chunked](const QByteArray &bytes) {
            // The stream may outlive the connection and still call its sink; once the exchange is
            // finished such calls do nothing.
            if (m_finished)
                return;
            write(chunked ? chunk(bytes) : bytes);
            m_socket->flush();
        };
        sink.finish = [this, chunked](bool cut) {
            if (m_finished)
                return;
            if (cut) {
                // A chunked body shows the cut by its missing last chunk, so an orderly close is
                // enough. In an unchunked one an orderly close is the normal end, so only a reset
                // tells the client that something broke.
                closeSocket(!chunked);
                return;
            }
            if (chunked)
                write("0\r\n\r\n");
            complete();
        };
        // Attached last, so that whatever the stream writes lands behind the head.
        m_stream->attach(this, std::move(sink));
    }

    void write(const QByteArray &bytes) { m_socket->write(bytes); }

    QByteArray statusLine(int status) const
    {
        return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    }

    static QByteArray headerBlock(const HeaderList &headers)
    {
        QByteArray out;
        for (const auto &h : headers)
            out += h.first + ": " + h.second + "\r\n";
        return out;
    }

    // A Connection header set by the test goes out as it is and suppresses this one, but it does
    // not change m_close.
    QByteArray connectionHeader(const HeaderList &headers) const
    {
        if (hasHeader(headers, "Connection"))
            return {};
        return m_close ? QByteArray("Connection: close\r\n") : QByteArray("Connection: keep-alive\r\n");
    }

    // The answer went out whole: the connection stays for the next request unless
    // either side asked to close it.
    void complete()
    {
        // Set before the disconnect: that can emit disconnected at once, and clientGone() would
        // then tell the stream its client had left although the answer was complete.
        m_finished = true;
        if (m_close)
            m_socket->disconnectFromHost();
        else
            m_socket->flush();
        m_stream.reset();
        deleteLater();
    }

    // The close goes out right behind the last bytes: Qt's client reliably reports a
    // Content-Length answer cut that way, less so one whose bytes it already read.
    void closeSocket(bool reset)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_stream.reset();
        if (!reset) {
            // An orderly close after what was written: the client sees the answer end early.
            m_socket->disconnectFromHost();
            // The timers use the exchange as their context, so its deletion drops those still
            // pending.
            deleteLater();
            return;
        }
        // A reset drops whatever the kernel still holds, so wait until our bytes left.
        auto doReset = [socket = m_socket] {
#ifdef Q_OS_UNIX
            // Lingering switched on with a time of zero makes the close send a reset in place of
            // the usual orderly end.
            struct linger hard{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
#endif
            socket->abort();
        };
        m_socket->flush();
        if (m_socket->bytesToWrite() == 0) {
            doReset();
            return;
        }
        // The exchange is the context of this slot and must live until the last byte is written,
        // so it is not deleted here; it goes with the socket.
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this, doReset] {
            if (m_socket->bytesToWrite() == 0)
                doReset();
        });
    }

    // Reached from the disconnected signal and from the destructor; m_finished lets only the first
    // of them through.
    void clientGone()
    {
        if (m_finished)
            return;
        m_finished = true;
        if (m_stream)
            m_stream->markGone();
        m_stream.reset();
        m_deferred.reset();
    }

    // Guarded, as the server may be gone before the exchange is; proceed() checks it before
    // joining the held list.
    QPointer<LoopbackServer> m_server;
    QTcpSocket *m_socket;
    Answer m_answer;
    bool m_headRequest;
    bool m_close;
    // Set once by complete(), closeSocket() or clientGone() and never cleared. Whichever comes
    // first decides how the exchange ends.
    bool m_finished = false;
    QByteArray m_body;
    qsizetype m_offset = 0;
    qsizetype m_limit = 0;
    std::shared_ptr<BodyStream> m_stream;
    std::shared_ptr<DeferredAnswer> m_deferred;
};

} // namespace detail

using detail::Exchange;

// With port 0 the system picks a free port, so m_port is read back after listen(). When listening
// fails the object still exists, but nothing is bound and isListening() returns false.
LoopbackServer::LoopbackServer(QObject *parent, quint16 port) : QAbstractHttpServer(parent)
{
    auto *tcp = new TapServer(this);
    tcp->onAccepted = [this] { ++m_accepted; };
    if (tcp->listen(QHostAddress::LocalHost, port)) {
        m_port = tcp->serverPort();
        bind(tcp);
    } else {
        qWarning("LoopbackServer: cannot listen on 127.0.0.1:%u: %s", unsigned(port),
                 qPrintable(tcp->errorString()));
    }
    m_tcp = tcp;
}

LoopbackServer::~LoopbackServer()
{
    // Aborts the sockets while the server's own members still exist; left to QObject, the child
    // objects would go only after them.
    stop();
}

bool LoopbackServer::isListening() const
{
    return m_tcp && m_tcp->isListening();
}

QString LoopbackServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QUrl LoopbackServer::url(const QString &pathAndQuery) const
{
    return QUrl(baseUrl() + pathAndQuery);
}

void LoopbackServer::on(const QByteArray &method, const QString &path, Handler handler)
{
    Route route;
    route.method = method.toUpper();
    if (path == QLatin1String("*")) {
        route.kind = Route::Kind::Any;
    } else if (path.endsWith(u'*')) {
        route.kind = Route::Kind::Prefix;
        route.pattern = path.chopped(1);
    } else {
        route.kind = Route::Kind::Exact;
        route.pattern = path;
    }
    route.handler = std::move(handler);
    m_routes.push_back(std::move(route));
}

void LoopbackServer::on(const QByteArray &method, const QString &path, const Answer &answer)
{
    on(method, path, [answer](const RecordedRequest &) { return answer; });
}

// Gives the answers in turn and then repeats the last: A and B yield A, B, B and so on. An empty
// list answers 500 each time.
void LoopbackServer::queue(const QByteArray &method, const QString &path, QList<Answer> answers)
{
    if (answers.isEmpty())
        answers.append(Answer::status(500));
    // Shared, because handleRequest() runs a copy of the handler; a counter held by value would
    // start again with each copy.
    auto next = std::make_shared<qsizetype>(0);
    on(method, path, [answers = std::move(answers), next](const RecordedRequest &) {
        const Answer &a = answers.at(qMin(*next, answers.size() - 1));
        ++*next;
        return a;
    });
}

void LoopbackServer::clearRoutes()
{
    m_routes.clear();
}

// Lists the method and path pairs registered more than once, where match() reaches only the
// latest. A pair appears once however often it was repeated, and the star keeps "/a*" apart from
// "/a".
QStringList LoopbackServer::shadowedRoutes() const
{
    QStringList shadowed;
    QSet<QString> seen;
    for (const Route &r : m_routes) {
        const QString star = r.kind == Route::Kind::Exact ? QString() : QStringLiteral("*");
        const QString key = QString::fromLatin1(r.method) + u' ' + r.pattern + star;
        if (seen.contains(key) && !shadowed.contains(key))
            shadowed.append(key);
        seen.insert(key);
    }
    return shadowed;
}

// The most specific path wins: exact, then the longest prefix, then any. For "/a/b/c" the prefix
// "/a/b/" ranks 5 and beats "/a/" with 3. The method does not add to the rank, so a later "*"
// method beats an earlier GET on the same path. The pointer is good only until m_routes changes.
const LoopbackServer::Route *LoopbackServer::match(const QByteArray &method, const QString &path) const
{
    const Route *best = nullptr;
    auto rank = [](const Route &r) {
        switch (r.kind) {
        // Far above the length of any real prefix, so an exact route stays on top.
        case Route::Kind::Exact: return qsizetype(1) << 40;
        case Route::Kind::Prefix: return r.pattern.size();
        case Route::Kind::Any: return qsizetype(-1);
        }
        return qsizetype(-1);
    };
    for (const Route &r : m_routes) {
        if (r.method != "*" && r.method != method)
            continue;
        const bool hit = r.kind == Route::Kind::Any
            || (r.kind == Route::Kind::Exact && path == r.pattern)
            || (r.kind == Route::Kind::Prefix && path.startsWith(r.pattern));
        // ">=": among equals the later registration wins.
        if (hit && (!best || rank(r) >= rank(*best)))
            best = &r;
    }
    return best;
}

RecordedRequest LoopbackServer::last() const
{
    if (m_requests.isEmpty()) {
        qWarning("LoopbackServer::last: no request was recorded");
        return {};
    }
    return m_requests.last();
}

// Searches from the newest back. Unlike last(), it returns an empty record without a warning when
// nothing matches.
RecordedRequest LoopbackServer::lastTo(const QString &path) const
{
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it)
        if (it->path == path)
            return *it;
    return {};
}

int LoopbackServer::count(const QString &path) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [&](const RecordedRequest &r) { return r.path == path; }));
}

int LoopbackServer::count(const QByteArray &method, const QString &path) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(), [&](const RecordedRequest &r) {
        return r.path == path && r.method.compare(method, Qt::CaseInsensitive) == 0;
    }));
}

QList<RecordedRequest> LoopbackServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : m_requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

bool LoopbackServer::waitForRequests(int total, int timeoutMs)
{
    // qWaitFor keeps the event loop running, so a server living in the same thread can accept and
    // answer while the test waits.
    return QTest::qWaitFor([&] { return count() >= total; }, timeoutMs);
}

bool LoopbackServer::waitForPath(const QString &path, int n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return count(path) >= n; }, timeoutMs);
}

int LoopbackServer::heldCount() const
{
    // An entry turns null when its exchange is deleted with the socket, so clients that left and
    // whose sockets are gone do not count.
    return int(std::count_if(m_held.cbegin(), m_held.cend(), [](const auto &p) { return !p.isNull(); }));
}

void LoopbackServer::addHeld(Exchange *exchange)
{
    m_held.removeIf([](const auto &p) { return p.isNull(); });
    m_held.append(exchange);
}

void LoopbackServer::releaseHeld()
{
    // The list is emptied before the loop, since a released answer can turn out to be held again
    // and addHeld() would then append during the walk. Such an answer stays for the next call.
    for (const QPointer<Exchange> &e : std::exchange(m_held, {})) {
        if (e)
            e->release();
    }
}

// Closes the held connections in an orderly way without a single byte of the answer.
void LoopbackServer::cutHeld()
{
    for (const QPointer<Exchange> &e : std::exchange(m_held, {})) {
        if (e)
            e->cutNow();
    }
}

// Can be called again without effect. Closing the listener first keeps new connections out while
// the open ones are aborted.
void LoopbackServer::stop()
{
    if (!m_tcp)
        return;
    m_tcp->close();
    m_held.clear();
    // abort() emits disconnected, on which the parser schedules the socket's deletion.
    for (QTcpSocket *socket : m_tcp->findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly))
        socket->abort();
}

bool LoopbackServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest r;
    // Counts on even when recording is off, so the indexes of recorded requests may have gaps.
    r.index = m_nextIndex++;
    std::optional<ConnectionTap::Head> head;
    // No Q_OBJECT on the tap (it lives in this file only), so find it by name.
    auto *tap = dynamic_cast<ConnectionTap *>(
        socket->findChild<QObject *>(QLatin1String(ConnectionTap::kName), Qt::FindDirectChildrenOnly));
    if (tap) {
        r.connection = tap->id();
        head = tap->takeHead();
    }
    const QUrl url = request.url();
    if (head) {
        r.method = head->method;
        r.target = head->target;
        r.headers = head->headers;
    } else {
        r.method = methodName(request.method());
        r.target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        r.headers = request.headers();
    }
    // "/a%20b?x=1" gives the path "/a b" and the raw query "x=1". The split comes before the
    // decoding, so an encoded question mark stays part of the path.
    const qsizetype question = r.target.indexOf('?');
    QByteArray rawPath = question < 0 ? r.target : r.target.left(question);
    if (question >= 0)
        r.rawQuery = r.target.mid(question + 1);
    const qsizetype hash = r.rawQuery.indexOf('#');
    if (hash >= 0)
        r.rawQuery.truncate(hash);
    if (rawPath.startsWith("http://") || rawPath.startsWith("https://")) // absolute form
        rawPath = QUrl::fromEncoded(rawPath).path(QUrl::FullyEncoded).toLatin1();
    r.path = QUrl::fromPercentEncoding(rawPath);
    r.query = QUrlQuery(QString::fromUtf8(r.rawQuery));
    r.body = request.body();

    const bool headRequest = r.method == "HEAD";
    // HTTP/1.1 keeps the connection unless told to close, HTTP/1.0 closes it unless told to keep
    // it. The version is known only from the tap's head.
    const bool clientClose = r.header("Connection").compare("close", Qt::CaseInsensitive) == 0
        || (head && head->version == "HTTP/1.0"
            && r.header("Connection").compare("keep-alive", Qt::CaseInsensitive) != 0);

    Answer answer;
    std::optional<Answer> refused;
    // A refusal by the gate skips the routes, but the request is still recorded and announced.
    if (m_gate)
        refused = m_gate(r);
    if (refused) {
        answer = *refused;
    } else if (const Route *route = match(r.method.toUpper(), r.path)) {
        if (route->kind == Route::Kind::Prefix)
            r.rest = r.path.mid(route->pattern.size());
        // The copy keeps the running handler alive; route may dangle once m_routes changes, so it
        // is not used after the call.
        const Handler handler = route->handler; // a handler may register routes
        try {
            answer = handler(r);
        } catch (const std::exception &e) {
            qWarning("LoopbackServer: handler for %s %s threw: %s", r.method.constData(),
                     qPrintable(r.path), e.what());
            answer = Answer::json(QJsonObject{{QStringLiteral("error"), QString::fromUtf8(e.what())}}, 500);
        }
    } else {
        qWarning("LoopbackServer: no route for %s %s", r.method.constData(), qPrintable(r.path));
        answer = Answer::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("no route")},
                                          {QStringLiteral("method"), QString::fromLatin1(r.method)},
                                          {QStringLiteral("path"), r.path}},
                              404);
    }
    // Recorded after the handler ran, so a handler that looks at the recorded requests does not
    // find its own among them.
    if (m_recording)
        m_requests.append(r);
    Q_EMIT requestArrived(r);
    // Held, deferred and streamed answers go out when the test says so: no jitter before them.
    const bool ownTime = answer.holdUntilRelease || answer.deferred || answer.stream;
    // Adds to the answer's own delay. The upper bound of bounded() is exclusive, hence the plus
    // one: a setting of 5 gives 0 to 5 ms.
    if (const int jitter = jitterMs(); jitter > 0 && !ownTime)
        answer.delayMs += int(QRandomGenerator::global()->bounded(jitter + 1));

    // Owned by the socket. It starts after requestArrived was emitted, so directly connected slots
    // have run before the first byte goes out.
    auto *exchange = new Exchange(this, socket, std::move(answer), headRequest, clientClose);
    exchange->start();
    return true;
}

void LoopbackServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    // handleRequest takes every request; this only runs if that ever changes.
    socket->disconnectFromHost();
}

} // namespace mewstead::test
