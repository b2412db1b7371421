/*
 * Works out where an element's ink lands for a given anchor and ratio, and from that the
 * corrections a gesture needs. clampCenter() and snap() both measure the rectangle from inkAt()
 * against the canvas, while the ratio limits come straight from the geometry at rest. No call
 * changes the struct, so they may come in any order.
 */
#include "shared/core/gv4/session/gv_drag_geom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The shift along one axis that keeps [lo, hi] on [0, size]; a span longer than the
// canvas may hang over both edges but never leaves a gap.
double axisShift(double lo, double hi, double size)
{
    // On a canvas of 1080, [-20, 300] shifts by 20 and [900, 1100] by -20, while [-50, 1200]
    // already covers it and stays.
    if (hi - lo <= size) {
        if (lo < 0)
            return -lo;
        if (hi > size)
            return size - hi;
        return 0;
    }
    if (lo > 0)
        return -lo;
    if (hi < size)
        return size - hi;
    return 0;
}

} // namespace

QRectF GvDragGeom::inkAt(QPointF p, double r) const
{
    const QPointF tl = p + (ink.topLeft() - anchor) * r;
    const QPointF br = p + (ink.bottomRight() - anchor) * r;
    return QRectF(tl, br);
}

QPointF GvDragGeom::clampCenter(QPointF p, double r) const
{
    const QRectF box = inkAt(p, r);
    return p + QPointF(axisShift(box.left(), box.right(), canvas.width()),
                       axisShift(box.top(), box.bottom(), canvas.height()));
}

GvSnapResult GvDragGeom::snap(QPointF p, double r, double distance) const
{
    const QPointF c = inkAt(p, r).center();
    const double ex = canvas.width() / 2 - c.x();
    const double ey = canvas.height() / 2 - c.y();
    GvSnapResult out;
    // The comparison is strict, so a distance of 0 never snaps, and each axis snaps on its own.
    out.snappedX = std::abs(ex) < distance;
    out.snappedY = std::abs(ey) < distance;
    out.point = p + QPointF(out.snappedX ? ex : 0, out.snappedY ? ey : 0);
    return out;
}

double GvDragGeom::maxRatioAt(QPointF p) const
{
    double a = std::numeric_limits<double>::infinity();
    // A side limits the ratio only if the ink reaches past the anchor there, which also keeps the
    // divisor above 0. With the anchor at 540, ink from 340 and p.x 100, the limit is 100 / 200 =
    // 0.5.
    if (ink.left() - anchor.x() < 0)
        a = std::min(a, p.x() / (anchor.x() - ink.left()));
    if (ink.right() - anchor.x() > 0)
        a = std::min(a, (canvas.width() - p.x()) / (ink.right() - anchor.x()));
    if (ink.top() - anchor.y() < 0)
        a = std::min(a, p.y() / (anchor.y() - ink.top()));
    if (ink.bottom() - anchor.y() > 0)
        a = std::min(a, (canvas.height() - p.y()) / (ink.bottom() - anchor.y()));
    return std::max(a, 0.0);
}

double GvDragGeom::handleRatio(double r) const
{
    if (r <= 1)
        return r;
    // The limit is taken at the resting place and is at least 1, so ink already over an edge is
    // not forced to shrink.
    const double m = std::max(maxRatioAt(anchor), 1.0);
    return std::min(r, m);
}

double GvDragGeom::maxRatioToFit() const
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double byW = ink.width() > 0 ? canvas.width() / ink.width() : inf;
    const double byH = ink.height() > 0 ? canvas.height() / ink.height() : inf;
    return std::min(byW, byH);
}
