// The journal pack's paper tag, day badge and caption strip, and the seal pack's
// brush column, red stamp and serif footer.

#include "shared/core/gv4/overlay/elements/gv_element_kinds.h"

#include "shared/core/gv4/model/gv_timeline.h"

#include <QPainter>

#include <cmath>

namespace {


// Halves go up, so 2.5 gives 3 and -2.5 gives -2. Unlike gvRound, infinity and NaN pass through
// unchanged.
double fl(double v)
{
    return std::floor(v + 0.5);
}

// Gives the paper's own size, without the 30 px margin that measure adds on both sides. paint and
// measure both start from it, so the drawn card matches the reserved box.
QSizeF tagPaper(const GvParams &prm)
{
    const double u = prm.scale() * 2.77;
    const GvFace &hand = GvFace::of(kHand);
    const QString date = prm.str(QStringLiteral("date")), sub = prm.str(QStringLiteral("sub"));
    // The wider of the two texts decides the width. The sizes 30 * u and 22 * u are the ones paint
    // draws with; if they drift apart, the text no longer fits its paper.
    const double w = fl(std::max(GvMeasure::width(date, hand, 30 * u), GvMeasure::width(sub, hand, 22 * u)) + 36 * u + 24);
    const double h = fl((sub.isEmpty() ? 50 : 78) * u);
    return {w, h};
}

struct StripLayout {
    double u = 0, fontSize = 0, lineH = 0, paperH = 0, stripW = 0;
    QList<GvLine> lines;
};

StripLayout stripLayout(const GvParams &prm)
{
    StripLayout l;
    l.u = prm.scale() * 2.77;
    const double width = prm.dbl(QStringLiteral("width"), 1080);
    l.fontSize = fl(28 * l.u);
    // The paper is width - 44 * u wide, and another 36 * u comes off for the text: paintPaper
    // starts it 18 * u in from the left, which leaves as much on the right. At width 1080 and
    // scale 1 that is 1080 - 80 * 2.77 = 858.4 px.
    l.lines = GvWrap::narration(prm.str(QStringLiteral("text")), 400, l.fontSize, width - 44 * l.u - 36 * l.u, kHand,
                                std::nullopt, 400);
    l.lineH = fl(1.35 * l.fontSize);
    l.paperH = fl(double(l.lines.size()) * l.lineH + 30 * l.u);
    l.stripW = fl(width - 44 * l.u + 60);
    return l;
}

struct ColumnLayout {
    double fs = 0, step = 0, w = 0, h = 0;
    QList<QStringList> columns;
};

// Splits each non-empty string into one column of single characters, the date ahead of the weight.
// paint counts columns from the right, so the date stands rightmost, and the weight takes that
// place when there is no date.
ColumnLayout columnLayout(const GvParams &prm)
{
    ColumnLayout l;
    const double u = prm.scale() * 2.77;
    l.fs = fl(34 * u);
    l.step = fl(1.12 * l.fs);
    for (const QString &key : {QStringLiteral("date"), QStringLiteral("weight")}) {
        const QString t = prm.str(key);
        if (!t.isEmpty())
            l.columns.append(GvMeasure::chars(t));
    }
    // Starts at 1 so that the height still covers one cell when both strings are empty.
    qsizetype longest = 1;
    for (const QStringList &c : l.columns)
        longest = std::max(longest, c.size());
    l.w = fl(double(l.columns.size()) * l.fs * 1.4 + 20);
    l.h = fl(double(longest) * l.step + 0.6 * l.fs);
    return l;
}

struct FootLayout {
    double u = 0, subFs = 0, fs = 0, lineH = 0, h = 0;
    QList<GvLine> lines;
};

FootLayout footLayout(const GvParams &prm)
{
    FootLayout l;
    l.u = prm.scale() * 2.77;
    const double width = prm.dbl(QStringLiteral("width"), 1080);
    l.subFs = fl(15 * l.u);
    l.fs = fl(22 * l.u);
    l.lines = GvWrap::narration(prm.str(QStringLiteral("text")), 400, l.fs, width - 200, kSerif, width - 40, 400,
                                4 * l.u);
    l.lineH = fl(22 * l.u * 1.5);
    const bool hasSub = !prm.str(QStringLiteral("sub")).isEmpty();
    // The subtitle adds twice its size, and paint puts its baseline 1.5 sizes below the lines, so
    // it falls inside. Two lines and a subtitle at scale 1 give 2 * 91 + 2 * 42 + 20 = 286.
    l.h = fl(double(l.lines.size()) * l.lineH + (hasSub ? 2 * l.subFs : 0) + 20);
    return l;
}

// A pop that is zero, negative or not finite counts as 1, and one above 10 counts as 10; 1.2 at
// scale 1 gives a unit of 3.324. paint and measure share the result, so the box grows with the
// stamp.
double stampUnit(const GvParams &prm)
{
    double pop = prm.dbl(QStringLiteral("pop"), 1);
    if (!std::isfinite(pop) || pop <= 0)
        pop = 1;
    return prm.scale() * 2.77 * std::min(pop, 10.0);
}

} // namespace

void GvJournalTagElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const double u = prm.scale() * 2.77;
    const QSizeF paper = tagPaper(prm);
    const GvFace &hand = GvFace::of(kHand);
    p.save();
    GvInk::rotateAround(p, -3, size.width() / 2, size.height() / 2);
    gvPaperShadow(p, size, QRectF(QPointF(30, 30), paper), 4 * u, u);
    p.save();
    // Adds to the outer tilt, so this strip ends up at -9 degrees. The pivot is its own centre, 32
    // * u plus half of 74 * u, on the paper's top edge at y = 30. The inner save and restore keep
    // the turn away from the texts.
    GvInk::rotateAround(p, -6, 30 + 69 * u, 30);
    p.fillRect(QRectF(30 + 32 * u, 30 - 10 * u, 74 * u, 20 * u), GvColors::rgba(236, 190, 160, 0.78));
    p.restore();
    GvInk::text(p, prm.str(QStringLiteral("date")), hand.style(30 * u, GvColors::argb(0xFF4A3828)), 30 + 40 * u,
                30 + 18 * u);
    const QString sub = prm.str(QStringLiteral("sub"));
    if (!sub.isEmpty())
        GvInk::text(p, sub, hand.style(22 * u, GvColors::argb(0xFF8A6A4E)), 30 + 66 * u, 30 + 18 * u);
    p.restore();
}

QSizeF GvJournalTagElement::measure(const GvElementSpec &spec) const
{
    const QSizeF paper = tagPaper(GvParams(spec.params));
    return {paper.width() + 60, paper.height() + 60};
}

void GvJournalBadgeElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const double u = prm.scale() * 2.77;
    const QPointF c(size.width() / 2, size.height() / 2);
    p.save();
    GvInk::rotateAround(p, 8, c.x(), c.y());
    p.setPen(Qt::NoPen);
    QColor fill = GvColors::argb(0xFFE0714F);
    fill.setAlphaF(0.9f);
    p.setBrush(fill);
    p.drawEllipse(c, 34 * u, 34 * u);
    QPainterPath ring;
    ring.addEllipse(c, 29 * u, 29 * u);
    // The brush is cleared because drawPath would also fill the dash pieces. GvInk::dash takes its
    // lengths in painter units, whereas a QPen dash pattern counts in pen widths.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(GvColors::argb(0xFFFBF4E6), 1.5 * u));
    p.drawPath(GvInk::dash(ring, 4 * u, 3 * u));
    // A readable integer is printed as a plain number; otherwise the parameter's text is used as
    // it stands. If that is empty too, the badge shows just "D".
    const std::optional<qint64> day = prm.intOrNull(QStringLiteral("day"));
    const QString dayText = day ? QString::number(*day) : prm.str(QStringLiteral("day"));
    GvInk::text(p, QStringLiteral("D") + dayText, GvFace::of(kHand).style(26 * u, GvColors::argb(0xFFFBF4E6)),
                size.height() / 2 + 9 * u, size.width() / 2, GvAnchor::Middle);
    p.restore();
}

