// The growth editor's preview canvas: one drag update of a text on the picture
// on 30 clips and 60, then 600 texts, through the live edit, the recompile and
// the repaint of the canvas (film frame and editing surface), as ms per pointer
// move and its share of a 16-ms frame, against the session's live move and
// recompile alone; then the drag's release (the one undo step) and its undo.
//
// 2026-12-17, load about 9, rough: 68 to 75 ms a move before a frame's stacks
// shared their element images and the player view kept its frame's images,
// 6.8 to 7.2 ms after (43 to 45 % of a frame); the session alone 0.7 to 1.2 ms.
// Figures and what is left: desktop/features/growth_video/README.md, "Benchmarks".

#include "bench/bench_timing.h"
#include "desktop/features/growth_video/editor/canvas/ge_canvas.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/player/gv_player_view.h"
#include "shared/core/gv4/player/gv_player.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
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
    QWidget window;
    window.resize(600, 900);
    GeDeskCanvas canvas(c.get(), {}, &window);
    canvas.setGeometry(0, 0, 600, 900);
    window.show();
    if (!QTest::qWaitFor([&] { return canvas.playerView() != nullptr; }, 10000)) {
        std::printf("the canvas has no player\n");
        return 1;
    }
    // Past the texts' fade-in, so that all 60 are drawn (at 0 ms only the selected one showed).
    c->player()->seek(1000);
    c->select(GeSel::text(id));
    QCoreApplication::processEvents();
    std::printf("(%lld clips, %lld texts)\n", static_cast<long long>(c->doc().clips.size()),
                static_cast<long long>(c->doc().texts.size()));
    const GvFrameDesc desc = c->player()->describe(c->player()->ms());
    const std::optional<QRectF> rest = GeDeskCanvasState::restRectOf(*c->player(), desc, *GeSel::text(id).target());
    if (!rest) {
        std::printf("the text is not on the picture\n");
        return 1;
    }
    const double k = canvas.state().viewWidth / 1080;
    QWidget *surface = canvas.surface();
    const QPointF from = rest->center() * k;
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, surface->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(surface, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPointF(6, 0), Qt::LeftButton);
    if (canvas.state().dragMode != GeCanvasDrag::element) {
        std::printf("the drag did not start\n");
        return 1;
    }
    int i = 0;
    const double move = bench::medianMs(60, [&] {
        const int step = i++ % 40;
        send(QEvent::MouseMove, from + QPointF(7 + step, step / 2.0), Qt::LeftButton);
        c->recomputeIfPending();
        QCoreApplication::processEvents();
        canvas.repaint();
    });
    QElapsedTimer release;
    release.start();
    send(QEvent::MouseButtonRelease, from + QPointF(7, 0), Qt::NoButton);
    c->recomputeIfPending();
    QCoreApplication::processEvents();
    const double releaseMs = release.nsecsElapsed() / 1e6;
    release.restart();
    c->undo();
    c->recomputeIfPending();
    QCoreApplication::processEvents();
    const double undoMs = release.nsecsElapsed() / 1e6;
    // The session's part alone: the same live moves with no canvas listening.
    const double scale = c->scaleOf(GeSel::text(id));
    canvas.hide();
    canvas.setParent(nullptr);
    QObject::disconnect(c.get(), nullptr, &canvas, nullptr);
    for (QObject *o : canvas.findChildren<QObject *>())
        QObject::disconnect(c.get(), nullptr, o, nullptr);
    const double alone = bench::medianMs(60, [&] {
        const int step = i++ % 40;
        c->moveTarget(GeSel::text(id), GvPos{0.3 + step / 1000.0, 0.5}, scale);
        c->recomputeIfPending();
        QCoreApplication::processEvents();
    });
    c->commitLive();
    std::printf("canvas drag update, 30 clips / %d texts: %.2f ms per pointer move (%.1f %% of 16 ms); the session's "
                "live move and recompile alone %.2f ms, so the canvas (its rebuild and paint) %.2f ms; release %.2f ms, "
                "undo %.2f ms\n",
                texts, move, move / 16 * 100, alone, std::max(0.0, move - alone), releaseMs, undoMs);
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
