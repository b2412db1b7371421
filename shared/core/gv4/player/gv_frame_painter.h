#pragma once
// Pure pixel steps of the preview frame: the cross-fade looks combining the
// outgoing and incoming segment pictures, and the blurred background copy of a
// contain placement. Works on images, on any thread.

#include "shared/core/gv4/player/gv_xfade.h"

#include <QImage>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

class QPainter;

// How a frame-size step is drawn: whole on this thread, or in bands of rows at once, each
// band `chunk` rows at a time. The raster engine hands a draw of 96 rows or more to its own
// pool in pieces and waits for them, so draws from several threads queue behind one another
// there (and one thread's draw waits on the pool's): a band draws at most 64 rows at a time,
// all on its own thread.
struct GvRowSplit {
    int jobs = 1;
    int chunk = 0; // 0: whole
    static constexpr int kChunk = 64;
    static GvRowSplit inBands(int n) { return {std::max(n, 1), kChunk}; }
    bool whole() const { return chunk == 0; }
    int chunkOf(int height) const { return chunk > 0 ? chunk : std::max(height, 1); }
};

class GvFramePainter {
public:
    // A and B are the two segment pictures at canvas size; the result is the combined frame.
    static QImage composite(const GvXfadeLook &look, const QImage &a, const QImage &b);
    // The same on pictures of any common size (a display's physical pixels): the look's canvas
    // columns, offsets and radii scaled to it. At canvas size it is `composite`.
    static QImage compositeAt(const GvXfadeLook &look, const QImage &a, const QImage &b);
    // The look drawn straight onto `p` (over what it holds, as drawing the composite would),
    // with the pictures at any common size; no image is made. The looks that work on the composite
    // itself, the opening circle's mask and the zoom's far enlargement may work on `a` in place, so
    // `a` is the caller's to give up. Pixels as the raster engine draws the look (the circle's mask
    // within one step of alpha on the edges of its table's entries). Onto a plain painter on an
    // image (no transform, clip or opacity) the opening circle is drawn in one pass over the
    // pixels, and it and the fades as `split` says (the same pixels).
    static void compositeOnto(QPainter &p, const GvXfadeLook &look, QImage &a, const QImage &b, GvRowSplit split = {});
    // The rows [first, end) of A that `compositeOnto` reads for `look` on pictures of `size` (the
    // zoom only the middle it enlarges; the other looks all).
    static std::pair<int, int> rowsOfA(const GvXfadeLook &look, QSize size);
    // `height` rows in `n` bands of whole rows, [first, end) each, top to bottom.
    static std::vector<std::pair<int, int>> bands(int height, int n);
    // Each job at once, the first on this thread, the others on the pool's; returns once all have
    // finished (then throws the first exception any threw).
    static void runAll(const std::vector<std::function<void()>> &jobs);
    // A Gaussian blur with clamped edges (sigma in pixels), on premultiplied ARGB.
    static QImage blur(const QImage &image, double sigma = 26);
};
