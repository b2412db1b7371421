/*
 * Turns a cat template into image bytes by driving one hidden web page, one render at a time. A
 * call to render() aborts the render under way, joins a queue of futures and, at its turn, waits
 * for a page controller, has it load the template's address and waits on a Waiter that an image,
 * an error, an abort or a time limit settles. The answer returns as a bridge message: the host
 * checks the page's address, the bridge parses the message, and the service matches it to the
 * pending render by template id. The service, host or controller may be destroyed while a
 * coroutine is suspended, so QPointers are tested before they are touched again.
 */
#include "desktop/web/template_renderer.h"

#include "desktop/app/system/web_engine.h"
#include "desktop/web/web_host.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/web/headless_render_contract.h"
#include "shared/domain/outputs/format_error.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QPromise>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <cmath>

// One completer: a promise of bytes (the controller travels as a flag; the
// service reads it from its field once the waiter completes).
struct TemplateRenderService::Waiter {
    QPromise<QByteArray> promise;
    QFuture<QByteArray> future;
    // The first outcome wins. An image, an abort and a timeout can all arrive for one render, and
    // the later ones must not touch the finished promise.
    bool completed = false;
    // Owned by the waiter for as long as it can still fire, so the `this` in its lambda stays
    // valid.
    std::unique_ptr<QTimer> timer;

    Waiter()
    {
        promise.start();
        future = promise.future();
    }
    void complete(const QByteArray &bytes)
    {
        if (completed)
            return;
        // Set before finish(), so whatever the finishing wakes already sees this waiter as
        // settled.
        completed = true;
        timer.reset();
        promise.addResult(bytes);
        promise.finish();
    }
    void fail(std::exception_ptr error)
    {
        if (completed)
            return;
        completed = true;
        timer.reset();
        promise.setException(error);
        promise.finish();
    }
    // Fails with `error` unless completed within `limit`.
    void limit(std::chrono::milliseconds limit, std::function<std::exception_ptr()> error)
    {
        timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, [this, error = std::move(error)] {
            // Deleting the timer inside its own signal is not allowed: fail on the next turn.
            QTimer *t = timer.release();
            t->deleteLater();
            // `timer` is empty by now, so the reset inside fail() deletes nothing.
            fail(error());
        });
        timer->start(limit);
    }
};

namespace {

QCoro::Task<QByteArray> awaitBytes(std::shared_ptr<TemplateRenderService::Waiter> waiter);

} // namespace

// ---------------------------------------------------------------- service

TemplateRenderService::TemplateRenderService(QObject *parent) : TemplateRenderService(Timeouts{}, parent) {}

TemplateRenderService::TemplateRenderService(Timeouts timeouts, QObject *parent)
    : QObject(parent), m_timeouts(timeouts)
{
    // An already finished future stands as the queue's tail, so the first render has nothing to
    // wait for.
    QPromise<void> done;
    done.start();
    done.finish();
    m_queueTail = done.future();
}

TemplateRenderService::~TemplateRenderService()
{
    // Listeners may be gone before the service; they hear nothing more.
    blockSignals(true);
    dispose();
}

void TemplateRenderService::setStage(RenderStage stage)
{
    if (m_stage == stage)
        return;
    // The stage is recorded even after dispose(); only the signal is held back.
    m_stage = stage;
    if (!m_disposed)
        Q_EMIT stageChanged(stage);
}

bool TemplateRenderService::pendingWaiting() const
{
    // False both with no render and with one already settled but not yet resumed, so a second
    // answer for the same render is dropped.
    return m_pending && !m_pending->completed;
}

void TemplateRenderService::failPending(std::exception_ptr error)
{
    if (pendingWaiting())
        m_pending->fail(std::move(error));
}

// A plain function, not a coroutine: the abort and the place in the queue are fixed during the
// call, in call order. With A running, calls for B and then C abort A at once; B starts when A's
// step has ended, and C when B's has.
QCoro::Task<QByteArray> TemplateRenderService::render(QString businessMode, QString catId, qint64 templateId)
{
    abortPending();
    // Chain one step onto the queue: it starts when every earlier step has finished.
    auto stepDone = std::make_shared<QPromise<void>>();
    stepDone->start();
    QFuture<void> previous = m_queueTail;
    m_queueTail = stepDone->future();
    return runQueued(std::move(businessMode), std::move(catId), templateId, previous, stepDone);
}

