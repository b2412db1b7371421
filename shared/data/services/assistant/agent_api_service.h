#pragma once
// The assistant service under "/api/agent/": a chat turn answered as a stream of
// server-sent events, the assistant's sessions and stored messages, the user's
// decision on a tool call, and the content generators of the creation views.

#include "shared/core/net/http_types.h"
#include "shared/core/net/sse_parser.h"
#include "shared/core/json/ordered_value.h"
#include "shared/data/services/api_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The event stream of one chat turn. Events that arrive before anyone reads
// them are kept in order; there is one reader.
class SseStream : public QObject {
    Q_OBJECT
public:
    ~SseStream() override;

    // The reader hands events over for at most this long in one turn of the event loop.
    static constexpr int kSliceMs = 2;
    // At most this much of the body is read and parsed in one turn: a burst that came at once (a
    // long answer over a fast line, the whole of it with its end) is parsed over turns.
    static constexpr qint64 kReadBytes = 64 * 1024;

    // The next event; nothing once the body has ended or the stream was
    // cancelled. Throws the body's error (a lost connection, no bytes within the
    // receive time-out, no line ended within it while bytes come, malformed UTF-8,
    // a line or an event past SseParser::kMaxLineBytes) as a TransportError.
    QCoro::Task<std::optional<SseEvent>> next();
    // Why the body could not be read (its error is then a BadResponse): malformed
    // UTF-8 or a line too long; None for every other end.
    SseParser::Failure unreadable() const { return m_parser.failure(); }
    // Stops reading the body; what was not read yet is dropped.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

private:
    friend class AgentApiService;
    enum class Mode { Waiting, Stream, Buffer, Done };

    SseStream(ApiClient *client, ApiRequest request, QNetworkReply *reply, int receiveMs);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void readMore();
    void armIdle();
    void timedOut();
    void failUnreadable();
    void failWith(TransportError error);

    // One reader waits at a time. The wake-up is posted, so the reader never runs
    // inside the reply's signal handlers, and a stream deleted meanwhile drops it.
    struct Wait {
        SseStream *stream;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept { stream->m_waiter = h; }
        void await_resume() const noexcept {}
    };
    Wait changes() { return Wait{this}; }
    // Resumes the reader in a later turn of the event loop, after what waits there (a paint) and
    // after the timers that are due. A 0-ms timer, not a posted call: under the glib loop a chain
    // of posted calls keeps the due timers (an animation's frame, a time-out) at idle priority for
    // every second turn, so two slices ran back to back before any timer.
    struct Yield {
        SseStream *stream;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept
        {
            stream->m_waiter = h;
            stream->m_yield->start();
        }
        void await_resume() const noexcept {}
    };
    void notify();
    void resume();

    std::coroutine_handle<> m_waiter;
    bool m_wakePosted = false;
    // Events handed over since the reader last waited: past a slice it lets the loop run once
    // (a burst of thousands of events, each becoming a row, would hold the window).
    QElapsedTimer m_slice;

    QPointer<ApiClient> m_client;
    ApiRequest m_request;
    QPointer<QNetworkReply> m_reply; // goes with its manager when the client goes
    QTimer *m_timer;    // silence: re-armed by every byte
    QTimer *m_progress; // progress: re-armed by every line read, so a line that never ends times out
    QTimer *m_yield;    // a slice's end: the reader goes on in a later turn
    QTimer *m_more;     // bytes wait past kReadBytes: read on in a later turn
    bool m_finishing = false; // the body has ended; it ends the stream once its bytes are read
    qint64 m_linesSeen = 0;
    int m_receiveMs;
    Mode m_mode = Mode::Waiting;
    SseParser m_parser;
    std::deque<SseEvent> m_events;
    QList<SseEvent> m_scratch;
    std::exception_ptr m_error;
    bool m_ended = false;
    bool m_timedOut = false;
    bool m_connectPhase = true;
    bool m_cancelled = false;
    bool m_opened = false;                 // the answer is an event stream (it may have ended already)
    std::optional<ApiResponse> m_response; // status and headers, and the body in Buffer mode
};

struct AgentChatRequest {
    QString sessionId;
    QString message;
    QString context;
    QString provider;
    std::optional<QStringList> imageUrls;
    std::optional<QStringList> videoUrls;
    std::optional<QJsonObject> videoThumbs; // video address -> thumbnail address
    std::shared_ptr<CancelToken> cancel;
};

class AgentApiService : public ApiService {
public:
    explicit AgentApiService(ApiClient *client);
    ~AgentApiService() override;

    // Fails before the stream opens: transport errors of the chain (500 and above
    // among them), and a plain exception with the service's text when it answers
    // JSON or an error page instead of a stream.
    QCoro::Task<std::shared_ptr<SseStream>> chat(AgentChatRequest request);
    static QJsonObject chatBody(const AgentChatRequest &request);

    QCoro::Task<QJsonObject> createSession(QString title);
    QCoro::Task<QJsonArray> getSessions();
    QCoro::Task<QJsonArray> getSessionMessages(QString sessionId);
    QCoro::Task<bool> toolDecision(QString toolUseId, bool approved);
    QCoro::Task<QJsonObject> contentTopicBrief(QJsonValue hotTopicId);
    QCoro::Task<QJsonObject> contentScript(QJsonObject body);
    QCoro::Task<QJsonObject> contentRoleCardDraft(QString impression, QString kind,
                                                  std::optional<QJsonValue> catId = std::nullopt);
    QCoro::Task<QJsonObject> contentCalendarGenerate(QString month);
    QCoro::Task<QJsonObject> contentNote(QString angle, std::optional<QJsonArray> cats, QString title,
                                         std::optional<QStringList> keywords = std::nullopt);
    // The make desk's video plan from picked clips and cat facts (body as the desk builds it);
    // the assistant may think for up to four minutes.
    QCoro::Task<QJsonObject> contentAutoCreate(QJsonObject body);
    QCoro::Task<QJsonObject> contentRadar(bool force = false,
                                          std::optional<QJsonValue> slotConstraint = std::nullopt);
    QCoro::Task<QJsonObject> contentPosterCopy(QJsonValue catId);
    // The creation views' raw forms: the answer read as order-keeping JSON (the AI's key
    // order and 1.0 kept), bodies written as text in the order given.
    QCoro::Task<ojson::Map> contentRadarRaw(bool force = false, std::optional<ojson::Map> slotConstraint = std::nullopt);
    QCoro::Task<ojson::Map> contentTopicBriefRaw(qint64 hotTopicId);
    QCoro::Task<ojson::Map> contentScriptRaw(ojson::Map body);
    QCoro::Task<QString> petIntroEnrich(std::optional<QJsonValue> catId, QString draft, QJsonObject facts,
                                        QString previous = {});

    // Tests shrink every receive time-out by this factor (1 in the program).
    static void setTimeScaleForTests(double scale);

private:
    QCoro::Task<ApiResponse> send(QByteArray method, QString path, std::optional<QJsonValue> body,
                                  int receiveMs);
    QCoro::Task<QJsonArray> getList(QString path);
    QCoro::Task<QJsonObject> postForMap(QString path, QJsonObject body, int receiveMs);
    QCoro::Task<ojson::Map> postRawForMap(QString path, ojson::Map body, int receiveMs);
    QNetworkAccessManager *streamManager();

    QPointer<QNetworkAccessManager> m_streams;
};
