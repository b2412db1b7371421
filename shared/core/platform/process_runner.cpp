#include "shared/core/platform/process_runner.h"

#include "shared/core/async/signal_relay.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <memory>
#include <qcoro/qcorosignal.h>

namespace {
class QProcessRunner final : public ProcessRunner {
public:
    // Never blocks the UI thread: starting and finishing are both awaited, and
    // the time-out covers the two together.
    QCoro::Task<ProcessResult> run(QString program, QStringList args, int timeoutMs) override
    {
        using std::chrono::milliseconds;
        ProcessResult result;
        QElapsedTimer elapsed;
        elapsed.start();
        // A negative time-out waits for as long as it takes.
        const auto expired = [&] { return timeoutMs >= 0 && elapsed.elapsed() >= timeoutMs; };
        const auto remaining = [&] {
            return milliseconds(timeoutMs < 0 ? -1 : qMax<qint64>(1, timeoutMs - elapsed.elapsed()));
        };

        // A program named without a folder that no folder of the path holds is not started
        // here: QProcess would first make the child (a copy of this process's page tables,
        // each written page then faulting once more in this one) only to see its exec fail.
        if (!program.contains(u'/') && !program.contains(u'\\') && QStandardPaths::findExecutable(program).isEmpty())
            co_return result;

        // Deleted late: the process may still be signalling while the frame unwinds.
        std::unique_ptr<QProcess, void (*)(QProcess *)> process(new QProcess, [](QProcess *p) {
            p->disconnect();
            if (p->state() != QProcess::NotRunning)
                p->kill();
            p->deleteLater();
        });
        process->setProgram(program);
        process->setArguments(args);
        process->start(QIODevice::ReadOnly);

        SignalRelay stateChanged;
        QObject::connect(process.get(), &QProcess::stateChanged, &stateChanged, &SignalRelay::fired);
        while (process->state() == QProcess::Starting && !expired()) {
            auto changed = qCoro(&stateChanged, &SignalRelay::fired, remaining());
            co_await std::move(changed);
        }
        if (process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart)
            co_return result;
        result.started = true;

        while (process->state() != QProcess::NotRunning && !expired())
            co_await qCoro(process.get(), &QProcess::finished, remaining());
        if (process->state() != QProcess::NotRunning) {
            result.timedOut = true;
            process->kill();
            // Reap the killed child; it goes at once.
            if (process->state() != QProcess::NotRunning)
                co_await qCoro(process.get(), &QProcess::finished, milliseconds(1000));
        }
        result.exitCode = (!result.timedOut && process->exitStatus() == QProcess::NormalExit) ? process->exitCode() : -1;
        result.out = process->readAllStandardOutput();
        result.err = process->readAllStandardError();
        co_return result;
    }
};

ProcessRunner *g_installed = nullptr;
} // namespace

ProcessRunner &ProcessRunner::instance()
{
    static QProcessRunner real;
    return g_installed ? *g_installed : real;
}

void ProcessRunner::install(ProcessRunner *runner)
{
    g_installed = runner;
}
