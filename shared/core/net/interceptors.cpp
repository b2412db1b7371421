/*
 * Implements the stages that dress a request, take in its answer and turn failures into texts for
 * the user, and the factory that chains them. On the way out the stages add the user agent, device
 * id and token; on the way back a renewed token is stored, and a failure is wrapped last, after
 * the logger has seen it. The stages hold no state of their own: the token lives in
 * StorageService, while the user agent, the device id and the time of the last permission notice
 * sit in function-level statics shared by both clients.
 */
#include "shared/core/net/interceptors.h"

#include "shared/core/config/hosts.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/app_logger.h"
#include "shared/core/net/system_proxy.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/time/clock.h"
#include "shared/l10n/text_language.h"

#include <QJsonArray>
#include <QRandomGenerator>

// The platform the plain user agent names: the one the program runs on.
#if defined(Q_OS_WIN)
#define MEWSTEAD_UA_PLATFORM "windows"
#elif defined(Q_OS_MACOS)
#define MEWSTEAD_UA_PLATFORM "macos"
#else
#define MEWSTEAD_UA_PLATFORM "linux"
#endif

namespace {
// Handed out by reference, so callers fill and reset the cache through this call; empty means not
// worked out yet.
std::optional<QString> &cachedUserAgent()
{
    static std::optional<QString> ua;
    return ua;
}
std::optional<QString> &cachedDeviceId()
{
    static std::optional<QString> id;
    return id;
}
std::optional<qint64> &lastPermissionNotice()
{
    static std::optional<qint64> t;
    return t;
}

// A missing setting counts as not accepted.
bool privacyAccepted()
{
    return StorageService::readBool(StorageService::kPrivacyAccepted).value_or(false);
}

// Finds the words to show in an error body: an object's "message", a plain string as it is, or an
// array's items joined, so ["a","b"] gives "a, b". Null, numbers and booleans get the general
// text.
QString bodyMessage(const QJsonValue &body)
{
    if (body.isObject()) {
        // A "message" of null is none: its text form ("null") is no words for a merchant.
        const QJsonValue message = body.toObject().value(QStringLiteral("message"));
        return message.isUndefined() || message.isNull() ? QStringLiteral("请求失败") : json::textForm(message);
    }
    if (body.isString())
        return body.toString();
    if (body.isArray()) {
        QStringList parts;
        for (const QJsonValue &v : body.toArray())
            parts << json::textForm(v);
        return parts.join(QStringLiteral(", "));
    }
    return QStringLiteral("请求失败");
}

// Only the address is set; the three time-outs keep their defaults of 10 seconds.
ApiClient::Settings clientSettings()
{
    ApiClient::Settings s;
    s.baseUrl = Hosts::apiBase();
    return s;
}
} // namespace

QString ApiClientFactory::platformName()
{
    return QStringLiteral(MEWSTEAD_UA_PLATFORM);
}

// The first call decides the text, and later calls repeat it. Before consent it names the
// platform, as in "Mewstead/<version> (linux)". Consent given after that changes nothing here
// until getDetailedUserAgent is called or the cache is reset.
QString ApiClientFactory::getUserAgent()
{
    if (cachedUserAgent())
        return *cachedUserAgent();
    if (privacyAccepted())
        return getDetailedUserAgent();
    cachedUserAgent() = QStringLiteral("Mewstead/" MEWSTEAD_VERSION " (") + platformName() + u')';
    AppLogger::i(QStringLiteral("User-Agent: ") + *cachedUserAgent());
    return *cachedUserAgent();
}

// Overwrites the cached text without looking at it, so the requests that follow carry the new one.
QString ApiClientFactory::getDetailedUserAgent()
{
    cachedUserAgent() = QStringLiteral("Mewstead/" MEWSTEAD_VERSION);
    AppLogger::i(QStringLiteral("✅ User-Agent 已初始化（含设备信息）: ") + *cachedUserAgent());
    return *cachedUserAgent();
}

