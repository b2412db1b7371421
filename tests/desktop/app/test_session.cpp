/*
 * Drives the login, user and merchant calls of Backend against a scripted server and checks three
 * sides of each exchange: the request that went out, the value or error that came back, and what
 * storage holds afterwards. A test first builds a BackendFixture, then seeds storage and registers
 * answers, and then awaits the call. Answers given with on stand for repeated requests, while
 * those given with queue are used up in the order listed, so the order of the awaits in such a
 * test matters. Token, merchant id and user info are reached through static calls, which is how a
 * login in one line shows up in a storage check in the next.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/theme/rilo.h"
#include "shared/core/net/api_client.h"
#include "shared/core/platform/secret_store.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QJsonArray>
#include <QMap>
#include <QTest>

using namespace mewstead::test;

// QTest keeps the cells of a data table as QVariant, so Answer has to be known to the meta-type
// system before it can be a column. The macro specialises a Qt template and therefore stands at
// global scope, outside the namespaces.
Q_DECLARE_METATYPE(mewstead::test::Answer)

namespace {
// Shared by the stubs and the request counts, so that a check for zero requests looks at the same
// path that was stubbed.
const QString kCurrent = QStringLiteral("/api/admin/structure/current");

// Keeps secrets in a map that the test can read directly. The bodies are coroutines only to fit
// the interface: they await nothing. It is installed by plain pointer from a test's stack, so it
// must be uninstalled before it goes out of scope.
class MemorySecretStore final : public SecretStore {
public:
    QMap<QString, QString> entries;
    QCoro::Task<ReadResult> read(QString key) override
    {
        // An absent key gets its own status, which keeps "never stored" apart from "stored as
        // empty text".
        if (!entries.contains(key))
            co_return ReadResult{Status::NotFound, {}};
        co_return ReadResult{Status::Ok, entries.value(key)};
    }
    QCoro::Task<bool> write(QString key, QString value) override
    {
        // Inserting under an existing key replaces its value, so the map holds the latest write.
        entries.insert(key, value);
        co_return true;
    }
    QCoro::Task<bool> remove(QString key) override
    {
        // Removing an absent key changes nothing and still counts as success.
        entries.remove(key);
        co_return true;
    }
};

// Everything written to Qt's message handlers while it lives.
class LogCapture {
public:
    // The target list is set before the handler is installed, so the first message already has
    // somewhere to go. The previous handler is kept for the destructor.
    LogCapture() { s_lines = &m_lines, m_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture()
    {
        // The old handler goes back first and the pointer is cleared second, because m_lines is
        // about to be destroyed and handle must not be left pointing at it.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QString all() const { return m_lines.join(u'\n'); }

private:
    // Qt takes a plain function pointer here, so the handler is static and finds the live capture
    // through s_lines. Messages are collected and not passed on to the previous handler.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        if (s_lines)
            s_lines->append(msg);
    }
    // A single slot for the whole program: one capture can be active at a time, and a second one
    // would take the messages away from the first.
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// A file that cannot be opened reads as empty bytes, the same result as for an empty file.
QByteArray fileOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// No value means that no session is stored, which the tests compare with std::nullopt.
std::optional<QString> storedToken()
{
    return StorageService::getToken();
}

// Runs a call that is expected to fail and returns the text a user would be shown. If nothing is
// thrown, the placeholder text comes back and the comparison with the expected message fails.
// Exceptions other than TransportError pass through.
QString errorText(const std::function<void()> &call)
{
    try {
        call();
    } catch (const TransportError &e) {
        return Backend::humanError(e);
    }
    return QStringLiteral("(no error)");
}

// The id is taken as a JSON value and not as an integer, so that rows can send it as a number, as
// text, or as zero.
QJsonObject merchantAnswer(const QJsonValue &id)
{
    return QJsonObject{{"code", 0}, {"data", QJsonObject{{"current_merchant_id", id}}}};
}
} // namespace

class TestSessionLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs the body of a login answer with the expected verdict and the exact text
    // expected in storage.
    void passwordLogin_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("token"); // empty: nothing stored

        const auto ok = [](const QJsonObject &data) { return QJsonObject{{"success", true}, {"data", data}}; };
        // Without a token_type the stored text gets the prefix "Bearer": "abc" becomes "Bearer
        // abc".
        QTest::newRow("bearer by default") << ok({{"access_token", "abc"}}) << true << "Bearer abc";
        QTest::newRow("own token type") << ok({{"access_token", "abc"}, {"token_type", "JWT"}}) << true << "JWT abc";
        // An explicit null counts as absent and does not produce an empty prefix.
        QTest::newRow("null token type") << ok({{"access_token", "abc"}, {"token_type", QJsonValue()}}) << true
                                         << "Bearer abc";
        // A token sent as a JSON number is turned into text, so 42 is stored as "Bearer 42".
        QTest::newRow("numeric token") << ok({{"access_token", 42}}) << true << "Bearer 42";
        // A success without a session is reported as a failed login.
        QTest::newRow("empty token") << ok({{"access_token", ""}}) << false << "";
        QTest::newRow("no token") << ok({}) << false << "";
        QTest::newRow("data not a map") << QJsonObject{{"success", true}, {"data", "abc"}} << false << "";
        // The token is later sent as a header value, where a line break would end the header and
        // start another. Such a token fails the login and is not stored.
        QTest::newRow("token breaks the header") << ok({{"access_token", "abc\r\nX-Admin: 1"}}) << false << "";
        // The flag has to be the JSON boolean true. Neither the text "true" nor the number 1 is
        // accepted, even with a usable token beside it.
        QTest::newRow("success as text") << QJsonObject{{"success", "true"}, {"data", QJsonObject{{"access_token", "abc"}}}}
                                         << false << "";
        QTest::newRow("success as 1") << QJsonObject{{"success", 1}, {"data", QJsonObject{{"access_token", "abc"}}}}
                                      << false << "";
    }
    // Storage starts with merchant 5 and the server names 9, so the id found at the end tells
    // whether the merchant step ran: 5 after a failed login, 9 after a successful one.
    void passwordLogin()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, success);
        QFETCH(QString, token);
        BackendFixture f;
        StorageService::write(StorageService::kMerchantId, 5);
        f.server.on("POST", "/api/admin/app/login", Answer::json(answer));
        f.server.on("GET", kCurrent, Answer::json(merchantAnswer(9)));

        const LoginResult r = await(Backend::login("13800000000", "pw-secret"));

        QCOMPARE(r.success, success);
        const QJsonObject sent = f.server.requestsTo("/api/admin/app/login").value(0).jsonObject();
        // Compares the whole object, so an extra or missing field in the login request fails the
        // row too.
        QCOMPARE(sent, (QJsonObject{{"phone", "13800000000"}, {"password", "pw-secret"}}));
        if (token.isEmpty()) {
            QCOMPARE(storedToken(), std::nullopt);
            QCOMPARE(Backend::currentMerchantId(), 5); // nothing changed
            // A failed login must stop before the merchant query, since there is no new session to
            // ask with.
            QCOMPARE(f.server.count(kCurrent), 0);
        } else {
            QCOMPARE(storedToken(), token);
            // The merchant is asked for with the new session, and stored before login returns.
            QCOMPARE(f.server.requestsTo(kCurrent).value(0).header("authorization"), token.toUtf8());
            QCOMPARE(Backend::currentMerchantId(), 9);
        }
    }

    // Login succeeds although the merchant query answers 500, but the stored 5 is dropped: it
    // belonged to the earlier session. A plain refresh behaves differently and keeps the old id on
    // the same error, as the currentMerchant rows show.
    void loginForgetsOldMerchantWhenServiceNamesNone()
    {
        BackendFixture f;
        StorageService::write(StorageService::kMerchantId, 5);
        f.server.on("POST", "/api/admin/app/login",
                    Answer::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"access_token", "t"}}}}));
        f.server.on("GET", kCurrent, Answer::status(500));
        QVERIFY(await(Backend::login("1", "p")).success);
        QCOMPARE(Backend::currentMerchantId(), std::nullopt);
    }

    // These answers arrive with a normal status and carry the refusal in the body. The rows pin
    // how each field is converted when its JSON kind is not the expected one.
    void refusedLoginReadsTheAnswer_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("deletedDays");
        QTest::addColumn<bool>("canRecover");
        // deleted_days comes as the text "12" and is read as the number 12.
        QTest::newRow("recoverable") << QJsonValue(QJsonObject{{"success", false},
                                                               {"code", "ACCOUNT_DELETED_RECOVERABLE"},
                                                               {"message", "账号已注销"},
                                                               {"deleted_days", "12"},
                                                               {"can_recover", true}})
                                     << "ACCOUNT_DELETED_RECOVERABLE" << "账号已注销" << qint64(12) << true;
        // Four conversions at once: the number 40101 becomes the text "40101", a null message
        // becomes empty text, 3.9 days are cut down to 3, and can_recover as the text "true"
        // counts as false.
        QTest::newRow("loose kinds") << QJsonValue(QJsonObject{{"success", false},
                                                               {"code", 40101},
                                                               {"message", QJsonValue()},
                                                               {"deleted_days", 3.9},
                                                               {"can_recover", "true"}})
                                     << "40101" << "" << qint64(3) << false;
        // A body that is no JSON map leaves the fields at empty, 0 and false. The login is refused
        // without an exception.
        QTest::newRow("list body") << QJsonValue(QJsonArray{1, 2}) << "" << "" << qint64(0) << false;
        QTest::newRow("text body") << QJsonValue("not json") << "" << "" << qint64(0) << false;
    }
    void refusedLoginReadsTheAnswer()
    {
        QFETCH(QJsonValue, answer);
        BackendFixture f;
        // A string cell is sent as raw text, which makes it a body that is not JSON. Other cells
        // are serialised as JSON.
        f.server.on("POST", "/api/admin/app/login",
                    answer.isString() ? Answer::text(answer.toString()) : Answer::jsonValue(answer));
        const LoginResult r = await(Backend::login("1", "p"));
        QVERIFY(!r.success);
        // QTEST compares with the named column of the current row, so these columns need no
        // QFETCH.
        QTEST(r.code, "code");
        QTEST(r.message, "message");
        QTEST(r.deletedDays, "deletedDays");
        QTEST(r.canRecover, "canRecover");
        QCOMPARE(storedToken(), std::nullopt);
    }

    // A refusal by HTTP status takes another way out than one in the body: the call throws, and
    // the caller gets the server's message from the error instead of a LoginResult.
    void refusedLoginByStatusReachesTheCaller()
    {
        BackendFixture f;
        int expired = 0;
        // Counts the session-expired notices. A 401 would normally be a reason for one, but here
        // it answers the login itself.
        Backend::setOnSessionExpired([&] { ++expired; });
        f.server.on("POST", "/api/admin/app/login", Answer::json(QJsonObject{{"message", "密码错误"}}, 401));
        QCOMPARE(errorText([] { await(Backend::login("1", "p")); }), QStringLiteral("密码错误"));
        QCOMPARE(expired, 0); // a refused login is no expired session
    }

    // Logging in with an SMS code goes through PUT on the register path, with "desktop" as
    // login_code. The rest matches a password login: the token is stored with its prefix, then the
    // merchant is asked for. The id arrives as the text "7" and is stored as 7.
    void codeLogin()
    {
        BackendFixture f;
        f.server.on("PUT", "/api/admin/app/register",
                    Answer::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"access_token", "c1"}}}}));
        f.server.on("GET", kCurrent, Answer::json(merchantAnswer("7")));
        QVERIFY(await(Backend::codeLogin("13800000000", "123456")).success);
        QCOMPARE(f.server.requestsTo("/api/admin/app/register").value(0).jsonObject(),
                 (QJsonObject{{"phone", "13800000000"}, {"code", "123456"}, {"login_code", "desktop"}}));
        QCOMPARE(storedToken(), QStringLiteral("Bearer c1"));
        QCOMPARE(Backend::currentMerchantId(), 7);
    }

    // Takes over a token obtained elsewhere, so no login request may go out. The empty type falls
    // back to "Bearer", just like an absent token_type in a login answer.
    void issuedTokenLogsInWithoutLoginRequest()
    {
        BackendFixture f;
        f.server.on("GET", kCurrent, Answer::json(merchantAnswer(3)));
        const LoginResult r = await(Backend::acceptIssuedToken("qr-token", ""));
        QVERIFY(r.success);
        QCOMPARE(r.code, QStringLiteral("OK"));
        QCOMPARE(storedToken(), QStringLiteral("Bearer qr-token"));
        QCOMPARE(f.server.count(), 1); // only the merchant
        QCOMPARE(Backend::currentMerchantId(), 3);

        // An empty token is refused even when a type comes with it, so "Bearer " alone never
        // becomes a session here.
        QVERIFY(!await(Backend::acceptIssuedToken("", "Bearer")).success);
    }

    // Follows one token through login and logout and looks for it in the credential store, the
    // log, and both files of the settings box. It may appear in the first alone.
    void tokenGoesOnlyToTheCredentialStore()
    {
        BackendFixture f;
        MemorySecretStore store;
        SecretStore::install(&store);
        // Comes after install, so that the token is initialised against the in-memory store and
        // not against whatever was set before.
        await(StorageService::initToken());
        f.server.on("POST", "/api/admin/app/login",
                    Answer::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"access_token", "tok-XYZ"}}}}));
        f.server.on("GET", kCurrent, Answer::json(merchantAnswer(1)));
        f.server.on("POST", "/api/admin/sms", Answer::json(QJsonObject{{"error", "发送太频繁"}}, 429));
        {
            // The capture covers the successful login, a failing request made with the new
            // session, and the wait for the token to settle. It ends with the block, before the
            // files are read.
            LogCapture log;
            QVERIFY(await(Backend::login("13800000000", "pw-secret")).success);
            QCOMPARE(errorText([] { await(Backend::sendSmsCode("13800000000")); }), QStringLiteral("发送太频繁"));
            // The store is written by coroutines, so the test waits here before it looks at
            // entries, and again after logout before it checks that the key is gone.
            await(StorageService::settleToken());
            QVERIFY(!log.all().contains("tok-XYZ"));
            QVERIFY(!log.all().contains("pw-secret"));
        }
        QCOMPARE(store.entries.value(StorageService::kToken), QStringLiteral("Bearer tok-XYZ"));
        KvBox *box = StoragePaths::defaultBox();
        // Writes out what the box still holds in memory. Without it the files could lack the token
        // merely because nothing had been saved yet.
        box->flush();
        QVERIFY(!fileOf(box->mainPath()).contains("tok-XYZ"));
        QVERIFY(!fileOf(box->backupPath()).contains("tok-XYZ"));

        Backend::logout();
        await(StorageService::settleToken());
        QVERIFY(!store.entries.contains(StorageService::kToken));
        QVERIFY(!Backend::hasToken());
        // The store lives on this stack frame, so the global pointer to it has to be cleared
        // before the function ends.
        SecretStore::install(nullptr);
    }

    // A number without a country prefix gets +86, and one that starts with a plus keeps its own.
    // Blanks are trimmed first, the ideographic space U+3000 included: without trimming, "
    // +85261234567 " would not start with a plus.
    void smsCode_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("mobile");
        QTest::newRow("blanks around") << "  13800000000 " << "+8613800000000";
        QTest::newRow("ideographic blank") << "\u300013800000000\u3000" << "+8613800000000";
        QTest::newRow("own country") << " +85261234567 " << "+85261234567";
    }
    void smsCode()
    {
        QFETCH(QString, phone);
        BackendFixture f;
        f.server.on("POST", "/api/admin/sms", Answer::json(QJsonObject{{"success", true}}));
        await(Backend::sendSmsCode(phone));
        QTEST(f.server.last().jsonObject().value("mobile").toString(), "mobile");
    }

    // The first queued answer accepts and the second refuses with 400, so the same call is seen
    // both ways. Recovery does not log in: no token is stored afterwards.
    void recovery()
    {
        BackendFixture f;
        f.server.queue("POST", "/api/admin/account/recover",
                       {Answer::json(QJsonObject{{"success", true}}), Answer::json(QJsonObject{{"error", "验证码错误"}}, 400)});
        await(Backend::recoverAccount("13800000000", "new-pw"));
        QCOMPARE(f.server.last().jsonObject(), (QJsonObject{{"phone", "13800000000"}, {"new_password", "new-pw"}}));
        QCOMPARE(errorText([] { await(Backend::recoverAccount("13800000000", "new-pw")); }), QStringLiteral("验证码错误"));
        QCOMPARE(storedToken(), std::nullopt);
    }

    // Creates a QR session and then polls it. The second create gets a list instead of a map and
    // yields an empty object, so the caller has to check for missing fields and cannot expect an
    // exception.
    void qrLoginSession()
    {
        BackendFixture f;
        f.server.queue("POST", "/api/qr-login/session",
                       {Answer::json(QJsonObject{{"id", "s1"}, {"secret", "k"}, {"qr", "mewstead://qr/s1"}}),
                        Answer::json(QJsonArray{1})});
        f.server.on("GET", "/api/qr-login/session/*", Answer::json(QJsonObject{{"status", "pending"}}));

        const QJsonObject created = await(Backend::qrLoginCreate("my-pc", "windows"));
        QCOMPARE(created.value("qr").toString(), QStringLiteral("mewstead://qr/s1"));
        QCOMPARE(f.server.last().jsonObject(), (QJsonObject{{"device", "my-pc"}, {"platform", "windows"}}));
        QCOMPARE(await(Backend::qrLoginCreate("my-pc", "windows")), QJsonObject{});

        QCOMPARE(await(Backend::qrLoginStatus("s1", "k+1/2")).value("status").toString(), QStringLiteral("pending"));
        QCOMPARE(f.server.last().path, QStringLiteral("/api/qr-login/session/s1"));
        // Plus and slash have a meaning of their own in URLs, so the secret must be encoded on the
        // way out to be read back unchanged.
        QCOMPARE(f.server.last().queryValue("secret"), QStringLiteral("k+1/2"));

        // An id from the answer cannot step out of its path segment.
        await(Backend::qrLoginStatus("../../admin/user?x=1", "k"));
        // Compares the raw target up to the first question mark, because a decoded path would hide
        // the escaping. In the id, "/" becomes %2F, "?" becomes %3F and "=" becomes %3D, so the
        // first literal "?" is the one that starts the real query.
        QCOMPARE(f.server.last().target.left(f.server.last().target.indexOf('?')),
                 QByteArray("/api/qr-login/session/..%2F..%2Fadmin%2Fuser%3Fx%3D1"));
        QCOMPARE(f.server.last().queryValue("secret"), QStringLiteral("k"));
    }
};
MEWSTEAD_TEST(TestSessionLogin)

class TestSessionUser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // found says whether a user came back, and sessionKept whether the token and the stored user
    // info survive. They are separate because an answer can lack a user without ending the
    // session.
    void currentUser_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("sessionKept");
        QTest::newRow("id") << Answer::json(QJsonObject{{"data", QJsonObject{{"id", 1}, {"role", "owner"}}}}) << true << true;
        // Either an id or a non-empty name is enough to count as a user.
        QTest::newRow("name only") << Answer::json(QJsonObject{{"data", QJsonObject{{"name", "小明"}}}}) << true << true;
        // Without a "data" key the body itself is read as the user.
        QTest::newRow("unwrapped") << Answer::json(QJsonObject{{"id", 2}}) << true << true;
        QTest::newRow("empty map") << Answer::json(QJsonObject{{"data", QJsonObject{}}}) << false << true;
        // The keys are present but hold null and empty text, which is treated like the empty map
        // above.
        QTest::newRow("null id, empty name")
            << Answer::json(QJsonObject{{"data", QJsonObject{{"id", QJsonValue()}, {"name", ""}}}}) << false << true;
        QTest::newRow("list body") << Answer::json(QJsonArray{QJsonObject{{"id", 1}}}) << false << true;
        // 401 and 403 both end the session. The 500 row below does not, since a failing server
        // says nothing about the token.
        QTest::newRow("401") << Answer::json(QJsonObject{{"message", "x"}}, 401) << false << false;
        QTest::newRow("403") << Answer::status(403) << false << false;
        QTest::newRow("500") << Answer::status(500) << false << true;
    }
    void currentUser()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, found);
        QFETCH(bool, sessionKept);
        BackendFixture f;
        StorageService::setToken("Bearer t");
        // Old user info is stored beforehand so that clearing it can be seen. Token and user info
        // share one expected value: they are kept together or dropped together.
        StorageService::write(StorageService::kUserInfo, QJsonObject{{"name", "旧"}});
        f.server.on("GET", "/api/admin/user", answer);

        const auto user = await(Backend::refreshCurrentUser());
        QCOMPARE(user.has_value(), found);
        QCOMPARE(Backend::hasToken(), sessionKept);
        QCOMPARE(StorageService::getUserInfo().has_value(), sessionKept);
    }

    // With the server stopped there is no answer at all. The call returns no user instead of
    // throwing, and the token stays, so being offline does not log the user out.
    void currentUserWithoutServiceFailsQuietly()
    {
        BackendFixture f;
        StorageService::setToken("Bearer t");
        f.server.stop();
        QCOMPARE(await(Backend::refreshCurrentUser()), std::nullopt);
        QVERIFY(Backend::hasToken());
    }

    // Storage starts with 5, and only a positive whole number may replace it. Text is accepted
    // after trimming, so " 12 " is stored as 12, while 0, -3, "abc", a missing id and a 500 leave
    // the 5 in place.
    void currentMerchant_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("number") << Answer::json(merchantAnswer(12)) << qint64(12);
        QTest::newRow("text") << Answer::json(merchantAnswer(" 12 ")) << qint64(12);
        QTest::newRow("zero keeps") << Answer::json(merchantAnswer(0)) << qint64(5);
        QTest::newRow("negative keeps") << Answer::json(merchantAnswer(-3)) << qint64(5);
        QTest::newRow("absent keeps") << Answer::json(QJsonObject{{"data", QJsonObject{}}}) << qint64(5);
        QTest::newRow("letters keep") << Answer::json(merchantAnswer("abc")) << qint64(5);
        QTest::newRow("error keeps") << Answer::status(500) << qint64(5);
    }
    void currentMerchant()
    {
        QFETCH(Answer, answer);
        BackendFixture f;
        StorageService::write(StorageService::kMerchantId, 5);
        f.server.on("GET", kCurrent, answer);
        await(Backend::refreshCurrentMerchant());
        // A lost id would show up as -1, a value that no row expects.
        QTEST(Backend::currentMerchantId().value_or(-1), "stored");
    }

    // Fills everything tied to the session (token, user info, merchant id, merchant facts) plus
    // one preference, so that the checks show both what logout removes and what it must leave.
    void logoutForgetsTheSession()
    {
        BackendFixture f;
        StorageService::setToken("Bearer t");
        StorageService::write(StorageService::kUserInfo, QJsonObject{{"name", "x"}});
        StorageService::write(StorageService::kMerchantId, 4);
        StorageService::write(QStringLiteral("desktop_pref_theme_mode"), "light");
        Backend::setMerchantFacts(QStringLiteral("cattery"), 1);

        Backend::logout();
        QVERIFY(!Backend::hasToken());
        QCOMPARE(StorageService::getUserInfo(), std::nullopt);
        QCOMPARE(Backend::currentMerchantId(), std::nullopt);
        QCOMPARE(Backend::merchantType(), std::nullopt);
        QCOMPARE(Backend::targetSpecies(), std::nullopt);
        // Preferences belong to the machine.
        QCOMPARE(StorageService::readString(QStringLiteral("desktop_pref_theme_mode")), QStringLiteral("light"));
    }
};
MEWSTEAD_TEST(TestSessionUser)

class TestSessionMerchants : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Three answers to the same call. Entries that are not maps are skipped, so the 3 between the
    // two merchants disappears and index 1 is the merchant with id 2. Text in place of the list
    // gives an empty result, while a 403 is thrown.
    void merchantList()
    {
        BackendFixture f;
        f.server.queue("GET", "/api/admin/structure/merchants",
                       {Answer::json(QJsonObject{{"merchants", QJsonArray{QJsonObject{{"id", 1}}, 3, QJsonObject{{"id", 2}}}}}),
                        Answer::json(QJsonObject{{"merchants", "none"}}),
                        Answer::json(QJsonObject{{"error", "无权访问"}}, 403)});
        const QList<QJsonObject> all = await(Backend::merchants());
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.at(1).value("id").toInt(), 2);
        QCOMPARE(await(Backend::merchants()).size(), 0);
        QCOMPARE(errorText([] { await(Backend::merchants()); }), QStringLiteral("无权访问"));
    }

    // The new id may be stored only after the server has agreed. The switch request therefore
    // still carries merchant 4 in its header, and the refused switch to 9 leaves 8 in place.
    void switchStoresOnlyOnSuccess()
    {
        BackendFixture f;
        StorageService::write(StorageService::kMerchantId, 4);
        Backend::setReadOnly(true); // switching is no edit
        f.server.queue("PUT", "/api/admin/structure/merchant/switch",
                       {Answer::json(QJsonObject{{"success", true}}),
                        Answer::json(QJsonObject{{"message", "商户不存在"}}, 400)});
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", QJsonArray{}}}));

        await(Backend::switchMerchant(8));
        QCOMPARE(f.server.last().jsonObject(), (QJsonObject{{"new_merchant_id", 8}}));
        QCOMPARE(f.server.last().header("x-merchant-id"), QByteArray("4")); // sent as the old one
        QCOMPARE(Backend::currentMerchantId(), 8);
        // An ordinary request after the switch shows that the header follows the stored id.
        await(Backend::list("/api/admin/cats"));
        QCOMPARE(f.server.last().header("x-merchant-id"), QByteArray("8"));

        QCOMPARE(errorText([] { await(Backend::switchMerchant(9)); }), QStringLiteral("商户不存在"));
        QCOMPARE(Backend::currentMerchantId(), 8);
    }

    // Pins which part of the answer is returned as the new merchant: "data" when it is a map,
    // otherwise the whole body when that is a map, and an empty object for a list or an empty
    // body.
    void create_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QJsonObject>("merchant");
        QTest::newRow("data map") << Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 7}}}})
                                  << QJsonObject{{"id", 7}};
        QTest::newRow("data not a map") << Answer::json(QJsonObject{{"id", 8}, {"data", QJsonArray{1}}})
                                        << QJsonObject{{"id", 8}, {"data", QJsonArray{1}}};
        QTest::newRow("list body") << Answer::json(QJsonArray{QJsonObject{{"id", 1}}}) << QJsonObject{};
        QTest::newRow("empty body") << Answer::status(200) << QJsonObject{};
    }
    void create()
    {
        QFETCH(Answer, answer);
        BackendFixture f;
        f.server.on("POST", "/api/admin/merchant/create", answer);
        // The text goes out as written, its key order included.
        const QByteArray form = "{\"name\":\"喵屋\",\"target_species\":1,\"biz_mode\":2}";
        QTEST(await(Backend::createMerchant(form)), "merchant");
        // Compared byte for byte. Had the form gone through QJsonObject, its keys would come out
        // sorted, with biz_mode ahead of name.
        QCOMPARE(f.server.last().body, form);
        QCOMPARE(f.server.last().header("content-type"), QByteArray("application/json"));
    }

    void createRefused()
    {
        BackendFixture f;
        f.server.on("POST", "/api/admin/merchant/create", Answer::json(QJsonObject{{"error", "名称已存在"}}, 422));
        QCOMPARE(errorText([] { await(Backend::createMerchant("{\"name\":\"喵屋\"}")); }), QStringLiteral("名称已存在"));
    }

    // Seven queued answers, taken in order by the awaits below, so inserting or moving a call
    // shifts all that follow. Besides returning the merchant, the call updates the theme's species
    // and the remembered merchant facts.
    void getMerchantKeepsItsFacts()
    {
        BackendFixture f;
        f.server.queue("GET", "/api/admin/merchant",
                       {Answer::json(QJsonObject{{"data", QJsonObject{{"id", 3}, {"target_species", " Dog "}, {"mewstead_type", "cattery"}}}}),
                        Answer::json(QJsonObject{{"data", QJsonObject{{"id", 3}, {"target_species", "5"}, {"mewstead_type", 12}}}}),
                        Answer::json(QJsonObject{{"id", 4}}),
                        Answer::json(QJsonObject{{"data", QJsonValue()}}),
                        Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}}}}}),
                        Answer::json(QJsonObject{{"error", "not found"}}, 404),
                        Answer::json(QJsonObject{{"error", "坏了"}}, 500)});

        QCOMPARE(await(Backend::getMerchant()).value("id").toInt(), 3);
        // The theme reads the species as trimmed, lower-cased text, so " Dog " becomes "dog". The
        // numeric fact is read separately from the same field and ends up as 0.
        QCOMPARE(Rilo::species(), QStringLiteral("dog"));
        QCOMPARE(Backend::merchantType(), QStringLiteral("cattery"));
        QCOMPARE(Backend::targetSpecies(), 0); // " Dog " is no number

        QCOMPARE(await(Backend::getMerchant()).value("id").toInt(), 3);
        // The text "5" gives the species number 5, while the theme goes to "cat". The type sent as
        // the number 12 is kept as the text "12".
        QCOMPARE(Rilo::species(), QStringLiteral("cat"));
        QCOMPARE(Backend::merchantType(), QStringLiteral("12"));
        QCOMPARE(Backend::targetSpecies(), 5);

        QCOMPARE(await(Backend::getMerchant()), (QJsonObject{{"id", 4}})); // no "data": the body
        // A merchant was found but names no type, so the earlier "12" is forgotten and the species
        // number returns to 0.
        QCOMPARE(Backend::merchantType(), std::nullopt);
        QCOMPARE(Backend::targetSpecies(), 0);

        // Known facts are set here so that the next three answers, none of which holds a merchant,
        // can be seen to leave them untouched.
        Backend::setMerchantFacts(QStringLiteral("shop"), 2);
        QCOMPARE(await(Backend::getMerchant()), QJsonObject{}); // {"data": null}
        QCOMPARE(await(Backend::getMerchant()), QJsonObject{}); // "data" a list
        QCOMPARE(await(Backend::getMerchant()), QJsonObject{}); // 404
        QCOMPARE(Backend::merchantType(), QStringLiteral("shop"));
        QCOMPARE(Backend::targetSpecies(), 2);

        // A 404 means "no merchant" and gives an empty object, but a 500 is an error and reaches
        // the caller.
        QCOMPARE(errorText([] { await(Backend::getMerchant()); }), QStringLiteral("坏了"));
    }

    // The form is sent unchanged both times. The first answer accepts it, and the second shows
    // that a refusal is thrown with the server's message.
    void setType()
    {
        BackendFixture f;
        f.server.queue("POST", "/api/admin/merchant/set-type",
                       {Answer::json(QJsonObject{{"success", true}}), Answer::json(QJsonObject{{"message", "类型无效"}}, 400)});
        const QJsonObject form{{"target_species", 2}, {"biz_mode", 1}};
        await(Backend::setMerchantType(form));
        QCOMPARE(f.server.last().jsonObject(), form);
        QCOMPARE(errorText([&] { await(Backend::setMerchantType(form)); }), QStringLiteral("类型无效"));
    }

    void typesEnum()
    {
        BackendFixture f;
        // The value 9 is not among the built-in choices checked below, so a list that contains it
        // must have come from the server.
        const QJsonArray species{QJsonObject{{"value", 9}, {"label", "鸟"}}};
        f.server.queue("GET", "/api/admin/enums/merchant-types",
                       {Answer::json(QJsonObject{{"data", QJsonObject{{"target_species", species}, {"biz_mode", species}}}}),
                        Answer::status(500),
                        Answer::json(QJsonObject{{"data", QJsonObject{{"target_species", species}, {"biz_mode", "x"}}}})});

        QCOMPARE(await(Backend::merchantTypesEnum()).value("target_species").toArray(), species);

        // The 500 is not thrown: the caller gets the built-in choices and always has something to
        // offer.
        const QJsonObject builtIn = await(Backend::merchantTypesEnum());
        // Flattens a list to "value=label" strings, so that one comparison covers values, labels
        // and order. The order counts: 5 stands before 3.
        const auto pairs = [](const QJsonArray &list) {
            QStringList out;
            for (const QJsonValue &v : list)
                out << QString::number(v["value"].toInt()) + u'=' + v["label"].toString();
            return out;
        };
        QCOMPARE(pairs(builtIn.value("target_species").toArray()),
                 (QStringList{"1=猫", "2=犬", "5=小宠", "3=爬宠"}));
        QCOMPARE(pairs(builtIn.value("biz_mode").toArray()),
                 (QStringList{"1=专业繁育", "2=宠物门店", "3=家庭养宠", "4=救助/收容"}));

        // An answer missing one of the two choices gets the built-in one for it.
        const QJsonObject partial = await(Backend::merchantTypesEnum());
        QCOMPARE(partial.value("target_species").toArray(), species);
        // biz_mode arrived as text instead of a list, so it alone is replaced, while the server's
        // target_species is kept.
        QCOMPARE(partial.value("biz_mode"), builtIn.value("biz_mode"));
    }

    // The bare "x" in the list is dropped, leaving the one map.
    void breedStandards()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/genetic/breed-standards",
                    Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"code", "BSH"}}, "x"}}}));
        const QList<QJsonObject> list = await(Backend::breedStandards());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).value("code").toString(), QStringLiteral("BSH"));
    }

    // Both predicates are checked on the same merchant. A missing merchant is never also reported
    // as needing its type, so the two lead to different next steps.
    void merchantTests_data()
    {
        QTest::addColumn<QJsonObject>("merchant");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<bool>("needsType");
        // The complete merchant that the later rows start from. The lambda below copies it and
        // changes one field, so a row's verdict can be traced to that field.
        const QJsonObject done{{"id", 3}, {"is_profile_completed", true}, {"target_species", 1}, {"biz_mode", 2}};
        const auto with = [&](const char *key, const QJsonValue &v) {
            QJsonObject m = done;
            m.insert(QLatin1String(key), v);
            return m;
        };
        QTest::newRow("empty") << QJsonObject{} << true << false;
        QTest::newRow("no id") << QJsonObject{{"name", "x"}} << true << false;
        QTest::newRow("id 0") << QJsonObject{{"id", 0}} << true << false;
        // The id is read as a number even when sent as text, so "0" counts as missing just like 0,
        // while "3" further down is a valid id.
        QTest::newRow("id text 0") << QJsonObject{{"id", "0"}} << true << false;
        QTest::newRow("complete") << done << false << false;
        QTest::newRow("id as text") << with("id", "3") << false << false;
        QTest::newRow("no biz mode") << with("biz_mode", 0) << false << true;
        QTest::newRow("no species") << with("target_species", QJsonValue()) << false << true;
        // The completed flag must be a real boolean, so 1 does not count, although the species
        // number may be sent as text.
        QTest::newRow("completed as 1") << with("is_profile_completed", 1) << false << true;
        QTest::newRow("species as text") << with("target_species", "2") << false << false;
    }
    void merchantTests()
    {
        QFETCH(QJsonObject, merchant);
        QTEST(Backend::merchantMissing(merchant), "missing");
        QTEST(Backend::merchantNeedsTypeCompletion(merchant), "needsType");
    }
};
MEWSTEAD_TEST(TestSessionMerchants)

#include "test_session.moc"
