// The editor's preview canvas over a loaded editor on loopback: fitting, clicks
// and double clicks through real mouse events, dragging with snapping and
// keep-in, handle and wheel scaling, frame mode, touch and trackpad gestures,
// the transport bar, the full-screen preview and the drafting overlay. PNGs of
// the canvas (outline, guides, grid, failed border) and of drafting go to
// build/screenshots/growth_editor/.

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/canvas/ge_canvas.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/canvas/ge_drafting.h"
#include "desktop/features/growth_video/editor/canvas/ge_fullscreen.h"
#include "desktop/features/growth_video/editor/growth_editor_desk.h"
#include "desktop/features/growth_video/player/gv_player_view.h"
#include "shared/core/gv4/edit/gv_editor.h"
#include "shared/core/gv4/player/gv_player.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/png_bytes.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>

using namespace mewstead::test;

namespace {

// The path of a named PNG in the growth_editor screenshot folder, for example "canvas_grid"
// becomes .../canvas_grid.png.
QString shot(const QString &name)
{
    return screenshotDir(QStringLiteral("growth_editor")) + u'/' + name + QStringLiteral(".png");
}

// Builds the event by hand and delivers it with sendEvent, which returns only after the widget has
// handled it, so a test can read the canvas state on the next line. `at` is in the widget's own
// pixels; the global position is derived from it.
void sendMouse(QWidget *w, QEvent::Type type, QPointF at, Qt::KeyboardModifiers mods = {})
{
    // Qt's convention for the two button fields: a move is caused by no button yet still reports
    // the left one as held, and a release names the left button but no longer counts it as held.
    // Without the held button a move would be a hover and not a drag.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, mods);
    QCoreApplication::sendEvent(w, &e);
}

// A press at `from`, moves in steps to `to` and, unless `keep`, the release.
void drag(QWidget *w, QPointF from, QPointF to, Qt::KeyboardModifiers mods = {}, bool keep = false)
{
    sendMouse(w, QEvent::MouseButtonPress, from, mods);
    // Six equal steps, the last exactly on `to`: from x 100 to x 160 the moves land on 110, 120
    // and so on up to 160. The release at `to` therefore adds no further motion. Dividing by 6.0
    // keeps the fraction; an integer division would give 0 until the last step.
    for (int i = 1; i <= 6; ++i)
        sendMouse(w, QEvent::MouseMove, from + (to - from) * (i / 6.0), mods);
    // With `keep` the button stays down so that the caller can look at the state in mid-drag; the
    // caller then has to send the release itself.
    if (!keep)
        sendMouse(w, QEvent::MouseButtonRelease, to, mods);
}

// One wheel event whatever the count: 3 notches arrive as a single angle delta of 360, since Qt
// reports 120 per notch. A negative count turns the wheel the other way. Passing Qt::NoModifier
// sends a plain wheel through the same path.
void ctrlWheel(QWidget *w, QPointF at, int notches, Qt::KeyboardModifiers mods = Qt::ControlModifier)
{
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

// One loaded editor and its canvas in a window.
struct CanvasRig {
    // The order of these members matters. They are destroyed from the last to the first, so the
    // window goes with the canvas it owns while the controller, the `edited` list and the rig that
    // the canvas and its callback refer to still exist.
    getest::EditorRig rig;
    std::unique_ptr<DeskGrowthEditorController> c = rig.open();
    // The ids the canvas hands to its edit callback, in order; a test reads it to see whether a
    // double click asked for a text to be edited.
    QStringList edited;
    OverlayWindow win{{.size = QSize(700, 1000), .themed = true, .activate = true}};
    // Owned by the window as its Qt parent, so it is never deleted here.
    GeDeskCanvas *canvas = nullptr;

    // Any pending recompute runs before the canvas is built over the controller. The canvas gets
    // 600 × 900 px, of which the transport bar takes the lowest 44.
    CanvasRig()
    {
        c->recomputeIfPending();
        canvas = new GeDeskCanvas(c.get(), [this](const QString &id) { edited.append(id); }, &win.w);
        canvas->setGeometry(0, 0, 600, 900);
        canvas->show();
    }
    QWidget *surface() const { return canvas->surface(); }
    // Surface pixels per layout unit; the layout is 1080 units wide whatever the ratio. With a
    // 9:16 picture 856 px high, the width is 481.5 px and k is about 0.446. Multiply by it to go
    // from layout to screen, divide to go back.
    double k() const { return canvas->state().viewWidth / 1080; }
    // Describes the frame at the current playhead, so the same call after a seek or during
    // playback can hold other layers.
    GvFrameDesc desc() const { return c->player()->describe(c->player()->ms()); }
    // In layout units, and empty when the target has no rectangle in the current frame. Callers
    // that are unsure check it before using screenRect, which dereferences it.
    std::optional<QRectF> rectOf(const QString &target) const
    {
        return GeDeskCanvasState::restRectOf(*c->player(), desc(), target);
    }
    // A free text, selected, with its layout rectangle on screen (surface px).
    QString addText()
    {
        const QString id = *c->addFreeText();
        // Run at once and not left pending, so that the rectangles a test reads next come from a
        // timeline that holds the new text.
        c->recomputeIfPending();
        return id;
    }
    // Relative to the surface, whose origin is the picture's top-left corner. To find the same
    // point in a grab of the whole canvas, add pictureRect().topLeft(). The target must have a
    // rectangle at the playhead.
    QRectF screenRect(const QString &target) const
    {
        const QRectF r = *rectOf(target);
        return {r.x() * k(), r.y() * k(), r.width() * k(), r.height() * k()};
    }
    // A point of the picture over no item.
    QPointF emptySpot() const
    {
        // Tries a coarse grid from the left, row by row, starting 30% down, and stops at the first
        // free point.
        for (double y = 0.3; y < 0.9; y += 0.05)
            for (double x = 0.1; x < 0.9; x += 0.1) {
                // A layout point: the first try, 0.1 across and 0.3 down, is (108, 576) in a film
                // 1920 high.
                const QPointF p(x * 1080, y * c->timeline().h);
                // The margin is 8 screen pixels, turned into layout units because hitAt works in
                // those; at k = 0.5 it is 16 units. The point found is turned back into surface
                // pixels for the mouse events.
                if (!GeDeskCanvasState::hitAt(*c->player(), desc(), p, 8 / k()))
                    return p * k();
            }
        // A null point means that every try hit an item; clicks() checks for it before it clicks.
        return {};
    }
    const GvText *text(const QString &id) const { return c->doc().textById(id); }
};

} // namespace

// Qt Test runs the private slots one after another, and a slot named x_data fills the table of
// rows for x. The class has no members, so a test carries nothing over to the next through it and
// builds the rig it needs itself.
class TestGeCanvas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The clips' pictures reach the canvas: a green photo on the loopback, fetched through the
    // program's image loader, covers the picture's middle under the overlay (it stayed black).
    void clipPictureReachesTheCanvas()
    {
        getest::EditorRig rig;
        // Set on the server before the editor opens, so that the first request for the photo
        // already finds it. At 90 × 160 it has the film's own 9:16 shape, one flat colour
        // throughout.
        rig.f.server.on("GET", "/photo/p1.jpg", Answer::bytes(pngOf(QSize(90, 160), QColor(40, 200, 60)), "image/png"));
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        c->recomputeIfPending();
        // Moves to a moment inside the clip whose asset is p1; the check further down confirms
        // that, so a failed colour test cannot be blamed on another clip being shown.
        c->player()->seek(1200);
        OverlayWindow win{{.size = QSize(700, 1000), .themed = true}};
        auto *canvas = new GeDeskCanvas(c.get(), [](const QString &) {}, &win.w);
        canvas->setGeometry(0, 0, 600, 900);
        canvas->show();
        QTRY_VERIFY(canvas->playerView());
        QCOMPARE(c->player()->describe(c->player()->ms()).segments().value(0).seg.asset, QStringLiteral("p1"));
        // Takes a point as fractions of the picture and judges the colour by margins, not by
        // equality, as scaling and the layers above may shift it. The photo's (40, 200, 60) passes
        // by a wide margin; darkened evenly it still passes until green falls to 120, at 60% of
        // its brightness. A black picture fails.
        const auto greenAt = [canvas](QPointF rel) {
            const QRectF pic = canvas->pictureRect();
            const QColor px = canvas->grab().toImage().pixelColor(
                (pic.topLeft() + QPointF(pic.width() * rel.x(), pic.height() * rel.y())).toPoint());
            return px.green() > 120 && px.green() > px.red() + 60 && px.green() > px.blue() + 60;
        };
        // The picture is fetched and decoded while the event loop runs, hence the polling with a
        // long limit. Once one point is green the picture is there, so the second point is checked
        // without waiting.
        QTRY_VERIFY_WITH_TIMEOUT(greenAt(QPointF(0.5, 0.45)), 15000);
        QVERIFY(greenAt(QPointF(0.3, 0.6)));
        QVERIFY(canvas->grab().save(shot(QStringLiteral("canvas_photo"))));
    }

