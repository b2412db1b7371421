/*
 * Builds each icon's outline by name, then strokes it through a painter scaled from the 24-unit
 * grid to the node's box. pcStrokeIcon only stores the name and colour in a paint callback; the
 * outline is rebuilt on each paint by paintStrokeIcon. Curves that must be circular go through
 * arcToPoint, which continues from the path's current point.
 */
#include "desktop/features/storefront/renderer/pc_stroke_icons.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace pc {

// Finds the centre on the chord's perpendicular bisector, then sweeps between the two end angles.
// For the loudspeaker's wave, (16.5, 9.5) to (16.5, 14.5) with radius 3.5, k is about 0.98, the
// centre about (14.05, 12) and the sweep about 91 degrees, bulging right.
void arcToPoint(QPainterPath &path, const QPointF &to, qreal radius, bool clockwise)
{
    const QPointF from = path.currentPosition();
    const QPointF half = (from - to) / 2;
    const qreal d2 = half.x() * half.x() + half.y() * half.y();
    // Coinciding ends would make k below divide by zero.
    if (d2 == 0 || radius <= 0) {
        path.lineTo(to);
        return;
    }
    // A radius too short for the chord grows to half the chord, as SVG does.
    qreal r = radius;
    // After this r * r may round to just under d2, so the root below is clamped at 0 to keep it
    // from becoming NaN.
    if (d2 > r * r)
        r = std::sqrt(d2);
    // The centre on the side that makes the arc the shorter one in the asked direction.
    const qreal k = std::sqrt(std::max<qreal>(0, (r * r - d2) / d2));
    const qreal sign = clockwise ? 1 : -1; // the small arc: large-arc flag 0
    const QPointF mid = (from + to) / 2;
    const QPointF centre(mid.x() + sign * k * half.y(), mid.y() - sign * k * half.x());
    const qreal a1 = std::atan2(from.y() - centre.y(), from.x() - centre.x());
    const qreal a2 = std::atan2(to.y() - centre.y(), to.x() - centre.x());
    qreal sweep = a2 - a1; // screen angles grow clockwise (y downward)
    // Both angles come from atan2, so their difference can point the wrong way round. The cart's
    // handle runs from pi to 0: -pi becomes +pi, a half circle over the top.
    if (clockwise && sweep < 0)
        sweep += 2 * std::numbers::pi;
    if (!clockwise && sweep > 0)
        sweep -= 2 * std::numbers::pi;
    // Qt's angles grow counter-clockwise on the screen, in degrees.
    const qreal toDeg = 180 / std::numbers::pi;
    path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -a1 * toDeg, -sweep * toDeg);
}

namespace stroke_impl {

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath p;
    bool first = true;
    for (const QPointF &pt : points) {
        if (first)
            p.moveTo(pt);
        else
            p.lineTo(pt);
        first = false;
    }
    p.closeSubpath();
    return p;
}

} // namespace stroke_impl

QPainterPath strokeIconPath(const QString &name)
{
    using stroke_impl::polygon;
    if (name == u"speaker") {
        QPainterPath p = polygon({{5, 10}, {5, 14}, {8, 14}, {13, 18}, {13, 6}, {8, 10}});
        // The arc starts at the current point, so the wave needs its own start after the closed
        // polygon.
        p.moveTo(16.5, 9.5);
        arcToPoint(p, {16.5, 14.5}, 3.5, true);
        return p;
    }
    if (name == u"wechat")
        return polygon({{5, 6}, {19, 6}, {19, 15.5}, {10.5, 15.5}, {6.5, 18.5}, {6.5, 15.5}, {5, 15.5}});
    if (name == u"cart") {
        QPainterPath p = polygon({{6.5, 8.5}, {17.5, 8.5}, {16.7, 19}, {7.3, 19}});
        p.moveTo(9.5, 8.5);
        p.lineTo(9.5, 7.5);
        arcToPoint(p, {14.5, 7.5}, 2.5, true);
        p.lineTo(14.5, 8.5);
        return p;
    }
    if (name == u"top") {
        QPainterPath p;
        p.moveTo(12, 18);
        p.lineTo(12, 6.5);
        p.moveTo(7.5, 11);
        p.lineTo(12, 6.5);
        p.lineTo(16.5, 11);
        return p;
    }
    if (name == u"phone") {
        QPainterPath p;
        p.moveTo(8.2, 4.8);
        p.lineTo(10.1, 8.4);
        p.lineTo(8.5, 10);
        arcToPoint(p, {14, 15.5}, 10, false);
        p.lineTo(15.6, 13.9);
        p.lineTo(19.2, 15.8);
        p.lineTo(18.4, 18.7);
        p.cubicTo({18.2, 19.3}, {17.6, 19.7}, {17, 19.6});
        p.cubicTo({10.6, 19}, {5, 13.4}, {4.4, 7});
        p.cubicTo({4.3, 6.4}, {4.7, 5.8}, {5.3, 5.6});
        p.closeSubpath();
        return p;
    }
    if (name == u"cats") {
        QPainterPath p;
        p.addEllipse(QPointF(12, 15.6), 3, 3.6);
        for (const QPointF &c : {QPointF(6.8, 11.2), QPointF(9.8, 7.6), QPointF(14.2, 7.6), QPointF(17.2, 11.2)})
            p.addEllipse(c, 1.5, 1.5);
        return p;
    }
    // An empty path tells paintStrokeIcon to draw nothing.
    return {};
}

qreal strokeIconWidth(const QString &name)
{
    return name == u"top" ? 1.6 : 1.5;
}

void paintStrokeIcon(QPainter &p, const QRectF &box, const QString &name, const QColor &color)
{
    const QPainterPath path = strokeIconPath(name);
    if (path.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    p.scale(box.width() / 24, box.height() / 24);
    // The pen is in grid units and scales with the painter: 1.5 in a 20-pixel box draws 1.25
    // pixels wide.
    QPen pen(color, strokeIconWidth(name), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

NodeP pcStrokeIcon(const QString &name, qreal size, const QColor &color)
{
    NodeP n = custom(size, size, [name, color](QPainter &p, const QRectF &r) { paintStrokeIcon(p, r, name, color); });
    n->tag = QStringLiteral("stroke-") + name;
    return n;
}

} // namespace pc
