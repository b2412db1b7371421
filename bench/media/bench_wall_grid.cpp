// The media wall's grid with 720 and with 7,200 items (twelve a day): a marquee drawn
// by the mouse over the grid, each drag step (a mouse move, the selection it makes,
// the inspector following it and the grid painted) settled before the next, going back
// to the event loop between steps. The wall is scrolled half way down first, so the
// marquee sweeps over tiles of a long list; pictures are not loaded (the grid is
// measured, not the images). It gives the median, p95 and worst step.
//
//   build/bench/bench_wall_grid [steps]

#include "bench/bench_timing.h"
#include "desktop/features/media_wall/cat_media_wall.h"
#include "desktop/features/media_wall/wall_grid.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace mewstead::test;

namespace {

const QString kMedia = QStringLiteral("/api/admin/cats/3/media");

// `count` items, twelve a day, newest first, in the wall's pages.
Answer pageOf(const RecordedRequest &r, int count)
{
    const int from = r.queryValue("cursor").toInt();
    const int page = std::max(1, r.queryValue("limit").toInt());
    QJsonArray items;
    for (int i = from; i < std::min(count, from + page); ++i)
        items.append(QJsonObject{{"key", QStringLiteral("p:%1").arg(i)},
                                 {"kind", i % 5 ? "photo" : "video"},
                                 {"url", QStringLiteral("http://127.0.0.1:9/%1.jpg").arg(i)},
                                 {"size_raw", 1000},
                                 {"date", *CalendarDate::encode(QDate(2026, 12, 1).addDays(-(i / 12)))}});
    QJsonObject data{{"items", items}, {"total", count}, {"name", "团子"}, {"counts", QJsonObject{{"all", count}, {"photo", count}}}};
    if (from + page < count)
        data.insert("next_cursor", QString::number(from + page));
    return Answer::json(QJsonObject{{"data", data}});
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
}

struct Step {
    double median = 0;
    double p95 = 0;
    double worst = 0;
    int selected = 0;
};

Step measure(BackendFixture &f, int count, int steps)
{
    f.server.on("GET", kMedia, [count](const RecordedRequest &r) { return pageOf(r, count); });
    OverlayWindow win({.size = QSize(1280, 900)});
    auto *wall = new CatMediaWall(QJsonObject{{"id", "3"}, {"name", "团子"}}, &win.w);
    auto *l = new QVBoxLayout(&win.w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(wall);
    wall->show();
    (void)QTest::qWaitFor([&] { return !wall->items().isEmpty(); }, 20000);
    // Every page read (the grid asks for the next page near its end).
    while (wall->items().size() < count && wall->nextCursor()) {
        const qsizetype before = wall->items().size();
        wall->loadMore();
        (void)QTest::qWaitFor([&] { return wall->items().size() > before; }, 20000);
    }
    WallGrid *grid = wall->grid();
    QScrollBar *bar = grid->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    settle();
    QWidget *vp = grid->viewport();
    const QPoint start(30, 40);
    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    QTest::mouseMove(vp, start + QPoint(8, 8)); // past the drag threshold
    settle();
    std::vector<qint64> t;
    for (int i = 0; i < steps; ++i) {
        // Down and right across the middle of the viewport, away from the edges' auto-scroll.
        const QPoint to(start.x() + 20 + (vp->width() - 100) * (i + 1) / steps, start.y() + 20 + (vp->height() - 160) * (i + 1) / steps);
        QElapsedTimer timer;
        timer.start();
        QTest::mouseMove(vp, to);
        settle();
        t.push_back(timer.nsecsElapsed());
        QApplication::processEvents();
    }
    Step s;
    s.median = bench::median(t);
    std::sort(t.begin(), t.end());
    s.p95 = double(t.at(std::min(t.size() - 1, t.size() * 95 / 100)));
    s.worst = double(t.back());
    s.selected = int(wall->selection().keys().size());
    QTest::mouseRelease(vp, Qt::LeftButton, {}, vp->rect().center());
    delete wall;
    QApplication::processEvents();
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int steps = argc > 1 ? std::atoi(argv[1]) : 40;
    BackendFixture f;
    for (int n : {720, 7200}) {
        const Step s = measure(f, n, steps);
        std::printf("wall grid, %5d items: a marquee drag step %7.2f ms (p95 %7.2f ms, worst %7.2f ms), %d selected at the end\n", n,
                    s.median / 1e6, s.p95 / 1e6, s.worst / 1e6, s.selected);
    }
    return 0;
}
