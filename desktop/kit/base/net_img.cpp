#include "desktop/kit/base/net_img.h"

#include "desktop/kit/lists/skeletons.h"
#include "desktop/platform/screen_ratio.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_clock.h"
#include "shared/core/media/image_format.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/image_url.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
const NetImgStyle kStyle;

// The size to decode a picture of `size` at: just covering `fit` (never enlarged), or
// within `maxSide` when there is no fit. An empty result keeps the picture's own size.
QSize decodeSizeOf(QSize size, QSize fit, int maxSide)
{
    if (!size.isValid() || size.isEmpty())
        return {};
    QSize want;
    if (fit.isValid() && !fit.isEmpty()) {
        want = size.scaled(fit, Qt::KeepAspectRatioByExpanding);
        // A long strip covering a small box would still be huge: keep it within four boxes.
        if (want.width() > 4 * fit.width() || want.height() > 4 * fit.height())
            want = size.scaled(fit * 4, Qt::KeepAspectRatio);
    } else {
        want = size.scaled(QSize(maxSide, maxSide), Qt::KeepAspectRatio);
    }
    want = want.expandedTo(QSize(1, 1));
    if (want.width() >= size.width() && want.height() >= size.height())
        return {};
    return want;
}

QImage decode(QIODevice *device, QSize fit)
{
    QImageReader reader(device);
    imageformat::pin(reader, device);
    reader.setAutoTransform(true);
    // The scaled size applies before the picture is turned upright.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize box = turned ? fit.transposed() : fit;
    const QSize want = decodeSizeOf(reader.size(), box, NetImageLoader::kMaxSide);
    if (want.isValid())
        reader.setScaledSize(want);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // A format that does not tell its size before reading is scaled after it.
    const QSize after = decodeSizeOf(image.size(), fit, NetImageLoader::kMaxSide);
    if (after.isValid())
        image = image.scaled(after, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage decodeBytes(const QByteArray &bytes, QSize fit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, fit);
}

// Whether the cache's entry at `path` is a regular file of its own: a link there is never
// followed (its target is someone else's), a pipe or a device never opened.
bool plainEntry(const QString &path)
{
    const QFileInfo entry(path);
    return !entry.isSymLink() && entry.isFile();
}

// Written to a side file and renamed, so a cut write never leaves half a picture. QSaveFile
// writes beside a link's target and renames over it: a link at the name is removed first.
bool storeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QFileInfo entry(path);
    if (entry.isSymLink())
        QFile::remove(path);
    else if (entry.exists() && !entry.isFile())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

// Deletes the files used longest ago until the folder holds at most `budget` bytes.
void trimFolder(const QString &folder, qint64 budget)
{
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    qint64 total = 0;
    for (const QFileInfo &f : files)
        total += f.size();
    if (total <= budget)
        return;
    std::sort(files.begin(), files.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() < b.lastModified(); });
    for (const QFileInfo &f : files) {
        if (total <= budget * 3 / 4)
            break;
        if (QFile::remove(f.absoluteFilePath()))
            total -= f.size();
    }
}

} // namespace

NetImageLoader &NetImageLoader::instance()
{
    static NetImageLoader *loader = new NetImageLoader;
    return *loader;
}

NetImageLoader::NetImageLoader() : m_nam(new QNetworkAccessManager(this)) {}

void NetImageLoader::decodeLater(std::function<QImage()> work, std::function<void(const QImage &)> then)
{
    m_queue.append([this, work = std::move(work), then = std::move(then)] {
        ++m_decoding;
        auto *watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, then] {
            watcher->deleteLater();
            --m_decoding;
            then(watcher->result());
            startDecodes();
        });
        watcher->setFuture(QtConcurrent::run(work));
    });
    startDecodes();
}

void NetImageLoader::startDecodes()
{
    // Two decodes at a time: each may hold a full-size picture for a moment.
    while (m_decoding < kDecodesAtOnce && !m_queue.isEmpty())
        m_queue.takeFirst()();
}

bool NetImageLoader::isWebAddress(const QString &url)
{
    const QUrl u(text::trim(url));
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == u"http" || scheme == u"https") && !u.host().isEmpty();
}

QString NetImageLoader::keyOf(const QString &url, QSize fit)
{
    if (!fit.isValid() || fit.isEmpty())
        return url;
    return url + QStringLiteral("\n") + QString::number(fit.width()) + u'x' + QString::number(fit.height());
}

