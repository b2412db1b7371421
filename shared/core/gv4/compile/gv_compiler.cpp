/*
 * Turns an edited document into a timeline: segments with start times, the transitions between
 * them, the audio plan and the free texts. `timing` comes first, since it fixes the durations,
 * overlaps and starts that `compile` copies into the segments. Entry j of the transitions and
 * overlaps belongs to the junction between items j and j + 1, and a visible end card is the last
 * item, after the clips.
 */
#include "shared/core/gv4/compile/gv_compiler.h"

#include "shared/core/gv4/model/gv_const.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_facts.h"

#include <algorithm>

namespace {

const QStringList &transitionTypes()
{
    static const QStringList types{
        QStringLiteral("cut"), QStringLiteral("fade"), QStringLiteral("fadeblack"), QStringLiteral("fadewhite"),
        QStringLiteral("slideleft"), QStringLiteral("slideright"), QStringLiteral("slideup"),
        QStringLiteral("slidedown"), QStringLiteral("wipeleft"), QStringLiteral("wiperight"),
        QStringLiteral("circleopen"), QStringLiteral("zoomin")};
    return types;
}

// The width is fixed at 1080; a ratio not listed here gets 1920.
int canvasHeight(const QString &ratio)
{
    if (ratio == u"1:1")
        return 1080;
    if (ratio == u"3:4")
        return 1440;
    return 1920;
}

GvSlots slotsOf(const GvDoc &doc, const GvFacts &facts)
{
    return facts.slotsFor(doc.clips, doc.style.language);
}

} // namespace

// The middle of the overlap: if the next item starts at 2500 and overlaps by 500, the junction is
// at 2750.
double GvTiming::junctionAt(qsizetype j) const
{
    return double(starts.at(j + 1)) + double(overlaps.at(j)) / 2.0;
}

qint64 GvCompiler::hookEndOf(const GvDoc &doc)
{
    if (!doc.hook || !doc.hook->hasText() || doc.clips.isEmpty())
        return 0;
    // A first clip of 2000 gives 1800, one of 5000 is held to 3000. Zero, returned above, means
    // there is no hook.
    return std::clamp<qint64>(doc.clips.first().dur - 200, 1200, 3000);
}

// Picks by precedence: the clip's own transition if its type is known, the fade into the end card,
// the chapter flash of the "hud" pack, then the pack's default. An unknown type falls through as
// if none were set.
GvTransitionSpec GvCompiler::_resolve(const GvDoc &doc, qsizetype j, const GvSlots &slots)
{
    const GvClip &clip = doc.clips.at(j);
    if (clip.transition && transitionTypes().contains(clip.transition->type)) {
        if (clip.transition->isCut())
            return {QStringLiteral("cut"), 0};
        return {clip.transition->type, clip.transition->dur};
    }
    // `timing` asks about the last clip only when an end card follows. Returning here also keeps
    // the `j + 1` lookup below within the clips.
    if (j == doc.clips.size() - 1)
        return {QStringLiteral("fade"), 500};
    if (doc.style.pack == u"hud") {
        const auto next = slots.constFind(doc.clips.at(j + 1).id);
        if (next != slots.cend() && next->chapter && !next->chapter->isEmpty())
            return {QStringLiteral("fadewhite"), 300};
    }
    return GvConst::packTransition(doc.style.pack);
}

GvTiming GvCompiler::timing(const GvDoc &doc, const GvFacts &facts, const std::optional<GvSlots> &given)
{
    GvTiming t;
    if (doc.clips.isEmpty())
        return t;
    t.withEndCard = doc.endCard.visible();
    for (const GvClip &c : doc.clips)
        t.durs.append(c.dur);
    if (t.withEndCard)
        t.durs.append(doc.endCard.dur);
    const GvSlots slots = given ? *given : slotsOf(doc, facts);

    const qsizetype junctions = t.durs.size() - 1;
    for (qsizetype j = 0; j < junctions; ++j) {
        GvTransitionSpec spec = _resolve(doc, j, slots);
        if (!spec.isCut()) {
            // A transition may take two fifths of the shorter neighbour, but never less than 100:
            // between 1000 and 3000 a fade of 500 becomes 400, and beside an item of 200 the limit
            // of 80 is raised to 100.
            const qint64 limit = std::min(t.durs.at(j), t.durs.at(j + 1)) * 2 / 5;
            const qint64 dur = std::max<qint64>(100, std::min(spec.dur, limit));
            if (dur != spec.dur)
                spec = {spec.type, dur};
            t.hasTransitions = true;
        }
        t.transitions.append(spec);
    }
    // Needs a pass of its own, as `hasTransitions` is final only after the loop above. With
    // nothing but cuts no items overlap; a single real transition makes every cut overlap by 33.
    for (const GvTransitionSpec &s : t.transitions)
        t.overlaps.append(!t.hasTransitions ? 0 : (s.isCut() ? 33 : s.dur));

    // Each item starts before the previous one ends, by their overlap: durations 3000 and 2000
    // with an overlap of 500 give starts 0 and 2500 and a total of 4500.
    t.starts.append(0);
    for (qsizetype k = 1; k < t.durs.size(); ++k)
        t.starts.append(t.starts.at(k - 1) + t.durs.at(k - 1) - t.overlaps.at(k - 1));
    t.total = t.starts.last() + t.durs.last();
    t.hookEnd = hookEndOf(doc);
    return t;
}

