/*
 * Reaches the assistant's endpoints in two ways: chat() opens a long event stream on a network
 * manager of its own, and the other calls send one request and check the shape of the answer.
 * chat() starts the reply, waits until the stream object has either opened or finished, then
 * returns the stream or throws. The stream object is driven by the reply's signals and by timers,
 * which queue parsed events and post a wake-up; next() takes the events out one at a time. Its
 * mode starts at Waiting, may pass through Stream or Buffer, and ends at Done.
 */
#include "shared/data/services/assistant/agent_api_service.h"

#include "shared/core/json/ordered_json.h"

#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/net/system_proxy.h"
#include "shared/core/text/text.h"
#include "shared/domain/common/json_read.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// Receive time-outs, which pass through scaled() before use. kAutoCreateMs, at 240 s, is longer
// than kLongestMs, at 180 s.
constexpr int kChatReceiveMs = 120'000;
constexpr int kShortMs = 10'000;
constexpr int kLongMs = 120'000;
constexpr int kAutoCreateMs = 240'000;
constexpr int kLongestMs = 180'000;

double &timeScale()
{
    static double s = 1.0;
    return s;
}

int scaled(int ms)
{
    // The floor of 1 keeps a tiny test scale from giving 0: 10'000 ms at 0.00001 is 0.1, which
    // int() cuts to 0.
    return std::max(1, int(ms * timeScale()));
}

TransportKind kindOf(QNetworkReply::NetworkError e)
{
    return ApiClient::kindOfReplyError(int(e));
}

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString textOf(const QJsonValue &v)
{
    // Values that are not strings count as no text, so chat() moves on to its next source instead
    // of showing raw JSON.
    if (v.isString())
        return v.toString();
    return QString();
}
} // namespace

// ---------------------------------------------------------------- SseStream

SseStream::SseStream(ApiClient *client, ApiRequest request, QNetworkReply *reply, int receiveMs)
    : m_client(client), m_request(std::move(request)), m_reply(reply), m_timer(new QTimer(this)),
      m_progress(new QTimer(this)), m_yield(new QTimer(this)), m_more(new QTimer(this)), m_receiveMs(receiveMs)
{
    m_more->setSingleShot(true);
    // An interval of 0 fires on the next turn of the event loop, so other work gets its turn
    // between two reads.
    m_more->setInterval(0);
    connect(m_more, &QTimer::timeout, this, &SseStream::readMore);
    m_timer->setSingleShot(true);
    m_progress->setSingleShot(true);
    m_yield->setSingleShot(true);
    m_yield->setInterval(0);
    connect(m_yield, &QTimer::timeout, this, &SseStream::resume);
    connect(m_timer, &QTimer::timeout, this, &SseStream::timedOut);
    connect(m_progress, &QTimer::timeout, this, &SseStream::timedOut);
    // Connecting and sending keep the client's time-outs; from then on the
    // receive time-out counts from the last byte.
    m_timer->start(client ? client->settings().connectTimeoutMs + client->settings().sendTimeoutMs : 20'000);
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        // chat() reads this flag after a time-out to tell a connection that never got through from
        // a server that fell silent.
        m_connectPhase = false;
        armIdle();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &SseStream::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &SseStream::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &SseStream::onFinished);
    // The reply can be deleted along with its manager while a coroutine still waits here. Ending
    // the stream with an error wakes that coroutine, which would otherwise stay suspended.
    connect(reply, &QObject::destroyed, this, [this] {
        if (m_mode == Mode::Done)
            return;
        m_client.clear(); // the client is going away with its managers
        m_mode = m_opened ? Mode::Stream : Mode::Waiting;
        failWith(
            TransportError(TransportKind::Cancel, m_request, std::nullopt, QStringLiteral("client gone")));
    });
    if (m_request.cancel) {
        connect(m_request.cancel.get(), &CancelToken::cancelled, this, &SseStream::cancel);
        // A token cancelled earlier may have sent its signal already, so cancel() is queued by
        // hand. It runs from the event loop, after the constructor has finished.
        if (m_request.cancel->isCancelled())
            QTimer::singleShot(0, this, &SseStream::cancel);
    }
}

