// The growth editor's chrome: one live edit's revision through the view (the
// top bar and the tab rail rebuilt on it) at 30 clips, as ms per revision, the
// session's recompute alone, and the chrome's share of a 16-ms frame; the
// drafts panel filled with 2,000 and 20,000 drafts from loopback: ms to its
// painted rows against the answer alone, ms to close it, and the peak memory
// it added per row.

#include "bench/bench_timing.h"
#include "desktop/features/growth_video/editor/ge_drafts.h"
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
    {
        getest::EditorRig rig(30);
        GrowthEditorDesk desk(QJsonObject{{"id", "9@1"}, {"catId", 9}, {"name", "团子"}});
        desk.resize(1400, 900);
        desk.show();
        if (!QTest::qWaitFor([&] { return desk.screen() == u"editor"; }, 20000)) {
            std::printf("the editor did not load\n");
            return 1;
        }
        DeskGrowthEditorController *c = desk.controller();
        // A free text dragged across the picture: every step is a new revision.
        const QString id = c->addFreeText().value_or(QString());
        QCoreApplication::processEvents();
        int i = 0;
        const auto edit = [&] {
            c->live(MoveText(id, GvPos{0.2 + 0.01 * (i++ % 50), 0.5}, 1));
            c->recomputeIfPending();
        };
        const double withChrome = bench::medianMs(60, [&] {
            edit();
            QCoreApplication::processEvents();
        });
        // The same revision with the view's listeners cut off: the session's part alone.
        QObject::disconnect(c, &GvEditSession::revChanged, nullptr, nullptr);
        const double alone = bench::medianMs(60, [&] {
            edit();
            QCoreApplication::processEvents();
        });
        const int revisions = c->rev();
        c->commitLive();
        std::printf("(%d revisions)\n", revisions);
        std::printf("live revision, 30 clips: %.2f ms with top bar and rail, %.2f ms alone; chrome %.1f %% of 16 ms\n",
                    withChrome, alone, std::max(0.0, withChrome - alone) / 16 * 100);
    }
    for (const int n : {2000, 20000}) {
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
