#pragma once
// The timeline's painters, pure functions over a QPainter: the lanes (ruler,
// clips with thumbnails, junctions, end card, hook tag, add button, texts, data
// stickers, music, voice lines, the reorder mark and the snap guide) and the
// playhead. They read only what they are given.

#include "desktop/features/growth_video/editor/timeline/ge_timeline_geom.h"

#include <QSet>
#include <QString>
#include <optional>

#include <QPixmap>

class GvTimelineImages;
class QPainter;

// The text lanes as last painted, kept by a widget between paints: a paint whose texts, scale,
// scroll, width, pixel ratio, text selection and hover are the same copies them (a clip trimmed
// before a stack of hundreds of texts left them as they were, and drew them all again).
struct GeTextBand {
    QPixmap pixmap;
    // What a text lane draws of one text (its limits and clip are for drags).
    struct Text {
        QString id, role, text;
        qint64 start = 0, end = 0;
        int row = 0;
        bool ai = false, speak = false;
        bool operator==(const Text &) const = default;
    };
    struct Key {
        QList<Text> texts;
        int textY = 0, dataY = 0, width = 0;
        double pxPerMs = 0, scroll = 0;
        qreal dpr = 0;
        std::optional<QString> selected, hovered;
        int epoch = -1;
        const void *face = nullptr;
        bool operator==(const Key &) const = default;
    };
    std::optional<Key> key;
    int paints = 0; // how many times the band was painted rather than copied
};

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
    // Where the text lanes are kept (none: painted every time).
    GeTextBand *textBand = nullptr;
};

// Paints the lanes over a widget `width` wide, clipped to the lane area.
void geTrackPaint(QPainter &p, const GeTrackPaint &in, int width);
// The playhead line and handle at `x` over a widget `width` × `height`; nothing left of the lanes or past the edge.
void gePlayheadPaint(QPainter &p, double x, int width, int height);
// The timeline's selection of a session selection; none for hook, end card and nothing.
std::optional<GvTimelineSelection> geTimelineSelOf(const std::optional<GeSel> &sel);
