#include "shared/core/async/signal_relay.h"
#include "tests/support/await.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/fakes/fake_process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

using namespace mewstead::test;

namespace {
// The sleep makes the task really suspend, so await() has to keep the event loop running to get
// the value instead of finding it ready.
QCoro::Task<int> answerSoon(int value)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    co_return value;
}

// Throws only after a suspension, so the exception has to travel through the task to whoever
// awaits it.
QCoro::Task<int> failSoon()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    throw std::invalid_argument("bad input");
}

// Ends only when `gate` fires, so that the test can let it finish after the guard gave up.
QCoro::Task<int> untilOpened(SignalRelay *gate, bool *ended)
{
    // Both pointers are used after the resumption, so the relay and the flag must live until the
    // task has ended.
    co_await qCoro(gate, &SignalRelay::fired);
    *ended = true;
    co_return 0;
}
} // namespace

class TestFixtures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void awaitGivesResultsErrorsAndGivesUp()
    {
        QCOMPARE(await(answerSoon(7)), 7);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, await(failSoon()));
        // A task that never completes fails the test instead of hanging it.
        QEXPECT_FAIL("", "the guard marks the test failed on purpose", Continue);
        // The relay and the flag belong to the test and not to the task, because the task is still
        // suspended on them when await() gives up after 50 ms.
        SignalRelay gate;
        bool ended = false;
        QVERIFY_THROWS_EXCEPTION(AwaitTimeout, await(untilOpened(&gate, &ended), 50));
        // The abandoned task ends, so that nothing of it outlives the test.
        Q_EMIT gate.fired();
        // Retries while the event loop runs, so it also passes if the resumed task sets the flag a
        // little after the signal.
        QTRY_VERIFY(ended);
    }

    void fakeClockMovesByHandAndUninstalls()
    {
        // Taken before a fake exists, so that the last comparison can prove the same object is
        // back.
        Clock *system = &Clock::instance();
        {
            FakeClock clock;
            QCOMPARE(&Clock::instance(), &clock);
            const qint64 mono = Clock::instance().monotonicMs();
            const QDateTime start = Clock::instance().now();
            QCOMPARE(start, FakeClock::defaultNow());
            // Advancing moves both readings by the same amount: 90'500 ms puts the monotonic value
            // and the wall time 90.5 s ahead.
            clock.advance(90'500);
            QCOMPARE(Clock::instance().monotonicMs(), mono + 90'500);
            QCOMPARE(Clock::instance().now(), start.addMSecs(90'500));

            const QDateTime jump(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
            // Setting the date moves the wall time only. The monotonic reading stays at mono +
            // 90'500, as it would when a user changes the system clock, so measured durations do
            // not jump.
            clock.setNow(jump);
            QCOMPARE(Clock::instance().now(), jump);
            QCOMPARE(Clock::instance().monotonicMs(), mono + 90'500);
            {
                // Fakes nest: the inner clock takes over, and its end brings back the outer fake,
                // not the system clock. They have to end in reverse order of creation, which the
                // blocks ensure.
                FakeClock inner(jump.addDays(1));
                QCOMPARE(&Clock::instance(), &inner);
            }
            QCOMPARE(&Clock::instance(), &clock);
        }
        QCOMPARE(&Clock::instance(), system);
    }

    void fakeProcessRunnerPlaysScripts_data()
    {
        QTest::addColumn<ProcessScript>("script");
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("timedOut");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        // The standard error text is there to show that it does not leak into the output, which
        // must equal reg.out alone.
        const ProcessScript reg = ProcessScript::exit(0, "ProxyEnable    REG_DWORD    0x1\r\n", "warn");
        QTest::newRow("exit") << reg << QStringLiteral("reg") << 5000 << true << false << 0 << reg.out;
        // The script is registered as "reg", yet a full Windows path in capitals with .exe must
        // find it: folder, case and extension do not count.
        QTest::newRow("found by file name") << reg << QStringLiteral("C:\\Windows\\System32\\REG.exe") << 5000 << true
                                            << false << 0 << reg.out;
        QTest::newRow("failing exit") << ProcessScript::exit(3, "", "no such key") << QStringLiteral("reg") << 5000
                                      << true << false << 3 << QByteArray();
        // A program that could not start reports -1 as its exit code and is not counted as timed
        // out.
        QTest::newRow("not startable") << ProcessScript::notStartable() << QStringLiteral("reg") << 5000 << false
                                       << false << -1 << QByteArray();
        // The script never exits, so the 50 ms limit ends the run. What was written until then is
        // still handed back, while the exit code is -1.
        QTest::newRow("hangs until the time-out") << ProcessScript::hanging("half") << QStringLiteral("reg") << 50
                                                  << true << true << -1 << QByteArray("half");
        // 500 ms of work against a limit of 40 ms: the run counts as started and timed out, and
        // the scripted exit code 0 must not show.
        QTest::newRow("slower than the time-out") << ProcessScript::exit(0, "late").after(500) << QStringLiteral("reg")
                                                  << 40 << true << true << -1 << QByteArray("late");
        // The counterpart: 20 ms lies well within 5000 ms, so the delay leaves exit code and
        // output unchanged.
        QTest::newRow("slow but in time") << ProcessScript::exit(0, "ok").after(20) << QStringLiteral("reg") << 5000
                                          << true << false << 0 << QByteArray("ok");
    }
    void fakeProcessRunnerPlaysScripts()
    {
        QFETCH(ProcessScript, script);
        QFETCH(QString, program);
        QFETCH(int, timeoutMs);
        QFETCH(bool, started);
        QFETCH(bool, timedOut);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        FakeProcessRunner runner;
        QCOMPARE(&ProcessRunner::instance(), &runner);
        runner.script(QStringLiteral("reg"), script);
        const QStringList args{QStringLiteral("query"), QStringLiteral("HKCU\\Software"), QStringLiteral("/v")};
        // Runs through the global instance, as production code would, so the row also covers the
        // fake's installation.
        const ProcessResult result = await(ProcessRunner::instance().run(program, args, timeoutMs));
        QCOMPARE(result.started, started);
        QCOMPARE(result.timedOut, timedOut);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.out, out);
        QCOMPARE(runner.calls().size(), 1);
        // The call keeps the program as the caller spelled it, whereas callCount() below matches
        // by the script's name. For the full-path row the two differ.
        QCOMPARE(runner.calls().at(0).program, program);
        QCOMPARE(runner.calls().at(0).args, args);
        QCOMPARE(runner.calls().at(0).timeoutMs, timeoutMs);
        QCOMPARE(runner.callCount(QStringLiteral("reg")), 1);
    }

    void fakeProcessRunnerDefaultsAndUninstalls()
    {
        ProcessRunner *real = &ProcessRunner::instance();
        {
            FakeProcessRunner runner;
            // A script may also be a function that picks the outcome from the call. value(0) gives
            // an empty string for an empty argument list, where at(0) would assert.
            runner.script(QStringLiteral("git"), [](const ProcessCall &call) {
                return call.args.value(0) == QLatin1String("--version") ? ProcessScript::exit(0, "git version 2")
                                                                        : ProcessScript::exit(129);
            });
            QCOMPARE(await(runner.run(QStringLiteral("git"), {QStringLiteral("--version")}, 1000)).out,
                     QByteArray("git version 2"));
            QCOMPARE(await(runner.run(QStringLiteral("git"), {QStringLiteral("nope")}, 1000)).exitCode, 129);
            // Nothing scripted: the program is missing.
            QVERIFY(!await(runner.run(QStringLiteral("lpstat"), {}, 1000)).started);
            // The fallback answers for programs without a script, so the same lpstat call that
            // just failed to start now succeeds.
            runner.setFallback(ProcessScript::exit(0));
            QVERIFY(await(runner.run(QStringLiteral("lpstat"), {}, 1000)).started);
        }
        QCOMPARE(&ProcessRunner::instance(), real);
    }

    void tempHomeGivesFreshLocationsAndRestores()
    {
        const QByteArray homeBefore = qgetenv("HOME");
        // Noted apart from the value, because an unset variable and an empty one compare equal as
        // byte arrays.
        const bool xdgWasSet = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
        const QByteArray xdgBefore = qgetenv("XDG_CACHE_HOME");
        const QString documentsBefore = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QString firstStorage;
        {
            TempHome home;
            QVERIFY(home.isValid());
            QCOMPARE(qgetenv("HOME"), QDir(home.home()).path().toLocal8Bit());
            QCOMPARE(qgetenv("USERPROFILE"), home.home().toLocal8Bit());
            QVERIFY(qgetenv("XDG_CACHE_HOME").startsWith(home.home().toLocal8Bit()));
            QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), home.documents());
            QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), home.storage());
            QVERIFY(home.documents().startsWith(home.home()));
            QVERIFY(home.storage().startsWith(home.home()));
            QVERIFY(QDir(home.documents()).exists());
            QVERIFY(QDir(home.storage()).exists());
            // Leaves a file behind so that the storage is not empty when the home goes away; the
            // second home must not show it.
            QFile marker(home.storage() + QStringLiteral("/marker"));
            QVERIFY(marker.open(QIODevice::WriteOnly));
            marker.close();
            {
                QSettings settings(QStringLiteral("mewstead"), QStringLiteral("harness"));
                settings.setValue(QStringLiteral("k"), 1);
                settings.sync();
                // Settings written under the temporary home must land there and not in the user's
                // own configuration.
                QVERIFY2(settings.fileName().startsWith(home.home()), qPrintable(settings.fileName()));
            }
            QVERIFY(home.path(QStringLiteral("a/b/c.txt")).startsWith(home.root()));
            QVERIFY(QDir(home.root() + QStringLiteral("/a/b")).exists());
            // Copied out, since the home ends with this block and the path is still needed to
            // check that the folder is gone.
            firstStorage = home.storage();
        }
        QCOMPARE(qgetenv("HOME"), homeBefore);
        QCOMPARE(qEnvironmentVariableIsSet("XDG_CACHE_HOME"), xdgWasSet);
        QCOMPARE(qgetenv("XDG_CACHE_HOME"), xdgBefore);
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documentsBefore);
        QVERIFY(!QDir(firstStorage).exists());

        TempHome second;
        // A later home gets another folder, so nothing carries over from one test to the next.
        QVERIFY(second.storage() != firstStorage);
        QVERIFY(QDir(second.storage()).isEmpty());
    }
};
// The moc output has to follow the class, because Q_OBJECT is used in a source file and not in a
// header.
MEWSTEAD_TEST(TestFixtures)
#include "test_fixtures.moc"
