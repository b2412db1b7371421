/*
 * Checks that logging out stops the workbench from asking the service for anything. The views
 * "overview" and "cats" are replaced by probes that each request a path of their own, and a dialog
 * holds one more. The test server counts the requests that arrive, while an interceptor on the
 * client records the paths sent. The length of that record just before logout marks where the
 * forbidden part begins; page, dialog and token must then be gone.
 */
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "shared/core/async/async.h"
#include "desktop/shell/root_view.h"
#include "desktop/shell/workbench_page.h"
#include "shared/core/net/interceptor.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/await.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/view_intents.h"

#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

using mewstead::test::rail;

namespace {

// The path of every request the client sends.
struct Sent : Interceptor {
    QStringList paths;
    void onRequest(ApiRequest &request) override { paths << request.url.path(); }
};

// A view that asks the service for itself when it is built and on every revalidation.
QWidget *probeView(const QString &viewId, QWidget *context)
{
    return new AsyncBox<QJsonObject>(
        {.loader = [viewId] { return Backend::obj(QStringLiteral("/api/probe/") + viewId); },
         .builder = [](QWidget *, const QJsonObject &) -> QWidget * { return new QLabel(QStringLiteral("probe")); }},
        context);
}

} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Logging out takes the workbench down before it resets the stage: neither a view kept
    // alive nor the overview it goes back to asks anything once the token is gone.
    void nothingAsksAfterLogout_data()
    {
        QTest::addColumn<QString>("startView");
        // Here the overview is first built if logout goes back to it; in the other row it is
        // already alive behind "cats".
        QTest::newRow("overview never shown") << QStringLiteral("cats");
        QTest::newRow("overview kept alive") << QStringLiteral("overview");
    }
    void nothingAsksAfterLogout()
    {
        QFETCH(QString, startView);
        mewstead::test::BackendFixture f;
        f.server.on("GET", "/api/probe/*", mewstead::test::Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        f.server.on("GET", "/api/admin/structure/my-profile", mewstead::test::Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        // Shared with the client, so the test can read the paths while the client goes on adding
        // to them.
        auto sent = std::make_shared<Sent>();
        f.client->addInterceptor(sent);
        const QStringList probed{QStringLiteral("overview"), QStringLiteral("cats")};
        for (const QString &id : probed)
            registerViewBuilder(id, [id](QWidget *context, const ViewParams &) { return probeView(id, context); });
        // The builders are registered for the whole process, and a failed check returns early; the
        // guard takes the probes out either way.
        const auto restore = qScopeGuard([probed] {
            for (const QString &id : probed)
                registerViewBuilder(id, {});
        });
        // Start view and token are both set before _bootstrap(), which has to find a signed-in
        // user to reach the workbench.
        Prefs::setStartView(startView);
        StorageService::setToken(QStringLiteral("tok"));

        WorkbenchController c;
        RootView root(&c);
        mewstead::test::await(c._bootstrap()); // signed in, as under the test runner
        QVERIFY(mewstead::test::showExposed(root, QSize(1366, 800)));
        QCOMPARE(root.gate()->screen(), AuthGate::Screen::workbench);
        c.dispatch(rail(QStringLiteral("cats")));
        QTRY_COMPARE(f.server.count("GET", "/api/probe/cats"), 1);
        // Shows that the row is set up as named: one request if the overview was the start view,
        // none if it was never built.
        QCOMPARE(f.server.count("GET", "/api/probe/overview"), startView == u"overview" ? 1 : 0);

        // A QPointer turns null when its widget is destroyed, which is how the end of the page and
        // the dialog is seen.
        QPointer<QWidget> page = root.gate()->content();
        QVERIFY(qobject_cast<WorkbenchPage *>(page.data()));
        // A dialog of the session, open when it ends (a form when the token expired).
        async::detach(showDesktopDialog(page, [](DialogRoute *) -> QWidget * { return probeView(QStringLiteral("cats"), nullptr); }));
        // One request from the view and one from the dialog. Waiting for the second keeps it from
        // being sent after the mark below and counted against logout.
        QTRY_COMPARE(f.server.count("GET", "/api/probe/cats"), 2);
        QPointer<DialogRoute> dialog = OverlayHost::of(&root)->dialogLayer()->findChild<DialogRoute *>();
        QVERIFY(dialog);
        const qsizetype before = sent->paths.size();
        c.logout();
        QCOMPARE(root.gate()->screen(), AuthGate::Screen::login);
        // The login screen must be up as soon as logout() returns, but the old page may be deleted
        // a little later.
        QTRY_VERIFY(!page);
        QCoreApplication::processEvents();
        // With 5 paths recorded before logout, mid(5) holds just the later ones. Only probe paths
        // are forbidden, so a request made by logout itself would pass.
        const QStringList after = sent->paths.mid(before);
        QVERIFY2(after.filter(QStringLiteral("/api/probe/")).isEmpty(), qPrintable(after.join(u' ')));
        QTRY_VERIFY(!dialog);
        // A missing token and an empty one both count as signed out.
        QVERIFY(StorageService::getToken().value_or(QString()).isEmpty());
    }
};

MEWSTEAD_TEST(TestSessionEnd)
#include "test_session_end.moc"