std::optional<QString> DeviceIdHolder::get()
{
    if (cachedDeviceId())
        return cachedDeviceId();
    // Nothing is cached on this way out, so the first call after consent still gets an id.
    if (!privacyAccepted())
        return std::nullopt;
    QString id = StorageService::readString(StorageService::kDeviceId).value_or(QString());
    // A missing or too short stored id is replaced. The 16 random bytes become 32 hex digits,
    // which pass this test on the next start.
    if (id.size() < 16) {
        QByteArray bytes(16, Qt::Uninitialized);
        QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
        id = QString::fromLatin1(bytes.toHex());
        StorageService::write(StorageService::kDeviceId, id);
    }
    cachedDeviceId() = id;
    return id;
}

void DeviceIdHolder::resetForTests()
{
    cachedDeviceId().reset();
}

// Clears the caches only. A device id already in storage is read again afterwards.
void ApiClientFactory::resetForTests()
{
    cachedUserAgent().reset();
    DeviceIdHolder::resetForTests();
}

void UserAgentInterceptor::onRequest(ApiRequest &request)
{
    request.headers.set("User-Agent", ApiClientFactory::getUserAgent().toUtf8());
    // The user agent goes to any address, the device id to trusted origins only.
    if (!request.trustedOrigin)
        return;
    if (const auto id = DeviceIdHolder::get())
        request.headers.set("X-Device-Id", id->toUtf8());
}

void AuthInterceptor::onRequest(ApiRequest &request)
{
    // Credentials go to the service's own origins only.
    if (!request.trustedOrigin)
        return;
    // Read from storage for each request, so a token renewed or cleared meanwhile takes effect at
    // once. It is sent exactly as stored, with no scheme word put before it.
    const auto token = StorageService::getToken();
    if (token && !token->isEmpty())
        request.headers.set("Authorization", token->toUtf8());
}

void AuthInterceptor::onResponse(ApiResponse &response, const ApiRequest &request)
{
    // Another origin must not be able to replace the session's token through its answer.
    if (!request.trustedOrigin)
        return;
    const QByteArray fresh = response.headers.value("new-token");
    if (fresh.isEmpty())
        return;
    const QString token = QString::fromUtf8(fresh);
    // The token goes into every later request's header: one that could break the
    // header line is refused, and the stored one stays.
    if (!fitsInHeader(token)) {
        AppLogger::w(QStringLiteral("new-token refused: it holds control characters"));
        return;
    }
    StorageService::setToken(token);
}

void PreviewAsInterceptor::onRequest(ApiRequest &request)
{
    // adminId gives nothing at present, so no header is added.
    if (const auto id = PreviewModeState::adminId())
        request.headers.set("X-Preview-As", QByteArray::number(*id));
}

// Unlike the main client's logger, which writes nothing, this one writes one console line per
// file-service answer: an upload fails far from the view that asked for it, and the line is what
// names the request in a support session's log. Nobody but the console sees it.
void FileServiceLoggerInterceptor::onResponse(ApiResponse &response, const ApiRequest &request)
{
    AppLogger::i(QStringLiteral("📁 ") + QString::fromLatin1(request.method) + u' ' + request.url.path() + u' ' +
                 QString::number(response.status));
}

void FileServiceLoggerInterceptor::onError(TransportError &error)
{
    // Without an answer there is no status, and the line ends in the kind instead, such as
    // "receiveTimeout".
    const auto status = error.status();
    AppLogger::w(QStringLiteral("📁 ") + QString::fromLatin1(error.request().method) + u' ' +
                 error.request().url.path() + u' ' +
                 (status ? QString::number(*status) : QString::fromLatin1(transportKindName(error.kind()))));
}

