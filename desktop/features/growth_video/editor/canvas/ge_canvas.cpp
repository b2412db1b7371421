/*
 * Shows the growth video's picture in the desk editor and lets the user move, resize and reframe
 * what is on it, with a transport row below. Input reaches a transparent surface over the player
 * view, which reduces mouse, touch, trackpad and wheel to a few calls: press, tap, double tap,
 * scale start, update and end, hover and wheel. The canvas divides those pixel positions by `k()`
 * to get canvas units (1080 across), finds the item and writes the change to the controller. The
 * gesture's start values stay in `m_s` from `scaleStart` to `scaleEnd`, so updates need a start
 * before them. Controller signals lead to `rebuild`, player ticks to `onTick`, which repaints the
 * guides only when they differ from the last painted ones.
 */
#include "desktop/features/growth_video/editor/canvas/ge_canvas.h"

#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/features/growth_video/editor/ge_text.h"
#include "desktop/features/growth_video/editor/ge_touch.h"
#include "desktop/features/growth_video/editor/ge_wheel.h"
#include "desktop/features/growth_video/player/gv_player_view.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/gv4/overlay/gv_ink_bounds.h"
#include "shared/core/gv4/overlay/gv_overlay_hit.h"
#include "shared/core/gv4/player/gv_player.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QTimer>
#include <cmath>

