/*
 * Turns mouse, touch, trackpad and wheel input into changes of the cover controller's working copy
 * and paints the result. Dragging and pinching run through gestureStart, gestureUpdate and
 * gestureEnd; the wheel goes through scroll. The canvas keeps no cover of its own: a change goes
 * to the controller, whose signal calls rebuild, which plans the layers anew and repaints. Input
 * arrives in view pixels, while layers and title bounds use a layout 1080 units wide; m_viewScale
 * converts between the two.
 */
#include "desktop/features/growth_video/editor/cover/ge_cover_canvas.h"

#include "desktop/features/growth_video/editor/canvas/ge_canvas.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/cover/ge_cover.h"
#include "desktop/features/growth_video/editor/ge_wheel.h"
#include "desktop/kit/base/interactive.h"
#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/gv4/overlay/gv_cover.h"
#include "shared/core/gv4/overlay/gv_overlay_hit.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr double kW = 1080;
// View pixels the mouse must travel before a press becomes a drag.
constexpr double kSlop = 3;
} // namespace

GeCoverCanvas::GeCoverCanvas(GeDeskCoverController *cover, double maxWidth, double maxHeight, QWidget *parent)
    : QWidget(parent), m_cover(cover), m_maxW(maxWidth), m_maxH(maxHeight)
{
    setObjectName(QStringLiteral("geCoverCanvas"));
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_busy = new Spinner(16, 2, QColor(Qt::white), this);
    for (auto signal : {&GeDeskCoverController::workingChanged, &GeDeskCoverController::sizeChanged,
                        &GeDeskCoverController::frameImageChanged, &GeDeskCoverController::busyChanged})
        connect(cover, signal, this, &GeCoverCanvas::rebuild);
    rebuild();
}

// Height decides first, and width takes over if the result is too wide. For a box of 400 × 960 and
// layoutH 1920, the height gives a width of 540; that exceeds 400, so the result is 400 × 711.1.
// The minimums of 120 and 80 win over a smaller box.
QSizeF GeCoverCanvas::fitIn(double maxWidth, double maxHeight, double layoutH)
{
    double h = std::max(maxHeight, 120.0);
    const double fitW = h * kW / layoutH;
    double w = fitW;
    if (maxWidth < fitW) {
        w = std::max(maxWidth, 80.0);
        h = layoutH * w / kW;
    }
    return {w, h};
}

void GeCoverCanvas::setLimits(double maxWidth, double maxHeight)
{
    m_maxW = maxWidth;
    m_maxH = maxHeight;
    rebuild();
}

double GeCoverCanvas::layoutH() const
{
    return gvCoverDims(m_cover->size()).layoutH;
}

void GeCoverCanvas::rebuild()
{
    m_size = fitIn(m_maxW, m_maxH, layoutH());
    // The scale comes from the unrounded size; the widget itself gets whole pixels. It must be set
    // before anything converts points.
    m_viewScale = m_size.width() / kW;
    setFixedSize(m_size.toSize());
    // One plan per build serves drawing, hover, gestures and scrolling.
    m_layers = m_cover->layers();
    m_busy->setVisible(m_cover->busy());
    // Places the spinner, 16 pixels wide, 8 pixels from the right edge. This needs the width just
    // fixed above.
    m_busy->move(int(width() - 8 - 16), 8);
    update();
}

QSize GeCoverCanvas::sizeHint() const
{
    return m_size.toSize();
}

bool GeCoverCanvas::onTitle(QPointF p) const
{
    // The hit test works in layout units, so the point and the 10-pixel tolerance are both divided
    // by the scale. At scale 0.25 the tolerance is 40 units, and it feels the same at any canvas
    // size.
    const QPointF q = p / m_viewScale;
    const GvLayer *l = GvOverlayHit::layerAt(m_layers, q, 0, 10 / m_viewScale);
    return l && l->target == u"cover:title";
}

