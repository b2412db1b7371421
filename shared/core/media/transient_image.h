#pragma once
// A picture of a few megabytes used for a moment and let go (the stage's
// entrance cover) or kept for a while (the growth frame's kept grounds): its
// memory is a mapping of its own, on transparent huge pages where the system
// has them, so that it goes back to the system when the last copy of the image
// goes, and a fresh one costs a few faults of 2 MiB rather than one per 4 KiB.
// From the heap, a window-sized picture stayed resident once freed, and on this
// virtual machine a fresh one faulted in page by page took some 20 ms (the
// growth frame's 8-MiB ground, 4.5 to 5 ms). Its pixels start at zero
// (transparent). Where there is no such mapping (not Linux) it is an ordinary
// image, cleared. A mapping is taken in whole huge pages: for a picture under a
// few megabytes an ordinary image wastes less.

#include <QImage>
#include <QSize>

QImage transientImage(QSize deviceSize, QImage::Format format);
