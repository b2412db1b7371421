#include "desktop/kit/base/net_img.h"

#include "desktop/kit/lists/skeletons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_clock.h"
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
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {
const NetImgStyle kStyle;
constexpr qint64 kMemoryBudget = 64ll * 1024 * 1024;
} // namespace

NetImageLoader &NetImageLoader::instance()
{
    static NetImageLoader *loader = new NetImageLoader;
    return *loader;
}

NetImageLoader::NetImageLoader() : m_nam(new QNetworkAccessManager(this))
{
}

void NetImageLoader::clearMemory()
{
    m_memory.clear();
    m_memoryBytes = 0;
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
}

QString NetImageLoader::diskPath(const QString &url) const
{
    // The name is a digest of the address: nothing of the address reaches the path.
    const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return diskFolder() + QLatin1Char('/') + QString::fromLatin1(digest);
}

namespace {

QImage decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

// Written to a side file and renamed, so a cut write never leaves half a picture.
void storeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(bytes);
    file.commit();
}

} // namespace

void NetImageLoader::load(const QString &url, QObject *context, std::function<void(const QImage &)> done)
{
    if (const auto it = m_memory.constFind(url); it != m_memory.constEnd()) {
        const QImage image = *it;
        QMetaObject::invokeMethod(
            context, [image, done = std::move(done)] { done(image); }, Qt::QueuedConnection);
        return;
    }
    auto &waiting = m_waiting[url];
    waiting.append({QPointer<QObject>(context), std::move(done)});
    if (waiting.size() > 1)
        return; // joined a request in flight
    // The disk first, read and decoded on a worker; a missing or damaged file goes to the network.
    const QString path = diskPath(url);
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url, path] {
        watcher->deleteLater();
        const QImage image = watcher->result();
        if (!image.isNull()) {
            finish(url, image);
            return;
        }
        QFile::remove(path);
        fetch(url);
    });
    watcher->setFuture(QtConcurrent::run([path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QImage();
        return decode(file.readAll());
    }));
}

void NetImageLoader::fetch(const QString &url)
{
    ++m_requests;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_nam->get(request);
    const QString path = diskPath(url);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, path] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status >= 400) {
            finish(url, QImage());
            return;
        }
        const QByteArray bytes = reply->readAll();
        auto *watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url] {
            watcher->deleteLater();
            finish(url, watcher->result());
        });
        watcher->setFuture(QtConcurrent::run([bytes, path] {
            QImage image = decode(bytes);
            // Only pictures that decode are kept.
            if (!image.isNull())
                storeBytes(path, bytes);
            return image;
        }));
    });
}

void NetImageLoader::finish(const QString &url, const QImage &image)
{
    if (!image.isNull()) {
        if (m_memoryBytes + image.sizeInBytes() > kMemoryBudget)
            clearMemory();
        m_memory.insert(url, image);
        m_memoryBytes += image.sizeInBytes();
    }
    const auto waiting = m_waiting.take(url);
    for (const auto &[context, done] : waiting) {
        if (context)
            done(image);
    }
}

NetImg::NetImg(Settings settings, QWidget *parent) : QWidget(parent), m_s(std::move(settings))
{
    if (m_s.width)
        setFixedWidth(qCeil(*m_s.width));
    setFixedHeight(qCeil(m_s.height.value_or(kStyle.defaultHeight)));
    if (m_s.placeholder) {
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_s.placeholder);
    }
    if (!m_s.url.startsWith(QLatin1String("http"))) {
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
    NetImageLoader::instance().load(m_displayUrl, this, [self](const QImage &image) {
        if (!self)
            return;
        self->m_image = image;
        self->setState(image.isNull() ? State::Placeholder : State::Shown);
    });
}

void NetImg::setState(State s)
{
    m_state = s;
    if (m_s.placeholder)
        m_s.placeholder->setVisible(s == State::Placeholder);
    update();
}

qreal NetImg::placeholderIconSize() const
{
    const qreal h = m_s.height.value_or(kStyle.defaultHeight);
    return std::clamp(h * kStyle.iconFactor, kStyle.iconMin, kStyle.iconMax);
}

QSize NetImg::sizeHint() const
{
    return QSize(qCeil(m_s.width.value_or(120)), qCeil(m_s.height.value_or(kStyle.defaultHeight)));
}

void NetImg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    const qreal r = std::min({m_s.radius, box.width() / 2, box.height() / 2});
    QPainterPath clip;
    clip.addRoundedRect(box, r, r);
    switch (m_state) {
    case State::Loading:
        p.fillPath(clip, skeletonShade(MotionClock::I().value()));
        return;
    case State::Placeholder: {
        if (m_s.placeholder)
            return;
        p.fillPath(clip, AT::surface);
        const qreal s = placeholderIconSize();
        const QRectF icon(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
        p.setPen(QPen(AT::zinc600, std::max<qreal>(1, s / 12)));
        p.setBrush(Qt::NoBrush);
        if (!m_s.icon.isEmpty()) {
            p.setFont(Glyphs::font(s));
            p.drawText(icon, Qt::AlignCenter, m_s.icon);
            return;
        }
        // The kit's image mark: a frame, a sun and a hill.
        p.drawRoundedRect(icon.adjusted(s * 0.06, s * 0.12, -s * 0.06, -s * 0.12), s * 0.1, s * 0.1);
        p.drawEllipse(QPointF(icon.left() + s * 0.35, icon.top() + s * 0.38), s * 0.08, s * 0.08);
        QPainterPath hill;
        hill.moveTo(icon.left() + s * 0.12, icon.bottom() - s * 0.2);
        hill.lineTo(icon.left() + s * 0.45, icon.top() + s * 0.5);
        hill.lineTo(icon.left() + s * 0.62, icon.top() + s * 0.66);
        hill.lineTo(icon.left() + s * 0.72, icon.top() + s * 0.58);
        hill.lineTo(icon.right() - s * 0.12, icon.bottom() - s * 0.2);
        p.drawPath(hill);
        return;
    }
    case State::Shown: {
        p.setClipPath(clip);
        const QSizeF img = m_image.size();
        QSizeF target = img;
        switch (m_s.fit) {
        case Fit::Cover: target = img.scaled(box.size(), Qt::KeepAspectRatioByExpanding); break;
        case Fit::Contain: target = img.scaled(box.size(), Qt::KeepAspectRatio); break;
        case Fit::FitWidth: target = QSizeF(box.width(), img.height() * box.width() / std::max<qreal>(1, img.width())); break;
        }
        const QRectF dst(box.center().x() - target.width() / 2, box.center().y() - target.height() / 2,
                         target.width(), target.height());
        p.drawImage(dst, m_image);
        return;
    }
    }
}
