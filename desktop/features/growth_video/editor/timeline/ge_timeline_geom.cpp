/*
 * Maps the timeline model to pixels and pixels back to model items. GeTimelineLay stacks the lanes
 * vertically, GeDeskTimelineState converts between film time and horizontal position, and the free
 * functions use both to place ticks, resolve a pointer position and pick a reorder slot. A layout
 * call comes first, because it stores the view width that fitting, zooming and scroll clamping
 * depend on.
 */
#include "desktop/features/growth_video/editor/timeline/ge_timeline_geom.h"

#include "desktop/features/growth_video/editor/ge_text.h"
#include "shared/core/gv4/model/gv_json.h"

#include <cmath>

// A text or data lane without rows still keeps the height of one. With two text rows and one data
// row, dataY is 99 + 50 + 4 = 153, musicY 176, voiceY 209 and height 235.
GeTimelineLay GeTimelineLay::of(int textRows, int dataRows)
{
    GeTimelineLay l;
    l.dataY = l.textY + 25 * std::max(1, textRows) + 4;
    l.musicY = l.dataY + 19 * std::max(1, dataRows) + 4;
    l.voiceY = l.musicY + 33;
    l.height = l.voiceY + 26;
    return l;
}

double GeDeskTimelineState::maxScroll(qint64 total) const
{
    // At 0.08 px per ms a film of 10000 ms takes 964 px with its tail; a view of 800 shows 736
    // beside the labels, leaving 228 to scroll.
    return std::max(0.0, contentW(total) - (viewWidth - GeTimelineLay::kLabelW));
}

void GeDeskTimelineState::clampScroll(qint64 total)
{
    scroll = gvClampDouble(scroll, 0, maxScroll(total));
}

void GeDeskTimelineState::layout(int width, qint64 total)
{
    viewWidth = width;
    // The flag is set only once both a length and a width are known, so an early layout of an
    // empty film does not use up the single fit.
    if (!fitted && total > 0 && width > 0) {
        fitted = true;
        // The label column, the add button and a 24 px margin come off, 132 in all as in fit. A
        // width of 800 and 10000 ms give 0.0668; a width below 132 turns negative and is raised to
        // the minimum.
        pxPerMs = gvClampDouble(double(width - 64 - 44 - 24) / double(total), kMinPxPerMs, kMaxPxPerMs);
    }
    clampScroll(total);
}

void GeDeskTimelineState::fit(qint64 total)
{
    if (total <= 0)
        return;
    pxPerMs = gvClampDouble(double(viewWidth - 132) / double(total), kMinPxPerMs, kMaxPxPerMs);
    scroll = 0;
}

void GeDeskTimelineState::zoomBy(double factor, qint64 total, std::optional<double> anchorX)
{
    const double a = anchorX.value_or((viewWidth - 64) / 2.0 + 64);
    // The time under the anchor must be read before the scale changes. With scroll 0, scale 0.08
    // and anchor 464 it is 5000; doubling the scale gives scroll 800 + 64 - 464 = 400, which puts
    // 5000 at 464 again. Near the film's ends the clamp may still shift it.
    const double at = t(a);
    pxPerMs = gvClampDouble(pxPerMs * factor, kMinPxPerMs, kMaxPxPerMs);
    scroll = at * pxPerMs + 64 - a;
    clampScroll(total);
}

void GeDeskTimelineState::scrollBy(double dx, qint64 total)
{
    scroll += dx;
    clampScroll(total);
}

qint64 geRulerStep(double pxPerMs)
{
    for (const qint64 step : {500, 1000, 2000, 5000})
        if (pxPerMs * double(step) >= 56)
            return step;
    return 5000;
}

QString geTickLabel(qint64 t, qint64 step)
{
    if (step >= 1000 || t % 1000 == 0)
        return GeText::mmss(t);
    return QString::number(double(t) / 1000, 'f', 1) + u's';
}

