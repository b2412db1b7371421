/*
 * Paints a progress track with labelled nodes, a line-chart card, a small triangle and large
 * outlined text, with most lengths multiplied by a scale s. Poster text takes the longest path:
 * paint hands a key and a drawing callback to a shared store, and draw turns each line into a
 * path, strokes the outlines, through a temporary picture where it can, and then fills the glyphs.
 * sizeOf, height and draw share one line spacing, so they have to change together.
 */
#include "shared/core/media/gv_frame_painters.h"

#include "shared/core/media/kept_rendering.h"

#include <QCache>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace gvframe {

// Qt takes font pixel sizes as whole numbers above zero, so the size is rounded and held at 1 or
// more: 10.5 becomes 11 and 0.2 becomes 1. Text therefore grows in steps while the shapes around
// it scale smoothly.
QFont frameFont(double pixelSize, int weight)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setWeight(QFont::Weight(weight));
    return f;
}

namespace {

QColor white(double alpha)
{
    QColor c(Qt::white);
    c.setAlphaF(float(alpha));
    return c;
}

void ring(QPainter &p, QPointF at, double r, const QColor &fill, double stroke)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(at, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, stroke));
    p.drawEllipse(at, r, r);
}

} // namespace

// The anchor stays 18·s from both ends, then the label is centred on it and pushed inside the box.
// With a box of 300, s = 1 and a label of 80, a node at 0.9 gives 270 − 40 = 230, moved back to
// 220. The inner max keeps each upper bound from falling below its lower one, which std::clamp
// does not allow.
double ProgressPainter::labelLeft(double nodePos, double boxWidth, double labelWidth, double s)
{
    const double anchor = std::clamp(nodePos * boxWidth, 18 * s, std::max(18 * s, boxWidth - 18 * s));
    return std::clamp(anchor - labelWidth / 2, 0.0, std::max(boxWidth - labelWidth, 0.0));
}

void ProgressPainter::paint(QPainter &p, QSizeF box) const
{
    const double W = box.width();
    // The bar and the ring use this clamped value, while reached compares with pos as given.
    const double at = std::clamp(pos, 0.0, 1.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.3));
    p.drawRoundedRect(QRectF(0, 13 * s, W, 6 * s), 3 * s, 3 * s);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0, 13 * s, W * at, 6 * s), 3 * s, 3 * s);
    for (const GrowthNode &n : nodes) {
        const bool on = reached(n.pos, pos);
        // Matching is by label, so nodes that share the current label are all drawn as current.
        // They get no dot; the ring drawn last marks pos.
        const bool isCurrent = current && n.label == *current;
        if (!isCurrent) {
            p.setPen(Qt::NoPen);
            p.setBrush(on ? white(1) : white(0.55));
            p.drawEllipse(QPointF(n.pos * W, 16 * s), 7 * s, 7 * s);
        }
        const QFont f = frameFont(21 * s, isCurrent ? 700 : 400);
        const QFontMetricsF m(f);
        const double width = m.horizontalAdvance(n.label);
        p.setFont(f);
        p.setPen(isCurrent ? accent : (on ? white(1) : white(0.7)));
        p.drawText(QPointF(labelLeft(n.pos, W, width, s), 36 * s + m.ascent()), n.label);
    }
    ring(p, QPointF(W * at, 16 * s), 11 * s, accent, 3 * s);
    p.restore();
}

bool ProgressPainter::shouldRepaint(const ProgressPainter &old) const
{
    const auto sameNodes = [](const QList<GrowthNode> &a, const QList<GrowthNode> &b) {
        return a.size() == b.size() &&
               std::equal(a.cbegin(), a.cend(), b.cbegin(),
                          [](const GrowthNode &x, const GrowthNode &y) { return x.label == y.label && x.pos == y.pos; });
    };
    return pos != old.pos || current != old.current || !sameNodes(nodes, old.nodes) || accent != old.accent || s != old.s;
}

// y grows upwards in the data and is flipped here for the painter. In a 300×200 box at s = 1, (0,
// 0) lands on (22, 182) and (1, 1) on (278, 64), which leaves the top of the card to the captions.
QPointF CurvePainter::plot(const GrowthCurvePoint &pt, QSizeF box) const
{
    return QPointF(22 * s + pt.x * (box.width() - 44 * s), 64 * s + (1 - pt.y) * (box.height() - 82 * s));
}

QList<QLineF> CurvePainter::dashes(QPointF a, QPointF b, double dash, double gap)
{
    QList<QLineF> out;
    const QLineF whole(a, b);
    const double L = whole.length();
    if (!(L > 0))
        return out;
    const QPointF u = (b - a) / L;
    // With a length of 27, a dash of 5 and a gap of 7, dashes start at 0, 12 and 24, and the last
    // is cut at 27. dash + gap has to be above zero or d never advances.
    for (double d = 0; d < L; d += dash + gap)
        out.append(QLineF(a + u * d, a + u * std::min(d + dash, L)));
    return out;
}

