// The data stickers: the day counter, the curve card, the progress track with
// its fill and dot, and the chapter chip.

#include "shared/core/gv4/overlay/elements/gv_element_kinds.h"

#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/gv4/model/gv_timeline.h"

#include <QPainter>

#include <cmath>


// Each of the three parts may be missing. Without a day, the weight and delta move up into its
// place, from baselines 206 and 244 to 60 and 96 (times the scale). "weight" is a text to show
// here, not a font weight.
void GvHudCounterElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const double s = prm.scale();
    const std::optional<qint64> day = prm.intOrNull(QStringLiteral("day"));
    const std::optional<QString> weight = prm.strOrNull(QStringLiteral("weight"));
    const std::optional<QString> delta = prm.strOrNull(QStringLiteral("delta"));
    const GvFace &num = GvFace::of(kNum);
    GvInk::withStdShadow(p, size, [&](QPainter &q) {
        if (day) {
            GvInk::text(q, QStringLiteral("DAY"), num.style(26 * s, GvColors::white(0.88), std::nullopt, 8 * s, 600),
                        26 * s, 0);
            // Negative days show as 000, 7 as 007, and 1234 keeps its four digits, since padding
            // does not truncate.
            const QString digits = QString::number(std::max<qint64>(0, *day)).rightJustified(3, u'0');
            GvInk::text(q, digits, num.style(150 * s, Qt::white, std::nullopt, 2 * s, 700), 150 * s, 0);
        }
        if (weight)
            GvInk::text(q, *weight, num.style(52 * s, Qt::white, std::nullopt, 0, 600), (day ? 206 : 60) * s, 0);
        if (delta)
            GvInk::text(q, *delta, num.style(26 * s, GvColors::argb(0xFF9BE7C4), std::nullopt, 1.5 * s, 600),
                        (day ? 244 : 96) * s, 0);
    });
}

// The area is fixed by the scale alone, whichever parts are present: 315 by 225 at scale 0.75.
QSizeF GvHudCounterElement::measure(const GvElementSpec &spec) const
{
    const double s = GvParams(spec.params).scale();
    return {std::floor(420 * s + 0.5), std::floor(300 * s + 0.5)};
}

void GvCurveCardElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const double k = prm.scale() * 1.45;
    const double W = size.width(), H = size.height();
    // `a` is the side inset, `top` the upper edge of the plot and `b` its height, not its bottom
    // edge. At the measured height of about 170 k, b is about 88 k.
    const double a = 22 * k, top = 64 * k, b = H - 64 * k - 18 * k;
    // Points: lists of at least two finite numbers; anything else is skipped.
    QList<QPointF> pts;
    const ojson::Value raw = prm.raw(QStringLiteral("points"));
    if (raw.isList()) {
        for (const ojson::Value &item : raw.toList()) {
            if (!item.isList() || item.toList().size() < 2)
                continue;
            const ojson::Value vx = item.toList().at(0), vy = item.toList().at(1);
            if (!vx.isNumber() || !vy.isNumber())
                continue;
            const double x = vx.toDouble(), y = vy.toDouble();
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            // Coordinates are fractions of the plot with y pointing up: y = 1 lands on `top` and y
            // = 0 on top + b. Values outside 0 to 1 are not clamped and land outside the plot.
            pts.append(QPointF(a + x * (W - 2 * a), top + (1 - y) * b));
        }
    }
    const qsizetype n = pts.size(), last = n - 1;
    qint64 cur = prm.intOrNull(QStringLiteral("current")).value_or(last);
    // The empty case is split off because `last` is then -1 and std::clamp requires its lower
    // bound not to exceed the upper. "current" counts among the points kept above.
    cur = n == 0 ? 0 : std::clamp<qint64>(cur, 0, last);
    const double r = std::clamp(prm.dbl(QStringLiteral("reveal"), 1), 0.05, 1.0);
    QList<QPointF> revealed, future;
    if (n > 0) {
        // `reveal` shortens the solid part up to the current point. With 10 points, current 5 and
        // reveal 0.5, past is 6 and count is 3, so points 0 to 2 are solid while the dashed part
        // still runs from 5 to 9. `future` includes the current point so that both parts meet once
        // the reveal is complete.
        const qint64 past = cur + 1;
        const qint64 count = std::max<qint64>(1, gvRoundHalfAway(double(past) * r));
        revealed = pts.mid(0, std::min<qint64>(count, past));
        future = pts.mid(cur);
    }
    // The marker rides on the end of the solid line, or in the plot's lower left corner when there
    // are no points.
    const QPointF marker = revealed.isEmpty() ? QPointF(a, top + b) : revealed.last();
    const QColor accent = GvColors::accent(prm.str(QStringLiteral("accent"), QStringLiteral("gold")));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(GvColors::rgba(15, 15, 18, 0.42));
    // Inset by half a pixel so that the 1 px border lies within the picture instead of being cut
    // at its edge.
    const QRectF card(0.5, 0.5, W - 1, H - 1);
    p.drawRoundedRect(card, 26 * k, 26 * k);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(GvColors::white(0.18), 1));
    p.drawRoundedRect(card, 26 * k, 26 * k);
    p.restore();
    const QString label = prm.str(QStringLiteral("label"), QStringLiteral("体重"));
    const QString range = prm.str(QStringLiteral("range"));
    const double g = 19 * k;
    const GvFace &sans = GvFace::of(kSans), &num = GvFace::of(kNum);
    const double wl = GvMeasure::width(label, sans, g), wr = GvMeasure::width(range, num, g, k);
    // One factor shrinks both texts when they and the gap between them do not fit: 625 needed in
    // 500 available gives 0.8. It does not go above 1, and the inner max keeps the divisor from
    // reaching zero.
    const double f = std::min(1.0, (W - 2 * a) / std::max(1.0, wl + wr + 16 * k));
    GvInk::text(p, label, sans.style(g * f, GvColors::white(0.85)), 38 * k, a);
    GvInk::text(p, range, num.style(g * f, GvColors::white(0.85), std::nullopt, k), 38 * k, W - a, GvAnchor::End);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // When the current point is the last, `future` holds that point alone and there is no line to
    // draw.
    if (future.size() >= 2) {
        QPen pen(GvColors::white(0.3), 3 * k);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawPath(GvInk::dash(GvInk::polyline(future), 5 * k, 7 * k));
    }
    if (revealed.size() >= 2) {
        QPen pen(Qt::white, 3.5 * k);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.drawPath(GvInk::polyline(revealed));
    }
    // Drawn after both lines so that the marker covers their ends.
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(marker, 8 * k, 8 * k);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 2.5 * k));
    p.drawEllipse(marker, 8 * k, 8 * k);
    p.restore();
}

QSizeF GvCurveCardElement::measure(const GvElementSpec &spec) const
{
    const double k = GvParams(spec.params).scale() * 1.45;
    // At scale 2, k is 2.9 and the card measures 725 by 493.
    return {std::floor(250 * k + 0.5), std::floor(170 * k + 0.5)};
}

void GvProgressBaseElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const double s = prm.scale(), W = size.width(), y0 = 16 * s;
    const std::optional<QString> current = prm.strOrNull(QStringLiteral("current"));
    const QColor accent = GvColors::accent(prm.str(QStringLiteral("accent"), QStringLiteral("gold")));
    const GvFace &sans = GvFace::of(kSans);
    const QList<ojson::Map> nodes = prm.maps();
    GvInk::withStdShadow(p, size, [&](QPainter &q) {
        q.save();
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        q.setBrush(GvColors::white(0.3));
        q.drawRoundedRect(QRectF(0, y0 - 3 * s, W, 6 * s), 3 * s, 3 * s);
        q.restore();
        for (const ojson::Map &node : nodes) {
            const QString label = gvStrOrEmpty(node.value(QStringLiteral("label")));
            const double pos = gvDouble(node.value(QStringLiteral("pos"))).value_or(0);
            const ojson::Value pv = node.value(QStringLiteral("passed"));
            const bool passed = pv.isBool() && pv.toBool();
            // The current node is found by its label, so nodes sharing that label are all treated
            // as current.
            const bool isCurrent = current && label == *current;
            const double x = std::floor(pos * W + 0.5);
            // The current node gets no dot here; GvProgressDotElement paints a larger one in the
            // accent colour.
            if (!isCurrent) {
                q.save();
                q.setRenderHint(QPainter::Antialiasing);
                q.setPen(Qt::NoPen);
                q.setBrush(passed ? QColor(Qt::white) : GvColors::white(0.55));
                q.drawEllipse(QPointF(x, y0), 7 * s, 7 * s);
                q.restore();
            }
            const double weight = isCurrent ? 700 : 400;
            const double w = GvMeasure::advance(label, sans, 21 * s, weight);
            // Labels are centred on their node but pushed inwards at the ends. On a 960 wide track
            // at scale 1, a label 100 wide is centred at 50 for pos 0 and at 910 for pos 1. The
            // right limit is applied last, so it wins when a label is wider than the track.
            double cx = std::max(x, std::max(18 * s, w / 2));
            cx = std::min(cx, std::min(W - 18 * s, W - w / 2));
            const QColor col = isCurrent ? accent : (passed ? QColor(Qt::white) : GvColors::white(0.7));
            GvInk::text(q, label, sans.style(21 * s, col, std::nullopt, 0, weight), y0 + 44 * s, cx, GvAnchor::Middle);
        }
    });
}

