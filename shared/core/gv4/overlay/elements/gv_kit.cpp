/*
 * Turns loosely typed parameters into usable values and draws single-line text, soft shadows,
 * dashes and paper cards through QPainter. GvFace::style builds the style that GvInk::lineWidth
 * and GvInk::text both pass through layOut, so measured and drawn widths agree. Shadows go through
 * GvInk::shadowed, which runs a draw callback into an offscreen layer, lets gvBlurTint recolour
 * it, and runs the callback again on the real painter. The state kept between calls is the face
 * table and a tiny layout image, both created on first use. GvInk::rotateAround leaves its
 * transform on the painter, so callers wrap it in save and restore.
 */
#include "shared/core/gv4/overlay/elements/gv_kit.h"

#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/gv4/model/gv_timeline.h"
#include "shared/core/gv4/overlay/gv_fonts.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

using ojson::Value;

// NaN and infinity become 0, so they do not reach pixel positions. A negative half still goes up:
// -2.5 gives -2, where gvRoundAway gives -3.
double gvRound(double x)
{
    if (!std::isfinite(x))
        return 0;
    return std::floor(x + 0.5);
}

double gvRoundAway(double x)
{
    return double(gvRoundHalfAway(x));
}

// ---- parameters --------------------------------------------------------------

QString GvParams::str(const QString &key, const QString &fallback) const
{
    const Value v = m_p.value(key);
    // The fallback stands in for a missing or null value. A stored empty string stays empty, and
    // other values are left to gvStrOrEmpty.
    if (v.isNull())
        return fallback;
    return gvStrOrEmpty(v);
}

std::optional<QString> GvParams::strOrNull(const QString &key) const
{
    return gvStr(m_p.value(key));
}

QStringList GvParams::strList(const QString &key) const
{
    return gvStrList(m_p.value(key));
}

double GvParams::dbl(const QString &key, double fallback) const
{
    return gvDouble(m_p.value(key)).value_or(fallback);
}

std::optional<qint64> GvParams::intOrNull(const QString &key) const
{
    return gvInt(m_p.value(key));
}

QList<ojson::Map> GvParams::maps() const
{
    return gvMapList(m_p.value(QStringLiteral("nodes")));
}

double GvParams::scale() const
{
    return std::clamp(dbl(QStringLiteral("scale"), 1), 0.1, 10.0);
}

// ---- colours -------------------------------------------------------------------

