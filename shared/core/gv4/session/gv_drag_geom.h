#pragma once
// The geometry of a text, sticker or hook dragged or scaled on the preview
// canvas, as it was when the gesture began: its ink is kept inside the
// picture, its ink's centre snaps to the picture's centre lines, and its growth
// is limited. Lengths in canvas pixels (1080 wide).

#include <QPointF>
#include <QRectF>
#include <QSizeF>

struct GvSnapResult {
    QPointF point;
    bool snappedX = false;
    bool snappedY = false;
};

struct GvDragGeom {
    QPointF anchor; // the centre at rest, about which the element scales
    QRectF ink;     // the ink at rest, else the layer rectangle
    QSizeF canvas;

    // The ink with the anchor moved to `p` and scaled by `r` about it.
    QRectF inkAt(QPointF p, double r) const;
    QPointF clampCenter(QPointF p, double r) const;
    GvSnapResult snap(QPointF p, double r, double distance) const;
    // The largest ratio at which the ink stays inside the canvas around `p` (never below 0).
    double maxRatioAt(QPointF p) const;
    double handleRatio(double r) const;
    double maxRatioToFit() const;
};
