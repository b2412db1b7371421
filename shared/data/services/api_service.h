#pragma once
// Base of the API service classes: the client a service sends with, the four
// verbs without unwrapping, and the one rule by which answers are accepted.

#include "shared/core/net/http_types.h"

#include <QJsonValue>
#include <functional>
#include <qcoro/qcorotask.h>

class ApiClient;

struct RequestOptions {
    HttpHeaders headers;
    int receiveTimeoutMs = 0;
};

class ApiService {
public:
    explicit ApiService(ApiClient *client) : m_client(client) {}
    virtual ~ApiService() = default;

    ApiClient *client() const { return m_client; }

    QCoro::Task<ApiResponse> get(QString path, QueryList queryParameters = {}) const;
    QCoro::Task<ApiResponse> post(QString path, std::optional<QJsonValue> data = std::nullopt,
                                  RequestOptions options = {}) const;
    QCoro::Task<ApiResponse> put(QString path, std::optional<QJsonValue> data = std::nullopt) const;
    QCoro::Task<ApiResponse> deleteRequest(QString path) const;
    // Any request as built by the caller (raw bodies, own time-outs).
    QCoro::Task<ApiResponse> send(ApiRequest request) const;

    // Writes of a read-only account are refused before anything is sent: the
    // program's start installs the check; without one every account may write.
    static void setReadOnlyCheck(std::function<bool()> check);
    // Throws ReadOnlyException for a read-only account.
    static void requireWritable();

    // Status must be exactly 200; the payload is the body's "data" whenever a map
    // body has that key, else the whole body.
    static QJsonValue payloadOf(const ApiResponse &response);
    template <typename Convert>
    static auto handleApiResponse(const ApiResponse &response, Convert &&convert)
    {
        return convert(payloadOf(response));
    }

private:
    ApiClient *m_client;
};

// Local services the program start ensures once, without waiting.
class LocalServices {
public:
    static QCoro::Task<QStringList> ensureAll();
};
