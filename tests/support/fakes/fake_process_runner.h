#pragma once
// A scripted ProcessRunner, installed for its lifetime.
//
//   FakeProcessRunner runner;
//   runner.script("reg", ProcessScript::exit(0, "HKEY_...\r\n    ProxyEnable    REG_DWORD    0x1\r\n"));
//   runner.script("lpstat", ProcessScript::notStartable());
//   runner.script("slow-tool", ProcessScript::hanging());   // times out after run()'s time-out
//   runner.script("git", [](const ProcessCall &c) {          // depends on the arguments
//       return c.args.value(0) == "--version" ? ProcessScript::exit(0, "git 2.39") : ProcessScript::exit(1);
//   });
//   ... code under test runs ...
//   QCOMPARE(runner.calls().value(0).args, QStringList({"query", "HKCU\\..."}));
//
// A program is found by its exact name first, then by its file name without a
// folder or ".exe" ("C:/Windows/System32/reg.exe" finds "reg"). Programs with
// no script cannot be started (setFallback changes that). Waits use real timers,
// so give short time-outs in tests.

#include "shared/core/platform/process_runner.h"

#include <QList>
#include <QMap>
#include <functional>

namespace mewstead::test {

struct ProcessCall {
    QString program;
    QStringList args;
    int timeoutMs = 0;
};

struct ProcessScript {
    bool startable = true;
    bool hang = false;     // never exits by itself: ends timed out when run()'s time-out passes
    int exitCode = 0;
    int delayMs = 0;       // runs this long before exiting (a delay past the time-out times out)
    QByteArray out;        // also what a hanging or timed-out program printed before it was killed
    QByteArray err;

    static ProcessScript exit(int code, const QByteArray &out = {}, const QByteArray &err = {});
    static ProcessScript notStartable();
    static ProcessScript hanging(const QByteArray &outSoFar = {});
    ProcessScript after(int ms) const;
};

class FakeProcessRunner final : public ProcessRunner {
public:
    using ScriptFn = std::function<ProcessScript(const ProcessCall &)>;

    FakeProcessRunner();
    ~FakeProcessRunner() override;
    FakeProcessRunner(const FakeProcessRunner &) = delete;
    FakeProcessRunner &operator=(const FakeProcessRunner &) = delete;

    void script(const QString &program, const ProcessScript &script);
    void script(const QString &program, ScriptFn fn);
    void setFallback(const ProcessScript &script) { m_fallback = script; }

    QCoro::Task<ProcessResult> run(QString program, QStringList args, int timeoutMs) override;

    const QList<ProcessCall> &calls() const { return m_calls; }
    int callCount(const QString &program) const;
    void clear() { m_calls.clear(); }

private:
    ProcessScript resolve(const ProcessCall &call) const;

    QMap<QString, ScriptFn> m_scripts;
    ProcessScript m_fallback = ProcessScript::notStartable();
    QList<ProcessCall> m_calls;
    ProcessRunner *m_previous;
};

} // namespace mewstead::test
