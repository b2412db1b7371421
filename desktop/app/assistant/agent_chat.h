#pragma once
// The one conversation with the assistant, owned by the workbench controller.
//
// A message goes out through `send`: a plain request to switch the view is
// answered here; anything else runs one turn against the service. A turn
// reads the pending attachments into the message (texts inline, sheets,
// images and videos uploaded), sends it with the stage context, and turns the
// service's event stream into changes of `thread`: one reply that grows as
// text arrives, tool turns, and at most one error turn, which can be retried.
//
// Guarantees: `replying` is the one guard, so at most one turn runs; every
// turn ends the same way (replying cleared, the cancel handle, the pending
// tool and the stage-sharing switch reset), whether it completed, failed or
// was stopped. A turn that fails before its request keeps the attachments;
// one that fails after keeps what it uploaded with its error turn, so a retry
// sends the same files without uploading them again. The panel only watches:
// every state it shows has a change signal.

#include "desktop/app/assistant/agent_turns.h"
#include "shared/core/net/sse_parser.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class AgentApiService;
class CancelToken;
class WorkbenchController;
struct SseEvent;

// A failure that ends a turn with exactly its message in the error turn.
class AgentError : public std::exception {
public:
    explicit AgentError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The text a content or thinking delta adds to the reply: the first of its data's "text", "delta"
// and "content" that is a non-empty string, read from the event's text (a large piece is not
// held a second time in the data's object).
QString agentDeltaPiece(const SseEvent &event);
// The text shown for a failed turn.
QString agentHumanError(const std::exception_ptr &error);
// The text of a turn whose answer could not be read (not UTF-8, or a line past the reader's cap).
QString agentUnreadableText(SseParser::Failure why);
// One line of at most 60 characters (and "…") for a failure.
QString agentBriefError(const std::exception_ptr &error);
// The file kinds the composer's picker offers, in its order.
QStringList agentAttachExts();
std::optional<AttachmentKind> attachmentKindOf(const QString &fileName);

class AgentChat : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxAttachments = 30;
    static constexpr qint64 kTextInlineLimit = 204'800;
    static constexpr qint64 kSheetLimit = 20'971'520;
    static constexpr qint64 kVideoLimit = 838'860'800;

    using PathPairs = QList<QPair<QString, QString>>; // (path, file name)
    using Uploader = std::function<QCoro::Task<QString>(QString name, QString path,
                                                        std::function<void(double)> onProgress)>;
    using Expander = std::function<QCoro::Task<PathPairs>(PathPairs pairs)>;

    explicit AgentChat(WorkbenchController *owner);
    ~AgentChat() override;

    // Where the turn's work goes; the program's defaults are set by the
    // constructor, tests replace them. `service` gives none until the backend
    // layer is up.
    std::function<AgentApiService *()> service;
    Uploader upload;
    Expander expandPaths;
    std::function<QString(const QString &videoUrl)> coverOf;

    const QList<ThreadItemPtr> &thread() const { return m_thread; }
    const QList<AgentAttachmentPtr> &attachments() const { return m_attachments; }
    bool replying() const { return m_replying; }
    const ToolTurnPtr &pendingTool() const { return m_pendingTool; }
    bool shareStage() const { return m_shareStage; }
    const std::optional<qint64> &sessionId() const { return m_sessionId; }

    void setShareStage(bool on);
    // Holds (or releases) the one-turn guard without a turn; callers that run
    // their own exchange with the assistant use it, and tests.
    void setReplying(bool on);

    QCoro::Task<> send(QString text);
    QCoro::Task<> retry(std::shared_ptr<ErrorTurn> turn);
    void stop();
    QCoro::Task<> decideTool(ToolTurnPtr turn, bool approved);

    void newChat();
    QCoro::Task<> openSession(qint64 id);
    QCoro::Task<QList<QJsonObject>> loadSessions();
    static QList<ThreadItemPtr> threadFromMessages(const QList<QJsonObject> &messages);
    QCoro::Task<std::optional<QString>> addDroppedPaths(PathPairs pairs);
    void removeAttachment(const AgentAttachmentPtr &attachment);
    std::optional<QString> buildStageContext() const;
    // The same context as the panel's chip shows it: the view's own title (never
    // its id) and the selected item's label, without ids.
    std::optional<QString> stageContextLabel() const;
    static qint64 _localSize(const QString &path);

    // Session changes of the workbench: the running turn is stopped, so that
    // nothing of it lands in the next conversation.
    void clearThread();
    void forgetSession();

    // The steps of a turn; public so that their rules can be checked one by one.
    struct ToolCalls {
        QHash<QString, ToolTurnPtr> byId;
        QStringList order; // ids in the order they were first stored
        void store(const ToolTurnPtr &turn);
        QList<ToolTurnPtr> inOrder() const;
    };
    ToolTurnPtr _onToolUse(const SseEvent &event);
    void _onToolPending(const SseEvent &event, ToolCalls &calls);
    void _onToolProgress(const SseEvent &event, ToolCalls &calls);
    void _onToolResult(const SseEvent &event, ToolCalls &calls);
    void _presentTurnResult(const QList<ToolTurnPtr> &turns);
    QCoro::Task<std::optional<qint64>> _ensureSession(QString message);

Q_SIGNALS:
    // Any change of the list; the three below say which.
    void threadChanged();
    void itemAppended(int row);
    void itemRemoved(int row);
    void threadReset();
    void attachmentsChanged();
    void replyingChanged();
    void pendingToolChanged();
    void shareStageChanged();
    void sessionIdChanged();
    // A message entered the conversation (after the guards of `send`).
    void messageSent(const QString &text);

private:
    struct Turn;
    QCoro::Task<> _respond(QString message, TurnMedia carried);
    QCoro::Task<> _takeAttachments(TurnMedia &media, QString &message, std::shared_ptr<CancelToken> cancel);
    void _readEvent(const SseEvent &event, Turn &turn);
    AgentTextTurnPtr _addReply();
    void _fail(const AgentTextTurnPtr &reply, const QString &message, const QString &prompt,
               const TurnMedia &media);
    void _endTurn();

    void append(const ThreadItemPtr &item);
    void removeItem(const ThreadItem *item);
    void resetThread(QList<ThreadItemPtr> items);
    void setPendingTool(const ToolTurnPtr &turn);
    void setSessionId(const std::optional<qint64> &id);
    void addAttachment(const AgentAttachmentPtr &attachment);

    WorkbenchController *m_owner;
    QList<ThreadItemPtr> m_thread;
    QList<AgentAttachmentPtr> m_attachments;
    bool m_replying = false;
    ToolTurnPtr m_pendingTool;
    bool m_shareStage = true;
    std::optional<qint64> m_sessionId;
    std::shared_ptr<CancelToken> m_replyCancel;
    // Grows with every change of conversation; a session load that answers
    // after a newer one, or after a new chat, is dropped.
    quint64 m_conversation = 0;
};
