// The elements that frame the picture: scrims, the film leak, the end card and
// the AI-content badge.

#include "shared/core/gv4/overlay/elements/gv_element_kinds.h"

#include "shared/core/gv4/model/gv_timeline.h"
#include "shared/core/text/text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

// Replaces the colour's alpha instead of multiplying it, clamped to the range 0 to 1 that QColor
// accepts.
QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

} // namespace

void GvScrimElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const double top = prm.dbl(QStringLiteral("top"), 0.5), bottom = prm.dbl(QStringLiteral("bottom"), 0.62);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0.0, GvColors::black(top));
    g.setColorAt(0.32, GvColors::black(0));
    // The second clear stop keeps the middle of the picture untouched. Without it the lower fade
    // would begin at 0.32. On a height of 1920 the clear band runs from about 614 to 1075.
    g.setColorAt(0.56, GvColors::black(0));
    g.setColorAt(1.0, GvColors::black(bottom));
    p.fillRect(QRectF(QPointF(0, 0), size), g);
}

QSizeF GvScrimElement::measure(const GvElementSpec &spec) const
{
    return gvCanvasOf(GvParams(spec.params));
}

void GvFilmLeakElement::paint(QPainter &p, QSizeF size, const GvElementSpec &) const
{
    // A zero width or height would make the scaling below a transform that cannot be inverted.
    if (size.isEmpty())
        return;
    p.save();
    // Drawing in a unit square makes the radii fractions of the canvas, so the circles become
    // ellipses that follow its proportions.
    p.scale(size.width(), size.height());
    const QColor orange = GvColors::argb(0xFFFF8C3A);
    // Centred on the top right corner. The orange is gone at 0.55 × 0.75, about 0.41 of the width
    // or height away from it.
    QRadialGradient leak(QPointF(1, 0), 0.75);
    leak.setColorAt(0.0, withAlpha(orange, 0.34));
    leak.setColorAt(0.55, withAlpha(orange, 0));
    leak.setColorAt(1.0, withAlpha(orange, 0));
    p.fillRect(QRectF(0, 0, 1, 1), leak);
    // Drawn over the leak, so it darkens that too. The radius 0.72 reaches just past the corners,
    // which lie 0.707 from the centre: opacity is about 0.53 there and 0.13 at the middle of an
    // edge.
    QRadialGradient vignette(QPointF(0.5, 0.5), 0.72);
    vignette.setColorAt(0.0, GvColors::black(0));
    vignette.setColorAt(0.6, GvColors::black(0));
    vignette.setColorAt(1.0, GvColors::black(0.55));
    p.fillRect(QRectF(0, 0, 1, 1), vignette);
    p.restore();
}

QSizeF GvFilmLeakElement::measure(const GvElementSpec &spec) const
{
    return gvCanvasOf(GvParams(spec.params));
}

void GvSealScrimElement::paint(QPainter &p, QSizeF size, const GvElementSpec &) const
{
    QLinearGradient side(0, 0, size.width(), 0);
    side.setColorAt(0.0, GvColors::black(0.42));
    side.setColorAt(0.38, GvColors::black(0));
    side.setColorAt(1.0, GvColors::black(0));
    p.fillRect(QRectF(QPointF(0, 0), size), side);
    // Runs from the bottom edge upwards, so stop 0.3 lies 30% above the foot. In the bottom left
    // corner both fades overlap and cover 1 − 0.58 × 0.65, about 62%.
    QLinearGradient foot(0, size.height(), 0, 0);
    foot.setColorAt(0.0, GvColors::black(0.35));
    foot.setColorAt(0.3, GvColors::black(0));
    foot.setColorAt(1.0, GvColors::black(0));
    p.fillRect(QRectF(QPointF(0, 0), size), foot);
}

QSizeF GvSealScrimElement::measure(const GvElementSpec &spec) const
{
    return gvCanvasOf(GvParams(spec.params));
}

// A height on the whole canvas, unlike the baseline of 110 in paint, which counts from the card's
// own top. Halves round up: 1920 gives 1075.
double GvEndCardElement::titleBaselineY(double canvasHeight)
{
    return std::floor(0.56 * canvasHeight + 0.5);
}

void GvEndCardElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    // Trimming first makes a title of blanks count as empty.
    const QString title = text::trim(prm.str(QStringLiteral("title")));
    const QString sub = text::trim(prm.str(QStringLiteral("sub")));
    const double W = size.width(), cx = W / 2, A = W - 120;
    const QColor ink = GvColors::argb(0xFFEFE7D6);
    const GvFace &serif = GvFace::of(QStringLiteral("serif"));
    const GvFace &sans = GvFace::of(QStringLiteral("sans"));
    if (!title.isEmpty()) {
        const double mw = GvMeasure::width(title, serif, 72, 8, 700);
        // Shrinks to fit within margins of 60 per side: a title measuring 1200 on a card 1080 wide
        // gets floor(960 × 72 / 1200) = 57, with its spacing reduced in step. A card of 120 or
        // less gives no positive size, and the title is skipped.
        const double ts = mw > A ? std::floor(A * 72 / mw) : 72;
        if (ts > 0)
            GvInk::text(p, title, serif.style(ts, ink, std::nullopt, 8 * ts / 72, 700), 110, cx, GvAnchor::Middle);
    }
    if (!sub.isEmpty()) {
        const double mw = GvMeasure::width(sub, sans, 34, 6, 400);
        // Unlike the title, the subtitle stops shrinking at 20. One that measures 1920 would come
        // to 17 and is drawn at 20.
        const double ss = mw > A ? std::max(20.0, std::floor(A * 34 / mw)) : 34;
        GvInk::text(p, sub, sans.style(ss, withAlpha(ink, 0.8), std::nullopt, 6 * ss / 34, 400), 190, cx,
                    GvAnchor::Middle);
    }
    p.fillRect(QRectF(cx - 60, 240, 120, 2), GvColors::argb(0xFFC8A96A));
}

QSizeF GvEndCardElement::measure(const GvElementSpec &spec) const
{
    // The height is fixed to hold the baselines 110 and 190 and the rule at 240 used in paint,
    // none of which scale.
    return {double(gvRoundHalfAway(GvParams(spec.params).dbl(QStringLiteral("w"), 1080))), 270};
}

double GvAigcBadgeElement::fontSizeFor(double frameWidth)
{
    // A frame 1080 wide gives 34, and one of 680 would give 21 and is raised to 22.
    return std::max(22.0, std::floor(frameWidth * 0.0315 + 0.5));
}

QPointF GvAigcBadgeElement::positionFor(double frameWidth)
{
    // Both offsets come from the width, so the badge sits at (50, 67) on any frame 1080 wide,
    // whatever its height.
    return {std::floor(0.046 * frameWidth + 0.5), std::floor(0.062 * frameWidth + 0.5)};
}

namespace {
const QString kBadgeText = QStringLiteral("AI 生成");

double badgeF(const GvElementSpec &spec)
{
    double fw = GvParams(spec.params).dbl(QStringLiteral("frameWidth"), 1080);
    // An infinite width would otherwise carry through to an infinite font size and box.
    if (!std::isfinite(fw))
        fw = 1080;
    return GvAigcBadgeElement::fontSizeFor(fw);
}
} // namespace

void GvAigcBadgeElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const double F = badgeF(spec);
    const double r = std::floor(0.42 * F + 0.5);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(GvColors::black(0.55));
    p.drawRoundedRect(QRectF(QPointF(0, 0), size), r, r);
    p.restore();
    GvInk::text(p, kBadgeText, GvFace::of(QStringLiteral("sans")).style(F, Qt::white, std::nullopt, 1, 700),
                std::floor(size.height() / 2 + 0.36 * F + 0.5), size.width() / 2, GvAnchor::Middle);
}

QSizeF GvAigcBadgeElement::measure(const GvElementSpec &spec) const
{
    const double F = badgeF(spec);
    const double padX = std::floor(0.55 * F + 0.5), padY = std::floor(0.32 * F + 0.5);
    // The width is estimated per character and not taken from font metrics, so the box does not
    // depend on the fonts installed. At F = 34 the sum is 2 × 19.72 + 10.88 + 2 × 34, rounded up
    // to 119.
    double est = 0;
    for (const QString &ch : GvMeasure::chars(kBadgeText)) {
        const char32_t c = gvFirstChar(ch);
        if (c >= 0x4E00 && c <= 0x9FA5)
            est += F;
        else if (c == U' ')
            est += 0.32 * F;
        else
            est += 0.58 * F;
    }
    est = std::ceil(est);
    // The number of characters in `kBadgeText`, to be changed along with it. It adds the four gaps
    // of 1 that paint uses as letter spacing, giving a box of 161 × 65 at F = 34.
    const double n = 5;
    return {est + (n - 1) * 1 + 2 * padX, std::ceil(1.25 * F) + 2 * padY};
}
