#pragma once
// The one shared idle-animation phase: `value` goes 0 → 1 → 0 every 1.3 s, but
// only while something retains the clock. Skeletons and the small idle marks
// only read it, so they pulse in step while a retainer is on screen and stand
// still (no timer, no wake-ups) otherwise.

#include <QElapsedTimer>
#include <QObject>

class QTimer;

class MotionClock : public QObject {
    Q_OBJECT
public:
    static MotionClock &I();

    double value() const { return m_value; }
    int users() const { return m_users; }
    bool running() const { return m_ticker != nullptr; }

    void retain();
    void release();

    // The phase at `elapsedMs` since the ticker started.
    static double phaseAt(qint64 elapsedMs);

Q_SIGNALS:
    void valueChanged(double value);

private:
    MotionClock() = default;
    void tick();

    double m_value = 0.0;
    int m_users = 0;
    QTimer *m_ticker = nullptr;
    QElapsedTimer m_elapsed;
};

// Keeps the clock running for as long as it lives.
class MotionClockRetainer {
public:
    MotionClockRetainer() { MotionClock::I().retain(); }
    ~MotionClockRetainer() { MotionClock::I().release(); }
    MotionClockRetainer(const MotionClockRetainer &) = delete;
    MotionClockRetainer &operator=(const MotionClockRetainer &) = delete;
};
