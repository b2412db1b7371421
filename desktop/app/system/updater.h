#pragma once
// Keeps the program current: reads the update manifest from the content host,
// decides whether a newer build is offered for the system it runs on (the
// manifest's "windows" or "linux" entry), downloads that installer or package
// (streamed to disk, its SHA-256 computed on the way) and shows the verified file
// in the file manager, from where the user starts it. Also the two shell operations
// other views use: open with the default handler, and show a file selected.

#include <QDateTime>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;
class CancelToken;
class QTimer;

struct UpdateInfo {
    QString version;
    qint64 build = 0;
    QString notes;
    QString releasedAt;
    qint64 minBuild = 0;
    std::optional<QString> url;
    std::optional<qint64> size;
    std::optional<QString> sha256;
    qint64 currentBuild = 0;

    // Body as text (JSON is decoded) or already decoded; nothing when it offers no build.
    static std::optional<UpdateInfo> parse(const QJsonValue &body, qint64 currentBuild);
    static qint64 _int(const QJsonValue &v);
    // A plain base name from the download address: query and fragment dropped,
    // percent-decoded; a name with separators, "." / "..", control characters, a
    // reserved device name or an empty one falls back to kFallbackName. Empty
    // without an address.
    QString fileName() const;
#ifdef Q_OS_WIN
    static inline const QString kFallbackName = QStringLiteral("mewstead_setup.exe");
#else
    static inline const QString kFallbackName = QStringLiteral("mewstead.deb");
#endif
    // The manifest's entry for the system the program runs on ("windows", "linux").
    static QString platformKey();
};

class Updater : public QObject {
    Q_OBJECT
public:
    static Updater &I();

    static inline const QString kChecking = QStringLiteral("checking");
    static inline const QString kDownloading = QStringLiteral("downloading");
    static inline const QString kInstalling = QStringLiteral("installing");
    static inline const QString kFailed = QStringLiteral("failed");
    static inline const QString kDigestFailure = QStringLiteral("安装包校验没通过,已停止安装。请稍后重试。");

    QCoro::Task<> init();
    void start();
    QCoro::Task<std::optional<UpdateInfo>> check(bool manual = false);
    QCoro::Task<> install(UpdateInfo info);
    void skip(const UpdateInfo &info);

    static QString manifestUrl();
    static QUrl downloadPage();
    // The folder downloads of `build` go to (private to the user).
    static QString downloadFolder(qint64 build);
    // Where the verified file of `info` ends up; always inside downloadFolder.
    static QString downloadPath(const UpdateInfo &info);

    static QCoro::Task<> openExternal(QString target);
    static QCoro::Task<> revealInFolder(QString path);
    static QString _humanNetError(const std::exception &error);

    const std::optional<UpdateInfo> &offered() const { return m_offered; }
    // A newer build that is out but not offered, because the user chose "这个版本不再提醒" for it
    // (`skip`, or a later check that kept quiet about it); none once a check offers a build or
    // finds none newer. Told with `offeredChanged`.
    const std::optional<UpdateInfo> &passedOver() const { return m_passedOver; }
    const QString &status() const { return m_status; }
    double progress() const { return m_progress; }
    const QString &error() const { return m_error; }
    const QString &label() const { return m_label; }
    const std::optional<QDateTime> &lastCheck() const { return m_lastCheck; }
    const QString &version() const { return m_version; }
    qint64 build() const { return m_build; }
    const QString &installNote() const { return m_installNote; }
    // Cancels a running download.
    void cancelDownload();

    // Where the file manager is asked over D-Bus to show a file selected (freedesktop's
    // org.freedesktop.FileManager1); replaceable in tests.
    static inline QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");
    // The platform's shell operations, replaceable in tests.
    struct Shell {
        std::function<bool(const QUrl &)> open;
        std::function<bool(const QString &)> reveal;
    };
    static void setShellForTests(std::optional<Shell> shell);
    void setVersionForTests(QString version, qint64 build);
    void resetForTests();

Q_SIGNALS:
    void offeredChanged();
    void statusChanged();
    void progressChanged();
    void errorChanged();
    void labelChanged();
    void lastCheckChanged();

private:
    Updater();
    ~Updater() override;
    ApiClient *client();
    void setOffered(std::optional<UpdateInfo> info, std::optional<UpdateInfo> passedOver = std::nullopt);
    void setStatus(const QString &status);
    void setProgress(double progress);
    void setError(const QString &error);
    QCoro::Task<QString> download(const UpdateInfo &info, QString partPath);

    std::optional<UpdateInfo> m_offered;
    std::optional<UpdateInfo> m_passedOver;
    QString m_status;
    double m_progress = 0.0;
    QString m_error;
    QString m_label;
    std::optional<QDateTime> m_lastCheck;
    QString m_version;
    qint64 m_build = 0;
    QString m_installNote;
    std::shared_ptr<CancelToken> m_cancel;
    bool m_started = false;
    bool m_proxyAttached = false;
    std::unique_ptr<ApiClient> m_client;
    QTimer *m_firstCheck = nullptr;
    QTimer *m_periodic = nullptr;
};
