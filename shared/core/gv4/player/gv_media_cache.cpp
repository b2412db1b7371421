/*
 * Keeps downloaded media in one folder under names derived from their addresses, and hands out
 * paths of files known to be whole. `open` indexes what the folder holds; `prefetch` queues
 * addresses, `pump` starts them up to `kMaxActive`, and each `download` fills a part file, renames
 * it, starts a `trim` and pumps again. `m_known`, `m_inFlight`, `m_queue` and `m_active` have no
 * lock: the pool jobs work on copies and files, and their results are applied after the await.
 * Once disposed, the cache starts no more downloads.
 */
#include "shared/core/gv4/player/gv_media_cache.h"

#include "shared/core/async/async.h"
#include "shared/core/net/http_types.h"
#include "shared/core/net/reply_watch.h"
#include "shared/core/storage/own_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <qcoro/qcorofuture.h>
#include <stdexcept>

namespace {

constexpr int kConnectMs = 15000;
constexpr int kReceiveMs = 90000;
// Marks an unfinished file. `open` deletes names that end so and `trimFolder` passes over them, so
// a final name must never end this way.
const QString kPart = QStringLiteral(".part");

// Its message ends up in the log line of `download`, so an address put in it goes through
// `gvLoggedAddress` first.
struct DownloadFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QNetworkAccessManager &downloadManager()
{
    // One plain manager for every cache of the process, made at first use: the media
    // files never go through the API client's stages and carry no credentials.
    static QPointer<QNetworkAccessManager> nam;
    // The application object owns the manager; the QPointer turns null when that deletes it, so no
    // dangling pointer is used.
    if (!nam)
        nam = new QNetworkAccessManager(QCoreApplication::instance());
    return *nam;
}

// The arguments are taken by value because the coroutine outlives the caller's expressions; its
// frame also keeps `cancel` alive for the raw pointer given to the watch.
QCoro::Task<> downloadTo(QString url, QString path, GvMediaCache::Progress progress,
                         std::shared_ptr<CancelToken> cancel)
{
    if (!gvIsWebAddress(url))
        throw DownloadFailed("not a web address");
    // The part file is made anew as a regular file of ours: a link left at its name is removed,
    // never written through, and a folder, a pipe or a device there fails the download.
    auto file = std::make_shared<QFile>();
    QString refused;
    if (!ownfile::openFresh(*file, path, &refused))
        throw DownloadFailed(refused.toStdString());
    QNetworkRequest req{QUrl(url)};
    // Redirects are followed, but not from https down to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QPointer<QNetworkReply> reply = downloadManager().get(req);
    auto *watch = new ReplyWatch(reply, kConnectMs, kConnectMs, kReceiveMs, cancel.get());
    bool writeFailed = false;
    qint64 written = 0;
    // The lambda refers to locals of this coroutine, so it is disconnected as soon as the wait is
    // over.
    const QMetaObject::Connection reading = QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file, &writeFailed, &written] {
        const QByteArray chunk = reply->readAll();
        // The body of an error page is read and dropped, so it never gets into the file.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        if (file->write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
        }
        written += chunk.size();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [progress](qint64 received, qint64 total) {
        if (progress)
            progress(received, total);
    });
    co_await replyEnded(reply);
    QObject::disconnect(reading);
    if (!reply)
        throw DownloadFailed("reply gone");
    const bool cancelled = watch->cancelled();
    const std::optional<TransportKind> timeout = watch->timeoutKind();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError err = reply->error();
    const QString errText = reply->errorString();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (err == QNetworkReply::NoError && status == 200) {
        // Bytes not yet taken by the readyRead handler are still in the reply; without this the
        // file could lack its tail.
        const QByteArray rest = reply->readAll();
        if (file->write(rest) != rest.size())
            writeFailed = true;
        written += rest.size();
    }
    reply->deleteLater();
    file->close();
    // The specific causes come before the general one: an aborted reply also reports a network
    // error, which would hide why it was aborted.
    if (cancelled)
        throw DownloadFailed("cancelled");
    if (timeout)
        throw DownloadFailed("timed out");
    if (writeFailed)
        throw DownloadFailed(file->errorString().toStdString());
    if (err != QNetworkReply::NoError)
        throw DownloadFailed(gvLoggedAddress(errText).toStdString());
    if (status != 200)
        throw DownloadFailed("HTTP " + std::to_string(status));
    // Qt can report a body cut short as a success.
    if (length.isValid() && length.toLongLong() != written)
        throw DownloadFailed("body cut short");
}

