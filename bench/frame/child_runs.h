#pragma once

// What the start benchmarks share: running a child program that reports its moments as
// "<label> <value>" lines, medians, and the stand-in service on a free loopback port.

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

struct ChildLine {
    double ms = 0;     // from the child's start to the line
    qint64 value = 0;  // what the line says
};
using ChildLines = QHash<QByteArray, ChildLine>;

// Runs one child program until it ends; each "<label> <value>" line it prints is kept.
inline ChildLines runChild(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildLines lines;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    for (;;) {
        while (p.canReadLine()) {
            const QByteArray line = p.readLine().trimmed();
            const qsizetype space = line.indexOf(' ');
            if (space > 0)
                lines.insert(line.left(space), ChildLine{t.nsecsElapsed() / 1e6, line.mid(space + 1).toLongLong()});
        }
        if (p.state() == QProcess::NotRunning || !p.waitForReadyRead(60000))
            break;
    }
    if (!p.waitForFinished(10000))
        p.kill();
    if (lines.isEmpty())
        std::fprintf(stderr, "%s printed nothing\n", qPrintable(program));
    return lines;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The stand-in service on a free loopback port, for as long as this lives.
struct StandInProcess {
    QProcess process;
    QString base;

    explicit StandInProcess(const QString &program)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // BENCH_STANDIN_PORT keeps the stand-in on a port of one's own (any free port without it).
        const QString port = qEnvironmentVariable("BENCH_STANDIN_PORT", QStringLiteral("0"));
        process.start(program, {QStringLiteral("--port"), port});
        static const QRegularExpression address(QStringLiteral("(http://127\\.0\\.0\\.1:\\d+)"));
        QString said;
        while (base.isEmpty() && process.waitForReadyRead(20000)) {
            said += QString::fromUtf8(process.readAll());
            const QRegularExpressionMatch m = address.match(said);
            if (m.hasMatch())
                base = m.captured(1);
        }
    }
    ~StandInProcess()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

} // namespace bench
