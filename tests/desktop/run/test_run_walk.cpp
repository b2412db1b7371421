// The whole program walked over the stand-in: signed in by password, the demo's
// main views pictured into <build>/screenshots/demo/ for a person to look at
// (home, the register, a dossier, the care list, a media wall, the treatment
// room, a dossier's output tab with its poster), then every registered view
// opened, every peek kind, every tab of a dossier, the forms' loads (the cat
// form, the plan form, the daily record form, the weighing sheet). Any request
// the stand-in answers with its "not served yet" is named, unless it is kept for
// a later area in the list below.

#include "desktop/app/hooks/dossier_hooks.h"
#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/app/workbench/session_hooks.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/account/login_screen.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/dossier/cat_output_section.h"
#include "desktop/features/cats/cat_form_dialog.h"
#include "desktop/shell/register_areas.h"
#include "desktop/shell/root_view.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/on_screen.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

namespace {

// Paths the built views ask for whose service areas are not built yet: each leaves
// this list when its area serves it.
const QStringList &servedLater()
{
    static const QStringList paths{};
    return paths;
}



// Until the program has asked nothing new for a while: what a view loads has gone out.
void settle(const mewstead::test::LoopbackServer &server)
{
    int seen = -1;
    QElapsedTimer quiet;
    quiet.start();
    (void)QTest::qWaitFor([&] {
        if (server.count() != seen) {
            seen = server.count();
            quiet.restart();
        }
        return quiet.elapsed() > 500;
    }, 20000);
}


} // namespace

