/*
 * Turns the compiled timeline, its document and the facts into flat tracks in film time, and
 * answers hit, drag and snap questions on the result. `build` places the clips first, because
 * captions and stickers are positioned through them; spoken lines are then derived from the placed
 * texts, and the fingerprints come last, from the finished tracks. Overlapping neighbours meet at
 * a junction in the middle of their overlap, and the visible spans between junctions serve as
 * limits for captions, stickers, hit tests and snapping. `docTextTime` undoes the caption
 * placement of `build`, so the two must change together.
 */
#include "shared/core/gv4/timeline/gv_timeline_model.h"

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/gv4/model/gv_timeline.h"
#include "shared/core/text/text.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kMinClipMs = 300;
constexpr qint64 kMaxStillMs = 30000;
constexpr qint64 kMaxFilmMs = 180000;
constexpr qint64 kMaxTrackMs = 2147483648LL;
constexpr qint64 kFrameMs = 33;

// A length in seconds from the service as whole ms, none past a track's reach.
std::optional<qint64> trackMs(double seconds)
{
    const double ms = seconds * 1000;
    // Not-a-number, infinite and negative lengths count as unknown. The cap below is applied while
    // the value is still a double, so the conversion to an integer cannot overflow; 12.5 s gives
    // 12500.
    if (!std::isfinite(ms) || ms < 0)
        return std::nullopt;
    return gvRoundHalfAway(std::min(ms, double(kMaxTrackMs)));
}

// Fingerprints: one running hash over a list of values.
class Sig {
public:
    template <typename T>
    Sig &operator<<(const T &v)
    {
        // Mixing in the shifted old state makes the order of the values count, so the same values
        // in another order generally give another fingerprint.
        m_h ^= qHash(v, 0) + 0x9e3779b97f4a7c15ULL + (m_h << 6) + (m_h >> 2);
        return *this;
    }
    // Doubles are hashed as rounded millionths, 1.25 as 1250000, so noise that rounds away there
    // does not change the fingerprint.
    Sig &operator<<(double v) { return *this << qint64(std::llround(v * 1e6)); }
    // The flag goes in before the value, which keeps an absent time apart from a time of 0.
    Sig &operator<<(const std::optional<qint64> &v) { return v ? (*this << true << *v) : (*this << false); }
    size_t value() const { return m_h; }

private:
    size_t m_h = 0;
};

qint64 segEnd(const GvSegment &s)
{
    return s.start + s.dur;
}

bool overlaps(qint64 aStart, qint64 aEnd, qint64 bStart, qint64 bEnd)
{
    // Spans are half-open: 0–1000 and 1000–2000 only touch and can share a lane.
    return aStart < bEnd && bStart < aEnd;
}

// Tells whether a sticker of this kind has something to show within the segments it covers. A
// curve needs two points in the facts as well as a slot that refers to it, while progress nodes in
// the facts suffice without any slot. A kind not handled here counts as having data.
bool hasData(const QString &kind, const QList<GrowthSlots> &slots, const GvFacts &facts)
{
    const auto any = [&](auto pred) { return std::any_of(slots.cbegin(), slots.cend(), pred); };
    if (kind == u"day")
        return any([](const GrowthSlots &s) { return s.day.has_value() || !s.dayText.isEmpty(); });
    if (kind == u"weight")
        return any([](const GrowthSlots &s) { return s.weightText.has_value(); });
    if (kind == u"curve") {
        if (!facts.draft.curve || facts.draft.curve->points.size() < 2)
            return false;
        return any([](const GrowthSlots &s) { return s.curveIndex.has_value(); });
    }
    if (kind == u"progress") {
        if (!facts.draft.progressNodes.isEmpty())
            return true;
        return any([](const GrowthSlots &s) { return s.progressPos.has_value(); });
    }
    if (kind == u"chapter")
        return any([](const GrowthSlots &s) { return s.chapter.has_value(); });
    return true;
}

