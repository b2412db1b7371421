// The embedded browser against a loopback web host: the page calls the bridge and
// gets its answer, and the merchant-header shim marks only the host's own API calls.
// The browser is the engine module, loaded as the program loads it; this test
// program links no part of Qt WebEngine and reads the page through the view's
// properties and its own scripts.

#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/shell/root_view.h"
#include "desktop/web/web_host.h"
#include "shared/core/async/async.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/web/engine_view.h"
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest>

using mewstead::test::Answer;
using mewstead::test::engineView;
using mewstead::test::titleOf;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// Gives an empty address when the view has no engine object, so a caller's check fails instead of
// following a null pointer.
QUrl urlOf(const DesktopWebView &view)
{
    QObject *o = engineView(view);
    return o ? o->property("url").toUrl() : QUrl();
}

// Waits for the script's task to end. The title it sets may reach the view's property a little
// later, so callers poll the title rather than compare it at once.
void runIn(DesktopWebView &view, const QString &script)
{
    mewstead::test::await(view.eval(script));
}

Answer html(const QString &body)
{
    return Answer::bytes(body.toUtf8(), QByteArrayLiteral("text/html; charset=utf-8"));
}

// Asks the host once the bridge object is there (the after-load app data follows it).
const char *const kCallingPage =
    "<html><body><script>\n"
    "window._lmCallbacks = {};\n"
    "window.__onTokenReceived = function(t) { window.gotToken = t; };\n"
    "function ask() {\n"
    "  if (!window.LMBridge || window.asked) return;\n"
    "  window.asked = true;\n"
    "  window._lmCallbacks['c1'] = {\n"
    "    resolve: function(d) { window._lmCallbacks['c2'] = { resolve: function(t) {\n"
    "        document.title = 'ok:' + d.echo + ':' + t.token + ':' + window.gotToken + ':' +\n"
    "          localStorage.getItem('token') + ':' + localStorage.getItem('merchant_id'); },\n"
    "      reject: function(e) { document.title = 'err:' + e.message; } };\n"
    "      LMBridge.postMessage(JSON.stringify({ module: 'app', action: 'getToken', callbackId: 'c2' }));\n"
    "    },\n"
    "    reject: function(e) { document.title = 'err:' + e.message; } };\n"
    "  LMBridgeChannel.postMessage(JSON.stringify({ module: 'cat', action: 'echo', params: { n: 'hi' },\n"
    "    callbackId: 'c1' }));\n"
    "}\n"
    "window.addEventListener('appDataReady', ask);\n"
    "</script></body></html>";

// Sends seven requests that differ in how they are made and where they go. The name localhost with
// the same port still reaches the test server but is another origin to the browser, and no-cors
// lets that fetch resolve without CORS headers. The title turns to "sent" once the five fetches
// are done; the two XMLHttpRequests are not part of that wait. The relative "api/own-xhr" resolves
// to /api/own-xhr because the page sits at the top level.
const char *const kApiPage =
    "<html><body><script>\n"
    "function go() {\n"
    "  var other = 'http://localhost:' + location.port;\n"
    "  var x = new XMLHttpRequest(); x.open('GET', '/api/xhr'); x.send();\n"
    "  var own = new XMLHttpRequest(); own.open('GET', 'api/own-xhr'); own.setRequestHeader('x-merchant-ID', '7');\n"
    "  own.send();\n"
    "  Promise.all([fetch('/api/fetch'), fetch(new Request('/api/request')), fetch('/plain'),\n"
    "    fetch(other + '/api/foreign', { mode: 'no-cors' }),\n"
    "    fetch('/api/own-fetch', { headers: { 'X-Merchant-Id': '7' } })]).then(function() {\n"
    "      document.title = 'sent'; }, function(e) { document.title = 'err:' + e; });\n"
    "}\n"
    "window.addEventListener('load', go);\n"
    "</script></body></html>";

} // namespace

// Each test opens a real view on one shared loopback server and follows it through the page's
// title, which the page scripts set as their result. The stored token, the page storage behind
// DesktopWebData and the external opener are shared as well, so a test that depends on a token
// sets its own first.
class TestWebView : public QObject {
    Q_OBJECT

