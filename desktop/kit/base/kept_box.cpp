#include "desktop/kit/base/kept_box.h"

#include <QCache>
#include <QImage>
#include <QList>
#include <QPaintEngine>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kit {

namespace {

// A few hundred looks at pixel ratio 1 (a form's boxes are a handful), costed in KiB.
constexpr qsizetype kCacheKiB = 2 * 1024;
// Corners beyond this reach (logical px) are painted afresh.
constexpr int kMaxReach = 256;
// A smaller box paints afresh about as fast as its four corners alone (a segment of a choice).
constexpr qint64 kMinArea = 8192;

int g_pictures = 0;

// Where a layer leaves pixels: the corners (top left, top right, bottom left, bottom right),
// then the edges (top, bottom, left, right).
enum : quint8 { kCorners = 0, kEdges = 4 };

struct Slices {
    QList<QImage> layers; // one picture a layer, (2 reach + 1) logical px square
    QList<quint8> inked;  // a bit a corner and an edge a layer leaves pixels in
};

// Whether `slice` of `picture` (in its pixels) holds any pixel at all.
bool inked(const QImage &picture, const QRect &slice)
{
    for (int y = slice.top(); y <= slice.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = slice.left(); x <= slice.right(); ++x)
            if (line[x])
                return true;
    }
    return false;
}

QCache<QByteArray, Slices> &cache()
{
    static QCache<QByteArray, Slices> c(kCacheKiB);
    return c;
}

void paintAfresh(QPainter &p, const QRect &rect, const SlicedLook &look)
{
    for (int i = 0; i < look.layers; ++i)
        look.paint(p, rect, i);
}

template <typename T> void append(QByteArray &key, const T &value)
{
    key.append(reinterpret_cast<const char *>(&value), sizeof value);
}

// Qt's raster engine shares a draw of 96 rows or more out to its thread pool and waits for it:
// for a narrow edge or a box's middle, the wait costs more than the draw (twice, pinned to two
// cores). Drawn in bands of fewer rows, each runs at once.
constexpr int kBandRows = 64;

QVarLengthArray<QRect, 16> bands(const QRect &r)
{
    QVarLengthArray<QRect, 16> out;
    for (int y = r.top(); y <= r.bottom(); y += kBandRows)
        out.append(QRect(r.left(), y, r.width(), std::min(kBandRows, r.bottom() + 1 - y)));
    return out;
}

