#include "desktop/web/web_host.h"

#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFuture>
#include <QPromise>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <qcoro/qcorofuture.h>

namespace {

const QString kStartScriptName = QStringLiteral("mewstead-start-");
const QString kClearStorage =
    QStringLiteral("try { localStorage.clear(); sessionStorage.clear(); } catch (e) {}");

std::function<void(const QUrl &)> &externalOpener()
{
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return opener;
}

// The object the page's QWebChannel client calls.
class BridgeEndpoint : public QObject {
    Q_OBJECT
public:
    BridgeEndpoint(std::function<void(const QString &)> onMessage, QObject *parent)
        : QObject(parent), m_onMessage(std::move(onMessage))
    {
    }
    Q_INVOKABLE QVariantMap postMessage(const QJsonValue &message)
    {
        if (!message.isUndefined())
            m_onMessage(message.isString() ? message.toString() : json::textForm(message));
        return {{QStringLiteral("ok"), true}};
    }

private:
    std::function<void(const QString &)> m_onMessage;
};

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
        if (qApp)
            d->setParent(qApp);
        return d;
    }();
    return *data;
}

QSharedPointer<QWebEngineProfile> DesktopWebData::profile()
{
    if (!m_profile) {
        // No storage name: kept in memory, nothing of a session reaches the disk.
        m_profile = QSharedPointer<QWebEngineProfile>(new QWebEngineProfile(), &QObject::deleteLater);
        m_profile->setHttpUserAgent(kUserAgent);
    }
    return m_profile;
}

void DesktopWebData::clear()
{
    if (m_profile) {
        m_profile->cookieStore()->deleteAllCookies();
        m_profile->clearHttpCache();
        m_profile->clearAllVisitedLinks();
        m_profile.reset();
    }
    ++m_generation;
    Q_EMIT cleared();
}

void DesktopWebData::setExternalOpener(std::function<void(const QUrl &)> opener)
{
    externalOpener() = opener ? std::move(opener)
                              : std::function<void(const QUrl &)>([](const QUrl &url) { QDesktopServices::openUrl(url); });
}

void DesktopWebData::openOutside(const QUrl &url)
{
    externalOpener()(url);
}

// ---------------------------------------------------------------- page

bool DesktopWebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    const WebNavigation decision = decideWebNavigation(url.toString(QUrl::FullyEncoded), isMainFrame);
    switch (decision.kind) {
    case WebNavigation::Kind::Allow:
        return true;
    case WebNavigation::Kind::Bridge:
        if (onBridgeMessage)
            onBridgeMessage(decision.message);
        return false;
    case WebNavigation::Kind::OpenOutside:
        if (opensOutside)
            DesktopWebData::openOutside(url);
        return false;
    case WebNavigation::Kind::Refuse:
        return false;
    }
    return false;
}

void DesktopWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                              const QString &)
{
    if (onConsole)
        onConsole(message);
}

QCoro::Task<> runPageScript(QPointer<QWebEnginePage> page, QString script)
{
    if (!page)
        co_return;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    // A page that goes first drops the callback; the promise then ends cancelled.
    page->runJavaScript(script, QWebEngineScript::MainWorld, [promise](const QVariant &) { promise->finish(); });
    co_await done;
}

void setPageStartScripts(QWebEnginePage *page, const QStringList &scripts)
{
    QWebEngineScriptCollection &collection = page->scripts();
    for (const QWebEngineScript &old : collection.toList()) {
        if (old.name().startsWith(kStartScriptName))
            collection.remove(old);
    }
    int i = 0;
    for (const QString &source : scripts) {
        QWebEngineScript s;
        s.setName(kStartScriptName + QString::number(i++));
        s.setSourceCode(source);
        s.setInjectionPoint(QWebEngineScript::DocumentCreation);
        s.setRunsOnSubFrames(false);
        s.setWorldId(QWebEngineScript::MainWorld);
        collection.insert(s);
    }
}

QWebChannel *attachBridgeChannel(QWebEnginePage *page, std::function<void(const QString &)> onMessage)
{
    auto *channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("LMBridgeChannel"), new BridgeEndpoint(std::move(onMessage), channel));
    page->setWebChannel(channel, QWebEngineScript::MainWorld);
    return channel;
}

// ---------------------------------------------------------------- view

DesktopWebView::DesktopWebView(DesktopWebViewSettings settings, QWidget *parent)
    : QWidget(parent), m_s(std::move(settings))
{
    m_profile = DesktopWebData::instance().profile();
    m_view = new QWebEngineView(this);
    m_page = new DesktopWebPage(m_profile.get(), this);
    m_startScripts = m_s.host.documentStartScripts();
    setPageStartScripts(m_page, m_startScripts);
    QPointer<DesktopWebView> self(this);
    attachBridgeChannel(m_page, [self](const QString &message) {
        if (self)
            self->handleBridgeMessage(message);
    });
    m_page->onBridgeMessage = [self](const QString &message) {
        if (self)
            self->handleBridgeMessage(message);
    };
    m_view->setPage(m_page);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    connect(m_page, &QWebEnginePage::loadingChanged, this, &DesktopWebView::onLoadingChanged);
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int progress) {
        if (m_s.onProgress)
            m_s.onProgress(progress / 100.0);
    });
    connect(&DesktopWebData::instance(), &DesktopWebData::cleared, this, &DesktopWebView::onDataCleared);

    if (m_s.onCreated)
        m_s.onCreated(this);
    m_page->load(QUrl(m_s.url));
}

DesktopWebView::~DesktopWebView()
{
    // The page has to go before its profile.
    delete m_view;
    m_view = nullptr;
    delete m_page;
    m_page = nullptr;
}

WebEval DesktopWebView::evaluator()
{
    QPointer<DesktopWebView> self(this);
    return [self](QString script) { return evalInView(self, std::move(script)); };
}

QCoro::Task<> DesktopWebView::eval(QString script)
{
    if (!m_page || !isWebHostPage(m_page->url()))
        co_return;
    const QPointer<QWebEnginePage> page(m_page);
    auto running = runPageScript(page, std::move(script));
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
    if (!m_page)
        return;
    m_page->load(QUrl(m_currentUrl.value_or(m_s.url)));
}

void DesktopWebView::handleBridgeMessage(const QString &message)
{
    if (!m_page)
        return;
    async::detach(m_s.host.handle(m_page->url(), message, evaluator()));
}

void DesktopWebView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    const QString address = info.url().toString();
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        if (address.startsWith(QLatin1String("http")))
            m_currentUrl = address;
        if (m_s.onLoadStart)
            m_s.onLoadStart(address);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (m_s.onError)
            m_s.onError(info.errorString());
        async::detach(finishLoad(address));
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus: // cancelled: not an error
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        async::detach(finishLoad(address));
        break;
    }
}

QCoro::Task<> DesktopWebView::finishLoad(QString address)
{
    QPointer<DesktopWebView> self(this);
    const QUrl pageUrl = m_page ? m_page->url() : QUrl();
    const WebEval run = evaluator();
    auto loaded = m_s.host.afterLoad(pageUrl, run);
    co_await std::move(loaded);
    if (!self)
        co_return;
    if (m_s.onLoaded)
        m_s.onLoaded(address);
}

void DesktopWebView::onDataCleared()
{
    // The start scripts carry the login of their time; a new session gets new ones.
    m_startScripts = m_s.host.documentStartScripts();
    if (m_page) {
        setPageStartScripts(m_page, m_startScripts);
        async::detach(runPageScript(QPointer<QWebEnginePage>(m_page), kClearStorage));
    }
}

#include "web_host.moc"
