/*
 * Runs a nested event loop until the awaited task finishes or a timer expires, and turns a
 * time-out into a test failure plus an exception.
 */
#include "tests/support/await.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace mewstead::test::detail {

void AwaitState::finish()
{
    done = true;
    if (loop)
        loop->quit();
}

bool spinUntilDone(AwaitState &state, int timeoutMs)
{
    // A task that completed without suspending called finish before any loop existed.
    if (state.done)
        return true;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(timeoutMs);
    state.loop = &loop;
    loop.exec();
    // After a time-out the task may still finish later; finish must then not reach the destroyed
    // loop.
    state.loop = nullptr;
    return state.done;
}

void failAwait(int timeoutMs, const CallSite &where)
{
    const QByteArray message = "await: the task did not complete within " + QByteArray::number(timeoutMs) + " ms";
    QTest::qFail(message.constData(), where.file, where.line);
    throw AwaitTimeout(message.toStdString());
}

} // namespace mewstead::test::detail
