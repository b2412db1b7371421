// The growth-video desk's compose screen with 30 and with 300 segments in a
// 1280 × 900 window: one caption commit, one reorder (the first row to the end),
// a plain redraw, another row previewed, and a row removed and put back (with
// its toast; measured last, the toasts then show over the window), each
// through the model, the kept segment table and the settings column with its
// frame preview, with the window painted; ms per change and as a share of a
// 16-ms frame. Between the kinds of change the desk's debounced draft refresh
// is let run and answer, so that its answer falls in no measured change.
// Last, the way a user does it, through the event loop: a row removed, and its
// toast's "撤销" clicked, each followed by half a second of the loop (the toast's
// entrance and exit, the paints); a 1-ms timer's longest gap in that time is the
// longest stretch the window's thread was busy (an animation's wait is no work).
//
//   bench_gv_desk_table [rounds] [segments...]     # defaults: 40 rounds, 30 and 300

#include "bench/bench_timing.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/desk/gv_compose.h"
#include "desktop/features/growth_video/desk/gv_seg_table.h"
#include "desktop/kit/overlay/toast.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace mewstead::test;

namespace {

QJsonObject draftOf(int n, const QString &base)
{
    QJsonArray infos, segs;
    for (int i = 0; i < n; ++i) {
        const QString key = QStringLiteral("m%1").arg(i);
        infos.append(QJsonObject{{"key", key}, {"kind", "photo"}, {"url", QString(base + QStringLiteral("/thumbs/%1.png").arg(key))},
                                 {"slots", QJsonObject{{"day_text", QString(QStringLiteral("第%1天").arg(i * 3))}}}});
        segs.append(QJsonObject{{"key", key}, {"caption", QJsonObject{{"text", QString(QStringLiteral("第 %1 段").arg(i))}}}});
    }
    return QJsonObject{{"cat", QJsonObject{{"name", "小橘"}}},
                       {"segments", infos},
                       {"config", QJsonObject{{"segments", segs}}},
                       {"limits", QJsonObject{{"min", 3}, {"max", 400}}},
                       {"end_card", QJsonObject{{"title", "小橘的成长"}}}};
}

// What a kind of change built: parts around the table, fixed rows, rows moved (per change).
struct Built {
    double parts = 0, fixed = 0, moves = 0;
    double eventsMs = 0; // of the time, the events handled after the change (mean per change)
    double paintMs = 0;  // and the window's paint
};

void print(const char *what, double ns, Built b)
{
    std::printf("  %-16s %8.3f ms  (%6.1f %% of a 16-ms frame; events %.3f ms, paint %.3f ms)   built per change: %.1f "
                "parts, %.1f fixed rows, %.1f rows moved\n",
                what, ns / 1e6, ns / 1e6 / 16 * 100, b.eventsMs, b.paintMs, b.parts, b.fixed, b.moves);
}

// Runs `act` from the event loop, then the loop for `ms`; the longest gap between two ticks of a
// 1-ms timer, less the tick: the longest time the thread was busy without a break, in ms.
double longestBusyMs(const std::function<void()> &act, int ms)
{
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    QTimer::singleShot(0, &loop, act);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    clock.start();
    tick.start();
    loop.exec();
    return std::max<qint64>(0, worst - 1'000'000) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
    QList<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.append(std::atoi(argv[i]));
    if (sizes.isEmpty())
        sizes = {30, 300};
    BackendFixture f;
    // Every material's thumbnail, as the loopback serves it: a small photo each.
    QImage photo(160, 120, QImage::Format_RGB32);
    photo.fill(QColor(0xC9, 0xB2, 0x8F));
    QByteArray png;
    {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        photo.save(&buf, "PNG");
    }
    f.server.on("GET", "/thumbs/*", [png](const RecordedRequest &) { return Answer::bytes(png, "image/png"); });
    OverlayWindow win({.size = QSize(1280, 900)});
    new QVBoxLayout(&win.w);
    qint64 cat = 12;
    for (const int n : sizes) {
        const QString base = QStringLiteral("/api/admin/cats/%1/growth-video").arg(++cat);
        f.server.on("POST", base + QStringLiteral("/draft"), Answer::json(QJsonObject{{"code", 0}, {"data", draftOf(n, f.server.baseUrl())}}));
        f.server.on("GET", base + QStringLiteral("s"),
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"items", QJsonArray{}}}}}));
        auto *desk = new GrowthVideoDesk(QJsonObject{{"id", QStringLiteral("%1@1").arg(cat)}, {"name", "小橘"}}, &win.w);
        win.w.layout()->addWidget(desk);
        desk->show();
        if (!QTest::qWaitFor([desk, n] { return desk->composeView() && desk->editor().config.segments.size() == n; },
                             60000)) {
            std::printf("the desk of %d segments did not load\n", n);
            return 1;
        }
        // The thumbnails of the rows in view load before anything is measured.
        QTest::qWait(1500);
        QApplication::processEvents();
        qint64 events = 0, painting = 0;
        const auto paint = [&] {
            QElapsedTimer t;
            t.start();
            QApplication::processEvents();
            events += t.nsecsElapsed();
            t.restart();
            win.w.repaint();
            painting += t.nsecsElapsed();
        };
        const auto settle = [&] {
            QTest::qWaitFor([desk] { return !desk->refreshPending() && !desk->refreshing(); }, 20000);
            paint();
        };
        settle();
        const auto built = [desk, &events, &painting](auto &&phase, int rounds) {
            GvComposeView *c = desk->composeView();
            const int parts = c->builds(), fixed = c->table()->fixedBuilds(), moves = c->table()->rowMoves();
            events = painting = 0;
            const double ns = phase();
            c = desk->composeView();
            return std::pair{ns, Built{double(c->builds() - parts) / rounds, double(c->table()->fixedBuilds() - fixed) / rounds,
                                       double(c->table()->rowMoves() - moves) / rounds, double(events) / rounds / 1e6,
                                       double(painting) / rounds / 1e6}};
        };
        int k = 0;
        const auto [still, stillBuilt] = built([&] { return bench::medianNs(rounds, [&] { paint(); }); }, rounds);
        settle();
        const auto [commit, commitBuilt] = built([&] { return bench::medianNs(rounds, [&] {
            desk->commitCaption(QStringLiteral("m7"), QStringLiteral("改过的第 %1 句").arg(++k));
            paint();
        }); }, rounds);
        settle();
        const auto [reorder, reorderBuilt] = built([&] { return bench::medianNs(rounds, [&] {
            desk->reorder(0, n);
            paint();
        }); }, rounds);
        settle();
        const auto [redraw, redrawBuilt] = built([&] { return bench::medianNs(rounds, [&] {
            desk->changed();
            paint();
        }); }, rounds);
        settle();
        const auto [select, selectBuilt] = built([&] { return bench::medianNs(rounds, [&] {
            desk->select(1 + (++k % 5), false);
            paint();
        }); }, rounds);
        settle();
        const auto [removal, removalBuilt] = built([&] { return bench::medianNs(rounds, [&] {
            desk->removeSegment(3);
            paint();
            desk->undoRemoval();
            paint();
        }); }, rounds);
        settle();
        const auto [stillAfter, stillAfterBuilt] = built([&] { return bench::medianNs(rounds, [&] { paint(); }); }, rounds);
        // The loop-driven removals start with no toast over the window.
        QTest::qWaitFor([&win] { return win.toasts() == 0; }, 15000);
        settle();
        std::vector<double> removeBusy, undoBusy;
        for (int i = 0; i < std::max(3, rounds / 4); ++i) {
            removeBusy.push_back(longestBusyMs([desk] { desk->removeSegment(3); }, 400));
            ToastView *shown = nullptr;
            for (ToastView *t : win.host()->toastLayer()->findChildren<ToastView *>())
                if (!t->closing() && t->hasAction())
                    shown = t;
            if (!shown) {
                std::printf("the removal showed no toast with its undo\n");
                return 1;
            }
            const QPoint at = shown->mapTo(&win.w, shown->actionRect().center().toPoint());
            undoBusy.push_back(longestBusyMs([&win, at] { win.clickAt(at); }, 400));
            settle();
        }
        std::printf("%d segments, window 1280 x 900, table rows kept per key\n", n);
        print("window painted:", still, stillBuilt);
        print("caption commit:", commit, commitBuilt);
        print("reorder:", reorder, reorderBuilt);
        print("plain redraw:", redraw, redrawBuilt);
        print("another row:", select, selectBuilt);
        print("remove + undo:", removal, removalBuilt);
        print("painted, toasts:", stillAfter, stillAfterBuilt);
        std::printf("  through the event loop, the window's thread busy at most (median of %zu; the worst): remove "
                    "%.1f ms (%.1f), undo by its toast %.1f ms (%.1f)\n",
                    removeBusy.size(), bench::median(removeBusy), *std::max_element(removeBusy.begin(), removeBusy.end()),
                    bench::median(undoBusy), *std::max_element(undoBusy.begin(), undoBusy.end()));
        delete desk;
        // The removals' toasts ("已去掉第 N 段", 5 s each) leave before the next desk is measured.
        QTest::qWaitFor([&win] { return win.toasts() == 0; }, 15000);
        QApplication::processEvents();
    }
    return 0;
}
