/*
 * Measures text as sums of single-character widths and uses those sums to break it into lines. A
 * caption goes from narration through its memo to narrationOf, which splits it into paragraphs and
 * hands each to wrap; wrap cuts units, fills lines greedily and evens them out, seeing widths only
 * through the function it is given. The width cache and the narration memo are static and belong
 * to one font generation, so a newly loaded face empties them on next use. They have no lock, so
 * calls must stay on one thread. Emphasis is separate and works on positions in the text, not on
 * widths.
 */
#include "shared/core/gv4/overlay/elements/gv_text.h"

#include "shared/core/gv4/model/gv_timeline.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "shared/core/text/text.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// The white space of the text layouts: JavaScript's set and U+0085 (a caption pasted from
// another program may carry NEL as a line end).
bool isLayoutSpace(QChar c)
{
    return c.unicode() == 0x85 || text::isSpace(c.unicode());
}

// Maps "family|weight|character" to the width at size 100; advance scales from there, so one entry
// serves every font size.
QHash<QString, double> &advanceCache()
{
    static QHash<QString, double> cache;
    return cache;
}

qint64 &cacheGeneration()
{
    // Starts below the first real generation, 0, so the first call to advance records the current
    // one.
    static qint64 g = -1;
    return g;
}

double rawWidth(const QString &s, const GvFace &face, double weight)
{
    return GvInk::lineWidth(s, face.style(100, Qt::white, std::nullopt, 0, weight));
}

double measureChar(const QString &ch, const GvFace &face, double weight)
{
    // Clamped at zero, so no character can shorten a sum.
    if (gvHasNonSpace(ch))
        return std::max(0.0, rawWidth(ch, face, weight));
    const QString x = QStringLiteral("x");
    // White space is measured between two letters, as the width of "x x" less that of "xx", so the
    // result does not depend on how a text of nothing but space is measured.
    const double w = rawWidth(x + ch + x, face, weight) - rawWidth(QStringLiteral("xx"), face, weight);
    return w > 0 ? w : 0;
}

// Reads one code point and sets len to the UTF-16 units it takes. A surrogate without its partner
// is returned as it stands with length 1, so a loop that steps by len moves on.
char32_t codeAt(const QString &s, qsizetype i, qsizetype *len)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        *len = 2;
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    }
    *len = 1;
    return c.unicode();
}

} // namespace

// Gives 0 for an empty text, which none of the character classes here contains.
char32_t gvFirstChar(const QString &s)
{
    if (s.isEmpty())
        return 0;
    qsizetype len = 0;
    return codeAt(s, 0, &len);
}

char32_t gvLastChar(const QString &s)
{
    if (s.isEmpty())
        return 0;
    const qsizetype n = s.size();
    if (n >= 2 && s.at(n - 1).isLowSurrogate() && s.at(n - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(s.at(n - 2), s.at(n - 1));
    return s.at(n - 1).unicode();
}

QString gvTrim(const QString &s)
{
    return gvTrimStart(gvTrimEnd(s));
}

QString gvTrimEnd(const QString &s)
{
    // Steps by UTF-16 unit, which cannot cut a surrogate pair because the white space characters
    // are single units.
    qsizetype e = s.size();
    while (e > 0 && isLayoutSpace(s.at(e - 1)))
        --e;
    return s.left(e);
}

QString gvTrimStart(const QString &s)
{
    qsizetype b = 0;
    while (b < s.size() && isLayoutSpace(s.at(b)))
        ++b;
    return s.mid(b);
}

bool gvHasNonSpace(const QString &s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return !isLayoutSpace(c); });
}

QString GvLine::debugText() const
{
    return QStringLiteral("GvLine(") + text + QStringLiteral(" @") + QString::number(size) +
           (small ? QStringLiteral(" small") : QString()) + u')';
}

QStringList GvMeasure::chars(const QString &text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype len = 0;
        codeAt(text, i, &len);
        out.append(text.mid(i, len));
        i += len;
    }
    return out;
}

