// Poster headlines ("poster" and "hook"): one to three heavy, outlined lines,
// each as large as its target allows, folded at a natural break or shrunk.

#include "shared/core/gv4/overlay/elements/gv_element_kinds.h"

#include "shared/core/gv4/model/gv_timeline.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "shared/core/text/text.h"

#include <QHash>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// Leaves out the full-width forms from U+FF00, which GvWrap::isCjk includes, so a full-width comma
// (U+FF0C) is not CJK here. bestFold already ranks a break after that comma through foldAfter.
bool posterCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

bool foldAfter(char32_t c)
{
    static const std::u32string set = U"，。、！？；：,.!?;:…—~～";
    return set.find(c) != std::u32string::npos;
}

using M = std::function<double(const QString &)>;

// One output line before its baseline is known. The size already includes the scale, and both
// halves of a folded headline share its secondary flag.
struct Piece {
    QString text;
    double size;
    bool secondary;
};

// Tries each break and rates it by its wider half, in three classes: 0 after punctuation, 1
// between two CJK characters or after a space, 2 elsewhere. Returns nothing when no break leaves
// two non-empty halves, the second free of leading closing punctuation.
std::optional<std::pair<QString, QString>> bestFold(const QString &text, const M &m)
{
    QStringList units = GvWrap::breakUnits(text);
    // A text that is a single unit, such as one long word, may be split between any two
    // characters.
    if (units.size() < 2)
        units = GvMeasure::chars(text);
    if (units.size() < 2)
        return std::nullopt;
    bool hasCjk = false;
    for (const QString &ch : GvMeasure::chars(text))
        hasCjk = hasCjk || posterCjk(gvFirstChar(ch));
    const double inf = std::numeric_limits<double>::infinity();
    // The slots are cumulative: slot[j] holds the narrowest break of class j or better, so slot[2]
    // is the narrowest of all.
    double slotW[3] = {inf, inf, inf};
    std::optional<std::pair<QString, QString>> slot[3];
    for (qsizetype k = 1; k < units.size(); ++k) {
        const QString first = gvTrimEnd(units.mid(0, k).join(QString()));
        const QString second = gvTrimStart(units.mid(k).join(QString()));
        if (first.isEmpty() || second.isEmpty() || GvWrap::startsNoLineStart(second))
            continue;
        const double wk = std::max(m(first), m(second));
        int cls;
        if (foldAfter(gvLastChar(first)))
            cls = 0;
        else if (hasCjk)
            cls = posterCjk(gvLastChar(first)) && posterCjk(gvFirstChar(second)) ? 1 : 2;
        else
            cls = units.at(k - 1).endsWith(u' ') ? 1 : 2;
        for (int j = cls; j <= 2; ++j) {
            // The strict comparison keeps the earliest break when two are equally wide.
            if (wk < slotW[j]) {
                slotW[j] = wk;
                slot[j] = std::make_pair(first, second);
            }
        }
    }
    // A break of a better class wins while it is at most a quarter wider than the narrowest. With
    // a narrowest of 4.0, a break after punctuation is taken up to 5.0.
    if (slot[0] && slotW[0] <= 1.25 * slotW[2])
        return slot[0];
    if (slot[1] && slotW[1] <= 1.25 * slotW[2])
        return slot[1];
    return slot[2];
}

// m gives a width per unit of font size, the outline's share included, so m(text) times a size is
// the drawn width. The result has one piece, or two when the budget allows a fold.
QList<Piece> fit(const QString &text, int budget, const M &m, double target, double room, bool secondary)
{
    const double w = m(text);
    if (w * target <= room)
        return {{text, target, secondary}};
    if (budget >= 2) {
        if (const auto fold = bestFold(text, m)) {
            const double wf = std::max(m(fold->first), m(fold->second));
            const double g = wf > 0 ? std::min(target, room / wf) : target;
            // A fold must keep 80% of the target or be no smaller than the unfolded line would be.
            // With target 150, room 952 and w = 10, one line would shrink to 95; halves of 5.5
            // allow 173, capped at 150, so the fold wins.
            if (g >= 0.8 * target || (w > 0 && g >= room / w))
                return {{fold->first, std::floor(g), secondary}, {fold->second, std::floor(g), secondary}};
        }
    }
    return {{text, w > 0 ? std::floor(room / w) : target, secondary}};
}

