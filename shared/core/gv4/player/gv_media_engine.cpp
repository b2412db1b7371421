/*
 * Calls a callback from a precise 16 ms Qt timer with the microseconds since the last start, read
 * from an elapsed clock, so late ticks do not distort the time.
 */
#include "shared/core/gv4/player/gv_media_engine.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class TimerTicker : public GvTicker {
public:
    TimerTicker()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(16);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_tick)
                m_tick(m_elapsed.nsecsElapsed() / 1000);
        });
    }
    void setCallback(Tick tick) override { m_tick = std::move(tick); }
    void start() override
    {
        // Each start counts from zero again, which GvPlayer::onTick recognises by a smaller value.
        m_elapsed.start();
        m_timer.start();
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    Tick m_tick;
};

} // namespace

std::unique_ptr<GvTicker> gvTimerTicker()
{
    return std::make_unique<TimerTicker>();
}
