// The growth desk's material picker against the loopback media wall: 20 pages
// of 120 items, each asked for when the grid is scrolled to its end, until the
// last page is in; the cost per page against fetching the same 20 pages
// straight through the media client (the network's and the reader's share),
// and the resident memory the grid adds per tile (thumbnails not served, so
// the tiles paint their placeholders: the model, the delegate and the items).
//
// Also the time of each page at the grid's end (from the scroll that asks for it to
// the page in), the median of the last tenth of the pages against the first tenth:
// a page's cost should not grow with the pages already loaded.
//
//   build/bench/bench_gv_picker [rounds] [pages]     # pages: 20 by default

#include "bench/bench_timing.h"
#include "desktop/app/backend/backend.h"
#include "desktop/features/growth_video/desk/gv_material_picker.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/theme/at.h"
#include "shared/data/services/media_wall/media_export_api_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/process_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

using mewstead::test::Answer;
using mewstead::test::await;
using mewstead::test::BackendFixture;
using mewstead::test::RecordedRequest;

namespace {

int kPages = 20;
constexpr int kPerPage = 120;

void serve(BackendFixture &f)
{
    f.server.setRecording(false);
    f.server.on("GET", "/api/admin/cats/12/media", [](const RecordedRequest &r) {
        const int page = r.queryValue("cursor").isEmpty() ? 0 : r.queryValue("cursor").toInt();
        QJsonArray items;
        for (int i = page * kPerPage; i < (page + 1) * kPerPage; ++i)
            items.append(QJsonObject{{"key", QStringLiteral("p:12:%1").arg(i)},
                                     {"kind", i % 7 == 3 ? "video" : "photo"},
                                     {"url", QStringLiteral("http://127.0.0.1:9/none/%1.jpg").arg(i)},
                                     {"date", 1'700'000'000'000 - qint64(i) * 86'400'000},
                                     {"day_no", 400 - i / 6},
                                     {"duration", 2}});
        QJsonObject data{{"items", items}, {"counts", QJsonObject{{"all", kPages * kPerPage}}}};
        if (page + 1 < kPages)
            data.insert("next_cursor", QString::number(page + 1));
        return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
    });
}

bool spinUntil(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Milliseconds from opening until the last page is in; `kibPerTile` gets the memory the tiles added.
double pickerRound(QWidget *window, double *kibPerTile, QList<double> *pageMs = nullptr)
{
    const qint64 before = mewstead::test::statusKib("VmRSS:");
    QElapsedTimer t;
    t.start();
    auto task = showGrowthMaterialPicker(window, 12, QStringLiteral("小橘"), {});
    DialogRoute *route = OverlayHost::of(window)->dialogLayer()->findChild<DialogRoute *>();
    GvMaterialPicker *picker = route ? route->findChild<GvMaterialPicker *>() : nullptr;
    bool ok = picker != nullptr;
    QElapsedTimer pageTime;
    pageTime.start();
    for (int page = 1; ok && page <= kPages; ++page) {
        ok = spinUntil([picker, page] { return picker->items().size() >= page * kPerPage && !picker->loadingMore(); });
        if (pageMs)
            pageMs->append(pageTime.nsecsElapsed() / 1e6);
        pageTime.restart();
        QScrollBar *bar = picker->grid()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    if (!ok)
        std::fprintf(stderr, "picker did not load every page\n");
    if (kibPerTile)
        *kibPerTile = double(mewstead::test::statusKib("VmRSS:") - before) / (kPages * kPerPage);
    route->pop();
    await(std::move(task));
    spinUntil([window] { return !OverlayHost::of(window)->dialogLayer()->findChild<DialogRoute *>(); });
    return ms;
}

double baselineRound()
{
    QElapsedTimer t;
    t.start();
    std::optional<QString> cursor;
    for (int page = 0; page < kPages; ++page) {
        auto fetching = Backend::media()->getCatMedia(12, QStringLiteral("all"), cursor);
        const MediaWallPage p = await(std::move(fetching));
        cursor = p.nextCursor;
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    if (argc > 2)
        kPages = std::max(10, QByteArray(argv[2]).toInt());
    AT::setReduceMotion(true);
    BackendFixture f;
    serve(f);
    QWidget window;
    window.resize(1000, 800);
    OverlayHost::ensure(&window);
    window.show();

    double firstKib = 0;
    pickerRound(&window, &firstKib); // warm caches, fonts and connections; its memory is the cold one
    baselineRound();
    QList<double> picker, baseline, kib, firstPages, lastPages;
    const int tenth = std::max(1, kPages / 10);
    for (int i = 0; i < rounds; ++i) {
        double k = 0;
        QList<double> pages;
        picker << pickerRound(&window, &k, &pages);
        if (pages.size() == kPages) {
            firstPages << pages.mid(1, tenth); // the first page is the opening, not a page at the end
            lastPages << pages.mid(kPages - tenth);
        }
        kib << k;
        baseline << baselineRound();
    }
    const double p = bench::median(picker), b = bench::median(baseline);
    std::printf("material picker, %d pages of %d scrolled to the end: median %.1f ms (%.2f ms a page) over %d rounds\n",
                kPages, kPerPage, p, p / kPages, rounds);
    std::printf("baseline (the same pages through the media client): median %.1f ms (%.2f ms a page)\n", b, b / kPages);
    std::printf("ratio picker / baseline: %.2f\n", b > 0 ? p / b : 0.0);
    std::printf("a page at the grid's end: the first tenth median %.2f ms, the last tenth median %.2f ms (%.1f x the baseline's page)\n",
                bench::median(firstPages), bench::median(lastPages), b > 0 ? bench::median(lastPages) / (b / kPages) : 0.0);
    std::printf("resident memory per tile: first open %.2f KiB, later opens median %.2f KiB\n", firstKib, bench::median(kib));
    return 0;
}
