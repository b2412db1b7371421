/*
 * Turns a timeline, its planned layers and their uploaded addresses into the nested map sent for
 * rendering. Layers are first split into those tied to a segment and those lying over the whole
 * film; both groups then pass through the same filter, ordering and address lookup. Positions and
 * sizes are rounded to whole numbers, and fades are limited to the span they belong to. Nothing is
 * kept between calls, so the result depends on the arguments alone.
 */
#include "shared/core/gv4/export/gv_render_plan.h"

#include "shared/core/net/errors.h"

#include <algorithm>

using ojson::List;
using ojson::Map;
using ojson::Value;

namespace {

// The upper bound is raised to 0 first because std::clamp requires low <= high. A fade of 500 in a
// span of 300 becomes 300; a negative span gives 0.
qint64 clampFade(qint64 v, qint64 hi)
{
    return std::clamp<qint64>(v, 0, std::max<qint64>(hi, 0));
}

} // namespace

Map GvRenderPlan::build(const std::optional<Covers> &covers, const GvDoc &doc, const GvFacts &facts,
                        const GvLayerPlan &plan, const GvTimeline &timeline, const QHash<QString, QString> &urls)
{
    QList<GvLayer> overlays;
    QHash<QString, QList<GvLayer>> bySeg;
    for (const GvLayer &l : plan.layers) {
        // Preview layers leave before the address lookup, so they need no upload.
        if (l.previewOnly)
            continue;
        if (l.seg)
            bySeg[*l.seg].append(l);
        else
            overlays.append(l);
    }

    List segments;
    // A segment's layers are tested against its own length, so their times count from the
    // segment's start. A segment without layers gets an empty list.
    for (const GvSegment &seg : timeline.segments)
        segments.append(segment(seg, layers(bySeg.value(seg.id), seg.dur, urls)));

    List transitions;
    // A cut is written too, with length 0 whatever its stored duration, so the list keeps one
    // entry per timeline transition.
    for (const GvTransitionSpec &t : timeline.transitions)
        transitions.append(Map{{QStringLiteral("type"), t.type}, {QStringLiteral("dur"), t.isCut() ? 0 : t.dur}});

    const GvAudioPlan &a = timeline.audio;
    List voice;
    for (const GvVoicePlan &v : a.voice)
        voice.append(Map{{QStringLiteral("url"), v.url}, {QStringLiteral("start"), v.start}, {QStringLiteral("dur"), v.dur}});
    const Map audio{{QStringLiteral("keepOriginal"), a.keepOriginal},
                    {QStringLiteral("bgm"), a.bgm ? Value(bgm(*a.bgm)) : Value()},
                    {QStringLiteral("voice"), voice},
                    {QStringLiteral("duck"), a.duck ? Value(a.duck->toJson()) : Value()}};

    Value coverValue;
    if (covers)
        coverValue = Map{{QStringLiteral("vertical"), covers->first}, {QStringLiteral("xhs"), covers->second}};

    return Map{{QStringLiteral("ratio"), doc.ratio},
               {QStringLiteral("segments"), segments},
               {QStringLiteral("transitions"), transitions},
               {QStringLiteral("overlays"), layers(overlays, timeline.total, urls)},
               {QStringLiteral("audio"), audio},
               {QStringLiteral("covers"), coverValue},
               {QStringLiteral("uses_ai"), usesAi(doc, facts)}};
}

// One AI source is enough: the captions, a single marked text, the voice-over being on, or
// generated music. Music whose id the facts do not know does not count.
bool GvRenderPlan::usesAi(const GvDoc &doc, const GvFacts &facts)
{
    if (doc.captionSource == u"ai" || doc.captionSource == u"cat_pov")
        return true;
    for (const GvText &t : doc.texts)
        if (t.ai)
            return true;
    if (doc.voice.on)
        return true;
    if (doc.music) {
        const std::optional<GrowthMusic> m = facts.musicById(doc.music->id);
        if (m && m->aiGenerated)
            return true;
    }
    return false;
}

