#pragma once
// `paintShadow`'s soft shadow for boxes that repaint on every step of an animation (the
// toasts): drawn once per size, corner, colour and pixel ratio into a picture that a small
// process-wide cache keeps, then copied. Under a painter moved only by whole pixels the copy
// is the freshly painted shadow (to a level of rounding); under a fade it fades as one piece.
// A painter that scales or turns beyond the device's pixel ratio paints it afresh.

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace kit {

void paintKeptShadow(QPainter &p, const QRectF &r, qreal radius, QColor color, QPointF offset, qreal blur,
                     int steps = 8);

// How many shadow pictures have been drawn so far (the kept ones are copied).
int keptShadowPictures();

} // namespace kit
