#pragma once
// How a chart draws a long series in the width it has: every chart of the program draws at most
// what its pixels can show, whatever the answer's length.
//
// Columns (bar charts): n values shared out into at most `slots` runs of consecutive indexes, as
// even as can be; a column stands for its run (the caller picks the run's value, usually its
// largest, so that no peak is lost). Nothing is allocated: a run is computed from its number.
//
// Lines: of the points that fall into one column (a pixel, or a pen's width) one after another,
// the first, the lowest, the highest and the last are kept in their order, so that the line drawn
// through what is kept covers the same pixels as the line through them all.

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace series {

struct Run {
    qsizetype first = 0;
    qsizetype count = 0;
};

// How many runs n values make at most `slots` (at least one slot).
inline qsizetype runCount(qsizetype n, qsizetype slots)
{
    return std::min(n, std::max<qsizetype>(1, slots));
}

// Run k of `runs` over n values.
inline Run run(qsizetype n, qsizetype runs, qsizetype k)
{
    // Boundaries floor(k·n/runs); k·n stays far inside 64 bits for any list in memory.
    const qsizetype first = k * n / runs;
    const qsizetype end = (k + 1) * n / runs;
    return {first, end - first};
}

// The run that holds `index` (a negative or past-the-end index: -1).
inline qsizetype runOf(qsizetype n, qsizetype runs, qsizetype index)
{
    if (index < 0 || index >= n || runs <= 0)
        return -1;
    return ((index + 1) * runs - 1) / n;
}

// For each of `runs` runs over n values, the index of its value of greatest magnitude(i) (the
// first of equals): what its column shows.
template <class M>
QList<qsizetype> runPeaks(qsizetype n, qsizetype runs, M magnitude)
{
    QList<qsizetype> peaks(runs);
    for (qsizetype k = 0; k < runs; ++k) {
        const Run r = run(n, runs, k);
        qsizetype best = r.first;
        for (qsizetype i = r.first + 1; i < r.first + r.count; ++i)
            if (magnitude(i) > magnitude(best))
                best = i;
        peaks[k] = best;
    }
    return peaks;
}

// The indexes of the points worth drawing of a polyline of n points whose pixel positions are
// xOf(i), yOf(i): at most four for each run of consecutive points in one column `columnWidth`
// pixels wide (a line drawn with a wide pen shows no detail narrower than the pen).
template <class X, class Y>
QList<qsizetype> thinPolyline(qsizetype n, X xOf, Y yOf, double columnWidth = 1)
{
    QList<qsizetype> kept;
    const double step = std::max(1.0, columnWidth);
    const auto columnOf = [&](qsizetype i) { return std::floor(double(xOf(i)) / step); };
    qsizetype i = 0;
    while (i < n) {
        const double column = columnOf(i);
        qsizetype low = i, high = i, last = i;
        double lowY = double(yOf(i)), highY = lowY;
        qsizetype j = i + 1;
        for (; j < n && columnOf(j) == column; ++j) {
            const double y = double(yOf(j));
            if (y < lowY) {
                low = j;
                lowY = y;
            }
            if (y > highY) {
                high = j;
                highY = y;
            }
            last = j;
        }
        qsizetype picks[4] = {i, std::min(low, high), std::max(low, high), last};
        for (qsizetype p : picks)
            if (kept.isEmpty() || kept.last() != p)
                kept.append(p);
        i = j;
    }
    return kept;
}

} // namespace series
