// Music, voice, AI captions, the two timing passes (fitting clips to their
// voice lines, moving junctions onto beats) and batches.

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/edit/gv_defaults.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/edit/gv_ops_support.h"
#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/gv4/model/gv_id.h"
#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/gv4/model/gv_timeline.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using ojson::List;
using ojson::Map;
using ojson::Value;
using namespace gvops;

// --- SetMusic ---

SetMusic::SetMusic(const std::optional<GvMusic> &music)
{
    // The music goes through its JSON form here, so the operation holds what the reader makes of
    // it and not the caller's object.
    if (music)
        m_music = GvMusic::fromJson(music->toJson());
}

void SetMusic::apply(GvDoc &doc) const
{
    if (!m_music) {
        doc.music.reset();
        return;
    }
    // Each apply builds a new copy, because the corrections below depend on the rules here and
    // must not change what toJson reports.
    std::optional<GvMusic> m = GvMusic::fromJson(m_music->toJson());
    if (!m)
        return;
    // An in point at or past the track's end would leave nothing to play, so it goes back to 0.
    // With an unknown or zero duration there is nothing to compare against and it stays.
    if (m->duration && *m->duration > 0 && m->inMs >= *m->duration)
        m->inMs = 0;
    // The start is clamped before the end is checked against it. A start of 200000 with an end of
    // 190000 becomes 179900 and 180000; an end not after the clamped start is dropped.
    m->start = std::clamp<qint64>(m->start, 0, kMaxFilmMs - 100);
    if (m->end) {
        if (*m->end > m->start)
            m->end = std::min(*m->end, kMaxFilmMs);
        else
            m->end.reset();
    }
    doc.music = std::move(m);
}

Map SetMusic::toJson() const
{
    return opJson(u"setMusic", {{QStringLiteral("music"), m_music ? Value(m_music->toJson()) : Value()}});
}

QString SetMusic::describe() const
{
    return m_music ? QStringLiteral("换音乐") : QStringLiteral("去掉音乐");
}

// --- SetMusicParams ---

void SetMusicParams::apply(GvDoc &doc) const
{
    // Both refusals come before the first write, so a volume that is not a number also keeps the
    // other given fields out of the document.
    if (!doc.music || (m_a.volume && !isFinite(*m_a.volume)))
        return;
    GvMusic &m = *doc.music;
    if (m_a.inMs) {
        // With a known duration the last in point is one millisecond before the end, 59999 for a
        // track of 60000. Without one the bound is 2^31.
        const qint64 hi = m.duration && *m.duration >= 1 ? *m.duration - 1 : (qint64(1) << 31);
        m.inMs = std::clamp<qint64>(*m_a.inMs, 0, hi);
    }
    if (m_a.start)
        m.start = std::clamp<qint64>(*m_a.start, 0, kMaxFilmMs - 100);
    // Not std::clamp: a start read as 180000 puts the lower bound above the upper one. The end
    // still never passes the film's 180000 ms; such music has no room for an end and loses it below.
    if (m_a.end)
        m.end = std::min(gvClampInt(*m_a.end, m.start + 100, kMaxFilmMs), kMaxFilmMs);
    // This also runs when only the start was given: moving it to 30000 on music that ends at 20000
    // removes the end.
    if (m.end && *m.end <= m.start)
        m.end.reset();
    if (m_a.volume)
        m.volume = std::clamp(*m_a.volume, 0.0, 1.0);
    if (m_a.fadeIn)
        m.fadeIn = std::clamp<qint64>(*m_a.fadeIn, 0, 10000);
    if (m_a.fadeOut)
        m.fadeOut = std::clamp<qint64>(*m_a.fadeOut, 0, 10000);
}

Map SetMusicParams::toJson() const
{
    return opJson(u"setMusicParams", {{QStringLiteral("in"), orNull(m_a.inMs)},
                                      {QStringLiteral("start"), orNull(m_a.start)},
                                      {QStringLiteral("end"), orNull(m_a.end)},
                                      {QStringLiteral("toFilmEnd"), m_a.toFilmEnd},
                                      {QStringLiteral("volume"), orNull(m_a.volume)},
                                      {QStringLiteral("fadeIn"), orNull(m_a.fadeIn)},
                                      {QStringLiteral("fadeOut"), orNull(m_a.fadeOut)},
                                      {QStringLiteral("loop"), orNull(m_a.loop)}});
}

QString SetMusicParams::describe() const
{
    return QStringLiteral("调整音乐");
}

// --- SetKeepOriginal ---

void SetKeepOriginal::apply(GvDoc &doc) const
{
    doc.keepOriginal = m_keep;
}

Map SetKeepOriginal::toJson() const
{
    return opJson(u"setKeepOriginal", {{QStringLiteral("keep"), m_keep}});
}

