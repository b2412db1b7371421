/*
 * Drives the account sheet, the identity block with its password dialog, the avatar, the rail
 * footer and the update nudge as real widgets, mostly against a loopback backend. A typical test
 * scripts the server's answers first, then shows a widget, lets the event loop run until loading
 * ends, and acts by click, key or direct call. It then compares what is shown with what the server
 * counted. Order matters: answers must be in place before the widget that asks for them, and
 * dialog tasks are awaited only after something has closed the dialog. Theme mode, reduced motion,
 * preferences and the diagnosis timeout are shared by the whole process, so tests set them
 * explicitly.
 */
#include "desktop/app/system/updater.h"
#include "desktop/app/workbench/session_hooks.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/account/account_sheet.h"
#include "desktop/features/account/net_diagnosis_dialog.h"
#include "shared/core/net/net_diagnosis.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/shell/rail_footer.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/await.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/test_registry.h"
#include <QDateTime>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace mewstead::test;

namespace {

// The plain overlay window, activated so that key presses and focus reach it. A test that needs a
// set size or the theme builds OverlayWindow itself.
struct Window : OverlayWindow {
    Window() : OverlayWindow({.activate = true}) {}
};

// Wraps a payload in the envelope used for the successful reads: {"current_merchant_id": 7} goes
// out as {"data": {"current_merchant_id": 7}}. Failures and the answers to PUT are written without
// it.
QJsonObject data(const QJsonValue &v)
{
    return QJsonObject{{"data", v}};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each row is a fresh run with its own fixture and window.
class TestAccountSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row, so animations do not delay the geometry
    // and closing checks. cleanup() turns the setting off again even after a failed row, which
    // keeps it from leaking into other test classes.
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // The password goes out exactly as typed: never trimmed, checked on what is sent.
    void passwordSentAsTyped_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("error");
        // An empty error column means the password must be accepted. This text has 7 characters
        // with its blanks but only 5 without them, so trimming before the length check would
        // wrongly reject it.
        QTest::newRow("blanks count") << QStringLiteral(" abc d ") << QStringLiteral(" abc d ") << QString();
        QTest::newRow("too short") << QStringLiteral("12345") << QStringLiteral("12345") << QStringLiteral("密码至少 6 位");
        // Here the two texts differ only by the last blank, 7 characters against 8. Trimming
        // either field before comparing would make them equal and let the password through.
        QTest::newRow("trailing blank differs") << QStringLiteral("secret1") << QStringLiteral("secret1 ")
                                                << QStringLiteral("两次输入不一致");
    }
    void passwordSentAsTyped()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, error);
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/my-profile",
                    Answer::json(data(QJsonObject{{"nickname", QStringLiteral("阿橘")}, {"role", "admin"},
                                                  {"phone", "13800000000"}})));
        f.server.on("PUT", "/api/admin/update/password", Answer::json(QJsonObject{{"success", true}}));
        Window win;
        auto *identity = new AccountIdentity(&win.w);
        identity->show();
        // The profile arrives through the event loop, so the name and role can be compared only
        // after this wait.
        QTRY_VERIFY(identity->profile().has_value());
        QCOMPARE(identity->shownName(), QStringLiteral("阿橘"));
        QCOMPARE(identity->shownRole(), QStringLiteral("管理员"));

        identity->changePassword();
        QTRY_COMPARE(win.routes().size(), 1);
        // The dialog is found by object name inside the route that holds it, so renaming
        // PasswordDialog or either of its fields breaks these lookups.
        auto *shell = win.routes().first()->findChild<DialogShell *>(QStringLiteral("PasswordDialog"));
        QVERIFY(shell);
        shell->findChild<LabeledText *>(QStringLiteral("newPassword"))->lineEdit()->setText(password);
        shell->findChild<LabeledText *>(QStringLiteral("confirmPassword"))->lineEdit()->setText(confirm);
        win.clickOn(shell->primaryButton());
        // A rejected password must stop inside the dialog: once the message shows, the server has
        // counted no PUT. The return ends this row only.
        if (!error.isEmpty()) {
            QTRY_COMPARE(shell->error(), error);
            QCOMPARE(f.server.count("/api/admin/update/password"), 0);
            return;
        }
        QTRY_COMPARE(f.server.count("/api/admin/update/password"), 1);
        // Reads the password back from the request body the server received, so a change made
        // anywhere between the field and the wire would show.
        const QJsonObject body = QJsonDocument::fromJson(f.server.requestsTo("/api/admin/update/password").first().body).object();
        QCOMPARE(body.value("password").toString(), password);
        // "密码已更新" once the dialog has closed with its result.
        QTRY_COMPARE(win.host()->toastLayer()->findChildren<ToastView *>().size(), 1);
        QTRY_VERIFY(win.routes().isEmpty());
    }

    void passwordFailureStaysOpen()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/my-profile", Answer::status(500));
        f.server.on("PUT", "/api/admin/update/password",
                    Answer::json(QJsonObject{{"message", QStringLiteral("旧密码校验失败")}}, 400));
        Window win;
        auto *identity = new AccountIdentity(&win.w);
        identity->show();
        // A profile request answered with 500 still ends with a value, so this wait finishes. The
        // name then falls back to 账户.
        QTRY_VERIFY(identity->profile().has_value());
        QCOMPARE(identity->shownName(), QStringLiteral("账户"));
        identity->changePassword();
        QTRY_COMPARE(win.routes().size(), 1);
        auto *shell = win.routes().first()->findChild<DialogShell *>(QStringLiteral("PasswordDialog"));
        shell->findChild<LabeledText *>(QStringLiteral("newPassword"))->lineEdit()->setText(QStringLiteral("abcdef"));
        shell->findChild<LabeledText *>(QStringLiteral("confirmPassword"))->lineEdit()->setText(QStringLiteral("abcdef"));
        win.clickOn(shell->primaryButton());
        // Only the prefix is compared, which leaves the wording of the cause free to change. The
        // dialog must also stop being busy and stay open, so the user can correct the password and
        // send again.
        QTRY_VERIFY(shell->error().startsWith(QStringLiteral("修改失败:")));
        QVERIFY(!shell->busy());
        QCOMPARE(win.routes().size(), 1);
    }

    // The error line makes the dialog taller: both fields stay whole and the body does not scroll.
    void passwordErrorKeepsTheFieldsWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1600x1000") << QSize(1600, 1000);
        QTest::newRow("1600x900") << QSize(1600, 900);
    }
    void passwordErrorKeepsTheFieldsWhole()
    {
        QFETCH(QSize, size);
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/my-profile", Answer::status(500));
        OverlayWindow win({.size = size, .themed = true, .activate = true});
        auto *identity = new AccountIdentity(&win.w);
        identity->show();
        // Opens the dialog without waiting for the profile, because changing the password does not
        // depend on that load having finished.
        identity->changePassword();
        QTRY_COMPARE(win.routes().size(), 1);
        auto *shell = win.routes().first()->findChild<DialogShell *>(QStringLiteral("PasswordDialog"));
        QVERIFY(shell);
        auto *confirm = shell->findChild<LabeledText *>(QStringLiteral("confirmPassword"));
        // The two texts break both rules: 3 characters are too few, and abc differs from abd. The
        // message expected below is the one about length, which fixes which rule is reported
        // first.
        shell->findChild<LabeledText *>(QStringLiteral("newPassword"))->lineEdit()->setText(QStringLiteral("abc"));
        confirm->lineEdit()->setText(QStringLiteral("abd"));
        win.clickOn(shell->primaryButton());
        QTRY_COMPARE(shell->error(), QStringLiteral("密码至少 6 位"));
        auto *body = shell->findChild<QScrollArea *>(QStringLiteral("DialogShellBody"));
        QVERIFY(body);
        // True when the confirm field, mapped into the viewport's coordinates, lies wholly inside
        // it, the scroll bar has no range and the error line is visible. It is a lambda so that
        // the wait below measures afresh on each try while the layout grows for the error line.
        auto whole = [&] {
            const QRect field(confirm->mapTo(body->viewport(), QPoint(0, 0)), confirm->size());
            return body->viewport()->rect().contains(field) && body->verticalScrollBar()->maximum() == 0 &&
                   shell->errorLine()->isVisible();
        };
        QTRY_VERIFY(whole());
        // A taller dialog could also satisfy the check above by growing past the window, so the
        // whole shell must lie within the window too.
        QVERIFY(win.w.rect().contains(QRect(shell->mapTo(&win.w, QPoint(0, 0)), shell->size())));
        QVERIFY(win.w.grab().save(screenshotDir(QStringLiteral("new_user")) +
                                  QStringLiteral("/password-error-%1x%2.png").arg(size.width()).arg(size.height())));
    }

    void merchantsAndSwitching()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/my-profile", Answer::json(data(QJsonObject{})));
        // The first merchant has every field, the second only its id. The second therefore
        // exercises the fallbacks: the name becomes 猫舍 and the line under it stays empty.
        f.server.on("GET", "/api/admin/structure/merchants",
                    Answer::json(data(QJsonArray{
                        QJsonObject{{"merchant_id", 7}, {"mewstead_name", QStringLiteral("橘子猫舍")},
                                    {"mewstead_type", QStringLiteral("繁育")}, {"role", "super_admin"}},
                        QJsonObject{{"merchant_id", 9}}})));
        f.server.on("GET", "/api/admin/structure/current", Answer::json(data(QJsonObject{{"current_merchant_id", 7}})));
        // The 150 ms delay keeps the switch running long enough to see switching() as true and to
        // make another call during it. The 403 then ends it with an error instead of a change of
        // merchant.
        f.server.on("PUT", "/api/admin/structure/merchant/switch",
                    Answer::json(QJsonObject{{"message", QStringLiteral("没有这个猫舍的权限")}}, 403).delayed(150));
        WorkbenchController controller;
        Window win;
        auto *sheet = new AccountSheet(controller, &win.w);
        sheet->show();
        QTRY_VERIFY(!sheet->loading());
        QCOMPARE(sheet->countText(), QStringLiteral("2 家"));
        QCOMPARE(sheet->rows().size(), 2);
        QVERIFY(sheet->rows().at(0)->property("current").toBool());
        // The current merchant's mark is the check circle.
        QCOMPARE(sheet->rows().at(0)->findChild<QLabel *>(QStringLiteral("currentMark"))->text(), Glyphs::text(Glyph::checkCircle));
        QCOMPARE(sheet->rows().at(1)->findChild<QLabel *>(QStringLiteral("merchantName"))->text(), QStringLiteral("猫舍"));
        QCOMPARE(sheet->rows().at(1)->findChild<QLabel *>(QStringLiteral("merchantLine"))->text(), QString());
        QCOMPARE(sheet->rows().at(0)->findChild<QLabel *>(QStringLiteral("merchantLine"))->text(),
                 QStringLiteral("繁育 · 主理人"));
        // As drawn: each row's frame 8 px in from the list's sides and 4 px from its neighbours'
        // edges (8 between frames), its 36-px tile 16 px inside it, centred on its height; the
        // current row is the one filled.
        QCOMPARE(sheet->sizeHint().width(), 420);
        QVERIFY(mewstead::test::settleFor(0)); // the rows' fade-in
        const mewstead::test::Drawn shot(sheet);
        // Goes from a row to its Clickable and then to the first Box beneath it, which is the
        // drawn frame. The row widget itself is larger, since it includes the margin around the
        // frame.
        auto frameOf = [](QWidget *row) { return row->findChild<Clickable *>()->findChild<kit::Box *>(); };
        kit::Box *first = frameOf(sheet->rows().at(0));
        kit::Box *second = frameOf(sheet->rows().at(1));
        const QRect a = shot.rectOf(first), b = shot.rectOf(second);
        // QRect::bottom() is the last row of pixels inside the rectangle, hence the extra 1: with
        // a bottom of 99 and the next top at 108, the gap is 108 - 99 - 1 = 8.
        QCOMPARE(b.top() - a.bottom() - 1, 8);
        QCOMPARE(a.left(), b.left());
        QCOMPARE(a.left() - shot.rectOf(sheet->rows().at(0)->parentWidget()).left(), 8);
        for (kit::Box *frame : {first, second}) {
            // Within this loop f is the frame's rectangle and hides the backend fixture of the
            // same name.
            const QRect f = shot.rectOf(frame);
            const auto tiles = frame->findChildren<kit::Box *>();
            // The tile must be the only Box inside the frame, or first() below could measure some
            // other one.
            QCOMPARE(tiles.size(), 1);
            const QRect tile = shot.rectOf(tiles.first());
            QCOMPARE(tile.size(), QSize(36, 36));
            QCOMPARE(tile.left() - f.left(), 16);
            // Integer centres round when one height is odd and the other even, so a difference of
            // one pixel is allowed.
            QVERIFY(qAbs(tile.center().y() - f.center().y()) <= 1);
        }
        // Compares the same patch of both frames: the left half, drawn in by 4 px to stay off the
        // borders. A frame 400 px wide gives a patch 400 - 4 - (4 + 200) = 192 px wide.
        QVERIFY(shot.fillIn(a.adjusted(4, 4, -4 - a.width() / 2, -4)) != shot.fillIn(b.adjusted(4, 4, -4 - b.width() / 2, -4)));

        sheet->switchTo(sheet->merchants().at(0)); // the current one: nothing
        QVERIFY(!sheet->switching());
        sheet->switchTo(sheet->merchants().at(1));
        // The flag must be up as soon as the call returns, with no event loop turn in between,
        // because it is what makes the repeated call below do nothing.
        QVERIFY(sheet->switching());
        sheet->switchTo(sheet->merchants().at(1)); // already running: nothing
        QTRY_VERIFY(!sheet->switching());
        // Three calls to switchTo() lead to one request: the current merchant and the repeat
        // during the running switch both send nothing.
        QCOMPARE(f.server.count("/api/admin/structure/merchant/switch"), 1);
        QVERIFY(sheet->error().has_value());
        QVERIFY(sheet->error()->startsWith(QStringLiteral("切换失败:")));
    }

    // A long list scrolls inside the sheet: the sheet stays at most 560 tall and
    // the actions below the list keep their room and still answer a click.
    void longMerchantListScrolls()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/my-profile", Answer::json(data(QJsonObject{})));
        QJsonArray merchants;
        for (int i = 1; i <= 25; ++i)
            merchants.append(QJsonObject{{"merchant_id", i}, {"mewstead_name", QStringLiteral("猫舍 %1").arg(i)}});
        f.server.on("GET", "/api/admin/structure/merchants", Answer::json(data(merchants)));
        f.server.on("GET", "/api/admin/structure/current", Answer::json(data(QJsonObject{{"current_merchant_id", 1}})));
        WorkbenchController controller;
        // Starts signed in, so that the logout click at the end has a state to change.
        controller.setLoggedIn(true);
        Window win;
        // Holds the task of the open dialog. It finishes only when the dialog closes, so it is
        // awaited at the very end; awaiting it here would block before anything could be clicked.
        auto shown = showAccountDialog(&win.w, controller);
        QTRY_VERIFY(win.inRoute<AccountSheet>() && !win.inRoute<AccountSheet>()->loading());
        auto *sheet = win.inRoute<AccountSheet>();
        QCOMPARE(sheet->rows().size(), 25);
        QTRY_VERIFY(sheet->height() <= 560);
        auto *scroll = sheet->findChild<QScrollArea *>(QStringLiteral("merchantList"));
        QVERIFY(scroll);
        QWidget *last = sheet->rows().last();
        // Scrolls to the 25th row before mapping it into the viewport. The row would otherwise lie
        // below the visible part, and the containment check would say nothing about whether it can
        // be reached.
        scroll->ensureWidgetVisible(last);
        const QRect lastRect(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
        QVERIFY(scroll->viewport()->rect().contains(lastRect));
        auto *logout = sheet->findChild<QWidget *>(QStringLiteral("logout"));
        const QRect logoutRect(logout->mapTo(sheet, QPoint(0, 0)), logout->size());
        QVERIFY(sheet->rect().contains(logoutRect));
        // Being inside the sheet is not enough: a layout short of room could squash the button, so
        // it must also keep at least its preferred height.
        QVERIFY(logout->height() >= logout->sizeHint().height());
        QVERIFY(win.w.grab().save(mewstead::test::screenshotDir(QStringLiteral("account")) +
                                  QStringLiteral("/account-long-list.png")));
        win.clickOn(logout);
        QTRY_VERIFY(win.routes().isEmpty());
        QVERIFY(!controller.loggedIn());
        await(std::move(shown));
    }

    // "退出栖爪工坊" closes the window as its close button does (which asks first in the program).
    void quittingClosesTheWindow()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/my-profile", Answer::json(data(QJsonObject{})));
        f.server.on("GET", "/api/admin/structure/merchants", Answer::json(data(QJsonArray{})));
        f.server.on("GET", "/api/admin/structure/current", Answer::json(data(QJsonObject{})));
        WorkbenchController controller;
        controller.setLoggedIn(true);
        Window win;
        // Counts close events and swallows them: ignoring the event and returning true keeps it
        // from the window, which stays open for the later checks. It is declared after win and so
        // destroyed first, and Qt drops a destroyed filter by itself.
        struct CloseCount : QObject {
            int closes = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Close) {
                    ++closes;
                    e->ignore();
                    return true;
                }
                return false;
            }
        } count;
        win.w.installEventFilter(&count);
        auto shown = showAccountDialog(&win.w, controller);
        AccountSheet *sheet = nullptr;
        // The assignment sits inside the condition so that each try looks the sheet up again.
        // Until the route exists the pointer is null, and the && keeps it from being dereferenced.
        QTRY_VERIFY((sheet = win.inRoute<AccountSheet>()) && !sheet->loading());
        auto *quit = sheet->findChild<QWidget *>(QStringLiteral("quitProgram"));
        QVERIFY(quit);
        const QRect quitRect(quit->mapTo(sheet, QPoint(0, 0)), quit->size());
        QVERIFY(sheet->rect().contains(quitRect));
        win.clickOn(quit);
        QTRY_COMPARE(count.closes, 1);
        QTRY_VERIFY(win.routes().isEmpty());
        // Quitting closes the sheet but leaves the user signed in, unlike the logout button.
        QVERIFY(controller.loggedIn());
        await(std::move(shown));
    }

    // A long name is cut on its one line: the sheet keeps its width and the
    // password button stays in it.
    void longNameKeepsThePasswordButton()
    {
        BackendFixture f;
        // 15 characters repeated 4 times make a name of 60, far more than fits on one line of a
        // sheet at most 420 px wide.
        const QString name = QStringLiteral("一只名字非常非常长的橘猫的主人").repeated(4);
        f.server.on("GET", "/api/admin/structure/my-profile",
                    Answer::json(data(QJsonObject{{"nickname", name}, {"role", "admin"}})));
        f.server.on("GET", "/api/admin/structure/merchants", Answer::json(data(QJsonArray{})));
        f.server.on("GET", "/api/admin/structure/current", Answer::json(data(QJsonObject{})));
        WorkbenchController controller;
        Window win;
        auto shown = showAccountDialog(&win.w, controller);
        QTRY_VERIFY(win.inRoute<AccountIdentity>() && win.inRoute<AccountIdentity>()->profile());
        auto *sheet = win.inRoute<AccountSheet>();
        // shownName() gives back all 60 characters, so the shortening cannot be seen here. The
        // width and button checks below are what prove it.
        QCOMPARE(win.inRoute<AccountIdentity>()->shownName(), name);
        QTRY_VERIFY(sheet->width() <= 420);
        auto *button = sheet->findChild<QWidget *>(QStringLiteral("changePassword"));
        QTRY_VERIFY(sheet->rect().contains(QRect(button->mapTo(sheet, QPoint(0, 0)), button->size())));
        QVERIFY(win.w.grab().save(mewstead::test::screenshotDir(QStringLiteral("account")) +
                                  QStringLiteral("/account-long-name.png")));
        // Nothing else closes this dialog, so Escape must come before the await, which would
        // otherwise not finish.
        QTest::keyClick(win.route()->view(), Qt::Key_Escape);
        await(std::move(shown));
    }

    // A row whose id cannot be read is never current and never switched to.
    void unreadableMerchantIdDoesNotSwitch_data()
    {
        // The columns hold QJsonValue rather than a number, so that each row can send a different
        // JSON type.
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QJsonValue>("current");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QJsonValue(7);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QJsonValue(7);
        QTest::newRow("word") << QJsonValue(QStringLiteral("abc")) << QJsonValue(7);
        QTest::newRow("empty text") << QJsonValue(QString()) << QJsonValue(7);
        QTest::newRow("fraction") << QJsonValue(3.5) << QJsonValue(7);
        QTest::newRow("minus one") << QJsonValue(-1) << QJsonValue(7);
        QTest::newRow("zero") << QJsonValue(0) << QJsonValue(7);
        QTest::newRow("map") << QJsonValue(QJsonObject{{"id", 9}}) << QJsonValue(7);
        // Both ids are unreadable here. If each were turned into the same fallback number, the row
        // would match the current merchant and be marked as current.
        QTest::newRow("current unreadable too") << QJsonValue(QStringLiteral("x")) << QJsonValue(QStringLiteral("y"));
    }
    void unreadableMerchantIdDoesNotSwitch()
    {
        QFETCH(QJsonValue, id);
        QFETCH(QJsonValue, current);
        BackendFixture f;
        QJsonObject odd{{"mewstead_name", QStringLiteral("读不出编号")}};
        // The missing row leaves the key out of the object altogether, whereas the null row sends
        // the key with an explicit null.
        if (!id.isUndefined())
            odd.insert(QStringLiteral("merchant_id"), id);
        f.server.on("GET", "/api/admin/structure/my-profile", Answer::json(data(QJsonObject{})));
        f.server.on("GET", "/api/admin/structure/merchants",
                    Answer::json(data(QJsonArray{QJsonObject{{"merchant_id", 7}}, odd})));
        f.server.on("GET", "/api/admin/structure/current",
                    Answer::json(data(QJsonObject{{"current_merchant_id", current}})));
        // The switch would succeed if it were asked for, so a request that slipped through could
        // not hide behind an error. The count of 0 at the end would catch it.
        f.server.on("PUT", "/api/admin/structure/merchant/switch", Answer::json(QJsonObject{{"code", 0}}));
        WorkbenchController controller;
        Window win;
        auto *sheet = new AccountSheet(controller, &win.w);
        sheet->show();
        QTRY_VERIFY(!sheet->loading());
        QCOMPARE(sheet->rows().size(), 2);
        QVERIFY(!sheet->rows().at(1)->property("current").toBool());
        sheet->switchTo(sheet->merchants().at(1));
        QVERIFY(!sheet->switching()); // no switch began
        // Nor does the session send one when asked directly.
        QVERIFY_THROWS_EXCEPTION(AppError, await(Backend::switchMerchant(-1)));
        QCOMPARE(f.server.count("/api/admin/structure/merchant/switch"), 0);
    }

    void merchantListFailure()
    {
        // A failure the service answered names itself; no diagnosis is offered.
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/my-profile", Answer::json(data(QJsonObject{})));
        f.server.on("GET", "/api/admin/structure/merchants", Answer::json(QJsonObject{{"error", QStringLiteral("无权访问")}}, 403));
        WorkbenchController controller;
        Window win;
        auto *sheet = new AccountSheet(controller, &win.w);
        sheet->show();
        QTRY_VERIFY(!sheet->loading());
        // The expected line is not the 无权访问 that the service sent but a wording of the program's
        // own for a refused request.
        QCOMPARE(*sheet->error(), QStringLiteral("加载失败:没有权限访问该资源"));
        QCOMPARE(sheet->countText(), QStringLiteral("0 家"));
        QVERIFY(!sheet->offersDiagnosis());
        QVERIFY(!sheet->findChild<QWidget *>(QStringLiteral("sheetDiagnosis")));
    }

    // With the service down the list reads as the failure texts word a lost
    // connection, and the sheet offers the network diagnosis as the login does.
    void serviceDownOffersDiagnosis()
    {
        BackendFixture f;
        // Stopped before the sheet exists, so its very first requests already fail to connect.
        f.server.stop();
        WorkbenchController controller;
        Window win;
        auto *sheet = new AccountSheet(controller, &win.w);
        sheet->show();
        QTRY_VERIFY(!sheet->loading());
        QCOMPARE(*sheet->error(), QStringLiteral("加载失败:网络或服务暂时不可用"));
        QVERIFY(sheet->offersDiagnosis());
        auto *link = sheet->findChild<QWidget *>(QStringLiteral("sheetDiagnosis"));
        QVERIFY(link);
        // Shortens the diagnosis before the tap that opens it, so that its steps against a dead
        // service end within the 8 seconds allowed below. The setting is static and is put back to
        // 0 at the end.
        NetDiagnosis::setTimeoutMsForTests(200);
        win.tap(link);
        QTRY_VERIFY(win.opened<NetDiagnosisDialog>());
        QTRY_VERIFY_WITH_TIMEOUT(!win.opened<NetDiagnosisDialog>()->running(), 8000);
        QTest::keyClick(win.opened<NetDiagnosisDialog>(), Qt::Key_Escape);
        QTRY_VERIFY(!win.opened<NetDiagnosisDialog>());
        NetDiagnosis::setTimeoutMsForTests(0);
    }

    void avatarLetters_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("letter");
        // With no nickname there is no first letter to take, so the circle shows 我.
        QTest::newRow("empty") << QString() << QStringLiteral("我");
        QTest::newRow("chinese") << QStringLiteral("阿橘") << QStringLiteral("阿");
        QTest::newRow("emoji") << QStringLiteral("🐱小猫") << QStringLiteral("🐱");
        // The family is three emoji joined by two zero-width joiners, 8 UTF-16 units that read as
        // one character. Taking the first QChar, or even the first code point, would break it; the
        // single cat above already needs two units.
        QTest::newRow("family emoji") << QStringLiteral("👨‍👩‍👧家") << QStringLiteral("👨‍👩‍👧");
    }
    void avatarLetters()
    {
        QFETCH(QString, nickname);
        AvatarCircle a(40, 12, AT::textBody);
        a.setProfile(QString(), nickname);
        QTEST(a.letter(), "letter");
        QVERIFY(!a.showsPicture());
        // The picture counts as shown as soon as an address is set, with no wait for a download.
        // The avatar stands alone here, without a backend or a window.
        a.setProfile(QStringLiteral("https://img.example.com/a.png"), nickname);
        QVERIFY(a.showsPicture());
    }

    void railFooterSwitches()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/my-profile", Answer::json(data(QJsonObject{{"nickname", "Mia"}})));
        WorkbenchController controller;
        // Fixes the starting look, as the mode is shared and another test may have changed it. The
        // switch's tooltip names the look a click leads to, so in dark mode it offers the light
        // one.
        AT::applyMode(QStringLiteral("dark"));
        Window win;
        auto *footer = new RailFooter(controller, &win.w);
        footer->show();
        QCOMPARE(footer->lookSwitch()->toolTip(), QStringLiteral("切换浅色外观"));
        win.clickOn(footer->lookSwitch());
        QVERIFY(!AT::isDark());
        QCOMPARE(Prefs::themeMode(), QStringLiteral("light"));
        AT::applyMode(QStringLiteral("dark"));

        // Reads the panel's state instead of assuming one, so the test holds whichever way the
        // panel starts. A click must flip the state and the tooltip together.
        const bool on = controller.agentPanelOn();
        QCOMPARE(footer->agentSwitch()->toolTip(), on ? QStringLiteral("收起智能中控") : QStringLiteral("打开智能中控"));
        win.clickOn(footer->agentSwitch());
        QCOMPARE(controller.agentPanelOn(), !on);
        QCOMPARE(footer->agentSwitch()->toolTip(), !on ? QStringLiteral("收起智能中控") : QStringLiteral("打开智能中控"));
        footer->setCompact(true);
        QVERIFY(footer->avatarButton());
        // The letter comes from the nickname Mia, which arrives with the profile request, hence
        // the wait rather than a direct comparison.
        QTRY_COMPARE(footer->findChild<RailAvatar *>()->letter(), QStringLiteral("M"));
    }

    void updateNudgeOncePerBuild()
    {
        BackendFixture f;
        // The set of builds already announced lives for the whole run. It is cleared so that a
        // build 200 left by another test cannot silence the first toast.
        UpdateNudge::shown().clear();
        WorkbenchController controller;
        Window win;
        auto *nudge = new UpdateNudge(controller, &win.w);
        UpdateInfo info;
        info.version = QStringLiteral("2.0.0");
        info.build = 200;
        auto toasts = [&] { return win.host()->toastLayer()->findChildren<ToastView *>().size(); };

        // Companion shown, hidden-until already passed: the companion announces it.
        controller.setCompanionOn(true);
        // One second in the past means the companion is no longer hidden, so the nudge stays
        // quiet. It also leaves the build unmarked, which is why the same build can still raise a
        // toast once the companion is off.
        Prefs::setCompanionHiddenUntil(QDateTime::currentMSecsSinceEpoch() - 1000);
        nudge->onAvailable(info);
        QCOMPARE(toasts(), 0);
        QVERIFY(!UpdateNudge::shown().contains(200));

        controller.setCompanionOn(false);
        nudge->onAvailable(info);
        QCOMPARE(toasts(), 1);
        nudge->onAvailable(info); // the same build again in this run
        QCOMPARE(toasts(), 1);
        auto *view = win.host()->toastLayer()->findChild<ToastView *>();
        QVERIFY(view->hasAction());
        // No update to offer adds no toast, and the one already up stays.
        nudge->onAvailable(std::nullopt);
        QCOMPARE(toasts(), 1);
    }

    // Opening and closing the sheets many times keeps every reference the dialogs
    // took: the controller's pointers stay valid and nothing is freed twice (run it
    // in the sanitizer build to see a double free at once).
    void openAndCloseTwentyTimes_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("account sheet") << QStringLiteral("account");
        QTest::newRow("form sheet") << QStringLiteral("form");
        QTest::newRow("dialog") << QStringLiteral("confirm");
    }
    void openAndCloseTwentyTimes()
    {
        QFETCH(QString, what);
        BackendFixture f;
        f.server.on("GET", "/api/admin/structure/my-profile",
                    Answer::json(data(QJsonObject{{"nickname", "Mia"}})));
        f.server.on("GET", "/api/admin/structure/merchants", Answer::json(data(QJsonArray{})));
        f.server.on("GET", "/api/admin/structure/current", Answer::json(data(QJsonObject{})));
        Window win;
        WorkbenchController controller;
        controller.registerAsCurrent();
        // A QPointer turns null when its object is destroyed, so comparing it after each round
        // shows whether closing a dialog took the controller with it.
        const QPointer<WorkbenchController> held(&controller);
        for (int i = 0; i < 20; ++i) {
            // Named: the coroutine keeps referring to the lambda while it runs.
            bool answered = true;
            const auto open = [&]() -> QCoro::Task<> {
                // The account dialog returns no answer, so the flag is cleared by hand once it has
                // closed. The other two hand back a bool, which is false when they are dismissed.
                if (what == QLatin1String("account")) {
                    co_await showAccountDialog(&win.w, controller);
                    answered = false;
                } else if (what == QLatin1String("form")) {
                    // The fields and the submit function are named locals of the coroutine, so
                    // they outlive the form sheet that is awaited below.
                    const QList<FieldSpec> fields{{.key = "name", .label = QStringLiteral("名称")}};
                    const FormSubmit submit = [](QJsonObject) -> QCoro::Task<> { co_return; };
                    auto sheet = showFormSheet(&win.w, fields, submit, QStringLiteral("改名"));
                    answered = co_await std::move(sheet);
                } else {
                    auto dialog = confirmDialog(&win.w, QStringLiteral("删除这只猫？"));
                    answered = co_await std::move(dialog);
                }
            };
            QCoro::Task<> shown = open();
            QTRY_COMPARE(win.routes().size(), 1);
            if (what == QLatin1String("account"))
                QTRY_VERIFY(!win.inRoute<AccountSheet>()->loading());
            QTest::keyClick(win.route()->view(), Qt::Key_Escape);
            await(std::move(shown));
            // The flag starts as true, so a false here proves that the coroutine ran past its
            // await and that Escape did not count as a confirmation.
            QVERIFY(!answered);
            QTRY_VERIFY(win.routes().isEmpty());
            QCOMPARE(WorkbenchController::current(), &controller);
            QCOMPARE(held.data(), &controller);
        }
    }

    void errorsReachAToast()
    {
        Window win;
        WorkbenchController controller;
        controller.registerAsCurrent();
        // A presenter must already be present at this point; the next line replaces it with one
        // that raises toasts in this window.
        QVERIFY(bool(controller.errorPresenter));
        controller.errorPresenter = toastErrorPresenter(&win.w);
        controller.notifyError(QStringLiteral("保存失败"));
        // The toast must exist as soon as notifyError() returns, so there is no waiting here.
        QCOMPARE(win.host()->toastLayer()->findChildren<ToastView *>().size(), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included after
// it, at the end.
MEWSTEAD_TEST(TestAccountSheet)
#include "test_account_sheet.moc"
