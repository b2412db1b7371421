#pragma once
// The file-service client: temporary object-storage credentials from
// "/api/filems/sts", and one signed PUT of a local file into the object
// storage (COS XML API, "q-sign-algorithm" request signature with HMAC-SHA1).
//
// The storage endpoint is built from the object-storage setting (Hosts::ossHost),
// never from a service answer: the credentials' bucket and region only complete
// its virtual host name, and must be plain host labels. A loopback setting (tests,
// the stand-in) is used as the endpoint as it is. The signed host is the Host
// header actually sent, with the port when it is not the scheme's default.
//
// Nothing of the credentials, the credentials answer or a signature is logged.

#include "shared/data/services/upload/storage_http_client.h"
#include "shared/domain/upload/sts_credentials.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

class FileApiService {
public:
    // `fileClient` stays the caller's.
    explicit FileApiService(ApiClient *fileClient);
    ~FileApiService();

    ApiClient *fileClient() const { return m_fileClient; }
    StorageHttpClient *storageClient() const { return m_storage.get(); }

    QCoro::Task<STSCredentials> getStsCredentials(std::optional<QString> merchantId = std::nullopt);
    QCoro::Task<QString> uploadToCOS(std::shared_ptr<CancelToken> cancel, QString key, STSCredentials credentials,
                                     QString fileName, QString path,
                                     std::function<void(double)> onProgress = {});

    // Authorization of a PUT of `key` without parameters.
    static QString _buildCOSAuthHeader(const QString &bucket, const STSCredentials &credentials, const QString &key,
                                       const QString &region);
    // The signature procedure; `nowSeconds` defaults to the process clock.
    static QString buildAuthorization(const STSCredentials &credentials, const QString &method, const QString &key,
                                      const QString &params, const QString &host,
                                      std::optional<qint64> nowSeconds = std::nullopt);
    static QString _getContentType(const QString &fileName);
    static QString hmacSha1Hex(const QByteArray &key, const QByteArray &message);

    // The bucket endpoint (no trailing "/"); throws when bucket or region is no host label.
    static QUrl bucketEndpoint(const STSCredentials &credentials);
    // The Host header value of an address: host, plus ":port" when not the default.
    static QString signedHost(const QUrl &url);
    // Endpoint + key (+ "?" + query).
    static QUrl objectUrl(const STSCredentials &credentials, const QString &key, const QString &query = {});

private:
    ApiClient *m_fileClient;
    std::unique_ptr<StorageHttpClient> m_storage;
};

// Text form of a caught error: "Exception: " + message for a plain failure.
QString uploadErrorText(const std::exception &error);
QString uploadErrorText(std::exception_ptr error);