namespace {

// Used both as the player view's background and for the empty picture, so the area keeps its
// colour when a player arrives or goes.
const QColor kFilmBg = QColor::fromRgba(0xFF111111);
// A pointer that moved this far (screen px) from its press drags (a finger: kGeTouchSlop).
constexpr double kMouseSlop = 3;

using LayerTest = std::function<void(const QList<GvLayer> &, qint64)>;

// Each drawn segment's layers at its local time, then the global layers at the frame time.
void eachLayerSet(const GvPlayer &player, const GvFrameDesc &desc, const LayerTest &f)
{
    for (const GvSegDraw &d : desc.segments())
        f(player.layersOf(d.seg.id), d.local);
    f(player.globalLayers(), desc.t);
}

// The first rectangle is taken as it is and later ones extend it; an accumulator still empty at
// the end tells the caller that nothing matched.
void unite(std::optional<QRectF> &acc, const QRectF &r)
{
    acc = acc ? acc->united(r) : r;
}

QRectF rectOf(const GvRect &r)
{
    return {r.x, r.y, r.w, r.h};
}

// A widget mask works in whole pixels, so the rounded path is flattened to an integer polygon
// before it becomes a region.
QRegion roundedRegion(QSize size, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

// A timeline without a height yet counts as 1920, which also keeps the division in `geCanvasFit`
// away from zero.
int geFilmHeight(int timelineHeight)
{
    return timelineHeight > 0 ? timelineHeight : 1920;
}

// The largest picture of the film's shape that leaves 24 px of width and the transport's 44 px of
// height. In 400 x 700 with a 1920 film the width allows 376 and the height 656 * 1080 / 1920 =
// 369, so the result is 369 x 656. The floors of 120 keep the size positive for a widget that has
// no room yet (67.5 x 120 at 1920), and with it `k()`, which is a divisor in the hit tests.
QSizeF geCanvasFit(QSizeF space, int filmHeight)
{
    const double h = geFilmHeight(filmHeight);
    const double w = std::min(std::max(space.width() - 24, 120.0), std::max(space.height() - 44, 120.0) * 1080 / h);
    return {w, w * h / 1080};
}

QColor geGuideGold()
{
    return QColor::fromRgba(AT::isDark() ? 0xFFB8924A : 0xFFA8843A);
}

// Compares the inputs that `geCanvasPaint` draws from. A new input has to be added here as well,
// or `onTick` would not notice it changing and the old guides would stay on screen.
bool GeCanvasPaint::differs(const GeCanvasPaint &b) const
{
    if (outline != b.outline || handle != b.handle || dragging != b.dragging || snapX != b.snapX || snapY != b.snapY
        || grid != b.grid || focus != b.focus || failed != b.failed || k != b.k)
        return true;
    return safe.top != b.safe.top || safe.right != b.safe.right || safe.bottom != b.safe.bottom
           || canvas != b.canvas || gold != b.gold || rose != b.rose;
}

// Positions come in canvas units and are multiplied by `k`, while pen widths, dots and the handle
// are in screen px and so keep their size at any zoom of the window. The order is back to front:
// drag guides, frame grid, failure border, then the selection outline on top.
void geCanvasPaint(QPainter &p, const GeCanvasPaint &in)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double k = in.k;
    const double B = in.canvas.width() * k, C = in.canvas.height() * k;
    const QColor faintLine = QColor::fromRgba(0x66FFFFFF);
    if (in.dragging) {
        const QColor band = QColor::fromRgba(0x33000000);
        const double top = in.safe.top * k, bottom = in.safe.bottom * k, side = in.safe.right * k;
        if (in.safe.top > 0)
            p.fillRect(QRectF(0, 0, B, top), band);
        if (in.safe.bottom > 0)
            p.fillRect(QRectF(0, C - bottom, B, bottom), band);
        // The side band runs only between the top and bottom bands: the black is translucent, and
        // overlapping corners would come out darker than the rest.
        if (in.safe.right > 0)
            p.fillRect(QRectF(B - side, top, side, C - bottom - top), band);
        // Both centre lines are there for the whole drag; the one the item is snapped to turns
        // gold.
        p.setPen(QPen(in.snapX ? in.gold : faintLine, 1));
        p.drawLine(QPointF(B / 2, 0), QPointF(B / 2, C));
        p.setPen(QPen(in.snapY ? in.gold : faintLine, 1));
        p.drawLine(QPointF(0, C / 2), QPointF(B, C / 2));
    }
    if (in.grid) {
        p.setPen(QPen(QColor::fromRgba(0x55FFFFFF), 0.8));
        for (double f : {1.0 / 3, 2.0 / 3}) {
            p.drawLine(QPointF(B * f, 0), QPointF(B * f, C));
            p.drawLine(QPointF(0, C * f), QPointF(B, C * f));
        }
        if (in.focus) {
            // The focus is stored in canvas units, unlike the radii of the circles drawn around
            // it.
            const QPointF c = *in.focus * k;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(0x661C1C1E));
            p.drawEllipse(c, 9, 9);
            p.setPen(QPen(Qt::white, 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 9, 9);
            p.setPen(Qt::NoPen);
            p.setBrush(in.gold);
            p.drawEllipse(c, 2.2, 2.2);
        }
    }
    if (in.failed) {
        p.setPen(QPen(in.rose, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(QPointF(1, 1), QPointF(B - 1, C - 1)));
    }
    if (in.outline) {
        // The frame sits 3 px outside the item's bounds so that it doesn't cover the item's own
        // edge.
        const QRectF r(in.outline->x() * k - 3, in.outline->y() * k - 3, in.outline->width() * k + 6,
                       in.outline->height() * k + 6);
        p.setBrush(Qt::NoBrush);
        // A wide light line under a thin dark one keeps the outline readable on both bright and
        // dark pictures.
        p.setPen(QPen(QColor::fromRgba(0xE6FFFFFF), 2.4));
        p.drawRect(r);
        const QColor ink = QColor::fromRgba(0xFF1C1C1E);
        p.setPen(QPen(ink, 1.1));
        p.drawRect(r);
        if (in.handle) {
            // The handle is centred on the padded corner, 3 px right of and below the corner
            // `onHandle` measures from; the 14 px grab radius there covers the whole 7 px disc.
            const QPointF c = r.bottomRight();
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(c, 7, 7);
            p.setPen(QPen(ink, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 7, 7);
            p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
            p.drawLine(c + QPointF(3, 3), c + QPointF(3, 0));
            p.drawLine(c + QPointF(3, 3), c + QPointF(0, 3));
        }
    }
    p.restore();
}

// Unites the stored rectangles of the target's layers that are active now, both ends of a layer's
// time included. A target can have several layers, hence the union. Empty when none is active, and
// callers then fall back to `boundsOf`.
std::optional<QRectF> GeDeskCanvasState::restRectOf(const GvPlayer &player, const GvFrameDesc &desc, const QString &target)
{
    std::optional<QRectF> out;
    eachLayerSet(player, desc, [&](const QList<GvLayer> &layers, qint64 t) {
        for (const GvLayer &l : layers)
            if (l.target == target && l.start <= t && t <= l.end)
                unite(out, rectOf(l.rect));
    });
    return out;
}

// The same selection of layers as `restRectOf`, but with the ink's extent. `GvInkBounds` answers
// relative to the layer, so its result is shifted by the layer's position; a layer with no known
// ink counts with its full rectangle.
std::optional<QRectF> GeDeskCanvasState::restInkOf(const GvPlayer &player, const GvFrameDesc &desc, const QString &target)
{
    std::optional<QRectF> out;
    eachLayerSet(player, desc, [&](const QList<GvLayer> &layers, qint64 t) {
        for (const GvLayer &l : layers) {
            if (l.target != target || l.start > t || t > l.end)
                continue;
            const std::optional<QRectF> ink = GvInkBounds::localOf(l);
            unite(out, ink ? ink->translated(l.rect.x, l.rect.y) : rectOf(l.rect));
        }
    });
    return out;
}

// Asks `GvOverlayHit` for the target's bounds in each layer set at that set's own time. The
// outline and the handle test both use this result, so the handle can be grabbed where it is
// drawn.
std::optional<QRectF> GeDeskCanvasState::boundsOf(const GvPlayer &player, const GvFrameDesc &desc, const QString &target)
{
    std::optional<QRectF> out;
    eachLayerSet(player, desc, [&](const QList<GvLayer> &layers, qint64 t) {
        if (const std::optional<QRectF> b = GvOverlayHit::boundsOf(layers, target, t))
            unite(out, *b);
    });
    return out;
}

// `p` and `tolerance` are in canvas units, so callers divide their pixel values by `k()` first.
// The search ends at the first layer hit.
std::optional<GeSel> GeDeskCanvasState::hitAt(const GvPlayer &player, const GvFrameDesc &desc, QPointF p, double tolerance)
{
    // A global layer wins over a segment's whatever their z; the incoming segment over the outgoing one.
    if (const GvLayer *l = GvOverlayHit::layerAt(player.globalLayers(), p, desc.t, tolerance))
        return GeSel::fromTarget(l->target);
    for (const std::optional<GvSegDraw> *d : {&desc.b, &desc.a}) {
        if (!*d)
            continue;
        const QList<GvLayer> layers = player.layersOf((*d)->seg.id);
        if (const GvLayer *l = GvOverlayHit::layerAt(layers, p, (*d)->local, tolerance))
            return GeSel::fromTarget(l->target);
    }
    return std::nullopt;
}

// The transparent surface over the picture: it turns mouse, touch, trackpad and wheel events into
// the canvas's gestures and paints the guides, outline and play hint.
class GeCanvasSurface : public QWidget {
public:
    explicit GeCanvasSurface(GeDeskCanvas *canvas) : QWidget(canvas), m_canvas(canvas)
    {
        // Without tracking Qt reports moves only while a button is held, and `hover` could not set
        // the cursor.
        setMouseTracking(true);
        setAttribute(Qt::WA_AcceptTouchEvents);
        setObjectName(QStringLiteral("geCanvasSurface"));
        m_tap.setSingleShot(true);
        // A tap acts when this timer runs out, at the position kept in `m_tapAt`; stopping the
        // timer is what cancels a pending tap.
        connect(&m_tap, &QTimer::timeout, this, [this] { m_canvas->tapUp(m_tapAt); });
    }

    // Touch: a tap waits for the double-tap interval as a click does; a second touch down within it
    // is a double tap. Gestures go to the canvas with their centroid, scale and finger count.
    GeTouchPinch::Hooks touchHooks()
    {
        // The press position goes to the canvas first, because a following one-finger `scaleStart`
        // takes its origin from it. A timer still running means this is the second touch of a
        // double tap, and `m_afterDouble` then swallows the tap reported when that finger lifts.
        return {.down =
                    [this](QPointF at) {
                        m_canvas->pointerDown(at);
                        m_afterDouble = false;
                        if (m_tap.isActive()) {
                            m_tap.stop();
                            m_afterDouble = true;
                            m_canvas->doubleTapDown(at);
                        }
                    },
                .tap =
                    [this](QPointF at) {
                        if (std::exchange(m_afterDouble, false))
                            return;
                        m_tapAt = at;
                        m_tap.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
                    },
                .start =
                    [this](QPointF from, const GeTouchStep &now) {
                        m_tap.stop();
                        m_canvas->scaleStart(from, now.pointers);
                    },
                .update = [this](const GeTouchStep &s) { m_canvas->scaleUpdate(s.centre, s.scale, s.pointers, s.mods); },
                .end = [this] { m_canvas->scaleEnd(); }};
    }
    bool tapPending() const { return m_tap.isActive(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_canvas->m_view)
            return;
        QPainter p(this);
        const GeCanvasPaint in = m_canvas->paintInputs();
        geCanvasPaint(p, in);
        // Keeps exactly what was painted, for `onTick` to compare with the next state.
        m_canvas->m_painted = in;
        m_canvas->m_paintedOnce = true;
        ++m_canvas->m_repaints;
        if (m_canvas->playHintShown()) {
            p.setRenderHint(QPainter::Antialiasing);
            const QPointF c = QRectF(rect()).center();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(0x551C1C1E));
            p.drawEllipse(c, 24, 24);
            p.setFont(Glyphs::font(30));
            p.setPen(Qt::white);
            p.drawText(QRectF(c.x() - 24, c.y() - 24, 48, 48), Qt::AlignCenter, Glyphs::text(geglyph::kPlay));
        }
    }

    // A press only records its position. Whether it becomes a drag is decided by the moves, and
    // whether it is a click by the release.
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(e);
        m_canvas->pointerDown(e->position());
        m_press = e->position();
        m_pressed = true;
        m_dragging = false;
        m_afterDouble = false;
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_pressed) {
            m_canvas->hover(e->position());
            return;
        }
        // A move of (2, 2) is 2.8 px long and still a click; (3, 0) starts a drag. The drag starts
        // from the press position, not the current one, so the item grabbed is the one under the
        // press and the first update already carries the whole distance.
        if (!m_dragging && QLineF(m_press, e->position()).length() >= kMouseSlop) {
            m_dragging = true;
            // The timer of an earlier click may still be running when the next press turns into a
            // drag; stopped here, it can't select something or toggle playback in the middle of
            // it.
            m_tap.stop();
            m_canvas->scaleStart(m_press, 1);
        }
        if (m_dragging)
            m_canvas->scaleUpdate(e->position(), 1, 1, e->modifiers());
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton || !m_pressed)
            return QWidget::mouseReleaseEvent(e);
        m_pressed = false;
        if (m_dragging) {
            m_dragging = false;
            m_canvas->scaleEnd();
        } else if (!std::exchange(m_afterDouble, false)) {
            // A click acts once no second press can follow, so a double click never acts as two.
            m_tapAt = e->position();
            m_tap.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        }
        // Moves during the press did not reach `hover`, so the cursor is brought up to date for
        // the place where the button was let go.
        m_canvas->hover(e->position());
    }
    // Qt delivers the second press of a double click as this event instead of a press event, so
    // the press state is set up here too and a drag can start from it. The first click's timer is
    // stopped before it acts, and `m_afterDouble` keeps the coming release from starting another.
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return QWidget::mouseDoubleClickEvent(e);
        m_tap.stop();
        m_afterDouble = true;
        m_pressed = true;
        m_dragging = false;
        m_press = e->position();
        m_canvas->pointerDown(e->position());
        m_canvas->doubleTapDown(e->position());
    }
    // A plain wheel is ignored so that it passes on to the parent widget; only with Ctrl or Meta
    // does it resize the selection.
    void wheelEvent(QWheelEvent *e) override
    {
        if (!(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            e->ignore();
            return;
        }
        m_canvas->wheel(geWheelDelta(e).y(), e->modifiers());
        e->accept();
    }
    void leaveEvent(QEvent *) override {}

    bool event(QEvent *e) override
    {
        // The touch recogniser sees every event first, and one it takes goes no further, so the
        // mouse handlers don't act on it a second time.
        if (m_touch.take(e))
            return true;
        switch (e->type()) {
        case QEvent::NativeGesture:
            native(static_cast<QNativeGestureEvent *>(e));
            return true;
        default:
            return QWidget::event(e);
        }
    }

private:
    // The gesture starts with the first zoom step, not with the gesture's begin event, so a
    // trackpad gesture that never zooms starts nothing. Steps are relative and get multiplied up,
    // since `scaleUpdate` expects the scale since the start: two steps of 0.1 make 1.21. The
    // pointer count of 2 makes `scaleStart` use the gesture's position rather than the last press.
    void native(QNativeGestureEvent *e)
    {
        e->accept();
        switch (e->gestureType()) {
        case Qt::ZoomNativeGesture:
            if (!m_nDragging) {
                m_nDragging = true;
                m_nScale = 1;
                m_canvas->scaleStart(e->position(), 2);
            }
            m_nScale *= 1 + e->value();
            m_canvas->scaleUpdate(e->position(), m_nScale, 2, e->modifiers());
            break;
        case Qt::EndNativeGesture:
            // An end can come without any zoom before it; only a gesture that was started is
            // ended.
            if (std::exchange(m_nDragging, false))
                m_canvas->scaleEnd();
            break;
        default:
            break;
        }
    }

    GeDeskCanvas *m_canvas;
    QTimer m_tap;
    QPointF m_tapAt, m_press;
    bool m_pressed = false, m_dragging = false, m_afterDouble = false;
    GeTouchPinch m_touch{kGeTouchSlop, touchHooks()};
    bool m_nDragging = false;
    double m_nScale = 1;
};

