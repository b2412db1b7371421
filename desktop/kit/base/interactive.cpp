/*
 * Turns pointer and keyboard events into a few state flags, from which the look is derived. Event
 * handlers set hovered, pressed and focused, then the refresh methods compute a target fill, ring
 * or scale and animate towards it from the present value; painting reads only the animated values.
 * `Clickable` is a preset of the same box. `HoverBuilder` swaps its whole content on hover instead
 * of painting a fill, and `Spinner` runs a looping animation only while it is shown and motion is
 * allowed.
 */
#include "desktop/kit/base/interactive.h"

#include "desktop/kit/base/tween.h"
#include "desktop/theme/at.h"
#include "desktop/theme/motion_curves.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

const InteractiveStyle &Interactive::style()
{
    static const InteractiveStyle s;
    return s;
}

Interactive::Interactive(QWidget *child, InteractiveSettings settings, QWidget *parent)
    : QWidget(parent), m_s(std::move(settings)), m_child(child), m_fillAnim(new QVariantAnimation(this)), m_scaleAnim(new QVariantAnimation(this))
{
    if (m_child)
        m_child->setParent(this);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(false);
    // The whole box is the hit area: a press on a plain part of the child (a label, a box) is
    // left unhandled by it and reaches the box, while a control inside the child (a button in a
    // tappable row) takes its own clicks.
    if (isActive())
        setCursor(Qt::PointingHandCursor);
    setFocusPolicy(isActive() && m_s.focusable ? Qt::StrongFocus : Qt::NoFocus);
    m_fillAnim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    connect(m_fillAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_fill = v.value<QColor>();
        update();
    });
    // Without this tween `currentRing` reports 0 and `refreshRing` does nothing.
    if (isActive() && m_s.focusable) { // only a control that can take focus has a ring
        m_ring = new Tween(this, style().fillMs);
        m_ring->setEasing(motion::curve(motion::Curve::easeOutCubic));
    }
    m_scaleAnim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    connect(m_scaleAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = v.toDouble();
        // The child and the painted box both follow the scale, so each step moves the child as
        // well as repainting.
        placeChild();
        update();
    });
    if (m_child) {
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_child);
    }
}

void Interactive::setOnTap(std::function<void()> onTap)
{
    m_s.onTap = std::move(onTap);
    if (isActive())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    setFocusPolicy(isActive() && m_s.focusable ? Qt::StrongFocus : Qt::NoFocus);
    // A box built without a handler gets its ring tween here, once; it is kept when the handler
    // goes away, so the ring can fade out.
    if (isActive() && m_s.focusable && !m_ring) {
        m_ring = new Tween(this, style().fillMs);
        m_ring->setEasing(motion::curve(motion::Curve::easeOutCubic));
    }
    if (!isActive())
        setPressed(false);
    // Both targets depend on `isActive`, so losing the last handler fades the fill and the ring
    // out even while the pointer or the focus is still here.
    refreshFill();
    refreshRing();
}

void Interactive::setHoverFill(bool on)
{
    if (m_s.hoverFill == on)
        return;
    m_s.hoverFill = on;
    refreshFill();
}

qreal Interactive::targetScale() const
{
    return m_s.pressScale && m_pressed && isActive() ? style().pressedScale : 1.0;
}

void Interactive::refreshFill()
{
    QColor target = Qt::transparent;
    if (m_s.hoverFill && m_hovered && isActive())
        target = m_s.hoverColor.value_or(AT::whiteA05);
    // The colour alone is not enough to stop here: a running animation may pass through the target
    // on its way to an older one.
    if (target == m_fill && m_fillAnim->state() != QAbstractAnimation::Running)
        return;
    m_fillAnim->stop();
    const int ms = AT::d(style().fillMs);
    if (ms <= 0) {
        m_fill = target;
        update();
        return;
    }
    QColor from = m_fill;
    if (from.alpha() == 0) // fade from the target's own hue, not from black
        from = QColor(target.red(), target.green(), target.blue(), 0);
    m_fillAnim->setDuration(ms);
    m_fillAnim->setStartValue(from);
    m_fillAnim->setEndValue(target);
    m_fillAnim->start();
}

