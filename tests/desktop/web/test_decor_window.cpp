// The decoration windows in a real browser against a loopback web host that
// serves a fake decorator page: the storage watch marks the window changed and
// shows the draft mark, the back guard hands the close to the page, the title
// follows the page, a failed load shows its overlay and "再试一次" loads again,
// the packages window keeps its sub-pages, the decoration notice opens the
// window and reloads once it closes, and the pages list opens each window once. Pictures of the failure overlay, dark and light.

#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/decor_templates.h"
#include "desktop/features/storefront/decor/decor_template_notice.h"
#include "desktop/features/storefront/decor/decor_window.h"
#include "desktop/features/storefront/settings/decor_template_cards.h"
#include "desktop/features/storefront/settings/shops_page.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/theme/at.h"
#include "desktop/web/web_host.h"
#include "shared/core/async/async.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QtTest>

#include <algorithm>

using namespace mewstead::test;
using namespace storefront;

namespace {

// Answers every bridge call it makes in the title ("<what>:<data>", "ERR:<message>"),
// counts the "backPressed" events, and reports the safe area once it is ready.
const char *const kFakeDecorator =
    "<html><head><title>loading</title></head><body><script>\n"
    "window._lmCallbacks = {};\n"
    "var n = 0;\n"
    "function call(m, a, p, what) {\n"
    "  var id = 't' + (++n);\n"
    "  window._lmCallbacks[id] = { resolve: function(d) { document.title = what + ':' + JSON.stringify(d); },\n"
    "    reject: function(e) { document.title = 'ERR:' + e.message; } };\n"
    "  LMBridge.postMessage(JSON.stringify({ module: m, action: a, params: p || {}, callbackId: id }));\n"
    "}\n"
    "window.backs = 0;\n"
    "window.addEventListener('backPressed', function() { document.title = 'back:' + (++window.backs); });\n"
    "window.addEventListener('appDataReady', function() {\n"
    "  if (window.ready) return;\n"
    "  window.ready = true;\n"
    "  var top = getComputedStyle(document.documentElement).getPropertyValue('--safe-area-inset-top').trim();\n"
    "  document.title = 'ready:' + top + ':' + window.__SAFE_AREA_TOP__ + ':' + window.__lmStorageWatch;\n"
    "});\n"
    "</script></body></html>";

// Built by the fake page's appDataReady handler from three values: the computed inset "0px", the
// injected `__SAFE_AREA_TOP__` 0 and the storage watch flag true. A match shows that the page's
// script ran and found the host's values there. Tests wait for it before running scripts, as the
// handler would otherwise overwrite an answer held in the title.
const QString kReady = QStringLiteral("ready:0px:0:true");

// Finds the browser view by class name through Qt's meta-object, so no web engine header is
// included here. Gives null while the window, its web view, the browser or the view itself is
// missing.
QObject *engineOf(DecorWindow *w)
{
    if (!w || !w->webView() || !w->webView()->browser())
        return nullptr;
    for (QObject *o : w->webView()->browser()->findChildren<QObject *>())
        if (o->inherits("QWebEngineView"))
            return o;
    return nullptr;
}

// The title is the fake page's only way of answering, and each answer replaces the last, so let
// one bridge call be answered before making the next. Without a view it gives an empty string,
// which lets a QTRY check go on polling.
QString pageTitle(DecorWindow *w)
{
    QObject *o = engineOf(w);
    return o ? o->property("title").toString() : QString();
}

// Compared by its ending in the tests, since the front part is the loopback server's base address.
QString pageUrl(DecorWindow *w)
{
    QObject *o = engineOf(w);
    return o ? o->property("url").toUrl().toString() : QString();
}

// Waits for the script, not for what it sets off: storage marks and bridge answers come later, so
// follow it with a QTRY check. It does not check `w` or its web view, so find the window first.
void run(DecorWindow *w, const QString &script)
{
    await(w->webView()->eval(script));
}

// The window heights the tests expect follow from this size: 820 - 64 = 756, which lies inside the
// 520 to 920 range.
struct Window : OverlayWindow {
    Window() : OverlayWindow({.size = QSize(1000, 820), .themed = true, .activate = true}) {}
};

} // namespace

// Every test starts with its own fixture, whose one server plays both the web host and the API.
// Answers set in init() are defaults that a test may replace.
class TestDecorWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendFixture> m_f;
    // Kept from init() to cleanup(), because the environment variable belongs to the whole process
    // and outlives the fixture.
    QByteArray m_oldHost;

    // Registering a path again replaces its earlier answer; the retry test uses this to turn a
    // broken page into a working one.
    void serve(const QString &path)
    {
        m_f->server.on("GET", path, Answer::bytes(QByteArray(kFakeDecorator), "text/html; charset=utf-8"));
    }