GeDeskCanvas::GeDeskCanvas(DeskGrowthEditorController *controller, std::function<void(const QString &)> editText,
                           QWidget *parent)
    : QWidget(parent), m_c(controller), m_editText(std::move(editText))
{
    setObjectName(QStringLiteral("geCanvas"));
    // The surface and the transport have to exist before `rebuild` at the end of the constructor,
    // which lays both out.
    m_surface = new GeCanvasSurface(this);
    m_transport = new GeTransport(controller, this);
    for (auto signal : {&GvEditSession::revChanged, &GvEditSession::selChanged, &GvEditSession::panelChanged,
                        &GvEditSession::failedClipChanged})
        connect(controller, signal, this, &GeDeskCanvas::rebuild);
    // Ink bounds can change without a new revision or a player tick; `onTick` then repaints if the
    // outline has moved.
    connect(&GvInkBounds::instance(), &GvInkBounds::versionChanged, this, &GeDeskCanvas::onTick);
    rebuild();
}

GeDeskCanvas::~GeDeskCanvas() = default;

QWidget *GeDeskCanvas::surface() const
{
    return m_surface;
}

// Screen px per canvas unit. A picture 369 px wide gives about 0.342, so the 8 px hit tolerance
// becomes some 23 canvas units and feels the same at any picture size.
double GeDeskCanvas::k() const
{
    return m_s.viewWidth / 1080;
}

