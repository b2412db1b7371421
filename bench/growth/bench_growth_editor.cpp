// The growth editor's view on one live edit's revision (a free text dragged across
// the picture) on 30 clips with 60 or 600 free texts: ms per revision through
// every part that follows it (top bar, rail, canvas, timeline and its bar, open
// tab, inspector) and processes its events, against the session's recompute
// alone, the view's share of a 16-ms frame, and how often the top bar, the
// timeline bar's row and the timeline's lanes were built or painted; the drafts
// panel filled with 2,000 and 20,000 drafts from loopback: ms to its painted
// rows against the answer alone, ms to close it, and the peak memory it added
// per row. `bench_growth_editor editor` runs the first part only.

#include "bench/bench_timing.h"
#include "desktop/features/growth_video/editor/ge_bars.h"
#include "desktop/features/growth_video/editor/ge_drafts.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_bar.h"
#include "desktop/features/growth_video/editor/growth_editor_desk.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"
#include "tests/support/overlay_window.h"
#include "tests/support/process_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    const bool editorOnly = argc > 1 && qstrcmp(argv[1], "editor") == 0;
    // The film holds at most 60 clips, so the size that grows is its free texts.
    for (const int texts : {60, 600}) {
        getest::EditorRig rig(30);
        GrowthEditorDesk desk(QJsonObject{{"id", "9@1"}, {"catId", 9}, {"name", "团子"}});
        desk.resize(1400, 900);
        desk.show();
        if (!QTest::qWaitFor([&] { return desk.screen() == u"editor"; }, 20000)) {
            std::printf("the editor did not load\n");
            return 1;
        }
        DeskGrowthEditorController *c = desk.controller();
        for (int i = 1; i < texts; ++i)
            c->addFreeText();
        c->recomputeIfPending();
        QCoreApplication::processEvents();
        // A free text dragged across the picture: every step is a new revision.
        const QString id = c->addFreeText().value_or(QString());
        QCoreApplication::processEvents();
        int i = 0;
        const auto edit = [&] {
            // A new place each time, as a drag goes (nothing met before in either run).
            c->live(MoveText(id, GvPos{0.2 + 0.004 * (i++ % 120), 0.5}, 1));
            c->recomputeIfPending();
        };
        auto *bar = desk.findChild<GeTopBar *>();
        auto *area = desk.findChild<GeTimelineArea *>();
        if (!bar || !area) {
            std::printf("the editor has no top bar or timeline\n");
            return 1;
        }
        const int barBuilds = bar->builds(), rowBuilds = area->bar()->rowBuilds(),
                  lanePaints = area->timeline()->lanePaints();
        const double withChrome = bench::medianMs(60, [&] {
            edit();
            QCoreApplication::processEvents();
        });
        std::printf("(60 revisions: the top bar built %d times, the timeline bar's row %d, the lanes painted %d)\n",
                    bar->builds() - barBuilds, area->bar()->rowBuilds() - rowBuilds,
                    area->timeline()->lanePaints() - lanePaints);
        // The same revision with the view's listeners cut off: the session's part alone.
        QObject::disconnect(c, &GvEditSession::revChanged, nullptr, nullptr);
        const double alone = bench::medianMs(60, [&] {
            edit();
            QCoreApplication::processEvents();
        });
        const int revisions = c->rev();
        c->commitLive();
        std::printf("(%d revisions)\n", revisions);
        std::printf("live revision, 30 clips / %d texts: %.2f ms with the view, %.2f ms alone; the view %.1f %% of 16 ms\n",
                    texts, withChrome, alone, std::max(0.0, withChrome - alone) / 16 * 100);
    }
    for (const int n : {2000, 20000}) {
        if (editorOnly)
            break;
        mewstead::test::BackendFixture f;
        QJsonArray items;
        for (int i = 1; i <= n; ++i)
            items.append(QJsonObject{{"draft_id", i}, {"cat_id", 9}, {"cat_name", "团子"},
                                     {"title", QStringLiteral("第 %1 份").arg(i)}, {"duration_ms", 12000},
                                     {"updated_at", qint64(1'765'000'000'000)}});
        f.server.on("GET", "/api/admin/growth-video/v2/drafts",
                    mewstead::test::Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"items", items}}}}));
        GrowthVideoV2ApiService api(f.client.get());
        mewstead::test::OverlayWindow win({.size = QSize(1000, 800), .wait = mewstead::test::WindowSetup::Wait::quiet});
        // The answer alone: the same request through the client, as the panel's baseline.
        QElapsedTimer t;
        t.start();
        auto asking = api.drafts(std::nullopt);
        if (!QTest::qWaitFor([&] { return asking.isReady(); }, 30000)) {
            std::printf("the drafts did not come\n");
            return 1;
        }
        const double answerMs = t.nsecsElapsed() / 1e6;
        const qint64 before = mewstead::test::peakKib();
        t.restart();
        auto showing = showGeDrafts(&win.w, {}, {.api = &api});
        if (!QTest::qWaitFor([&] {
                auto *p = win.inRoute<GeDraftsPanel>();
                return p && p->drafts();
            }, 30000)) {
            std::printf("the drafts did not load\n");
            return 1;
        }
        win.w.repaint(); // the rows on screen painted
        const double ms = t.nsecsElapsed() / 1e6;
        const qint64 after = mewstead::test::peakKib();
        t.restart();
        win.route()->pop();
        QTest::qWaitFor([&] { return showing.isReady() && !win.inRoute<GeDraftsPanel>(); }, 30000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double closeMs = t.nsecsElapsed() / 1e6;
        std::printf("drafts panel, %d rows: %.0f ms to painted rows (the answer alone %.0f ms), closed in %.0f ms; "
                    "%.2f KiB peak per row\n",
                    n, ms, answerMs, closeMs, double(after - before) / n);
    }
    return 0;
}
