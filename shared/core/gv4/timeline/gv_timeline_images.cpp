/*
 * Serves small decoded images by address to callers that get a null image until the load is done.
 * A miss starts a detached coroutine, which awaits the loader, decodes the bytes and passes the
 * image to `store`. Storing schedules one zero-delay timer, which evicts and then emits `changed`.
 * The list, the index of iterators into it and the byte count must change together.
 */
#include "shared/core/gv4/timeline/gv_timeline_images.h"

#include "shared/core/async/async.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {

qint64 costOf(const QImage &image)
{
    // The first cast makes the whole product 64-bit; an 80 by 45 image counts as 14400 bytes.
    return qint64(image.width()) * image.height() * 4;
}

// Fits within 80 px of width, keeping the aspect ratio, never enlarged.
QImage decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The scaled size must be set before `read`: 1920 by 1080 gives 80 by 45, and the floor of 1
    // keeps a very flat image from rounding to height 0.
    if (size.isValid() && size.width() > GvTimelineImages::kWidth) {
        const int h = std::max(1, int(std::lround(double(size.height()) * GvTimelineImages::kWidth / size.width())));
        reader.setScaledSize(QSize(GvTimelineImages::kWidth, h));
    }
    return reader.read();
}

} // namespace

GvTimelineImages::GvTimelineImages(Loader loader, QObject *parent) : QObject(parent), m_loader(std::move(loader)) {}

GvTimelineImages::~GvTimelineImages()
{
    dispose();
}

QImage GvTimelineImages::image(const QString &url)
{
    if (url.isEmpty() || m_disposed)
        return {};
    if (const auto it = m_index.constFind(url); it != m_index.cend()) {
        m_lru.splice(m_lru.end(), m_lru, *it);
        return (*it)->second;
    }
    if (!m_pending.contains(url) && !m_failed.contains(url)) {
        // Marked before the load starts, because a loader that finishes at once removes the mark
        // within this call.
        m_pending.insert(url);
        async::detach(load(QPointer<GvTimelineImages>(this), m_loader, url));
    }
    const auto it = m_index.constFind(url); // a loader that delivered at once
    return it == m_index.cend() ? QImage() : (*it)->second;
}

QCoro::Task<> GvTimelineImages::load(QPointer<GvTimelineImages> self, Loader loader, QString url)
{
    QImage image;
    try {
        auto loading = loader(url);
        const QByteArray bytes = co_await std::move(loading);
        image = decode(bytes);
    } catch (...) {
        image = QImage();
    }
    if (!self || self->m_disposed)
        co_return; // the image goes with this frame
    self->m_pending.remove(url);
    if (image.isNull()) {
        self->m_failed.insert(url);
        co_return;
    }
    self->store(url, image);
}

void GvTimelineImages::store(const QString &url, const QImage &image)
{
    if (m_disposed)
        return;
    if (const auto it = m_index.constFind(url); it != m_index.cend()) {
        m_bytes -= costOf((*it)->second);
        // A paint may still be using the replaced image, so it is held until the next `evict`.
        m_retired.append((*it)->second);
        m_lru.erase(*it);
        m_index.remove(url);
    }
    m_lru.emplace_back(url, image);
    m_index.insert(url, std::prev(m_lru.end()));
    m_bytes += costOf(image);
    scheduleNotify();
}

void GvTimelineImages::scheduleNotify()
{
    if (m_notifyScheduled || m_disposed)
        return;
    m_notifyScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal, so that an image stored by a listener schedules another
        // notification.
        m_notifyScheduled = false;
        if (m_disposed)
            return;
        evict();
        Q_EMIT changed();
    });
}

void GvTimelineImages::evict()
{
    m_retired.clear();
    // The last entry stays even when it alone exceeds the budget.
    while (m_bytes > kBudgetBytes && m_lru.size() > 1) {
        m_bytes -= costOf(m_lru.front().second);
        m_index.remove(m_lru.front().first);
        m_lru.pop_front();
    }
}

void GvTimelineImages::dispose()
{
    m_disposed = true;
    m_pending.clear();
    m_lru.clear();
    m_index.clear();
    m_retired.clear();
    m_bytes = 0;
}
