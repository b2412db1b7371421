/*
 * Finds where an overlay element really paints. A request looks up the layer's render key; a miss
 * queues a job and answers with the owner's last box, rescaled, if there is one. One coroutine
 * drains the queue, painting each element small and scanning its alpha, then stores the result,
 * raises the version and signals it so that callers can ask again. All of this shares one
 * process-wide state without a lock, so the calls belong on a single thread.
 */
#include "shared/core/gv4/overlay/gv_ink_bounds.h"

#include "shared/core/async/async.h"
#include "shared/core/config/test_mode.h"
#include "shared/core/gv4/overlay/gv_overlay_stack.h"
#include "shared/core/gv4/overlay/gv_rasterizer.h"

#include <QDebug>
#include <QHash>
#include <QImage>
#include <QQueue>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <qcoro/qcorotimer.h>

namespace {

struct InkJob {
    QString key;
    GvElementSpec spec;
    int w = 0;
    int h = 0;
};

struct InkState {
    QHash<QString, std::optional<QRectF>> exact; // none: nothing visible
    // Filled when a measured box is read through `localOf`, not when it is measured, and left
    // alone when `exact` is cleared.
    QHash<QString, QRectF> frac;                 // owner id -> fractions of the layer's size
    QQueue<InkJob> queue;
    // Keys from queueing until their result is stored, so a key asked for repeatedly is painted
    // once.
    QSet<QString> queued;
    bool draining = false;
    qint64 version = 0;
    std::optional<bool> enabled;
};

InkState &inkState()
{
    static InkState s;
    return s;
}

std::optional<QRectF> measureInk(const InkJob &job)
{
    // The longer side aims at 240 pixels within the limits: 1080 x 1920 gives 0.125 and a 135 x
    // 240 image, while 300 x 100 would give 0.8 and is held at 0.5, so 150 x 50. Both sizes must
    // be above zero, which `localOf` checks before queueing.
    const double ratio = std::clamp(240.0 / std::max(job.w, job.h), 0.12, 0.5);
    const QSize pixels(std::max(1, int(std::ceil(job.w * ratio))), std::max(1, int(std::ceil(job.h * ratio))));
    QImage img = gvElementImage(job.spec, pixels, ratio);
    if (img.isNull())
        return std::nullopt;
    img = img.convertToFormat(QImage::Format_RGBA8888);
    if (img.isNull() || !img.constBits())
        return std::nullopt;
    // Rows may be padded: the scan reads each row from its own start.
    QImage packed(img.width(), img.height(), QImage::Format_RGBA8888);
    for (int y = 0; y < img.height(); ++y)
        std::copy_n(img.constScanLine(y), img.width() * 4, packed.scanLine(y));
    return GvInkBounds::boundsOfRgba(packed.constBits(), packed.width(), packed.height(), ratio, job.h, job.w);
}

QCoro::Task<> drainInk()
{
    InkState &s = inkState();
    s.draining = true;
    try {
        for (;;) {
            // A pause first: the caller that queued the job is never held up by its measuring.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            // Nothing suspends between this check and clearing `draining`, so a job cannot be
            // queued in the gap and left without a drain.
            if (s.queue.isEmpty())
                break;
            const InkJob job = s.queue.dequeue();
            std::optional<QRectF> result;
            try {
                result = measureInk(job);
            } catch (const std::exception &e) {
                qDebug().noquote() << QStringLiteral("成长视频画面层:量墨迹框失败 ") + job.spec.kind + u' ' +
                                          QString::fromUtf8(e.what());
                // A failed paint is stored like an element without ink, so the same key is not
                // queued again at every request.
                result.reset();
            }
            if (s.exact.size() > GvInkBounds::kMaxEntries)
                s.exact.clear();
            s.exact.insert(job.key, result);
            s.queued.remove(job.key);
            ++s.version;
            Q_EMIT GvInkBounds::instance().versionChanged(s.version);
        }
    } catch (...) {
        // Left set, the flag would keep `enqueueInk` from ever starting another drain.
        s.draining = false;
        throw;
    }
    s.draining = false;
}

void enqueueInk(const QString &key, const GvElementSpec &spec, int w, int h)
{
    InkState &s = inkState();
    if (s.queued.contains(key))
        return;
    s.queued.insert(key);
    s.queue.enqueue(InkJob{key, spec, w, h});
    if (!s.draining)
        async::detach(drainInk());
}

} // namespace

GvInkBounds &GvInkBounds::instance()
{
    static GvInkBounds *i = new GvInkBounds;
    return *i;
}

bool GvInkBounds::enabled()
{
    InkState &s = inkState();
    if (!s.enabled)
        s.enabled = !config::testMode();
    return *s.enabled;
}

void GvInkBounds::setEnabledForTesting(bool on)
{
    inkState().enabled = on;
}

qint64 GvInkBounds::version()
{
    return inkState().version;
}

int GvInkBounds::cachedCount()
{
    return int(inkState().exact.size());
}

int GvInkBounds::queuedCount()
{
    return int(inkState().queued.size());
}

void GvInkBounds::resetForTesting()
{
    // `draining` and `version` stay as they are: a suspended drain still owns the flag and ends by
    // itself on finding the queue empty.
    InkState &s = inkState();
    s.exact.clear();
    s.frac.clear();
    s.queue.clear();
    s.queued.clear();
    s.enabled.reset();
}

std::optional<QRectF> GvInkBounds::localOf(const GvLayer &layer)
{
    if (!enabled())
        return std::nullopt;
    const int w = int(std::lround(layer.rect.w)), h = int(std::lround(layer.rect.h));
    if (w <= 0 || h <= 0)
        return std::nullopt;
    InkState &s = inkState();
    const QString key = GvRasterizer::keyOf(layer.element, w, h);
    const auto it = s.exact.constFind(key);
    if (it != s.exact.cend()) {
        if (!it.value())
            return std::nullopt;
        const QRectF r = *it.value();
        // Stored as fractions so the box can serve the same owner at another size: ink from 40 to
        // 360 in a 400 wide layer becomes 0.1 to 0.9, and stands in as 50 to 450 at width 500.
        if (layer.target)
            s.frac.insert(*layer.target, QRectF(QPointF(r.left() / w, r.top() / h), QPointF(r.right() / w, r.bottom() / h)));
        return r;
    }
    enqueueInk(key, layer.element, w, h);
    if (layer.target) {
        const auto f = s.frac.constFind(*layer.target);
        if (f != s.frac.cend())
            return QRectF(QPointF(f->left() * w, f->top() * h), QPointF(f->right() * w, f->bottom() * h));
    }
    return std::nullopt;
}

std::optional<QRectF> GvInkBounds::boundsOfRgba(const uchar *rgba, int width, int height, double ratio,
                                                double layerHeight, double layerWidth)
{
    if (!rgba || width <= 0 || height <= 0 || ratio <= 0)
        return std::nullopt;
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = 0; y < height; ++y) {
        const uchar *row = rgba + qsizetype(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + 3] < kMinAlpha)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0)
        return std::nullopt;
    // The last pixel counts in full, hence the + 1: at ratio 0.5, columns 10 to 19 give 20 to 40.
    // The image size was rounded up, so a 301 wide layer has 151 columns reaching 302, which the
    // limit brings back to 301.
    const double left = std::max(0.0, minX / ratio), top = std::max(0.0, minY / ratio);
    const double right = std::min(layerWidth, (maxX + 1) / ratio), bottom = std::min(layerHeight, (maxY + 1) / ratio);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}