struct TrimResult {
    QStringList removed;
    QString error;
};

// Runs on a pool thread, so it returns the names it removed and leaves the index to `trim`.
TrimResult trimFolder(const QString &dir, qint64 maxBytes, const QString &keep)
{
    TrimResult r;
    QDir d(dir);
    if (!d.exists()) {
        r.error = QStringLiteral("folder missing");
        return r;
    }
    // Qt lists a folder it cannot read as empty: that is a failed listing, not an empty cache.
    if (!d.isReadable()) {
        r.error = QStringLiteral("folder unreadable");
        return r;
    }
    QFileInfoList files = d.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    qint64 total = 0;
    QFileInfoList kept;
    for (const QFileInfo &f : files) {
        // Part files belong to running downloads: neither counted nor removed.
        if (f.fileName().endsWith(kPart))
            continue;
        kept.append(f);
        total += f.size();
    }
    if (total <= maxBytes)
        return r;
    // Oldest modification first, which is least recently used, since `fileFor` renews that time.
    std::stable_sort(kept.begin(), kept.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    // Going down to 90 % keeps the next small download from trimming again. With a limit of 1000
    // and files of 300, 400 and 350 (oldest first), the total of 1050 is over; removing the 300
    // leaves 750, under the goal of 900, and the loop stops.
    const qint64 goal = qint64(double(maxBytes) * 0.9);
    for (const QFileInfo &f : kept) {
        if (total <= goal)
            break;
        // The file just downloaded stays even if it alone is over the limit.
        if (f.fileName() == keep)
            continue;
        // A file that cannot be removed still counts, so the next oldest goes instead.
        if (QFile::remove(f.filePath())) {
            r.removed.append(f.fileName());
            total -= f.size();
        }
    }
    return r;
}

} // namespace

QString GvMediaRef::text() const
{
    return QStringLiteral("GvMediaRef(") + kind + u' ' + asset + u' ' + gvLoggedAddress(where()) + u')';
}

bool gvIsWebAddress(const QString &url)
{
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == u"http" || scheme == u"https") && !u.host().isEmpty();
}

// Drops everything from the first question mark, so query values stay out of the log. Given a
// whole error message, it cuts that at the same place, with any words after the address.
QString gvLoggedAddress(const QString &url)
{
    const qsizetype q = url.indexOf(u'?');
    return q < 0 ? url : url.left(q);
}

GvMediaCache::GvMediaCache(std::function<QString()> dirProvider, Downloader downloader, QObject *parent)
    : QObject(parent), m_dirProvider(std::move(dirProvider)), m_downloader(std::move(downloader)),
      m_cancel(std::make_shared<CancelToken>())
{
    // The provider is only stored here; it is called when `ensureDir` first needs the folder.
    if (!m_dirProvider) {
        m_dirProvider = []() -> QString {
            QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
            if (base.isEmpty())
                base = QDir::tempPath();
            return base + QStringLiteral("/gv4_media");
        };
    }
    if (!m_downloader)
        m_downloader = defaultDownloader();
}

GvMediaCache::~GvMediaCache()
{
    dispose();
}

GvMediaCache::Downloader GvMediaCache::defaultDownloader()
{
    return downloadTo;
}

// Drops the name=value parts of the query and keeps the bare ones: "a.jpg?x=1&thumb&y=2" becomes
// "a.jpg?thumb". Addresses that differ only in such values therefore share one file.
QString GvMediaCache::keyOf(const QString &url)
{
    const qsizetype q = url.indexOf(u'?');
    if (q < 0)
        return url;
    QStringList kept;
    for (const QString &part : url.mid(q + 1).split(u'&')) {
        if (!part.isEmpty() && !part.contains(u'='))
            kept.append(part);
    }
    return kept.isEmpty() ? url.left(q) : url.left(q) + u'?' + kept.join(u'&');
}

