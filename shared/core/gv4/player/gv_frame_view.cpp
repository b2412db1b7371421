#include "shared/core/gv4/player/gv_frame_view.h"

#include "shared/core/gv4/player/gv_color_math.h"
#include "shared/core/gv4/player/gv_frame_painter.h"

#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <tuple>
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


// Whether a picture is drawn by the raster engine straight from its pixels (no conversion of the
// whole picture first), so drawing it band by band costs no more than drawing it whole.
bool drawsInBands(const QImage &picture)
{
    const QImage::Format f = picture.format();
    return picture.isNull() || f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGB32
           || f == QImage::Format_ARGB32;
}

GvRowSplit bandCount(QSize pixels, const GvFrameInputs &in)
{
    if (in.bands == 1)
        return {};
    if (in.bands > 1)
        return GvRowSplit::inBands(in.bands);
    // About a quarter of a million pixels a band, at most a band for each of the pool's threads.
    const int threads = std::clamp(QThreadPool::globalInstance()->maxThreadCount(), 1, 8);
    return GvRowSplit::inBands(
        std::clamp(int(qint64(pixels.width()) * pixels.height() / (256 * 1024)), 1, threads));
}

std::optional<GvFrameBuffers::Stack::Key> stackKey(const QImage &picture, const GvSegDraw &d, int canvasH, QSize pixels)
{
    if (picture.isNull() || !d.placement)
        return std::nullopt;
    const bool graded = d.seg.grade && *d.seg.grade == u"film";
    return GvFrameBuffers::Stack::Key{picture.cacheKey(), d.placement->rect, d.placement->blur, pixels, canvasH, graded};
}

// One segment's stack (blurred copy, picture, grade) as it is drawn this frame. Made on the
// caller's thread (the image it is drawn into, the blurred copy at its small size), it then draws
// any band of rows on any thread, each band into its own rows only: the rows above a band are in
// the band's image too, so its painter has the frame's coordinates and only the clip differs, and
// a band draws the pixels the whole draw leaves there.
struct StackRows {
    uchar *bits = nullptr; // the stack's image, taken on the caller's thread
    QSize size;
    qsizetype bpl = 0;
    QImage picture;
    QImage behind; // the blurred copy enlarged behind the picture (null: none)
    QRectF rect;   // where the picture lies, canvas pixels
    QRect drawn;   // and its device pixels
    QSize pixels;
    int canvasH = 0;
    bool card = false;
    QColor cardColor;
    bool covered = false;
    bool pictureCovers = false;
    bool placed = false;
    bool blurred = false; // a contained picture: the grade only where it lies
    bool graded = false;
    bool banded = true; // whether its pictures may be drawn band by band

    // Rows [y0, y1), drawn `chunk` rows at a time (the whole image at once when it is the whole).
    void draw(int y0, int y1, int chunk) const
    {
        const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
        // The band's own rows (for whole-image fills) and the rows down to its end (for drawing).
        QImage own(bits + bpl * y0, size.width(), y1 - y0, bpl, format);
        if (!covered)
            own.fill(Qt::transparent);
        if (card) {
            own.fill(cardColor);
            return;
        }
        if (!placed)
            return;
        QImage upTo(bits, size.width(), y1, bpl, format);
        const bool whole = y0 == 0 && y1 == size.height() && chunk >= y1;
        QPainter p(&upTo);
        for (int top = y0; top < y1; top += chunk) {
            const QRect rows(0, top, size.width(), std::min(chunk, y1 - top));
            p.resetTransform();
            if (!whole)
                p.setClipRect(rows);
            if (!behind.isNull()) {
                // Over a blank this is the copy itself: every pixel is written, so none is blanked first.
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(QRectF(QPointF(), QSizeF(pixels)), behind);
            }
            toCanvas(p, pixels, canvasH);
            // Over a blank the same pixels.
            p.setCompositionMode(pictureCovers ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver);
            drawPicture(p, picture, rect);
            // Only where the picture lies: beside it the blurred copy is graded already, or nothing is drawn.
            if (graded && !picture.isNull())
                GvColorMath::applyRect(upTo, GvColorMath::film(), (blurred ? drawn : rows) & rows);
        }
    }
};

