// The caption elements: the speech bubble and its chip, plain narration lines
// and the minimal title block.

#include "shared/core/gv4/overlay/elements/gv_element_kinds.h"

#include "shared/core/gv4/model/gv_timeline.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {


// ---- bubble ----
struct BubbleLayout {
    // `w` and `h` describe the white body alone. The tail hangs below it, and the margin around
    // both is added by paint and measure.
    double s = 0, fs = 0, padX = 0, padY = 0, lh = 0, w = 0, h = 0, tail = 0;
    QList<GvLine> lines;
};

// Shared by paint and measure so that the drawn bubble and the reported size rest on the same
// wrap. At scale 1, s is 2.77, fs is 69, lh is 93 and tail is 83; a single line then gives h =
// round(93 + 88.64 - 13.8) = 168.
BubbleLayout bubbleLayout(const GvParams &prm)
{
    BubbleLayout l;
    l.s = prm.scale() * 2.77;
    l.fs = gvRound(25 * l.s);
    l.padX = 18 * l.s;
    l.padY = 16 * l.s;
    const double maxWidth = prm.dbl(QStringLiteral("maxWidth"), 654);
    l.lines = GvWrap::narration(prm.str(QStringLiteral("text")), 400, l.fs, maxWidth - 2 * l.padX, kCute,
                                std::nullopt, 400);
    l.lh = gvRound(1.35 * l.fs);
    // Starting from three font sizes keeps a very short text from making a sliver: with fs 69 the
    // body is at least round(207 + 99.72) = 307 wide, provided maxWidth allows it. Each line is
    // measured at its own size, as wrapping may give lines different ones.
    double content = 3 * l.fs;
    for (const GvLine &line : l.lines)
        content = std::max(content, GvMeasure::advance(line.text, GvFace::of(kCute), line.size, 400));
    l.w = gvRound(std::min(maxWidth, content + 2 * l.padX));
    l.h = gvRound(double(l.lines.size()) * l.lh + 2 * l.padY - 0.2 * l.fs);
    l.tail = gvRound(30 * l.s);
    return l;
}

// ---- bubble chip ----
struct PillLayout {
    double s = 0, fs = 0, w = 0, h = 0;
    QString text;
};

PillLayout pillLayout(const GvParams &prm)
{
    PillLayout l;
    l.s = prm.scale() * 2.77;
    l.text = prm.str(QStringLiteral("text"));
    l.fs = gvRound(16 * l.s);
    // Beyond the text, 28 s is the room on the left for the mark and 30 s the padding on the
    // right. paint starts the text at the same 28 s, so the two must change together.
    l.w = gvRound(GvMeasure::width(l.text, GvFace::of(kCute), l.fs) + 28 * l.s + 30 * l.s);
    l.h = gvRound(32 * l.s);
    return l;
}

// ---- narration ----
struct NarrationLayout {
    double size = 0, width = 0, height = 0;
    QList<GvLine> lines;
    QList<double> baselines;
};

// Shared by paint and measure, like the bubble's layout. Baselines add up from the top: two lines
// of size 46 sit at 48 and 48 + 64 = 112, and the height is 112 + 21 = 133.
NarrationLayout narrationLayout(const GvParams &prm)
{
    NarrationLayout l;
    l.size = prm.dbl(QStringLiteral("size"), 46) * prm.scale();
    l.width = prm.dbl(QStringLiteral("width"), 1080);
    // paint reads the weight with the same default of 700; were they to differ, lines would be
    // wrapped for one weight and drawn in another.
    const double weight = double(prm.intOrNull(QStringLiteral("weight")).value_or(700));
    // The 24 taken off the width is 12 on each side, matching the left edge where paint starts
    // uncentred lines.
    l.lines = GvWrap::narration(prm.str(QStringLiteral("text")), weight, l.size, l.width - 24,
                                GvFace::of(prm.str(QStringLiteral("face"), kSans)).name);
    double y = 0;
    for (qsizetype i = 0; i < l.lines.size(); ++i) {
        y += gvRound(l.lines.at(i).size * (i == 0 ? 1.05 : 1.4));
        l.baselines.append(y);
    }
    // The second term is a floor of one and a half font sizes, so a text without lines still has a
    // height.
    l.height = std::max(y + gvRound(0.45 * l.size), gvRound(1.5 * l.size));
    return l;
}

