// The make desk with 120 and with 1,200 materials (half videos, half photos of a
// dozen cats): a selection change (one tile ticked or unticked: the marks, the
// filter row, the hint and the four proposals redrawn) and a filter switch (a kind
// chip and back), each settled (posted layouts and deletions done) and painted,
// going back to the event loop between rounds. Thumbnails are not loaded: the
// desk is measured, not the images.
//
//   build/bench/bench_make [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/content/make/make_desk.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <cstdio>
#include <cstdlib>
#include <functional>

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

// What the frame owes: the posted layouts, deletions and the update request, which paints
// what changed (as the event loop would, without waiting for it). Painting the whole view
// alone is measured apart, as the floor of a change that repaints all of it.
void settle(QWidget *)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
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
    settle(desk);
    const QString url = desk->all().first().url;
    const auto timed = [&](const std::function<void(int)> &step) {
        std::vector<qint64> t;
        for (int i = 0; i < 2 * rounds; ++i) {
            QElapsedTimer timer;
            timer.start();
            step(i);
            settle(desk);
            t.push_back(timer.nsecsElapsed());
            QApplication::processEvents(); // back to the loop between rounds
        }
        return bench::median(t);
    };
    Costs c;
    c.tick = timed([&](int) { desk->toggle(url); });
    c.filter = timed([&](int i) { desk->setKind(i % 2 ? MakeKind::all : MakeKind::video); });
    delete desk;
    QApplication::processEvents();
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    BackendFixture f;
    OverlayWindow win({.size = QSize(1280, 900)});
    for (int n : {120, 1200}) {
        const Costs c = measure(f, win, n, rounds);
        std::printf("make desk, %5d materials: a selection change %8.2f ms, a filter switch %8.2f ms\n", n, c.tick / 1e6, c.filter / 1e6);
    }
    return 0;
}