SseStream::~SseStream()
{
    if (m_reply) {
        // abort() emits finished() at once, so the signals are cut first; otherwise onFinished()
        // would run on an object being destroyed. The reply is deleted here because the stream
        // manager has automatic deletion turned off.
        m_reply->disconnect(this);
        if (!m_reply->isFinished())
            m_reply->abort();
        m_reply->deleteLater();
    }
}

void SseStream::timedOut()
{
    // Set before the abort, which runs onFinished() directly; that method needs the flag to report
    // a time-out instead of a cancelled operation.
    m_timedOut = true;
    if (m_reply)
        m_reply->abort();
}

void SseStream::armIdle()
{
    // Each call restarts the whole receive window. After Done the timer has to stay stopped, as
    // nothing is left to wait for.
    if (m_mode != Mode::Done)
        m_timer->start(m_receiveMs);
}

void SseStream::onMetaData()
{
    // The signal, onReadyRead() and onFinished() all lead here, whichever comes first; the mode
    // test lets the answer be classified once.
    if (m_mode != Mode::Waiting)
        return;
    m_connectPhase = false;
    armIdle();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    ApiResponse r;
    r.status = status.toInt();
    for (const auto &[name, value] : m_reply->rawHeaderPairs())
        r.headers.set(name, value);
    const QByteArray type = r.headers.value("content-type").toLower();
    m_response = std::move(r);
    const bool json = type.contains("application/json");
    const bool eventStream = type.contains("text/event-stream");
    // Decides whether the body is events or a refusal to be read whole. Status 200 or 404 with
    // text/event-stream is streamed, 404 with text/html is buffered, and JSON or any status from
    // 500 up is buffered. A 200 with some other type is streamed.
    if (m_response->status >= 500 || json || (m_response->status >= 400 && !eventStream)) {
        m_mode = Mode::Buffer;
    } else {
        m_mode = Mode::Stream;
        m_opened = true;
        m_progress->start(m_receiveMs);
        notify();
    }
}

void SseStream::onReadyRead()
{
    if (m_mode == Mode::Waiting)
        onMetaData();
    armIdle();
    if (m_mode != Mode::Stream || m_cancelled)
        return;
    // Reads a bounded piece per turn, so a large burst does not hold up the event loop.
    const QByteArray bytes = m_reply->read(kReadBytes);
    if (!m_parser.feed(bytes, m_scratch)) {
        failUnreadable();
        return;
    }
    // Qt says nothing more of bytes it holds already: the rest is read from a timer.
    if (m_reply->bytesAvailable() > 0)
        m_more->start();
    // The idle timer restarts on any bytes, but this one restarts when the count of read lines has
    // moved. A server that trickles bytes without completing a line therefore still times out.
    if (m_parser.linesRead() != m_linesSeen) {
        m_linesSeen = m_parser.linesRead();
        m_progress->start(m_receiveMs);
    }
    if (!m_scratch.isEmpty()) {
        for (SseEvent &e : m_scratch)
            m_events.push_back(std::move(e));
        m_scratch.clear();
        notify();
    }
}

void SseStream::readMore()
{
    if (!m_reply || m_mode != Mode::Stream)
        return;
    if (!m_cancelled)
        onReadyRead();
    // Completes an end that onFinished() put off. If three pieces were left, onFinished() reads
    // the first and returns, two turns here read the others, and with no bytes left onFinished()
    // runs again to close the stream. A cancel or a parse failure closes it sooner.
    if (m_finishing && (m_cancelled || m_mode != Mode::Stream || m_reply->bytesAvailable() == 0)) {
        m_finishing = false;
        onFinished();
    }
}

void SseStream::failUnreadable()
{
    const bool tooLong = m_parser.failure() == SseParser::Failure::TooLong;
    failWith(TransportError(TransportKind::BadResponse, m_request, std::nullopt,
                            tooLong ? QStringLiteral("a line of the event stream is over %1 bytes")
                                          .arg(SseParser::kMaxLineBytes)
                                    : QStringLiteral("malformed UTF-8 in the event stream")));
}

