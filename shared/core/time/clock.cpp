/*
 * Hands out one process clock: an installed clock wins, otherwise a function-local system clock
 * answers, built on the first call of instance, which is also where its monotonic milliseconds
 * start.
 */
#include "shared/core/time/clock.h"

#include <QElapsedTimer>

namespace {
class SystemClock final : public Clock {
public:
    SystemClock() { m_timer.start(); }
    qint64 monotonicMs() const override { return m_timer.elapsed(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 epochMs() const override { return QDateTime::currentMSecsSinceEpoch(); }

private:
    QElapsedTimer m_timer;
};

Clock *g_installed = nullptr;
} // namespace

Clock &Clock::instance()
{
    static SystemClock system;
    return g_installed ? *g_installed : system;
}

void Clock::install(Clock *clock)
{
    g_installed = clock;
}
