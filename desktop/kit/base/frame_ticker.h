#pragma once
// The kit's one frame ticker: a precise ~60 Hz tick for the few continuous
// animations (the retouch scan light and breathing dot). It runs only while
// something retains it, so nothing wakes the program once those views hide.
// Views retain it while shown and never under reduce-motion.

#include <QElapsedTimer>
#include <QObject>

class QTimer;

class FrameTicker : public QObject {
    Q_OBJECT
public:
    static FrameTicker &I();
    void retain();
    void release();
    int users() const { return m_users; }
    bool running() const { return m_timer != nullptr; }
    // Milliseconds since the ticker started (it restarts from 0 after a full stop).
    qint64 elapsedMs() const { return m_elapsed.isValid() ? m_elapsed.elapsed() : 0; }

Q_SIGNALS:
    void tick(qint64 elapsedMs);

private:
    FrameTicker() = default;
    int m_users = 0;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_elapsed;
};
