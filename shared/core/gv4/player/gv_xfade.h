#pragma once
// The cross-fade looks of the transitions: how the outgoing picture A and the
// incoming picture B are combined at a progress (1 shows only A, 0 only B).
// The arithmetic follows the rendering service's xfade filter of the same
// names (integer truncations, smoothstep curves, a luma-only background in
// limited-range BT.709), so the preview and the rendered video agree.

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <variant>

struct GvXfadeMix {
    int w = 1080;
    int h = 1920;
    double a = 1;
    double b = 0;
    double bg = 0;
    std::optional<int> bgLuma; // none: a plain mix
    std::array<double, 3> bgRgb() const;
};

struct GvXfadeWipe {
    int w = 1080;
    int h = 1920;
    bool aLeft = true;
    int split = 0; // columns 0 .. split - 1 show A when aLeft, else B
};

struct GvXfadeSlide {
    int w = 1080;
    int h = 1920;
    int ax = 0;
    int ay = 0;
    int bx = 0;
    int by = 0;
};

struct GvXfadeRadial {
    int w = 1080;
    int h = 1920;
    double p = 0;
    double radius() const;
    // (alpha values, stops) of A's mask from the centre out.
    std::pair<QList<double>, QList<double>> gradient() const;
};

struct GvXfadeZoom {
    int w = 1080;
    int h = 1920;
    double zoom = 1;
    double mix = 1;
};

using GvXfadeLook = std::variant<GvXfadeMix, GvXfadeWipe, GvXfadeSlide, GvXfadeRadial, GvXfadeZoom>;

double gvSmoothstep(double e0, double e1, double x);

class GvXfade {
public:
    static double progressAt(qint64 t, qint64 start, qint64 overlap);
    static QString ffmpegName(const QString &type);
    static GvXfadeLook look(const QString &type, int h, double progress);
    static std::array<double, 3> tvYuvToRgb(int luma);
};
