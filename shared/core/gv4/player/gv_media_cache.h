#pragma once
// The preview's media: a size-capped folder of downloaded video files (one per
// address, query parameters with values ignored), filled in the background two
// downloads at a time. A download streams into "<name>.part" and is renamed
// when whole, so an engine never opens a half-written file; leftovers of an
// interrupted run are removed when the cache opens. Only http(s) addresses are
// downloaded. Everything runs on the UI thread except trimming and the touch
// that marks a file as used, which go to a worker.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CancelToken;

// What an engine is made from: an asset of the facts (for audio the address
// itself), its kind ("video", "photo" or "audio"), its address and, when the
// cache holds it, the cached file.
struct GvMediaRef {
    QString asset;
    QString kind;
    QString url;
    std::optional<QString> localPath;

    // The file when cached, else the address.
    QString where() const { return localPath ? *localPath : url; }
    QString text() const;
    friend bool operator==(const GvMediaRef &, const GvMediaRef &) = default;
};

// True for an http or https address with a host: the only addresses the preview fetches or plays.
bool gvIsWebAddress(const QString &url);
// An address as console lines write it: without its query (it may carry a storage signature).
QString gvLoggedAddress(const QString &url);

class GvMediaCache : public QObject {
    Q_OBJECT
public:
    using Progress = std::function<void(qint64 received, qint64 total)>;
    // Downloads `url` to `path`; throws on failure. Must end soon after `cancel` fires.
    using Downloader =
        std::function<QCoro::Task<>(QString url, QString path, Progress progress, std::shared_ptr<CancelToken> cancel)>;

    static constexpr qint64 kMaxBytes = 1073741824;
    static constexpr int kMaxActive = 2;

    // Empty `dirProvider`: the application's cache folder (else the temporary one) + "/gv4_media";
    // empty `downloader`: `defaultDownloader()`.
    explicit GvMediaCache(std::function<QString()> dirProvider = {}, Downloader downloader = {},
                          QObject *parent = nullptr);
    ~GvMediaCache() override;

    // Resolves the folder once, removes ".part" leftovers and indexes the files; throws when the
    // folder cannot be listed.
    QCoro::Task<> open();
    // The cached file of `url`, marked as used; none until the file is whole.
    std::optional<QString> fileFor(const QString &url);
    void prefetch(const QStringList &urls);
    void dispose();

    static QString keyOf(const QString &url);
    static QString fileNameOf(const QString &url);
    static Downloader defaultDownloader();

    qint64 maxBytes() const { return m_maxBytes; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    bool isDisposed() const { return m_disposed; }
    int activeDownloads() const { return m_active; }
    std::optional<QString> dirPath() const { return m_dirPath; }

Q_SIGNALS:
    // The folder was opened, a download progressed by 5 % or a download ended.
    void changed();
    // A trimming pass ended (tests wait for it).
    void trimmed();

private:
    std::optional<QString> ensureDir();
    void pump();
    QCoro::Task<> download(QString url, QString name);
    QCoro::Task<> trim(QString keep);

    std::function<QString()> m_dirProvider;
    Downloader m_downloader;
    qint64 m_maxBytes = kMaxBytes;
    QSet<QString> m_known;
    QSet<QString> m_inFlight;
    QStringList m_queue;
    std::shared_ptr<CancelToken> m_cancel;
    std::optional<QString> m_dirPath;
    int m_active = 0;
    bool m_disposed = false;
};
