// How charts share out a long series: runs that cover every index once, the run of an index, the
// peak of each run, and a thinned line that keeps each pixel column's extremes in their order.
#include "shared/core/utils/series_runs.h"
#include "tests/support/test_registry.h"

#include <QTest>

class TestSeriesRuns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsCoverEveryIndexOnce_data()
    {
        QTest::addColumn<qsizetype>("n");
        QTest::addColumn<qsizetype>("slots");
        QTest::newRow("fewer values than slots") << qsizetype(7) << qsizetype(100);
        QTest::newRow("even") << qsizetype(3000) << qsizetype(100);
        QTest::newRow("uneven") << qsizetype(30001) << qsizetype(97);
        QTest::newRow("no slot") << qsizetype(5) << qsizetype(0);
    }
    void runsCoverEveryIndexOnce()
    {
        QFETCH(qsizetype, n);
        QFETCH(qsizetype, slots);
        const qsizetype runs = series::runCount(n, slots);
        QVERIFY(runs >= 1 && runs <= std::max<qsizetype>(1, slots) && runs <= n);
        qsizetype next = 0, shortest = n, longest = 0;
        for (qsizetype k = 0; k < runs; ++k) {
            const series::Run r = series::run(n, runs, k);
            QCOMPARE(r.first, next);
            QCOMPARE(series::runOf(n, runs, r.first), k);
            QCOMPARE(series::runOf(n, runs, r.first + r.count - 1), k);
            next += r.count;
            shortest = std::min(shortest, r.count);
            longest = std::max(longest, r.count);
        }
        QCOMPARE(next, n);
        QVERIFY(longest - shortest <= 1);
        QCOMPARE(series::runOf(n, runs, n), qsizetype(-1));
        QCOMPARE(series::runOf(n, runs, -1), qsizetype(-1));
    }

    void eachRunShowsItsPeak()
    {
        QList<double> values(1000, 1.0);
        values[10] = -50; // the largest magnitude of its run
        values[999] = 7;
        const QList<qsizetype> peaks = series::runPeaks(1000, 10, [&](qsizetype i) { return std::abs(values[i]); });
        QCOMPARE(peaks.size(), 10);
        QCOMPARE(peaks.first(), qsizetype(10));
        QCOMPARE(peaks.last(), qsizetype(999));
        QCOMPARE(peaks.at(4), qsizetype(400)); // equals: the first
    }

    void aThinnedLineKeepsEachColumnsExtremes()
    {
        // 100,000 points over 50 pixel columns, a spike high and one low in the middle.
        constexpr qsizetype n = 100'000;
        const auto xOf = [](qsizetype i) { return double(i) * 50 / double(n); };
        const auto yOf = [](qsizetype i) { return i == 40'000 ? -100.0 : i == 40'001 ? 100.0 : double(i % 7); };
        const QList<qsizetype> kept = series::thinPolyline(n, xOf, yOf);
        QVERIFY(kept.size() <= 4 * 50);
        QVERIFY(std::is_sorted(kept.begin(), kept.end()));
        QCOMPARE(kept.first(), qsizetype(0));
        QCOMPARE(kept.last(), n - 1);
        QVERIFY(kept.contains(40'000));
        QVERIFY(kept.contains(40'001));
        // A short line keeps every point.
        QCOMPARE(series::thinPolyline(3, [](qsizetype i) { return i * 10.0; }, [](qsizetype) { return 0.0; }),
                 (QList<qsizetype>{0, 1, 2}));
    }
};

MEWSTEAD_TEST(TestSeriesRuns)

#include "test_series_runs.moc"
