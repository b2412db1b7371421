#pragma once
// The embedded browser: `DesktopWebView` shows one page of the service's web host,
// injects the login and the bridge (web_bridge.h) into every page it loads,
// relays the page's bridge messages to its `DesktopWebHost` and lets its owner
// run scripts in the page, send it events and reload it.
//
// Every embedded page lives in one browser profile (`DesktopWebData`) kept in
// memory only. `DesktopWebData::clear` throws its cookies and local storage away;
// the program calls it on logout and on every change of merchant, so that no
// token outlives its session.

#include "desktop/web/web_bridge.h"

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QWebEnginePage>
#include <QWidget>

#include <functional>
#include <optional>

class QWebChannel;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

// The profile of the embedded pages, with the program's user agent.
class DesktopWebData : public QObject {
    Q_OBJECT
public:
    static inline const QString kUserAgent = QStringLiteral("MewsteadApp/1.0.0 MewsteadDesktop");

    static DesktopWebData &instance();
    // The present profile; pages made later after a `clear` get a fresh one.
    QSharedPointer<QWebEngineProfile> profile();
    // Drops cookies, cache and local storage of the embedded pages. Open pages
    // clear their storage at once and keep running on the old profile until they go.
    void clear();
    int generation() const { return m_generation; }

    // How web addresses the embedded pages may not show are opened (system browser by default).
    static void setExternalOpener(std::function<void(const QUrl &)> opener);
    static void openOutside(const QUrl &url);

Q_SIGNALS:
    void cleared();

private:
    DesktopWebData() = default;
    QSharedPointer<QWebEngineProfile> m_profile;
    int m_generation = 0;
};

// A page whose navigation decisions and console lines go to its owner.
class DesktopWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;
    // Bridge messages that came as "lmbridge://" navigations.
    std::function<void(const QString &message)> onBridgeMessage;
    std::function<void(const QString &line)> onConsole;
    // Off: web addresses off the web host are only refused, not opened in the system browser.
    bool opensOutside = true;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override;
};

// Runs a script in the page's main world and completes when it has run (or the page went).
QCoro::Task<> runPageScript(QPointer<QWebEnginePage> page, QString script);
// Adds the texts as document-start user scripts of the main frame, replacing earlier ones.
void setPageStartScripts(QWebEnginePage *page, const QStringList &scripts);
// The page's handler object "LMBridgeChannel", registered on a web channel of the page.
QWebChannel *attachBridgeChannel(QWebEnginePage *page, std::function<void(const QString &message)> onMessage);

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
    QWebEngineView *browser() const { return m_view; }
    DesktopWebPage *page() const { return m_page; }
    // The runner handed to the host: `eval` of this view while it lives.
    WebEval evaluator();
    // A message from the page's main frame (the channel's handler calls this).
    void handleBridgeMessage(const QString &message);

private:
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    QCoro::Task<> finishLoad(QString address);
    void onDataCleared();

    DesktopWebViewSettings m_s;
    QSharedPointer<QWebEngineProfile> m_profile;
    QWebEngineView *m_view = nullptr;
    DesktopWebPage *m_page = nullptr;
    QStringList m_startScripts;
    std::optional<QString> m_currentUrl;
};