std::pair<qint64, qint64> geRulerTicks(const GeDeskTimelineState &s, qint64 step)
{
    const qint64 first = std::max<qint64>(0, step * qint64(std::trunc((s.scroll / s.pxPerMs) / double(step))));
    const qint64 end = qint64(std::ceil((s.scroll + s.viewWidth) / s.pxPerMs));
    // Integer division truncates towards zero, so a negative end is rounded down by hand: -1 with
    // step 1000 gives -1000, which lies before the first tick and leaves a loop over the ticks
    // empty.
    const qint64 last = end >= 0 ? (end / step) * step : -step * ((-end + step - 1) / step);
    return {first, last};
}

qint64 geMusicDrawnEnd(const GvTrackMusic &m)
{
    if (m.loop || !m.durationMs)
        return m.end;
    // A source of 15000 ms entered at 3000 has 12000 left, so music starting at 1000 is drawn to
    // 13000 at most. An entry point past the source's end gives zero length.
    return std::min(m.end, m.start + std::max<qint64>(0, *m.durationMs - m.inMs));
}

QString geClipLabel(const GvTrackClip &c)
{
    QString out = QString::number(c.index + 1) + QStringLiteral(" · ") + GeText::secs(c.dur) + u's';
    if (c.speed != 1)
        out += QStringLiteral(" · ") + GeText::speed(c.speed) + QStringLiteral("×");
    if (c.freeze)
        out += QStringLiteral(" · 定格");
    return out;
}

std::optional<QString> geStickerLabel(const QString &kind)
{
    if (kind == u"day")
        return QStringLiteral("日龄计数");
    if (kind == u"weight")
        return QStringLiteral("体重与增长");
    if (kind == u"curve")
        return QStringLiteral("体重曲线");
    if (kind == u"progress")
        return QStringLiteral("成长进度条");
    if (kind == u"chapter")
        return QStringLiteral("章节标签(节点)");
    return std::nullopt;
}

QString geStickerName(const QString &kind)
{
    return geStickerLabel(kind).value_or(kind);
}

QString geTlPartName(GeTlPart part)
{
    // Indexed by the enum's value: the names must keep the order of GeTlPart, and a new part needs
    // its name at the same position.
    static const char *const names[] = {"none",      "ruler",     "clipBody",   "clipLeft",  "clipRight", "textBody",
                                        "textLeft",  "textRight", "musicBody",  "musicLeft", "musicRight", "junction",
                                        "add",       "endCard",   "hook",       "data",      "voice",     "empty"};
    return QString::fromLatin1(names[int(part)]);
}