qint64 estimateSpeech(const QString &text)
{
    // 240 ms for each code point, so a surrogate pair counts once: 3 characters give 720 and are
    // raised to 800, 10 give 2400, and 42 give 10080 and are cut to 10000.
    return std::clamp<qint64>(qint64(text::trim(text).toUcs4().size()) * 240, 800, 10000);
}

} // namespace

QString gvSnapKindName(GvSnapKind k)
{
    switch (k) {
    case GvSnapKind::playhead: return QStringLiteral("playhead");
    case GvSnapKind::edge: return QStringLiteral("edge");
    case GvSnapKind::beat: return QStringLiteral("beat");
    case GvSnapKind::second: return QStringLiteral("second");
    }
    return {};
}

QString GvSnapTarget::toString() const
{
    return QStringLiteral("GvSnapTarget(") + gvSnapKindName(kind) + u' ' + QString::number(ms) + u')';
}

size_t qHash(const GvSnapTarget &t, size_t seed)
{
    return qHashMulti(seed, t.ms, int(t.kind));
}

QString GvTimelineSelection::toString() const
{
    // Indexed by the enum's value, so the names must stay in the order of `GvTimelineSelKind`.
    static const char *const names[] = {"clip", "text", "sticker", "music", "voice"};
    return QStringLiteral("GvTimelineSelection(") + QLatin1String(names[int(kind)]) + u' ' + id + u')';
}

// --- trimming ---

qint64 GvTrackClip::maxExtendLeft() const
{
    if (isStill())
        return std::max<qint64>(kMaxStillMs - dur, 0);
    // The source before the in point, in film time: 1000 ms at speed 2 leave 500 ms. Rounding down
    // keeps the extension from reaching before the start of the source.
    return qint64(std::floor(double(inMs) / speed));
}

qint64 GvTrackClip::maxDur() const
{
    if (isStill())
        return kMaxStillMs;
    // With the source length unknown there is no proof of more material, so the clip may not grow.
    // Otherwise the rest of the source counts: 10000 ms with an in point of 2000 at speed 2 allow
    // 4000 ms.
    if (!srcDurMs)
        return dur;
    return std::max(dur, qint64(std::floor(double(*srcDurMs - inMs) / speed)));
}

GvTrim GvTrackClip::trimLeft(qint64 shift) const
{
    const qint64 e = maxExtendLeft();
    // The inner `max` keeps the upper bound from falling below the lower one for a clip already
    // shorter than the minimum. For a video of 2000 ms with in point 1000 at speed 2, a shift of
    // -800 stops at -500 and gives 2500 ms from 0, and a shift of 1900 stops at 1700 and gives 300
    // ms from 4400.
    const qint64 d = std::clamp(shift, -e, std::max(-e, dur - kMinClipMs));
    const qint64 in = isStill() ? inMs : std::max<qint64>(inMs + gvRoundHalfAway(double(d) * speed), 0);
    return {dur - d, in};
}

GvTrim GvTrackClip::trimRight(qint64 wantedDur) const
{
    // The left edge stays, so the in point is returned as it was. The upper bound is raised to the
    // minimum length because `clamp` needs its bounds in order.
    return {std::clamp(wantedDur, kMinClipMs, std::max(maxDur(), kMinClipMs)), inMs};
}

// --- build ---

QString GvTimelineModel::labelOf(const QString &text)
{
    QString t = text;
    t.replace(u'\n', u' ');
    t = text::trim(t);
    // Counted and cut by code points, so that no surrogate pair is split: "Good morning" becomes
    // "Good mor…".
    const QList<uint> cps = t.toUcs4();
    if (cps.size() <= 8)
        return t;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(cps.constData()), 8) + QStringLiteral("…");
}

