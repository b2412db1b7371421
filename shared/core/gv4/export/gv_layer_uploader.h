#pragma once
// Putting rendered layer and cover images into object storage: each object is
// named by the SHA-1 of its bytes under the merchant's growth-layer folder, so
// identical images go up once per run of the program. Temporary storage
// credentials are fetched once and renewed together by concurrent uploads.

#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/domain/upload/sts_credentials.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CancelToken;
class FileApiService;

struct GvUploadIdentity {
    std::optional<QString> adminId;
    std::optional<QString> merchantId;
};

// A bad argument: "<name>: <text> (<value>)".
class GvArgumentError : public AppError {
public:
    GvArgumentError(QString name, QString text, QString value);
    const QString &name() const { return m_name; }
    const QString &value() const { return m_value; }

private:
    QString m_name;
    QString m_value;
};

// The storage the credentials name is none of ours: nothing goes up. Its message names the
// host: "图层存储 <host> 不在出片认的主机里".
class GvLayerHostRefused : public StateError {
public:
    explicit GvLayerHostRefused(const QString &host);
};

// The cancellation error of a token, as the HTTP clients throw it.
[[noreturn]] void gvThrowCancelled();
void gvThrowIfCancelled(const std::shared_ptr<CancelToken> &cancel);

class GvStsLayerUploader {
public:
    using Identity = std::function<QCoro::Task<GvUploadIdentity>()>;

    // `files` stays the caller's; `tempDir` defaults to the platform's temporary folder.
    GvStsLayerUploader(FileApiService *files, Identity identity, std::function<QString()> tempDir = {});

    // The public address of the stored object. The caller gives the SHA-1 of `bytes`.
    QCoro::Task<QString> upload(QByteArray bytes, std::shared_ptr<CancelToken> cancel, QString ext, QString sha1);

    static QString cosKeyOf(const std::optional<QString> &adminId, const QString &ext, const QString &merchantId,
                            const QString &sha1);
    static std::optional<QString> extOf(const QString &ext);
    // Where the object `key` is read once stored: under the credentials' content address when
    // that has the origin of a host the program is pointed at (`Hosts::isConfigured`), else
    // under the bucket the file service puts it in (formed from the configured storage
    // endpoint); `GvLayerHostRefused` when neither is.
    static QString urlOf(const STSCredentials &credentials, const QString &key);

    // The process-wide memo of finished uploads (key → address), for tests.
    static qsizetype doneCount();

private:
    QCoro::Task<STSCredentials> credentials(QString merchantId);
    QCoro::Task<QString> put(QByteArray bytes, std::shared_ptr<CancelToken> cancel, QString key, QString merchantId);

    FileApiService *m_files;
    Identity m_identity;
    std::function<QString()> m_tempDir;
    std::shared_ptr<async::Shared<STSCredentials>> m_credentials;
    QString m_credentialsMerchant;
};

// Runs `job` over `items`, `workers` at a time, in list order. Once a job has
// failed no further item starts; the running ones are awaited and the first
// error is thrown. A `stop` answering true ends the pool without an error.
template <typename T>
QCoro::Task<> gvRunPool(QList<T> items, int workers, std::function<QCoro::Task<>(T)> job,
                        std::function<bool()> stop = {});
