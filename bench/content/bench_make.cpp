// The make desk with 120 materials (60 videos, 60 photos of a dozen cats): a
// selection change (one tile ticked and unticked, the marks, the filter row, the
// hint and the four proposals redrawn, painted) against the same with one
// material; the difference per material. A filter switch (the whole screen
// rebuilt) is printed beside it for scale. Thumbnails are not loaded: the desk
// is measured, not the images.
//
//   build/bench/bench_make [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/content/make/make_desk.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/overlay_window.h"

#include <QApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <cstdio>
#include <cstdlib>

using namespace mewstead::test;

namespace {

void serve(BackendFixture &f, int n)
{
    QJsonArray videos, photos;
    for (int i = 0; i < n; ++i) {
        const int cat = 1 + i % 12;
        const QString day = QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QChar(u'0'));
        if (i % 2 == 0)
            videos.append(QJsonObject{{"id", i},
                                      {"url", QStringLiteral("http://127.0.0.1:9/v/%1.mp4").arg(i)},
                                      {"cover_url", QStringLiteral("http://127.0.0.1:9/v/%1.jpg").arg(i)},
                                      {"title", QStringLiteral("片段 %1").arg(i)},
                                      {"duration_s", 12.5},
                                      {"published_at", day},
                                      {"cat_ids", QJsonArray{cat}},
                                      {"cat_names", QJsonArray{QStringLiteral("猫%1").arg(cat)}}});
        else
            photos.append(QJsonObject{{"file_url", QStringLiteral("http://127.0.0.1:9/p/%1.jpg").arg(i)},
                                      {"kind", "cat_photos"},
                                      {"cat_id", cat},
                                      {"cat_name", QStringLiteral("猫%1").arg(cat)},
                                      {"created_at", day}});
    }
    f.server.on("GET", "/api/admin/content/library",
                Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"items", videos}, {"total", videos.size()}}}}));
    f.server.on("GET", "/api/admin/content/photo-assets",
                Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", photos}}}}));
    f.server.on("GET", "/api/admin/content/today", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
}

struct Costs {
    double tick = 0;
    double filter = 0;
};

Costs measure(BackendFixture &f, OverlayWindow &win, int n, int rounds)
{
    serve(f, n);
    auto *desk = new MakeDesk({}, &win.w);
    QSignalSpy redrawn(desk, &MakeDesk::redrawn);
    desk->resize(win.w.size());
    desk->show();
    while (desk->state().loading)
        redrawn.wait(20000);
    const QString url = desk->all().first().url;
    Costs c;
    c.tick = bench::medianNs(rounds, [&] {
        desk->toggle(url);
        desk->repaint();
        desk->toggle(url);
        desk->repaint();
    }) / 2;
    int i = 0;
    c.filter = bench::medianNs(rounds, [&] {
        desk->setKind(i++ % 2 ? MakeKind::all : MakeKind::video);
        desk->repaint();
    });
    delete desk;
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int n = 120;
    BackendFixture f;
    OverlayWindow win({.size = QSize(1280, 900)});
    const Costs one = measure(f, win, 1, rounds);
    const Costs full = measure(f, win, n, rounds);
    std::printf("make desk selection change: %d materials %8.2f ms, one material %8.2f ms, %6.1f us per material\n", n,
                full.tick / 1e6, one.tick / 1e6, (full.tick - one.tick) / (n - 1) / 1e3);
    std::printf("make desk filter switch:    %d materials %8.2f ms, one material %8.2f ms, %6.1f us per material\n", n,
                full.filter / 1e6, one.filter / 1e6, (full.filter - one.filter) / (n - 1) / 1e3);
    return 0;
}
