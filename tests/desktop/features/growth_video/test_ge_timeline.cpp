// The growth editor's timeline under a real controller: trims, text and music
// drags as live edits that end as one undo step, snapping and Alt, the music's
// end at the film's end and when no end fits, scrubbing during playback, taps
// and double taps, wheels, trackpad and touch gestures, following the playhead; the
// timeline bar's buttons and the caption hint.
#include "desktop/app/backend/backend.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_text.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_paint.h"
#include "desktop/features/growth_video/editor/timeline/ge_transition_glyph.h"
#include "desktop/theme/at.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_bar.h"
#include "shared/core/gv4/edit/gv_editor.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/player/gv_player.h"
#include "desktop/kit/base/kit_paint.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"
#include "tests/support/await.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

using namespace mewstead::test;

namespace {

// Builds one left-button mouse event and delivers it with sendEvent, which handles it before
// returning, so a test can read the timeline's state on the very next line. `buttons` is what is
// held after the event: LeftButton for a press or a dragging move, NoButton for a release or a
// plain hover.
void sendMouse(QWidget *w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // In Qt a move event is caused by no button; what is held during it travels in `buttons`
    // alone.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// A press at `from`, moves in steps of at most 4 px to `to`, and (unless `hold`) the release.
void dragAlong(QWidget *w, QPointF from, QPointF to, Qt::KeyboardModifiers mods = Qt::NoModifier, bool hold = false)
{
    // The modifiers go into the press, the moves and the release alike, so Alt counts as held for
    // the whole drag.
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    // The longer axis sets the number of steps. A drag of 10 px across and 3 px down takes ceil(10
    // / 4) = 3 moves of about 3.3 px; a drag of no length still sends one move.
    const double dist = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    const int steps = std::max(1, int(std::ceil(dist / 4)));
    // Each position is computed from `from`, so no rounding builds up and the last move lands
    // exactly on `to`.
    for (int i = 1; i <= steps; ++i)
        sendMouse(w, QEvent::MouseMove, from + (to - from) * (double(i) / steps), Qt::LeftButton, mods);
    // A held drag stays open for the caller to read drag() or the undo depth; the caller then
    // sends the release itself.
    if (!hold)
        sendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
}

// One wheel event without scroll phases. `angle` is in eighths of a degree, so 120 is one notch of
// a common mouse wheel; `pixels` is given only to act as a device that reports exact pixel
// distances.
void wheel(QWidget *w, QPointF at, QPoint angle, Qt::KeyboardModifiers mods = Qt::NoModifier, QPoint pixels = {})
{
    QWheelEvent e(at, w->mapToGlobal(at), pixels, angle, Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// One trackpad gesture event of two fingers. For a zoom `value` is the change since the previous
// event, not the total; for a pan the movement is in `delta`. Begin and End events frame a
// gesture.
void gesture(QWidget *w, Qt::NativeGestureType type, QPointF at, double value = 0, QPointF delta = {})
{
    QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, at, at, w->mapToGlobal(at), value, delta);
    QApplication::sendEvent(w, &e);
}

// A music track on film time, in ms. No `end` means that it runs to the film's end. The source
// lasts 120000 ms, far longer than the bars used here, so its length limits nothing unless a test
// shortens it.
GvMusic musicOf(qint64 start, std::optional<qint64> end)
{
    GvMusic m;
    m.id = 5;
    m.url = QStringLiteral("https://cdn.test/m.mp3");
    m.title = QStringLiteral("晨光");
    m.duration = 120000;
    m.loop = false;
    m.start = start;
    m.end = end;
    return m;
}

// One controller and its timeline area in a window.
struct TimelineRig {
    // Members are destroyed from the last to the first: the window and the area inside it go
    // before the controller they point to, and the controller goes before the rig that opened it.
    // Keep this order.
    getest::EditorRig rig;
    std::unique_ptr<DeskGrowthEditorController> c;
    OverlayWindow win{{.size = QSize(1000, 320), .themed = true}};
    // Owned by the window as its Qt parent, so it is not deleted here.
    GeTimelineArea *area = nullptr;
    // The text ids that the timeline asked to edit, in order; together with `junctions` it stands
    // in for the host's reaction.
    QStringList edited;
    QList<int> junctions;

    // Opens the editor and lays the area out 1000 px wide, a width that several expected values
    // below are computed from. `height` is the whole area's, timeline bar included; a small one
    // makes the lanes scroll.
    explicit TimelineRig(int photos = 4, int height = 320, bool readOnly = false) : rig(photos)
    {
        Backend::setReadOnly(readOnly); // after the rig's backend is made
        c = rig.open();
        c->contextProvider = [this] { return &win.w; };
        area = new GeTimelineArea(c.get(),
                                  {.onEditText = [this](const QString &id) { edited.append(id); },
                                   .onCover = {},
                                   .onJunction = [this](int i) { junctions.append(i); },
                                   .onPress = {}},
                                  &win.w);
        area->setGeometry(0, 0, 1000, height);
        area->show();
        // The first fit and every x() depend on the timeline's real width, so no test starts
        // before the layout has reached it.
        QTRY_VERIFY(tl()->isVisible() && tl()->width() > 900);
    }
    GeDeskTimeline *tl() const { return area->timeline(); }
    // A reference into the controller, whose model is recompiled after edits. Tests copy the clip
    // or text they want to compare with before they change anything.
    const GvTimelineModel &model() const { return c->model(); }
    // Film time to widget x at the present scale and scroll, label column included: unscrolled at
    // 0.02 px/ms, 1800 ms lies at 36 + 64 = 100. Read it again after a zoom or scroll.
    double x(qint64 t) const { return tl()->state().x(double(t)); }
    qsizetype undoDepth() const { return c->editor()->undoDepth(); }
    // Waits until the session's recompile of the last change has landed.
    void settle() { QTRY_VERIFY(!c->recomputePending()); }
    // Puts music on the film through an ordinary edit and waits until the model shows it. Tests
    // that count undo steps read the depth after this call, so that this edit is not counted.
    void setMusic(const GvMusic &m)
    {
        c->apply(SetMusic(m));
        settle();
        QVERIFY(model().music.has_value());
    }
};

} // namespace

// Each test builds its own TimelineRig and sends events straight to the timeline widget. Positions
// come from lay() for the rows and x() for film time, plus a few pixels to hit a handle or a body:
// 2 px inside a clip's edge is its trim handle, 30 px inside is its body.
class TestGeTimeline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Read-only is a static setting of the backend and outlives a rig, so it is reset before each
    // test.
    void init() { Backend::setReadOnly(false); }

    // The first layout fits the film to the width, and moving the playhead later must not cost a
    // repaint of the lanes.
    void fitsOnceAndDrawsTheModel()
    {
        TimelineRig r;
        const GvTimelineModel &m = r.model();
        QVERIFY(m.clips.size() >= 4);
        QVERIFY(r.tl()->state().fitted);
        // The fit spreads the film over 868 px and clamps the scale. A film of 10000 ms gets 868 /
        // 10000 = 0.0868 px/ms; one longer than 43400 ms stays at 0.02 and one shorter than 2170
        // ms at 0.4.
        QCOMPARE(r.tl()->state().pxPerMs, std::clamp((1000.0 - 132) / double(m.total), 0.02, 0.4));
        QCOMPARE(r.tl()->minimumHeight(), r.tl()->lay().height);
        // The playhead layer is its own child, transparent to the mouse.
        QVERIFY(r.tl()->playheadLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // A position change repaints the playhead, not the lanes.
        r.tl()->grab();
        // The grab before this forces a paint, so the counter has a settled value to compare with.
        const int painted = r.tl()->lanePaints();
        QVERIFY(painted > 0);
        r.c->player()->seek(1000);
        QTRY_COMPARE(r.c->player()->ms(), qint64(1000));
        r.tl()->grab();
        // The second grab paints the widget again; an equal count shows that the lanes were not
        // drawn anew for it.
        QCOMPARE(r.tl()->lanePaints(), painted);
    }

    // A trim writes each step into the document at once, but the undo history gets a single entry,
    // at the release.
    void trimIsLiveEditsAndOneUndoStep()
    {
        TimelineRig r;
        const GvTrackClip clip = r.model().clips[0];
        const qsizetype depth = r.undoDepth();
        const double y = r.tl()->lay().mainY + 50;
        // Two pixels inside the clip's right edge, on its trim handle.
        const double from = r.x(clip.visEnd) - 2;
        // Alt held: 400 ms to the right, unsnapped.
        const double to = from + 400 * r.tl()->state().pxPerMs;
        // Counts the document's revisions, to tell live edits from one change made at the release.
        int revs = 0;
        connect(r.c.get(), &GvEditSession::revChanged, r.tl(), [&] { ++revs; });
        dragAlong(r.tl(), {from, y}, {to, y}, Qt::AltModifier, true);
        QVERIFY(r.tl()->drag() && r.tl()->drag()->mode == GeTlMode::trim);
        r.settle();
        QCOMPARE(r.undoDepth(), depth); // nothing committed while dragging
        // Exactly 400 ms although the press was 2 px off the edge: the trim follows the distance
        // the pointer travelled, not its position. Going by the position would lose those 2 px, 5
        // ms even at the largest scale.
        QCOMPARE(r.c->doc().clips[0].dur, clip.dur + 400);
        QVERIFY(!r.tl()->drag()->snapHit);
        // Alt stays down for the release, so the last step is not snapped either.
        sendMouse(r.tl(), QEvent::MouseButtonRelease, {to, y}, Qt::NoButton, Qt::AltModifier);
        r.settle();
        // More than one revision means that the document changed during the drag as well.
        QVERIFY(revs > 1);
        QCOMPARE(r.undoDepth(), depth + 1);
        QCOMPARE(r.c->doc().clips[0].dur, clip.dur + 400);
        QCOMPARE(r.c->sel()->id, clip.id);
        // One undo takes back the whole drag, not just its last step.
        r.c->undo();
        QCOMPARE(r.c->doc().clips[0].dur, clip.dur);
    }

    // The same trim with and without Alt, each in a fresh rig so that the second starts from an
    // untouched clip.
    void trimSnapsUnlessAlt()
    {
        // 2500 ms dragged 450 ms right: the whole-second target 3000 lies within 8 px at this scale.
        for (const bool alt : {false, true}) {
            TimelineRig r;
            const GvTrackClip clip = r.model().clips[0];
            // Checks the premise first: 2500 + 450 = 2950, and the 50 ms left to 3000 must measure
            // at most 8 px, which holds up to 0.16 px/ms. At 0.0868 it is about 4.3 px. Without
            // this check a new scale would look like broken snapping.
            QVERIFY(50 * r.tl()->state().pxPerMs <= 8);
            const double y = r.tl()->lay().mainY + 50;
            const double from = r.x(clip.visEnd) - 2;
            dragAlong(r.tl(), {from, y}, {from + 450 * r.tl()->state().pxPerMs, y},
                      alt ? Qt::AltModifier : Qt::NoModifier);
            r.settle();
            // The first clip begins at film time 0, so the snapped edge at 3000 is also its
            // length.
            QCOMPARE(r.c->doc().clips[0].dur, alt ? clip.dur + 450 : qint64(3000));
        }
    }

    // A left trim dragged much further than the clip is long must leave 300 ms, the same shortest
    // piece that the split button respects.
    void leftTrimStopsAtTheShortest()
    {
        TimelineRig r;
        r.tl()->zoomBy(4);
        // Zooming may move the scroll; going back to 0 brings the first clip's left edge into
        // view. The positions below are taken only after both calls.
        r.tl()->setScroll(0);
        const GvTrackClip clip = r.model().clips[0];
        const double y = r.tl()->lay().mainY + 50;
        const double from = r.x(clip.visStart) + 2;
        // At 0.35 px/ms, 5000 ms is 1750 px, beyond the widget's right edge. The events are sent
        // to the widget directly, so they still arrive.
        dragAlong(r.tl(), {from, y}, {from + 5000 * r.tl()->state().pxPerMs, y}, Qt::AltModifier);
        r.settle();
        QCOMPARE(r.c->doc().clips[0].dur, qint64(300));
    }

    // Unlike a trim, a reorder shows only a drop slot while dragging; the clips change places at
    // the release.
    void reorderMovesOnRelease()
    {
        TimelineRig r;
        const QString first = r.model().clips[0].id;
        const GvTrackClip second = r.model().clips[1];
        const double y = r.tl()->lay().mainY + 40;
        // Past the right neighbour's midpoint: slot 2, so the first clip goes to index 1.
        const double to = r.x((second.visStart + second.visEnd) / 2) + 3;
        // Thirty pixels in from the left edge is the clip's body; nearer the edge the press would
        // start a trim.
        dragAlong(r.tl(), {r.x(r.model().clips[0].visStart) + 30, y}, {to, y}, Qt::NoModifier, true);
        // Slots are counted with the dragged clip still in the row: 0 lies before the first clip
        // and 2 after the second. Taking the clip out moves the later ones down by one, hence
        // index 1 below.
        QCOMPARE(r.tl()->drag()->dropIndex, 2);
        QCOMPARE(r.c->doc().clips[0].id, first); // nothing moves before the release
        sendMouse(r.tl(), QEvent::MouseButtonRelease, {to, y}, Qt::NoButton);
        r.settle();
        QCOMPARE(r.c->doc().clips[1].id, first);
        // Dropped back before its own slot: nothing changes.
        const qsizetype depth = r.undoDepth();
        // Read again from the model, since the clip has a new place after the move.
        const GvTrackClip moved = r.model().clips[1];
        dragAlong(r.tl(), {r.x(moved.visStart) + 30, y}, {r.x(moved.visStart) + 26, y});
        r.settle();
        QCOMPARE(r.undoDepth(), depth);
    }

    // Dragging a text by its middle shifts start and end together and makes one undo step.
    void textDragIsOneStep()
    {
        TimelineRig r;
        const std::optional<QString> id = r.c->addFreeText();
        QVERIFY(id);
        r.settle();
        r.tl()->zoomBy(3);
        r.tl()->setScroll(0);
        const GvTrackText *text = nullptr;
        for (const GvTrackText &t : r.model().texts)
            if (t.id == *id)
                text = &t;
        QVERIFY(text);
        // A copy, because `text` points into the model, which the drag causes to be recompiled.
        const GvTrackText before = *text;
        const qsizetype depth = r.undoDepth();
        // Text rows are 25 px apart and 11 px down is inside the bar: row 1 is hit at textY + 36.
        const double y = r.tl()->lay().textY + 25 * before.row + 11;
        // The middle of the bar, away from both ends, so the press takes the whole text.
        const double from = (r.x(before.start) + r.x(before.end)) / 2;
        dragAlong(r.tl(), {from, y}, {from + 700 * r.tl()->state().pxPerMs, y}, Qt::AltModifier);
        r.settle();
        QCOMPARE(r.undoDepth(), depth + 1);
        // Looked up again by its id, since the edit has produced new model entries.
        for (const GvTrackText &t : r.model().texts)
            if (t.id == *id) {
                QCOMPARE(t.start, before.start + 700);
                // The length is checked too: a drag that had caught an end would change it.
                QCOMPARE(t.end - t.start, before.end - before.start);
            }
    }

    // The kept text lanes: a trim before the texts copies them, a click on a text and a drag of it
    // paint them again, and what shows is at every step what drawing every lane gives.
    void keptTextLanesMatchDrawing()
    {
        TimelineRig r(6);
        // Three texts, each added with the playhead at another time, so that the lanes hold
        // several bars and a later click can pick one of them.
        for (const qint64 at : {0, 4000, 9000}) {
            r.c->player()->seek(at);
            QTRY_COMPARE(r.c->player()->ms(), at);
            QVERIFY(r.c->addFreeText());
        }
        // Starts with nothing selected, so that the click further down really changes how a text
        // is drawn.
        r.c->select(std::nullopt);
        r.settle();
        GeDeskTimeline *tl = r.tl();
        // A grab includes child widgets, while paintLanes() draws the lanes alone; a visible
        // playhead would make the two pictures differ.
        tl->playheadLayer()->hide();
        // The lanes as the widget shows them, against all of them drawn afresh (the label column aside).
        const auto sameAsDrawn = [&] {
            // Both pictures are brought to the same format, so that comparing them compares pixels
            // and not storage.
            const QImage shown = tl->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            QPixmap drawn(tl->size());
            drawn.fill(AT::bg);
            QPainter p(&drawn);
            tl->paintLanes(p);
            // The painter must have finished before its pixmap is read.
            p.end();
            // Leaves out the 64 px label column, which paintLanes() is not compared on.
            const QRect lanes(64, 0, tl->width() - 64, tl->lay().height);
            return shown.copy(lanes) == drawn.toImage().convertToFormat(QImage::Format_ARGB32).copy(lanes);
        };
        QVERIFY(sameAsDrawn());
        // The last clip's right edge dragged: the texts all lie before it.
        const GvTrackClip last = r.model().clips.constLast();
        const double y = tl->lay().mainY + 50;
        const double from = r.x(last.visEnd) - 2;
        // Both counters before the trim: the lanes must be painted often during it, the kept texts
        // not once.
        const int bands = tl->textBandPaints(), lanes = tl->lanePaints();
        // The drag is written out here instead of using dragAlong(), since the picture is compared
        // after each step and not only at the end.
        sendMouse(tl, QEvent::MouseButtonPress, {from, y}, Qt::LeftButton, Qt::AltModifier);
        for (int i = 1; i <= 8; ++i) {
            sendMouse(tl, QEvent::MouseMove, {from - 4 * i, y}, Qt::LeftButton, Qt::AltModifier);
            r.settle();
            QVERIFY(sameAsDrawn());
        }
        sendMouse(tl, QEvent::MouseButtonRelease, {from - 32, y}, Qt::NoButton, Qt::AltModifier);
        r.settle();
        QVERIFY(sameAsDrawn());
        // Asks for at least five repaints over eight steps and the release. It shows that the
        // comparisons above were made on changing lanes, without demanding one paint per step.
        QVERIFY(tl->lanePaints() > lanes + 4);
        // The text band was not painted once more: during the whole trim its kept picture was
        // reused.
        QCOMPARE(tl->textBandPaints(), bands);
        // A text clicked is selected: its lane is painted again with the mark.
        const GvTrackText text = r.model().texts.at(1);
        const QPointF on((r.x(text.start) + r.x(text.end)) / 2, tl->lay().textY + 25 * text.row + 11);
        // A full click. The selection follows only after the double-click interval, so the next
        // line waits for it.
        QTest::mouseClick(tl, Qt::LeftButton, {}, on.toPoint());
        QTRY_VERIFY(r.c->sel() && r.c->sel()->id == text.id);
        r.settle();
        QVERIFY(sameAsDrawn());
        // The selection mark belongs to the text lanes, so here the kept picture may not be
        // reused.
        QVERIFY(tl->textBandPaints() > bands);
        // The text dragged along its lane: every step shows where it is.
        dragAlong(tl, on, on + QPointF(60, 0), Qt::AltModifier, true);
        r.settle();
        QVERIFY(sameAsDrawn());
        sendMouse(tl, QEvent::MouseButtonRelease, on + QPointF(60, 0), Qt::NoButton, Qt::AltModifier);
        r.settle();
        QVERIFY(sameAsDrawn());
    }

    // At a pixel ratio of 2 the kept lanes land on the same device pixels as drawing them.
    void keptTextLanesAtTwiceThePixels()
    {
        TimelineRig r;
        QVERIFY(r.c->addFreeText());
        r.settle();
        // Calls the lane painter directly with hand-made input. `in.model` points into the rig's
        // model, so nothing may edit the film while `in` is in use.
        GeTrackPaint in;
        in.model = &r.model();
        in.lay = r.tl()->lay();
        in.view = r.tl()->state();
        // A selected text is included, so the band has to hold the selection mark as well.
        in.sel = GvTimelineSelection{GvTimelineSelKind::text, r.model().texts.constFirst().id};
        // Paints the lanes into a new picture, through the given band or, with null, without one.
        // All the other input stays the same, so any difference comes from the band.
        const auto paint = [&](GeTextBand *band) {
            // Twice the pixels in each direction; with the ratio set to 2 the painter still works
            // in a 1000 px wide space.
            QPixmap pm(QSize(1000, in.lay.height) * 2);
            pm.setDevicePixelRatio(2);
            pm.fill(AT::bg);
            QPainter p(&pm);
            in.textBand = band;
            geTrackPaint(p, in, 1000);
            return pm.toImage();
        };
        GeTextBand band;
        const QImage drawn = paint(nullptr);
        QCOMPARE(paint(&band), drawn); // painted into the band
        QCOMPARE(paint(&band), drawn); // copied from it
        // The equal pictures alone would also pass if the band were painted each time; the count
        // shows that the second call reused it.
        QCOMPARE(band.paints, 1);
    }

    // Dragging the music's end past the film removes the stored end instead of saving a number, so
    // the music keeps following the film's length.
    void musicEndPastTheFilmRunsToItsEnd()
    {
        TimelineRig r;
        r.setMusic(musicOf(0, 4000));
        const qsizetype depth = r.undoDepth();
        const double y = r.tl()->lay().musicY + 13;
        const double from = r.x(4000) - 2;
        // Thirty pixels beyond the film's end, so the pointer asks for more than the film has.
        dragAlong(r.tl(), {from, y}, {r.x(r.model().total) + 30, y});
        r.settle();
        QVERIFY(r.c->doc().music);
        QVERIFY(!r.c->doc().music->end); // no end of its own: the film's end
        QCOMPARE(r.undoDepth(), depth + 1);
        QCOMPARE(r.c->editor()->undoLabel(), std::optional<QString>(QStringLiteral("调整音乐"))); // not a new track's
        // Dragged far left it stops 500 ms after its start.
        const double end = r.x(r.model().music->end) - 2;
        // x 70 is 6 px into the lanes, at most 300 ms even at 0.02 px/ms and so below the 500 ms
        // minimum. Alt keeps snapping out of the result.
        dragAlong(r.tl(), {end, y}, {70, y}, Qt::AltModifier);
        r.settle();
        QCOMPARE(r.c->doc().music->end, std::optional<qint64>(500));
    }

    // With a film of 10000 ms the music starts at 9800 and its shortest end would be 10300, past
    // the film. No end is valid, so the drag must leave both the document and the undo history
    // alone.
    void musicEndWithNoRoomSendsNothing()
    {
        TimelineRig r;
        const qint64 total = r.model().total;
        r.setMusic(musicOf(total - 200, std::nullopt)); // start + 500 is past the film's end
        const qsizetype depth = r.undoDepth();
        const std::optional<GvMusic> before = r.c->doc().music;
        const double y = r.tl()->lay().musicY + 13;
        const double from = r.x(r.model().music->end) - 1;
        dragAlong(r.tl(), {from, y}, {from - 60, y}, Qt::NoModifier, true);
        // Shows that the press did catch the end handle; otherwise the unchanged document below
        // would prove nothing.
        QCOMPARE(r.tl()->drag()->mode, GeTlMode::musicEnd);
        sendMouse(r.tl(), QEvent::MouseButtonRelease, {from - 60, y}, Qt::NoButton);
        r.settle();
        QCOMPARE(r.undoDepth(), depth);
        QCOMPARE(r.c->doc().music->end, before->end);
        QCOMPARE(r.c->doc().music->start, before->start);
    }

    // Dragging the music's left edge moves the point where the source begins to play, not the
    // place of the bar on the film.
    void musicInPointStopsBeforeTheSourceEnds()
    {
        TimelineRig r;
        GvMusic m = musicOf(0, 6000);
        // A source shorter than its bar, so that the limit lies within reach of the drag.
        m.duration = 3000;
        r.setMusic(m);
        const double y = r.tl()->lay().musicY + 13;
        const double from = r.x(0) + 1;
        // At 0.08 px/ms, 200 px asks for 2500 ms. The result stops at 2000, which leaves 1000 ms
        // of the 3000 ms source to play.
        dragAlong(r.tl(), {from, y}, {from + 200, y});
        r.settle();
        QCOMPARE(r.c->doc().music->inMs, qint64(2000));
        QCOMPARE(r.c->doc().music->start, qint64(0)); // the bar stays
    }

    // Scrubbing holds playback only while the button is down; a player that was running goes on
    // afterwards.
    void scrubDuringPlaybackResumes()
    {
        TimelineRig r;
        GvPlayer *player = r.c->player();
        player->play();
        QTRY_VERIFY(player->playing());
        // y 10 is on the ruler, above its base line at y 24, so the drag scrubs instead of moving
        // a clip.
        dragAlong(r.tl(), {300, 10}, {400, 10}, Qt::NoModifier, true);
        QVERIFY(r.tl()->scrubbing());
        // The timeline and the player each keep their own scrub state, and both must be set during
        // the drag.
        QVERIFY(player->isScrubbing());
        sendMouse(r.tl(), QEvent::MouseButtonRelease, {400, 10}, Qt::NoButton);
        QVERIFY(!r.tl()->scrubbing());
        QTRY_VERIFY(player->playing());
        QVERIFY(!r.c->sel()); // a scrub selects nothing
    }

    // A press and release without a move is a tap: it leaves the player paused at that time, where
    // a scrub would let it play on.
    void rulerTapPausesAndSeeks()
    {
        TimelineRig r;
        GvPlayer *player = r.c->player();
        player->play();
        QTRY_VERIFY(player->playing());
        sendMouse(r.tl(), QEvent::MouseButtonPress, {r.x(2000), 10}, Qt::LeftButton);
        sendMouse(r.tl(), QEvent::MouseButtonRelease, {r.x(2000), 10}, Qt::NoButton);
        QTRY_VERIFY(!player->playing());
        QTRY_COMPARE(player->ms(), qint64(2000));
    }

    // A single tap selects only once no second tap can follow, so that a double tap opens the
    // editor without a selection in between.
    void singleTapWaitsDoubleTapEdits()
    {
        TimelineRig r;
        const GvTrackClip clip = r.model().clips[1];
        const QPointF at(r.x((clip.visStart + clip.visEnd) / 2), r.tl()->lay().mainY + 40);
        // Started before the press, so the measured time cannot come out shorter than the real
        // wait.
        QElapsedTimer clock;
        clock.start();
        sendMouse(r.tl(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        sendMouse(r.tl(), QEvent::MouseButtonRelease, at, Qt::NoButton);
        QVERIFY(!r.c->sel()); // not before the double-click interval
        QTRY_VERIFY(r.c->sel().has_value());
        // Allows 50 ms for a timer that fires a little early.
        QVERIFY(clock.elapsed() >= QGuiApplication::styleHints()->mouseDoubleClickInterval() - 50);
        QCOMPARE(r.c->sel()->id, clip.id);

        // A double tap on a text asks for its editor and selects nothing.
        const std::optional<QString> id = r.c->addFreeText();
        r.settle();
        // Clears the selection, so that the last check of this test can only fail because of the
        // double tap.
        r.c->select(std::nullopt);
        const GvTrackText *text = nullptr;
        for (const GvTrackText &t : r.model().texts)
            if (t.id == *id)
                text = &t;
        QVERIFY(text);
        const QPointF on((r.x(text->start) + r.x(text->end)) / 2, r.tl()->lay().textY + 25 * text->row + 11);
        // Press, release, double click, release is the order in which Qt reports a real double
        // click; the second press arrives as the double click itself.
        sendMouse(r.tl(), QEvent::MouseButtonPress, on, Qt::LeftButton);
        sendMouse(r.tl(), QEvent::MouseButtonRelease, on, Qt::NoButton);
        sendMouse(r.tl(), QEvent::MouseButtonDblClick, on, Qt::LeftButton);
        sendMouse(r.tl(), QEvent::MouseButtonRelease, on, Qt::NoButton);
        QCOMPARE(r.edited, QStringList{*id});
        // Waits past the interval, so a selection still pending from the first tap would have been
        // made by now.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        QVERIFY(!r.c->sel());
    }

    // A tap on the join between two clips is passed to the host with the junction's index, and the
    // timeline itself opens nothing here.
    void junctionTapAsksTheHost()
    {
        TimelineRig r;
        const GvTrackJunction j = r.model().junctions.at(1);
        const QPointF at(r.x(j.time), r.tl()->lay().mainCentre());
        sendMouse(r.tl(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        sendMouse(r.tl(), QEvent::MouseButtonRelease, at, Qt::NoButton);
        // This tap too may be held back for a possible double tap, so the answer is waited for.
        QTRY_COMPARE(r.junctions, QList<int>{j.index});
    }

    // Which wheel does what: Ctrl zooms, a plain wheel moves along the film, and Alt scrolls the
    // lanes up and down.
    void wheels()
    {
        TimelineRig r(4, 38 + 120); // the lanes are taller than their box: the box scrolls up and down
        r.tl()->zoomBy(2);
        GeDeskTimeline *tl = r.tl();
        tl->setScroll(600);
        // Ctrl+wheel toward the user zooms out about the pointer.
        const double px = tl->state().pxPerMs;
        const QPointF at(500, 40);
        // The film time under the pointer, which must still be there after the zoom.
        const double t = tl->state().t(at.x());
        wheel(tl, at, {0, -120}, Qt::ControlModifier);
        // One notch of 120 counts as 100 px. 1.0018 to the power of -100 is about 0.835, so a
        // scale of 0.17 px/ms falls to about 0.142.
        QCOMPARE(tl->state().pxPerMs, std::clamp(px * std::pow(1.0018, -100), 0.02, 0.4));
        QVERIFY(std::abs(tl->state().t(at.x()) - t) < 1e-6);
        // A plain wheel scrolls by its larger component.
        tl->zoomBy(3);
        tl->setScroll(0);
        wheel(tl, at, {-30, -120});
        // The 120 on y outweighs the 30 on x and becomes 100 px; turning the wheel toward the user
        // moves on to later film time.
        QCOMPARE(tl->state().scroll, 100.0);
        wheel(tl, at, {}, Qt::NoModifier, QPoint(-40, -5));
        // Pixel distances are used as they come: 40 is the larger component, and 100 + 40 = 140.
        QCOMPARE(tl->state().scroll, 140.0);
        // Alt: Qt gives it on x; the box scrolls vertically and the timeline stays.
        QScrollBar *bar = r.area->scroll()->verticalScrollBar();
        // Without anything to scroll, the check of the bar's value would pass at 0 and show
        // nothing.
        QVERIFY(bar->maximum() > 0);
        const double scale = tl->state().pxPerMs;
        wheel(tl, at, {-120, 0}, Qt::AltModifier);
        // The notch is 100 px here too, or less where the bar ends sooner.
        QCOMPARE(bar->value(), std::min(100, bar->maximum()));
        QCOMPARE(tl->state().scroll, 140.0);
        QCOMPARE(tl->state().pxPerMs, scale);
    }

    // Trackpad zooms multiply up within one gesture, and a pan scrolls without touching the scale.
    void trackpadZoomAndPan()
    {
        TimelineRig r;
        GeDeskTimeline *tl = r.tl();
        const double px = tl->state().pxPerMs;
        gesture(tl, Qt::BeginNativeGesture, {500, 40});
        gesture(tl, Qt::ZoomNativeGesture, {500, 40}, 0.1);
        gesture(tl, Qt::ZoomNativeGesture, {500, 40}, 0.1);
        gesture(tl, Qt::EndNativeGesture, {500, 40});
        // Two steps of 0.1 give 1.1 × 1.1 = 1.21, not 1.2: a scale of 0.08 becomes 0.0968.
        QCOMPARE(tl->state().pxPerMs, std::clamp(px * 1.21, 0.02, 0.4));
        const double scroll = tl->state().scroll;
        gesture(tl, Qt::BeginNativeGesture, {500, 40});
        gesture(tl, Qt::PanNativeGesture, {500, 40}, 0, {-30, 0});
        // Fingers moving 30 px left scroll 30 px further, but not beyond the last valid scroll.
        QCOMPARE(tl->state().scroll, std::min(scroll + 30, tl->state().maxScroll(r.model().total)));
        QCOMPARE(tl->state().pxPerMs, std::clamp(px * 1.21, 0.02, 0.4)); // a new gesture starts at 1
    }

    void touchTapsDragsAndPinches()
    {
        TimelineRig r;
        GeDeskTimeline *tl = r.tl();
        const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice()); // the caller owns it
        QPointingDevice *dev = touch.get();
        // One finger taps as the mouse does: the clip is selected once the double-tap interval passed.
        const GvTrackClip second = r.model().clips[1];
        const QPoint body(int(r.x((second.visStart + second.visEnd) / 2)), tl->lay().mainY + 40);
        // The sequence object sends its event when it is destroyed, at the end of the statement.
        // So each statement is one touch event, and points chained in one statement arrive
        // together.
        QTest::touchEvent(tl, dev).press(0, body);
        QTest::touchEvent(tl, dev).release(0, body);
        QVERIFY(!r.c->sel());
        QTRY_VERIFY(r.c->sel() && r.c->sel()->id == second.id);
        // One finger drags as the mouse does: a trim of live edits, one undo step when lifted.
        const GvTrackClip clip = r.model().clips[0];
        const qsizetype depth = r.undoDepth();
        const QPoint from(int(r.x(clip.visEnd)) - 2, tl->lay().mainY + 50);
        QTest::touchEvent(tl, dev).press(0, from);
        // Steps of 4 px, as in dragAlong(): 4, 8 and so on to 40.
        for (int dx = 4; dx <= 40; dx += 4)
            QTest::touchEvent(tl, dev).move(0, from + QPoint(dx, 0));
        QVERIFY(tl->drag() && tl->drag()->mode == GeTlMode::trim);
        QCOMPARE(r.undoDepth(), depth);
        QTest::touchEvent(tl, dev).release(0, from + QPoint(40, 0));
        r.settle();
        QVERIFY(!tl->drag());
        QCOMPARE(r.undoDepth(), depth + 1);
        QVERIFY(r.c->doc().clips[0].dur > clip.dur);
        // Two fingers spread to twice their distance: the scale doubles about their centroid.
        const double px = tl->state().pxPerMs;
        const double t = tl->state().t(500);
        // The fingers start 100 px apart with their middle at x 500. They go to 150 and then 200
        // px apart without moving that middle.
        QTest::touchEvent(tl, dev).press(0, {450, 40}).press(1, {550, 40});
        QTest::touchEvent(tl, dev).move(0, {425, 40}).move(1, {575, 40});
        QTest::touchEvent(tl, dev).move(0, {400, 40}).move(1, {600, 40});
        QVERIFY(!tl->drag());
        QCOMPARE(tl->state().pxPerMs, std::clamp(px * 2, 0.02, 0.4));
        QVERIFY(std::abs(tl->state().t(500) - t) < 1e-6);
        // Moved together they pan: the film time stays under the centroid.
        QTest::touchEvent(tl, dev).move(0, {430, 40}).move(1, {630, 40});
        // The middle is now (430 + 630) / 2 = 530 and the distance still 200, so the view moves by
        // 30 px and the scale stays.
        QVERIFY(std::abs(tl->state().t(530) - t) < 1e-6);
        QTest::touchEvent(tl, dev).release(0, {430, 40}).release(1, {630, 40});
        // Zooming and panning change only the view and add no undo step.
        QCOMPARE(r.undoDepth(), depth + 1);
        // A second finger during a drag ends the drag as it stands (one step) and zooms from there.
        const GvTrackClip trimmed = r.model().clips[0];
        const QPoint edge(int(r.x(trimmed.visEnd)) - 2, tl->lay().mainY + 50);
        QTest::touchEvent(tl, dev).press(0, edge);
        QTest::touchEvent(tl, dev).move(0, edge + QPoint(30, 0));
        QVERIFY(tl->drag());
        const double px2 = tl->state().pxPerMs;
        // The first finger rests while the second lands 100 px to its right, in one event. That
        // distance is what the pinch is measured against.
        QTest::touchEvent(tl, dev).move(0, edge + QPoint(30, 0)).press(1, edge + QPoint(130, 0));
        QVERIFY(!tl->drag());
        // From -20 to 180 is 200 px, twice the distance at which the second finger landed.
        QTest::touchEvent(tl, dev).move(0, edge + QPoint(-20, 0)).move(1, edge + QPoint(180, 0));
        QCOMPARE(tl->state().pxPerMs, std::clamp(px2 * 2, 0.02, 0.4));
        QTest::touchEvent(tl, dev).release(0, edge + QPoint(-20, 0)).release(1, edge + QPoint(180, 0));
        r.settle();
        // One step for the first trim and one for the interrupted one; the pinches added none.
        QCOMPARE(r.undoDepth(), depth + 2);
        // A touch in the label column is left to the click Qt makes of it: the music label's tap.
        r.setMusic(musicOf(0, std::nullopt));
        // The label's tap switches this flag, so the value before it is kept to compare with.
        const bool keep = r.c->doc().keepOriginal;
        const QPoint label(30, tl->lay().musicY + 13);
        QTest::touchEvent(tl, dev).press(0, label);
        QTest::touchEvent(tl, dev).release(0, label);
        QTRY_COMPARE(r.c->doc().keepOriginal, !keep);
    }

    // The music lane's label with the original sound kept ("音乐 · 原声") is wider than the label
    // column: it shows whole on two lines, nothing cut at the column's edge.
    void musicLabelWithTheOriginalSoundShowsWhole()
    {
        TimelineRig r;
        r.setMusic(musicOf(0, std::nullopt));
        // Switched only if it is off: a blind toggle would remove the very text the test looks
        // for.
        if (!r.c->doc().keepOriginal)
            r.c->toggleOriginal();
        r.settle();
        QWidget *label = nullptr;
        // The label is looked up again on each try, since it may appear only after the timeline
        // has taken in the music.
        QTRY_VERIFY((label = r.tl()->findChild<QWidget *>(QStringLiteral("geTimelineMusicLabel"))) && label->isVisible());
        QString shown;
        for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(label)) {
            QVERIFY2(!mewstead::test::cutAtTheRight(t), qPrintable(t.text));
            // The label is drawn in several pieces, one or more to a line, so they are joined
            // before the words are looked for.
            shown += t.text;
        }
        QVERIFY2(shown.contains(u"音乐") && shown.contains(u"原声"), qPrintable(shown));
    }

    // The view jumps only when the playhead leaves it during playback, and not while the user is
    // dragging.
    void followsThePlayhead()
    {
        TimelineRig r;
        GeDeskTimeline *tl = r.tl();
        // A factor far too large on purpose: it is clamped to 0.4 px/ms, so the numbers below do
        // not depend on the film's length.
        tl->zoomBy(100); // 0.4 px/ms
        tl->setScroll(0);
        GvPlayer *player = r.c->player();
        player->play();
        QTRY_VERIFY(player->playing());
        // Inside the view: no jump.
        player->seek(2000);
        QTRY_COMPARE(player->ms(), qint64(2000));
        // 2000 × 0.4 = 800 px, still before the limit of 1000 - 64 - 24 = 912 px.
        QCOMPARE(tl->state().scroll, 0.0);
        // Past viewWidth − 24: the playhead goes to 15 % of the lane area.
        player->seek(3000);
        QTRY_COMPARE(player->ms(), qint64(3000));
        // 3000 × 0.4 = 1200 px is past 912. With 15 % of 936 px, or 140.4, left before the
        // playhead, the scroll becomes 1059.6.
        QTRY_COMPARE(tl->state().scroll, 3000 * 0.4 - (1000 - 64) * 0.15);

        // Not while dragging.
        tl->setScroll(0);
        const GvTrackClip clip = r.model().clips[0];
        const double y = tl->lay().mainY + 50;
        // A short trim that is held, so a drag is under way while the playhead moves.
        dragAlong(tl, {r.x(clip.visStart) + 2, y}, {r.x(clip.visStart) + 6, y}, Qt::AltModifier, true);
        QVERIFY(tl->drag());
        player->play();
        player->seek(4000);
        QTRY_COMPARE(player->ms(), qint64(4000));
        // 4000 ms lies at 1600 px, well outside the view, and would have caused a jump without the
        // drag.
        QCOMPARE(tl->state().scroll, 0.0);
        sendMouse(tl, QEvent::MouseButtonRelease, {r.x(clip.visStart) + 6, y}, Qt::NoButton, Qt::AltModifier);
    }

    // Moving within the same part of the same clip must not repaint; only a change of what is
    // under the pointer does.
    void hoverHighlightsOnlyOnChange()
    {
        TimelineRig r;
        GeDeskTimeline *tl = r.tl();
        const GvTrackClip clip = r.model().clips[0];
        const double y = tl->lay().mainY + 40;
        // A move with no button held is a hover and starts no drag.
        sendMouse(tl, QEvent::MouseMove, {r.x(clip.visStart) + 30, y}, Qt::NoButton);
        QCOMPARE(tl->hover().part, GeTlPart::clipBody);
        QCOMPARE(tl->cursor().shape(), Qt::OpenHandCursor);
        tl->grab();
        const int painted = tl->lanePaints();
        sendMouse(tl, QEvent::MouseMove, {r.x(clip.visStart) + 31, y}, Qt::NoButton);
        tl->grab();
        QCOMPARE(tl->lanePaints(), painted); // the same hit: nothing repainted
        // Three pixels from the edge is the trim handle, so the cursor changes although the clip
        // is the same.
        sendMouse(tl, QEvent::MouseMove, {r.x(clip.visStart) + 3, y}, Qt::NoButton);
        QCOMPARE(tl->cursor().shape(), Qt::SizeHorCursor);
    }
};

// The buttons are found by object name in the area around the timeline. Their action is mostly run
// through onTap(); where a tap on a disabled button matters, a real mouse click is sent.
class TestGeTimelineBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Some tests here build a read-only rig; without this reset the next test would start
    // read-only.
    void init() { Backend::setReadOnly(false); }

    void nothingSelected()
    {
        TimelineRig r;
        // These four act on a selection, so with none they are off, while zoom, fit and adding
        // material need none.
        for (const char *name : {"geSplit", "geDuplicate", "geFreeze", "geDelete"})
            QVERIFY2(!visibleChild<GeIconBtn>(r.area, QString::fromLatin1(name))->enabled(), name);
        QVERIFY(visibleChild<GeIconBtn>(r.area, QStringLiteral("geZoomIn"))->enabled());
        // The hints name this platform's keys: Ctrl here (⌘ on macOS).
        QCOMPARE(visibleChild<GeIconBtn>(r.area, QStringLiteral("geDuplicate"))->toolTip(),
                 kit::plainToolTip(QStringLiteral("复制选中的段(Ctrl+D)")));
        QCOMPARE(visibleChild<GeIconBtn>(r.area, QStringLiteral("geZoomIn"))->toolTip(), kit::plainToolTip(QStringLiteral("放大(Ctrl++)")));
        QCOMPARE(visibleChild<GeIconBtn>(r.area, QStringLiteral("geZoomOut"))->toolTip(), kit::plainToolTip(QStringLiteral("缩小(Ctrl+−)")));
        QVERIFY(visibleChild<GeActionBtn>(r.area, QStringLiteral("geFit"))->enabled());
        QVERIFY(visibleChild<GeActionBtn>(r.area, QStringLiteral("geAddMaterial"))->enabled());
        // Each button draws the icon of what it does, the freeze frame the clip pane's snowflake.
        const std::pair<const char *, const char *> icons[] = {
            {"geSplit", "content_cut"}, {"geDuplicate", "content_copy"}, {"geFreeze", "ac_unit"},
            {"geDelete", "delete"},     {"geAddMaterial", "add"},        {"geZoomOut", "zoom_out"},
            {"geZoomIn", "zoom_in"},    {"geFit", "aspect_ratio"},
        };
        for (const auto &[name, icon] : icons) {
            QWidget *button = visibleChild<QWidget>(r.area, QString::fromLatin1(name));
            bool drawn = false;
            // An icon is drawn as a single character of an icon font. A button may also draw a
            // caption, so every piece of its text is tried.
            for (const ScreenText &t : screenTexts(button))
                drawn = drawn || (t.text.size() == 1 && drawsIcon(t.text.at(0).unicode(), QString::fromLatin1(icon)));
            QVERIFY2(drawn, name);
        }
        const double px = r.tl()->state().pxPerMs;
        visibleChild<GeIconBtn>(r.area, QStringLiteral("geZoomIn"))->onTap();
        QCOMPARE(r.tl()->state().pxPerMs, std::clamp(px * 1.25, 0.02, 0.4));
        visibleChild<GeActionBtn>(r.area, QStringLiteral("geFit"))->onTap();
        // The rig opened with the film fitted, so fitting again returns to exactly that first
        // scale.
        QCOMPARE(r.tl()->state().pxPerMs, px);
        auto *summary = visibleChild<QLabel>(r.area, QStringLiteral("geTimelineSummary"));
        // The number of clips, then the film's length as a clock text.
        QCOMPARE(summary->text(), QString::number(r.c->doc().clips.size()) + QStringLiteral(" 段 · ") +
                                      GeText::clock(r.c->timeline().total));
    }

    void splitFollowsThePlayhead_data()
    {
        // Where the playhead stands in the clip: from its start if zero or more, from its end if
        // negative.
        QTest::addColumn<qint64>("into");
        QTest::addColumn<bool>("enabled");
        // Both pieces of a split need at least 300 ms, so the rows lie just inside and outside
        // that limit at either end.
        QTest::newRow("200 ms") << qint64(200) << false;
        QTest::newRow("300 ms") << qint64(300) << true;
        QTest::newRow("middle") << qint64(1200) << true;
        QTest::newRow("last 299 ms") << qint64(-299) << false;
        QTest::newRow("last 300 ms") << qint64(-300) << true;
    }
    void splitFollowsThePlayhead()
    {
        QFETCH(qint64, into);
        QFETCH(bool, enabled);
        TimelineRig r;
        // The clip's place on the film, needed to turn `into` into film time; the second clip does
        // not begin at 0.
        const GvSegment *seg = r.c->segOf(r.c->doc().clips[1].id);
        QVERIFY(seg);
        r.c->select(GeSel::clip(r.c->doc().clips[1].id));
        // In a segment of 2500 ms, -299 gives 2201 ms after its start and leaves a piece of 299,
        // too short; -300 leaves exactly 300.
        const qint64 at = into >= 0 ? seg->start + into : seg->start + seg->dur + into;
        r.c->player()->seek(at);
        QTRY_COMPARE(r.c->player()->ms(), at);
        // The button follows the player's position, which may reach it a little later, so its
        // state is waited for.
        QTRY_COMPARE(visibleChild<GeIconBtn>(r.area, QStringLiteral("geSplit"))->enabled(), enabled);
        if (enabled) {
            const qsizetype n = r.c->doc().clips.size();
            visibleChild<GeIconBtn>(r.area, QStringLiteral("geSplit"))->onTap();
            QCOMPARE(r.c->doc().clips.size(), n + 1);
        }
    }

    // At the limit a tap on the disabled split or duplicate says why, for a read-only account too.
    void clipLimit_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("editor") << false;
        QTest::newRow("read-only") << true;
    }
    void clipLimit()
    {
        QFETCH(bool, readOnly);
        // Starts with two clips and fills up from there. The loop below ends only because
        // duplicate() adds a clip, in the read-only row as well.
        TimelineRig r(2, 320, readOnly);
        // Duplicating up to the limit of the service's draft.
        while (!r.c->atClipLimit()) {
            // Selects the first clip anew each round, since duplicating may leave something else
            // selected.
            r.c->select(GeSel::clip(r.c->doc().clips[0].id));
            r.c->duplicate();
        }
        r.c->select(GeSel::clip(r.c->doc().clips[0].id));
        r.settle();
        auto *split = visibleChild<GeIconBtn>(r.area, QStringLiteral("geSplit"));
        // At the limit the tooltip gives the reason and the highest number of clips in place of
        // the usual hint.
        QCOMPARE(split->toolTip(), kit::plainToolTip(QStringLiteral("已到 ") + QString::number(r.c->maxClips()) +
                                                     QStringLiteral(" 段上限")));
        QVERIFY(!split->enabled());
        // Toasts are counted from here, so any shown while the film was filled up do not matter.
        const int toasts = r.win.toasts();
        // A real click, because the message must come from a button that is disabled.
        QTest::mouseClick(split, Qt::LeftButton);
        QTRY_COMPARE(r.win.toasts(), toasts + 1);
        QTest::mouseClick(visibleChild<GeIconBtn>(r.area, QStringLiteral("geDuplicate")), Qt::LeftButton);
        QTRY_COMPARE(r.win.toasts(), toasts + 2);
        QTest::mouseClick(visibleChild<GeIconBtn>(r.area, QStringLiteral("geFreeze")), Qt::LeftButton);
        // That nothing appears cannot be waited for with a condition, so the test gives a toast 50
        // ms to show up.
        QTest::qWait(50);
        QCOMPARE(r.win.toasts(), toasts + 2); // freeze is silent
    }

    // What the delete button does depends on the kind of the selection: music can be deleted, a
    // voice cannot.
    void deleteByKind()
    {
        TimelineRig r;
        r.setMusic(musicOf(0, 4000));
        r.c->select(GeSel::of(GeSelKind::music));
        // Finds the button again for each use, so no pointer is held across an edit.
        auto del = [&] { return visibleChild<GeIconBtn>(r.area, QStringLiteral("geDelete")); };
        QVERIFY(del()->enabled());
        del()->onTap();
        r.settle();
        QVERIFY(!r.c->doc().music);
        // With the music gone, the original sound must be on.
        QVERIFY(r.c->doc().keepOriginal);
        r.c->select(GeSel::voice(QStringLiteral("t")));
        QVERIFY(!del()->enabled());
    }

    void readOnlyKeepsZoom()
    {
        TimelineRig r(4, 320, true);
        QVERIFY(r.c->readOnly());
        // A clip is selected, so the disabled buttons below are due to read-only and not to a
        // missing selection.
        r.c->select(GeSel::clip(r.c->doc().clips[1].id));
        for (const char *name : {"geSplit", "geDuplicate", "geFreeze", "geDelete"})
            QVERIFY2(!visibleChild<GeIconBtn>(r.area, QString::fromLatin1(name))->enabled(), name);
        QVERIFY(!visibleChild<GeActionBtn>(r.area, QStringLiteral("geAddMaterial"))->enabled());
        // Zoom and fit change only the view, so they stay usable.
        QVERIFY(visibleChild<GeIconBtn>(r.area, QStringLiteral("geZoomOut"))->enabled());
        QVERIFY(visibleChild<GeIconBtn>(r.area, QStringLiteral("geZoomIn"))->enabled());
        QVERIFY(visibleChild<GeActionBtn>(r.area, QStringLiteral("geFit"))->enabled());
    }

    // The hint over the preview: it counts the clips without a caption, opens the caption editor
    // on a click and goes away once all have one.
    void hints()
    {
        getest::EditorRig rig(3); // three clips, none captioned
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        // Waits until the caption source is set, since the hint's count and text are checked right
        // after.
        await(c->setCaptionSource(QStringLiteral("record")));
        OverlayWindow win({.size = QSize(900, 500)});
        auto *centre = new QWidget(&win.w);
        centre->setGeometry(0, 0, 900, 500);
        int opened = 0;
        auto *hint = new GeCaptionHint(c.get(), [&] { ++opened; }, centre);
        centre->show();
        QCOMPARE(c->noCaptionCount(), 3);
        QCOMPARE(hint->message(), QStringLiteral("3 段还没有字幕,只显示数据"));
        QCOMPARE(hint->action(), QStringLiteral("去写字幕 ›"));
        QTRY_VERIFY(hint->isVisible());
        // A fixed width of 520 in a parent of 900 leaves 190 px on each side.
        QCOMPARE(hint->geometry().width(), 520);
        QCOMPARE(hint->geometry().x(), (900 - 520) / 2);
        QCOMPARE(hint->geometry().y(), 10);
        // The click goes to the bar inside the hint, the part that reacts to it.
        QTest::mouseClick(hint->findChild<GeHintBar *>(), Qt::LeftButton);
        QCOMPARE(opened, 1);
        // All captioned: no hint.
        for (const GvClip &clip : c->doc().clips)
            c->saveText(clip.id, {}, QStringLiteral("长大了"), std::nullopt);
        // Only after the last clip has its text is the message empty, and the hint hides with it.
        QTRY_VERIFY(hint->message().isEmpty());
        QVERIFY(!hint->isVisible());
    }
};

// Pictures for a person to look at, in build/screenshots/growth_editor/: the timeline at both ends of
// its scale with a text, music and a selection, and the fourteen transition glyphs.
class TestGeTimelinePictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows are the two ends of the scale; their names also go into the picture's file name.
    void timeline_data()
    {
        QTest::addColumn<double>("pxPerMs");
        QTest::newRow("0.02") << 0.02;
        QTest::newRow("0.4") << 0.4;
    }
    void timeline()
    {
        QFETCH(double, pxPerMs);
        TimelineRig r(4, 38 + 240);
        r.setMusic(musicOf(500, 9000));
        r.c->addFreeText();
        r.settle();
        r.c->select(GeSel::clip(r.c->doc().clips[1].id));
        // zoomBy() multiplies the present scale, so target divided by present reaches the target
        // whatever the fit gave.
        r.tl()->zoomBy(pxPerMs / r.tl()->state().pxPerMs);
        QCOMPARE(r.tl()->state().pxPerMs, pxPerMs);
        r.tl()->setScroll(0);
        r.c->player()->seek(1800);
        QTRY_COMPARE(r.c->player()->ms(), qint64(1800));
        const QString path = screenshotDir(QStringLiteral("growth_editor")) + QStringLiteral("/timeline_") +
                             QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png");
        QVERIFY(settleFor(50));
        const Drawn shot(r.area);
        // Saved before the pixel checks, so the picture is there to look at even if one of them
        // fails.
        QVERIFY(shot.save(path));
        const Look &look = lookOf(QStringLiteral("dark"));
        GeDeskTimeline *tl = r.tl();
        const int h = tl->height();
        // The label column: 64 px in the panel colour, a hairline on its right.
        QCOMPARE(shot.at(tl, QPoint(4, h - 6)), look.panel);
        QCOMPARE(shot.at(tl, QPoint(63, h - 6)), look.hairline);
        // The ruler's base line: one hairline row at y 24 across the lane area.
        QCOMPARE(shot.at(tl, QPoint(64 + 5, 24)), look.hairline);
        QVERIFY(shot.at(tl, QPoint(64 + 5, 23)) != look.hairline);
        QVERIFY(shot.at(tl, QPoint(64 + 5, 25)) != look.hairline);
        // The playhead at x(1800 ms) = 1800 × scale + 64: its handle filled in the text colour
        // from y 2, its line down to 4 above the foot.
        const int x = qRound(1800 * pxPerMs + 64);
        QCOMPARE(qRound(r.x(1800)), x);
        QCOMPARE(shot.at(tl, QPoint(x, 6)), AT::text);
        // The handle reaches at least 4 px to the left of the line and, as the next check shows,
        // less than 7.
        QCOMPARE(shot.at(tl, QPoint(x - 4, 4)), AT::text);
        QVERIFY(shot.at(tl, QPoint(x - 7, 4)) != AT::text);
        // The line is judged by being clearly lighter than a point 3 px beside it, not by an exact
        // colour.
        const QColor line = shot.at(tl, QPoint(x, h / 2 + 20));
        const QColor beside = shot.at(tl, QPoint(x + 3, h / 2 + 20));
        QVERIFY2(line.lightness() > beside.lightness() + 60, qPrintable(line.name() + u" beside "_qs + beside.name()));
        // Two pixels above the foot is below the line's end, so its colour must be gone there.
        QVERIFY(shot.at(tl, QPoint(x, h - 2)) != line);
    }

    void glyphs()
    {
        // No type at all is a case of its own and needs its own glyph, apart from "cut".
        const QList<std::optional<QString>> types{std::nullopt,          QStringLiteral("cut"),
                                                  QStringLiteral("fade"), QStringLiteral("fadeblack"),
                                                  QStringLiteral("fadewhite"), QStringLiteral("slideleft"),
                                                  QStringLiteral("slideright"), QStringLiteral("slideup"),
                                                  QStringLiteral("slidedown"), QStringLiteral("wipeleft"),
                                                  QStringLiteral("wiperight"), QStringLiteral("circleopen"),
                                                  QStringLiteral("zoomin"), QStringLiteral("dissolve")};
        QCOMPARE(types.size(), 14);
        QImage sheet(7 * 64, 2 * 44, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(AT::panel);
        QPainter p(&sheet);
        // Seven cells of 64 × 44 px to a row, each with an 8 px margin: index 8 is column 1 of row
        // 1, so its box starts at (72, 52) and measures 48 × 28.
        const auto boxOf = [](int i) { return QRectF((i % 7) * 64 + 8, (i / 7) * 44 + 8, 48, 28); };
        for (int i = 0; i < types.size(); ++i)
            GeTransitionGlyph::paint(p, boxOf(i), types[i], AT::text);
        p.end();
        QList<QImage> cells;
        // Cut out of the finished sheet, all of one size, so two cells differ only if their glyphs
        // do.
        for (int i = 0; i < types.size(); ++i)
            cells.append(sheet.copy(boxOf(i).toRect()));
        QVERIFY(sheet.save(screenshotDir(QStringLiteral("growth_editor")) + QStringLiteral("/transition_glyphs.png")));
        // Every glyph draws something, and no two types draw alike.
        for (int i = 0; i < cells.size(); ++i)
            for (int j = i + 1; j < cells.size(); ++j)
                QVERIFY2(cells[i] != cells[j], qPrintable(types[i].value_or(QStringLiteral("none")) + u'/' +
                                                          types[j].value_or(QStringLiteral("none"))));
        // The widget repaints with its type and colour.
        GeTransitionGlyph w(QStringLiteral("cut"), AT::text);
        // The size stays the same for both pictures, so only the new type can make them differ.
        w.resize(48, 28);
        const QImage before = w.grab().toImage();
        w.setType(QStringLiteral("zoomin"));
        QVERIFY(w.grab().toImage() != before);
    }
};

MEWSTEAD_TEST(TestGeTimeline)
MEWSTEAD_TEST(TestGeTimelineBar)
MEWSTEAD_TEST(TestGeTimelinePictures)
#include "test_ge_timeline.moc"
