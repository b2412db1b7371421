// Spoken lines and audio plans of the compiler: the spoken form of a text, the
// voice signature that ties a line to exactly what it was made from, fresh and
// pending lines, and the audio plan of a compiled film.

#include "shared/core/gv4/compile/gv_compiler.h"

#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/text/text.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

// ECMAScript's \s: white space and line terminators, U+FEFF included.
#define GV_JS_SPACE u"[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"
#define GV_ROLE u"(?:字幕|旁白|口播|台词|画外音|[oO][sS]|[vV][oO])"

struct SayPatterns {
    // A role label at the start: in brackets with an optional colon, or followed by a colon.
    QRegularExpression marker{QString::fromUtf16(
        u"^" GV_JS_SPACE u"*(?:[(（\\[【]" GV_JS_SPACE u"*" GV_ROLE GV_JS_SPACE u"*[)）\\]】]" GV_JS_SPACE
        u"*[:：]?|" GV_ROLE GV_JS_SPACE u"*[:：])" GV_JS_SPACE u"*")};
    // Joiners, variation selectors and the keycap mark go with the pictographs, so that a removed
    // emoji leaves no invisible remains. A keycap "1" keeps its digit.
    QRegularExpression picto{QStringLiteral("[\\p{Extended_Pictographic}\\x{FE0E}\\x{FE0F}\\x{200D}\\x{20E3}]"),
                             QRegularExpression::UseUnicodePropertiesOption};
    QRegularExpression newline{QStringLiteral("\\r?\\n")};
    QRegularExpression spaces{QString::fromUtf16(GV_JS_SPACE u"+")};
    // Ideographic punctuation, kana and full-width forms count as CJK here; Hangul syllables do
    // not.
    QRegularExpression cjk{QStringLiteral("[\\x{3000}-\\x{9FFF}\\x{F900}-\\x{FAFF}\\x{FF00}-\\x{FFEF}]")};
    // Anchored with \z because $ would also match before a final line break.
    QRegularExpression endPunct{QString::fromUtf16(u"[,.!?;:，。！？；：、…~～]\\z")};
    QRegularExpression word{QStringLiteral("[\\p{L}\\p{N}]"), QRegularExpression::UseUnicodePropertiesOption};
};

#undef GV_ROLE
#undef GV_JS_SPACE

// Built on first use and shared from then on, since compiling the expressions again for each text
// would be costly. Initialising a function-local static is thread-safe.
const SayPatterns &patterns()
{
    static const SayPatterns p;
    return p;
}

// Trims ECMAScript white space at both ends.
QString jsTrim(const QString &s)
{
    static const QRegularExpression ends(
        QString::fromUtf16(u"^[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
                           u"\\x{205F}\\x{3000}\\x{FEFF}]+|[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}"
                           u"\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]+\\z"));
    QString t = s;
    t.remove(ends);
    return t;
}

bool isCjk(QChar c)
{
    // One half of a pair does not tell its code point, so ideographs outside the BMP count as not
    // CJK.
    if (c.isSurrogate())
        return false;
    return patterns().cjk.match(QString(c)).hasMatch();
}

// The line of a text when it is usable: spoken, with audio, a length and the signature of today's text.
std::optional<GvVoiceLine> freshLine(const GvDoc &doc, const GvText &text, const GvVoiceLine *line, const QString &engine)
{
    // The cheap checks come first; the signature needs the spoken form and a hash. A null line is
    // accepted and means that the text has none.
    if (!text.speak || !line || line->url.isEmpty() || line->dur <= 0)
        return std::nullopt;
    const std::optional<QString> sig = GvCompiler::voiceSigFor(doc, text, engine);
    if (!sig || *sig != line->sig)
        return std::nullopt;
    return *line;
}

} // namespace