int GeDeskCanvas::filmH() const
{
    return geFilmHeight(m_c->timeline().h);
}

// Empty without a player or with no segments. A value therefore implies that `m_player` is set,
// and the gesture methods use the player after checking only this.
std::optional<GvFrameDesc> GeDeskCanvas::desc() const
{
    if (!m_player || m_player->timeline().segments.isEmpty())
        return std::nullopt;
    return m_player->describe(m_player->ms());
}

// True only while a clip is selected, which is why `scaleStart` and `wheel` use `selClip()`
// without a check of their own.
bool GeDeskCanvas::frameMode() const
{
    return m_c->panel() == GePanel::frame && m_c->selClip();
}

// The kinds that can be dragged and resized. Callers dereference the selection's `target()` after
// this check, so a kind added here must have a target.
bool GeDeskCanvas::movable(const std::optional<GeSel> &sel) const
{
    return sel && (sel->kind == GeSelKind::text || sel->kind == GeSelKind::sticker || sel->kind == GeSelKind::hook);
}

// The anchor is the centre of `r`, the point `place` moves; the ink is what can be seen of the
// item, or `r` itself when no ink rectangle is found at the current frame.
GvDragGeom GeDeskCanvas::geomOf(const QRectF &r, const QString &target) const
{
    GvDragGeom g;
    g.anchor = r.center();
    g.ink = r;
    g.canvas = QSizeF(1080, m_c->timeline().h);
    if (const std::optional<GvFrameDesc> d = desc(); d && m_player)
        if (const std::optional<QRectF> ink = GeDeskCanvasState::restInkOf(*m_player, *d, target))
            g.ink = *ink;
    return g;
}

void GeDeskCanvas::attachPlayer()
{
    GvPlayer *player = m_c->player();
    // The same player is tried again while it has no view, so a player whose media was not there
    // at first still gets one on a later `rebuild`.
    if (player == m_player && (m_view || !player))
        return;
    // The old player's signals are cut before it is replaced, so it can no longer drive the guides
    // of the new one.
    for (const QMetaObject::Connection &c : std::as_const(m_playerWatch))
        disconnect(c);
    m_playerWatch.clear();
    delete m_view.data();
    m_player = player;
    if (!player || !m_c->media())
        return;
    m_view = new GvPlayerView(player, m_c->media(), this);
    m_view->setBackground(kFilmBg);
    m_view->show();
    // A new child widget is stacked above its siblings; without this the player view would cover
    // the surface and take its events.
    m_surface->raise();
    m_playerWatch.append(connect(player, &GvPlayer::msChanged, this, &GeDeskCanvas::onTick));
    m_playerWatch.append(connect(player, &GvPlayer::playingChanged, this, &GeDeskCanvas::onTick));
    m_playerWatch.append(connect(player, &GvPlayer::changed, this, &GeDeskCanvas::onTick));
}

// The pending recompute comes first, because the next two steps read the player and the timeline's
// height.
void GeDeskCanvas::rebuild()
{
    m_c->recomputeIfPending();
    attachPlayer();
    layoutParts();
    m_surface->update();
    // The canvas paints only the empty picture; the player view follows its player itself, and
    // an update here would repaint the transport with every revision.
    if (!m_view)
        update();
}

void GeDeskCanvas::onTick()
{
    // Only the painter layer follows the playhead, and only when what it draws changed.
    if (!m_paintedOnce || paintInputs().differs(m_painted) || playHintShown() != m_hintPainted) {
        // The hint is not part of `GeCanvasPaint`, so its last state is kept separately.
        m_hintPainted = playHintShown();
        m_surface->update();
    }
}