// What the stack of a segment needs this frame: copied from what `stack` kept (no rows to draw),
// or rows to draw, kept after they are drawn once two frames running showed the same.
struct StackPass {
    std::optional<StackRows> rows;
    int first = 0, end = -1; // the rows drawn (end -1: all)
    QImage *out = nullptr;
    GvFrameBuffers::Stack *stack = nullptr;
    std::optional<GvFrameBuffers::Stack::Key> key;

    // After the rows are drawn.
    void keep() const
    {
        if (!stack)
            return;
        // Kept from the second frame of the same stack on.
        if (rows && key && key == stack->key) {
            if (stack->image.size() != out->size() || stack->image.format() != out->format())
                stack->image = QImage(out->size(), out->format());
            if (!stack->image.isNull())
                std::memcpy(stack->image.bits(), out->constBits(), size_t(out->sizeInBytes()));
        }
        stack->key = key;
    }
};

// The rows of a stack to draw, with the blurred copy made (or taken from `kept`) here.
std::optional<StackRows> stackRows(QImage &out, GvFrameBuffers::Backdrop *kept, const QImage &picture, bool graded,
                                   const GvSegDraw &d, int canvasH, QSize pixels)
{
    StackRows r;
    r.card = d.seg.kind == u"card";
    // A picture that covers every pixel (a photo or video filling the frame) is drawn as its source.
    r.pictureCovers = !r.card && d.placement && !d.placement->blur
                      && picturesEveryPixel(picture, d.placement->rect, pixels, canvasH);
    // A card fills every pixel, and so does an enlarged blurred copy (drawn as its source) or a
    // picture that covers them: no blank first.
    r.covered = r.card || (d.placement && d.placement->blur) || r.pictureCovers;
    if (!blankIn(out, pixels, std::nullopt))
        return std::nullopt;
    r.bits = out.bits();
    r.size = out.size();
    r.bpl = out.bytesPerLine();
    r.pixels = pixels;
    r.canvasH = canvasH;
    r.graded = graded;
    r.banded = drawsInBands(picture);
    if (r.card) {
        r.cardColor = GvColorMath::parseColor(d.seg.color);
        return r;
    }
    if (!d.placement)
        return r;
    r.placed = true;
    r.picture = picture;
    r.rect = d.placement->rect;
    r.drawn = QTransform::fromScale(pixels.width() / 1080.0, pixels.height() / double(std::max(canvasH, 1)))
                  .mapRect(d.placement->rect)
                  .toAlignedRect();
    if (d.placement->blur) {
        // Blurred at a scale where sigma is a few pixels and drawn enlarged: a blur this wide
        // keeps no detail that the smaller picture loses, and costs a fraction of one at size.
        const double scale = std::min(pixels.width() / 1080.0, GvFrameView::kBlurWorkSigma / GvFrameView::kBlurSigma);
        const QSize work(std::max(1, int(std::ceil(1080 * scale))), std::max(1, int(std::ceil(canvasH * scale))));
        const QRectF rect = *d.placement->blur;
        const QSizeF canvas(1080, canvasH);
        const bool same = kept && !kept->image.isNull() && kept->picture == picture.cacheKey() && kept->rect == rect
                          && kept->work == work && kept->canvasH == canvasH && kept->graded == graded;
        if (same) {
            r.behind = kept->image;
        } else {
            QImage behind = blankOf(work);
            {
                QPainter p(&behind);
                toCanvas(p, work, canvasH);
                p.setClipRect(QRectF(QPointF(), canvas));
                drawPicture(p, picture, rect);
            }
            behind = GvFramePainter::blur(behind, GvFrameView::kBlurSigma * work.width() / 1080.0);
            GvColorMath::apply(behind, GvColorMath::blurBackground());
            // The grade at the small size: enlarging mixes neighbours with weights that add up to
            // one, which a colour matrix goes through unchanged.
            if (graded)
                GvColorMath::apply(behind, GvColorMath::film());
            if (kept)
                *kept = {behind, picture.cacheKey(), rect, work, canvasH, graded};
            r.behind = behind;
        }
        r.blurred = true;
        if (r.behind.isNull())
            r.covered = false; // no copy to cover the pixels: blanked
    }
    return r;
}

