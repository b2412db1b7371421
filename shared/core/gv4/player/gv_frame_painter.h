#pragma once
// Pure pixel steps of the preview frame: the cross-fade looks combining the
// outgoing and incoming segment pictures, and the blurred background copy of a
// contain placement. Works on images, on any thread.

#include "shared/core/gv4/player/gv_xfade.h"

#include <QImage>

class QPainter;

class GvFramePainter {
public:
    // A and B are the two segment pictures at canvas size; the result is the combined frame.
    static QImage composite(const GvXfadeLook &look, const QImage &a, const QImage &b);
    // The same on pictures of any common size (a display's physical pixels): the look's canvas
    // columns, offsets and radii scaled to it. At canvas size it is `composite`.
    static QImage compositeAt(const GvXfadeLook &look, const QImage &a, const QImage &b);
    // The look drawn straight onto `p` (over what it holds, as drawing the composite would),
    // with the pictures at any common size; no image is made. The looks that work on the composite
    // itself, the opening circle's mask and the zoom's far enlargement work on `a` in place, so `a`
    // is the caller's to give up. Pixels as the raster engine draws the look (the circle's mask
    // within one step of alpha on the edges of its table's entries).
    static void compositeOnto(QPainter &p, const GvXfadeLook &look, QImage &a, const QImage &b);
    // A Gaussian blur with clamped edges (sigma in pixels), on premultiplied ARGB.
    static QImage blur(const QImage &image, double sigma = 26);
};
