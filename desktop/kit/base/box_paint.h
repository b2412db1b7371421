#pragma once
// What `kit::Box` paints, for a view that keeps pictures of its boxes: a picture drawn with it
// holds the box's very pixels.

#include "desktop/kit/base/kit_paint.h"

class QPainter;
class QRect;

namespace kit {

// `look` over a widget's `rect`, as `Box::paintEvent` draws it.
void paintBox(QPainter &p, const QRect &rect, const BoxLook &look);

} // namespace kit