void SseStream::failWith(TransportError error)
{
    // The first failure wins; later ones find the mode at Done and change nothing.
    if (m_mode == Mode::Done)
        return;
    m_mode = Mode::Done;
    m_timer->stop();
    m_progress->stop();
    // Whatever leaves this block is kept: the exception fail() throws, or the error itself if the
    // client is gone. next() rethrows it in the reading coroutine, since an exception must not
    // escape into Qt's signal delivery.
    try {
        if (m_client)
            m_client->fail(error);
        throw error;
    } catch (...) {
        m_error = std::current_exception();
    }
    m_ended = true;
    if (m_reply && !m_reply->isFinished()) {
        // Without this, the finished() signal from abort() would come back into onFinished().
        m_reply->disconnect(this);
        m_reply->abort();
    }
    notify();
}

void SseStream::onFinished()
{
    m_timer->stop();
    m_progress->stop();
    if (m_mode == Mode::Done)
        return;
    // A reply can end before its headers were looked at. Classifying it now decides whether the
    // bytes below are events or a buffered body.
    if (m_mode == Mode::Waiting && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        onMetaData();
    if (m_mode == Mode::Stream) {
        // A cancelled stream ends without an error, and its unread bytes are left alone.
        if (m_cancelled) {
            m_mode = Mode::Done;
            m_ended = true;
        } else if (m_reply->bytesAvailable() > 0) {
            // Bytes still held are parsed before an error or the end is reported, so events that
            // arrived ahead of a broken connection still reach the reader.
            onReadyRead();
            if (m_mode == Mode::Stream && m_reply->bytesAvailable() > 0) {
                // The rest in the next turns, then the end.
                m_finishing = true;
                return;
            }
        }
        if (m_mode == Mode::Stream) {
            // Tested before the reply's own error: the timer's abort leaves an "operation
            // canceled" error there, which would hide the time-out.
            if (m_timedOut) {
                failWith(TransportError(TransportKind::ReceiveTimeout, m_request, std::nullopt,
                                        QStringLiteral("timed out")));
            } else if (m_reply->error() != QNetworkReply::NoError) {
                failWith(TransportError(kindOf(m_reply->error()), m_request, std::nullopt,
                                        ApiClient::replyErrorText(m_reply)));
            } else if (!m_parser.finish(m_scratch)) {
                // The parser has its last say only after a clean end; it may add final events to
                // m_scratch or reject what it still holds.
                failUnreadable();
            } else {
                for (SseEvent &e : m_scratch)
                    m_events.push_back(std::move(e));
                m_scratch.clear();
                m_mode = Mode::Done;
                m_ended = true;
            }
        }
        m_timer->stop(); // reading the last bytes re-armed the receive time-outs
        m_progress->stop();
        notify();
        return;
    }
    // Nothing streamed: chat() reads what happened.
    if (m_mode == Mode::Buffer && m_response)
        m_response->raw = m_reply->readAll();
    m_mode = Mode::Done;
    notify();
}

void SseStream::notify()
{
    // Several changes in one turn share one wake-up. It is queued because the resumed coroutine
    // may destroy the stream, which must not happen inside the methods that call notify() and
    // still have work to do.
    if (!m_waiter || m_wakePosted)
        return;
    m_wakePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_wakePosted = false;
            resume();
        },
        Qt::QueuedConnection);
}

void SseStream::resume()
{
    // One wake-up for one wait: a yield that a cancel's wake-up overtook resumes nothing later.
    m_yield->stop();
    // The handle is taken out before resuming, as the coroutine may start a new wait at once or
    // destroy this object. Nothing may touch a member after resume().
    if (auto h = std::exchange(m_waiter, {}))
        h.resume();
}

void SseStream::cancel()
{
    if (m_cancelled)
        return;
    // Set before the abort, so that the onFinished() it triggers takes the cancelled branch.
    // Events not yet taken are dropped, and next() then returns nothing instead of throwing.
    m_cancelled = true;
    m_events.clear();
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
    // Needed for a reply that had already finished, where no abort wakes the waiter.
    notify();
}

