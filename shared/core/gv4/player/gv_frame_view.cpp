#include "shared/core/gv4/player/gv_frame_view.h"

#include "shared/core/gv4/player/gv_color_math.h"
#include "shared/core/gv4/player/gv_frame_painter.h"

#include <QFuture>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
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

// A picture decoded at the size it is drawn goes on whole pixels: the raster engine's filtered
// path for a fractional offset at scale 1 costs many times a plain copy.
bool onWholePixels(const QTransform &t, const QImage &picture, const QRectF &device)
{
    return std::abs(device.width() - picture.width()) < 0.5 && std::abs(device.height() - picture.height()) < 0.5
           && t.type() <= QTransform::TxScale;
}

// Whether `picture` drawn at `rect` (canvas pixels) covers every pixel of an image of `pixels`,
// each one whole: drawn as its source there, it leaves what drawing it over a blank leaves.
bool picturesEveryPixel(const QImage &picture, const QRectF &rect, QSize pixels, int canvasH)
{
    if (picture.isNull())
        return false;
    const QTransform t = QTransform::fromScale(pixels.width() / 1080.0, pixels.height() / double(std::max(canvasH, 1)));
    const QRectF device = t.mapRect(rect);
    if (onWholePixels(t, picture, device)) {
        const QPoint at(int(std::lround(device.x())), int(std::lround(device.y())));
        return QRect(at, picture.size()).contains(QRect(QPoint(), pixels));
    }
    return device.left() <= 0 && device.top() <= 0 && device.right() >= pixels.width()
           && device.bottom() >= pixels.height();
}

