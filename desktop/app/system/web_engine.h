#pragma once
// The embedded browser engine, in a module of its own that the program loads the
// first time a page is made: until then no library of the browser (nor Qt Quick
// or Qml, which it pulls in) is mapped. The program reaches the module only
// through the abstract classes below; the module links Qt alone and calls back
// into the program only through the hooks it is handed, so that it needs no
// symbol of ours.
//
// Where the module is looked for, first to last: the file named by
// MEWSTEAD_WEB_ENGINE_MODULE, the module beside the executable, the module of
// the build that made the program.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtPlugin>

#include <functional>

class QJsonValue;
class QWidget;

// One change of the main frame's loading.
struct WebLoadEvent {
    enum class Status { started, stopped, succeeded, failed };
    Status status = Status::started;
    QUrl url;
    QString error;       // failed: the engine's text
    QString errorDomain; // failed: the kind of failure, as the engine names it
};

// What a page tells its owner. Every hook may be empty.
struct WebPageHooks {
    // Whether a navigation may go on (empty: every navigation may).
    std::function<bool(const QUrl &url, bool mainFrame)> acceptNavigation;
    // A call of `LMBridgeChannel.postMessage` from the page.
    std::function<void(const QJsonValue &message)> channelMessage;
    std::function<void(const QString &line)> console;
    std::function<void(const WebLoadEvent &event)> loading;
    std::function<void(int percent)> progress;
};

struct WebPageOptions {
    QString userAgent; // of the profile the page is made in
    // Deaf to the pointer and the keyboard (the hidden page of the template renderer).
    bool passive = false;
};

// One page with its view, a widget that lives in the parent it was made in; the
// page goes with its widget.
class WebModulePage {
public:
    virtual ~WebModulePage() = default;
    virtual QWidget *widget() = 0;
    // The document-start scripts of the main frame, replacing earlier ones.
    virtual void setStartScripts(const QStringList &scripts) = 0;
    virtual void load(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    // Runs a script in the page's main world; `done` is called once it has run,
    // or dropped uncalled when the page goes first.
    virtual void runScript(const QString &script, std::function<void()> done) = 0;
};

// What a third-party page (a platform's own publishing site) tells its owner.
// Every hook may be empty.
struct WebPlatformPageHooks {
    std::function<void(const WebLoadEvent &event)> loading;
    // The main frame's address changed without a load (history push, hash).
    std::function<void(const QUrl &url)> urlChanged;
    // A call of a named host handler from the adapter's world in the main frame:
    // `reply` answers it with the answer's JSON text in UTF-8 (once; later calls do
    // nothing; a dropped reply and an empty text answer null). A long answer (a chunk
    // of media) reaches the page in slices, one per turn of the event loop.
    std::function<void(const QString &name, const QJsonValue &argument, std::function<void(const QByteArray &json)> reply)>
        handlerCall;
};

struct WebPlatformPageOptions {
    // The persistent profile the page lives in (its cookies and site storage are
    // kept on disk between runs under this name).
    QString storageName;
    // Scripts run at document creation in the adapter's world of the main frame,
    // after the host shim that offers `window.__mewsteadHost.call(name, argument)`
    // (a promise of the handler's answer).
    QStringList startScripts;
};

// A page of a third-party site. It carries nothing of ours but the host shim: no
// login, no bridge of the web host. Its console is dropped; downloads,
// permission requests and top-level navigation off http(s) are refused; a page
// asking for a new window gets its address loaded in the same page.
class WebPlatformPage {
public:
    virtual ~WebPlatformPage() = default;
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    // Evaluates a script in the adapter's world of the main frame; `done` gets its
    // result as JSON (undefined results as null), or is dropped when the page goes.
    virtual void evaluate(const QString &script, std::function<void(const QJsonValue &)> done) = 0;
};

class WebEngineModule {
public:
    virtual ~WebEngineModule() = default;
    virtual WebModulePage *createPage(QWidget *parent, WebPageHooks hooks, WebPageOptions options) = 0;
    virtual WebPlatformPage *createPlatformPage(QWidget *parent, WebPlatformPageHooks hooks,
                                                WebPlatformPageOptions options) = 0;
    // Drops the cookies, cache and visited links of the present profile; pages
    // made later get a fresh profile, open pages keep theirs until they go.
    virtual void clearData() = 0;
};

#define MEWSTEAD_WEB_ENGINE_IID "org.mewstead.WebEngineModule/3"
Q_DECLARE_INTERFACE(WebEngineModule, MEWSTEAD_WEB_ENGINE_IID)

namespace webengine {

// The module, loaded on the first call; nullptr when it cannot be loaded (the
// next call tries again), with the reason in `loadError()`.
WebEngineModule *module();
// True once the module has been loaded; never loads it.
bool loaded();
QString loadError();
// Where the module is looked for now.
QString modulePath();
// The engine refuses to start as root with its sandbox on, and ends the process:
// for root (the one way it runs there) this turns the sandbox off before the engine
// starts, and logs that the first time. True when the engine runs without it.
// Called by every load; the first page starts the engine.
bool prepareSandbox();
// Loads the module at `path` (no caching): nullptr and `error` set when it is
// missing, not the program's web engine module, or when the engine could not
// start (its helper program missing).
WebEngineModule *loadModule(const QString &path, QString *error);

// Whether the pages are drawn by Qt Quick's software renderer rather than through
// OpenGL, given the renderer the program's OpenGL names (empty: none could be made).
// A browser view drawn through OpenGL turns its whole window into an OpenGL
// composition for as long as the window lives, page or no page, and every later
// repaint (the mascot's breathing, a film's frames) then composes the whole window;
// where that OpenGL is the CPU's (llvmpipe and its kin, as on most machines without
// a graphics card) that is a core or more for as long as the program runs. Drawn in
// software, a page paints into its window like any widget and the window stays
// raster. The module decides when it loads (Qt Quick's choice is made once, before
// its first window); a choice in the environment (QT_QUICK_BACKEND,
// QSG_RHI_BACKEND) is left alone.
inline bool drawsPagesInSoftware(QStringView glRenderer)
{
    if (glRenderer.trimmed().isEmpty())
        return true;
    static const char *const kSoftware[] = {"llvmpipe", "softpipe", "swrast", "swiftshader", "software rasterizer",
                                            "basic render driver"};
    for (const char *name : kSoftware) {
        if (glRenderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace webengine
