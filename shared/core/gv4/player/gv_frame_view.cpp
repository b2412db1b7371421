#include "shared/core/gv4/player/gv_frame_view.h"

#include "shared/core/gv4/player/gv_color_math.h"
#include "shared/core/gv4/player/gv_frame_painter.h"

#include <QPainter>
#include <algorithm>

namespace {

QImage blankOf(QSize pixels)
{
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    return out;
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
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect, picture);
}

} // namespace

QImage GvFrameView::segment(const GvSegDraw &d, int canvasH, QSize pixels, const GvFrameInputs &in)
{
    QImage out = blankOf(pixels);
    if (out.isNull())
        return out;
    const QSizeF canvas(1080, canvasH);
    if (d.seg.kind == u"card") {
        out.fill(GvColorMath::parseColor(d.seg.color));
    } else if (d.placement) {
        const QImage picture = in.picture ? in.picture(d) : QImage();
        if (d.placement->blur) {
            QImage behind = blankOf(pixels);
            {
                QPainter p(&behind);
                toCanvas(p, pixels, canvasH);
                p.setClipRect(QRectF(QPointF(), canvas));
                drawPicture(p, picture, *d.placement->blur);
            }
            behind = GvFramePainter::blur(behind, kBlurSigma * pixels.width() / 1080.0);
            GvColorMath::apply(behind, GvColorMath::blurBackground());
            QPainter p(&out);
            p.drawImage(0, 0, behind);
        }
        {
            QPainter p(&out);
            toCanvas(p, pixels, canvasH);
            drawPicture(p, picture, d.placement->rect);
        }
        if (d.seg.grade && *d.seg.grade == u"film")
            GvColorMath::apply(out, GvColorMath::film());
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
    return out;
}

QImage GvFrameView::render(const GvFrameDesc &desc, QSize pixels, const GvFrameInputs &in)
{
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    out.fill(in.background);
    QPainter p(&out);
    if (desc.a) {
        const QImage a = segment(*desc.a, desc.h, pixels, in);
        if (desc.b && desc.look)
            p.drawImage(0, 0, GvFramePainter::compositeAt(*desc.look, a, segment(*desc.b, desc.h, pixels, in)));
        else
            p.drawImage(0, 0, a);
    }
    if (in.overlay && !in.globals.isEmpty()) {
        toCanvas(p, pixels, desc.h);
        p.setClipRect(QRectF(0, 0, 1080, desc.h));
        in.overlay(p, QSizeF(1080, desc.h), in.globals, desc.t);
    }
    return out;
}
