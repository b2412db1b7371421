/*
 * Checks that the program asks before it exits while uploads or exports are unfinished, and pauses
 * them once the answer is yes. FakeQueues supplies the amount of work and logs the pauses, while
 * ScriptedPrompt takes the dialog's place and holds its answer back until a test releases it. A
 * typical test starts ExitGuard::confirmExit(), looks at the guard while the question is open,
 * then awaits the result. The last two reach the guard through WindowExitGuard, by closing the
 * window or pressing Ctrl+Q.
 */
#include "desktop/kit/overlay/desktop_dialog.h"
#include "shared/core/async/signal_relay.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/shell/exit_guard.h"
#include "desktop/theme/at.h"
#include "tests/support/await.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

using mewstead::test::await;
using mewstead::test::showExposed;

namespace {

// Fake queues that log what the guard asks of them.
struct FakeQueues {
    // Pausing does not lower this count, so work is still left after a confirmed exit.
    int uploads = 0;
    QList<ExportLeft> exports;
    QStringList log;
    int exportPauseMs = 0;

    // The callbacks capture this and read the fields at each call, so amounts may change later,
    // but the struct must stay in place and outlive the guard.
    ExitQueues queues()
    {
        ExitQueues q;
        q.uploadsActive = [this] { return uploads > 0; };
        q.uploadCount = [this] { return uploads; };
        q.unfinishedExports = [this] { return exports; };
        // One line is logged before the sleep and one after it, which shows whether the guard
        // starts the export pause while uploads are still settling.
        q.pauseUploads = [this]() -> QCoro::Task<> {
            log << QStringLiteral("uploads paused");
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            log << QStringLiteral("uploads settled");
        };
        q.pauseExports = [this]() -> QCoro::Task<> {
            log << QStringLiteral("exports paused");
            if (exportPauseMs > 0)
                co_await QCoro::sleepFor(std::chrono::milliseconds(exportPauseMs));
            log << QStringLiteral("exports stored");
        };
        return q;
    }
};

// Each task has 4 and 1 in its two counts, which the prompt adds up to 5 items left. The first is
// named 豆豆, the name the prompt texts show; the others become 猫1, 猫2 and so on.
QList<ExportLeft> exportTasks(int count)
{
    QList<ExportLeft> list;
    for (int i = 0; i < count; ++i)
        list.append(ExportLeft{i == 0 ? QStringLiteral("豆豆") : QStringLiteral("猫%1").arg(i), 4, 1});
    return list;
}

// Answers the dialog with a scripted result once it is released.
struct ScriptedPrompt {
    QList<ExitPrompt> shown;
    bool released = false;
    // Read after the release. true means leave; false and an invalid QVariant, which stands for a
    // dismissed dialog, mean stay.
    QVariant answer;

    // The coroutine records the question, then polls every 5 ms until released is true. That wait
    // hands control back to the test with the question open; if released is set beforehand, it
    // answers without suspending.
    ExitGuard::PromptShower shower()
    {
        return [this](QWidget *, ExitPrompt prompt) -> QCoro::Task<QVariant> {
            shown.append(prompt);
            while (!released)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            const QVariant given = answer; // a copy: co_return of a member moves from it
            co_return given;
        };
    }
};

// Starts with a space because the rows put the upload count in front of it.
const QString kUploadLine = QStringLiteral(
    " 个任务正在上传。直接退出会暂停任务;大文件已传部分不会丢 —— 下次把同一文件再拖进来,会自动从断点继续。");

} // namespace

