/*
 * Drives the login screen through real key presses, taps and coroutine calls against a scripted
 * local server, then checks what the screen shows, which requests went out and which usage events
 * were recorded. Each test builds its own window, scripts the answers by method and path before
 * the action that needs them, and lets the event loop run until the answer has come back. The
 * later tests measure widget rectangles and drawn pixels instead of behaviour. Theme mode and
 * reduced motion are shared by the whole process, so they are set and restored around every test.
 */
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/app/backend/backend.h"
#include "desktop/features/account/account_recovery_dialog.h"
#include "desktop/features/account/net_diagnosis_dialog.h"
#include "desktop/features/account/qr_login.h"
#include "desktop/theme/at.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/text/text.h"
#include "tests/desktop/features/account/login_window.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

namespace {
// The tab decides the request: a password login is a POST to kLogin, a code login a PUT to
// kRegister. A test must script the pair that its tab uses.
const QString kLogin = QStringLiteral("/api/admin/app/login");
const QString kRegister = QStringLiteral("/api/admin/app/register");
const QString kSms = QStringLiteral("/api/admin/sms");
const QString kRecover = QStringLiteral("/api/admin/account/recover");

// The refusal sits in the body, as success false with a code and a message. Refusals told by HTTP
// status are built in place with a 429 and only a message.
Answer refusedAnswer(const QString &code, const QString &message)
{
    return Answer::json(QJsonObject{{"success", false}, {"code", code}, {"message", message}});
}

// Counts the events of one type that reach the watched object.
class EventCounter : public QObject {
public:
    // The count is borrowed, not owned, so it must outlive the filter. Declaring the integers
    // before the counters ensures this, since locals are destroyed in reverse order.
    EventCounter(QEvent::Type type, int *count) : m_type(type), m_count(count) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == m_type)
            ++*m_count;
        // False passes the event on, so the watched widget still paints as usual and counting
        // changes nothing.
        return false;
    }

