#pragma once
// The embedded browser: `DesktopWebView` shows one page of the service's web host,
// injects the login and the bridge (web_bridge.h) into every page it loads,
// relays the page's bridge messages to its `DesktopWebHost` and lets its owner
// run scripts in the page, send it events and reload it.
//
// The browser itself is the engine module (desktop/app/system/web_engine.h), loaded
// when the first page is made. When it cannot be loaded the view shows why and
// reports it as a load error; nothing else changes.
//
// Every embedded page lives in one browser profile (`DesktopWebData`) kept in
// memory only. `DesktopWebData::clear` throws its cookies and local storage away;
// the program calls it on logout and on every change of merchant, so that no
// token outlives its session.

#include "desktop/web/web_bridge.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class WebModulePage;
struct WebLoadEvent;
struct WebPageHooks;

// The profile of the embedded pages, with the program's user agent.
class DesktopWebData : public QObject {
    Q_OBJECT
public:
    static inline const QString kUserAgent = QStringLiteral("MewsteadApp/1.0.0 MewsteadDesktop");

    static DesktopWebData &instance();
    // Drops cookies, cache and local storage of the embedded pages. Open pages
    // clear their storage at once and keep running on the old profile until they go.
    // Loads nothing: before the first page there is nothing to drop.
    void clear();
    int generation() const { return m_generation; }

    // How web addresses the embedded pages may not show are opened (system browser by default).
    // The opener answers whether the address opened (a browser could be started).
    static void setExternalOpener(std::function<bool(const QUrl &)> opener);
    static bool openOutside(const QUrl &url);

Q_SIGNALS:
    void cleared();

private:
    DesktopWebData() = default;
    int m_generation = 0;
};

// A page made by the engine module inside a widget of ours; every call does
// nothing once the page has gone (or when it could not be made).
class WebPageHandle {
public:
    // Makes the page as a child of `parent`; on failure `error()` says why.
    WebPageHandle(QWidget *parent, WebPageHooks hooks, bool passive);

    bool valid() const { return m_widget; }
    const QString &error() const { return m_error; }
    QWidget *widget() const { return m_widget; }
    QUrl url() const;
    void load(const QUrl &url);
    void setStartScripts(const QStringList &scripts);
    // Runs a script in the page's main world and completes when it has run (or the page went).
    QCoro::Task<> run(QString script) const;

private:
    WebModulePage *page() const { return m_widget ? m_page : nullptr; }
    QPointer<QWidget> m_widget;
    WebModulePage *m_page = nullptr;
    QString m_error;
};

// What a page does with a navigation the engine offers: bridge messages go to
// `onBridgeMessage`, web addresses off the web host open outside when
// `opensOutside`, everything `decideWebNavigation` refuses stays refused.
bool acceptWebNavigation(const QUrl &url, bool mainFrame, const std::function<void(const QString &)> &onBridgeMessage,
                         bool opensOutside);
// The text of a message the page posted on its channel.
QString webChannelMessageText(const QJsonValue &message);

class DesktopWebView;

struct DesktopWebViewSettings {
    QString url;
    DesktopWebHost host;
    std::function<void(double)> onProgress;
    std::function<void(DesktopWebView *)> onCreated;
    std::function<void(const QString &)> onLoadStart;
    std::function<void(const QString &)> onLoaded;
    std::function<void(const QString &)> onError;
};

class DesktopWebView : public QWidget {
    Q_OBJECT
public:
    explicit DesktopWebView(DesktopWebViewSettings settings, QWidget *parent = nullptr);
    ~DesktopWebView() override;

    // Runs a script in the page and waits for it; nothing while the page is off the web host.
    QCoro::Task<> eval(QString script);
    // Delivers an event with an empty object to the page ("backPressed").
    QCoro::Task<> emitEvent(QString name);
    // Loads the page the user was last on, else the first address.
    void reload();

    // The last address that began loading over http(s).
    const std::optional<QString> &currentUrl() const { return m_currentUrl; }
    // The engine's view of the page; nullptr when the engine could not be loaded.
    QWidget *browser() const;
    // Why the engine could not be loaded; empty when it was.
    QString engineError() const;
    // The runner handed to the host: `eval` of this view while it lives.
    WebEval evaluator();
    // A message from the page's main frame (the channel's handler calls this).
    void handleBridgeMessage(const QString &message);

private:
    void onLoadingChanged(const WebLoadEvent &event);
    QCoro::Task<> finishLoad(QString address);
    void onDataCleared();

    DesktopWebViewSettings m_s;
    std::unique_ptr<WebPageHandle> m_page;
    QLabel *m_failure = nullptr;
    QStringList m_startScripts;
    std::optional<QString> m_currentUrl;
};
