/*
 * Hosts the embedded browser in a Qt widget and connects it to the message bridge.
 * `DesktopWebView` sets up hooks that route navigations and channel messages to
 * `DesktopWebHost::handle` and load events to `finishLoad`; scripts go back through `eval`, which
 * checks the page's origin each time, and `WebPageHandle::run`. `DesktopWebData` is the shared
 * object whose `cleared` signal makes each view renew its start scripts and wipe page storage.
 * Hooks and coroutines may outlast a view, so they hold it through a `QPointer`.
 */
#include "desktop/web/web_host.h"

#include "desktop/app/system/web_engine.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFuture>
#include <QLabel>
#include <QPromise>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>

namespace {

const QString kClearStorage =
    QStringLiteral("try { localStorage.clear(); sessionStorage.clear(); } catch (e) {}");

bool openInSystemBrowser(const QUrl &url)
{
    // The address goes over whole as one argument; no command line is built from it.
    return QDesktopServices::openUrl(url);
}

// Returns a reference to the one stored function, so `setExternalOpener` can replace it by
// assignment.
std::function<bool(const QUrl &)> &externalOpener()
{
    static std::function<bool(const QUrl &)> opener = openInSystemBrowser;
    return opener;
}

// A free function holding a guarded pointer, so a script requested after the view has gone
// completes quietly without touching it.
QCoro::Task<> evalInView(QPointer<DesktopWebView> view, QString script)
{
    if (!view)
        co_return;
    auto running = view->eval(std::move(script));
    co_await std::move(running);
}

} // namespace

// ---------------------------------------------------------------- profile

DesktopWebData &DesktopWebData::instance()
{
    static DesktopWebData *data = [] {
        auto *d = new DesktopWebData();
        // Parented to the application object, when there is one, so it is destroyed with it and
        // not during static destruction.
        if (qApp)
            d->setParent(qApp);
        return d;
    }();
    return *data;
}

void DesktopWebData::clear()
{
    if (webengine::loaded())
        webengine::module()->clearData();
    // Raised before the signal, so a slot that reads the generation already sees the new number.
    ++m_generation;
    Q_EMIT cleared();
}

void DesktopWebData::setExternalOpener(std::function<bool(const QUrl &)> opener)
{
    // An empty function restores the system browser, so `openOutside` always has something to
    // call; calling an empty `std::function` would throw.
    externalOpener() = opener ? std::move(opener) : std::function<bool(const QUrl &)>(openInSystemBrowser);
}

bool DesktopWebData::openOutside(const QUrl &url)
{
    return externalOpener()(url);
}

// ---------------------------------------------------------------- page

WebPageHandle::WebPageHandle(QWidget *parent, WebPageHooks hooks, bool passive)
{
    // Construction does not throw for a missing engine: the reason is kept in `m_error` and the
    // other methods cope with having no page.
    WebEngineModule *engine = webengine::module();
    if (!engine) {
        m_error = webengine::loadError();
        return;
    }
    m_page = engine->createPage(parent, std::move(hooks), WebPageOptions{DesktopWebData::kUserAgent, passive});
    m_widget = m_page ? m_page->widget() : nullptr;
    if (!m_widget)
        m_error = QStringLiteral("网页组件未能创建页面");
}

QUrl WebPageHandle::url() const
{
    WebModulePage *p = page();
    // An empty address has no origin, so `isWebHostPage` rejects it and nothing is sent to a page
    // that is not there.
    return p ? p->url() : QUrl();
}

void WebPageHandle::load(const QUrl &url)
{
    if (WebModulePage *p = page())
        p->load(url);
}

void WebPageHandle::setStartScripts(const QStringList &scripts)
{
    if (WebModulePage *p = page())
        p->setStartScripts(scripts);
}

QCoro::Task<> WebPageHandle::run(QString script) const
{
    WebModulePage *p = page();
    if (!p)
        co_return;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    // A page that goes first drops the callback; the promise then ends cancelled.
    p->runScript(script, [promise] { promise->finish(); });
    // Gives up the local reference so that the callback owns the promise. If the page discards the
    // callback, the promise is destroyed and its future ends; a reference kept in this suspended
    // coroutine would leave the await below hanging.
    promise.reset();
    co_await done;
}

bool acceptWebNavigation(const QUrl &url, bool mainFrame, const std::function<void(const QString &)> &onBridgeMessage,
                         bool opensOutside)
{
    // The encoded form keeps percent escapes intact, so a bridge message is decoded once, in
    // `decideWebNavigation`.
    const WebNavigation decision = decideWebNavigation(url.toString(QUrl::FullyEncoded), mainFrame);
    switch (decision.kind) {
    case WebNavigation::Kind::Allow:
        return true;
    case WebNavigation::Kind::Bridge:
        if (onBridgeMessage)
            onBridgeMessage(decision.message);
        return false;
    case WebNavigation::Kind::OpenOutside:
        // With `opensOutside` false the address is simply dropped; either way the embedded page
        // stays where it is.
        if (opensOutside)
            DesktopWebData::openOutside(url);
        return false;
    case WebNavigation::Kind::Refuse:
        return false;
    }
    return false;
}

QString webChannelMessageText(const QJsonValue &message)
{
    // Text is passed on unquoted, since it already is the JSON that `WebBridgeCall::parse`
    // expects; other values are turned into text first.
    return message.isString() ? message.toString() : json::textForm(message);
}

// ---------------------------------------------------------------- view

