#include "desktop/features/content/review/caption_paint.h"

#include "desktop/features/content/review/review_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace review {

namespace {

struct Laid {
    std::vector<QTextLine> lines;
    double height = 0;
};

// Lays `text` out centred in `width`; the lines' positions are relative to the top. Each line
// stands `lineHeight` times the font's size tall, its glyphs centred in it; 0: the font's own.
double layoutCentred(QTextLayout &layout, double width, double lineHeight)
{
    const QFont font = layout.font();
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    QTextOption opt(Qt::AlignHCenter);
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        l.setLineWidth(width);
        const double h = lineHeight > 0 ? size * lineHeight : l.height();
        l.setPosition(QPointF(0, y + (h - l.height()) / 2));
        y += h;
    }
    layout.endLayout();
    return y;
}

QFont captionFont(double px, int weight)
{
    QFont f;
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    return f;
}

void shadowed(QPainter &p, QTextLayout &layout, QPointF at, const QColor &shadow, QPointF offset, double blur)
{
    // A soft shadow centred on its offset: the text drawn there and four times around it, each
    // copy faint enough that where all of them meet the shadow has its full strength, and thinning
    // out evenly on every side.
    QVector<QTextLayout::FormatRange> none;
    const QPointF centre = at + offset;
    if (blur <= 0) {
        p.setPen(shadow);
        layout.draw(&p, centre, none);
        return;
    }
    QColor c = shadow;
    c.setAlphaF(1.0 - std::pow(1.0 - shadow.alphaF(), 1.0 / 5.0));
    p.setPen(c);
    // Whole pixels: glyphs land on the pixel grid, so a fractional step would lean the shadow.
    const double d = std::max(1.0, std::round(blur / 4.0));
    for (const QPointF step : {QPointF(0, 0), QPointF(-d, -d), QPointF(d, -d), QPointF(-d, d), QPointF(d, d)})
        layout.draw(&p, centre + step, none);
}

// The stroke style's outlines, centred in `width` above the bottom-left `origin`.
QPainterPath strokePath(const QString &line, double base, double width, QPointF origin)
{
    const QFont font = captionFont(1.08 * base, 900);
    QTextLayout layout(line, font);
    const double h = layoutCentred(layout, width, 0);
    QPainterPath path;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine l = layout.lineAt(i);
        const QString part = line.mid(l.textStart(), l.textLength());
        const double x = origin.x() + l.position().x() + (width - l.naturalTextWidth()) / 2;
        path.addText(QPointF(x, origin.y() - h + l.position().y() + l.ascent()), font, part);
    }
    return path;
}

// The outline's pen is centred on the glyphs' edges and the fill covers its inner half.
double strokeWidth(double base)
{
    return 0.16 * base;
}

