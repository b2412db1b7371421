#include "desktop/app/media/media_files.h"

#include "shared/core/net/reply_watch.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <mutex>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::filesystem::path fsPath(const QString &s)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(s.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(s).toStdString());
#endif
}

[[noreturn]] void fail(const QString &what, const QString &path, int code)
{
    throw FileError(what + QStringLiteral(" ") + path + QStringLiteral(" (") + QString::number(code) +
                        QStringLiteral(")"),
                    code);
}

class FileSink : public MediaFiles::Sink {
public:
    explicit FileSink(const QString &path) : m_file(path)
    {
        // Whatever is at the path goes first (a part file a crash left, or a link planted
        // there: the link itself, never what it points to), then the file is created anew and
        // exclusively (O_CREAT | O_EXCL, CREATE_NEW on Windows): a link planted in between
        // makes the open fail instead of being followed.
        std::error_code ec;
        std::filesystem::remove(fsPath(path), ec);
        errno = 0;
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            fail(QStringLiteral("打不开"), path, lastOsError());
    }
    void write(const QByteArray &bytes) override
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            errno = 0;
            const qint64 n = m_file.write(bytes.constData() + done, bytes.size() - done);
            if (n <= 0)
                fail(QStringLiteral("写不进"), m_file.fileName(), lastOsError());
            done += n;
        }
    }
    void close() override
    {
        errno = 0;
        if (!m_file.flush())
            fail(QStringLiteral("写不进"), m_file.fileName(), lastOsError());
        m_file.close();
    }

private:
    QFile m_file;
};

std::shared_ptr<MediaFiles> &current()
{
    static std::shared_ptr<MediaFiles> files;
    return files;
}

} // namespace

int lastOsError()
{
#ifdef Q_OS_WIN
    return int(GetLastError());
#else
    return errno;
#endif
}

FileError::FileError(QString message, int code) : AppError(std::move(message)), m_code(code) {}

FileError::Kind FileError::kind() const
{
    return kindOf(m_code);
}

FileError::Kind FileError::kindOf(int code)
{
#ifdef Q_OS_WIN
    if (code == 5)
        return Kind::access;
    if (code == 39 || code == 112)
        return Kind::noSpace;
#else
    if (code == EACCES || code == EPERM || code == EROFS)
        return Kind::access;
    if (code == ENOSPC || code == EDQUOT)
        return Kind::noSpace;
#endif
    return Kind::other;
}

MediaFiles &MediaFiles::instance()
{
    return *held();
}

std::shared_ptr<MediaFiles> MediaFiles::held()
{
    static MediaFiles real;
    // The real layer lives as long as the process: held without an owner.
    return current() ? current() : std::shared_ptr<MediaFiles>(std::shared_ptr<MediaFiles>(), &real);
}

void MediaFiles::setInstance(std::shared_ptr<MediaFiles> files)
{
    current() = std::move(files);
}

bool MediaFiles::exists(const QString &path)
{
    return QFile::exists(path);
}

bool MediaFiles::isDir(const QString &path)
{
    std::error_code ec;
    return std::filesystem::is_directory(fsPath(path), ec);
}

void MediaFiles::makeDirs(const QString &path)
{
    std::error_code ec;
    std::filesystem::create_directories(fsPath(path), ec);
    if (ec)
        fail(QStringLiteral("建不了文件夹"), path, ec.value());
}

void MediaFiles::remove(const QString &path)
{
    std::error_code ec;
    std::filesystem::remove(fsPath(path), ec);
    if (ec)
        fail(QStringLiteral("删不掉"), path, ec.value());
}

void MediaFiles::replace(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        fail(QStringLiteral("改不了名"), to, ec.value());
}

std::unique_ptr<QIODevice> MediaFiles::openRead(const QString &path)
{
    // Only a regular file of its own is read: a link (to a private file elsewhere) or a pipe at the
    // path is refused, never followed or waited on.
    auto f = std::make_unique<QFile>();
    errno = 0;
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    f->setFileName(path);
    if (info.isSymLink() || info.isJunction() || !info.isFile() || !f->open(QIODevice::ReadOnly))
        fail(QStringLiteral("读不了"), path, lastOsError());
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("读不了"), path, lastOsError());
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(QStringLiteral("读不了"), path, EINVAL);
    }
    if (!f->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(QStringLiteral("读不了"), path, lastOsError());
    }
#endif
    return f;
}

QString MediaFiles::readText(const QString &path)
{
    const std::unique_ptr<QIODevice> f = openRead(path);
    const QByteArray bytes = f->readAll();
    const auto *file = qobject_cast<QFileDevice *>(f.get());
    if (file && file->error() != QFileDevice::NoError)
        fail(QStringLiteral("读不了"), path, lastOsError());
    return QString::fromUtf8(bytes);
}

