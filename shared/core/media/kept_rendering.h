#pragma once
// A drawing painted through an image kept per content, device scale and sub-pixel place, so that a
// frame painted again copies it whole instead of drawing it anew. A content is kept from its second
// paint at one place on (a frame painted at ever new sizes, a window being resized, pays no
// rendering it will not copy again); a painter that rotates, shears, fades, blends or paints on
// anything but a raster image gets the drawing directly. UI thread only.

#include "shared/core/media/transient_image.h"

#include <QCache>
#include <QHashFunctions>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

struct KeptPlace {
    double scale = 1;
    double dpr = 1;
    int fx = 0; // the corner's place within its device pixel, in 1/64 px
    int fy = 0;
    bool operator==(const KeptPlace &) const = default;
};

inline size_t qHash(const KeptPlace &k, size_t seed = 0)
{
    return qHashMulti(seed, k.scale, k.dpr, k.fx, k.fy);
}

template<typename Content> class KeptRenderings {
public:
    // `maxKiB`: what the kept images may cost together.
    explicit KeptRenderings(qsizetype maxKiB) : m_images(maxKiB), m_seen(64) {}

    // How many images were rendered to be kept.
    int renders() const { return m_renders; }

    // Paints `draw(painter)` of what lies within `box` (in the painter's coordinates); `smooth`
    // turns on antialiasing and smooth pictures in the kept image's painter.
    template<typename Draw> void paint(QPainter &p, const QRectF &box, const Content &content, bool smooth, Draw &&draw)
    {
        const QTransform t = p.deviceTransform();
        const bool plain = t.type() <= QTransform::TxScale && t.m11() > 0 && qFuzzyCompare(t.m11(), t.m22()) &&
                           p.opacity() >= 1 && p.compositionMode() == QPainter::CompositionMode_SourceOver &&
                           p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
        if (!plain) {
            draw(p);
            return;
        }
        const double k = t.m11();
        const QPointF corner = t.map(box.topLeft());
        const QPointF whole(std::floor(corner.x()), std::floor(corner.y()));
        const int fx = int(std::lround((corner.x() - whole.x()) * 64));
        const int fy = int(std::lround((corner.y() - whole.y()) * 64));
        const QTransform world = p.worldTransform();
        p.save();
        p.resetTransform();
        const QTransform base = p.deviceTransform(); // what the device itself scales by
        if (base.type() > QTransform::TxScale || base.m11() <= 0 || !qFuzzyCompare(base.m11(), base.m22())) {
            p.setWorldTransform(world);
            draw(p);
            p.restore();
            return;
        }
        const double dpr = base.m11();
        const Key key{content, KeptPlace{k, dpr, fx, fy}};
        QImage *kept = m_images.object(key);
        QImage made;
        if (!kept && !m_seen.contains(key)) {
            m_seen.insert(key, new bool(true));
            p.setWorldTransform(world);
            draw(p);
            p.restore();
            return;
        }
        if (!kept) {
            // A picture of a few megabytes (a large frame's ground) is a mapping of its own: from the heap,
            // each new size's picture was faulted in a page at a time (4.5 to 5 ms for 8 MiB here).
            const QSize size(int(std::ceil(box.width() * k)) + 2, int(std::ceil(box.height() * k)) + 2);
            if (qint64(size.width()) * size.height() * 4 >= kOwnMemoryBytes) {
                made = transientImage(size, QImage::Format_ARGB32_Premultiplied); // clear already
            } else {
                made = QImage(size, QImage::Format_ARGB32_Premultiplied);
                made.fill(Qt::transparent);
            }
            if (made.isNull()) {
                p.setWorldTransform(world);
                draw(p);
                p.restore();
                return;
            }
            {
                QPainter ip(&made);
                if (smooth) {
                    ip.setRenderHint(QPainter::Antialiasing);
                    ip.setRenderHint(QPainter::SmoothPixmapTransform);
                }
                ip.translate(fx / 64.0, fy / 64.0);
                ip.scale(k, k);
                ip.translate(-box.topLeft());
                draw(ip);
            }
            made.setDevicePixelRatio(dpr); // drawn 1:1 onto the device's pixels
            ++m_renders;
            const qsizetype cost = std::max<qsizetype>(1, made.sizeInBytes() / 1024);
            if (cost <= m_images.maxCost()) {
                m_images.insert(key, new QImage(made), cost);
                kept = m_images.object(key);
            }
        }
        p.drawImage(QPointF(whole.x() / dpr, whole.y() / dpr), kept ? *kept : made);
        p.restore();
    }

private:
    static constexpr qint64 kOwnMemoryBytes = 4 * 1024 * 1024; // the heap keeps smaller blocks
    using Key = std::pair<Content, KeptPlace>;
    QCache<Key, QImage> m_images;
    QCache<Key, bool> m_seen;
    int m_renders = 0;
};