// The segment's stack this frame: copied whole when `stack` kept it, else its rows to draw (only
// `needed` of them when given and the stack is not kept from this frame).
StackPass stackPass(QImage &out, GvFrameBuffers::Backdrop *kept, GvFrameBuffers::Stack *stack, const QImage &picture,
                    const GvSegDraw &d, int canvasH, QSize pixels,
                    std::optional<std::pair<int, int>> needed = std::nullopt)
{
    StackPass pass;
    pass.out = &out;
    pass.stack = stack;
    const bool graded = d.seg.grade && *d.seg.grade == u"film";
    if (stack)
        pass.key = stackKey(picture, d, canvasH, pixels);
    if (stack && (!pass.key || pass.key != stack->key))
        stack->image = QImage(); // another stack: what was kept is of no more use
    if (pass.key && pass.key == stack->key && !stack->image.isNull() && blankIn(out, pixels, std::nullopt)) {
        // The stack the last frames drew: copied whole, its layers drawn over it after.
        std::memcpy(out.bits(), stack->image.constBits(), size_t(out.sizeInBytes()));
        return pass;
    }
    pass.rows = stackRows(out, kept, picture, graded, d, canvasH, pixels);
    const bool keeps = stack && pass.key && pass.key == stack->key;
    if (needed && !keeps)
        std::tie(pass.first, pass.end) = *needed;
    return pass;
}

// The passes' rows drawn, each stack split as `bands` says (drawn whole where its pictures would be
// converted whole for each band), then kept as their stacks say.
void drawPasses(const std::vector<StackPass *> &passes, GvRowSplit bands)
{
    std::vector<std::function<void()>> jobs;
    for (const StackPass *pass : passes) {
        if (!pass->rows)
            continue;
        const StackRows *rows = &*pass->rows;
        const int height = rows->size.height();
        const int first = std::clamp(pass->first, 0, height);
        const int end = pass->end < 0 ? height : std::clamp(pass->end, first, height);
        const GvRowSplit split = rows->banded ? bands : GvRowSplit{};
        for (const auto &[y0, y1] : GvFramePainter::bands(end - first, split.jobs)) {
            if (y1 > y0)
                jobs.push_back([rows, y0 = first + y0, y1 = first + y1, chunk = split.chunkOf(height)] {
                    rows->draw(y0, y1, chunk);
                });
        }
    }
    GvFramePainter::runAll(jobs);
    for (const StackPass *pass : passes)
        pass->keep();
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
    StackPass pass = stackPass(out, kept, stack, pictureFor(d, in), d, canvasH, pixels);
    drawPasses({&pass}, bandCount(pixels, in));
    layersInto(out, d, canvasH, pixels, in);
}

QImage GvFrameView::pictureFor(const GvSegDraw &d, const GvFrameInputs &in)
{
    return d.seg.kind != u"card" && d.placement && in.picture ? in.picture(d) : QImage();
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

QImage GvFrameView::render(const GvFrameDesc &desc, QSize pixels, const GvFrameInputs &in)
{
    GvFrameBuffers fresh;
    GvFrameBuffers &buf = in.buffers ? *in.buffers : fresh;
    if (!blankIn(buf.frame, pixels, in.background))
        return {};
    const GvRowSplit bands = bandCount(pixels, in);
    {
        QPainter p(&buf.frame);
        if (desc.a) {
            if (desc.b && desc.look) {
                // The host's callbacks (the pictures, then the layers, A's before B's) on this thread;
                // both stacks' rows at once, each stack with its own images.
                const QImage pictureA = pictureFor(*desc.a, in), pictureB = pictureFor(*desc.b, in);
                // A's rows the look reads (the zoom only the middle it enlarges).
                StackPass a = stackPass(buf.a, &buf.backdropA, &buf.stackA, pictureA, *desc.a, desc.h, pixels,
                                        GvFramePainter::rowsOfA(*desc.look, pixels));
                StackPass b = stackPass(buf.b, &buf.backdropB, &buf.stackB, pictureB, *desc.b, desc.h, pixels);
                drawPasses({&a, &b}, bands);
                layersInto(buf.a, *desc.a, desc.h, pixels, in);
                layersInto(buf.b, *desc.b, desc.h, pixels, in);
                // Drawn straight into the frame: the kept pictures, no composite image between.
                GvFramePainter::compositeOnto(p, *desc.look, buf.a, buf.b, bands);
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
