// The browser engine module: Qt WebEngine behind the program's interface
// (desktop/app/system/web_engine.h). Loaded at run time; it links Qt alone and knows
// nothing of the program beyond the hooks each page is given.

#include "desktop/app/system/web_engine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonValue>
#include <QMetaEnum>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQuickWindow>
#include <QSharedPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWidget>

#include <algorithm>

namespace {

// Prefix that marks the scripts put in by setStartScripts; it removes by this prefix and so leaves
// scripts of other names alone.
const QString kStartScriptName = QStringLiteral("mewstead-start-");

// The object the page's QWebChannel client calls.
class BridgeEndpoint : public QObject {
    Q_OBJECT
public:
    BridgeEndpoint(std::function<void(const QJsonValue &)> onMessage, QObject *parent)
        : QObject(parent), m_onMessage(std::move(onMessage))
    {
    }
    // Runs the handler before it returns. The page gets ok whether or not a handler is set, so the
    // reply says nothing of what became of the message. A JSON null still reaches the handler;
    // only undefined is dropped.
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
    // Without a hook every navigation is allowed. Frames inside the page are asked about too, with
    // isMainFrame false.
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

// Gives the enumerator's own name, such as "DnsErrorDomain"; a value the enum does not name is
// given as its number, so the text is never empty.
QString domainName(QWebEngineLoadingInfo::ErrorDomain domain)
{
    const QMetaEnum e = QMetaEnum::fromType<QWebEngineLoadingInfo::ErrorDomain>();
    const char *key = e.valueToKey(int(domain));
    return key ? QString::fromLatin1(key) : QString::number(int(domain));
}

WebLoadEvent::Status statusOf(QWebEngineLoadingInfo::LoadStatus status)
{
    // There is no default case, so a compiler can warn when Qt adds a status; a value outside the
    // list ends up as failed.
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

WebLoadEvent loadEventOf(const QWebEngineLoadingInfo &info)
{
    WebLoadEvent e;
    e.status = statusOf(info.status());
    e.url = info.url();
    // The error fields are filled for a failed load only and stay at their defaults otherwise.
    if (e.status == WebLoadEvent::Status::failed) {
        e.error = info.errorString();
        e.errorDomain = domainName(info.errorDomain());
    }
    return e;
}

// A page of the program in a widget. It owns the view, the page and the hooks, and shares the
// profile with its sibling pages. The page and the connections read the hooks from m_hooks, so
// they stay valid for as long as the page lives.
class ModulePage : public QWidget, public WebModulePage {
public:
    ModulePage(QSharedPointer<QWebEngineProfile> profile, WebPageHooks hooks, bool passive, QWidget *parent)
        : QWidget(parent), m_hooks(std::move(hooks)), m_profile(std::move(profile))
    {
        m_view = new QWebEngineView(this);
        // The page keeps this pointer, so it has to be the member: the constructor's parameter was
        // moved from and ends with the constructor. The page's parent is this widget, not the
        // view, so deleting the view leaves it alive.
        m_page = new HookedPage(m_profile.get(), &m_hooks, this);
        // A passive page is only looked at: mouse events go to whatever lies beneath it and it
        // cannot take the focus.
        if (passive) {
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setFocusPolicy(Qt::NoFocus);
            m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_view->setFocusPolicy(Qt::NoFocus);
            m_page->setZoomFactor(1.0);
        }
        // The channel belongs to the page and the endpoint to the channel, so both go when the
        // page does. The object is registered before anything is loaded, so it is there when the
        // page's client connects.
        auto *channel = new QWebChannel(m_page);
        channel->registerObject(QStringLiteral("LMBridgeChannel"), new BridgeEndpoint(m_hooks.channelMessage, channel));
        // In the main world the page's own scripts can reach the channel, unlike on a platform
        // page.
        m_page->setWebChannel(channel, QWebEngineScript::MainWorld);
        m_view->setPage(m_page);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);

        connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            if (m_hooks.loading)
                m_hooks.loading(loadEventOf(info));
        });
        connect(m_page, &QWebEnginePage::loadProgress, this, [this](int progress) {
            if (m_hooks.progress)
                m_hooks.progress(progress);
        });
    }

