#pragma once
// The input area at the bottom of the assistant panel: a text input that grows
// to six lines, an attach button, and a send button that turns into stop while
// an answer runs; above them the chips of the files waiting to go with the
// next message. Files come from the picker or are dropped on the composer (a
// drop the quick-drop panel takes is left to it); the controller's
// `addDroppedPaths` sorts and refuses them and names what it refused.
//
// Keys of the input, in order: with a tool call waiting for the user,
// Ctrl/Cmd+Enter approves it and Escape refuses it; Enter without Shift sends
// (it never breaks the line; Shift+Enter does); Up in an empty input and Down
// in a non-empty one recall earlier prompts. An Enter that commits an input
// method's composition only commits it.

#include "desktop/app/assistant/agent_turns.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QKeyEvent;
class WorkbenchController;
class FlowLayout;

class ComposerInput : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 6;
    explicit ComposerInput(QWidget *parent = nullptr);
    // Asked first with every key press; true: the key is taken.
    std::function<bool(QKeyEvent *)> onKey;
    bool composing() const { return m_composing; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The hint in full; the one shown is cut to the input's one line.
    static QString hint();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void fitHeight();
    void fitHint();
    bool m_composing = false;
};

class Composer : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onSend;
        std::function<void()> onHistPrev;
        std::function<void()> onHistNext;
    };
    // The file picker; tests replace it. Nothing: cancelled. Throws when no picker can be shown.
    using Picker = std::function<QCoro::Task<std::optional<QStringList>>(QWidget *context)>;
    static Picker &picker();
    static constexpr int kSnackMs = 2000;

    Composer(WorkbenchController &controller, Callbacks callbacks, QWidget *parent = nullptr);

    ComposerInput *input() const { return m_input; }
    bool dragOver() const { return m_dragOver; }
    // The key rules above; true: the key was taken.
    bool handleKey(QKeyEvent *e);
    QCoro::Task<> pickAttachments();
    // Whether the send button takes a click now.
    bool canSend() const;
    // The last message shown at the bottom of the window after a drop.
    const QString &lastSnack() const { return m_lastSnack; }

protected:
    void paintEvent(QPaintEvent *) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void setDragOver(bool on);
    void rebuildButton();
    void rebuildChips();
    QWidget *chip(const AgentAttachmentPtr &attachment);
    QCoro::Task<> addPaths(QList<QPair<QString, QString>> pairs, bool asSnack);
    void showSnack(const QString &text);

    QPointer<WorkbenchController> m_controller;
    Callbacks m_cb;
    ComposerInput *m_input = nullptr;
    QWidget *m_box = nullptr;
    QWidget *m_chips = nullptr;
    FlowLayout *m_chipFlow = nullptr;
    QHBoxLayout *m_buttonSlot = nullptr;
    QWidget *m_button = nullptr;
    QString m_buttonKey;
    bool m_dragOver = false;
    QString m_lastSnack;
};

// One chip of a waiting file: its kind's icon (a warning after a failed
// upload), the name, and a progress ring while it uploads or a close mark.
class AttachmentChip : public QWidget {
    Q_OBJECT
public:
    AttachmentChip(AgentAttachmentPtr attachment, std::function<void()> onRemove, QWidget *parent = nullptr);
    bool failed() const { return !m_attachment->error().isEmpty(); }
    bool uploading() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void rebuild();
    AgentAttachmentPtr m_attachment;
    std::function<void()> m_onRemove;
    QWidget *m_content = nullptr;
};
