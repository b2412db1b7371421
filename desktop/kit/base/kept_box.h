#pragma once
// Rounded boxes drawn from kept pictures of their edges. Qt's antialiased raster of a long thin
// outline is slow (a form's card of 525 x 497 took 0.5 ms for its 1-px outline alone), yet a box
// of one look has the same corners at every size, its straight edges repeat along their length
// and its middle is one plain colour. So a small box of the look (2 reach + 1 px square) is
// painted once into a picture per layer (a fill, a bar, an outline) and pixel ratio, which a small
// process-wide cache keeps; a box of any size takes its four edges from those pictures, stretched
// along their length, fills its middle plain and paints its four corners afresh, each as a box of
// the picture's size clipped to that corner (or copies them too, `keptCorners`). The layers are
// composed apart, in their order, so each pixel is laid as painting afresh lays it: the corners
// are that very painting, the edges and the middle the same blend of the same pixels (the tests
// bound them to a level of rounding; on the machines they ran on, they were exact). A painter
// that scales beyond a whole pixel ratio, turns, fades, composes otherwise than over or sits
// between pixels, and a box too small to gain by it (under 8,192 px: a segment of a choice),
// paint afresh.

#include "desktop/kit/base/box_paint.h"

#include <QByteArray>
#include <QColor>

#include <functional>

class QPainter;
class QRect;

namespace kit {

struct SlicedLook {
    // Every input that changes a pixel of `paint`, bit for bit.
    QByteArray key;
    // How far in from each side (logical px) the corners and edges reach: every pixel further in
    // is `middle`, and along an edge every pixel past a corner is the same.
    int reach = 0;
    // How far in the straight edges differ from the middle (at most `reach`; 0: as far).
    int edge = 0;
    int layers = 1;
    // The corners copied from the pictures too, not painted afresh: faster (a painted corner
    // costs about what a small box does), but a partly covered corner pixel composed from a
    // picture over nothing may differ from painting afresh by a level in a channel.
    bool keptCorners = false;
    // What the first layer leaves in the middle (invalid: nothing); no later layer reaches it.
    QColor middle;
    // Paints layer `layer` of the box over `rect`. It may be asked for a corner only, under a
    // clip it must keep (intersect its own clips with it).
    std::function<void(QPainter &p, const QRect &rect, int layer)> paint;
};

// `look` over `rect`, from its kept slices where it can, else each layer painted afresh.
void paintSliced(QPainter &p, const QRect &rect, const SlicedLook &look);

// What `paintBox` paints, from kept slices (`kit::Box` paints this way).
void paintKeptBox(QPainter &p, const QRect &rect, const BoxLook &look);

// A rounded bar (a scroll bar's thumb) as `drawRoundedRect` fills it with `color`, antialiased:
// its two ends painted afresh, the straight length between them filled plain (a tall thin shape
// costs the raster a pass a row).
void paintRoundedBar(QPainter &p, const QRect &rect, const QColor &color, qreal radius);

// How many slice pictures have been drawn so far (the kept ones are copied).
int keptBoxPictures();

} // namespace kit
