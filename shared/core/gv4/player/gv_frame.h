#pragma once
// What the preview shows at one instant of a compiled timeline: the overlay
// layers of each segment in drawing order (the layer index, built once per
// plan) and the frame description (the one or two segments on screen, the
// time shown in their media, where they are placed and, during a transition,
// the cross-fade look). Pure values; nothing here draws.

#include "shared/core/gv4/model/gv_layer.h"
#include "shared/core/gv4/model/gv_timeline.h"
#include "shared/core/gv4/player/gv_framing.h"
#include "shared/core/gv4/player/gv_xfade.h"

#include <QHash>
#include <QList>
#include <QSizeF>

#include <functional>
#include <optional>

class GvLayerIndex {
public:
    GvLayerIndex() = default;
    explicit GvLayerIndex(GvLayerPlan plan);

    const GvLayerPlan &plan() const { return m_plan; }
    // A segment's layers (times from the segment's start) by z, then plan order; empty when none.
    QList<GvLayer> of(const QString &segId) const { return m_bySeg.value(segId); }
    // The layers without a segment (film times), in the same order.
    const QList<GvLayer> &globals() const { return m_globals; }

private:
    GvLayerPlan m_plan;
    QHash<QString, QList<GvLayer>> m_bySeg;
    QList<GvLayer> m_globals;
};

// One segment as drawn in one frame.
struct GvSegDraw {
    GvSegment seg;
    qint64 local = 0; // t - seg.start; past seg.dur when t lies after the last segment
    qint64 src = 0;   // the media time shown
    std::optional<GvPlacement> placement; // none for cards
};

struct GvFrameDesc {
    qint64 t = 0;
    int w = 1080;
    int h = 1920;
    std::optional<GvSegDraw> a; // the outgoing segment during a transition
    std::optional<GvSegDraw> b; // the incoming one
    std::optional<GvXfadeLook> look; // exactly when `b` is set

    QList<GvSegDraw> segments() const;
};

struct GvSourceTime {
    bool clamped = false; // the media ran out: `source` is its last frame
    qint64 source = 0;
};

class GvFrameComposer {
public:
    using DurationOf = std::function<std::optional<qint64>(const QString &asset)>;
    using SizeOf = std::function<std::optional<QSizeF>(const QString &asset)>;

    static GvFrameDesc describeIndexed(const GvTimeline &timeline, const GvLayerIndex &index, qint64 t,
                                       const DurationOf &durationOf, const SizeOf &sizeOf);
    // A video never shows a frame later than 40 ms before its media's end.
    static GvSourceTime sourceOf(const GvSegment &seg, qint64 local, std::optional<qint64> mediaDur);
};