QColor GvColors::black(double alpha)
{
    QColor c(0, 0, 0);
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor GvColors::white(double alpha)
{
    QColor c(255, 255, 255);
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor GvColors::rgba(int r, int g, int b, double alpha)
{
    // Wraps a channel into 0..255 instead of limiting it: 300 gives 44 and -1 gives 255. The added
    // 256 is needed because % keeps the sign of a negative number.
    auto ch = [](int v) { return ((v % 256) + 256) % 256; };
    QColor c(ch(r), ch(g), ch(b));
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor GvColors::argb(quint32 v)
{
    // fromRgba keeps the alpha byte; constructing a QColor directly from the number would make it
    // opaque.
    return QColor::fromRgba(v);
}

QColor GvColors::accent(const QString &name)
{
    if (name == u"mint")
        return argb(0xFF9BE7C4);
    if (name == u"pink")
        return argb(0xFFF29BA6);
    if (name == u"white")
        return argb(0xFFFFFFFF);
    return argb(0xFFE5C07B);
}

// ---- faces ---------------------------------------------------------------------

const GvFace &GvFace::of(const QString &name)
{
    // Built once and kept until the program ends, so the returned references stay valid. The first
    // entry must remain the general face, since unknown names fall back to it.
    static const QList<GvFace> faces = {
        {QStringLiteral("Noto Sans SC"),
         {QStringLiteral("PingFang SC"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Heiti SC")},
         QStringLiteral("sans")},
        {QStringLiteral("Noto Serif SC"),
         {QStringLiteral("Noto Sans SC"), QStringLiteral("Songti SC"), QStringLiteral("Noto Serif CJK SC"),
          QStringLiteral("STSong")},
         QStringLiteral("serif")},
        {QStringLiteral("Barlow Condensed"), {QStringLiteral("Noto Sans SC"), QStringLiteral("PingFang SC")},
         QStringLiteral("num")},
        {QStringLiteral("Long Cang"),
         {QStringLiteral("Noto Sans SC"), QStringLiteral("Kaiti SC"), QStringLiteral("STKaiti")},
         QStringLiteral("hand")},
        {QStringLiteral("ZCOOL XiaoWei"),
         {QStringLiteral("Noto Serif SC"), QStringLiteral("Noto Sans SC"), QStringLiteral("Songti SC"),
          QStringLiteral("STSong")},
         QStringLiteral("film")},
        {QStringLiteral("ZCOOL KuaiLe"), {QStringLiteral("Noto Sans SC"), QStringLiteral("PingFang SC")},
         QStringLiteral("cute")},
        {QStringLiteral("Ma Shan Zheng"),
         {QStringLiteral("Noto Serif SC"), QStringLiteral("Noto Sans SC"), QStringLiteral("STKaiti"),
          QStringLiteral("KaiTi")},
         QStringLiteral("brush")},
        {QStringLiteral("Share Tech Mono"),
         {QStringLiteral("Noto Sans SC"), QStringLiteral("Menlo"), QStringLiteral("Courier")},
         QStringLiteral("mono")},
    };
    for (const GvFace &f : faces) {
        if (f.name == name)
            return f;
    }
    return faces.first();
}

// Limits come before rounding: 40 gives 100, 449 gives 400 and 1200 gives 900. A weight that is
// not finite counts as 400.
int GvFace::fw(double weight)
{
    if (!std::isfinite(weight))
        weight = 400;
    const double n = std::floor(std::clamp(weight, 100.0, 900.0) / 100.0 + 0.5);
    return int(std::clamp(n, 1.0, 9.0)) * 100;
}

QFont GvFace::font(double size, double weight, double spacing) const
{
    QFont f;
    QStringList families{family};
    // A face whose file is another family (Long Cang's) is asked for by that name too.
    if (const QString standIn = GvFonts::standInFamilyOf(family); !standIn.isEmpty())
        families.append(standIn);
    families += fallback;
    f.setFamilies(families);
    // setPointSizeF does not accept zero or less, hence the 0.01 floor. A size that is not finite
    // becomes 1.
    f.setPointSizeF(std::max(0.01, std::isfinite(size) ? size : 1.0));
    f.setWeight(QFont::Weight(fw(weight)));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    Q_UNUSED(spacing); // letter spacing is applied by GvInk, glyph by glyph
    return f;
}

GvTextStyle GvFace::style(double size, QColor color, std::optional<QPen> stroke, double spacing, double weight) const
{
    GvTextStyle s;
    s.font = font(size, weight, spacing);
    s.color = color;
    s.stroke = std::move(stroke);
    s.spacing = std::isfinite(spacing) ? spacing : 0;
    return s;
}

// ---- text ----------------------------------------------------------------------

namespace {

// Text is laid out for a 72-dpi device, so a font's point size is its pixel
// size and sizes stay fractional.
QPaintDevice *layoutDevice()
{
    static QImage *img = [] {
        auto *i = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 2835 dots per metre is 72 dpi (2835 * 0.0254 = 72.009), which makes one point one pixel.
        // The image is deliberately kept for the life of the program, as layouts hold on to the
        // pointer.
        i->setDotsPerMeterX(2835);
        i->setDotsPerMeterY(2835);
        return i;
    }();
    return img;
}

// One laid-out line. Letter spacing is added here, glyph by glyph: a font resolved
// for the 72-dpi layout device loses its letter spacing in Qt 6.4.
struct OneLine {
    // The layout resolves the font for the 72-dpi device here; setting the font again
    // afterwards would resolve it for the screen's resolution instead.
    OneLine(const QString &t, const QFont &f) : layout(t, f, layoutDevice()) {}
    QTextLayout layout;
    double width = 0;
    double ascent = 0;
    double spacing = 0;
    QList<double> xs; // every glyph's x, in order, before spacing

    // The glyph runs of a range of the text, with the spacing put between glyphs.
    QList<QGlyphRun> runs(int from, int length) const
    {
        QList<QGlyphRun> out = layout.glyphRuns(from, length);
        if (spacing == 0)
            return out;
        for (QGlyphRun &run : out) {
            QList<QPointF> pos = run.positions();
            for (QPointF &pt : pos) {
                // Counts the glyphs of the whole line that lie left of this one, so a range
                // starting in mid-line is shifted correctly too. With xs 0, 20, 40 and spacing 4,
                // the glyph at 40 moves by 8 to 48. The 1e-6 keeps a glyph from counting itself
                // after rounding.
                const auto it = std::lower_bound(xs.begin(), xs.end(), pt.x() - 1e-6);
                pt.rx() += spacing * double(it - xs.begin());
            }
            run.setPositions(pos);
        }
        return out;
    }
};

// Expects a fresh OneLine built from the same text and font: xs is appended to, so a second call
// would count glyphs twice. If no line can be made, width stays 0 and there are no glyph
// positions.
void layOut(OneLine &l, const QString &text, const GvTextStyle &style)
{
    QTextOption opt;
    opt.setWrapMode(QTextOption::NoWrap);
    opt.setTextDirection(Qt::LeftToRight);
    l.layout.setTextOption(opt);
    l.layout.beginLayout();
    QTextLine line = l.layout.createLine();
    if (line.isValid())
        line.setNumColumns(int(text.size()) + 1);
    l.layout.endLayout();
    if (!line.isValid())
        return;
    l.spacing = style.spacing;
    qsizetype glyphs = 0;
    for (const QGlyphRun &run : l.layout.glyphRuns()) {
        for (const QPointF &pt : run.positions())
            l.xs.append(pt.x());
        glyphs += run.glyphIndexes().size();
    }
    // runs() searches xs with lower_bound, which needs ascending order, and glyph runs need not
    // arrive from left to right.
    std::sort(l.xs.begin(), l.xs.end());
    // Spacing goes between glyphs: three glyphs with a natural width of 60 and spacing 4 take 68.
    l.width = line.naturalTextWidth() + (glyphs > 1 ? style.spacing * double(glyphs - 1) : 0.0);
    l.ascent = line.ascent();
}

QString joined(const QList<GvSpan> &spans)
{
    QString out;
    for (const GvSpan &s : spans)
        out += s.text;
    return out;
}

} // namespace

double GvInk::lineWidth(const QString &text, const GvTextStyle &style)
{
    if (text.isEmpty())
        return 0;
    OneLine l(text, style.font);
    layOut(l, text, style);
    return l.width;
}

double GvInk::text(QPainter &p, const QString &text, const GvTextStyle &style, double baseline, double x,
                   GvAnchor anchor, const QList<GvSpan> *spans)
{
    // When spans are given, their joined text replaces the text argument.
    const QString t = spans ? joined(*spans) : text;
    if (t.isEmpty())
        return 0;
    OneLine l(t, style.font);
    layOut(l, t, style);
    const double w = l.width;
    double left = x;
    if (anchor == GvAnchor::End)
        left = x - w;
    else if (anchor == GvAnchor::Middle)
        left = x - w / 2;
    // Glyph positions are relative to the top of the line and already include the ascent, so
    // subtracting it here lands the glyphs on the requested baseline.
    const QPointF origin(left, baseline - l.ascent);
    p.save();
    // A style with a stroke draws the outline alone; its fill colour and any span colours are not
    // used. Outline plus fill takes two calls.
    if (style.stroke) {
        // The outline pass strokes the glyph outlines of the laid-out line.
        QPainterPath path;
        for (const QGlyphRun &run : l.runs(-1, -1)) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> pos = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < pos.size(); ++i) {
                QPainterPath g = raw.pathForGlyph(glyphs.at(i));
                g.translate(origin + pos.at(i));
                path.addPath(g);
            }
        }
        path.setFillRule(Qt::WindingFill);
        p.setRenderHint(QPainter::Antialiasing);
        p.strokePath(path, *style.stroke);
    } else {
        // Glyph runs keep the layout's pixel sizes; QTextLayout::draw would resolve the
        // fonts again for the painter's device and draw them at another size under a scale.
        auto drawRange = [&](int from, int length, const QColor &c) {
            if (length <= 0)
                return;
            p.setPen(c);
            for (const QGlyphRun &run : l.runs(from, length))
                p.drawGlyphRun(origin, run);
        };
        if (spans) {
            // Offsets into the joined text: spans "ab" and "cde" draw the ranges (0, 2) and (2,
            // 3). Since the line is laid out once as a whole, changing a span's colour does not
            // move glyphs.
            int at = 0;
            for (const GvSpan &s : *spans) {
                drawRange(at, int(s.text.size()), s.color ? *s.color : style.color);
                at += int(s.text.size());
            }
        } else {
            drawRange(0, int(t.size()), style.color);
        }
    }
    p.restore();
    return w;
}

// ---- shadows -------------------------------------------------------------------

void gvBlurTint(QImage &img, double sigma, const QColor &color)
{
    // Rows are read as QRgb, so the image must have 32 bits per pixel with alpha on top. Just the
    // alpha is used; the drawn colours are discarded.
    const int w = img.width(), h = img.height();
    if (w <= 0 || h <= 0)
        return;
    std::vector<float> a(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = float(qAlpha(row[x]));
    }
    // A tiny or NaN sigma skips the blur and leaves a sharp, tinted silhouette. It also keeps the
    // division by sigma squared below well away from zero.
    if (sigma > 0.05) {
        const int r = std::max(1, int(std::ceil(sigma * 3)));
        std::vector<float> k(size_t(2 * r + 1));
        float sum = 0;
        for (int i = -r; i <= r; ++i) {
            k[size_t(i + r)] = float(std::exp(-double(i * i) / (2 * sigma * sigma)));
            sum += k[size_t(i + r)];
        }
        // Weights that add up to 1 let the inside of a large shape keep its full alpha.
        for (float &v : k)
            v /= sum;
        // Rows are blurred into tmp, then columns back into a, so neither pass reads values it has
        // already changed. With sigma 2, r is 6 and a pixel costs 2 * 13 products instead of 169.
        std::vector<float> tmp(a.size());
        // Pixels beyond the image count as transparent.
        for (int y = 0; y < h; ++y) {
            const float *src = &a[size_t(y) * w];
            float *dst = &tmp[size_t(y) * w];
            for (int x = 0; x < w; ++x) {
                float acc = 0;
                const int lo = std::max(-r, -x), hi = std::min(r, w - 1 - x);
                for (int i = lo; i <= hi; ++i)
                    acc += src[x + i] * k[size_t(i + r)];
                dst[x] = acc;
            }
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                float acc = 0;
                const int lo = std::max(-r, -y), hi = std::min(r, h - 1 - y);
                for (int i = lo; i <= hi; ++i)
                    acc += tmp[size_t(y + i) * w + x] * k[size_t(i + r)];
                a[size_t(y) * w + x] = acc;
            }
        }
    }
    const double ca = color.alphaF();
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double cov = std::clamp(double(a[size_t(y) * w + x]) / 255.0, 0.0, 1.0) * ca;
            const int al = int(std::lround(cov * 255));
            // Channels are multiplied by coverage because the image is premultiplied. Full alpha
            // under white at 0.5 gives 128 for alpha and for each channel.
            row[x] = qRgba(int(std::lround(color.red() * cov)), int(std::lround(color.green() * cov)),
                           int(std::lround(color.blue() * cov)), al);
        }
    }
}