QList<qint64> GvTimelineModel::filmBeats(const QList<qint64> &beats, qint64 filmEnd, qint64 inMs, bool loop,
                                         std::optional<qint64> durationMs, qint64 filmStart)
{
    // Film times within what a film holds and track times within a track's reach, so
    // that no sum passes 64 bits and a loop makes at most a film's length of passes;
    // a beat less than a frame after the one before it is the same cut and is left out.
    filmStart = std::clamp<qint64>(filmStart, 0, kMaxFilmMs);
    // Lifting the end to at least the start turns a reversed span into an empty one, which yields
    // no beats.
    filmEnd = std::clamp<qint64>(filmEnd, filmStart, kMaxFilmMs);
    inMs = std::clamp<qint64>(inMs, 0, kMaxTrackMs);
    if (durationMs)
        durationMs = std::clamp<qint64>(*durationMs, 0, kMaxTrackMs);
    QList<qint64> out;
    const auto add = [&out](qint64 t) {
        // The distance is measured from the last beat kept, not the last one seen: of 0, 20 and
        // 40, both 0 and 40 stay. This also holds across the seam between two passes of a loop.
        if (out.isEmpty() || t - out.last() >= kFrameMs)
            out.append(t);
    };
    // The first pass begins at the in point. The `break` below relies on `beats` being in
    // ascending order, as everything after the first beat out of range is skipped.
    for (const qint64 b : beats) {
        if (b < inMs)
            continue;
        const qint64 t = b - inMs + filmStart;
        if ((durationMs && b >= *durationMs) || t >= filmEnd)
            break;
        add(t);
    }
    if (loop && durationMs && *durationMs > 0 && *durationMs > inMs) {
        // `c` is the film time at which the music starts over from its own 0, so the in point
        // matters in the first pass only. Beats 500, 1500 and 2500 with in point 1000, length 3000
        // and film span 2000–8000 give 2500 and 3500, then from `c` = 4000 the beats 4500, 5500
        // and 6500, and from `c` = 7000 the beat 7500.
        for (qint64 c = filmStart + *durationMs - inMs; c < filmEnd; c += *durationMs) {
            for (const qint64 b : beats) {
                if (b < 0)
                    continue;
                if (b >= *durationMs || c + b >= filmEnd)
                    break;
                add(c + b);
            }
        }
    }
    return out;
}

