/*
 * Runs one shared timer for as long as its user count is above zero: the first `retain` starts it
 * and the clock, and the matching last `release` ends both.
 */
#include "desktop/kit/base/frame_ticker.h"

#include <QTimer>

FrameTicker &FrameTicker::I()
{
    static FrameTicker *t = new FrameTicker;
    return *t;
}

void FrameTicker::retain()
{
    if (m_users++ > 0)
        return;
    m_elapsed.start();
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] { Q_EMIT tick(m_elapsed.elapsed()); });
    m_timer->start();
}

void FrameTicker::release()
{
    // A release with no user left is ignored, so the count never goes below zero.
    if (m_users == 0 || --m_users > 0)
        return;
    m_timer->stop();
    // Deleted later because a slot of the tick itself may be the caller.
    m_timer->deleteLater();
    m_timer = nullptr;
    m_elapsed.invalidate();
}