GvPosterLayout layoutOf(const QStringList &input, double width, double scale)
{
    QStringList lines;
    for (const QString &raw : input) {
        // A line break with all the white space around it (further breaks included) becomes one space.
        QStringList parts;
        for (const QString &part : raw.split(u'\n')) {
            const QString t = gvTrim(part);
            if (!t.isEmpty())
                parts.append(t);
        }
        const QString joined = parts.join(u' ');
        if (!joined.isEmpty())
            lines.append(joined);
        // Blank inputs do not use up a place; whatever follows the third headline is dropped.
        if (lines.size() == 3)
            break;
    }
    GvPosterLayout out;
    out.width = width;
    if (lines.isEmpty()) {
        out.height = 1;
        return out;
    }
    const bool single = lines.size() == 1;
    const double base = single ? 132 : 150;
    const GvFace &sans = GvFace::of(QStringLiteral("sans"));
    QList<Piece> pieces;
    const int n = int(lines.size());
    for (int i = 0; i < n; ++i) {
        const bool secondary = i > 0;
        // The outline's width as a share of the font size. Half of it sticks out at each end of
        // the line, so m adds it once in full.
        const double ratio = secondary ? 10.0 / 66.0 : 16.0 / base;
        const M m = [&sans, ratio](const QString &s) { return GvMeasure::advance(s, sans, 1, 900) + ratio; };
        // Three pieces at most, with one kept back for each headline still to come. Of two
        // headlines the first gets 3 - 0 - 1 = 2 and may fold; if it does, the second gets 3 - 2 -
        // 0 = 1. Three headlines get one each.
        const int budget = 3 - int(pieces.size()) - (n - i - 1);
        const double target = (secondary ? 66 : base) * scale;
        pieces += fit(lines.at(i), budget, m, target, width - 128, secondary);
    }
    double y = 0;
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const Piece &pc = pieces.at(k);
        // y stays unrounded, so the rounding of the stored baselines does not add up. Sizes 150
        // and 66 give 142.5 and then 142.5 + 30 + 66 = 238.5, stored as 143 and 239.
        y = k == 0 ? 0.95 * pc.size : y + 0.2 * pieces.at(k - 1).size + pc.size;
        GvPosterLine l;
        l.text = pc.text;
        l.size = pc.size;
        l.baseline = double(gvRoundHalfAway(y));
        l.stroke = (pc.secondary ? 10.0 / 66.0 : 16.0 / base) * pc.size;
        l.secondary = pc.secondary;
        l.single = single;
        out.lines.append(l);
    }
    const GvPosterLine &last = out.lines.last();
    // Leaves room below the last baseline for descenders and the lower half of the outline. With
    // baseline 239, size 66 and stroke 10 this is 239 + 10.56 + 5 + 6, rounded up to 261.
    out.height = std::ceil(last.baseline + 0.16 * last.size + last.stroke / 2 + 6);
    return out;
}

// Cuts the text into spans that, joined in order, give it back whole; numbers with an optional
// unit get the accent colour.
QList<GvSpan> highlight(const QString &text)
{
    static const QRegularExpression num =
        text::jsRegex(QStringLiteral("[0-9]+(?:\\.[0-9]+)?\\s*(?:g|kg|天|个月|岁)?"));
    // The positions found in this copy cut the original text, so the replacement has to keep the
    // length.
    const QString safe = text::replaceLoneSurrogates(text);
    QList<GvSpan> out;
    qsizetype at = 0;
    auto it = num.globalMatch(safe);
    while (it.hasNext()) {
        const QRegularExpressionMatch mm = it.next();
        if (mm.capturedLength() == 0)
            continue;
        if (mm.capturedStart() > at)
            out.append({text.mid(at, mm.capturedStart() - at), std::nullopt});
        out.append({text.mid(mm.capturedStart(), mm.capturedLength()), GvColors::argb(0xFFFFE14D)});
        at = mm.capturedEnd();
    }
    if (at < text.size())
        out.append({text.mid(at), std::nullopt});
    return out;
}

} // namespace

QString GvPosterLine::debugText() const
{
    return QStringLiteral("GvPosterLine(") + text + QStringLiteral(" @") + QString::number(size) + u')';
}

GvPosterLayout GvPosterLayout::of(const QStringList &lines, double scale, double width)
{
    static QHash<QString, GvPosterLayout> cache;
    // The font generation is part of the key because a newly loaded face changes the measured
    // widths. The U+0001 separator keeps the lines "a", "b" apart from the one line "ab".
    const QString key = QString::number(GvFonts::generation()) + u'|' + QString::number(width) + u'|' +
                        QString::number(scale) + u'|' + lines.join(QChar(0x0001));
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    if (cache.size() > 64)
        cache.clear();
    const GvPosterLayout l = layoutOf(lines, width, scale);
    cache.insert(key, l);
    return l;
}

GvPosterLayout GvPosterElement::layoutOf(const GvElementSpec &spec)
{
    const GvParams prm(spec.params);
    double width = double(gvRoundHalfAway(prm.dbl(QStringLiteral("width"), 1080)));
    return GvPosterLayout::of(prm.strList(QStringLiteral("lines")), prm.scale(), width);
}

void GvPosterElement::paint(QPainter &p, QSizeF, const GvElementSpec &spec) const
{
    const GvPosterLayout l = layoutOf(spec);
    const GvFace &sans = GvFace::of(QStringLiteral("sans"));
    for (const GvPosterLine &line : l.lines) {
        // A width below 128 leaves negative room and so a negative size; such a line is not drawn.
        if (!(line.size > 0))
            continue;
        // The outline goes first and the fill on top, so the half of the stroke that runs inside
        // the letters is covered and they keep their weight.
        QPen pen(Qt::black, line.stroke);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        GvInk::text(p, line.text, sans.style(line.size, Qt::black, pen, 0, 900), line.baseline, l.width / 2,
                    GvAnchor::Middle);
        const QColor fill = line.secondary ? GvColors::argb(0xFFFFE14D) : QColor(Qt::white);
        const GvTextStyle st = sans.style(line.size, fill, std::nullopt, 0, 900);
        if (line.single) {
            const QList<GvSpan> spans = highlight(line.text);
            GvInk::text(p, line.text, st, line.baseline, l.width / 2, GvAnchor::Middle, &spans);
        } else {
            GvInk::text(p, line.text, st, line.baseline, l.width / 2, GvAnchor::Middle);
        }
    }
}

QSizeF GvPosterElement::measure(const GvElementSpec &spec) const
{
    // Uses the same layout as paint, so the reported box matches what is drawn.
    const GvPosterLayout l = layoutOf(spec);
    return {l.width, l.height};
}
