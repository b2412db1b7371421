#pragma once
// Every way of quitting passes the exit guard, so that running uploads and
// unfinished media exports are never dropped without the user's consent.
//
// The guard knows the two queues only through `ExitQueues` (the program start
// fills it from the upload queue and the export queue; tests hand in fakes).
// Unsaved work of the views comes first: its question (save, drop, stay) must
// end in saved or dropped before the queues are looked at.
// `confirmExit` answers at once when nothing runs, otherwise shows one exit
// dialog; "暂停并退出" pauses the uploads, then awaits the export queue's pause
// (which writes its resume records) and the uploads' settling (their resume
// records; 2 s at most), and from then on every request passes.
// A request that arrives while the dialog is up focuses the window and stays.
//
// `WindowExitGuard` routes the window's close button, Ctrl+Q and the
// application's quit request through the guard: all are refused at first, then
// the usage events are flushed (2 s at most), the guard is asked, and only a
// yes ends the program. A window destroyed without a close request (nothing
// left to ask over) ends the program too, so no process runs on without a
// window. UI thread only.

#include "desktop/app/workbench/unsaved_work.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QKeySequence;
class QWidget;

// One export task that still has work, as the exit dialog tells it.
struct ExportLeft {
    QString catName;
    int pendingCount = 0;
    int retryableFailed = 0;
};

struct ExitQueues {
    std::function<bool()> uploadsActive = [] { return false; };
    std::function<int()> uploadCount = [] { return 0; };
    std::function<QList<ExportLeft>()> unfinishedExports = [] { return QList<ExportLeft>{}; };
    // Pauses large multipart uploads so they resume and cancels the rest as soon as
    // it is called; completes once their resume records are written.
    std::function<QCoro::Task<>()> pauseUploads = []() -> QCoro::Task<> { co_return; };
    // Pauses the exports and stores their queue; bounded by the export queue itself.
    std::function<QCoro::Task<>()> pauseExports = []() -> QCoro::Task<> { co_return; };
    // Work of the views that is not stored yet; asked about (save, drop, stay) before the rest.
    std::function<QList<UnsavedWork>()> unsavedWork = [] { return QList<UnsavedWork>{}; };
};

// What the exit dialog says; nothing when the program may leave at once.
struct ExitPrompt {
    QString title;
    QStringList lines;
    QString stayLabel;
    QString leaveLabel = QStringLiteral("暂停并退出");

    QString body() const { return lines.join(QStringLiteral("\n\n")); }
};

// One answer of a question dialog: its text button and the value the dialog then gives.
struct QuestionChoice {
    QString label;
    QColor color;
    QString name; // the button's object name
    QVariant result;
};

// A small modal question over `window` (title, body, text buttons at the right in the order
// given); gives the chosen button's value, nothing when it was dismissed (Escape, the barrier).
// The dialog, its title and its body are named `name` followed by "Dialog", "Title" and "Body".
QCoro::Task<QVariant> showQuestion(QWidget *window, QString name, QString title, QString body,
                                   QList<QuestionChoice> choices);

std::optional<ExitPrompt> exitPromptFor(bool uploadsActive, int uploadCount, const QList<ExportLeft> &exports);

class ExitGuard : public QObject {
    Q_OBJECT
public:
    // `window` is focused when a second request meets the open dialog and hosts the dialog.
    ExitGuard(ExitQueues queues, QWidget *window, QObject *parent = nullptr);
    ~ExitGuard() override;

    static constexpr int kUploadSettleMs = 2000;

    bool exitConfirmed() const { return m_exitConfirmed; }
    bool dialogOpen() const { return m_dialogOpen; }

    // True when the process may exit now.
    QCoro::Task<bool> confirmExit();

    // Shows the dialog and gives true for "暂停并退出"; any other close is no result.
    // Tests replace it to answer without a window.
    using PromptShower = std::function<QCoro::Task<QVariant>(QWidget *window, ExitPrompt prompt)>;
    void setPromptShower(PromptShower shower) { m_show = std::move(shower); }
    static QCoro::Task<QVariant> showExitDialog(QWidget *window, ExitPrompt prompt);

Q_SIGNALS:
    void dialogOpenChanged(bool open);

private:
    struct OpenQuestion;
    void setDialogOpen(bool open);
    void focusWindow();
    ExitQueues m_queues;
    QPointer<QWidget> m_window;
    PromptShower m_show;
    bool m_exitConfirmed = false;
    bool m_dialogOpen = false;
};

// Holds the window's close button and the application's quit request until the
// guard has answered yes, then leaves through `leave` (by default: quit).
class WindowExitGuard : public QObject {
    Q_OBJECT
public:
    WindowExitGuard(ExitGuard &guard, QWidget *window, QObject *parent = nullptr);

    std::function<void()> leave;
    // Flushes the usage events before asking; bounded by `flushLimitMs`.
    std::function<QCoro::Task<>()> flush;
    int flushLimitMs = 2000;

    bool leaving() const { return m_leaving; }
    // The close path: flush (bounded), ask, leave on yes.
    QCoro::Task<bool> requestExit();
    // The keys that ask to quit, bound on the window (Ctrl+Q).
    static QKeySequence quitKeys();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ExitGuard &m_guard;
    QPointer<QWidget> m_window;
    bool m_leaving = false;
};

// Completes when `task` has, or after `ms`, whichever comes first; true when the task finished.
QCoro::Task<bool> waitAtMost(QCoro::Task<> task, int ms);
