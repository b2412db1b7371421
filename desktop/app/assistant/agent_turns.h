#pragma once
// The entries of the assistant's conversation and the files waiting to go with
// the next message. The workbench controller writes them; the assistant panel
// only shows them and listens to `changed()`.
//
// Every entry is a QObject held by shared pointer in the controller's thread
// list, so that a panel row can keep watching the one it draws. A reply that
// streams coalesces its change signal to at most one per frame: a long answer
// arrives as thousands of small pieces, and the panel needs one repaint per
// frame, not one per piece.

#include "desktop/app/assistant/tool_stage_registry.h"
#include "shared/core/json/ordered_value.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QTimer;

enum class ToolPhase { pending, running, done, error };
enum class AttachmentKind { image, text, sheet, video };

class ThreadItem : public QObject {
    Q_OBJECT
public:
    enum class Kind { user, reply, tool, error, nav };
    Kind kind() const { return m_kind; }

Q_SIGNALS:
    void changed();

protected:
    explicit ThreadItem(Kind kind) : m_kind(kind) {}

private:
    Kind m_kind;
};
using ThreadItemPtr = std::shared_ptr<ThreadItem>;

class UserTurn : public ThreadItem {
    Q_OBJECT
public:
    explicit UserTurn(QString text) : ThreadItem(Kind::user), m_text(std::move(text)) {}
    // The message as the thread shows it (with a line naming the attachments).
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// One reply of the assistant, growing while it streams.
class AgentTextTurn : public ThreadItem {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;

    AgentTextTurn();
    ~AgentTextTurn() override;

    const QString &text() const { return m_text; }
    const QString &thinking() const { return m_thinking; }
    bool streaming() const { return m_streaming; }
    bool interrupted() const { return m_interrupted; }
    // Whether the reasoning is unfolded in the finished reply; only the user changes it.
    bool thinkingOpen() const { return m_thinkingOpen; }

    // Pieces of a streamed answer: the change signal follows within a frame.
    void appendText(const QString &piece);
    void appendThinking(const QString &piece);
    void setText(const QString &text);
    // Also delivers a change still held for the frame.
    void setStreaming(bool on);
    void setInterrupted(bool on);
    void setThinkingOpen(bool on);

private:
    void changedSoon();
    void changedNow();

    QString m_text;
    QString m_thinking;
    bool m_streaming = true;
    bool m_interrupted = false;
    bool m_thinkingOpen = false;
    QTimer *m_frame = nullptr;
};
using AgentTextTurnPtr = std::shared_ptr<AgentTextTurn>;

// What a turn sent along that the service already holds: addresses of the
// uploaded images and videos, and the cover of each video.
struct TurnMedia {
    QStringList imageUrls;
    QStringList videoUrls;
    QJsonObject videoThumbs; // video address -> cover address
    bool isEmpty() const { return imageUrls.isEmpty() && videoUrls.isEmpty(); }
};

class ErrorTurn : public ThreadItem {
    Q_OBJECT
public:
    ErrorTurn(QString message, QString prompt, TurnMedia media = {})
        : ThreadItem(Kind::error), m_message(std::move(message)), m_prompt(std::move(prompt)),
          m_media(std::move(media))
    {
    }
    const QString &message() const { return m_message; }
    // The message a retry sends again; empty: no retry is offered.
    const QString &prompt() const { return m_prompt; }
    // Uploaded with the failed turn; a retry sends the same addresses again.
    const TurnMedia &media() const { return m_media; }

private:
    QString m_message;
    QString m_prompt;
    TurnMedia m_media;
};

// A note that the assistant switched the view without asking the service.
class NavTurn : public ThreadItem {
    Q_OBJECT
public:
    explicit NavTurn(QString text) : ThreadItem(Kind::nav), m_text(std::move(text)) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// One tool call of the assistant in a turn.
class ToolTurn : public ThreadItem {
    Q_OBJECT
public:
    ToolTurn(QString toolUseId, QString tool, QString label, QJsonObject input, qint64 startedAt);

    const QString toolUseId;
    const QString tool;
    const QString label;
    const QJsonObject input;
    const qint64 startedAt;

    ToolPhase phase() const { return m_phase; }
    const QString &risk() const { return m_risk; }
    qint64 elapsedMs() const { return m_elapsedMs; }
    // The one-line summary of the result ("共 3 条", "已取消").
    const QString &status() const { return m_status; }
    const std::optional<QString> &targetView() const { return m_targetView; }
    const std::optional<QString> &targetId() const { return m_targetId; }
    const QString &targetLabel() const { return m_targetLabel; }
    // The latest progress message of the running call.
    const QString &progress() const { return m_progress; }

    void setPhase(ToolPhase phase);
    void setRisk(const QString &risk);
    void setElapsedMs(qint64 ms);
    void setStatus(const QString &status);
    void setTargetView(const std::optional<QString> &view);
    void setTargetId(const std::optional<QString> &id);
    void setTargetLabel(const QString &label);
    void setProgress(const QString &text);

    // Plain values, no change signal.
    ToolParams viewParams;
    // The result payload, kept only for the tools that make an artifact.
    std::optional<QJsonValue> data;
    // `input` and `data` with their keys in the order the service sent them
    // (Qt JSON sorts them): what the thread shows of them walks these.
    ojson::Map inputInOrder;
    std::optional<ojson::Value> dataInOrder;

private:
    template <typename T> void write(T &field, const T &value);

    ToolPhase m_phase = ToolPhase::running;
    QString m_risk = QStringLiteral("normal");
    qint64 m_elapsedMs = 0;
    QString m_status;
    std::optional<QString> m_targetView;
    std::optional<QString> m_targetId;
    QString m_targetLabel;
    QString m_progress;
};
using ToolTurnPtr = std::shared_ptr<ToolTurn>;

// A local file waiting to go with the next message.
class AgentAttachment : public QObject {
    Q_OBJECT
public:
    AgentAttachment(QString path, QString name, AttachmentKind kind)
        : path(std::move(path)), name(std::move(name)), kind(kind)
    {
    }

    const QString path;
    const QString name;
    const AttachmentKind kind;

    double progress() const { return m_progress; }
    // "上传失败:" and a short error text once its upload failed.
    const QString &error() const { return m_error; }
    // The address once uploaded; a retry of a failed turn does not upload it again.
    const std::optional<QString> &uploadedUrl() const { return m_uploadedUrl; }

    void setProgress(double value);
    void setError(const QString &error);
    void setUploadedUrl(const QString &url);

Q_SIGNALS:
    void changed();

private:
    double m_progress = 0;
    QString m_error;
    std::optional<QString> m_uploadedUrl;
};
using AgentAttachmentPtr = std::shared_ptr<AgentAttachment>;