GvTimelineModel GvTimelineModel::build(const GvDoc &doc, const GvTimeline &tl, const GvFacts &facts)
{
    GvTimelineModel m;
    m.total = tl.total;
    m.voiceOn = doc.voice.on;
    m.keepOriginal = doc.keepOriginal;
    const QList<GvSegment> &segs = tl.segments;
    const qsizetype n = segs.size();
    // The time where segment `i` hands over to the next one, which must exist. If one ends at 3000
    // and the next starts at 2600, the junction is 2800; without an overlap it is the next one's
    // start.
    const auto junctionAt = [&](qsizetype i) {
        const double next = double(segs.at(i + 1).start);
        return gvRoundHalfAway((next + double(std::max(segEnd(segs.at(i)), segs.at(i + 1).start))) / 2);
    };

    // The first clip of each id and the first caption of each clip, found once: a
    // lookup per segment scanned every clip and every text.
    QHash<QString, const GvClip *> clipOfId;
    // The maps hold pointers into the document's own lists, which stay put because the document is
    // not changed during the build.
    clipOfId.reserve(doc.clips.size());
    for (const GvClip &c : doc.clips)
        if (!clipOfId.contains(c.id))
            clipOfId.insert(c.id, &c);
    QHash<QString, const GvText *> captionOfClip;
    for (const GvText &t : doc.texts) {
        if (t.isCaption() && t.clip && !captionOfClip.contains(*t.clip))
            captionOfClip.insert(*t.clip, &t);
    }

    // 1. Clip items.
    QHash<QString, qsizetype> segOfClip;
    // Two positions are kept for each id, since cards take up a segment but no clip item:
    // `segOfClip` indexes the segments and `itemOfClip` the built clips. For an id that occurs
    // twice, both keep the first occurrence.
    QHash<QString, qsizetype> itemOfClip;
    for (qsizetype i = 0; i < n; ++i) {
        const GvSegment &s = segs.at(i);
        if (s.kind == u"card")
            continue;
        const GvClip *clip = clipOfId.value(s.id);
        const GvText *caption = captionOfClip.value(s.id);
        if (!itemOfClip.contains(s.id))
            itemOfClip.insert(s.id, m.clips.size());
        if (!segOfClip.contains(s.id))
            segOfClip.insert(s.id, i);
        GvTrackClip c;
        c.id = s.id;
        c.index = int(m.clips.size());
        // The id may have no clip in the document, hence the null check; the segment's own asset
        // goes first.
        c.asset = !s.asset.isEmpty() ? s.asset : clip ? clip->asset : QString();
        c.kind = s.kind == u"video" ? QStringLiteral("video") : QStringLiteral("photo");
        c.start = s.start;
        c.dur = s.dur;
        // Inner edges lie on the junctions, so neighbouring clips share an edge instead of
        // overlapping; only the outer ends of the film use the segment's own times.
        c.visStart = i == 0 ? segs.at(0).start : junctionAt(i - 1);
        c.visEnd = i == n - 1 ? segEnd(s) : junctionAt(i);
        c.inMs = s.inMs;
        c.speed = s.speed;
        c.freeze = s.freeze;
        const GrowthSegInfo *info = facts.assetOf(c.asset);
        // Only a video gets a source length. A still is limited by the fixed maximum instead, and
        // a video without a known length cannot be stretched to the right.
        if (c.kind == u"video" && info && info->duration)
            c.srcDurMs = trackMs(*info->duration);
        c.thumbUrl = info ? info->thumbUrl : QString();
        c.hasCaption = caption && !text::trim(caption->text).isEmpty();
        c.hookEnd = s.hookEnd;
        m.clips.append(c);
    }

    // 2. End card, 3. junctions.
    if (n > 0 && segs.last().kind == u"card")
        m.endCard = GvTrackEndCard{segs.last().start, n == 1 ? segs.at(0).start : junctionAt(n - 2), segEnd(segs.last())};
    // `n` segments have `n - 1` junctions, including the one before an end card. The index is that
    // of the segment on the left, and a missing transition counts as a plain cut.
    for (qsizetype i = 0; i + 1 < n; ++i)
        m.junctions.append({int(i), i < tl.transitions.size() ? tl.transitions.at(i).type : QStringLiteral("cut"),
                            junctionAt(i)});

    // 4. Texts.
    const auto clipItem = [&](const QString &id) -> const GvTrackClip * {
        const auto it = itemOfClip.constFind(id);
        // The pointer reaches into `m.clips`, so no clip may be added once this lookup is in use.
        return it == itemOfClip.cend() ? nullptr : &m.clips.at(*it);
    };
    QList<GvTrackText> placed;
    for (const GvText &t : doc.texts) {
        if (text::trim(t.text).isEmpty())
            continue;
        GvTrackText item;
        item.id = t.id;
        item.role = t.role;
        item.text = t.text;
        item.ai = t.ai;
        item.speak = t.speak;
        item.label = labelOf(t.text);
        if (t.isCaption()) {
            // A caption whose clip has no item on the track is left out, as its times mean nothing
            // without the clip.
            const GvTrackClip *c = t.clip ? clipItem(*t.clip) : nullptr;
            if (!c)
                continue;
            // A caption's start counts from the end of the hook, but its end counts from the start
            // of the clip. With the clip at 4000 for 3000 ms, a hook of 500 and a visible span of
            // 4200–6800, a caption starting at 0 with no end runs from 4500 to 6800: the clip's
            // own end at 7000 is cut to the visible edge. The `max` calls keep the bounds of
            // `clamp` in order.
            const qint64 s = c->start, h = c->hookEnd;
            item.minStart = std::min(std::max(s + h, c->visStart), c->visEnd);
            item.maxEnd = c->visEnd;
            item.start = std::clamp(s + h + t.start, item.minStart, std::max(item.minStart, c->visEnd));
            item.end = std::clamp(t.end ? s + *t.end : s + c->dur, item.start, std::max(item.start, c->visEnd));
            item.clipId = c->id;
            item.clipStart = s;
            item.hookEnd = h;
        } else {
            const qint64 total = std::max<qint64>(m.total, 0);
            item.start = std::clamp<qint64>(t.start, 0, total);
            // A free text without an end lasts 3000 ms, cut at the end of the film.
            item.end = std::clamp<qint64>(t.end ? *t.end : t.start + 3000, item.start, std::max(item.start, total));
            item.minStart = 0;
            item.maxEnd = m.total;
        }
        placed.append(item);
    }
    // 5. Three text lanes: captions on lane 0; free texts by start into the first lane they fit.
    {
        QList<GvTrackText> out;
        QList<GvTrackText> lanes[3];
        // Captions take lane 0 without an overlap test and go in first, so free texts have to make
        // room for them.
        for (const GvTrackText &t : placed) {
            if (t.role == u"caption") {
                out.append(t);
                lanes[0].append(t);
            }
        }
        QList<GvTrackText> free;
        for (const GvTrackText &t : placed) {
            if (t.role == u"free")
                free.append(t);
        }
        // Placing by start fills gaps from left to right; the stable sort keeps document order
        // among equal starts.
        std::stable_sort(free.begin(), free.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
        for (GvTrackText t : free) {
            // Lane 2 is also the fallback when nothing fits, so texts there may overlap. With a
            // caption at 0–3000, free texts at 1000–2000, 1500–2500 and 1800–2200 land on lanes 1,
            // 2 and 2, and one at 3000–4000 goes back to lane 0.
            int lane = 2;
            for (int l = 0; l < 3; ++l) {
                const bool fits = std::none_of(lanes[l].cbegin(), lanes[l].cend(), [&](const GvTrackText &o) {
                    return overlaps(t.start, t.end, o.start, o.end);
                });
                if (fits) {
                    lane = l;
                    break;
                }
            }
            t.row = lane;
            lanes[lane].append(t);
            out.append(t);
        }
        std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
            return a.start != b.start ? a.start < b.start : a.row < b.row;
        });
        m.texts = out;
    }
    for (const GvTrackText &t : m.texts)
        m.textRows = std::max(m.textRows, t.row + 1);

    // 6. Data stickers, 8. their lanes.
    if (!m.clips.isEmpty()) {
        for (const QString &kind : GvDoc::stickerKinds()) {
            const GvSticker *sticker = nullptr;
            // The loop does not stop at a match: of several stickers of one kind the last one
            // counts, and if that one is off, the kind is left out.
            for (const GvSticker &s : doc.stickers) {
                if (s.kind == kind)
                    sticker = &s;
            }
            if (!sticker || !sticker->on)
                continue;
            // Without a range of exactly two ids the sticker covers all clips. The two ids may
            // come in either order, and if one of them has no item the sticker is dropped.
            qsizetype lo = 0, hi = m.clips.size() - 1;
            if (sticker->range && sticker->range->size() == 2) {
                const GvTrackClip *a = clipItem(sticker->range->at(0));
                const GvTrackClip *b = clipItem(sticker->range->at(1));
                if (!a || !b)
                    continue;
                lo = std::min(a->index, b->index);
                hi = std::max(a->index, b->index);
            }
            QList<GrowthSlots> slots;
            for (qsizetype i = lo; i <= hi; ++i)
                slots.append(segs.at(segOfClip.value(m.clips.at(i).id)).slots);
            m.data.append({kind, m.clips.at(lo).visStart, m.clips.at(hi).visEnd, hasData(kind, slots, facts), 0});
        }
        // Stickers with identical spans share one lane, and only distinct spans compete for room.
        // Two kinds over 0–9000 both sit on lane 0, and a third over 3000–6000 goes to lane 1. As
        // with the texts, the last lane takes whatever fits nowhere.
        QList<std::pair<qint64, qint64>> spans;
        QList<int> spanLane;
        QList<std::pair<qint64, qint64>> laneSpans[3];
        for (GvTrackData &d : m.data) {
            const std::pair<qint64, qint64> span{d.start, d.end};
            qsizetype k = spans.indexOf(span);
            if (k < 0) {
                int lane = 2;
                for (int l = 0; l < 3; ++l) {
                    const bool fits = std::none_of(laneSpans[l].cbegin(), laneSpans[l].cend(), [&](const auto &o) {
                        return overlaps(span.first, span.second, o.first, o.second);
                    });
                    if (fits) {
                        lane = l;
                        break;
                    }
                }
                laneSpans[lane].append(span);
                spans.append(span);
                spanLane.append(lane);
                k = spans.size() - 1;
            }
            d.row = spanLane.at(k);
            m.dataRows = std::max(m.dataRows, d.row + 1);
        }
    }

    // 9. Music.
    if (doc.music) {
        const GvMusic &mu = *doc.music;
        // The compiled plan, when there is one, takes precedence over the document for the start,
        // end, in point and loop.
        const std::optional<GvBgmPlan> &plan = tl.audio.bgm;
        const std::optional<GrowthMusic> entry = facts.musicById(mu.id);
        GvTrackMusic bar;
        bar.id = mu.id;
        const qint64 total = std::max<qint64>(m.total, 0);
        bar.start = std::clamp<qint64>(plan ? plan->start : mu.start, 0, total);
        const qint64 end = plan ? plan->end : mu.end ? *mu.end : m.total;
        bar.end = std::clamp(end, bar.start, std::max(bar.start, m.total));
        bar.inMs = plan ? plan->inMs : mu.inMs;
        bar.loop = plan ? plan->loop : mu.loop;
        // The document's length is taken over as it is, while the one from the facts is in seconds
        // and goes through `trackMs`. If neither is known, the length stays empty and `filmBeats`
        // makes no loop passes.
        if (mu.duration)
            bar.durationMs = mu.duration;
        else if (entry && entry->duration)
            bar.durationMs = trackMs(*entry->duration);
        bar.title = !mu.title.isEmpty() ? mu.title : entry ? entry->title : QString();
        // Needs the final start, end, in point, loop and length of the bar, so it comes after
        // them.
        bar.beats = filmBeats(facts.beatsOf(mu.id), bar.end, bar.inMs, bar.loop, bar.durationMs, bar.start);
        m.music = bar;
    }

    // 10. Voices.
    if (doc.voice.on) {
        QSet<QString> noted;
        const auto clampT = [&](qint64 v) { return std::clamp<qint64>(v, 0, std::max<qint64>(m.total, 0)); };
        for (const GvVoicePlan &p : tl.audio.voice) {
            // Audio in the plan is ready only while the document still has both the text and its
            // voice line; otherwise it is shown as stale.
            const bool known = doc.textById(p.text) && doc.voice.lineOf(p.text);
            m.voices.append({p.text, clampT(p.start), clampT(p.start + p.dur),
                             known ? GvVoiceState::ready : GvVoiceState::stale});
            noted.insert(p.text);
        }
        // Speaking texts that the plan does not cover get an estimated span: 10 characters in a
        // text at 1000–3000 would take 2400 ms, so the span is cut at 3000. An existing voice line
        // makes it stale, none makes it missing. Texts with nothing to say are skipped.
        for (const GvTrackText &t : m.texts) {
            if (noted.contains(t.id) || !t.speak || GvCompiler::sayOf(t.text, doc.style.language).isEmpty())
                continue;
            const qint64 end = std::min(t.end, t.start + estimateSpeech(t.text));
            m.voices.append({t.id, t.start, end, doc.voice.lineOf(t.id) ? GvVoiceState::stale : GvVoiceState::missing});
        }
        std::stable_sort(m.voices.begin(), m.voices.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    }

    // 11. Cover thumbnail and fingerprints.
    if (doc.cover) {
        // A rendered cover is preferred. Without one, the thumbnail of the cover's asset is used,
        // or that of the first clip if the cover names no asset; an asset unknown to the facts
        // leaves it empty.
        for (const auto &[k, v] : doc.cover->rendered) {
            if (k == u"v916" && !v.isEmpty()) {
                m.coverThumb = v;
                break;
            }
        }
    }
    if (m.coverThumb.isEmpty()) {
        QString asset = doc.cover && doc.cover->asset ? *doc.cover->asset : QString();
        if (asset.isEmpty() && !m.clips.isEmpty())
            asset = m.clips.first().asset;
        if (const GrowthSegInfo *info = facts.assetOf(asset))
            m.coverThumb = info->thumbUrl;
    }
    Sig cs;
    // A fingerprint reacts only to the values fed in here. The film's length is among them, so a
    // new length changes the clips' fingerprint even when each clip stays the same.
    cs << m.total;
    for (const GvTrackClip &c : m.clips)
        cs << c.id << c.visStart << c.visEnd << c.inMs << c.speed << c.freeze << c.thumbUrl << c.hasCaption;
    for (const GvTrackJunction &j : m.junctions)
        cs << j.type << j.time;
    cs << (m.endCard ? std::optional<qint64>(m.endCard->junction) : std::nullopt)
       << (m.endCard ? std::optional<qint64>(m.endCard->end) : std::nullopt);
    m.clipsSig = cs.value();
    Sig ts;
    for (const GvTrackText &t : m.texts)
        ts << t.id << t.start << t.end << t.label << t.row << t.ai << t.role;
    m.textsSig = ts.value();
    Sig ds;
    for (const GvTrackData &d : m.data)
        ds << d.kind << d.start << d.end << d.row << d.hasData;
    m.dataSig = ds.value();
    // Without music the fingerprint keeps its initial 0.
    if (m.music) {
        Sig ms;
        ms << m.music->id << m.music->title << m.music->start << m.music->end << m.music->inMs
           << qint64(m.music->beats.size());
        m.musicSig = ms.value();
    }
    Sig vs;
    vs << m.voiceOn;
    for (const GvTrackVoice &v : m.voices)
        vs << v.textId << v.start << v.end << int(v.state);
    m.voicesSig = vs.value();
    return m;
}

