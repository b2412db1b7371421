/*
 * Holds the process-wide link between the desktop app and its service: one HTTP client, the API
 * services built on it, and session facts such as read-only mode and merchant data. init() opens
 * storage, creates the client and hands it to adoptClient(), which builds the services and gives
 * other singletons callbacks that look up this state when called. Requests then go through obj(),
 * list() and the write functions, while an interceptor adds the merchant header and turns failures
 * into session-expiry and analytics events. The writes refuse to run in read-only mode, and
 * humanError() turns what they throw into text for the user.
 */
#include "desktop/app/backend/backend.h"
#include "shared/domain/outputs/format_error.h"

#include "desktop/app/growth/growth_task_center.h"
#include "desktop/app/media/media_export_center.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/prefs/weight_unit_pref.h"
#include "desktop/platform/system_settings.h"
#include "desktop/app/system/print_engine.h"
#include "desktop/theme/at.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/app_logger.h"
#include "shared/core/net/interceptor.h"
#include "shared/core/net/interceptors.h"
#include "shared/core/net/system_proxy.h"
#include "shared/core/services/analytics.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/microchip.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "shared/data/services/treatment/api_tx_repo.h"
#include "shared/data/services/cat/cat_api_service.h"
#include "shared/data/services/care/cat_diet_api_service.h"
#include "shared/data/services/home/event_reminder_api_service.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/data/services/media_wall/media_export_api_service.h"
#include "shared/data/services/cat/output_api_service.h"
#include "shared/data/services/home/overview_api_service.h"
#include "shared/data/services/cat/template_api_service.h"
#include "shared/data/services/home/todo_event_service.h"

#include <QJsonDocument>
#include <memory>

namespace {
// The client is a borrowed raw pointer, while the services are owned here and were built with that
// pointer. They therefore have to go before the client does, which is the order resetForTests()
// keeps.
struct BackendState {
    ApiClient *client = nullptr;
    std::unique_ptr<OverviewApiService> overview;
    std::unique_ptr<CatApiService> cats;
    std::unique_ptr<MediaExportApiService> media;
    std::unique_ptr<GrowthVideoApiService> growth;
    std::unique_ptr<CatDietApiService> diet;
    std::unique_ptr<AgentApiService> agent;
    std::unique_ptr<OutputApiService> outputs;
    std::unique_ptr<TemplateApiService> templates;
    bool ready = false;
    bool readOnly = false;
    std::function<void()> onSessionExpired;
    std::optional<qint64> lastUnauthorizedAt; // monotonic ms
    std::optional<QString> merchantType;
    std::optional<qint64> targetSpecies;
};

// A function-local static, so the state is built on first use and does not depend on the
// initialization order of other globals.
BackendState &st()
{
    static BackendState s;
    return s;
}

// Turns a request made before adoptClient() into a StateError instead of a null dereference. The
// request functions call it inside a coroutine, so the error reaches their caller when the task is
// awaited.
ApiClient &requireClient()
{
    if (!st().client)
        throw StateError(QStringLiteral("Backend.init has not run"));
    return *st().client;
}

// Runs on the adopted client's traffic: it marks outgoing requests with the merchant and reports
// failed ones to the two Backend hooks.
class FacadeStage final : public Interceptor {
public:
    void onRequest(ApiRequest &request) override
    {
        // The merchant id goes only to the service's own origin; a request to another address
        // leaves without the header.
        if (!request.trustedOrigin)
            return;
        // Read from storage for each request, so a change of merchant takes effect with the next
        // one. With no stored id the header is left as it was.
        if (const auto id = Backend::currentMerchantId())
            request.headers.set("X-Merchant-Id", QByteArray::number(*id));
    }
    void onError(TransportError &error) override
    {
        Backend::_maybeUnauthorized(error);
        Backend::_trackApiError(error);
    }
};

// For callbacks that need a plain number: 0 stands for "no merchant stored".
qint64 storedMerchantIdOrZero()
{
    return Backend::currentMerchantId().value_or(0);
}
} // namespace