private Q_SLOTS:
    void init()
    {
        // Comes first, as the host variable below takes its value from this fixture's server.
        m_f = std::make_unique<BackendFixture>();
        m_oldHost = qgetenv("MEWSTEAD_WEB_HOST");
        qputenv("MEWSTEAD_WEB_HOST", m_f->server.baseUrl().toUtf8());
        StorageService::setToken(QStringLiteral("tok-decor"));
        StorageService::write(StorageService::kMerchantId, 42);
        for (const char *path : {"/ws-mobile/shop/list/template/list", "/ws-mobile/shop/list/template/detail",
                                 "/ws-mobile/shop/packages", "/ws-mobile/shop/packages/sub"})
            serve(QString::fromLatin1(path));
        // Browsers ask for this icon unprompted; 204 answers with no body.
        m_f->server.on("GET", "/favicon.ico", Answer::status(204));
        m_f->server.on("GET", "/api/admin/shops", Answer::json(QJsonArray{}));
        m_f->server.on("GET", "/api/admin/shops/deleted", Answer::json(QJsonObject{{"revisions", QJsonArray{}}}));
    }
    void cleanup()
    {
        // Read-only mode and the theme are process-wide. They are reset here and not at the end of
        // a test, because a failed check returns from the test early while cleanup() still runs.
        Backend::setReadOnly(false);
        AT::applyMode(QStringLiteral("dark"));
        m_f.reset();
        qputenv("MEWSTEAD_WEB_HOST", m_oldHost);
    }

    // Follows one session from load to close: storage writes become window state, close requests
    // become page events, and the page's own closePage ends the window and completes `opening`.
    void theDecoratorTalksToTheWindow()
    {
        Window win;
        // A running counter shared by the process, so the tests compare it with a starting value
        // and not with a fixed number.
        const int epoch = DecorTemplates::epoch();
        // Completes only when the window has closed, so it is held here and awaited after the
        // close; awaiting it now would block the test.
        auto opening = openDecorTemplateWindow(&win.w, QStringLiteral("list"));
        QTRY_VERIFY(win.inRoute<DecorTemplateWindow>());
        auto *w = win.inRoute<DecorTemplateWindow>();
        QVERIFY2(engineOf(w), qPrintable(w->webView()->engineError()));
        QCOMPARE(w->height(), 820 - 64);
        QTRY_COMPARE_WITH_TIMEOUT(pageTitle(w), kReady, 15000);
        QCOMPARE(w->titleLabel()->text(), u"装修种群页"_qs);
        QVERIFY(w->draftMark()->isHidden());

        // Another dirty key changes nothing; a draft key shows the mark while it is there.
        run(w, QStringLiteral("localStorage.setItem('wm:dirty:shop-pages-old', '1');"
                              "localStorage.setItem('ct-decor-draft:list', '{}');"));
        QTRY_VERIFY(!w->draftMark()->isHidden());
        // The first key merely begins with the real dirty key, so matching by prefix would fail
        // here. It was written before the draft key, and the draft mark already shows, so the
        // watch has had its chance to react to it.
        QVERIFY(!w->state().changed);
        run(w, QStringLiteral("localStorage.removeItem('ct-decor-draft:list');"));
        QTRY_VERIFY(w->draftMark()->isHidden());
        run(w, QStringLiteral("localStorage.setItem('wm:dirty:shop-pages', String(Date.now()));"));
        QTRY_VERIFY(w->state().changed);

        // Guarded, the close button asks the page, which closes the window itself.
        run(w, QStringLiteral("call('ui', 'setBackGuard', { enabled: true }, 'guard');"));
        // The bridge resolved with true, so the guard is on. Clicking before this answer could
        // close the window at once.
        QTRY_COMPARE(pageTitle(w), u"guard:true"_qs);
        QTRY_VERIFY(w->closeButton()->isVisible());
        win.clickOn(w->closeButton());
        QTRY_COMPARE(pageTitle(w), u"back:1"_qs);
        QVERIFY(!win.route()->isClosing());
        // Escape takes the same path as the button: the page's count goes from 1 to 2 and the
        // route stays open.
        QTest::keyClick(win.route(), Qt::Key_Escape);
        QTRY_COMPARE(pageTitle(w), u"back:2"_qs);
        QVERIFY(!win.route()->isClosing());
        run(w, QStringLiteral("call('cat', 'sing', {}, 'sang');"));
        // An unknown call is rejected, not left hanging; the message names it as module.action and
        // the page's reject handler adds "ERR:".
        QTRY_COMPARE(pageTitle(w), u"ERR:电脑版还不支持这一步(cat.sing)"_qs);
        QCOMPARE(DecorTemplates::epoch(), epoch);
        // The page can close the window while its guard is still on; the guard only diverts
        // closing from the host's side. The result is true because the dirty key was written
        // above.
        run(w, QStringLiteral("call('ui', 'closePage', {}, 'closed');"));
        QCOMPARE(await(std::move(opening)), true);
        QCOMPARE(DecorTemplates::epoch(), epoch + 1);
    }

    void theTitleFollowsThePageAndAFailureCanBeRetried()
    {
        Window win;
        auto opening = openDecorTemplateWindow(&win.w, QStringLiteral("list"));
        QTRY_VERIFY(win.inRoute<DecorTemplateWindow>());
        auto *w = win.inRoute<DecorTemplateWindow>();
        QTRY_COMPARE_WITH_TIMEOUT(pageTitle(w), kReady, 15000);
        // The query string shows that the title and page type still resolve when the address
        // carries more than the path.
        run(w, QStringLiteral("location.href = '/ws-mobile/shop/list/template/detail?from=list';"));
        QTRY_COMPARE_WITH_TIMEOUT(w->titleLabel()->text(), u"装修详情页"_qs, 10000);
        QCOMPARE(w->pageType(), u"detail"_qs);

        // A page that breaks off: the overlay, and a page start clears the marks.
        m_f->server.on("GET", "/ws-mobile/shop/list/template/broken", Answer::status(200).cutBeforeHeaders());
        run(w, QStringLiteral("localStorage.setItem('ct-decor-draft:detail', '1');"
                              "call('ui', 'setBackGuard', { enabled: true }, 'guard');"));
        // Both marks must be set first, or the later check that they are cleared would pass with
        // nothing to clear.
        QTRY_VERIFY(w->state().backGuard && w->state().draft);
        run(w, QStringLiteral("location.href = '/ws-mobile/shop/list/template/broken';"));
        QTRY_VERIFY_WITH_TIMEOUT(w->error().has_value(), 10000);
        QVERIFY(!w->overlay()->isHidden());
        QVERIFY(!w->state().backGuard && !w->state().draft);
        // The broken address matches no known page, so the last title stays.
        QCOMPARE(w->titleLabel()->text(), u"装修详情页"_qs);
        QVERIFY(!w->error()->isEmpty());
        QCOMPARE(w->overlay()->findChild<QLabel *>("decorFailureText")->text(),
                 u"多半是网络不通,检查一下再试。\n"_qs + *w->error());
        // Centred in the workbench window, as tall as it less 64 (520 to 920), at every size.
        for (const QSize size : {QSize(1000, 820), QSize(1200, 700), QSize(900, 1100), QSize(900, 560)}) {
            win.w.resize(size);
            // Lets the resize reach the route and the decoration window before they are measured.
            QCoreApplication::processEvents();
            QCOMPARE(win.route()->size(), size);
            // The four heights cover both limits: 820 gives 756, 700 gives 636, 1100 gives 1036
            // cut to 920, and 560 gives 496 raised to 520. At 1000 x 820 the window then sits at x
            // = 285, y = 32.
            const int h = std::clamp(size.height() - 64, 520, 920);
            QCOMPARE(w->geometry(), QRect((size.width() - 430) / 2, (size.height() - h) / 2, 430, h));
        }

        serve(QStringLiteral("/ws-mobile/shop/list/template/broken"));
        // The failed load is already counted, so only the difference shows that one tap makes
        // exactly one new request.
        const int before = m_f->server.count(QStringLiteral("/ws-mobile/shop/list/template/broken"));
        tap(w->retryButton());
        QTRY_VERIFY(w->overlay()->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(pageTitle(w), kReady, 10000);
        QCOMPARE(m_f->server.count(QStringLiteral("/ws-mobile/shop/list/template/broken")), before + 1);

        // Unguarded, the close button closes at once; nothing changed.
        QTRY_VERIFY(w->closeButton()->isVisible());
        win.clickOn(w->closeButton());
        // False although a draft key was written: a draft alone does not count as a change.
        QCOMPARE(await(std::move(opening)), false);
    }

    // Sub-pages load in the same view. closePage on a sub-page returns to the page before it, and
    // on the first page it closes the window.
    void thePackagesWindowKeepsItsSubPages()
    {
        Window win;
        const int epoch = DecorTemplates::epoch();
        auto opening = openDecorPackagesWindow(&win.w);
        QTRY_VERIFY(win.inRoute<DecorPackagesWindow>());
        auto *w = win.inRoute<DecorPackagesWindow>();
        QTRY_COMPARE_WITH_TIMEOUT(pageTitle(w), kReady, 15000);
        QCOMPARE(w->titleLabel()->text(), u"装修套装"_qs);

        // The title sent along is used with its outer spaces trimmed.
        run(w, QStringLiteral("call('ui', 'pushPage', { url: location.origin + '/ws-mobile/shop/packages/sub',"
                              " title: '  雾蓝极简 ' }, 'pushed');"));
        QTRY_VERIFY_WITH_TIMEOUT(pageUrl(w).endsWith(u"/ws-mobile/shop/packages/sub"), 10000);
        QCOMPARE(w->titleLabel()->text(), u"雾蓝极简"_qs);
        // The new document starts with fresh script state, so wait until it is ready before
        // calling the bridge from it.
        QTRY_COMPARE_WITH_TIMEOUT(pageTitle(w), kReady, 10000);
        run(w, QStringLiteral("call('ui', 'pushPage', { url: 'http://elsewhere.example/x' }, 'refused');"));
        QTRY_COMPARE(pageTitle(w), u"ERR:电脑版打不开这个地址"_qs);

        run(w, QStringLiteral("call('ui', 'closePage', {}, 'back');"));
        QTRY_VERIFY_WITH_TIMEOUT(pageUrl(w).endsWith(u"/ws-mobile/shop/packages"), 10000);
        QCOMPARE(w->titleLabel()->text(), u"装修套装"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(pageTitle(w), kReady, 10000);
        run(w, QStringLiteral("localStorage.setItem('wm:dirty:shop-pages', '1');"));
        QTRY_VERIFY(w->state().changed);
        // The same call that went back a page above now closes the window, since no sub-page is
        // left.
        run(w, QStringLiteral("call('ui', 'closePage', {}, 'closed');"));
        QCOMPARE(await(std::move(opening)), true);
        // The caller bumps the status after a package was applied, not the window.
        QCOMPARE(DecorTemplates::epoch(), epoch);
    }

    // The pages list's packages row and its decoration cards: two quick taps open one
    // window; a changed shop after the packages window reloads the list and the status.
    void thePagesListOpensEachWindowOnce()
    {
        m_f->server.on("GET", "/api/admin/decor-fill/pending", Answer::json(QJsonObject{{"code", 0}}));
        m_f->server.on("GET", "/api/admin/decor-schemes", Answer::status(404));
        m_f->server.on("GET", "/api/admin/template-distributions/published", Answer::json(QJsonObject{{"items", QJsonArray{}}}));
        m_f->server.on("GET", "/api/admin/shops/deleted", Answer::json(QJsonObject{{"revisions", QJsonArray{1}}}));
        Window win;
        int reloads = 0;
        auto *page = new ShopsPage({}, [&reloads] { ++reloads; }, &win.w);
        page->setGeometry(0, 0, 1000, 820);
        page->show();
        QTRY_VERIFY(page->findChild<PtRow *>(QStringLiteral("shopPackagesRow")));
        const int epoch = DecorTemplates::epoch();
        page->openPackages();
        // The first call stays pending until its window closes, so this one arrives in the middle
        // of it and must be ignored.
        page->openPackages();
        QTRY_VERIFY(win.inRoute<DecorPackagesWindow>());
        QCOMPARE(win.routes().size(), 1);
        auto *w = win.inRoute<DecorPackagesWindow>();
        QTRY_COMPARE_WITH_TIMEOUT(pageTitle(w), kReady, 15000);
        run(w, QStringLiteral("localStorage.setItem('wm:dirty:shop-pages', '1');"));
        QTRY_VERIFY(w->state().changed);
        run(w, QStringLiteral("call('ui', 'closePage', {}, 'closed');"));
        QTRY_COMPARE(reloads, 1);
        // The packages window leaves this counter alone, so the rise comes from the page that
        // opened it.
        QVERIFY(DecorTemplates::epoch() > epoch);
        // The old route must be gone before the cards are tried, or the next count of one route
        // could include it.
        QTRY_VERIFY(!page->openingPackages() && win.routes().isEmpty());

        auto *cards = page->findChild<DecorTemplateCards *>();
        QTRY_VERIFY(cards->state().has_value());
        const QList<PtButton *> buttons = cards->findChildren<PtButton *>(QStringLiteral("decorCardOpen"));
        QCOMPARE(buttons.size(), 2);
        tap(buttons.at(0));
        // Asks for a different page than the tapped card might, and is still ignored while the
        // first opening is pending.
        cards->open(QStringLiteral("detail"));
        QTRY_VERIFY(win.inRoute<DecorTemplateWindow>());
        QCOMPARE(win.routes().size(), 1);
        auto *d = win.inRoute<DecorTemplateWindow>();
        QTRY_VERIFY(d->closeButton()->isVisible());
        win.clickOn(d->closeButton());
        QTRY_VERIFY(!cards->opening() && win.routes().isEmpty());
    }

    void theNoticeOpensTheDecoratorAndReloadsAfter()
    {
        m_f->server.on("GET", "/api/admin/shops",
                       Answer::json(QJsonArray{QJsonObject{{"id", 5}, {"page_type", "detail"},
                                                           {"updated_at", "2026-03-02 10:20:00"}}}));
        Window win;
        // Parsed with an id only, so the row starts without an update time; finding one later
        // proves that the reloaded answer reached the notice.
        const std::optional<DecorTemplateRow> row = DecorTemplateRow::parse(QJsonObject{{"id", 5}});
        auto *notice = new DecorTemplateNotice(QStringLiteral("detail"), row, &win.w);
        notice->setGeometry(20, 20, 560, 200);
        notice->show();
        auto *rowView = notice->findChild<PtRow *>(QStringLiteral("decorNoticeRow"));
        QVERIFY(rowView && rowView->showsChevron());
        QTRY_VERIFY(rowView->isVisible());
        tap(rowView);
        QTRY_VERIFY(win.inRoute<DecorTemplateWindow>());
        notice->open();
        QCOMPARE(win.routes().size(), 1);
        auto *w = win.inRoute<DecorTemplateWindow>();
        // Checked without waiting for the page, so the title has to come from the page type given
        // at opening.
        QCOMPARE(w->titleLabel()->text(), u"装修详情页"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(pageTitle(w), kReady, 15000);
        // Counted just before the close. No dirty key was written, so the extra request shows that
        // the notice reloads even when nothing changed.
        const int asked = m_f->server.count(QStringLiteral("/api/admin/shops"));
        QTRY_VERIFY(w->closeButton()->isVisible());
        win.clickOn(w->closeButton());
        QTRY_COMPARE(m_f->server.count(QStringLiteral("/api/admin/shops")), asked + 1);
        QTRY_VERIFY(notice->row() && notice->row()->updatedAt);
        QTRY_VERIFY(win.routes().isEmpty());

        // Read-only: the row opens nothing.
        Backend::setReadOnly(true);
        // Built after read-only mode is switched on; the row is still there, but its tap handler
        // is empty.
        DecorTemplateNotice readOnly(QStringLiteral("detail"), row);
        QVERIFY(!readOnly.findChild<PtRow *>(QStringLiteral("decorNoticeRow"))->settings().onTap);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void pictures()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        // Replaces the working page from init(), so the very first load fails and the overlay
        // appears without any navigation.
        m_f->server.on("GET", "/ws-mobile/shop/list/template/list", Answer::status(200).cutBeforeHeaders());
        Window win;
        auto opening = openDecorTemplateWindow(&win.w, QStringLiteral("list"));
        QTRY_VERIFY(win.inRoute<DecorTemplateWindow>());
        auto *w = win.inRoute<DecorTemplateWindow>();
        // Visible once the route's opening slide has ended (it moves a picture of the window).
        QTRY_VERIFY_WITH_TIMEOUT(w->error().has_value() && w->overlay()->isVisible(), 15000);
        QTRY_VERIFY(!w->error()->isEmpty());
        // Delivers layout requests still in the queue, so the picture shows the overlay with its
        // final text laid out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // save() gives false when the file cannot be written, which fails the test. The mode in
        // the name keeps the two pictures apart.
        QVERIFY(win.w.grab().save(screenshotDir(QStringLiteral("storefront")) + QStringLiteral("/decor_window_error_") +
                                  mode + QStringLiteral(".png")));
        QTRY_VERIFY(w->closeButton()->isVisible());
        win.clickOn(w->closeButton());
        // A window whose page never loaded still closes by its button and reports no change.
        QCOMPARE(await(std::move(opening)), false);
    }
};

MEWSTEAD_TEST(TestDecorWindow)
#include "test_decor_window.moc"