QCoro::Task<QByteArray> TemplateRenderService::runQueued(QString businessMode, QString catId, qint64 templateId,
                                                         QFuture<void> previous, std::shared_ptr<QPromise<void>> stepDone)
{
    // The step's end is marked however it ends.
    struct EndOfStep {
        std::shared_ptr<QPromise<void>> promise;
        ~EndOfStep() { promise->finish(); }
    } end{std::move(stepDone)};
    QPointer<TemplateRenderService> self(this);
    co_await previous;
    // The wait may have outlasted the service, so `self` is tested before any member is read.
    if (!self || m_disposed)
        throw RenderAborted();
    // Read when the step starts, not when render() was called. If A started at generation 1 and
    // calls for B and C raised it to 3, B starts with 3 and is not taken for aborted; a raise
    // after this point does abort it.
    const int generation = m_generation;
    auto rendering = _renderOnce(std::move(businessMode), std::move(catId), generation, templateId);
    co_return co_await std::move(rendering);
}

QCoro::Task<RenderPageController *> TemplateRenderService::_waitController()
{
    if (m_controller)
        co_return m_controller.data();
    // A waiter still open is shared, along with its running time limit; a settled one cannot be
    // used again and is replaced.
    if (!m_controllerWaiter || m_controllerWaiter->completed) {
        m_controllerWaiter = std::make_shared<Waiter>();
        m_controllerWaiter->limit(m_timeouts.controller, [] {
            return std::make_exception_ptr(RenderFailed(QStringLiteral("render webview not attached")));
        });
    }
    QPointer<TemplateRenderService> self(this);
    auto waiting = awaitBytes(m_controllerWaiter);
    (void)co_await std::move(waiting);
    // The waiter's bytes carry nothing, so the field is what counts: the controller may have been
    // detached or destroyed between its arrival and this resumption.
    if (!self || !m_controller)
        throw RenderAborted();
    co_return m_controller.data();
}