ApiClient *Backend::client()
{
    return st().client;
}

// Like the getters after it, this lends a pointer that stays owned by the state. It is null until
// adoptClient() has run and again after resetForTests(), so don't keep it across a reset.
OverviewApiService *Backend::overview()
{
    return st().overview.get();
}

CatApiService *Backend::cats()
{
    return st().cats.get();
}

MediaExportApiService *Backend::media()
{
    return st().media.get();
}

GrowthVideoApiService *Backend::growth()
{
    return st().growth.get();
}

CatDietApiService *Backend::diet()
{
    return st().diet.get();
}

AgentApiService *Backend::agent()
{
    return st().agent.get();
}

OutputApiService *Backend::outputs()
{
    return st().outputs.get();
}

TemplateApiService *Backend::templates()
{
    return st().templates.get();
}

// Changes the flag alone; no client or service is created, so requests still throw until a client
// is adopted.
void Backend::setReadyForTests(bool on)
{
    st().ready = on;
}

bool Backend::ready()
{
    return st().ready;
}

bool Backend::readOnly()
{
    return st().readOnly;
}

void Backend::setReadOnly(bool on)
{
    st().readOnly = on;
}

// There is one handler: a later call replaces the earlier one, and an empty function turns the
// notice off.
void Backend::setOnSessionExpired(std::function<void()> handler)
{
    st().onSessionExpired = std::move(handler);
}

// Wires everything that depends on the client, without touching storage or the theme, so it can
// also be used apart from init(). The client must outlive the services, and a second call throws
// until resetForTests() has cleared the first.
void Backend::adoptClient(ApiClient *client)
{
    BackendState &s = st();
    if (s.client)
        throw StateError(QStringLiteral("Backend.client is already set"));
    s.client = client;
    // Index 0 puts this stage ahead of the interceptors the client already has.
    client->insertInterceptor(0, std::make_shared<FacadeStage>());

    s.overview = std::make_unique<OverviewApiService>(client);
    s.cats = std::make_unique<CatApiService>(client);
    s.media = std::make_unique<MediaExportApiService>(client);
    s.growth = std::make_unique<GrowthVideoApiService>(client);

    MediaExportCenter &exports = MediaExportCenter::instance();
    // This and the callbacks below capture nothing and look the state up on each call, so they
    // hold no pointer that a reset would leave dangling.
    exports.api = [] { return st().media.get(); };
    exports.merchantId = storedMerchantIdOrZero;
    exports.weightFormatter = [](double grams) { return WeightUnitPref::text(grams); };

    ApiService::setReadOnlyCheck([] { return Backend::readOnly(); });

    GrowthTaskCenter &tasks = GrowthTaskCenter::instance();
    // Dereferences the growth service, so it may only run while a client is adopted.
    tasks.fetchTask = [](QString id) { return st().growth->task(std::move(id)); };
    tasks.isSignedIn = [] { return StorageService::getToken().value_or(QString()).size() > 0; };
    tasks.currentAccount = storedMerchantIdOrZero;

    s.diet = std::make_unique<CatDietApiService>(client);
    s.agent = std::make_unique<AgentApiService>(client);
    s.outputs = std::make_unique<OutputApiService>(client);
    s.templates = std::make_unique<TemplateApiService>(client);

    todoEventService().setApiService(std::make_unique<EventReminderApiService>(client));

    ApiTxRepo::Wiring &tx = ApiTxRepo::wiring();
    tx.client = [] { return st().client; };
    tx.readOnly = [] { return Backend::readOnly(); };
    tx.list = [](QString path) { return Backend::list(std::move(path)); };
}

