#pragma once
// The object-storage HTTP client: no base address, no default headers and no
// interceptors, so neither the API token nor the merchant header can reach the
// storage. Bodies come from memory or are streamed from a file; answers are
// read as plain text; any status outside 200-299 is a TransportError carrying
// the answer; a stop through the cancellation token is a TransportError of
// kind Cancel. Connect, send and receive time-outs are emulated with timers.

#include "shared/core/net/http_types.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

struct StorageRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;         // sent when bodyFile is empty
    QString bodyFile;        // streamed from disk, never read whole
    std::shared_ptr<CancelToken> cancel;
    std::function<void(qint64 sent, qint64 total)> onSendProgress;
};

class StorageHttpClient : public QObject {
    Q_OBJECT
public:
    struct Settings {
        int connectTimeoutMs = 180'000;
        int sendTimeoutMs = 1'800'000;
        int receiveTimeoutMs = 180'000;
    };

    explicit StorageHttpClient(QObject *parent = nullptr);
    StorageHttpClient(Settings settings, QObject *parent = nullptr);
    ~StorageHttpClient() override;

    QNetworkAccessManager *manager() const { return m_manager; }
    const Settings &settings() const { return m_settings; }

    // ApiResponse::body holds the answer as text (or null when empty).
    QCoro::Task<ApiResponse> send(StorageRequest request);

    // The text of the client's own error messages begins with this name, which
    // the upload queue replaces with a friendlier word.
    static inline const QString kErrorName = QStringLiteral("TransportError");

private:
    Settings m_settings;
    QNetworkAccessManager *m_manager;
};
