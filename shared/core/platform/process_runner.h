#pragma once
// Runs a program without a shell and collects what it printed. The program and
// its arguments are never joined into a command line. Tests install a fake.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

struct ProcessResult {
    bool started = false;  // false: the program could not be started
    bool timedOut = false; // killed after the time-out
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual QCoro::Task<ProcessResult> run(QString program, QStringList args, int timeoutMs) = 0;

    static ProcessRunner &instance();
    // Replaces the process runner; nullptr restores the real one. The caller keeps ownership.
    static void install(ProcessRunner *runner);
};
