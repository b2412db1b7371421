#pragma once

// The median of `rounds` timed calls of `f`, in nanoseconds (the benchmarks' one timing loop), and
// the median of values measured otherwise.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

template <typename F> double medianNs(int rounds, F &&f)
{
    std::vector<qint64> t;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(timer.nsecsElapsed());
    }
    std::sort(t.begin(), t.end());
    return double(t[t.size() / 2]);
}

// The median of measured values (the upper one of an even count), 0 of none.
template <typename C> double median(C values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : double(values[values.size() / 2]);
}

template <typename F> double medianMs(int rounds, F &&f)
{
    return medianNs(rounds, std::forward<F>(f)) / 1e6;
}

// The time the event loop ran until `done` held (looked at every 1 ms; `then` runs after, counted in),
// and the longest the window's thread went without coming back to its loop: a 1-ms precise timer's
// longest gap, so at most 1 ms above the longest busy stretch. Waits without sleeping between turns.
struct Stretch {
    double totalMs = 0;
    double worstMs = 0;
};

template <typename F, typename Then = void (*)()>
Stretch runUntil(F &&done, int timeoutMs = 30000, Then &&then = [] {})
{
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QElapsedTimer all, beat;
    qint64 worst = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        worst = std::max(worst, beat.nsecsElapsed());
        beat.restart();
        if (done() || all.elapsed() > timeoutMs)
            loop.quit();
    });
    all.start();
    beat.start();
    tick.start();
    if (!done())
        loop.exec();
    then();
    worst = std::max(worst, beat.nsecsElapsed());
    return {all.nsecsElapsed() / 1e6, worst / 1e6};
}

// One figure for bench/check, a line of its own beside the benchmark's own words:
// `figure <name> <value> <unit>`, the name without spaces, flushed at once (a benchmark that is
// stopped still leaves the figures it has).
inline void figure(const char *name, double value, const char *unit)
{
    std::printf("figure %s %.6g %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace bench
