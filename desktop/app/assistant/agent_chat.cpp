#include "desktop/app/assistant/agent_chat.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/app/workbench/view_intent.h"
#include "desktop/app/workbench/view_phrases.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/json/json_text.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/http_types.h"
#include "shared/core/services/analytics.h"
#include "shared/core/text/text.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "shared/domain/outputs/format_error.h"

#include <QPointer>

namespace {
// Thrown inside a turn once its cancel handle has fired.
struct TurnStopped {};

// The text form of a failure, as the error texts read it: a turn's own failure
// by its message, anything else as every failure text reads it.
QString textFormOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AgentError &e) {
        return e.message();
    } catch (...) {
    }
    return errorTextOf(error);
}

// The value under `key`, or under `fallback` when the first is absent or null.
QJsonValue eitherOf(const QJsonObject &data, const char *key, const char *fallback)
{
    const QJsonValue v = data.value(QLatin1String(key));
    return json::isAbsent(v) ? data.value(QLatin1String(fallback)) : v;
}

std::optional<QString> msgOf(const SseEvent &event)
{
    const QJsonValue v = eitherOf(event.data(), "message", "error");
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    return std::nullopt;
}
} // namespace

QString agentDeltaPiece(const SseEvent &event)
{
    return json::firstText(event.dataText, {QLatin1StringView("text"), QLatin1StringView("delta"),
                                            QLatin1StringView("content")});
}

QString agentHumanError(const std::exception_ptr &error)
{
    // Our transport names its failures by kind, not by the words of another
    // runtime: map them to the same texts first.
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        if (e.status() == 401)
            return QStringLiteral("登录已过期,请重新登录");
        if (!e.status()) {
            switch (e.kind()) {
            case TransportKind::ConnectionTimeout:
            case TransportKind::SendTimeout:
            case TransportKind::ReceiveTimeout:
                return QStringLiteral("agent 响应超时,已中断");
            case TransportKind::ConnectionError:
                return QStringLiteral("agent 服务不可达,请检查网络或稍后重试");
            default:
                break;
            }
        }
    } catch (...) {
    }
    const QString text = textFormOf(error);
    if (text.contains(QStringLiteral("登录已过期")) || text.contains(QStringLiteral("401")))
        return QStringLiteral("登录已过期,请重新登录");
    if (text.contains(QStringLiteral("SocketException")) || text.contains(QStringLiteral("Connection")) ||
        text.contains(QStringLiteral("connection")))
        return QStringLiteral("agent 服务不可达,请检查网络或稍后重试");
    if (text.contains(QStringLiteral("imeout")))
        return QStringLiteral("agent 响应超时,已中断");
    return QStringLiteral("agent 暂时不可用:") + plainFailureText(error);
}

QString agentUnreadableText(SseParser::Failure why)
{
    if (why == SseParser::Failure::TooLong)
        return QStringLiteral("agent 的回复里有一段太长,读不下来,已中断");
    return QStringLiteral("agent 的回复读不出来,已中断");
}

QString agentBriefError(const std::exception_ptr &error)
{
    QString text = textFormOf(error);
    const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    text = text::trim(text);
    if (text::codePoints(text) > 60)
        return text::leftCodePoints(text, 60) + u'…';
    return text;
}

struct AgentChat::Turn {
    AgentTextTurnPtr reply;
    ToolCalls calls;
    // Addresses the service already holds (carried over by a retry, or
    // uploaded by this turn once its attachments were taken).
    TurnMedia media;
};

AgentChat::AgentChat(WorkbenchController *owner) : QObject(owner), m_owner(owner)
{
    service = [] { return Backend::ready() ? Backend::agent() : nullptr; };
    upload = [](QString name, QString path, std::function<void(double)> onProgress) {
        return CosUploader::upload(std::move(name), std::move(path), std::move(onProgress));
    };
    expandPaths = [](PathPairs pairs) { return UploadCenter::expandDroppedPaths(std::move(pairs)); };
    coverOf = [](const QString &url) { return videoCoverUrl(url); };
}

AgentChat::~AgentChat()
{
    // A turn still running finds the chat gone after its next step and stops there.
    if (m_replyCancel)
        m_replyCancel->cancel();
}

// --- state ---

void AgentChat::setShareStage(bool on)
{
    if (m_shareStage == on)
        return;
    m_shareStage = on;
    Q_EMIT shareStageChanged();
}

void AgentChat::setReplying(bool on)
{
    if (m_replying == on)
        return;
    m_replying = on;
    Q_EMIT replyingChanged();
}

void AgentChat::setPendingTool(const ToolTurnPtr &turn)
{
    if (m_pendingTool == turn)
        return;
    m_pendingTool = turn;
    Q_EMIT pendingToolChanged();
}

