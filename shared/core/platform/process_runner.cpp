#include "shared/core/platform/process_runner.h"

#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <qcoro/qcorosignal.h>

namespace {
class QProcessRunner final : public ProcessRunner {
public:
    QCoro::Task<ProcessResult> run(QString program, QStringList args, int timeoutMs) override
    {
        ProcessResult result;
        auto *process = new QProcess;
        process->setProgram(program);
        process->setArguments(args);
        process->start(QIODevice::ReadOnly);
        if (!process->waitForStarted(timeoutMs)) {
            process->deleteLater();
            co_return result;
        }
        result.started = true;
        QTimer timer;
        timer.setSingleShot(true);
        bool timedOut = false;
        QObject::connect(&timer, &QTimer::timeout, process, [&timedOut, process] {
            timedOut = true;
            process->kill();
        });
        timer.start(timeoutMs);
        if (process->state() != QProcess::NotRunning)
            co_await qCoro(process, &QProcess::finished);
        timer.stop();
        result.timedOut = timedOut;
        result.exitCode = (process->exitStatus() == QProcess::NormalExit && !timedOut) ? process->exitCode() : -1;
        result.out = process->readAllStandardOutput();
        result.err = process->readAllStandardError();
        process->deleteLater();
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