// --- queries ---

const GvTrackVoice *GvTimelineModel::voiceOf(const QString &textId) const
{
    // Voices are sorted by start, so this finds the earliest one of the text. The pointer belongs
    // to the model and ends with it; null means the text has no voice.
    for (const GvTrackVoice &v : voices) {
        if (v.textId == textId)
            return &v;
    }
    return nullptr;
}

int GvTimelineModel::clipIndexAt(qint64 t) const
{
    for (const GvTrackClip &c : clips) {
        // A junction belongs to the clip on its right: with clips at 0–2800 and 2800–5000, time
        // 2800 gives the second. The very end, 5000, still counts as the last clip unless an end
        // card follows; other times outside the clips give -1.
        if (c.visStart <= t && t < c.visEnd)
            return c.index;
    }
    if (!clips.isEmpty() && t == clips.last().visEnd && !endCard)
        return clips.last().index;
    return -1;
}

std::pair<qint64, std::optional<qint64>> GvTimelineModel::docTextTime(const QString &textId, qint64 start,
                                                                      qint64 end) const
{
    for (const GvTrackText &t : texts) {
        if (t.id != textId)
            continue;
        if (t.role != u"caption")
            break;
        // Reverses the caption placement of `build`. With the clip at 4000, a hook of 500 and
        // limits 4500–6800, a span of 5000–6000 becomes 500 and 2000. A start at or before the
        // lower limit becomes 0, and an end at or past the upper one becomes none, so the caption
        // goes on following its clip.
        const qint64 s = start <= t.minStart ? 0 : std::max<qint64>(start - t.clipStart - t.hookEnd, 0);
        const std::optional<qint64> e =
            end >= t.maxEnd ? std::nullopt : std::optional<qint64>(std::max<qint64>(end - t.clipStart, 0));
        return {s, e};
    }
    // Free texts and unknown ids keep their times, as these are film times already.
    return {start, end};
}

