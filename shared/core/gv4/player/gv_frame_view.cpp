#include "shared/core/gv4/player/gv_frame_view.h"

#include "shared/core/gv4/player/gv_color_math.h"
#include "shared/core/gv4/player/gv_frame_painter.h"

#include <QPainter>
#include <algorithm>
#include <optional>
#include <cmath>
#include <utility>

namespace {

QImage blankOf(QSize pixels)
{
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    return out;
}

// `image` as a blank of `pixels` filled with `fill` (none: left as it was, for a caller that
// paints every pixel): the kept memory when it has that size and nobody else holds it, else a
// new image. False when none can be allocated.
bool blankIn(QImage &image, QSize pixels, std::optional<QColor> fill)
{
    if (image.size() != pixels || image.format() != QImage::Format_ARGB32_Premultiplied || !image.isDetached())
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    image.setDevicePixelRatio(1);
    if (fill)
        image.fill(*fill);
    return true;
}

// A painter on `image` in canvas pixels.
void toCanvas(QPainter &p, QSize pixels, int canvasH)
{
    p.scale(pixels.width() / 1080.0, pixels.height() / double(std::max(canvasH, 1)));
}

void drawPicture(QPainter &p, const QImage &picture, const QRectF &rect)
{
    if (picture.isNull())
        return;
    // A picture decoded at the size it is drawn goes on whole pixels: the raster engine's
    // filtered path for a fractional offset at scale 1 costs many times a plain copy.
    const QRectF device = p.transform().mapRect(rect);
    if (std::abs(device.width() - picture.width()) < 0.5 && std::abs(device.height() - picture.height()) < 0.5
        && p.transform().type() <= QTransform::TxScale) {
        const QTransform kept = p.transform();
        p.resetTransform();
        p.drawImage(QPoint(int(std::lround(device.x())), int(std::lround(device.y()))), picture);
        p.setTransform(kept);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect, picture);
}

} // namespace

QImage GvFrameView::segment(const GvSegDraw &d, int canvasH, QSize pixels, const GvFrameInputs &in)
{
    QImage out;
    segmentInto(out, nullptr, d, canvasH, pixels, in);
    return out;
}

void GvFrameView::segmentInto(QImage &out, GvFrameBuffers::Backdrop *kept, const GvSegDraw &d, int canvasH,
                              QSize pixels, const GvFrameInputs &in)
{
    // A card fills every pixel, and so does an enlarged blurred copy (drawn as its source): no blank first.
    const bool covered = d.seg.kind == u"card" || (d.placement && d.placement->blur);
    if (!blankIn(out, pixels, covered ? std::nullopt : std::optional<QColor>(Qt::transparent)))
        return;
    const QSizeF canvas(1080, canvasH);
    if (d.seg.kind == u"card") {
        out.fill(GvColorMath::parseColor(d.seg.color));
    } else if (d.placement) {
        const QImage picture = in.picture ? in.picture(d) : QImage();
        const bool graded = d.seg.grade && *d.seg.grade == u"film";
        if (d.placement->blur) {
            // Blurred at a scale where sigma is a few pixels and drawn enlarged: a blur this wide
            // keeps no detail that the smaller picture loses, and costs a fraction of one at size.
            const double scale = std::min(pixels.width() / 1080.0, kBlurWorkSigma / kBlurSigma);
            const QSize work(std::max(1, int(std::ceil(1080 * scale))), std::max(1, int(std::ceil(canvasH * scale))));
            const QRectF rect = *d.placement->blur;
            const bool same = kept && !kept->image.isNull() && kept->picture == picture.cacheKey() &&
                              kept->rect == rect && kept->work == work && kept->canvasH == canvasH &&
                              kept->graded == graded;
            QImage behind;
            if (same) {
                behind = kept->image;
            } else {
                behind = blankOf(work);
                {
                    QPainter p(&behind);
                    toCanvas(p, work, canvasH);
                    p.setClipRect(QRectF(QPointF(), canvas));
                    drawPicture(p, picture, rect);
                }
                behind = GvFramePainter::blur(behind, kBlurSigma * work.width() / 1080.0);
                GvColorMath::apply(behind, GvColorMath::blurBackground());
                // The grade at the small size: enlarging mixes neighbours with weights that add up to
                // one, which a colour matrix goes through unchanged.
                if (graded)
                    GvColorMath::apply(behind, GvColorMath::film());
                if (kept)
                    *kept = {behind, picture.cacheKey(), rect, work, canvasH, graded};
            }
            QPainter p(&out);
            // Over a blank this is the copy itself: every pixel is written, so none is blanked first.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(QPointF(), QSizeF(pixels)), behind);
        }
        QRect drawn;
        {
            QPainter p(&out);
            toCanvas(p, pixels, canvasH);
            drawn = p.transform().mapRect(d.placement->rect).toAlignedRect();
            drawPicture(p, picture, d.placement->rect);
        }
        // Only where the picture lies: beside it the blurred copy is graded already, or nothing is drawn.
        if (graded && !picture.isNull())
            GvColorMath::applyRect(out, GvColorMath::film(), d.placement->blur ? drawn : out.rect());
    }
    if (in.overlay && in.layersOf) {
        const QList<GvLayer> layers = in.layersOf(d.seg.id);
        if (!layers.isEmpty()) {
            QPainter p(&out);
            toCanvas(p, pixels, canvasH);
            p.setClipRect(QRectF(QPointF(), canvas));
            in.overlay(p, canvas, layers, d.local);
        }
    }
}

QImage GvFrameView::render(const GvFrameDesc &desc, QSize pixels, const GvFrameInputs &in)
{
    GvFrameBuffers fresh;
    GvFrameBuffers &buf = in.buffers ? *in.buffers : fresh;
    if (!blankIn(buf.frame, pixels, in.background))
        return {};
    {
        QPainter p(&buf.frame);
        if (desc.a) {
            segmentInto(buf.a, &buf.backdropA, *desc.a, desc.h, pixels, in);
            if (desc.b && desc.look) {
                segmentInto(buf.b, &buf.backdropB, *desc.b, desc.h, pixels, in);
                // Drawn straight into the frame: the kept pictures, no composite image between.
                GvFramePainter::compositeOnto(p, *desc.look, buf.a, buf.b);
            } else {
                p.drawImage(0, 0, buf.a);
            }
        }
        if (in.overlay && !in.globals.isEmpty()) {
            toCanvas(p, pixels, desc.h);
            p.setClipRect(QRectF(0, 0, 1080, desc.h));
            in.overlay(p, QSizeF(1080, desc.h), in.globals, desc.t);
        }
    }
    return std::exchange(buf.frame, QImage());
}