double GvMeasure::advance(const QString &text, const GvFace &face, double size, double weight)
{
    // Written as a negated comparison so that a NaN size also ends here; an infinite one is caught
    // by isfinite.
    if (text.isEmpty() || !(size > 0) || !std::isfinite(size))
        return 0;
    const qint64 gen = GvFonts::generation();
    // Widths measured before a face was loaded may come from a fallback font, so the whole cache
    // goes when the generation moves.
    if (gen != cacheGeneration()) {
        advanceCache().clear();
        cacheGeneration() = gen;
    }
    // Normalised before it enters the key, so weights that fw maps to the same number share their
    // entries.
    const int w = GvFace::fw(weight);
    const QString prefix = face.family + u'|' + QString::number(w) + u'|';
    double sum = 0;
    for (const QString &ch : chars(text)) {
        const QString key = prefix + ch;
        auto it = advanceCache().constFind(key);
        if (it == advanceCache().constEnd())
            it = advanceCache().insert(key, measureChar(ch, face, w));
        sum += it.value();
    }
    // A character 55 wide at size 100 counts as 55 * 40 / 100 = 22 at size 40.
    return sum * size / 100.0;
}

double GvMeasure::width(const QString &text, const GvFace &face, double size, double spacing, double weight)
{
    const qsizetype n = chars(text).size();
    // Spacing lies between characters, not after the last: five characters with spacing 2 gain 4 *
    // 2 = 8.
    return advance(text, face, size, weight) + (n >= 2 ? spacing * double(n - 1) : 0.0);
}

bool GvWrap::isCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F);
}

bool GvWrap::noLineStart(char32_t c)
{
    static const std::u32string set = U",.!?;:)]}%，。、！？；：）」』】》…·";
    return set.find(c) != std::u32string::npos;
}

bool GvWrap::startsNoLineStart(const QString &s)
{
    return !s.isEmpty() && noLineStart(gvFirstChar(s));
}

// True only for printable ASCII plus a few typographic quotes and dashes. One accented letter is
// enough to make it false, and so is an empty text.
bool GvWrap::isLatinParagraph(const QString &s)
{
    if (s.isEmpty())
        return false;
    static const std::u32string extra = U"‘’“”–—…";
    for (const QString &ch : GvMeasure::chars(s)) {
        const char32_t c = gvFirstChar(ch);
        if (!((c >= 0x20 && c <= 0x7E) || extra.find(c) != std::u32string::npos))
            return false;
    }
    return true;
}

// Joining the units gives the text back unchanged. "Hi 世界 ok" becomes "Hi ", "世", "界", " " and
// "ok": a space closes the unit before it, or stands alone after a CJK character. Only U+0020 does
// this; a tab stays inside its unit.
QStringList GvWrap::breakUnits(const QString &text)
{
    QStringList out;
    QString buf;
    for (const QString &ch : GvMeasure::chars(text)) {
        const char32_t c = gvFirstChar(ch);
        if (isCjk(c)) {
            if (!buf.isEmpty())
                out.append(buf);
            out.append(ch);
            buf.clear();
        } else if (c == U' ') {
            out.append(buf + u' ');
            buf.clear();
        } else {
            buf += ch;
        }
    }
    if (!buf.isEmpty())
        out.append(buf);
    return out;
}

QStringList GvWrap::greedyLines(const QStringList &pieces, const Measure &m, double maxWidth)
{
    QStringList lines;
    QString current;
    for (const QString &piece : pieces) {
        QString candidate = current + piece;
        // The width is tested without trailing space, so a space at the line's end never forces a
        // break. A piece that starts with closing punctuation stays on the line even when that
        // makes it too wide, and a line without visible text is not closed, so one oversized piece
        // does not leave an empty line before it.
        if (gvHasNonSpace(current) && m(gvTrimEnd(candidate)) > maxWidth && !startsNoLineStart(piece)) {
            lines.append(gvTrimEnd(current));
            candidate = gvTrimStart(piece);
        }
        current = candidate;
    }
    if (gvHasNonSpace(current))
        lines.append(gvTrimEnd(current));
    return lines;
}