// Centres the picture in the area above the 44 px transport row. In 400 x 744 that area is 700
// high and the picture 376 x 668.4, placed at x 12 and y 15.8.
void GeDeskCanvas::layoutParts()
{
    const QSizeF fit = geCanvasFit(size(), m_c->timeline().h);
    const double above = std::max(0, height() - 44);
    m_picture = QRectF((width() - fit.width()) / 2, (above - fit.height()) / 2, fit.width(), fit.height());
    // `k()` reads this width, so the mapping from pixels to canvas units follows each resize from
    // here.
    m_s.viewWidth = fit.width();
    const QRect r = m_picture.toAlignedRect();
    if (m_view) {
        m_view->setGeometry(r);
        m_view->setMask(roundedRegion(r.size(), 6));
    }
    m_surface->setGeometry(r);
    // With no player view there is nothing to point at: the hidden surface gets no input, and
    // `paintEvent` fills the empty picture instead.
    m_surface->setVisible(bool(m_view));
    m_transport->setGeometry(0, std::max(0, height() - 44), width(), 44);
}

void GeDeskCanvas::resizeEvent(QResizeEvent *)
{
    layoutParts();
}

void GeDeskCanvas::paintEvent(QPaintEvent *)
{
    if (m_view)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kFilmBg);
    p.drawRoundedRect(m_picture, 6, 6);
}

bool GeDeskCanvas::tapPending() const
{
    return m_surface->tapPending();
}

// Shown only when a tap on an empty spot would start playback: paused, nothing selected, not
// framing and no drag under way.
bool GeDeskCanvas::playHintShown() const
{
    return m_player && !m_player->playing() && !m_c->sel() && !frameMode() && m_s.dragMode == GeCanvasDrag::none;
}

// Collects the state the surface draws without changing any of it, so `onTick` can call it just to
// compare. Without a frame to describe, it returns early with no outline, grid or failure border.
GeCanvasPaint GeDeskCanvas::paintInputs() const
{
    GeCanvasPaint in;
    const int H = filmH();
    in.k = k();
    in.canvas = QSizeF(1080, H);
    // A frame drag is left out: it shows the grid and focus point, not the safe bands and centre
    // lines.
    in.dragging = m_s.dragMode == GeCanvasDrag::element || m_s.dragMode == GeCanvasDrag::handle;
    in.snapX = m_s.snapX;
    in.snapY = m_s.snapY;
    in.safe = GvConst::safeOf(m_c->doc().style.platform, H);
    in.gold = geGuideGold();
    in.rose = AT::rose;
    const std::optional<GvFrameDesc> d = desc();
    if (!d || !m_player)
        return in;
    const std::optional<GeSel> &sel = m_c->sel();
    if (sel)
        if (const std::optional<QString> t = sel->target())
            in.outline = GeDeskCanvasState::boundsOf(*m_player, *d, *t);
    in.handle = movable(sel);
    const GvClip *clip = m_c->selClip();
    for (const GvSegDraw &draw : d->segments()) {
        if (frameMode() && clip && draw.seg.id == clip->id) {
            in.grid = true;
            if (draw.placement) {
                const QRectF r = draw.placement->rect;
                // The focus is a fraction of the placed media, not of the canvas. With media from
                // -200 and 1480 wide, x 0.5 gives -200 + 740 = 540, the middle of the canvas.
                in.focus = QPointF(r.left() + clip->frame.x * r.width(), r.top() + clip->frame.y * r.height());
            }
        }
        if (m_c->failedClip() && draw.seg.id == *m_c->failedClip())
            in.failed = true;
    }
    return in;
}

// `p` is in canvas units. The grab radius of 14 px is twice the drawn one, which makes the small
// handle easier to catch.
bool GeDeskCanvas::onHandle(QPointF p) const
{
    const std::optional<GeSel> &sel = m_c->sel();
    const std::optional<GvFrameDesc> d = desc();
    if (!movable(sel) || !d || !m_player)
        return false;
    const std::optional<QRectF> b = GeDeskCanvasState::boundsOf(*m_player, *d, *sel->target());
    return b && QLineF(p, b->bottomRight()).length() <= 14 / k();
}

void GeDeskCanvas::pointerDown(QPointF local)
{
    m_s.downPos = local;
}

// An item under the tap is selected and playback pauses. A tap beside everything first drops the
// selection, and only without one toggles playback. A selected clip doesn't count as such a
// selection, so it stays selected while the film is started and stopped.
void GeDeskCanvas::tapUp(QPointF local)
{
    const std::optional<GvFrameDesc> d = desc();
    const std::optional<GeSel> hit = d ? GeDeskCanvasState::hitAt(*m_player, *d, local / k(), 8 / k()) : std::nullopt;
    if (hit) {
        m_player->pause();
        m_c->select(hit);
        return;
    }
    const std::optional<GeSel> &sel = m_c->sel();
    if (sel && sel->kind != GeSelKind::clip && !frameMode()) {
        m_c->select(std::nullopt);
        return;
    }
    m_c->togglePlay();
}

// A text opens its editor through the callback and is neither selected nor paused for here. Other
// items are selected, and for the opening line and the end card the controller is also told which
// field to focus.
void GeDeskCanvas::doubleTapDown(QPointF local)
{
    const std::optional<GvFrameDesc> d = desc();
    if (!d)
        return;
    const std::optional<GeSel> hit = GeDeskCanvasState::hitAt(*m_player, *d, local / k(), 8 / k());
    if (!hit)
        return;
    if (hit->kind == GeSelKind::text) {
        if (m_editText)
            m_editText(hit->id);
        return;
    }
    m_player->pause();
    m_c->select(hit);
    if (hit->kind == GeSelKind::hook)
        m_c->setFocusField(QStringLiteral("hook"));
    else if (hit->kind == GeSelKind::endCard)
        m_c->setFocusField(QStringLiteral("endTitle"));
}

