#pragma once
// The assistant's side panel, a 420-px column at the right of the workbench
// page: a header (badge, title, history, new conversation, collapse), the
// thread of the controller's conversation (or the mascot and a hint while it
// is empty), and a footer with the stage-context chip, the quick prompts of
// the current rail module and the composer. Everything goes through the one
// workbench controller; the panel only shows its records.
//
// Following the end: the thread keeps its newest entry in view while `stick`
// is on. Pressing on the list, dragging its bar or turning the wheel lets go;
// coming back within 40 px of the end (after a wheel, once it has rested for
// 350 ms) follows again.

#include "desktop/app/assistant/agent_turns.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class Composer;
class LazyColumn;
class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class RiloMark;
class RiloRig;
class WorkbenchController;

class AgentPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 420;
    static constexpr int kSettleMs = 350;
    static constexpr int kStickSlack = 40;

    explicit AgentPanel(WorkbenchController &controller, QWidget *parent = nullptr);
    ~AgentPanel() override;

    // The prompts of a rail module, in their order.
    static QStringList quickPrompts(const QString &module);

    void send(const std::optional<QString> &text = std::nullopt);
    void histPrev();
    void histNext();
    QCoro::Task<> openSessionList();

    const QStringList &history() const { return m_history; }
    int historyIndex() const { return m_historyIndex; }
    bool stick() const { return m_stick; }
    bool pointerDown() const { return m_pointerDown; }
    bool dragging() const { return m_dragging; }
    Composer *composer() const { return m_composer; }
    QScrollArea *threadArea() const { return m_scroll; }
    RiloMark *mark() const { return m_mark; }
    // The rows of the thread, in its order: a widget per turn, and one for each run of tool
    // turns one after another (a `LazyColumn` of their rows, built as they come near the screen).
    QList<QWidget *> rows() const;
    QList<LazyColumn *> toolRuns() const;
    // About the height of a tool row not built yet (each is measured once built).
    static constexpr int kToolRowHeight = 36;
    // How long a run of tool rows builds rows in one turn of the event loop.
    static constexpr int kToolBuildMs = 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void autoScroll();
    void beginUserScroll();
    void syncStick();
    void setInput(const QString &text);
    void rebuildThread();
    void clearRows();
    void addItem(const ThreadItemPtr &item, bool show);
    void appendTool(LazyColumn *run, const ThreadItemPtr &item);
    void appendRow(int row);
    void removeRow(int row);
    void refreshEmpty();
    void rebuildContext();
    void rebuildPrompts();
    QWidget *rowFor(const ThreadItemPtr &item);
    QWidget *header();

    QPointer<WorkbenchController> m_controller;
    QStringList m_history;
    int m_historyIndex = -1;
    bool m_stick = true;
    bool m_scrollScheduled = false;
    bool m_dragging = false;
    bool m_pointerDown = false;
    bool m_pressHeld = false; // a press on the thread whose release has not come yet
    QTimer *m_settle = nullptr;

    RiloMark *m_mark = nullptr;
    QWidget *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<QWidget> m_viewport;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<int> m_blockOf; // for each turn of the thread, its row in m_rows
    QWidget *m_contextSlot = nullptr;
    QWidget *m_context = nullptr;
    QWidget *m_promptSlot = nullptr;
    QWidget *m_prompts = nullptr;
    QString m_promptsFor;
    Composer *m_composer = nullptr;
};

// The list of earlier conversations; closes with the chosen session's id.
class SessionListSheet : public QWidget {
    Q_OBJECT
public:
    explicit SessionListSheet(WorkbenchController &controller, QWidget *parent = nullptr);
    // "loading", "failed", "empty" or "list".
    const QString &state() const { return m_state; }
    QSize sizeHint() const override;

private:
    QCoro::Task<> load();
    void show(const QString &state, QWidget *body);

    QPointer<WorkbenchController> m_controller;
    QString m_state;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_body = nullptr;
};