void AgentChat::setSessionId(const std::optional<qint64> &id)
{
    if (m_sessionId == id)
        return;
    m_sessionId = id;
    Q_EMIT sessionIdChanged();
}

void AgentChat::append(const ThreadItemPtr &item)
{
    m_thread.append(item);
    Q_EMIT itemAppended(int(m_thread.size() - 1));
    Q_EMIT threadChanged();
}

void AgentChat::removeItem(const ThreadItem *item)
{
    for (qsizetype i = 0; i < m_thread.size(); ++i) {
        if (m_thread[i].get() == item) {
            const ThreadItemPtr keep = m_thread.takeAt(i);
            Q_EMIT itemRemoved(int(i));
            Q_EMIT threadChanged();
            return;
        }
    }
}

void AgentChat::resetThread(QList<ThreadItemPtr> items)
{
    if (m_thread.isEmpty() && items.isEmpty())
        return;
    m_thread = std::move(items);
    Q_EMIT threadReset();
    Q_EMIT threadChanged();
}

void AgentChat::clearThread()
{
    stop();
    ++m_conversation;
    resetThread({});
    setPendingTool(nullptr);
}

void AgentChat::forgetSession()
{
    setSessionId(std::nullopt);
}

// --- sending ---

QCoro::Task<> AgentChat::send(QString text)
{
    const QString trimmed = text::trim(text);
    if (m_replying)
        co_return;
    if (trimmed.isEmpty() && m_attachments.isEmpty())
        co_return;
    const QString message = trimmed.isEmpty() ? QStringLiteral("看看这些附件") : trimmed;

    QString shown = message;
    if (!m_attachments.isEmpty()) {
        QStringList names;
        for (qsizetype i = 0; i < m_attachments.size() && i < 3; ++i)
            names.append(m_attachments[i]->name);
        shown += QStringLiteral("\n📎 ") + names.join(QStringLiteral("、"));
        if (m_attachments.size() > 3)
            shown += QStringLiteral(" 等") + QString::number(m_attachments.size()) + QStringLiteral("个");
    }
    append(std::make_shared<UserTurn>(shown));
    Q_EMIT messageSent(message);
    Analytics::track(QStringLiteral("desk.agent.send"),
                     AnalyticsMeta{{QStringLiteral("retry"), false},
                                   {QStringLiteral("att"), qint64(m_attachments.size())}});

    if (const auto match = matchViewPhrase(message)) {
        m_owner->navOrigin = QStringLiteral("agent");
        m_owner->dispatch(ViewIntent{match->first, {}, ViewSource::rail});
        append(std::make_shared<NavTurn>(QStringLiteral("已切到 ") + match->second));
        co_return;
    }
    auto responding = _respond(message, TurnMedia{});
    co_await std::move(responding);
}

QCoro::Task<> AgentChat::retry(std::shared_ptr<ErrorTurn> turn)
{
    if (m_replying || !turn || turn->prompt().isEmpty())
        co_return;
    Analytics::track(QStringLiteral("desk.agent.send"),
                     AnalyticsMeta{{QStringLiteral("retry"), true}, {QStringLiteral("att"), 0}});
    removeItem(turn.get());
    auto responding = _respond(turn->prompt(), turn->media());
    co_await std::move(responding);
}

void AgentChat::stop()
{
    if (m_replyCancel)
        m_replyCancel->cancel();
}

AgentTextTurnPtr AgentChat::_addReply()
{
    auto reply = std::make_shared<AgentTextTurn>();
    append(reply);
    return reply;
}

void AgentChat::_fail(const AgentTextTurnPtr &reply, const QString &message, const QString &prompt,
                      const TurnMedia &media)
{
    if (reply) {
        reply->setStreaming(false);
        if (reply->text().isEmpty())
            removeItem(reply.get());
    }
    append(std::make_shared<ErrorTurn>(message, prompt, media));
}

void AgentChat::_endTurn()
{
    setReplying(false);
    m_replyCancel.reset();
    setPendingTool(nullptr);
    setShareStage(true);
}