void GeCoverCanvas::gestureStart(QPointF f)
{
    m_startPoint = f;
    if (onTitle(f)) {
        const std::optional<QRectF> b = GvOverlayHit::layoutBoundsOf(m_layers);
        // Without bounds there is no centre to drag from, so no drag kind is set and later updates
        // do nothing.
        if (!b)
            return;
        m_drag = GeCoverDrag::title;
        m_startCentre = b->center();
        m_startScale = m_cover->working().title.scale;
    } else {
        m_drag = GeCoverDrag::frame;
        m_startFrame = m_cover->working().frame;
    }
    setCursor(Qt::ClosedHandCursor);
}

// Results are computed from the state at the gesture's start plus the whole movement so far, not
// step by step, so rounding and clamping don't add up along the way.
void GeCoverCanvas::gestureUpdate(QPointF f, double s, Qt::KeyboardModifiers mods)
{
    const QPointF d = (f - m_startPoint) / m_viewScale;
    const double H = layoutH();
    if (m_drag == GeCoverDrag::frame && m_startFrame) {
        const double zoom = gvClampDouble(m_startFrame->zoom * s, 1, 3);
        const QImage &img = m_cover->frameImage();
        const double iw = img.isNull() ? kW : img.width(), ih = img.isNull() ? H : img.height();
        // The factor at which the picture just covers the layout. A 1920 × 1080 picture with H
        // 1920 gives max(0.5625, 1.778) = 1.778 and is drawn 3413 units wide; dragging it 341
        // units to the right at zoom 1 lowers x by about 0.1. Until a picture is decoded, the
        // layout's own size stands in.
        const double k = std::max(kW / iw, H / ih);
        m_cover->moveFrame(m_startFrame->x - d.x() / (iw * k * zoom), m_startFrame->y - d.y() / (ih * k * zoom), zoom);
    } else if (m_drag == GeCoverDrag::title) {
        // The snap distance is 8 view pixels, which is 32 layout units at scale 0.25.
        const bool snapped = !(mods & Qt::AltModifier) && std::abs(m_startCentre.x() + d.x() - kW / 2) < 8 / m_viewScale;
        if (snapped != m_snapped) {
            m_snapped = snapped;
            update();
        }
        const double x = snapped ? kW / 2 : m_startCentre.x() + d.x();
        // The title's centre is kept further inside the edges here than the 0 to 1 that moveTitle
        // allows, so a drag can't push it onto the border.
        m_cover->moveTitle(QPointF(gvClampDouble(x / kW, 0.08, 0.92), gvClampDouble((m_startCentre.y() + d.y()) / H, 0.06, 0.94)),
                           m_startScale * s);
    }
}

// A finger added or lifted moves the centre between the fingers at once. Without a new starting
// point, the picture or title would jump by that distance.
void GeCoverCanvas::rebase(QPointF f)
{
    m_startPoint = f;
    const GvCover &w = m_cover->working();
    if (m_drag == GeCoverDrag::frame) {
        m_startFrame = w.frame;
    } else if (m_drag == GeCoverDrag::title) {
        // A title without a position of its own has no point to read, so the centre found at the
        // start stays in use.
        if (w.title.pos)
            m_startCentre = QPointF(w.title.pos->x * kW, w.title.pos->y * layoutH());
        m_startScale = w.title.scale;
    }
}

void GeCoverCanvas::gestureEnd()
{
    m_drag = GeCoverDrag::none;
    m_snapped = false;
    setCursor(m_hover);
    update();
}

void GeCoverCanvas::scroll(double dy, QPointF at, Qt::KeyboardModifiers mods)
{
    if (!(mods & (Qt::ControlModifier | Qt::MetaModifier)))
        return;
    // Scrolling by -100 multiplies by about 1.16 and by +100 by about 0.86, so equal scrolls in
    // opposite directions cancel out unless a limit is hit.
    const double z = std::pow(1.0015, -dy);
    if (onTitle(at)) {
        const std::optional<QRectF> b = GvOverlayHit::layoutBoundsOf(m_layers);
        if (!b)
            return;
        // Passing the present centre keeps the title in place while it is resized. It also gives a
        // title without a position a fixed one.
        m_cover->moveTitle(QPointF(b->center().x() / kW, b->center().y() / layoutH()), m_cover->working().title.scale * z);
        return;
    }
    const GvFrame &f = m_cover->working().frame;
    m_cover->moveFrame(f.x, f.y, f.zoom * z);
}

void GeCoverCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    p.fillRect(rect(), QColor::fromRgba(0xFF111111));
    // The cover is painted in layout units. The scale is undone before the guide line, which is
    // measured in view pixels.
    p.save();
    p.scale(m_viewScale, m_viewScale);
    if (m_cover->desk()->facts())
        gvPaintCover(p, m_cover->previewDoc(), m_cover->frameImage(), m_cover->size(), m_layers);
    p.restore();
    if (m_snapped)
        p.fillRect(QRectF(width() / 2.0 - 0.5, 0, 1, height()), geGuideGold());
}

void GeCoverCanvas::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    // A press only remembers its point. Without enough movement the release changes nothing, so a
    // plain click leaves the cover alone.
    m_pressed = true;
    m_moving = false;
    m_press = e->position();
}

void GeCoverCanvas::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_pressed) {
        // The cursor changes, and the canvas redraws, only when its kind changes.
        const Qt::CursorShape shape = onTitle(e->position()) ? Qt::SizeAllCursor : Qt::OpenHandCursor;
        if (shape != m_hover) {
            m_hover = shape;
            if (m_drag == GeCoverDrag::none)
                setCursor(shape);
        }
        return;
    }
    if (!m_moving && QLineF(m_press, e->position()).length() >= kSlop) {
        m_moving = true;
        // The gesture starts at the press point, not the current one, so the target is what was
        // pressed and the first few pixels of travel count.
        gestureStart(m_press);
    }
    if (m_moving)
        gestureUpdate(e->position(), 1, e->modifiers());
}

void GeCoverCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(e);
    m_pressed = false;
    if (std::exchange(m_moving, false))
        gestureEnd();
}

void GeCoverCanvas::wheelEvent(QWheelEvent *e)
{
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        // Ignoring a plain wheel event lets Qt pass it on to the parent, which may scroll.
        e->ignore();
        return;
    }
    scroll(geWheelDelta(e).y(), e->position(), e->modifiers());
    e->accept();
}

// Called while m_touch is being initialised, so it only builds the callbacks and reads no other
// member.
GeTouchPinch::Hooks GeCoverCanvas::touchHooks()
{
    return {.down = {},
            .tap = {},
            .start =
                [this](QPointF from, const GeTouchStep &now) {
                    m_touchCount = now.pointers;
                    gestureStart(from);
                },
            .update =
                [this](const GeTouchStep &s) {
                    if (s.pointers != m_touchCount) {
                        m_touchCount = s.pointers;
                        rebase(s.centre);
                    }
                    gestureUpdate(s.centre, s.scale, s.mods);
                },
            .end = [this] { gestureEnd(); }};
}

bool GeCoverCanvas::event(QEvent *e)
{
    if (m_touch.take(e))
        return true;
    if (e->type() != QEvent::NativeGesture)
        return QWidget::event(e);
    auto *g = static_cast<QNativeGestureEvent *>(e);
    if (g->gestureType() == Qt::ZoomNativeGesture) {
        // The first zoom step opens the gesture, with no need for a separate begin event.
        if (!m_pinching) {
            m_pinching = true;
            m_pinch = 1;
            gestureStart(g->position());
        }
        // Qt reports each step as a change relative to the last, so the steps are multiplied: two
        // steps of 0.1 give 1.21.
        m_pinch *= 1 + g->value();
        gestureUpdate(g->position(), m_pinch, g->modifiers());
    } else if (g->gestureType() == Qt::EndNativeGesture && std::exchange(m_pinching, false)) {
        gestureEnd();
    }
    // Native gestures of other kinds are accepted as well, without any effect.
    e->accept();
    return true;
}
