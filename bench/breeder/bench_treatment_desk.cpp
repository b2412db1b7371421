// The treatment desk's views under load: the dose grid at 60 slots × 40 cats (paint
// time per cell, hit-test time per click), the overview of 2,000 cats (a filter
// change, time per row) and the room inspector with a six-drug recipe (redraw time
// per tap on the weight stepper, doses and ticket preview included), and the room page
// with rooms of 3 (the baseline, run first), 600 and 2,000 cats: the first show of the room (the longest stretch the
// window's thread went without its loop from the page's making to the listed cats, and
// the first layout and paint after), and a J key (the selection moved one cat down, the page laid
// out and painted again, the widgets it let go deleted).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_treatment_desk
//   QT_QPA_PLATFORM=offscreen build/bench/bench_treatment_desk room   # the room page alone

#include "bench/bench_timing.h"
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/plans/tx_dose_grid.h"
#include "desktop/features/treatment/overview/tx_overview_page.h"
#include "desktop/features/treatment/room/tx_room_page.h"
#include "tests/desktop/features/treatment/tx_shop.h"
#include "tests/support/screen/overlay_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace mewstead::test;

namespace {


TreatmentPlan bigPlan(int slots, int cats)
{
    QJsonArray s, c, records;
    const QDate start(2025, 3, 1);
    for (int i = 1; i <= slots; ++i)
        s.append(QJsonObject{{"seq", i}, {"due_on", start.addDays(i - 1).toString(Qt::ISODate)}});
    for (int k = 1; k <= cats; ++k) {
        c.append(QJsonObject{{"cat_id", k},
                             {"name", QStringLiteral("猫咪%1").arg(k)},
                             {"weight", QJsonObject{{"kg", 3.0 + k * 0.01}}},
                             {"rx", QJsonArray{QJsonObject{{"name", "阿莫"}, {"dose", "1/2 片"}}}}});
        for (int i = 1; i <= 19; ++i)
            if ((i + k) % 5)
                records.append(QJsonObject{{"cat_id", k}, {"seq", i}});
    }
    return TreatmentPlan::fromJson(QJsonObject{{"id", 1},
                                               {"title", "阿莫"},
                                               {"start_on", start.toString(Qt::ISODate)},
                                               {"doses", slots},
                                               {"days_min", slots - 10},
                                               {"slots", s},
                                               {"cats", c},
                                               {"records", records}});
}

void gridBench()
{
    constexpr int kSlots = 60, kCats = 40;
    TxDoseGrid grid(bigPlan(kSlots, kCats), QDate(2025, 3, 20));
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    const double paintNs = bench::medianNs(9, [&] {
        image.fill(Qt::transparent);
        QPainter p(&image);
        grid.paintOn(p, QRectF(QPointF(0, 0), QSizeF(grid.size())));
    });
    int taps = 0;
    grid.onCell = [&](const TreatmentPlanCat &, const TreatmentSlot &, TreatmentCell) { ++taps; };
    constexpr int kClicks = 2000;
    const double clickNs = bench::medianNs(5, [&] {
        for (int i = 0; i < kClicks; ++i) {
            const QPointF at = grid.cellRect(1 + i % kCats, 1 + i % kSlots).center();
            QMouseEvent release(QEvent::MouseButtonRelease, at, grid.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(&grid, &release);
        }
    });
    std::printf("dose grid %d × %d: paint %.0f ns per cell (%.2f ms whole), hit-test %.0f ns per click (%d taps)\n",
                kSlots, kCats, paintNs / (kSlots * kCats), paintNs / 1e6, clickNs / kClicks, taps);
}

void overviewBench()
{
    constexpr int kCats = 2000;
    TxOverview overview;
    for (int i = 0; i < kCats; ++i) {
        TxCat c;
        c.row.catId = i + 1;
        c.row.name = QStringLiteral("猫咪%1").arg(i);
        c.row.room = TreatmentRoomRef{i % 20, QStringLiteral("%1 号房").arg(i % 20)};
        if (i % 3 == 0)
            c.row.meds.append(TreatmentMedCell{i, QStringLiteral("阿莫西林"), {}, 2, 7, {}, QStringLiteral("active"), {}});
        if (i % 4 == 0)
            c.row.deworm = TreatmentDewormCell{QDate(2025, 1, 1), 70, true, {}};
        overview.cats.append(c);
    }
    TxOverviewModel model;
    const QStringList filters{"all", "med", "dew", "vac", "cust"};
    int k = 0;
    const double ns = bench::medianNs(15, [&] { model.reset(overview, filters.at(k++ % filters.size()), true); });
    QImage image(1200, TxOverviewDelegate::kRowHeight, QImage::Format_ARGB32_Premultiplied);
    model.reset(overview, QStringLiteral("all"), true);
    const double paintNs = bench::medianNs(5, [&] {
        QPainter p(&image);
        for (int r = 0; r < 200; ++r)
            TxOverviewDelegate::paintRow(p, QRectF(image.rect()), model.rowAt(r));
    });
    std::printf("overview %d cats: filter change %.0f ns per row (%.2f ms), row paint %.0f ns\n", kCats,
                ns / kCats, ns / 1e6, paintNs / 200);
}

void inspectorBench()
{
    BackendFixture f;
    txshop::TxShop shop(f);
    QJsonArray items;
    for (int i = 0; i < 6; ++i)
        items.append(QJsonObject{{"name", QStringLiteral("药%1").arg(i)},
                                 {"rule", "per_kg"},
                                 {"mg_per_kg", 5 + i},
                                 {"strength_mg", 50},
                                 {"unit", QStringLiteral("片")}});
    QJsonObject six = shop.recipes.at(0).toObject();
    six.insert("items", items);
    shop.recipes.replace(0, six);
    OverlayWindow win(WindowSetup{.size = QSize(1280, 760), .wait = WindowSetup::Wait::none});
    TxDesk desk;
    auto *page = new TxRoomPage(&desk, &win.w);
    page->resize(1280, 760);
    page->show();
    QElapsedTimer wait;
    wait.start();
    while (!page->canStart() && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    constexpr int kTaps = 40;
    const double ns = bench::medianNs(5, [&] {
        for (int i = 0; i < kTaps; ++i)
            page->nudgeWeight(1, i % 2 ? 0.05 : -0.05);
    });
    std::printf("inspector, six drugs: %.2f ms per stepper tap\n", ns / kTaps / 1e6);
    delete page;
}

void roomBench(int n)
{
    BackendFixture f;
    txshop::TxShop shop(f);
    shop.cats.clear();
    for (int i = 1; i <= n; ++i)
        shop.cats.append({i, QStringLiteral("猫咪%1").arg(i), 1 + i % 2, 3.0 + i * 0.001, i % 12,
                          QStringLiteral("M-%1").arg(i)});
    // The window is on screen and painted before the page comes: its own first paint is not the room's.
    OverlayWindow win(WindowSetup{.size = QSize(1280, 760), .wait = WindowSetup::Wait::quiet});
    win.w.repaint();
    TxDesk desk;
    auto *page = new TxRoomPage(&desk, &win.w);
    page->resize(1280, 760);
    page->show();
    const bench::Stretch open = bench::runUntil([&] {
        return page->cats() && page->cats()->size() == n && page->selected() &&
               page->findChild<QWidget *>(QStringLiteral("tx-cat-1"));
    });
    // What a change leaves behind is the change's own: posted events (the layout), deferred
    // deletions, the paint.
    auto settle = [&] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        win.w.repaint();
    };
    QElapsedTimer paint;
    paint.start();
    settle();
    const double firstPaintMs = paint.nsecsElapsed() / 1e6;
    std::vector<qint64> keys;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer t;
        t.start();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier);
        QApplication::sendEvent(page, &e);
        settle();
        keys.push_back(t.nsecsElapsed());
    }
    const double keyMs = bench::median(keys) / 1e6;
    const bool moved = page->selected() == std::optional<qint64>(std::min(n, 31));
    std::printf("room of %d cats: first show %.2f ms longest stretch (%.1f ms from the page's making) + %.2f ms "
                "first layout and paint; J key %.2f ms%s\n",
                n, open.worstMs, open.totalMs, firstPaintMs, keyMs, moved ? "" : " (the selection did not move)");
    const std::string name = "treatment_room_" + std::to_string(n);
    bench::figure((name + "_first_show").c_str(), open.worstMs, "ms");
    bench::figure((name + "_first_paint").c_str(), firstPaintMs, "ms");
    bench::figure((name + "_j_key").c_str(), keyMs, "ms");
    delete page;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    const bool roomOnly = argc > 1 && QByteArray(argv[1]) == "room";
    if (!roomOnly) {
        gridBench();
        overviewBench();
        inspectorBench();
    }
    roomBench(3); // the baseline: what a page costs whatever its room (and the process's first page)
    roomBench(600);
    roomBench(2000);
    return 0;
}