void MediaFiles::writeText(const QString &path, const QString &text)
{
    writeStream(path, [&text](const std::function<void(const QByteArray &)> &write) {
        write(text.toUtf8());
        return true;
    });
}

bool MediaFiles::writeStream(const QString &path, const Fill &fill)
{
    // QSaveFile writes through a link to its target: a link at the path is replaced instead.
    if (QFileInfo(path).isSymLink())
        remove(path);
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly))
        fail(QStringLiteral("写不进"), path, lastOsError());
    const bool whole = fill([&f, &path](const QByteArray &bytes) {
        if (f.write(bytes) != bytes.size())
            fail(QStringLiteral("写不进"), path, lastOsError());
    });
    if (!whole) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit())
        fail(QStringLiteral("写不进"), path, lastOsError());
    return true;
}

bool MediaFiles::resolvesInside(const QString &root, const QString &folder)
{
    // Links resolved: a month folder that is a link to elsewhere is outside.
    const QString r = QFileInfo(root).canonicalFilePath();
    const QString f = QFileInfo(folder).canonicalFilePath();
    if (r.isEmpty() || f.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return f.compare(r, cs) == 0 || f.startsWith(r.endsWith(u'/') ? r : r + u'/', cs);
}

std::unique_ptr<MediaFiles::Sink> MediaFiles::openSink(const QString &path)
{
    return std::make_unique<FileSink>(path);
}

void MediaCancel::cancel(const QString &reason)
{
    if (m_reason)
        return;
    m_reason = reason;
    Q_EMIT cancelled();
}

MediaDownloadError::MediaDownloadError(Kind kind, QString message, int status)
    : AppError(std::move(message)), m_kind(kind), m_status(status)
{
}

namespace {

// The threads that write downloads: the window's thread only hands the chunks over.
QThreadPool &writerPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(4);
        return p;
    }();
    return *pool;
}

// The chunks a download reads its reply into, handed back by the writer once written. A fresh
// allocation of a megabyte is fresh pages, and touching them for the first time (a page fault
// a page) was most of the window thread's share of an export; a handed-back buffer is touched
// already. It holds a few buffers while downloads run and lets them go with the last one.
class ChunkPool {
public:
    static constexpr int kKept = 8;

    // A buffer of `size` bytes (its contents undefined).
    QByteArray take(qsizetype size)
    {
        QByteArray b;
        {
            std::lock_guard lock(m_m);
            for (auto it = m_free.begin(); it != m_free.end(); ++it)
                if (it->capacity() >= size) {
                    b = std::move(*it);
                    m_free.erase(it);
                    break;
                }
        }
        b.resize(size);
        return b;
    }
    void give(QByteArray &&b)
    {
        std::lock_guard lock(m_m);
        // A buffer someone else still shares is not ours to write into again.
        if (m_users > 0 && int(m_free.size()) < kKept && b.isDetached())
            m_free.push_back(std::move(b));
    }
    void use()
    {
        std::lock_guard lock(m_m);
        ++m_users;
    }
    void release()
    {
        std::lock_guard lock(m_m);
        if (--m_users == 0)
            m_free.clear();
    }

private:
    std::mutex m_m;
    std::vector<QByteArray> m_free;
    int m_users = 0;
};

ChunkPool &chunkPool()
{
    static ChunkPool pool;
    return pool;
}

// Holds the pool's buffers for as long as a download runs.
struct ChunkPoolUse {
    ChunkPoolUse() { chunkPool().use(); }
    ~ChunkPoolUse() { chunkPool().release(); }
    ChunkPoolUse(const ChunkPoolUse &) = delete;
    ChunkPoolUse &operator=(const ChunkPoolUse &) = delete;
};

// What the reply holds now, up to a megabyte, read into a buffer of the pool (so that the pool
// holds at most eight megabytes).
QByteArray readChunk(QNetworkReply *reply)
{
    const qint64 available = std::min<qint64>(reply->bytesAvailable(), qint64(1) << 20);
    if (available <= 0)
        return {};
    QByteArray bytes = chunkPool().take(available);
    const qint64 n = reply->read(bytes.data(), available);
    if (n <= 0) {
        chunkPool().give(std::move(bytes));
        return {};
    }
    bytes.resize(n);
    return bytes;
}

// Writes one download's chunks in their order on a thread of the writer pool, then
// closes the sink. Holds at most about `kQueueLimit` bytes: over that the reading
// pauses (see `downloadMedia`) and `resume` is called, on the reader's thread, once
// the queue is down to half.
class BackgroundSink {
public:
    static constexpr qsizetype kQueueLimit = 8 << 20;

    explicit BackgroundSink(std::unique_ptr<MediaFiles::Sink> sink) : m_s(std::make_shared<State>())
    {
        m_s->sink = std::move(sink);
        m_s->done.start();
    }

