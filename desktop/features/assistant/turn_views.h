#pragma once
// The assistant's side of the thread: a reply (its reasoning while it thinks,
// then the Markdown text with the reasoning folded above it), a failed answer
// with its retry, and one tool call (a status row, the confirmation card while
// the call waits for the user, the artifact card once it is done). Each view
// watches its record and redraws on its change signal; the actions go to the
// workbench controller it is given.

#include "desktop/app/assistant/agent_turns.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class AgentMarkdown;
class QLabel;
class QTimer;
class QVariantAnimation;
class WorkbenchController;

class AgentTextView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThinkingTail = 260;
    AgentTextView(AgentTextTurnPtr turn, QWidget *parent = nullptr);
    const AgentTextTurnPtr &turn() const { return m_turn; }
    // What shows now: "thinking", "connecting" or "reply".
    QString mode() const { return m_mode; }
    AgentMarkdown *markdown() const { return m_markdown; }

private:
    void refresh();
    void build(const QString &mode);
    void renderText();

    AgentTextTurnPtr m_turn;
    // A long reply renders slower than it streams: while it streams, a render
    // waits three times as long as the last one took, so the window keeps answering.
    QElapsedTimer m_sinceRender;
    qint64 m_lastRenderMs = 0;
    QTimer *m_later = nullptr;
    QString m_mode;
    QLabel *m_thinking = nullptr; // the reasoning's tail, or the unfolded reasoning
    QWidget *m_foldBody = nullptr;
    QLabel *m_caret = nullptr;
    QLabel *m_interrupted = nullptr;
    AgentMarkdown *m_markdown = nullptr;
    QWidget *m_content = nullptr;
};

class ErrorTurnView : public QWidget {
    Q_OBJECT
public:
    ErrorTurnView(std::shared_ptr<ErrorTurn> turn, WorkbenchController &controller, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::shared_ptr<ErrorTurn> m_turn;
};

class ToolTurnView : public QWidget {
    Q_OBJECT
public:
    ToolTurnView(ToolTurnPtr turn, WorkbenchController &controller, QWidget *parent = nullptr);
    const ToolTurnPtr &turn() const { return m_turn; }
    // The link's text at the end of a finished row; empty when none shows.
    QString linkText() const;
    void followLink();
    // The running row's text: the progress, else the tool's own progress text.
    QString runningText() const;

private:
    void rebuild();
    QWidget *pendingCard();
    QWidget *statusRow();

    ToolTurnPtr m_turn;
    QPointer<WorkbenchController> m_controller;
    ToolPhase m_builtPhase = ToolPhase::running;
    QString m_builtRisk;
    bool m_built = false;
    QWidget *m_content = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_status = nullptr;
    // The row's status mark, kept while the phase stays: a result sets several fields one
    // after the other, and a mark made anew at each would cut its pop short.
    QPointer<QWidget> m_mark;
};
