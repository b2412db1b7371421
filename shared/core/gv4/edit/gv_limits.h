#pragma once
// Keeping a document that was written elsewhere (the service, a local copy, a
// stored project) within what a film holds: at most 60 clips and 180 s of clips
// plus a shown end card. The edit operations never go past these; a document
// read from outside may, and every recompute of it would then grow with it.

#include "shared/core/gv4/model/gv_doc.h"

// What keeping a document within the limits left out.
struct GvLimitCut {
    int clipsBefore = 0;
    int clipsDropped = 0;     // clips past the 60th, or starting past the film's 180 s
    bool lastShortened = false; // the last clip kept now ends at 180 s

    bool any() const { return clipsDropped > 0 || lastShortened; }
};

// Drops the clips past the limits, with their captions and voice lines; sticker
// ranges and the cover's source follow as when clips are removed one by one. The
// clip that crosses 180 s is shortened to end there when at least 300 ms of it
// fits, else it goes too. A document within the limits is left as it is.
GvLimitCut gvKeepWithinLimits(GvDoc &doc);