QString GvCompiler::sayOf(const QString &text, const QString &language)
{
    const SayPatterns &p = patterns();
    // Half of a surrogate pair cannot be spoken, nor sent as UTF-8.
    QString t = jsTrim(text::dropLoneSurrogates(text));
    // Strips up to three stacked labels: "字幕：旁白：你好" loses one per round and the third round stops
    // at "你好". Trimming after each removal lets the anchored pattern meet the next label.
    for (int i = 0; i < 3; ++i) {
        const QRegularExpressionMatch m = p.marker.match(t);
        if (!m.hasMatch() || m.capturedLength() == 0)
            break;
        t = jsTrim(t.remove(m.capturedStart(), m.capturedLength()));
    }
    t.remove(p.picto);

    QStringList parts;
    // Split before collapsing spaces: the space class also matches line feeds, so the other order
    // would lose the line breaks.
    for (QString part : t.split(p.newline)) {
        part = jsTrim(part.replace(p.spaces, QStringLiteral(" ")));
        if (!part.isEmpty())
            parts.append(part);
    }
    // Of a bilingual text only the first line that is not blank is spoken.
    if (language == u"bilingual" && parts.size() >= 2)
        parts = parts.mid(0, 1);

    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &next = parts.at(i);
        if (i == 0) {
            out = next;
            continue;
        }
        // Joins lines so that a pause stays audible: "你好" and "世界" give "你好，世界", "Hi" and "there"
        // give "Hi, there". After closing punctuation no comma is added: "Hi!" and "there" give
        // "Hi! there", while a CJK neighbour gets no space either. Parts are never empty, which
        // back() and front() rely on.
        const bool pairCjk = isCjk(out.back()) || isCjk(next.front());
        const bool punct = p.endPunct.match(out).hasMatch();
        if (!punct)
            out += pairCjk ? QStringLiteral("，") : QStringLiteral(", ");
        else if (!pairCjk)
            out += u' ';
        out += next;
    }
    // Without a letter or digit there is nothing to say: "！！！" comes back empty. Callers take an
    // empty result as "no spoken line".
    if (!p.word.match(out).hasMatch())
        return {};
    return out;
}

