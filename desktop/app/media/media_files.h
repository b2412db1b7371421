#pragma once
// The disk and the download road of media exports and saves.
//
// `MediaFiles` is the small file layer: every failure is a `FileError` carrying
// the operating system's code, read as "access denied" (EACCES, EPERM, EROFS;
// Windows 5) or "disk full" (ENOSPC, EDQUOT; Windows 39, 112). Tests replace it
// to script full disks and refusals.
//
// `downloadMedia` fetches one address with a plain client (no API credentials:
// the addresses are signed) into a file, as it arrives, and throws a
// `MediaDownloadError` telling a cancel, an HTTP status and a broken connection
// apart. Only http and https addresses are fetched.

#include "shared/core/net/errors.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QIODevice;
class QNetworkAccessManager;

class FileError : public AppError {
public:
    enum class Kind { access, noSpace, other };
    FileError(QString message, int code);
    int code() const { return m_code; }
    Kind kind() const;
    // The kind of an operating system error code.
    static Kind kindOf(int code);

private:
    int m_code;
};

class MediaFiles {
public:
    virtual ~MediaFiles() = default;
    // The layer in use; `setInstance` replaces it (tests), null restores the real one.
    static MediaFiles &instance();
    static void setInstance(std::shared_ptr<MediaFiles> files);
    // The layer in use, held for work on another thread (a replaced layer lives on until it ends).
    static std::shared_ptr<MediaFiles> held();

    virtual bool exists(const QString &path);
    virtual bool isDir(const QString &path);
    virtual void makeDirs(const QString &path);
    virtual void remove(const QString &path);
    // Moves `from` over `to` in one step (an existing `to` is replaced, never deleted first).
    virtual void replace(const QString &from, const QString &to);
    virtual QString readText(const QString &path);
    // The file open for reading as `readText` opens it (a link or a pipe is refused).
    virtual std::unique_ptr<QIODevice> openRead(const QString &path);
    // The whole file written anew and flushed; the old one stays until the new one is complete.
    virtual void writeText(const QString &path, const QString &text);
    // The same written in pieces: `fill` hands each to the function it is given; when it returns
    // false the new file is dropped and the old one stays as it was.
    using Fill = std::function<bool(const std::function<void(const QByteArray &)> &write)>;
    virtual bool writeStream(const QString &path, const Fill &fill);
    // Whether `folder`, with every link resolved, is `root` or inside it (both must exist).
    virtual bool resolvesInside(const QString &root, const QString &folder);
    // Opens `path` for a download: whatever is there is removed (a link, not its target) and
    // the file is created exclusively. The sink writes through at once.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void write(const QByteArray &bytes) = 0;
        virtual void close() = 0;
    };
    virtual std::unique_ptr<Sink> openSink(const QString &path);
};

// The last operating system error code of the calling thread.
int lastOsError();

// Runs `work` on the threads that write downloads; the future settles once it has run (on any
// thread: await it). An export's folder checks, opens and renames go there, so that a disk slow to
// answer (a cold folder on a busy or removable disk blocked its caller for tens of milliseconds)
// never holds the window's thread. `work` must not throw: it hands what it throws back itself.
QFuture<void> onDiskThread(std::function<void()> work);

class MediaCancel : public QObject {
    Q_OBJECT
public:
    void cancel(const QString &reason);
    bool isCancelled() const { return m_reason.has_value(); }
    QString reason() const { return m_reason.value_or(QString()); }
Q_SIGNALS:
    void cancelled();

private:
    std::optional<QString> m_reason;
};

class MediaDownloadError : public AppError {
public:
    enum class Kind { cancelled, status, network, unsupported };
    MediaDownloadError(Kind kind, QString message, int status = 0);
    Kind kind() const { return m_kind; }
    int status() const { return m_status; }

private:
    Kind m_kind;
    int m_status;
};

struct MediaDownloadTimeouts {
    int connectMs = 20'000;
    int receiveMs = 120'000;
};

using MediaProgress = std::function<void(qint64 received, qint64 total)>;

// Downloads `url` into `path`; the partial file is deleted on every failure.
// Throws MediaDownloadError, or FileError when writing fails. Gives the bytes received.
QCoro::Task<qint64> downloadMedia(QNetworkAccessManager *nam, QString url, QString path,
                                  std::shared_ptr<MediaCancel> cancel, MediaProgress progress,
                                  MediaDownloadTimeouts timeouts = {});

struct MediaFileOptions {
    QNetworkAccessManager *nam = nullptr; // none: a client of the download's own
    MediaProgress progress;
    bool ownerOnly = false; // the file readable and writable by this user alone
};

// Saves `url` at `path`: streamed into "<path>.part" (made anew, a link there removed and never
// followed), moved over `path` once complete; an empty body fails ("下载到的内容是空的") and leaves
// `path` as it was. Throws as `downloadMedia` does. Gives the bytes saved.
QCoro::Task<qint64> downloadToFile(QString url, QString path, MediaFileOptions options = {});