// Returns at most maxLines lines, the last ending in an ellipsis when the text did not fit. An
// empty text or a limit below 1 gives no lines.
QStringList GvWrap::wrap(const QString &textIn, const Measure &m, int maxLines, double maxWidth)
{
    const QString t = gvTrim(textIn);
    if (t.isEmpty() || maxLines < 1)
        return {};
    QStringList pieces;
    for (const QString &unit : breakUnits(t)) {
        // A unit wider than a whole line, such as a long word, is offered character by character
        // so that it can break inside.
        if (m(gvTrim(unit)) <= maxWidth)
            pieces.append(unit);
        else
            pieces += GvMeasure::chars(unit);
    }
    QStringList lines = greedyLines(pieces, m, maxWidth);
    const qsizetype n = lines.size();
    if (n >= 2 && n <= maxLines) {
        // Searches for the narrowest width that still gives n lines, which evens out their
        // lengths. With a total of 1200 and maxWidth 1000 for two lines, the search runs from 600
        // to 1000 and tries 800 first.
        double lo = m(t) / double(n), hi = maxWidth;
        for (int i = 0; i < 14 && hi - lo > 1; ++i) {
            const double mid = (lo + hi) / 2;
            if (greedyLines(pieces, m, mid).size() > n)
                lo = mid;
            else
                hi = mid;
        }
        // hi is a width already seen to give no more than n lines, so this last filling cannot add
        // one.
        lines = greedyLines(pieces, m, hi);
    }
    if (lines.size() <= maxLines)
        return lines;
    lines = lines.mid(0, maxLines);
    QStringList cs = GvMeasure::chars(lines.last());
    const QString ell = QStringLiteral("…");
    // Keeps at least one character before the ellipsis, even if the two together are too wide.
    while (cs.size() >= 2 && m(cs.join(QString()) + ell) > maxWidth)
        cs.removeLast();
    lines.last() = gvTrimEnd(cs.join(QString())) + ell;
    return lines;
}

namespace {

// The lines of a narration by every input, under the font generation they were measured in: a
// film plans each of its texts on every change, and only the one being edited reads anew.
// Every input of a narration; the numbers are compared as they are (a text's key was once written
// out with 17 digits a number, which cost more than the lookup saved).
struct GvNarrationKey {
    double weight = 0, size = 0, maxWidth = 0;
    QString face;
    std::optional<double> hardMax;
    double smallWeight = 0, spacing = 0;
    QString text;
    bool operator==(const GvNarrationKey &) const = default;
};

// Lives in the key's own namespace, where QHash finds it by argument-dependent lookup. The extra
// flag lets an absent hardMax hash differently from a hardMax of -1.
size_t qHash(const GvNarrationKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.weight, k.size, k.maxWidth, k.face, k.hardMax.value_or(-1), k.hardMax.has_value(),
                      k.smallWeight, k.spacing, k.text);
}

struct GvNarrationMemo {
    QHash<GvNarrationKey, QList<GvLine>> lines;
    qint64 generation = -1;
    // On reaching this many entries the memo is emptied as a whole, not entry by entry.
    static constexpr qsizetype kMost = 4096;
};

GvNarrationMemo &narrationMemo()
{
    static GvNarrationMemo memo;
    return memo;
}

} // namespace

QList<GvLine> GvWrap::narration(const QString &text, double weight, double size, double maxWidth,
                                const QString &faceName, std::optional<double> hardMax, double smallWeight,
                                double spacing)
{
    GvNarrationMemo &memo = narrationMemo();
    const qint64 gen = GvFonts::generation();
    if (gen != memo.generation || memo.lines.size() >= GvNarrationMemo::kMost) {
        memo.lines.clear();
        memo.generation = gen;
    }
    const GvNarrationKey key{weight, size, maxWidth, faceName, hardMax, smallWeight, spacing, text};
    if (const auto it = memo.lines.constFind(key); it != memo.lines.constEnd())
        return *it;
    QList<GvLine> lines = narrationOf(text, weight, size, maxWidth, faceName, hardMax, smallWeight, spacing);
    memo.lines.insert(key, lines);
    return lines;
}

