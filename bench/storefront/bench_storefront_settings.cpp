// The storefront settings pages that save each change at once.
// - Ten writes on a bare save queue against a loopback service that answers every
//   write after 50 ms: the time until the queue has drained, as a multiple of one
//   write's round trip (one after another, so about ten; more is the queue's own).
// - Ten and a hundred goods page changes made in a row on the same service: the
//   time until the page's queue has drained, in round trips, and the writes sent.
//   The first change's save goes at once; the changes made while it is on its way
//   go in one save per setting (three here), so about four round trips at both sizes.
//
// The waits run an event loop (`drain`): QTest::qWaitFor sleeps 10 ms between its
// looks, and the service answers on the same thread, so every hop of a request
// waited for a look (a save seemed to cost 2.4 round trips).
//
//   build/bench/bench_storefront_settings [rounds]

#include "bench/bench_timing.h"
#include "desktop/app/backend/backend.h"
#include "desktop/features/storefront/settings/goods_page.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/await.h"
#include "shared/core/async/serial_queue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace mewstead::test;

namespace {

constexpr int kLatencyMs = 50;

// Runs the event loop until `done` holds (looked at every millisecond) or 60 s have passed.
bool drain(const std::function<bool()> &done)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    return done();
}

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
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    BackendFixture f;
    f.server.setRecording(false);
    int puts = 0;
    f.server.on("PUT", "/api/admin/goods/config", [&puts](const RecordedRequest &) {
        ++puts;
        return Answer::json(QJsonObject{{"code", 0}}).delayed(kLatencyMs);
    });

    std::vector<double> trips;
    for (int i = 0; i < rounds * 2; ++i) {
        QElapsedTimer t;
        t.start();
        await(Backend::put(QStringLiteral("/api/admin/goods/config"), QJsonValue(QJsonObject{{"show_sales", 1}})));
        trips.push_back(t.nsecsElapsed() / 1e6);
    }
    const double trip = bench::median(trips);

    // The same ten writes on a bare queue, without the page: what the queue itself costs.
    std::vector<double> bare;
    for (int r = 0; r < rounds; ++r) {
        async::SerialQueue queue;
        int left = 10;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 10; ++i)
            async::detach([](QCoro::Task<QJsonObject> put, int *left) -> QCoro::Task<> {
                co_await std::move(put);
                --*left;
            }(queue.run([] { return Backend::put(QStringLiteral("/api/admin/goods/config"), QJsonValue(QJsonObject{{"show_sales", 1}})); }),
              &left));
        (void)drain([&] { return left == 0; });
        bare.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("a bare queue of the same ten writes: %.1f ms = %.2fx a round trip\n", bench::median(bare), bench::median(bare) / trip);

    for (const int changes : {10, 100}) {
        std::vector<double> drains, calls, writes;
        for (int r = 0; r < rounds; ++r) {
            GoodsBundle bundle;
            bundle.config = QJsonObject{{"title_zh", "甄选好物"}};
            GoodsPage page(bundle);
            page.resize(1200, 860);
            const int before = puts;
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < changes; ++i) {
                switch (i % 3) {
                case 0: page.setShowSales(i % 2 == 0); break;
                case 1: page.setShowStock(i % 2 == 1); break;
                default: page.commitTitle(QStringLiteral("好物%1").arg(i)); break;
                }
            }
            calls.push_back(t.nsecsElapsed() / 1e6);
            if (!drain([&] { return !page.saving(); }))
                std::printf("!! the queue did not drain\n");
            drains.push_back(t.nsecsElapsed() / 1e6);
            writes.push_back(puts - before);
        }
        const double drained = bench::median(drains);
        std::printf("goods page, %d changes at %d ms latency: one round trip %.1f ms, queue drained in %.1f ms = %.2fx a round trip,"
                    " %.0f writes (the changes themselves, shown at once: %.1f ms)\n",
                    changes, kLatencyMs, trip, drained, drained / trip, bench::median(writes), bench::median(calls));
    }
    return 0;
}
