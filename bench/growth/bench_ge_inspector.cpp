// The growth editor's inspector and text tab on a 60-clip film: one live edit's
// revision with the inspector (a text selected, then a clip) and the text tab
// brought up to date on it, against the session's recompute alone, as ms per
// revision and the panels' share of a 16-ms frame: a free text dragged (nothing
// the panels show changes but the text pane's reset button), and a caption
// typed into (its row and the text pane show the new wording).

#include "bench/bench_timing.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/inspector/ge_inspector.h"
#include "desktop/features/growth_video/editor/tabs/ge_text_tab.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"

#include <QApplication>
#include <QTest>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    getest::EditorRig rig(60);
    std::unique_ptr<DeskGrowthEditorController> c = rig.open();
    if (!c->facts()) {
        std::printf("the editor did not load\n");
        return 1;
    }
    // Every clip captioned, so the text tab has a row with text for each.
    for (const GvClip &clip : c->doc().clips)
        c->saveText(clip.id, {}, QStringLiteral("第一次自己吃饭"), std::nullopt);
    const QString id = c->addFreeText().value_or(QString());
    c->recomputeIfPending();
    std::printf("(%lld clips, %lld texts)\n", static_cast<long long>(c->doc().clips.size()),
                static_cast<long long>(c->doc().texts.size()));

    int i = 0;
    // A free text dragged across the picture: every step a new revision, the panels built on the next turn.
    const auto revision = [&] {
        return bench::medianMs(80, [&] {
            c->live(MoveText(id, GvPos{0.2 + 0.01 * (i++ % 50), 0.5}, 1));
            c->recomputeIfPending();
            QCoreApplication::processEvents();
        });
    };
    // A caption typed into: every step changes its wording, so its row and the text pane show something new.
    const QString typed = c->doc().captionOf(c->doc().clips.at(3).id)->id;
    int k = 0;
    const auto typing = [&] {
        c->commitLive();
        const double ms = bench::medianMs(80, [&] {
            c->live(UpdateText(typed, QStringLiteral("第一次自己吃饭") + QString::number(k++ % 50), {}));
            c->recomputeIfPending();
            QCoreApplication::processEvents();
        });
        c->commitLive();
        return ms;
    };

    QWidget window;
    window.resize(700, 900);
    auto *inspector = new GeInspector(c.get(), {}, {}, &window);
    inspector->setGeometry(0, 0, 340, 900);
    auto *tab = new GeTextTab(c.get(), {}, &window);
    tab->setGeometry(350, 0, 340, 900);
    window.show();
    c->select(GeSel::text(id));
    QCoreApplication::processEvents();
    const int inspectorBefore = inspector->builds(), tabBefore = tab->builds();
    const double withText = revision();
    const int inspectorBuilds = inspector->builds() - inspectorBefore, tabBuilds = tab->builds() - tabBefore;
    c->select(GeSel::text(typed));
    QCoreApplication::processEvents();
    const double captionTyped = typing();
    c->select(GeSel::clip(c->doc().clips.at(3).id));
    QCoreApplication::processEvents();
    const double withClip = revision();
    delete tab;
    const double inspectorAlone = revision();
    delete inspector;
    const double alone = revision();
    const double typedAlone = typing();
    c->commitLive();
    std::printf("(80 revisions: inspector built %d times, text tab %d times)\n", inspectorBuilds, tabBuilds);
    const auto share = [&](double ms, double base) { return std::max(0.0, ms - base) / 16 * 100; };
    std::printf("one revision, 60 clips: %.2f ms with the text pane and the text tab (panels %.1f %% of 16 ms), "
                "%.2f ms with the clip pane and the text tab (%.1f %%), %.2f ms with the clip pane alone (%.1f %%), "
                "%.2f ms for the session alone\n",
                withText, share(withText, alone), withClip, share(withClip, alone), inspectorAlone,
                share(inspectorAlone, alone), alone);
    std::printf("a caption typed into (its row and the text pane new): %.2f ms with the text pane and the text tab "
                "(panels %.1f %% of 16 ms), %.2f ms for the session alone\n",
                captionTyped, share(captionTyped, typedAlone), typedAlone);
    return 0;
}