    // Left to Qt, the page would be deleted as a child in the QWidget destructor, which runs after
    // the members are gone: the hooks it points to would be destroyed and the profile perhaps
    // released.
    ~ModulePage() override
    {
        // The page has to go before its profile.
        delete m_view;
        m_view = nullptr;
        delete m_page;
        m_page = nullptr;
    }

    QWidget *widget() override { return this; }

    // Replaces the earlier start scripts as a set; an empty list just removes them. The document
    // already shown is not touched, the change counts from the next one created.
    void setStartScripts(const QStringList &scripts) override
    {
        QWebEngineScriptCollection &collection = m_page->scripts();
        // toList() returns a copy, so removing from the collection does not disturb the loop.
        for (const QWebEngineScript &old : collection.toList()) {
            if (old.name().startsWith(kStartScriptName))
                collection.remove(old);
        }
        int i = 0;
        for (const QString &source : scripts) {
            QWebEngineScript s;
            s.setName(kStartScriptName + QString::number(i++));
            s.setSourceCode(source);
            // At document creation the scripts run before any script of the page, so what they
            // define is there for the page to find.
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

// ---------------------------------------------------------------- platform pages

// The host shim of a platform page, in the adapter's world: the page's own scripts
// (the main world) and its frames never see `qt.webChannelTransport` there. A call
// gets a request id; the host answers it through `answered`, at once or later; a
// long answer comes first in slices through `answerPart`, joined before it is read.
const char *const kHostShim = R"JS(
(function () {
  if (window.__mewsteadHost) return;
  var pending = {}, parts = {}, next = 1, endpoint = null, waiting = [];
  new QWebChannel(qt.webChannelTransport, function (channel) {
    endpoint = channel.objects.mewsteadHost;
    endpoint.answerPart.connect(function (id, text) {
      if (pending[id]) (parts[id] = parts[id] || []).push(text);
    });
    endpoint.answered.connect(function (id, text) {
      var settle = pending[id];
      if (!settle) return;
      delete pending[id];
      var whole = parts[id] ? parts[id].join('') + text : text;
      delete parts[id];
      var value = null;
      try { value = JSON.parse(whole); } catch (e) {}
      settle(value);
    });
    waiting.forEach(function (go) { go(); });
    waiting = [];
  });
  window.__mewsteadHost = {
    call: function (name, argument) {
      return new Promise(function (resolve) {
        var id = next++;
        pending[id] = resolve;
        var go = function () { endpoint.call(String(name), argument === undefined ? null : argument, id); };
        if (endpoint) go(); else waiting.push(go);
      });
    }
  };
})();
)JS";

// The client library comes from the resources of Qt WebChannel and is read once. If it cannot be
// opened, the empty text is kept for the rest of the process.
const QString &webChannelSource()
{
    static const QString source = [] {
        QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    return source;
}

// The object the shim calls; answers go back by request id, as the answer's JSON text.
//
// A chunk of media is some 4 MiB of text. Sent as one message the channel wrapped it, wrote
// it out and copied it to the page in one go: the window's thread stalled for 120-160 ms on
// every chunk. Long answers go in slices of 256 KiB instead, as many in one turn of the event
// loop as fit in 4 ms (one slice a turn costs the page more in messages than it saves: 64-KiB
// slices one a turn took four times as long).
class HostEndpoint : public QObject {
    Q_OBJECT
public:
    // Counted in bytes of UTF-8, not in characters: an answer of 4 MiB makes 16 slices.
    static constexpr qsizetype kSlice = 256 * 1024;
    static constexpr int kTurnMs = 4;

    explicit HostEndpoint(const WebPlatformPageHooks *hooks, QObject *parent) : QObject(parent), m_hooks(hooks) {}

    // Returns nothing to the channel; the answer travels by signal under the request id, so a
    // handler may take its time. The page's promise stays pending until the handler answers.
    Q_INVOKABLE void call(const QString &name, const QJsonValue &argument, int requestId)
    {
        if (!m_hooks->handlerCall) {
            // Empty bytes go out as null, so the page's promise settles even with nobody to handle
            // the call.
            send(requestId, QByteArray(), 0);
            return;
        }
        // The handler may answer after the page has closed; the endpoint is gone by then and the
        // answer is dropped.
        QPointer<HostEndpoint> self(this);
        // Shared, because a std::function can be copied and a flag held by value would be copied
        // with it. A second answer from any copy is ignored; its slices could otherwise mix with
        // those of the first under the same id.
        auto once = std::make_shared<bool>(false);
        m_hooks->handlerCall(name, argument, [self, requestId, once](const QByteArray &json) {
            if (*once || !self)
                return;
            *once = true;
            self->send(requestId, json, 0);
        });
    }

Q_SIGNALS:
    // A slice of a long answer, then the answer's last (or only) part.
    void answerPart(int requestId, const QString &text);
    void answered(int requestId, const QString &text);

private:
    // Sends the answer from byte `from` on, and queues itself for the rest when the turn's time is
    // up. Slices of different answers may interleave between turns; the shim collects them by
    // request id, so only the order within one answer matters.
    void send(int requestId, QByteArray json, qsizetype from)
    {
        if (json.isEmpty()) {
            Q_EMIT answered(requestId, QStringLiteral("null"));
            return;
        }
        // The time is checked after a slice has gone out, so each turn moves at least one and the
        // answer always comes to an end.
        QElapsedTimer turn;
        turn.start();
        for (;;) {
            // An ASCII answer of 600000 bytes is cut at 262144 and 524288: two parts, then 75712
            // bytes through `answered`.
            qsizetype end = std::min(from + kSlice, json.size());
            // Bytes of the form 10xxxxxx continue a character. If 猫 (E7 8C AB) starts one byte
            // before the cut, the cut lands on 8C and moves on by two bytes. Without this, both
            // slices would decode to replacement characters and the joined text would be damaged.
            while (end < json.size() && (uchar(json.at(end)) & 0xC0) == 0x80)
                ++end; // a slice holds whole characters
            const QString part = QString::fromUtf8(QByteArrayView(json).sliced(from, end - from));
            if (end == json.size()) {
                // Has to come last: on this signal the shim joins the parts, parses the whole and
                // forgets the id, after which further parts are ignored.
                Q_EMIT answered(requestId, part);
                return;
            }
            Q_EMIT answerPart(requestId, part);
            from = end;
            if (turn.elapsed() >= kTurnMs)
                break;
        }
        // With `this` as context, the queued call is dropped if the endpoint goes first. The
        // lambda is mutable so that it can move the bytes on; a const capture would be copied on
        // every turn.
        QTimer::singleShot(0, this, [this, requestId, json = std::move(json), from]() mutable {
            send(requestId, std::move(json), from);
        });
    }

    // Points into the page's widget, which deletes the page, and this endpoint with it, before its
    // hooks go.
    const WebPlatformPageHooks *m_hooks;
};

// A page for outside sites: it refuses the features a site asks permission for, stays in its one
// window, and keeps its main frame to http and https.
class PlatformEnginePage : public QWebEnginePage {
public:
    PlatformEnginePage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
    {
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                    // Answered at once with a refusal, so the site is not left waiting for a
                    // prompt that nobody shows.
                    setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                });
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
            // A link or script that wants a new window is opened in this page instead, replacing
            // what it shows; a request for another scheme is dropped.
            const QUrl url = request.requestedUrl();
            if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
                load(url);
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // Frames may load any scheme. In the main frame a link with an app's own scheme is
        // refused, and the page stays where it is.
        if (!isMainFrame)
            return true;
        const QString scheme = url.scheme();
        return scheme == QLatin1String("http") || scheme == QLatin1String("https");
    }
    // The site's console lines are dropped here; the hooks of a platform page have no part in
    // them.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}
};

// A site's page in a widget, built like ModulePage but with its bridge and its scripts in the
// application world, out of reach of the site's own scripts.
class PlatformModulePage : public QWidget, public WebPlatformPage {
public:
    PlatformModulePage(QSharedPointer<QWebEngineProfile> profile, WebPlatformPageHooks hooks,
                       const QStringList &startScripts, QWidget *parent)
        : QWidget(parent), m_hooks(std::move(hooks)), m_profile(std::move(profile))
    {
        m_view = new QWebEngineView(this);
        m_page = new PlatformEnginePage(m_profile.get(), this);
        QWebEngineSettings *settings = m_page->settings();
        settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        // Lets scripts open windows without a click; such requests arrive at newWindowRequested,
        // where the page loads them in place.
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);

