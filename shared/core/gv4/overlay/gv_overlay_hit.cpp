/*
 * Answers what the overlay shows at a point or for an owner, working from each layer's ink box
 * moved to its offset at the given time. A layer counts from its start through its end, both
 * included. The layout bounds use plain rectangles instead, so they do not change when a
 * measurement arrives.
 */
#include "shared/core/gv4/overlay/gv_overlay_hit.h"

#include "shared/core/gv4/overlay/gv_ink_bounds.h"

QRectF GvOverlayHit::inkAt(const GvLayer &layer, qint64 t)
{
    // An element measured as drawing nothing also falls back on its full rectangle.
    const QRectF local = GvInkBounds::localOf(layer).value_or(QRectF(0, 0, layer.rect.w, layer.rect.h));
    return local.translated(layer.offsetAt(t));
}

const GvLayer *GvOverlayHit::layerAt(const QList<GvLayer> &layers, QPointF point, qint64 t, double tolerance)
{
    const GvLayer *best = nullptr;
    for (const GvLayer &l : layers) {
        if (!l.target || t < l.start || t > l.end)
            continue;
        const QRectF r = inkAt(l, t);
        const bool inside = r.left() - tolerance <= point.x() && point.x() < r.right() + tolerance &&
                            r.top() - tolerance <= point.y() && point.y() < r.bottom() + tolerance;
        if (inside && (!best || l.z >= best->z))
            best = &l;
    }
    // Points into the caller's list, so it is good only while that list is unchanged.
    return best;
}

std::optional<QRectF> GvOverlayHit::boundsOf(const QList<GvLayer> &layers, const QString &owner, qint64 t)
{
    std::optional<QRectF> out;
    for (const GvLayer &l : layers) {
        if (l.target != owner || t < l.start || t > l.end)
            continue;
        const QRectF r = inkAt(l, t);
        out = out ? out->united(r) : r;
    }
    return out;
}

std::optional<QRectF> GvOverlayHit::layoutBoundsOf(const QList<GvLayer> &layers)
{
    std::optional<QRectF> out;
    for (const GvLayer &l : layers) {
        if (l.target != u"cover:title" || l.start > 0 || l.end < 0)
            continue;
        const QRectF r(l.offsetAt(0), QSizeF(l.rect.w, l.rect.h));
        out = out ? out->united(r) : r;
    }
    return out;
}