    // Queues a chunk (dropped once a write has failed).
    void write(QByteArray bytes)
    {
        std::unique_lock lock(m_s->m);
        if (m_s->writeError || m_s->closing)
            return;
        m_s->bytes += bytes.size();
        m_s->queue.push_back(std::move(bytes));
        kick(lock);
    }
    ~BackgroundSink() { finish(); }
    BackgroundSink(const BackgroundSink &) = delete;
    BackgroundSink &operator=(const BackgroundSink &) = delete;

    // True when the queue is over its limit: the reader pauses until `resume` is called.
    bool full()
    {
        std::lock_guard lock(m_s->m);
        if (m_s->bytes <= kQueueLimit)
            return false;
        m_s->paused = true;
        return true;
    }
    std::exception_ptr writeError() const
    {
        std::lock_guard lock(m_s->m);
        return m_s->writeError;
    }
    std::exception_ptr closeError() const
    {
        std::lock_guard lock(m_s->m);
        return m_s->closeError;
    }
    // Called on `context`'s thread when a paused reading may go on; null stops it.
    void onRoom(QObject *context, std::function<void()> resume)
    {
        std::lock_guard lock(m_s->m);
        m_s->context = context;
        m_s->resume = std::move(resume);
    }
    // Settles once every queued chunk is written and the sink is closed.
    QFuture<void> finish()
    {
        std::unique_lock lock(m_s->m);
        m_s->closing = true;
        m_s->resume = nullptr;
        kick(lock);
        return m_s->done.future();
    }

private:
    struct State {
        mutable std::mutex m;
        std::deque<QByteArray> queue;
        qsizetype bytes = 0;
        bool busy = false;
        bool paused = false; // the reader waits for room
        bool closing = false;
        bool closed = false;
        std::exception_ptr writeError, closeError;
        std::unique_ptr<MediaFiles::Sink> sink;
        QPromise<void> done;
        QPointer<QObject> context;
        std::function<void()> resume;
    };

    void kick(std::unique_lock<std::mutex> &lock)
    {
        if (m_s->busy)
            return;
        m_s->busy = true;
        lock.unlock();
        writerPool().start([s = m_s] { pump(s); });
    }

    static void pump(const std::shared_ptr<State> &s)
    {
        for (;;) {
            std::unique_lock lock(s->m);
            if (s->queue.empty()) {
                if (s->closing && !s->closed) {
                    s->closed = true;
                    if (!s->writeError) {
                        try {
                            s->sink->close();
                        } catch (...) {
                            s->closeError = std::current_exception();
                        }
                    }
                    s->sink.reset();
                    s->busy = false;
                    lock.unlock();
                    s->done.finish();
                    return;
                }
                s->busy = false;
                return;
            }
            QByteArray chunk = std::move(s->queue.front());
            s->queue.pop_front();
            lock.unlock();
            std::exception_ptr failed;
            try {
                s->sink->write(chunk);
            } catch (...) {
                failed = std::current_exception();
            }
            const qsizetype written = chunk.size();
            chunkPool().give(std::move(chunk));
            lock.lock();
            s->bytes -= written;
            if (failed && !s->writeError) {
                s->writeError = failed;
                s->queue.clear();
                s->bytes = 0;
            }
            if ((s->paused && s->bytes <= kQueueLimit / 2) || failed) {
                s->paused = false;
                if (s->context && s->resume)
                    QMetaObject::invokeMethod(s->context.data(), s->resume, Qt::QueuedConnection);
            }
        }
    }

    std::shared_ptr<State> m_s;
};

} // namespace

QFuture<void> onDiskThread(std::function<void()> work)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    writerPool().start([promise, work = std::move(work)] {
        work();
        promise->finish();
    });
    return future;
}