// draw must set its own pen and brush and leave the painter as it found it: the layer's painter
// starts with default state, not that of p. It also has to tolerate running twice.
void GvInk::shadowed(QPainter &p, QSizeF size, const std::function<void(QPainter &)> &draw, const QColor &color,
                     double dy, double blur)
{
    blur = std::isfinite(blur) ? std::max(0.0, blur) : 0;
    dy = std::isfinite(dy) ? dy : 0;
    // Three sigmas cover practically the whole blur, and |dy| covers the shift. Blur 7 with dy 3
    // adds 24 units on each side, so a 100 x 50 element gets a 148 x 98 layer area.
    const double grow = 3 * blur + std::abs(dy);
    const QRectF bounds(-grow, -grow, size.width() + 2 * grow, size.height() + 2 * grow);
    const QTransform t = p.worldTransform();
    // The mean scale of the transform: doubling both axes gives a determinant of 4 and a factor of
    // 2, while rotation changes nothing. The layer then has device resolution, and the blur is
    // multiplied to match.
    double factor = std::sqrt(std::abs(t.determinant()));
    if (p.device())
        factor *= p.device()->devicePixelRatioF();
    if (!std::isfinite(factor) || factor <= 0)
        factor = 1;
    const int iw = int(std::ceil(bounds.width() * factor)), ih = int(std::ceil(bounds.height() * factor));
    // The product is taken in 64 bits so it cannot overflow. A layer above the limit is skipped:
    // the shadow is lost, but the content below is still drawn.
    if (iw > 0 && ih > 0 && qint64(iw) * ih <= qint64(16384) * 16384) {
        QImage layer(iw, ih, QImage::Format_ARGB32_Premultiplied);
        if (!layer.isNull()) {
            layer.fill(Qt::transparent);
            {
                // The inner block ends this painter before gvBlurTint touches the pixels.
                QPainter lp(&layer);
                lp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
                lp.scale(factor, factor);
                // Moves the top left of bounds to the layer's origin and builds dy into the
                // picture, so the layer can later be placed on bounds without a further shift.
                lp.translate(-bounds.x(), -bounds.y() + dy);
                draw(lp);
            }
            gvBlurTint(layer, blur * factor, color);
            p.save();
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(bounds, layer);
            p.restore();
        }
    }
    draw(p);
}

