// The growth editor's view on one live edit's revision (a free text dragged across
// the picture) on 30 clips with 60 or 600 free texts: ms per revision through
// every part that follows it (top bar, rail, canvas, timeline and its bar, open
// tab, inspector) and processes its events, against the session's recompute
// alone, the view's share of a 16-ms frame, and how often the top bar, the
// timeline bar's row and the timeline's lanes were built or painted; the drafts
// panel filled with 2,000 and 20,000 drafts from a loopback service on its own
// thread: ms to its rows ready and painted, and to the live list shown after the
// dialog's opening fade, against the answer alone; ms to close it; the longest
// stretch the window's thread was busy while opening and while closing; and the
// peak memory it added per row. `bench_growth_editor editor` runs the first
// part only, `bench_growth_editor drafts` the second.

#include "bench/bench_host.h"
#include "bench/bench_timing.h"
#include "desktop/features/growth_video/editor/ge_bars.h"
#include "desktop/features/growth_video/editor/ge_drafts.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_bar.h"
#include "desktop/features/growth_video/editor/growth_editor_desk.h"
#include "desktop/platform/allocator.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/interceptors.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/process_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {

// The peak resident size starts again from the present one (Linux), so that a figure's peak is its own.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    tuneAllocator(); // as the program's main does
    QApplication app(argc, argv);
    const bool editorOnly = argc > 1 && qstrcmp(argv[1], "editor") == 0;
    const bool draftsOnly = argc > 1 && qstrcmp(argv[1], "drafts") == 0;
    // The film holds at most 60 clips, so the size that grows is its free texts.
    for (const int texts : {60, 600}) {
        if (draftsOnly)
            break;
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
    if (editorOnly)
        return 0;
    // The service answers on its own thread, as a real one does elsewhere: on the window's thread its
    // writing of the answer would be counted as the program's time and stretch the thread's busy spans.
    bench::ThreadedHost host;
    for (const int n : {2000, 20000}) {
        mewstead::test::BackendFixture f;
        QJsonArray items;
        for (int i = 1; i <= n; ++i)
            items.append(QJsonObject{{"draft_id", i}, {"cat_id", 9}, {"cat_name", "团子"},
                                     {"title", QStringLiteral("第 %1 份").arg(i)}, {"duration_ms", 12000},
                                     {"updated_at", qint64(1'765'000'000'000)}});
        const auto answer =
            mewstead::test::Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"items", items}}}});
        host.on("GET", "/api/admin/growth-video/v2/drafts", answer);
        // A client of the program's own making, on the threaded host.
        qputenv("MEWSTEAD_API_BASE", host.baseUrl().toUtf8());
        std::unique_ptr<ApiClient> client(ApiClientFactory::createClient());
        GrowthVideoV2ApiService api(client.get());
        mewstead::test::OverlayWindow win({.size = QSize(1000, 800), .wait = mewstead::test::WindowSetup::Wait::quiet});
        // The answer alone: the same request through the client, as the panel's baseline (the first one
        // also opens the connection, which the program has long done by the time it lists drafts).
        std::vector<double> answers;
        for (int round = 0; round < 4; ++round) {
            auto asking = api.drafts(std::nullopt);
            const bench::Stretch s = bench::runUntil([&] { return asking.isReady(); });
            if (!asking.isReady()) {
                std::printf("the drafts did not come\n");
                return 1;
            }
            if (round > 0)
                answers.push_back(s.totalMs);
        }
        const double answerMs = bench::median(answers);
        // The worker's part of it: the body decoded and read, alone on one thread.
        const double readingMs = bench::medianMs(3, [&] { (void)GrowthVideoV2ApiService::draftsOf(answer.body); });
        resetPeak();
        const qint64 before = mewstead::test::peakKib();
        // Opening: from the call to the rows ready and painted (behind the dialog's opening fade, which
        // shows them when it ends), and from the call to the live list shown after the fade.
        QElapsedTimer sinceCall;
        sinceCall.start();
        auto showing = showGeDrafts(&win.w, {}, {.api = &api});
        double readyMs = 0;
        const bench::Stretch opening = bench::runUntil([&] {
            auto *p = win.inRoute<GeDraftsPanel>();
            if (!p || !p->list())
                return false;
            if (readyMs == 0) {
                (void)p->list()->viewport()->grab(); // the rows on screen painted
                readyMs = sinceCall.nsecsElapsed() / 1e6;
            }
            return p->list()->isVisible();
        });
        if (!readyMs) {
            std::printf("the drafts did not load\n");
            return 1;
        }
        win.w.repaint();
        const qint64 after = mewstead::test::peakKib();
        // Closing: the dialog's fade out, then the panel goes; the longest stretch the window's thread
        // was busy is what the user can feel.
        QPointer<GeDraftsPanel> panel = win.inRoute<GeDraftsPanel>();
        win.route()->pop();
        const bench::Stretch closing = bench::runUntil([&] { return showing.isReady() && !panel; });
        std::printf("drafts panel, %d rows: rows ready in %.0f ms, shown after the fade in %.0f ms (the answer alone "
                    "%.0f ms, its reading on the worker %.0f ms; the window's thread busy at most %.1f ms at a stretch while "
                    "opening); closed in %.0f ms "
                    "(busy at most %.1f ms at a stretch); %.2f KiB peak per row\n",
                    n, readyMs, opening.totalMs, answerMs, readingMs, opening.worstMs, closing.totalMs, closing.worstMs,
                    double(after - before) / n);
        client.reset();
    }
    return 0;
}
