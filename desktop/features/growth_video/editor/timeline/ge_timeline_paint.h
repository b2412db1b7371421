#pragma once
// The timeline's painters, pure functions over a QPainter: the lanes (ruler,
// clips with thumbnails, junctions, end card, hook tag, add button, texts, data
// stickers, music, voice lines, the reorder mark and the snap guide) and the
// playhead. They read only what they are given.

#include "desktop/features/growth_video/editor/timeline/ge_timeline_geom.h"

#include <QSet>
#include <QString>
#include <optional>

class GvTimelineImages;
class QPainter;

struct GeTrackPaint {
    const GvTimelineModel *model = nullptr;
    GeTimelineLay lay;
    GeDeskTimelineState view;
    GvTimelineImages *images = nullptr; // none: no thumbnails
    std::optional<GvTimelineSelection> sel;
    bool hookSelected = false;
    bool endCardSelected = false;
    bool hasHook = false;
    std::optional<QString> failedClip;
    GeTlHit hover;
    QSet<QString> voiceFailed;
    // A running reorder: the dragged clip, its slot and the pointer's x.
    std::optional<QString> reorderClip;
    int dropIndex = -1;
    double pointerX = 0;
    // The running drag's snap hit.
    std::optional<qint64> snapTime;
};

// Paints the lanes over a widget `width` wide, clipped to the lane area.
void geTrackPaint(QPainter &p, const GeTrackPaint &in, int width);
// The playhead line and handle at `x` over a widget `width` × `height`; nothing left of the lanes or past the edge.
void gePlayheadPaint(QPainter &p, double x, int width, int height);
// The timeline's selection of a session selection; none for hook, end card and nothing.
std::optional<GvTimelineSelection> geTimelineSelOf(const std::optional<GeSel> &sel);
