/*
 * Decides whether the program may quit, asking the user while work is unfinished. The event filter
 * refuses a Close or Quit event and turns it into requestExit(), which runs the bounded flush and
 * then confirmExit(). That settles unsaved work, turns the state of the queues into a prompt,
 * shows it and, on consent, pauses both queues. m_dialogOpen marks a question that is up, and
 * m_leaving lets the events of the final exit through. The waits are coroutine suspensions during
 * which either guard can be destroyed, so QPointer copies are checked before members are used
 * again.
 */
#include "desktop/shell/exit_guard.h"

#include <QKeySequence>
#include <QShortcut>

#include "desktop/shell/unsaved_guard.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFuture>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPromise>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorofuture.h>

std::optional<ExitPrompt> exitPromptFor(bool uploadsActive, int uploadCount, const QList<ExportLeft> &exports)
{
    if (!uploadsActive && exports.isEmpty())
        return std::nullopt;
    ExitPrompt p;
    if (uploadsActive)
        p.lines << QString::number(uploadCount)
                       + QStringLiteral(" 个任务正在上传。直接退出会暂停任务;大文件已传部分不会丢 —— "
                                        "下次把同一文件再拖进来,会自动从断点继续。");
    if (!exports.isEmpty()) {
        // Pending and retryable items of all exports are added up in 64 bits, while only the first
        // task is named: two exports with 3 + 1 and 5 + 0 items give the first one's name, a count
        // of 2 tasks and 9 items.
        qint64 left = 0;
        for (const ExportLeft &e : exports)
            left += qint64(e.pendingCount) + e.retryableFailed;
        QString line = QStringLiteral("导出到「") + exports.first().catName + QStringLiteral("」");
        if (exports.size() >= 2)
            line += QStringLiteral("等 ") + QString::number(exports.size()) + QStringLiteral(" 个任务");
        line += QStringLiteral("还有 ") + QString::number(left)
                + QStringLiteral(" 项没导完。退出会暂停,下次打开接着导") + QStringLiteral("。");
        p.lines << line;
    }
    if (uploadsActive && !exports.isEmpty())
        p.title = QStringLiteral("还有上传和导出没做完");
    else if (!exports.isEmpty())
        p.title = QStringLiteral("还有没导完的");
    else
        p.title = QStringLiteral("仍有上传进行中");
    p.stayLabel = uploadsActive && exports.isEmpty() ? QStringLiteral("继续上传") : QStringLiteral("先不退出");
    return p;
}

// Runs the task in a detached coroutine and races it against a timer; whichever calls settle()
// first fixes the answer. The loser is not cancelled: after a timeout the task keeps running on
// its own. True means that the task ended, even by an exception.
QCoro::Task<bool> waitAtMost(QCoro::Task<> task, int ms)
{
    struct Race {
        QPromise<bool> promise;
        bool settled = false;
        void settle(bool finished)
        {
            // The timer still fires after the task has finished, and the task may end after the
            // timeout; the second call must not add another result to a finished promise.
            if (settled)
                return;
            settled = true;
            promise.addResult(finished);
            promise.finish();
        }
    };
    auto race = std::make_shared<Race>();
    race->promise.start();
    QFuture<bool> answer = race->promise.future();
    QTimer::singleShot(ms, [race] { race->settle(false); });
    // Task and race are parameters, not captures, because a coroutine's frame keeps its
    // parameters, while captures would go with the lambda object when its scope ends.
    auto run = [](QCoro::Task<> t, std::shared_ptr<Race> r) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            // Settling before the rethrow ends the wait at once; the exception goes on into the
            // detached coroutine and does not reach the caller of waitAtMost().
            r->settle(true);
            throw;
        }
        r->settle(true);
    };
    async::detach(run(std::move(task), race));
    co_await answer;
    co_return answer.result();
}