QCoro::Task<QByteArray> TemplateRenderService::_renderOnce(QString businessMode, QString catId, int generation,
                                                           qint64 templateId)
{
    QPointer<TemplateRenderService> self(this);
    RenderPageController *controller = co_await _waitController();
    // An abort that came during the wait raised the generation, so the page must not be asked any
    // more.
    if (!self || generation != m_generation)
        throw RenderAborted();

    // This coroutine keeps its own reference, because abortPending() clears m_pending while the
    // render is still suspended on the waiter.
    auto pending = std::make_shared<Waiter>();
    m_pending = pending;
    // The page knows the template by the id in its address, which is the absolute
    // value (user templates travel as negative ids); its answers are matched by that.
    m_pendingTemplateId = templateId < 0 ? -templateId : templateId;
    const QString url =
        HeadlessRenderContract::url(businessMode, catId, QDateTime::currentMSecsSinceEpoch(), templateId);
    m_console.clear();
    // Must come before the load, since onInjected() moves the stage on only from `loading`.
    setStage(RenderStage::loading);
    // The limit starts before the request, so the time the page takes to accept it counts too.
    pending->limit(m_timeouts.page, [limit = m_timeouts.page] {
        return std::make_exception_ptr(
            RenderTimedOut(QStringLiteral("no image within %1 ms").arg(qint64(limit.count()))));
    });

    // The failure is kept rather than thrown on, so that the clearing and renderEnded() below
    // happen for every outcome.
    std::exception_ptr failure;
    QByteArray bytes;
    try {
        QPointer<RenderPageController> c(controller);
        auto reading = controller->load(url);
        co_await std::move(reading);
        if (!c)
            throw RenderFailed(QStringLiteral("render webview not attached"));
    } catch (...) {
        // A refused request ends this render as the page would.
        pending->fail(std::current_exception());
    }
    try {
        auto waiting = awaitBytes(pending);
        bytes = co_await std::move(waiting);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared only when it is still this render's entry. It has to happen before renderEnded(),
    // because the host asks busy() in its slot and would otherwise leave the page shown.
    if (self && m_pending == pending) {
        m_pending.reset();
        m_pendingTemplateId.reset();
    }
    if (self)
        Q_EMIT renderEnded();
    if (failure)
        std::rethrow_exception(failure);
    // Reached only on success. A failed render leaves the stage as it was, which after an abort is
    // `idle`.
    if (self)
        setStage(RenderStage::done);
    co_return bytes;
}

void TemplateRenderService::abortPending()
{
    // Raised before the waiters fail, so a render that resumes finds its generation outdated, even
    // one whose controller had just arrived.
    ++m_generation;
    setStage(RenderStage::idle);
    // A render still waiting for the hidden page gives up as well.
    if (m_controllerWaiter && !m_controllerWaiter->completed)
        m_controllerWaiter->fail(std::make_exception_ptr(RenderAborted()));
    failPending(std::make_exception_ptr(RenderAborted()));
    // From here busy() is false, and a late answer from the page finds no render to end.
    m_pending.reset();
    m_pendingTemplateId.reset();
}

void TemplateRenderService::dispose()
{
    if (m_disposed)
        return;
    // Aborting comes before the flag is set, so listeners still hear the change to `idle`. Steps
    // still in the queue find the flag at their turn and end with RenderAborted.
    abortPending();
    m_disposed = true;
    m_controller = nullptr;
}

void TemplateRenderService::attachController(RenderPageController *controller)
{
    // The field is set before the waiter completes, because the woken render reads the controller
    // from it. The empty bytes are only the signal.
    m_controller = controller;
    if (controller && m_controllerWaiter && !m_controllerWaiter->completed)
        m_controllerWaiter->complete({});
}

void TemplateRenderService::detachController(RenderPageController *controller)
{
    // If a new host attached its controller before the old host is destroyed, the old one's detach
    // must not remove the new one.
    if (m_controller == controller)
        m_controller = nullptr;
}

void TemplateRenderService::onInjected()
{
    m_injected = true;
    // Scripts that finish after an abort must not move an idle service to `rendering`.
    if (m_stage == RenderStage::loading)
        setStage(RenderStage::rendering);
}

std::optional<qint64> TemplateRenderService::_asInt(const QJsonValue &value)
{
    if (json::isInteger(value))
        return value.toInteger();
    if (value.isDouble()) {
        // 12.7 becomes 12 and -12.7 becomes -12. The bound lies just under 2^63 (about 9.22e18),
        // beyond which the cast to qint64 would be undefined.
        const double d = std::trunc(value.toDouble());
        if (std::isfinite(d) && std::abs(d) < 9.2e18)
            return qint64(d);
        return std::nullopt;
    }
    const QString text = json::textOrEmpty(value);
    bool ok = false;
    // The whole text must be a decimal number: "42" gives 42, "42px" gives nothing.
    const qint64 n = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

void TemplateRenderService::onRenderComplete(const QJsonObject &params)
{
    if (!pendingWaiting())
        return;
    const std::optional<qint64> id = _asInt(params.value(QStringLiteral("template_id")));
    // Only a known, different id is turned away: with 12 pending, an answer for 7 is ignored and
    // the render goes on waiting. An answer whose id is missing or unreadable is taken as the
    // current render's.
    if (id && m_pendingTemplateId && *id != *m_pendingTemplateId)
        return; // an older render's image
    const QJsonValue image = params.value(QStringLiteral("image_base64"));
    if (!image.isString() || image.toString().isEmpty()) {
        m_pending->fail(std::make_exception_ptr(RenderFailed(QStringLiteral("empty image_base64"))));
        return;
    }
    const QByteArray text = HeadlessRenderContract::normalizeBase64(image.toString()).toLatin1();
    // The strict option matters: by default Qt skips invalid characters, and a damaged text would
    // pass as a damaged image.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        m_pending->fail(std::make_exception_ptr(
            RenderFailed(QStringLiteral("decode failed: FormatException: Invalid base64 text"))));
        return;
    }
    m_pending->complete(*decoded);
}