// The same key must give the same name in every run, or files already on disk are no longer found.
// The name is 32 hex digits, plus the path's extension when that is plain.
QString GvMediaCache::fileNameOf(const QString &url)
{
    const QString key = keyOf(url);
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(32));
    const QUrl parsed(key);
    const QString path = parsed.isValid() ? parsed.path() : QString();
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder name, not to an extension.
    if (dot < 0 || path.lastIndexOf(u'/') > dot)
        return hash;
    const QString ext = path.mid(dot).toLower();
    static const QRegularExpression kExt(QStringLiteral("^\\.[a-z0-9]+$"));
    // Six characters with the dot: ".JPEG" is kept as ".jpeg", while ".torrent" is left off.
    if (ext.size() > 6 || !kExt.match(ext).hasMatch())
        return hash;
    return hash + ext;
}

// Only success is remembered; after a failure the next call asks the provider and tries again.
std::optional<QString> GvMediaCache::ensureDir()
{
    if (m_dirPath)
        return m_dirPath;
    const QString dir = m_dirProvider();
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return std::nullopt;
    m_dirPath = dir;
    return m_dirPath;
}

// Files of earlier runs are found only after this. It belongs before the first `prefetch`, since
// it removes part files whether or not a download is still writing them. A folder that cannot be
// made or listed is reported by an exception.
QCoro::Task<> GvMediaCache::open()
{
    const std::optional<QString> dir = ensureDir();
    if (!dir)
        throw std::runtime_error("media cache folder cannot be made");
    QDir d(*dir);
    if (!d.isReadable())
        throw std::runtime_error("media cache folder cannot be listed");
    // The cache's own regular files only: a left-over ".part", and a link, pipe or socket left at a
    // name, are removed (the entry itself, never what a link points at); folders are left alone.
    for (const QFileInfo &f : d.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString name = f.fileName();
        if (name.endsWith(kPart) || f.isSymLink() || !f.isFile())
            QFile::remove(d.filePath(name));
        else
            m_known.insert(name);
    }
    if (!m_disposed)
        Q_EMIT changed();
    co_return;
}

// Answers from the index alone, without waiting for the disk; the touch runs on the pool. Until
// the folder is set up there is no answer.
std::optional<QString> GvMediaCache::fileFor(const QString &url)
{
    if (url.isEmpty() || !m_dirPath)
        return std::nullopt;
    const QString name = fileNameOf(url);
    if (!m_known.contains(name))
        return std::nullopt;
    const QString path = *m_dirPath + u'/' + name;
    // Its modification time is its last use, for trimming. A file trimmed meanwhile stays gone:
    // a touch that made it again, empty, would be indexed as whole by the next open.
    (void)QtConcurrent::run([path] {
        // Only a regular file of the cache's: a link's target is never touched, a pipe never opened.
        const QFileInfo entry(path);
        if (entry.isSymLink() || !entry.isFile())
            return;
        QFile f(path);
        // Append gives the write access needed to set the time without emptying the file, as
        // WriteOnly alone would.
        if (f.open(QIODevice::Append | QIODevice::ExistingOnly))
            f.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    });
    return path;
}

void GvMediaCache::prefetch(const QStringList &urls)
{
    if (m_disposed)
        return;
    for (const QString &url : urls) {
        if (url.isEmpty() || !gvIsWebAddress(url))
            continue;
        // Duplicates are judged by file name, not address, so two addresses with the same key are
        // fetched once.
        const QString name = fileNameOf(url);
        if (m_known.contains(name) || m_inFlight.contains(name))
            continue;
        const bool queued =
            std::any_of(m_queue.cbegin(), m_queue.cend(), [&](const QString &q) { return fileNameOf(q) == name; });
        if (!queued)
            m_queue.append(url);
    }
    pump();
}

void GvMediaCache::pump()
{
    while (!m_disposed && m_active < kMaxActive && !m_queue.isEmpty()) {
        const QString url = m_queue.takeFirst();
        const QString name = fileNameOf(url);
        if (m_inFlight.contains(name) || m_known.contains(name))
            continue;
        // Counted before the start: `download` may run to its end inside this call, as when the
        // folder cannot be made, and it then takes these back and calls `pump` itself.
        ++m_active;
        m_inFlight.insert(name);
        async::detach(download(url, name));
    }
}

