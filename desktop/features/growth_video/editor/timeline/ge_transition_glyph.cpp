/*
 * Draws a small pictogram for a transition type with QPainter. The widget stores a type and a
 * colour, and its paint event passes both to the static painter, which can also be called directly
 * with another painter and box. That painter compares the type string branch by branch, measures
 * from the box's own corner and restores the painter's state at the end. The setters ask for a
 * repaint only when the value differs.
 */
#include "desktop/features/growth_video/editor/timeline/ge_transition_glyph.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// The line P→Q and two head strokes 4 px back along it and 3 px to either side.
void geGlyphArrow(QPainter &p, QPointF from, QPointF to)
{
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    p.drawLine(from, to);
    if (len <= 0)
        return;
    // u points along the line and n is u turned a quarter. From (10, 5) to (20, 5), u is (1, 0)
    // and n is (0, 1), so the head strokes end at (16, 8) and (16, 2). A zero length has returned
    // by now, which keeps the division valid.
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    p.drawLine(to, to - 4 * u + 3 * n);
    p.drawLine(to, to - 4 * u - 3 * n);
}

} // namespace

GeTransitionGlyph::GeTransitionGlyph(std::optional<QString> type, QColor color, QWidget *parent)
    : QWidget(parent), m_type(std::move(type)), m_color(color)
{
    // Clicks and hovers reach the widget underneath, so a glyph laid on a button does not block
    // it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GeTransitionGlyph::setType(const std::optional<QString> &type)
{
    if (type == m_type)
        return;
    m_type = type;
    update();
}

void GeTransitionGlyph::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void GeTransitionGlyph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_type, m_color);
}

void GeTransitionGlyph::paint(QPainter &p, const QRectF &box, const std::optional<QString> &type, const QColor &color)
{
    const qreal W = box.width(), H = box.height();
    if (W <= 0 || H <= 0)
        return;
    p.save();
    p.translate(box.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QColor tint = color;
    tint.setAlphaF(color.alphaF() * 0.28);

    // The drawing is at most 1.5 times as wide as it is high and sits centred: a 60 × 24 box gives
    // w = 36 and o = 12, a 36 × 24 box gives w = 36 and o = 0.
    const qreal w = std::min(W, 1.5 * H);
    const qreal o = (W - w) / 2;
    const QRectF a(o + 0.18 * w, 0.24 * H, 0.3 * w, 0.52 * H);
    const QRectF b(o + 0.52 * w, 0.24 * H, 0.3 * w, 0.52 * H);
    const QRectF c(o + 0.28 * w, 0.2 * H, 0.44 * w, 0.6 * H);
    const qreal cx = W / 2, cy = H / 2;
    const QPointF centre(cx, cy);
    const auto filledDot = [&](qreal r) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(centre, r, r);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
    };
    const auto tinted = [&](const QRectF &r) { p.fillRect(r, tint); };
    const auto pair = [&] {
        p.drawRect(a);
        p.drawRect(b);
    };

    if (!type) {
        pair();
        filledDot(2.2);
    } else if (*type == u"cut") {
        pair();
        p.drawLine(QPointF(cx, 0.14 * H), QPointF(cx, 0.86 * H));
    } else if (*type == u"fade") {
        // Each frame moves 4 px towards the other: at w = 36 the 1.44 px gap between them becomes
        // an overlap of 6.56 px.
        p.drawRect(a.translated(4, 0));
        const QRectF moved = b.translated(-4, 0);
        tinted(moved);
        p.drawRect(moved);
    } else if (*type == u"fadeblack") {
        pair();
        filledDot(4);
    } else if (*type == u"fadewhite") {
        pair();
        p.drawEllipse(centre, 4.0, 4.0);
    } else if (*type == u"slideleft" || *type == u"slideright") {
        p.drawRect(c);
        const qreal l = c.left() + 0.18 * c.width(), r = c.left() + 0.82 * c.width();
        if (*type == u"slideleft")
            geGlyphArrow(p, QPointF(r, cy), QPointF(l, cy));
        else
            geGlyphArrow(p, QPointF(l, cy), QPointF(r, cy));
    } else if (*type == u"slideup") {
        p.drawRect(c);
        geGlyphArrow(p, QPointF(cx, 0.7 * H), QPointF(cx, 0.3 * H));
    } else if (*type == u"slidedown") {
        p.drawRect(c);
        geGlyphArrow(p, QPointF(cx, 0.3 * H), QPointF(cx, 0.7 * H));
    } else if (*type == u"wipeleft" || *type == u"wiperight") {
        const qreal half = c.width() / 2;
        tinted(*type == u"wipeleft" ? QRectF(c.left(), c.top(), half, c.height())
                                    : QRectF(c.left() + half, c.top(), half, c.height()));
        p.drawRect(c);
        p.drawLine(QPointF(c.center().x(), c.top()), QPointF(c.center().x(), c.bottom()));
    } else if (*type == u"circleopen") {
        p.drawRect(c);
        const qreal r = 0.32 * c.height();
        p.drawEllipse(c.center(), r, r);
    } else if (*type == u"zoomin") {
        p.drawRect(c);
        const QSizeF inner(0.45 * c.width(), 0.45 * c.height());
        p.drawRect(QRectF(c.center() - QPointF(inner.width() / 2, inner.height() / 2), inner));
    } else {
        // A type without a branch above gets the bare large frame.
        p.drawRect(c);
    }
    p.restore();
}
