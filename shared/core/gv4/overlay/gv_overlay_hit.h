#pragma once
// Hit testing on the overlay by what is really drawn: a layer's ink (else its
// rectangle) at a time, the layer under a point, and the bounds of everything
// one document item draws. Reads the ink caches and never paints.

#include "shared/core/gv4/model/gv_layer.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

class GvOverlayHit {
public:
    // The layer's ink in canvas coordinates at `t`.
    static QRectF inkAt(const GvLayer &layer, qint64 t);
    // The top-most layer with an owner whose ink, grown by `tolerance`, holds the point
    // (left and top edges inside, right and bottom outside); the highest z wins, then the later one.
    static const GvLayer *layerAt(const QList<GvLayer> &layers, QPointF point, qint64 t, double tolerance = 0);
    static std::optional<QRectF> boundsOf(const QList<GvLayer> &layers, const QString &owner, qint64 t);
    // The union of the cover title's layout rectangles at time 0.
    static std::optional<QRectF> layoutBoundsOf(const QList<GvLayer> &layers);
};
