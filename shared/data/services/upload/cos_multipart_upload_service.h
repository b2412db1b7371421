#pragma once
// Multipart upload of one large file into the object storage, resumable.
//
// Parts of 5 MiB, at most three in flight, each read from the file just before
// it is sent and reused by its retries (2 s, then 4 s). The resume record is
// saved at initiation and after every finished part, so a pause, an exit or a
// fault loses only the parts in flight; the same file queued again (also after
// a restart) lists the stored parts and sends only the missing ones. A 404 on
// listing, on a part or on completion means the storage no longer knows the
// upload: the record is dropped and a new upload starts.

#include "shared/data/services/upload/upload_resume_store.h"
#include "shared/domain/upload/sts_credentials.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class CancelToken;
class StorageHttpClient;

class CosMultipartUploadService {
public:
    static constexpr qint64 kPartSize = 5'242'880;
    static constexpr int kLanes = 3;

    using Refresher = std::function<QCoro::Task<STSCredentials>()>;

    explicit CosMultipartUploadService(StorageHttpClient *client, int partRetryBaseMs = 2000);

    // `resumeKey`: the record's key; empty → the file's own fingerprint.
    QCoro::Task<QString> uploadLargeFile(std::shared_ptr<CancelToken> cancel, QString key, STSCredentials credentials,
                                         QString path, std::function<void(double)> onProgress, Refresher refresh,
                                         ResumeStore *store, QString resumeKey = {});
    // Aborts the record's upload at the storage (errors ignored) and drops the record.
    QCoro::Task<> abortRecord(STSCredentials credentials, ResumeRecord record, ResumeStore *store);

    QCoro::Task<QString> _initiateMultipartUpload(STSCredentials credentials, QString key);
    QCoro::Task<QMap<int, QString>> _listParts(STSCredentials credentials, QString key, QString uploadId);
    QCoro::Task<QString> _uploadPart(std::shared_ptr<CancelToken> cancel, STSCredentials credentials, QString key,
                                     QString uploadId, int partNumber, QByteArray data,
                                     std::function<void(qint64)> onSent);
    QCoro::Task<QString> _completeMultipartUpload(STSCredentials credentials, QString key, QString uploadId,
                                                  QMap<int, QString> parts);
    QCoro::Task<> _abortMultipartUpload(STSCredentials credentials, QString key, QString uploadId);
    static QByteArray _readPartData(const QString &path, qint64 offset, qint64 length);
    static std::optional<QString> _extractUploadId(const QString &xml);
    static QMap<int, QString> parsePartListing(const QString &xml, bool *truncated, std::optional<int> *nextMarker);
    static QString completionBody(const QMap<int, QString> &parts);

private:
    StorageHttpClient *m_client;
    int m_partRetryBaseMs;
};
