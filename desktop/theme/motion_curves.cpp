#include "desktop/theme/motion_curves.h"

#include <array>
#include <cmath>

namespace motion {

namespace {

struct Bezier {
    double x1, y1, x2, y2;
};

// Indexed by `Curve`; linear is the straight line.
constexpr std::array<Bezier, 9> kCurves{{
    {0.0, 0.0, 1.0, 1.0},
    {0.25, 0.1, 0.25, 1.0},
    {0.42, 0.0, 1.0, 1.0},
    {0.0, 0.0, 0.58, 1.0},
    {0.42, 0.0, 0.58, 1.0},
    {0.55, 0.055, 0.675, 0.19},
    {0.215, 0.61, 0.355, 1.0},
    {0.645, 0.045, 0.355, 1.0},
    {0.175, 0.885, 0.32, 1.275},
}};

double cubic(double p1, double p2, double s)
{
    const double r = 1 - s;
    return 3 * p1 * s * r * r + 3 * p2 * s * s * r + s * s * s;
}

// The curve's y where its x is `x`: Newton's steps from x, bisection where they stall. Qt's own
// Bézier solver is off by up to 2e-4 where a control point sits on an edge.
double solve(const Bezier &b, double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double err = cubic(b.x1, b.x2, s) - x;
        if (std::abs(err) < 1e-12)
            return cubic(b.y1, b.y2, s);
        const double r = 1 - s;
        const double slope = 3 * b.x1 * r * r + 6 * (b.x2 - b.x1) * s * r + 3 * (1 - b.x2) * s * s;
        if (std::abs(slope) < 1e-9)
            break;
        s -= err / slope;
        if (s < 0 || s > 1)
            break;
    }
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        (cubic(b.x1, b.x2, s) < x ? lo : hi) = s;
    }
    return cubic(b.y1, b.y2, (lo + hi) / 2);
}

template <size_t I>
qreal solved(qreal x)
{
    return solve(kCurves[I], x);
}

template <size_t I>
QEasingCurve custom()
{
    QEasingCurve c;
    c.setCustomType(&solved<I>);
    return c;
}

} // namespace

const QEasingCurve &curve(Curve c)
{
    static const std::array<QEasingCurve, 9> curves{
        QEasingCurve(QEasingCurve::Linear), custom<1>(), custom<2>(), custom<3>(), custom<4>(),
        custom<5>(), custom<6>(), custom<7>(), custom<8>(),
    };
    return curves[size_t(c)];
}

qreal ease(Curve c, qreal t)
{
    return curve(c).valueForProgress(t);
}

} // namespace motion
