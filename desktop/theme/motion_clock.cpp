/*
 * Counts its users and runs one ticker while the count is above zero; each tick turns the time
 * since that ticker started into a phase, then stores and emits it if it changed.
 */
#include "desktop/theme/motion_clock.h"
#include "desktop/theme/motion_curves.h"

#include <QEasingCurve>
#include <QTimer>

#include <cmath>

namespace {
constexpr int kFrameMs = 16;
constexpr double kCycleMs = 1300.0;
} // namespace

MotionClock &MotionClock::I()
{
    static MotionClock *clock = new MotionClock; // lives for the process, like the UI thread
    return *clock;
}

double MotionClock::phaseAt(qint64 elapsedMs)
{
    // At 325 ms f is 0.25 and x is 0.5, on the way up; at 975 ms f is 0.75 and x is 0.5 again, on
    // the way down.
    const double t = static_cast<double>(elapsedMs) / kCycleMs;
    const double f = t - std::floor(t);
    const double x = f < 0.5 ? 2 * f : 2 * (1 - f);
    return motion::ease(motion::Curve::easeInOut, x);
}

void MotionClock::retain()
{
    ++m_users;
    if (m_ticker)
        return;
    m_ticker = new QTimer(this);
    m_ticker->setTimerType(Qt::PreciseTimer);
    m_ticker->setInterval(kFrameMs);
    connect(m_ticker, &QTimer::timeout, this, &MotionClock::tick);
    m_elapsed.start();
    m_ticker->start();
}

void MotionClock::release()
{
    if (--m_users > 0)
        return;
    m_users = 0;
    if (m_ticker) {
        // m_value keeps its last phase, so readers stand still instead of jumping to 0.
        m_ticker->stop();
        delete m_ticker;
        m_ticker = nullptr;
    }
}

void MotionClock::tick()
{
    const double v = phaseAt(m_elapsed.elapsed());
    if (v == m_value)
        return;
    m_value = v;
    Q_EMIT valueChanged(v);
}
