/*
 * Starts real programs through the shared `ProcessRunner` and checks what it reports about output,
 * exit code, failure to start and timeout. `QCoro::waitFor` runs an event loop until the coroutine
 * has finished, so each slot can read the result directly.
 */
#include "tests/support/test_registry.h"

#include "shared/core/platform/process_runner.h"

#include <QStandardPaths>
#include <QTest>

class TestProcessRunner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip in `initTestCase` skips all the other slots too.
        if (QStandardPaths::findExecutable(QStringLiteral("sh")).isEmpty())
            QSKIP("needs a POSIX shell");
    }

    void collectsOutputAndExitCode()
    {
        const ProcessResult r = QCoro::waitFor(ProcessRunner::instance().run(
            QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf out; printf err >&2; exit 3")}, 5000));
        QVERIFY(r.started);
        QVERIFY(!r.timedOut);
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(r.out, QByteArray("out"));
        QCOMPARE(r.err, QByteArray("err"));
    }

    void argumentsAreNotInterpretedByAShell()
    {
        // A shell would run the second command and expand $(id); getting the text back unchanged
        // shows that it arrived as one plain argument.
        const ProcessResult r = QCoro::waitFor(ProcessRunner::instance().run(
            QStringLiteral("printf"), {QStringLiteral("%s"), QStringLiteral("a; echo b $(id)")}, 5000));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray("a; echo b $(id)"));
    }

    void missingProgramIsNotStarted()
    {
        const ProcessResult r = QCoro::waitFor(
            ProcessRunner::instance().run(QStringLiteral("mewstead-no-such-program"), {}, 5000));
        QVERIFY(!r.started);
        QVERIFY(!r.timedOut);
    }

    void hungProgramIsKilled()
    {
        // The limit of 200 ms ends a sleep of 30 seconds. The program did start, so only
        // `timedOut` and the exit code of -1 tell this from a normal end.
        const ProcessResult r =
            QCoro::waitFor(ProcessRunner::instance().run(QStringLiteral("sleep"), {QStringLiteral("30")}, 200));
        QVERIFY(r.started);
        QVERIFY(r.timedOut);
        QCOMPARE(r.exitCode, -1);
    }
};
MEWSTEAD_TEST(TestProcessRunner)
#include "test_process_runner.moc"
