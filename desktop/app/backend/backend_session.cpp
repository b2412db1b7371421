// Session, login and merchant calls of the facade.
//
// The session is the token, the user map and the current merchant id in the
// default container; the token only ever goes through StorageService's token
// calls, which keep it in the credential store and in memory. Nothing here
// writes a token, a password or a code to the log.

#include "desktop/app/backend/backend.h"

#include "desktop/theme/rilo.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QUrl>

namespace {
// Gives the direct senders below their client, or throws StateError while none is set. A coroutine
// that calls it passes the throw on to whoever awaits its task, so no request is started on a null
// pointer.
ApiClient &sessionClient()
{
    ApiClient *client = Backend::client();
    if (!client)
        throw StateError(QStringLiteral("Backend.init has not run"));
    return *client;
}

// A lookup of a missing key gives undefined and an explicit null gives null; both count as no
// value here. 0, false and an empty text do count as values.
bool hasValue(const QJsonValue &v)
{
    return !v.isUndefined() && !v.isNull();
}

// The text form of a value, empty when it is absent or null.
QString textOrEmpty(const QJsonValue &v)
{
    return hasValue(v) ? json::textForm(v) : QString();
}

// An array, a text or null becomes an empty map, so callers can look up keys in whatever the
// service answered without checking its shape first.
QJsonObject mapOrEmpty(const QJsonValue &v)
{
    return v.isObject() ? v.toObject() : QJsonObject{};
}

// Makes one row for each pair, in the order written, such as {"value": 2, "label": "犬"}. The
// labels are UTF-8 bytes, hence the fromUtf8.
QJsonArray choices(std::initializer_list<std::pair<int, const char *>> items)
{
    QJsonArray out;
    for (const auto &[value, label] : items)
        out.append(QJsonObject{{QStringLiteral("value"), value}, {QStringLiteral("label"), QString::fromUtf8(label)}});
    return out;
}

// An empty array counts as missing too, since a choice with no rows cannot be made.
bool nonEmptyList(const QJsonValue &v)
{
    return v.isArray() && !v.toArray().isEmpty();
}
} // namespace

// A refusal returns before the storage is touched, so an earlier session survives a failed
// attempt. After a success the steps run in a fixed order: the token is stored, the old merchant
// id is dropped, and then the current merchant is asked for.
QCoro::Task<LoginResult> Backend::_consumeAppLogin(QJsonValue body)
{
    const QJsonObject answer = mapOrEmpty(body);
    LoginResult result;
    // Only a JSON true counts. The number 1, the text "true", a missing key or a body that is no
    // map all read as a refused login.
    result.success = answer.value(QStringLiteral("success")) == QJsonValue(true);
    result.code = textOrEmpty(answer.value(QStringLiteral("code")));
    result.message = textOrEmpty(answer.value(QStringLiteral("message")));
    result.deletedDays = mapInt(answer, QStringLiteral("deleted_days"));
    result.canRecover = answer.value(QStringLiteral("can_recover")) == QJsonValue(true);
    if (!result.success)
        co_return result;

    const QJsonValue data = answer.value(QStringLiteral("data"));
    QString accessToken;
    QString tokenType;
    if (data.isObject()) {
        const QJsonObject d = data.toObject();
        accessToken = textOrEmpty(d.value(QStringLiteral("access_token")));
        tokenType = textOrEmpty(d.value(QStringLiteral("token_type")));
        // An absent, null or empty type falls back to Bearer: access_token "abc" alone is stored
        // as "Bearer abc".
        if (tokenType.isEmpty())
            tokenType = QStringLiteral("Bearer");
    }
    // A "success" that leaves no usable session is no login: the caller would
    // go on as logged in and every request would come back unauthorised.
    if (accessToken.isEmpty() || !fitsInHeader(accessToken) || !fitsInHeader(tokenType)) {
        // The code and message stay as they were given. With an empty token, acceptIssuedToken
        // returns success false beside the code "OK", so callers must judge by success and not by
        // the code.
        result.success = false;
        co_return result;
    }
    StorageService::setToken(tokenType + u' ' + accessToken);
    // refreshCurrentMerchant keeps the stored id when its request fails. Without this removal such
    // a failure would leave the new account on the merchant of the previous one.
    StorageService::remove(StorageService::kMerchantId);
    // Awaited so that a merchant id the service gives is stored before the caller goes on. It
    // swallows its own failures, so a login whose token is stored still succeeds.
    co_await refreshCurrentMerchant();
    co_return result;
}