        auto *channel = new QWebChannel(m_page);
        channel->registerObject(QStringLiteral("mewsteadHost"), new HostEndpoint(&m_hooks, channel));
        m_page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);

        // The library and the shim form one script because the shim calls QWebChannel as soon as
        // it runs. The line break between them keeps a comment on the library's last line from
        // swallowing the shim's start.
        QStringList sources{webChannelSource() + QStringLiteral("\n") + QString::fromUtf8(kHostShim)};
        sources += startScripts;
        int i = 0;
        for (const QString &source : sources) {
            QWebEngineScript s;
            s.setName(QStringLiteral("mewstead-platform-") + QString::number(i++));
            s.setSourceCode(source);
            s.setInjectionPoint(QWebEngineScript::DocumentCreation);
            s.setRunsOnSubFrames(false);
            // The same world as the channel's above and evaluate()'s below; in another one,
            // scripts would find neither the transport nor window.__mewsteadHost.
            s.setWorldId(QWebEngineScript::ApplicationWorld);
            m_page->scripts().insert(s);
        }
        m_view->setPage(m_page);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);

        connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            if (m_hooks.loading)
                m_hooks.loading(loadEventOf(info));
        });
        connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
            if (m_hooks.urlChanged)
                m_hooks.urlChanged(url);
        });
    }

    // The page goes here, while the hooks and the profile are still alive. The host endpoint goes
    // with it, so an answer that arrives later finds its pointer null.
    ~PlatformModulePage() override
    {
        delete m_view;
        m_view = nullptr;
        delete m_page;
        m_page = nullptr;
    }

    QWidget *widget() override { return this; }
    void load(const QUrl &url) override { m_page->load(url); }
    QUrl url() const override { return m_page->url(); }

    // Runs where the start scripts ran, so it sees what they defined. The result arrives later,
    // converted to JSON; a script that yields undefined gives null.
    void evaluate(const QString &script, std::function<void(const QJsonValue &)> done) override
    {
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                              [done = std::move(done)](const QVariant &value) {
                                  if (done)
                                      done(QJsonValue::fromVariant(value));
                              });
    }

