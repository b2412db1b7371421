/*
 * Drives a publishing platform's web page from the desktop: a script is injected into the page,
 * asked what state the page is in and told to fill in a post, and the events it sends back move
 * the fill from running to filled, published or failed. The controller reaches the page through an
 * attached driver, and its scripts all go through eval(), which checks the host and sets a time
 * limit. Media travels the other way: the page asks for a chunk of an address, which is downloaded
 * once to the cache folder, then read and encoded on a worker thread. The widget owns the driver,
 * attaches it before the first load and detaches it on destruction. Coroutines can outlive the
 * controller, so they test a QPointer after a wait before they touch members.
 */
#include "desktop/web/platform_web.h"

#include "desktop/app/media/media_files.h"
#include "desktop/app/system/web_engine.h"
#include "shared/core/async/async.h"
#include "shared/core/config/hosts.h"
#include "shared/core/config/test_mode.h"
#include "shared/core/crypto/sha256.h"
#include "shared/core/services/analytics.h"
#include "shared/core/storage/storage_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

PlatformWebTiming &timingSlot()
{
    static PlatformWebTiming t;
    return t;
}

// No value means that adaptersJs() reads the resource; a set value replaces it, even an empty
// string.
std::optional<QString> &adaptersOverride()
{
    static std::optional<QString> script;
    return script;
}