// Records what the updates measure against: rectangle, geometry, scale and distance from the
// centre. Nothing is touched until a rectangle is found, so a failed start leaves playback running
// and the drag mode at none.
void GeDeskCanvas::beginElement(const GeSel &sel, const GvFrameDesc &d, GeCanvasDrag mode, QPointF p)
{
    const QString target = *sel.target();
    std::optional<QRectF> r = GeDeskCanvasState::restRectOf(*m_player, d, target);
    if (!r)
        r = GeDeskCanvasState::boundsOf(*m_player, d, target);
    if (!r)
        return;
    m_player->pause();
    m_s.dragSel = sel;
    m_s.restRect = r;
    m_s.geom = geomOf(*r, target);
    m_s.startScale = m_c->scaleOf(sel);
    // The handle drag divides by this distance; the floor of 8 units keeps a press near the centre
    // from making the scale jump wildly.
    m_s.handleDist = std::max(QLineF(p, r->center()).length(), 8.0);
    m_s.lastCenter = r->center();
    m_s.lastScale = m_s.startScale;
    m_s.dragMode = mode;
    m_surface->setCursor(Qt::ClosedHandCursor);
    m_surface->update();
}

void GeDeskCanvas::scaleStart(QPointF focal, int pointers)
{
    const std::optional<GvFrameDesc> d = desc();
    if (!d)
        return;
    // A drag is recognised only after some movement, so with one pointer the recorded press is the
    // true origin. With two, the centre between them is.
    m_s.origin = pointers == 1 && m_s.downPos ? *m_s.downPos : focal;
    const QPointF p = m_s.origin / k();
    m_s.pointers = pointers;
    m_s.snapX = m_s.snapY = false;
    // While framing, a drag anywhere moves the clip's picture, and text or stickers under the
    // pointer are left alone.
    if (frameMode()) {
        const GvClip *clip = m_c->selClip();
        for (const GvSegDraw &draw : d->segments()) {
            if (draw.seg.id != clip->id)
                continue;
            if (draw.placement) {
                m_player->pause();
                m_s.frameStart = clip->frame;
                m_s.mediaRect = draw.placement->rect;
                m_s.dragMode = GeCanvasDrag::frame;
                m_surface->setCursor(Qt::ClosedHandCursor);
            }
            break;
        }
        return;
    }
    const std::optional<GeSel> &sel = m_c->sel();
    // The handle is tested before the layers, since its corner can lie over another item that
    // would otherwise be picked up.
    if (movable(sel) && onHandle(p)) {
        beginElement(*sel, *d, GeCanvasDrag::handle, p);
        return;
    }
    const std::optional<GeSel> hit = GeDeskCanvasState::hitAt(*m_player, *d, p, 8 / k());
    // If nothing movable is hit the drag mode stays none, and the gesture's updates and end do
    // nothing.
    if (movable(hit)) {
        m_c->select(hit);
        beginElement(*hit, *d, GeCanvasDrag::element, p);
    }
}

// `f` is in surface px and `s` is the scale since the gesture began. Each update is worked out
// from the start values, not from the previous update, so rounding and limits don't add up over a
// long drag.
void GeDeskCanvas::scaleUpdate(QPointF f, double s, int pointers, Qt::KeyboardModifiers mods)
{
    m_alt = mods & Qt::AltModifier;
    const double kk = k();
    switch (m_s.dragMode) {
    case GeCanvasDrag::none:
        return;
    case GeCanvasDrag::element: {
        if (!m_s.dragSel || !m_s.restRect)
            return;
        const QPointF rest = m_s.restRect->center();
        if (pointers != m_s.pointers) {
            // A finger added or lifted leaves the item where and as large as it is.
            m_s.pointers = pointers;
            // The origin is moved so that the new centre point gives the old offset. With `kk`
            // 0.5, an item 100 units right of rest and a new centre at x 300, the origin becomes
            // 250, and (300 - 250) / 0.5 is 100 again.
            m_s.origin = f - (m_s.lastCenter - rest) * kk;
            // The same for the size: last scale 1.5 at `s` 1.2 gives a new start of 1.25, and 1.25
            // * 1.2 is 1.5.
            m_s.startScale = m_s.lastScale / (s > 0 ? s : 1);
        }
        const QPointF offset = (f - m_s.origin) / kk;
        double wanted = gvClampDouble(m_s.startScale * s, 0.5, 3);
        // Growth stops where the item would no longer fit. The inner maximum keeps an item that is
        // already too large at its present size instead of shrinking it at the first touch.
        if (wanted > m_s.startScale && m_s.geom)
            wanted = std::min(wanted, std::max(m_s.startScale, m_s.startScale * m_s.geom->maxRatioToFit()));
        m_s.lastCenter = rest + offset;
        m_s.lastScale = wanted;
        place(*m_s.dragSel, m_s.lastCenter, wanted, true, true);
        return;
    }
    case GeCanvasDrag::handle: {
        if (!m_s.dragSel || !m_s.restRect || !m_s.geom)
            return;
        // Resizing follows the pointer's distance from the item's fixed centre: pressed at 100
        // units and now at 150, a start scale of 1 becomes 1.5, within 0.5 to 3. `handleRatio`
        // then has the last word on the ratio.
        const QPointF v = f / kk - m_s.restRect->center();
        const double dist = std::max(std::hypot(v.x(), v.y()), 4.0);
        const double wanted = gvClampDouble(m_s.startScale * dist / m_s.handleDist, 0.5, 3);
        const double ratio = m_s.startScale > 0 ? m_s.geom->handleRatio(wanted / m_s.startScale) : 1;
        place(*m_s.dragSel, m_s.restRect->center(), m_s.startScale * ratio, false, false);
        return;
    }
    case GeCanvasDrag::frame: {
        if (!m_s.frameStart || !m_s.mediaRect)
            return;
        const QPointF d = (f - m_s.origin) / kk;
        GvFrame fr = *m_s.frameStart;
        // Only a covering picture can be zoomed; with another fit the drag just moves the focus.
        if (fr.fit == u"cover")
            fr.zoom = gvClampDouble(m_s.frameStart->zoom * s, 1, 3);
        // The focus moves against the pointer so that the picture goes with it: 148 units to the
        // right on media 1480 wide takes x from 0.5 to 0.4. The floor of 1 avoids a division by
        // zero.
        fr.x = gvClampDouble(m_s.frameStart->x - d.x() / std::max(m_s.mediaRect->width(), 1.0), 0, 1);
        fr.y = gvClampDouble(m_s.frameStart->y - d.y() / std::max(m_s.mediaRect->height(), 1.0), 0, 1);
        m_c->setFrame(fr, true);
        return;
    }
    }
}