qreal Interactive::currentRing() const
{
    return m_ring ? m_ring->value() : 0.0;
}

void Interactive::refreshRing()
{
    // Called after every change of focus or handler; the tween takes the new target, 1 or 0, from
    // the flags.
    if (m_ring)
        m_ring->to(showsFocusRing() ? 1.0 : 0.0);
}

void Interactive::placeChild()
{
    if (!m_child || !layout())
        return;
    const qreal s = m_scale;
    QMargins m(0, 0, 0, 0);
    if (s < 1.0) {
        // The shrink is made with layout margins. A 400 x 40 box at scale 0.985 gets 3 px left and
        // right, while 0.3 px above and below rounds to 0.
        const int dx = qRound(width() * (1 - s) / 2);
        const int dy = qRound(height() * (1 - s) / 2);
        m = QMargins(dx, dy, dx, dy);
    }
    layout()->setContentsMargins(m);
}

void Interactive::setPressed(bool on)
{
    if (m_pressed == on)
        return;
    m_pressed = on;
    m_scaleAnim->stop();
    const int ms = AT::dInstant();
    // With no duration, or while hidden, the scale jumps to its target, so a hidden box does not
    // show up again half shrunk.
    if (ms <= 0 || !isVisible()) {
        m_scale = targetScale();
        placeChild();
        update();
        return;
    }
    m_scaleAnim->setDuration(ms);
    // Starting from the present scale lets a quick release turn back midway without a jump.
    m_scaleAnim->setStartValue(m_scale);
    m_scaleAnim->setEndValue(targetScale());
    m_scaleAnim->start();
}

void Interactive::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = currentScale();
    QRectF box = QRectF(rect());
    if (s < 1.0)
        box = QRectF(box.center().x() - box.width() * s / 2, box.center().y() - box.height() * s / 2,
                     box.width() * s, box.height() * s);
    // The radius is capped at half the shorter side: 16 on a 40 x 20 box becomes 10, a pill.
    const qreal r = std::min({m_s.radius, box.width() / 2, box.height() / 2});
    if (m_fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(box, r, r);
    }
    if (const qreal shown = currentRing(); shown > 0) {
        QColor ring = AT::gold();
        ring.setAlphaF(static_cast<float>(style().ringOpacity * shown));
        const qreal w = style().ringWidth;
        p.setPen(QPen(ring, w));
        p.setBrush(Qt::NoBrush);
        // The pen straddles its path, so the path moves in by half its width to keep the ring
        // inside the box. With a width of 2, a radius of 10 becomes 9 and the outer edge still
        // matches the fill.
        const QRectF inner = box.adjusted(w / 2, w / 2, -w / 2, -w / 2);
        p.drawRoundedRect(inner, std::max<qreal>(0, r - w / 2), std::max<qreal>(0, r - w / 2));
    }
}

void Interactive::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeChild();
}

void Interactive::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    m_hovered = true;
    refreshFill();
}

void Interactive::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    m_hovered = false;
    setPressed(false); // a press dragged out of the box no longer shows as pressed
    refreshFill();
}

void Interactive::mousePressEvent(QMouseEvent *e)
{
    // Cleared here because a press on a box that already has focus brings no new focus event.
    m_keyboardFocus = false; // after pointer use no ring shows
    refreshRing();
    // The secondary action runs on the press, not the release, and skips the pressed look.
    if (e->button() == Qt::RightButton && m_s.onSecondaryTapDown) {
        m_s.onSecondaryTapDown(e->globalPosition().toPoint());
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton && isActive()) {
        setPressed(true);
        e->accept();
        return;
    }
    e->accept(); // opaque to the pointer even when inert
}

void Interactive::mouseMoveEvent(QMouseEvent *e)
{
    // Dragging out cancels the press for good: coming back before the release neither shows it
    // again nor taps.
    if (m_pressed && !rect().contains(e->position().toPoint()))
        setPressed(false);
    e->accept();
}

void Interactive::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->accept();
        return;
    }
    // Read first, since the next call clears it. The box is already back to unpressed when the tap
    // handler runs.
    const bool wasPressed = m_pressed;
    setPressed(false);
    if (wasPressed && rect().contains(e->position().toPoint()) && m_s.onTap)
        m_s.onTap();
    e->accept();
}

