// Creating a cattery against the stand-in, in the whole workbench: from the account sheet to the
// workbench on the new merchant, listed with the old one.

#include "desktop/app/media/media_export_center.h"
#include "desktop/app/workbench/session_hooks.h"
#include "desktop/features/account/login_screen.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/account/account_sheet.h"
#include "desktop/features/settings/merchant_onboarding_dialog.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/shell/register_areas.h"
#include "desktop/shell/root_view.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/await.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QLineEdit>
#include <algorithm>
#include <QScopeGuard>
#include <QTest>

using namespace mewstead::test;

namespace {

// A logged-in workbench in a real window, built afresh for each test. Members are destroyed in
// reverse order, so the root view goes before the controller it points to, and both go before the
// state and the server. The routes read `state` live: a test that changes it changes the next
// answer.
struct Desk {
    BackendFixture f;
    standin::State state = standin::seed();
    WorkbenchController c;
    std::unique_ptr<RootView> root;

    // The routes and the stored token have to be in place before the bootstrap, which runs last
    // and is awaited.
    Desk()
    {
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        c.setTrustTestRunner(false);
        registerAllAreas();
        root = std::make_unique<RootView>(&c);
        c.registerAsCurrent();
        root->resize(1440, 900);
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root.get()));
        await(c._bootstrap());
    }
    // A click through the window at the middle of `w`, as the pointer gives it.
    void click(QWidget *w)
    {
        // The mouse event goes to the native window, so the point has to be in the root view's
        // coordinates. Whatever lies topmost there takes the click, so an overlay covering `w`
        // would get it instead.
        const QPoint at = w->mapTo(root.get(), w->rect().center());
        QTest::mouseMove(root->windowHandle(), at);
        QTest::mouseClick(root->windowHandle(), Qt::LeftButton, {}, at);
    }
    // Searches the dialog layer at any depth and gives null while there is no host or no such
    // dialog, so it can be polled inside QTRY_VERIFY.
    template <typename T> T *opened() const
    {
        OverlayHost *host = OverlayHost::of(root.get());
        return host ? host->dialogLayer()->findChild<T *>() : nullptr;
    }
    void shot(const QString &name) { root->grab().save(screenshotDir(QStringLiteral("merchants")) + u'/' + name + QStringLiteral(".png")); }
};

} // namespace

