#pragma once
// The growth editor timeline's geometry, without widgets: the lane layout of a
// model, the view transform (scale in px per ms, horizontal scroll, the first
// automatic fit, zooming about an anchor), the ruler's step and labels, the
// clip labels, the element under a point, the reorder slot and snapping.
//
// x(t) = t × pxPerMs + 64 − scroll; the column left of x = 64 holds the cover
// tile and the lane labels. Every clamp goes through gvClampInt/gvClampDouble,
// which never fail on crossed bounds.

#include "shared/core/gv4/timeline/gv_timeline_model.h"

#include <QPointF>
#include <QString>
#include <optional>

// Lane tops and the full height of the lanes of one model.
struct GeTimelineLay {
    static constexpr int kLabelW = 64;
    static constexpr int kRulerH = 24;
    int mainY = 30;
    int textY = 99;
    int dataY = 0;
    int musicY = 0;
    int voiceY = 0;
    int height = 0;

    int mainCentre() const { return mainY + 31; }
    static GeTimelineLay of(int textRows, int dataRows);
    static GeTimelineLay of(const GvTimelineModel &model) { return of(model.textRows, model.dataRows); }
    bool operator==(const GeTimelineLay &) const = default;
};

// The view transform of the timeline.
struct GeDeskTimelineState {
    static constexpr double kMinPxPerMs = 0.02;
    static constexpr double kMaxPxPerMs = 0.4;

    double pxPerMs = 0.08;
    double scroll = 0;
    int viewWidth = 800;
    bool fitted = false;

    double x(double t) const { return t * pxPerMs + GeTimelineLay::kLabelW - scroll; }
    double t(double x) const { return (x - GeTimelineLay::kLabelW + scroll) / pxPerMs; }
    // The film, the add button and free space after it.
    double contentW(qint64 total) const { return double(total) * pxPerMs + 44 + 120; }
    double maxScroll(qint64 total) const;
    void clampScroll(qint64 total);
    // One layout at `width`: stores it, fits once when the film has a length, clamps the scroll.
    void layout(int width, qint64 total);
    // The whole film in the view; nothing with a total of 0.
    void fit(qint64 total);
    // Scales by `factor` keeping the time under `anchorX` (default: the lane area's centre) in place.
    void zoomBy(double factor, qint64 total, std::optional<double> anchorX = std::nullopt);
    // Adds to the scroll and clamps it.
    void scrollBy(double dx, qint64 total);
    bool operator==(const GeDeskTimelineState &) const = default;
};

// The ruler's tick step in ms: the first of 0.5, 1, 2, 5 s at least 56 px long, else 5 s.
qint64 geRulerStep(double pxPerMs);
// The label of a tick at `t` under the step `step`.
QString geTickLabel(qint64 t, qint64 step);
// The first and last tick of the ruler over a view `width` wide.
std::pair<qint64, qint64> geRulerTicks(const GeDeskTimelineState &s, qint64 step);
// Where the music is drawn to: cut short where a non-looping source runs out.
qint64 geMusicDrawnEnd(const GvTrackMusic &music);
// "1 · 3s", "2 · 4.5s · 2×", "3 · 2.4s · 0.5× · 定格".
QString geClipLabel(const GvTrackClip &clip);
// The name of a data-sticker kind (none for an unknown kind), and the same with the kind itself
// for an unknown one (the lane, the cover's chips, the data tab).
std::optional<QString> geStickerLabel(const QString &kind);
QString geStickerName(const QString &kind);

enum class GeTlPart {
    none,
    ruler,
    clipBody,
    clipLeft,
    clipRight,
    textBody,
    textLeft,
    textRight,
    musicBody,
    musicLeft,
    musicRight,
    junction,
    add,
    endCard,
    hook,
    data,
    voice,
    empty,
};
QString geTlPartName(GeTlPart part);

// What lies under a point: its part and the index of the model item it concerns (−1: none).
struct GeTlHit {
    GeTlPart part = GeTlPart::none;
    int index = -1;
    QString clipId;
    QString textId;

    bool isText() const { return part == GeTlPart::textBody || part == GeTlPart::textLeft || part == GeTlPart::textRight; }
    bool isClip() const { return part == GeTlPart::clipBody || part == GeTlPart::clipLeft || part == GeTlPart::clipRight; }
    bool isMusic() const
    {
        return part == GeTlPart::musicBody || part == GeTlPart::musicLeft || part == GeTlPart::musicRight;
    }
    bool sameAs(const GeTlHit &o) const { return part == o.part && clipId == o.clipId && textId == o.textId; }
};

GeTlHit geHitAt(const GvTimelineModel &model, const GeTimelineLay &lay, const GeDeskTimelineState &s, bool hasHook,
                QPointF p);
// The reorder slot at film time `t`: how many leading clips have their midpoint at or before it.
int geDropIndex(const GvTimelineModel &model, double t);
// The film time the reorder mark of slot `i` stands at.
qint64 geDropTime(const GvTimelineModel &model, int i);
// `v` rounded, then snapped to the nearest target within 8 px unless `off` or no targets.
std::pair<qint64, std::optional<GvSnapTarget>> geSnapMs(double v, const QList<GvSnapTarget> &targets, double pxPerMs,
                                                        bool off);