    std::unique_ptr<mewstead::test::TempHome> m_home;
    // Lives from initTestCase to cleanupTestCase, longer than the views, which are local to the
    // tests.
    std::unique_ptr<LoopbackServer> m_server;

private Q_SLOTS:
    void initTestCase()
    {
        m_home = std::make_unique<mewstead::test::TempHome>();
        m_server = std::make_unique<LoopbackServer>();
        // The address is known only once the server exists, and it has to be set before the first
        // view, because the bridge serves only pages of this host.
        qputenv("MEWSTEAD_WEB_HOST", m_server->baseUrl().toUtf8());
    }
    void cleanupTestCase()
    {
        // The opener is set for the whole process by merchantHeaderOnlyOnTheHostsApi and would
        // otherwise stay in place after this class.
        DesktopWebData::setExternalOpener(nullptr);
        m_server.reset();
    }

    // Follows one page through its life: the bridge calls and their answers, the user agent, an
    // event, a reload and the clearing of its storage. The steps build on each other, since each
    // one reads the title the step before has left.
    void pageCallsTheBridgeAndGetsItsAnswer()
    {
        StorageService::setToken(QStringLiteral("tok-9"));
        StorageService::write(StorageService::kMerchantId, 42);
        m_server->on("GET", QStringLiteral("/page"), html(QString::fromUtf8(kCallingPage)));

        QList<WebBridgeCall> calls;
        DesktopWebViewSettings s;
        s.url = m_server->baseUrl() + QStringLiteral("/page");
        // The callbacks write to locals by reference. Those locals are declared before the view,
        // so the view is destroyed first and cannot call into them afterwards.
        s.host.onCall = [&calls](WebBridgeCall call) -> QCoro::Task<std::optional<WebBridgeReply>> {
            calls << call;
            co_return WebBridgeReply::ok(QJsonObject{{"echo", call.params.value("n")}});
        };
        double progress = 0;
        QStringList loaded;
        s.onProgress = [&progress](double p) { progress = p; };
        s.onLoaded = [&loaded](const QString &a) { loaded << a; };
        DesktopWebView view(std::move(s));
        view.resize(400, 300);
        view.show();

        QVERIFY2(engineView(view), qPrintable(view.engineError()));
        // The parts are the echoed "hi", the token from the getToken answer, the token given to
        // __onTokenReceived, and the token and merchant id from localStorage. One title thus
        // covers the handler, the host's own answer and the session values. The second call starts
        // only inside the first one's resolve, so both answers must have arrived.
        QTRY_COMPARE_WITH_TIMEOUT(titleOf(view), QStringLiteral("ok:hi:tok-9:tok-9:tok-9:42"), 15000);
        // The page made two calls, but getToken is answered by the host, so only the echo reaches
        // the owner.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].action, QStringLiteral("echo"));
        QCOMPARE(progress, 1.0);
        QCOMPARE(loaded, QStringList{m_server->baseUrl() + QStringLiteral("/page")});
        QCOMPARE(view.currentUrl().value_or(QString()), m_server->baseUrl() + QStringLiteral("/page"));
        QCOMPARE(m_server->last().header("user-agent"), QByteArray("MewsteadApp/1.0.0 MewsteadDesktop"));
        // The request header and navigator.userAgent have to agree; the server saw the first, and
        // this reads the second.
        runIn(view, QStringLiteral("document.title = 'agent:' + navigator.userAgent;"));
        QTRY_COMPARE(titleOf(view), QStringLiteral("agent:MewsteadApp/1.0.0 MewsteadDesktop"));

        // Events reach LMBridge.onEvent and the window.
        runIn(view, QStringLiteral(
            "window.heard = [];"
            "LMBridge.onEvent = function(n, d) { window.heard.push('bridge:' + n + JSON.stringify(d)); };"
            "window.addEventListener('backPressed', function(e) {"
            "  window.heard.push('window:' + JSON.stringify(e.detail)); document.title = window.heard.join(','); });"));
        const QString back = QStringLiteral("backPressed");
        mewstead::test::await(view.emitEvent(back));
        // The bridge handler is called before the window event is dispatched. Only the window
        // listener sets the title, so by then both entries are in the list.
        QTRY_COMPARE(titleOf(view), QStringLiteral("bridge:backPressed{},window:{}"));

        // Reload returns to the page the user was on.
        const int before = m_server->count(QStringLiteral("/page"));
        view.reload();
        // Waits for the new request before looking at the title. The old title begins with
        // "bridge:", so "ok:" can only come from the page having run its calls again.
        QTRY_COMPARE(m_server->count(QStringLiteral("/page")), before + 1);
        QTRY_VERIFY(titleOf(view).startsWith(QStringLiteral("ok:")));

        // Logging out clears the page's storage.
        StorageService::clearToken();
        DesktopWebData::instance().clear();
        runIn(view, QStringLiteral("document.title = 'left:' + localStorage.getItem('token');"));
        // getItem gives null for a missing key, which becomes the text "null" when joined to the
        // title.
        QTRY_COMPARE_WITH_TIMEOUT(titleOf(view), QStringLiteral("left:null"), 5000);
    }