QCoro::Task<> GvMediaCache::download(QString url, QString name)
{
    // The cache may be destroyed during the await. After it, members are reached only once `self`
    // has been checked.
    QPointer<GvMediaCache> self = this;
    std::optional<QString> dir = ensureDir();
    QString part;
    bool ok = false;
    if (dir) {
        const QString target = *dir + u'/' + name;
        part = target + kPart;
        // Limits `changed` to steps of 5 %. Starting at -1 lets the first report through, even at
        // 0; after that 0.04 is silent and 0.05 is told. It is shared so that copies of the
        // callback use one mark.
        auto mark = std::make_shared<double>(-1);
        Progress progress = [self, mark](qint64 received, qint64 total) {
            // A total of zero or less means the length is not known, so there is no fraction to
            // report.
            if (!self || self->m_disposed || total <= 0)
                return;
            const double f = std::clamp(double(received) / double(total), 0.0, 1.0);
            if (f - *mark >= 0.05) {
                *mark = f;
                Q_EMIT self->changed();
            }
        };
        std::shared_ptr<CancelToken> cancel = m_cancel;
        QString error;
        // The coroutine is detached, with no caller to catch anything, so every failure becomes
        // text here and the clean-up below still runs.
        try {
            QCoro::Task<> job = m_downloader(url, part, progress, cancel);
            co_await std::move(job);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        // A download that finished after disposal is thrown away too.
        if (!self || self->m_disposed) {
            QFile::remove(part);
        } else if (!error.isEmpty()) {
            QFile::remove(part);
            qDebug().noquote() << QStringLiteral("成长视频预览:缓存下载失败 ") + gvLoggedAddress(url) + u' ' + error;
        } else {
            // QFile::rename does not replace an existing file, so the old one goes first. Renaming
            // only after a complete download is what makes a final name stand for a whole file.
            QFile::remove(target);
            if (QFile::rename(part, target)) {
                ok = true;
            } else {
                QFile::remove(part);
                qDebug().noquote() << QStringLiteral("成长视频预览:缓存下载失败 ") + gvLoggedAddress(url) +
                                          QStringLiteral(" rename failed");
            }
        }
    } else if (!m_disposed) {
        qDebug().noquote() << QStringLiteral("成长视频预览:缓存下载失败 ") + gvLoggedAddress(url) +
                                  QStringLiteral(" cache folder cannot be made");
    }
    if (!self)
        co_return;
    if (ok) {
        m_known.insert(name);
        async::detach(trim(name));
    }
    // The slot and the name are released on failure too, before `pump`, which would otherwise find
    // the slot still taken. Nothing retries by itself, but a later `prefetch` may queue the
    // address again.
    --m_active;
    m_inFlight.remove(name);
    if (!m_disposed) {
        Q_EMIT changed();
        pump();
    }
}

QCoro::Task<> GvMediaCache::trim(QString keep)
{
    if (!m_dirPath)
        co_return;
    QPointer<GvMediaCache> self = this;
    // The job gets copies and never touches this object, which may be gone before it ends.
    const QString dir = *m_dirPath;
    const qint64 maxBytes = m_maxBytes;
    QFuture<TrimResult> job = QtConcurrent::run(trimFolder, dir, maxBytes, keep);
    const TrimResult r = co_await job;
    if (!self)
        co_return;
    // Names leave the index here, so `fileFor` stops offering them and `prefetch` can fetch them
    // again.
    for (const QString &name : r.removed)
        m_known.remove(name);
    if (!r.error.isEmpty())
        qDebug().noquote() << QStringLiteral("成长视频预览:缓存清理失败 ") + r.error;
    Q_EMIT trimmed();
}

void GvMediaCache::dispose()
{
    if (m_disposed)
        return;
    // Set before the cancel, so that a download resumed by it already sees the cache as disposed
    // and removes its part file. A second call does nothing, which lets the destructor call this
    // as well.
    m_disposed = true;
    m_queue.clear();
    if (!m_cancel->isCancelled())
        m_cancel->cancel();
}
