/*
 * Resolves a time into the segments to draw, and groups overlay layers for lookup. describeIndexed
 * holds the time inside the film, finds up to two segments covering it, and has segDraw work out
 * each one's media time and placement; a second segment also brings a transition look. Media
 * durations and sizes come from the caller's callbacks, and either callback may be empty. The
 * layer index sorts once, when constructed, so later lookups need no sorting.
 */
#include "shared/core/gv4/player/gv_frame.h"

#include <algorithm>

namespace {

using Indexed = std::pair<qsizetype, GvLayer>;

QList<GvLayer> stacked(QList<Indexed> pairs)
{
    // Equal z falls back to the plan index, so layers keep their plan order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Indexed &x, const Indexed &y) {
        return x.second.z != y.second.z ? x.second.z < y.second.z : x.first < y.first;
    });
    QList<GvLayer> out;
    out.reserve(pairs.size());
    for (Indexed &p : pairs)
        out.append(std::move(p.second));
    return out;
}

GvSegDraw segDraw(const GvTimeline &timeline, qsizetype i, qint64 local, const GvFrameComposer::DurationOf &durationOf,
                  const GvFrameComposer::SizeOf &sizeOf)
{
    const GvSegment &s = timeline.segments.at(i);
    GvSegDraw d;
    d.seg = s;
    d.local = local;
    const std::optional<qint64> mediaDur = s.kind == u"video" && durationOf ? durationOf(s.asset) : std::nullopt;
    d.src = GvFrameComposer::sourceOf(s, local, mediaDur).source;
    // Cards leave before any size is looked up, so their placement stays empty.
    if (s.kind == u"card")
        return d;
    // Stands in when the size is unknown or not positive: the media is taken to fill the canvas
    // exactly.
    double mw = 1080;
    double mh = timeline.h;
    if (sizeOf) {
        if (const std::optional<QSizeF> size = sizeOf(s.asset); size && size->width() > 0 && size->height() > 0) {
            mw = size->width();
            mh = size->height();
        }
    }
    // Height goes before width here; both are doubles, so a swap would compile unnoticed.
    d.placement = GvFraming::place(s, timeline.h, local, mh, mw);
    return d;
}

} // namespace

GvLayerIndex::GvLayerIndex(GvLayerPlan plan) : m_plan(std::move(plan))
{
    QHash<QString, QList<Indexed>> bySeg;
    QList<Indexed> globals;
    for (qsizetype i = 0; i < m_plan.layers.size(); ++i) {
        const GvLayer &l = m_plan.layers.at(i);
        if (l.seg)
            bySeg[*l.seg].append({i, l});
        else
            globals.append({i, l});
    }
    for (auto it = bySeg.begin(); it != bySeg.end(); ++it)
        m_bySeg.insert(it.key(), stacked(std::move(it.value())));
    m_globals = stacked(std::move(globals));
}

QList<GvSegDraw> GvFrameDesc::segments() const
{
    QList<GvSegDraw> out;
    if (a)
        out.append(*a);
    if (b)
        out.append(*b);
    return out;
}

GvSourceTime GvFrameComposer::sourceOf(const GvSegment &seg, qint64 local, std::optional<qint64> mediaDur)
{
    const qint64 s = seg.sourceAt(local);
    if (seg.kind == u"video" && !seg.freeze && mediaDur && *mediaDur > 0) {
        // Media of 5000 ms gives a limit of 4960: source time 4980 is held there and flagged, 4960
        // itself is not. Media under 40 ms is held at 0.
        const qint64 limit = std::max<qint64>(*mediaDur - 40, 0);
        if (limit < s)
            return {true, limit};
    }
    return {false, s};
}

GvFrameDesc GvFrameComposer::describeIndexed(const GvTimeline &timeline, const GvLayerIndex &index, qint64 t,
                                             const DurationOf &durationOf, const SizeOf &sizeOf)
{
    Q_UNUSED(index);
    GvFrameDesc d;
    // A total of 10000 allows 0 to 9999, so the film's end still falls in its last segment; an
    // empty film gives 0.
    d.t = std::clamp<qint64>(t, 0, std::max<qint64>(timeline.total - 1, 0));
    d.w = 1080;
    d.h = timeline.h;
    const QList<GvSegment> &segs = timeline.segments;
    if (segs.isEmpty())
        return d;
    qsizetype ia = -1;
    qsizetype ib = -1;
    for (qsizetype i = 0; i < segs.size(); ++i) {
        const GvSegment &s = segs.at(i);
        if (s.start <= d.t && d.t < s.start + s.dur) {
            // List order decides the roles: the first match is outgoing, the second incoming, and
            // further matches are ignored.
            if (ia < 0) {
                ia = i;
            } else {
                ib = i;
                break;
            }
        }
    }
    // In a gap or past the end, the last listed segment already started is kept; if none has
    // started, the first is used, and its local time is negative.
    if (ia < 0) {
        ia = 0;
        for (qsizetype i = 0; i < segs.size(); ++i) {
            if (segs.at(i).start <= d.t)
                ia = i;
        }
    }
    const GvSegment &a = segs.at(ia);
    d.a = segDraw(timeline, ia, d.t - a.start, durationOf, sizeOf);
    if (ib >= 0) {
        const GvSegment &b = segs.at(ib);
        d.b = segDraw(timeline, ib, d.t - b.start, durationOf, sizeOf);
        const QString type =
            ia < timeline.transitions.size() ? timeline.transitions.at(ia).type : QStringLiteral("fade");
        // Both segments cover d.t, so this overlap is at least 1 ms: a ending at 5000 and b
        // starting at 4500 give 500.
        const double progress = GvXfade::progressAt(d.t, b.start, a.start + a.dur - b.start);
        d.look = GvXfade::look(type, timeline.h, progress);
    }
    return d;
}
