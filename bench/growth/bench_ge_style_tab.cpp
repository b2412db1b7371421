// The growth editor's style tab: its eight pack thumbnails built after one
// revision of a 30-clip film (each a one-clip copy compiled, planned and
// painted), as ms and as a multiple of one compile of the whole film.

#include "bench/bench_timing.h"
#include "desktop/features/growth_video/editor/tabs/ge_style_tab.h"
#include "shared/core/gv4/compile/gv_compiler.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"

#include <QApplication>
#include <QTest>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    getest::EditorRig rig(30);
    std::unique_ptr<DeskGrowthEditorController> c = rig.open();
    if (!c->facts()) {
        std::printf("the editor did not load\n");
        return 1;
    }
    std::printf("(%lld clips)\n", static_cast<long long>(c->doc().clips.size()));
    const double compile = bench::medianMs(30, [&] {
        const GvTimeline tl = GvCompiler::compile(c->doc(), *c->facts(), c->engine());
        if (tl.segments.isEmpty())
            std::printf("no segments\n");
    });
    int i = 0;
    const double tab = bench::medianMs(30, [&] {
        // One revision, then the tab as the panel builds it: eight thumbnails computed afresh.
        c->setAccent((i++ % 2) ? QStringLiteral("mint") : QStringLiteral("gold"));
        c->recomputeIfPending();
        GeStyleTab t(c.get());
        t.resize(300, 900);
    });
    // The layers alone: the eight one-clip copies compiled and planned, nothing painted.
    const std::optional<GvClip> sample = GeStyleTab::sampleClip(c.get());
    const double layers = bench::medianMs(30, [&] {
        c->setAccent((i++ % 2) ? QStringLiteral("mint") : QStringLiteral("gold"));
        c->recomputeIfPending();
        for (const QString pack : {"hud", "journal", "editorial", "film", "bubble", "seal", "poster", "minimal"})
            GePackMemo::of(c.get())->layers(pack, *sample);
    });
    std::printf("style tab, 8 thumbnails after one revision: %.2f ms (their layers alone %.2f ms); one compile of the "
                "film: %.3f ms; %.0f x\n",
                tab, layers, compile, compile > 0 ? tab / compile : 0.0);
    return 0;
}
