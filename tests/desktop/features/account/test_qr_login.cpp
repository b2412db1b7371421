/*
 * Tests login by QR code on two levels: QrLoginSession alone, fed with JSON, and the login window
 * against a loopback server. In the window, selecting tab 2 posts a create request, whose id and
 * secret then go into repeated status requests. The session's apply() turns a status answer into a
 * phase and says whether polling goes on; a confirmed one carries the token that logs the user in.
 * Server answers must be registered before selectTab(2), since that call starts the requests.
 */
#include "desktop/features/account/qr_login.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/features/account/login_window.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mewstead::test;

namespace {
const QString kCreate = QStringLiteral("/api/qr-login/session");
// The star stands for the session id, so one registered answer serves the polls of whichever
// session the test creates.
const QString kStatusPrefix = QStringLiteral("/api/qr-login/session/*");
// A text that occurs nowhere else, so finding it in a log line or an analytics event proves a
// leak.
const QString kSecret = QStringLiteral("s3cr3t-do-not-log");

// The id and the code's text are independent: a test can change one to tell two sessions apart, or
// to put an odd text into the code.
Answer created(const QString &id = QStringLiteral("abc"), const QString &qr = QStringLiteral("mewstead://qr-login?id=abc"))
{
    return Answer::json(QJsonObject{{"id", id}, {"secret", kSecret}, {"qr", qr}});
}

Answer status(const QString &s)
{
    return Answer::json(QJsonObject{{"status", s}});
}

// The slash at the end of the prefix keeps the create request out: one POST to the bare session
// path and three status requests count as 3.
int statusPolls(const LoopbackServer &server)
{
    int n = 0;
    for (const RecordedRequest &r : server.requests())
        if (r.path.startsWith(QLatin1String("/api/qr-login/session/")))
            ++n;
    return n;
}

// Messages that reach Qt's log while a test runs.
QStringList &logged()
{
    // A Qt message handler is a plain function and can capture nothing, so the lines it collects
    // live in a static that both it and the test can reach.
    static QStringList lines;
    return lines;
}
// Does not pass the message on, so nothing reaches the usual log output while this handler is
// installed.
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    logged() << msg;
}
} // namespace

class TestQrLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void apply_data()
    {
        // One row is one status answer with the phase and message it must lead to; `keepPolling`
        // is the expected return value of apply(). Only "pending" and "scanned" keep the polling
        // alive, every other row ends it.
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("keepPolling");
        QTest::newRow("pending") << QJsonObject{{"status", "pending"}} << int(QrPhase::waiting) << "" << true;
        QTest::newRow("scanned") << QJsonObject{{"status", "scanned"}} << int(QrPhase::scanned) << "" << true;
        QTest::newRow("confirmed")
            << QJsonObject{{"status", "confirmed"}, {"access_token", "t"}} << int(QrPhase::done) << "" << false;
        // A confirmation is worth nothing without a token, so it must end in an error and not in
        // done, where the token is read.
        QTest::newRow("confirmed without token") << QJsonObject{{"status", "confirmed"}} << int(QrPhase::error)
                                                 << "扫码已确认,但没有收到登录凭证,请重试" << false;
        QTest::newRow("expired") << QJsonObject{{"status", "expired"}} << int(QrPhase::stale) << "二维码已过期" << false;
        QTest::newRow("cancelled") << QJsonObject{{"status", "cancelled"}} << int(QrPhase::stale) << "已在手机上取消" << false;
        QTest::newRow("consumed") << QJsonObject{{"status", "consumed"}} << int(QrPhase::stale) << "这个码已经用过了" << false;
        // The status is compared with its case: "CONFIRMED" is unknown, and the message quotes it
        // as it came.
        QTest::newRow("capitals") << QJsonObject{{"status", "CONFIRMED"}} << int(QrPhase::error) << "未知状态:CONFIRMED"
                                  << false;
        // A status that is not a text is still shown: 3 gives "未知状态:3", while an absent one leaves
        // nothing after the colon.
        QTest::newRow("a number") << QJsonObject{{"status", 3}} << int(QrPhase::error) << "未知状态:3" << false;
        QTest::newRow("no status") << QJsonObject{} << int(QrPhase::error) << "未知状态:" << false;
    }
    void apply()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, phase);
        QFETCH(QString, message);
        QFETCH(bool, keepPolling);
        QrLoginSession s;
        s.phase = QrPhase::waiting;
        QCOMPARE(s.apply(answer), keepPolling);
        QCOMPARE(int(s.phase), phase);
        // value_or makes no message and an empty message equal, so rows that expect "" accept
        // both.
        QCOMPARE(s.message.value_or(QString()), message);
        if (phase == int(QrPhase::done)) {
            QCOMPARE(*s.accessToken, QStringLiteral("t"));
            // The row has no token_type, so this is the default.
            QCOMPARE(s.tokenType, QStringLiteral("Bearer"));
        }
    }

    void eachStatusChangeIsRecordedOnce()
    {
        // Takes away what earlier tests recorded, so the exact comparison at the end sees this
        // session's events only.
        Analytics::takeRecorded();
        QrLoginSession s;
        // The second "pending" changes nothing and must not be recorded: three calls leave two
        // events.
        s.apply(QJsonObject{{"status", "pending"}});
        s.apply(QJsonObject{{"status", "pending"}});
        s.apply(QJsonObject{{"status", "scanned"}});
        QStringList phases;
        for (const AnalyticsEvent &e : Analytics::takeRecorded())
            if (e.name == QLatin1String("desk.login.qr"))
                phases << metaValue(e, "phase").toString();
        QCOMPARE(phases, QStringList({"pending", "scanned"}));
    }

    void deviceName_data()
    {
        QTest::addColumn<QVariant>("host");
        QTest::addColumn<QString>("name");
        // The ".local" at the end goes and hyphens become spaces. The next row shows that ".local"
        // inside a name stays.
        QTest::newRow("mac style") << QVariant("Lins-MacBook-Pro.local") << "Lins MacBook Pro";
        QTest::newRow("local inside") << QVariant("a.local.b") << "a.local.b";
        // A host name that says nothing names the system the computer runs.
#if defined(Q_OS_WIN)
        const QString unnamed = QStringLiteral("Windows 电脑");
#elif defined(Q_OS_MACOS)
        const QString unnamed = QStringLiteral("Mac 电脑");
#else
        const QString unnamed = QStringLiteral("Linux 电脑");
#endif
        QTest::newRow("empty") << QVariant("") << unnamed;
        // Without the suffix only hyphens are left, which as spaces make no name, so the system's
        // name is used.
        QTest::newRow("only hyphens") << QVariant("--.local") << unnamed;
        // An invalid QVariant stands for a host name that could not be read, as opposed to the
        // valid but empty text two rows above.
        QTest::newRow("unreadable") << QVariant() << unnamed;
    }
    void deviceName()
    {
        QFETCH(QVariant, host);
        QFETCH(QString, name);
        // Keeps "no host name" (nullopt) apart from "an empty host name"; the data rows expect the
        // same result for both.
        const std::optional<QString> h = host.isValid() ? std::optional<QString>(host.toString()) : std::nullopt;
        QCOMPARE(QrLoginSession::deviceNameFrom(h), name);
    }

    void confirmedLogsInOnce()
    {
        LoginWindow w;
        w.f.server.on("POST", kCreate, created());
        // Answers given out in turn, one a poll, so the session goes through waiting and scanned
        // before it is done.
        w.f.server.queue("GET", kStatusPrefix,
                         {status("pending"), status("scanned"),
                          Answer::json(QJsonObject{{"status", "confirmed"}, {"access_token", "qrtok"}, {"token_type", "JWT"}})});
        w.f.server.on("GET", QStringLiteral("/api/admin/user"),
                      Answer::json(QJsonObject{{"data", QJsonObject{{"id", 7}, {"role", "owner"}}}}));
        w.screen->selectTab(2);
        QrLoginPane *pane = w.screen->qrPane();
        QVERIFY(pane);
        QTRY_VERIFY(w.controller.loggedIn());
        QCOMPARE(pane->session().phase, QrPhase::done);
        QVERIFY(!pane->pollTimerActive());
        // The stored token is the type and the token joined by a space. The server's "JWT" takes
        // the place of the default type.
        QCOMPARE(StorageService::getToken().value_or(QString()), QStringLiteral("JWT qrtok"));
        // Signed in comes before the user is read; the screen is busy until that is done too.
        QTRY_VERIFY(!w.screen->busy());
        QTest::qWait(100); // no poll after the confirmation
        // One poll for each queued answer. A fourth would mean that the timer survived the
        // confirmation.
        QCOMPARE(statusPolls(w.f.server), 3);
        QCOMPARE(w.f.server.count(QStringLiteral("/api/admin/user")), 1);
        const RecordedRequest create = w.f.server.requestsTo(kCreate).first();
        // Expected on whatever system the test runs, unlike the device name, which depends on the
        // host and is only checked for not being empty.
        QCOMPARE(create.jsonObject().value("platform").toString(), QStringLiteral("windows"));
        QVERIFY(!create.jsonObject().value("device").toString().isEmpty());
        const RecordedRequest poll = w.f.server.requestsTo(QStringLiteral("/api/qr-login/session/abc")).first();
        // The secret travels in the query of the status request, which is why the address of a
        // poll must stay out of the logs.
        QCOMPARE(poll.queryValue("secret"), kSecret);
        QVERIFY(!w.screen->error());
    }

    // A token that cannot be used ends in a message under the pane; the pane offers no refresh in done.
    void unusableTokenFailsBelowThePane()
    {
        LoginWindow w;
        w.f.server.on("POST", kCreate, created());
        // A line break in the token would end the HTTP header that carries it and begin another
        // one, so such a token must not log anyone in.
        w.f.server.on("GET", kStatusPrefix,
                      Answer::json(QJsonObject{{"status", "confirmed"}, {"access_token", "bad\r\nX-Evil: 1"}}));
        w.screen->selectTab(2);
        QTRY_VERIFY(w.screen->error().has_value());
        QCOMPARE(w.errorShown(), QStringLiteral("登录失败"));
        QVERIFY(!w.controller.loggedIn());
        QVERIFY(!w.screen->busy());
        QrLoginPane *pane = w.screen->qrPane();
        // The session did its part and stays in done; the login fails later, when the token is put
        // to use. That is why the message belongs to the screen and not to the pane.
        QCOMPARE(pane->session().phase, QrPhase::done);
        QVERIFY(!pane->refreshButton()->isVisible());
        QVERIFY(w.screen->findChild<QWidget *>("loginError")->isVisible());
        // Other failures may be recorded too, so one event with the method "qr" is enough.
        bool failed = false;
        for (const AnalyticsEvent &e : w.events(QStringLiteral("desk.login.fail")))
            failed = failed || metaValue(e, "method").toString() == QLatin1String("qr");
        QVERIFY(failed);
    }

    void sessionWithoutCodeStillPolls()
    {
        LoginWindow w;
        // The answer has an id and a secret but no text for the code. Polling needs only the first
        // two, so the session waits as usual.
        w.f.server.on("POST", kCreate, Answer::json(QJsonObject{{"id", "abc"}, {"secret", kSecret}}));
        w.f.server.on("GET", kStatusPrefix, status("pending"));
        w.screen->selectTab(2);
        // Two polls rather than one show that the first answer did not end the polling.
        QTRY_VERIFY(statusPolls(w.f.server) >= 2);
        QCOMPARE(w.screen->qrPane()->session().phase, QrPhase::waiting);
        QCOMPARE(w.screen->qrPane()->caption(), QStringLiteral("打开栖爪工坊 App,点首页右上角「扫一扫」"));
    }

    void unknownStatusStopsPolling()
    {
        LoginWindow w;
        w.f.server.on("POST", kCreate, created());
        w.f.server.on("GET", kStatusPrefix, status("weird"));
        w.screen->selectTab(2);
        QrLoginPane *pane = w.screen->qrPane();
        QTRY_COMPARE(pane->session().phase, QrPhase::error);
        QCOMPARE(*pane->session().message, QStringLiteral("未知状态:weird"));
        // The caption gives general advice while the session's message names the exact status.
        QCOMPARE(pane->caption(), QStringLiteral("网络不太对,点「刷新二维码」重试"));
        QVERIFY(!pane->pollTimerActive());
        // Time for about five more polls, at the 20 ms period that ten periods in 200 ms imply;
        // the count must stay at 1.
        QTest::qWait(100);
        QCOMPARE(statusPolls(w.f.server), 1);
        QVERIFY(!w.controller.loggedIn());
    }

    void expiredOffersARefresh()
    {
        LoginWindow w;
        // The first session is "abc", the one made by the refresh is "def". Each has a status
        // answer of its own, so the phase shows which of them is being polled.
        w.f.server.queue("POST", kCreate, {created(), created(QStringLiteral("def"), QStringLiteral("second"))});
        w.f.server.on("GET", QStringLiteral("/api/qr-login/session/abc"), status("expired"));
        w.f.server.on("GET", QStringLiteral("/api/qr-login/session/def"), status("pending"));
        w.screen->selectTab(2);
        QrLoginPane *pane = w.screen->qrPane();
        QTRY_COMPARE(pane->session().phase, QrPhase::stale);
        QCOMPARE(pane->caption(), QStringLiteral("点「刷新二维码」再扫一次"));
        QCOMPARE(pane->findChild<QLabel *>("qrMessage")->text(), QStringLiteral("二维码已过期"));
        QVERIFY(pane->refreshButton()->isVisible());
        w.tap(pane->refreshButton());
        // The spinner shows over the old code until the new session answers.
        QCOMPARE(pane->session().phase, QrPhase::loading);
        QCOMPARE(pane->session().qr, QStringLiteral("mewstead://qr-login?id=abc"));
        QTRY_COMPARE(pane->session().id, QStringLiteral("def"));
        QCOMPARE(pane->session().qr, QStringLiteral("second"));
        // Polling has moved to the new id; going on with the old one would bring "expired" back.
        QTRY_VERIFY(w.f.server.count(QStringLiteral("/api/qr-login/session/def")) >= 1);
        QCOMPARE(pane->session().phase, QrPhase::waiting);
    }

    void createFailures_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("phase");
        // `prefix` is only the start of the message, as the text after it may depend on how the
        // request failed; `phase` is the name under which analytics records the failure.
        QTest::newRow("request fails") << false << "拿不到二维码:" << "create_fail";
        QTest::newRow("no id") << true << "没有拿到登录会话,请重试" << "create_empty";
    }
    void createFailures()
    {
        QFETCH(bool, empty);
        QFETCH(QString, prefix);
        QFETCH(QString, phase);
        LoginWindow w;
        // The first kind of failure is a 503 answer, the second a successful answer that lacks the
        // id.
        w.f.server.on("POST", kCreate,
                      empty ? Answer::json(QJsonObject{{"qr", "x"}}) : Answer::json(QJsonObject{{"message", "忙"}}, 503));
        w.screen->selectTab(2);
        QrLoginPane *pane = w.screen->qrPane();
        QTRY_COMPARE(pane->session().phase, QrPhase::error);
        QVERIFY(pane->session().message->startsWith(prefix));
        QVERIFY(!pane->pollTimerActive());
        bool seen = false;
        for (const AnalyticsEvent &e : w.events(QStringLiteral("desk.login.qr")))
            seen = seen || metaValue(e, "phase").toString() == phase;
        QVERIFY(seen);
    }

    void slowAnswerIsNotOverlapped()
    {
        LoginWindow w;
        // Shared between the test and the server: the server holds the request open until the test
        // calls complete().
        auto slow = std::make_shared<DeferredAnswer>();
        w.f.server.on("POST", kCreate, created());
        w.f.server.queue("GET", kStatusPrefix, {Answer::later(slow), status("pending")});
        w.screen->selectTab(2);
        // From here on the first poll is known to have reached the server, so the wait below
        // measures a request that is really open.
        QTRY_VERIFY(slow->isAttached());
        QTest::qWait(200); // ten poll periods
        QCOMPARE(statusPolls(w.f.server), 1);
        // True while a request is under way. The periods that pass meanwhile must be skipped, not
        // saved up or sent in parallel.
        QVERIFY(w.screen->qrPane()->polling());
        slow->complete(status("pending"));
        QTRY_VERIFY(statusPolls(w.f.server) >= 2);
    }

    void failedPollIsDroppedWithoutItsSecret()
    {
        LoginWindow w;
        w.f.server.on("POST", kCreate, created());
        // The first poll fails with 500 and the second succeeds. Reaching "scanned" shows that a
        // single failure neither stops the polling nor puts the session into error.
        w.f.server.queue("GET", kStatusPrefix, {Answer::status(500), status("scanned")});
        // The list is shared by the whole program and may hold lines from an earlier use.
        logged().clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        w.screen->selectTab(2);
        QTRY_COMPARE(w.screen->qrPane()->session().phase, QrPhase::scanned);
        qInstallMessageHandler(previous);
        for (const QString &line : logged())
            QVERIFY2(!line.contains(kSecret), qPrintable(line));
        for (const AnalyticsEvent &e : Analytics::takeRecorded()) {
            // Looks through every value of every event, whatever its key, because the secret could
            // hide in a longer text such as an address.
            for (const auto &[k, v] : e.meta)
                QVERIFY(!v.toVariant().toString().contains(kSecret));
        }
    }

    void leavingTheTabStopsPolling()
    {
        LoginWindow w;
        w.f.server.on("POST", kCreate, created());
        w.f.server.on("GET", kStatusPrefix, status("pending"));
        w.screen->selectTab(2);
        QTRY_VERIFY(statusPolls(w.f.server) >= 1);
        w.tap(w.screen->tab(0));
        QVERIFY(!w.screen->qrPane());
        // A poll sent just before the tab changed may still arrive. This pause lets it land before
        // the count is taken, so that only new polls can break the comparison.
        QTest::qWait(20);
        const int polls = statusPolls(w.f.server);
        QTest::qWait(150);
        QCOMPARE(statusPolls(w.f.server), polls);
    }

    void theCodeOnScreenReadsBack_data()
    {
        QTest::addColumn<QString>("qr");
        QTest::newRow("ascii") << u"mewstead://qr-login?id=8f2c1a&v=1"_qs;
        // Text beyond ASCII shows whether the code's bytes are written in an encoding that a
        // reader turns back into the same characters.
        QTest::newRow("beyond ascii") << u"mewstead://qr-login?id=8f2c1a&shop=栖爪猫舍"_qs;
    }
    void theCodeOnScreenReadsBack()
    {
        // Reading the code back needs an outside program. Without it the test is skipped, not
        // failed, and no window is opened.
        const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbar.isEmpty())
            QSKIP("zbarimg is not installed (Debian's zbar-tools)");
        QFETCH(QString, qr);
        LoginWindow w;
        w.f.server.on("POST", kCreate, created(QStringLiteral("8f2c1a"), qr));
        w.f.server.on("GET", kStatusPrefix, status("pending"));
        w.screen->selectTab(2);
        QTRY_COMPARE(w.screen->qrPane()->session().phase, QrPhase::waiting);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("qr.png"));
        // The reader gets the code box alone. The picture of the whole pane is saved for people to
        // look at, and whether that succeeds is not checked.
        QVERIFY(w.screen->qrPane()->codeBox()->grab().save(file));
        w.screen->qrPane()->grab().save(screenshotDir(QStringLiteral("login")) +
                                        QStringLiteral("/qr_pane.png"));
        QProcess p;
        // With --raw the reader prints the bare text without the kind of code in front; the line
        // break it adds is trimmed before the comparison.
        p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), qr);
    }

    // A text no code of the box's size can hold: the box says so instead of a code no one reads.
    void aTextPastTheCodeSaysSo()
    {
        LoginWindow w;
        // Lower-case letters need a byte each, and the largest QR code holds 2,953 bytes, so 4,000
        // of them fit in no version.
        w.f.server.on("POST", kCreate, created(QStringLiteral("abc"), QString(4000, u'x')));
        w.f.server.on("GET", kStatusPrefix, status("pending"));
        w.screen->selectTab(2);
        // A text that cannot be drawn is no failure of the session: it still waits, and only the
        // box reports the problem.
        QTRY_COMPARE(w.screen->qrPane()->session().phase, QrPhase::waiting);
        auto *why = w.screen->qrPane()->codeBox()->findChild<QLabel *>(QStringLiteral("qrFailure"));
        QVERIFY(why);
        QVERIFY(why->isVisible());
        QVERIFY(!why->text().isEmpty());
    }
};

MEWSTEAD_TEST(TestQrLogin)
#include "test_qr_login.moc"
