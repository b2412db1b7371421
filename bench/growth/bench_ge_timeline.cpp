// The growth editor's timeline: the lanes of 60 clips, 60 or 600 texts and 200
// beats painted at 0.4 and 0.02 px/ms (ms per paint) and the playhead's repaint
// per tick as a share of it; one trim drag update on 30 clips and 60 or 600
// texts through the live edit, the recompile and the repaint, as ms per pointer
// move and its share of a 16-ms frame, with the release (one undo step) and
// its undo.

#include "bench/bench_timing.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_bar.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_paint.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <cstdio>

namespace {

// Builds a fixed film straight into the track model, with no editor session behind it, so the
// lanes can be timed alone. Clips lie end to end, and their summed length then sets the spacing of
// texts and beats.
GvTimelineModel busyModel(int texts)
{
    GvTimelineModel m;
    qint64 t = 0;
    for (int i = 0; i < 60; ++i) {
        GvTrackClip c;
        c.id = QStringLiteral("c%1").arg(i);
        c.index = i;
        c.kind = QStringLiteral("photo");
        c.start = c.visStart = t;
        // Lengths cycle through 2500, 3000 and 3500 ms, so 60 clips add up to 20 × 9000 = 180000
        // ms.
        c.dur = 2500 + (i % 3) * 500;
        c.visEnd = t + c.dur;
        c.hasCaption = i % 2;
        t = c.visEnd;
        m.clips.append(c);
        // A junction names the clip before it, so the first clip has none; every fourth is a fade,
        // the rest cuts.
        if (i > 0)
            m.junctions.append({i - 1, i % 4 ? QStringLiteral("cut") : QStringLiteral("fade"), c.visStart});
    }
    m.total = t;
    for (int i = 0; i < texts; ++i) {
        GvTrackText x;
        x.id = QStringLiteral("t%1").arg(i);
        x.role = i % 2 ? QStringLiteral("caption") : QString();
        // Spreads the starts evenly over the film: 60 texts start 3000 ms apart and never overlap,
        // while 600 start 300 ms apart, so about six of these 1800-ms texts run at once and
        // neighbours within one of the three rows overlap by 900 ms.
        x.start = qint64(i) * t / texts;
        x.end = x.start + 1800;
        x.text = QStringLiteral("第 %1 句,小猫长大了一点").arg(i);
        x.row = i % 3;
        m.texts.append(x);
    }
    m.textRows = 3;
    GvTrackMusic music;
    music.title = QStringLiteral("晨光");
    music.end = t;
    for (int i = 0; i < 200; ++i)
        music.beats.append(qint64(i) * t / 200);
    m.music = music;
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the QApplication is constructed, which picks its platform plugin then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    for (const int texts : {60, 600}) {
        const GvTimelineModel model = busyModel(texts);
        GeTrackPaint in;
        // Holds a pointer, so the model has to outlive every paint in this pass.
        in.model = &model;
        in.lay = GeTimelineLay::of(model);
        in.view.viewWidth = 1400;
        QImage lanes(1400, in.lay.height, QImage::Format_ARGB32_Premultiplied);
        // The 1400-px width spans 3500 ms at 0.4 px/ms and 70000 ms at 0.02, so a few clips are
        // drawn large or many small.
        for (const double px : {0.4, 0.02}) {
            in.view.pxPerMs = px;
            in.view.scroll = 0;
            const double paint = bench::medianMs(40, [&] {
                lanes.fill(Qt::black);
                QPainter p(&lanes);
                geTrackPaint(p, in, lanes.width());
            });
            // A tick repaints two 15-px strips: the kept lanes under them and the playhead.
            const QPixmap kept = QPixmap::fromImage(lanes);
            QImage screen(1400, in.lay.height, QImage::Format_ARGB32_Premultiplied);
            int tick = 0;
            const double playhead = bench::medianMs(200, [&] {
                const double x = 100 + (tick++ % 1000);
                QPainter p(&screen);
                // The strip at the old position wipes the previous playhead, the one at the new
                // position prepares its ground; for x = 100 they cover pixels 92 to 106 and 93 to
                // 107.
                for (const double at : {x - 1, x}) {
                    const QRect strip(int(at) - 7, 0, 15, in.lay.height);
                    p.setClipRect(strip);
                    p.drawPixmap(strip, kept, strip);
                }
                // Without this the playhead would be cut to the last strip.
                p.setClipping(false);
                gePlayheadPaint(p, x, screen.width(), screen.height());
            });
            std::printf("lanes, 60 clips / %d texts / 200 beats at %.2f px/ms: %.3f ms per paint; playhead tick %.4f ms "
                        "(%.1f %% of a lanes paint)\n",
                        texts, px, paint, playhead, playhead / paint * 100);
        }
    }
    for (const int texts : {60, 600}) {
        getest::EditorRig rig(30);
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        for (int i = 0; i < texts; ++i)
            c->addFreeText();
        // Brings the added texts into the compiled film before the timeline is built on it.
        c->recomputeIfPending();
        QWidget window;
        window.resize(1400, 320);
        GeTimelineArea area(c.get(), {}, &window);
        area.setGeometry(0, 0, 1400, 320);
        window.show();
        QCoreApplication::processEvents();
        GeDeskTimeline *tl = area.timeline();
        // Zoom and scroll come before the press point is worked out, since that point is derived
        // from the view's state.
        tl->zoomBy(2);
        tl->setScroll(0);
        // A copy, so the edge read here stays put while the drag recompiles the film.
        const GvTrackClip clip = c->model().clips[3];
        const double y = tl->lay().mainY + 50;
        // Two pixels inside the clip's right edge, where a press should grab the trim handle.
        const QPointF from(tl->state().x(double(clip.visEnd)) - 2, y);
        const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            // A move carries no causing button, only the held ones, as Qt reports real moves.
            QMouseEvent e(type, at, tl->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::AltModifier);
            QApplication::sendEvent(tl, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Starts the drag before the clock runs, so the timed moves are updates only.
        send(QEvent::MouseMove, from + QPointF(4, 0), Qt::LeftButton);
        if (!tl->drag() || tl->drag()->mode != GeTlMode::trim) {
            std::printf("the trim drag did not start\n");
            return 1;
        }
        int i = 0;
        const int lanePaints = tl->lanePaints(), bandPaints = tl->textBandPaints();
        const double move = bench::medianMs(60, [&] {
            // Offsets run from 5 to 44 px and wrap, so successive moves never repeat a position.
            send(QEvent::MouseMove, from + QPointF(5 + (i++ % 40), 0), Qt::LeftButton);
            c->recomputeIfPending();
            // Paints at once, inside the timed pass; update() would only queue the paint.
            tl->repaint();
        });
        std::printf("(60 moves: the lanes painted %d times, their texts %d)\n", tl->lanePaints() - lanePaints,
                    tl->textBandPaints() - bandPaints);
        QElapsedTimer t;
        t.start();
        send(QEvent::MouseButtonRelease, from + QPointF(5, 0), Qt::NoButton);
        c->recomputeIfPending();
        tl->repaint();
        const double release = t.nsecsElapsed() / 1e6;
        t.restart();
        // Has to follow the release, which turns the whole drag into the step undone here.
        c->undo();
        c->recomputeIfPending();
        tl->repaint();
        const double undo = t.nsecsElapsed() / 1e6;
        std::printf("trim drag update, 30 clips / %d texts: %.2f ms per pointer move (%.1f %% of 16 ms); release %.2f ms, "
                    "undo %.2f ms\n",
                    texts, move, move / 16 * 100, release, undo);
    }
    return 0;
}