QCoro::Task<std::optional<SseEvent>> SseStream::next()
{
    // The stream can be destroyed during either wait below, so this pointer is tested before a
    // member is touched again.
    QPointer<SseStream> self(this);
    for (;;) {
        if (!self || m_cancelled)
            co_return std::nullopt;
        if (!m_events.empty()) {
            // A reader draining a long queue would never suspend and would block the event loop.
            // Once kSliceMs has passed since the first event of a slice, the next call gives up
            // one turn and a new slice begins. A real wait for data also resets the clock.
            if (m_slice.isValid() && m_slice.elapsed() >= kSliceMs) {
                co_await Yield{this};
                if (self)
                    m_slice.invalidate();
                continue;
            }
            if (!m_slice.isValid())
                m_slice.start();
            SseEvent e = std::move(m_events.front());
            m_events.pop_front();
            co_return e;
        }
        // Comes after the queue, so events received before a failure are delivered first. It
        // precedes the end test because failWith() sets both, and the error would otherwise pass
        // for a normal end.
        if (m_error)
            std::rethrow_exception(m_error);
        if (m_ended)
            co_return std::nullopt;
        co_await changes();
        if (self)
            m_slice.invalidate();
    }
}

// ---------------------------------------------------------- AgentApiService

AgentApiService::AgentApiService(ApiClient *client) : ApiService(client) {}

AgentApiService::~AgentApiService() = default;

void AgentApiService::setTimeScaleForTests(double scale)
{
    // Zero or a negative scale restores normal time.
    timeScale() = scale > 0 ? scale : 1.0;
}

QNetworkAccessManager *AgentApiService::streamManager()
{
    // A chat stream can stay open for minutes; on the shared manager it would
    // hold one of the six connections per host the other calls queue for.
    if (!m_streams) {
        // The client is the parent, so deleting it takes the manager and its open replies along,
        // and the streams hear of that through the reply's destroyed() signal.
        m_streams = new QNetworkAccessManager(client());
        m_streams->setAutoDeleteReplies(false);
        attachSystemProxy(m_streams);
    }
    return m_streams;
}

QJsonObject AgentApiService::chatBody(const AgentChatRequest &a)
{
    QJsonObject body;
    body.insert(QStringLiteral("sessionId"), a.sessionId);
    body.insert(QStringLiteral("message"), a.message);
    // Empty optional fields are left out instead of being sent as empty values. The session id and
    // the message are sent even when empty.
    if (!a.context.isEmpty())
        body.insert(QStringLiteral("context"), a.context);
    body.insert(QStringLiteral("capabilities"), QJsonArray{QStringLiteral("stage")});
    body.insert(QStringLiteral("confirmWrites"), true);
    if (!a.provider.isEmpty())
        body.insert(QStringLiteral("provider"), a.provider);
    if (a.imageUrls && !a.imageUrls->isEmpty())
        body.insert(QStringLiteral("imageUrls"), QJsonArray::fromStringList(*a.imageUrls));
    if (a.videoUrls && !a.videoUrls->isEmpty())
        body.insert(QStringLiteral("videoUrls"), QJsonArray::fromStringList(*a.videoUrls));
    if (a.videoThumbs && !a.videoThumbs->isEmpty())
        body.insert(QStringLiteral("videoThumbs"), *a.videoThumbs);
    return body;
}

