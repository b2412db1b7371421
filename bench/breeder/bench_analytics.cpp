// Usage-event recording cost: 1,000 `Analytics::track` calls on a queue that
// already holds 500 events (so every call also trims). Prints UI-thread time per
// call and how many times the queue's container file was written (counting the
// flush that ends the run), for calls in one burst, spread one per event-loop
// turn, and spread over about three seconds.
//
//   build/bench/bench_analytics

#include "shared/core/services/analytics.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/storage/storage_service.h"
#include "tests/support/await.h"
#include "tests/support/temp_home.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QStandardPaths>
#include <cstdio>

using namespace mewstead::test;

namespace {
void fillQueue()
{
    for (int i = 0; i < Analytics::kMaxQueued; ++i)
        Analytics::track(QStringLiteral("desk.page.view"), {{QStringLiteral("v"), QStringLiteral("cats")},
                                                            {QStringLiteral("m"), QStringLiteral("cats")},
                                                            {QStringLiteral("src"), QStringLiteral("rail")}});
    StoragePaths::box(Analytics::kContainer)->flush();
}

void run(const char *what, bool spread, int pauseUs = 0)
{
    KvBox *box = StoragePaths::box(Analytics::kContainer);
    fillQueue();
    constexpr int kCalls = 1000;
    const int before = box->fileWrites();
    qint64 ns = 0;
    QElapsedTimer t;
    for (int i = 0; i < kCalls; ++i) {
        t.start();
        Analytics::track(QStringLiteral("desk.api.error"),
                         {{QStringLiteral("p"), QStringLiteral("/api/admin/cats/:id")},
                          {QStringLiteral("s"), 500},
                          {QStringLiteral("k"), QStringLiteral("http")}});
        ns += t.nsecsElapsed();
        if (pauseUs > 0) {
            QElapsedTimer pause;
            pause.start();
            while (pause.nsecsElapsed() < pauseUs * 1000LL)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        } else if (spread) {
            QCoreApplication::processEvents();
        }
    }
    QCoreApplication::processEvents();
    await(Analytics::flushNow()); // what quitting or logging out would write
    const qsizetype queued = box->value(Analytics::kQueueKey).toArray().size();
    std::printf("%-28s %8.1f us/call   file writes: %d for %d calls   queued after: %lld\n", what,
                double(ns) / 1000.0 / kCalls, box->fileWrites() - before, kCalls, qlonglong(queued));
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    TempHome home;
    Analytics::setCollectUnderTestRunner(true);
    await(StoragePaths::open());
    await(Analytics::start()); // no token or merchant stored: nothing is sent
    run("track, one burst", false);
    run("track, one per loop turn", true);
    run("track, one per 3 ms", true, 3000);
    Analytics::resetForTests();
    StoragePaths::resetForTests();
    return 0;
}
