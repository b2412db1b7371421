#include "desktop/kit/paint/kept_shadow.h"

#include "desktop/kit/base/kit_paint.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace kit {

namespace {

// About fifty toasts' shadows at pixel ratio 2 (costed in KiB).
constexpr qsizetype kCacheKiB = 16 * 1024;

int g_pictures = 0;

QCache<QByteArray, QImage> &cache()
{
    static QCache<QByteArray, QImage> c(kCacheKiB);
    return c;
}

// Every input that changes a pixel, bit for bit.
QByteArray keyOf(QPointF at, QSizeF size, qreal radius, QColor color, QPointF offset, qreal blur, int steps, qreal dpr)
{
    const double parts[] = {at.x(), at.y(), size.width(), size.height(), radius, offset.x(), offset.y(), blur, dpr};
    QByteArray key(sizeof parts + sizeof(QRgb) + sizeof(int), Qt::Uninitialized);
    char *out = key.data();
    std::memcpy(out, parts, sizeof parts);
    const QRgb rgba = color.rgba();
    std::memcpy(out + sizeof parts, &rgba, sizeof rgba);
    std::memcpy(out + sizeof parts + sizeof rgba, &steps, sizeof steps);
    return key;
}

} // namespace

void paintKeptShadow(QPainter &p, const QRectF &r, qreal radius, QColor color, QPointF offset, qreal blur, int steps)
{
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || !qFuzzyCompare(t.m11(), dpr) || !qFuzzyCompare(t.m22(), dpr) || steps < 1 ||
        r.isEmpty()) {
        paintShadow(p, r, radius, color, offset, blur, steps);
        return;
    }
    // The picture starts on a whole logical pixel, so that the shadow keeps its place in it to
    // the fraction and the copy lands pixel on pixel.
    const qreal reach = blur / 2;
    const QRectF outer = r.translated(offset).adjusted(-reach, -reach, reach, reach);
    const QPointF origin(std::floor(outer.left()) - 1, std::floor(outer.top()) - 1);
    const QPointF at = r.topLeft() - origin;
    const QByteArray key = keyOf(at, r.size(), radius, color, offset, blur, steps, dpr);
    const QImage *kept = cache().object(key);
    if (!kept) {
        const QSize logical(int(std::ceil(outer.right() - origin.x())) + 1, int(std::ceil(outer.bottom() - origin.y())) + 1);
        auto *picture = new QImage(QSize(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr))),
                                   QImage::Format_ARGB32_Premultiplied);
        picture->setDevicePixelRatio(dpr);
        picture->fill(Qt::transparent);
        {
            QPainter ip(picture);
            ip.setRenderHint(QPainter::Antialiasing);
            paintShadow(ip, QRectF(at, r.size()), radius, color, offset, blur, steps);
        }
        ++g_pictures;
        const qsizetype kib = std::max<qsizetype>(1, picture->sizeInBytes() / 1024);
        kept = picture;
        if (!cache().insert(key, picture, kib)) {
            // Larger than the whole cache: painted afresh each time instead.
            paintShadow(p, r, radius, color, offset, blur, steps);
            return;
        }
    }
    p.drawImage(origin, *kept);
}

int keptShadowPictures()
{
    return g_pictures;
}

} // namespace kit