void NetImageLoader::clearMemory()
{
    m_memory.clear();
    m_memoryBytes = 0;
}

void NetImageLoader::setMemoryBudget(qint64 bytes)
{
    m_memoryBudget = std::max<qint64>(0, bytes);
    trimMemory(m_memoryBudget);
}

QString NetImageLoader::diskFolder() const
{
    if (!m_diskFolder.isEmpty())
        return m_diskFolder;
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/net_img");
}

void NetImageLoader::setDiskFolder(const QString &folder)
{
    m_diskFolder = folder;
    m_storedSinceTrim = -1;
}

void NetImageLoader::setDiskBudget(qint64 bytes)
{
    m_diskBudget = std::max<qint64>(0, bytes);
    m_storedSinceTrim = -1;
}

QString NetImageLoader::diskPath(const QString &url) const
{
    // The name is a digest of the address: nothing of the address reaches the path.
    const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return diskFolder() + QLatin1Char('/') + QString::fromLatin1(digest);
}

void NetImageLoader::clearDisk()
{
    ++m_generation;
    clearMemory();
    m_storedSinceTrim = -1;
    // The folder's files are removed on the disk worker, after what it is writing now.
    const QString folder = diskFolder();
    (void)QtConcurrent::run([folder] {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo &f : files)
            QFile::remove(f.absoluteFilePath());
    });
}

void NetImageLoader::waitForDisk()
{
    QThreadPool::globalInstance()->waitForDone();
}

void NetImageLoader::noteStored(qint64 bytes)
{
    // The folder is measured once a run and then whenever an eighth of the budget was added.
    if (m_storedSinceTrim >= 0) {
        m_storedSinceTrim += bytes;
        if (m_storedSinceTrim < m_diskBudget / 8)
            return;
    }
    m_storedSinceTrim = 0;
    const QString folder = diskFolder();
    const qint64 budget = m_diskBudget;
    (void)QtConcurrent::run([folder, budget] { trimFolder(folder, budget); });
}

QImage NetImageLoader::cached(const QString &url, QSize fit)
{
    const auto it = m_memory.find(keyOf(url, fit));
    if (it == m_memory.end())
        return {};
    it->used = ++m_clock;
    return it->image;
}

void NetImageLoader::trimMemory(qint64 budget)
{
    while (m_memoryBytes > budget && !m_memory.isEmpty()) {
        auto oldest = m_memory.begin();
        for (auto it = m_memory.begin(); it != m_memory.end(); ++it) {
            if (it->used < oldest->used)
                oldest = it;
        }
        m_memoryBytes -= oldest->image.sizeInBytes();
        m_memory.erase(oldest);
    }
}

void NetImageLoader::keep(const QString &key, const QImage &image)
{
    const qint64 size = image.sizeInBytes();
    // A picture larger than a quarter of the budget would push out everything else.
    if (size > m_memoryBudget / 4)
        return;
    if (const auto it = m_memory.find(key); it != m_memory.end()) {
        m_memoryBytes -= it->image.sizeInBytes();
        m_memory.erase(it);
    }
    trimMemory(m_memoryBudget - size);
    m_memory.insert(key, Entry{image, ++m_clock});
    m_memoryBytes += size;
}

void NetImageLoader::load(const QString &url, QObject *context, std::function<void(const QImage &)> done, QSize fit)
{
    if (!isWebAddress(url)) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(QImage()); }, Qt::QueuedConnection);
        return;
    }
    const QString key = keyOf(url, fit);
    if (const QImage image = cached(url, fit); !image.isNull()) {
        QMetaObject::invokeMethod(
            context, [image, done = std::move(done)] { done(image); }, Qt::QueuedConnection);
        return;
    }
    auto &waiting = m_waiting[key];
    waiting.append({QPointer<QObject>(context), std::move(done)});
    if (waiting.size() > 1)
        return; // joined a request in flight
    // The disk first, read and decoded on a worker; a missing or damaged file goes to the network.
    const QString path = diskPath(url);
    const quint64 generation = m_generation;
    const qint64 cap = fit.isEmpty() ? kBodyCap : kThumbBodyCap;
    decodeLater([path, fit, cap] {
        if (!plainEntry(path))
            return QImage();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > cap)
            return QImage();
        QImage image = decode(&file, fit);
        file.close();
        // A use keeps the file from the trim's oldest ones.
        if (!image.isNull() && file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
            file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
            file.close();
        }
        return image;
    }, [this, key, url, path, fit, generation](const QImage &image) {
        if (!image.isNull()) {
            finish(key, image, generation);
            return;
        }
        QFile::remove(path);
        fetch(url, fit);
    });
}

