/*
 * Draws a dashed rounded border by turning it into plain polylines first. outline() flattens the
 * rounded rectangle into one closed line, dashes() walks that line by length and cuts it into
 * pieces, and paint() strokes each piece with a solid pen. The dash pattern therefore lives in the
 * geometry, not in the pen, and runs on around the corners without restarting at a side.
 */
#include "desktop/kit/paint/pc_dashed_border_painter.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

QPolygonF PcDashedBorderPainter::outline(const QSizeF &size) const
{
    // A stroke is centred on its path, so the path moves in by half the width to keep the ink
    // inside the size. A size of 100 x 40 with stroke 1 gives a rectangle at 0.5, 0.5 of 99 x 39.
    const qreal half = strokeWidth / 2;
    const QRectF r(half, half, std::max<qreal>(0, size.width() - strokeWidth),
                   std::max<qreal>(0, size.height() - strokeWidth));
    if (r.width() <= 0 || r.height() <= 0) // a box narrower than the stroke: the flat rectangle still strokes
        return QPolygonF{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()};
    // Half the shorter side is the limit, where two corner arcs meet: radius 8 on a 99 x 10
    // rectangle becomes 5.
    const qreal rad = std::clamp<qreal>(radius, 0, std::min(r.width(), r.height()) / 2);
    QPainterPath path;
    path.moveTo(r.left() + rad, r.top());
    path.lineTo(r.right() - rad, r.top());
    // Qt counts arc angles counter-clockwise from three o'clock, so starting at 90 with a sweep of
    // -90 runs clockwise from the top of the corner to its right side.
    if (rad > 0)
        path.arcTo(QRectF(r.right() - 2 * rad, r.top(), 2 * rad, 2 * rad), 90, -90);
    path.lineTo(r.right(), r.bottom() - rad);
    if (rad > 0)
        path.arcTo(QRectF(r.right() - 2 * rad, r.bottom() - 2 * rad, 2 * rad, 2 * rad), 0, -90);
    path.lineTo(r.left() + rad, r.bottom());
    if (rad > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * rad, 2 * rad, 2 * rad), 270, -90);
    path.lineTo(r.left(), r.top() + rad);
    if (rad > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * rad, 2 * rad), 180, -90);
    path.closeSubpath();
    const QList<QPolygonF> polys = path.toSubpathPolygons();
    return polys.isEmpty() ? QPolygonF() : polys.first();
}

QList<QPolygonF> PcDashedBorderPainter::dashes(const QSizeF &size) const
{
    const QPolygonF line = outline(size);
    if (line.size() < 2)
        return {};
    // Without a positive period nextStart would not move forward, so the whole outline is returned
    // as one piece.
    if (dash + gap <= 0)
        return {line};
    QList<QPolygonF> out;
    const qreal period = dash + gap;
    qreal walked = 0;    // length along the outline up to the start of segment i
    qreal nextStart = 0; // where the next dash begins
    QPolygonF current;
    bool inDash = false;
    qreal dashEnd = 0;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QLineF seg(line[i], line[i + 1]);
        const qreal len = seg.length();
        if (len <= 0)
            continue;
        qreal pos = walked;
        const qreal segEnd = walked + len;
        while (pos < segEnd) {
            // With dash 4 and gap 3, dashes start at 0, 7, 14 and so on. If a segment ends at 9,
            // the dash from 7 takes that end point, stays open, and is closed at 11 on the next
            // segment, bent around the joint.
            if (!inDash) {
                if (nextStart >= segEnd)
                    break;
                pos = std::max(pos, nextStart);
                current = QPolygonF{seg.pointAt((pos - walked) / len)};
                inDash = true;
                dashEnd = nextStart + dash;
                nextStart += period;
            }
            if (dashEnd <= segEnd) {
                current << seg.pointAt((dashEnd - walked) / len);
                // A dash length of 0 closes where it opens, so it is dropped and only the gap
                // advances.
                if (dash > 0)
                    out << current;
                inDash = false;
                pos = dashEnd;
            } else {
                current << seg.p2();
                pos = segEnd;
            }
        }
        walked = segEnd;
    }
    if (inDash && current.size() > 1)
        out << current; // the last dash, cut at the outline's end
    return out;
}

void PcDashedBorderPainter::paint(QPainter &p, const QSizeF &size) const
{
    p.save();
    QPen pen(color, strokeWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (const QPolygonF &d : dashes(size))
        p.drawPolyline(d);
    p.restore();
}