void TemplateRenderService::onRenderError(const QJsonObject &params)
{
    if (!pendingWaiting())
        return;
    // Ids are matched as in onRenderComplete(), so an older render's error does not end the
    // current one.
    const std::optional<qint64> id = _asInt(params.value(QStringLiteral("template_id")));
    if (id && m_pendingTemplateId && *id != *m_pendingTemplateId)
        return;
    const QJsonValue message = params.value(QStringLiteral("message"));
    m_pending->fail(std::make_exception_ptr(
        RenderFailed(json::isAbsent(message) ? QStringLiteral("render failed") : json::textForm(message))));
}

void TemplateRenderService::onLoadFailed(const QString &text)
{
    // A load failure carries no template id, so it ends whichever render is waiting, and does
    // nothing when there is none.
    failPending(std::make_exception_ptr(RenderFailed(QStringLiteral("页面加载失败:") + text)));
}

void TemplateRenderService::logFromPage(const QString &line)
{
    m_console.append(line);
    // Keeps the newest 40 lines: the 41st pushes out the first. Each render also starts with an
    // empty list.
    while (m_console.size() > kConsoleLines)
        m_console.removeFirst();
}

namespace {

// The waiter is taken by value, so it stays alive, with its promise and timer, while this
// coroutine is suspended, even after the service has dropped it.
QCoro::Task<QByteArray> awaitBytes(std::shared_ptr<TemplateRenderService::Waiter> waiter)
{
    QFuture<QByteArray> f = waiter->future;
    co_await f;
    co_return f.result(); // rethrows the failure
}

} // namespace

// ---------------------------------------------------------------- bridge of the hidden page

namespace {

struct BridgeFormatError : AppError {
    using AppError::AppError;
    QString text() const override { return QStringLiteral("TypeError: ") + message(); }
};

// An absent key gives a null string, but a value of another type throws: an `action` of 5 ends the
// message with an error instead of passing as no action.
QString textOrNone(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (json::isAbsent(v))
        return QString();
    if (!v.isString())
        throw BridgeFormatError(u'"' + key + QStringLiteral("\" is not a text"));
    return v.toString();
}

// `params` wins over `data`. If `params` is present but not an object, this throws without looking
// at `data`; with both absent the arguments are empty.
QJsonObject argsOf(const QJsonObject &o)
{
    for (const QString &key : {QStringLiteral("params"), QStringLiteral("data")}) {
        const QJsonValue v = o.value(key);
        if (v.isObject())
            return v.toObject();
        if (!json::isAbsent(v))
            throw BridgeFormatError(u'"' + key + QStringLiteral("\" is not a map"));
    }
    return {};
}

} // namespace

