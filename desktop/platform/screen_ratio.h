#pragma once
// The device pixel ratio of the sharpest screen, at least 1 (1 without a GUI
// application): what a picture kept for drawing is decoded for, so that it is
// sharp on every screen the window may move to.

#include <QtGlobal>

qreal sharpestScreenRatio();