// The order matters: storage is prepared and opened before the preferences are marked ready, and
// the token is loaded before a client exists that could send requests. Running it twice ends in
// the StateError of adoptClient().
QCoro::Task<> Backend::init()
{
    AppLogger::init();
    co_await StoragePaths::prepare();
    co_await StoragePaths::open();
    Prefs::markReady();
    co_await StorageService::initToken();
    co_await SystemProxy::refresh();
    ApiClient *client = ApiClientFactory::createClient();
    attachSystemProxy(client->manager());
    adoptClient(client);
    TicketPrinter::setService(std::make_shared<ModuleTicketPrintService>());
    // Set only after the services are wired, so whoever sees ready() true after init() can use the
    // getters.
    st().ready = true;
    AT::applyMode(Prefs::themeMode());
    // The stored switch can only turn motion off; left off, the system's setting decides.
    AT::setReduceMotion(Prefs::reduceMotion() || SystemSettings::animationsDisabled());
}

// Fetches one record. A "data" object is unwrapped, so {"data":{"id":7}} gives {"id":7}, but
// {"data":[1]} comes back whole because its "data" is not an object. An answer that is no object
// at all gives an empty object, while a failed request throws.
QCoro::Task<QJsonObject> Backend::obj(QString path, QJsonObject query)
{
    ApiRequest r;
    r.path = std::move(path);
    r.query = queryFrom(query);
    auto sending = requireClient().send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    QJsonValue answer = resp.body;
    if (answer.isObject()) {
        const QJsonValue data = answer.toObject().value(QStringLiteral("data"));
        if (data.isObject())
            answer = data;
    }
    if (!answer.isObject())
        co_return QJsonObject{};
    const QJsonObject map = answer.toObject();
    MicrochipSupport::observe(map);
    co_return map;
}

// Fetches records from either a bare array or an object that holds the array under a known key.
QCoro::Task<QList<QJsonObject>> Backend::list(QString path, QJsonObject query)
{
    ApiRequest r;
    r.path = std::move(path);
    r.query = queryFrom(query);
    auto sending = requireClient().send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    QJsonArray items;
    if (resp.body.isArray()) {
        items = resp.body.toArray();
    } else if (resp.body.isObject()) {
        const QJsonObject o = resp.body.toObject();
        // The order decides: the first key holding an array wins, even an empty one. With
        // {"list":null,"data":[{"id":7}]} the null is passed over and "data" is used. Only
        // top-level keys are looked at, and no match gives an empty list.
        for (const char *key : {"list", "data", "records", "merchants", "categories", "cats", "members"}) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (v.isArray()) {
                items = v.toArray();
                break;
            }
        }
    }
    QList<QJsonObject> out;
    out.reserve(items.size());
    // Elements that are not objects are dropped, so [1,{"id":7}] yields one record and the result
    // can be shorter than the array.
    for (const QJsonValue &v : items) {
        if (v.isObject())
            out.append(v.toObject());
    }
    // One record is enough as a sample, and once support is known lists are no longer inspected.
    if (!out.isEmpty() && !MicrochipSupport::supported())
        MicrochipSupport::observe(out.first());
    co_return out;
}

namespace {
// Shared path of post(), put() and del(). The read-only check comes before the request is built,
// so nothing is sent; the exception is kept in the task and appears when the caller awaits it.
QCoro::Task<ApiResponse> write(QByteArray method, QString path, std::optional<QJsonValue> body)
{
    if (Backend::readOnly())
        throw ReadOnlyException();
    ApiRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.body = std::move(body);
    auto sending = requireClient().send(std::move(r));
    co_return co_await std::move(sending);
}
} // namespace

// Returns the body as it came, without the "data" unwrapping of obj(). An answer that is not an
// object becomes an empty one, so an empty result does not mean failure.
QCoro::Task<QJsonObject> Backend::post(QString path, std::optional<QJsonValue> body)
{
    auto writing = write("POST", std::move(path), std::move(body));
    const ApiResponse resp = co_await std::move(writing);
    co_return resp.body.isObject() ? resp.body.toObject() : QJsonObject{};
}

QCoro::Task<QJsonObject> Backend::put(QString path, std::optional<QJsonValue> body)
{
    auto writing = write("PUT", std::move(path), std::move(body));
    const ApiResponse resp = co_await std::move(writing);
    co_return resp.body.isObject() ? resp.body.toObject() : QJsonObject{};
}