QSizeF GvJournalBadgeElement::measure(const GvElementSpec &spec) const
{
    const double u = GvParams(spec.params).scale() * 2.77;
    const double d = fl(34 * 2 * u + 20);
    return {d, d};
}

void GvJournalStripElement::paintPaper(QPainter &p, QSizeF size, const QStringList &emphasis,
                                       const QList<GvLine> &lines, double fontSize, double lineH, double paperH,
                                       double u)
{
    const double W = size.width(), H = size.height();
    const GvFace &hand = GvFace::of(kHand);
    p.save();
    GvInk::rotateAround(p, 1.5, W / 2, H / 2);
    gvPaperShadow(p, size, QRectF(QPointF(30, 30), QPointF(W - 30, 30 + paperH)), 4 * u, u);
    p.save();
    GvInk::rotateAround(p, 5, W - 30 - 61 * u, 30);
    p.fillRect(QRectF(W - 30 - 94 * u, 30 - 9 * u, 66 * u, 18 * u), GvColors::rgba(166, 203, 190, 0.8));
    p.restore();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const GvLine &line = lines.at(i);
        // Each baseline sits 0.3 of the font size above the bottom of its line. For the first line
        // at scale 1: 30 + 38.78 + 105 - 23 = 150.78.
        const double y = 30 + 14 * u + double(i + 1) * lineH - fl(fontSize * 0.3);
        const double x = 30 + 18 * u;
        GvInk::text(p, line.text, hand.style(line.size, GvColors::argb(0xFF4A3828)), y, x);
        for (const QString &word : emphasis) {
            if (word.isEmpty())
                continue;
            // Takes the first match in this line: a repeated word is underlined once per line, and
            // a word broken across two lines is not found.
            const qsizetype at = line.text.indexOf(word);
            if (at < 0)
                continue;
            const double x0 = x + GvMeasure::advance(line.text.left(at), hand, line.size);
            const double len = GvMeasure::advance(word, hand, line.size);
            QList<QPointF> zig;
            int k = 0;
            // Points lie 10 * u apart, and the 1e-9 keeps the last one when the word's length is
            // an exact multiple of that step. At u = 2.77 a 100 px word gets points at 0, 27.7,
            // 55.4 and 83.1. The step must be positive for the loop to end; in paint, scale()
            // ensures this by staying at 0.1 or above.
            for (double zx = x0; zx <= x0 + len + 1e-9; zx += 10 * u, ++k)
                zig.append(QPointF(zx, y + (k % 2 == 0 ? 10 : 14) * u));
            if (zig.size() >= 2) {
                QPen pen(GvColors::argb(0xFFE0714F), 2.5 * u);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                p.save();
                p.setBrush(Qt::NoBrush);
                p.setPen(pen);
                p.drawPath(GvInk::polyline(zig));
                p.restore();
            }
        }
    }
    p.restore();
}

void GvJournalStripElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const StripLayout l = stripLayout(prm);
    paintPaper(p, size, prm.strList(QStringLiteral("emphasis")), l.lines, l.fontSize, l.lineH, l.paperH, l.u);
}

QSizeF GvJournalStripElement::measure(const GvElementSpec &spec) const
{
    const StripLayout l = stripLayout(GvParams(spec.params));
    return {l.stripW, l.paperH + 60};
}

void GvSealColumnElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const ColumnLayout l = columnLayout(GvParams(spec.params));
    const GvFace &brush = GvFace::of(kBrush);
    // The callback can run twice, for the shadow layer and for the real painter, so it draws
    // through q and changes nothing outside.
    GvInk::withStdShadow(p, size, [&](QPainter &q) {
        for (qsizetype i = 0; i < l.columns.size(); ++i) {
            // Column centres run leftwards, 1.4 * fs apart. With a width of 283 and fs 94 the
            // first is at 207.2 and the second at 75.6.
            const double x = size.width() - 10 - 0.7 * l.fs - double(i) * 1.4 * l.fs;
            const QStringList &col = l.columns.at(i);
            for (qsizetype j = 0; j < col.size(); ++j)
                GvInk::text(q, col.at(j), brush.style(l.fs), fl(l.fs + double(j) * l.step), x, GvAnchor::Middle);
        }
    });
}