void Interactive::keyPressEvent(QKeyEvent *e)
{
    const bool activation = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
    if (activation && !e->isAutoRepeat() && m_s.onTap) {
        m_s.onTap();
        e->accept();
        return;
    }
    // Other keys, and the repeats of a held activation key, go on to the parent.
    e->ignore();
}

void Interactive::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    m_focused = true;
    // Any other reason, such as a click or the window becoming active again, leaves the ring off.
    m_keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason
                      || e->reason() == Qt::ShortcutFocusReason;
    refreshRing();
}

void Interactive::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    m_focused = false;
    refreshRing();
}

namespace {
InteractiveSettings clickableSettings(std::function<void()> onTap)
{
    InteractiveSettings s;
    s.onTap = std::move(onTap);
    s.hoverFill = false;
    s.pressScale = true;
    // Keeps the control out of the Tab order, so it also never gets a focus ring.
    s.focusable = false;
    s.radius = 10;
    return s;
}
} // namespace

Clickable::Clickable(QWidget *child, std::function<void()> onTap, QWidget *parent)
    : Interactive(child, clickableSettings(std::move(onTap)), parent)
{
}

HoverBuilder::HoverBuilder(Builder builder, QWidget *parent) : QWidget(parent), m_builder(std::move(builder))
{
    // The layout must exist before the first `rebuild`, which adds the content to it.
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void HoverBuilder::rebuild()
{
    // The new look is built before the old one is let go. A builder that returns null leaves the
    // widget empty.
    QWidget *next = m_builder ? m_builder(m_hovered) : nullptr;
    // Deferred deletion lets code still running in the old look finish first.
    if (m_content)
        m_content->deleteLater();
    m_content = next;
    if (m_content) {
        // A look takes no pointer events: a press under it is this widget's, which stays
        // while the looks come and go. Qt drops a release whose pressed widget was deleted,
        // so a press on the old look, in the very batch of window events that brought the
        // pointer in, lost its click when that look went a turn later.
        m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout()->addWidget(m_content);
    }
}

void HoverBuilder::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    if (!m_hovered) {
        m_hovered = true;
        rebuild();
    }
}

void HoverBuilder::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    if (m_hovered) {
        m_hovered = false;
        rebuild();
    }
}

Spinner::Spinner(qreal size, qreal strokeWidth, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), m_size(size), m_stroke(strokeWidth), m_color(color), m_anim(new QVariantAnimation(this))
{
    setFixedSize(qCeil(size), qCeil(size));
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(360.0);
    m_anim->setDuration(1000);
    m_anim->setLoopCount(-1);
    // The animated value is not stored; each step only asks for a repaint, and painting reads the
    // angle from the animation.
    connect(m_anim, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Under reduce-motion the ring stands still; it picks up again when motion returns.
    connect(AT::notifier(), &ThemeNotifier::reduceMotionChanged, this, [this](bool on) {
        if (on)
            m_anim->stop();
        else if (isVisible())
            m_anim->start();
        update();
    });
}

bool Spinner::spinning() const
{
    return m_anim->state() == QAbstractAnimation::Running;
}

QSize Spinner::sizeHint() const
{
    return QSize(qCeil(m_size), qCeil(m_size));
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_stroke / 2;
    // Inset by half the stroke so the ring is not cut at the edges: size 16 with stroke 2 gives a
    // 14 px box starting at 1.
    const QRectF box(inset, inset, m_size - m_stroke, m_size - m_stroke);
    QPen pen(m_color.value_or(AT::textDim), m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const double angle = m_anim->currentValue().toDouble();
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the minus sign makes the
    // ring turn clockwise. An angle of 90 starts at -1440, and the span of 270 degrees leaves a
    // quarter open.
    p.drawArc(box, int(-angle * 16), 270 * 16);
}

void Spinner::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Under reduce-motion a ring that is shown stays still; the notifier connection starts it if
    // the setting changes while it is visible.
    if (!AT::reduceMotion())
        m_anim->start();
}

void Spinner::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    m_anim->stop(); // frame-driven animation stops on hide
}