// Whatever happens while the message is handled ends in one reply to the page: errors are caught
// and sent as code -1, not passed to the caller.
QCoro::Task<> TemplateRenderBridge::handle(QPointer<TemplateRenderService> service, QString message, WebEval eval)
{
    QString callbackId;
    int code = 0;
    QJsonValue data;
    QString failureText;
    std::exception_ptr failure;
    try {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8(), &err);
        if (err.error != QJsonParseError::NoError)
            throw BridgeFormatError(QStringLiteral("bridge message is not JSON: ") + err.errorString());
        if (!doc.isObject())
            throw BridgeFormatError(QStringLiteral("bridge message is not a map"));
        const QJsonObject o = doc.object();
        // Read before the other fields, so an error in one of those can still be answered under
        // the caller's id.
        callbackId = textOrNone(o, QStringLiteral("callbackId"));
        const QJsonValue moduleValue = o.value(QStringLiteral("module"));
        const QString module = textOrNone(o, QStringLiteral("module"));
        const QString action = textOrNone(o, QStringLiteral("action"));
        const QJsonObject params = argsOf(o);
        if (module == QLatin1String("app") && action == QLatin1String("getToken")) {
            // The token reaches the page twice: through its `__onTokenReceived` function, if it
            // defines one, and in the reply. With no token stored, both carry an empty text.
            const QString token = StorageService::getToken().value_or(QString());
            const QString script = QStringLiteral("window.__onTokenReceived && window.__onTokenReceived(") +
                                   HeadlessRenderContract::scriptJson(token) + QStringLiteral(");");
            auto running = eval(script);
            co_await std::move(running);
            data = QJsonObject{{QStringLiteral("token"), token}};
        } else if (module != QLatin1String("editor")) {
            code = -1;
            failureText = QStringLiteral("unsupported module: ") + json::textForm(moduleValue);
        } else {
            if (service && action == QLatin1String("renderComplete"))
                service->onRenderComplete(params);
            else if (service && action == QLatin1String("renderError"))
                service->onRenderError(params);
            // Success only says that the message was received. An unknown action, a service
            // already gone or an image that cannot be decoded gets the same reply; a bad image
            // fails the render itself.
            data = QJsonObject{{QStringLiteral("success"), true}};
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // C++ does not allow co_await inside a catch block, so the exception is stored there and the
    // reply is sent from here.
    if (failure) {
        code = -1;
        data = QJsonValue();
        failureText = errorTextOf(failure);
    }
    const WebBridgeReply reply{code, data, failureText};
    auto replying = DesktopWebHost::_reply(eval, callbackId, reply);
    co_await std::move(replying);
}

// ---------------------------------------------------------------- hidden page

namespace {

class HiddenPageController : public RenderPageController {
public:
    HiddenPageController(WebPageHandle *page, std::function<void()> showing, QObject *parent)
        : RenderPageController(parent), m_page(page), m_showing(std::move(showing))
    {
    }
    QCoro::Task<> load(QString url) override
    {
        // The window is shown before the load, because a hidden page draws nothing.
        m_showing();
        m_page->load(QUrl(url));
        // Completes without waiting for the page to load; the result comes later through the
        // host's loading hook and the bridge.
        co_return;
    }

private:
    WebPageHandle *m_page; // the host's, which owns this controller
    std::function<void()> m_showing;
};

// Without a browser engine every render fails at once, saying why.
class MissingPageController : public RenderPageController {
public:
    MissingPageController(QString error, QObject *parent) : RenderPageController(parent), m_error(std::move(error)) {}
    QCoro::Task<> load(QString) override
    {
        throw RenderFailed(m_error);
        // Never reached, but it makes this function a coroutine: the error is then stored in the
        // task and thrown where the task is awaited.
        co_return;
    }

private:
    QString m_error;
};

QCoro::Task<> evalInHost(QPointer<TemplateRenderHost> host, QString script)
{
    // When the host is gone the script is dropped without an error, so a bridge message still
    // being handled can run to its end.
    if (!host)
        co_return;
    auto running = host->eval(std::move(script));
    co_await std::move(running);
}

QString appDataJs()
{
    return DesktopWebHost::_appData(true);
}

} // namespace

TemplateRenderHost::TemplateRenderHost(TemplateRenderService *service, QWidget *parent)
    : QWidget(parent), m_service(service)
{
    setFixedSize(1, 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);

    // The hooks hold the host through a QPointer and test it, since the page may call them late.
    QPointer<TemplateRenderHost> self(this);
    auto onBridge = [self](const QString &message) {
        if (self)
            self->onBridgeMessage(message);
    };
    WebPageHooks hooks;
    // Bridge messages have two ways in, a navigation and the web channel, and both end in
    // onBridgeMessage().
    hooks.acceptNavigation = [onBridge](const QUrl &url, bool mainFrame) {
        return acceptWebNavigation(url, mainFrame, onBridge, false);
    };
    hooks.channelMessage = [onBridge](const QJsonValue &message) { onBridge(webChannelMessageText(message)); };
    hooks.console = [self](const QString &line) {
        if (self && self->m_service)
            self->m_service->logFromPage(line);
    };
    hooks.loading = [self](const WebLoadEvent &event) {
        if (!self)
            return;
        switch (event.status) {
        case WebLoadEvent::Status::started:
            break;
        case WebLoadEvent::Status::failed:
            // Ends the waiting render at once instead of leaving it to its time limit.
            if (self->m_service)
                self->m_service->onLoadFailed(event.errorDomain + QStringLiteral(": ") + event.error);
            break;
        case WebLoadEvent::Status::stopped:
        // A stopped load is handled like a finished one; inject() itself checks which page is
        // there.
        case WebLoadEvent::Status::succeeded:
            async::detach(self->inject());
            break;
        }
    };
    // A window of its own, never in the task bar nor under the pointer, and off the screen.
    m_window = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                                     Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    m_window->setObjectName(QStringLiteral("templateRenderPage"));
    // The window is shown for each render, and without this it could take the focus from the
    // window in use.
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->setFocusPolicy(Qt::NoFocus);
    m_window->setGeometry(-32000, -32000, 1, 1);
    m_page = std::make_unique<WebPageHandle>(m_window, std::move(hooks), true);
    if (m_page->valid()) {
        // These texts are built once, here. inject() builds the session, channel and app data
        // scripts anew after each load, so the page also gets values that changed since.
        m_page->setStartScripts({webHostOnly(DesktopWebHost::_session()), webHostOnly(webPageErrorReporterScript()),
                                 webHostOnly(webBridgeChannelScript()), webHostOnly(appDataJs())});
        auto *layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_page->widget());
        m_controller = new HiddenPageController(m_page.get(), [self] {
            if (self)
                self->showPage(true);
        }, this);
        if (m_service)
            connect(m_service, &TemplateRenderService::renderEnded, this, [self] {
                // By now the ended render is cleared from the service, so busy() is true only if
                // another one has taken its place, and then the page must stay shown.
                if (self && self->m_service && !self->m_service->busy())
                    self->showPage(false);
            });
    } else {
        // Attached like a real controller, so a render fails with the reason straight away rather
        // than after the 10 seconds allowed for a page to be attached.
        m_controller = new MissingPageController(QStringLiteral("render webview not attached: ") + m_page->error(), this);
    }
    // Comes last: attaching can release a render that is already waiting, and its load needs the
    // hooks, the start scripts and the renderEnded connection in place.
    if (m_service)
        m_service->attachController(m_controller);
}