void NetImageLoader::fetch(const QString &url, QSize fit)
{
    ++m_requests;
    const QString key = keyOf(url, fit);
    const quint64 generation = m_generation;
    const qint64 cap = fit.isEmpty() ? kBodyCap : kThumbBodyCap;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_nam->get(request);
    // A body past the cap is cut off as soon as its length or its bytes say so.
    auto tooLarge = std::make_shared<bool>(false);
    const auto check = [reply, cap, tooLarge](qint64 received, qint64 total) {
        if (!*tooLarge && (received > cap || total > cap)) {
            *tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, check] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            check(0, length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, this, check);
    const QString path = diskPath(url);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key, path, fit, generation, tooLarge] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (*tooLarge || reply->error() != QNetworkReply::NoError || status >= 400) {
            finish(key, QImage(), generation);
            return;
        }
        const QByteArray bytes = reply->readAll();
        // Qt 6.4 can report a body cut short as a success.
        if (length.isValid() && bytes.size() < length.toLongLong()) {
            finish(key, QImage(), generation);
            return;
        }
        const bool store = generation == m_generation;
        decodeLater([bytes, path, fit, store] {
            QImage image = decodeBytes(bytes, fit);
            // Only pictures that decode are kept.
            if (!image.isNull() && store)
                storeBytes(path, bytes);
            return image;
        }, [this, key, generation, size = bytes.size()](const QImage &image) {
            if (!image.isNull() && generation == m_generation)
                noteStored(size);
            finish(key, image, generation);
        });
    });
}

void NetImageLoader::finish(const QString &key, const QImage &image, quint64 generation)
{
    if (!image.isNull() && generation == m_generation)
        keep(key, image);
    const auto waiting = m_waiting.take(key);
    for (const auto &[context, done] : waiting) {
        if (context)
            done(image);
    }
}

QSize NetThumbs::fitFor(QSizeF box)
{
    // The box in the sharpest screen's pixels, rounded up to a step of 32 so that small changes
    // of a tile's size reuse the decoded picture. (The address asks for twice the box: the file
    // is decoded down to this, so a screen at ratio 1 keeps a quarter of the pixels.)
    const qreal ratio = sharpestScreenRatio();
    const auto side = [ratio](qreal v) { return std::max(32, int(std::ceil(v * ratio / 32)) * 32); };
    return QSize(side(box.width()), side(box.height()));
}

NetThumbs::NetThumbs(QObject *parent, std::function<void(const QString &)> arrived)
    : QObject(parent), m_arrived(std::move(arrived))
{
}

QImage NetThumbs::image(const QString &url, QSizeF box)
{
    if (url.isEmpty() || m_failed.contains(url))
        return {};
    const QSize fit = fitFor(box);
    NetImageLoader &loader = NetImageLoader::instance();
    if (const QImage image = loader.cached(url, fit); !image.isNull())
        return image;
    if (m_pending.contains(url))
        return {};
    m_pending.insert(url);
    QPointer<NetThumbs> self(this);
    loader.load(url, this, [self, url](const QImage &image) {
        if (!self)
            return;
        self->m_pending.remove(url);
        if (image.isNull())
            self->m_failed.insert(url);
        if (self->m_arrived)
            self->m_arrived(url);
    }, fit);
    return {};
}

NetImg::NetImg(Settings settings, QWidget *parent) : QWidget(parent), m_s(std::move(settings))
{
    if (m_s.width)
        setFixedWidth(qCeil(*m_s.width));
    if (m_s.height)
        setFixedHeight(qCeil(*m_s.height));
    else
        setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    resize(sizeHint());
    if (m_s.placeholder) {
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_s.placeholder);
    }
    if (!NetImageLoader::isWebAddress(m_s.url)) {
        setState(State::Placeholder);
        return;
    }
    m_displayUrl = cdnThumbForBox(m_s.url, m_s.width, m_s.height);
    setState(State::Loading);
    connect(&MotionClock::I(), &MotionClock::valueChanged, this, [this] {
        if (m_state == State::Loading && isVisible())
            update();
    });
    QPointer<NetImg> self(this);
    // A box of known size gets a picture decoded for it; one that grows with its layout
    // gets the picture within the loader's largest side.
    const QSize fit = m_s.width && m_s.height ? NetThumbs::fitFor(QSizeF(*m_s.width, *m_s.height)) : QSize();
    NetImageLoader::instance().load(m_displayUrl, this, [self](const QImage &image) {
        if (!self)
            return;
        self->m_image = image;
        self->setState(image.isNull() ? State::Placeholder : State::Shown);
    }, fit);
}

