// The content library view with 100 items: the paint of one frame while the table
// scrolls (the list moved by a few pixels, then painted), against the same with one
// item; the difference per visible row, with the time of a plain list view of
// text rows of the same height as the baseline. Covers are not loaded (the rows
// are measured, not the images).
//
//   build/bench/bench_library [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/content/today/library_table_view.h"
#include "desktop/features/content/today/library_view.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"

#include <QApplication>
#include <QJsonArray>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <cstdio>
#include <cstdlib>

using namespace mewstead::test;

namespace {

// Builds the library answer from the index alone, so two runs with the same n get identical rows.
// Small moduli mix the states a row can show: tier and source repeat every 4 items, the cooldown
// comes on every fifth and the frozen status on every ninth. Item 0, the only one when n is 1,
// therefore has tier S, a cooldown and the frozen status, but no last posting date.
QJsonObject page(int n)
{
    const char *tiers[] = {"S", "A", "B", "unverified"};
    const char *sources[] = {"imported", "imported", "archive", "work"};
    QJsonArray items;
    for (int i = 0; i < n; ++i)
        items.append(QJsonObject{{"id", i + 1},
                                 {"source", sources[i % 4]},
                                 {"platform", "douyin"},
                                 {"title", QStringLiteral("布丁第 %1 次见猫爬架,从犹豫到冲上顶层只用了三秒").arg(i)},
                                 {"cover_url", QStringLiteral("http://127.0.0.1:9/cover/%1.jpg").arg(i)},
                                 {"duration_s", 8.5 + i % 30},
                                 {"likes", (i * 7919) % 60000},
                                 {"tier", tiers[i % 4]},
                                 {"times_posted", i % 3},
                                 {"last_posted_at", i % 3 ? QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')) : QString()},
                                 {"cooldown_until", i % 5 == 0 ? QStringLiteral("2099-01-01") : QString()},
                                 {"cat_names", QJsonArray{QStringLiteral("布丁"), QStringLiteral("年糕")}},
                                 {"status", i % 9 == 0 ? "frozen" : "active"}});
    return QJsonObject{{"code", 0}, {"data", QJsonObject{{"items", items}, {"total", n}}}};
}

// One frame while scrolling: the list moved on by a few pixels, then painted.
double frameNs(QListView *list, int rounds)
{
    QScrollBar *bar = list->verticalScrollBar();
    int step = 0;
    return bench::medianNs(rounds, [&] {
        // The floor of 1 keeps the modulo below from dividing by zero when all rows fit and the
        // bar's maximum is 0; the value then stays 0 and only the repaint is timed.
        const int max = std::max(1, bar->maximum());
        // Wraps around to stay in range: with a maximum of 100 the positions run 0, 24, 48, 72,
        // 96, 20.
        bar->setValue((step++ * 24) % max);
        // repaint() paints before it returns, so the cost falls inside the timed round; update()
        // would leave it to the event loop.
        list->viewport()->repaint();
    });
}

double libraryFrameNs(BackendFixture &f, OverlayWindow &win, int n, int rounds, int *visible)
{
    // Registered before the view is created, so that its load is answered with n items.
    f.server.on("GET", "/api/admin/content/library", Answer::json(page(n)));
    auto *view = new CreationLibraryView(&win.w);
    view->resize(win.w.size());
    view->show();
    QListView *list = nullptr;
    (void)QTest::qWaitFor([&] {
        // Looked up again on each poll, since the list may not exist until the answer has been
        // shown.
        list = view->findChild<QListView *>(QStringLiteral("libraryRows"));
        return view->box()->phase() == AsyncBoxBase::Phase::Shown && list && list->isVisible() && list->model()->rowCount() == n;
    }, 20000);
    QTest::qWait(400); // the fade-in settles
    *visible = std::min(n, list->viewport()->height() / LibraryTable::kRowHeight + 1);
    const double ns = frameNs(list, rounds);
    delete view;
    return ns;
}

double plainFrameNs(OverlayWindow &win, int n, int rounds)
{
    QStringList rows;
    for (int i = 0; i < n; ++i)
        rows << QStringLiteral("布丁第 %1 次见猫爬架,从犹豫到冲上顶层只用了三秒").arg(i);
    QStringListModel model(rows);
    auto *list = new QListView(&win.w);
    list->setModel(&model);
    list->setUniformItemSizes(true);
    // Makes the bar count in pixels, so the step of 24 in frameNs moves this list by pixels and
    // not by whole rows.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setStyleSheet(QStringLiteral("QListView::item { height: %1px; }").arg(LibraryTable::kRowHeight));
    list->resize(win.w.size());
    list->show();
    QTest::qWait(100);
    const double ns = frameNs(list, rounds);
    // Deleted here because the window would otherwise keep the list as a child after the local
    // model is gone.
    delete list;
    return ns;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int n = 100;
    BackendFixture f;
    OverlayWindow win({.size = QSize(1280, 860)});
    int visible = 0, visibleOne = 0;
    const double one = libraryFrameNs(f, win, 1, rounds, &visibleOne);
    const double full = libraryFrameNs(f, win, n, rounds, &visible);
    const double plain = plainFrameNs(win, n, rounds);
    // The one-item frame holds the fixed cost and one row, so the difference is spread over
    // visible - 1 rows: 3 ms against 1 ms with 11 visible gives 200 us per row.
    std::printf("library table scroll frame: %d items %7.3f ms (%d rows visible), one item %7.3f ms, "
                "%6.1f us per visible row; plain text list %7.3f ms (%.2fx)\n",
                n, full / 1e6, visible, one / 1e6, (full - one) / std::max(1, visible - 1) / 1e3, plain / 1e6, full / plain);
    return 0;
}