    void fit_data()
    {
        QTest::addColumn<QSizeF>("space");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSizeF>("picture");
        // The height decides: 800 less the 44 px of the transport bar is 756, and 756 × 1080 /
        // 1920 is 425.25.
        QTest::newRow("9:16 limited by height") << QSizeF(900, 800) << 1920 << QSizeF(425.25, 756);
        // The picture does not shrink below a height of 120, even though it is then larger than
        // the space: 120 × 1080 / 1920 is 67.5.
        QTest::newRow("tiny space") << QSizeF(60, 50) << 1920 << QSizeF(67.5, 120);
        // Here the width decides: 500 less 24 is 476, and a square film is as high as it is wide.
        QTest::newRow("1:1 in a tall space") << QSizeF(500, 1400) << 1080 << QSizeF(476, 476);
        // A film height of 0 must not reach a division; the expected size is that of the 1920 row
        // with the same space.
        QTest::newRow("no height") << QSizeF(900, 800) << 0 << QSizeF(425.25, 756);
    }
    void fit()
    {
        QFETCH(QSizeF, space);
        QFETCH(int, height);
        QFETCH(QSizeF, picture);
        QCOMPARE(geCanvasFit(space, height), picture);
    }

    void layoutAndTransport()
    {
        CanvasRig r;
        QTRY_VERIFY(r.canvas->playerView());
        // Uses the height of the loaded timeline, so the check holds for whatever ratio the editor
        // opens with.
        const QSizeF fit = geCanvasFit(QSizeF(600, 900), r.c->timeline().h);
        QCOMPARE(r.canvas->pictureRect().size(), fit);
        // The fitted size can be fractional, 481.5 px wide for instance, while a widget sits on
        // whole pixels. toAlignedRect rounds outward, so the view covers the whole picture.
        QCOMPARE(r.canvas->playerView()->geometry(), r.canvas->pictureRect().toAlignedRect());
        GeTransport *t = r.canvas->transport();
        // The bar spans the width at the foot of the canvas: 900 less 44 is 856.
        QCOMPARE(t->geometry(), QRect(0, 856, 600, 44));
        QCOMPARE(t->positionText(), QStringLiteral("00:00.0"));
        QVERIFY(t->lengthText().startsWith(QStringLiteral("  /  ")));
        QCOMPARE(t->ratioText(), QStringLiteral("9:16"));
        QCOMPARE(t->playTooltip(), QStringLiteral("播放(空格)"));
        t->toEnd();
        // The end is the last millisecond inside the film, not its length, at which no frame would
        // be left to show.
        QCOMPARE(r.c->player()->ms(), r.c->timeline().total - 1);
        t->toStart();
        QCOMPARE(r.c->player()->ms(), 0);
        t->playPause();
        QTRY_COMPARE(t->playTooltip(), QStringLiteral("暂停(空格)"));
        t->playPause();
        // A revision brings the shown texts in line (parts built again go one turn later: read the shown one).
        const auto shown = [t](const QString &name) {
            // Old and new labels can share a name for one turn of the event loop, the old ones
            // hidden. Taking the first that is not hidden reads what the user sees; an empty
            // string means that none is shown.
            for (QLabel *l : t->findChildren<QLabel *>(name))
                if (!l->isHidden())
                    return l->text();
            return QString();
        };
        QVERIFY(r.c->setRatio(QStringLiteral("3:4")));
        // Polled, because the label that carries the new ratio appears only after the event loop
        // has turned.
        QTRY_COMPARE(shown(QStringLiteral("geTransportRatio")), QStringLiteral("3:4"));
        QCOMPARE(shown(QStringLiteral("geTransportLen")), t->lengthText());
        // Narrow enough for the compact bar, which drops the length and the ratio but keeps its
        // buttons.
        r.canvas->resize(370, 900);
        QTRY_VERIFY(t->compact());
        QCOMPARE(t->lengthText(), QString());
        QCOMPARE(t->ratioText(), QString());
        QCOMPARE(t->findChildren<GeIconBtn *>().size() >= 3, true);
    }

