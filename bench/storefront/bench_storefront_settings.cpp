// The storefront settings pages that save each change at once.
// - Ten goods page changes made in a row against a loopback service that answers
//   every write after 50 ms: the time until the page's queue has drained, as a
//   multiple of one write's round trip (the saves go one after another, so about
//   ten; much more means the queue adds time of its own between saves).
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
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace mewstead::test;

namespace {

constexpr int kLatencyMs = 50;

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
    f.server.on("PUT", "/api/admin/goods/config", Answer::json(QJsonObject{{"code", 0}}).delayed(kLatencyMs));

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
        (void)QTest::qWaitFor([&] { return left == 0; }, 60'000);
        bare.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("a bare queue of the same ten writes: %.1f ms = %.2fx a round trip\n", bench::median(bare), bench::median(bare) / trip);

    std::vector<double> drains, calls;
    for (int r = 0; r < rounds; ++r) {
        GoodsBundle bundle;
        bundle.config = QJsonObject{{"title_zh", "甄选好物"}};
        GoodsPage page(bundle);
        page.resize(1200, 860);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 10; ++i) {
            switch (i % 3) {
            case 0: page.setShowSales(i % 2 == 0); break;
            case 1: page.setShowStock(i % 2 == 1); break;
            default: page.commitTitle(QStringLiteral("好物%1").arg(i)); break;
            }
        }
        calls.push_back(t.nsecsElapsed() / 1e6);
        if (!QTest::qWaitFor([&] { return !page.saving(); }, 60'000))
            std::printf("!! the queue did not drain\n");
        drains.push_back(t.nsecsElapsed() / 1e6);
    }
    const double drain = bench::median(drains);
    std::printf("goods page, 10 changes at %d ms latency: one round trip %.1f ms, queue drained in %.1f ms = %.2fx a round trip"
                " (the ten changes themselves, shown at once: %.1f ms)\n",
                kLatencyMs, trip, drain, drain / trip, bench::median(calls));
    return 0;
}
