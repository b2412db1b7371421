#pragma once
// The process clock. Intervals and throttles read `monotonicMs`; timestamps read
// `now`. Tests install a fake (tests/support/fakes/fake_clock.h) to move time by hand.

#include <QDateTime>
#include <QtGlobal>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic clock (arbitrary origin).
    virtual qint64 monotonicMs() const = 0;
    // Wall time, for timestamps only.
    virtual QDateTime now() const = 0;
    // The same in milliseconds since the epoch, for stamps that are only compared or subtracted.
    // The system clock reads it without the local time zone, which glibc looks up again (a file's
    // status) at every local time asked: about 10 µs each, thousands of times in a burst of events.
    virtual qint64 epochMs() const { return now().toMSecsSinceEpoch(); }

    static Clock &instance();
    // Replaces the process clock; nullptr restores the system clock. The caller keeps ownership.
    static void install(Clock *clock);
};