class TestExitGuard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    void prompt_data()
    {
        QTest::addColumn<int>("uploads");
        QTest::addColumn<int>("exportCount");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stay");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("uploads only")
            << 2 << 0 << QStringLiteral("仍有上传进行中") << QStringLiteral("继续上传")
            << QStringList{QStringLiteral("2") + kUploadLine};
        QTest::newRow("one export") << 0 << 1 << QStringLiteral("还有没导完的") << QStringLiteral("先不退出")
                                    << QStringList{QStringLiteral(
                                           "导出到「豆豆」还有 5 项没导完。退出会暂停,下次打开接着导。")};
        // Three tasks of 4 + 1 items give 15, and the text names the first task and the number of
        // tasks.
        QTest::newRow("three exports")
            << 0 << 3 << QStringLiteral("还有没导完的") << QStringLiteral("先不退出")
            << QStringList{QStringLiteral("导出到「豆豆」等 3 个任务还有 15 项没导完。退出会暂停,下次打开接着导。")};
        QTest::newRow("both") << 1 << 1 << QStringLiteral("还有上传和导出没做完") << QStringLiteral("先不退出")
                              << QStringList{QStringLiteral("1") + kUploadLine,
                                             QStringLiteral(
                                                 "导出到「豆豆」还有 5 项没导完。退出会暂停,下次打开接着导。")};
    }
    void prompt()
    {
        QFETCH(int, uploads);
        QFETCH(int, exportCount);
        QFETCH(QString, title);
        QFETCH(QString, stay);
        QFETCH(QStringList, lines);
        const auto p = exitPromptFor(uploads > 0, uploads, exportTasks(exportCount));
        QVERIFY(p);
        QCOMPARE(p->title, title);
        QCOMPARE(p->stayLabel, stay);
        QCOMPARE(p->leaveLabel, QStringLiteral("暂停并退出"));
        QCOMPARE(p->lines, lines);
        QCOMPARE(p->body(), lines.join(QStringLiteral("\n\n")));
    }

    void nothingRunningExitsAtOnce()
    {
        FakeQueues fake;
        ScriptedPrompt script;
        ExitGuard guard(fake.queues(), nullptr);
        guard.setPromptShower(script.shower());
        QVERIFY(await(guard.confirmExit()));
        QVERIFY(script.shown.isEmpty());
        // Passing because nothing runs does not count as a confirmed exit, so this flag stays
        // false.
        QVERIFY(!guard.exitConfirmed());
        QVERIFY(fake.log.isEmpty());
    }

    void secondRequestWhileOpenStays()
    {
        FakeQueues fake;
        fake.uploads = 1;
        ScriptedPrompt script;
        ExitGuard guard(fake.queues(), nullptr);
        guard.setPromptShower(script.shower());
        // A QCoro task starts running when called, so the question is already open on the next
        // line without an event loop turn.
        auto first = guard.confirmExit();
        QVERIFY(guard.dialogOpen());
        // A close and a quit request meet the open dialog.
        QVERIFY(!await(guard.confirmExit()));
        QVERIFY(!await(guard.confirmExit()));
        QCOMPARE(script.shown.size(), 1);
        script.answer = QVariant(); // dismissed: counts as staying
        script.released = true;
        QVERIFY(!await(std::move(first)));
        QVERIFY(!guard.dialogOpen());
        QVERIFY(!guard.exitConfirmed());
        QVERIFY(fake.log.isEmpty());
    }

    void leavingPausesUploadsBeforeExports()
    {
        FakeQueues fake;
        fake.uploads = 3;
        fake.exports = exportTasks(1);
        // Longer than the 5 ms upload pause, so "uploads settled" is logged before "exports
        // stored".
        fake.exportPauseMs = 20;
        ScriptedPrompt script;
        script.answer = true;
        script.released = true;
        ExitGuard guard(fake.queues(), nullptr);
        guard.setPromptShower(script.shower());
        QVERIFY(await(guard.confirmExit()));
        // Exports are told to pause while uploads are still settling; uploads settle after about 5
        // ms and exports after about 20 ms. All four entries are present here, so confirmExit()
        // waited for both.
        QCOMPARE(fake.log, (QStringList{QStringLiteral("uploads paused"), QStringLiteral("exports paused"),
                                        QStringLiteral("uploads settled"), QStringLiteral("exports stored")}));
        QVERIFY(guard.exitConfirmed());
        // From now on every request passes, without a dialog, even with work left.
        QVERIFY(await(guard.confirmExit()));
        QCOMPARE(script.shown.size(), 1);
    }

    void failingDialogClearsOpenFlag()
    {
        FakeQueues fake;
        fake.uploads = 1;
        ExitGuard guard(fake.queues(), nullptr);
        guard.setPromptShower([](QWidget *, ExitPrompt) -> QCoro::Task<QVariant> {
            throw std::runtime_error("no window");
            // Never reached, but it makes the lambda a coroutine, so the exception is kept in the
            // task and thrown where the task is awaited instead of at the call.
            co_return QVariant();
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(guard.confirmExit()));
        // A flag left set would have later exit requests turned down, as happens in
        // secondRequestWhileOpenStays.
        QVERIFY(!guard.dialogOpen());
    }

    // The real dialog: texts, both buttons, and a click outside it.
    void dialogOnWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("stay button") << QStringLiteral("exitStay") << false;
        QTest::newRow("outside") << QStringLiteral("outside") << false;
        QTest::newRow("escape") << QStringLiteral("escape") << false;
        QTest::newRow("leave button") << QStringLiteral("exitLeave") << true;
    }
    void dialogOnWindow()
    {
        QFETCH(QString, how);
        QFETCH(bool, leaves);
        mewstead::test::OverlayWindow win({.size = QSize(900, 640)});
        QWidget &window = win.w;
        FakeQueues fake;
        fake.uploads = 2;
        ExitGuard guard(fake.queues(), &window);
        auto answer = guard.confirmExit();
        // confirmExit() has already run up to its first wait, so the dialog exists as a child of
        // the window here; becoming visible may take further event loop turns.
        QWidget *dialog = window.findChild<QWidget *>(QStringLiteral("exitDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("exitTitle"))->text(), QStringLiteral("仍有上传进行中"));
        QWidget *stay = dialog->findChild<QWidget *>(QStringLiteral("exitStay"));
        QWidget *leave = dialog->findChild<QWidget *>(QStringLiteral("exitLeave"));
        QCOMPARE(stay->accessibleName(), QStringLiteral("继续上传"));
        QCOMPARE(leave->accessibleName(), QStringLiteral("暂停并退出"));
        // Stay first, leave second.
        QVERIFY(stay->mapTo(dialog, QPoint()).x() < leave->mapTo(dialog, QPoint()).x());
        if (how == QLatin1String("outside")) {
            // Clicks go to the native window, not to a widget, so Qt picks the receiver by
            // position as it does for real input. This point lies near the top left corner, clear
            // of the dialog.
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            QWidget *button = dialog->findChild<QWidget *>(how);
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->mapTo(&window, button->rect().center()));
        }
        QCOMPARE(await(std::move(answer)), leaves);
        QCOMPARE(guard.exitConfirmed(), leaves);
        QCOMPARE(fake.log.contains(QStringLiteral("uploads paused")), leaves);
    }

    // The window's close button goes through the guard; only a yes leaves.
    void closeButtonAsksFirst()
    {
        QWidget window;
        QVERIFY(showExposed(window, QSize(900, 640)));
        FakeQueues fake;
        fake.uploads = 1;
        ScriptedPrompt script;
        ExitGuard guard(fake.queues(), &window);
        guard.setPromptShower(script.shower());
        WindowExitGuard closer(guard, &window);
        int left = 0;
        int flushed = 0;
        closer.leave = [&left] { ++left; };
        // A flush that never ends holds the exit for its limit only.
        closer.flushLimitMs = 30;
        SignalRelay flushEnds;
        bool flushEnded = false;
        closer.flush = [&flushed, &flushEnds, &flushEnded]() -> QCoro::Task<> {
            ++flushed;
            co_await qCoro(&flushEnds, &SignalRelay::fired);
            flushEnded = true;
        };
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QTRY_COMPARE(script.shown.size(), 1);
        // The flush has begun by the time the question is up, before any answer is given.
        QCOMPARE(flushed, 1);
        script.answer = true;
        script.released = true;
        QTRY_COMPARE(left, 1);
        QVERIFY(closer.leaving());
        QVERIFY(window.close()); // now the close passes
        // The flush the exit stopped waiting for still ends, leaving nothing behind.
        Q_EMIT flushEnds.fired();
        // The flush coroutine writes to flushEnded by reference, so it has to end before this
        // function returns.
        QTRY_VERIFY(flushEnded);
    }

    // Ctrl+Q asks as the close button does, from wherever the focus is; a window destroyed
    // without a close request ends the program rather than leave it running without one.
    void ctrlQAsksAndAWindowGoneLeaves()
    {
        auto *window = new QWidget;
        auto *field = new QLineEdit(window);
        QVERIFY(showExposed(*window, QSize(900, 640)));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        field->setFocus();
        FakeQueues fake;
        fake.uploads = 1;
        ScriptedPrompt script;
        ExitGuard guard(fake.queues(), window);
        guard.setPromptShower(script.shower());
        WindowExitGuard closer(guard, window);
        int left = 0;
        closer.leave = [&left] { ++left; };
        QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
        QTRY_COMPARE(script.shown.size(), 1);
        QCOMPARE(left, 0);
        script.answer = false;
        script.released = true;
        // Once that question has ended without a yes, the next Ctrl+Q asks again; nothing left.
        QTRY_VERIFY([&] {
            // QTRY_VERIFY evaluates this again on each try. The first question may end some 5 ms
            // after the release, and a key pressed before that opens no new one, so one press
            // might not be enough. released is still true, so the second question gets its false
            // without a wait.
            QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
            return script.shown.size() >= 2;
        }());
        QTRY_VERIFY(!closer.leaving());
        QCOMPARE(left, 0);
        QVERIFY(window->isVisible());

        delete window;
        // Deleting a widget sends no close event; leave has run by the time delete returns,
        // without a turn of the event loop and with an upload still active.
        QCOMPARE(left, 1);
        QVERIFY(closer.leaving());
    }
};

MEWSTEAD_TEST(TestExitGuard)
#include "test_exit_guard.moc"