void CurvePainter::paint(QPainter &p, QSizeF box) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0x47000000));
    p.drawRoundedRect(QRectF(QPointF(0, 0), box), 18 * s, 18 * s);
    const QList<GrowthCurvePoint> &pts = curve.points;
    if (pts.size() < 2) {
        p.restore();
        return;
    }
    // The line is solid up to point n and dashed after it. An index outside the list is pulled to
    // its nearest end: −1 leaves the whole line dashed, with the ring on the first point.
    const qsizetype n = std::clamp<qsizetype>(index, 0, pts.size() - 1);
    const QFont f = frameFont(19 * s, 400);
    const QFontMetricsF m(f);
    p.setFont(f);
    p.setPen(white(0.85));
    const double half = box.width() / 2;
    p.drawText(QPointF(22 * s, 14 * s + m.ascent()), m.elidedText(QStringLiteral("体重"), Qt::ElideRight, half));
    const QString range = m.elidedText(curve.range, Qt::ElideRight, half);
    p.drawText(QPointF(box.width() - 22 * s - m.horizontalAdvance(range), 14 * s + m.ascent()), range);

    p.setPen(QPen(white(0.3), 3 * s, Qt::SolidLine, Qt::FlatCap)); // a dash ends where it is measured to
    for (qsizetype i = n; i + 1 < pts.size(); ++i) {
        for (const QLineF &l : dashes(plot(pts[i], box), plot(pts[i + 1], box), 5 * s, 7 * s))
            p.drawLine(l);
    }
    if (n > 0) {
        QPolygonF line;
        for (qsizetype i = 0; i <= n; ++i)
            line.append(plot(pts[i], box));
        p.setPen(QPen(Qt::white, 3.5 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(line);
    }
    ring(p, plot(pts[n], box), 8 * s, accent, 2.5 * s);
    p.restore();
}

bool CurvePainter::shouldRepaint(const CurvePainter &old) const
{
    const auto samePoints = [](const QList<GrowthCurvePoint> &a, const QList<GrowthCurvePoint> &b) {
        return a.size() == b.size() &&
               std::equal(a.cbegin(), a.cend(), b.cbegin(),
                          [](const GrowthCurvePoint &x, const GrowthCurvePoint &y) { return x.x == y.x && x.y == y.y; });
    };
    return !samePoints(curve.points, old.curve.points) || curve.range != old.curve.range || index != old.index ||
           accent != old.accent || s != old.s;
}

void paintTail(QPainter &p, QSizeF box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF{QPointF(0.1 * box.width(), 0), QPointF(0, box.height()), QPointF(box.width(), 0)});
    p.restore();
}

double PosterLines::sizeOf(qsizetype line) const
{
    const double base = lines.size() > 1 ? 104 : 120;
    return (line == 0 ? base : base * 0.72) * s;
}

// Two lines at s = 1 take 119.6 + 18 + 86.112 = 223.712. paint sizes its box from this sum, so it
// must match the steps draw makes down the lines.
double PosterLines::height() const
{
    double h = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        h += (i > 0 ? 18 * s : 0) + sizeOf(i) * 1.15;
    return h;
}

namespace {

// Each closed outline of a path as a path of its own (a glyph's contours, its holes included).
QList<QPainterPath> outlinesOf(const QPainterPath &path)
{
    QList<QPainterPath> out;
    QPainterPath one;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (!one.isEmpty())
                out.append(one);
            one = QPainterPath();
            one.moveTo(e);
        } else if (e.isLineTo()) {
            one.lineTo(e);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // Qt stores a cubic as three elements, the curve element and two data elements, so the
            // loop skips the last two.
            one.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        }
    }
    if (!one.isEmpty())
        out.append(one);
    return out;
}

// Whether `p` paints plain pixels: a raster image or widget, scaled alike both ways at most, opaque,
// blending over.
bool plainRaster(const QPainter &p)
{
    const QTransform t = p.deviceTransform();
    // draw scales its picture by m11 alone and sets the opacity back to 1 afterwards, so it relies
    // on equal positive scales and on full opacity at the start.
    return t.type() <= QTransform::TxScale && t.m11() > 0 && qFuzzyCompare(t.m11(), t.m22()) && p.opacity() >= 1 &&
           p.compositionMode() == QPainter::CompositionMode_SourceOver && p.paintEngine() &&
           p.paintEngine()->type() == QPaintEngine::Raster;
}

} // namespace

