/*
 * Turns layer elements into PNGs and covers into JPEGs, both ending in the same in-memory encoder
 * and hash. renderAll first works out the distinct cache keys for its progress total, then sends
 * each kept layer through renderElement, which paints only on a cache miss. Covers bypass the
 * cache: coverImage paints, renderCover flattens the pixels into a plain buffer and awaits the
 * encoding on another thread. renderAll and renderCover demand ready fonts before painting, while
 * renderElement and coverImage leave that to their caller. Failures surface as GvRasterError.
 */
#include "shared/core/gv4/overlay/gv_rasterizer.h"

#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_timeline.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "shared/core/gv4/overlay/gv_overlay_stack.h"
#include "shared/core/json/ordered_json.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QPainter>
#include <QSet>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <cmath>

namespace {

// Pixel length of one side. The inner clamp keeps huge values within integer range before
// rounding, the outer one bounds the result: 0.2 rounds to 0 and becomes 1, 20000 becomes 16384.
int side(double v)
{
    if (!std::isfinite(v))
        return 1;
    return int(std::clamp<qint64>(gvRoundHalfAway(std::clamp(v, -1e9, 1e9)), 1, 16384));
}

QString sha1Of(const QByteArray &b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex());
}

// A negative quality keeps the writer's default; an empty result means the write failed.
QByteArray encode(const QImage &img, const char *format, int quality)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, format);
    if (quality >= 0)
        w.setQuality(quality);
    if (!w.write(img))
        return {};
    buf.close();
    return out;
}

// Rows are packed without padding, so rgba must hold exactly width * height * 4 bytes.
struct JpgJob {
    int width = 0, height = 0;
    QByteArray rgba;
};

QByteArray encodeJpg(const JpgJob &job)
{
    // This image borrows job.rgba without copying, so job must outlive it; the conversion below
    // makes its own pixels and drops alpha.
    const QImage img(reinterpret_cast<const uchar *>(job.rgba.constData()), job.width, job.height, job.width * 4,
                     QImage::Format_RGBA8888);
    return encode(img.convertToFormat(QImage::Format_RGB888), "jpg", 88);
}

} // namespace

// The font generation is part of the key, so a raster drawn under earlier fonts is not reused.
QString GvRasterizer::keyOf(const GvElementSpec &spec, int width, int height)
{
    return QString::number(GvFonts::generation()) + u'|' + QString::number(width) + QStringLiteral("×") +
           QString::number(height) + u'|' + QString::fromUtf8(ojson::write(spec.toJson()));
}

GvRaster GvRasterizer::renderElement(const GvElementSpec &spec, QSizeF size)
{
    const int w = side(size.width()), h = side(size.height());
    const QString key = keyOf(spec, w, h);
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return it.value();
    QByteArray png;
    {
        const QImage img = gvElementImage(spec, QSize(w, h), 1);
        if (!img.isNull())
            png = encode(img, "png", -1);
    }
    // Covers both a null image and a failed encode. Throwing before the insert keeps failures out
    // of the cache.
    if (png.isEmpty())
        throw GvRasterError(QStringLiteral("PNG 编码失败:") + spec.kind);
    GvRaster r{png, sha1Of(png)};
    // The check precedes the insert, so the cache peaks at 257 entries, then restarts from one.
    if (m_cache.size() > 256)
        m_cache.clear();
    m_cache.insert(key, r);
    return r;
}

QHash<QString, GvRaster> GvRasterizer::renderAll(const QList<GvLayer> &layers, const Progress &progress,
                                                 const QStringList &faces)
{
    GvFonts::requireReady(faces);
    QList<const GvLayer *> kept;
    for (const GvLayer &l : layers) {
        if (!l.previewOnly)
            kept.append(&l);
    }
    QSet<QString> keys;
    QStringList keyOfLayer;
    for (const GvLayer *l : kept) {
        // Must round sizes as renderElement does, or the total would not match the rasters made.
        const QString k = keyOf(l->element, side(l->rect.w), side(l->rect.h));
        keyOfLayer.append(k);
        keys.insert(k);
    }
    // Progress counts distinct keys, not layers: five layers sharing three keys report 0/3 to 3/3.
    const qint64 total = keys.size();
    if (progress)
        progress(0, total);
    QSet<QString> seen;
    QHash<QString, GvRaster> out;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const GvLayer *l = kept.at(i);
        // A repeated layer id replaces the earlier entry.
        out.insert(l->id, renderElement(l->element, QSizeF(l->rect.w, l->rect.h)));
        if (!seen.contains(keyOfLayer.at(i))) {
            seen.insert(keyOfLayer.at(i));
            if (progress)
                progress(seen.size(), total);
        }
    }
    return out;
}

QImage GvRasterizer::coverImage(const GvDoc &doc, const GvFacts &facts, const QImage &still, GvCoverSize size)
{
    const GvCoverDims d = gvCoverDims(size);
    QImage img(d.outputW, d.outputH, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return img;
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Painting uses a 1080-wide layout; an output 540 wide gets a horizontal scale of 0.5.
    if (d.outputW != 1080 || d.outputH != d.layoutH)
        p.scale(double(d.outputW) / 1080.0, double(d.outputH) / double(d.layoutH));
    gvPaintCover(p, doc, still, size, gvCoverPlanFor(doc, facts, size));
    p.end();
    return img;
}

// facts is a reference, so read it only before the co_await; the caller's object may be gone
// afterwards.
QCoro::Task<GvCoverRaster> GvRasterizer::renderCover(GvDoc doc, const GvFacts &facts, QImage still, QStringList faces,
                                                     GvCoverSize size)
{
    GvFonts::requireReady(faces);
    JpgJob job;
    {
        const QImage img = coverImage(doc, facts, still, size);
        if (img.isNull())
            throw GvRasterError(QStringLiteral("封面取像素失败"));
        const QImage rgba = img.convertToFormat(QImage::Format_RGBA8888);
        if (rgba.isNull())
            throw GvRasterError(QStringLiteral("封面取像素失败"));
        job.width = rgba.width();
        job.height = rgba.height();
        job.rgba.reserve(qsizetype(job.width) * job.height * 4);
        for (int y = 0; y < rgba.height(); ++y)
            job.rgba.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), qsizetype(job.width) * 4);
    }
    // The lambda owns a copy of job, so the worker does not depend on this coroutine's locals.
    QFuture<QByteArray> encoding = QtConcurrent::run([job] { return encodeJpg(job); });
    const QByteArray jpg = co_await encoding;
    if (jpg.isEmpty())
        throw GvRasterError(QStringLiteral("封面编码失败"));
    GvCoverRaster r;
    r.bytes = jpg;
    r.ext = QStringLiteral("jpg");
    r.sha1 = sha1Of(jpg);
    co_return r;
}
