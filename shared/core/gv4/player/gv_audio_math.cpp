/*
 * Builds the gain of the music or of a clip's own sound as a product: its volume, a linear fade
 * over its span, and the ducking that voice lines impose. A clip is also weighted by a cross-fade
 * where it overlaps a neighbour. Spans are half-open, so at its end time a sound is already
 * silent. Nothing is remembered between calls, so times can be asked in any order.
 */
#include "shared/core/gv4/player/gv_audio_math.h"

#include <algorithm>
#include <cmath>

std::optional<qint64> GvAudioMath::voiceOffsetAt(const GvVoicePlan &line, qint64 t)
{
    // A line with start 1000 and dur 500 plays from 1000 to 1499; at 1500 a following line can
    // begin without both matching.
    if (t >= line.start && t < line.start + line.dur)
        return t - line.start;
    return std::nullopt;
}

double GvAudioMath::fade(qint64 pos, qint64 len, qint64 fadeIn, qint64 fadeOut)
{
    if (pos < 0 || pos > len)
        return 0;
    const qint64 fi = std::min(fadeIn, len);
    double x = (fi > 0 && pos < fi) ? double(pos) / double(fi) : 1.0;
    const qint64 fo = std::min(fadeOut, len);
    // Multiplies rather than replaces, so fades that meet in a short span combine: len 1000, both
    // fades 800, pos 500 gives 0.625 × 0.625, about 0.39.
    if (fo > 0 && pos > len - fo)
        x = x * double(len - pos) / double(fo);
    return std::clamp(x, 0.0, 1.0);
}

double GvAudioMath::duckFloor(double db)
{
    // Decibels to an amplitude factor: -20 gives 0.1, 0 gives 1.
    return std::pow(10.0, db / 20.0);
}

double GvAudioMath::duck(qint64 t, const QList<GvVoicePlan> &lines, const std::optional<GvDuck> &d)
{
    if (!d || lines.isEmpty())
        return 1;
    const double floor = duckFloor(d->db);
    double result = 1;
    for (const GvVoicePlan &line : lines) {
        const qint64 end = line.start + line.dur;
        if (t < line.start - d->attack || t > end + d->release)
            continue;
        double c = 1;
        // With start 1000 and attack 200, t = 900 gives c = 0.5; a floor of 0.1 then makes the
        // gain 0.55.
        if (t < line.start)
            c = d->attack > 0 ? double(t - line.start + d->attack) / double(d->attack) : 1.0;
        else if (t > end)
            c = d->release > 0 ? 1.0 - double(t - end) / double(d->release) : 0.0;
        c = std::clamp(c, 0.0, 1.0);
        // The deepest duck wins; overlapping lines don't multiply into a lower gain.
        result = std::min(result, 1.0 - c * (1.0 - floor));
    }
    return result;
}

double GvAudioMath::bgmGain(const GvTimeline &timeline, qint64 t)
{
    const std::optional<GvBgmPlan> &bgm = timeline.audio.bgm;
    if (!bgm || t < bgm->start || t >= bgm->end)
        return 0;
    const double g = bgm->volume * fade(t - bgm->start, bgm->end - bgm->start, bgm->fadeIn, bgm->fadeOut);
    if (g <= 0)
        return 0;
    return g * duck(t, timeline.audio.voice, timeline.audio.duck);
}

double GvAudioMath::originalGain(const GvTimeline &timeline, qsizetype i, qint64 t)
{
    if (i < 0 || i >= timeline.segments.size() || !timeline.audio.keepOriginal)
        return 0;
    const GvSegment &seg = timeline.segments.at(i);
    if (!seg.orig.on)
        return 0;
    const qint64 local = t - seg.start;
    if (local < 0 || local >= seg.dur)
        return 0;
    double g = seg.orig.volume * fade(local, seg.dur, seg.orig.fadeIn, seg.orig.fadeOut);
    if (g <= 0)
        return 0;
    if (i > 0) {
        // Overlap i - 1 joins this segment to the previous one, overlap i to the next; a segment
        // can be weighted by both.
        const qint64 o = timeline.overlapAt(i - 1);
        if (o > 0 && local < o)
            g *= crossfade(t, seg.start, o).first;
    }
    if (i + 1 < timeline.segments.size()) {
        const qint64 o = timeline.overlapAt(i);
        const GvSegment &next = timeline.segments.at(i + 1);
        if (o > 0 && t >= next.start)
            g *= crossfade(t, next.start, o).second;
    }
    return g * duck(t, timeline.audio.voice, timeline.audio.duck);
}

std::pair<double, double> GvAudioMath::crossfade(qint64 t, qint64 start, qint64 overlap)
{
    if (overlap > 0) {
        const double in = std::clamp(double(t - start) / double(overlap), 0.0, 1.0);
        return {in, 1.0 - in};
    }
    // Without an overlap this is a hard cut at `start`, which also avoids dividing by zero.
    return t < start ? std::pair{0.0, 1.0} : std::pair{1.0, 0.0};
}