// Sends JSON the caller has already serialized, as raw bytes rather than a QJsonValue. It bypasses
// write(), so it has to repeat the read-only check itself.
QCoro::Task<QJsonObject> Backend::putJsonText(QString path, QByteArray json)
{
    if (Backend::readOnly())
        throw ReadOnlyException();
    ApiRequest r;
    r.method = "PUT";
    r.path = std::move(path);
    r.rawBody = std::move(json);
    auto sending = requireClient().send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    co_return resp.body.isObject() ? resp.body.toObject() : QJsonObject{};
}

QCoro::Task<QJsonObject> Backend::postJsonText(QString path, QByteArray json)
{
    if (Backend::readOnly())
        throw ReadOnlyException();
    ApiRequest r;
    r.method = "POST";
    r.path = std::move(path);
    r.rawBody = std::move(json);
    auto sending = requireClient().send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    co_return resp.body.isObject() ? resp.body.toObject() : QJsonObject{};
}

// The answer is discarded, but the await is still needed to pass a failure on to the caller.
QCoro::Task<> Backend::del(QString path, std::optional<QJsonValue> body)
{
    auto writing = write("DELETE", std::move(path), std::move(body));
    co_await std::move(writing);
}

// Rethrows to recover the concrete type for the overload below. The pointer must not be null, as
// std::rethrow_exception requires; exceptions outside std::exception get the general text.
QString Backend::humanError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return humanError(e);
    } catch (...) {
        return QStringLiteral("操作失败,请稍后再试");
    }
}

// Picks the most specific text available: the service's own message, then one for the HTTP status,
// then one for the transport failure when no status arrived.
QString Backend::humanError(const std::exception &error)
{
    const auto *t = dynamic_cast<const TransportError *>(&error);
    if (!t) {
        if (dynamic_cast<const ReadOnlyException *>(&error))
            return QStringLiteral("只读账号,无编辑权限");
        return QStringLiteral("操作失败,请稍后再试");
    }
    if (t->response() && t->response()->body.isObject()) {
        const QJsonObject body = t->response()->body.toObject();
        // An "error" of null is the service saying there is none: its "message" then speaks.
        QJsonValue v = body.value(QStringLiteral("error"));
        if (v.isUndefined() || v.isNull())
            v = body.value(QStringLiteral("message"));
        // A value with empty text falls through to the status texts, so the user is not shown a
        // blank message.
        if (!v.isUndefined() && !v.isNull()) {
            const QString text = json::textForm(v);
            if (!text.isEmpty())
                return text;
        }
    }
    const auto status = t->status();
    if (!status) {
        switch (t->kind()) {
        case TransportKind::ConnectionTimeout:
            return QStringLiteral("连接服务器超时");
        case TransportKind::SendTimeout:
        case TransportKind::ReceiveTimeout:
            return QStringLiteral("服务器响应超时");
        case TransportKind::BadCertificate:
            return QStringLiteral("安全连接校验失败");
        case TransportKind::Cancel:
            return QStringLiteral("操作已取消");
        default:
            return QStringLiteral("连不上服务器");
        }
    }
    switch (*status) {
    case 400:
    case 422:
        return QStringLiteral("填写的信息有误");
    case 401:
        return QStringLiteral("登录已过期,请重新登录");
    case 403:
        return QStringLiteral("没有权限");
    case 404:
        return QStringLiteral("请求的内容不存在");
    case 429:
        return QStringLiteral("操作太频繁,请稍后再试");
    default:
        break;
    }
    // Statuses without a case of their own end here: 503 gets the server text, 418 the generic one
    // with its number.
    if (*status >= 500)
        return QStringLiteral("服务器开小差了,请稍后再试");
    return QStringLiteral("请求失败(HTTP ") + QString::number(*status) + u')';
}

bool Backend::isNetworkError(const std::exception &error)
{
    return failedBeforeAnswer(error);
}