TemplateRenderHost::~TemplateRenderHost()
{
    // Detached first, so that no new render is sent to a page about to be deleted.
    if (m_service)
        m_service->detachController(m_controller);
    // The page goes while this host is whole: its hooks may still call in.
    if (QWidget *w = m_page->widget())
        delete w;
}

QWidget *TemplateRenderHost::browser() const
{
    return m_page->widget();
}

void TemplateRenderHost::showPage(bool on)
{
    if (on)
        m_window->show();
    else
        m_window->hide();
}

// The returned function may be kept longer than the host; it then does nothing.
WebEval TemplateRenderHost::evaluator()
{
    QPointer<TemplateRenderHost> self(this);
    return [self](QString script) { return evalInHost(self, std::move(script)); };
}

QCoro::Task<> TemplateRenderHost::eval(QString script)
{
    // Checked for every script, not once per load: if the page leaves the web host between two
    // scripts, the later ones, which may carry the session or the token, are dropped.
    if (!isWebHostPage(m_page->url()))
        co_return;
    auto running = m_page->run(std::move(script));
    co_await std::move(running);
}

// Runs the scripts strictly in turn, each awaited before the next: session, channel, bridge
// object, then the app data after a pause of 100 ms. Only then is the service told.
QCoro::Task<> TemplateRenderHost::inject()
{
    QPointer<TemplateRenderHost> self(this);
    if (!isWebHostPage(m_page->url()))
        co_return;
    // A copy that guards itself: if the host is destroyed during one of the waits, the remaining
    // scripts are dropped and `this` is not touched.
    const WebEval run = evaluator();
    const QString session = DesktopWebHost::_session();
    auto running4 = run(session);
    co_await std::move(running4);
    const QString channel = webBridgeChannelScript();
    auto running3 = run(channel);
    co_await std::move(running3);
    const QString bridge = webBridgeObjectScript();
    auto running2 = run(bridge);
    co_await std::move(running2);
    const std::chrono::milliseconds pause(100);
    auto resting = QCoro::sleepFor(pause);
    co_await std::move(resting);
    const QString appData = appDataJs();
    auto running = run(appData);
    co_await std::move(running);
    if (self && m_service)
        m_service->onInjected();
}

void TemplateRenderHost::onBridgeMessage(const QString &message)
{
    // A message is judged by the page's address at the moment it arrives; from any other address
    // it is dropped without a reply.
    if (!isWebHostPage(m_page->url()))
        return;
    // Runs on its own, so a second message may be handled before the first has been answered; the
    // callback id tells the page which reply is which.
    async::detach(TemplateRenderBridge::handle(m_service, message, evaluator()));
}