QList<GvSnapTarget> GvTimelineModel::snapTargets(bool edges, bool seconds, const GvSnapOptions &o) const
{
    QList<GvSnapTarget> out;
    if (o.playheadMs)
        out.append({*o.playheadMs, GvSnapKind::playhead});
    if (edges) {
        // Starts are enough between neighbours, since each visible end is the next clip's start;
        // only the last end has to be added.
        for (const GvTrackClip &c : clips)
            out.append({c.visStart, GvSnapKind::edge});
        if (!clips.isEmpty())
            out.append({clips.last().visEnd, GvSnapKind::edge});
        if (endCard)
            out.append({endCard->end, GvSnapKind::edge});
    }
    for (const GvTrackText &t : texts) {
        // Leaving out the text being dragged keeps it from snapping to its own old edges.
        if (o.excludeText && t.id == *o.excludeText)
            continue;
        if (o.textEdges && t.role != u"caption") {
            out.append({t.start, GvSnapKind::edge});
            out.append({t.end, GvSnapKind::edge});
        }
    }
    if (o.musicEdges && music)
        out.append({music->start, GvSnapKind::edge});
    for (const qint64 ms : o.extra)
        out.append({ms, GvSnapKind::edge});
    if (o.beats && music) {
        for (const qint64 b : music->beats)
            out.append({b, GvSnapKind::beat});
    }
    if (seconds)
        out.append(GvSnap::seconds(total));
    return out;
}

