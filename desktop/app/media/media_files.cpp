#include "desktop/app/media/media_files.h"

#include "shared/core/net/reply_watch.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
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
        errno = 0;
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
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
    static MediaFiles real;
    return current() ? *current() : real;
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

QString MediaFiles::readText(const QString &path)
{
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("读不了"), path, lastOsError());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        fail(QStringLiteral("读不了"), path, lastOsError());
    return QString::fromUtf8(bytes);
}

void MediaFiles::writeText(const QString &path, const QString &text)
{
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly))
        fail(QStringLiteral("写不进"), path, lastOsError());
    const QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size())
        fail(QStringLiteral("写不进"), path, lastOsError());
    if (!f.commit())
        fail(QStringLiteral("写不进"), path, lastOsError());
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

QCoro::Task<qint64> downloadMedia(QNetworkAccessManager *nam, QString url, QString path,
                                  std::shared_ptr<MediaCancel> cancel, MediaProgress progress,
                                  MediaDownloadTimeouts timeouts)
{
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || address.host().isEmpty())
        throw MediaDownloadError(MediaDownloadError::Kind::unsupported, QStringLiteral("不是网络地址"));
    MediaFiles &files = MediaFiles::instance();
    std::unique_ptr<MediaFiles::Sink> sink = files.openSink(path);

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

    const auto drain = [&] {
        if (!reply || writeError || !reply->isOpen())
            return;
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray bytes = reply->readAll();
        if (bytes.isEmpty() || status >= 300)
            return;
        if (total < 0) {
            bool ok = false;
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
            total = ok ? length : 0;
        }
        try {
            sink->write(bytes);
        } catch (...) {
            writeError = std::current_exception();
            reply->abort();
            return;
        }
        received += bytes.size();
        if (progress)
            progress(received, total);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    const QMetaObject::Connection cancelled = QObject::connect(cancel.get(), &MediaCancel::cancelled, reply, [&] {
        if (reply)
            reply->abort();
    });
    if (cancel->isCancelled())
        reply->abort();

    auto ended = replyEnded(reply);
    co_await std::move(ended);
    connectTimer->stop();
    drain();

    const auto dropPart = [&] {
        sink.reset();
        try {
            files.remove(path);
        } catch (...) {
        }
    };
    QNetworkReply::NetworkError error = QNetworkReply::UnknownNetworkError;
    QObject::disconnect(cancelled);
    if (reply) {
        reply->disconnect();
        error = reply->error();
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
    }
    if (writeError) {
        dropPart();
        std::rethrow_exception(writeError);
    }
    if (cancel->isCancelled()) {
        dropPart();
        throw MediaDownloadError(MediaDownloadError::Kind::cancelled, cancel->reason());
    }
    if (status >= 300) {
        dropPart();
        throw MediaDownloadError(MediaDownloadError::Kind::status, QStringLiteral("HTTP ") + QString::number(status),
                                 status);
    }
    // Qt may end a body cut short without an error: the length decides.
    if (error != QNetworkReply::NoError || status == 0 || (total > 0 && received < total)) {
        dropPart();
        throw MediaDownloadError(MediaDownloadError::Kind::network,
                                 timedOut ? QStringLiteral("连接超时") : QStringLiteral("连接断了"));
    }
    try {
        sink->close();
    } catch (...) {
        dropPart();
        throw;
    }
    sink.reset();
    co_return received;
}
