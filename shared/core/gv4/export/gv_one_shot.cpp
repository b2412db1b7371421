/*
 * Runs a callback once after a delay on a Qt timer; starting again replaces both the pending
 * callback and its deadline.
 */
#include "shared/core/gv4/export/gv_one_shot.h"

#include <QTimer>

namespace {

class QtOneShot final : public GvOneShot {
public:
    QtOneShot()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_fire) {
                // The callback may restart this timer: take it first.
                std::function<void()> f = std::move(m_fire);
                m_fire = nullptr;
                f();
            }
        });
    }
    void start(qint64 ms, std::function<void()> fire) override
    {
        m_fire = std::move(fire);
        // QTimer takes an int here: a negative delay becomes 0, and one beyond the int range is
        // held at its maximum instead of wrapping.
        m_timer.start(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
    }
    void stop() override
    {
        m_timer.stop();
        // Dropping the callback also releases whatever it captured.
        m_fire = nullptr;
    }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};

} // namespace

std::unique_ptr<GvOneShot> gvQtOneShot()
{
    return std::make_unique<QtOneShot>();
}