    void clicks()
    {
        CanvasRig r;
        QTRY_VERIFY(r.canvas->playerView());
        const QString id = r.addText();
        QVERIFY(r.c->sel() == GeSel::text(id));
        const QPointF empty = r.emptySpot();
        QVERIFY(!empty.isNull());
        // With a text selected a click on an empty spot deselects, after the double-click interval.
        QTest::mouseClick(r.surface(), Qt::LeftButton, {}, empty.toPoint());
        // A click is held back until the double-click interval has passed, so that a second click
        // can still turn it into an edit. Until then the selection stays as it was.
        QVERIFY(r.canvas->tapPending());
        QVERIFY(r.c->sel().has_value());
        QTRY_VERIFY(!r.c->sel());
        // The click that deselects is used up by that: playback does not start, and the play hint
        // stays visible.
        QVERIFY(!r.c->player()->playing());
        QVERIFY(r.canvas->playHintShown());
        // The next one plays.
        QTest::mouseClick(r.surface(), Qt::LeftButton, {}, empty.toPoint());
        QTRY_VERIFY(r.c->player()->playing());
        QVERIFY(!r.canvas->playHintShown());
        // A click on the text pauses and selects it.
        const QPointF onText = r.screenRect(id).center();
        QTest::mouseClick(r.surface(), Qt::LeftButton, {}, onText.toPoint());
        QTRY_VERIFY(r.c->sel() == GeSel::text(id));
        QVERIFY(!r.c->player()->playing());
        // A double click on it edits it, leaves the selection and acts as no click.
        r.c->select(GeSel::clip(r.c->doc().clips.first().id));
        // The four events Qt delivers for a real double click, written out: press, release, double
        // click, release. The canvas must drop the click held back after the first release and
        // must not take the last release for a new one.
        QTest::mousePress(r.surface(), Qt::LeftButton, {}, onText.toPoint());
        QTest::mouseRelease(r.surface(), Qt::LeftButton, {}, onText.toPoint());
        QTest::mouseDClick(r.surface(), Qt::LeftButton, {}, onText.toPoint());
        QTest::mouseRelease(r.surface(), Qt::LeftButton, {}, onText.toPoint());
        QCOMPARE(r.edited, QStringList{id});
        QVERIFY(!r.canvas->tapPending());
        // The clip was selected beforehand for this check: had either release counted as a click,
        // the text would be selected now.
        QVERIFY(r.c->sel() == GeSel::clip(r.c->doc().clips.first().id));
        // With a clip selected the first click on an empty spot already plays.
        QTest::mouseClick(r.surface(), Qt::LeftButton, {}, empty.toPoint());
        QTRY_VERIFY(r.c->player()->playing());
        // A selected clip does not use up the click as a selected text does: the film plays and
        // the clip stays selected.
        QVERIFY(r.c->sel().has_value());
    }

    void hookDoubleClickFocusesItsField()
    {
        CanvasRig r;
        QTRY_VERIFY(r.canvas->playerView());
        // The loaded document may come without a hook, so one is typed in if needed; without it
        // there would be nothing to double-click.
        if (!r.c->doc().hook)
            r.c->typeCustomHook(QStringLiteral("长大了"));
        r.c->recomputeIfPending();
        // Checked first because screenRect dereferences this value.
        QVERIFY(r.rectOf(QStringLiteral("hook")));
        const QPointF at = r.screenRect(QStringLiteral("hook")).center();
        QTest::mousePress(r.surface(), Qt::LeftButton, {}, at.toPoint());
        QTest::mouseRelease(r.surface(), Qt::LeftButton, {}, at.toPoint());
        QTest::mouseDClick(r.surface(), Qt::LeftButton, {}, at.toPoint());
        QTest::mouseRelease(r.surface(), Qt::LeftButton, {}, at.toPoint());
        // Unlike a free text, the hook is not edited through the canvas callback. It becomes the
        // selection and the controller is asked to focus its field, so `edited` has to stay empty.
        QVERIFY(r.c->sel() == GeSel::of(GeSelKind::hook));
        QCOMPARE(r.c->focusField(), std::optional<QString>(QStringLiteral("hook")));
        QVERIFY(r.edited.isEmpty());
    }