private:
    WebPlatformPageHooks m_hooks;
    QSharedPointer<QWebEngineProfile> m_profile;
    QWebEngineView *m_view = nullptr;
    PlatformEnginePage *m_page = nullptr;
};

// The renderer of the OpenGL the program shares with the engine (made by the loader
// before this module), empty when there is none.
QString sharedGlRenderer()
{
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    if (!shared || !shared->isValid())
        return {};
    // A context can only be made current on a surface, and nothing is on screen yet; the surface
    // takes the context's own format so that the two fit together.
    QOffscreenSurface surface;
    surface.setFormat(shared->format());
    surface.create();
    if (!surface.isValid() || !shared->makeCurrent(&surface))
        return {};
    const auto *name = reinterpret_cast<const char *>(shared->functions()->glGetString(GL_RENDERER));
    // The name belongs to OpenGL, so it is copied while the context is still current.
    QString renderer = name ? QString::fromLatin1(name) : QString();
    shared->doneCurrent();
    return renderer;
}

// Before the engine's first view, which is a Qt Quick window: see `drawsPagesInSoftware`.
void chooseSceneGraph()
{
    // A backend chosen through the environment wins, and the renderer is not even asked for.
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    if (webengine::drawsPagesInSoftware(sharedGlRenderer()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// The plugin's root object: it makes the pages and holds their profiles, one in memory for the
// program's pages and one on disk per storage name for platform pages.
class EngineModule : public QObject, public WebEngineModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MEWSTEAD_WEB_ENGINE_IID)
    Q_INTERFACES(WebEngineModule)
public:
    // Runs as the plugin is instantiated, so the choice is made before createPage can build a
    // view.
    EngineModule() { chooseSceneGraph(); }

    WebModulePage *createPage(QWidget *parent, WebPageHooks hooks, WebPageOptions options) override
    {
        QSharedPointer<QWebEngineProfile> p = profile();
        // The user agent belongs to the profile, not to the page: setting it changes it for every
        // page sharing the profile. An empty option leaves the current one in place.
        if (!options.userAgent.isEmpty() && p->httpUserAgent() != options.userAgent)
            p->setHttpUserAgent(options.userAgent);
        return new ModulePage(p, std::move(hooks), options.passive, parent);
    }

    WebPlatformPage *createPlatformPage(QWidget *parent, WebPlatformPageHooks hooks,
                                        WebPlatformPageOptions options) override
    {
        return new PlatformModulePage(platformProfile(options.storageName), std::move(hooks), options.startScripts,
                                      parent);
    }

    // Clears the program's own pages only; the platform profiles and their logins stay. Dropping
    // the pointer makes the next page start with a new profile, while pages still open hold the
    // old one until they close.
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
    // Made on first use and again after clearData. Deletion goes through deleteLater because the
    // last holder may be a page's widget in the middle of its destructor.
    QSharedPointer<QWebEngineProfile> profile()
    {
        // No storage name: kept in memory, nothing of a session reaches the disk.
        if (!m_profile)
            m_profile = QSharedPointer<QWebEngineProfile>(new QWebEngineProfile(), &QObject::deleteLater);
        return m_profile;
    }

    // A profile on disk per storage name, apart from the program's own pages:
    // a platform login is remembered between runs. Downloads are refused.
    QSharedPointer<QWebEngineProfile> platformProfile(const QString &storageName)
    {
        // Pages without a storage name share one profile, and share it with a page that asks for
        // "platform" by name.
        const QString name = storageName.isEmpty() ? QStringLiteral("platform") : storageName;
        // A reference into the hash, so the assignment below fills the entry itself. The hash
        // keeps each profile for the module's life, so two pages with one name never open the same
        // storage twice.
        QSharedPointer<QWebEngineProfile> &p = m_platformProfiles[name];
        if (!p) {
            p = QSharedPointer<QWebEngineProfile>(new QWebEngineProfile(name), &QObject::deleteLater);
            // Session cookies are written to disk as well, so a login that rests on one also
            // outlives the program.
            p->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
            // The profile is passed as a bare pointer and is its own context; a shared pointer
            // captured in the lambda would keep the profile alive through its own connection.
            QObject::connect(p.get(), &QWebEngineProfile::downloadRequested, p.get(),
                             [](QWebEngineDownloadRequest *download) { download->cancel(); });
        }
        return p;
    }

    QSharedPointer<QWebEngineProfile> m_profile;
    QHash<QString, QSharedPointer<QWebEngineProfile>> m_platformProfiles;
};

} // namespace

#include "web_engine_module.moc"