namespace {

QFont sized(qreal px, int weight = 400)
{
    QFont f = AT::baseFont();
    f.setPixelSize(qRound(px));
    f.setWeight(QFont::Weight(weight));
    return f;
}

class TextButton : public QWidget {
public:
    // Only the look of a button: QuestionView wraps it in a Clickable, which carries the action.
    // The plain text format keeps a label with angle brackets from being read as markup.
    TextButton(const QString &label, const QColor &color)
    {
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(14, 8, 14, 8);
        auto *t = new QLabel(label);
        t->setTextFormat(Qt::PlainText);
        t->setFont(sized(13, 600));
        QPalette pal = t->palette();
        pal.setColor(QPalette::WindowText, color);
        t->setPalette(pal);
        l->addWidget(t);
    }
};

class QuestionView : public QWidget {
public:
    QuestionView(const QString &name, const QString &titleText, const QString &bodyText,
                 const QList<QuestionChoice> &choices, DialogRoute *route)
    {
        setObjectName(name + QStringLiteral("Dialog"));
        setMaximumWidth(400);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(24, 22, 16, 12);
        col->setSpacing(0);
        auto *title = new QLabel(titleText);
        title->setObjectName(name + QStringLiteral("Title"));
        title->setTextFormat(Qt::PlainText);
        title->setFont(sized(15, 600));
        QPalette pal = title->palette();
        pal.setColor(QPalette::WindowText, AT::text);
        title->setPalette(pal);
        col->addWidget(title);
        col->addSpacing(12);
        auto *body = new FittedText(bodyText, sized(13), AT::textMut, nullptr, 1.6, Qt::AlignLeft);
        body->setObjectName(name + QStringLiteral("Body"));
        auto *bodyRow = new QHBoxLayout;
        // Together with the column's right margin of 16 this gives the body 24 px, the same as on
        // the left, while the buttons may reach further out.
        bodyRow->setContentsMargins(0, 0, 8, 0);
        bodyRow->addWidget(body);
        col->addLayout(bodyRow);
        col->addSpacing(16);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(4);
        buttons->addStretch(1);
        for (const QuestionChoice &choice : choices) {
            const QVariant result = choice.result;
            auto *button = new Clickable(new TextButton(choice.label, choice.color), [route, result] { route->pop(result); });
            button->setObjectName(choice.name);
            button->setAccessibleName(choice.label);
            buttons->addWidget(button);
        }
        col->addLayout(buttons);
        escDismissible(this);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return layout()->totalHeightForWidth(w); }
    QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::surface);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

} // namespace

ExitGuard::ExitGuard(ExitQueues queues, QWidget *window, QObject *parent)
    : QObject(parent), m_queues(std::move(queues)), m_window(window), m_show(&ExitGuard::showExitDialog)
{
}

ExitGuard::~ExitGuard() = default;

QCoro::Task<QVariant> showQuestion(QWidget *window, QString name, QString title, QString body,
                                   QList<QuestionChoice> choices)
{
    // Without a window nothing can be asked. The empty value counts as no consent in
    // confirmExit(), which then answers false.
    if (!window)
        co_return QVariant();
    DialogBuilder builder = [name, title, body, choices](DialogRoute *route) -> QWidget * {
        return new QuestionView(name, title, body, choices, route);
    };
    QCoro::Task<QVariant> showing = showDesktopDialog(window, std::move(builder));
    const QVariant result = co_await std::move(showing);
    co_return result;
}

QCoro::Task<QVariant> ExitGuard::showExitDialog(QWidget *window, ExitPrompt prompt)
{
    // Staying gives false and a dismissed dialog an invalid value; confirmExit() treats both as a
    // no and goes on only with true.
    const QList<QuestionChoice> choices{{prompt.stayLabel, AT::accent, QStringLiteral("exitStay"), false},
                                        {prompt.leaveLabel, AT::rose, QStringLiteral("exitLeave"), true}};
    QCoro::Task<QVariant> showing =
        showQuestion(window, QStringLiteral("exit"), prompt.title, prompt.body(), choices);
    const QVariant result = co_await std::move(showing);
    co_return result;
}

// `dialogOpen` for as long as one question of the guard is up, a failure to show it included.
struct ExitGuard::OpenQuestion {
    // Weak, because the guard can be destroyed while the question is still up, and the destructor
    // would then write to a dead object.
    QPointer<ExitGuard> guard;
    explicit OpenQuestion(ExitGuard *g) : guard(g) { g->setDialogOpen(true); }
    ~OpenQuestion()
    {
        if (guard)
            guard->setDialogOpen(false);
    }
};

void ExitGuard::setDialogOpen(bool open)
{
    m_dialogOpen = open;
    Q_EMIT dialogOpenChanged(open);
}

void ExitGuard::focusWindow()
{
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
}