    void dragSnapsToTheCentreUnlessAlt_data()
    {
        QTest::addColumn<bool>("alt");
        QTest::newRow("snaps") << false;
        QTest::newRow("alt") << true;
    }
    void dragSnapsToTheCentreUnlessAlt()
    {
        QFETCH(bool, alt);
        CanvasRig r;
        QTRY_VERIFY(r.canvas->playerView());
        const QString id = r.addText();
        const QRectF on = r.screenRect(id);
        const QPointF from = on.center();
        // 4 screen px right of the vertical centre line, away from the horizontal one.
        const double B = 1080 * r.k();
        // Near enough for the snap to catch, yet off the line, so that snapping and not snapping
        // end in different places. The 20 px down keep the horizontal line out of it.
        const QPointF to(B / 2 + 4, from.y() + 20);
        const Qt::KeyboardModifiers mods = alt ? Qt::AltModifier : Qt::NoModifier;
        // The button is kept down: the snap flag, the drag mode and the guides describe a drag in
        // progress and are read before the release.
        drag(r.surface(), from, to, mods, true);
        QCOMPARE(r.canvas->state().dragMode, GeCanvasDrag::element);
        QCOMPARE(r.canvas->state().snapX, !alt);
        QCOMPARE(r.canvas->paintInputs().dragging, true);
        // The vertical guide is gold while snapped, a faint white otherwise.
        const QImage img = r.canvas->grab().toImage();
        const QRectF pic = r.canvas->pictureRect();
        // Red minus blue tells gold from white: white has as much of both and gives about 0, gold
        // has clearly more red. Three columns are read since the thin line may fall on either side
        // of the computed pixel, and the strongest counts.
        int warm = 0;
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor px = img.pixelColor(int(pic.x() + B / 2) + dx, int(pic.y() + pic.height() / 4));
            warm = std::max(warm, px.red() - px.blue());
        }
        // The limits 12 and 25 lie apart on purpose, so a colour in between fails both cases
        // instead of passing one by chance.
        QVERIFY2(alt ? warm < 12 : warm > 25, qPrintable(QString::number(warm)));
        if (!alt)
            QVERIFY(img.save(shot(QStringLiteral("canvas_snapped"))));
        sendMouse(r.surface(), QEvent::MouseButtonRelease, to, mods);
        QCOMPARE(r.canvas->state().dragMode, GeCanvasDrag::none);
        const GvText *t = r.text(id);
        QVERIFY(t && t->pos);
        // Snapped, the centre of the rectangle must be on 540, half of 1080. With Alt the stored
        // fraction must miss 0.5: 4 px of a picture 481.5 px wide are about 0.008, well above the
        // 0.001 asked for.
        if (!alt)
            QVERIFY(qAbs(GeDeskCanvasState::restRectOf(*r.c->player(), r.desc(), id)->center().x() - 540) < 0.5);
        else
            QVERIFY(qAbs(t->pos->x - 0.5) > 0.001);
        // The whole drag is one undo step.
        r.c->undo();
        QVERIFY(!r.text(id)->pos.has_value() || r.text(id)->pos->x != t->pos->x);
    }

    // Alt pressed in the middle of a snapped drag: the item leaves the line, and so does the gold.
    void altMidDragClearsTheGoldGuide()
    {
        CanvasRig r;
        QTRY_VERIFY(r.canvas->playerView());
        const QString id = r.addText();
        const QPointF from = r.screenRect(id).center();
        const QPointF to(1080 * r.k() / 2 + 4, from.y() + 20);
        drag(r.surface(), from, to, {}, true);
        // Confirms that the drag really was snapped; otherwise the checks after Alt would pass
        // without showing anything.
        QVERIFY(r.canvas->state().snapX);
        // Only one pixel further, so the pointer is still within reach of the centre line and Alt
        // alone can explain the release from it. Snapping is thus decided anew on each move.
        sendMouse(r.surface(), QEvent::MouseMove, to + QPointF(0, 1), Qt::AltModifier);
        QCOMPARE(r.canvas->state().dragMode, GeCanvasDrag::element);
        QVERIFY(!r.canvas->state().snapX);
        // The drag's own state and the values handed to the painter are checked separately, as the
        // guide would stay gold if only the first were cleared.
        QVERIFY(!r.canvas->paintInputs().snapX);
        sendMouse(r.surface(), QEvent::MouseButtonRelease, to + QPointF(0, 1), Qt::AltModifier);
        QVERIFY(qAbs(r.text(id)->pos->x - 0.5) > 0.001);
    }

    void dragPastAnEdgeKeepsTheInkInside()
    {
        CanvasRig r;
        QTRY_VERIFY(r.canvas->playerView());
        const QString id = r.addText();
        const QPointF from = r.screenRect(id).center();
        // Far more than the picture's size in both directions, so that the text is pushed against
        // the right and the bottom edge in one drag.
        drag(r.surface(), from, from + QPointF(2000, 3000));
        const GvText *t = r.text(id);
        QVERIFY(t->pos);
        // Positions are stored as fractions of the film's width and height, hence the range from 0
        // to 1. That alone does not keep the text visible, as a centre at 1 would leave half of it
        // outside; the bounds are checked for that.
        QVERIFY(t->pos->x >= 0 && t->pos->x <= 1 && t->pos->y >= 0 && t->pos->y <= 1);
        const QRectF ink = *GeDeskCanvasState::boundsOf(*r.c->player(), r.desc(), id);
        const QRectF canvas(0, 0, 1080, r.c->timeline().h);
        // Half a layout unit of slack on each side allows for rounding.
        QVERIFY2(canvas.adjusted(-0.5, -0.5, 0.5, 0.5).contains(ink), qPrintable(QString::number(ink.right())));
    }

    void wheelAndHandleScaleWithinLimits()
    {
        CanvasRig r;
        QTRY_VERIFY(r.canvas->playerView());
        const QString id = r.addText();
        const QPointF at = r.screenRect(id).center();
        // A plain wheel changes nothing.
        ctrlWheel(r.surface(), at, 3, Qt::NoModifier);
        // An exact comparison is right here: without Ctrl nothing may write the scale at all.
        QCOMPARE(r.text(id)->scale, 1.0);
        ctrlWheel(r.surface(), at, 1);
        const double once = r.text(id)->scale;
        QVERIFY(once > 1);
        ctrlWheel(r.surface(), at, 1);
        QVERIFY(r.text(id)->scale > once);
        // One undo step per wheel event.
        r.c->undo();
        // The first notch's scale comes back exactly, so the undo took back the second event and
        // no more.
        QCOMPARE(r.text(id)->scale, once);
        // Many more notches than needed. Growth ends either at 3 or earlier, when the text would
        // leave the canvas, which is why the check is "at most 3" and not "equal to 3".
        for (int i = 0; i < 40; ++i)
            ctrlWheel(r.surface(), at, 1);
        QVERIFY(r.text(id)->scale <= 3);
        const QRectF canvas(0, 0, 1080, r.c->timeline().h);
        QVERIFY(canvas.adjusted(-1, -1, 1, 1).contains(*GeDeskCanvasState::boundsOf(*r.c->player(), r.desc(), id)));
        for (int i = 0; i < 80; ++i)
            ctrlWheel(r.surface(), at, -1);
        // On the way down only the lower limit can stop it, so the value must be exactly 0.5.
        QCOMPARE(r.text(id)->scale, 0.5);
        // The handle: a drag from the outline's corner outward grows, never past 3 nor the canvas.
        const QRectF b = *GeDeskCanvasState::boundsOf(*r.c->player(), r.desc(), id);
        // The outline is drawn 3 px outside the bounds, so a press 2 px out from their corner
        // lands on the handle. The bounds are in layout units and the offset in pixels, so the
        // scaling comes first.
        const QPointF corner = b.bottomRight() * r.k() + QPointF(2, 2);
        drag(r.surface(), corner, corner + QPointF(600, 600));
        QVERIFY(r.text(id)->scale > 0.5);
        QVERIFY(r.text(id)->scale <= 3);
    }

    void frameMode()
    {
        CanvasRig r;
        QTRY_VERIFY(r.canvas->playerView());
        // A copy, because the document changes further down while the id is still needed.
        const GvClip first = r.c->doc().clips.first();
        r.c->select(GeSel::clip(first.id));
        r.c->openPanel(GePanel::frame);
        QVERIFY(r.c->panel() == GePanel::frame);
        // While the frame panel is open the canvas shows the grid of thirds, and the wheel and
        // drags act on the selected clip's frame.
        QVERIFY(r.canvas->paintInputs().grid);
        const QPointF mid(r.canvas->pictureRect().width() / 2, r.canvas->pictureRect().height() / 2);
        ctrlWheel(r.surface(), mid, 2);
        const double zoomed = r.c->selClip()->frame.zoom;
        QVERIFY(zoomed > 1);
        {
            QVERIFY(settleFor(50));
            const Drawn picture(r.canvas);
            QVERIFY(picture.save(shot(QStringLiteral("canvas_grid"))));
            // The thirds: a light line at one and two thirds of the picture's width and height,
            // over the frame on either side of it.
            const QRectF pic = r.canvas->pictureRect();
            // Compares a pixel on the line with one beside it and not with a fixed colour, as the
            // film below can be of any brightness. The line must be at least 9 levels lighter out
            // of 255.
            const auto lighter = [&](QPoint on, QPoint off) {
                const QColor a = picture.at(r.canvas, on), b = picture.at(r.canvas, off);
                return a.lightness() > b.lightness() + 8;
            };
            // A third of the width rarely falls on a whole pixel, so the line may be drawn at x or
            // at x - 1 and either is accepted; the pixel 4 px further is surely beside it.
            for (const double f : {1.0 / 3, 2.0 / 3}) {
                const int x = qFloor(pic.left() + pic.width() * f), y = qFloor(pic.top() + pic.height() * f);
                // A tenth in from the edge: away from the crossings at one and two thirds, where
                // the other line would brighten both pixels compared.
                const int along = qRound(pic.top() + pic.height() * 0.1), across = qRound(pic.left() + pic.width() * 0.1);
                QVERIFY2(lighter({x, along}, {x + 4, along}) || lighter({x - 1, along}, {x + 4, along}), qPrintable(QStringLiteral("no line at x %1").arg(x)));
                QVERIFY2(lighter({across, y}, {across, y + 4}) || lighter({across, y - 1}, {across, y + 4}), qPrintable(QStringLiteral("no line at y %1").arg(y)));
            }
        }
        // Panning: dragging the picture right moves the focus left.
        const double x0 = r.c->selClip()->frame.x;
        drag(r.surface(), mid, mid + QPointF(40, 0));
        // A focus already at 0 cannot move further left, so an unchanged value is accepted in that
        // case.
        QVERIFY(r.c->selClip()->frame.x < x0 || x0 == 0);
        // "contain" pans but never zooms.
        GvFrame contain = r.c->selClip()->frame;
        contain.fit = QStringLiteral("contain");
        contain.x = 0.5;
        r.c->setFrame(contain);
        ctrlWheel(r.surface(), mid, 3);
        // The zoom is compared with the value set before, not with 1: the wheel must leave it
        // alone, whatever it was.
        QCOMPARE(r.c->selClip()->frame.zoom, contain.zoom);
    }

    void aSecondFingerNeitherMovesNorScales()
    {
        CanvasRig r;
        QTRY_VERIFY(r.canvas->playerView());
        const QString id = r.addText();
        const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice()); // the caller owns it
        QPointingDevice *dev = touch.get();
        const QPoint p = r.screenRect(id).center().toPoint();
        // Each touchEvent(...) chain is sent when its temporary object ends, at the semicolon.
        // Calls in one chain are fingers of the same event; separate statements are separate
        // events.
        QTest::touchEvent(r.surface(), dev).press(0, p);
        QTest::touchEvent(r.surface(), dev).move(0, p + QPoint(10, 12));
        QTest::touchEvent(r.surface(), dev).move(0, p + QPoint(20, 24));
        QCOMPARE(r.canvas->state().dragMode, GeCanvasDrag::element);
        // Copied before the second finger lands, as the reference for the comparison. The position
        // exists because the drag has already moved the text.
        const GvPos before = *r.text(id)->pos;
        const double scaleBefore = r.text(id)->scale;
        // The first finger is reported as stationary, so that one event holds both. A drag begun
        // with one finger is not turned into a pinch by a second one.
        QTest::touchEvent(r.surface(), dev).stationary(0).press(1, p + QPoint(120, 160));
        QCOMPARE(r.text(id)->pos->x, before.x);
        QCOMPARE(r.text(id)->pos->y, before.y);
        QCOMPARE(r.text(id)->scale, scaleBefore);
        QTest::touchEvent(r.surface(), dev).release(0, p + QPoint(20, 24)).release(1, p + QPoint(120, 160));
        QCOMPARE(r.canvas->state().dragMode, GeCanvasDrag::none);
    }

    void twoFingersScaleByTheirSpread()
    {
        CanvasRig r;
        QTRY_VERIFY(r.canvas->playerView());
        const QString id = r.addText();
        // Read after the text is added, so that the difference at the end counts the pinch alone.
        const qsizetype depth = r.c->editor()->undoDepth();
        const double scale = r.text(id)->scale;
        const QPoint p = r.screenRect(id).center().toPoint();
        const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice()); // the caller owns it
        QPointingDevice *dev = touch.get();
        // Both fingers land in the same event, which makes this a pinch from the start, 20 px
        // apart.
        QTest::touchEvent(r.surface(), dev).press(0, p - QPoint(10, 0)).press(1, p + QPoint(10, 0));
        QTest::touchEvent(r.surface(), dev).move(0, p - QPoint(15, 0)).move(1, p + QPoint(15, 0));
        QCOMPARE(r.canvas->state().dragMode, GeCanvasDrag::element);
        // The scale follows the ratio of the distances: from 20 px to 30 px is × 1.5.
        QVERIFY(qAbs(r.text(id)->scale - scale * 1.5) < 1e-6);
        QTest::touchEvent(r.surface(), dev).release(0, p - QPoint(15, 0)).release(1, p + QPoint(15, 0));
        QCOMPARE(r.canvas->state().dragMode, GeCanvasDrag::none);
        // The whole pinch is one undo step, whereas each wheel event is a step of its own.
        QCOMPARE(r.c->editor()->undoDepth(), depth + 1);
    }

    void trackpadZoom()
    {
        CanvasRig r;
        QTRY_VERIFY(r.canvas->playerView());
        const QString id = r.addText();
        const QPointF at = r.screenRect(id).center();
        // Only needed as the source that the event must name; the gesture itself is made up here,
        // with two fingers at the text's centre.
        const QPointingDevice *pad = QPointingDevice::primaryPointingDevice();
        const auto send = [&](Qt::NativeGestureType type, double value) {
            QNativeGestureEvent e(type, pad, 2, at, at, r.surface()->mapToGlobal(at), value, QPointF());
            QCoreApplication::sendEvent(r.surface(), &e);
        };
        send(Qt::BeginNativeGesture, 0);
        // Each zoom value is a change relative to the scale reached so far, so the factors
        // multiply: 1.2 × 1.25 = 1.5. Adding them up would give 1.45 and fail the check.
        send(Qt::ZoomNativeGesture, 0.2);
        send(Qt::ZoomNativeGesture, 0.25);
        send(Qt::EndNativeGesture, 0);
        QVERIFY(qAbs(r.text(id)->scale - 1.5) < 1e-6);
        QCOMPARE(r.canvas->state().dragMode, GeCanvasDrag::none);
    }

    void aGlobalLayerWins()
    {
        CanvasRig r;
        QTRY_VERIFY(r.canvas->playerView());
        // A caption of the first clip: a layer of that segment.
        r.c->saveText(r.c->doc().clips.first().id, {}, QStringLiteral("第一段的字幕"), std::nullopt);
        r.c->recomputeIfPending();
        r.c->player()->seek(600); // past the caption's entrance
        std::optional<QString> caption;
        // The caption's target is not known beforehand, so it is searched for among the layers of
        // the segments in this frame: one with a target that is neither a sticker nor the hook and
        // that is visible at the segment's local time.
        for (const GvSegDraw &d : r.desc().segments())
            for (const GvLayer &l : r.c->player()->layersOf(d.seg.id))
                if (l.target && !l.target->startsWith(QStringLiteral("sticker:")) && *l.target != u"hook"
                    && l.start <= d.local && d.local <= l.end)
                    caption = l.target;
        QVERIFY(caption);
        const QRectF cap = *r.rectOf(*caption);
        const QString id = r.addText();
        // Puts the text's position on the centre of the caption, as fractions of the film's size,
        // so that both lie under the same point. commitLive then closes this live change before
        // the recompute.
        r.c->moveTarget(GeSel::text(id), GvPos{cap.center().x() / 1080, cap.center().y() / r.c->timeline().h}, 1);
        r.c->commitLive();
        r.c->recomputeIfPending();
        // No margin is given, so the hit comes from overlap alone. The free text belongs to the
        // whole film and must win over the caption, which belongs to a segment.
        const std::optional<GeSel> hit = GeDeskCanvasState::hitAt(*r.c->player(), r.desc(), cap.center(), 0);
        QVERIFY(hit == GeSel::text(id));
    }

    void failedBorderAndOutline()
    {
        CanvasRig r;
        QTRY_VERIFY(r.canvas->playerView());
        const QString id = r.addText();
        // Adding a text also selects it, and that selection is what the outline and the handle are
        // shown for.
        QVERIFY(r.canvas->paintInputs().outline.has_value());
        QVERIFY(r.canvas->paintInputs().handle);
        QVERIFY(!r.canvas->paintInputs().failed);
        {
            QVERIFY(settleFor(50));
            const Drawn picture(r.canvas);
            QVERIFY(picture.save(shot(QStringLiteral("canvas_outline"))));
            // The outline grown by 3 px, its handle a white disc at the bottom-right corner (its
            // arrow, dark, through the corner itself).
            const QRectF pic = r.canvas->pictureRect();
            const QRectF out = *r.canvas->paintInputs().outline;
            // Three steps: from layout units to pixels, then to the canvas by the picture's
            // corner, then out by the 3 px the outline is grown.
            const QPointF corner = pic.topLeft() + out.bottomRight() * r.k() + QPointF(3, 3);
            // Read a little to the side of the corner, where the white disc is not covered by the
            // arrow.
            const QColor disc = picture.at(r.canvas, (corner + QPointF(-4, 3)).toPoint());
            QVERIFY2(disc.lightness() > 235, qPrintable(disc.name()));
            const QColor arrow = picture.at(r.canvas, corner.toPoint());
            QVERIFY2(arrow.lightness() < 140, qPrintable(arrow.name()));
            // The outline's white stroke along its top edge.
            const QPointF edge = pic.topLeft() + QPointF(out.center().x() * r.k(), out.top() * r.k() - 3);
            // The stroke can fall between two pixel rows and be spread over both, so seven rows
            // round the expected place are read and the brightest counts.
            int brightest = 0;
            for (int dy = -3; dy <= 3; ++dy)
                brightest = std::max(brightest, picture.at(r.canvas, (edge + QPointF(0, dy)).toPoint()).lightness());
            QVERIFY2(brightest > 150, qPrintable(QString::number(brightest)));
            // Nothing of it 6 px further out.
            QVERIFY(picture.at(r.canvas, (edge + QPointF(0, -7)).toPoint()).lightness() < 60);
        }
        // A layer hidden at the playhead shows no outline.
        r.c->player()->seek(r.c->timeline().total - 1);
        // The text may still be shown at the film's last moment; only if it has no rectangle there
        // must the outline be gone.
        if (!r.rectOf(id))
            QVERIFY(!r.canvas->paintInputs().outline.has_value());
        Q_UNUSED(id);
    }

    void fullscreenKeys()
    {
        getest::EditorRig rig;
        OverlayWindow win({.size = QSize(1200, 800), .activate = true});
        auto *desk = new GrowthEditorDesk(QJsonObject{{"id", "9@1"}, {"catId", 9}, {"name", "团子"}}, &win.w);
        desk->resize(1200, 800);
        desk->show();
        QTRY_VERIFY_WITH_TIMEOUT(desk->screen() == u"editor", 10000);
        DeskGrowthEditorController *c = desk->controller();
        c->recomputeIfPending();
        QTRY_VERIFY(c->player());
        QVERIFY(desk->canvas());
        // Gives the preview something to clear: opening it has to drop the selection, which is
        // checked after the F key.
        c->select(GeSel::clip(c->doc().clips.first().id));
        c->player()->play();
        // Key events need the desk to have the focus, so it is awaited before F is sent.
        desk->setFocus();
        QTRY_VERIFY(desk->hasFocus());
        QTest::keyClick(desk, Qt::Key_F);
        auto *fs = win.w.findChild<GeFullscreenPreview *>();
        QVERIFY(fs);
        QVERIFY(!c->sel());
        QTRY_VERIFY(fs->hasFocus());
        QCOMPARE(fs->geometry(), win.w.rect());
        // Playing carries over; Space pauses.
        QVERIFY(fs->statusText().endsWith(QStringLiteral(" · 空格 暂停")));
        QTest::keyClick(fs, Qt::Key_Space);
        QVERIFY(!c->player()->playing());
        QVERIFY(fs->statusText().endsWith(QStringLiteral("播放")));
        QVERIFY(settleFor(50));
        {
            const Drawn picture(&win.w);
            QVERIFY(picture.save(shot(QStringLiteral("fullscreen"))));
            // Black round a centred picture of min(W − 48, (V − 72) × 1080 / H) by its height; the
            // status line centred across the width, 14 px above the foot.
            QCOMPARE(picture.at(fs, QPoint(4, 400)), QColor(Qt::black));
            const QRectF pic = fs->pictureRect();
            // With these numbers the first limit is 1152 and the second 728 × 1080 / 1920 = 409.5,
            // so the height decides.
            QCOMPARE(pic.width(), std::min(1200.0 - 48, (800.0 - 72) * 1080 / 1920));
            QVERIFY(qAbs(pic.center().x() - 600) <= 1 && qAbs(pic.center().y() - 400) <= 1);
            // (the line's runs, where its script or font changes, taken together)
            QRectF status;
            QString said;
            for (const ScreenText &t : screenTexts(fs))
                if (t.rect.top() > pic.bottom()) {
                    // One line of text can reach the test as several runs. Their rectangles are
                    // united and their texts joined, so that the centre and the foot are measured
                    // for the line as a whole.
                    status |= t.rect;
                    said += t.text;
                }
            // (a blank where a run ends is not drawn, so blanks are left out of the comparison)
            QCOMPARE(said.remove(u' '), fs->statusText().remove(u' '));
            QVERIFY2(qAbs(status.center().x() - 600) <= 2, qPrintable(QString::number(status.center().x())));
            QVERIFY2(status.bottom() <= 800 - 14 + 1 && status.bottom() >= 800 - 14 - 4, qPrintable(QString::number(status.bottom())));
        }
        // A click outside the picture does nothing; on it, it plays.
        QTest::mouseClick(fs, Qt::LeftButton, {}, QPoint(4, 400));
        QVERIFY(!c->player()->playing());
        QTest::mouseClick(fs, Qt::LeftButton, {}, fs->pictureRect().center().toPoint());
        QVERIFY(c->player()->playing());
        // A QPointer becomes null when its object is deleted, so it shows that closing really
        // destroys the preview and does not just hide it.
        QPointer<GeFullscreenPreview> gone = fs;
        QTest::keyClick(fs, Qt::Key_Escape);
        // Awaited before F is pressed again, so that findChild below can only find the new
        // preview.
        QTRY_VERIFY(!gone);
        // Closing leaves the film playing and gives the focus back to the desk; F closes too. (The
        // offscreen platform leaves no window active once the layer's widgets are gone, so the focus
        // is read as the window's focus child.)
        QVERIFY(c->player()->playing());
        QTRY_COMPARE(desk->window()->focusWidget(), desk);
        QTest::keyClick(desk, Qt::Key_F);
        fs = win.w.findChild<GeFullscreenPreview *>();
        QVERIFY(fs);
        gone = fs;
        QTest::keyClick(fs, Qt::Key_F);
        QTRY_VERIFY(!gone);
    }

    void fullscreenSquareFilmIsLimitedByHeight()
    {
        getest::EditorRig rig;
        auto c = rig.open();
        QVERIFY(c->setRatio(QStringLiteral("1:1")));
        c->recomputeIfPending();
        QWidget window;
        // Sized before the preview is built over it; the window is never shown, as only the
        // geometry is asked for.
        window.resize(1600, 800);
        auto *fs = new GeFullscreenPreview(c.get(), &window);
        // 800 less 72 is 728, and a square film is as wide as it is high; the width would have
        // allowed 1552.
        QCOMPARE(fs->pictureRect().size(), QSizeF(728, 728));
    }

    void draftingBeforeAndAfterLoad()
    {
        getest::EditorRig rig;
        // Built but not yet started, unlike with rig.open(), so that the overlay can be seen
        // before the load has finished.
        std::unique_ptr<DeskGrowthEditorController> c(
            rig.build({{"cat_id", 9}, {"cat_name", QStringLiteral("团子")}, {"auto_ai", true}}));
        c->start();
        OverlayWindow win({.size = QSize(900, 700), .themed = true});
        auto *o = new GeDraftingOverlay(c.get(), &win.w);
        o->setGeometry(0, 0, 900, 700);
        o->show();
        // No turn of the event loop has passed since start(), so no answer can have arrived: the
        // rows must show their state before the load.
        QVERIFY(c->loading());
        QCOMPARE(o->title(), QStringLiteral("正在给团子做初稿"));
        QCOMPARE(o->rowState(0), QStringLiteral("running"));
        QCOMPARE(o->rowSub(0), QStringLiteral("按成长节点挑"));
        QCOMPARE(o->rowSub(1), QStringLiteral("用记录里的数据"));
        QCOMPARE(o->rowSub(2), QStringLiteral("不配音"));
        QCOMPARE(o->rowSub(3), QStringLiteral("只留原声"));
        QCOMPARE(o->rowState(3), QStringLiteral("waiting"));
        auto *skip = o->findChild<GvButton *>(QStringLiteral("geDraftSkip"));
        // There is no draft to skip to yet, so the button is present but inactive until the load
        // is done.
        QVERIFY(skip && !skip->active());
        // On the page colour; the title centred across the overlay; the skip button 32 high,
        // centred below the rows.
        const auto checkFace = [&](const QString &name) {
            QVERIFY(settleFor(50));
            const Drawn picture(o);
            QVERIFY(picture.save(shot(name)));
            QCOMPARE(picture.at(o, QPoint(4, 4)), lookOf(QStringLiteral("dark")).bg);
            const QRectF title = picture.placeOf(o->title());
            QVERIFY2(!title.isNull() && qAbs(title.center().x() - 450) <= 1.5, qPrintable(picture.wordsText()));
            // The column at most 380 wide, centred; the line under the title centred too.
            const QRect column = picture.rectOf(o->findChild<QWidget *>(QStringLiteral("geDraftTitle"))->parentWidget());
            QVERIFY2(column.width() <= 380 && qAbs(column.center().x() - 450) <= 1, qPrintable(QString::number(column.width())));
            const QRectF note = picture.placeOf(u"大约 15 秒,好了直接能看、能改");
            QVERIFY(!note.isNull() && qAbs(note.center().x() - 450) <= 1.5);
            // Looked up by name on each run, not kept from the first, because the overlay may have
            // built its parts again in between.
            GvButton *button = o->findChild<GvButton *>(QStringLiteral("geDraftSkip"));
            const QRect b = picture.rectOf(button);
            QCOMPARE(b.height(), 32);
            QVERIFY(qAbs(b.center().x() - 450) <= 1);
            QVERIFY(b.top() > title.bottom());
        };
        checkFace(QStringLiteral("drafting_loading"));
        QTRY_VERIFY_WITH_TIMEOUT(!c->loading(), 10000);
        QTRY_VERIFY(o->findChild<GvButton *>(QStringLiteral("geDraftSkip"))->active());
        QCOMPARE(o->rowSub(0), QString::number(c->doc().clips.size()) + QStringLiteral(" 段"));
        QCOMPARE(o->rowState(0), QStringLiteral("done"));
        QVERIFY(!o->rowFailed(1));
        checkFace(QStringLiteral("drafting_loaded"));
        // Skipping ends the overlay at once; the end of the sequence then does not play.
        c->skipDrafting();
        QVERIFY(!c->drafting());
        // The rig's timers move only when told to; this gives the end of the sequence its chance
        // to run, so that the check for playback means something.
        rig.timers.advance(400);
        QTRY_VERIFY(!c->draftStep());
        QVERIFY(!c->player() || !c->player()->playing());
    }

    // A finished step's mark draws a check, a failed one a minus, a waiting one no icon.
    void draftMarksDrawTheirMeaning_data()
    {
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("icon");
        QTest::newRow("done") << true << false << QStringLiteral("check");
        // A failed step is also marked as done, so failure has to take precedence when the icon is
        // chosen.
        QTest::newRow("failed") << true << true << QStringLiteral("remove");
        QTest::newRow("waiting") << false << false << QString();
    }
    void draftMarksDrawTheirMeaning()
    {
        QFETCH(bool, done);
        QFETCH(bool, failed);
        QFETCH(QString, icon);
        GeDraftMark mark(done, failed);
        // The icon is a glyph of an icon font, so it is collected like any other drawn text; a
        // waiting mark has to draw no text at all.
        const QList<ScreenText> runs = screenTexts(&mark);
        if (icon.isEmpty()) {
            QVERIFY(runs.isEmpty());
            return;
        }
        QCOMPARE(runs.size(), 1);
        // Converted to whole code points, as an icon may lie beyond 16 bits and would otherwise be
        // read as half of a surrogate pair. value(0) gives 0 for an empty run instead of reading
        // past its end.
        const char32_t drawn = runs.first().text.toUcs4().value(0);
        QVERIFY2(drawsIcon(drawn, icon), qPrintable(QString::number(drawn, 16)));
    }

    void deskShowsDraftingWhileLoading()
    {
        getest::EditorRig rig;
        // The desk makes its controller through this hook, which lets the test add the argument
        // that turns drafting on. The function refers to the local rig, so the rig is declared
        // before the window and outlives the desk in it.
        DeskGrowthEditorController::factory = [&rig](QVariantMap args) {
            args.insert(QStringLiteral("auto_ai"), true);
            return rig.build(std::move(args));
        };
        OverlayWindow win({.size = QSize(1200, 800)});
        auto *desk = new GrowthEditorDesk(QJsonObject{{"id", "9@1"}, {"catId", 9}, {"name", QStringLiteral("团子")}}, &win.w);
        desk->resize(1200, 800);
        desk->show();
        // Read straight after show(), before the event loop can bring in the loaded data.
        QCOMPARE(desk->screen(), QStringLiteral("drafting"));
        QVERIFY(desk->draftingOverlay());
        QTRY_VERIFY_WITH_TIMEOUT(desk->screen() == u"editor", 10000);
        // The end of the load does not remove the overlay: it stays on top of the finished editor,
        // over the full desk, until the drafting ends or is skipped.
        QVERIFY(desk->draftingOverlay());
        QCOMPARE(desk->draftingOverlay()->geometry(), desk->rect());
        desk->controller()->skipDrafting();
        QTRY_VERIFY(!desk->draftingOverlay());
        QCOMPARE(desk->screen(), QStringLiteral("editor"));
        // The one-tap draft still waits out its closing pause on the hand-moved clock: let it end
        // with the case, not hang on past it.
        rig.timers.advance(GvEditSession::kOneTapPauseMs);
    }
};

// Registers the class with the test runner. The moc include after it is needed because a Q_OBJECT
// class is declared in a .cpp file and not in a header.
MEWSTEAD_TEST(TestGeCanvas)
#include "test_ge_canvas.moc"