QList<GvLine> GvWrap::narrationOf(const QString &text, double weight, double size, double maxWidth,
                                  const QString &faceName, std::optional<double> hardMax, double smallWeight,
                                  double spacing)
{
    // Blank paragraphs are dropped here, so they count neither towards the two lines nor towards
    // the test for a translation.
    QStringList paras;
    for (const QString &p : text.split(u'\n')) {
        const QString t = gvTrim(p);
        if (!t.isEmpty())
            paras.append(t);
    }
    const GvFace &face = GvFace::of(faceName);
    auto pass = [&](bool tight) {
        QList<GvLine> lines;
        for (const QString &p : paras) {
            if (lines.size() >= 2)
                break;
            // A Latin paragraph counts as the smaller translation only beside another paragraph;
            // alone it keeps the full size. At size 50 the small line gets 50 * 0.72 = 36.
            const bool small = paras.size() >= 2 && isLatinParagraph(p);
            const double lineSize = small ? double(gvRoundHalfAway(size * 0.72)) : size;
            const double lineWeight = small ? smallWeight : weight;
            Measure m;
            if (tight)
                m = [&, lineSize, lineWeight](const QString &s) {
                    return GvMeasure::width(s, face, lineSize, spacing, lineWeight);
                };
            else
                m = [&, lineSize, lineWeight](const QString &s) {
                    return GvMeasure::advance(s, face, lineSize, lineWeight);
                };
            // The caption has two lines in all. A first paragraph that wraps to two leaves none
            // for the next; one that takes a single line leaves one, which is cut with an ellipsis
            // if it must be.
            for (const QString &l : wrap(p, m, int(2 - lines.size()), maxWidth))
                lines.append(GvLine{l, lineSize, small});
        }
        return lines;
    };
    QList<GvLine> loose = pass(false);
    // Lines are first broken without counting the letter spacing. Only if a line with its spacing
    // then exceeds hardMax is everything broken again with spacing counted, still against
    // maxWidth. With zero spacing both passes would measure the same.
    if (hardMax && spacing != 0) {
        for (const GvLine &l : loose) {
            if (GvMeasure::width(l.text, face, l.size, spacing, l.small ? smallWeight : weight) > *hardMax)
                return pass(true);
        }
    }
    return loose;
}

QList<std::pair<qsizetype, qsizetype>> GvEmphasis::hits(const QString &text, const QStringList &words)
{
    struct Rec {
        qsizetype start, end, order;
    };
    QList<Rec> recs;
    qsizetype order = 0;
    for (const QString &w : words) {
        // An empty word must be skipped: it would be found at every position without moving from,
        // and the loop below would not end.
        if (w.isEmpty() || !text.contains(w))
            continue;
        qsizetype from = 0;
        while (true) {
            const qsizetype at = text.indexOf(w, from);
            if (at < 0)
                break;
            recs.append({at, at + w.size(), order++});
            from = at + w.size();
        }
    }
    // The sort is stable, so of two words starting at the same place the one earlier in the list
    // stays first and wins.
    std::stable_sort(recs.begin(), recs.end(), [](const Rec &a, const Rec &b) { return a.start < b.start; });
    QList<std::pair<qsizetype, qsizetype>> out;
    qsizetype end = 0;
    for (const Rec &r : recs) {
        // Drops a hit that overlaps one already taken. In "abcd" the words "bc" and "abc" give 1–3
        // and 0–3; sorted, 0–3 is kept and 1–3 starts inside it.
        if (r.start >= end) {
            out.append({r.start, r.end});
            end = r.end;
        }
    }
    return out;
}

// The spans cover the text without gaps or overlaps; those without a colour leave the choice to
// the text style.
QList<GvSpan> GvEmphasis::spans(const QString &text, const QStringList &words, const QColor &color)
{
    if (text.isEmpty())
        return {};
    QList<GvSpan> out;
    qsizetype at = 0;
    for (const auto &[s, e] : hits(text, words)) {
        if (s > at)
            out.append({text.mid(at, s - at), std::nullopt});
        out.append({text.mid(s, e - s), color});
        at = e;
    }
    if (at < text.size())
        out.append({text.mid(at), std::nullopt});
    return out;
}
