/*
 * Gathers usage events in a persistent queue and sends them to the server in batches. track checks
 * an event and _record appends it to the queue in the box that start opened; a timer, a long
 * enough queue, a login or flushNow then runs _flush. _flush sends the oldest events and removes
 * them from the queue only after the send succeeded. All of this shares one State object, whose
 * generation number lets a coroutine notice after an await that a reset has replaced the contents.
 */
#include "shared/core/services/analytics.h"

#include "shared/core/async/async.h"
#include "shared/core/config/hosts.h"
#include "shared/core/config/test_mode.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/system_proxy.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {
struct State {
    // Set by start and needed for collecting; the QPointer turns null if the box is destroyed.
    QPointer<KvBox> box;
    std::unique_ptr<QTimer> timer;
    std::unique_ptr<ApiClient> client;
    bool proxyAttached = false;
    bool quitHooked = false;
    bool flushing = false;
    // The number last given to an event as _s, by which _flush finds sent events in the queue
    // again.
    qint64 seq = 0;
    int failures = 0;
    std::optional<qint64> lastFailMs;
    std::optional<qint64> lastEventMs;
    QString sessionId;
    QString lastPageView;
    bool collectUnderTestRunner = false;
    int generation = 0; // moves on reset, so that a flush in flight lets go
    QString version = QStringLiteral(MEWSTEAD_VERSION);
    int build = MEWSTEAD_BUILD_NUMBER;
    QList<AnalyticsEvent> recorded;
};

State &st()
{
    static State s;
    return s;
}

// Events that _trim drops only when no others are left.
const QSet<QString> &protectedNames()
{
    static const QSet<QString> names{
        QStringLiteral("desk.app.launch"),
        QStringLiteral("desk.login.success"),
        QStringLiteral("desk.login.fail"),
        QStringLiteral("desk.login.qr"),
        QStringLiteral("desk.update.install.start"),
        QStringLiteral("desk.update.install.fail"),
        QStringLiteral("desk.update.install.manual"),
    };
    return names;
}

