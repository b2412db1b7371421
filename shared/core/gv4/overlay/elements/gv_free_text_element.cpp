// A text the user placed anywhere (and a cover title drawn in the pack's look):
// a bubble in the bubble pack, a paper card in the journal pack, otherwise a
// block of centred lines in the pack's look.

#include "shared/core/gv4/overlay/elements/gv_element_kinds.h"

#include "shared/core/gv4/model/gv_timeline.h"

#include <QPainter>

#include <cmath>

namespace {

// One pack's look at scale 1. `outline` is the full stroke width, half of which falls outside the
// glyphs. `sideRoom` is the total width kept free beside the text, and it is not scaled.
struct Look {
    QString face;
    double size, weight, spacing;
    quint32 fill;
    double lineHeight;
    bool shadow;
    double outline, sideRoom;
    bool emphasis;
};

// The film row agrees with the film caption at scale 1: 26 × 2.77 is about 72 and 3 × 2.77 is
// 8.31. A pack not listed gets the last row, the one look here with weight 700 and with emphasis.
Look lookOf(const QString &pack)
{
    if (pack == u"editorial")
        return {QStringLiteral("sans"), 30, 400, 0, 0xE6FFFFFF, 1.5, true, 0, 200, false};
    if (pack == u"poster")
        return {QStringLiteral("sans"), 66, 900, 0, 0xFFFFE14D, 1.2, false, 10, 128, false};
    if (pack == u"minimal")
        return {QStringLiteral("sans"), 28, 400, 8, 0xF2FFFFFF, 1.6, true, 0, 160, false};
    if (pack == u"film")
        return {QStringLiteral("film"), 72, 400, 8.31, 0xFFFFFFFF, 1.35, true, 0, 240, false};
    if (pack == u"seal")
        return {QStringLiteral("serif"), 61, 400, 11.08, 0xFFFFFFFF, 1.5, true, 0, 200, false};
    return {QStringLiteral("sans"), 46, 700, 0, 0xFFFFFFFF, 1.4, true, 0, 192, true};
}

// Rewrites free text as a spec of the "bubble" kind. Paint and measure both use it, so they pass
// identical parameters on. Just these four are carried over, and a width of 1080 gives a maximum
// of about 670.
GvElementSpec bubbleSpec(const GvParams &prm)
{
    GvElementSpec s;
    s.kind = QStringLiteral("bubble");
    s.pack = QStringLiteral("bubble");
    ojson::List emphasis;
    for (const QString &w : prm.strList(QStringLiteral("emphasis")))
        emphasis.append(w);
    s.params = ojson::Map{{QStringLiteral("text"), prm.str(QStringLiteral("text"))},
                          {QStringLiteral("emphasis"), emphasis},
                          {QStringLiteral("maxWidth"), gvRound(0.62 * prm.dbl(QStringLiteral("width"), 1080))},
                          {QStringLiteral("scale"), prm.scale()}};
    return s;
}

struct Paper {
    double s = 0, fs = 0, textW = 0, lh = 0, paperH = 0;
    QList<GvLine> lines;
};

Paper paperOf(const GvParams &prm)
{
    Paper l;
    l.s = prm.scale() * 2.77;
    l.fs = gvRound(28 * l.s);
    const double width = prm.dbl(QStringLiteral("width"), 1080);
    l.lines = GvWrap::narration(prm.str(QStringLiteral("text")), 400, l.fs, width - 240, QStringLiteral("hand"),
                                std::nullopt, 400);
    // Starting from two text sizes keeps a card of reasonable width under very short or empty
    // text.
    l.textW = 2 * l.fs;
    for (const GvLine &line : l.lines)
        l.textW = std::max(l.textW, GvMeasure::advance(line.text, GvFace::of(QStringLiteral("hand")), line.size, 400));
    l.lh = gvRound(1.35 * l.fs);
    // The height of the paper alone. Measure adds a further 60 around it, so two lines at scale 1
    // give about 293 of paper in a box of 353.
    l.paperH = gvRound(double(l.lines.size()) * l.lh + 30 * l.s);
    return l;
}

// The centred block as laid out for paint and measure. `o` is the half of the outline that sticks
// out beyond the glyphs, and `baselines` has one entry per line.
struct Block {
    Look look;
    double fs = 0, spacing = 0, o = 0, width = 0, height = 0;
    QList<GvLine> lines;
    QList<double> baselines;
    double smallWeight = 0;
};

Block blockOf(const GvParams &prm)
{
    Block b;
    b.look = lookOf(prm.str(QStringLiteral("pack")));
    const double scale = prm.scale();
    b.fs = gvRound(b.look.size * scale);
    b.spacing = b.look.spacing * scale;
    const double room = prm.dbl(QStringLiteral("width"), 1080) - b.look.sideRoom;
    // Paint repeats this choice of 500 for small lines, and the two must stay equal or lines are
    // drawn in another weight than they were wrapped for.
    b.smallWeight = b.look.weight == 700 ? 500 : b.look.weight;
    b.lines = GvWrap::narration(prm.str(QStringLiteral("text")), b.look.weight, b.fs, room, b.look.face, room,
                                b.smallWeight, b.spacing);
    const GvFace &face = GvFace::of(b.look.face);
    double widest = 0;
    for (const GvLine &l : b.lines)
        widest = std::max(widest, GvMeasure::width(l.text, face, l.size, b.spacing, b.look.weight));
    b.o = b.look.outline * b.fs / b.look.size / 2;
    double y = 0;
    for (qsizetype i = 0; i < b.lines.size(); ++i) {
        // The first baseline leaves 24 of margin, the outline and the ascent. Later ones step by
        // their own line's size, so small lines sit closer. Two full-size poster lines at scale 1
        // fall at 5 + 24 + 61 = 90 and 90 + 79 = 169.
        y = i == 0 ? b.o + 24 + gvRound(0.92 * b.fs) : y + gvRound(b.lines.at(i).size * b.look.lineHeight);
        b.baselines.append(y);
    }
    // The same margin and outline follow below the last baseline: 169 + 20 + 5 + 24 = 218 for
    // those two lines. With no lines there is no baseline to build on, and the height falls back
    // to the text size plus both margins.
    b.height = b.lines.isEmpty() ? std::ceil(b.fs + 48) : std::ceil(y + gvRound(0.3 * b.fs) + b.o + 24);
    // The full stroke width is added because half of it sticks out on each side. The text size is
    // the least width, which keeps the box from collapsing.
    b.width = std::ceil(std::max(b.fs, widest + b.look.outline * b.fs / b.look.size + 48));
    return b;
}

} // namespace

void GvFreeTextElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const QString pack = prm.str(QStringLiteral("pack"));
    if (pack == u"bubble") {
        // Goes back through the registry under a different kind, so this does not call itself
        // again.
        GvElements::paint(p, size, bubbleSpec(prm));
        return;
    }
    if (pack == u"journal") {
        const Paper l = paperOf(prm);
        GvJournalStripElement::paintPaper(p, size, prm.strList(QStringLiteral("emphasis")), l.lines, l.fs, l.lh,
                                          l.paperH, l.s);
        return;
    }
    const Block b = blockOf(prm);
    const GvFace &face = GvFace::of(b.look.face);
    const QStringList emphasis = b.look.emphasis ? prm.strList(QStringLiteral("emphasis")) : QStringList();
    const QColor accent = GvColors::accent(prm.str(QStringLiteral("accent"), QStringLiteral("gold")));
    auto draw = [&](QPainter &q) {
        for (qsizetype i = 0; i < b.lines.size(); ++i) {
            const GvLine &line = b.lines.at(i);
            const double weight = line.small && b.look.weight == 700 ? 500 : b.look.weight;
            // The outline goes down first and the fill covers its inner half, so letters keep
            // their full shape. The pen follows the line's own size: 10 at size 66 becomes 5 at
            // 33.
            if (b.look.outline > 0) {
                QPen pen(Qt::black, b.look.outline * line.size / b.look.size);
                // Round joins keep a wide stroke from growing spikes at sharp corners of the
                // letters.
                pen.setJoinStyle(Qt::RoundJoin);
                GvInk::text(q, line.text, face.style(line.size, Qt::black, pen, b.spacing, weight), b.baselines.at(i),
                            size.width() / 2, GvAnchor::Middle);
            }
            const GvTextStyle st = face.style(line.size, GvColors::argb(b.look.fill), std::nullopt, b.spacing, weight);
            if (!emphasis.isEmpty()) {
                const QList<GvSpan> spans = GvEmphasis::spans(line.text, emphasis, accent);
                GvInk::text(q, line.text, st, b.baselines.at(i), size.width() / 2, GvAnchor::Middle, &spans);
            } else {
                GvInk::text(q, line.text, st, b.baselines.at(i), size.width() / 2, GvAnchor::Middle);
            }
        }
    };
    // The whole block is passed as one drawing, so the shadow is made for all lines together.
    if (b.look.shadow)
        GvInk::withStdShadow(p, size, draw);
    else
        draw(p);
}

QSizeF GvFreeTextElement::measure(const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const QString pack = prm.str(QStringLiteral("pack"));
    if (pack == u"bubble")
        return GvElements::measure(bubbleSpec(prm));
    if (pack == u"journal") {
        const Paper l = paperOf(prm);
        // The horizontal padding is 36 × s + 60, about 160 at scale 1, on top of the widest line.
        return {gvRound(l.textW + 36 * l.s + 60), l.paperH + 60};
    }
    const Block b = blockOf(prm);
    return {b.width, b.height};
}
