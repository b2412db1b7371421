#pragma once

// The median of `rounds` timed calls of `f`, in nanoseconds (the benchmarks' one timing loop).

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

template <typename F> double medianMs(int rounds, F &&f)
{
    return medianNs(rounds, std::forward<F>(f)) / 1e6;
}

} // namespace bench