void drawStroked(QPainter &p, const QPainterPath &path, double penW)
{
    p.setPen(QPen(Qt::black, penW, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// The stroke style's caption, painted once per text, size, width, sub-pixel origin and
// pixel ratio: stroking the outline of every glyph with a wide pen costs a hundred
// plain image draws, and the same line stays on the stage for the whole shot.
struct StrokedCaption {
    QString line;
    double base = 0;
    double width = 0;
    QPointF frac;
    qreal dpr = 1;
    QImage image;
    QPoint at; // of the image, from the whole-pixel part of the caption's bottom-left origin
};

const StrokedCaption &strokedCaption(const QString &line, double base, double width, QPointF origin, qreal dpr)
{
    // A few per thread: the desk's stage and the preview's may show different lines at once.
    thread_local std::vector<StrokedCaption> cache;
    const QPointF frac(origin.x() - std::floor(origin.x()), origin.y() - std::floor(origin.y()));
    for (size_t i = 0; i < cache.size(); ++i) {
        const StrokedCaption &c = cache[i];
        if (c.line == line && c.base == base && c.width == width && c.frac == frac && c.dpr == dpr) {
            std::rotate(cache.begin(), cache.begin() + long(i), cache.begin() + long(i) + 1);
            return cache.front();
        }
    }
    const QPainterPath path = strokePath(line, base, width, frac);
    const double penW = strokeWidth(base);
    const QRect box = path.boundingRect().adjusted(-penW, -penW, penW, penW).toAlignedRect();
    StrokedCaption c{line, base, width, frac, dpr, {}, box.topLeft()};
    if (!box.isEmpty()) {
        c.image = QImage((QSizeF(box.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        c.image.setDevicePixelRatio(dpr);
        c.image.fill(Qt::transparent);
        QPainter ip(&c.image);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.translate(-box.topLeft());
        drawStroked(ip, path, penW);
    }
    cache.insert(cache.begin(), std::move(c));
    if (cache.size() > 8)
        cache.pop_back();
    return cache.front();
}

} // namespace

void paintCaptions(QPainter &p, const QRectF &stage, const QString &line, const QString &style, qint64 tMs,
                   qint64 effMs)
{
    if (style == u"none" || line.isEmpty() || line == u"null")
        return;
    const double base = captionBaseSize(stage.width());
    const double left = stage.left() + 12;
    const double width = std::max(1.0, stage.width() - 24);
    const double bottom = stage.bottom() - stage.height() * 7.0 / 48.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (style == u"karaoke") {
        const QStringList chunks = previewChunkWords(line);
        if (chunks.isEmpty()) {
            p.restore();
            return;
        }
        const int active = karaokeActive(chunks, double(effMs) / 1000.0, double(tMs) / 1000.0);
        const QString text = chunks.join(QString());
        QTextLayout layout(text, captionFont(base, 800));
        const double h = layoutCentred(layout, width, 1.25);
        const QPointF at(left, bottom - h);
        QTextCharFormat white;
        white.setForeground(QColor(Qt::white));
        QTextCharFormat gold;
        gold.setForeground(QColor::fromRgba(0xFFE6C875));
        QVector<QTextLayout::FormatRange> ranges;
        int pos = 0;
        for (int k = 0; k < chunks.size(); ++k) {
            ranges.push_back({pos, int(chunks[k].size()), k == active ? gold : white});
            pos += int(chunks[k].size());
        }
        QColor shadow(0, 0, 0);
        shadow.setAlphaF(0.87);
        shadowed(p, layout, at, shadow, QPointF(0, 2), 6);
        // The chunks' colours are drawn over the text the pen draws: white, not the shadow's black.
        p.setPen(Qt::white);
        layout.draw(&p, at, ranges);
    } else if (style == u"stroke") {
        const QPointF origin(left, bottom);
        if (p.transform().type() > QTransform::TxTranslate || !p.device()) {
            // Scaled or turned: an image drawn from the cache would blur.
            drawStroked(p, strokePath(line, base, width, origin), strokeWidth(base));
        } else {
            const QPointF at = p.transform().map(origin);
            const QPointF whole(std::floor(at.x()), std::floor(at.y()));
            const StrokedCaption &c = strokedCaption(line, base, width, at, p.device()->devicePixelRatioF());
            p.drawImage(whole - (at - origin) + QPointF(c.at), c.image);
        }
    } else if (style == u"bar") {
        QTextLayout layout(line, captionFont(0.82 * base, 500));
        const double padX = 0.7 * base, padY = 0.34 * base;
        const double h = layoutCentred(layout, width - 2 * padX, 1.3);
        double textW = 0;
        for (int i = 0; i < layout.lineCount(); ++i)
            textW = std::max(textW, layout.lineAt(i).naturalTextWidth());
        const QRectF box(left + (width - textW) / 2 - padX, bottom - h - 2 * padY, textW + 2 * padX, h + 2 * padY);
        QColor fill(0, 0, 0);
        fill.setAlphaF(0.55);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 10, 10);
        p.setPen(Qt::white);
        layout.draw(&p, QPointF(left + padX, bottom - h - padY));
    } else {
        QFont f = captionFont(0.72 * base, 400);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
        QTextLayout layout(line, f);
        const double h = layoutCentred(layout, width, 0);
        QColor shadow(0, 0, 0);
        shadow.setAlphaF(0.54);
        shadowed(p, layout, QPointF(left, bottom - h), shadow, QPointF(0, 0), 5);
        QColor c(Qt::white);
        c.setAlphaF(0.92);
        p.setPen(c);
        layout.draw(&p, QPointF(left, bottom - h));
    }
    p.restore();
}

QImage blurred(const QImage &image, const QSize &size, double sigma)
{
    if (image.isNull() || size.isEmpty())
        return {};
    // Downscale so that a small box blur does the work of a wide one: three passes of a 5-px box
    // spread a point like a Gaussian of sigma sqrt(6) px of the small image, so the scale is
    // what makes that the asked sigma at full size.
    const int scale = std::max(1, int(std::lround(sigma / std::sqrt(6.0))));
    QImage small = image.scaled(std::max(1, size.width() / scale), std::max(1, size.height() / scale),
                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32);
    const int w = small.width(), h = small.height();
    std::vector<quint32> tmp(size_t(w) * size_t(h));
    const int r = 2;
    for (int pass = 0; pass < 3; ++pass) {
        for (int dir = 0; dir < 2; ++dir) {
            for (int y = 0; y < h; ++y) {
                const auto *row = reinterpret_cast<const quint32 *>(small.constScanLine(y));
                for (int x = 0; x < w; ++x) {
                    int a = 0, rr = 0, g = 0, b = 0, n = 0;
                    for (int k = -r; k <= r; ++k) {
                        const int xx = dir == 0 ? std::clamp(x + k, 0, w - 1) : x;
                        const int yy = dir == 1 ? std::clamp(y + k, 0, h - 1) : y;
                        const quint32 px = dir == 0 ? row[xx] : reinterpret_cast<const quint32 *>(small.constScanLine(yy))[x];
                        a += qAlpha(px);
                        rr += qRed(px);
                        g += qGreen(px);
                        b += qBlue(px);
                        ++n;
                    }
                    tmp[size_t(y) * size_t(w) + size_t(x)] = qRgba(rr / n, g / n, b / n, a / n);
                }
            }
            for (int y = 0; y < h; ++y)
                std::copy_n(&tmp[size_t(y) * size_t(w)], w, reinterpret_cast<quint32 *>(small.scanLine(y)));
        }
    }
    return small.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace review