QCoro::Task<std::shared_ptr<SseStream>> AgentApiService::chat(AgentChatRequest args)
{
    ApiClient *c = client();
    QPointer<ApiClient> self(c);
    ApiRequest r;
    r.method = "POST";
    r.path = QStringLiteral("/api/agent/chat");
    r.body = chatBody(args);
    r.headers.set("Accept", "text/event-stream");
    r.receiveTimeoutMs = scaled(kChatReceiveMs);
    r.cancel = args.cancel;
    const QNetworkRequest nr = c->prepare(r);
    // A request cancelled beforehand fails here, before anything is put on the network.
    if (r.cancel && r.cancel->isCancelled())
        c->fail(TransportError(TransportKind::Cancel, r, std::nullopt, QStringLiteral("cancelled")));

    QNetworkReply *reply = streamManager()->sendCustomRequest(nr, "POST", compact(r.body->toObject()));
    std::shared_ptr<SseStream> stream(new SseStream(c, r, reply, r.receiveTimeoutMs));
    // Goes on through Buffer as well as Waiting, so a refusal's body is complete before it is read
    // below.
    while (stream->m_mode == SseStream::Mode::Waiting || stream->m_mode == SseStream::Mode::Buffer)
        co_await stream->changes();
    // The raw pointer c may dangle after the waits, so this test has to precede its next use.
    if (!self)
        throw TransportError(TransportKind::Cancel, r, std::nullopt, QStringLiteral("client gone"));

    // Asks whether the stream ever opened, not which mode it is in: a short answer may already be
    // at Done with its events queued, and it is still returned as a stream.
    if (stream->m_opened) {
        c->accept(*stream->m_response, r);
        co_return stream;
    }
    // A cancel and a time-out both abort the reply and leave the same network error, so the
    // stream's own flags are asked before reply->error().
    if (stream->m_cancelled)
        c->fail(TransportError(TransportKind::Cancel, r, std::nullopt, QStringLiteral("cancelled")));
    if (stream->m_timedOut) {
        const TransportKind k =
            stream->m_connectPhase ? TransportKind::ConnectionTimeout : TransportKind::ReceiveTimeout;
        c->fail(TransportError(k, r, std::nullopt, QStringLiteral("timed out")));
    }
    if (stream->m_error)
        std::rethrow_exception(stream->m_error);
    if (!stream->m_response)
        c->fail(TransportError(kindOf(reply->error()), r, std::nullopt, ApiClient::replyErrorText(reply)));

    ApiResponse resp = *stream->m_response;
    resp.body = ApiClient::decodeBody(resp.raw);
    // From 500 up the caller gets the transport error itself; lower statuses end in a text meant
    // for the user.
    if (resp.status >= 500)
        c->fail(TransportError(TransportKind::BadResponse, r, resp,
                               QStringLiteral("status ") + QString::number(resp.status)));

    QString text;
    const QByteArray type = resp.headers.value("content-type").toLower();
    // An expired login has a fixed text, whatever the body says. Otherwise a JSON body's "message"
    // is tried, then its "error", then the general text: {"message": "", "error": "busy"} gives
    // "busy".
    if (resp.status == 401) {
        text = QStringLiteral("登录已过期，请重新登录");
    } else if (type.contains("application/json")) {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(resp.raw, &err);
        const QJsonObject o = doc.isObject() ? doc.object() : QJsonObject{};
        text = textOf(o.value(QStringLiteral("message")));
        if (text.isEmpty())
            text = textOf(o.value(QStringLiteral("error")));
    }
    if (text.isEmpty())
        text = QStringLiteral("服务暂时不可用，请稍后再试");
    // An error status takes the road of every failed call (the session-expired
    // handling for 401 among it), but the caller gets the chat's own text.
    if (resp.status >= 400) {
        try {
            c->fail(TransportError(TransportKind::BadResponse, r, resp,
                                   QStringLiteral("status ") + QString::number(resp.status)));
        } catch (...) {
        }
    }
    // Also reached with a status below 400 when the server answered with JSON instead of a stream;
    // the message in that JSON becomes the error.
    throw PlainException(text);
}

QCoro::Task<ApiResponse> AgentApiService::send(QByteArray method, QString path,
                                               std::optional<QJsonValue> body, int receiveMs)
{
    ApiRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.body = std::move(body);
    r.receiveTimeoutMs = scaled(receiveMs);
    // Returns the client's task directly; everything it needs has been moved into the request.
    return client()->send(std::move(r));
}

QCoro::Task<QJsonObject> AgentApiService::postForMap(QString path, QJsonObject body, int receiveMs)
{
    // The path is passed as a copy because the error text below still needs it after the wait.
    auto call = send("POST", path, std::move(body), receiveMs);
    const ApiResponse resp = co_await std::move(call);
    if (!resp.body.isObject())
        throw JsonTypeError(QString::fromLatin1("the answer of ") + path +
                            QString::fromLatin1(" is not a map"));
    co_return resp.body.toObject();
}