void GvInk::withStdShadow(QPainter &p, QSizeF size, const std::function<void(QPainter &)> &draw)
{
    shadowed(p, size, draw, GvColors::black(0.55), 3, 7);
}

QPainterPath GvInk::polyline(const QList<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    return path;
}

QPainterPath GvInk::dash(const QPainterPath &path, double dashLen, double gapLen)
{
    QPainterPath out;
    // Written as a negation so that NaN is refused along with zero and negative lengths.
    if (!(dashLen > 0) || !std::isfinite(dashLen))
        return out;
    if (!std::isfinite(gapLen) || gapLen < 0)
        gapLen = 0;
    // Curves are flattened to polygons here, and each subpath starts again with a full dash.
    for (const QPolygonF &poly : path.toSubpathPolygons()) {
        if (poly.size() < 2)
            continue;
        std::vector<double> at(size_t(poly.size()), 0);
        for (qsizetype i = 1; i < poly.size(); ++i) {
            const QPointF d = poly.at(i) - poly.at(i - 1);
            at[size_t(i)] = at[size_t(i - 1)] + std::hypot(d.x(), d.y());
        }
        const double length = at.back();
        auto pointAt = [&](double s) {
            // Finds the segment containing distance s, then interpolates. With vertices at 0, 10
            // and 30, s = 15 falls in the second segment at k = 0.25. The clamp keeps s = 0 and s
            // = length on real segments.
            auto it = std::upper_bound(at.begin(), at.end(), s);
            qsizetype i = std::clamp<qsizetype>(qsizetype(it - at.begin()), 1, poly.size() - 1);
            const double seg = at[size_t(i)] - at[size_t(i - 1)];
            const double k = seg > 0 ? (s - at[size_t(i - 1)]) / seg : 0;
            return poly.at(i - 1) + (poly.at(i) - poly.at(i - 1)) * k;
        };
        double d = 0;
        bool down = true;
        // Bounds the steps per subpath, so very short dashes cannot keep the loop running almost
        // endlessly.
        int guard = 0;
        while (d < length && ++guard < 1000000) {
            const double next = d + (down ? dashLen : gapLen);
            if (down) {
                // The last dash is cut at the end of the path: length 10 with dash 4 and gap 3
                // gives 0 to 4 and 7 to 10.
                const double e = std::min(next, length);
                out.moveTo(pointAt(d));
                // Adds the vertices strictly inside the dash, so it follows the bend instead of
                // cutting across.
                for (qsizetype i = 1; i < poly.size(); ++i) {
                    if (at[size_t(i)] > d && at[size_t(i)] < e)
                        out.lineTo(poly.at(i));
                }
                out.lineTo(pointAt(e));
            }
            down = !down;
            d = next;
        }
    }
    return out;
}

void GvInk::rotateAround(QPainter &p, double degrees, double cx, double cy)
{
    // Painter transforms apply to points in reverse order: the pivot goes to the origin, the turn
    // happens, and it goes back. Positive angles turn clockwise on screen, and repeated calls add
    // up.
    p.translate(cx, cy);
    p.rotate(degrees);
    p.translate(-cx, -cy);
}

QSizeF gvCanvasOf(const GvParams &p)
{
    return QSizeF(double(gvRoundHalfAway(p.dbl(QStringLiteral("w"), 1080))),
                  double(gvRoundHalfAway(p.dbl(QStringLiteral("h"), 1920))));
}

void gvPaperShadow(QPainter &p, QSizeF size, const QRectF &rect, double radius, double s)
{
    // size, not rect, sets the shadow layer's extent, so rect is given in the element's
    // coordinates and belongs inside it. With s = 2.77 the shadow drops 16.62 and blurs by 22.16.
    GvInk::shadowed(
        p, size,
        [&](QPainter &q) {
            q.save();
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(Qt::NoPen);
            q.setBrush(GvColors::argb(0xFFFBF4E6));
            q.drawRoundedRect(rect, radius, radius);
            q.restore();
        },
        GvColors::black(0.25), 6 * s, 8 * s);
}