QString SetKeepOriginal::describe() const
{
    return m_keep ? QStringLiteral("保留原声") : QStringLiteral("只要音乐");
}

// --- SetVoice ---

bool SetVoice::isVoiceId(const QString &id)
{
    // \z, not $: "$" also matches before a final line break.
    static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z_]{1,32}\\z"));
    return re.match(id).hasMatch();
}

void SetVoice::apply(GvDoc &doc) const
{
    // A voice id of the wrong form refuses the whole operation, including a valid switch or speed
    // given with it.
    if (m_voice && !isVoiceId(*m_voice))
        return;
    if (m_on)
        doc.voice.on = *m_on;
    if (m_voice)
        doc.voice.voice = *m_voice;
    if (m_speed)
        doc.voice.speed = std::clamp<qint64>(*m_speed, -2, 2);
}

Map SetVoice::toJson() const
{
    return opJson(u"setVoice", {{QStringLiteral("on"), orNull(m_on)},
                                {QStringLiteral("voice"), orNull(m_voice)},
                                {QStringLiteral("speed"), orNull(m_speed)}});
}

QString SetVoice::describe() const
{
    if (!m_on)
        return QStringLiteral("修改配音");
    return *m_on ? QStringLiteral("开启配音") : QStringLiteral("关闭配音");
}

// --- SetVoiceLines ---

void SetVoiceLines::apply(GvDoc &doc) const
{
    QSet<QString> textIds;
    for (const GvText &t : doc.texts)
        textIds.insert(t.id);
    for (const GvVoiceLine &given : m_lines) {
        // Lines can arrive after their text was removed, and a line without a url or a length
        // cannot be used. Such a line is skipped alone; the others still apply.
        if (!textIds.contains(given.text) || given.url.isEmpty() || given.dur <= 0)
            continue;
        GvVoiceLine l = given;
        l.dur = std::min<qint64>(l.dur, 60000);
        // A text has one voice line here, so a new line replaces the one for the same text. If the
        // given list names a text twice, the later entry stays.
        auto it = std::find_if(doc.voice.lines.begin(), doc.voice.lines.end(),
                               [&](const GvVoiceLine &x) { return x.text == l.text; });
        if (it != doc.voice.lines.end())
            *it = l;
        else
            doc.voice.lines.append(l);
    }
    dropOrphanLines(doc);
}

Map SetVoiceLines::toJson() const
{
    List lines;
    for (const GvVoiceLine &l : m_lines)
        lines.append(l.toJson());
    return opJson(u"setVoiceLines", {{QStringLiteral("lines"), lines}});
}

QString SetVoiceLines::describe() const
{
    return QStringLiteral("更新配音");
}

// --- ApplyAiCaptions ---

void ApplyAiCaptions::apply(GvDoc &doc) const
{
    // Reset before the source check, so that written() gives 0 after a refusal and not the count
    // of an earlier apply.
    m_written = 0;
    static const QStringList sources{QStringLiteral("auto"), QStringLiteral("record"), QStringLiteral("ai"),
                                     QStringLiteral("cat_pov")};
    if (m_source && !sources.contains(*m_source))
        return;
    const auto lookup = [&](const QString &key) -> std::optional<QString> {
        for (const auto &[k, v] : m_lines) {
            if (k == key)
                return v;
        }
        return std::nullopt;
    };
    for (const GvClip &clip : std::as_const(doc.clips)) {
        // The clip's own id goes before its asset key, so a line under an asset key reaches each
        // clip that shows the asset and has no line of its own. An empty line under the clip id
        // still counts as found: the asset key is not tried and the caption stays.
        std::optional<QString> line = lookup(clip.id);
        if (!line)
            line = lookup(clip.asset);
        if (!line)
            continue;
        const QString text = GvDefaults::cleanTextOf(*line);
        if (text.isEmpty())
            continue;
        GvText *cap = captionOf(doc, clip.id);
        if (!cap) {
            GvText t;
            // The taken ids are gathered again for each new caption, since this loop adds texts as
            // it goes.
            t.id = gvNewId(QStringLiteral("t"), doc.takenIds());
            t.role = QStringLiteral("caption");
            t.clip = clip.id;
            t.start = 0;
            t.text = text;
            t.emphasis = GvDefaults::defaultEmphasis(text);
            t.scale = 1;
            t.ai = true;
            t.edited = false;
            t.speak = true;
            doc.texts.append(t);
            ++m_written;
        } else if (!cap->edited) {
            cap->text = text;
            cap->emphasis = GvDefaults::defaultEmphasis(text);
            cap->ai = true;
            ++m_written;
        }
    }
    // Only the first proposal is used, and a hook of type custom is kept. A proposal of an unknown
    // type is stored as custom, so later proposals leave it alone too.
    if (!m_a.hooks.isEmpty() && !(doc.hook && doc.hook->type == u"custom")) {
        const GrowthHook &proposal = m_a.hooks.first();
        const QStringList lines = GvDefaults::hookLinesOf(proposal.lines);
        if (!lines.isEmpty()) {
            static const QStringList types{QStringLiteral("data"), QStringLiteral("story"),
                                           QStringLiteral("suspense"), QStringLiteral("custom")};
            GvHook h;
            h.type = types.contains(proposal.type) ? proposal.type : QStringLiteral("custom");
            h.lines = lines;
            // Place and scale come from the hook being replaced, so new words appear where the old
            // ones stood.
            h.pos = doc.hook ? doc.hook->pos : std::nullopt;
            h.scale = doc.hook ? doc.hook->scale : 1;
            doc.hook = h;
        }
    }
    if (m_a.session && !m_a.session->isEmpty())
        doc.ai = GvAi{*m_a.session, m_a.language ? *m_a.language : doc.style.language};
    if (m_source)
        doc.captionSource = *m_source;
}

