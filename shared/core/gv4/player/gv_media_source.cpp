/*
 * Turns assets of the facts into engine references and still pictures. A picture request returns a
 * handle at once; load() then fills it from the cached file, decoded on a worker thread, or from
 * the injected network loader, and both paths end in GvImageHandle::finish. Handles are kept per
 * asset, for previews also per width, so repeated requests share one decode. Addresses that are
 * not web addresses become empty here, and the callers treat empty as no media.
 */
#include "shared/core/gv4/player/gv_media_source.h"

#include "shared/core/async/async.h"

#include <QFuture>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

QString webOnly(const QString &url)
{
    return gvIsWebAddress(url) ? url : QString();
}

// The size that fits `box` with the aspect kept, never larger than `size`.
QSize fitted(QSize size, QSize box)
{
    if (!size.isValid() || size.isEmpty())
        return size;
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    // Integer scaling can round a side down to 0: 4000x2 in a 720 box gives 720x0, which
    // expandedTo turns into 720x1.
    return size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage decodeFile(const QString &path, QSize box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid()) {
        // The reader reports the size before rotation, while the box applies to the picture as
        // shown. A stored 4000x3000 photo turned by 90 degrees counts as 3000x4000 and fits a 720
        // box as 540x720; the reader scales before it rotates, so it is given 720x540.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        const QSize want = fitted(size, box);
        if (want != size) {
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                reader.setScaledSize(want.transposed());
            else
                reader.setScaledSize(want);
        }
    }
    return reader.read();
}

QCoro::Task<> decodeInto(QPointer<GvImageHandle> handle, QString path, QSize box,
                         std::function<void(GvImageHandle *, QImage)> finish)
{
    QFuture<QImage> job = QtConcurrent::run(decodeFile, path, box);
    QImage image = co_await job;
    // The guarded pointer does not keep the handle alive, so a picture dropped during decoding is
    // discarded here.
    if (handle)
        finish(handle, std::move(image));
}

} // namespace

void GvImageHandle::finish(QImage image, QSize box)
{
    // The first result wins, which keeps `loaded` to a single emission.
    if (m_done)
        return;
    // Scales again when a loader delivered more than the box allows. A null image has an empty
    // size, passes through unchanged and still completes the handle.
    const QSize want = fitted(image.size(), box);
    m_image = want == image.size() ? std::move(image)
                                   : image.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_done = true;
    Q_EMIT loaded();
}

GvFactsMediaSource::GvFactsMediaSource(std::shared_ptr<const GvFacts> facts, GvMediaCache *cache,
                                       NetworkImages network)
    : m_facts(std::move(facts)), m_cache(cache), m_network(std::move(network))
{
}

std::optional<GvMediaRef> GvFactsMediaSource::refOf(const QString &asset)
{
    const GrowthSegInfo *info = m_facts->assetOf(asset);
    if (!info)
        return std::nullopt;
    GvMediaRef ref;
    ref.asset = asset;
    ref.kind = info->kind == u"video" ? QStringLiteral("video") : QStringLiteral("photo");
    ref.url = webOnly(m_facts->previewUrlOf(asset));
    if (m_cache)
        ref.localPath = m_cache->fileFor(ref.url);
    return ref;
}

GvMediaRef GvFactsMediaSource::audioRef(const QString &url)
{
    GvMediaRef ref;
    ref.asset = url;
    ref.kind = QStringLiteral("audio");
    ref.url = webOnly(url);
    if (m_cache)
        ref.localPath = m_cache->fileFor(ref.url);
    return ref;
}

GvImageRef GvFactsMediaSource::load(const QString &url, QSize box, bool fromCache)
{
    GvImageRef handle(new GvImageHandle);
    const std::optional<QString> local = fromCache && m_cache ? m_cache->fileFor(url) : std::nullopt;
    if (local) {
        async::detach(decodeInto(handle.get(), *local, box,
                                 [box](GvImageHandle *h, QImage image) { h->finish(std::move(image), box); }));
    } else if (m_network) {
        QPointer<GvImageHandle> h = handle.get();
        m_network(url, box, handle.get(), [h, box](const QImage &image) {
            if (h)
                h->finish(image, box);
        });
    } else {
        // With neither source the handle finishes before load() returns, so a caller has to check
        // isDone() before waiting for `loaded`.
        handle->finish(QImage(), box);
    }
    return handle;
}

GvImageRef GvFactsMediaSource::imageOf(const QString &asset, int width)
{
    const QString url = webOnly(m_facts->previewUrlOf(asset));
    if (url.isEmpty() || width < 1)
        return nullptr;
    // The width is part of the key because the picture is decoded to that size.
    const QString key = asset + u'@' + QString::number(width);
    if (GvImageRef kept = m_images.value(key))
        return kept;
    GvImageRef made = load(url, QSize(width, width), true);
    m_images.insert(key, made);
    return made;
}

GvImageRef GvFactsMediaSource::thumbOf(const QString &asset)
{
    const GrowthSegInfo *info = m_facts->assetOf(asset);
    if (!info)
        return nullptr;
    const QString url = webOnly(info->thumbUrl.isEmpty() ? info->url : info->thumbUrl);
    if (url.isEmpty())
        return nullptr;
    if (GvImageRef kept = m_thumbs.value(asset))
        return kept;
    // Thumbnails bypass the media cache and go to the network loader.
    GvImageRef made = load(url, QSize(kThumbBox, kThumbBox), false);
    m_thumbs.insert(asset, made);
    return made;
}

std::optional<qint64> GvFactsMediaSource::durationOf(const QString &asset) const
{
    return m_facts->durationMsOf(asset);
}

std::optional<QSizeF> GvFactsMediaSource::sizeOf(const QString &asset) const
{
    const GrowthSegInfo *info = m_facts->assetOf(asset);
    // A missing or non-positive side makes the whole size unknown, so no caller divides by zero.
    if (!info || !info->width || !info->height || *info->width < 1 || *info->height < 1)
        return std::nullopt;
    return QSizeF(double(*info->width), double(*info->height));
}

void GvFactsMediaSource::prefetchVideos(const QStringList &assets)
{
    if (!m_cache)
        return;
    QStringList urls;
    for (const QString &key : assets) {
        const GrowthSegInfo *info = m_facts->assetOf(key);
        if (!info || info->kind != u"video")
            continue;
        urls.append(m_facts->previewUrlOf(key));
    }
    m_cache->prefetch(urls);
}
