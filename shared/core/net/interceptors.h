#pragma once
// The stages of the API clients' chains and the client factory.
//
// Main client: [facade stage, put first by Backend::init] user agent, auth,
// preview, logger, error mapper. File-service client: user agent, auth,
// file-service logger, error mapper.

#include "shared/core/net/interceptor.h"

#include <QJsonObject>
#include <optional>

class ApiClient;

class UserAgentInterceptor : public Interceptor {
public:
    void onRequest(ApiRequest &request) override;
};

// Sends the stored token and takes up a refreshed one from "new-token".
class AuthInterceptor : public Interceptor {
public:
    void onRequest(ApiRequest &request) override;
    void onResponse(ApiResponse &response, const ApiRequest &request) override;
};

class PreviewAsInterceptor : public Interceptor {
public:
    void onRequest(ApiRequest &request) override;
};

// Writes nothing: request lines would carry tokens and signed addresses.
class LoggerInterceptor : public Interceptor {};
// Writes the method, the path and the status of each file-service call; never a
// query, a header or a body (the credentials answer stays out of the log).
class FileServiceLoggerInterceptor : public Interceptor {
public:
    void onResponse(ApiResponse &response, const ApiRequest &request) override;
    void onError(TransportError &error) override;
};

class ErrorInterceptor : public Interceptor {
public:
    void onError(TransportError &error) override;
};

class ApiClientFactory {
public:
    static ApiClient *createClient(QObject *parent = nullptr);
    static ApiClient *createFileServiceClient(QObject *parent = nullptr);
    static QString getUserAgent();
    // The system the program runs on, as the plain user agent and the diagnosis report name it.
    static QString platformName();
    static QString getDetailedUserAgent();
    static void resetForTests();
};

class DeviceIdHolder {
public:
    static std::optional<QString> get();
    static void resetForTests();
};

// No one previews as another admin in this program; kept for the request stage.
class PreviewModeState {
public:
    static std::optional<qint64> adminId() { return std::nullopt; }
};

QString permissionDeniedText(const QJsonValue &body);

class PermissionDeniedHandler {
public:
    static void notify();
    // Monotonic time of the last notice, or nothing.
    static std::optional<qint64> lastNoticeMs();
    static void resetForTests();
};