class TestRunWalk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyViewIsServed()
    {
        mewstead::test::BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        const QByteArray base = f.server.baseUrl().toUtf8();
        qputenv("MEWSTEAD_WEB_HOST", base);
        qputenv("MEWSTEAD_CDN_HOST", base);
        qputenv("MEWSTEAD_OSS_HOST", base + "/oss");
        qputenv("MEWSTEAD_UPDATE_MANIFEST", base + "/static/desktop/manifest.json");

        WorkbenchController c;
        c.setTrustTestRunner(false);
        RootView root(&c);
        registerSessionHooks();
        registerAllAreas(); // as main does
        c.registerAsCurrent();
        c.onInit();
        root.resize(1440, 900);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QTRY_COMPARE_WITH_TIMEOUT(root.gate()->screen(), AuthGate::Screen::login, 10000);
        auto *login = qobject_cast<LoginScreen *>(root.gate()->content());
        QVERIFY(login);
        mewstead::test::tapInnermost(login->tab(1));
        QTRY_VERIFY(login->passwordField()->isVisible());
        login->phoneField()->setFocus();
        QTest::keyClicks(login->phoneField(), QStringLiteral("13800000000"));
        QTest::keyClicks(login->passwordField(), QStringLiteral("mewstead123"));
        mewstead::test::tapInnermost(login->privacyBox());
        mewstead::test::tapInnermost(login->submitButton());
        QTRY_COMPARE_WITH_TIMEOUT(root.gate()->screen(), AuthGate::Screen::workbench, 10000);
        settle(f.server);

        // The demo's main views, once their answers are in and their fades have ended.
        const QList<std::pair<QString, ViewParams>> shots{
            {QStringLiteral("overview"), {}},
            {QStringLiteral("cats"), {}},
            {QStringLiteral("healthList"), {}},
            {QStringLiteral("catMediaWall"), {{"id", "1001"}, {"name", QStringLiteral("墨砚")}}},
            {QStringLiteral("treatment"), {}},
            {QStringLiteral("creationShoot"), {{"id", 1}, {"title", QStringLiteral("拍摄任务")}}},
            {QStringLiteral("growthVideo"), {{"id", "1001@1"}, {"name", QStringLiteral("墨砚")}}},
            {QStringLiteral("creationReview"), {{"id", 1}, {"title", QStringLiteral("拍摄任务")}}},
            {QStringLiteral("creation"), {}},
            {QStringLiteral("creationPersona"), {}},
            {QStringLiteral("articleNote"), {{"id", 101}, {"title", QStringLiteral("公众号文章")}}},
            {QStringLiteral("creationNote"), {{"id", 201}, {"title", QStringLiteral("图文稿")}}},
            {QStringLiteral("creationCalendar"), {}},
            {QStringLiteral("creationAssets"), {}},
            {QStringLiteral("creationProjects"), {}},
            {QStringLiteral("workDetail"), {{"id", 1}, {"title", QStringLiteral("作品")}}},
            {QStringLiteral("workDetail"), {{"id", 3}, {"title", QStringLiteral("作品")}}},
            {QStringLiteral("publishChannels"), {{"projectId", 3}}},
        };
        int shot = 0;
        for (const auto &[id, params] : shots) {
            c.dispatch(ViewIntent{id, params, ViewSource::rail});
            settle(f.server);
            QTest::qWait(400); // past the entrance and the fade-ins: a picture for a person
            root.grab().save(QStringLiteral("%1/%2-%3.png").arg(mewstead::test::screenshotDir(QStringLiteral("demo"))).arg(++shot).arg(id));
            if (id == u"cats") {
                CatDetailPanel *panel = mewstead::test::visibleChild<CatDetailPanel>(&root);
                QVERIFY(panel);
                panel->setCurrentTab(QStringLiteral("health"));
                settle(f.server);
                QTest::qWait(400);
                root.grab().save(QStringLiteral("%1/%2-dossier-health.png").arg(mewstead::test::screenshotDir(QStringLiteral("demo"))).arg(++shot));
                panel->setCurrentTab(QStringLiteral("overview"));
            }
        }

        // The ids a view with a record opens on: the register's first founder, a plan of the world.
        const QString plan = QString::number(standin::table(state, QStringLiteral("plans")).first().toObject().value("id").toInteger());
        for (const QString &id : viewIds()) {
            ViewParams params{{"id", id == u"breedingPlanDetail" ? plan : QStringLiteral("1001")}, {"name", QStringLiteral("墨砚")}};
            c.dispatch(ViewIntent{id, params, ViewSource::rail});
            settle(f.server);
        }
        for (const QString &kind : peekKinds()) {
            c.openPeek(kind, kind == u"breedingPlans" ? plan : QStringLiteral("1001"), QStringLiteral("预览"));
            settle(f.server);
            c.closePeek();
        }
        // Every tab of the dossier beside the register.
        c.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
        QTRY_VERIFY_WITH_TIMEOUT(mewstead::test::visibleChild<CatDetailPanel>(&root) && mewstead::test::visibleChild<CatDetailPanel>(&root)->hasRecord(), 10000);
        CatDetailPanel *dossier = mewstead::test::visibleChild<CatDetailPanel>(&root);
        for (const char *tab : {"overview", "album", "health", "records", "pedigree", "deal", "output"}) {
            dossier->setCurrentTab(QString::fromLatin1(tab));
            settle(f.server);
        }
        // The output tab draws the default poster through the editor page at the web host.
        CatOutputSection *output = mewstead::test::visibleChild<CatOutputSection>(dossier);
        QVERIFY(output);
        QVERIFY(QTest::qWaitFor([output] { return output->stage() == CatOutputSection::Stage::image || output->error(); }, 60000));
        QVERIFY2(!output->error(), qPrintable(output->error().value_or(QString())));
        settle(f.server);
        root.grab().save(QStringLiteral("%1/%2-dossier-output.png").arg(mewstead::test::screenshotDir(QStringLiteral("demo"))).arg(++shot));
        // The forms' loads, each left by Escape.
        QWidget *context = dossier;
        async::detach([](QWidget *w) -> QCoro::Task<> { co_await CatFormDialog::show(w); }(context));
        settle(f.server);
        QTest::keyClick(root.window()->windowHandle(), Qt::Key_Escape);
        if (DossierHooks::instance().planForm) {
            async::detach([](QWidget *w) -> QCoro::Task<> { co_await DossierHooks::instance().planForm(w, std::nullopt); }(context));
            settle(f.server);
            QTest::keyClick(root.window()->windowHandle(), Qt::Key_Escape);
        }
        if (DossierHooks::instance().careRecord) {
            async::detach([](QWidget *w) -> QCoro::Task<> {
                co_await DossierHooks::instance().careRecord(w, QStringLiteral("1001"), QStringLiteral("墨砚"));
            }(context));
            settle(f.server);
            QTest::keyClick(root.window()->windowHandle(), Qt::Key_Escape);
        }
        if (DossierHooks::instance().weighing) {
            async::detach([](QWidget *w) -> QCoro::Task<> {
                co_await DossierHooks::instance().weighing(w, QStringLiteral("1001"), QStringLiteral("墨砚"));
            }(context));
            settle(f.server);
            QTest::keyClick(root.window()->windowHandle(), Qt::Key_Escape);
        }
        // The poster dialog of the first founder, pictured in its setup stage.
        async::detach([](QWidget *w) -> QCoro::Task<> {
            co_await showPosterDialog(w, 1001, QStringLiteral("墨砚"), {});
        }(context));
        settle(f.server);
        QTest::qWait(400);
        root.grab().save(QStringLiteral("%1/%2-poster.png").arg(mewstead::test::screenshotDir(QStringLiteral("demo"))).arg(++shot));
        QTest::keyClick(root.window()->windowHandle(), Qt::Key_Escape);
        settle(f.server);

        QStringList missing;
        for (const QString &path : std::as_const(state.unserved))
            if (!servedLater().contains(path))
                missing << path;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not served yet: ") + missing.join(QStringLiteral(", "))));
        // A path that is served now leaves the list of later ones.
        for (const QString &path : servedLater())
            QVERIFY2(state.unserved.contains(path), qPrintable(QStringLiteral("served now, take it off the list: ") + path));
        c.logout();
        QTRY_COMPARE_WITH_TIMEOUT(root.gate()->screen(), AuthGate::Screen::login, 5000);
    }
};

MEWSTEAD_TEST(TestRunWalk)
#include "test_run_walk.moc"
