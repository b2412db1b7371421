#pragma once
// The one conversion of a wheel event into a scroll delta in logical pixels,
// positive toward the user (down and right): the pixel delta when the device
// gives one (trackpads), else the angle delta at `notchPx` a notch (50 unless
// the caller moves further per notch, as the timeline does).

#include <QPointF>

class QWheelEvent;

inline constexpr double kGeWheelNotchPx = 50;

QPointF geWheelDelta(const QWheelEvent *e, double notchPx = kGeWheelNotchPx);
