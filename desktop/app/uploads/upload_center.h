#pragma once
// The process-wide upload queue and what becomes of a finished upload.
//
// Data flow: a view calls `enqueue` with a display name, a local path and a
// target. The queue runs at most three tasks at a time, oldest waiting first.
// A run fingerprints the file, takes the address from the instant-reuse cache
// when the same file (for the same merchant) was stored in the last 30 days,
// else shrinks a large photo, fetches temporary storage credentials and sends
// the file: up to 10 MiB in one signed PUT, larger files as a resumable
// multipart upload whose record lives in its own container. The address is
// cached, the target applied (a cat's photos or videos, a shot's clip, or the
// caller's callback), the task ends `done`, its completion gives the address
// and `taskDone` publishes it.
//
// Failure guarantees: every run ends one way — done, queued again for a retry
// (after 8 s, then 16 s), failed, paused or canceled — and `running` drops
// exactly once. A pause is offered only while a multipart transfer runs; it
// keeps every finished part. Once the target is being applied a cancel is
// refused, so a task is never both canceled and attached.

#include "shared/core/net/http_types.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;
class FileApiService;
class CosMultipartUploadService;
class ResumeStore;
class KvBox;
class STSCredentials;
template <typename T>
class QPromise;

enum class UploadState { queued, uploading, paused, failed, done, canceled };
const char *uploadStateName(UploadState state);

// What happens with the object address once the file is stored.
struct UploadTarget {
    QString kind = QStringLiteral("none"); // "none", "callback", "cat_photo", "cat_video", "clip"
    QJsonObject params;
    QString label = QStringLiteral("仅上传");
    std::function<QCoro::Task<>(QString url)> onDone; // "callback" only

    static UploadTarget none() { return {}; }
    static UploadTarget callback(QString label, std::function<QCoro::Task<>(QString url)> onDone);
    static UploadTarget catPhoto(qint64 catId, const QString &catName);
    static UploadTarget catVideo(qint64 catId, const QString &catName);
    static UploadTarget clip(const QString &projectId, qint64 shotNo,
                             std::optional<QJsonObject> vision = std::nullopt);
};

class UploadTask {
public:
    QString id;
    QString path;
    QString name;
    bool isVideo = false;
    qint64 size = 0;
    UploadTarget target;
    UploadState state = UploadState::queued;
    double progress = 0;
    std::optional<QString> error;
    std::optional<QString> cosUrl;
    std::optional<QString> note;
    int attempts = 0;
    double speedBps = 0;
    QList<QPair<qint64, qint64>> samples; // (monotonic ms, sent bytes)
    std::shared_ptr<CancelToken> cancelToken;
    bool pauseRequested = false;
    std::optional<QString> fingerprint;
    std::optional<qint64> nextAttemptAt; // monotonic ms
    std::function<void(double)> onProgress;

    // True while a multipart transfer of this task runs.
    bool multipartRunning = false;
    // True while the file goes in one signed request: a large photo's smaller copy
    // then offers no pause (nothing of a single request is kept).
    bool singlePutRunning = false;
    // True from the moment the target starts being applied: a cancel is refused.
    bool applyingTarget = false;
    // The resume record key of the running or last multipart transfer.
    QString resumeKey;

    qint64 sentBytes() const;
    std::optional<qint64> etaSeconds() const;
    bool hasEnded() const;
    bool isActive() const;
    bool canPause() const;

    // Completes with the object address, or fails with the failure text or "已取消"; once.
    QFuture<QString> completion() const { return m_completion; }

private:
    friend class UploadCenter;
    UploadTask();
    void complete(const QString &url);
    void failCompletion(const QString &message);

    std::shared_ptr<QPromise<QString>> m_promise;
    QFuture<QString> m_completion;
    bool m_completed = false;
};

using UploadTaskPtr = std::shared_ptr<UploadTask>;
Q_DECLARE_METATYPE(UploadTaskPtr)
using PathNamePairs = QList<QPair<QString, QString>>; // (path, file name)

class UploadCenter : public QObject {
    Q_OBJECT
public:
    // Seams for tests and tools; the program's queue uses the defaults.
    struct Options {
        // The file-service client (the factory's by default). The queue owns it.
        std::function<ApiClient *()> fileClient;
        // Folder of the resume container (the documents folder by default).
        QString resumeDirectory;
        int retryBaseMs = 8000;     // a failed run waits attempts × this
        int partRetryBaseMs = 2000; // a failed part waits attempt × this
        int notifyThrottleMs = 100;
    };

    static UploadCenter &instance();
    // A separate queue (tests: a new instance stands for a restart of the program).
    static std::unique_ptr<UploadCenter> create(Options options);
    ~UploadCenter() override;

    UploadTaskPtr enqueue(const QString &name, const QString &path, UploadTarget target = {},
                          std::function<void(double)> onProgress = {});
    QCoro::Task<QString> enqueueAndWait(QString fileName, QString localPath,
                                        std::function<void(double)> onProgress = {});
    UploadTaskPtr enqueuePrebound(const QString &name, UploadTarget target, const QString &url);