// A request that fails leaves as an exception, while a refusal worded in the answer's body comes
// back as a LoginResult with success false. Callers have to handle both.
QCoro::Task<LoginResult> Backend::login(QString phone, QString password)
{
    const QJsonObject body{{QStringLiteral("phone"), phone}, {QStringLiteral("password"), password}};
    auto sending = sessionClient().post(QStringLiteral("/api/admin/app/login"), body);
    const ApiResponse resp = co_await std::move(sending);
    auto consuming = _consumeAppLogin(resp.body);
    co_return co_await std::move(consuming);
}

// Login by code is a PUT to the register path with the fixed login_code "desktop". Its answer is
// read in the same form as that of a password login, so the same step consumes it.
QCoro::Task<LoginResult> Backend::codeLogin(QString phone, QString code)
{
    const QJsonObject body{{QStringLiteral("phone"), phone},
                           {QStringLiteral("code"), code},
                           {QStringLiteral("login_code"), QStringLiteral("desktop")}};
    auto sending = sessionClient().put(QStringLiteral("/api/admin/app/register"), body);
    const ApiResponse resp = co_await std::move(sending);
    auto consuming = _consumeAppLogin(resp.body);
    co_return co_await std::move(consuming);
}

// Wraps the token in the form of a login answer, so that it passes the same checks and storage
// steps as the other logins. No login request is sent, only the one for the current merchant.
QCoro::Task<LoginResult> Backend::acceptIssuedToken(QString accessToken, QString tokenType)
{
    const QJsonObject answer{
        {QStringLiteral("success"), true},
        {QStringLiteral("code"), QStringLiteral("OK")},
        {QStringLiteral("message"), QString()},
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("access_token"), accessToken}, {QStringLiteral("token_type"), tokenType}}},
    };
    auto consuming = _consumeAppLogin(answer);
    co_return co_await std::move(consuming);
}

QCoro::Task<> Backend::sendSmsCode(QString phone)
{
    const QString trimmed = text::trim(phone);
    // A number without a leading plus is taken as a +86 one: "13800000000" is sent as
    // "+8613800000000", while one that starts with "+852" goes out unchanged.
    const QString mobile = trimmed.startsWith(u'+') ? trimmed : QStringLiteral("+86") + trimmed;
    const QJsonObject body{{QStringLiteral("mobile"), mobile}};
    auto sending = sessionClient().post(QStringLiteral("/api/admin/sms"), body);
    co_await std::move(sending);
}

// Stores no session, whatever the service answers: the caller still has to log in afterwards.
QCoro::Task<> Backend::recoverAccount(QString phone, QString newPassword)
{
    const QJsonObject body{{QStringLiteral("phone"), phone}, {QStringLiteral("new_password"), newPassword}};
    auto sending = sessionClient().post(QStringLiteral("/api/admin/account/recover"), body);
    co_await std::move(sending);
}

// Returns the whole body without unwrapping a "data" map; a body that is no map gives an empty
// one.
QCoro::Task<QJsonObject> Backend::qrLoginCreate(QString device, QString platform)
{
    const QJsonObject body{{QStringLiteral("device"), device}, {QStringLiteral("platform"), platform}};
    auto sending = sessionClient().post(QStringLiteral("/api/qr-login/session"), body);
    const ApiResponse resp = co_await std::move(sending);
    co_return mapOrEmpty(resp.body);
}

QCoro::Task<QJsonObject> Backend::qrLoginStatus(QString sessionId, QString secret)
{
    // The id comes from the service's answer.
    const QString path = QStringLiteral("/api/qr-login/session/") + net::pathSegment(sessionId);
    const QueryList query{{QStringLiteral("secret"), secret}};
    // Only reads the state of the QR session and stores nothing. A token takes effect once it is
    // handed to acceptIssuedToken.
    auto fetching = sessionClient().get(path, query);
    const ApiResponse resp = co_await std::move(fetching);
    co_return mapOrEmpty(resp.body);
}

