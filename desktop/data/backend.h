#pragma once
// The one static facade through which the program talks to the admin API.
//
// `init` brings the core services up in a fixed order; `obj`, `list`, `post`,
// `put` and `del` send through the shared main client with fixed unwrapping
// rules; writes are refused for read-only accounts before anything is sent;
// every failed call passes the facade's error stage, which triggers the
// session-expired handling (at most once per 3 s) and reports a usage event.

#include "shared/core/net/http_types.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;
class MediaExportApiService;
class GrowthVideoApiService;

class Backend {
public:
    static QCoro::Task<> init();

    static ApiClient *client();
    static MediaExportApiService *media();
    static GrowthVideoApiService *growth();

    static bool ready();
    static bool readOnly();
    static void setReadOnly(bool on);

    static void setOnSessionExpired(std::function<void()> handler);

    static QCoro::Task<QJsonObject> obj(QString path, QJsonObject query = {});
    static QCoro::Task<QList<QJsonObject>> list(QString path, QJsonObject query = {});
    static QCoro::Task<QJsonObject> post(QString path, std::optional<QJsonValue> body = std::nullopt);
    static QCoro::Task<QJsonObject> put(QString path, std::optional<QJsonValue> body = std::nullopt);
    static QCoro::Task<> del(QString path, std::optional<QJsonValue> body = std::nullopt);

    static QString humanError(const std::exception_ptr &error);
    static QString humanError(const std::exception &error);
    static bool isNetworkError(const std::exception &error);
    static bool hasToken();
    static std::optional<qint64> currentMerchantId();

    // Session, login and merchants (backend_session.cpp).
    static void logout();

    // Kept by getMerchant.
    static std::optional<QString> merchantType();
    static std::optional<qint64> targetSpecies();
    static void setMerchantFacts(std::optional<QString> type, std::optional<qint64> species);

    // The facade's error stage.
    static void _maybeUnauthorized(const TransportError &error);
    static void _trackApiError(const TransportError &error);

    // Sets up the facade on a client built elsewhere (tests point it at loopback);
    // init does the same with the client it makes.
    static void adoptClient(ApiClient *client);
    static void resetForTests();
};