QSizeF GvSealColumnElement::measure(const GvElementSpec &spec) const
{
    const ColumnLayout l = columnLayout(GvParams(spec.params));
    return {l.w, l.h};
}

void GvSealStampElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const double a = stampUnit(prm);
    const double side = fl(104 * a), pad = fl(30 * a);
    const QStringList cs = GvMeasure::chars(prm.str(QStringLiteral("text")));
    const qsizetype n = cs.size();
    const double fs = fl((n <= 2 ? 46 : (n <= 4 ? 34 : 26)) * a);
    QStringList lines;
    if (n <= 2) {
        // With no text this is one empty line, which GvInk::text skips; the stamp itself is still
        // drawn.
        lines.append(cs.join(QString()));
    } else {
        // Rounding up gives the first line the extra character: five split into three and two.
        const qsizetype half = (n + 1) / 2;
        lines.append(cs.mid(0, half).join(QString()));
        lines.append(cs.mid(half).join(QString()));
    }
    // measure returns a square, so W / 2 serves as the centre in both x and y. At scale 1 W is 288
    // + 2 * 83 = 454.
    const double W = size.width();
    p.save();
    GvInk::rotateAround(p, 7, W / 2, W / 2);
    GvInk::shadowed(
        p, size,
        [&](QPainter &q) {
            q.save();
            q.setPen(Qt::NoPen);
            q.setBrush(GvColors::argb(0xFFC8372D));
            q.drawRoundedRect(QRectF(pad, pad, side, side), 12 * a, 12 * a);
            q.restore();
        },
        GvColors::rgba(120, 20, 15, 0.45), 8 * a, 10 * a);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(GvColors::white(0.85), 2 * a));
    p.drawRoundedRect(QRectF(QPointF(pad + 7 * a, pad + 7 * a), QPointF(pad + side - 7 * a, pad + side - 7 * a)), 8 * a,
                      8 * a);
    const double count = double(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Lines spread evenly around the centre, 1.1 * fs apart, with 0.36 * fs lowering the
        // baseline to balance the glyphs' height. Four characters at scale 1 have fs 94 and
        // baselines at 209.14 and 312.54.
        GvInk::text(p, lines.at(i), GvFace::of(kBrush).style(fs, Qt::white, std::nullopt, 2 * a),
                    0.36 * fs + W / 2 + (double(i) - (count - 1) / 2) * fs * 1.1, W / 2, GvAnchor::Middle);
    }
    p.restore();
}

QSizeF GvSealStampElement::measure(const GvElementSpec &spec) const
{
    const double a = stampUnit(GvParams(spec.params));
    const double d = fl(104 * a) + 2 * fl(30 * a);
    return {d, d};
}

void GvSealFootElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const FootLayout l = footLayout(prm);
    const double cx = size.width() / 2, scale = prm.scale();
    const QString sub = prm.str(QStringLiteral("sub"));
    const GvFace &serif = GvFace::of(kSerif);
    GvInk::withStdShadow(p, size, [&](QPainter &q) {
        for (qsizetype i = 0; i < l.lines.size(); ++i) {
            const GvLine &line = l.lines.at(i);
            // The lift of 8 uses the bare scale, not u: at scale 1 the first baseline is 91 - 8 =
            // 83.
            GvInk::text(q, line.text, serif.style(line.size, Qt::white, std::nullopt, 4 * l.u),
                        double(i + 1) * l.lineH - 8 * scale, cx, GvAnchor::Middle);
        }
        if (!sub.isEmpty())
            GvInk::text(q, sub, serif.style(l.subFs, GvColors::white(0.92), std::nullopt, 6 * l.u),
                        double(l.lines.size()) * l.lineH + 1.5 * l.subFs, cx, GvAnchor::Middle);
    });
}

QSizeF GvSealFootElement::measure(const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    return {double(gvRoundHalfAway(prm.dbl(QStringLiteral("width"), 1080))), footLayout(prm).h};
}