// An empty result stands alike for a lost connection, a refusal and an answer without a usable
// user, so it does not by itself mean that the session is gone.
QCoro::Task<std::optional<QJsonObject>> Backend::refreshCurrentUser()
{
    QJsonObject user;
    try {
        auto fetching = obj(QStringLiteral("/api/admin/user"));
        user = co_await std::move(fetching);
    } catch (const TransportError &e) {
        const auto status = e.status();
        // Only these two statuses forget the session. A 500, or a failure without a status, keeps
        // the token, so an outage does not log the user out. The merchant id and the merchant
        // facts stay, unlike in logout.
        if (status == 401 || status == 403) {
            StorageService::clearToken();
            StorageService::clearUserInfo();
        }
        co_return std::nullopt;
    } catch (...) {
        co_return std::nullopt;
    }
    // An id or a non-empty name is enough: {"id": 7} is a user, {"id": null} is not. The user is
    // only returned, not stored.
    if (!user.isEmpty() && (hasValue(user.value(QStringLiteral("id"))) || !mapStr(user, QStringLiteral("name")).isEmpty()))
        co_return user;
    co_return std::nullopt;
}

QCoro::Task<> Backend::refreshCurrentMerchant()
{
    try {
        auto fetching = obj(QStringLiteral("/api/admin/structure/current"));
        const QJsonObject current = co_await std::move(fetching);
        const qint64 id = mapInt(current, QStringLiteral("current_merchant_id"));
        // Only a positive id replaces the stored one, so an answer without a usable id cannot wipe
        // it.
        if (id > 0)
            StorageService::write(StorageService::kMerchantId, id);
    } catch (...) {
        // The stored id stays as it was.
    }
}

QCoro::Task<QList<QJsonObject>> Backend::merchants()
{
    auto fetching = list(QStringLiteral("/api/admin/structure/merchants"));
    co_return co_await std::move(fetching);
}

QCoro::Task<> Backend::switchMerchant(qint64 merchantId)
{
    // Ids are positive: anything else comes from a row that could not be read.
    if (merchantId <= 0)
        throw AppError(QStringLiteral("猫舍编号无效,没有切换"));
    const QJsonObject body{{QStringLiteral("new_merchant_id"), merchantId}};
    auto sending = sessionClient().put(QStringLiteral("/api/admin/structure/merchant/switch"), body);
    co_await std::move(sending);
    // Reached only when the service accepted the switch: a failed request throws at the await
    // above, and the stored id stays. The merchant type and species kept by the facade still
    // describe the former merchant until getMerchant runs.
    StorageService::write(StorageService::kMerchantId, merchantId);
}

QCoro::Task<QJsonObject> Backend::createMerchant(QByteArray json)
{
    ApiRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/api/admin/merchant/create");
    request.rawBody = std::move(json);
    auto sending = sessionClient().send(std::move(request));
    const ApiResponse resp = co_await std::move(sending);
    const QJsonObject answer = mapOrEmpty(resp.body);
    const QJsonValue data = answer.value(QStringLiteral("data"));
    // {"data": {"id": 5}} gives {"id": 5}; a body without a "data" map is returned whole. The new
    // merchant's id is not stored here.
    co_return data.isObject() ? data.toObject() : answer;
}

