// The editorial masthead and title block, the film caption and its date stamp.

#include "shared/core/gv4/overlay/elements/gv_element_kinds.h"

#include "shared/core/gv4/model/gv_timeline.h"

#include <QPainter>

#include <cmath>

namespace {


// Shared by paint and measure of the title block, so the height reserved follows the same shrunken
// size that is drawn. `c` is the title size, `m` the size of the meta line, and `meta` is the text
// after any cut.
struct TitleLayout {
    double c = 0, m = 0, spacing = 0;
    QString meta;
};

TitleLayout titleLayout(const GvParams &prm)
{
    const double scale = prm.scale();
    const double width = prm.dbl(QStringLiteral("width"), 1080);
    const QString title = prm.str(QStringLiteral("title"));
    const GvFace &serif = GvFace::of(kSerif), &sans = GvFace::of(kSans);
    TitleLayout l;
    const qsizetype n = GvMeasure::chars(title).size();
    // One to four characters get the large size, while an empty title falls in with the long ones
    // at 120.
    l.c = (n >= 1 && n <= 4 ? 190 : 120) * scale;
    const double titleW = GvMeasure::width(title, serif, l.c, gvRound(0.04 * l.c), 900);
    // The title starts at x = 60, so 120 leaves an equal margin on the right. With width 1080 and
    // a title measuring 1200 at size 120, the size becomes floor(120 × 960 / 1200) = 96. A width
    // of 120 or less brings a non-empty title's size down to zero or below, which paint checks for
    // before drawing.
    if (titleW > width - 120)
        l.c = std::floor(l.c * (width - 120) / titleW);
    l.m = 30 * scale;
    l.meta = prm.str(QStringLiteral("meta"));
    const double metaW = GvMeasure::width(l.meta, sans, l.m);
    // The meta line is drawn from x = 64, so 124 keeps 60 free on the right.
    const double room = width - 124;
    if (metaW > room) {
        // Shrinks in proportion but stops at 22, or at 22 × scale when the scale is under 1. At
        // scale 1 a line measuring 1912 against a room of 956 would need size 15, so it gets 22
        // and loses characters below instead.
        l.m = std::max(22 * std::min(scale, 1.0), 30 * scale * room / metaW);
        QStringList cs = GvMeasure::chars(l.meta);
        const qsizetype before = cs.size();
        // Cuts whole characters from the end, counting the ellipsis in the width, and leaves at
        // least one however narrow the room is.
        while (cs.size() >= 2 && GvMeasure::advance(cs.join(QString()) + QStringLiteral("…"), sans, l.m, 400) > room)
            cs.removeLast();
        if (cs.size() < before)
            l.meta = gvTrimEnd(cs.join(QString())) + QStringLiteral("…");
    }
    // Taken again from the final size, since the spacing used for measuring belonged to the size
    // before shrinking.
    l.spacing = gvRound(0.04 * l.c);
    return l;
}

// Sizes for the film caption, worked out once for both paint and measure. `s` is the unit that the
// font sizes and letter spacing are multiplied by.
struct FilmLayout {
    double s = 0, fs = 0, lh = 0, subSize = 0, height = 0;
    QList<GvLine> lines;
};

FilmLayout filmLayout(const GvParams &prm)
{
    FilmLayout l;
    // At scale 1 this gives a text size of about 72, a line height of 97 and a subtitle size of
    // 39.
    l.s = prm.scale() * 2.77;
    const double width = prm.dbl(QStringLiteral("width"), 756);
    l.fs = gvRound(26 * l.s);
    // The lines are painted from x = 10, so `width - 20` leaves the same margin on both sides. The
    // last argument has to equal the letter spacing used in paint, or lines are broken for a
    // different width than they are drawn at.
    l.lines = GvWrap::narration(prm.str(QStringLiteral("text")), 400, l.fs, 0.62 * width, kFilm, width - 20, 400,
                                3 * l.s);
    l.lh = gvRound(1.35 * l.fs);
    l.subSize = gvRound(14 * l.s);
    const bool hasSub = !prm.str(QStringLiteral("sub")).isEmpty();
    // Two lines with a subtitle at scale 1 come to 2 × 97 + 70.2 + 20, about 284. The subtitle's
    // share depends on the same emptiness test that paint uses.
    l.height = gvRound(double(l.lines.size()) * l.lh + (hasSub ? 1.8 * l.subSize : 0) + 20);
    return l;
}

} // namespace

void GvMagHeaderElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const double scale = prm.scale(), W = size.width();
    const QString vol = prm.str(QStringLiteral("vol")), title = prm.str(QStringLiteral("title"));
    const QColor accent = GvColors::accent(prm.str(QStringLiteral("accent"), QStringLiteral("gold")));
    const GvFace &num = GvFace::of(kNum), &serif = GvFace::of(kSerif);
    double t = 28 * scale;
    const double volW = GvMeasure::width(vol, num, 30 * scale, 6 * scale);
    const double labelW = GvMeasure::width(title, serif, t, 4 * scale, 700);
    // The volume text is drawn from the left margin and the title back from the right one. What
    // remains after both margins of 60, the volume text and a gap of 40 × scale is the title's
    // room.
    const double room = W - 120 - volW - 40 * scale;
    // With a room of 720 and a title measuring 900, size 28 becomes 22.4. When there is no room
    // left the size stays as it is, because the formula would turn it to zero or negative.
    if (labelW > room && room > 0)
        t = t * room / labelW;
    GvInk::withStdShadow(p, size, [&](QPainter &q) {
        q.fillRect(QRectF(QPointF(60, 14 * scale), QPointF(W - 60, 16 * scale)), accent);
        GvInk::text(q, vol, num.style(30 * scale, Qt::white, std::nullopt, 6 * scale, 400), 62 * scale, 60);
        // The spacing 4 × t / 28 shrinks along with the size. Otherwise the title would still be
        // wider than the room it was scaled to.
        GvInk::text(q, title, serif.style(t, Qt::white, std::nullopt, 4 * t / 28, 700), 62 * scale, W - 60,
                    GvAnchor::End);
        q.fillRect(QRectF(QPointF(60, 80 * scale), QPointF(W - 60, 82 * scale)), accent);
    });
}

QSizeF GvMagHeaderElement::measure(const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    return {gvRoundAway(prm.dbl(QStringLiteral("width"), 1080)), gvRound(96 * prm.scale())};
}

void GvMagTitleElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const TitleLayout l = titleLayout(prm);
    const double scale = prm.scale();
    // The other two lines hang off this baseline, so they move up when the title shrinks. For size
    // 120 at scale 1 the baselines are 110, 166 and 218, inside the measured height of 266.
    const double base = gvRound(0.92 * l.c);
    const QString title = prm.str(QStringLiteral("title")), english = prm.str(QStringLiteral("english"));
    GvInk::withStdShadow(p, size, [&](QPainter &q) {
        if (l.c > 0)
            GvInk::text(q, title, GvFace::of(kSerif).style(l.c, Qt::white, std::nullopt, l.spacing, 900), base, 60);
        if (!english.isEmpty())
            GvInk::text(q, english, GvFace::of(kNum).style(30 * scale, GvColors::white(0.92), std::nullopt, 10 * scale, 400),
                        base + 56 * scale, 64);
        if (!l.meta.isEmpty())
            GvInk::text(q, l.meta, GvFace::of(kSans).style(l.m, GvColors::white(0.9), std::nullopt, 0, 400),
                        base + 108 * scale, 64);
    });
}

QSizeF GvMagTitleElement::measure(const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const TitleLayout l = titleLayout(prm);
    return {gvRoundAway(prm.dbl(QStringLiteral("width"), 1080)), gvRound(1.05 * l.c + 140 * prm.scale())};
}

void GvFilmCaptionElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const FilmLayout l = filmLayout(prm);
    const QString sub = prm.str(QStringLiteral("sub"));
    const GvFace &film = GvFace::of(kFilm);
    GvInk::withStdShadow(p, size, [&](QPainter &q) {
        for (qsizetype k = 0; k < l.lines.size(); ++k) {
            const GvLine &line = l.lines.at(k);
            // The baseline is lifted from the bottom of its line slot by a quarter of the text
            // size, leaving space for descenders. At scale 1 the first two land at 79 and 176.
            GvInk::text(q, line.text, film.style(line.size, Qt::white, std::nullopt, 3 * l.s, 400),
                        double(k + 1) * l.lh - gvRound(0.25 * l.fs), 10);
        }
        if (!sub.isEmpty())
            GvInk::text(q, sub, film.style(l.subSize, GvColors::white(0.85), std::nullopt, 2 * l.s, 400),
                        double(l.lines.size()) * l.lh + 1.3 * l.subSize, 10);
    });
}

QSizeF GvFilmCaptionElement::measure(const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    return {gvRoundAway(prm.dbl(QStringLiteral("width"), 756)), filmLayout(prm).height};
}

void GvFilmStampElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const double s = prm.scale() * 2.77;
    // The same formula stands in measure, and the two must change together or the text no longer
    // suits its box.
    const double fs = gvRound(24 * s);
    const QString text = prm.str(QStringLiteral("text"));
    if (text.isEmpty())
        return;
    const QColor orange = GvColors::argb(0xFFFF8C3A);
    const GvTextStyle st = GvFace::of(kMono).style(fs, orange, std::nullopt, 2 * s, 400);
    // The glow: the text's silhouette blurred with sigma 4·s, unshifted, under the text.
    GvInk::shadowed(
        p, size, [&](QPainter &q) { GvInk::text(q, text, st, gvRound(1.15 * fs), size.width() - 16, GvAnchor::End); },
        orange, 0, 4 * s);
}

QSizeF GvFilmStampElement::measure(const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const double s = prm.scale() * 2.77;
    const double fs = gvRound(24 * s);
    const QString text = prm.str(QStringLiteral("text"));
    const double n = double(GvMeasure::chars(text).size());
    // Takes the larger of a flat 0.62 em per character and the real text width, so the box is
    // never narrower than the text measured with its spacing. The padding added below also gives
    // the blurred glow some space.
    const double w = std::max(n * fs * 0.62, GvMeasure::width(text, GvFace::of(kMono), fs, 2 * s));
    return {gvRound(w + 24 * s + 40), gvRound(1.6 * fs)};
}
