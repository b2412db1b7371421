/*
 * Runs the network diagnosis dialog inside an overlay window with a fake runner in place of real
 * network checks. A test opens the dialog, keeps the task that the call returns, lets the fake run
 * end through GatedRun::finish(), polls until running() turns false and then reads labels,
 * clipboard and toasts. The task is awaited only once the dialog has been told to close, because
 * it does not complete before that. The window and the gated run live in the test body, so they
 * outlast the dialog that uses them.
 */
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/features/account/net_diagnosis_dialog.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/signal_relay.h"
#include "tests/support/await.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorosignal.h>

using mewstead::test::await;

namespace {

// The three steps cover the three outcomes: no value (not run), true (passed) and false (failed).
// The first also has no duration, so a dialog showing this report has three outcome labels but
// only two duration labels.
DiagReport sampleReport()
{
    DiagReport r;
    r.steps = {
        DiagStep{QStringLiteral("系统代理"), std::nullopt, QStringLiteral("未设置"), std::nullopt},
        DiagStep{QStringLiteral("域名解析"), true, QStringLiteral("127.0.0.1"), 12},
        DiagStep{QStringLiteral("直连服务器(TCP 443)"), false, QStringLiteral("连接被拒绝"), 3},
    };
    r.conclusion = QStringLiteral("服务器连不上");
    r.advice = QStringLiteral("稍后再试");
    return r;
}

// What a failing office network gives: every check with its detail, a conclusion that wraps.
DiagReport tallReport()
{
    // Keeps the three sample steps and appends four long ones, seven in all, then replaces the
    // conclusion and the advice with texts long enough to wrap.
    DiagReport r = sampleReport();
    for (int i = 1; i <= 4; ++i)
        r.steps.append(DiagStep{QStringLiteral("代理服务器 %1(HTTP CONNECT)").arg(i), false,
                                QStringLiteral("代理在 10 秒内没有应答:公司网络可能只允许经过登记的代理访问外网,"
                                               "请向网络管理员确认这台电脑的代理设置。"),
                                10000});
    r.conclusion = QStringLiteral("这台电脑经过的代理拦下了到服务器的连接,直连也被防火墙拒绝,所以登录和同步都无法进行。");
    r.advice = QStringLiteral("请把这份诊断结果复制发给网络管理员或客服;换一个网络(例如手机热点)通常能马上恢复。");
    return r;
}

// A run that finishes when the test fires `gate`.
struct GatedRun {
    QTimer gate;
    SignalRelay opened; // QTimer::timeout is a private signal: awaited through a relay
    // Read after the gate has fired, so it can be set at any moment before finish(). It wins over
    // `tall`, as the throw comes before the report is chosen.
    bool fail = false;
    bool tall = false;
    GatedRun()
    {
        // A repeating timer of 0 ms would fire on each pass of the event loop; single shot makes
        // one finish() end one run.
        gate.setSingleShot(true);
        QObject::connect(&gate, &QTimer::timeout, &opened, &SignalRelay::fired);
    }
    NetDiagnosisDialog::Runner runner()
    {
        // The coroutine reaches `fail`, `tall` and `opened` through the captured pointer, so this
        // object must stay where it is and outlive a run that is still waiting.
        return [this]() -> QCoro::Task<DiagReport> {
            // Each call waits for a firing of its own. A second run therefore needs a second
            // finish(), and a firing that comes before the wait has begun is lost.
            co_await qCoro(&opened, &SignalRelay::fired);
            if (fail)
                throw std::runtime_error("probe crashed");
            co_return tall ? tallReport() : sampleReport();
        };
    }
    // Only arms the timer: the run goes on once the event loop spins, which is why callers follow
    // with QTRY_VERIFY or a wait.
    void finish() { gate.start(0); }
};

struct Window : mewstead::test::OverlayWindow {
    Window() : OverlayWindow({.wait = Wait::quiet}) {}
    // The tests take a null result as "no dialog is open".
    NetDiagnosisDialog *dialog() { return opened<NetDiagnosisDialog>(); }
};

} // namespace

class TestNetDiagnosisDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function and each data row, also after a
    // failed check has returned early, so the setting does not leak into other tests.
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    void runningThenReport()
    {
        Window win;
        GatedRun run;
        // The call returns while the dialog is still open; holding the task lets the test act on
        // the dialog first and await its end last.
        auto shown = showNetDiagnosisDialog(&win.w, run.runner());
        NetDiagnosisDialog *d = win.dialog();
        QVERIFY(d);
        QVERIFY(d->running());
        // The secondary button comes with the report: it is the one that starts the checks again
        // below.
        QVERIFY(!d->shell()->secondaryButton());
        QVERIFY(d->findChild<QWidget *>("diagWaiting"));
        // Neither copy nor cancel reacts while the checks run.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        win.tap(d->shell()->primaryButton());
        win.tap(d->shell()->cancelButton());
        QVERIFY(win.dialog());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        run.finish();
        QTRY_VERIFY(!d->running());
        QVERIFY(d->shell()->secondaryButton());
        const auto outcomes = d->findChildren<QLabel *>("diagOutcome");
        // The indices below count on the labels being found in the order of the report's steps.
        QCOMPARE(outcomes.size(), 3);
        QCOMPARE(outcomes[0]->property("outcome").toString(), QStringLiteral("none"));
        QCOMPARE(outcomes[1]->property("outcome").toString(), QStringLiteral("passed"));
        QCOMPARE(outcomes[2]->property("outcome").toString(), QStringLiteral("failed"));
        // Not run: the information glyph; passed: the check circle; failed: the warning.
        QCOMPARE(outcomes[0]->text(), Glyphs::text(Glyph::info));
        QCOMPARE(outcomes[1]->text(), Glyphs::text(Glyph::checkCircle));
        QCOMPARE(outcomes[2]->text(), Glyphs::text(Glyph::warning));
        const auto ms = d->findChildren<QLabel *>("diagMs");
        QCOMPARE(ms.size(), 2); // the proxy step has no duration
        // The first duration label belongs to the second step, the first one that has a duration:
        // 12 gives "12ms".
        QCOMPARE(ms[0]->text(), QStringLiteral("12ms"));
        QCOMPARE(d->findChild<QLabel *>("diagConclusion")->text(), QStringLiteral("服务器连不上"));

        // Copying twice copies twice and tells each time.
        win.tap(d->shell()->primaryButton());
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.startsWith(QStringLiteral("栖爪工坊桌面版 · 网络诊断")));
        QVERIFY(copied.contains(QStringLiteral("结论:服务器连不上")));
        QCOMPARE(win.toasts(), 1);
        // Emptied so that the comparison below can only succeed through a second copy, not through
        // text left from the first.
        QGuiApplication::clipboard()->clear();
        win.tap(d->shell()->primaryButton());
        // The same report again (only its time line moves on).
        QCOMPARE(QGuiApplication::clipboard()->text().section(u'\n', 2), copied.section(u'\n', 2));
        QCOMPARE(win.toasts(), 2);

        // Run again: the old report is cleared while it runs.
        win.tap(d->shell()->secondaryButton());
        QVERIFY(d->running());
        // A report left in place here would let the old result be copied as if it came from the
        // new run.
        QVERIFY(!d->report());
        run.finish();
        QTRY_VERIFY(!d->running());

        // The same button that did nothing during the run closes the dialog now that a report is
        // there.
        win.tap(d->shell()->cancelButton());
        await(std::move(shown));
        QTRY_VERIFY(!win.dialog());
    }

    // A long report shows whole while the window has room for it (up to 86 % of its height):
    // the conclusion and the advice are never cut; a window too small scrolls the body only.
    void reportGrowsBeforeItScrolls_data()
    {
        // The size is that of the host window; `scrolls` says whether the long report must
        // overflow the dialog's body at that size.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("1600x1000") << QSize(1600, 1000) << false;
        QTest::newRow("1600x900") << QSize(1600, 900) << false;
        QTest::newRow("1600x420") << QSize(1600, 420) << true;
    }
    void reportGrowsBeforeItScrolls()
    {
        QFETCH(QSize, size);
        QFETCH(bool, scrolls);
        Window win;
        win.w.resize(size);
        // The layer takes on the new size through the event loop. Opening the dialog earlier could
        // measure it against the old height.
        QTRY_COMPARE(win.host()->dialogLayer()->size(), size);
        GatedRun run;
        run.tall = true;
        auto shown = showNetDiagnosisDialog(&win.w, run.runner());
        NetDiagnosisDialog *d = win.dialog();
        QVERIFY(d);
        run.finish();
        QTRY_VERIFY(!d->running());
        auto *body = d->shell()->findChild<QScrollArea *>(QStringLiteral("DialogShellBody"));
        auto *conclusion = d->findChild<QLabel *>(QStringLiteral("diagConclusion"));
        auto *advice = d->findChild<QLabel *>(QStringLiteral("diagAdvice"));
        QVERIFY(body && conclusion && advice);
        // Maps the label into the viewport's coordinates. A label that is scrolled or cut off even
        // partly has an edge outside the viewport's rectangle and fails the test.
        auto shownWhole = [&](QWidget *w) {
            return body->viewport()->rect().contains(QRect(w->mapTo(body->viewport(), QPoint(0, 0)), w->size()));
        };
        if (!scrolls) {
            // Retried because the layout settles some event loop passes after the report arrives.
            // A scroll bar maximum of 0 then means that nothing is left to scroll.
            QTRY_VERIFY(shownWhole(conclusion) && shownWhole(advice));
            QCOMPARE(body->verticalScrollBar()->maximum(), 0);
        } else {
            QTRY_VERIFY(body->verticalScrollBar()->maximum() > 0);
        }
        // The cast rounds down: a window 420 high allows 361 (from 361.2), one 900 high allows
        // 774.
        QVERIFY(d->height() <= int(size.height() * 0.86));
        // Header and footer stay in view either way.
        QVERIFY(win.w.rect().contains(QRect(d->mapTo(&win.w, QPoint(0, 0)), d->size())));
        QVERIFY(win.w.grab().save(mewstead::test::screenshotDir(QStringLiteral("new_user")) +
                                  QStringLiteral("/diagnosis-%1x%2.png").arg(size.width()).arg(size.height())));
        QTest::keyClick(d, Qt::Key_Escape);
        await(std::move(shown));
    }

    void failedRunIsAReportWithoutSteps()
    {
        Window win;
        GatedRun run;
        // The runner throws when the gate opens. The dialog must turn that into an ordinary report
        // with fixed texts, so running() still ends and the text of the exception is not what the
        // user reads.
        run.fail = true;
        auto shown = showNetDiagnosisDialog(&win.w, run.runner());
        NetDiagnosisDialog *d = win.dialog();
        run.finish();
        QTRY_VERIFY(!d->running());
        QVERIFY(d->report()->steps.isEmpty());
        QCOMPARE(d->report()->conclusion, QStringLiteral("诊断没能跑完"));
        QCOMPARE(d->report()->advice, QStringLiteral("请把这句话连同截图发给客服。"));
        QVERIFY(d->findChildren<QLabel *>("diagOutcome").isEmpty());
        QTest::keyClick(d, Qt::Key_Escape);
        await(std::move(shown));
    }

    void runFinishingAfterCloseChangesNothing()
    {
        Window win;
        GatedRun run;
        auto shown = showNetDiagnosisDialog(&win.w, run.runner());
        // A QPointer turns null when the dialog is destroyed, so the test can wait for the
        // deletion without holding a dangling pointer.
        QPointer<NetDiagnosisDialog> d = win.dialog();
        QTest::keyClick(d, Qt::Key_Escape);
        await(std::move(shown));
        QTRY_VERIFY(!d);
        // The run ends only now, with the dialog gone. The short wait lets the timer fire and
        // whatever still listens react; a crash or a toast would fail the test.
        run.finish();
        QTest::qWait(20);
        QCOMPARE(win.toasts(), 0);
    }
};

MEWSTEAD_TEST(TestNetDiagnosisDialog)
#include "test_net_diagnosis_dialog.moc"
