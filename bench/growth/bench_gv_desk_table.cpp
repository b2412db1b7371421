// The growth-video desk's compose screen with 30 segments: one caption commit
// and one reorder, each through the model, the kept segment table and the
// settings column's frame preview, with the window painted, per change and as
// a share of a 16-ms frame.

#include "bench/bench_timing.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/desk/gv_compose.h"
#include "desktop/features/growth_video/desk/gv_seg_table.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/overlay_window.h"

#include <QApplication>
#include <QJsonArray>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

using namespace mewstead::test;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
    BackendFixture f;
    QJsonArray infos, segs;
    for (int i = 0; i < 30; ++i) {
        const QString key = QStringLiteral("m%1").arg(i);
        infos.append(QJsonObject{{"key", key}, {"kind", "photo"}, {"url", "http://127.0.0.1:1/none.jpg"},
                                 {"slots", QJsonObject{{"day_text", QString(QStringLiteral("第%1天").arg(i * 3))}}}});
        segs.append(QJsonObject{{"key", key}, {"caption", QJsonObject{{"text", QString(QStringLiteral("第 %1 段").arg(i))}}}});
    }
    const QJsonObject draft{{"cat", QJsonObject{{"name", "小橘"}}},
                            {"segments", infos},
                            {"config", QJsonObject{{"segments", segs}}},
                            {"end_card", QJsonObject{{"title", "小橘的成长"}}}};
    f.server.on("POST", "/api/admin/cats/12/growth-video/draft", Answer::json(QJsonObject{{"code", 0}, {"data", draft}}));
    f.server.on("GET", "/api/admin/cats/12/growth-videos", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"items", QJsonArray{}}}}}));
    OverlayWindow win({.size = QSize(1280, 900)});
    new QVBoxLayout(&win.w);
    auto *desk = new GrowthVideoDesk(QJsonObject{{"id", "12@1"}, {"name", "小橘"}}, &win.w);
    win.w.layout()->addWidget(desk);
    desk->show();
    if (!QTest::qWaitFor([desk] { return desk->composeView() && desk->editor().config.segments.size() == 30; }, 20000)) {
        std::printf("the desk did not load\n");
        return 1;
    }
    QApplication::processEvents();
    const auto paint = [&] {
        QApplication::processEvents();
        win.w.repaint();
    };
    int k = 0;
    const double commit = bench::medianNs(rounds, [&] {
        desk->commitCaption(QStringLiteral("m7"), QStringLiteral("改过的第 %1 句").arg(++k));
        paint();
    });
    const double reorder = bench::medianNs(rounds, [&] {
        desk->reorder(0, 30);
        paint();
    });
    const double redraw = bench::medianNs(rounds, [&] {
        desk->changed();
        paint();
    });
    std::printf("30 segments, window 1280 x 900, table rows kept per key\n");
    std::printf("  caption commit: %7.3f ms  (%5.1f %% of a 16-ms frame)\n", commit / 1e6, commit / 1e6 / 16 * 100);
    std::printf("  reorder:        %7.3f ms  (%5.1f %% of a 16-ms frame)\n", reorder / 1e6, reorder / 1e6 / 16 * 100);
    std::printf("  plain redraw:   %7.3f ms  (%5.1f %% of a 16-ms frame)\n", redraw / 1e6, redraw / 1e6 / 16 * 100);
    return 0;
}
