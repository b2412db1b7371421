#pragma once
// A control whose owner builds it again when it is tapped (the owner keeps the value) is a new
// widget each time, so its own motion would never be seen. The tapped control leaves its place
// and old value here; the control built in that place takes them at its first paint and moves
// from there.

#include <QtGlobal>

#include <optional>

class QWidget;

namespace kit {

// `control` was tapped while showing `from`.
void leaveTapped(const QWidget *control, qreal from);
// The value the tapped control showed, when `control` stands where it stood (same window, object
// name and place) and shows another value, `now`; given once.
std::optional<qreal> takeTapped(const QWidget *control, qreal now);

} // namespace kit
