/*
 * Drives the data backup view and its automatic backup card against a scripted server, and checks
 * the requests sent, the messages shown and the files written. A test sets the server's answers
 * first, then lets the view load its task list and configuration, acts through clicks, keys or
 * direct calls, and reads the outcome from three places: the server's request log, the toast log
 * and the visible widgets. Calls that talk to the server are awaited, while results that arrive
 * through the event loop are polled with QTRY macros. Messages are compared word for word, so a
 * changed text in the view needs the same change here.
 */
#include "desktop/features/settings/data_backup_view.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mewstead::test;

namespace {

// The two export routes serve the manual column (list and create); the auto-backup routes serve
// the card. kConfig is both read with GET and written with POST, so counts on it name the method.
const QString kTasks = QStringLiteral("/api/admin/export/tasks");
const QString kCreate = QStringLiteral("/api/admin/export/create");
const QString kConfig = QStringLiteral("/api/admin/auto-backup/config");
const QString kSend = QStringLiteral("/api/admin/auto-backup/send-verify-code");
const QString kVerify = QStringLiteral("/api/admin/auto-backup/verify-email");
// Long enough that a cut after 200 bytes falls well inside the body, and uniform so that the
// downloaded file can be compared as a whole.
const QByteArray kSheet = QByteArray(3000, 's');

// One task as the service lists it. Without a file argument file_path is an empty string, which
// gives the row nothing to download.
QJsonObject backupTask(const QString &status, const QString &file = QString())
{
    // The kinds travel as a string holding JSON text, not as an array, so the view has to parse
    // them a second time to name them.
    return QJsonObject{{"status", status}, {"types", "[\"cats\",\"planes\"]"}, {"created_at", "2026-12-01 10:00:00"},
                       {"trigger_type", "auto"}, {"file_path", file}};
}

// A loaded view in its own window with its own server. Members are destroyed in reverse order, so
// the window, and the view parented to its widget, go before the fixture whose server the view
// talks to.
struct Backups {
    BackendFixture f;
    OverlayWindow win{{.size = QSize(1100, 900), .activate = true}};
    ToastLog *toasts = nullptr;
    DataBackupView *view = nullptr;

    // The answers are registered before the view is built, because the view requests both lists on
    // its own. The default configuration holds just an address: everything else the tests see on
    // the card then comes from the card's defaults.
    explicit Backups(QJsonArray tasks = {}, QJsonObject config = {{"email", "a@b.cn"}})
    {
        f.server.on("GET", kTasks, Answer::json(QJsonObject{{"data", tasks}}));
        f.server.on("GET", kConfig, Answer::json(QJsonObject{{"data", config}}));
        toasts = new ToastLog(win.host()->toastLayer());
        view = new DataBackupView(&win.w);
        view->resize(1000, 800);
        view->show();
    }
    AutoBackupCard *card() const { return view->card(); }
    // Looks the widget up afresh on each call and gives null when no visible one has that name.
    // Tests call it again after a change rather than keep the pointer, since the card may swap its
    // rows.
    template <typename T = QWidget> T *inCard(const QString &name) const
    {
        return visibleChild<T>(card(), name);
    }
    // Waits for the first configuration read, so that a test's own edits are not overwritten by
    // it. A timeout leaves this helper but not the calling test, which goes on with the failure
    // recorded.
    void settleCard()
    {
        QTRY_VERIFY(!card()->loading());
    }
};

} // namespace

