/*
 * Crops an image to the part that fills a canvas and paints it over a dark fill. sourceRect does
 * the geometry without a painter, and paint draws what it returns. shouldRepaint compares the
 * image and the framing fields that sourceRect reads.
 */
#include "shared/core/media/gv_cover_frame_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}
} // namespace

QRectF GvCoverFramePainter::sourceRect(QSizeF image, QSizeF canvas, const GvFrame &frame)
{
    const double iw = image.width(), ih = image.height(), W = canvas.width(), H = canvas.height();
    // Written as negated tests so that NaN sizes are turned away too.
    if (!(iw > 0) || !(ih > 0) || !(W > 0) || !(H > 0))
        return {};
    // The larger ratio covers both sides: 1920×1080 on 1080×1920 gives k = 1.78 and, at zoom 1, a
    // 607.5×1080 source.
    const double k = std::max(W / iw, H / ih);
    const double z = std::max(finiteOr(frame.zoom, 1), 1.0);
    const double sw = std::min(iw, W / (k * z)), sh = std::min(ih, H / (k * z));
    const double left = std::clamp(finiteOr(frame.x, 0.5) * iw - sw / 2, 0.0, std::max(iw - sw, 0.0));
    const double top = std::clamp(finiteOr(frame.y, 0.45) * ih - sh / 2, 0.0, std::max(ih - sh, 0.0));
    return QRectF(left, top, sw, sh);
}

void GvCoverFramePainter::paint(QPainter &p, QSizeF size) const
{
    const QRectF canvas(QPointF(0, 0), size);
    p.fillRect(canvas, QColor::fromRgba(0xFF111111));
    if (m_image.isNull())
        return;
    const QRectF src = sourceRect(m_image.size(), size, m_frame);
    if (src.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(canvas, m_image, src);
    p.restore();
}

bool GvCoverFramePainter::shouldRepaint(const GvCoverFramePainter &old) const
{
    return m_image.cacheKey() != old.m_image.cacheKey() || m_frame.x != old.m_frame.x || m_frame.y != old.m_frame.y ||
           m_frame.zoom != old.m_frame.zoom;
}
