#pragma once
// A hand-moved process clock, installed for its lifetime.
//
//   FakeClock clock;              // 2024-06-01 10:00 Beijing time, monotonic 1,000,000 ms
//   clock.advance(30'000);        // both clocks move
//   clock.setNow(someInstant);    // wall time jumps, the monotonic clock does not
//
// Only code that reads Clock::instance() follows it; QTimer and QElapsedTimer
// keep real time.

#include "shared/core/time/clock.h"

namespace mewstead::test {

class FakeClock final : public Clock {
public:
    explicit FakeClock(const QDateTime &now = defaultNow());
    ~FakeClock() override;
    FakeClock(const FakeClock &) = delete;
    FakeClock &operator=(const FakeClock &) = delete;

    qint64 monotonicMs() const override { return m_monotonic; }
    // The same instant as set, in local time (as QDateTime::currentDateTime gives).
    QDateTime now() const override { return m_now.toLocalTime(); }

    void advance(qint64 ms);
    void setNow(const QDateTime &now) { m_now = now; }
    void setMonotonicMs(qint64 ms) { m_monotonic = ms; }

    static QDateTime defaultNow();

private:
    qint64 m_monotonic = 1'000'000;
    QDateTime m_now;
    Clock *m_previous;
};

} // namespace mewstead::test
