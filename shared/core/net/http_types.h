#pragma once
// Requests, answers and transport errors of the API clients.

#include "shared/core/net/errors.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <utility>

class QJsonObject;

// Header list with case-insensitive names; keeps the order they were set in.
class HttpHeaders {
public:
    void set(const QByteArray &name, const QByteArray &value);
    void remove(const QByteArray &name);
    bool has(const QByteArray &name) const;
    QByteArray value(const QByteArray &name) const;
    const QList<std::pair<QByteArray, QByteArray>> &items() const { return m_items; }

private:
    QList<std::pair<QByteArray, QByteArray>> m_items;
};

// A value from a service answer (a token, a credential) may go into a request header only
// when this holds: no control character that could end the header line or start another.
bool fitsInHeader(QStringView value);

// Cancels requests that hold it; one token may serve several requests.
class CancelToken : public QObject {
    Q_OBJECT
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }
Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

using QueryList = QList<std::pair<QString, QString>>;
// Query parameters from a JSON map: values in their text form, in key order.
QueryList queryFrom(const QJsonObject &map);

struct ApiRequest {
    QByteArray method = "GET";
    QString path;          // as the caller gave it: relative to the base, or absolute
    QueryList query;
    HttpHeaders headers;
    std::optional<QJsonValue> body; // sent as JSON
    QByteArray rawBody;             // sent as is when no JSON body is given
    QVariantMap extra;
    int receiveTimeoutMs = 0; // 0: the client's
    std::shared_ptr<CancelToken> cancel;
    // A 2xx answer's body is left as it came (`raw`; `body` stays null): the caller decodes a big
    // one off the window's thread. Other answers are decoded as always, for the error stages.
    bool rawAnswer = false;

    // Filled by the client before the request stages run.
    QUrl url;
    bool trustedOrigin = false; // the API (or web-host) origin: credentials may go there
};

struct ApiResponse {
    int status = 0;
    HttpHeaders headers;
    QJsonValue body; // decoded JSON, or the text when the body is not JSON, or null when empty
    QByteArray raw;
};

enum class TransportKind {
    ConnectionTimeout,
    SendTimeout,
    ReceiveTimeout,
    BadCertificate,
    BadResponse,
    Cancel,
    ConnectionError,
    Unknown,
};
const char *transportKindName(TransportKind kind);

class TransportError : public std::exception {
public:
    TransportError(TransportKind kind, ApiRequest request, std::optional<ApiResponse> response, QString message,
                   std::shared_ptr<AppError> wrapped = {});

    TransportKind kind() const { return m_kind; }
    const ApiRequest &request() const { return m_request; }
    const std::optional<ApiResponse> &response() const { return m_response; }
    std::optional<int> status() const;
    const QString &message() const { return m_message; }
    const std::shared_ptr<AppError> &wrapped() const { return m_wrapped; }
    void setWrapped(std::shared_ptr<AppError> e);
    void setMessage(QString m);
    // The wrapped error's message, else the own message.
    QString text() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    TransportKind m_kind;
    ApiRequest m_request;
    std::optional<ApiResponse> m_response;
    QString m_message;
    std::shared_ptr<AppError> m_wrapped;
    QByteArray m_what;
};