QCoro::Task<> AgentChat::_respond(QString message, TurnMedia carried)
{
    QPointer<AgentChat> self(this);
    setReplying(true);
    // The handle exists from the start, so that a stop also ends a turn that
    // is still uploading its attachments.
    auto cancel = std::make_shared<CancelToken>();
    m_replyCancel = cancel;
    Turn turn;
    turn.media = std::move(carried);
    std::shared_ptr<SseStream> stream;
    std::exception_ptr failure;

    try {
        // Before any upload: a turn that cannot be sent must not use the files up.
        AgentApiService *api = service ? service() : nullptr;
        if (!api)
            throw AgentError(QStringLiteral("agent 服务未就绪"));

        if (!m_attachments.isEmpty()) {
            auto attaching = _takeAttachments(turn.media, message, cancel);
            co_await std::move(attaching);
            if (!self)
                co_return;
        }

        if (!m_sessionId) {
            auto ensure = _ensureSession(message);
            const std::optional<qint64> id = co_await std::move(ensure);
            if (!self)
                co_return;
            if (cancel->isCancelled())
                throw TurnStopped{};
            if (!m_sessionId)
                setSessionId(id);
        }
        api = service ? service() : nullptr;
        if (!api)
            throw AgentError(QStringLiteral("agent 服务未就绪"));

        AgentChatRequest request;
        request.sessionId = m_sessionId ? QString::number(*m_sessionId) : QString();
        request.message = message;
        request.context = buildStageContext().value_or(QString());
        request.provider = Prefs::agentProvider() == QLatin1String("kimi") ? QStringLiteral("kimi")
                                                                           : QStringLiteral("deepseek");
        if (!turn.media.imageUrls.isEmpty())
            request.imageUrls = turn.media.imageUrls;
        if (!turn.media.videoUrls.isEmpty()) {
            request.videoUrls = turn.media.videoUrls;
            request.videoThumbs = turn.media.videoThumbs;
        }
        request.cancel = cancel;
        auto opening = api->chat(std::move(request));
        stream = co_await std::move(opening);
        if (!self)
            co_return;

        for (;;) {
            auto reading = stream->next();
            const std::optional<SseEvent> event = co_await std::move(reading);
            if (!self)
                co_return;
            if (!event)
                break;
            _readEvent(*event, turn);
        }
        // A stopped stream ends quietly; it is still a stop.
        if (cancel->isCancelled())
            throw TurnStopped{};
        stream.reset();
        if (turn.reply)
            turn.reply->setStreaming(false);
        _presentTurnResult(turn.calls.inOrder());
        if (!turn.reply && turn.calls.order.isEmpty()) {
            auto empty = _addReply();
            empty->setText(QStringLiteral("(没有返回内容)"));
            empty->setStreaming(false);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        if (!self)
            co_return;
        const SseParser::Failure unreadable = stream ? stream->unreadable() : SseParser::Failure::None;
        if (stream) {
            stream->cancel();
            stream.reset();
        }
        const AgentTextTurnPtr &reply = turn.reply;
        if (cancel->isCancelled()) {
            if (reply) {
                reply->setStreaming(false);
                if (!reply->text().isEmpty())
                    reply->setInterrupted(true);
                else
                    removeItem(reply.get());
            }
        } else {
            try {
                std::rethrow_exception(failure);
            } catch (const AgentError &e) {
                _fail(reply, e.message(), message, turn.media);
            } catch (...) {
                const QString text = unreadable != SseParser::Failure::None ? agentUnreadableText(unreadable)
                                                                             : agentHumanError(failure);
                if (reply && !reply->text().isEmpty()) {
                    reply->setStreaming(false);
                    reply->setInterrupted(true);
                    append(std::make_shared<ErrorTurn>(text, message, turn.media));
                } else {
                    _fail(reply, text, message, turn.media);
                }
            }
        }
    }
    _endTurn();
}

void AgentChat::_readEvent(const SseEvent &event, Turn &turn)
{
    const QString &name = event.event;
    if (name == QLatin1String("tool_use")) {
        if (ToolTurnPtr tool = _onToolUse(event))
            turn.calls.store(tool);
    } else if (name == QLatin1String("tool_pending")) {
        _onToolPending(event, turn.calls);
    } else if (name == QLatin1String("tool_progress")) {
        _onToolProgress(event, turn.calls);
    } else if (name == QLatin1String("tool_result")) {
        _onToolResult(event, turn.calls);
    } else if (name == QLatin1String("thinking_delta") || name == QLatin1String("content_delta")) {
        const QString piece = agentDeltaPiece(event);
        if (piece.isEmpty())
            return;
        if (!turn.reply)
            turn.reply = _addReply();
        if (name == QLatin1String("thinking_delta"))
            turn.reply->appendThinking(piece);
        else
            turn.reply->appendText(piece);
    } else if (name == QLatin1String("turn_end")) {
        const QJsonValue id = eitherOf(event.data(), "sessionId", "session_id");
        if (json::isInteger(id))
            setSessionId(id.toInteger());
    } else if (name == QLatin1String("error")) {
        throw AgentError(msgOf(event).value_or(QStringLiteral("agent 返回错误")));
    }
}

void AgentChat::ToolCalls::store(const ToolTurnPtr &turn)
{
    if (!byId.contains(turn->toolUseId))
        order.append(turn->toolUseId);
    byId.insert(turn->toolUseId, turn);
}

QList<ToolTurnPtr> AgentChat::ToolCalls::inOrder() const
{
    QList<ToolTurnPtr> out;
    out.reserve(order.size());
    for (const QString &id : order)
        out.append(byId.value(id));
    return out;
}