    void merchantHeaderOnlyOnTheHostsApi()
    {
        m_server->clear();
        // Answers the API paths and /plain with a plain "ok"; only the page itself needs an answer
        // of its own.
        m_server->onAny([](const RecordedRequest &) { return Answer::text(QStringLiteral("ok")); });
        m_server->on("GET", QStringLiteral("/api-page"), html(QString::fromUtf8(kApiPage)));
        QList<QUrl> outside;
        // Stands in for the system browser, so nothing is opened on the machine and the address
        // can be checked. Returning true reports that it was opened.
        DesktopWebData::setExternalOpener([&outside](const QUrl &u) {
            outside << u;
            return true;
        });

        DesktopWebViewSettings s;
        s.url = m_server->baseUrl() + QStringLiteral("/api-page");
        // Passed as a start script and not a load script, since the shim has to be in place before
        // the page sends its requests.
        s.host.extraStartScripts = {desktopMerchantHeaderShim(42)};
        s.onProgress = [](double) {};
        DesktopWebView view(std::move(s));
        view.resize(400, 300);
        view.show();
        QTRY_COMPARE_WITH_TIMEOUT(titleOf(view), QStringLiteral("sent"), 15000);
        // The title says nothing about the two XMLHttpRequests, so their arrival is awaited
        // separately before their headers are read.
        QTRY_VERIFY(m_server->count(QStringLiteral("/api/xhr")) == 1 && m_server->count(QStringLiteral("/api/own-xhr")) == 1);

        // value(0) gives an empty record when no request came in. A missing request therefore
        // looks like a missing header, which matters where an empty header is expected.
        auto header = [this](const QString &path) { return m_server->requestsTo(path).value(0).header("x-merchant-id"); };
        QCOMPARE(header(QStringLiteral("/api/xhr")), QByteArray("42"));
        QCOMPARE(header(QStringLiteral("/api/fetch")), QByteArray("42"));
        QCOMPARE(header(QStringLiteral("/api/request")), QByteArray("42"));
        // A header the page set itself is kept: neither replaced by 42 nor joined to it as "7,
        // 42". The page spells the name with different capitals here, so the shim has to compare
        // names without regard to case.
        QCOMPARE(header(QStringLiteral("/api/own-xhr")), QByteArray("7"));
        QCOMPARE(header(QStringLiteral("/api/own-fetch")), QByteArray("7"));
        QCOMPARE(header(QStringLiteral("/plain")), QByteArray());
        // Checked before the header, because an absent request would also give an empty one.
        QCOMPARE(m_server->count(QStringLiteral("/api/foreign")), 1);
        QCOMPARE(header(QStringLiteral("/api/foreign")), QByteArray());

        // A top-level move to another site goes to the system browser, the page stays.
        runIn(view, QStringLiteral("location.href = 'https://elsewhere.example/x';"));
        QTRY_COMPARE(outside.size(), 1);
        QCOMPARE(outside[0], QUrl(QStringLiteral("https://elsewhere.example/x")));
        QVERIFY(urlOf(view).toString().endsWith(QStringLiteral("/api-page")));
    }
    // Logging out empties what an open page of the web host keeps: it finds no token
    // in its storage afterwards.
    void logoutClearsThePagesStorage()
    {
        StorageService::setToken(QStringLiteral("tok-out"));
        m_server->on("GET", QStringLiteral("/stored"), html(QStringLiteral("<html><body>stored</body></html>")));
        // The test does not clear the page storage itself. It has to follow from
        // controller.logout() with a RootView built on that controller.
        WorkbenchController controller;
        RootView root(&controller);
        controller.setLoggedIn(true);
        DesktopWebViewSettings s;
        s.url = m_server->baseUrl() + QStringLiteral("/stored");
        s.onProgress = [](double) {};
        DesktopWebView view(std::move(s));
        view.resize(300, 200);
        view.show();
        const QString read = QStringLiteral("document.title = 'token:' + localStorage.getItem('token');");
        // Starts the script without waiting for it, so the title returned may still be the one
        // from the call before. The polling below calls this again and again, so each round reads
        // the storage afresh and the right value shows up a round later.
        auto storedToken = [&view, &read] {
            async::detach(view.eval(read));
            return titleOf(view);
        };
        // The token must be seen in the page first; otherwise the "null" after logout would also
        // pass for a page that never had one.
        QTRY_COMPARE_WITH_TIMEOUT(storedToken(), QStringLiteral("token:tok-out"), 15000);

        controller.logout();
        QTRY_COMPARE_WITH_TIMEOUT(storedToken(), QStringLiteral("token:null"), 5000);
    }