// Picks a typed exception and a user text by the kind of failure and, for an answered request, by
// its status. It runs last in both chains, so the stages before it still see the transport's own
// message.
void ErrorInterceptor::onError(TransportError &error)
{
    std::shared_ptr<AppException> mapped;
    switch (error.kind()) {
    case TransportKind::ConnectionTimeout:
    case TransportKind::SendTimeout:
    case TransportKind::ReceiveTimeout:
        mapped = std::make_shared<NetworkException>(QStringLiteral("网络连接超时，请检查网络设置"));
        break;
    case TransportKind::BadCertificate:
    case TransportKind::ConnectionError:
        mapped = std::make_shared<NetworkException>(QStringLiteral("未知错误"));
        break;
    case TransportKind::Cancel:
        mapped = std::make_shared<NetworkException>(QStringLiteral("请求已取消"));
        break;
    case TransportKind::Unknown: {
        const QString m = error.message();
        if (m.contains(QLatin1String("SocketException")))
            mapped = std::make_shared<NetworkException>(QStringLiteral("网络连接失败，请检查网络设置"));
        else if (!m.isEmpty())
            mapped = std::make_shared<NetworkException>(QStringLiteral("未知错误：") + m);
        else
            mapped = std::make_shared<NetworkException>(QStringLiteral("未知错误"));
        break;
    }
    case TransportKind::BadResponse: {
        // An error without a status becomes 0 and ends in the last branch, where a null body gives
        // the general text.
        const int status = error.status().value_or(0);
        const QJsonValue body = error.response() ? error.response()->body : QJsonValue();
        if (status == 401) {
            mapped = std::make_shared<AuthException>(QStringLiteral("登录已过期，请重新登录"));
            // Only the service's own origins speak for the session: a 401 from any
            // other address (which got no token) says nothing about it.
            if (error.request().trustedOrigin)
                StorageService::clearToken();
        } else if (status == 403) {
            // A 403 carries a role message only when the body names one of these two codes; any
            // other 403, with or without a JSON object, gets the plain text.
            const QString code = body.isObject() ? json::textForm(body.toObject().value(QStringLiteral("code"))) : QString();
            if (body.isObject() && (code == QLatin1String("PERMISSION_DENIED") || code == QLatin1String("PREVIEW_READ_ONLY"))) {
                mapped = std::make_shared<PermissionDeniedException>(permissionDeniedText(body));
                PermissionDeniedHandler::notify();
            } else {
                mapped = std::make_shared<AuthException>(QStringLiteral("没有权限访问该资源"));
            }
        } else if (status == 404) {
            mapped = std::make_shared<NetworkException>(QStringLiteral("请求的资源不存在"));
        } else if (status == 422) {
            mapped = std::make_shared<ValidationException>(bodyMessage(body));
        } else if (status == 500) {
            mapped = std::make_shared<ServerException>(QStringLiteral("服务器内部错误"));
        } else {
            mapped = std::make_shared<NetworkException>(bodyMessage(body));
        }
        break;
    }
    }
    // Kind, request and response are carried over, so callers can still read the status. The own
    // message is left empty because text() prefers the wrapped one.
    error = TransportError(error.kind(), error.request(), error.response(), QString(), mapped);
}