void PosterLines::draw(QPainter &p, double width) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline = QColor::fromRgba(0xE6111111);
    const QPen pen(outline, 14 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QList<QPainterPath> paths;
    double top = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            top += 18 * s;
        const double size = sizeOf(i);
        const QFont f = frameFont(size, 900);
        const QFontMetricsF m(f);
        const double lineHeight = size * 1.15;
        const double x = (width - m.horizontalAdvance(lines[i])) / 2;
        const double baseline = top + (lineHeight - m.height()) / 2 + m.ascent();
        QPainterPath path;
        path.addText(QPointF(x, baseline), f, lines[i]);
        paths.append(path);
        top += lineHeight;
    }
    // The outlines: the raster engine fills a wide stroke of a whole line's text, one outline of
    // thousands of overlapping pieces, at twice the cost of its glyphs' contours stroked one by one.
    // Those overlap one another, so on plain pixels they go opaque into a picture of their own that
    // is then blended at the outline's opacity (the whole line's stroke but for a few edge pixels
    // where contours' bands meet, antialiased one by one); elsewhere each line is stroked whole.
    const QTransform t = p.deviceTransform();
    // The stroke reaches 7·s beyond a glyph's edge, which leaves 17·s for overhang.
    const double margin = 24 * s;
    const QRectF box(-margin, -margin, width + 2 * margin, top + 2 * margin);
    const double k = t.m11();
    const QSize layerSize(int(std::ceil(box.width() * k)) + 2, int(std::ceil(box.height() * k)) + 2);
    // The product is taken in 64 bits so that it cannot overflow an int. At four bytes a pixel,
    // 4096×4096 caps the picture at 64 MiB.
    bool layered = plainRaster(p) && layerSize.width() > 0 && layerSize.height() > 0 &&
                   qint64(layerSize.width()) * layerSize.height() <= qint64(4096) * 4096;
    if (layered) {
        const QPointF corner = t.map(box.topLeft());
        // A corner at 10.3 device pixels places the picture at 10 and shifts the drawing inside it
        // by 0.3, so the outlines line up with the fills drawn later.
        const QPointF whole(std::floor(corner.x()), std::floor(corner.y()));
        const QTransform world = p.worldTransform();
        p.resetTransform();
        const QTransform base = p.deviceTransform(); // what the device itself scales by
        layered = base.type() <= QTransform::TxScale && base.m11() > 0 && qFuzzyCompare(base.m11(), base.m22());
        if (layered) {
            QImage layer(layerSize, QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            {
                QPainter lp(&layer);
                lp.setRenderHint(QPainter::Antialiasing);
                // Painter transforms reach the points last call first: the box's corner goes to
                // the origin, then comes the scale to device pixels, then the sub-pixel shift.
                lp.translate(corner - whole);
                lp.scale(k, k);
                lp.translate(-box.topLeft());
                // The outline's alpha of 230/255 is about 0.90. Two strokes overlapping at that
                // alpha would reach 0.99 and show as darker patches, so the alpha waits until the
                // finished picture is blended.
                QPen opaque = pen;
                opaque.setColor(QColor(outline.red(), outline.green(), outline.blue()));
                lp.setPen(opaque);
                lp.setBrush(Qt::NoBrush);
                for (const QPainterPath &path : std::as_const(paths))
                    for (const QPainterPath &one : outlinesOf(path))
                        lp.drawPath(one);
            }
            const double dpr = base.m11();
            layer.setDevicePixelRatio(dpr); // drawn 1:1 onto the device's pixels
            p.setOpacity(outline.alphaF());
            p.drawImage(QPointF(whole.x() / dpr, whole.y() / dpr), layer);
            p.setOpacity(1);
        }
        // The fills below need the caller's transform back, whether or not the picture was used.
        p.setWorldTransform(world);
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (!layered) {
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(paths[i]);
        }
        // The fill goes over the stroke and covers its inner half, so 7·s of the 14·s pen stays
        // visible.
        p.setPen(Qt::NoPen);
        p.setBrush(i == 0 ? QColor(Qt::white) : QColor::fromRgba(0xFFFFE14D));
        p.drawPath(paths[i]);
    }
    p.restore();
}

namespace {

// What poster lines look like: the lines, their scale and width.
struct PosterContent {
    // These are the values draw reads besides its painter. A new input to the drawing has to join
    // them, or posters that differ in it would compare equal.
    QStringList lines;
    double s = 1;
    double width = 0;
    bool operator==(const PosterContent &) const = default;
};

size_t qHash(const PosterContent &k, size_t seed = 0)
{
    return qHashMulti(seed, k.lines, k.s, k.width);
}

// Kept renderings, costed in KiB: a few frames' worth (a 1080-wide poster is about 2 MiB).
KeptRenderings<PosterContent> &posterImages()
{
    static KeptRenderings<PosterContent> kept(24 * 1024);
    return kept;
}

} // namespace

int PosterLines::renders()
{
    return posterImages().renders();
}

void PosterLines::paint(QPainter &p, double width) const
{
    if (lines.isEmpty())
        return;
    // The box the lines can reach, their strokes and the glyphs' overhang included.
    const double margin = 24 * s;
    // height() equals the top that draw ends on, so this is the same box draw lays out for its own
    // picture.
    const QRectF box(-margin, -margin, width + 2 * margin, height() + 2 * margin);
    // The callback captures this, so it must not be run after this PosterLines value is gone.
    posterImages().paint(p, box, PosterContent{lines, s, width}, false, [this, width](QPainter &on) { draw(on, width); });
}

} // namespace gvframe