void NetImg::setState(State s)
{
    m_state = s;
    if (m_s.placeholder)
        m_s.placeholder->setVisible(s == State::Placeholder);
    if (!m_s.height)
        updateGeometry();
    update();
}

bool NetImg::hasHeightForWidth() const
{
    return !m_s.height && m_state == State::Shown && !m_image.isNull();
}

int NetImg::heightForWidth(int w) const
{
    if (!hasHeightForWidth())
        return qCeil(m_s.height.value_or(kStyle.defaultHeight));
    return std::max(1, qCeil(qreal(w) * m_image.height() / m_image.width()));
}

qreal NetImg::placeholderIconSize() const
{
    return placeholderIconSizeFor(m_s.height.value_or(kStyle.defaultHeight));
}

qreal NetImg::placeholderIconSizeFor(qreal height)
{
    return std::clamp(height * kStyle.iconFactor, kStyle.iconMin, kStyle.iconMax);
}

QSize NetImg::sizeHint() const
{
    const int w = qCeil(m_s.width.value_or(120));
    return QSize(w, heightForWidth(w));
}

void NetImg::paintEvent(QPaintEvent *)
{
    if (m_state == State::Placeholder && m_s.placeholder)
        return;
    QPainter p(this);
    paintBox(p, QRectF(rect()), m_s.radius, m_state, m_image, m_s.icon, m_s.fit, placeholderIconSize());
}

void NetImg::paintBox(QPainter &p, const QRectF &box, qreal radius, State state, const QImage &image,
                      const QString &icon, Fit fit, std::optional<qreal> iconSize)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal r = std::min({radius, box.width() / 2, box.height() / 2});
    QPainterPath clip;
    clip.addRoundedRect(box, r, r);
    switch (state) {
    case State::Loading:
        p.fillPath(clip, skeletonShade(MotionClock::I().value()));
        break;
    case State::Placeholder: {
        p.fillPath(clip, AT::surface);
        const qreal s = iconSize.value_or(placeholderIconSizeFor(box.height()));
        const QRectF mark(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
        p.setPen(QPen(AT::zinc600, std::max<qreal>(1, s / 12)));
        p.setBrush(Qt::NoBrush);
        if (!icon.isEmpty()) {
            p.setFont(Glyphs::font(s));
            p.drawText(mark, Qt::AlignCenter, icon);
            break;
        }
        // The kit's image mark: a frame, a sun and a hill.
        p.drawRoundedRect(mark.adjusted(s * 0.06, s * 0.12, -s * 0.06, -s * 0.12), s * 0.1, s * 0.1);
        p.drawEllipse(QPointF(mark.left() + s * 0.35, mark.top() + s * 0.38), s * 0.08, s * 0.08);
        QPainterPath hill;
        hill.moveTo(mark.left() + s * 0.12, mark.bottom() - s * 0.2);
        hill.lineTo(mark.left() + s * 0.45, mark.top() + s * 0.5);
        hill.lineTo(mark.left() + s * 0.62, mark.top() + s * 0.66);
        hill.lineTo(mark.left() + s * 0.72, mark.top() + s * 0.58);
        hill.lineTo(mark.right() - s * 0.12, mark.bottom() - s * 0.2);
        p.drawPath(hill);
        break;
    }
    case State::Shown: {
        p.setClipPath(clip, Qt::IntersectClip);
        const QSizeF img = image.size();
        QSizeF target = img;
        switch (fit) {
        case Fit::Cover: target = img.scaled(box.size(), Qt::KeepAspectRatioByExpanding); break;
        case Fit::Contain: target = img.scaled(box.size(), Qt::KeepAspectRatio); break;
        case Fit::FitWidth: target = QSizeF(box.width(), img.height() * box.width() / std::max<qreal>(1, img.width())); break;
        }
        const QRectF dst(box.center().x() - target.width() / 2, box.center().y() - target.height() / 2,
                         target.width(), target.height());
        p.drawImage(dst, image);
        break;
    }
    }
    p.restore();
}