// Writes the item's position and scale to the controller. `c` is in canvas units and `scale` is
// absolute; the geometry works with the ratio to the start scale, so that is derived first.
// Snapping comes before the clamp, which therefore decides when the two disagree.
void GeDeskCanvas::place(const GeSel &sel, QPointF c, double scale, bool snap, bool keepIn)
{
    if (!m_s.geom)
        return;
    const double ratio = m_s.startScale > 0 ? scale / m_s.startScale : 1;
    if (snap && !m_alt) {
        // The snap distance is 6 screen px, turned into canvas units.
        const GvSnapResult r = m_s.geom->snap(c, ratio, 6 / k());
        c = r.point;
        if (r.snappedX != m_s.snapX || r.snappedY != m_s.snapY) {
            m_s.snapX = r.snappedX;
            m_s.snapY = r.snappedY;
            m_surface->update();
        }
    } else if (m_s.snapX || m_s.snapY) {
        // Not snapping now (Alt held, or a resize): a guide stays gold only while the item is on it.
        m_s.snapX = m_s.snapY = false;
        m_surface->update();
    }
    if (keepIn)
        c = m_s.geom->clampCenter(c, ratio);
    // Positions are stored as fractions of the canvas, so x 540 becomes 0.5 whatever the picture's
    // size on screen.
    m_c->moveTarget(sel, GvPos{c.x() / 1080, c.y() / m_s.geom->canvas.height()}, scale);
}

// Commits the live changes once for the whole gesture. It does nothing when no drag was started,
// so the surface can call it after any gesture. The cursor returns to the one `hover` last chose.
void GeDeskCanvas::scaleEnd()
{
    if (m_s.dragMode == GeCanvasDrag::none)
        return;
    m_c->commitLive();
    m_s.dragMode = GeCanvasDrag::none;
    m_s.dragSel.reset();
    m_s.geom.reset();
    m_s.snapX = m_s.snapY = false;
    m_surface->setCursor(m_s.cursor);
    m_surface->update();
}

// Tests in the same order as `scaleStart` (framing, handle, item), so the cursor promises what a
// drag would do. A pointing hand marks an item that can be selected but not dragged.
void GeDeskCanvas::hover(QPointF local)
{
    const QPointF p = local / k();
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (frameMode()) {
        shape = Qt::SizeAllCursor;
    } else if (onHandle(p)) {
        shape = Qt::SizeFDiagCursor;
    } else if (const std::optional<GvFrameDesc> d = desc()) {
        const std::optional<GeSel> hit = GeDeskCanvasState::hitAt(*m_player, *d, p, 8 / k());
        shape = !hit ? Qt::ArrowCursor : movable(hit) ? Qt::SizeAllCursor : Qt::PointingHandCursor;
    }
    if (shape == m_s.cursor)
        return;
    m_s.cursor = shape;
    // During a drag the new shape is only remembered, and the closed hand stays until `scaleEnd`
    // applies it.
    if (m_s.dragMode == GeCanvasDrag::none)
        m_surface->setCursor(shape);
}

void GeDeskCanvas::wheel(double dy, Qt::KeyboardModifiers mods)
{
    if (!(mods & (Qt::ControlModifier | Qt::MetaModifier)))
        return;
    // An exponential step makes equal turns in opposite directions cancel out: `dy` 120 gives
    // about 0.84 and -120 about 1.20, whose product is 1.
    const double factor = std::pow(1.0015, -dy);
    if (frameMode()) {
        const GvClip *clip = m_c->selClip();
        if (clip->frame.fit != u"cover")
            return;
        GvFrame fr = clip->frame;
        fr.zoom = gvClampDouble(fr.zoom * factor, 1, 3);
        m_c->setFrame(fr);
        return;
    }
    const std::optional<GeSel> sel = m_c->sel();
    const std::optional<GvFrameDesc> d = desc();
    if (!movable(sel) || !d)
        return;
    const QString target = *sel->target();
    std::optional<QRectF> r = GeDeskCanvasState::restRectOf(*m_player, *d, target);
    if (!r)
        r = GeDeskCanvasState::boundsOf(*m_player, *d, target);
    if (!r)
        return;
    // `place` needs the geometry and start scale of a drag, so they are filled in for this one
    // step and the geometry is dropped again after it. The centre is passed unchanged, without
    // snap or clamp, and each wheel step is committed on its own.
    m_s.restRect = r;
    m_s.startScale = m_c->scaleOf(*sel);
    m_s.geom = geomOf(*r, target);
    const double wanted = gvClampDouble(m_s.startScale * factor, 0.5, 3);
    const double ratio = m_s.startScale > 0 ? m_s.geom->handleRatio(wanted / m_s.startScale) : 1;
    m_alt = false;
    place(*sel, r->center(), m_s.startScale * ratio, false, false);
    m_s.geom.reset();
    m_c->commitLive();
}