QSizeF GvProgressBaseElement::measure(const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    // 70 units of height hold the label baseline at 16 + 44 = 60 and leave 10 below it for
    // descenders.
    return {double(gvRoundHalfAway(prm.dbl(QStringLiteral("width"), 960))), std::floor(70 * prm.scale() + 0.5)};
}

void GvProgressFillElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const double s = GvParams(spec.params).scale();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The radius is half of the 6 units that measure reports, which gives round ends and matches
    // the track in GvProgressBaseElement.
    p.drawRoundedRect(QRectF(QPointF(0, 0), size), 3 * s, 3 * s);
    p.restore();
}

QSizeF GvProgressFillElement::measure(const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    // At least 2 px wide, so that a fill at zero progress is still a picture with a real size.
    return {std::max(2.0, double(gvRoundHalfAway(prm.dbl(QStringLiteral("width"), 0)))),
            std::floor(6 * prm.scale() + 0.5)};
}

void GvProgressDotElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const double s = prm.scale();
    QColor accent = GvColors::accent(prm.str(QStringLiteral("accent"), QStringLiteral("gold")));
    const QPointF c(size.width() / 2, size.height() / 2);
    p.save();
    p.setPen(Qt::NoPen);
    // The halo is a copy because the opaque accent is needed again for the inner dot.
    QColor halo = accent;
    halo.setAlphaF(0.35f);
    p.setBrush(halo);
    p.drawEllipse(c, 20 * s, 20 * s);
    p.setBrush(accent);
    p.drawEllipse(c, 13 * s, 13 * s);
    p.restore();
}

QSizeF GvProgressDotElement::measure(const GvElementSpec &spec) const
{
    // 44 units hold the halo of diameter 40 with 2 to spare on each side.
    const double d = std::floor(44 * GvParams(spec.params).scale() + 0.5);
    return {d, d};
}

void GvChapterChipElement::paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const double s = prm.scale();
    // Kept as a name because the text colour depends on it: a white chip gets a different ink from
    // the others.
    const QString accentName = prm.str(QStringLiteral("accent"), QStringLiteral("gold"));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(GvColors::accent(accentName));
    p.drawRoundedRect(QRectF(QPointF(0, 0), size), size.height() / 2, size.height() / 2);
    p.restore();
    const QColor ink = GvColors::argb(accentName == u"white" ? 0xFF1C1C1E : 0xFF2A2012);
    GvInk::text(p, prm.str(QStringLiteral("text")), GvFace::of(kSans).style(24 * s, ink, std::nullopt, 2 * s, 700),
                size.height() / 2 + 0.36 * 24 * s, size.width() / 2, GvAnchor::Middle);
}

QSizeF GvChapterChipElement::measure(const GvElementSpec &spec) const
{
    const GvParams prm(spec.params);
    const double s = prm.scale();
    // Size, spacing and weight repeat those paint uses; if they drift apart, the 20 units of
    // padding on each side no longer hold.
    const double w = GvMeasure::width(prm.str(QStringLiteral("text")), GvFace::of(kSans), 24 * s, 2 * s, 700);
    return {std::floor(w + 40 * s + 0.5), std::floor(44 * s + 0.5)};
}
