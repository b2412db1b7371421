/*
 * Turns a moment inside a transition into numbers a painter can use, all for a frame 1080 wide and
 * h high. Progress runs backwards, from 1 when the overlap starts to 0 when it ends, and the look
 * chosen by type is computed from that alone. Nothing is stored, so equal inputs give equal looks.
 */
#include "shared/core/gv4/player/gv_xfade.h"

#include <algorithm>
#include <cmath>

// The edges must differ, since their distance is the divisor.
double gvSmoothstep(double e0, double e1, double x)
{
    const double u = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

std::array<double, 3> GvXfadeMix::bgRgb() const
{
    if (!bgLuma)
        return {0, 0, 0};
    return GvXfade::tvYuvToRgb(*bgLuma);
}

double GvXfadeRadial::radius() const
{
    const double c = h / 2;
    return std::sqrt(c * c + 540.0 * 540.0);
}

std::pair<QList<double>, QList<double>> GvXfadeRadial::gradient() const
{
    QList<double> values;
    QList<double> stops;
    // Stops must strictly ascend, so one that clamps onto its predecessor is dropped.
    auto add = [&](double r) {
        r = std::clamp(r, 0.0, 1.0);
        if (!stops.isEmpty() && r <= stops.last())
            return;
        stops.append(r);
        values.append(gvSmoothstep(0, 1, r + p));
    };
    add(0);
    // Outside this range the ramp misses the disc, so the two end stops describe a constant.
    if (p > -1 && p < 1) {
        for (int i = 0; i <= 48; ++i) {
            const double c = i / 48.0 - p;
            if (c > 0 && c < 1)
                add(c);
        }
    }
    add(1);
    return {values, stops};
}

double GvXfade::progressAt(qint64 t, qint64 start, qint64 overlap)
{
    // Without an overlap the progress jumps at start, which also avoids dividing by zero.
    if (overlap < 1)
        return t < start ? 1 : 0;
    return std::clamp(1.0 - double(t - start) / double(overlap), 0.0, 1.0);
}

QString GvXfade::ffmpegName(const QString &type)
{
    return type == u"cut" ? QStringLiteral("fade") : type;
}

std::array<double, 3> GvXfade::tvYuvToRgb(int luma)
{
    // The result is not clamped: luma 0 gives a red of about -20.4.
    const double y = (luma - 16) * 1.1643835616438356;
    return {y - 1.792741, y + 0.213249 + 0.532909, y - 2.112402};
}

GvXfadeLook GvXfade::look(const QString &type, int h, double progress)
{
    const QString n = ffmpegName(type);
    const double P = std::clamp(progress, 0.0, 1.0);
    auto trunc = [](double v) { return int(std::trunc(v)); };
    if (n == u"fadeblack" || n == u"fadewhite") {
        const double s1 = gvSmoothstep(0.8, 1, P);
        const double s2 = gvSmoothstep(0.2, 1, P);
        // The three weights sum to 1; at P = 0.5 they are about 0, 0.34 and 0.66.
        return GvXfadeMix{1080, h, s1 * P, (1 - s2) * (1 - P), (1 - s1) * P + s2 * (1 - P),
                          n == u"fadeblack" ? 0 : 255};
    }
    if (n == u"wipeleft")
        return GvXfadeWipe{1080, h, true, std::min(trunc(P * 1080) + 1, 1080)};
    if (n == u"wiperight")
        return GvXfadeWipe{1080, h, false, std::min(trunc((1 - P) * 1080) + 1, 1080)};
    if (n == u"slideleft") {
        // The two pictures stay 1080 apart: P = 0.75 gives e = -810 and offsets -270 and 810.
        const int e = trunc(-P * 1080);
        return GvXfadeSlide{1080, h, -1080 - e, 0, -e, 0};
    }
    if (n == u"slideright") {
        const int e = trunc(P * 1080);
        return GvXfadeSlide{1080, h, 1080 - e, 0, -e, 0};
    }
    if (n == u"slideup") {
        const int g = trunc(-P * h);
        return GvXfadeSlide{1080, h, 0, -h - g, 0, -g};
    }
    if (n == u"slidedown") {
        const int g = trunc(P * h);
        return GvXfadeSlide{1080, h, 0, h - g, 0, -g};
    }
    if (n == u"circleopen")
        return GvXfadeRadial{1080, h, (P - 0.5) * 3};
    if (n == u"zoomin")
        return GvXfadeZoom{1080, h, gvSmoothstep(0.5, 1, P), gvSmoothstep(0, 0.5, P)};
    // Cuts and unknown types also end here.
    return GvXfadeMix{1080, h, P, 1 - P, 0, std::nullopt};
}
