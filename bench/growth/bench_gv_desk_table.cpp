// The growth-video desk's compose screen with 30 and with 300 segments in a
// 1280 × 900 window: one caption commit, one reorder (the first row to the end),
// a plain redraw, another row previewed, and a row removed and put back (with
// its toast; measured last, the toasts then show over the window), each
// through the model, the kept segment table and the settings column with its
// frame preview, with the window painted; ms per change and as a share of a
// 16-ms frame. Between the kinds of change the desk's debounced draft refresh
// is let run and answer, so that its answer falls in no measured change.
//
//   bench_gv_desk_table [rounds] [segments...]     # defaults: 40 rounds, 30 and 300

#include "bench/bench_timing.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/desk/gv_compose.h"
#include "desktop/features/growth_video/desk/gv_seg_table.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/overlay_window.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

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
        std::printf("%d segments, window 1280 x 900, table rows kept per key\n", n);
        print("window painted:", still, stillBuilt);
        print("caption commit:", commit, commitBuilt);
        print("reorder:", reorder, reorderBuilt);
        print("plain redraw:", redraw, redrawBuilt);
        print("another row:", select, selectBuilt);
        print("remove + undo:", removal, removalBuilt);
        print("painted, toasts:", stillAfter, stillAfterBuilt);
        delete desk;
        // The removals' toasts ("已去掉第 N 段", 5 s each) leave before the next desk is measured.
        QTest::qWaitFor([&win] { return win.toasts() == 0; }, 15000);
        QApplication::processEvents();
    }
    return 0;
}