private:
    QEvent::Type m_type;
    int *m_count;
};

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. A failed check returns from the slot at once, so whatever must be undone
// belongs in cleanup().
class TestLoginScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before every test and again before every data row.
    void init() { AT::setReduceMotion(true); }
    // Runs after a failed test too. The tests that loop over both modes end in light, so without
    // this the next test would start in whatever mode the last one left.
    void cleanup()
    {
        AT::setReduceMotion(false);
        AT::applyMode(QStringLiteral("dark"));
    }

    void validation_data()
    {
        // Tab 0 is the code login and tab 1 the password login; the secret goes into the matching
        // field.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("secret"); // the code or the password, as typed
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<QString>("error"); // empty: the login is sent
        QTest::addColumn<QString>("sent");  // what goes out as the code or the password

        QTest::newRow("phone of spaces") << 0 << "   " << "123456" << true << "请输入手机号" << "";
        // Two faults at once, an empty phone and an unticked box: the phone is the one reported,
        // which fixes the order of the checks.
        QTest::newRow("empty phone before agreement") << 0 << "" << "" << false << "请输入手机号" << "";
        // Phone and code are both trimmed before the check, so the eight typed characters count as
        // six and go out without the spaces.
        QTest::newRow("code trimmed to six") << 0 << " 13800000000 " << " 123456 " << true << "" << "123456";
        // Only the length of a code is checked here; letters are left for the service to refuse.
        QTest::newRow("letters in the code") << 0 << "13800000000" << "ab12cd" << true << "" << "ab12cd";
        QTest::newRow("code of five") << 0 << "13800000000" << "12345" << true << "请输入 6 位验证码" << "";
        QTest::newRow("code of seven") << 0 << "13800000000" << "1234567" << true << "请输入 6 位验证码" << "";
        // The space counts: five letters and a space make six, which is just enough, and the space
        // is sent too.
        QTest::newRow("password of five and a space")
            << 1 << "13800000000" << "abcde " << true << "" << "abcde ";
        QTest::newRow("password of five") << 1 << "13800000000" << "abcde" << true << "密码至少 6 位" << "";
        // Two spaces, two letters and two spaces are six characters. Trimmed, they would be two
        // and the login would be stopped.
        QTest::newRow("spaces are not trimmed from passwords")
            << 1 << "13800000000" << "  ab  " << true << "" << "  ab  ";
        QTest::newRow("agreement unticked")
            << 1 << "13800000000" << "secret1" << false << "请先阅读并勾选同意隐私政策" << "";
    }
    void validation()
    {
        QFETCH(int, tab);
        QFETCH(QString, phone);
        QFETCH(QString, secret);
        QFETCH(bool, agreed);
        QFETCH(QString, error);
        QFETCH(QString, sent);
        LoginWindow w;
        // Both logins are refused, so a row that gets as far as sending still ends on the login
        // screen, where the kept text can be compared.
        w.f.server.on("POST", kLogin, refusedAnswer(QStringLiteral("BAD"), QStringLiteral("手机号或密码不对")));
        w.f.server.on("PUT", kRegister, refusedAnswer(QStringLiteral("BAD"), QStringLiteral("验证码不对")));
        // The tab comes before the text, because changing tabs empties a secret field, as
        // tabsAndAgreement() shows.
        w.screen->selectTab(tab);
        w.screen->phoneField()->setText(phone);
        (tab == 0 ? w.screen->codeField() : w.screen->passwordField())->setText(secret);
        // The box starts unticked, so one tap ticks it; the row with agreed false checks that
        // starting state.
        if (agreed)
            w.tap(w.screen->privacyBox());
        QCOMPARE(w.screen->agreed(), agreed);

        // Enter in the last field submits, as the button does.
        QTest::keyClick(tab == 0 ? w.screen->codeField() : w.screen->passwordField(), Qt::Key_Return);
        // A failed check shows its message within the key press itself, so it can be read without
        // waiting.
        if (!error.isEmpty()) {
            QCOMPARE(w.errorShown(), error);
            QVERIFY(!w.screen->netError());
            // A request sent by mistake would need the event loop to arrive. Without this pause a
            // count of 0 would prove nothing.
            QTest::qWait(20);
            QCOMPARE(w.f.server.count(), 0);
            return;
        }
        QVERIFY(w.f.server.waitForRequests(1));
        const QJsonObject body = w.f.server.last().jsonObject();
        // The phone goes out trimmed in each row that sends, while the secret is compared with the
        // row's own expected text.
        QCOMPARE(body.value("phone").toString(), text::trim(phone));
        QCOMPARE(body.value(tab == 0 ? "code" : "password").toString(), sent);
        // The answer is handled through the event loop after the request was seen, so the end of
        // the busy state has to be polled.
        QTRY_VERIFY(!w.screen->busy());
        // What the user typed stays after the refusal.
        QCOMPARE((tab == 0 ? w.screen->codeField() : w.screen->passwordField())->text(), secret);
    }

    void refusedLoginShowsTheServiceMessage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("reason");
        QTest::newRow("with message") << "BAD_PASSWORD" << "手机号或密码不对" << "手机号或密码不对" << "BAD_PASSWORD";
        // With nothing to show, the screen falls back to its own general text, and the recorded
        // reason becomes "unknown" in place of an empty code.
        QTest::newRow("without message") << "" << "" << "登录失败" << "unknown";
        // The code alone is not enough to offer recovery. This answer has no can_recover, so it is
        // shown like other refusals; recoverableAccountOpensRecovery() sends the same code with
        // the flag set.
        QTest::newRow("recoverable but not offered")
            << "ACCOUNT_DELETED_RECOVERABLE" << "账户已注销" << "账户已注销" << "ACCOUNT_DELETED_RECOVERABLE";
    }
    void refusedLoginShowsTheServiceMessage()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QFETCH(QString, reason);
        LoginWindow w;
        w.f.server.on("POST", kLogin, refusedAnswer(code, message));
        // The checks below read the result without polling, so they rely on submitPassword()
        // having run the login to its end.
        w.submitPassword();
        QCOMPARE(w.errorShown(), shown);
        QVERIFY(!w.screen->netError());
        QVERIFY(!w.screen->busy());
        QVERIFY(!w.opened<AccountRecoveryDialog>());
        QVERIFY(!w.controller.loggedIn());
        // One refused login must leave exactly one event, naming the method and the service's code
        // rather than the text shown to the user.
        const auto fails = w.events(QStringLiteral("desk.login.fail"));
        QCOMPARE(fails.size(), 1);
        QCOMPARE(metaValue(fails[0], "method").toString(), QStringLiteral("pwd"));
        QCOMPARE(metaValue(fails[0], "reason").toString(), reason);
    }

    void acceptedLoginLeavesTheScreenToTheGate()
    {
        LoginWindow w;
        // The token is nested under data, whereas refusals keep their code and message at the top
        // level.
        w.f.server.on("POST", kLogin,
                      Answer::json(QJsonObject{{"success", true},
                                               {"data", QJsonObject{{"access_token", "tok"}}}}));
        // The user's record is scripted as well, with the owner role, so that the lookup after the
        // token has something to return.
        w.f.server.on("GET", QStringLiteral("/api/admin/user"),
                      Answer::json(QJsonObject{{"data", QJsonObject{{"id", 1}, {"role", "owner"}}}}));
        w.submitPassword();
        QVERIFY(w.controller.loggedIn());
        // The bare "tok" of the answer is stored with its scheme in front, ready for use as a
        // header value.
        QCOMPARE(StorageService::getToken().value_or(QString()), QStringLiteral("Bearer tok"));
        QVERIFY(!w.screen->error());
        QVERIFY(w.events(QStringLiteral("desk.login.fail")).isEmpty());
    }

    // The refused login of a restorable account opens the recovery dialog,
    // which checks the new password as typed and restores the account.
    void recoverableAccountOpensRecovery()
    {
        LoginWindow w;
        // The message is empty, so the dialog must supply its own sentence, and the days come as
        // the string "12" rather than a number.
        w.f.server.on("PUT", kRegister,
                      Answer::json(QJsonObject{{"success", false},
                                               {"code", "ACCOUNT_DELETED_RECOVERABLE"},
                                               {"message", QString()},
                                               {"deleted_days", "12"},
                                               {"can_recover", true}}));
        w.f.server.on("POST", kRecover, Answer::json(QJsonObject{{"success", true}}));
        // The spaces around the phone are there to show that the recovery request later carries
        // the trimmed number.
        w.screen->phoneField()->setText(QStringLiteral(" 13900000000 "));
        w.screen->codeField()->setText(QStringLiteral("123456"));
        w.screen->setAgreed(true);
        await(w.screen->_submit());
        // The dialog takes the place of the error message; the screen must not show both.
        QVERIFY(!w.screen->error());
        AccountRecoveryDialog *d = w.opened<AccountRecoveryDialog>();
        QVERIFY(d);
        // Both password fields are the kit's labelled fields, obscured.
        const auto fields = d->findChildren<LabeledText *>();
        QCOMPARE(fields.size(), 2);
        for (LabeledText *f : fields)
            QCOMPARE(f->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(d->findChild<QLabel *>("recoverMessage")->text(), QStringLiteral("该账户已注销,可设置新密码恢复。"));
        QCOMPARE(d->findChild<QLabel *>("recoverDays")->text(), QStringLiteral("已注销 12 天"));

        // Four characters fail the length check before the empty repetition is looked at.
        d->newPassword()->setText(QStringLiteral("abcd"));
        await(d->_recover());
        QCOMPARE(d->error(), QStringLiteral("密码至少 6 位"));
        // Five characters and a space are six; the repetition must match it exactly.
        d->newPassword()->setText(QStringLiteral("abcde "));
        d->confirmPassword()->setText(QStringLiteral("abcde"));
        await(d->_recover());
        QCOMPARE(d->error(), QStringLiteral("两次输入的密码不一致"));
        // Both attempts so far were stopped by the dialog's own checks, so the service has not
        // been asked.
        QCOMPARE(w.f.server.count(kRecover), 0);

        d->confirmPassword()->setText(QStringLiteral("abcde "));
        // A successful recovery deletes the dialog, after which d dangles. The QPointer turns null
        // at that moment and is the only one to ask from then on.
        QPointer<AccountRecoveryDialog> alive(d);
        // Tapped rather than awaited, so this attempt also covers the link from the button to the
        // recovery.
        w.tap(d->confirmButton());
        QVERIFY(w.f.server.waitForPath(kRecover));
        const QJsonObject body = w.f.server.requestsTo(kRecover).first().jsonObject();
        QCOMPARE(body.value("phone").toString(), QStringLiteral("13900000000"));
        QCOMPARE(body.value("new_password").toString(), QStringLiteral("abcde "));
        QTRY_VERIFY(!alive);
        // Nobody is logged in; the form keeps its text for the next attempt.
        QVERIFY(!w.controller.loggedIn());
        // The screen's own fields are not touched by the recovery, so the user can log in again
        // without retyping.
        QCOMPARE(w.screen->codeField()->text(), QStringLiteral("123456"));
    }

    void recoveryFailureAndEscape()
    {
        LoginWindow w;
        auto pending = std::make_shared<DeferredAnswer>();
        // Answers are used in order: the first attempt gets the 429, the second is held open until
        // the test completes it.
        w.f.server.queue("POST", kRecover,
                         {Answer::json(QJsonObject{{"message", "恢复太频繁了"}}, 429), Answer::later(pending)});
        // Opened directly, without a refused login. A given message replaces the default sentence,
        // and 0 days means that the days label is not created at all.
        AccountRecoveryDialog *d = showAccountRecoveryDialog(
            w.screen, RecoveryRequest{QStringLiteral("139"), QStringLiteral("账户已注销 7 天"), 0});
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel *>("recoverMessage")->text(), QStringLiteral("账户已注销 7 天"));
        QVERIFY(!d->findChild<QLabel *>("recoverDays"));
        d->newPassword()->setText(QStringLiteral("secret1"));
        d->confirmPassword()->setText(QStringLiteral("secret1"));
        await(d->_recover());
        QCOMPARE(d->error(), QStringLiteral("恢复太频繁了"));
        // A refused recovery leaves the dialog open, idle and filled in, so the same passwords can
        // be sent again below.
        QVERIFY(!d->busy());
        QCOMPARE(d->newPassword()->text(), QStringLiteral("secret1"));

        // Escape closes it while the request runs; cancel would not.
        QPointer<AccountRecoveryDialog> alive(d);
        // Kept unawaited, since its answer is still held back; the dialog has to be busy as soon
        // as the call returns.
        auto second = d->_recover();
        QVERIFY(d->busy());
        w.tap(d->cancelButton());
        // Being alive is not enough, because a dialog on its way out still exists for a while; the
        // route must not have begun to close either.
        QVERIFY(alive && !DialogRoute::of(d)->isClosing());
        QTest::keyClick(d->newPassword(), Qt::Key_Escape);
        QTRY_VERIFY(!alive);
        // The answer is released after the dialog has gone, so whatever remains of the call runs
        // without it. Awaiting the call brings it to its end inside this test.
        pending->complete(Answer::json(QJsonObject{{"success", true}}));
        await(std::move(second));
    }

    void networkFailureShowsTheProxyHint()
    {
        LoginWindow w;
        w.f.server.stop(); // connection refused
        w.submitPassword();
        QVERIFY(w.screen->netError());
        QVERIFY(!w.errorShown().isEmpty());
        QVERIFY(w.screen->diagnosisLink()->isVisible());
        QVERIFY(w.screen->findChild<QWidget *>("loginProxyHint")->isVisible());
        // A login that got no answer has no code from the service, so the reason recorded is
        // "net".
        const auto fails = w.events(QStringLiteral("desk.login.fail"));
        QCOMPARE(fails.size(), 1);
        QCOMPARE(metaValue(fails[0], "reason").toString(), QStringLiteral("net"));
        QCOMPARE(w.screen->passwordField()->text(), QStringLiteral("secret1"));

        // The diagnosis link opens the dialog and records its use.
        NetDiagnosis::setTimeoutMsForTests(200);
        w.tap(w.screen->diagnosisLink());
        QTRY_VERIFY(w.opened<NetDiagnosisDialog>());
        QCOMPARE(w.events(QStringLiteral("desk.login.diagnosis")).size(), 1);
        // The probes must finish before the dialog is closed. The limit is set above QTRY_VERIFY's
        // usual five seconds to leave room for them.
        QTRY_VERIFY_WITH_TIMEOUT(!w.opened<NetDiagnosisDialog>()->running(), 8000);
        QTest::keyClick(w.opened<NetDiagnosisDialog>(), Qt::Key_Escape);
        QTRY_VERIFY(!w.opened<NetDiagnosisDialog>());
        // The 200 ms would otherwise stay in force for the tests that follow.
        NetDiagnosis::setTimeoutMsForTests(0);

        // A following check failure carries no hint.
        w.screen->phoneField()->setText(QStringLiteral("  "));
        await(w.screen->_submit());
        QCOMPARE(w.errorShown(), QStringLiteral("请输入手机号"));
        QVERIFY(!w.screen->netError());
        // The hint and the link belong to network failures alone, so the next error of another
        // kind must take them away.
        QVERIFY(!w.screen->diagnosisLink()->isVisible());
    }

    void smsCode_data()
    {
        // The countdown column is the value after the answer; right after the tap it is 60 in
        // every row.
        QTest::addColumn<QString>("how"); // "ok", "refused", "offline"
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("countdown");
        QTest::addColumn<bool>("net");
        QTest::newRow("sent") << "ok" << "" << 60 << false;
        QTest::newRow("refused") << "refused" << "发送太频繁" << 0 << false;
        // The text here is only the beginning of the message, since the rest is the network
        // error's own wording.
        QTest::newRow("offline") << "offline" << "验证码没能发出:" << 0 << true;
    }
    void smsCode()
    {
        QFETCH(QString, how);
        QFETCH(QString, error);
        QFETCH(int, countdown);
        QFETCH(bool, net);
        LoginWindow w;
        if (how == QLatin1String("ok"))
            w.f.server.on("POST", kSms, Answer::json(QJsonObject{{"success", true}}));
        else if (how == QLatin1String("refused"))
            w.f.server.on("POST", kSms, Answer::json(QJsonObject{{"message", "发送太频繁"}}, 429));
        else
            w.f.server.stop();
        w.screen->phoneField()->setText(QStringLiteral(" 13800000000 "));
        // No agreement is needed to ask for a code.
        w.tap(w.screen->sendCodeButton());
        // The countdown starts with the tap, before any answer, and takes the button's place, so a
        // second code can't be asked for meanwhile. A failure sets it back to 0 and brings the
        // button back.
        QCOMPARE(w.screen->countdown(), 60);
        QVERIFY(!w.screen->sendCodeButton()->isVisible());
        // Success leaves no mark on the screen to wait for, so that row waits for the request; the
        // other two wait for the error.
        QTRY_VERIFY(how == QLatin1String("ok") ? w.f.server.count(kSms) == 1 : w.screen->error().has_value());
        // Gives the successful answer time to come back, yet is far too short for the countdown to
        // leave 60.
        QTest::qWait(30);
        QCOMPARE(w.screen->countdown(), countdown);
        QCOMPARE(w.screen->sendCodeButton()->isVisible(), countdown == 0);
        QCOMPARE(w.screen->netError(), net);
        if (error.isEmpty()) {
            QVERIFY(!w.screen->error());
            // The typed number is trimmed and gets the country prefix: " 13800000000 " goes out as
            // "+8613800000000".
            QCOMPARE(w.f.server.last().jsonObject().value("mobile").toString(), QStringLiteral("+8613800000000"));
            QCOMPARE(w.screen->findChild<QLabel *>("loginCountdown")->text(), QStringLiteral("60s"));
        } else if (net) {
            QVERIFY(w.errorShown().startsWith(error));
            // A longer text than the prefix shows that the cause was really added after the colon.
            QVERIFY(w.errorShown().size() > error.size());
        } else {
            QCOMPARE(w.errorShown(), error);
        }
    }

    void smsCodeNeedsAPhone()
    {
        LoginWindow w;
        // No answer is scripted because the empty phone stops the call first. The countdown must
        // not start, or the user would wait for a code that was never asked for.
        await(w.screen->_sendCode());
        QCOMPARE(w.errorShown(), QStringLiteral("请先输入手机号"));
        QCOMPARE(w.screen->countdown(), 0);
        QCOMPARE(w.f.server.count(), 0);
    }

    void whileBusyTabsAndEnterDoNothing()
    {
        LoginWindow w;
        auto pending = std::make_shared<DeferredAnswer>();
        // The held answer keeps the screen busy for as long as the test needs.
        w.f.server.on("PUT", kRegister, Answer::later(pending));
        w.screen->phoneField()->setText(QStringLiteral("13800000000"));
        w.screen->codeField()->setText(QStringLiteral("123456"));
        w.screen->setAgreed(true);
        w.tap(w.screen->submitButton());
        // Waiting for the request makes sure that the login is really under way before the other
        // taps are tried.
        QVERIFY(w.f.server.waitForRequests(1));
        QVERIFY(w.screen->busy());
        w.tap(w.screen->tab(1));
        w.tap(w.screen->tab(2));
        // Tab 1 would have cleared code mode and tab 2 would have set QR mode; both unchanged
        // means that both taps were ignored.
        QVERIFY(w.screen->codeMode());
        QVERIFY(!w.screen->qrMode());
        QTest::keyClick(w.screen->phoneField(), Qt::Key_Return);
        w.tap(w.screen->submitButton());
        // The fields and the box stay usable.
        w.tap(w.screen->privacyBox());
        QVERIFY(!w.screen->agreed());
        // The agreement was withdrawn meanwhile, but it is checked only on sending, so the answer
        // is still handled and its message shown.
        pending->complete(refusedAnswer(QStringLiteral("BAD_CODE"), QStringLiteral("验证码不对")));
        QTRY_VERIFY(!w.screen->busy());
        // Counted after the answer, so a second request from Enter or the button would have had
        // time to arrive.
        QCOMPARE(w.f.server.count(kRegister), 1);
        QCOMPARE(w.errorShown(), QStringLiteral("验证码不对"));
    }

    void tabsAndAgreement()
    {
        LoginWindow w;
        QVERIFY(w.screen->codeMode());
        w.screen->phoneField()->setText(QStringLiteral("138"));
        w.screen->codeField()->setText(QStringLiteral("123456"));
        w.tap(w.screen->tab(1));
        QVERIFY(!w.screen->codeMode());
        // Leaving a tab empties its secret field, while the phone is shared by both tabs and
        // stays.
        QVERIFY(w.screen->codeField()->text().isEmpty());
        w.screen->passwordField()->setText(QStringLiteral("secret1"));
        w.tap(w.screen->tab(0));
        QVERIFY(w.screen->passwordField()->text().isEmpty());
        QCOMPARE(w.screen->phoneField()->text(), QStringLiteral("138"));

        // Ticking clears any message; unticking leaves it.
        await(w.screen->_submit());
        // The phone "138" passes, as it only has to be non-empty. The code was emptied by the tab
        // change and the box is unticked, so this also shows that the secret is checked before the
        // agreement.
        QCOMPARE(w.errorShown(), QStringLiteral("请输入 6 位验证码"));
        w.tap(w.screen->privacyBox());
        QVERIFY(!w.screen->error());
        await(w.screen->_submit());
        w.tap(w.screen->privacyBox());
        QCOMPARE(w.errorShown(), QStringLiteral("请输入 6 位验证码"));

        // The QR tab keeps the mode; another tab sets the mode it names.
        w.tap(w.screen->tab(2));
        QVERIFY(w.screen->qrMode());
        // QR mode and code mode are separate flags. The screen came from tab 0, so code mode is
        // still set underneath.
        QVERIFY(w.screen->codeMode());
        // The pane exists only while the QR tab is chosen; after the next tab change qrPane() is
        // null again.
        QVERIFY(w.screen->qrPane());
        QVERIFY(!w.screen->error());
        QVERIFY(!w.screen->phoneField()->isVisible());
        w.tap(w.screen->tab(1));
        QVERIFY(!w.screen->qrMode());
        QVERIFY(!w.screen->codeMode());
        QVERIFY(!w.screen->qrPane());
    }

    // At every window size the form, 360 px wide, stands centred in its area; from 1100 px the
    // welcome pane takes 46 parts of 100 and its column, up to 520 px, is centred in it; the
    // tabs are a centred row 24 px apart.
    void placesAtEverySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("narrow") << QSize(900, 640);
        // Exactly at the limit, where the welcome pane is at its narrowest.
        QTest::newRow("just wide") << QSize(1100, 800);
        QTest::newRow("wide") << QSize(1600, 1000);
        QTest::newRow("very wide") << QSize(2600, 1500);
    }
    void placesAtEverySize()
    {
        QFETCH(QSize, size);
        LoginWindow w(size);
        // Delivers the pending layout requests, so that the rectangles read below are final.
        QCoreApplication::sendPostedEvents();
        auto rectIn = [&](const QWidget *c) { return QRect(c->mapTo(w.screen, QPoint(0, 0)), c->size()); };
        // Compares the margins on opposite sides. One pixel of difference is allowed, as an odd
        // remainder can't be halved. At 900 px the 360-px form runs from 270 to 629, with 270 px
        // free on each side.
        auto centred = [](const QRect &inner, const QRect &outer) {
            return qAbs((inner.left() - outer.left()) - (outer.right() - inner.right())) <= 1 &&
                   qAbs((inner.top() - outer.top()) - (outer.bottom() - inner.bottom())) <= 1;
        };
        const QRect area = rectIn(w.screen->findChild<QWidget *>("loginFormArea"));
        const QRect form = rectIn(w.screen->findChild<QWidget *>("loginForm"));
        QCOMPARE(form.width(), 360);
        QVERIFY2(centred(form, area), qPrintable(QStringLiteral("form at %1,%2 %3×%4 in %5,%6 %7×%8")
                                                     .arg(form.x()).arg(form.y()).arg(form.width()).arg(form.height())
                                                     .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
        const QRect t0 = rectIn(w.screen->findChild<QWidget *>("loginTab0"));
        const QRect t1 = rectIn(w.screen->findChild<QWidget *>("loginTab1"));
        const QRect t2 = rectIn(w.screen->findChild<QWidget *>("loginTab2"));
        // QRect::right() is the last pixel inside, hence the extra 1: a tab covering 0 to 49 and
        // the next starting at 74 are 74 - 49 - 1 = 24 px apart.
        QCOMPARE(t1.left() - t0.right() - 1, 24);
        QCOMPARE(t2.left() - t1.right() - 1, 24);
        QVERIFY(qAbs((t0.left() - form.left()) - (form.right() - t2.right())) <= 1);
        QWidget *welcome = w.screen->findChild<QWidget *>("loginWelcome");
        // Below the limit the form area has the whole width, and there is no pane to measure.
        if (size.width() < 1100) {
            QCOMPARE(area.width(), size.width());
            return;
        }
        const QRect pane = rectIn(welcome);
        // 1100 px gives a pane of 506, 1600 gives 736 and 2600 gives 1196; a pixel is allowed for
        // rounding.
        QVERIFY(qAbs(pane.width() - size.width() * 46 / 100) <= 1);
        QCOMPARE(area.left(), pane.right() + 1);
        const QRect column = rectIn(welcome->findChild<QWidget *>("loginWelcomeColumn"));
        // The column keeps 80 px of the pane free until it reaches its limit: 506 - 80 = 426 at
        // 1100 px, but 520 at 1600, where 656 would be free.
        QCOMPARE(column.width(), std::min(520, pane.width() - 80));
        QVERIFY(centred(column, pane));
    }

    void welcomePaneFromElevenHundred()
    {
        LoginWindow w(QSize(1099, 800));
        QVERIFY(!w.screen->wide());
        QVERIFY(!w.screen->findChild<QWidget *>("loginWelcome")->isVisible());
        // Resized in place, so the change in a living screen is covered and not just the choice
        // made when it is built. The new state has to hold as soon as resize() returns.
        w.screen->resize(1100, 800);
        QVERIFY(w.screen->wide());
        QVERIFY(w.screen->findChild<QWidget *>("loginWelcome")->isVisible());
    }

    // The screen covers its window with opaque colour, so a paint of the window is the screen's
    // alone: the window below it (the root view, in the program) gets no paint of its own, at
    // the first paint or later, in either mode; and what shows is the page colour, the welcome
    // pane's surface, and its hairline, not what an unpainted window holds.
    void theWindowBelowIsNotPainted()
    {
        for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
            // Set before the screen is built, so that it starts out in this mode's colours.
            AT::applyMode(mode);
            BackendFixture f;
            WorkbenchController controller;
            // Declared after the controller, so the window and the screen it owns are destroyed
            // while the controller still exists.
            QWidget window;
            window.resize(1440, 900);
            auto *screen = new LoginScreen(controller, &window);
            screen->resize(window.size());
            int windowPaints = 0;
            int screenPaints = 0;
            EventCounter below(QEvent::Paint, &windowPaints);
            EventCounter above(QEvent::Paint, &screenPaints);
            // The filters must be in place before show(), or the first paint would go uncounted.
            window.installEventFilter(&below);
            screen->installEventFilter(&above);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTRY_VERIFY(screenPaints > 0);
            // Asks the window itself for a repaint. Waiting for the screen's second paint proves
            // that a repaint took place, without which the 0 below would mean little.
            window.update();
            QTRY_VERIFY(screenPaints > 1);
            // Checked before grab(), which renders the window by itself and could add paints of
            // its own.
            QCOMPARE(windowPaints, 0);

            const QImage shot = window.grab().toImage();
            const QWidget *welcome = screen->findChild<QWidget *>(QStringLiteral("loginWelcome"));
            QVERIFY(welcome && welcome->isVisible());
            // Both samples lie close to an edge, away from the content: the top of the pane, then
            // the window's lower right corner.
            QCOMPARE(QColor(shot.pixel(welcome->width() / 2, 10)), AT::surface);
            QCOMPARE(QColor(shot.pixel(window.width() - 10, window.height() - 10)), AT::bg);
            // The hairline is translucent, so the expected colour is mixed by hand: each channel
            // is surface × (1 - a) + hairline × a. With a = 0.1, a surface of 0.2 and a hairline
            // of 1.0 give 0.28.
            QColor rule = AT::surface;
            const QColor hairline = AT::hairline;
            const qreal a = hairline.alphaF();
            rule.setRgbF(rule.redF() * (1 - a) + hairline.redF() * a, rule.greenF() * (1 - a) + hairline.greenF() * a,
                         rule.blueF() * (1 - a) + hairline.blueF() * a);
            // The rule is the last pixel column inside the pane, at its right edge.
            const QColor drawn = shot.pixel(welcome->width() - 1, 10);
            QVERIFY2(qAbs(drawn.red() - rule.red()) <= 1 && qAbs(drawn.green() - rule.green()) <= 1 &&
                         qAbs(drawn.blue() - rule.blue()) <= 1,
                     qPrintable(drawn.name() + QStringLiteral(" for ") + rule.name()));
        }
    }

    // Pictures in <build>/screenshots/login/, each read for what it shows: the submit button 46 px
    // high across the form, the privacy box 16 × 16 px 16 px under it (and 1 px down), a field's
    // text after its glyph and gap (it stood 2 px further in, Qt's line edit's own); the error
    // 12 px under the field, the proxy hint indented 20 px; the recovery dialog 380 px wide in
    // the window's middle, its title 24 px in; the 216-px code box and the fine print under it
    // centred in the form.
    void screenshots()
    {
        const QString dir = screenshotDir(QStringLiteral("login"));
        auto rectIn = [](const QWidget *c, const QWidget *root) { return QRect(c->mapTo(root, QPoint(0, 0)), c->size()); };
        for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
            AT::applyMode(mode);
            {
                // Each picture has its own block, so one window and its server are gone before the
                // next are made.
                LoginWindow w(QSize(1440, 900));
                w.screen->phoneField()->setText(QStringLiteral("13800000000"));
                w.screen->setAgreed(true);
                QCoreApplication::processEvents();
                QVERIFY(w.window.grab().save(dir + QStringLiteral("/login_wide_") + mode + ".png"));
                const QRect form = rectIn(w.screen->findChild<QWidget *>("loginForm"), &w.window);
                const QRect submit = rectIn(w.screen->submitButton(), &w.window);
                QCOMPARE(submit.height(), 46);
                QCOMPARE(submit.left(), form.left());
                QCOMPARE(submit.width(), form.width());
                const QRect box = rectIn(w.screen->privacyBox(), &w.window);
                QCOMPARE(box.size(), QSize(16, 16));
                QCOMPARE(box.left(), form.left());
                QCOMPARE(box.top() - submit.bottom() - 1, 16 + 1);
                // The typed number begins 40 px into its field: 16 px, the 16-px glyph, 8 px.
                const mewstead::test::Drawn shot(&w.window);
                // The place where the text was really drawn, which a widget's rectangle can't
                // tell; a null rectangle means that it was not found.
                const QRectF typed = shot.placeOf(u"13800000000");
                // The line edit sits inside a frame that also holds the glyph, so distances are
                // taken from the parent.
                const QRect field = rectIn(w.screen->phoneField()->parentWidget(), &w.window);
                QVERIFY2(!typed.isNull() && qAbs(typed.left() - field.left() - 40) <= 1,
                         qPrintable(QString::number(typed.left() - field.left())));
            }
            {
                LoginWindow w(QSize(900, 760));
                // With the server stopped the login fails as a network error, the one case that
                // shows the proxy hint.
                w.f.server.stop();
                w.submitPassword();
                QCoreApplication::processEvents();
                const mewstead::test::Drawn shot(&w.window);
                QVERIFY(shot.save(dir + QStringLiteral("/login_narrow_error_") + mode + ".png"));
                QVERIFY(w.screen->netError());
                const QRect form = rectIn(w.screen->findChild<QWidget *>("loginForm"), &w.window);
                const QRectF hint = shot.placeOf(u"若你开着代理或加速器,先关掉再试一次。");
                QVERIFY2(!hint.isNull() && qAbs(hint.left() - form.left() - 20) <= 1,
                         qPrintable(QString::number(hint.left() - form.left())));
                // Searching for the screen's own current text keeps this independent of the
                // wording of the network error.
                const QRectF error = shot.placeOf(*w.screen->error());
                const QRect field = rectIn(w.screen->passwordField()->parentWidget(), &w.window);
                // The text may begin 20 to 22 px from the form's edge, the slack being for the
                // space a letter has before its ink.
                QVERIFY2(!error.isNull() && error.left() - form.left() >= 14 + 6 && error.left() - form.left() <= 14 + 6 + 2,
                         qPrintable(QString::number(error.left() - form.left())));
                // Measured from the field's frame to the drawn text, which may start up to 3 px
                // below the 12-px gap.
                QVERIFY2(error.top() - field.bottom() - 1 >= 12 && error.top() - field.bottom() - 1 <= 15,
                         qPrintable(QString::number(error.top() - field.bottom() - 1)));
            }
            {
                LoginWindow w(QSize(900, 760));
                AccountRecoveryDialog *d = showAccountRecoveryDialog(
                    w.screen, RecoveryRequest{QStringLiteral("139"), QString(), 12});
                QVERIFY(d);
                // Too short on purpose, so that the picture includes the dialog's error; the check
                // is local and needs no scripted answer.
                d->newPassword()->setText(QStringLiteral("abcd"));
                await(d->_recover());
                QCoreApplication::processEvents();
                const mewstead::test::Drawn shot(&w.window);
                QVERIFY(shot.save(dir + QStringLiteral("/recovery_") + mode + ".png"));
                const QRect dialog = rectIn(d, &w.window);
                QCOMPARE(dialog.width(), 380);
                QVERIFY(qAbs(dialog.center().x() - w.window.rect().center().x()) <= 1);
                QVERIFY(qAbs(dialog.center().y() - w.window.rect().center().y()) <= 1);
                const QRectF title = shot.placeOf(u"账户已注销");
                QVERIFY2(qAbs(title.left() - dialog.left() - 24) <= 1, qPrintable(QString::number(title.left() - dialog.left())));
            }
            {
                LoginWindow w(QSize(1440, 900));
                // Scripted before the tab is chosen, since choosing it starts the session. The
                // star stands for the session id in the path, and "pending" on each poll holds the
                // pane in its waiting phase.
                w.f.server.on("POST", QStringLiteral("/api/qr-login/session"),
                              Answer::json(QJsonObject{{"id", "s1"}, {"secret", "x"}, {"qr", "mewstead://qr-login?id=s1"}}));
                w.f.server.on("GET", QStringLiteral("/api/qr-login/session/*"),
                              Answer::json(QJsonObject{{"status", "pending"}}));
                w.screen->selectTab(2);
                QTRY_COMPARE(w.screen->qrPane()->session().phase, QrPhase::waiting);
                QCoreApplication::processEvents();
                const mewstead::test::Drawn shot(&w.window);
                QVERIFY(shot.save(dir + QStringLiteral("/login_qr_") + mode + ".png"));
                const QRect form = rectIn(w.screen->findChild<QWidget *>("loginForm"), &w.window);
                const QRect code = rectIn(w.screen->qrPane()->codeBox(), &w.window);
                QCOMPARE(code.size(), QSize(216, 216));
                QVERIFY(qAbs(code.center().x() - form.center().x()) <= 1);
                const QRectF caption = shot.placeOf(u"二维码 2 分钟有效");
                QVERIFY(!caption.isNull());
                QVERIFY(qAbs(caption.center().x() - form.center().x()) <= 1);
            }
        }
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so its generated .moc has to be included after
// the definition.
MEWSTEAD_TEST(TestLoginScreen)
#include "test_login_screen.moc"
