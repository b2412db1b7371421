/*
 * Draws the layers that show at one instant, through a cache of element images kept by layer id.
 * GvOverlayStack::paint() picks and orders the layers, asks the cache for each image at the pixel
 * ratio the painter really draws at, then blends it with the layer's opacity and offset for that
 * time. An image is painted again only when its size, ratio, font generation or spec has changed.
 * With a caller's cache, ids not met in a draw are dropped afterwards, or gathered until
 * endFrame() if beginFrame() was called first.
 */
#include "shared/core/gv4/overlay/gv_overlay_stack.h"

#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/gv4/overlay/elements/gv_elements.h"
#include "shared/core/gv4/overlay/gv_fonts.h"

#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

void GvElementPainter::paint(QPainter &p, QSizeF size) const
{
    GvElements::paint(p, size, m_spec);
}

bool GvElementPainter::shouldRepaint(const GvElementPainter &old) const
{
    return !(old.m_generation == m_generation && old.m_spec.kind == m_spec.kind && old.m_spec.pack == m_spec.pack &&
             gvJsonEquals(old.m_spec.params, m_spec.params));
}

QImage gvElementImage(const GvElementSpec &spec, QSize pixels, qreal dpr)
{
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return {};
    QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return {};
    img.fill(Qt::transparent);
    QPainter p(&img);
    // The ratio is a plain scale: an image's own device ratio below 1 leaves text unscaled.
    const QSizeF logical(pixels.width() / dpr, pixels.height() / dpr);
    p.scale(dpr, dpr);
    p.setClipRect(QRectF(QPointF(0, 0), logical));
    GvElements::paint(p, logical, spec);
    p.end();
    return img;
}

QImage GvLayerImages::imageOf(const GvLayer &layer, qreal dpr)
{
    const double w = std::isfinite(layer.rect.w) ? layer.rect.w : 0, h = std::isfinite(layer.rect.h) ? layer.rect.h : 0;
    // Rounding up keeps a partly covered edge pixel: a width of 100.2 at ratio 2 gives 201 pixels.
    // A size of 0 makes gvElementImage() return a null image, which is stored like any other.
    const QSize pixels(std::clamp(int(std::ceil(w * dpr)), 0, 16384), std::clamp(int(std::ceil(h * dpr)), 0, 16384));
    GvElementPainter painter(layer.element, GvFonts::generation());
    auto it = m_entries.find(layer.id);
    if (it != m_entries.end() && it->pixels == pixels && it->dpr == dpr && !painter.shouldRepaint(it->painter))
        return it->image;
    ++m_paints;
    QImage img = gvElementImage(layer.element, pixels, dpr);
    if (it != m_entries.end())
        *it = Entry{painter, pixels, dpr, img};
    else
        m_entries.insert(layer.id, Entry{painter, pixels, dpr, img});
    return img;
}

void GvLayerImages::beginFrame()
{
    m_inFrame = true;
    m_frameIds.clear();
}

void GvLayerImages::endFrame()
{
    if (!m_inFrame)
        return;
    m_inFrame = false;
    // The frame flag must already be cleared here, or keepOnly() would only add the ids to the set
    // again instead of dropping images.
    keepOnly(std::exchange(m_frameIds, {}));
}

void GvLayerImages::keepOnly(const QSet<QString> &ids)
{
    if (m_inFrame) {
        m_frameIds.unite(ids);
        return;
    }
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (ids.contains(it.key()))
            ++it;
        else
            it = m_entries.erase(it);
    }
}

QList<GvLayer> GvOverlayStack::visibleAt(const QList<GvLayer> &layers, qint64 t)
{
    QList<std::pair<qsizetype, const GvLayer *>> kept;
    for (qsizetype i = 0; i < layers.size(); ++i) {
        const GvLayer &l = layers.at(i);
        if (l.start <= t && t <= l.end)
            kept.append({i, &l});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) {
        if (a.second->z != b.second->z)
            return a.second->z < b.second->z;
        return a.first < b.first;
    });
    QList<GvLayer> out;
    for (const auto &k : kept)
        out.append(*k.second);
    return out;
}

void GvOverlayStack::paint(QPainter &p, QSizeF size, const QList<GvLayer> &layers, qint64 t, GvLayerImages *images)
{
    GvLayerImages local;
    GvLayerImages &cache = images ? *images : local;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const qreal scale = std::sqrt(std::abs(p.worldTransform().determinant()));
    // The ratio is image pixels per unit of the painter: a scale of 0.5 on a device of ratio 2
    // gives 1. The lower limit keeps the divisions by it below away from zero.
    const qreal ratio = std::max<qreal>(0.01, dpr * (std::isfinite(scale) && scale > 0 ? scale : 1.0));
    p.save();
    p.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform world = p.worldTransform();
    const bool straight = dpr == 1 && world.type() <= QTransform::TxScale;
    QSet<QString> seen;
    for (const GvLayer &l : visibleAt(layers, t)) {
        // Recorded before the opacity test, so a layer that is in its time span but fully faded
        // keeps its image for the next draw.
        seen.insert(l.id);
        const double alpha = l.alphaAt(t);
        if (alpha <= 0)
            continue;
        const QImage img = cache.imageOf(l, ratio);
        if (img.isNull())
            continue;
        const QPointF at = l.offsetAt(t);
        p.setOpacity(alpha);
        // The size comes from the image, not from the layer's rectangle, because the image was
        // rounded up to whole pixels and would otherwise be squeezed slightly.
        const QRectF target(at, QSizeF(img.width() / ratio, img.height() / ratio));
        // An image made at the size it is drawn goes on whole device pixels: the filtered path
        // for a fractional place costs several times a plain blend, and a film of hundreds of
        // texts draws every one of them each frame.
        const QRectF device = world.mapRect(target);
        if (straight && std::abs(device.width() - img.width()) < 0.5 && std::abs(device.height() - img.height()) < 0.5) {
            // The rounded position is already in device pixels, so the transform is taken off for
            // this one draw and put back for the next layer.
            p.resetTransform();
            p.drawImage(QPoint(int(std::lround(device.x())), int(std::lround(device.y()))), img);
            p.setWorldTransform(world);
        } else {
            p.drawImage(target, img);
        }
    }
    p.restore();
    if (images)
        images->keepOnly(seen);
}
