#pragma once
// Small helpers for painted controls whose look eases between two states
// (chips, segments, row and batch buttons, list rows): an ease-out-cubic
// `Tween` and one that jumps while its control is off the screen.

#include "desktop/kit/base/tween.h"
#include "desktop/theme/motion_curves.h"

#include <QEasingCurve>
#include <QWidget>

namespace ease_look {

inline Tween *fade(QWidget *owner, int ms)
{
    auto *t = new Tween(owner, ms);
    t->setEasing(motion::curve(motion::Curve::easeOutCubic));
    return t;
}

// Eases to the look `on` while `control` is on the screen; jumps there otherwise.
inline void follow(Tween *t, const QWidget *control, bool on)
{
    if (control->isVisible())
        t->to(on ? 1 : 0);
    else
        t->jump(on ? 1 : 0);
}

} // namespace ease_look