bool allDigits(QStringView s)
{
    // An empty segment is no number, so the one before a leading slash stays empty in pathPattern.
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString timestamp()
{
    // QDateTime carries milliseconds only, so the microsecond form never arises.
    return Clock::instance().now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

// Joins the time and a random number below 2^30, both in base 36; the random part tells apart
// sessions begun in the same millisecond.
QString newSessionId()
{
    const qint64 micros = Clock::instance().now().toMSecsSinceEpoch() * 1000;
    // One number from the system's source: the global generator's first use fills its whole
    // state from that source (half a millisecond here, in the middle of the start).
    const quint32 r = QRandomGenerator::system()->bounded(1u << 30);
    return QString::number(micros, 36) + QString::number(r, 36);
}
} // namespace

// ---- conditions -------------------------------------------------------------

bool Analytics::_inTest()
{
    return config::testMode() && !st().collectUnderTestRunner;
}

// Slashes and case are evened out first, so Windows paths fit the patterns too.
// /src/build-asan/desktop/app matches, while /src/rebuild/desktop/app does not, because "build"
// must begin a folder name.
bool Analytics::_isDevCopy(const QString &executablePath)
{
    QString p = executablePath;
    p.replace(u'\\', u'/');
    p = p.toLower();
    if (p.contains(QLatin1String("/build/windows/")))
        return true;
    // On Linux a developer runs the program from the build tree, build/ or a
    // folder of its own such as build-asan/ (scripts/run, scripts/sanitize);
    // an installed copy lives in /usr/lib/mewstead/.
    static const QRegularExpression buildTree(QStringLiteral("/build(-[^/]*)?/desktop/"));
    return buildTree.match(p).hasMatch();
}

bool Analytics::_canCollect()
{
    if (_inTest() || !st().box)
        return false;
    // Worked out once per process; a failure counts as an installed copy.
    static const bool devCopy = [] {
        try {
            return _isDevCopy(QCoreApplication::applicationFilePath());
        } catch (...) {
            return false;
        }
    }();
    return !devCopy;
}

// Sending needs both a token and a merchant id; until then events only gather in the queue.
bool Analytics::_canSend()
{
    const auto token = StorageService::getToken();
    return token && !token->isEmpty() && StorageService::read(StorageService::kMerchantId).has_value();
}

// The wait doubles from one minute up to fifteen: 1 failure gives 60 000 ms, 2 give 120 000, 4
// give 480 000, and 5 would give 960 000 but are capped at 900 000. The clamp keeps the shift
// between 0 and 8.
qint64 Analytics::_backoffMs(int failures)
{
    const int k = std::clamp(failures - 1, 0, 8);
    return std::min<qint64>(60'000LL << k, 15LL * 60'000);
}

// ---- client, version --------------------------------------------------------

ApiClient *Analytics::client()
{
    State &s = st();
    if (!s.client)
        s.client = std::make_unique<ApiClient>(ApiClient::Settings{Hosts::apiBase(), 8'000, 15'000, 15'000});
    return s.client.get();
}

void Analytics::setAppVersion(QString version, int build)
{
    st().version = std::move(version);
    st().build = build;
}

QString Analytics::appVersion()
{
    return st().version + u'+' + QString::number(st().build);
}

int Analytics::buildNumber()
{
    return st().build;
}

// ---- start ------------------------------------------------------------------

QCoro::Task<> Analytics::start()
{
    State &s = st();
    // Done before the test check, so the client asks for its proxy under the test runner too.
    if (!s.proxyAttached) {
        attachSystemProxy(client()->manager());
        s.proxyAttached = true;
    }
    if (_inTest())
        co_return;
    // Opening the container may suspend; if a reset happens meanwhile, this start belongs to the
    // old state and must not fill the new one.
    const int generation = s.generation;
    try {
        auto opening = StoragePaths::open(kContainer);
        co_await std::move(opening);
        if (generation != st().generation)
            co_return;
        KvBox *box = StoragePaths::box(kContainer);
        if (!box || !box->isLoaded())
            co_return;
        s.box = box;
        // Events come one by one from all over the program: the queue is written
        // once per interval, not once per event.
        box->setWriteDelay(kWriteEveryMs);
        // Connected once, since a second start would otherwise add a second handler. The handler
        // looks up the box when it runs, so it also serves a box opened later.
        if (!s.quitHooked && QCoreApplication::instance()) {
            s.quitHooked = true;
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { _persist(); });
        }
    } catch (...) {
        co_return;
    }
    // Sequence numbers continue past every queued event, so removing a sent batch
    // by number can never hit an event recorded before this start.
    for (const QJsonObject &e : _readQueue())
        s.seq = std::max<qint64>(s.seq, e.value(QLatin1String("_s")).toInteger(0));
    _newSession();
    for (const QString &name : StoragePaths::takeRepaired())
        track(QStringLiteral("desk.app.error"),
              {{QStringLiteral("t"), QStringLiteral("StorageRepaired")}, {QStringLiteral("at"), name}});
    if (!s.timer) {
        s.timer = std::make_unique<QTimer>();
        QObject::connect(s.timer.get(), &QTimer::timeout, [] { async::detach(_flush(false)); });
    }
    s.timer->stop();
    s.timer->start(kFlushIntervalMs);
}

bool Analytics::isStarted()
{
    return !st().box.isNull();
}

// ---- recording --------------------------------------------------------------

QJsonObject Analytics::_clean(const AnalyticsMeta &meta)
{
    // Keeps the first 12 usable values; null and undefined ones take up no place. Numbers and
    // booleans keep their type, and everything else becomes text of at most 120 code points.
    QJsonObject out;
    int kept = 0;
    for (const auto &[key, value] : meta) {
        if (kept >= 12)
            break;
        if (value.isNull() || value.isUndefined())
            continue;
        if (value.isDouble() || value.isBool())
            out.insert(key, value);
        else
            out.insert(
                key, text::leftCodePoints(value.isString() ? value.toString() : json::textForm(value), 120));
        ++kept;
    }
    return out;
}

// Drops the oldest unprotected event until the queue fits, or the oldest of all when only
// protected ones remain. The event just added goes itself if it is the only unprotected one.
void Analytics::_trim(QList<QJsonObject> &queue)
{
    while (queue.size() > kMaxQueued) {
        const auto it = std::find_if(queue.begin(), queue.end(), [](const QJsonObject &e) {
            return !protectedNames().contains(e.value(QLatin1String("feature_key")).toString());
        });
        queue.erase(it == queue.end() ? queue.begin() : it);
    }
}

QList<QJsonObject> Analytics::_readQueue()
{
    QList<QJsonObject> out;
    KvBox *box = st().box;
    if (!box)
        return out;
    return json::mapElements(box->value(kQueueKey));
}

void Analytics::_writeQueue(const QList<QJsonObject> &queue)
{
    KvBox *box = st().box;
    if (!box)
        return;
    if (queue.isEmpty()) {
        box->remove(kQueueKey);
        return;
    }
    QJsonArray a;
    for (const QJsonObject &e : queue)
        a.append(e);
    box->put(kQueueKey, a);
}

void Analytics::_record(const QString &name, const AnalyticsMeta &meta)
{
    State &s = st();
    QList<QJsonObject> queue = _readQueue();
    QJsonObject e;
    e.insert(QStringLiteral("feature_key"), name);
    if (!meta.isEmpty())
        e.insert(QStringLiteral("meta"), _clean(meta));
    e.insert(QStringLiteral("session_id"), s.sessionId);
    e.insert(QStringLiteral("ts"), timestamp());
    e.insert(QStringLiteral("_s"), ++s.seq);
    queue.append(e);
    _trim(queue);
    _writeQueue(queue);
    s.lastEventMs = Clock::instance().monotonicMs();
    // From this size on, each new event asks for a send; _flush declines while another one runs or
    // the back-off lasts.
    if (queue.size() >= kFlushAtQueued)
        async::detach(_flush(false));
}

QString Analytics::osName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("win");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("mac");
#else
    return QStringLiteral("linux");
#endif
}

// Uses _record, not track: track begins a session before it updates lastEventMs, so calling it
// from here would find the idle time still exceeded and begin sessions without end. Clearing the
// last page lets the same page count again in the new session.
void Analytics::_newSession()
{
    State &s = st();
    s.sessionId = newSessionId();
    s.lastPageView.clear();
    _record(QStringLiteral("desk.app.launch"),
            {{QStringLiteral("os"), osName()}, {QStringLiteral("build"), s.build}});
}

void Analytics::track(const QString &rawName, AnalyticsMeta meta)
{
    const QString name = text::trim(rawName);
    if (name.isEmpty() || text::codePoints(name) > 64)
        return;
    State &s = st();
    if (_inTest()) {
        // Under the test runner events go to a list for takeRecorded. Once it is full new events
        // are ignored, whereas the real queue makes room by dropping one.
        if (s.recorded.size() < kMaxQueued)
            s.recorded.append({name, std::move(meta)});
        return;
    }
    if (!_canCollect())
        return;
    try {
        // Monotonic time, so a changed system clock does not end or prolong a session.
        const qint64 now = Clock::instance().monotonicMs();
        if (s.lastEventMs && now - *s.lastEventMs > kSessionIdleMs)
            _newSession();
        s.lastEventMs = now;
        _record(name, meta);
    } catch (...) {
    }
}

void Analytics::pageView(const QString &viewId, const QString &module, const QString &source)
{
    const QString id = text::trim(viewId);
    State &s = st();
    // Repeats in a row count once: showing A, A, B, A records A, B, A.
    if (id.isEmpty() || id == s.lastPageView)
        return;
    s.lastPageView = id;
    track(QStringLiteral("desk.page.view"),
          {{QStringLiteral("v"), id}, {QStringLiteral("m"), module}, {QStringLiteral("src"), source}});
}

void Analytics::onLoggedIn()
{
    st().lastPageView.clear();
    // The login may have supplied the token that _canSend was missing, so the waiting queue is
    // tried at once.
    async::detach(_flush(false));
}

void Analytics::_persist()
{
    if (KvBox *box = st().box)
        box->flush();
}

QCoro::Task<> Analytics::flushNow()
{
    // The box is flushed first, so the events do not depend on the send that follows.
    _persist();
    auto flushing = _flush(true);
    co_await std::move(flushing);
}

// ---- sending ----------------------------------------------------------------

QCoro::Task<> Analytics::_flush(bool force)
{
    State &s = st();
    // No await lies between this test and setting the flag below, so a second flush on the same
    // thread cannot slip in. Forcing skips only the back-off wait, not these conditions.
    if (s.flushing || !_canCollect() || !_canSend())
        co_return;
    const qint64 now = Clock::instance().monotonicMs();
    if (!force && s.lastFailMs && now - *s.lastFailMs < _backoffMs(s.failures))
        co_return;
    const QList<QJsonObject> queue = _readQueue();
    if (queue.isEmpty())
        co_return;

    s.flushing = true;
    const int generation = s.generation;
    QSet<qint64> sent;
    QJsonArray events;
    // One batch per call, oldest first; the rest waits for the next trigger. The number _s is
    // noted for the removal below and taken out of what is sent.
    for (qsizetype i = 0; i < std::min<qsizetype>(queue.size(), kBatchSize); ++i) {
        QJsonObject e = queue[i];
        sent.insert(e.value(QLatin1String("_s")).toInteger(-1));
        e.remove(QStringLiteral("_s"));
        events.append(e);
    }

    ApiRequest request;
    request.method = "POST";
    request.path = kBatchPath;
    if (const auto token = StorageService::getToken(); token && !token->isEmpty())
        request.headers.set("Authorization", token->toUtf8());
    if (const auto merchant = StorageService::read(StorageService::kMerchantId))
        request.headers.set("X-Merchant-Id", json::textForm(*merchant).toUtf8());
    request.body = QJsonObject{
        {QStringLiteral("platform"), QStringLiteral("desktop")},
        {QStringLiteral("app_version"), appVersion()},
        {QStringLiteral("events"), events},
    };

    bool ok = false;
    try {
        // Success means that send did not throw; its answer is not looked at.
        auto awaited = client()->send(std::move(request));
        (void)co_await std::move(awaited);
        ok = true;
    } catch (...) {
    }
    // After a reset the flag and counters belong to the new state, where another flush may already
    // have set the flag, so nothing is touched.
    if (generation != st().generation)
        co_return;
    if (ok) {
        // Read afresh, because events may have been added or trimmed during the send: if 7 to 9
        // were sent and 10 came meanwhile, only 10 stays.
        QList<QJsonObject> rest = _readQueue();
        rest.removeIf(
            [&](const QJsonObject &e) { return sent.contains(e.value(QLatin1String("_s")).toInteger(-1)); });
        _writeQueue(rest);
        s.failures = 0;
        s.lastFailMs.reset();
    } else {
        // The batch stays queued, and the next unforced attempt waits as long as _backoffMs gives
        // for this count.
        ++s.failures;
        s.lastFailMs = Clock::instance().monotonicMs();
    }
    s.flushing = false;
}

// ---- path pattern, tests ----------------------------------------------------

QString Analytics::pathPattern(const QString &path)
{
    // /orders/123/items?page=2 becomes /orders/:id/items; a mixed segment such as a12 stays as it
    // is.
    const QString head = path.section(u'?', 0, 0);
    QStringList parts = head.split(u'/');
    for (QString &p : parts) {
        if (allDigits(p))
            p = QStringLiteral(":id");
    }
    return parts.join(u'/');
}

QList<AnalyticsEvent> Analytics::takeRecorded()
{
    return std::exchange(st().recorded, {});
}

void Analytics::setCollectUnderTestRunner(bool on)
{
    st().collectUnderTestRunner = on;
}

void Analytics::resetForTests()
{
    State &s = st();
    const int generation = s.generation + 1;
    const bool collect = s.collectUnderTestRunner;
    const bool hooked = s.quitHooked;
    // The timer goes first, so it cannot begin another send while the loop below waits.
    s.timer.reset();
    // A send in flight still uses its client: let it end first (the test's server
    // answers or is gone within moments), and only let go of a client still busy then.
    QElapsedTimer waited;
    waited.start();
    while (s.flushing && waited.elapsed() < 5'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Released without being deleted, because the suspended flush still uses it; the raised
    // generation makes that flush return without touching the new state.
    if (s.flushing)
        (void)s.client.release();
    s = State{};
    s.generation = generation;
    s.collectUnderTestRunner = collect;
    // The connection made for quitting outlives the reset, so start must not make it again.
    s.quitHooked = hooked;
}

QString Analytics::sessionId()
{
    return st().sessionId;
}

int Analytics::failedSends()
{
    // Counts failures in a row; one success sets it back to 0.
    return st().failures;
}