GvTimeline GvCompiler::compile(const GvDoc &doc, const GvFacts &facts, const QString &engine)
{
    GvTimeline tl;
    tl.w = 1080;
    tl.h = canvasHeight(doc.ratio);
    tl.fps = 30;
    // Without clips `timing` returns empty lists, so stop before anything indexes them.
    if (doc.clips.isEmpty()) {
        tl.audio.keepOriginal = doc.keepOriginal;
        return tl;
    }
    // Worked out once and handed to `timing`, so transitions and segments rest on the same slots.
    const GvSlots slots = slotsOf(doc, facts);
    const GvTiming t = timing(doc, facts, slots);

    int photos = 0;
    for (qsizetype i = 0; i < doc.clips.size(); ++i) {
        const GvClip &c = doc.clips.at(i);
        const bool video = c.kind == u"video";
        GvSegment s;
        s.id = c.id;
        s.asset = c.asset;
        s.dur = c.dur;
        s.start = t.starts.at(i);
        // Any kind other than "video" is treated as a photo, with the trim, speed and freeze
        // settings neutralised.
        s.kind = video ? QStringLiteral("video") : QStringLiteral("photo");
        s.inMs = video ? c.inMs : 0;
        s.speed = video ? c.speed : 1.0;
        s.freeze = video && c.freeze;
        const bool contain = c.frame.fit == u"contain";
        s.frame.fit = contain ? QStringLiteral("contain") : QStringLiteral("cover");
        s.frame.x = c.frame.x;
        s.frame.y = c.frame.y;
        s.frame.zoom = contain ? 1.0 : c.frame.zoom;
        // Only a photo that fills the frame pans; a contained one also has its zoom reset to 1.
        s.frame.motion = (!video && !contain && c.frame.motion == u"pan") ? QStringLiteral("pan") : QStringLiteral("none");
        if (video) {
            s.frame.panDir = 1;
        } else {
            // Direction alternates over photos alone: photo, video, photo gives 1, 1, -1.
            s.frame.panDir = photos % 2 == 0 ? 1 : -1;
            ++photos;
        }
        if (doc.style.pack == u"film")
            s.grade = QStringLiteral("film");
        s.orig.volume = c.volume;
        s.orig.fadeIn = c.fadeIn;
        s.orig.fadeOut = c.fadeOut;
        // A frozen video is silent even when its volume is above zero.
        s.orig.on = doc.keepOriginal && video && !c.freeze && c.volume > 0;
        s.hookEnd = i == 0 ? t.hookEnd : 0;
        const auto slot = slots.constFind(c.id);
        if (slot != slots.cend())
            s.slots = *slot;
        tl.segments.append(std::move(s));
    }
    if (t.withEndCard) {
        GvSegment card;
        card.id = QStringLiteral("endcard");
        card.kind = QStringLiteral("card");
        // `timing` appended the card after the clips, so the last entries are its own.
        card.start = t.starts.last();
        card.dur = t.durs.last();
        card.orig.volume = 1.0;
        card.orig.on = false;
        card.color = QStringLiteral("#15130F");
        tl.segments.append(std::move(card));
    }
    tl.total = t.total;
    tl.transitions = t.transitions;
    tl.audio = _audioPlan(doc, facts, t, engine);
    for (const GvText &x : doc.texts) {
        if (x.role == u"free")
            tl.globalTexts.append(x.id);
    }
    return tl;
}