QCoro::Task<qint64> downloadMedia(QNetworkAccessManager *nam, QString url, QString path,
                                  std::shared_ptr<MediaCancel> cancel, MediaProgress progress,
                                  MediaDownloadTimeouts timeouts)
{
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || address.host().isEmpty())
        throw MediaDownloadError(MediaDownloadError::Kind::unsupported, QStringLiteral("不是网络地址"));
    const ChunkPoolUse pooled;
    // Opened (whatever was there removed first) on a writer's thread, as the writes are.
    std::unique_ptr<MediaFiles::Sink> opened;
    std::exception_ptr openError;
    QFuture<void> opening = onDiskThread([layer = MediaFiles::held(), &path, &opened, &openError] {
        try {
            opened = layer->openSink(path);
        } catch (...) {
            openError = std::current_exception();
        }
    });
    co_await opening;
    if (openError)
        std::rethrow_exception(openError);
    BackgroundSink sink(std::move(opened));

    QNetworkRequest request{address};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeouts.receiveMs);
    QPointer<QNetworkReply> reply = nam->get(request);

    qint64 received = 0;
    qint64 total = -1;
    std::exception_ptr writeError;
    bool timedOut = false;
    int status = 0;
    auto connectTimer = std::make_unique<QTimer>();
    connectTimer->setSingleShot(true);
    QObject::connect(connectTimer.get(), &QTimer::timeout, reply, [&] {
        timedOut = true;
        if (reply)
            reply->abort();
    });
    connectTimer->start(timeouts.connectMs);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, connectTimer.get(), [&] { connectTimer->stop(); });

    // Hands the reply's next chunk to the writer; false when there is none to hand (an error
    // page is read and dropped: it is not the file).
    const auto passChunk = [&] {
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300) {
            reply->readAll();
            return false;
        }
        QByteArray bytes = readChunk(reply);
        if (bytes.isEmpty())
            return false;
        if (total < 0) {
            bool ok = false;
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
            total = ok ? length : 0;
        }
        received += bytes.size();
        sink.write(std::move(bytes)); // the writer hands it back to the pool
        if (progress)
            progress(received, total);
        return true;
    };
    // Reads what the reply holds, a pool chunk at a time, while the writer has room.
    const auto drain = [&] {
        for (;;) {
            if (!reply || writeError || !reply->isOpen())
                return;
            if (const std::exception_ptr failed = sink.writeError()) {
                writeError = failed;
                reply->abort();
                return;
            }
            // The writer is behind: leave the rest in the reply (its buffer is capped) until it has room.
            if (sink.full()) {
                reply->setReadBufferSize(1 << 20);
                return;
            }
            if (!passChunk())
                return;
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    // A resume queued by the writer finds the download gone once it has ended.
    auto alive = std::make_shared<bool>(true);
    sink.onRoom(reply, [alive, &drain] {
        if (*alive)
            drain();
    });
    const QMetaObject::Connection cancelled = QObject::connect(cancel.get(), &MediaCancel::cancelled, reply, [&] {
        if (reply)
            reply->abort();
    });
    if (cancel->isCancelled())
        reply->abort();

    auto ended = replyEnded(reply);
    co_await std::move(ended);
    connectTimer->stop();
    // What the reply still holds goes to the writer, whatever its queue.
    while (reply && reply->isOpen() && reply->bytesAvailable() > 0 && !writeError && !sink.writeError()) {
        if (!passChunk())
            break;
    }
    drain();
    *alive = false;
    sink.onRoom(nullptr, nullptr);
    QFuture<void> writing = sink.finish();
    co_await writing;
    if (!writeError)
        writeError = sink.writeError();

    QNetworkReply::NetworkError error = QNetworkReply::UnknownNetworkError;
    QObject::disconnect(cancelled);
    if (reply) {
        reply->disconnect();
        error = reply->error();
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
    }
    std::exception_ptr failure;
    if (writeError) {
        failure = writeError;
    } else if (cancel->isCancelled()) {
        failure = std::make_exception_ptr(MediaDownloadError(MediaDownloadError::Kind::cancelled, cancel->reason()));
    } else if (status >= 300) {
        failure = std::make_exception_ptr(MediaDownloadError(
            MediaDownloadError::Kind::status, QStringLiteral("HTTP ") + QString::number(status), status));
    } else if (error != QNetworkReply::NoError || status == 0 || (total > 0 && received < total)) {
        // Qt may end a body cut short without an error: the length decides.
        failure = std::make_exception_ptr(MediaDownloadError(
            MediaDownloadError::Kind::network, timedOut ? QStringLiteral("连接超时") : QStringLiteral("连接断了")));
    } else {
        failure = sink.closeError();
    }
    if (failure) {
        // The partial file goes, on a writer's thread too.
        QFuture<void> dropping = onDiskThread([layer = MediaFiles::held(), &path] {
            try {
                layer->remove(path);
            } catch (...) {
            }
        });
        co_await dropping;
        std::rethrow_exception(failure);
    }
    co_return received;
}

QCoro::Task<qint64> downloadToFile(QString url, QString path, MediaFileOptions options)
{
    std::unique_ptr<QNetworkAccessManager> own;
    if (!options.nam) {
        own = std::make_unique<QNetworkAccessManager>();
        options.nam = own.get();
    }
    const QString part = path + QStringLiteral(".part");
    MediaFiles &files = MediaFiles::instance();
    auto downloading = downloadMedia(options.nam, url, part, std::make_shared<MediaCancel>(), options.progress);
    const qint64 received = co_await std::move(downloading);
    try {
        if (received == 0)
            throw MediaDownloadError(MediaDownloadError::Kind::network, QStringLiteral("下载到的内容是空的"));
        if (options.ownerOnly)
            QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
        files.replace(part, path);
    } catch (...) {
        try {
            files.remove(part);
        } catch (...) {
        }
        throw;
    }
    co_return received;
}