// Both tests drive the running workbench through a Desk and read the result from the widgets as
// well as from the controller.
class TestRunMerchants : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 创建猫舍 from the account sheet: the new cattery is the workbench's merchant, and the sheet
    // lists both, the new one marked current.
    void aCreatedCatteryIsCurrentAndListed()
    {
        const bool reduced = AT::reduceMotion();
        AT::setReduceMotion(true);
        // Declared before the Desk, so the setting is put back after the windows are gone, and
        // also when a failed check returns early.
        const auto restore = qScopeGuard([reduced] { AT::setReduceMotion(reduced); });
        Desk d;
        QTRY_VERIFY(d.c.loggedIn() && !d.c.booting());
        const std::optional<QString> before = d.c.merchantName();
        QVERIFY(before);
        // Taken before anything is clicked; the switch to the new merchant is recognised below by
        // the epoch standing one higher.
        const qint64 epoch = d.c.authEpoch();

        // Detached, not awaited, because the test itself has to work the sheet while it is open.
        async::detach(showAccountDialog(d.root.get(), d.c));
        AccountSheet *sheet = nullptr;
        // Each retry looks the sheet up again, and `&&` keeps rows() from being called on null.
        // One row means only the seeded merchant is listed.
        QTRY_VERIFY((sheet = d.opened<AccountSheet>()) && sheet->rows().size() == 1);
        d.click(sheet->findChild<QWidget *>(QStringLiteral("createMerchant")));
        MerchantOnboardingDialog *dialog = nullptr;
        // The name is typed only once loading has ended, with the form ready to take it.
        QTRY_VERIFY_WITH_TIMEOUT((dialog = d.opened<MerchantOnboardingDialog>()) && !dialog->loading(), 5000);
        dialog->findChild<LabeledText *>(QStringLiteral("merchantName"))->lineEdit()->setText(QStringLiteral("雾蓝猫舍"));
        d.click(dialog->shell()->primaryButton());
        QTRY_COMPARE_WITH_TIMEOUT(d.c.authEpoch(), epoch + 1, 5000);
        QCOMPARE(d.c.merchantName(), std::optional<QString>(QStringLiteral("雾蓝猫舍")));
        QCOMPARE(d.c.intent().viewId, QStringLiteral("overview"));
        QTRY_VERIFY(!d.opened<MerchantOnboardingDialog>());

        async::detach(showAccountDialog(d.root.get(), d.c));
        QTRY_VERIFY((sheet = d.opened<AccountSheet>()) && sheet->rows().size() == 2);
        const QList<QJsonObject> merchants = await(Backend::merchants());
        // The new cattery is expected at the end of the service's list; the name check below
        // confirms that the last entry is that one.
        QCOMPARE(sheet->currentMerchantId(), merchants.last().value("merchant_id").toInteger());
        QCOMPARE(merchants.last().value("mewstead_name").toString(), QStringLiteral("雾蓝猫舍"));
        d.shot(QStringLiteral("account-sheet-after-creation"));
    }

    // The service restarted and knows the login no more (a new token, the old one answered 401):
    // the login screen says the session ended, and an export in flight waits, to be offered
    // again after the next login of the same account.
    void aSessionTheServiceEndedIsSaidAndItsExportKept()
    {
        const bool reduced = AT::reduceMotion();
        AT::setReduceMotion(true);
        const auto restore = qScopeGuard([reduced] { AT::setReduceMotion(reduced); });
        Desk d;
        registerSessionHooks();
        QTRY_VERIFY(d.c.loggedIn() && !d.c.booting());
        QCOMPARE(d.root->gate()->screen(), AuthGate::Screen::workbench);

        MediaExportCenter &center = MediaExportCenter::instance();
        auto task = std::make_shared<ExportTask>();
        task->id = QStringLiteral("export-in-flight");
        // The task carries the merchant of the current login, the same one that logs in again at
        // the end.
        task->merchantId = await(Backend::getMerchant()).value("id").toInteger();
        task->catName = QStringLiteral("团子");
        ExportItem item;
        item.key = QStringLiteral("p_1001_1");
        item.relPath = QStringLiteral("团子/p_1001_1.jpg");
        // Two copies of one item, each with its own state: the first is marked done next, the
        // second keeps its initial state. That leaves 2 - 1 = 1 pending, the count checked after
        // the session ends.
        task->items = {item, item};
        task->items[0].state = ExportItemState::done;
        task->state = ExportTaskState::running;
        // The center is shared by the whole process and outlives this Desk, so the task is taken
        // out again at the end of the test.
        center.tasks.append(task);

        // Only the service's side changes. The client still holds the token stored by the Desk, so
        // its next request is refused.
        d.state.token = QStringLiteral("Bearer made-at-the-next-start");
        // The refusal is expected and may surface as an exception. The request matters only for
        // what it sets off, which the checks below wait for.
        try {
            await(Backend::obj(QStringLiteral("/api/admin/structure/current")));
        } catch (const std::exception &) {
        }
        QTRY_COMPARE(d.root->gate()->screen(), AuthGate::Screen::login);
        auto *login = qobject_cast<LoginScreen *>(d.root->gate()->content());
        QVERIFY(login);
        QCOMPARE(login->error(), std::optional<QString>(QStringLiteral("登录已过期,请重新登录")));
        // error() gives the value the screen holds; the texts collected here show that it is also
        // drawn.
        const QList<ScreenText> shown = screenTexts(login);
        QVERIFY(std::any_of(shown.cbegin(), shown.cend(),
                            [](const ScreenText &t) { return t.text.contains(QStringLiteral("登录已过期,请重新登录")); }));
        // The export is paused, not dropped, and its finished item stays done, so only the other
        // one remains to be fetched.
        QCOMPARE(task->state, ExportTaskState::paused);
        QCOMPARE(task->pause, ExportPause::relaunch);
        QCOMPARE(task->items.at(0).state, ExportItemState::done);
        QCOMPARE(task->pendingCount(), 1);
        d.shot(QStringLiteral("session-ended"));

        QVERIFY(await(d.c.doLogin(QStringLiteral("13800000000"), QStringLiteral("mewstead123"))).success);
        QTRY_COMPARE(d.root->gate()->screen(), AuthGate::Screen::workbench);
        // The prompt is looked for only after the workbench is back, since it opens in that view's
        // dialog layer.
        QTRY_VERIFY_WITH_TIMEOUT(OverlayHost::of(d.root.get())->dialogLayer()->findChild<QWidget *>(QStringLiteral("resumePrompt")), 5000);
        center.tasks.removeOne(task);
    }
};

MEWSTEAD_TEST(TestRunMerchants)
#include "test_run_merchants.moc"
