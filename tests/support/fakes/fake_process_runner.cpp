/*
 * Stands in for real processes: while a FakeProcessRunner exists it is the installed
 * ProcessRunner, and run() answers from scripts instead of starting anything. Each run() call is
 * recorded, matched to a script by resolve(), and turned into a result after a real-time wait. The
 * scripts are stored as functions of the call, so a fixed answer and one that depends on the
 * arguments take the same path.
 */
#include "tests/support/fakes/fake_process_runner.h"

#include <QFileInfo>
#include <chrono>
#include <limits>
#include <qcoro/qcorotimer.h>

namespace mewstead::test {

namespace {
QString bareName(const QString &program)
{
    // Backslashes are turned first because QFileInfo splits on them only on Windows.
    // "C:\Tools\REG.EXE" becomes "reg" on each platform.
    QString name = QFileInfo(QString(program).replace(u'\\', u'/')).fileName();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name.toLower();
}
} // namespace

ProcessScript ProcessScript::exit(int code, const QByteArray &out, const QByteArray &err)
{
    ProcessScript s;
    s.exitCode = code;
    s.out = out;
    s.err = err;
    return s;
}

ProcessScript ProcessScript::notStartable()
{
    ProcessScript s;
    s.startable = false;
    s.exitCode = -1;
    return s;
}

ProcessScript ProcessScript::hanging(const QByteArray &outSoFar)
{
    ProcessScript s;
    s.hang = true;
    s.out = outSoFar;
    return s;
}

ProcessScript ProcessScript::after(int ms) const
{
    ProcessScript s = *this;
    s.delayMs = ms;
    return s;
}

FakeProcessRunner::FakeProcessRunner() : m_previous(&ProcessRunner::instance())
{
    ProcessRunner::install(this);
}

FakeProcessRunner::~FakeProcessRunner()
{
    // Nested runners must end in reverse order of creation, or this would reinstall one that is
    // already gone.
    ProcessRunner::install(m_previous);
}

void FakeProcessRunner::script(const QString &program, const ProcessScript &script)
{
    m_scripts.insert(program, [script](const ProcessCall &) { return script; });
}

void FakeProcessRunner::script(const QString &program, ScriptFn fn)
{
    m_scripts.insert(program, std::move(fn));
}

ProcessScript FakeProcessRunner::resolve(const ProcessCall &call) const
{
    if (auto it = m_scripts.constFind(call.program); it != m_scripts.cend())
        return it.value()(call);
    const QString bare = bareName(call.program);
    // The map is walked in key order, so when two scripts share a bare name the one whose key
    // sorts first answers.
    for (auto it = m_scripts.cbegin(); it != m_scripts.cend(); ++it) {
        if (bareName(it.key()) == bare)
            return it.value()(call);
    }
    return m_fallback;
}

int FakeProcessRunner::callCount(const QString &program) const
{
    const QString bare = bareName(program);
    return int(std::count_if(m_calls.cbegin(), m_calls.cend(),
                             [&](const ProcessCall &c) { return c.program == program || bareName(c.program) == bare; }));
}

QCoro::Task<ProcessResult> FakeProcessRunner::run(QString program, QStringList args, int timeoutMs)
{
    ProcessCall call{std::move(program), std::move(args), timeoutMs};
    // Recorded before the script is looked up, so programs that cannot start are counted too.
    m_calls.append(call);
    // Everything needed is copied out now: the runner may be gone when the wait ends.
    const ProcessScript s = resolve(call);
    ProcessResult result;
    if (!s.startable)
        co_return result;
    result.started = true;
    // A time-out of zero or less means none, as with QProcess.
    const bool limited = timeoutMs > 0;
    // A delay equal to the limit counts as a time-out: delayMs 50 with timeoutMs 50 ends timed out
    // with exit code -1, while 49 exits normally.
    const bool timesOut = limited && (s.hang || s.delayMs >= timeoutMs);
    qint64 waitMs = s.delayMs;
    if (timesOut)
        waitMs = timeoutMs;
    else if (s.hang) // no limit and no exit: wait as long as the test lets it
        waitMs = std::numeric_limits<int>::max();
    if (waitMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(waitMs));
    result.timedOut = timesOut;
    result.exitCode = timesOut ? -1 : s.exitCode;
    result.out = s.out;
    result.err = s.err;
    co_return result;
}

} // namespace mewstead::test