// Stored lines are compared with this value, so changing the order of the fields, the separator or
// the hash makes the existing lines stale and pending again.
QString GvCompiler::voiceSig(const QString &say, const QString &voice, qint64 speed, const QString &engine)
{
    const QString basis = say + u'|' + voice + u'|' + QString::number(speed) + u'|' + engine;
    return QString::fromLatin1(QCryptographicHash::hash(basis.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// The signature covers the spoken form, not the raw text: adding an emoji or a role label at the
// start leaves a line fresh, while another voice, speed or engine does not.
std::optional<QString> GvCompiler::voiceSigFor(const GvDoc &doc, const GvText &text, const QString &engine)
{
    const QString say = sayOf(text.text, doc.style.language);
    if (say.isEmpty())
        return std::nullopt;
    return voiceSig(say, doc.voice.voice, doc.voice.speed, engine);
}

std::optional<GvVoiceLine> GvCompiler::freshLineOf(const GvDoc &doc, const GvText &text, const QString &engine)
{
    return freshLine(doc, text, text.speak ? doc.voice.lineOf(text.id) : nullptr, engine);
}

QList<GvText> GvCompiler::voicePending(const GvDoc &doc, const QString &engine)
{
    QList<GvText> out;
    for (const GvText &t : doc.texts) {
        // Texts with nothing to say are left out, as they could not become fresh and would stay
        // pending forever. Whether voice is switched on is not asked here, unlike in _voicePlan.
        if (!t.speak || sayOf(t.text, doc.style.language).isEmpty())
            continue;
        if (!freshLineOf(doc, t, engine))
            out.append(t);
    }
    return out;
}

QList<GvVoicePlan> GvCompiler::_voicePlan(const GvDoc &doc, const GvTiming &timing, const QString &engine)
{
    QList<GvVoicePlan> plans;
    if (!doc.voice.on)
        return plans;
    // First clip of each id and first line of each text, so that long films stay linear.
    QHash<QString, qsizetype> clipAt;
    // Walks backwards because insert overwrites: with duplicate ids the first one is written last
    // and wins. The same holds for the lines below, whose pointers stay valid while the document
    // is unchanged.
    for (qsizetype i = doc.clips.size() - 1; i >= 0; --i)
        clipAt.insert(doc.clips.at(i).id, i);
    QHash<QString, const GvVoiceLine *> lineOf;
    for (qsizetype i = doc.voice.lines.size() - 1; i >= 0; --i)
        lineOf.insert(doc.voice.lines.at(i).text, &doc.voice.lines.at(i));
    for (const GvText &t : doc.texts) {
        const std::optional<GvVoiceLine> line = freshLine(doc, t, lineOf.value(t.id), engine);
        if (!line)
            continue;
        qint64 start = 0;
        // Captions are timed from their clip, other roles from the start of the film. With a clip
        // starting at 2600, an overlap of 400 before it and a caption start of 100, the line
        // begins at 2600 + 200 + 100 = 2900. The first clip has no junction before it and counts
        // from the end of the hook instead. A caption whose clip is not found is skipped.
        if (t.role == u"caption") {
            const qsizetype d = t.clip ? clipAt.value(*t.clip, -1) : -1;
            if (d < 0 || d >= timing.starts.size())
                continue;
            // From the point where the clip is fully visible.
            start = timing.starts.at(d) + (d == 0 ? timing.hookEnd : timing.overlaps.at(d - 1) / 2) + t.start;
        } else {
            start = t.start;
        }
        if (start < 0 || start >= timing.total)
            continue;
        // Speech is cut at the end of the film: a line of 1500 starting at 9000 in a film of 10000
        // plays for 1000.
        plans.append({t.id, line->url, start, std::min(line->dur, timing.total - start)});
    }
    // Stable, so lines with equal starts keep the order of the texts.
    std::stable_sort(plans.begin(), plans.end(),
                     [](const GvVoicePlan &a, const GvVoicePlan &b) { return a.start < b.start; });
    return plans;
}

std::optional<GvBgmPlan> GvCompiler::_bgmPlan(const GvDoc &doc, const GvFacts &facts, qint64 total)
{
    if (!doc.music)
        return std::nullopt;
    const GvMusic &m = *doc.music;
    // The start is clamped first because it is the lower bound for the end. Music starting at
    // 12000 in a film of 10000 gets 10000 for both and yields no plan. The total must not be
    // negative, or the bounds of the clamp would cross.
    const qint64 start = std::clamp<qint64>(m.start, 0, total);
    const qint64 end = std::clamp<qint64>(m.end.value_or(total), start, total);
    if (end <= start)
        return std::nullopt;
    QString url = m.url;
    // The document's own URL wins; the facts are asked only when it is empty. If they do not know
    // the id either, the plan is still returned, with an empty URL.
    if (url.isEmpty()) {
        if (const std::optional<GrowthMusic> entry = facts.musicById(m.id))
            url = entry->url;
    }
    GvBgmPlan p;
    p.musicId = m.id;
    p.url = url;
    p.inMs = m.inMs;
    p.start = start;
    p.end = end;
    p.volume = m.volume;
    p.fadeIn = m.fadeIn;
    p.fadeOut = m.fadeOut;
    p.loop = m.loop;
    return p;
}

GvAudioPlan GvCompiler::_audioPlan(const GvDoc &doc, const GvFacts &facts, const GvTiming &timing,
                                   const QString &engine)
{
    GvAudioPlan a;
    a.keepOriginal = doc.keepOriginal;
    a.bgm = _bgmPlan(doc, facts, timing.total);
    a.voice = _voicePlan(doc, timing, engine);
    // Depends on the finished voice plan, not on the voice switch: a film whose lines are all
    // stale gets no ducking.
    if (!a.voice.isEmpty())
        a.duck = GvDuck{-10.0, 120, 300};
    return a;
}