// Gives a quoted script literal, to be pasted in without quotes of its own. The text goes through
// an array because a JSON document needs an array or object at the top: a"b becomes ["a\"b"], and
// cutting the first and last byte leaves "a\"b".
QString jsString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// A local path has neither scheme nor host and fails here, so it never enters the set of addresses
// served to the page.
bool isWebAddress(const QString &address)
{
    const QUrl url(address);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

// setPhase() sends these names to analytics, so changing one changes the reported data.
QString fillPhaseName(FillPhase phase)
{
    switch (phase) {
    case FillPhase::idle:
        return QStringLiteral("idle");
    case FillPhase::running:
        return QStringLiteral("running");
    case FillPhase::filled:
        return QStringLiteral("filled");
    case FillPhase::published:
        return QStringLiteral("published");
    case FillPhase::failed:
        break;
    }
    return QStringLiteral("failed");
}

// ---------------------------------------------------------------- controller

PlatformWebController::PlatformWebController(PublishPlatform platform, OnPublished onPublished, QObject *parent)
    : QObject(parent), m_platform(std::move(platform)), m_onPublished(std::move(onPublished))
{
}

PlatformWebController::~PlatformWebController() = default;

// One timing for all controllers. The detection interval is read in attach(), so a change does not
// reach a timer that already runs; the other values are read when used.
void PlatformWebController::setTiming(const PlatformWebTiming &timing) { timingSlot() = timing; }
const PlatformWebTiming &PlatformWebController::timing() { return timingSlot(); }

void PlatformWebController::setAdaptersScript(std::optional<QString> script) { adaptersOverride() = std::move(script); }

// The adapter script is a resource of the static widget library that no other code names: the
// linker leaves it out of the program unless it is registered by name (at global scope:
// `Q_INIT_RESOURCE` declares a function where it stands).
static void registerPublishAdapters()
{
    Q_INIT_RESOURCE(publish);
}

QString PlatformWebController::adaptersJs()
{
    // Tested before the static below, so an override can be set or lifted at any time, even after
    // the resource has been read.
    if (adaptersOverride())
        return *adaptersOverride();
    // Read once for the life of the program; if the resource can't be opened, the empty script is
    // kept as well.
    static const QString source = [] {
        registerPublishAdapters();
        QFile f(QStringLiteral(":/assets/publish/adapters.js"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    return source;
}

// The gate for both directions: eval() throws when this is false, and the widget's handler gives
// the page an empty reply.
bool PlatformWebController::onAllowedHost() const
{
    if (!m_web)
        return false;
    const QUrl top = m_web->topUrl();
    if (top.scheme() != QLatin1String("https") && top.scheme() != QLatin1String("http"))
        return false;
    const QUrl creator = Hosts::creatorHost(m_platform.key);
    const QString host = top.host().toLower();
    if (host.isEmpty())
        return false;
    // A port left out counts as the scheme's default, so an https address without a port equals
    // the same one with 443, while 8443 does not match.
    if (host == creator.host().toLower() && top.scheme() == creator.scheme() &&
        top.port(creator.scheme() == QLatin1String("https") ? 443 : 80) ==
            creator.port(creator.scheme() == QLatin1String("https") ? 443 : 80))
        return true;
    // Signing in can lead to other hosts; these count when listed for the platform, and over https
    // alone, whatever scheme the creator host has.
    return top.scheme() == QLatin1String("https") && Hosts::creatorLoginHosts(m_platform.key).contains(host);
}

// The driver is borrowed: whoever owns it must call detach() before it is destroyed. Deleting the
// old timer keeps a second attach from leaving two of them ticking.
void PlatformWebController::attach(PlatformPageDriver *web)
{
    m_web = web;
    delete m_detectTimer;
    m_detectTimer = new QTimer(this);
    m_detectTimer->setInterval(timing().detectMs);
    connect(m_detectTimer, &QTimer::timeout, this, [this] {
        // Ticks are skipped during a fill, which runs its own detection in ensureEntry().
        if (m_web && m_phase != FillPhase::running)
            async::detach(detect());
    });
    m_detectTimer->start();
}

void PlatformWebController::detach()
{
    m_web = nullptr;
    delete m_detectTimer;
    m_detectTimer = nullptr;
}

// Runs a script and waits for its value. It throws when there is no page, the host is not allowed,
// the page fails or does not answer in time, or the controller is gone, so callers need a catch.
QCoro::Task<QJsonValue> PlatformWebController::eval(QString script)
{
    if (!m_web)
        throw std::runtime_error("页面未打开");
    if (!onAllowedHost())
        throw std::runtime_error("页面不在平台的网站上");
    // The page's answer or the time-out, whichever comes first.
    struct Outcome {
        // Carries the wake-up alone; the result lies beside it in value or failure.
        QPromise<void> promise;
        // Set by whichever of answer and time-out comes first. The later one sees it and leaves,
        // so the promise is finished once and the result is not overwritten.
        bool settled = false;
        QJsonValue value;
        std::exception_ptr failure;
    };
    // Shared, because the timer's callback and the detached coroutine can both still hold it after
    // this call has ended.
    auto outcome = std::make_shared<Outcome>();
    outcome->promise.start();
    QFuture<void> done = outcome->promise.future();
    // Takes its data as parameters, which are kept in the coroutine's frame. Captures would live
    // in the lambda object, which is gone once eval() ends, while this may still be waiting for
    // the page.
    auto run = [](QCoro::Task<QJsonValue> task, std::shared_ptr<Outcome> o) -> QCoro::Task<> {
        QJsonValue value;
        std::exception_ptr failure;
        try {
            value = co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        if (o->settled)
            co_return;
        o->settled = true;
        o->value = value;
        o->failure = failure;
        o->promise.finish();
    };
    async::detach(run(m_web->evaluate(std::move(script)), outcome));
    QTimer::singleShot(timing().evalTimeoutMs, this, [outcome] {
        if (outcome->settled)
            return;
        outcome->settled = true;
        outcome->failure = std::make_exception_ptr(std::runtime_error("页面没有回应"));
        outcome->promise.finish();
    });
    // Made before the wait: afterwards `this` may already be destroyed and could not be asked.
    QPointer<PlatformWebController> self(this);
    co_await done;
    if (!self)
        throw std::runtime_error("页面已关闭");
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    co_return outcome->value;
}

// Puts the adapter script into the page unless it is there. A new document starts without it, so
// this runs before each use. False means no page or no controller; script failures come out as
// exceptions.
QCoro::Task<bool> PlatformWebController::ensureInjected()
{
    if (!m_web)
        co_return false;
    QPointer<PlatformWebController> self(this);
    // The number must equal the __v that the adapter script sets, or the script is injected again
    // on each call. The !! turns an undefined window.__mewstead into a plain false.
    const QJsonValue present = co_await eval(QStringLiteral("!!(window.__mewstead && window.__mewstead.__v === 5)"));
    if (!self)
        co_return false;
    if (present != QJsonValue(true))
        co_await eval(adaptersJs());
    co_return true;
}

// Takes the state as JSON text, as detect() gets it, or as an object, as a "state" event brings
// it. Anything else, or text that does not parse to an object, leaves the old state untouched.
void PlatformWebController::applyState(const QJsonValue &value)
{
    QJsonObject o;
    if (value.isString()) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            return;
        o = doc.object();
    } else if (value.isObject()) {
        o = value.toObject();
    } else {
        return;
    }
    const QJsonValue logged = o.value(QStringLiteral("loggedIn"));
    // Three states: a missing or non-boolean value means unknown. Callers compare with false, so
    // unknown is not treated as signed out.
    m_loggedIn = logged.isBool() ? std::optional<bool>(logged.toBool()) : std::nullopt;
    const QJsonValue page = o.value(QStringLiteral("page"));
    // A missing page name resets to "other", whereas a missing url below keeps the last known
    // address.
    m_page = page.isUndefined() || page.isNull() ? QStringLiteral("other") : page.toVariant().toString();
    const QJsonValue url = o.value(QStringLiteral("url"));
    if (!url.isUndefined() && !url.isNull())
        m_url = url.toVariant().toString();
}

// Refreshes the signed-in flag, page name and address. A failure is logged and the old state
// stays; notify() is called in both cases.
QCoro::Task<> PlatformWebController::detect()
{
    if (!m_web || m_disposed)
        co_return;
    QPointer<PlatformWebController> self(this);
    try {
        co_await ensureInjected();
        if (!self)
            co_return;
        // JSON.stringify makes the answer a single string, which applyState() parses.
        const QJsonValue state = co_await eval(QStringLiteral("JSON.stringify(window.__mewstead.detect(%1))")
                                                   .arg(jsString(m_platform.key)));
        if (!self)
            co_return;
        applyState(state);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        log(QStringLiteral("检测失败:") + errorText(e));
    }
    notify();
}

QCoro::Task<> PlatformWebController::onNavigated(std::optional<QString> address)
{
    // Set before detection, so the new address is known even if the page can't be asked; a url
    // reported by the page then replaces it.
    if (address)
        m_url = *address;
    co_await detect();
}

// A load brings a fresh document, so the script, its afterLoad step and the zoom are all applied
// again. On a host that is not allowed just the address is updated.
QCoro::Task<> PlatformWebController::onLoadStop(std::optional<QString> address)
{
    if (address)
        m_url = *address;
    QPointer<PlatformWebController> self(this);
    if (m_web && onAllowedHost()) {
        try {
            co_await ensureInjected();
            if (!self)
                co_return;
            co_await eval(QStringLiteral("window.__mewstead.afterLoad(%1)").arg(jsString(m_platform.key)));
            if (!self)
                co_return;
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            log(QStringLiteral("注入失败:") + errorText(e));
        }
        // A fresh document is at full size already; the margin below 1 allows for rounding in the
        // double.
        if (m_zoom < 0.999)
            applyZoom();
    }
    notify();
}

QString PlatformWebController::entryUrl(const QString &kind) const
{
    // A platform without an address for notes falls through to its upload page.
    if (kind == QLatin1String("note") && m_platform.noteUrl)
        return *m_platform.noteUrl;
    return m_platform.uploadUrl;
}

void PlatformWebController::open(const QString &address)
{
    if (m_web)
        m_web->load(QUrl(address));
}

void PlatformWebController::openEntry(const QString &kind) { open(entryUrl(kind)); }

// Brings the page to the upload form for this kind and tells whether it got there. A fitting page
// is kept as it is; otherwise the entry address is loaded and the page is detected again until it
// fits, asks for a login or the tries run out.
QCoro::Task<bool> PlatformWebController::ensureEntry(QString kind)
{
    QPointer<PlatformWebController> self(this);
    // Holds kind by reference, which works because kind is this coroutine's own parameter and
    // lives as long as its frame.
    const auto fitUpload = [this, &kind] {
        if (m_page != QLatin1String("upload"))
            return false;
        if (kind != QLatin1String("note"))
            return true;
        // On douyin the address must also show default-tab=3 for a note: an upload page without it
        // gives false and is opened anew. For other platforms being on the upload page is enough.
        return !(m_platform.key == QLatin1String("douyin") && !m_url.contains(QLatin1String("default-tab=3")));
    };
    co_await detect();
    if (!self)
        co_return false;
    if (fitUpload())
        co_return true;
    // Stops on a definite false; when the sign-in state is unknown, the entry page is still tried.
    if (m_loggedIn == false)
        co_return false;
    openEntry(kind);
    // The sleeps last at most entryTries times entryWaitMs: 20 tries of 500 ms would be 10 s, with
    // the time of the detections on top.
    for (int i = 0; i < timing().entryTries; ++i) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(timing().entryWaitMs));
        if (!self)
            co_return false;
        co_await detect();
        if (!self)
            co_return false;
        if (m_page == QLatin1String("upload"))
            co_return true;
        // The platform wants a login first, so further waiting would not bring the form.
        if (m_page == QLatin1String("login"))
            co_return false;
    }
    co_return m_page == QLatin1String("upload");
}

// Starts a fill and returns once the page has taken the call. Success is not known here: it
// arrives later as a "filled" or "published" event in handleEvent().
QCoro::Task<> PlatformWebController::fill(PublishPayload payload, qint64 id)
{
    if (!m_web)
        co_return;
    QPointer<PlatformWebController> self(this);
    // A newer fill, cancelPending() and dispose() all raise the serial. An older fill then finds
    // its number outdated after its next wait and leaves without touching the phase or error,
    // which belong to its successor.
    const quint64 serial = ++m_fillSerial;
    // Tests self first, since m_fillSerial is a member and can't be read once the controller is
    // gone.
    const auto current = [&] { return self && m_fillSerial == serial; };
    setPhase(FillPhase::running);
    m_error.reset();
    m_logs.clear();
    m_filledEvent.reset();
    m_fillId = id;
    // fileCall() serves just the addresses in this set. It is built before the script starts,
    // because the page may ask for media as soon as it does.
    m_served.clear();
    for (const QString &m : payload.media())
        if (isWebAddress(m))
            m_served.insert(m);
    if (payload.cover() && isWebAddress(*payload.cover()))
        m_served.insert(*payload.cover());
    notify();
    try {
        const bool ready = co_await ensureEntry(payload.kind());
        if (!current())
            co_return;
        if (!ready) {
            setPhase(FillPhase::failed);
            // A known signed-out state gets the hint to log in; any other reason gets the hint to
            // open the publish page and try again.
            m_error = m_loggedIn == false ? QStringLiteral("请先在右侧页面里登录") + m_platform.label
                                          : QStringLiteral("没能打开发布页,点「打开发布页」后再试");
            notify();
            co_return;
        }
        co_await ensureInjected();
        if (!current())
            co_return;
        const QString body = QString::fromUtf8(QJsonDocument(payload.toJson()).toJson(QJsonDocument::Compact));
        // The payload's JSON goes in unquoted, as an object literal. All three texts are passed to
        // one arg() call, which replaces them in a single pass; chained calls would also replace a
        // "%2" that happens to stand in the post's own text.
        co_await eval(QStringLiteral("window.__mewstead.fill(%1, %2, %3)")
                          .arg(jsString(m_platform.key), body, QString::number(id)));
    } catch (const std::exception &e) {
        if (!current())
            co_return;
        setPhase(FillPhase::failed);
        m_error = errorText(e);
        notify();
    }
}

// The serial and the served set change before the first wait, so a running fill and further file
// requests are turned away even while the page is still being told.
QCoro::Task<> PlatformWebController::cancelPending()
{
    ++m_fillSerial;
    m_served.clear();
    QPointer<PlatformWebController> self(this);
    if (m_web && onAllowedHost()) {
        try {
            // The leading test makes this do nothing in a page without the script. A failure is
            // ignored because the state below is reset either way.
            co_await eval(QStringLiteral("window.__mewstead && window.__mewstead.cancelPending()"));
        } catch (const std::exception &) {
        }
        if (!self)
            co_return;
    }
    m_phase = FillPhase::idle;
    // Without an id, a late "filled", "error" or "published" event from the page no longer counts.
    m_fillId.reset();
    m_error.reset();
    notify();
}

void PlatformWebController::setZoom(double factor)
{
    // NaN would pass through the clamp, so non-finite values become 1 first. 0.3 gives 0.5, and
    // 1.4 gives 1.
    m_zoom = std::clamp(std::isfinite(factor) ? factor : 1.0, 0.5, 1.0);
    applyZoom();
    notify();
}

void PlatformWebController::applyZoom()
{
    if (!m_web || !onAllowedHost())
        return;
    // The QPointer is a parameter for the same reason as in eval(): it must outlast the lambda. A
    // failure is dropped, since onLoadStop() applies a reduced zoom again after the next load.
    auto run = [](QPointer<PlatformWebController> self, QString script) -> QCoro::Task<> {
        if (!self)
            co_return;
        try {
            co_await self->eval(std::move(script));
        } catch (const std::exception &) {
        }
    };
    // Two decimals with a point, whatever the system's locale: 0.666 is written as 0.67, which the
    // style accepts.
    async::detach(run(this, QStringLiteral("document.documentElement.style.zoom=%1;").arg(m_zoom, 0, 'f', 2)));
}

// Does not call notify(); callers do so once the error text and other fields match the new phase.
// Going idle is not reported to analytics.
void PlatformWebController::setPhase(FillPhase phase)
{
    m_phase = phase;
    if (phase != FillPhase::idle)
        Analytics::track(QStringLiteral("desk.publish.fill.result"),
                         {{QStringLiteral("p"), m_platform.key}, {QStringLiteral("ph"), fillPhaseName(phase)}});
}

// Keeps the newest kMaxLogs lines by dropping from the front; telling listeners is left to the
// caller.
void PlatformWebController::log(const QString &line)
{
    m_logs.append(line);
    while (m_logs.size() > kMaxLogs)
        m_logs.removeFirst();
}

// Entry point for what the page reports, also used by fileCall() for its own log line. An unknown
// type, or an outcome without a current fill, changes nothing but still ends in notify().
void PlatformWebController::handleEvent(const QJsonValue &event)
{
    if (m_disposed || !event.isObject())
        return;
    const QJsonObject o = event.toObject();
    const QString type = o.value(QStringLiteral("type")).toString();
    // The outcome of a fill counts only while one is current.
    const bool fillCurrent = m_fillId.has_value();
    if (type == QLatin1String("state")) {
        applyState(o);
    } else if (type == QLatin1String("log")) {
        log(o.value(QStringLiteral("message")).toVariant().toString());
    } else if (type == QLatin1String("progress")) {
        // Other steps leave no line in the log.
        if (o.value(QStringLiteral("step")).toString() == QLatin1String("edit_page"))
            log(QStringLiteral("已进入编辑页"));
    } else if (type == QLatin1String("filled") && fillCurrent) {
        setPhase(FillPhase::filled);
        m_filledEvent = o;
        log(QStringLiteral("已填好,停在发布键前"));
    } else if (type == QLatin1String("error") && fillCurrent) {
        setPhase(FillPhase::failed);
        const QString message = o.value(QStringLiteral("message")).toVariant().toString();
        m_error = message.isEmpty() ? QStringLiteral("填单失败") : message;
        log(QStringLiteral("失败:") + *m_error);
    } else if (type == QLatin1String("published") && fillCurrent) {
        setPhase(FillPhase::published);
        log(QStringLiteral("检测到已发布"));
        // Called before notify(), with the phase already set to published.
        if (m_onPublished)
            m_onPublished(o);
    }
    notify();
}

// Answers the page's request for one chunk. No value means past the end or refused or failed; the
// last two also leave a line in the log, so that is where they can be told apart.
QCoro::Task<std::optional<QByteArray>> PlatformWebController::fileCall(QJsonValue argument)
{
    QPointer<PlatformWebController> self(this);
    const QJsonObject o = argument.toObject();
    const QString address = o.value(QStringLiteral("url")).toVariant().toString();
    // A missing or non-numeric index counts as 0, the first chunk.
    const double index = o.value(QStringLiteral("index")).toDouble(0);
    try {
        // The address must equal one from the current payload exactly, so the page can't have the
        // program fetch something else, and after a cancel nothing is served.
        if (!m_served.contains(address) || !isWebAddress(address))
            throw std::runtime_error("这个地址不属于当前要填的内容");
        if (!std::isfinite(index) || index < 0)
            throw std::runtime_error("分片序号不对");
        // No file has a chunk this far (and a larger double has no qint64 at all).
        if (index >= double(std::numeric_limits<qint64>::max() / FileChunks::kChunk))
            co_return std::nullopt;
        // A fractional index is rounded down: 2.7 asks for chunk 2.
        std::optional<QByteArray> chunk = co_await FileChunks::chunkJson(address, qint64(std::floor(index)));
        co_return chunk;
    } catch (const std::exception &e) {
        // The download may have outlasted the controller. A disposed one ignores the event.
        if (self)
            self->handleEvent(QJsonObject{{QStringLiteral("type"), QStringLiteral("log")},
                                          {QStringLiteral("message"), QString(QStringLiteral("桌面端下载失败:") + errorText(e))}});
    }
    co_return std::nullopt;
}

// Silences the controller ahead of its destruction: events and detection stop, a waiting fill is
// outdated, and the listeners of changed are cut off so that coroutines still finishing reach
// nobody.
void PlatformWebController::dispose()
{
    m_disposed = true;
    ++m_fillSerial;
    m_served.clear();
    delete m_detectTimer;
    m_detectTimer = nullptr;
    disconnect(this, &PlatformWebController::changed, nullptr, nullptr);
}

// ---------------------------------------------------------------- files

namespace {

// Holds running and finished downloads by address, so the many chunk requests for one file share a
// single fetch. There is no lock: the worker thread runs readChunk() alone, which does not touch
// this map.
QHash<QString, std::shared_ptr<async::Shared<QString>>> &downloads()
{
    static QHash<QString, std::shared_ptr<async::Shared<QString>>> map;
    return map;
}

QNetworkAccessManager &plainClient()
{
    static QNetworkAccessManager *nam = [] {
        // Owned by the application object, which must therefore exist before the first call.
        auto *n = new QNetworkAccessManager(qApp);
        // Follows a redirect from http to https but not from https down to http.
        n->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        return n;
    }();
    return *nam;
}

// A file of ours at `path` that an earlier download left: a regular file of this user with bytes
// in it, never a link (another user of the machine could plant one to have a file of theirs served,
// or ours read).
bool ownDownload(const QString &path)
{
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    return !info.isSymLink() && !info.isJunction() && info.isFile() && info.size() > 0;
#else
    struct stat st {};
    // lstat() describes a link itself where stat() would describe its target, so a link fails the
    // regular-file test.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid() && st.st_size > 0;
#endif
}

// A file already at path is taken as complete, also one from an earlier run, so a download must
// not leave a partial file under this name.
QCoro::Task<QString> fetchTo(QString address, QString path)
{
    if (ownDownload(path))
        co_return path;
    auto fetching = downloadToFile(address, path, {.nam = &plainClient(), .ownerOnly = true});
    co_await std::move(fetching);
    co_return path;
}

} // namespace

// In the program's own cache folder, not the shared temporary one: another user of the machine can
// neither redirect the folder nor read the merchant's media in it.
QString FileChunks::folder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/mewstead_publish");
}

// mkpath() also succeeds for a folder that was there before, so what it left is examined: on Unix
// a link or another user's folder is refused.
bool FileChunks::prepareFolder()
{
    const QString dir = folder();
    if (!QDir().mkpath(dir))
        return false;
#ifdef Q_OS_WIN
    return !QFileInfo(dir).isSymLink();
#else
    const QByteArray name = QFile::encodeName(dir);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // A folder with mode 0755 is narrowed to 0700; if that fails, the folder is not used.
    return (st.st_mode & 0777) == 0700 || ::chmod(name.constData(), 0700) == 0;
#endif
}

// The name is a hash of the whole address, so two addresses that differ just in their query get
// separate files. "clip.mp4?t=1" keeps mp4, "clip" gets bin. Only letters and digits are taken
// over from the address, so it can't point out of the folder.
QString FileChunks::localPath(const QString &address)
{
    static const QRegularExpression ext(QStringLiteral("\\.([a-zA-Z0-9]{2,4})(\\?|$)"));
    const QRegularExpressionMatch m = ext.match(address);
    const QString extension = m.hasMatch() ? m.captured(1) : QStringLiteral("bin");
    return folder() + u'/' + QString::fromLatin1(Sha256::of(address.toUtf8()).toHex()) + u'.' + extension;
}

// Joins the download of this address if there is one, otherwise starts it. Nothing is awaited
// between the lookup and the insert, so two callers can't both start a fetch.
QCoro::Task<QString> FileChunks::download(QString address)
{
    std::shared_ptr<async::Shared<QString>> shared = downloads().value(address);
    if (!shared) {
        if (!prepareFolder())
            throw std::runtime_error("建不了临时文件夹");
        shared = std::make_shared<async::Shared<QString>>(fetchTo(address, localPath(address)));
        downloads().insert(address, shared);
    }
    try {
        QString path = co_await shared->wait();
        co_return path;
    } catch (...) {
        // A failed entry is removed so that the next request tries again. The comparison spares a
        // newer download that took its place after forget().
        if (downloads().value(address) == shared)
            downloads().remove(address);
        throw;
    }
}

// The files stay on disk and are found again by ownDownload(). Callers still waiting hold their
// own share of the download.
void FileChunks::forget() { downloads().clear(); }

namespace {

struct ChunkRead {
    // pastTheEnd is how a reader learns that the file is finished; unreadable is an error, which
    // servedChunk() throws.
    enum class Outcome { text, pastTheEnd, unreadable } outcome = Outcome::text;
    QByteArray text;
};

// One chunk read and encoded, on a worker thread (opened, read and closed for each chunk):
// the 3 MiB read, its 4 MiB of base64 and the page's JSON text of it held the window's
// thread for tens of milliseconds a chunk.
ChunkRead readChunk(const QString &path, qint64 index, bool asJson)
{
    QFile f(path);
    // A missing or empty file has length 0, so even index 0 is past its end.
    const qint64 length = f.size();
    // Compared as a chunk count first: the offset of a far index does not fit in 64 bits.
    if (index < 0 || index >= (length + FileChunks::kChunk - 1) / FileChunks::kChunk)
        return {.outcome = ChunkRead::Outcome::pastTheEnd};
    const qint64 offset = index * FileChunks::kChunk;
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return {.outcome = ChunkRead::Outcome::unreadable};
    // The last chunk takes what is left: for that 7 MiB file, chunk 2 starts at 6 MiB and holds 1
    // MiB.
    const QByteArray bytes = f.read(std::min(length - offset, FileChunks::kChunk));
    f.close();
    // The index was within the file, so no bytes means that the read failed or the file has shrunk
    // since.
    if (bytes.isEmpty())
        return {.outcome = ChunkRead::Outcome::unreadable};
    // 3 MiB is a multiple of three bytes, so full chunks encode to exactly 4 MiB and just the last
    // one can end in padding.
    QByteArray base64 = bytes.toBase64();
    if (!asJson)
        return {.text = std::move(base64)};
    // Base64 holds nothing that JSON escapes: the string's JSON text is the text in quotes.
    QByteArray json;
    json.reserve(base64.size() + 2);
    json.append('"').append(base64).append('"');
    return {.text = std::move(json)};
}

// Each chunk passes through download(), which returns at once when the file is there. The
// parameters are values because they must survive the waits.
QCoro::Task<std::optional<QByteArray>> servedChunk(QString address, qint64 index, bool asJson)
{
    const QString path = co_await FileChunks::download(address);
    QFuture<ChunkRead> reading = QtConcurrent::run(readChunk, path, index, asJson);
    co_await reading;
    ChunkRead read = reading.result();
    if (read.outcome == ChunkRead::Outcome::pastTheEnd)
        co_return std::nullopt;
    if (read.outcome == ChunkRead::Outcome::unreadable)
        throw std::runtime_error("读不了文件");
    co_return std::move(read.text);
}

} // namespace

// Bare base64; chunkJson() gives the same text in quotes, the form that fileCall() hands to the
// page.
QCoro::Task<std::optional<QByteArray>> FileChunks::chunk(QString address, qint64 index)
{
    return servedChunk(std::move(address), index, false);
}

QCoro::Task<std::optional<QByteArray>> FileChunks::chunkJson(QString address, qint64 index)
{
    return servedChunk(std::move(address), index, true);
}

// ---------------------------------------------------------------- page widget

namespace {

// The engine module's page as the controller's driver.
class ModuleDriver : public PlatformPageDriver {
public:
    explicit ModuleDriver(WebPlatformPage *page, QWidget *widget) : m_page(page), m_widget(widget) {}

    QCoro::Task<QJsonValue> evaluate(QString script) override
    {
        if (!m_widget)
            throw std::runtime_error("页面已关闭");
        auto promise = std::make_shared<QPromise<void>>();
        // The optional tells an answer of JSON null from no answer at all.
        auto value = std::make_shared<std::optional<QJsonValue>>();
        promise->start();
        QFuture<void> done = promise->future();
        // A page that goes first drops the callback; the promise then ends cancelled.
        m_page->evaluate(script, [promise, value](const QJsonValue &v) {
            *value = v;
            promise->finish();
        });
        // Leaves the callback as the sole holder of the promise. With a share kept here, a dropped
        // callback would not end the promise and the wait below would never finish.
        promise.reset();
        co_await done;
        if (!*value)
            throw std::runtime_error("页面已关闭");
        // Reads locals alone, as the driver itself may be gone after the wait.
        co_return **value;
    }
    void load(const QUrl &url) override
    {
        if (m_widget)
            m_page->load(url);
    }
    // A page that is gone gives an empty address, which onAllowedHost() rejects.
    QUrl topUrl() const override { return m_widget ? m_page->url() : QUrl(); }

private:
    WebPlatformPage *m_page;
    // Tells whether m_page may still be used: the plain pointer is touched only while this widget
    // is alive.
    QPointer<QWidget> m_widget;
};

bool &realPageUnderTests()
{
    static bool real = false;
    return real;
}

} // namespace

struct PlatformWeb::Page {
    WebPlatformPage *page = nullptr;
    QPointer<QWidget> widget;
    std::unique_ptr<ModuleDriver> driver;
};

// Read when a widget is constructed, so it has to be set before that.
void PlatformWeb::setRealPageUnderTests(bool real) { realPageUnderTests() = real; }

// Builds the browser, or a label in its place in test mode, without the engine or when no page can
// be made. In those cases no driver is attached and m_page stays null.
PlatformWeb::PlatformWeb(PlatformWebController *controller, const QString &kind, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("publish-web-") + controller->platform().key);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto placeholder = [&](const QString &text) {
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("background:#15171c;"));
        auto *label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color:#8a8f98;"));
        layout->addWidget(label);
    };
    if (config::testMode() && !realPageUnderTests()) {
        placeholder(controller->platform().label + QStringLiteral(" 页面(测试环境占位)"));
        return;
    }
    WebEngineModule *engine = webengine::module();
    if (!engine) {
        placeholder(webengine::loadError());
        return;
    }
    // The hooks stay with the page and may be called after the controller has gone, so each tests
    // this pointer.
    QPointer<PlatformWebController> ctl(controller);
    WebPlatformPageHooks hooks;
    hooks.loading = [ctl](const WebLoadEvent &e) {
        // Any status but started counts as the end of a load, failures included.
        if (!ctl || e.status == WebLoadEvent::Status::started)
            return;
        async::detach(ctl->onLoadStop(e.url.toString()));
    };
    hooks.urlChanged = [ctl](const QUrl &url) {
        if (ctl)
            async::detach(ctl->onNavigated(url.toString()));
    };
    // Each path replies once, with empty bytes where there is nothing to say, so the page is not
    // left waiting.
    hooks.handlerCall = [ctl](const QString &name, const QJsonValue &argument,
                              std::function<void(const QByteArray &)> reply) {
        // Only the platform's own site in the top frame is answered.
        if (!ctl || !ctl->onAllowedHost()) {
            reply(QByteArray());
            return;
        }
        if (name == QLatin1String("mewstead")) {
            ctl->handleEvent(argument);
            reply(QByteArray());
        } else if (name == QLatin1String("mewsteadFile")) {
            auto answer = [](QPointer<PlatformWebController> c, QJsonValue arg,
                             std::function<void(const QByteArray &)> done) -> QCoro::Task<> {
                std::optional<QByteArray> chunk;
                if (c)
                    chunk = co_await c->fileCall(std::move(arg));
                // Replies even if the controller went away meanwhile. No chunk becomes empty
                // bytes, the same reply that a refused call gets.
                done(chunk.value_or(QByteArray()));
            };
            async::detach(answer(ctl, argument, std::move(reply)));
        } else {
            reply(QByteArray());
        }
    };
    const auto merchant = StorageService::readInt(StorageService::kMerchantId);
    WebPlatformPageOptions options;
    // The name carries the merchant id, such as publish-42, so merchants do not share one storage
    // name; without an id it is publish-none.
    options.storageName = QStringLiteral("publish-") + (merchant ? QString::number(*merchant) : QStringLiteral("none"));
    m_page = std::make_unique<Page>();
    m_page->page = engine->createPlatformPage(this, std::move(hooks), options);
    m_page->widget = m_page->page ? m_page->page->widget() : nullptr;
    if (!m_page->widget) {
        m_page.reset();
        placeholder(QStringLiteral("网页组件未能创建页面"));
        return;
    }
    layout->addWidget(m_page->widget);
    m_page->driver = std::make_unique<ModuleDriver>(m_page->page, m_page->widget);
    // Attached before the load below, as onLoadStop() injects nothing while the controller has no
    // driver.
    controller->attach(m_page->driver.get());
    m_page->driver->load(QUrl(kind == QLatin1String("note") && controller->platform().noteUrl
                                  ? *controller->platform().noteUrl
                                  : controller->platform().uploadUrl));
}

PlatformWeb::~PlatformWeb()
{
    // The controller may meanwhile be attached to another widget's page; comparing the drivers
    // keeps this one from cutting that off. It runs in the destructor's body, while the driver
    // still exists.
    if (m_controller && m_page && m_controller->web() == m_page->driver.get())
        m_controller->detach();
}

// Null when a placeholder is shown, and also once the page's widget has been destroyed.
QWidget *PlatformWeb::browser() const { return m_page ? m_page->widget.data() : nullptr; }
