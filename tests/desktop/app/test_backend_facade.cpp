/*
 * Drives Backend against a local scripted server and checks both directions: the headers, query
 * and body a call sends, and the value or error its answer turns into. A typical test builds a
 * BackendFixture, sets the answers on its server, awaits a Backend call, then reads the recorded
 * request or the result. Expected failures go through errorText or transportError, which turn a
 * thrown exception into something that can be compared. Token, merchant id, device id, read-only
 * mode and recorded analytics are all reached through static calls, so a test sets them up after
 * creating its fixture and before the call that should see them.
 */
#include "desktop/app/backend/backend.h"
#include "shared/core/services/analytics.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/utils/microchip.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/net/raw_tcp_server.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

Q_DECLARE_METATYPE(QJsonValue)

namespace {
// Decodes with the client's own body decoder, so the rows hold values just as that decoder
// produces them, whether the text is an object, a list or the bare 7 in listUnwrapping's rows.
QJsonValue parse(const char *json)
{
    return ApiClient::decodeBody(QByteArray(json));
}

// Runs the task to its end and gives the humanError text of whatever std::exception it throws. The
// task is taken by value and moved into await, because a QCoro task cannot be copied.
template <typename T>
QString errorText(QCoro::Task<T> task)
{
    try {
        (void)await(std::move(task));
    } catch (const std::exception &e) {
        return Backend::humanError(e);
    }
    // A marker that equals no expected text, so a call that wrongly succeeds fails the comparison
    // and shows why in the test output.
    return QStringLiteral("<no error>");
}

// Hands the TransportError back by value so that its kind, text and wrapped error can be checked
// after the catch block has ended. An empty optional means the task succeeded, so callers verify
// it before reading. An exception of another type is not caught here and fails the test by
// escaping.
template <typename T>
std::optional<TransportError> transportError(QCoro::Task<T> task)
{
    try {
        (void)await(std::move(task));
    } catch (const TransportError &e) {
        return e;
    }
    return std::nullopt;
}
} // namespace