    void pause(const UploadTaskPtr &task);
    void resumeTask(const UploadTaskPtr &task);
    void retry(const UploadTaskPtr &task);
    QCoro::Task<> cancel(UploadTaskPtr task);
    void remove(const UploadTaskPtr &task);
    void clearFinished();

    // Pauses running multipart uploads (resumable later) and cancels the other
    // running ones; queued tasks stay queued and no further task starts. Returns at once.
    void pauseAllForExit();
    // The same, then completes once every running task has stopped, so that the
    // resume records of the paused ones are written (the exit guard awaits it).
    QCoro::Task<> pauseAllForExitAndSettle(int timeoutMs = 5000);

    QCoro::Task<int> pendingResumeCount();

    int activeCount() const;
    bool hasActive() const;
    int pausedCount() const;
    int failedCount() const;
    double aggregateProgress() const;
    const QList<UploadTaskPtr> &tasks() const { return m_tasks; }

    // Targets and cat media updates.
    QCoro::Task<> _applyTarget(UploadTaskPtr task);
    QCoro::Task<bool> addCatPhoto(qint64 catId, QString url);
    QCoro::Task<bool> addCatVideo(qint64 catId, QJsonObject video);
    QCoro::Task<int> addCatMediaBatch(qint64 catId, QStringList photos, QList<QJsonObject> videos);
    QCoro::Task<bool> addCatGenePhoto(qint64 catId, QString url);
    QCoro::Task<> removeCatGenePhoto(qint64 catId, QString url);
    QCoro::Task<> replaceCatGenePhotos(qint64 catId, QStringList urls);
    QCoro::Task<> replaceCatVideos(qint64 catId, QList<QJsonObject> videos);
    // Runs `operation` under the cat's lock, after the cat's media updates queued
    // before it (for updates that read the record and write a list themselves).
    QCoro::Task<> withCatLock(qint64 catId, std::function<QCoro::Task<>()> operation);
    QCoro::Task<QPair<int, int>> enqueueForCat(qint64 catId, QString catName, PathNamePairs pairs);
    static QCoro::Task<PathNamePairs> expandDroppedPaths(PathNamePairs pairs);
    static constexpr int kDropLimit = 500;

    // Readers of a cat's stored media lists. Absent, null, "", "null" and "[]"
    // are empty; a value that is not a list (or text that does not decode to
    // one) throws, so that an update never overwrites a list it could not read.
    static QStringList _decodeMediaUrls(const QJsonValue &value);
    static QList<QJsonObject> _decodeMediaList(const QJsonValue &value);

    // Exposed for the transfer list and tests.
    static QString _shortErr(const QString &text);
    static QString objectKeyExtension(const QString &name);

    FileApiService *fileApi();
    CosMultipartUploadService *multipart();
    ResumeStore *resumeStore() const { return m_resume.get(); }

Q_SIGNALS:
    void changed();
    // Every task that reaches `done`, once, after its target has been applied (queued delivery).
    void taskDone(UploadTaskPtr task);

private:
    explicit UploadCenter(Options options, QObject *parent = nullptr);

    void _notify(bool force = false);
    void _pump();
    // Sets the retry timer for the earliest waiting retry, or stops it when none waits.
    void _armRetry();
    QCoro::Task<> _run(UploadTaskPtr task);
    QCoro::Task<> _transfer(UploadTaskPtr task);
    void _failRun(const UploadTaskPtr &task, std::exception_ptr error);
    void _progress(const UploadTaskPtr &task, double value);
    void _sample(const UploadTaskPtr &task);
    QCoro::Task<STSCredentials> _sts();
    std::optional<qint64> _merchantId() const;
    QString _scopedKey(const QString &fingerprint) const;
    QString _makeObjectKey(const QString &sentName);
    std::optional<QString> _quickLookup(const QString &key);
    void _quickSave(const QString &key, const QString &url);
    KvBox *_quickBox();
    template <typename T>
    QCoro::Task<T> _withCatLock(qint64 catId, std::function<QCoro::Task<T>()> operation);
    static QCoro::Task<> _postVideos(qint64 catId, QList<QJsonObject> videos);

    Options m_options;
    QList<UploadTaskPtr> m_tasks;
    std::unique_ptr<ResumeStore> m_resume;
    std::unique_ptr<ApiClient> m_fileClient;
    std::unique_ptr<FileApiService> m_fileApi;
    std::unique_ptr<CosMultipartUploadService> m_multipart;
    int m_running = 0;
    QTimer *m_retryTimer = nullptr;
    bool m_closing = false;
    bool m_exiting = false;
    qint64 m_lastNotify = std::numeric_limits<qint64>::min() / 2;
    QHash<qint64, QFuture<void>> m_catLocks;
};

// Static facade over the one queue: an upload-only task whose address is awaited.
struct CosUploader {
    static QCoro::Task<QString> upload(QString fileName, QString localPath,
                                       std::function<void(double)> onProgress = {});
};

// The cover address of an uploaded video (the storage's snapshot query).
QString videoCoverUrl(const QString &url);

// Formatting for the upload views.
QString extOf(const QString &name);
QString fmtBytes(qint64 bytes);
QString fmtEta(std::optional<qint64> seconds);
