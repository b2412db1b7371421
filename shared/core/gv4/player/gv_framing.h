#pragma once
// Where a segment's photo or video lies on the 1080-wide canvas: filling it
// around a focal point (with zoom and, for photos, a slow pan), or shown whole
// over a blurred, enlarged copy of itself. Pure.

#include "shared/core/gv4/model/gv_timeline.h"

#include <QRectF>
#include <QSize>
#include <optional>

struct GvPlacement {
    QRectF rect; // where the picture is drawn, canvas pixels; may reach past the canvas
    std::optional<QRectF> blur; // contain only: the blurred copy behind it
};

class GvFraming {
public:
    static GvPlacement place(const GvSegment &seg, int h, qint64 local, double mediaHeight, double mediaWidth);
    static GvPlacement cover(int h, std::optional<double> pan, int panDir, double x, double y, double mediaHeight,
                             double mediaWidth, double zoom);
    static GvPlacement contain(int h, double mediaHeight, double mediaWidth);
    // The scaled media's size (width, height).
    static QSize coverSize(int h, bool panning, double mediaWidth, double mediaHeight, double zoom);
    static double panProgress(qint64 local, qint64 dur);
};
