// The asset library with 2,000 and with 20,000 assets:
// 1. first paint: the view made, the list answered and the grid painted, against
//    the same with an empty library; the difference per asset (and, apart, the close:
//    the view deleted with its records);
// 2. a filter switch (a kind chip) and a resize reflow, each settled (posted layouts and
//    deletions done) and painted, going back to the event loop between rounds, per asset;
// 3. the thumbnail memory of one visible card (what the loader keeps at card size).
//
//   build/bench/bench_assets [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/content/planning/asset_library.h"
#include "desktop/kit/base/net_img.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace mewstead::test;

namespace {

QJsonObject library(int n, const QString &base)
{
    const char *kinds[] = {"cat_video", "record_video", "live-photo-video"};
    QJsonArray list;
    for (int i = 0; i < n; ++i) {
        QJsonObject a{{"id", i + 1}, {"raw_url", QStringLiteral("%1/v/%2.mp4").arg(base).arg(i)}, {"kind", kinds[i % 3]}, {"origin", i % 4 ? "dossier" : "asset"},
                      {"snapshot_url", QStringLiteral("%1/img/%2.png").arg(base).arg(i % 40)}};
        if (i % 2)
            a.insert("vision", QJsonObject{{"action", QStringLiteral("第 %1 段:小猫在猫爬架上扑逗猫棒").arg(i)}, {"cats", 1 + i % 3},
                                           {"tags", QJsonArray{QStringLiteral("标签%1").arg(i % 30), QStringLiteral("日常")}}});
        if (i % 5 == 0) {
            a.insert("cat_name", QStringLiteral("团子%1").arg(i % 9));
            a.insert("cat_avatar", QStringLiteral("%1/img/a%2.png").arg(base).arg(i % 9));
        }
        list.append(a);
    }
    return QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", list}, {"total", n}, {"tagged", n / 2}}}};
}

// What the frame owes: the posted layouts, deletions and the update request, which paints
// what changed (as the event loop would, without waiting for it). Painting the whole view
// alone is measured apart, as the floor of a change that repaints all of it.
void settle(QWidget *)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
}

// The view made, answered and painted; its deletion (the library's records let go) comes after
// the clock, and is given apart in `closeNs`.
double openNs(OverlayWindow &win, int rounds, double *closeNs = nullptr)
{
    QList<double> open, close;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        auto *lib = new AssetLibrary(&win.w);
        QSignalSpy shown(lib, &AssetLibrary::shown);
        lib->resize(win.w.size());
        lib->show();
        (void)shown.wait(20000);
        lib->repaint();
        open << double(t.nsecsElapsed());
        t.restart();
        delete lib;
        close << double(t.nsecsElapsed());
    }
    if (closeNs)
        *closeNs = bench::median(close);
    return bench::median(open);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    BackendFixture f;
    QImage png(240, 320, QImage::Format_RGB32);
    png.fill(QColor(120, 90, 60));
    QByteArray bytes;
    {
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        png.save(&b, "PNG");
    }
    f.server.on("GET", "/img/*", Answer::bytes(bytes, "image/png"));
    OverlayWindow win({.size = QSize(1280, 900)});

    f.server.on("GET", "/api/admin/content/assets", Answer::json(library(0, f.server.baseUrl())));
    const double empty = openNs(win, rounds);
    for (int n : {2000, 20000}) {
        f.server.on("GET", "/api/admin/content/assets", Answer::json(library(n, f.server.baseUrl())));
        double closed = 0;
        const double full = openNs(win, rounds, &closed);
        std::printf("%6d assets: first paint %8.2f ms, empty library %8.2f ms, %6.2f us per asset (closed after in %.2f ms)\n", n,
                    full / 1e6, empty / 1e6, (full - empty) / n / 1e3, closed / 1e6);

        auto *lib = new AssetLibrary(&win.w);
        lib->resize(win.w.size());
        lib->show();
        (void)QTest::qWaitFor([lib] { return lib->grid() && lib->grid()->isVisible(); }, 20000);
        settle(lib);
        const auto timed = [&](const std::function<void(int)> &step) {
            std::vector<qint64> t;
            for (int i = 0; i < rounds; ++i) {
                QElapsedTimer timer;
                timer.start();
                step(i);
                settle(lib);
                t.push_back(timer.nsecsElapsed());
                QApplication::processEvents(); // back to the loop between rounds
            }
            return bench::median(t);
        };
        const double paint = timed([&](int) { lib->grid()->viewport()->repaint(); });
        std::printf("%6d assets: the grid painted alone %8.2f ms\n", n, paint / 1e6);
        const QStringList kinds{"cat_video", "", "record_video", ""};
        const double filter = timed([&](int i) { lib->setKind(kinds.at(i % kinds.size())); });
        std::printf("%6d assets: a filter switch %8.2f ms, %6.3f us per asset\n", n, filter / 1e6, filter / n / 1e3);
        const double reflow = timed([&](int i) { lib->resize(win.w.width() - (i % 2) * 300, win.w.height()); });
        std::printf("%6d assets: a resize reflow %8.2f ms, %6.3f us per asset\n", n, reflow / 1e6, reflow / n / 1e3);
        const QSize decoded = NetThumbs::fitFor(QSizeF(lib->grid()->cardWidth(), lib->grid()->cardWidth() * 4 / 3));
        if (n == 2000)
            std::printf("thumbnail per visible card: decoded at %dx%d, %.1f KiB (card %.0f px wide, %d columns)\n", decoded.width(),
                        decoded.height(), decoded.width() * decoded.height() * 4 / 1024.0, lib->grid()->cardWidth(), lib->grid()->columns());
        delete lib;
        QApplication::processEvents();
    }
    return 0;
}
