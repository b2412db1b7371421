#pragma once
// The captions of the review stage, drawn the way the composed film carries
// them: a pure painter, so it works on screen and offscreen alike.

#include <QString>

class QImage;
class QPainter;
class QRectF;
class QSize;

namespace review {

// Draws `line` (its label already stripped) in `style` ("karaoke", "stroke", "bar",
// any other: the plain look; "none" draws nothing) into the stage `stage`, the
// karaoke chunk lit by `tMs` of a clip that plays `effMs`.
void paintCaptions(QPainter &p, const QRectF &stage, const QString &line, const QString &style, qint64 tMs,
                   qint64 effMs);

// A fast Gaussian-like blur of `image` of about `sigma` px at `size` (downscaled, a few
// box passes, scaled back to `size`).
QImage blurred(const QImage &image, const QSize &size, double sigma);

} // namespace review