QCoro::Task<ojson::Map> AgentApiService::postRawForMap(QString path, ojson::Map body, int receiveMs)
{
    ApiRequest r;
    r.method = "POST";
    r.path = path;
    // QJsonObject would sort the keys, so the body is written by ojson and the answer is read from
    // the raw bytes, bypassing it in both directions.
    r.rawBody = ojson::write(body);
    r.receiveTimeoutMs = scaled(receiveMs);
    auto call = client()->send(std::move(r));
    const ApiResponse resp = co_await std::move(call);
    const std::optional<ojson::Value> v = ojson::read(resp.raw);
    if (!v || !v->isMap())
        throw JsonTypeError(QString::fromLatin1("the answer of ") + path + QString::fromLatin1(" is not a map"));
    co_return v->toMap();
}

QCoro::Task<ojson::Map> AgentApiService::contentRadarRaw(bool force, std::optional<ojson::Map> slotConstraint)
{
    ojson::Map body{{QStringLiteral("force"), force}};
    // Sent whenever the caller gave one, even an empty map; leaving it unset keeps the key out of
    // the body.
    if (slotConstraint)
        body.insert(QStringLiteral("slot_constraint"), *slotConstraint);
    return postRawForMap(QString::fromLatin1("/api/agent/content/radar"), std::move(body), kLongMs);
}

QCoro::Task<ojson::Map> AgentApiService::contentTopicBriefRaw(qint64 hotTopicId)
{
    ojson::Map body{{QStringLiteral("hot_topic_id"), hotTopicId}};
    return postRawForMap(QString::fromLatin1("/api/agent/content/topic-brief"), std::move(body), kLongMs);
}

QCoro::Task<ojson::Map> AgentApiService::contentScriptRaw(ojson::Map body)
{
    return postRawForMap(QString::fromLatin1("/api/agent/content/script"), std::move(body), kLongestMs);
}

QCoro::Task<QJsonObject> AgentApiService::createSession(QString title)
{
    QJsonObject body;
    body.insert(QLatin1String("title"), title);
    return postForMap(QString::fromLatin1("/api/agent/session"), std::move(body), kShortMs);
}

QCoro::Task<QJsonArray> AgentApiService::getSessions()
{
    return getList(QString::fromLatin1("/api/agent/sessions"));
}

QCoro::Task<QJsonArray> AgentApiService::getSessionMessages(QString sessionId)
{
    // A refused id fails the task, like any other failure of the call.
    const QString path =
        QString::fromLatin1("/api/agent/session/") + net::pathSegment(sessionId) + QString::fromLatin1("/messages");
    QCoro::Task<QJsonArray> call = getList(path);
    co_return co_await std::move(call);
}

QCoro::Task<QJsonArray> AgentApiService::getList(QString path)
{
    auto call = send("GET", path, std::nullopt, kShortMs);
    const ApiResponse resp = co_await std::move(call);
    // An empty list is a valid answer; a map or null throws.
    if (!resp.body.isArray())
        throw JsonTypeError(QString::fromLatin1("the answer of ") + path +
                            QString::fromLatin1(" is not a list"));
    co_return resp.body.toArray();
}

QCoro::Task<bool> AgentApiService::toolDecision(QString toolUseId, bool approved)
{
    QJsonObject body;
    body.insert(QLatin1String("toolUseId"), toolUseId);
    body.insert(QLatin1String("approved"), approved);
    QString path = QString::fromLatin1("/api/agent/tool-decision");
    auto call = send("POST", std::move(path), std::move(body), kShortMs);
    const ApiResponse resp = co_await std::move(call);
    const QJsonValue matched = resp.body.toObject().value(QLatin1String("matched"));
    // Only a JSON true counts. {"matched": "true"}, a missing key or an answer that is not a map
    // gives false and does not throw.
    co_return resp.body.isObject() && matched.isBool() && matched.toBool();
}

QCoro::Task<QJsonObject> AgentApiService::contentTopicBrief(QJsonValue hotTopicId)
{
    QJsonObject body;
    body.insert(QLatin1String("hot_topic_id"), hotTopicId);
    return postForMap(QString::fromLatin1("/api/agent/content/topic-brief"), std::move(body), kLongMs);
}