QCoro::Task<QJsonObject> Backend::getMerchant()
{
    QJsonValue body;
    bool notFound = false;
    try {
        auto fetching = sessionClient().get(QStringLiteral("/api/admin/merchant"));
        body = (co_await std::move(fetching)).body;
    } catch (const TransportError &e) {
        // A 404 becomes the empty map, which merchantMissing reports as no merchant. Other
        // failures must go on to the caller, or an outage would look like an account that has no
        // merchant.
        if (e.status() != 404)
            throw;
        notFound = true;
    }
    if (notFound)
        co_return QJsonObject{};
    // The key counts even when its value is null: {"data": null} ends as the empty map, not as the
    // outer body. A body without the key is taken as the merchant itself.
    if (body.isObject() && body.toObject().contains(QStringLiteral("data")))
        body = body.toObject().value(QStringLiteral("data"));
    if (!body.isObject())
        co_return QJsonObject{};
    const QJsonObject merchant = body.toObject();
    const QJsonValue species = merchant.value(QStringLiteral("target_species"));
    // Reading the merchant also sets the theme's species and the facade's facts. The empty returns
    // above skip both, so earlier values stay after a 404 or a malformed answer.
    Rilo::applySpecies(species);
    const QJsonValue type = merchant.value(QStringLiteral("mewstead_type"));
    // An absent or null type is kept as no value, not as an empty text.
    setMerchantFacts(hasValue(type) ? std::optional<QString>(json::textForm(type)) : std::nullopt,
                     mapInt(merchant, QStringLiteral("target_species")));
    co_return merchant;
}

// Changes only the service's side. The facts kept by the facade follow with the next getMerchant.
QCoro::Task<> Backend::setMerchantType(QJsonObject form)
{
    auto sending = sessionClient().post(QStringLiteral("/api/admin/merchant/set-type"), form);
    co_await std::move(sending);
}

QJsonObject Backend::builtInMerchantTypes()
{
    // The values are not positions: 小宠 is 5 and stands before 爬宠, which is 3. Reordering the rows
    // must leave each number with its label.
    return QJsonObject{
        {QStringLiteral("target_species"), choices({{1, "猫"}, {2, "犬"}, {5, "小宠"}, {3, "爬宠"}})},
        {QStringLiteral("biz_mode"), choices({{1, "专业繁育"}, {2, "宠物门店"}, {3, "家庭养宠"}, {4, "救助/收容"}})},
    };
}

QCoro::Task<QJsonObject> Backend::merchantTypesEnum()
{
    QJsonObject answer;
    try {
        auto fetching = obj(QStringLiteral("/api/admin/enums/merchant-types"));
        answer = co_await std::move(fetching);
    } catch (...) {
        co_return builtInMerchantTypes();
    }
    // The onboarding dialog cannot be completed without both choices: an answer
    // that lacks one gets the built-in list for it.
    const QJsonObject builtIn = builtInMerchantTypes();
    for (const QString &key : {QStringLiteral("target_species"), QStringLiteral("biz_mode")}) {
        // Each list is judged by itself: an answer with only biz_mode keeps it and gets the
        // built-in target_species. Other keys of the answer stay untouched.
        if (!nonEmptyList(answer.value(key)))
            answer.insert(key, builtIn.value(key));
    }
    co_return answer;
}

QCoro::Task<QList<QJsonObject>> Backend::breedStandards()
{
    auto fetching = list(QStringLiteral("/api/admin/genetic/breed-standards"));
    co_return co_await std::move(fetching);
}

// True for the empty map that getMerchant returns after a 404, and for a map whose id is absent or
// 0.
bool Backend::merchantMissing(const QJsonObject &merchant)
{
    return merchant.isEmpty() || !merchant.contains(QStringLiteral("id")) || mapInt(merchant, QStringLiteral("id")) == 0;
}

bool Backend::merchantNeedsTypeCompletion(const QJsonObject &merchant)
{
    // A merchant that does not exist has to be created, not completed. A false here is therefore
    // no proof of a complete merchant; merchantMissing tells the two apart.
    if (merchantMissing(merchant))
        return false;
    // One gap is enough: a merchant marked completed with target_species 1 and biz_mode 0 still
    // needs completion. The mark must be a JSON true, so 1 does not count.
    return merchant.value(QStringLiteral("is_profile_completed")) != QJsonValue(true)
        || mapInt(merchant, QStringLiteral("target_species")) == 0 || mapInt(merchant, QStringLiteral("biz_mode")) == 0;
}

// Works on local state alone and sends no request, so it also works without a connection.
void Backend::logout()
{
    StorageService::clearToken();
    StorageService::clearUserInfo();
    StorageService::remove(StorageService::kMerchantId);
    // The next account's merchant is not this one: its facts come with its own getMerchant.
    setMerchantFacts(std::nullopt, std::nullopt);
}
