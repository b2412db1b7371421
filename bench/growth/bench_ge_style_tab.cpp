// The growth editor's style tab: its eight pack thumbnails built after one
// revision of a 30-clip film with 60, then 600 free texts (each thumbnail a
// one-clip copy compiled, planned and painted), as ms per revision and as a
// share of a 16-ms frame: after an accent change (the current pack's copy
// changes) and after a free text moved (no copy changes); and the layers
// alone, the eight copies compiled and planned afresh.

#include "bench/bench_timing.h"
#include "desktop/features/growth_video/editor/tabs/ge_style_tab.h"
#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"

#include <QApplication>
#include <QTest>
#include <cstdio>

namespace {

int run(int texts)
{
    getest::EditorRig rig(30);
    std::unique_ptr<DeskGrowthEditorController> c = rig.open();
    if (!c->facts()) {
        std::printf("the editor did not load\n");
        return 1;
    }
    QString id;
    for (int i = 0; i < texts; ++i)
        id = c->addFreeText().value_or(id);
    c->recomputeIfPending();
    GePackMemo *memo = GePackMemo::of(c.get());
    int i = 0;
    const auto tab = [&] {
        GeStyleTab t(c.get());
        t.resize(300, 900);
    };
    tab();
    const int before = memo->computed();
    const double accent = bench::medianMs(30, [&] {
        // One revision, then the tab as the panel builds it.
        c->setAccent((i++ % 2) ? QStringLiteral("mint") : QStringLiteral("gold"));
        c->recomputeIfPending();
        tab();
    });
    const int afterAccent = memo->computed();
    const double moved = bench::medianMs(30, [&] {
        c->live(MoveText(id, GvPos{0.2 + 0.01 * (i++ % 50), 0.5}, 1));
        c->recomputeIfPending();
        tab();
    });
    c->commitLive();
    // The revisions alone, no tab built: what the tab adds is the difference.
    const double accentAlone = bench::medianMs(30, [&] {
        c->setAccent((i++ % 2) ? QStringLiteral("mint") : QStringLiteral("gold"));
        c->recomputeIfPending();
    });
    const double movedAlone = bench::medianMs(30, [&] {
        c->live(MoveText(id, GvPos{0.2 + 0.01 * (i++ % 50), 0.5}, 1));
        c->recomputeIfPending();
    });
    c->commitLive();
    // The layers alone: the eight one-clip copies compiled and planned, nothing painted.
    const std::optional<GvClip> sample = GeStyleTab::sampleClip(c.get());
    const double layers = bench::medianMs(30, [&] {
        for (const QString pack : {"hud", "journal", "editorial", "film", "bubble", "seal", "poster", "minimal"}) {
            const GvDoc copy = GePackMemo::oneClipCopy(c->doc(), pack, *sample);
            const GvTimeline tl = GvCompiler::compile(copy, *c->facts(), c->engine());
            if (tl.segments.isEmpty())
                std::printf("no segments\n");
        }
    });
    std::printf("style tab, 30 clips / %d texts: an accent change and the tab %.2f ms, the tab's part %.2f ms (%.0f %% of "
                "16 ms; %.1f of 8 thumbnails computed again a revision); a text moved and the tab %.2f ms, the tab's part "
                "%.2f ms (%.0f %%; %.1f); the eight copies compiled alone %.2f ms\n",
                texts, accent, accent - accentAlone, (accent - accentAlone) / 16 * 100, (afterAccent - before) / 30.0,
                moved, moved - movedAlone, (moved - movedAlone) / 16 * 100, (memo->computed() - afterAccent) / 30.0,
                layers);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    for (const int texts : {60, 600})
        if (const int failed = run(texts))
            return failed;
    return 0;
}