// ---- minimal ----
struct MinimalLayout {
    double scale = 1, width = 0, height = 0;
    QList<GvLine> lines;
    QList<double> baselines;
};

MinimalLayout minimalLayout(const GvParams &prm)
{
    MinimalLayout l;
    l.scale = prm.scale();
    l.width = prm.dbl(QStringLiteral("width"), 1080);
    l.lines = GvWrap::narration(prm.str(QStringLiteral("sub")), 400, 28 * l.scale, l.width - 160, kSans, l.width - 40,
                                400, 8 * l.scale);
    double y = 0;
    for (qsizetype i = 0; i < l.lines.size(); ++i) {
        // The first baseline is fixed below the title and the rule that paint draws; later ones
        // follow at 1.6 times their line's size. At scale 1, two lines of 28 sit at 134 and 179,
        // and the height becomes 179 + 26 = 205 instead of the minimum 160.
        y = i == 0 ? 134 * l.scale : y + gvRound(l.lines.at(i).size * 1.6);
        l.baselines.append(y);
    }
    l.height = l.lines.isEmpty() ? gvRoundAway(160 * l.scale) : gvRoundAway(std::max(160 * l.scale, y + 26 * l.scale));
    return l;
}

} // namespace

void GvBubbleElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const BubbleLayout l = bubbleLayout(prm);
    const double s = l.s, w = l.w, h = l.h, tail = l.tail;
    const double tx = 0.22 * w + 20;
    GvInk::shadowed(
        p, size,
        [&](QPainter &q) {
            q.save();
            q.setPen(Qt::NoPen);
            q.setBrush(Qt::white);
            QPainterPath body;
            body.addRoundedRect(QRectF(20, 20, w, h), 24 * s, 24 * s);
            QPainterPath t;
            // The tail starts 2 px inside the body, so that uniting the two gives a single outline
            // with no seam between them.
            t.moveTo(tx, 20 + h - 2);
            t.lineTo(tx - 18 * s, 20 + h + tail);
            t.lineTo(tx + 22 * s, 20 + h - 2);
            t.closeSubpath();
            q.drawPath(body.united(t));
            q.restore();
        },
        GvColors::black(0.22), 8 * s, 10 * s);
    // The text is drawn after the shadowed shape and straight onto `p`, so it takes no part in the
    // bubble's shadow.
    const QStringList emphasis = prm.strList(QStringLiteral("emphasis"));
    for (qsizetype k = 0; k < l.lines.size(); ++k) {
        const GvLine &line = l.lines.at(k);
        const QList<GvSpan> spans = GvEmphasis::spans(line.text, emphasis, GvColors::argb(0xFFE0707F));
        // Lines are spaced by the common `lh`, whatever their own size. At scale 1 the first
        // baseline is 20 + 44.32 + 93 - 21 = 136.32.
        GvInk::text(p, line.text, GvFace::of(kCute).style(line.size, GvColors::argb(0xFF3A2E26), std::nullopt, 0, 400),
                    20 + l.padY + double(k + 1) * l.lh - gvRound(0.3 * l.fs), 20 + l.padX, GvAnchor::Start, &spans);
    }
}

QSizeF GvBubbleElement::measure(const GvElementSpec &spec) const
{
    const BubbleLayout l = bubbleLayout(GvParams(spec.params));
    // The 40 is the 20 px margin on both sides of the body; paint offsets everything by the same
    // 20, leaving room for the shadow.
    return {l.w + 40, l.h + l.tail + 40};
}

void GvBubbleChipElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const PillLayout l = pillLayout(GvParams(spec.params));
    const double s = l.s, fs = l.fs, w = l.w, h = l.h;
    GvInk::shadowed(
        p, size,
        [&](QPainter &q) {
            q.save();
            q.setPen(Qt::NoPen);
            q.setBrush(GvColors::white(0.92));
            q.drawRoundedRect(QRectF(10, 6, w, h), h / 2, h / 2);
            q.restore();
        },
        GvColors::black(0.15), 4 * s, 6 * s);
    // The mark is one larger dot with three small ones above it. It spans from 9 s to 25 s inside
    // the pill and so ends before the text at 28 s.
    const QPointF c(14 * s + 10, h / 2 + 6);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(GvColors::argb(0xFFE0707F));
    p.drawEllipse(c + QPointF(3 * s, 2 * s), 4 * s, 4 * s);
    p.drawEllipse(c + QPointF(-3 * s, -4 * s), 2 * s, 2 * s);
    p.drawEllipse(c + QPointF(3 * s, -6 * s), 2 * s, 2 * s);
    p.drawEllipse(c + QPointF(9 * s, -4 * s), 2 * s, 2 * s);
    p.restore();
    GvInk::text(p, l.text, GvFace::of(kCute).style(fs, GvColors::argb(0xFF3A2E26), std::nullopt, 0, 400),
                h / 2 + 6 + 0.36 * fs, 28 * s + 10);
}

QSizeF GvBubbleChipElement::measure(const GvElementSpec &spec) const
{
    const PillLayout l = pillLayout(GvParams(spec.params));
    // paint puts the pill at (10, 6), so these 20 px leave 10 on the right but 14 below.
    return {l.w + 20, l.h + 20};
}

void GvNarrationElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const NarrationLayout l = narrationLayout(prm);
    const GvFace &face = GvFace::of(prm.str(QStringLiteral("face"), kSans));
    const double weight = double(prm.intOrNull(QStringLiteral("weight")).value_or(700));
    const bool centred = prm.str(QStringLiteral("align")) == u"center";
    const QColor accent = GvColors::accent(prm.str(QStringLiteral("accent"), QStringLiteral("gold")));
    const QStringList emphasis = prm.strList(QStringLiteral("emphasis"));
    GvInk::withStdShadow(p, size, [&](QPainter &q) {
        for (qsizetype i = 0; i < l.lines.size(); ++i) {
            const GvLine &line = l.lines.at(i);
            const QList<GvSpan> spans = GvEmphasis::spans(line.text, emphasis, accent);
            // Lines marked small are a little dimmer and use weight 500 instead of the requested
            // one.
            const GvTextStyle st = face.style(line.size, line.small ? GvColors::white(0.92) : QColor(Qt::white),
                                              std::nullopt, 0, line.small ? 500 : weight);
            GvInk::text(q, line.text, st, l.baselines.at(i), centred ? size.width() / 2 : 12,
                        centred ? GvAnchor::Middle : GvAnchor::Start, &spans);
        }
    });
}

QSizeF GvNarrationElement::measure(const GvElementSpec &spec) const
{
    const NarrationLayout l = narrationLayout(GvParams(spec.params));
    // The width is the requested one, not that of the text, so a centred line keeps its middle
    // whatever it says.
    return {gvRoundAway(l.width), l.height};
}

void GvMinimalElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const MinimalLayout l = minimalLayout(prm);
    const double sc = l.scale, cx = size.width() / 2;
    const GvFace &sans = GvFace::of(kSans);
    const QString title = prm.str(QStringLiteral("text"));
    GvInk::withStdShadow(p, size, [&](QPainter &q) {
        // The title is drawn as a single line and does not enter minimalLayout, so its length
        // changes neither the wrap nor the measured size.
        GvInk::text(q, title, sans.style(42 * sc, Qt::white, std::nullopt, 12 * sc, 400), 50 * sc, cx, GvAnchor::Middle);
        q.fillRect(QRectF(cx - 130 * sc, 84 * sc, 260 * sc, 2 * sc), GvColors::white(0.9));
        for (qsizetype i = 0; i < l.lines.size(); ++i) {
            const GvLine &line = l.lines.at(i);
            // The 8 * sc for normal lines also goes into the wrap in minimalLayout; keep the two
            // in step.
            GvInk::text(q, line.text,
                        sans.style(line.size, GvColors::white(0.95), std::nullopt, (line.small ? 2 : 8) * sc, 400),
                        l.baselines.at(i), cx, GvAnchor::Middle);
        }
    });
}

QSizeF GvMinimalElement::measure(const GvElementSpec &spec) const
{
    const MinimalLayout l = minimalLayout(GvParams(spec.params));
    return {gvRoundAway(l.width), l.height};
}
