#pragma once
// Motion as it runs once its event has come: the running animation's duration and eased value,
// held against the written duration and the cubic Bézier its curve's name stands for. The
// reference solves the Bézier on its own, so a curve of a like name but another shape fails.

#include <QAbstractAnimation>
#include <QEasingCurve>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantAnimation>

#include <functional>

namespace mewstead::test {

struct Bezier {
    qreal x1, y1, x2, y2;
};

inline constexpr Bezier kLinear{0.0, 0.0, 1.0, 1.0};
inline constexpr Bezier kEaseOut{0.0, 0.0, 0.58, 1.0};
inline constexpr Bezier kEaseInOut{0.42, 0.0, 0.58, 1.0};
inline constexpr Bezier kEaseOutCubic{0.215, 0.61, 0.355, 1.0};
inline constexpr Bezier kEaseInOutCubic{0.645, 0.045, 0.355, 1.0};
inline constexpr Bezier kEaseInCubic{0.55, 0.055, 0.675, 0.19};

// The y of the cubic Bézier from (0, 0) to (1, 1) at the point whose x is `x`, by bisection.
inline qreal bezierAt(Bezier b, qreal x)
{
    const auto at = [](qreal p1, qreal p2, qreal s) { return 3 * p1 * s * (1 - s) * (1 - s) + 3 * p2 * s * s * (1 - s) + s * s * s; };
    qreal lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        const qreal mid = (lo + hi) / 2;
        (at(b.x1, b.x2, mid) < x ? lo : hi) = mid;
    }
    return at(b.y1, b.y2, (lo + hi) / 2);
}

// What a piece's motion is once its event has come: its duration and its eased value by progress.
struct Seen {
    int ms = -1;
    std::function<qreal(qreal)> eased;
};

// The running animation under `root` lasting `ms`, as seen; none when no such animation runs.
inline Seen runningUnder(QObject *root, int ms)
{
    for (QVariantAnimation *a : root->findChildren<QVariantAnimation *>())
        if (a->state() == QAbstractAnimation::Running && a->duration() == ms) {
            const QEasingCurve c = a->easingCurve();
            return {a->duration(), [c](qreal t) { return c.valueForProgress(t); }};
        }
    return {};
}

// The animation under `root` that runs or has run (the event loop may have drawn a control built
// again before a test looks at it); the last such one, or none.
inline QVariantAnimation *runOrRunning(QObject *root)
{
    QVariantAnimation *found = nullptr;
    for (QVariantAnimation *a : root->findChildren<QVariantAnimation *>())
        if (a->state() == QAbstractAnimation::Running || a->currentTime() > 0)
            found = a;
    return found;
}

// Empty when `seen` runs for `ms` on `curve`; otherwise what differs.
inline QString differs(const Seen &seen, int ms, Bezier curve)
{
    if (seen.ms != ms)
        return QStringLiteral("runs %1 ms, want %2").arg(seen.ms).arg(ms);
    if (!seen.eased)
        return QStringLiteral("no curve");
    for (int i = 0; i <= 10; ++i) {
        const qreal x = i / 10.0;
        const qreal want = bezierAt(curve, x);
        if (qAbs(seen.eased(x) - want) >= 1e-6)
            return QStringLiteral("at %1: %2, want %3").arg(x).arg(seen.eased(x)).arg(want);
    }
    return {};
}

} // namespace mewstead::test

Q_DECLARE_METATYPE(mewstead::test::Bezier)