void drawPicture(QPainter &p, const QImage &picture, const QRectF &rect)
{
    if (picture.isNull())
        return;
    const QRectF device = p.transform().mapRect(rect);
    if (onWholePixels(p.transform(), picture, device)) {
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
    segmentInto(out, nullptr, nullptr, d, canvasH, pixels, in);
    return out;
}

void GvFrameView::segmentInto(QImage &out, GvFrameBuffers::Backdrop *kept, GvFrameBuffers::Stack *stack,
                              const GvSegDraw &d, int canvasH, QSize pixels, const GvFrameInputs &in)
{
    stackOf(out, kept, stack, pictureFor(d, in), d, canvasH, pixels);
    layersInto(out, d, canvasH, pixels, in);
}

QImage GvFrameView::pictureFor(const GvSegDraw &d, const GvFrameInputs &in)
{
    return d.seg.kind != u"card" && d.placement && in.picture ? in.picture(d) : QImage();
}

namespace {

std::optional<GvFrameBuffers::Stack::Key> stackKey(const QImage &picture, const GvSegDraw &d, int canvasH, QSize pixels)
{
    if (picture.isNull() || !d.placement)
        return std::nullopt;
    const bool graded = d.seg.grade && *d.seg.grade == u"film";
    return GvFrameBuffers::Stack::Key{picture.cacheKey(), d.placement->rect, d.placement->blur, pixels, canvasH, graded};
}

// Whether the segment's stack is drawn this frame (not copied from what `stack` kept).
bool drawsStack(const GvFrameBuffers::Stack &stack, const QImage &picture, const GvSegDraw &d, int canvasH,
                QSize pixels)
{
    const auto key = stackKey(picture, d, canvasH, pixels);
    return !key || key != stack.key || stack.image.isNull();
}

} // namespace

void GvFrameView::stackOf(QImage &out, GvFrameBuffers::Backdrop *kept, GvFrameBuffers::Stack *stack,
                          const QImage &picture, const GvSegDraw &d, int canvasH, QSize pixels)
{
    const bool graded = d.seg.grade && *d.seg.grade == u"film";
    std::optional<GvFrameBuffers::Stack::Key> key;
    if (stack)
        key = stackKey(picture, d, canvasH, pixels);
    if (stack && (!key || key != stack->key))
        stack->image = QImage(); // another stack: what was kept is of no more use
    if (key && key == stack->key && !stack->image.isNull() && blankIn(out, pixels, std::nullopt)) {
        // The stack the last frames drew: copied whole, its layers drawn over it after.
        std::memcpy(out.bits(), stack->image.constBits(), size_t(out.sizeInBytes()));
        return;
    }
    stackInto(out, kept, picture, graded, d, canvasH, pixels);
    if (stack) {
        // Kept from the second frame of the same stack on.
        if (key && key == stack->key) {
            if (stack->image.size() != out.size() || stack->image.format() != out.format())
                stack->image = QImage(out.size(), out.format());
            if (!stack->image.isNull())
                std::memcpy(stack->image.bits(), out.constBits(), size_t(out.sizeInBytes()));
        }
        stack->key = key;
    }
}

void GvFrameView::layersInto(QImage &out, const GvSegDraw &d, int canvasH, QSize pixels, const GvFrameInputs &in)
{
    if (out.isNull() || !in.overlay || !in.layersOf)
        return;
    const QList<GvLayer> layers = in.layersOf(d.seg.id);
    if (layers.isEmpty())
        return;
    const QSizeF canvas(1080, canvasH);
    QPainter p(&out);
    toCanvas(p, pixels, canvasH);
    p.setClipRect(QRectF(QPointF(), canvas));
    in.overlay(p, canvas, layers, d.local);
}

void GvFrameView::stackInto(QImage &out, GvFrameBuffers::Backdrop *kept, const QImage &picture, bool graded,
                            const GvSegDraw &d, int canvasH, QSize pixels)
{
    const bool card = d.seg.kind == u"card";
    // A picture that covers every pixel (a photo or video filling the frame) is drawn as its source.
    const bool pictureCovers =
        !card && d.placement && !d.placement->blur && picturesEveryPixel(picture, d.placement->rect, pixels, canvasH);
    // A card fills every pixel, and so does an enlarged blurred copy (drawn as its source) or a
    // picture that covers them: no blank first.
    const bool covered = card || (d.placement && d.placement->blur) || pictureCovers;
    if (!blankIn(out, pixels, covered ? std::nullopt : std::optional<QColor>(Qt::transparent)))
        return;
    const QSizeF canvas(1080, canvasH);
    if (card) {
        out.fill(GvColorMath::parseColor(d.seg.color));
    } else if (d.placement) {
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
            if (pictureCovers)
                p.setCompositionMode(QPainter::CompositionMode_Source); // over a blank: the same pixels
            drawPicture(p, picture, d.placement->rect);
        }
        // Only where the picture lies: beside it the blurred copy is graded already, or nothing is drawn.
        if (graded && !picture.isNull())
            GvColorMath::applyRect(out, GvColorMath::film(), d.placement->blur ? drawn : out.rect());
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
            if (desc.b && desc.look) {
                const QImage pictureA = pictureFor(*desc.a, in), pictureB = pictureFor(*desc.b, in);
                const auto stackB = [&] { stackOf(buf.b, &buf.backdropB, &buf.stackB, pictureB, *desc.b, desc.h, pixels); };
                if (drawsStack(buf.stackA, pictureA, *desc.a, desc.h, pixels)
                    && drawsStack(buf.stackB, pictureB, *desc.b, desc.h, pixels)) {
                    // Both drawn (moving pictures): at once, B's on another thread. The host's callbacks
                    // (the pictures, the layers, A's before B's) stay on this one; each stack has its own images.
                    QFuture<void> other = QtConcurrent::run(stackB);
                    try {
                        stackOf(buf.a, &buf.backdropA, &buf.stackA, pictureA, *desc.a, desc.h, pixels);
                    } catch (...) {
                        other.waitForFinished(); // it works on our images: never left running
                        throw;
                    }
                    other.waitForFinished();
                } else {
                    stackOf(buf.a, &buf.backdropA, &buf.stackA, pictureA, *desc.a, desc.h, pixels);
                    stackB();
                }
                layersInto(buf.a, *desc.a, desc.h, pixels, in);
                layersInto(buf.b, *desc.b, desc.h, pixels, in);
                // Drawn straight into the frame: the kept pictures, no composite image between.
                GvFramePainter::compositeOnto(p, *desc.look, buf.a, buf.b);
            } else {
                buf.stackB = {}; // no second segment: nothing of one is kept
                segmentInto(buf.a, &buf.backdropA, &buf.stackA, *desc.a, desc.h, pixels, in);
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
