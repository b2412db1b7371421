// The browser engine module: Qt WebEngine behind the program's interface
// (desktop/app/system/web_engine.h). Loaded at run time; it links Qt alone and knows
// nothing of the program beyond the hooks each page is given.

#include "desktop/app/system/web_engine.h"

#include <QJsonValue>
#include <QMetaEnum>
#include <QPointer>
#include <QSharedPointer>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWidget>

namespace {

const QString kStartScriptName = QStringLiteral("mewstead-start-");

// The object the page's QWebChannel client calls.
class BridgeEndpoint : public QObject {
    Q_OBJECT
public:
    BridgeEndpoint(std::function<void(const QJsonValue &)> onMessage, QObject *parent)
        : QObject(parent), m_onMessage(std::move(onMessage))
    {
    }
    Q_INVOKABLE QVariantMap postMessage(const QJsonValue &message)
    {
        if (!message.isUndefined() && m_onMessage)
            m_onMessage(message);
        return {{QStringLiteral("ok"), true}};
    }

private:
    std::function<void(const QJsonValue &)> m_onMessage;
};

// A page whose navigation decisions and console lines go to its hooks.
class HookedPage : public QWebEnginePage {
public:
    HookedPage(QWebEngineProfile *profile, const WebPageHooks *hooks, QObject *parent)
        : QWebEnginePage(profile, parent), m_hooks(hooks)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        return !m_hooks->acceptNavigation || m_hooks->acceptNavigation(url, isMainFrame);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                  const QString &) override
    {
        if (m_hooks->console)
            m_hooks->console(message);
    }

private:
    const WebPageHooks *m_hooks; // owned by the page's widget, which outlives the page
};

QString domainName(QWebEngineLoadingInfo::ErrorDomain domain)
{
    const QMetaEnum e = QMetaEnum::fromType<QWebEngineLoadingInfo::ErrorDomain>();
    const char *key = e.valueToKey(int(domain));
    return key ? QString::fromLatin1(key) : QString::number(int(domain));
}

WebLoadEvent::Status statusOf(QWebEngineLoadingInfo::LoadStatus status)
{
    switch (status) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return WebLoadEvent::Status::started;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        return WebLoadEvent::Status::stopped;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        return WebLoadEvent::Status::succeeded;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    return WebLoadEvent::Status::failed;
}

class ModulePage : public QWidget, public WebModulePage {
public:
    ModulePage(QSharedPointer<QWebEngineProfile> profile, WebPageHooks hooks, bool passive, QWidget *parent)
        : QWidget(parent), m_hooks(std::move(hooks)), m_profile(std::move(profile))
    {
        m_view = new QWebEngineView(this);
        m_page = new HookedPage(m_profile.get(), &m_hooks, this);
        if (passive) {
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setFocusPolicy(Qt::NoFocus);
            m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_view->setFocusPolicy(Qt::NoFocus);
            m_page->setZoomFactor(1.0);
        }
        auto *channel = new QWebChannel(m_page);
        channel->registerObject(QStringLiteral("LMBridgeChannel"), new BridgeEndpoint(m_hooks.channelMessage, channel));
        m_page->setWebChannel(channel, QWebEngineScript::MainWorld);
        m_view->setPage(m_page);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);

        connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            if (!m_hooks.loading)
                return;
            WebLoadEvent e;
            e.status = statusOf(info.status());
            e.url = info.url();
            if (e.status == WebLoadEvent::Status::failed) {
                e.error = info.errorString();
                e.errorDomain = domainName(info.errorDomain());
            }
            m_hooks.loading(e);
        });
        connect(m_page, &QWebEnginePage::loadProgress, this, [this](int progress) {
            if (m_hooks.progress)
                m_hooks.progress(progress);
        });
    }

    ~ModulePage() override
    {
        // The page has to go before its profile.
        delete m_view;
        m_view = nullptr;
        delete m_page;
        m_page = nullptr;
    }

    QWidget *widget() override { return this; }

    void setStartScripts(const QStringList &scripts) override
    {
        QWebEngineScriptCollection &collection = m_page->scripts();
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

    void load(const QUrl &url) override { m_page->load(url); }
    QUrl url() const override { return m_page->url(); }

    void runScript(const QString &script, std::function<void()> done) override
    {
        // A page that goes first drops the callback, and `done` with it.
        m_page->runJavaScript(script, QWebEngineScript::MainWorld, [done = std::move(done)](const QVariant &) {
            if (done)
                done();
        });
    }

private:
    WebPageHooks m_hooks;
    QSharedPointer<QWebEngineProfile> m_profile;
    QWebEngineView *m_view = nullptr;
    HookedPage *m_page = nullptr;
};

class EngineModule : public QObject, public WebEngineModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MEWSTEAD_WEB_ENGINE_IID)
    Q_INTERFACES(WebEngineModule)
public:
    WebModulePage *createPage(QWidget *parent, WebPageHooks hooks, WebPageOptions options) override
    {
        QSharedPointer<QWebEngineProfile> p = profile();
        if (!options.userAgent.isEmpty() && p->httpUserAgent() != options.userAgent)
            p->setHttpUserAgent(options.userAgent);
        return new ModulePage(p, std::move(hooks), options.passive, parent);
    }

    void clearData() override
    {
        if (!m_profile)
            return;
        m_profile->cookieStore()->deleteAllCookies();
        m_profile->clearHttpCache();
        m_profile->clearAllVisitedLinks();
        m_profile.reset();
    }

private:
    QSharedPointer<QWebEngineProfile> profile()
    {
        // No storage name: kept in memory, nothing of a session reaches the disk.
        if (!m_profile)
            m_profile = QSharedPointer<QWebEngineProfile>(new QWebEngineProfile(), &QObject::deleteLater);
        return m_profile;
    }

    QSharedPointer<QWebEngineProfile> m_profile;
};

} // namespace

#include "web_engine_module.moc"