// Picks the lane by y, then the item by x. In the main lane the elements painted on top are tested
// first, junction before hook before clip, since they overlap the clips and could not be reached
// otherwise.
GeTlHit geHitAt(const GvTimelineModel &m, const GeTimelineLay &lay, const GeDeskTimelineState &s, bool hasHook,
                QPointF p)
{
    const double x = p.x(), y = p.y();
    GeTlHit hit;
    if (x < GeTimelineLay::kLabelW)
        return hit;
    hit.part = GeTlPart::ruler;
    if (y < GeTimelineLay::kRulerH)
        return hit;
    hit.part = GeTlPart::empty;
    if (y >= lay.mainY && y <= lay.mainY + 62) {
        for (int i = 0; i < m.junctions.size(); ++i) {
            const GvTrackJunction &j = m.junctions[i];
            if (std::abs(x - s.x(double(j.time))) <= 9 && std::abs(y - lay.mainCentre()) <= 9)
                return {GeTlPart::junction, i, {}, {}};
        }
        if (hasHook && !m.clips.isEmpty() && m.clips.first().hookEnd > 0 && y <= lay.mainY + 14) {
            const double t = s.t(x);
            if (t >= 0 && t <= double(m.clips.first().hookEnd))
                return {GeTlPart::hook, -1, {}, {}};
        }
        for (int i = 0; i < m.clips.size(); ++i) {
            const GvTrackClip &c = m.clips[i];
            const double l = s.x(double(c.visStart)), r = s.x(double(c.visEnd));
            if (x >= l - 1 && x <= r + 1) {
                const GeTlPart part = x - l <= 7 ? GeTlPart::clipLeft : r - x <= 7 ? GeTlPart::clipRight : GeTlPart::clipBody;
                return {part, i, c.id, {}};
            }
        }
        if (m.endCard && x >= s.x(double(m.endCard->junction)) && x <= s.x(double(m.endCard->end)))
            return {GeTlPart::endCard, -1, {}, {}};
        const double addL = s.x(double(m.total)) + 8;
        if (x >= addL && x <= addL + 44)
            return {GeTlPart::add, -1, {}, {}};
        return hit;
    }
    if (y >= lay.textY && y < lay.dataY) {
        for (int i = 0; i < m.texts.size(); ++i) {
            const GvTrackText &t = m.texts[i];
            const double top = lay.textY + 25 * t.row;
            const double l = s.x(double(t.start)), r = s.x(double(t.end));
            if (y < top || y > top + 22 || x < l - 1 || x > r + 1)
                continue;
            GeTlPart part = GeTlPart::textBody;
            // A box of 21 px or less is all body, so a short text can still be hit as a whole; at
            // 22 px the edge zones leave 8 px between them.
            if (r - l > 21) {
                if (x - l <= 7)
                    part = GeTlPart::textLeft;
                else if (r - x <= 7)
                    part = GeTlPart::textRight;
            }
            return {part, i, {}, t.id};
        }
        return hit;
    }
    if (y >= lay.dataY && y < lay.musicY) {
        for (int i = 0; i < m.data.size(); ++i) {
            const GvTrackData &d = m.data[i];
            const double top = lay.dataY + 19 * d.row;
            if (y >= top && y <= top + 16 && x >= s.x(double(d.start)) && x <= s.x(double(d.end)))
                return {GeTlPart::data, i, {}, {}};
        }
        return hit;
    }
    if (y >= lay.musicY && y <= lay.musicY + 26) {
        if (m.music) {
            const double l = s.x(double(m.music->start)), r = s.x(double(geMusicDrawnEnd(*m.music)));
            if (x >= l - 1 && x <= r + 1) {
                const GeTlPart part = x - l <= 7 ? GeTlPart::musicLeft : r - x <= 7 ? GeTlPart::musicRight
                                                                                     : GeTlPart::musicBody;
                return {part, -1, {}, {}};
            }
        }
        return hit;
    }
    if (y >= lay.voiceY && y <= lay.voiceY + 16) {
        for (int i = 0; i < m.voices.size(); ++i) {
            const GvTrackVoice &v = m.voices[i];
            if (x >= s.x(double(v.start)) && x <= s.x(double(v.end)))
                return {GeTlPart::voice, i, {}, v.textId};
        }
    }
    return hit;
}

int geDropIndex(const GvTimelineModel &m, double t)
{
    int n = 0;
    for (const GvTrackClip &c : m.clips) {
        // Counting stops at the first later midpoint, so the clips must be in film order. With
        // clips 0 to 2000 and 2000 to 6000, time 3000 gives slot 1 and time 4000 slot 2.
        if (double(c.visStart + c.visEnd) / 2 > t)
            break;
        ++n;
    }
    return n;
}

qint64 geDropTime(const GvTimelineModel &m, int i)
{
    if (i >= 0 && i < m.clips.size())
        return m.clips[i].visStart;
    return m.clips.isEmpty() ? 0 : m.clips.last().visEnd;
}

std::pair<qint64, std::optional<GvSnapTarget>> geSnapMs(double v, const QList<GvSnapTarget> &targets, double pxPerMs,
                                                        bool off)
{
    const qint64 rounded = qint64(std::llround(v));
    if (off || targets.isEmpty())
        return {rounded, std::nullopt};
    return GvSnap::snap(rounded, targets, pxPerMs);
}
