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
class OverviewApiService;
class CatApiService;
class CatDietApiService;
class AgentApiService;
class OutputApiService;
class TemplateApiService;
class MediaExportApiService;
class GrowthVideoApiService;

// The outcome of a login. A refused login carries the service's code and
// message; "ACCOUNT_DELETED_RECOVERABLE" with canRecover offers the recovery.
struct LoginResult {
    bool success = false;
    QString code;
    QString message;
    qint64 deletedDays = 0;
    bool canRecover = false;
};

class Backend {
public:
    static QCoro::Task<> init();

    static ApiClient *client();
    static OverviewApiService *overview();
    static CatApiService *cats();
    static MediaExportApiService *media();
    static GrowthVideoApiService *growth();
    static CatDietApiService *diet();
    static AgentApiService *agent();
    static OutputApiService *outputs();
    static TemplateApiService *templates();

    static bool ready();
    static bool readOnly();
    static void setReadOnly(bool on);

    static void setOnSessionExpired(std::function<void()> handler);

    static QCoro::Task<QJsonObject> obj(QString path, QJsonObject query = {});
    static QCoro::Task<QList<QJsonObject>> list(QString path, QJsonObject query = {});
    static QCoro::Task<QJsonObject> post(QString path, std::optional<QJsonValue> body = std::nullopt);
    static QCoro::Task<QJsonObject> put(QString path, std::optional<QJsonValue> body = std::nullopt);
    static QCoro::Task<> del(QString path, std::optional<QJsonValue> body = std::nullopt);
    // PUT of a JSON text the caller wrote (a body whose number forms matter, such
    // as a real written "1200.0"); answers and refusals as `put`.
    static QCoro::Task<QJsonObject> putJsonText(QString path, QByteArray json);
    // POST of a JSON text the caller wrote; as `putJsonText`.
    static QCoro::Task<QJsonObject> postJsonText(QString path, QByteArray json);

    static QString humanError(const std::exception_ptr &error);
    static QString humanError(const std::exception &error);
    static bool isNetworkError(const std::exception &error);
    static bool hasToken();
    static std::optional<qint64> currentMerchantId();

    // Session, login and merchants (backend_session.cpp). These send directly,
    // not through post/put: a read-only account may still log in and switch.
    static QCoro::Task<LoginResult> login(QString phone, QString password);
    static QCoro::Task<LoginResult> codeLogin(QString phone, QString code);
    // Logs in with a token issued elsewhere (a confirmed QR login).
    static QCoro::Task<LoginResult> acceptIssuedToken(QString accessToken, QString tokenType);
    static QCoro::Task<> sendSmsCode(QString phone);
    static QCoro::Task<> recoverAccount(QString phone, QString newPassword);
    static QCoro::Task<QJsonObject> qrLoginCreate(QString device, QString platform);
    static QCoro::Task<QJsonObject> qrLoginStatus(QString sessionId, QString secret);
    // The current user, or nothing; never fails. A 401 or 403 forgets the session.
    static QCoro::Task<std::optional<QJsonObject>> refreshCurrentUser();
    // Stores the service's current merchant id when it gives one; never fails.
    static QCoro::Task<> refreshCurrentMerchant();
    static QCoro::Task<QList<QJsonObject>> merchants();
    static QCoro::Task<> switchMerchant(qint64 merchantId);
    // Posts the creation form as the JSON text the caller wrote (its key order is kept).
    static QCoro::Task<QJsonObject> createMerchant(QByteArray json);
    // The merchant map (empty on 404 or a malformed answer); keeps its facts.
    static QCoro::Task<QJsonObject> getMerchant();
    static QCoro::Task<> setMerchantType(QJsonObject form);
    // Never fails: a failed or incomplete answer is filled from the built-in table.
    static QCoro::Task<QJsonObject> merchantTypesEnum();
    static QJsonObject builtInMerchantTypes();
    static QCoro::Task<QList<QJsonObject>> breedStandards();
    static bool merchantMissing(const QJsonObject &merchant);
    static bool merchantNeedsTypeCompletion(const QJsonObject &merchant);
    static void logout();
    // The login step shared by the three logins.
    static QCoro::Task<LoginResult> _consumeAppLogin(QJsonValue body);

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
    // What init sets once the services are up (tests that adopt a client say it themselves).
    static void setReadyForTests(bool on);
};
