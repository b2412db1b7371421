#pragma once

// The median of `rounds` timed calls of `f`, in nanoseconds (the benchmarks' one timing loop), and
// the median of values measured otherwise.

#include <QElapsedTimer>

#include <algorithm>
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

} // namespace bench
