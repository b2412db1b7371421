/*
 * Drives a WorkbenchController and checks that the widgets around the stage follow it: the login
 * gate, rail, header, sub-tabs, banner, peek drawer, companion, assistant panel and upload chip. A
 * test builds the smallest piece it needs, from a lone RailList up to a whole RootView, then
 * changes the controller and reads the widgets. The controller is declared before the widgets
 * built on it, so they are destroyed first. Plain comparisons check what must change in the same
 * turn, QTRY ones what needs the event loop. Theme, motion, slots and view builders are shared by
 * the process and have to be put back.
 */
#include "desktop/app/uploads/upload_center.h"
#include "desktop/features/home/home_dashboard.h"
#include "desktop/features/uploads/upload_panel.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/shell/peek_drawer.h"
#include "desktop/app/backend/backend.h"
#include "desktop/shell/boot_splash.h"
#include "desktop/kit/base/brand_mark.h"
#include "desktop/features/account/login_screen.h"
#include "desktop/features/companion/companion_area.h"
#include "desktop/features/companion/rilo_companion.h"
#include "desktop/shell/keep_alive_stage.h"
#include "desktop/shell/nav_rail.h"
#include "desktop/shell/root_view.h"
#include "desktop/web/web_host.h"
#include "desktop/shell/stage_controls.h"
#include "desktop/shell/stage_frame.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/shell/workbench_page.h"
#include "desktop/shell/workbench_slots.h"
#include "desktop/theme/at.h"
#include "shared/core/config/test_mode.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/await.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/view_intents.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotimer.h>

using mewstead::test::rail;
using mewstead::test::showExposed;

namespace {
// The hint of the command modifier with `key`, as this platform writes it.
QString cmdHint(const QString &key)
{
#ifdef Q_OS_MACOS
    return QStringLiteral("⌘") + key;
#else
    return QStringLiteral("Ctrl+") + key;
#endif
}

// Gives an empty list while the strip is hidden or holds no widget. Callers take first() and
// last() as the module's first and last section, so they rely on the tabs being children in
// section order.
QList<SubTab *> subTabs(StageFrame &frame)
{
    QList<SubTab *> tabs;
    if (frame.subTabs()->isVisible() && frame.subTabs()->widget())
        tabs = frame.subTabs()->widget()->findChildren<SubTab *>();
    return tabs;
}
} // namespace

class TestWorkbenchFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this after each test function and each data row, also when a failed check has
    // returned early, so a test may change these three settings without a guard of its own. Slots
    // and view builders are not covered here.
    void cleanup()
    {
        Backend::setReadOnly(false);
        AT::applyMode(QStringLiteral("dark"));
        AT::setReduceMotion(false);
    }

    // The radius is a step, not a scale: a size of 44 still gets 10, and anything checked above it
    // gets 16, whether 44.5 or 56.
    void brandMarkRadius()
    {
        QCOMPARE(BrandMark::radiusFor(44), 10.0);
        QCOMPARE(BrandMark::radiusFor(44.5), 16.0);
        QCOMPARE(BrandMark::radiusFor(56), 16.0);
    }

    void newIdentityClearsEmbeddedPageStorage()
    {
        mewstead::test::TempHome home;
        WorkbenchController c;
        RootView root(&c);
        // The web data is one instance for the process, and earlier tests may have raised its
        // generation, so the step of one is checked and not the number itself.
        const int before = DesktopWebData::instance().generation();
        c.reloadForTenantChange(QStringLiteral("新猫舍"));
        QCOMPARE(DesktopWebData::instance().generation(), before + 1);
    }

    // The pictures kept on disk belong to the shop: a merchant change and a logout remove them.
    void newIdentityAndLogoutEmptyTheImageCache()
    {
        mewstead::test::TempHome home;
        QTemporaryDir cache;
        NetImageLoader &loader = NetImageLoader::instance();
        // The loader is a singleton, so its folder is swapped for the test and given back by the
        // guard. The guard is declared after `cache` and therefore runs before the temporary
        // folder is removed.
        const QString oldFolder = loader.diskFolder();
        loader.setDiskFolder(cache.path());
        const auto restore = qScopeGuard([&] { loader.setDiskFolder(oldFolder); });
        // Writes a file where the loader itself would keep this picture, which spares a download.
        // The file is closed when the lambda returns, so the count that follows sees it.
        const auto plant = [&] {
            QFile f(loader.diskPath(QStringLiteral("https://cdn.invalid/a.jpg")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept");
        };
        const auto files = [&] { return QDir(cache.path()).entryList(QDir::Files).size(); };
        WorkbenchController c;
        RootView root(&c);
        plant();
        QCOMPARE(files(), 1);
        c.reloadForTenantChange(QStringLiteral("新猫舍"));
        // The removal may still be running when the controller returns; without this wait the
        // count could see the old file.
        loader.waitForDisk();
        QCOMPARE(files(), 0);
        // The second half needs a session to end and a file to lose, as the merchant change has
        // just emptied the folder.
        c.setLoggedIn(true);
        plant();
        c.logout();
        loader.waitForDisk();
        QCOMPARE(files(), 0);
    }

    // Test mode is on for "1" only; the root view asks the same check as the rest.
    void testModeMeansOne_data()
    {
        // The value must match exactly: "true" and a "1" with a blank before it both leave test
        // mode off.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("true") << QByteArray("true") << false;
        QTest::newRow("blank around") << QByteArray(" 1") << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }
    void testModeMeansOne()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, on);
        // A destructor puts the variable back because a failed comparison returns from the test at
        // once, and the tests that follow count on test mode being on.
        struct Restore {
            ~Restore() { qputenv("MEWSTEAD_TEST_MODE", "1"); }
        } restore;
        const bool reduced = AT::reduceMotion();
        // Motion is allowed while the values are read, so that the crossfade result depends on the
        // variable alone.
        AT::setReduceMotion(false);
        qputenv("MEWSTEAD_TEST_MODE", value);
        const bool testMode = config::testMode();
        const bool crossfade = RootView::crossfadeEnabled();
        // Both results are already stored, so the motion setting is restored before the first
        // comparison that could leave the function.
        AT::setReduceMotion(reduced);
        QCOMPARE(testMode, on);
        QCOMPARE(crossfade, !on);
    }

    void authGateFollowsBootAndLogin()
    {
        mewstead::test::TempHome home;
        WorkbenchController c;
        // With the test runner trusted, a boot can end on the workbench without a login, as
        // screenshots() uses it. Here that is switched off so that the boot ends on the login
        // screen.
        c.setTrustTestRunner(false);
        RootView root(&c);
        root.resize(1200, 800);
        root.show();
        QCOMPARE(root.gate()->screen(), AuthGate::Screen::splash);
        QVERIFY(qobject_cast<BootSplash *>(root.gate()->content()));
        QVERIFY(!RootView::crossfadeEnabled()); // never under the test runner
        // No stored session: the login screen as soon as booting ends.
        mewstead::test::await(c._bootstrap());
        QVERIFY(!c.booting());
        QCOMPARE(root.gate()->screen(), AuthGate::Screen::login);
        QVERIFY(qobject_cast<LoginScreen *>(root.gate()->content()));
        // Kept as a QPointer to follow the old screen through the switch: it must still exist but
        // be hidden right after the login, and be deleted once the event loop runs.
        QPointer<QWidget> login = root.gate()->content();
        c.setLoggedIn(true); // switches at once, in the same turn
        QCOMPARE(root.gate()->screen(), AuthGate::Screen::workbench);
        QVERIFY(qobject_cast<WorkbenchPage *>(root.gate()->content()));
        QVERIFY(login->isHidden());
        QTRY_VERIFY(!login);
        // The gate works both ways: ending the session brings the login screen back without a new
        // boot.
        c.setLoggedIn(false);
        QCOMPARE(root.gate()->screen(), AuthGate::Screen::login);
    }

    // A login opens the view this computer's preferences start with, not always the overview.
    void aLoginOpensTheStartView()
    {
        mewstead::test::BackendFixture f;
        // The four replies cover what a login asks for here: the token, the user, the current
        // structure and the merchant.
        f.server.on("POST", "/api/admin/app/login",
                    mewstead::test::Answer::json(
                        QJsonObject{{"success", true}, {"data", QJsonObject{{"access_token", "abc"}}}}));
        f.server.on("GET", "/api/admin/user",
                    mewstead::test::Answer::json(QJsonObject{{"data", QJsonObject{{"id", 1}, {"role", "admin"}}}}));
        f.server.on("GET", "/api/admin/structure/current", mewstead::test::Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        f.server.on("GET", "/api/admin/merchant", mewstead::test::Answer::json(QJsonObject{{"data", QJsonObject{{"id", 3}}}}));
        Prefs::setStartView(QStringLiteral("calendar"));
        WorkbenchController c;
        c.setTrustTestRunner(false);
        StageFrame frame(c);
        frame.resize(1100, 700);
        frame.show();
        // Three different views are in play: "overview" as the default, "cats" as the last one
        // shown and "calendar" as the preference. Landing on the calendar can therefore only come
        // from the preference.
        c.dispatch(rail(QStringLiteral("cats"))); // where the previous session was
        const LoginResult result = mewstead::test::await(c.doLogin(QStringLiteral("13800000000"), QStringLiteral("pw")));
        QVERIFY(result.success);
        QCOMPARE(c.intent(), rail(QStringLiteral("calendar")));
        QCOMPARE(frame.breadcrumb()->title(), QStringLiteral("运营日历"));
    }

    // Compact as soon as the whole normal rail does not fit: its mark, 872 px of items and its footer.
    void railCompactBelowItsNormalHeight_data()
    {
        QTest::addColumn<int>("below");
        QTest::addColumn<bool>("compact");
        QTest::newRow("one short") << 1 << true;
        QTest::newRow("exactly") << 0 << false;
    }
    void railCompactBelowItsNormalHeight()
    {
        QFETCH(int, below);
        QFETCH(bool, compact);
        WorkbenchController c;
        NavRail rail(c);
        // The sum is 960 px; the normal height must be greater, because the footer is added to it.
        QVERIFY(rail.normalHeight() > 24 + 40 + 24 + 872);
        rail.resize(NavRail::kWidth, rail.normalHeight() - below);
        rail.show();
        // Delivers the events posted by the resize and the show, so that the sizes read below are
        // settled.
        QCoreApplication::sendPostedEvents();
        // Neither row scrolls: one pixel short is answered by shrinking the items, not by a scroll
        // bar.
        QCOMPARE(rail.list()->scrolls(), false);
        QCOMPARE(rail.compact(), compact);
        QCOMPARE(rail.list()->compact(), compact);
        QCOMPARE(rail.brand()->markSize(), compact ? 30.0 : 40.0);
        QCOMPARE(rail.list()->buttons().first()->height(), compact ? 46 : 56);
        // Thirteen buttons of 56 px and twelve gaps of 12 px make 728 + 144 = 872. Compact, the
        // buttons take 13 × 46 = 598, which leaves 24 px for the gaps in 622.
        QCOMPARE(RailGeometry::of(compact).listHeight(), compact ? 622 : 872);
    }

    void railEdgeHints()
    {
        WorkbenchController c;
        RailList list(c);
        // Exactly the height of the normal list, the last one at which nothing scrolls and no hint
        // is due; one pixel less already scrolls.
        list.resize(NavRail::kWidth, 872);
        list.show();
        QVERIFY(!list.scrolls());
        QVERIFY(!list.showTopHint() && !list.showBottomHint());

        list.resize(NavRail::kWidth, 871);
        QVERIFY(list.scrolls());
        QVERIFY(!list.showTopHint());

        // 72 px are now hidden below while the list still stands at its top, so only the lower
        // hint shows.
        list.resize(NavRail::kWidth, 800);
        QVERIFY(!list.showTopHint());
        QVERIFY(list.showBottomHint());

        // With 272 of the 872 px out of sight, the end of the bar leaves items hidden above only,
        // and the middle leaves some on both sides. A hint thus shows exactly where something can
        // still be scrolled to.
        list.resize(NavRail::kWidth, 600);
        QScrollBar *bar = list.scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QVERIFY(list.showTopHint());
        QVERIFY(!list.showBottomHint());
        bar->setValue(bar->maximum() / 2);
        QVERIFY(list.showTopHint() && list.showBottomHint());
    }

    void railLightsModuleAndShortcuts()
    {
        WorkbenchController c;
        RailList list(c);
        list.resize(NavRail::kWidth, 900);
        list.show();
        const QList<RailBtn *> &buttons = list.buttons();
        QCOMPARE(buttons.size(), 13);
        // The digits 1 to 9 cover the first nine of the thirteen buttons; from the tenth on the
        // label is empty and the tooltip is the bare name.
        for (int i = 0; i < 13; ++i)
            QCOMPARE(buttons[i]->shortcutLabel(), i < 9 ? cmdHint(QString::number(i + 1)) : QString());
        QCOMPARE(buttons[9]->tooltipText(), QStringLiteral("创作"));
        // The platform's modifier: "Ctrl+1" on Linux and Windows, "⌘1" on macOS.
        QCOMPARE(buttons[0]->tooltipText(), QStringLiteral("概览  ") + cmdHint(QStringLiteral("1")));

        // A detail view has no rail button of its own; it lights the module it belongs to, here
        // the eighth button.
        c.dispatch(rail(QStringLiteral("userDetail"), {{"id", 5}}));
        QCOMPARE(list.activeIndex(), 7);
        QVERIFY(buttons[7]->active());
        // The indicator is 22 px high and centred on a 56-px button: 7 × 68 + 17 = 493. The target
        // is set in the same turn, while the indicator itself may still be moving, hence the wait
        // on the next line.
        QCOMPARE(list.indicatorTargetY(), 7 * (56 + 12) + (56 - 22) / 2);
        QTRY_COMPARE(list.indicatorY(), qreal(list.indicatorTargetY()));

        // An unknown view falls back to the first module, so the rail is not left without a lit
        // button; the target is then just the 17 px of centring.
        c.dispatch(rail(QStringLiteral("noSuchView")));
        QCOMPARE(list.activeIndex(), 0);
        QCOMPARE(list.indicatorTargetY(), (56 - 22) / 2);

        // A tap opens the module's view from the rail.
        QTest::mouseClick(buttons[5]->interactive(), Qt::LeftButton);
        QCOMPARE(c.intent(), rail(QStringLiteral("finance")));
    }

    // The lit button shows its wash alone: hovering it adds no hover fill; the others take one,
    // and a hovered button that becomes lit gives its fill up.
    void litRailButtonHasNoHoverFill()
    {
        // Without motion a fill has its final value at once, so its alpha can be compared with no
        // wait. cleanup() switches motion back on.
        AT::setReduceMotion(true);
        WorkbenchController c;
        RailList list(c);
        list.resize(NavRail::kWidth, 900);
        list.show();
        const QList<RailBtn *> &buttons = list.buttons();
        QVERIFY(buttons[0]->active());
        // Sends the enter event straight to the part that takes the hover, so the result does not
        // depend on where the real pointer is.
        const auto hover = [](RailBtn *b) {
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), b->interactive()->mapToGlobal(QPointF(10, 10)));
            QApplication::sendEvent(b->interactive(), &enter);
        };
        hover(buttons[0]);
        // The button does know it is hovered; the fill is left out because it is lit, not because
        // the event was missed.
        QVERIFY(buttons[0]->interactive()->hovered());
        QCOMPARE(buttons[0]->interactive()->currentFill().alpha(), 0);
        hover(buttons[5]);
        QVERIFY(buttons[5]->interactive()->currentFill().alpha() > 0);
        QTest::mouseClick(buttons[5]->interactive(), Qt::LeftButton);
        QVERIFY(buttons[5]->active());
        QCOMPARE(buttons[5]->interactive()->currentFill().alpha(), 0);
    }

    // A record renamed while its view is shown: the breadcrumb says the new name at once, and
    // again after a way back to it; another record of that view keeps its own.
    void headerTakesARecordsNewTitle()
    {
        WorkbenchController c;
        StageFrame frame(c);
        frame.resize(1100, 700);
        frame.show();
        c.dispatch(rail(QStringLiteral("workDetail"), {{"id", 7}, {"title", QStringLiteral("旧名字")}}));
        QCOMPARE(frame.breadcrumb()->title(), QStringLiteral("旧名字"));
        // The id decides which record is renamed, and it is compared as text: the view was opened
        // with the number 7, "8" leaves it alone and "7" matches.
        c.retitleView(QStringLiteral("workDetail"), QStringLiteral("8"), QStringLiteral("别的作品"));
        QCOMPARE(frame.breadcrumb()->title(), QStringLiteral("旧名字"));
        c.retitleView(QStringLiteral("workDetail"), QStringLiteral("7"), QStringLiteral("新名字"));
        QCOMPARE(frame.breadcrumb()->title(), QStringLiteral("新名字"));
        // Going away and back proves that the new name is kept with the history entry, and was not
        // merely written into the breadcrumb.
        c.dispatch(rail(QStringLiteral("overview")));
        c.goBack();
        QCOMPARE(c.intent().viewId, QStringLiteral("workDetail"));
        QCOMPARE(frame.breadcrumb()->title(), QStringLiteral("新名字"));
    }

    void headerFollowsTheIntent()
    {
        WorkbenchController c;
        StageFrame frame(c);
        frame.resize(1100, 700);
        frame.show();
        QVERIFY(frame.backButton()->isHidden());
        QCOMPARE(frame.breadcrumb()->title(), QStringLiteral("首页概览"));
        QCOMPARE(frame.breadcrumb()->module(), QStringLiteral("概览"));

        // An unknown view is still a step away from the start, so the way back appears, while
        // title and tabs fall back to the overview's module. None of its three tabs is lit, since
        // none of them is the view asked for.
        c.dispatch(rail(QStringLiteral("noSuchView")));
        QVERIFY(!frame.backButton()->isHidden());
        QCOMPARE(frame.breadcrumb()->title(), QStringLiteral("首页概览"));
        const QList<SubTab *> tabs = subTabs(frame);
        QCOMPARE(tabs.size(), 3);
        for (SubTab *t : tabs)
            QVERIFY(!t->active());

        // The title is put together from the record's name and the view's own label; the module is
        // the one the pedigree belongs to.
        c.dispatch(rail(QStringLiteral("pedigree"), {{"name", QStringLiteral("雪球")}}));
        QCOMPARE(frame.breadcrumb()->module(), QStringLiteral("种群"));
        QCOMPARE(frame.breadcrumb()->title(), QStringLiteral("雪球 · 血统树"));
        QVERIFY(subTabs(frame).first()->active()); // "cats" is lit for a pedigree
        QVERIFY(frame.agentPill()->isHidden());

        // The pill marks a view opened by the assistant. Opening the same view from the rail takes
        // it away, so it follows the intent's source and not the view.
        c.jumpStage(QStringLiteral("goods"), QStringLiteral("3"));
        QVERIFY(!frame.agentPill()->isHidden());
        c.dispatch(rail(QStringLiteral("goods")));
        QVERIFY(frame.agentPill()->isHidden());

        // A module with one section shows no sub-tabs.
        c.dispatch(rail(QStringLiteral("cats")));
        QCOMPARE(subTabs(frame).size(), 2);
        subTabs(frame).last()->setFocus();
        QTest::mouseClick(subTabs(frame).last(), Qt::LeftButton);
        QCOMPARE(c.intent(), rail(QStringLiteral("wishList")));
    }

    // Every sub-tab of every module is shown whole and opens its section under a pointer's
    // click, also in the stage of the smallest window with the assistant beside it.
    void everySubTabIsReachable_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("the stage of 1120 with the assistant") << 620;
        QTest::newRow("wide") << 1100;
    }
    void everySubTabIsReachable()
    {
        QFETCH(int, width);
        WorkbenchController c;
        StageFrame frame(c);
        // The frame has to be really on screen here, as the tabs are clicked where they are drawn.
        QVERIFY(showExposed(frame, QSize(width, 700)));
        for (const RailModule &module : railModules()) {
            if (module.sections.size() < 2)
                continue;
            // In the module of "cats" and "wishList", for instance, "cats" is tried starting from
            // "wishList", and "wishList" starting from "cats".
            for (const RailSection &section : module.sections) {
                // From another section of the module, so that the click has something to change.
                c.dispatch(rail(module.sections.first().viewId == section.viewId ? module.sections.last().viewId
                                                                                 : module.sections.first().viewId));
                // A change of module brings other tabs; their pending layout is carried out first,
                // or the rectangles below would be those of tabs not yet placed.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                SubTab *tab = nullptr;
                for (SubTab *t : subTabs(frame))
                    if (t->label() == section.label)
                        tab = t;
                QVERIFY2(tab, qPrintable(section.label));
                QScrollArea *strip = frame.subTabs();
                // The tab's rectangle in the coordinates of the strip's visible part. It must lie
                // wholly inside, so a tab cut at the edge fails even if a click could still hit
                // it.
                const QRect shown(tab->mapTo(strip->viewport(), QPoint(0, 0)), tab->size());
                QVERIFY2(strip->viewport()->rect().contains(shown), qPrintable(module.railLabel + u' ' + section.label));
                mewstead::test::enterAndClick(tab);
                QVERIFY2(c.intent().viewId == section.viewId, qPrintable(section.label));
            }
        }
    }

    void subTabLitLookFades()
    {
        // The first half needs a fade that really runs, so motion is switched on explicitly.
        AT::setReduceMotion(false);
        WorkbenchController c;
        StageFrame frame(c);
        QVERIFY(showExposed(frame, QSize(1100, 700)));
        c.dispatch(rail(QStringLiteral("calendar")));
        // Taken once and used throughout: the fade runs between two tabs that live on, so a strip
        // rebuilt within the module would have nothing to fade from.
        const QList<SubTab *> tabs = subTabs(frame);
        auto lit = [&tabs]() -> SubTab * {
            for (SubTab *t : tabs)
                if (t->active())
                    return t;
            return nullptr;
        };
        QPointer<SubTab> was = lit();
        QVERIFY(was);
        // The calendar's own fade has to end first; otherwise the value read after the next switch
        // could belong to it.
        QTRY_COMPARE(was->activeLook(), 1.0);
        c.dispatch(rail(QStringLiteral("opsLog")));
        QCOMPARE(subTabs(frame), tabs); // the same module keeps its tabs
        QPointer<SubTab> now = lit();
        QVERIFY(now && now != was);
        // Read before the event loop turns again, when the fade has only just begun: the new tab
        // is not yet at 1 and the old one not yet at 0.
        QVERIFY(now->activeLook() < 1); // on its way, not there at once
        QVERIFY(was->activeLook() > 0);
        QTRY_COMPARE(now->activeLook(), 1.0);
        QTRY_COMPARE(was->activeLook(), 0.0);

        // Without motion the lit look moves at once.
        AT::setReduceMotion(true);
        c.dispatch(rail(QStringLiteral("calendar")));
        QCOMPARE(was->activeLook(), 1.0);
        QCOMPARE(now->activeLook(), 0.0);
    }

    void entranceOffsets_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QPointF>("offset");
        // Within a module the view comes in sideways, and the sign follows the order of the
        // sections: "opsLog" lies right of "calendar", "overview" left of "opsLog". Between
        // modules it comes in vertically instead, and so it does from "pedigree" to "cats", which
        // light the same section and have no side to come from.
        QTest::newRow("right") << "calendar" << "opsLog" << QPointF(0.008, 0);
        QTest::newRow("left") << "opsLog" << "overview" << QPointF(-0.008, 0);
        QTest::newRow("other module") << "cats" << "finance" << QPointF(0, 0.012);
        QTest::newRow("same section") << "pedigree" << "cats" << QPointF(0, 0.012);
        QTest::newRow("lit sections") << "creationProjects" << "creationMake" << QPointF(0.008, 0);
    }
    void entranceOffsets()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QPointF, offset);
        QCOMPARE(StageTransition::fromOffset(from, to), offset);
    }

    void onlyANewKeyAnimates()
    {
        WorkbenchController c;
        StageFrame frame(c);
        QVERIFY(showExposed(frame, QSize(1100, 700)));
        QCOMPARE(frame.transition()->entrances(), 0); // the first view shows without animation
        c.dispatch(rail(QStringLiteral("pedigree"), {{"id", 1}}));
        QCOMPARE(frame.transition()->entrances(), 1);
        // The same view with another id is a new key and enters again, whereas dispatching the
        // current intent a second time leaves the count at 2.
        c.dispatch(rail(QStringLiteral("pedigree"), {{"id", 2}}));
        QCOMPARE(frame.transition()->entrances(), 2);
        QVERIFY(frame.transition()->animating());
        c.dispatch(c.intent());
        QCOMPARE(frame.transition()->entrances(), 2);
    }

    void readOnlyBanner_data()
    {
        // A member is read-only without any "canEdit" field, another role when the field is false.
        // An empty text stands for no banner at all.
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<QString>("text");
        QTest::newRow("member") << QJsonObject{{"name", "小林"}, {"role", "member"}}
                                << QStringLiteral("只读账号(成员)· 仅可查看,编辑操作已停用");
        QTest::newRow("other role") << QJsonObject{{"name", "小林"}, {"role", "auditor"}, {"canEdit", false}}
                                    << QStringLiteral("只读账号(auditor)· 仅可查看,编辑操作已停用");
        QTest::newRow("editor") << QJsonObject{{"name", "小林"}, {"role", "admin"}} << QString();
    }
    void readOnlyBanner()
    {
        QFETCH(QJsonObject, user);
        QFETCH(QString, text);
        WorkbenchController c;
        StageFrame frame(c);
        frame.resize(1100, 700);
        frame.show();
        QVERIFY(frame.banner()->isHidden());
        c._applyUser(user);
        QCOMPARE(frame.bannerText(), text);
        QCOMPARE(frame.banner()->isHidden(), text.isEmpty());
        // With no role known, the text is the one for a member.
        QCOMPARE(StageFrame::readOnlyText(std::nullopt), QStringLiteral("只读账号(成员)· 仅可查看,编辑操作已停用"));
    }

    void peekDrawer()
    {
        // Without motion the drawer stands in its final place as soon as it opens, so its geometry
        // can be compared directly: its left edge at 1100 − 480 = 620.
        AT::setReduceMotion(true);
        WorkbenchController c;
        StageFrame frame(c);
        QVERIFY(showExposed(frame, QSize(1100, 700)));
        PeekDrawer *drawer = frame.peekDrawer();
        QVERIFY(!drawer->isOpen());
        QVERIFY(drawer->isHidden()); // closed: every click reaches the stage

        c.openPeek(QStringLiteral("cats"), QStringLiteral("7"));
        QVERIFY(drawer->isOpen());
        QVERIFY(drawer->isVisible());
        QVERIFY(!drawer->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(drawer->drawer()->geometry(), QRect(1100 - 480, 0, 480, 700));
        QPointer<PeekPanel> panel = drawer->panel();
        // No title was given with this record, so the panel shows its general one.
        QCOMPARE(panel->shownTitle(), QStringLiteral("对话结果"));
        // The focus may arrive after the drawer has opened, and the Escape key is sent only once
        // the panel has it. Closing then takes effect at once, while the panel itself is deleted
        // later, hence the wait for `panel` to become null.
        QTRY_VERIFY(panel->hasFocus());
        QTest::keyClick(panel, Qt::Key_Escape, {}, -1);
        QVERIFY(!c.peek());
        QVERIFY(!drawer->isOpen());
        QTRY_VERIFY(!panel);

        // Another record swaps the panel in place; the same one keeps it.
        c.openPeek(QStringLiteral("orders"), QStringLiteral("1"), QStringLiteral("订单 A"));
        // The panel is remembered so that its identity can be compared: the same record must not
        // rebuild it, as that would lose what the reader has done in it.
        panel = drawer->panel();
        c.openPeek(QStringLiteral("orders"), QStringLiteral("1"), QStringLiteral("订单 A"));
        QCOMPARE(drawer->panel(), panel.data());
        c.openPeek(QStringLiteral("goods"), QStringLiteral("2"), QStringLiteral("猫粮"));
        QVERIFY(drawer->panel() != panel.data());
        QCOMPARE(drawer->panel()->shownTitle(), QStringLiteral("猫粮"));

        // A held Escape closes once; the repeats are ignored.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        // The event was built with its auto-repeat flag set, as a key held down sends it, and must
        // leave the drawer open.
        QCoreApplication::sendEvent(drawer->panel(), &repeat);
        QVERIFY(c.peek());

        // A click on the backdrop only closes the drawer.
        const ViewIntent before = c.intent();
        // The point (100, 300) lies left of the drawer's edge at 620. The intent stays equal to
        // the one before, so the click does not reach the stage underneath.
        QTest::mouseClick(drawer, Qt::LeftButton, {}, QPoint(100, 300));
        QVERIFY(!c.peek());
        QCOMPARE(c.intent(), before);

        // "在舞台打开" shows the record on the stage, opened as the assistant would.
        c.openPeek(QStringLiteral("goods"), QStringLiteral("2"), QStringLiteral("猫粮"));
        QTest::mouseClick(drawer->panel()->promoteButton(), Qt::LeftButton);
        QVERIFY(!c.peek());
        QCOMPARE(c.intent().viewId, QStringLiteral("goods"));
        QCOMPARE(c.intent().source, ViewSource::agent);
        QCOMPARE(c.intent().params.value("id").toString(), QStringLiteral("2"));
        AT::setReduceMotion(false);
    }

    // The stage lays the peek drawer above the companion: what the mascot says while a drawer is
    // open (a patrol's duty) stays under the drawer, the mascot too.
    void theMascotStandsUnderThePeekDrawer()
    {
        AT::setReduceMotion(true);
        WorkbenchSlots &slots = workbenchSlots();
        // The slots are one set for the whole process. The factory found here is kept and put back
        // by the guard, which is declared before the frame and so runs after the frame is gone.
        const WorkbenchSlots::Factory kept = slots.companion;
        slots.companion = &makeCompanion;
        const auto restore = qScopeGuard([&] {
            slots.companion = kept;
            AT::setReduceMotion(false);
        });
        WorkbenchController c;
        StageFrame frame(c);
        QVERIFY(showExposed(frame, QSize(1100, 700)));
        c.setCompanionOn(true);
        auto *companion = qobject_cast<RiloCompanion *>(frame.companion());
        QVERIFY(companion);
        c.openPeek(QStringLiteral("cats"), QStringLiteral("7"));
        PeekDrawer *drawer = frame.peekDrawer();
        QVERIFY(drawer->isOpen());
        companion->say(QStringLiteral("今天没有需要盯的事。"));
        QTRY_VERIFY(companion->bubble() && companion->bubble()->isVisible());
        // The mascot is not always visible; its tab is checked in its place when it is hidden.
        for (QWidget *part : {companion->bubble(), companion->mascot()->isVisible() ? companion->mascot() : companion->tab()}) {
            // childAt() returns the deepest widget at that point, so both the drawer itself and
            // anything inside it count as lying on top.
            QWidget *top = frame.childAt(part->geometry().center());
            QVERIFY2(top && (top == drawer || drawer->isAncestorOf(top)), qPrintable(part->objectName()));
        }
    }

    void unknownKindShowsNoPreview()
    {
        WorkbenchController c;
        // The panel is built alone, without a stage or a drawer: the fallback text depends only on
        // the kind of the target.
        PeekPanel panel(c, PeekTarget{QStringLiteral("recordDetail"), QStringLiteral("1"), QStringLiteral("记录")});
        auto *none = panel.findChild<QLabel *>(QStringLiteral("peekUnsupported"));
        QVERIFY(none);
        QCOMPARE(none->text(), QStringLiteral("该类型暂不支持预览,可在舞台打开查看"));
    }

    // The panel is built the first time it is shown, then kept with its state.
    void agentPanelPlace()
    {
        int built = 0;
        // The factory counts its calls through a reference to `built`, a local of this test, which
        // is why the slot is emptied before the test ends.
        workbenchSlots().agentPanel = [&built](WorkbenchController &, QWidget *parent) -> QWidget * {
            ++built;
            auto *panel = new QWidget(parent);
            panel->setObjectName(QStringLiteral("fakeAgentPanel"));
            panel->setFixedWidth(360);
            return panel;
        };
        WorkbenchController c;
        // The panel is switched off before the page exists; otherwise the page could build it on
        // being shown and the first count would not be 0.
        c.toggleAgentPanel(false);
        WorkbenchPage page(c);
        QVERIFY(showExposed(page, QSize(1440, 900)));
        QCOMPARE(built, 0);
        QVERIFY(!page.agentPanel());
        const int withoutPanel = page.stageFrame()->width();
        c.toggleAgentPanel(true);
        QCOMPARE(built, 1);
        QPointer<QWidget> panel = page.agentPanel();
        QVERIFY(panel && panel->isVisible());
        // The panel's fixed 360 px must come wholly out of the stage's width; the wait gives the
        // layout time to share it out anew.
        QTRY_COMPARE(page.stageFrame()->width(), withoutPanel - 360);
        const int withPanel = page.stageFrame()->width();
        c.toggleAgentPanel(false);
        QTRY_COMPARE(page.stageFrame()->width(), withPanel + 360);
        QVERIFY(panel && panel->isHidden()); // kept with its state
        c.toggleAgentPanel(true);
        // The same pointer and a count still at 1 show that closing only hides the panel, so a
        // conversation in it would survive.
        QCOMPARE(page.agentPanel(), panel.data());
        QCOMPARE(built, 1);
        workbenchSlots().agentPanel = nullptr;
    }

    // At 1366 × 768 the upload chip covers nothing of the view under it: the view ends above the
    // chip, so the home's "布局" at the bottom right stays free (and so does a dossier's foot
    // line). A logout drops the ended uploads: the next account sees no "上传完成".
    void uploadChipCoversNoViewAndEndsWithTheSession()
    {
        const bool reduced = AT::reduceMotion();
        AT::setReduceMotion(true);
        mewstead::test::BackendFixture f;
        QTemporaryDir dir;
        UploadCenter::Options o;
        // Resume data goes into a temporary folder, so the queue neither finds nor leaves uploads
        // of another run.
        o.resumeDirectory = dir.path();
        o.fileClient = [] { return ApiClientFactory::createFileServiceClient(); };
        std::unique_ptr<UploadCenter> queue = UploadCenter::create(o);
        queue->pauseAllForExit(); // starts nothing: the test sets the states
        workbenchSlots().uploadDock = [&queue](WorkbenchController &, QWidget *parent) -> QWidget * {
            auto *dock = new UploadDock(*queue, parent);
            dock->setDoneLingerMs(3600 * 1000); // the finished chip stays while this test reads it
            return dock;
        };
        // The real home is used here because its button at the lower right is what the chip could
        // cover.
        registerViewBuilder(QStringLiteral("overview"),
                            [](QWidget *context, const ViewParams &) -> QWidget * { return new HomeDashboard(context); });
        // Declared after the queue, so the slot, whose factory refers to `queue`, is emptied
        // before the queue is destroyed.
        const auto restore = qScopeGuard([reduced] {
            workbenchSlots().uploadDock = nullptr;
            registerViewBuilder(QStringLiteral("overview"), {});
            AT::setReduceMotion(reduced);
        });
        workbenchSlots().agentPanel = [](WorkbenchController &, QWidget *parent) -> QWidget * {
            auto *panel = new QWidget(parent);
            panel->setFixedWidth(360);
            return panel;
        };
        const auto noPanel = qScopeGuard([] { workbenchSlots().agentPanel = nullptr; });
        WorkbenchController c;
        c.setLoggedIn(true);
        c.toggleAgentPanel(false);
        WorkbenchPage page(c);
        QVERIFY(showExposed(page, QSize(1366, 768)));
        auto *dock = qobject_cast<UploadDock *>(page.uploadDock());
        QVERIFY(dock && dock->isHidden());
        // With no upload there is no chip, and the view has the full height.
        QCOMPARE(page.stageFrame()->bodyBottomInset(), 0);

        UploadTaskPtr done = queue->enqueue(QStringLiteral("a.jpg"), QString());
        // The state is written straight into the shared task, which tells nobody, so changed() is
        // emitted by hand to make the dock look again.
        done->state = UploadState::done;
        Q_EMIT queue->changed();
        QTRY_VERIFY(dock->isVisible());
        QCOMPARE(dock->chipFace()->summary().text, QStringLiteral("上传完成"));
        QWidget *layoutButton = nullptr;
        QTRY_VERIFY((layoutButton = page.findChild<QWidget *>(QStringLiteral("home-presets"))) && layoutButton->isVisible());
        // The home's parts come in with an entrance; positions are compared only when none of them
        // is running any more.
        const auto resting = [&page] {
            const QList<home::FadeUp *> fades = page.findChildren<home::FadeUp *>();
            return std::none_of(fades.cbegin(), fades.cend(), [](const home::FadeUp *w) { return w->running(); });
        };
        QTRY_VERIFY(resting());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Brings all rectangles into the page's coordinates, as the chip, the button and the stage
        // have different parents. It has to be called again after each change of layout, since the
        // result is a copy.
        const auto onPage = [&page](QWidget *w) { return QRect(w->mapTo(&page, QPoint()), w->size()); };
        const QRect chip = onPage(dock->chip());
        QVERIFY(!chip.intersects(onPage(layoutButton)));
        // QRect::bottom() is the last row inside the rectangle, so "less than" means that the view
        // and the chip share no row.
        QVERIFY(onPage(page.stageFrame()->transition()).bottom() < chip.top());

        // With the assistant panel beside the stage, the chip stays in the stage's corner, in the
        // band the stage keeps for it, clear of the panel (and its input at the foot).
        c.toggleAgentPanel(true);
        QTRY_VERIFY(page.agentPanel() && page.agentPanel()->isVisible()
                    && onPage(page.stageFrame()).right() < onPage(page.agentPanel()).left());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTRY_VERIFY(!onPage(dock->chip()).intersects(onPage(page.agentPanel())));
        QVERIFY(onPage(page.stageFrame()).contains(onPage(dock->chip())));
        QVERIFY(onPage(page.stageFrame()->transition()).bottom() < onPage(dock->chip()).top());
        c.toggleAgentPanel(false);

        // Ending the session empties the list in the same turn, so no wait is needed before the
        // check.
        c.setLoggedIn(false);
        QVERIFY(queue->tasks().isEmpty());
    }

    // Once every upload has ended well the chip steps aside and the stage gives its band back to
    // the view; an upload that failed keeps it, and the next upload brings it back with the rows.
    void finishedUploadsGiveTheBandBack()
    {
        QTemporaryDir dir;
        UploadCenter::Options o;
        o.resumeDirectory = dir.path();
        o.fileClient = [] { return ApiClientFactory::createFileServiceClient(); };
        std::unique_ptr<UploadCenter> queue = UploadCenter::create(o);
        queue->pauseAllForExit(); // starts nothing: the test sets the states
        workbenchSlots().uploadDock = [&queue](WorkbenchController &, QWidget *parent) -> QWidget * {
            auto *dock = new UploadDock(*queue, parent);
            // With no linger the chip steps aside as soon as the event loop runs after the last
            // upload has ended well.
            dock->setDoneLingerMs(0);
            return dock;
        };
        const auto restore = qScopeGuard([] { workbenchSlots().uploadDock = nullptr; });
        WorkbenchController c;
        c.setLoggedIn(true);
        WorkbenchPage page(c);
        QVERIFY(showExposed(page, QSize(1200, 760)));
        auto *dock = qobject_cast<UploadDock *>(page.uploadDock());
        QVERIFY(dock);

        UploadTaskPtr first = queue->enqueue(QStringLiteral("a.jpg"), QString());
        first->state = UploadState::uploading;
        Q_EMIT queue->changed();
        QTRY_VERIFY(dock->isVisible());
        // The stage gives up a band at its foot only while the chip is shown; the height is left
        // open here, as it just has to be more than 0.
        QVERIFY(page.stageFrame()->bodyBottomInset() > 0);

        first->state = UploadState::done;
        Q_EMIT queue->changed();
        QTRY_VERIFY(dock->resting());
        QVERIFY(dock->isHidden());
        QCOMPARE(page.stageFrame()->bodyBottomInset(), 0);
        Q_EMIT queue->changed(); // a later notice of the same queue leaves it aside
        QVERIFY(dock->isHidden());

        UploadTaskPtr failed = queue->enqueue(QStringLiteral("b.jpg"), QString());
        failed->state = UploadState::failed;
        Q_EMIT queue->changed();
        // No wait: the failure brings the chip back within the emit itself, out of the rest that
        // the first upload had ended in.
        QVERIFY(dock->isVisible() && !dock->resting());
        QCOMPARE(dock->chipFace()->summary().text, QStringLiteral("1 个失败"));
        QVERIFY(page.stageFrame()->bodyBottomInset() > 0);
        // Gives a linger of 0 ms the chance to run out. A failed upload must not be hidden by it,
        // because the user still has to act on it.
        QCoreApplication::processEvents();
        QVERIFY(dock->isVisible());
        dock->setOpen(true);
        // The upload that had ended before is still listed beside the failed one: stepping aside
        // hides the chip but does not drop its rows.
        QCOMPARE(dock->panel()->model()->rowCount(), 2);
    }

    void onboardingOpensOnceAfterDelay()
    {
        int opened = 0;
        bool completion = false;
        bool release = false;
        // Stands in for the dialog: it notes the call and stays open until `release` is set,
        // polling every 5 ms so that the event loop goes on. It refers to locals of this test, so
        // the slot is emptied at the end.
        workbenchSlots().onboarding = [&](QWidget *, bool complete) -> QCoro::Task<> {
            ++opened;
            completion = complete;
            while (!release)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        };
        WorkbenchController c;
        WorkbenchPage page(c);
        page.show();
        c.setOnboarding(1);
        // Counts as open from the moment it is scheduled, before the dialog is there; this is what
        // keeps a second request from starting another. The request is taken from the controller
        // at once, which falls back to 0.
        QVERIFY(page.onboardingOpen());
        QCOMPARE(c.onboarding(), 0);
        c.setOnboarding(2); // dropped: one is scheduled already
        QCOMPARE(c.onboarding(), 2);
        // Stops 150 ms short of the delay, which leaves room for an inexact timer while still
        // showing that the dialog does not open early.
        QTest::qWait(WorkbenchPage::kOnboardingDelayMs - 150);
        QCOMPARE(opened, 0);
        QTRY_COMPARE(opened, 1);
        QVERIFY(!completion);
        release = true;
        QTRY_VERIFY(!page.onboardingOpen());
        // The controller still holds the 2 that was dropped, so it goes to 0 first; only then is
        // the next 2 a change. This time `release` is already true and the dialog ends as soon as
        // it opens.
        c.setOnboarding(0); // a later check reports the merchant again
        c.setOnboarding(2);
        QTRY_COMPARE(opened, 2);
        // The request's value picks the kind of dialog: 1 opened it with false, 2 opens it with
        // true.
        QVERIFY(completion);
        workbenchSlots().onboarding = nullptr;
    }

    // Pictures of the frame, each read for what it shows: the 64-px header with its breadcrumb
    // 32 px in, the 44-px strip of sub-tabs under it from 32 px in, each tab 24 px before the
    // next; the read-only banner under the header with its icon 32 px in; the peek drawer 480 px
    // wide against the stage's right edge, from its top to its bottom, under a 56-px header.
    void screenshots()
    {
        WorkbenchController c;
        RootView root(&c);
        // Boots with the test runner trusted, the default here, and so reaches the workbench
        // without a login.
        c.onInit();
        QTRY_COMPARE(root.gate()->screen(), AuthGate::Screen::workbench);
        QVERIFY(showExposed(root, QSize(1440, 900)));
        const QString dir = mewstead::test::screenshotDir(QStringLiteral("frame"));
        // Takes one picture and measures the frame as it then stands. A failed check inside
        // returns from this lambda only, so the later pictures are still taken.
        auto shoot = [&](const QString &name) {
            QVERIFY(mewstead::test::settleFor(300)); // past the entrance, the breadcrumb switch and the drawer's slide
            QVERIFY(root.grab().save(dir + u'/' + name + QStringLiteral(".png")));
            // Looked up for each picture, because a change of theme rebuilds the root's content
            // and an older pointer would no longer hold.
            StageFrame *frame = root.findChild<StageFrame *>();
            QVERIFY(frame);
            auto at = [frame](const QWidget *w) { return QRect(w->mapTo(frame, QPoint(0, 0)), w->size()); };
            const QRect crumb = at(frame->breadcrumb());
            const bool back = frame->backButton() && frame->backButton()->isVisible();
            if (!back)
                QCOMPARE(crumb.left(), 32);
            QVERIFY2(crumb.top() >= 0 && crumb.bottom() < 64, qPrintable(name));
            QWidget *banner = frame->banner();
            // The first row under the header: 64 without a banner, otherwise the row after the
            // banner's last one. The sub-tabs must start exactly there.
            const int under = banner && banner->isVisible() ? at(banner).bottom() + 1 : 64;
            if (banner && banner->isVisible())
                QCOMPARE(at(banner).top(), 64);
            const QList<SubTab *> tabs = frame->subTabs()->findChildren<SubTab *>();
            if (frame->subTabs()->isVisible() && !tabs.isEmpty()) {
                QCOMPARE(at(frame->subTabs()).top(), under);
                QCOMPARE(at(frame->subTabs()).height(), 44);
                QCOMPARE(at(tabs.first()).left(), 32);
                for (int i = 1; i < tabs.size(); ++i) {
                    QCOMPARE(at(tabs.at(i)).height(), 44);
                    // The tabs touch each other; the 24 px between two labels are part of the tab
                    // on the left, so the gap takes clicks too.
                    QCOMPARE(at(tabs.at(i)).left(), at(tabs.at(i - 1)).right() + 1);
                }
                // The lit tab's 2-px line runs under its label and stops 24 px before the next tab.
                for (SubTab *tab : tabs) {
                    if (!tab->active())
                        continue;
                    const QImage img = tab->grab().toImage();
                    const int y = img.height() - 1;
                    QCOMPARE(img.pixelColor(0, y), AT::primary);
                    // With a tab 100 px wide, column 75 is the last one coloured and column 76 the
                    // first one free, which leaves columns 76 to 99, the 24 px before the next
                    // tab.
                    QCOMPARE(img.pixelColor(img.width() - 25, y), AT::primary);
                    QVERIFY(img.pixelColor(img.width() - 24, y) != AT::primary);
                }
            }
            PeekDrawer *peek = frame->peekDrawer();
            // The name of the picture says what is expected: those starting with "peek" must have
            // the drawer open, all others closed. A new picture has to be named accordingly.
            QCOMPARE(peek->isOpen(), name.startsWith(u"peek"));
            if (peek->isOpen()) {
                const QRect drawer = at(peek->drawer());
                QCOMPARE(drawer.width(), 480);
                // QRect::right() is the last column inside, hence the − 1: in a stage 1000 px wide
                // it would be 999.
                QCOMPARE(drawer.right(), frame->width() - 1);
                QCOMPARE(drawer.top(), 0);
                QCOMPARE(drawer.bottom(), frame->height() - 1);
                QCOMPARE(at(peek->panel()->closeButton()).size(), QSize(32, 32));
            }
        };
        c.dispatch(rail(QStringLiteral("calendar")));
        shoot(QStringLiteral("workbench-1440-dark"));
        AT::applyMode(QStringLiteral("light"));
        // The rebuild comes after the theme is applied, so it is waited for before the picture.
        // The counter adds up over the test, reaching 1, 2 and then 3.
        QTRY_COMPARE(root.rebuilds(), 1);
        shoot(QStringLiteral("workbench-1440-light"));
        root.resize(1120, 720);
        shoot(QStringLiteral("workbench-1120-compact-light"));
        AT::applyMode(QStringLiteral("dark"));
        QTRY_COMPARE(root.rebuilds(), 2);
        shoot(QStringLiteral("workbench-1120-compact-dark"));
        root.resize(1440, 900);
        // The member stays applied from here on, so the two pictures of the drawer are taken with
        // the banner as well.
        c._applyUser(QJsonObject{{"name", "小林"}, {"role", "member"}});
        c.jumpStage(QStringLiteral("goods"), QStringLiteral("3"));
        shoot(QStringLiteral("read-only-banner-dark"));
        c.openPeek(QStringLiteral("cats"), QStringLiteral("7"), QStringLiteral("豆豆"));
        shoot(QStringLiteral("peek-drawer-dark"));
        AT::applyMode(QStringLiteral("light"));
        QTRY_COMPARE(root.rebuilds(), 3);
        // Asked for again after the rebuild, so that the picture has its drawer; a panel already
        // open for the same record would simply be kept.
        c.openPeek(QStringLiteral("cats"), QStringLiteral("7"), QStringLiteral("豆豆"));
        shoot(QStringLiteral("peek-drawer-light"));
    }
};

MEWSTEAD_TEST(TestWorkbenchFrame)
#include "test_workbench_frame.moc"