QCoro::Task<QJsonObject> AgentApiService::contentScript(QJsonObject body)
{
    return postForMap(QString::fromLatin1("/api/agent/content/script"), std::move(body), kLongestMs);
}

QCoro::Task<QJsonObject> AgentApiService::contentRoleCardDraft(QString impression, QString kind,
                                                               std::optional<QJsonValue> catId)
{
    QJsonObject body;
    body.insert(QLatin1String("kind"), kind);
    // An unset id leaves the key out, while an id that holds JSON null is sent as null.
    if (catId)
        body.insert(QLatin1String("cat_id"), *catId);
    if (!impression.isEmpty())
        body.insert(QLatin1String("impression"), impression);
    return postForMap(QString::fromLatin1("/api/agent/content/role-card-draft"), std::move(body), kLongMs);
}

QCoro::Task<QJsonObject> AgentApiService::contentCalendarGenerate(QString month)
{
    QJsonObject body;
    body.insert(QLatin1String("month"), month);
    return postForMap(QString::fromLatin1("/api/agent/content/calendar/generate"), std::move(body),
                      kLongestMs);
}

QCoro::Task<QJsonObject> AgentApiService::contentNote(QString angle, std::optional<QJsonArray> cats,
                                                      QString title, std::optional<QStringList> keywords)
{
    QJsonObject body;
    // The title goes out even when empty; the angle, keywords and cats are left out when they hold
    // nothing.
    body.insert(QLatin1String("title"), title);
    if (!angle.isEmpty())
        body.insert(QLatin1String("angle"), angle);
    if (keywords && !keywords->isEmpty())
        body.insert(QLatin1String("keywords"), QJsonArray::fromStringList(*keywords));
    if (cats && !cats->isEmpty())
        body.insert(QLatin1String("cats"), *cats);
    return postForMap(QString::fromLatin1("/api/agent/content/note"), std::move(body), kLongMs);
}

QCoro::Task<QJsonObject> AgentApiService::contentAutoCreate(QJsonObject body)
{
    return postForMap(QString::fromLatin1("/api/agent/content/auto-create"), std::move(body), kAutoCreateMs);
}

QCoro::Task<QJsonObject> AgentApiService::contentRadar(bool force, std::optional<QJsonValue> slotConstraint)
{
    QJsonObject body;
    body.insert(QLatin1String("force"), force);
    if (slotConstraint)
        body.insert(QLatin1String("slot_constraint"), *slotConstraint);
    return postForMap(QString::fromLatin1("/api/agent/content/radar"), std::move(body), kLongMs);
}

QCoro::Task<QJsonObject> AgentApiService::contentPosterCopy(QJsonValue catId)
{
    QJsonObject body;
    body.insert(QLatin1String("cat_id"), catId);
    return postForMap(QString::fromLatin1("/api/agent/content/poster-copy"), std::move(body), kLongMs);
}

QCoro::Task<QString> AgentApiService::petIntroEnrich(std::optional<QJsonValue> catId, QString draft,
                                                     QJsonObject facts, QString previous)
{
    QJsonObject body;
    body.insert(QLatin1String("draft"), draft);
    if (catId)
        body.insert(QStringLiteral("cat_id"), *catId);
    if (!facts.isEmpty())
        body.insert(QStringLiteral("facts"), facts);
    if (!previous.isEmpty())
        body.insert(QStringLiteral("previous"), previous);
    QString path = QString::fromLatin1("/api/agent/pet-intro/enrich");
    auto call = send("POST", std::move(path), std::move(body), kLongMs);
    const ApiResponse resp = co_await std::move(call);
    QString text;
    if (resp.body.isObject()) {
        const QJsonValue v = resp.body.toObject().value(QStringLiteral("text"));
        // Null or missing text stays empty, and a value of another type is taken in its text form
        // before trimming.
        if (!v.isUndefined() && !v.isNull())
            text = text::trim(json::textForm(v));
    }
    // Blank text counts as a failure: "  " is trimmed to nothing and throws, so a caller that gets
    // a result has something to show.
    if (text.isEmpty())
        throw PlainException(QStringLiteral("pet intro enrich returned empty text"));
    co_return text;
}