// False when the box is to be painted afresh.
bool paintKept(QPainter &p, const QRect &rect, const SlicedLook &look)
{
    // Pixel on pixel only: a whole pixel ratio (the device's and the painter's scale together),
    // moved by whole device pixels.
    const QTransform t = p.deviceTransform();
    const int scale = int(std::lround(t.m11()));
    const int reach = look.reach;
    const int side = 2 * reach + 1;
    const bool exact = scale >= 1 && scale <= 4 && t.type() <= QTransform::TxScale && t.m11() == scale &&
                       t.m22() == scale && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
    if (!exact || reach < 1 || reach > kMaxReach || rect.width() < side || rect.height() < side ||
        qint64(rect.width()) * rect.height() < kMinArea || p.opacity() != 1.0 ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    QByteArray key = look.key;
    append(key, scale);
    append(key, reach);
    append(key, look.layers);
    const Slices *kept = cache().object(key);
    if (!kept) {
        auto *made = new Slices;
        qsizetype bytes = 0;
        for (int i = 0; i < look.layers; ++i) {
            QImage picture(side * scale, side * scale, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(scale);
            picture.fill(Qt::transparent);
            QPainter ip(&picture);
            ip.setRenderHints(p.renderHints());
            look.paint(ip, QRect(0, 0, side, side), i);
            ip.end();
            const int d = side * scale, c = reach * scale, e = std::clamp(look.edge > 0 ? look.edge : reach, 1, reach) * scale;
            const QRect slices[] = {{0, 0, c, c},         {d - c, 0, c, c},         {0, d - c, c, c}, {d - c, d - c, c, c},
                                   {c, 0, d - 2 * c, e}, {c, d - e, d - 2 * c, e}, {0, c, e, d - 2 * c}, {d - e, c, e, d - 2 * c}};
            quint8 marks = 0;
            for (int at = 0; at < 8; ++at)
                if (inked(picture, slices[at]))
                    marks |= quint8(1u << at);
            bytes += picture.sizeInBytes();
            made->layers.append(std::move(picture));
            made->inked.append(marks);
        }
        ++g_pictures;
        kept = made;
        if (!cache().insert(key, made, std::max<qsizetype>(1, bytes / 1024)))
            return false; // larger than the whole cache
    }

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const int r = reach;
    // The slices: target in logical px, source in the picture's pixels.
    const auto src = [scale](int sx, int sy, int sw, int sh) {
        return QRectF(sx * scale, sy * scale, sw * scale, sh * scale);
    };
    const int e = std::clamp(look.edge > 0 ? look.edge : r, 1, r);
    // What the paint may change (device px): slices outside it are left out.
    const QRegion clip = p.paintEngine() ? p.paintEngine()->systemClip() : QRegion();
    const QRectF userClip = p.hasClipping() ? p.clipBoundingRect() : QRectF();
    const auto shows = [&](const QRect &slice) {
        if (!userClip.isNull() && !userClip.intersects(slice))
            return false;
        return clip.isEmpty() || clip.intersects(t.mapRect(QRectF(slice)).toAlignedRect());
    };
    const QRect edges[] = {{x + r, y, w - 2 * r, e}, {x + r, y + h - e, w - 2 * r, e}, {x, y + r, e, h - 2 * r},
                           {x + w - e, y + r, e, h - 2 * r}};
    const QRectF sources[] = {src(r, 0, 1, e), src(r, side - e, 1, e), src(0, r, e, 1), src(side - e, r, e, 1)};
    const QPoint corners[] = {{x, y}, {x + w - r, y}, {x, y + h - r}, {x + w - r, y + h - r}};
    const QPoint cornersIn[] = {{0, 0}, {r + 1, 0}, {0, r + 1}, {r + 1, r + 1}};
    for (qsizetype i = 0; i < kept->layers.size(); ++i) {
        for (int edge = 0; edge < 4; ++edge)
            if (kept->inked.at(i) & (1u << (kEdges + edge)))
                for (const QRect &band : bands(edges[edge]))
                    if (shows(band))
                        p.drawImage(band, kept->layers.at(i), sources[edge]);
        if (look.keptCorners)
            for (int c = 0; c < 4; ++c)
                if (kept->inked.at(i) & (1u << (kCorners + c)) && shows(QRect(corners[c], QSize(r, r))))
                    p.drawImage(QRectF(corners[c], QSizeF(r, r)), kept->layers.at(i), src(cornersIn[c].x(), cornersIn[c].y(), r, r));
    }
    if (look.middle.isValid() && look.middle.alpha() > 0) {
        // Within the edges: the band between the corners, and above and below it between them.
        for (const QRect &band : bands(QRect(x + e, y + r, w - 2 * e, h - 2 * r)))
            if (shows(band))
                p.fillRect(band, look.middle);
        if (r > e) {
            p.fillRect(QRect(x + r, y + e, w - 2 * r, r - e), look.middle);
            p.fillRect(QRect(x + r, y + h - r, w - 2 * r, r - e), look.middle);
        }
    }
    p.restore();
    if (look.keptCorners)
        return true;
    // The corners afresh: a box of the picture's size at each, clipped to the corner.
    const QPoint boxes[] = {{x, y}, {x + w - side, y}, {x, y + h - side}, {x + w - side, y + h - side}};
    for (int c = 0; c < 4; ++c) {
        const QRect corner(corners[c], QSize(r, r));
        if (!shows(corner))
            continue;
        p.save();
        p.setClipRect(corner, Qt::IntersectClip);
        for (int i = 0; i < look.layers; ++i)
            if (kept->inked.at(i) & (1u << (kCorners + c)))
                look.paint(p, QRect(boxes[c], QSize(side, side)), i);
        p.restore();
    }
    return true;
}

} // namespace

void paintSliced(QPainter &p, const QRect &rect, const SlicedLook &look)
{
    if (rect.isEmpty() || look.layers < 1 || !look.paint)
        return;
    if (!paintKept(p, rect, look))
        paintAfresh(p, rect, look);
}

void paintKeptBox(QPainter &p, const QRect &rect, const BoxLook &look)
{
    const bool fill = look.fill.isValid();
    const bool outline = look.outline.isValid();
    if (!fill && !outline)
        return;
    const qreal inset = outline ? look.outlineWidth / 2 : 0;
    if (!(look.radius >= 0 && look.radius < kMaxReach && inset >= 0 && inset < kMaxReach) ||
        qint64(rect.width()) * rect.height() < kMinArea) {
        paintBox(p, rect, look);
        return;
    }
    // Past the corner's arc and the outline's width, with a pixel to spare for the antialiasing.
    const int reach = int(std::max(std::ceil(inset + look.radius), std::ceil(2 * inset))) + 1;
    QByteArray key;
    key.reserve(64);
    // At the colours' full precision: the raster rounds them from there.
    const quint64 colours[] = {fill ? quint64(look.fill.rgba64()) : 0, outline ? quint64(look.outline.rgba64()) : 0};
    const qreal sizes[] = {look.radius, look.outlineWidth};
    key.append(char(fill) | char(outline) << 1);
    key.append(reinterpret_cast<const char *>(colours), sizeof colours);
    key.append(reinterpret_cast<const char *>(sizes), sizeof sizes);
    SlicedLook sliced;
    sliced.key = key;
    sliced.reach = reach;
    sliced.edge = int(std::ceil(2 * inset)) + 1;
    sliced.layers = int(fill) + int(outline);
    sliced.middle = fill ? look.fill : QColor();
    // The fill and the outline as paintBox lays them: the fill first, the outline over it.
    sliced.paint = [look, fill, outline](QPainter &lp, const QRect &r, int layer) {
        BoxLook one = look;
        if (fill && outline && layer == 0)
            one.outline = QColor();
        else if (fill && outline)
            one.fill = QColor();
        // The fill keeps the outline's inset though its pen is off.
        lp.setRenderHint(QPainter::Antialiasing);
        const qreal in = outline ? look.outlineWidth / 2 : 0;
        const QRectF box = QRectF(r).adjusted(in, in, -in, -in);
        lp.setPen(one.outline.isValid() ? QPen(one.outline, one.outlineWidth) : Qt::NoPen);
        lp.setBrush(one.fill.isValid() ? QBrush(one.fill) : Qt::NoBrush);
        const qreal radius = std::min({look.radius, box.width() / 2, box.height() / 2});
        lp.drawRoundedRect(box, radius, radius);
    };
    if (rect.isEmpty() || !paintKept(p, rect, sliced))
        paintBox(p, rect, look);
}

void paintRoundedBar(QPainter &p, const QRect &rect, const QColor &color, qreal radius)
{
    const auto afresh = [&] {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(rect), radius, radius);
        p.restore();
    };
    const QTransform t = p.deviceTransform();
    const bool across = rect.width() > rect.height();
    const int thickness = across ? rect.height() : rect.width();
    const int length = across ? rect.width() : rect.height();
    const int cap = radius >= 0 && radius <= thickness ? int(std::ceil(radius)) + 1 : 0;
    const bool exact = t.type() <= QTransform::TxScale && t.m11() == t.m22() && t.m11() == std::floor(t.m11()) &&
                       t.m11() >= 1 && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
    if (!exact || cap == 0 || length < 2 * cap + 1 + kBandRows || p.opacity() != 1.0 ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver || !color.isValid()) {
        afresh();
        return;
    }
    // The two ends afresh, each a bar of their length clipped to it; the straight length between
    // them is whole pixels of the colour, filled plain.
    const int ends = 2 * cap + 1;
    const QRect first = across ? QRect(rect.left(), rect.top(), cap, thickness) : QRect(rect.left(), rect.top(), thickness, cap);
    const QRect last = across ? QRect(rect.right() + 1 - cap, rect.top(), cap, thickness)
                              : QRect(rect.left(), rect.bottom() + 1 - cap, thickness, cap);
    const QRect firstBar = across ? QRect(rect.left(), rect.top(), ends, thickness) : QRect(rect.left(), rect.top(), thickness, ends);
    const QRect lastBar = across ? QRect(rect.right() + 1 - ends, rect.top(), ends, thickness)
                                 : QRect(rect.left(), rect.bottom() + 1 - ends, thickness, ends);
    for (const auto &[clip, bar] : {std::pair{first, firstBar}, std::pair{last, lastBar}}) {
        p.save();
        p.setClipRect(clip, Qt::IntersectClip);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(bar), radius, radius);
        p.restore();
    }
    const QRect middle = across ? QRect(rect.left() + cap, rect.top(), length - 2 * cap, thickness)
                                : QRect(rect.left(), rect.top() + cap, thickness, length - 2 * cap);
    for (const QRect &band : bands(middle))
        p.fillRect(band, color);
}

int keptBoxPictures()
{
    return g_pictures;
}

} // namespace kit