QCoro::Task<bool> ExitGuard::confirmExit()
{
    // Set only after the user agreed and the pauses were awaited. A yes given because nothing was
    // running does not set it, so a later request looks at the queues again.
    if (m_exitConfirmed)
        co_return true;
    QPointer<ExitGuard> self(this);
    if (QList<UnsavedWork> works = m_queues.unsavedWork(); !works.isEmpty()) {
        if (m_dialogOpen) {
            focusWindow();
            co_return false;
        }
        bool free = false;
        {
            // The inner block ends the question, and emits dialogOpenChanged(false), before self
            // is checked, so a guard deleted by a slot of that signal is noticed too.
            const OpenQuestion open(this);
            QCoro::Task<bool> settling = settleUnsaved(m_window.data(), std::move(works));
            free = co_await std::move(settling);
        }
        if (!self || !free)
            co_return false;
    }
    // Read only after the unsaved work is settled, since the queues may have moved on while that
    // question was up.
    const bool uploads = m_queues.uploadsActive();
    const QList<ExportLeft> exports = m_queues.unfinishedExports();
    const std::optional<ExitPrompt> prompt = exitPromptFor(uploads, uploads ? m_queues.uploadCount() : 0, exports);
    if (!prompt)
        co_return true;
    // With no unsaved work the earlier check was skipped, so a question left open by a previous
    // request is met here.
    if (m_dialogOpen) {
        focusWindow();
        co_return false;
    }
    QVariant answer;
    {
        const OpenQuestion open(this);
        QWidget *window = m_window.data();
        const ExitPrompt shown = *prompt;
        QCoro::Task<QVariant> showing = m_show(window, shown);
        answer = co_await std::move(showing);
    }
    if (!self)
        co_return false;
    if (!(answer.isValid() && answer.toBool()))
        co_return false;
    // The uploads pause the moment this is called, before the exports; their
    // resume records are awaited after the exports' pause.
    QCoro::Task<> uploadsPausing = m_queues.pauseUploads();
    co_await m_queues.pauseExports();
    // The limit of kUploadSettleMs starts only here, after the exports are paused, and the result
    // is ignored: uploads that settle late do not hold up the exit.
    QCoro::Task<bool> settling = waitAtMost(std::move(uploadsPausing), kUploadSettleMs);
    co_await std::move(settling);
    if (self)
        m_exitConfirmed = true;
    co_return true;
}

// ---- window and application ----

WindowExitGuard::WindowExitGuard(ExitGuard &guard, QWidget *window, QObject *parent)
    : QObject(parent), m_guard(guard), m_window(window)
{
    leave = [] { QCoreApplication::quit(); };
    if (window) {
        window->installEventFilter(this);
        // Ctrl+Q asks as the close button does, wherever the focus is in the program.
        auto *quit = new QShortcut(quitKeys(), window);
        quit->setContext(Qt::ApplicationShortcut);
        connect(quit, &QShortcut::activated, this, [this] {
            if (m_window && !m_leaving)
                m_window->close();
        });
        // Gone without a close request: nothing is left to ask over, and the program ends
        // rather than run on without a window. The context is the application, since this
        // guard may be the window's own child, gone before the window tells it is destroyed.
        QPointer<WindowExitGuard> self(this);
        connect(window, &QObject::destroyed, QCoreApplication::instance(), [self] {
            if (self && self->m_leaving)
                return;
            if (self) {
                // Marked before leave() runs, so that a Quit event it brings about passes the
                // filter instead of being refused.
                self->m_leaving = true;
                if (self->leave)
                    self->leave();
                return;
            }
            QCoreApplication::quit();
        });
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QKeySequence WindowExitGuard::quitKeys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Q);
}

QCoro::Task<bool> WindowExitGuard::requestExit()
{
    QPointer<WindowExitGuard> self(this);
    if (flush) {
        const int limit = flushLimitMs;
        QCoro::Task<> flushing = flush();
        QCoro::Task<bool> bounded = waitAtMost(std::move(flushing), limit);
        // Whether the flush finished or timed out makes no difference; the question comes next
        // either way.
        co_await std::move(bounded);
        if (!self)
            co_return false;
    }
    const bool ok = co_await m_guard.confirmExit();
    if (!self || !ok)
        co_return false;
    // From here on the filter lets Close and Quit pass. After a no m_leaving stays false, so the
    // next attempt goes through flush and question again.
    m_leaving = true;
    if (leave)
        leave();
    co_return true;
}

bool WindowExitGuard::eventFilter(QObject *watched, QEvent *event)
{
    const bool close = event->type() == QEvent::Close && watched == m_window.data();
    const bool quit = event->type() == QEvent::Quit && watched == QCoreApplication::instance();
    if ((close || quit) && !m_leaving) {
        // An event handler cannot wait for the answer, so the event is refused at once; after a
        // yes, leave() starts the exit anew.
        event->ignore();
        async::detach(requestExit());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