// Builds the refusal text in the active language from the body's "code" and "need". In English, a
// need of "publish" gives "Your role can't do this; it needs Sales. Ask the owner to change your
// role."
QString permissionDeniedText(const QJsonValue &body)
{
    const QJsonObject o = body.toObject();
    const QString code = json::textForm(o.value(QStringLiteral("code")));
    // Checked first: in a preview the reason is the mode, so "need" plays no part.
    if (code == QLatin1String("PREVIEW_READ_ONLY"))
        return QString::fromUtf16(pick3(u"预览中只能看，不能修改", u"預覽中只能看，不能修改", u"Preview is view-only"));
    const QString need = o.contains(QStringLiteral("need")) ? json::textForm(o.value(QStringLiteral("need"))) : QString();
    // Stays null when "need" is absent or not listed, which leads on to the service's own message
    // below.
    const char16_t *role = nullptr;
    if (need == QLatin1String("care") || need == QLatin1String("cat_edit"))
        role = pick3(u"饲养员", u"飼養員", u"Caretaker");
    else if (need == QLatin1String("customers") || need == QLatin1String("reception"))
        role = pick3(u"接待或销售", u"接待或銷售", u"Reception or Sales");
    else if (need == QLatin1String("sales") || need == QLatin1String("publish"))
        role = pick3(u"销售", u"銷售", u"Sales");
    else if (need == QLatin1String("manage"))
        role = pick3(u"管理员", u"管理員", u"Manager");
    // This need gets a whole sentence of its own, since the texts below tell the user to ask the
    // owner for another role.
    if (need == QLatin1String("team"))
        return QString::fromUtf16(pick3(u"只有主理人可以做这件事", u"只有主理人可以做這件事", u"Only the owner can do this"));
    if (role) {
        const QString r = QString::fromUtf16(role);
        // Each language has its full sentence around the role name. Simplified leaves the switch
        // and uses the return after it.
        switch (activeTextLanguage()) {
        case TextLanguage::Traditional:
            return QStringLiteral("你的身分不能做這件事，需要「") + r + QStringLiteral("」。可以請主理人調整。");
        case TextLanguage::English:
            return QStringLiteral("Your role can't do this; it needs ") + r +
                   QStringLiteral(". Ask the owner to change your role.");
        case TextLanguage::Simplified:
            break;
        }
        return QStringLiteral("你的身份不能做这件事，需要「") + r + QStringLiteral("」。可以请主理人调整。");
    }
    if (const QJsonValue message = o.value(QStringLiteral("message")); !message.isUndefined() && !message.isNull())
        return json::textForm(message);
    return QStringLiteral("没有权限");
}

void PermissionDeniedHandler::notify()
{
    // Calls within 2000 ms of the recorded notice are dropped and do not extend the wait. With
    // calls at 1000, 2500 and 3100, the second is dropped (1500 ms) and the third recorded (2100
    // ms). The monotonic clock keeps this right when the system time is changed.
    const qint64 now = Clock::instance().monotonicMs();
    if (!lastPermissionNotice() || now - *lastPermissionNotice() >= 2000)
        lastPermissionNotice() = now;
}

std::optional<qint64> PermissionDeniedHandler::lastNoticeMs()
{
    return lastPermissionNotice();
}

void PermissionDeniedHandler::resetForTests()
{
    lastPermissionNotice().reset();
}

// The order of adding is the order of running, for requests, answers and errors alike. The error
// mapper must stay last, or later stages would get the wrapped error with its message emptied.
// Without a parent, the caller has to delete the client.
ApiClient *ApiClientFactory::createClient(QObject *parent)
{
    auto *client = new ApiClient(clientSettings(), parent);
    client->addTrustedOrigin(Hosts::webHost());
    client->addInterceptor(std::make_shared<UserAgentInterceptor>());
    client->addInterceptor(std::make_shared<AuthInterceptor>());
    client->addInterceptor(std::make_shared<PreviewAsInterceptor>());
    client->addInterceptor(std::make_shared<LoggerInterceptor>());
    client->addInterceptor(std::make_shared<ErrorInterceptor>());
    return client;
}

// Differs from the main client in three ways besides the proxy: the web host is not added as a
// trusted origin, there is no preview stage, and the logger writes lines. The token and user agent
// are shared with the main client, so a token renewed here serves both.
ApiClient *ApiClientFactory::createFileServiceClient(QObject *parent)
{
    auto *client = new ApiClient(clientSettings(), parent);
    // Users behind a proxy must reach the file service too.
    attachSystemProxy(client->manager());
    client->addInterceptor(std::make_shared<UserAgentInterceptor>());
    client->addInterceptor(std::make_shared<AuthInterceptor>());
    client->addInterceptor(std::make_shared<FileServiceLoggerInterceptor>());
    client->addInterceptor(std::make_shared<ErrorInterceptor>());
    return client;
}