GeTransport::GeTransport(DeskGrowthEditorController *controller, QWidget *parent) : QWidget(parent), m_c(controller)
{
    setObjectName(QStringLiteral("geTransport"));
    connect(controller, &GvEditSession::revChanged, this, &GeTransport::sync);
    sync();
}

// A new player means new connections and a full build; the same player only gets its texts
// refreshed.
void GeTransport::sync()
{
    GvPlayer *player = m_c->player();
    if (player != m_player) {
        for (const QMetaObject::Connection &c : std::as_const(m_watch))
            disconnect(c);
        m_watch.clear();
        m_player = player;
        if (player) {
            // A tick changes just the position text, while a change between playing and paused
            // rebuilds the row, because the button's glyph and tooltip differ.
            m_watch.append(connect(player, &GvPlayer::msChanged, this, [this] {
                if (m_pos)
                    m_pos->setText(positionText());
            }));
            m_watch.append(connect(player, &GvPlayer::playingChanged, this, &GeTransport::build));
        }
        build();
        return;
    }
    // A revision changes texts only (the length, the ratio): the parts stay.
    if (m_pos)
        m_pos->setText(positionText());
    // The length and ratio labels don't exist in the compact row, hence the checks.
    if (m_len)
        m_len->setText(lengthText());
    if (m_ratio)
        m_ratio->setText(ratioText());
}

QString GeTransport::positionText() const
{
    return m_player ? GeText::clock(m_player->ms()) : QString();
}

QString GeTransport::lengthText() const
{
    return m_player && !compact() ? QStringLiteral("  /  ") + GeText::clock(m_c->timeline().total) : QString();
}

QString GeTransport::ratioText() const
{
    return m_player && !compact() ? m_c->doc().ratio : QString();
}

QString GeTransport::playTooltip() const
{
    return m_player && m_player->playing() ? QStringLiteral("暂停(空格)") : QStringLiteral("播放(空格)");
}

void GeTransport::toStart()
{
    if (m_player)
        m_player->seek(0);
}

// Goes to the last millisecond inside the film: a total of 15000 seeks to 14999, and an empty
// timeline to 0.
void GeTransport::toEnd()
{
    if (m_player)
        m_player->seek(std::max<qint64>(m_c->timeline().total - 1, 0));
}

void GeTransport::playPause()
{
    m_c->togglePlay();
}

// The parts change only when the width crosses the compact limit; other resizes are left to the
// layout.
void GeTransport::resizeEvent(QResizeEvent *)
{
    if (compact() != m_builtCompact)
        build();
}

void GeTransport::build()
{
    // Built again from a button's own tap (play turns to pause): the old parts go one turn later.
    delete layout();
    // Deleting the layout doesn't delete the widgets it held, so they are kept in `m_parts` and
    // removed from there. They are hidden at once, or the old row would show through the new one
    // until the deletion.
    for (QWidget *w : std::as_const(m_parts)) {
        w->hide();
        w->deleteLater();
    }
    m_parts.clear();
    // Cleared along with the parts, since a player tick or `sync` would otherwise write to labels
    // about to be deleted.
    m_pos = m_len = m_ratio = nullptr;
    m_builtCompact = compact();
    if (!m_player)
        return;
    // A widget takes one layout at a time, so this works only because the old one is already gone.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    m_pos = kit::monoText(positionText(), 12, AT::text);
    m_pos->setObjectName(QStringLiteral("geTransportPos"));
    row->addWidget(m_pos);
    if (!compact()) {
        m_len = kit::monoText(lengthText(), 12, AT::textDim);
        m_len->setObjectName(QStringLiteral("geTransportLen"));
        row->addWidget(m_len);
    }
    row->addSpacing(compact() ? 8 : 16);
    const auto btn = [this](std::function<void()> onTap, const QString &tip, char32_t glyph, int icon = 18) {
        GeIconBtnOptions o;
        o.onTap = std::move(onTap);
        o.tooltip = tip;
        o.box = 32;
        o.icon = icon;
        o.color = AT::text;
        o.tooltipDelay = 500;
        auto *b = new GeIconBtn(glyph, o, this);
        b->setObjectName(QStringLiteral("geTransportBtn"));
        return b;
    };
    const bool playing = m_player->playing();
    row->addWidget(btn([this] { toStart(); }, QStringLiteral("回到开头(Home)"), geglyph::kToStart));
    row->addSpacing(4);
    row->addWidget(btn([this] { playPause(); }, playTooltip(), playing ? geglyph::kPause : geglyph::kPlay, 20));
    row->addSpacing(4);
    row->addWidget(btn([this] { toEnd(); }, QStringLiteral("到结尾(End)"), geglyph::kToEnd));
    if (!compact()) {
        row->addSpacing(16);
        m_ratio = kit::text(ratioText(), AT::caption().font, AT::textDim);
        m_ratio->setTextFormat(Qt::PlainText);
        m_ratio->setObjectName(QStringLiteral("geTransportRatio"));
        row->addWidget(m_ratio);
    }
    row->addStretch(1);
    // Gathers the row's widgets for the next build in one place, so a part added above needs no
    // line of its own here. Children made after their parent is on screen start hidden, so each is
    // shown explicitly.
    for (int i = 0; i < row->count(); ++i)
        if (QWidget *w = row->itemAt(i)->widget()) {
            m_parts.append(w);
            w->show();
        }
}
