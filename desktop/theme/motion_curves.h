#pragma once
// The curves motion runs on, by the names the program's looks are written in: each is the
// cubic Bézier that name stands for (ease-out-cubic is (0.215, 0.61, 0.355, 1), ease-in-out
// (0.42, 0, 0.58, 1)...), not Qt's polynomial of a like name (`QEasingCurve::OutCubic` is
// 1 − (1 − t)³, another curve). Every animation takes its curve from here.

#include <QEasingCurve>

namespace motion {

enum class Curve {
    linear,
    ease,           // the page's CSS "ease": (0.25, 0.1, 0.25, 1)
    easeIn,         // (0.42, 0, 1, 1)
    easeOut,        // (0, 0, 0.58, 1)
    easeInOut,      // (0.42, 0, 0.58, 1)
    easeInCubic,    // (0.55, 0.055, 0.675, 0.19)
    easeOutCubic,   // (0.215, 0.61, 0.355, 1)
    easeInOutCubic, // (0.645, 0.045, 0.355, 1)
    easeOutBack,    // (0.175, 0.885, 0.32, 1.275): overshoots, then settles
};

// The curve, built once.
const QEasingCurve &curve(Curve c);
// The curve's value at progress `t` (0 to 1).
qreal ease(Curve c, qreal t);

} // namespace motion
