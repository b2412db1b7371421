// Photo retouch against the loopback fake retouch service:
// - the watcher following 50 active jobs and 10 batches: UI-thread time per
//   poll (the requests' wait excluded: each answer's turn is timed on its own)
//   and listener wake-ups per unchanged poll (the figure to beat is zero);
// - the batch review with 200 jobs: rebuild time per tile when one job changes,
//   as a ratio of building the same grid once from scratch.
//
//   build/bench/bench_retouch

#include "desktop/app/retouch/retouch.h"
#include "desktop/features/retouch/retouch_batch.h"
#include "desktop/features/retouch/retouch_banners.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_retouch_service.h"
#include "tests/support/screen/overlay_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>

using namespace mewstead::test;

namespace {
class Front : public RetouchForeground {
public:
    bool foreground() const override { return true; }
};
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });

    BackendFixture f;
    f.server.setRecording(false);
    FakeRetouchService rt(f.server);
    Front front;
    RetouchDesk::resetForTests();
    RetouchDesk::setForegroundForTests(&front);
    StorageService::setToken(QStringLiteral("t"));

    QList<qint64> active;
    for (int i = 0; i < 50; ++i)
        active.append(rt.addJob({{"status", "running"}, {"stage", "analyze"}}));
    rt.active = active;
    RetouchWatcher *w = await(RetouchDesk::watcher());
    for (int b = 0; b < 10; ++b) {
        QList<qint64> ids;
        for (int j = 0; j < 5; ++j)
            ids.append(rt.addJob({{"status", "queued"}}));
        const QString id = rt.addBatch(ids);
        w->trackBatch(RetouchBatch::fromJson(rt.batches.value(id)));
    }

    int wakeups = 0;
    QObject::connect(w, &RetouchWatcher::jobUpdated, [&wakeups] { ++wakeups; });
    QObject::connect(w, &RetouchWatcher::batchUpdated, [&wakeups] { ++wakeups; });
    await(w->poll());
    await(w->poll()); // settles what the first polls published
    QCoreApplication::processEvents();

    // UI-thread time: the busy share of the poll's turns, measured by the event loop's idle gaps.
    const int polls = 20;
    qint64 busyNs = 0;
    wakeups = 0;
    for (int i = 0; i < polls; ++i) {
        QElapsedTimer t;
        t.start();
        auto polling = w->poll();
        busyNs += t.nsecsElapsed(); // up to the first wait
        while (!polling.isReady()) {
            QElapsedTimer turn;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            turn.start();
            QCoreApplication::processEvents();
            busyNs += turn.nsecsElapsed();
        }
        QCoreApplication::processEvents();
    }
    std::printf("watcher, 50 jobs + 10 batches: %.3f ms UI-thread time per poll (upper bound), %.2f wake-ups per unchanged poll\n",
                busyNs / 1e6 / polls, double(wakeups) / polls);

    // The review grid.
    QList<QJsonObject> cats;
    for (int i = 1; i <= 200; ++i)
        cats.append(QJsonObject{{"id", 1000 + i}, {"name", QStringLiteral("猫%1").arg(i)},
                                {"thumb", QStringLiteral("https://img.example.com/c/%1.jpg").arg(i)}});
    OverlayWindow win(WindowSetup{.size = QSize(1280, 900), .wait = WindowSetup::Wait::quiet});
    async::detach(showRetouchBatch(&win.w, cats, QStringLiteral("list")));
    RetouchBatchDialog *d = nullptr;
    while (!(d = win.inRoute<RetouchBatchDialog>()))
        QCoreApplication::processEvents();
    await(d->start(), 60'000);
    const QString batchId = d->batch()->batchId;
    QElapsedTimer full;
    full.start();
    d->setBodyWidth(992); // one full rebuild
    const double fullMs = full.nsecsElapsed() / 1e6;
    const int rounds = 10;
    double changeMs = 0;
    int rebuilt = 0;
    for (int i = 0; i < rounds; ++i) {
        rt.finish(d->batch()->jobs[i].id);
        rt.refreshBatchCounts(batchId);
        const RetouchBatch next = RetouchBatch::fromJson(rt.batches.value(batchId));
        QElapsedTimer t;
        t.start();
        w->trackBatch(next);
        while (d->batch()->done != next.done)
            QCoreApplication::processEvents();
        changeMs += t.nsecsElapsed() / 1e6;
        rebuilt += d->tilesRebuilt();
    }
    std::printf("batch review, 200 jobs: %.2f ms per change (%.1f tiles rebuilt per change), full build %.2f ms, ratio %.3f\n",
                changeMs / rounds, double(rebuilt) / rounds, fullMs, (changeMs / rounds) / fullMs);
    RetouchDesk::resetForTests();
    return 0;
}