// Qt Test runs the private slots by name: init before every test function and every data row, a
// slot ending in _data to fill a table, and the slot of the same name once per row of that table.
class TestBackendFacade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Drops events left by earlier tests. Many of them provoke failing calls, and
    // failedCallsAreReported expects exactly one event, so a leftover would break its count.
    void init() { (void)Analytics::takeRecorded(); }

    void headers_data()
    {
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<bool>("merchant");
        QTest::addColumn<bool>("token");
        QTest::newRow("nothing stored") << false << false << false;
        QTest::newRow("merchant only") << false << true << false;
        // Keeps the token apart from privacy acceptance: Authorization must go out here while
        // X-Device-Id must not.
        QTest::newRow("token without privacy") << false << false << true;
        QTest::newRow("everything") << true << true << true;
    }
    // Writes just the values whose column is true. The false columns therefore rely on a new
    // fixture starting with nothing stored.
    void headers()
    {
        QFETCH(bool, privacy);
        QFETCH(bool, merchant);
        QFETCH(bool, token);
        BackendFixture f;
        if (privacy)
            StorageService::write(StorageService::kPrivacyAccepted, true);
        if (merchant)
            StorageService::write(StorageService::kMerchantId, 42);
        if (token)
            StorageService::setToken(QStringLiteral("Bearer abc"));
        f.server.on("GET", "/api/admin/user", Answer::json(QJsonObject{{"id", 1}}));
        await(Backend::obj(QStringLiteral("/api/admin/user")));
        const RecordedRequest r = f.server.last();
        QCOMPARE(r.header("X-Merchant-Id"), merchant ? QByteArray("42") : QByteArray());
        // An absent header and an empty one compare equal as byte arrays, so the value check above
        // cannot tell them apart; hasHeader proves that nothing was sent without a merchant. The
        // id is stored as the number 42 and travels as text.
        QCOMPARE(r.hasHeader("X-Merchant-Id"), merchant);
        QCOMPARE(r.header("Authorization"), token ? QByteArray("Bearer abc") : QByteArray());
        QCOMPARE(r.hasHeader("X-Device-Id"), privacy);
        if (privacy)
            QCOMPARE(r.header("X-Device-Id").size(), 32);
#if defined(Q_OS_WIN)
        const QByteArray plain("Mewstead/3.8.20 (windows)");
#elif defined(Q_OS_MACOS)
        const QByteArray plain("Mewstead/3.8.20 (macos)");
#else
        const QByteArray plain("Mewstead/3.8.20 (linux)");
#endif
        // The platform suffix is expected while privacy is not accepted, and the bare name with
        // the version once it is. The version is written in all four literals, so they have to
        // change together.
        QCOMPARE(r.header("User-Agent"), privacy ? QByteArray("Mewstead/3.8.20") : plain);
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
    }

    // The rows sit on the edge of the length rule: a stored id of 16 characters is still used, one
    // of 15 is thrown away and a new id made.
    void deviceIdLength_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("20 characters kept") << QStringLiteral("abcdefghij0123456789") << true;
        QTest::newRow("16 characters kept") << QStringLiteral("abcdefghij012345") << true;
        QTest::newRow("15 characters replaced") << QStringLiteral("abcdefghij01234") << false;
    }
    void deviceIdLength()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        BackendFixture f;
        StorageService::write(StorageService::kPrivacyAccepted, true);
        StorageService::write(StorageService::kDeviceId, stored);
        // The path does not matter to this test, so any request gets an empty object.
        f.server.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{}); });
        await(Backend::obj(QStringLiteral("/api/admin/x")));
        const QByteArray sent = f.server.last().header("X-Device-Id");
        if (kept) {
            QCOMPARE(sent, stored.toUtf8());
        } else {
            // A replacement is 32 lowercase hex digits. It must also be in storage afterwards, or
            // the next request would find the 15-character value again and make yet another id.
            QCOMPARE(sent.size(), 32);
            QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(QString::fromLatin1(sent)).hasMatch());
            QCOMPARE(StorageService::readString(StorageService::kDeviceId).value_or(QString()), QString::fromLatin1(sent));
        }
    }

    // Follows a token through three answers to the same path. The first carries an empty
    // new-token, the second a real one, the third none, and the queue hands them out in that
    // order.
    void refreshedToken()
    {
        BackendFixture f;
        StorageService::setToken(QStringLiteral("Bearer old"));
        f.server.queue("GET", "/api/admin/a",
                       {Answer::json(QJsonObject{}).header("new-token", ""),
                        Answer::json(QJsonObject{}).header("new-token", "Bearer fresh"), Answer::json(QJsonObject{})});
        await(Backend::obj(QStringLiteral("/api/admin/a")));
        // An empty header value must not overwrite the stored token, which would log the user out.
        QCOMPARE(StorageService::getToken().value_or(QString()), QStringLiteral("Bearer old"));
        await(Backend::obj(QStringLiteral("/api/admin/a")));
        // The fresh token arrives with the second answer, so the third request is the first that
        // can carry it.
        await(Backend::obj(QStringLiteral("/api/admin/a")));
        QCOMPARE(f.server.last().header("Authorization"), QByteArray("Bearer fresh"));
    }

    // A 401 outweighs the new-token header on the same answer: the stored token is removed and the
    // offered one is not taken. Were the header handled regardless, the session just ended would
    // come back to life.
    void unauthorizedRemovesTokenAndIgnoresNewToken()
    {
        BackendFixture f;
        StorageService::setToken(QStringLiteral("Bearer old"));
        f.server.on("GET", "/api/admin/a", Answer::status(401).header("new-token", "Bearer sneaky"));
        const auto e = transportError(Backend::obj(QStringLiteral("/api/admin/a")));
        QVERIFY(e);
        QVERIFY(dynamic_cast<AuthException *>(e->wrapped().get()));
        // This text has a full-width comma. The 401 text that humanError gives, in
        // humanErrorByAnswer_data, has an ASCII one, so the two are separate strings and cannot
        // share a literal.
        QCOMPARE(e->text(), QStringLiteral("登录已过期，请重新登录"));
        QVERIFY(!StorageService::getToken());
        QVERIFY(!Backend::hasToken());
    }

    // Several calls often fail with 401 at once, and the callback should not fire for each of
    // them. On the fake clock the calls fall at 0 s, 1 s and 3.5 s: the first counts, the second
    // is swallowed, the third counts again, so the quiet period ends somewhere between 1 and 3.5
    // s.
    void sessionExpiredThrottle()
    {
        BackendFixture f;
        FakeClock clock;
        int expired = 0;
        Backend::setOnSessionExpired([&] { ++expired; });
        f.server.onAny([](const RecordedRequest &) { return Answer::status(401); });
        // Only the side effect on the counter matters here, so the error itself is dropped.
        auto hit = [](const char *path) { (void)transportError(Backend::obj(QString::fromLatin1(path))); };
        hit("/api/admin/a");
        QCOMPARE(expired, 1);
        clock.advance(1000);
        hit("/api/admin/b");
        QCOMPARE(expired, 1);
        clock.advance(2500); // 3.5 s after the first
        hit("/api/admin/c");
        QCOMPARE(expired, 2);
        // Ten more seconds are well past the quiet period, which 3.5 s was already enough to
        // leave. The two calls below therefore stay silent because of their login paths and not
        // because of the throttle.
        clock.advance(10'000);
        hit("/api/admin/app/login");
        hit("/api/qr-login/session/7");
        QCOMPARE(expired, 2);
    }

    // obj returns the "data" member when that is an object, and otherwise the whole body. A body
    // that is no object at all becomes an empty one instead of an error.
    void objUnwrapping_data()
    {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("data map") << parse(R"({"data": {"id": 1}})") << parse(R"({"id": 1})");
        // With a list under "data" the caller gets the whole body, so neighbours such as "total"
        // stay within reach.
        QTest::newRow("data list keeps body")
            << parse(R"({"data": [1, 2], "total": 2})") << parse(R"({"data": [1, 2], "total": 2})");
        QTest::newRow("data null keeps body") << parse(R"({"data": null, "a": 1})") << parse(R"({"data": null, "a": 1})");
        QTest::newRow("list body") << parse("[1, 2]") << parse("{}");
        QTest::newRow("text body") << QJsonValue(QStringLiteral("<html>")) << parse("{}");
    }
    void objUnwrapping()
    {
        QFETCH(QJsonValue, body);
        QFETCH(QJsonValue, expected);
        BackendFixture f;
        f.server.on("GET", "/api/admin/o", Answer::jsonValue(body));
        // The returned object is wrapped in a QJsonValue so that both sides of the comparison have
        // the column's type.
        QCOMPARE(QJsonValue(await(Backend::obj(QStringLiteral("/api/admin/o")))), expected);
    }

    // list accepts a bare list or an object that holds one under a known key, of which the rows
    // show "records", "data" and "members". Elements that are not objects are dropped, and a body
    // without a usable list gives an empty result, not an error.
    void listUnwrapping_data()
    {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("list body") << parse(R"([{"a": 1}, 2, {"b": 2}])") << parse(R"([{"a": 1}, {"b": 2}])");
        // The search goes one level deep: "data" is an object here, and the list inside it is not
        // looked for.
        QTest::newRow("nested list not found") << parse(R"({"data": {"list": [{"a": 1}]}})") << parse("[]");
        QTest::newRow("records, non-maps dropped") << parse(R"({"records": [{"id": 1}, 5, "x"]})") << parse(R"([{"id": 1}])");
        // A key that is present with the wrong type does not end the search: "list" is a string,
        // so "data" is tried and used.
        QTest::newRow("list not a list, data taken")
            << parse(R"({"list": "none", "data": [{"a": 1}]})") << parse(R"([{"a": 1}])");
        QTest::newRow("members") << parse(R"({"members": [{"m": 1}]})") << parse(R"([{"m": 1}])");
        QTest::newRow("scalar") << parse("7") << parse("[]");
    }
    void listUnwrapping()
    {
        QFETCH(QJsonValue, body);
        QFETCH(QJsonValue, expected);
        BackendFixture f;
        f.server.on("GET", "/api/admin/l", Answer::jsonValue(body));
        // Collected into an array again so that the order of the elements is compared along with
        // their content.
        const QList<QJsonObject> got = await(Backend::list(QStringLiteral("/api/admin/l")));
        QJsonArray arr;
        for (const QJsonObject &o : got)
            arr.append(o);
        QCOMPARE(QJsonValue(arr), expected);
    }

    // Unlike obj, the write calls do not unwrap "data": the id 9 is read from inside it, so a
    // caller can also see "code". Each check on last() has to come before the next call, which
    // replaces it.
    void writesReturnWholeBodyAndSendJson()
    {
        BackendFixture f;
        f.server.on("POST", "/api/admin/p", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 9}}}}));
        // A list is not an object, so put is expected to return an empty object for it.
        f.server.on("PUT", "/api/admin/p", Answer::jsonValue(parse("[1]")));
        // 204 has no body; del must finish normally although there is nothing to decode.
        f.server.on("DELETE", "/api/admin/p", Answer::status(204));
        // The non-ASCII name also checks that the JSON text survives the trip as UTF-8.
        const QJsonObject posted = await(Backend::post(QStringLiteral("/api/admin/p"), QJsonObject{{"name", "喵"}}));
        QCOMPARE(posted.value("data").toObject().value("id").toInt(), 9);
        QCOMPARE(f.server.last().jsonObject().value("name").toString(), QStringLiteral("喵"));
        QCOMPARE(f.server.last().header("Content-Type"), QByteArray("application/json"));
        QVERIFY(await(Backend::put(QStringLiteral("/api/admin/p"))).isEmpty());
        // The ids of a delete travel in a JSON body, which a DELETE request must therefore be able
        // to carry.
        await(Backend::del(QStringLiteral("/api/admin/p"), QJsonObject{{"ids", QJsonArray{1}}}));
        QCOMPARE(f.server.last().method, QByteArray("DELETE"));
        QCOMPARE(f.server.last().jsonObject().value("ids").toArray().size(), 1);
    }

    void queryValuesAreEncoded()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/q", Answer::json(QJsonObject{}));
        // Sent unescaped, the & would end the value after "a+b " and start a second parameter. The
        // number 2 shows that values other than strings are turned into text.
        await(Backend::obj(QStringLiteral("/api/admin/q"), QJsonObject{{"kw", "a+b &c"}, {"page_num", 2}}));
        QCOMPARE(f.server.last().queryValue("kw"), QStringLiteral("a+b &c"));
        QCOMPARE(f.server.last().queryValue("page_num"), QStringLiteral("2"));
    }

    // Read-only mode stops post, put and del before the network, which the request count of 0
    // proves. Reads keep working, and the two of them bring the count to 2.
    void readOnlySendsNothing()
    {
        BackendFixture f;
        // Answers everything, so a write that slipped through would succeed and show up as the
        // marker text from errorText.
        f.server.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{}); });
        Backend::setReadOnly(true);
        QCOMPARE(errorText(Backend::post(QStringLiteral("/api/admin/a"))), QStringLiteral("只读账号,无编辑权限"));
        QCOMPARE(errorText(Backend::put(QStringLiteral("/api/admin/a"))), QStringLiteral("只读账号,无编辑权限"));
        QCOMPARE(errorText(Backend::del(QStringLiteral("/api/admin/a"))), QStringLiteral("只读账号,无编辑权限"));
        QCOMPARE(f.server.count(), 0);
        await(Backend::obj(QStringLiteral("/api/admin/a")));
        await(Backend::list(QStringLiteral("/api/admin/a")));
        QCOMPARE(f.server.count(), 2);
    }

    // The text for the user is picked in steps: a non-null "error" first, then "message", then a
    // fixed text for the status, and for a status without one a general text holding the number,
    // as with 418.
    void humanErrorByAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("500 with message") << 500 << QByteArray(R"({"message":"库存不足"})") << QStringLiteral("库存不足");
        QTest::newRow("error beats message") << 400 << QByteArray(R"({"error":"名字太长","message":"x"})") << QStringLiteral("名字太长");
        // An empty "error" still counts as present. It hides "message" but gives no text of its
        // own, so the text for the status is used. A null "error", as in the next row, lets
        // "message" through.
        QTest::newRow("empty error hides message") << 502 << QByteArray(R"({"error":"","message":"x"})")
                                                   << QStringLiteral("服务器开小差了,请稍后再试");
        QTest::newRow("null error, message") << 400 << QByteArray(R"({"error":null,"message":"手机号已注册"})")
                                             << QStringLiteral("手机号已注册");
        // A number is accepted as the error and shown as its digits.
        QTest::newRow("numeric error") << 409 << QByteArray(R"({"error":12})") << QStringLiteral("12");
        QTest::newRow("400") << 400 << QByteArray("{}") << QStringLiteral("填写的信息有误");
        QTest::newRow("422") << 422 << QByteArray("") << QStringLiteral("填写的信息有误");
        QTest::newRow("401") << 401 << QByteArray("") << QStringLiteral("登录已过期,请重新登录");
        QTest::newRow("403") << 403 << QByteArray("[]") << QStringLiteral("没有权限");
        QTest::newRow("404") << 404 << QByteArray("<html>") << QStringLiteral("请求的内容不存在");
        QTest::newRow("429") << 429 << QByteArray("") << QStringLiteral("操作太频繁,请稍后再试");
        QTest::newRow("503") << 503 << QByteArray("") << QStringLiteral("服务器开小差了,请稍后再试");
        QTest::newRow("418") << 418 << QByteArray("teapot") << QStringLiteral("请求失败(HTTP 418)");
    }
    void humanErrorByAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        BackendFixture f;
        f.server.on("GET", "/api/admin/e", Answer::bytes(body, "application/json", status));
        try {
            (void)await(Backend::obj(QStringLiteral("/api/admin/e")));
            // QFAIL leaves the slot, so a call that returns normally cannot pass unnoticed.
            QFAIL("no error");
        } catch (const TransportError &e) {
            QCOMPARE(Backend::humanError(e), text);
            // The server did answer, so whatever the status, this must not be treated as a
            // connection problem.
            QVERIFY(!Backend::isNetworkError(e));
        }
    }

    // Covers the class and message of the wrapped AppError, which follow other rules than
    // humanError: the same bare 404 reads differently in the two tables.
    void errorMapping_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("403 permission, publish")
            << 403 << QByteArray(R"({"code":"PERMISSION_DENIED","need":"publish"})") << QStringLiteral("permission")
            << QStringLiteral("你的身份不能做这件事，需要「销售」。可以请主理人调整。");
        QTest::newRow("403 permission, team") << 403 << QByteArray(R"({"code":"PERMISSION_DENIED","need":"team"})")
                                              << QStringLiteral("permission") << QStringLiteral("只有主理人可以做这件事");
        QTest::newRow("403 preview") << 403 << QByteArray(R"({"code":"PREVIEW_READ_ONLY"})") << QStringLiteral("permission")
                                     << QStringLiteral("预览中只能看，不能修改");
        // A "need" without a text of its own falls back to the server's "message", and when that
        // is null, as in the next row, to a fixed text.
        QTest::newRow("403 unknown need, message") << 403 << QByteArray(R"({"code":"PERMISSION_DENIED","need":"x","message":"不行"})")
                                                   << QStringLiteral("permission") << QStringLiteral("不行");
        QTest::newRow("403 unknown need, null message")
            << 403 << QByteArray(R"({"code":"PERMISSION_DENIED","need":"x","message":null})") << QStringLiteral("permission")
            << QStringLiteral("没有权限");
        // Without a permission code a 403 becomes an AuthException and not a
        // PermissionDeniedException.
        QTest::newRow("403 plain") << 403 << QByteArray("{}") << QStringLiteral("auth") << QStringLiteral("没有权限访问该资源");
        QTest::newRow("404") << 404 << QByteArray("{}") << QStringLiteral("network") << QStringLiteral("请求的资源不存在");
        QTest::newRow("422 message") << 422 << QByteArray(R"({"message":"手机号不对"})") << QStringLiteral("validation")
                                     << QStringLiteral("手机号不对");
        QTest::newRow("500") << 500 << QByteArray("{}") << QStringLiteral("server") << QStringLiteral("服务器内部错误");
        // Bodies that are no object still give a message: list elements are joined with a comma
        // and a space, and plain text is taken as it is.
        QTest::newRow("409 list body") << 409 << QByteArray(R"(["a", "b"])") << QStringLiteral("network") << QStringLiteral("a, b");
        QTest::newRow("502 text body") << 502 << QByteArray("Bad Gateway") << QStringLiteral("network") << QStringLiteral("Bad Gateway");
        QTest::newRow("400 map without message") << 400 << QByteArray(R"({"x":1})") << QStringLiteral("network")
                                                 << QStringLiteral("请求失败");
        QTest::newRow("400 null message") << 400 << QByteArray(R"({"message":null})") << QStringLiteral("network")
                                          << QStringLiteral("请求失败");
    }
    void errorMapping()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        BackendFixture f;
        f.server.on("GET", "/api/admin/m", Answer::bytes(body, "application/json", status));
        const auto e = transportError(Backend::obj(QStringLiteral("/api/admin/m")));
        QVERIFY(e);
        QCOMPARE(e->kind(), TransportKind::BadResponse);
        AppError *w = e->wrapped().get();
        // The first cast that succeeds decides, so if one of these classes derives from another,
        // it has to be tried before its base. A null pointer or a class not listed gives "none",
        // which matches no row, so the comparison below leaves the slot before w is used.
        const QString got = dynamic_cast<PermissionDeniedException *>(w) ? "permission"
                            : dynamic_cast<AuthException *>(w)           ? "auth"
                            : dynamic_cast<ValidationException *>(w)     ? "validation"
                            : dynamic_cast<ServerException *>(w)         ? "server"
                            : dynamic_cast<NetworkException *>(w)        ? "network"
                                                                         : "none";
        QCOMPARE(got, kind);
        QCOMPARE(w->message(), message);
    }

    void failuresWithoutAnswer()
    {
        BackendFixture f;
        f.server.on("GET", "/hang", Answer::status(200).held());
        // A client of its own instead of Backend's, so that this test can choose the timeouts;
        // ErrorInterceptor has to be added by hand for the same reason.
        ApiClient client(ApiClient::Settings{QUrl(f.server.baseUrl()), 10'000, 10'000, 300});
        client.addInterceptor(std::make_shared<ErrorInterceptor>());
        // A server that accepts and never answers.
        auto e = transportError(client.get(QStringLiteral("/hang")));
        QVERIFY(e);
        QCOMPARE(e->kind(), TransportKind::ReceiveTimeout);
        QCOMPARE(Backend::humanError(*e), QStringLiteral("服务器响应超时"));
        // humanError names the phase that timed out, while text() gives a general hint about the
        // network.
        QCOMPARE(e->text(), QStringLiteral("网络连接超时，请检查网络设置"));
        QVERIFY(Backend::isNetworkError(*e));
        // Nobody listening.
        f.server.stop();
        e = transportError(client.get(QStringLiteral("/gone")));
        QVERIFY(e);
        QCOMPARE(e->kind(), TransportKind::ConnectionError);
        QCOMPARE(Backend::humanError(*e), QStringLiteral("连不上服务器"));
        QVERIFY(Backend::isNetworkError(*e));
    }

    void errorTextsLeaveQueriesOut()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/qr/status", Answer::status(404));
        QNetworkAccessManager manager;
        // Asks through a plain Qt manager, because the test needs a reply whose error text Qt has
        // written itself.
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(f.server.baseUrl() + "/api/admin/qr/status?secret=s3cr3t-value")));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(5000));
        // Qt writes the whole address into its own text.
        QVERIFY(reply->errorString().contains(QStringLiteral("s3cr3t-value")));
        // The check above proved that the secret is in Qt's text, so its absence here comes from
        // replyErrorText. The path has to stay, or the message would no longer say which call
        // failed.
        const QString text = ApiClient::replyErrorText(reply);
        QVERIFY(!text.contains(QStringLiteral("s3cr3t")));
        QVERIFY(text.contains(QStringLiteral("/api/admin/qr/status")));
        delete reply;
    }

    void answerCutShortIsAFailure()
    {
        BackendFixture f;
        QJsonArray many;
        // Two hundred entries of at least 8 bytes make a body of over 1600 bytes, so the cut after
        // 100 falls well inside it. The call must fail rather than return the few entries that
        // arrived.
        for (int i = 0; i < 200; ++i)
            many.append(QJsonObject{{"id", i}});
        f.server.on("GET", "/api/admin/cut", Answer::json(QJsonObject{{"list", many}}).cutAfterBodyBytes(100));
        const auto e = transportError(Backend::list(QStringLiteral("/api/admin/cut")));
        QVERIFY(e);
        QCOMPARE(Backend::humanError(*e), QStringLiteral("连不上服务器"));
    }

    void cancelledRequest()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/slow", Answer::json(QJsonObject{}).delayed(2000));
        ApiRequest r;
        r.path = QStringLiteral("/api/admin/slow");
        r.cancel = std::make_shared<CancelToken>();
        // Cancels after 50 ms, long before the delayed answer is due. The token is both the
        // receiver and the timer's context, and r keeps it alive while the request runs.
        QTimer::singleShot(50, r.cancel.get(), &CancelToken::cancel);
        const auto e = transportError(Backend::client()->send(r));
        QVERIFY(e);
        QCOMPARE(e->kind(), TransportKind::Cancel);
        QCOMPARE(Backend::humanError(*e), QStringLiteral("操作已取消"));
        // The user stopped the call, so it must not be shown as trouble with the connection.
        QVERIFY(!Backend::isNetworkError(*e));
        // A cancelled call is not reported as an API error.
        for (const AnalyticsEvent &ev : Analytics::takeRecorded())
            QVERIFY(ev.name != QLatin1String("desk.api.error"));
    }

    // The reported path is made general before it is recorded: "/api/admin/cats/123/photos?x=1"
    // loses its query and has 123 replaced by ":id". The meta entries are read by position, so
    // path, status and kind must keep this order.
    void failedCallsAreReported()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats/123/photos", Answer::status(500));
        (void)transportError(Backend::obj(QStringLiteral("/api/admin/cats/123/photos?x=1")));
        const QList<AnalyticsEvent> events = Analytics::takeRecorded();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].name, QStringLiteral("desk.api.error"));
        QCOMPARE(events[0].meta.size(), 3);
        QCOMPARE(events[0].meta[0].first, QStringLiteral("p"));
        QCOMPARE(events[0].meta[0].second.toString(), QStringLiteral("/api/admin/cats/:id/photos"));
        QCOMPARE(events[0].meta[1].second.toInt(), 500);
        QCOMPARE(events[0].meta[2].second.toString(), QStringLiteral("http"));
    }

    // Sends one request to a second server by its full address. Token, merchant id and privacy
    // acceptance are all stored beforehand, which in the headers test is enough to send all three
    // headers, so their absence here is due to the other origin.
    void credentialsStayOnTheServiceOrigin()
    {
        BackendFixture f;
        LoopbackServer other;
        other.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{}); });
        StorageService::setToken(QStringLiteral("Bearer secret"));
        StorageService::write(StorageService::kMerchantId, 42);
        StorageService::write(StorageService::kPrivacyAccepted, true);
        await(Backend::client()->get(other.baseUrl() + QStringLiteral("/elsewhere")));
        const RecordedRequest r = other.last();
        QVERIFY(!r.hasHeader("Authorization"));
        QVERIFY(!r.hasHeader("X-Merchant-Id"));
        QVERIFY(!r.hasHeader("X-Device-Id"));
    }

    // An ordinary list call is enough to notice the field, even when its value is null: the key
    // being there is what counts. The flag is static, so it is reset first to show that this
    // answer sets it, and again at the end so that later tests do not inherit it.
    void microchipSupportObserved()
    {
        BackendFixture f;
        MicrochipSupport::resetForTests();
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"microchip_no", QJsonValue::Null}}}}}));
        await(Backend::list(QStringLiteral("/api/admin/cats")));
        QVERIFY(MicrochipSupport::supported());
        MicrochipSupport::resetForTests();
    }

    void initTwiceFails()
    {
        BackendFixture f;
        // The client passed is the one the fixture already holds, so the refusal does not depend
        // on offering a different one.
        QVERIFY_THROWS_EXCEPTION(StateError, Backend::adoptClient(f.client.get()));
    }
};

MEWSTEAD_TEST(TestBackendFacade)
#include "test_backend_facade.moc"