// --- GvSnap ---

std::pair<qint64, std::optional<GvSnapTarget>> GvSnap::snap(qint64 t, const QList<GvSnapTarget> &targets, double pxPerMs)
{
    // Written as a negation so that a scale that is not a number is refused too.
    if (!(pxPerMs > 0))
        return {t, std::nullopt};
    std::optional<GvSnapTarget> best;
    double bestDist = std::numeric_limits<double>::infinity();
    for (const GvSnapTarget &target : targets) {
        const double dist = std::abs(double(target.ms - t)) * pxPerMs;
        // The tiny allowance keeps a target at exactly 8 pixels in reach despite rounding. At 0.1
        // pixels per ms the reach is 80 ms.
        if (dist > kReachPx + 0.000000001)
            continue;
        // The nearest target wins, and a tie goes to the kind declared first in `GvSnapKind`, so
        // reordering that enum changes the snapping. At 1990, a beat and a whole second both at
        // 2000 are equally far, and the beat is taken. Within one kind the earlier target in the
        // list stays.
        if (dist < bestDist - 0.000001 ||
            (best && std::abs(dist - bestDist) <= 0.000001 && int(target.kind) < int(best->kind))) {
            best = target;
            bestDist = dist;
        }
    }
    if (!best)
        return {t, std::nullopt};
    return {best->ms, best};
}

QList<GvSnapTarget> GvSnap::seconds(qint64 length)
{
    QList<GvSnapTarget> out;
    // Needed because integer division rounds toward zero: -500 / 1000 is 0 and would still yield
    // the second at 0. A length of 3500 gives 0, 1000, 2000 and 3000.
    if (length < 0)
        return out;
    for (qint64 k = 0; k <= length / 1000; ++k)
        out.append({k * 1000, GvSnapKind::second});
    return out;
}
