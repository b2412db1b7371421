/*
 * Turns a media size, a canvas height and framing settings into canvas-pixel rectangles. `place`
 * picks between `cover`, which fills the canvas, and `contain`, which shows the whole picture over
 * an enlarged copy; `cover` and `coverSize` share `scaledSize`, so both work from the same scaled
 * size. Nothing is kept between calls. Media width and height must be above zero, as both are
 * divided by.
 */
#include "shared/core/gv4/player/gv_framing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

double roundAway(double x)
{
    return std::round(x); // halves away from zero
}

// The scaled size in whole pixels, kept as reals: a picture the facts size 1 × 10^9 is
// 10^12 pixels tall when it covers the canvas, past what an int holds.
std::pair<double, double> scaledSize(int h, bool panning, double mediaWidth, double mediaHeight, double zoom)
{
    // The larger ratio fills both sides. A 1920 × 1080 picture on h = 1920 gives max(0.5625,
    // 1.778), so 3413 × 1920. A pan adds 12 %, which leaves room to move on the tight side too.
    const double k = std::max(1080.0 / mediaWidth, double(h) / mediaHeight) * std::max(zoom, 1.0)
        * (panning ? 1.12 : 1.0);
    return {std::max<double>(roundAway(mediaWidth * k), 1080), std::max<double>(roundAway(mediaHeight * k), h)};
}

} // namespace

GvPlacement GvFraming::place(const GvSegment &seg, int h, qint64 local, double mediaHeight, double mediaWidth)
{
    const GvSegFrame &f = seg.frame;
    if (f.fit != u"cover")
        return contain(h, mediaHeight, mediaWidth);
    // An empty `pan` means a still picture, while 0 means a pan at its start, already 12 % larger.
    std::optional<double> pan;
    if (f.motion == u"pan" && seg.kind == u"photo")
        pan = panProgress(local, seg.dur);
    return cover(h, pan, f.panDir, f.x, f.y, mediaHeight, mediaWidth, f.zoom);
}

double GvFraming::panProgress(qint64 local, qint64 dur)
{
    // With no duration the pan is at its end, and nothing is divided by zero.
    if (dur < 1)
        return 1;
    return std::clamp(double(local) / double(dur), 0.0, 1.0);
}

QSize GvFraming::coverSize(int h, bool panning, double mediaWidth, double mediaHeight, double zoom)
{
    const auto [w, hh] = scaledSize(h, panning, mediaWidth, mediaHeight, zoom);
    // Converting a double past int's range is undefined, so it is capped first.
    constexpr double kMax = std::numeric_limits<int>::max();
    return {int(std::min(w, kMax)), int(std::min(hh, kMax))};
}

GvPlacement GvFraming::cover(int h, std::optional<double> pan, int panDir, double x, double y, double mediaHeight,
                             double mediaWidth, double zoom)
{
    const double xc = std::clamp(x, 0.0, 1.0);
    const double yc = std::clamp(y, 0.0, 1.0);
    const auto [W, H] = scaledSize(h, pan.has_value(), mediaWidth, mediaHeight, zoom);
    double ox = 0;
    double oy = 0;
    if (!pan) {
        // Centres the focal point, then stops at the edges: W = 3413 and xc = 0.5 give 1166.5,
        // rounded to 1167, within 0 to 2333.
        ox = roundAway(std::clamp(xc * W - 540.0, 0.0, W - 1080.0));
        oy = roundAway(std::clamp(yc * H - h / 2.0, 0.0, H - h));
    } else {
        const double m = std::clamp(*pan, 0.0, 1.0);
        const double s = panDir < 0 ? -1.0 : 1.0;
        // Starts centred and moves towards the focal point; the shift is at most half the spare
        // width, so the canvas stays covered. `panDir` flips only this axis.
        ox = (W - 1080) / 2 + (W - 1080) * (xc - 0.5) * s * m;
        oy = (H - h) / 2 + (H - h) * (yc - 0.5) * m;
    }
    return {QRectF(QPointF(-ox, -oy), QPointF(W - ox, H - oy)), std::nullopt};
}

GvPlacement GvFraming::contain(int h, double mediaHeight, double mediaWidth)
{
    // `fw` is the width at full canvas height, `fh` the height at full canvas width. The smaller
    // of each pair fits inside, the larger covers: 1920 × 1080 on h = 1920 shows 1080 × 608 over a
    // 3413 × 1920 copy.
    const double fw = roundAway(h * mediaWidth / mediaHeight);
    const double fh = roundAway(mediaHeight * 1080.0 / mediaWidth);
    const double rw = std::min(fw, 1080.0);
    const double rh = std::min(double(h), fh);
    const double bw = std::max(fw, 1080.0);
    const double bh = std::max(double(h), fh);
    GvPlacement p;
    p.rect = QRectF((1080 - rw) / 2, (h - rh) / 2, rw, rh);
    p.blur = QRectF(-(bw - 1080) / 2, -(bh - h) / 2, bw, bh);
    return p;
}