// An empty stored token counts as signed out.
bool Backend::hasToken()
{
    const auto t = StorageService::getToken();
    return t && !t->isEmpty();
}

std::optional<qint64> Backend::currentMerchantId()
{
    return StorageService::readInt(StorageService::kMerchantId);
}

std::optional<QString> Backend::merchantType()
{
    return st().merchantType;
}

std::optional<qint64> Backend::targetSpecies()
{
    return st().targetSpecies;
}

// Both facts are replaced together, so passing nullopt for one clears it rather than keeping the
// old value.
void Backend::setMerchantFacts(std::optional<QString> type, std::optional<qint64> species)
{
    st().merchantType = std::move(type);
    st().targetSpecies = species;
}

// Reports an expired session at most once per 3000 ms, so a burst of parallel requests failing
// with 401 calls the handler once.
void Backend::_maybeUnauthorized(const TransportError &error)
{
    // A 401 from an address that is not the service's says nothing about the session.
    if (error.status() != 401 || !error.request().trustedOrigin)
        return;
    const QString path = error.request().path;
    // A 401 from signing in or registering concerns that attempt, not a running session. The match
    // is a substring test anywhere in the path.
    for (const char *p : {"/app/login", "/app/register", "/qr-login"}) {
        if (path.contains(QLatin1String(p)))
            return;
    }
    BackendState &s = st();
    const qint64 now = Clock::instance().monotonicMs();
    // Measured from the last accepted 401; ignored ones don't extend it. After one at 1000 ms,
    // another at 3500 is dropped (2500 < 3000) and one at 4000 counts. The clock is monotonic, so
    // changing the system time has no effect.
    if (s.lastUnauthorizedAt && now - *s.lastUnauthorizedAt < 3000)
        return;
    // Stored before the handler runs, so a 401 arriving while it works falls inside the window.
    s.lastUnauthorizedAt = now;
    if (s.onSessionExpired)
        s.onSessionExpired();
}

// Records a failure as an analytics event with a path pattern, the status if there was one, and a
// coarse kind. Cancelled requests are not counted.
void Backend::_trackApiError(const TransportError &error)
{
    if (error.kind() == TransportKind::Cancel)
        return;
    const auto status = error.status();
    QString k;
    switch (error.kind()) {
    case TransportKind::ConnectionTimeout:
    case TransportKind::SendTimeout:
    case TransportKind::ReceiveTimeout:
        k = QStringLiteral("timeout");
        break;
    default:
        // Timeouts are sorted out first; of the rest, a connection error or a missing status is
        // "net", and an answered failure such as a 500 is "http".
        k = (error.kind() == TransportKind::ConnectionError || !status) ? QStringLiteral("net")
                                                                        : QStringLiteral("http");
    }
    AnalyticsMeta meta{{QStringLiteral("p"), Analytics::pathPattern(error.request().path)}};
    if (status)
        meta.append({QStringLiteral("s"), *status});
    meta.append({QStringLiteral("k"), k});
    Analytics::track(QStringLiteral("desk.api.error"), std::move(meta));
}

// Undoes adoptClient() so that a test can adopt another client. The services go first, while the
// client they were built on is still set; the client itself is not deleted here.
void Backend::resetForTests()
{
    BackendState &s = st();
    todoEventService().resetForTests();
    s.templates.reset();
    s.outputs.reset();
    s.agent.reset();
    s.diet.reset();
    s.overview.reset();
    s.cats.reset();
    s.media.reset();
    s.growth.reset();
    s.client = nullptr;
    // Clears what is left, including the ready and read-only flags, the session handler and the
    // 401 time, so the next test's first 401 is not swallowed.
    s = BackendState{};
    MediaExportCenter::resetForTests();
    GrowthTaskCenter::instance().reset();
    ApiService::setReadOnlyCheck({});
    ApiTxRepo::resetForTests();
    ApiTxRepo::Wiring &tx = ApiTxRepo::wiring();
    tx.client = nullptr;
    tx.readOnly = nullptr;
    tx.list = nullptr;
}