DesktopWebView::DesktopWebView(DesktopWebViewSettings settings, QWidget *parent)
    : QWidget(parent), m_s(std::move(settings))
{
    QPointer<DesktopWebView> self(this);
    auto onBridge = [self](const QString &message) {
        if (self)
            self->handleBridgeMessage(message);
    };
    WebPageHooks hooks;
    hooks.acceptNavigation = [onBridge](const QUrl &url, bool mainFrame) {
        return acceptWebNavigation(url, mainFrame, onBridge, true);
    };
    hooks.channelMessage = [onBridge](const QJsonValue &message) { onBridge(webChannelMessageText(message)); };
    hooks.loading = [self](const WebLoadEvent &event) {
        if (self)
            self->onLoadingChanged(event);
    };
    hooks.progress = [self](int progress) {
        // The engine counts in percent and the owner gets a fraction: 45 becomes 0.45.
        if (self && self->m_s.onProgress)
            self->m_s.onProgress(progress / 100.0);
    };
    m_page = std::make_unique<WebPageHandle>(this, std::move(hooks), false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_page->valid()) {
        // Set before the `load` below, so that the very first document already gets them.
        m_startScripts = m_s.host.documentStartScripts();
        m_page->setStartScripts(m_startScripts);
        layout->addWidget(m_page->widget());
    } else {
        m_failure = new QLabel(m_page->error(), this);
        // Keeps an error text that contains markup from being rendered as rich text.
        m_failure->setTextFormat(Qt::PlainText);
        m_failure->setWordWrap(true);
        m_failure->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_failure);
    }
    connect(&DesktopWebData::instance(), &DesktopWebData::cleared, this, &DesktopWebView::onDataCleared);

    // Called before loading starts, so the owner can prepare the view before the first load event;
    // it still runs inside the constructor.
    if (m_s.onCreated)
        m_s.onCreated(this);
    if (m_page->valid()) {
        m_page->load(QUrl(m_s.url));
    } else if (m_s.onError) {
        // After the constructor, as a load would fail.
        const QString error = m_page->error();
        // Passing `this` as context cancels the call if the view is destroyed before the event
        // loop gets to it.
        QTimer::singleShot(0, this, [this, error] {
            if (m_s.onError)
                m_s.onError(error);
        });
    }
}

// Deleting the browser here happens while `m_s` and `m_page` still exist; left to the base class,
// it would go after them.
DesktopWebView::~DesktopWebView()
{
    // The page goes with this widget; its hooks may not reach a half-destroyed view.
    if (QWidget *w = m_page->widget())
        delete w;
}

QWidget *DesktopWebView::browser() const
{
    return m_page->widget();
}

QString DesktopWebView::engineError() const
{
    return m_page->error();
}

WebEval DesktopWebView::evaluator()
{
    QPointer<DesktopWebView> self(this);
    return [self](QString script) { return evalInView(self, std::move(script)); };
}

QCoro::Task<> DesktopWebView::eval(QString script)
{
    // Checked at each script and not once per load: if the page moves to another origin between
    // two steps of `afterLoad`, the remaining scripts are dropped.
    if (!isWebHostPage(m_page->url()))
        co_return;
    auto running = m_page->run(std::move(script));
    co_await std::move(running);
}

QCoro::Task<> DesktopWebView::emitEvent(QString name)
{
    const QString script = DesktopWebHost::eventScript(name, QJsonObject());
    auto running = eval(script);
    co_await std::move(running);
}

void DesktopWebView::reload()
{
    // Loads the last http(s) address that started loading, or the configured one if there was none
    // yet.
    m_page->load(QUrl(m_currentUrl.value_or(m_s.url)));
}

void DesktopWebView::handleBridgeMessage(const QString &message)
{
    if (!m_page->valid())
        return;
    // The hook cannot wait, so the task is detached; the page's address is taken now, as the
    // message arrives.
    async::detach(m_s.host.handle(m_page->url(), message, evaluator()));
}

void DesktopWebView::onLoadingChanged(const WebLoadEvent &event)
{
    const QString address = event.url.toString();
    switch (event.status) {
    case WebLoadEvent::Status::started:
        // Other addresses, such as about:blank, are not remembered and so never become the target
        // of `reload`.
        if (address.startsWith(QLatin1String("http")))
            m_currentUrl = address;
        if (m_s.onLoadStart)
            m_s.onLoadStart(address);
        break;
    case WebLoadEvent::Status::failed:
        if (m_s.onError)
            m_s.onError(event.error);
        // A failed load is finished like any other, so `onLoaded` can follow `onError`.
        async::detach(finishLoad(address));
        break;
    case WebLoadEvent::Status::stopped: // cancelled: not an error
    case WebLoadEvent::Status::succeeded:
        async::detach(finishLoad(address));
        break;
    }
}

QCoro::Task<> DesktopWebView::finishLoad(QString address)
{
    QPointer<DesktopWebView> self(this);
    const QUrl pageUrl = m_page->url();
    const WebEval run = evaluator();
    auto loaded = m_s.host.afterLoad(pageUrl, run);
    co_await std::move(loaded);
    // The view may have been destroyed during the await; `m_s` must not be touched before this
    // test.
    if (!self)
        co_return;
    if (m_s.onLoaded)
        m_s.onLoaded(address);
}

void DesktopWebView::onDataCleared()
{
    // The start scripts carry the login of their time; a new session gets new ones.
    if (!m_page->valid())
        return;
    m_startScripts = m_s.host.documentStartScripts();
    m_page->setStartScripts(m_startScripts);
    // Goes to `run` directly and not through `eval`, so the origin check does not apply and
    // storage is wiped for whatever page is showing.
    async::detach(m_page->run(kClearStorage));
}