Map GvRenderPlan::segment(const GvSegment &seg, List layerList)
{
    if (seg.kind == u"card") {
        return Map{{QStringLiteral("kind"), QStringLiteral("card")},
                   {QStringLiteral("dur"), seg.dur},
                   {QStringLiteral("card"), Map{{QStringLiteral("color"), seg.color.value_or(QStringLiteral("#15130F"))}}},
                   {QStringLiteral("layers"), layerList}};
    }
    // Any kind other than card and video is written as a photo. For a photo the in point, speed
    // and freeze are fixed at 0, 1.0 and false, whatever the segment holds.
    const bool video = seg.kind == u"video";
    Map orig = seg.orig.toJson();
    // These inserts replace the fades toJson wrote, so that neither is longer than the segment.
    orig.insert(QStringLiteral("fadeIn"), clampFade(seg.orig.fadeIn, seg.dur));
    orig.insert(QStringLiteral("fadeOut"), clampFade(seg.orig.fadeOut, seg.dur));
    return Map{{QStringLiteral("kind"), video ? QStringLiteral("video") : QStringLiteral("photo")},
               {QStringLiteral("asset"), seg.asset},
               {QStringLiteral("dur"), seg.dur},
               {QStringLiteral("in"), video ? seg.inMs : 0},
               {QStringLiteral("speed"), video ? seg.speed : 1.0},
               {QStringLiteral("freeze"), video && seg.freeze},
               {QStringLiteral("frame"), seg.frame.toJson()},
               {QStringLiteral("grade"), seg.grade ? Value(*seg.grade) : Value()},
               {QStringLiteral("orig"), orig},
               {QStringLiteral("layers"), layerList}};
}

List GvRenderPlan::layers(const QList<GvLayer> &list, qint64 limit, const QHash<QString, QString> &urls)
{
    // Indices are sorted instead of the layers themselves. The sort is stable, so equal z keeps
    // list order: z values 2, 1, 2 give the order 1, 0, 2.
    QList<qsizetype> order(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return list.at(a).z < list.at(b).z; });
    List out;
    for (qsizetype i : order) {
        const GvLayer &l = list.at(i);
        // Keeps layers that are visible for some time between 0 and limit. With a limit of 5000,
        // 4900 to 5200 stays, while 5000 to 5200 and -200 to 0 are dropped. A dropped layer needs
        // no address.
        if (l.start < l.end && l.start < limit && l.end > 0)
            out.append(layer(l, urls));
    }
    return out;
}

Map GvRenderPlan::layer(const GvLayer &l, const QHash<QString, QString> &urls)
{
    const QString url = urls.value(l.id);
    if (url.isEmpty())
        throw StateError(QStringLiteral("图层 ") + l.id + QStringLiteral(" 还没有上传地址"));
    // The span is measured from the raised start, so the fades fit what is left: a layer from -200
    // to 800 with a fade-in of 1000 is written with start 0 and fade-in 800. The end is written
    // unchanged.
    const qint64 start = std::max<qint64>(l.start, 0);
    const qint64 span = l.end - start;
    Value enter;
    if (l.enter)
        enter = Map{{QStringLiteral("dx"), gvRoundHalfAway(l.enter->dx)},
                    {QStringLiteral("dy"), gvRoundHalfAway(l.enter->dy)},
                    {QStringLiteral("dur"), l.enter->dur}};
    Value move;
    if (l.move)
        move = Map{{QStringLiteral("x1"), gvRoundHalfAway(l.move->x1)},
                   {QStringLiteral("y1"), gvRoundHalfAway(l.move->y1)},
                   {QStringLiteral("t0"), l.move->t0},
                   {QStringLiteral("dur"), l.move->dur}};
    // Width and height are at least 1: a layer 0.3 wide would round to 0 and have no area.
    return Map{{QStringLiteral("url"), url},
               {QStringLiteral("x"), gvRoundHalfAway(l.rect.x)},
               {QStringLiteral("y"), gvRoundHalfAway(l.rect.y)},
               {QStringLiteral("w"), std::max<qint64>(gvRoundHalfAway(l.rect.w), 1)},
               {QStringLiteral("h"), std::max<qint64>(gvRoundHalfAway(l.rect.h), 1)},
               {QStringLiteral("start"), start},
               {QStringLiteral("end"), l.end},
               {QStringLiteral("fadeIn"), clampFade(l.fadeIn, span)},
               {QStringLiteral("fadeOut"), clampFade(l.fadeOut, span)},
               {QStringLiteral("enter"), enter},
               {QStringLiteral("move"), move},
               {QStringLiteral("z"), l.z}};
}

Map GvRenderPlan::bgm(const GvBgmPlan &b)
{
    // An end before the start gives a span of 0, which turns both fades into 0.
    const qint64 span = std::max<qint64>(b.end - b.start, 0);
    return Map{{QStringLiteral("music_id"), b.musicId},      {QStringLiteral("in"), b.inMs},
               {QStringLiteral("start"), b.start},          {QStringLiteral("end"), b.end},
               {QStringLiteral("volume"), b.volume},        {QStringLiteral("fadeIn"), clampFade(b.fadeIn, span)},
               {QStringLiteral("fadeOut"), clampFade(b.fadeOut, span)}, {QStringLiteral("loop"), b.loop}};
}
