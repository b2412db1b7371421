// The media export dialog's refresh (both qualities planned and split against
// the folder, files already there counted, the dialog drawn again) for 1,000 and
// for 10,000 chosen items (ten times apart, so the growth shows), half of them
// already in the folder: the longest the window's thread is held during one
// refresh (what a frame sees), and the whole refresh; against planning the same
// items alone (no folder).
//
//   build/bench/bench_export_dialog [rounds]

#include "bench/bench_timing.h"
#include "desktop/app/media/media_export_location.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/features/media_wall/media_export_dialog.h"
#include "shared/domain/media_wall/media_export_plan.h"
#include "tests/desktop/app/backend_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace mewstead::test;

namespace {


MediaExportRequest requestOf(int count)
{
    MediaExportRequest r;
    r.catId = 7;
    r.catName = QStringLiteral("团子");
    for (int i = 0; i < count; ++i) {
        MediaWallItem m;
        m.key = QStringLiteral("p:%1").arg(i);
        m.url = m.rawUrl = QStringLiteral("https://cdn.example/raw/%1.jpg").arg(i);
        m.liteUrl = QStringLiteral("https://cdn.example/lite/%1.jpg").arg(i);
        m.date = QDate(2024, 1, 1).addDays(i / 10);
        r.items.append(m);
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    BackendFixture f;
    const QString base = f.home.path(QStringLiteral("export"));
    Prefs::setExportBase(base);

    for (int count : {1000, 10000}) {
        const MediaExportRequest request = requestOf(count);
        const QString root = ExportLocation::catDir(base, request.catName);
        QDir(root).removeRecursively();
        // Half of the full-quality files are there already.
        const QList<ExportPlanEntry> plan = mediaexport::planExport(request.items, true, request.catName, true);
        for (int i = 0; i < plan.size(); i += 2) {
            const QString path = mediaexport::joinExportPath(root, plan.at(i).relPath);
            QDir().mkpath(QFileInfo(path).path());
            QFile(path).open(QIODevice::WriteOnly);
        }
        MediaExportDialog dialog(request, false, [](bool) {});
        dialog.resize(520, 600);
        dialog.show();
        await(dialog.refresh(true));
        // A timer that fires on every turn of the event loop records the longest gap between turns.
        QElapsedTimer sinceTurn;
        qint64 worst = 0;
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            worst = std::max(worst, sinceTurn.nsecsElapsed());
            sinceTurn.restart();
        });
        std::vector<qint64> held;
        const double refreshMs = bench::medianMs(rounds, [&] {
            worst = 0;
            sinceTurn.start();
            turns.start();
            await(dialog.refresh());
            QCoreApplication::sendPostedEvents();
            worst = std::max(worst, sinceTurn.nsecsElapsed());
            turns.stop();
            held.push_back(worst);
        });
        std::sort(held.begin(), held.end());
        const double heldMs = double(held[held.size() / 2]) / 1e6;
        const int existing = dialog.existing(true);
        const double planMs = bench::medianMs(rounds, [&] {
            for (bool raw : {true, false})
                (void)mediaexport::planExport(request.items, true, request.catName, raw);
        });
        std::printf("export dialog refresh, %5d items (%d there): window held %6.2f ms at most (%4.0f %% of a 16 ms "
                    "frame); whole refresh %6.2f ms; planning alone %.2f ms\n",
                    count, existing, heldMs, heldMs / 16.0 * 100.0, refreshMs, planMs);
        bench::figure(("export_dialog_" + std::to_string(count) + "_held").c_str(), heldMs, "ms");
    }
    return 0;
}