    void mainFrameLoadErrorsAreReported()
    {
        // The server closes the connection before sending any headers, so the page fails to load
        // in spite of the status 200 given here.
        m_server->on("GET", QStringLiteral("/cut"), Answer::status(200).cutBeforeHeaders());
        QStringList errors;
        DesktopWebViewSettings s;
        s.url = m_server->baseUrl() + QStringLiteral("/cut");
        s.onProgress = [](double) {};
        s.onError = [&errors](const QString &e) { errors << e; };
        DesktopWebView view(std::move(s));
        view.resize(300, 200);
        view.show();
        // Exactly one report is expected for the one failed load.
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 15000);
        QVERIFY(!errors[0].isEmpty());
    }

    // A page drawn through the CPU's OpenGL turned its whole window into an OpenGL
    // composition for as long as the window lived: every later repaint (the mascot's
    // breathing) composed the whole window, a core and more. Drawn in software, the
    // window stays raster while the page is open and after it closed.
    void aPageLeavesItsWindowRaster()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("only an X server gives the window OpenGL");
        m_server->on("GET", QStringLiteral("/raster"),
                     html(QStringLiteral("<html><head><title>drawn</title></head><body>drawn</body></html>")));
        QWidget window;
        window.resize(500, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The starting point: without it, the checks after the page opened and after it closed
        // could not tell that the window had stayed as it was.
        QCOMPARE(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
        DesktopWebViewSettings s;
        s.url = m_server->baseUrl() + QStringLiteral("/raster");
        s.onProgress = [](double) {};
        // Made on the heap so that it can be deleted while the window lives on. As a child of the
        // window it is also freed with it if a check above the delete ends the test early.
        auto *view = new DesktopWebView(std::move(s), &window);
        view->setGeometry(20, 20, 300, 300);
        view->show();
        QVERIFY2(engineView(*view), qPrintable(view->engineError()));
        QTRY_COMPARE_WITH_TIMEOUT(titleOf(*view), QStringLiteral("drawn"), 15000);
        // Checked once the title has arrived, so the engine is running and the page is loaded
        // inside the window.
        QCOMPARE(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
        delete view;
        window.update();
        QCOMPARE(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
    }
};

// The class is declared in a .cpp file and uses Q_OBJECT, so its moc output has to be included
// here, after the class.
MEWSTEAD_TEST(TestWebView)
#include "test_web_view.moc"