// The slots build their own fixtures, so requests and toasts start at zero in each. Theme and
// reduced motion belong to the whole process and have to be put back.
class TestDataBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each data row too; without animations, dialogs and card changes reach their end
    // state without a wait for motion.
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // Only code 0 or no code is a success; -1 keeps its toast; any other code keeps the dialog.
    void creationByAnswerCode_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("closes");
        // How many times the task list is read again after the dialog, beyond the read at start.
        QTest::addColumn<int>("reloads");
        QTest::newRow("code 0") << QJsonObject{{"code", 0}} << "备份任务已创建,稍后可下载" << true << 1;
        QTest::newRow("no code") << QJsonObject{{"data", QJsonObject{{"id", 4}}}} << "备份任务已创建,稍后可下载" << true << 1;
        // Closes the dialog like a success but reloads nothing, as no task was added.
        QTest::newRow("already today") << QJsonObject{{"code", -1}} << "今日已创建过备份,请明天再试" << true << 0;
        QTest::newRow("refused with a reason") << QJsonObject{{"code", -2}, {"error", "导出服务繁忙"}} << QString() << false << 0;
        QTest::newRow("refused without one") << QJsonObject{{"code", -7}} << QString() << false << 0;
    }
    void creationByAnswerCode()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, toast);
        QFETCH(bool, closes);
        QFETCH(int, reloads);
        Backups b;
        b.f.server.on("POST", kCreate, Answer::json(answer));
        // The first list read must be over before anything else happens, or the total at the end
        // could not tell a reload from a late first read.
        QTRY_COMPARE(b.f.server.count(kTasks), 1);
        // The call stays pending while its dialog is open, so it is held here and awaited once the
        // dialog has gone.
        auto creating = b.view->create();
        QTRY_VERIFY(b.win.route());
        auto *shell = b.win.route()->findChild<DialogShell *>();
        QVERIFY(shell);
        b.win.clickOn(shell->primaryButton());
        QTRY_COMPARE(b.f.server.count(kCreate), 1);
        // Both kinds are ticked when the dialog opens; pressing the button untouched sends them in
        // this order.
        QCOMPARE(b.f.server.requestsTo(kCreate).first().jsonObject().value("types").toArray(), (QJsonArray{"cats", "planes"}));
        if (closes) {
            QTRY_VERIFY(b.win.routes().isEmpty());
            QTRY_VERIFY(b.toasts->shown.contains(toast));
        } else {
            // A reason from the service is shown as it is; without one the code is put in the
            // text. The one row without a reason that stays open has code -7, hence the fixed
            // number.
            const QString expected = answer.contains("error") ? answer.value("error").toString() : QStringLiteral("创建失败(code -7)");
            QTRY_COMPARE(shell->error(), expected);
            QVERIFY(b.win.route());
            // A refusal leaves the dialog open, and the pending call would not finish, so the test
            // closes it by hand before awaiting.
            b.win.route()->pop();
        }
        await(std::move(creating));
        QCOMPARE(b.view->reloadCounter(), reloads);
        // The counter says a reload was asked for, this says it reached the server: code 0 gives
        // two reads in all, code -1 leaves the first one.
        QTRY_COMPARE(b.f.server.count(kTasks), 1 + reloads);
    }

    // Nothing ticked sends nothing and says why; a kind ticked again goes to the end. A tile's
    // mark is its kind's, never a tick that stays when it is off.
    void creationSendsKindsInTickOrder()
    {
        Backups b;
        b.f.server.on("POST", kCreate, Answer::json(QJsonObject{{"code", 0}}));
        auto creating = b.view->create();
        QTRY_VERIFY(b.win.route());
        auto *shell = b.win.route()->findChild<DialogShell *>();
        auto *cats = b.win.route()->findChild<ToggleTile *>(QStringLiteral("kind:cats"));
        auto *planes = b.win.route()->findChild<ToggleTile *>(QStringLiteral("kind:planes"));
        // Looks at visible labels alone, so a hint that is kept but hidden counts as not shown.
        const auto routeSays = [&b](const QString &text) {
            for (QLabel *l : b.win.route()->findChildren<QLabel *>())
                if (l->isVisible() && l->text() == text)
                    return true;
            return false;
        };
        // Checked while both tiles are still on, when a tick would be most expected.
        for (ToggleTile *tile : {cats, planes})
            for (QLabel *l : tile->findChildren<QLabel *>())
                QVERIFY(l->text() != Glyphs::text(Glyph::check));
        // Both start ticked, so one tap each empties the selection and brings the hint.
        cats->tap();
        planes->tap();
        QVERIFY(!cats->value() && !planes->value());
        QTRY_VERIFY(routeSays(QStringLiteral("至少选一项要导出的内容")));
        // The press is made on the empty selection: the hint stays and the request count below is
        // still zero.
        b.win.clickOn(shell->primaryButton());
        QVERIFY(routeSays(QStringLiteral("至少选一项要导出的内容")));
        QCOMPARE(b.f.server.count(kCreate), 0);
        // Ticking planes first reverses the opening order, so the body must read planes, cats; a
        // fixed order of kinds would send cats first.
        planes->tap();
        QTRY_VERIFY(!routeSays(QStringLiteral("至少选一项要导出的内容")));
        cats->tap();
        b.win.clickOn(shell->primaryButton());
        QTRY_COMPARE(b.f.server.count(kCreate), 1);
        QCOMPARE(b.f.server.requestsTo(kCreate).first().jsonObject().value("types").toArray(), (QJsonArray{"planes", "cats"}));
        await(std::move(creating));
    }

    // Twelve rows at most, then the count of all; a download only for a finished file with an address.
    void taskList_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("13") << 13;
        QTest::newRow("12") << 12;
    }
    void taskList()
    {
        QFETCH(int, count);
        // One finished task with a full address, then three that each miss something: an address
        // without a host, a task still running, and a status the view does not know with no file.
        // Just the first may offer a download.
        QJsonArray tasks{backupTask("completed", "https://files.example.com/a.xlsx"), backupTask("completed", "/relative.xlsx"),
                         backupTask("processing", "https://files.example.com/b.xlsx"), backupTask("odd")};
        // Filled up to the row's count with pending tasks, which have no file and so leave the
        // number of downloads at one.
        while (tasks.size() < count)
            tasks.append(backupTask("pending"));
        Backups b(tasks);
        // With 13 tasks one is left out; with 12 every task has its row.
        QTRY_COMPARE(b.view->findChildren<QWidget *>(QStringLiteral("taskRow")).size(), 12);
        QCOMPARE(b.view->findChildren<QWidget *>(QStringLiteral("download")).size(), 1);
        QCOMPARE(b.view->findChild<QLabel *>(QStringLiteral("kinds"))->text(), QStringLiteral("猫咪档案 + 繁育计划"));
        // The time of day is dropped from "2026-12-01 10:00:00" and the trigger "auto" is put into
        // words. Every task here shares these values, so it does not matter which row is found
        // first.
        QCOMPARE(b.view->findChild<QLabel *>(QStringLiteral("when"))->text(), QStringLiteral("2026-12-01 · 自动"));
        QLabel *more = b.view->findChild<QLabel *>(QStringLiteral("moreTasks"));
        if (count == 12) {
            // At exactly 12 nothing is hidden, so the line with the total must be absent and not
            // merely empty.
            QVERIFY(!more);
            return;
        }
        QVERIFY(more);
        QCOMPARE(more->text(), QStringLiteral("仅显示最近 12 条(共 13)"));
    }

    // The name stays a name inside HOME's Downloads, whatever the address ends in.
    void downloadTargetStaysInDownloads_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("query cut") << "https://x.cn/e/backup_1.xlsx?sig=abc" << "backup_1.xlsx";
        // As a file name ".." would mean the parent folder, so the fallback name takes its place.
        QTest::newRow("dot dot") << "https://x.cn/e/.." << "backup";
        // Windows reserves CON for a device, with or without an extension; the underscore makes it
        // an ordinary name.
        QTest::newRow("device name") << "https://x.cn/e/CON" << "CON_";
        // The literal stands for ..\..\c:evil.xlsx. Both backslashes and the colon become
        // underscores, which leaves one plain name with no folder or drive in it.
        QTest::newRow("backslash and colon") << "https://x.cn/e/..\\..\\c:evil.xlsx" << ".._.._c_evil.xlsx";
        // An address ending in a slash has no last part to take a name from.
        QTest::newRow("empty") << "https://x.cn/e/" << "backup";
    }
    void downloadTargetStaysInDownloads()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        // Set up before the target is asked for, so that Downloads is looked for under a temporary
        // home and not the real one.
        TempHome home;
        const QString folder = QDir(home.home()).filePath(QStringLiteral("Downloads"));
        QVERIFY(!QDir(folder).exists());
        // Asking for the target also creates the folder: it is absent just before this call and
        // present after it.
        const QString target = backupDownloadTarget(address);
        QCOMPARE(QFileInfo(target).absolutePath(), QDir(folder).absolutePath());
        QCOMPARE(QFileInfo(target).fileName(), name);
        QVERIFY(QDir(folder).exists());
    }

    // A finished file lands in Downloads with the toast; a cut one leaves nothing.
    void downloadFromTheRow_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("whole") << false;
        QTest::newRow("cut") << true;
    }
    void downloadFromTheRow()
    {
        QFETCH(bool, cut);
        // A second server on an address of its own, standing apart from the backend that gets the
        // session's token.
        LoopbackServer files;
        Answer sheet = Answer::bytes(kSheet, "application/octet-stream");
        // The cut answer breaks off after 200 of its 3000 bytes, so the download starts well and
        // fails midway.
        files.on("GET", "/exports/backup_1.xlsx", cut ? sheet.cutAfterBodyBytes(200) : sheet);
        // The query is part of the address but not of the route or of the saved name, which is
        // backup_1.xlsx.
        Backups b(QJsonArray{backupTask("completed", files.url(QStringLiteral("/exports/backup_1.xlsx?t=1")).toString())});
        // A token has to be stored, or the empty authorization header checked at the end would
        // prove nothing.
        StorageService::setToken(QStringLiteral("Bearer secret"));
        QTRY_VERIFY(visibleChild<QWidget>(b.view, QStringLiteral("download")));
        b.win.clickOn(visibleChild<QWidget>(b.view, QStringLiteral("download")));
        const QString target = QDir(b.f.home.home()).filePath(QStringLiteral("Downloads/backup_1.xlsx"));
        if (cut) {
            QTRY_VERIFY(!b.toasts->shown.isEmpty());
            // Compared by its start, because the rest of the text is the network error's own
            // wording.
            QVERIFY2(b.toasts->shown.first().startsWith(QStringLiteral("下载失败:")), qPrintable(b.toasts->shown.first()));
            QVERIFY(!QFile::exists(target));
            // The partial file beside the target has to go as well, not just the final name.
            QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
            return;
        }
        QTRY_VERIFY(b.toasts->shown.contains(QStringLiteral("已下载到 ~/Downloads/backup_1.xlsx")));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), kSheet);
        // The file host is not the service: it never sees the session's token.
        QCOMPARE(files.last().header("authorization"), QByteArray());
    }

    // A code goes out just to a plausible address, which is trimmed first, and then a 60-second
    // pause holds back the next one.
    void sendCodeAndCountdown()
    {
        Backups b;
        b.f.server.on("POST", kSend, Answer::json(QJsonObject{{"code", 0}}));
        b.settleCard();
        b.card()->emailField()->setText(QStringLiteral("  no-at-sign "));
        await(b.card()->sendCode());
        // The address fails the card's own check, so the message comes without a request.
        QCOMPARE(*b.card()->message(), QStringLiteral("请输入有效邮箱"));
        QCOMPARE(b.f.server.count(kSend), 0);

        b.card()->emailField()->setText(QStringLiteral(" lin@nuanyang.cat "));
        await(b.card()->sendCode());
        // The spaces typed around the address are gone from the body.
        QCOMPARE(b.f.server.requestsTo(kSend).last().jsonObject(), (QJsonObject{{"email", "lin@nuanyang.cat"}}));
        QCOMPARE(*b.card()->message(), QStringLiteral("验证码已发送,10 分钟内有效"));
        QCOMPARE(b.card()->countdown(), 60);
        QTRY_VERIFY(b.inCard(QStringLiteral("sendCode")));
        QVERIFY(b.inCard(QStringLiteral("sendCode"))->findChild<QLabel *>()->text().contains(QStringLiteral("60s")));
        // A press during the countdown sends nothing.
        await(b.card()->sendCode());
        QCOMPARE(b.f.server.count(kSend), 1);
        // The seconds are stepped by hand, 60 ticks from 60 down to 0, so the test does not wait a
        // minute.
        for (int i = 0; i < 60; ++i)
            b.card()->tick();
        // The button is looked up before its label is read, as it may be missing for a moment
        // while the card changes; the poll then simply tries again.
        QTRY_VERIFY(b.inCard(QStringLiteral("sendCode")) &&
                    b.inCard(QStringLiteral("sendCode"))->findChild<QLabel *>()->text().contains(QStringLiteral("发送验证码")));
    }

    // The service's own error text wins over the code; a request that fails outright has neither
    // and gets a general prefix.
    void sendCodeRefusals_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("with error") << Answer::json(QJsonObject{{"code", -2}, {"error", "邮箱已被占用"}}) << "邮箱已被占用";
        QTest::newRow("code only") << Answer::json(QJsonObject{{"code", -9}}) << "发送失败(code -9)";
        QTest::newRow("failed request") << Answer::status(500) << "发送失败:";
    }
    void sendCodeRefusals()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, message);
        Backups b;
        b.f.server.on("POST", kSend, answer);
        b.settleCard();
        await(b.card()->sendCode());
        QVERIFY2(b.card()->message()->startsWith(message), qPrintable(*b.card()->message()));
        // A refused send starts no countdown, so the user can try again at once.
        QCOMPARE(b.card()->countdown(), 0);
    }

    // Verified means that address: once edited it goes out unverified, the tag goes and the card
    // offers to verify the new one (in the same field, not a card built anew); typed back, it is
    // verified again.
    void verifiedAddressOnly()
    {
        Backups b;
        b.f.server.on("POST", kVerify, Answer::json(QJsonObject{{"code", 0}}));
        b.settleCard();
        // The spaces around the code are left out of the request.
        b.card()->codeField()->setText(QStringLiteral(" 123456 "));
        await(b.card()->verify());
        QCOMPARE(b.f.server.requestsTo(kVerify).last().jsonObject(), (QJsonObject{{"email", "a@b.cn"}, {"code", "123456"}}));
        QTRY_VERIFY(b.inCard(QStringLiteral("verified")));
        QVERIFY(b.toasts->shown.contains(QStringLiteral("邮箱验证成功")));
        QCOMPARE(b.card()->body().value("email_verified").toBool(), true);
        // The line edit inside the field is kept for the whole test, so that typing goes through
        // real key events and its survival can be checked later.
        auto *edit = b.inCard(QStringLiteral("email"))->findChild<QLineEdit *>();
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("not-an-email"));
        QCOMPARE(b.card()->emailField()->text(), QStringLiteral("not-an-email"));
        QCOMPARE(b.card()->body().value("email_verified").toBool(), false);
        QVERIFY(!b.inCard(QStringLiteral("verified")));
        QVERIFY(b.inCard(QStringLiteral("sendCode")));
        QVERIFY(b.inCard(QStringLiteral("code")));
        QVERIFY(edit->isVisible()); // the same field: the card was not built again
        // Typing the verified address again restores the tag, so the card must remember which
        // address was verified, not just a yes or no.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("a@b.cn"));
        QVERIFY(b.inCard(QStringLiteral("verified")));
        QVERIFY(!b.inCard(QStringLiteral("sendCode")));
        QCOMPARE(b.card()->body().value("email_verified").toBool(), true);
        b.card()->emailField()->setText(QStringLiteral("other@b.cn"));
        // The service does not vouch for the address: after a reload the code row is back.
        await(b.card()->load());
        // The configuration answer has no email_verified, and the reload takes that as not
        // verified, dropping what the earlier verification had set.
        QVERIFY(!b.card()->config().emailVerified);
        QTRY_VERIFY(b.inCard(QStringLiteral("code")));
        // A later answer for the same route takes the place of the earlier one, so the next
        // verification is refused.
        b.f.server.on("POST", kVerify, Answer::json(QJsonObject{{"code", 1}}));
        await(b.card()->verify());
        QCOMPARE(*b.card()->message(), QStringLiteral("验证码错误或已过期"));
    }

    // An empty message marks the success row. Codes -3 and -4 have texts of their own; other codes
    // show the service's error, or failing that the code.
    void saveByAnswerCode_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << Answer::json(QJsonObject{{"code", 0}}) << QString();
        QTest::newRow("not verified") << Answer::json(QJsonObject{{"code", -3}}) << "请先完成邮箱验证再启用";
        QTest::newRow("retention") << Answer::json(QJsonObject{{"code", -4}}) << "保留份数需在 1-100 之间";
        QTest::newRow("other, with error") << Answer::json(QJsonObject{{"code", -5}, {"error", "配置冲突"}}) << "配置冲突";
        QTest::newRow("other") << Answer::json(QJsonObject{{"code", 9}}) << "保存失败(code 9)";
        QTest::newRow("failed request") << Answer::status(502) << "保存失败:";
    }
    void saveByAnswerCode()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, message);
        // The flag comes as the number 1 and the kinds as JSON text; both must go back out in
        // their proper types, true and an array.
        Backups b({}, QJsonObject{{"email", "a@b.cn"}, {"email_verified", 1}, {"types", "[\"planes\"]"}, {"retention_count", 30}});
        b.f.server.on("POST", kConfig, answer);
        b.settleCard();
        QCOMPARE(b.f.server.count("GET", kConfig), 1);
        // Not a whole number: it is sent as 10, and not as the loaded 30.
        b.card()->retentionField()->setText(QStringLiteral("1.5"));
        await(b.card()->save());
        QVERIFY(!b.card()->saving());
        QJsonObject sent; // the save, not the read that may follow it
        // Reads and writes share the route, so the log is searched by method; the last POST is
        // kept.
        for (const RecordedRequest &r : b.f.server.requestsTo(kConfig))
            if (r.method == "POST")
                sent = r.jsonObject();
        // The loaded answer names neither the switch, the schedule nor the clean-up, so false,
        // weekly and true here are the card's defaults.
        QCOMPARE(sent, (QJsonObject{{"enabled", false}, {"email", "a@b.cn"}, {"email_verified", true}, {"schedule", "weekly"},
                                    {"types", QJsonArray{"planes"}}, {"retention_count", 10}, {"auto_cleanup", true}}));
        if (message.isEmpty()) {
            QTRY_VERIFY(b.toasts->shown.contains(QStringLiteral("自动备份配置已保存")));
            // A successful save is followed by a fresh read, the second GET after the one at load.
            QTRY_COMPARE(b.f.server.count("GET", kConfig), 2);
            QVERIFY(!b.card()->message());
        } else {
            // Compared by its start, as the failed request's text goes on after the prefix.
            QVERIFY2(b.card()->message()->startsWith(message), qPrintable(*b.card()->message()));
        }
    }

    // The kind chips never leave the selection empty; switches change only the card.
    void chipsKeepOneKind()
    {
        Backups b;
        b.settleCard();
        // Cats is the one kind selected by default, so this tap would empty the selection and is
        // ignored.
        b.card()->toggleKind(QStringLiteral("cats"));
        QCOMPARE(b.card()->config().types, QStringList{"cats"});
        b.card()->toggleKind(QStringLiteral("planes"));
        // With planes added cats can go, which shows that the rule guards the last kind and not
        // cats itself.
        b.card()->toggleKind(QStringLiteral("cats"));
        QCOMPARE(b.card()->config().types, QStringList{"planes"});
        // The two requests are the first reads of the tasks and the configuration; the toggles
        // added none.
        QCOMPARE(b.f.server.requests().size(), 2);
    }

    // The card's switch, choices, chips and tile, tapped as a user does, change only the card;
    // "保存配置" sends what they show.
    void tapsReachTheServiceOnlyOnSave()
    {
        Backups b;
        b.f.server.on("POST", kConfig, Answer::json(QJsonObject{{"code", 0}}));
        b.settleCard();
        QTRY_VERIFY(b.inCard(QStringLiteral("saveConfig")));
        // Taken after the card has settled, so the reads at start are in it and any growth would
        // come from the taps.
        const int before = b.f.server.requests().size();
        b.win.clickOn(b.inCard(QStringLiteral("enabled")));
        QTRY_VERIFY(b.card()->config().enabled);
        // Each widget is waited for and looked up again before its click, since the tap before it
        // may have changed the card.
        QTRY_VERIFY(b.inCard(QStringLiteral("segment_monthly")));
        b.win.clickOn(b.inCard(QStringLiteral("segment_monthly")));
        QTRY_COMPARE(b.card()->config().schedule, QStringLiteral("monthly"));
        QTRY_VERIFY(b.inCard(QStringLiteral("kind:planes")));
        b.win.clickOn(b.inCard(QStringLiteral("kind:planes")));
        // The new kind joins at the end, after the default cats.
        QTRY_COMPARE(b.card()->config().types, (QStringList{"cats", "planes"}));
        QTRY_VERIFY(b.inCard(QStringLiteral("autoCleanup")));
        b.win.clickOn(b.inCard(QStringLiteral("autoCleanup")));
        QTRY_VERIFY(!b.card()->config().autoCleanup);
        // Four controls changed and the server has heard of none of them yet.
        QCOMPARE(b.f.server.requests().size(), before);
        QTRY_VERIFY(b.inCard(QStringLiteral("saveConfig")));
        b.win.clickOn(b.inCard(QStringLiteral("saveConfig")));
        QTRY_COMPARE(b.f.server.count("POST", kConfig), 1);
        QJsonObject sent; // the save, not the read that follows it
        for (const RecordedRequest &r : b.f.server.requestsTo(kConfig))
            if (r.method == "POST")
                sent = r.jsonObject();
        QCOMPARE(sent.value("enabled"), QJsonValue(true));
        QCOMPARE(sent.value("schedule"), QJsonValue("monthly"));
        QCOMPARE(sent.value("types").toArray(), (QJsonArray{"cats", "planes"}));
        QCOMPARE(sent.value("auto_cleanup"), QJsonValue(false));
    }

    // The create dialog closes without a result on Escape and on a click beside it: nothing is
    // sent, no toast, no reload.
    void createDialogClosesWithoutAResult_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("click beside") << false;
    }
    void createDialogClosesWithoutAResult()
    {
        QFETCH(bool, escape);
        Backups b;
        // The first read is waited for, so the view is at rest before the dialog opens.
        QTRY_COMPARE(b.f.server.count(kTasks), 1);
        QTRY_VERIFY(visibleChild<QWidget>(b.view, QStringLiteral("newBackup")));
        b.win.clickOn(visibleChild<QWidget>(b.view, QStringLiteral("newBackup")));
        QTRY_VERIFY(b.win.route());
        QTRY_VERIFY(b.win.route()->findChild<DialogShell *>() && b.win.route()->findChild<DialogShell *>()->isVisible());
        // Escape goes to the native window and takes the usual route to the focused widget. The
        // click lands 4 px from the window's corner, well away from the centred box.
        if (escape)
            QTest::keyClick(b.win.w.windowHandle(), Qt::Key_Escape);
        else
            b.win.clickAt(QPoint(4, 4));
        QTRY_VERIFY(b.win.routes().isEmpty());
        // Gives a late request or toast its chance to appear before the checks that there is none.
        QCoreApplication::processEvents();
        QCOMPARE(b.f.server.count(kCreate), 0);
        QCOMPARE(b.view->reloadCounter(), 0);
        QVERIFY(b.toasts->shown.isEmpty());
    }

    // A failure before the first load shows the error line; a later one leaves the form.
    void loadFailures()
    {
        Backups b;
        b.settleCard();
        // The view's own card has already loaded; the failing answer meets just the new card below
        // and the later reload.
        b.f.server.on("GET", kConfig, Answer::status(500));
        // A second card on the same view makes its first read against the failing server. The view
        // owns it as its parent.
        auto *card = new AutoBackupCard(b.view);
        card->show();
        QTRY_VERIFY(card->loadError());
        QTRY_VERIFY(visibleChild<QLabel>(card, QStringLiteral("loadError")));
        // The error belongs to one card: the loaded one is untouched by the other's failure.
        QVERIFY(!b.card()->loadError());
        await(b.card()->load());
        // The same failure on a card that has loaded once leaves its form in place, so the user's
        // entries stay visible.
        QVERIFY(!b.card()->loadError());
        QVERIFY(b.inCard(QStringLiteral("email")));
    }

    // The two sides of the limit: 900 px still gives two columns, one pixel less gives one.
    void columnsAtWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("two");
        QTest::newRow("900") << 900 << true;
        QTest::newRow("899") << 899 << false;
    }
    void columnsAtWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, two);
        Backups b;
        b.view->resize(width, 800);
        QTRY_COMPARE(b.view->twoColumns(), two);
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screenshots()
    {
        QFETCH(QString, mode);
        // Set before the view is built, so that its widgets take their colours from this theme
        // from the start.
        AT::applyMode(mode);
        {
            // One task each finished, running and failed, and a configuration that is switched on
            // with both of its dates. The inner block destroys the window before the theme is put
            // back.
            Backups b(QJsonArray{backupTask("completed", "https://x.cn/a.xlsx"), backupTask("processing"), backupTask("failed")},
                      QJsonObject{{"email", "lin@nuanyang.cat"}, {"enabled", true}, {"last_backup_time", "2026-12-10"},
                                  {"next_backup_time", "2026-12-17"}});
            b.settleCard();
            QTRY_VERIFY(visibleChild<QWidget>(b.view, QStringLiteral("download")));
            QTRY_VERIFY(b.inCard(QStringLiteral("saveConfig")));
            QTest::qWait(100);
            // One picture serves both the saved file and all the measurements below, so they
            // describe the same moment.
            const Drawn shot(&b.win.w);
            QVERIFY(shot.save(screenshotDir(QStringLiteral("settings")) + QStringLiteral("/data_backup_") + mode + QStringLiteral(".png")));
            // At 1000 px: the manual and the automatic column side by side, equally wide, 24 px
            // apart, their tops aligned.
            QVERIFY(b.view->twoColumns());
            const QRect manual = shot.rectOf(b.view->findChild<QWidget *>(QStringLiteral("tasks"))->parentWidget());
            // The card sits two levels below its column, the task list one level, hence the
            // different number of parents.
            const QRect automatic = shot.rectOf(b.card()->parentWidget()->parentWidget());
            QVERIFY2(qAbs(manual.width() - automatic.width()) <= 1, qPrintable(QStringLiteral("%1 and %2 wide").arg(manual.width()).arg(automatic.width())));
            // QRect::right() is the last pixel inside, left + width - 1, so the gap needs the
            // extra - 1: a column ending at pixel 487 beside one starting at 512 gives 512 - 487 -
            // 1 = 24.
            QCOMPARE(automatic.left() - manual.right() - 1, 24);
            QCOMPARE(automatic.top(), manual.top());
            // The switch that is on, in the kit's switch look: a 40 × 24 pill of the accent at half
            // strength, its 18-px knob in the accent at the right end, 3 px in.
            QWidget *flip = b.inCard(QStringLiteral("enabled"));
            QVERIFY(flip);
            QCOMPARE(flip->size(), QSize(40, 24));
            // The middle of the knob: 3 px inset and 9 px radius from the right end give x = 28,
            // half the height gives y = 12.
            QCOMPARE(shot.at(flip, QPoint(40 - 3 - 9, 12)), AT::accent);
            const QColor track = shot.at(flip, QPoint(10, 12));
            // The half-strength track must differ from the full accent of the knob and from plain
            // white.
            QVERIFY(track != AT::accent && track != QColor(Qt::white));
            // The knob starts at x = 40 - 3 - 18 = 19, so x = 17 is track again; a knob drawn too
            // wide or too far left would colour it.
            QCOMPARE(shot.at(flip, QPoint(40 - 3 - 18 - 2, 12)), track); // just left of the knob
        }
        // The theme is shared by the whole process, so later tests must find the dark one again.
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestDataBackup)
#include "test_data_backup.moc"
