#pragma once
// What assistive tools hear of a tap control (an `Interactive`): the role its kind names
// ("button", "check", "toggle", "radio", "tile"), its accessible name, unavailable while it has no
// handler, ticked from its "checked" property (a radio from "selected"), selected from "selected"
// where it has one. A press through the tools activates it as Space does.

class QWidget;

namespace kit {

// Marks `control` for the interface above. Call it before naming the control: naming may already
// build (and keep) its accessible interface.
void announceAs(QWidget *control, const char *kind);

} // namespace kit
