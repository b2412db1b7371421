#pragma once
// What the loopback service sends back: a value type a route returns, plus two
// handles for answers the test produces later (DeferredAnswer) or over time
// (BodyStream). See loopback_server.h for the usual way to use them.

#include "tests/support/net/recorded_request.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace mewstead::test {

class DeferredAnswer;
class BodyStream;
namespace detail {
class Exchange;
}

// A scripted answer. The builders return modified copies so that they chain:
//   Answer::json(obj).delayed(300).header("X-Trace", "1")
struct Answer {
    enum class Cut {
        None,
        BeforeHeaders, // the request is read, then the connection closes with nothing sent
        AfterHeaders,  // status and headers (with the full Content-Length) go out, then it closes
        InBody,        // as AfterHeaders plus the first `cutAfterBytes` bytes of the body
    };

    int statusCode = 200;
    HeaderList headers;       // sent as given, after the status line
    QByteArray body;
    int delayMs = 0;          // wait before anything is sent (also before a cut or a hold)
    Cut cut = Cut::None;
    qsizetype cutAfterBytes = 0;
    bool resetOnCut = false;  // cut with a TCP reset instead of an orderly close
    bool holdUntilRelease = false; // nothing is sent until LoopbackServer::releaseHeld / cutHeld / stop
    bool chunkedEncoding = false;  // Transfer-Encoding: chunked, one chunk per piece
    int pieceBytes = 0;       // > 0: the body goes out in pieces of this size...
    int pauseMs = 0;          // ...with this pause between pieces
    bool closeConnection = false;  // "Connection: close" and close after the answer
    std::shared_ptr<DeferredAnswer> deferred;
    std::shared_ptr<BodyStream> stream;

    static Answer status(int code);
    static Answer json(const QJsonObject &object, int status = 200);
    static Answer json(const QJsonArray &array, int status = 200);
    static Answer jsonValue(const QJsonValue &value, int status = 200);
    // UTF-8 text with "text/plain; charset=utf-8".
    static Answer text(const QString &text, int status = 200);
    static Answer bytes(const QByteArray &body, const QByteArray &contentType, int status = 200);
    // The answer is whatever `handle->complete(...)` gives later.
    static Answer later(std::shared_ptr<DeferredAnswer> handle);
    // The status and headers go out at once; the body is what the test writes into `stream`.
    static Answer streamed(std::shared_ptr<BodyStream> stream, int status = 200,
                           const QByteArray &contentType = QByteArrayLiteral("text/event-stream"));

    Answer withStatus(int code) const;
    Answer header(const QByteArray &name, const QByteArray &value) const;
    Answer withBody(const QByteArray &bytes) const;
    Answer delayed(int ms) const;
    Answer cutBeforeHeaders() const;
    Answer cutAfterHeaders() const;
    Answer cutAfterBodyBytes(qsizetype bytes) const;
    Answer withReset() const;
    Answer held() const;
    Answer chunked(int pieceBytes = 0) const;
    Answer trickled(int pieceBytes, int pauseMs) const;
    Answer closingConnection() const;
};

// An answer the test completes later:
//   auto pending = std::make_shared<DeferredAnswer>();
//   server.on("GET", "/x", Answer::later(pending));
//   ... the request arrives (pending->isAttached()) ...
//   pending->complete(Answer::json({{"ok", true}}));
// Completing before the request arrives is fine: the answer waits for it.
class DeferredAnswer : public QObject {
    Q_OBJECT
public:
    DeferredAnswer() = default;
    void complete(const Answer &answer);
    bool isAttached() const { return m_attached; }
    bool isCompleted() const { return m_completed; }

Q_SIGNALS:
    void attached();

private:
    friend class detail::Exchange;
    void attach(QObject *exchange, std::function<void(const Answer &)> deliver);

    QPointer<QObject> m_exchange;
    std::function<void(const Answer &)> m_deliver;
    std::optional<Answer> m_pending;
    bool m_attached = false;
    bool m_completed = false;
};

// A body written over time (server-sent events, slow downloads). With Chunked
// framing every write is one chunk and `end` sends the last chunk (the connection
// may be reused); with CloseDelimited there is no length and `end` closes the
// connection. `cut` breaks the stream: chunked framing closes without the last
// chunk, close-delimited resets the connection. (Qt's client may still report
// either as a normal end; see loopback_server.h.) Writes made before the request
// arrives are sent as soon as it does.
class BodyStream : public QObject {
    Q_OBJECT
public:
    enum class Framing { Chunked, CloseDelimited };
    explicit BodyStream(Framing framing = Framing::Chunked) : m_framing(framing) {}

    Framing framing() const { return m_framing; }
    void write(const QByteArray &bytes);
    void end();
    void cut();
    bool isAttached() const { return m_attached; }
    bool isFinished() const { return m_finished; }
    // The client went away before the stream ended.
    bool isClientGone() const { return m_gone; }

Q_SIGNALS:
    void attached();
    void clientGone();

private:
    friend class detail::Exchange;
    struct Sink {
        std::function<void(const QByteArray &)> write;
        std::function<void(bool cut)> finish;
    };
    void attach(QObject *exchange, Sink sink);
    void markGone();

    Framing m_framing;
    QPointer<QObject> m_exchange;
    Sink m_sink;
    QList<QByteArray> m_buffered;
    std::optional<bool> m_finishRequested; // true = cut
    bool m_attached = false;
    bool m_finished = false;
    bool m_gone = false;
};

} // namespace mewstead::test