Map ApplyAiCaptions::toJson() const
{
    Map lines;
    for (const auto &[k, v] : m_lines)
        lines.insert(k, v);
    List hooks;
    for (const GrowthHook &h : m_a.hooks)
        hooks.append(Map{{QStringLiteral("type"), h.type}, {QStringLiteral("lines"), gvTextList(h.lines)}});
    return opJson(u"applyAiCaptions", {{QStringLiteral("lines"), lines},
                                       {QStringLiteral("hooks"), hooks},
                                       {QStringLiteral("session"), orNull(m_a.session)},
                                       {QStringLiteral("language"), orNull(m_a.language)},
                                       {QStringLiteral("source"), orNull(m_source)}});
}

QString ApplyAiCaptions::describe() const
{
    return QStringLiteral("AI 写字幕");
}

// --- FitVoice ---

void FitVoice::apply(GvDoc &doc) const
{
    if (!doc.voice.on || doc.clips.isEmpty())
        return;
    // The timing is taken once per pass, while growing a clip may change the overlaps the others
    // were measured with. Passes repeat until no clip grows, eight at most. Clips only get longer
    // here.
    for (int pass = 0; pass < 8; ++pass) {
        const GvTiming timing = GvCompiler::timing(doc, *m_facts);
        bool changed = false;
        for (qsizetype j = 0; j < doc.clips.size(); ++j) {
            GvClip &clip = doc.clips[j];
            const GvText *cap = doc.captionOf(clip.id);
            if (!cap)
                continue;
            const std::optional<GvVoiceLine> line = GvCompiler::freshLineOf(doc, *cap, m_engine);
            if (!line)
                continue;
            // The first clip leaves 3000 ms for a hook; later ones wait out half of the overlap
            // before them. The tail takes the rest of the overlap after the clip, so an odd one is
            // fully shared: 333 gives a tail of 167 and a lead-in of 166.
            const qint64 leadIn = j == 0 ? (timing.hookEnd > 0 ? 3000 : 0) : timing.overlaps.value(j - 1) / 2;
            const qint64 spoken = std::min<qint64>(line->dur + 300, 10000);
            qint64 tail;
            if (j < timing.overlaps.size())
                tail = timing.overlaps.at(j) - timing.overlaps.at(j) / 2;
            else
                tail = timing.withEndCard ? 0 : 1000;
            const qint64 need = leadIn + cap->start + spoken + tail;
            // Rounds up to a whole thirtieth of a second, then to whole milliseconds: a need of
            // 2510 becomes 76 thirtieths, which is 2533 ms. The result is never below the need.
            qint64 target = need <= 0 ? 0 : ((need * 30 + 999) / 1000) * 1000 / 30;
            if (!clip.isVideo())
                target = std::min<qint64>(target, kMaxPhotoMs);
            // The film length is read again for each clip, so earlier clips use up the free room
            // first. A clip that is long enough, or a film already too long, gives no positive
            // growth and is left alone.
            const qint64 growth = std::min(target - clip.dur, kMaxFilmMs - gvSumMs(doc));
            if (growth > 0) {
                clip.dur += growth;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
}

Map FitVoice::toJson() const
{
    return opJson(u"fitVoice", {{QStringLiteral("engine"), m_engine}});
}

QString FitVoice::describe() const
{
    return QStringLiteral("按配音调整段长");
}

// --- BeatSync ---

namespace {

// Turns beats from track time into sorted film time, leaving out those before the in point or
// after the music's end. With in 5000 and start 2000, a beat at 6500 falls at 3500. The document
// must have music.
QList<qint64> filmBeats(const GvDoc &doc, const GvFacts &facts)
{
    const GvMusic &m = *doc.music;
    QList<qint64> out;
    for (const qint64 b : facts.beatsOf(m.id)) {
        if (b < m.inMs)
            continue;
        if (m.duration && *m.duration >= 1 && b > *m.duration)
            continue;
        const qint64 t = b - m.inMs + m.start;
        if (m.end && t > *m.end)
            continue;
        out.append(t);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Moves the junction after clip j to the nearest usable beat by changing that clip's length, and
// tells whether it did. Later clips keep their lengths and shift along.
bool snapJunction(GvDoc &doc, const GvFacts &facts, qsizetype j, const QList<qint64> &beats, qint64 median)
{
    GvTiming timing = GvCompiler::timing(doc, facts);
    const double t = timing.junctionAt(j);
    GvClip &clip = doc.clips[j];
    qint64 longest = kMaxPhotoMs;
    if (clip.isVideo()) {
        longest = qint64(1) << 30;
        const std::optional<qint64> source = facts.durationMsOf(clip.asset);
        // Source time left after the in point, at the clip's speed: 10000 ms with in 4000 at speed
        // 2 allows 3000 ms. A frozen clip or one of unknown length keeps the wide bound.
        if (!clip.freeze && source && *source > 0)
            longest = qint64(std::floor(double(*source - clip.inMs) / clip.speed));
    }
    std::optional<qint64> best;
    double bestDelta = 0;
    for (const qint64 b : beats) {
        const double delta = double(b) - t;
        // A beat that would cut the clip below 1200 ms is passed over, so a later one can still
        // win. Of two equally near beats the earlier is kept.
        if (double(clip.dur) + delta < 1200)
            continue;
        if (!best || std::abs(delta) < std::abs(bestDelta)) {
            best = b;
            bestDelta = delta;
        }
    }
    if (!best || std::abs(bestDelta) > double(median))
        return false;
    // On a film that is too long the room is negative, which puts the ceiling below the present
    // length: the clip can then only get shorter.
    const qint64 ceiling = std::min(longest, clip.dur + gvRoomMs(doc));
    const qint64 d = gvRoundHalfAway(double(clip.dur) + bestDelta);
    if (d == clip.dur || d > ceiling)
        return false;
    clip.dur = d;
    // A new length can change the overlap and so miss the beat. The junction is the middle of the
    // overlap: a next start of 4800 with overlap 400 lies at 5000, and a beat at 5020 asks for 20
    // ms more. A correction outside the limits ends the loop and keeps the length reached.
    for (int k = 0; k < 3; ++k) {
        timing = GvCompiler::timing(doc, facts);
        GvClip &c = doc.clips[j];
        const qint64 m = gvRoundHalfAway(double(*best) - (double(timing.starts.value(j + 1)) +
                                                          double(timing.overlaps.value(j)) / 2));
        if (m == 0 || c.dur + m < 1200 || c.dur + m > ceiling)
            break;
        c.dur += m;
    }
    return true;
}

} // namespace

void BeatSync::apply(GvDoc &doc) const
{
    if (!doc.music || doc.clips.isEmpty())
        return;
    const QList<qint64> beats = filmBeats(doc, *m_facts);
    if (beats.size() < 2)
        return;
    QList<qint64> gaps;
    for (qsizetype i = 1; i < beats.size(); ++i)
        gaps.append(beats.at(i) - beats.at(i - 1));
    std::sort(gaps.begin(), gaps.end());
    // The median is the farthest a junction may move in one step. One long pause barely affects
    // it: gaps of 480, 500, 520 and 2000 give 520.
    const qint64 median = gaps.at(gaps.size() / 2);
    for (int pass = 0; pass < 3; ++pass) {
        // The last clip has a junction only when an end card follows; otherwise its end is not
        // moved.
        const qsizetype junctions = doc.endCard.visible() ? doc.clips.size() : doc.clips.size() - 1;
        bool moved = false;
        // The call must stay left of the "||", or the first moved junction would keep the rest
        // from being tried. Left to right matters too, as each move shifts the junctions after it.
        for (qsizetype j = 0; j < junctions; ++j)
            moved = snapJunction(doc, *m_facts, j, beats, median) || moved;
        if (!moved)
            break;
    }
}

Map BeatSync::toJson() const
{
    return opJson(u"beatSync", {});
}

QString BeatSync::describe() const
{
    return QStringLiteral("卡点");
}

// --- Batch ---

void Batch::apply(GvDoc &doc) const
{
    // Each operation sees the result of those before it. One that refuses does not stop the rest,
    // so a batch can take effect in part.
    for (const GvOpPtr &op : m_ops) {
        if (op)
            op->apply(doc);
    }
}

Map Batch::toJson() const
{
    List ops;
    for (const GvOpPtr &op : m_ops) {
        if (op)
            ops.append(op->toJson());
    }
    return opJson(u"batch", {{QStringLiteral("label"), m_label}, {QStringLiteral("ops"), ops}});
}

QString Batch::describe() const
{
    return m_label;
}
