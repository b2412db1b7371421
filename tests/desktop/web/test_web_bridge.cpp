// The page bridge without a browser: a fake script runner records what the host
// would run in the page.

#include "desktop/web/web_bridge.h"
#include "shared/core/net/errors.h"
#include "shared/core/storage/storage_service.h"
#include "shared/domain/outputs/format_error.h"
#include "tests/support/await.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using mewstead::test::await;

namespace {

// The host's origin with its port. It goes into MEWSTEAD_WEB_HOST before a DesktopWebHost is made,
// and the foreign pages below differ from it in scheme, host name or port. No page is loaded, so
// nothing has to listen there.
const QString kHost = QStringLiteral("http://127.0.0.1:9");

// Both parameters are taken by value because a coroutine keeps its own copies in its frame. A
// reference to the log or the script could outlive what it points to. QCoro tasks start at once,
// so the script is in the log by the time the call returns.
QCoro::Task<> record(std::shared_ptr<QStringList> log, QString script)
{
    log->append(script);
    co_return;
}

QString message(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The two arguments of a receiveCallback script, read back as JSON.
QJsonArray callbackArgs(const QString &script)
{
    // A script of another shape gives an empty array. Reading at(0) or at(1) of that yields an
    // undefined value, so the comparisons in the tests fail instead of reading out of range.
    const QString head = QStringLiteral("window.LMBridge.receiveCallback(");
    if (!script.startsWith(head) || !script.endsWith(QStringLiteral(");")))
        return {};
    // The 2 is the length of the closing ");". Wrapped in brackets, the two arguments become one
    // JSON array: receiveCallback("t1",{"code":0}); turns into ["t1",{"code":0}]. This works only
    // while both arguments are valid JSON, so a badly quoted callback id shows up as an empty
    // array.
    const QString args = script.mid(head.size(), script.size() - head.size() - 2);
    return QJsonDocument::fromJson((u'[' + args + u']').toUtf8()).array();
}

} // namespace

// Each test drives a DesktopWebHost from two sides: handle() gets the text a page would post, and
// eval() stands in for the page that runs scripts. What reached the owner's handler is in m_calls,
// what was sent to the page is in m_log, and init() renews both before each test and each data
// row.
class TestWebBridge : public QObject {
    Q_OBJECT

    std::unique_ptr<mewstead::test::TempHome> m_home;
    // Shared with the runners that eval() hands out. init() replaces the list rather than clearing
    // it, so a runner left over from an earlier test would write to its own old list.
    std::shared_ptr<QStringList> m_log;
    QList<WebBridgeCall> m_calls;

    WebEval eval()
    {
        // The lambda holds a copy of the shared pointer and not this, so the log stays alive as
        // long as a runner does, and a runner keeps the list it was made with.
        auto log = m_log;
        return [log](QString s) { return record(log, std::move(s)); };
    }

    // A host whose handler picks its outcome by the action: no reply for "silent", an exception
    // for "boom" and "unreadable", and the parameters echoed back for anything else. The handler
    // keeps this and lives inside the host, so the host has to stay in scope until handle() has
    // been awaited.
    DesktopWebHost echoHost()
    {
        DesktopWebHost host;
        host.onCall = [this](WebBridgeCall call) -> QCoro::Task<std::optional<WebBridgeReply>> {
            // Recorded before the action is looked at, so silent and failing calls count too. The
            // totals in callsGoToTheOwner depend on this.
            m_calls << call;
            if (call.action == QLatin1String("silent"))
                co_return std::nullopt;
            if (call.action == QLatin1String("boom"))
                throw PlainException(QStringLiteral("坏了"));
            // This error's own text is English. The test expects a different Chinese sentence in
            // the reply, which shows that the text was replaced and not passed on.
            if (call.action == QLatin1String("unreadable"))
                throw FormatError(QStringLiteral("Output was not deleted"));
            co_return WebBridgeReply::ok(QJsonObject{{QStringLiteral("echo"), call.params}});
        };
        return host;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_home = std::make_unique<mewstead::test::TempHome>();
        qputenv("MEWSTEAD_WEB_HOST", kHost.toUtf8());
    }
    void init()
    {
        m_log = std::make_shared<QStringList>();
        m_calls.clear();
        // The token and merchant id outlive a single test. Without this the "none" row of
        // tokenRequest would find the token that the "stored" row set just before it.
        StorageService::clearToken();
        StorageService::remove(StorageService::kMerchantId);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("callbackId");
        QTest::addColumn<QJsonObject>("params");
        const QJsonObject a{{QStringLiteral("a"), 1}};
        QTest::newRow("params") << "{\"module\":\"cat\",\"action\":\"x\",\"params\":{\"a\":1},\"callbackId\":\"c1\"}" << true
                                << "cat"
                                << "c1" << a;
        // The parameters may come under "data" when "params" is absent; the next row shows that an
        // explicit null counts as absent as well.
        QTest::newRow("data when no params") << "{\"module\":\"ui\",\"action\":\"x\",\"data\":{\"a\":1}}" << true << "ui"
                                             << "" << a;
        QTest::newRow("data when params null") << "{\"module\":\"ui\",\"params\":null,\"data\":{\"a\":1}}" << true
                                               << "ui"
                                               << "" << a;
        // A list is not an object, so the parameters end up empty while the call stays valid. The
        // numeric callback id 7 is read as the text "7".
        QTest::newRow("params a list") << "{\"module\":\"ui\",\"params\":[1,2],\"callbackId\":7}" << true << "ui"
                                       << "7" << QJsonObject();
        QTest::newRow("module null") << "{\"module\":null}" << true << "" << "" << QJsonObject();
        QTest::newRow("not json") << "module=app" << false << "" << "" << QJsonObject();
        // Valid JSON, but the top level has to be an object for parse() to return a call.
        QTest::newRow("a list") << "[1]" << false << "" << "" << QJsonObject();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto call = WebBridgeCall::parse(text);
        QCOMPARE(call.has_value(), valid);
        // An invalid row has no call to look into; going on would dereference an empty optional.
        if (!valid)
            return;
        QTEST(call->module, "module");
        QTEST(call->callbackId, "callbackId");
        QTEST(call->params, "params");
    }

    void tokenRequest_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("stored") << "tok-1";
        QTest::newRow("none") << "";
    }
    void tokenRequest()
    {
        QFETCH(QString, token);
        // The empty row leaves the store as init() left it, so it covers a token that was never
        // set rather than one set to an empty text.
        if (!token.isEmpty())
            StorageService::setToken(token);
        DesktopWebHost host = echoHost();
        await(host.handle(QUrl(kHost + "/page"),
                          message({{"module", "app"}, {"action", "getToken"}, {"callbackId", "t1"}}), eval()));
        // The host answers getToken of module "app" itself; the owner's handler never sees it.
        QVERIFY(m_calls.isEmpty());
        // Two scripts, in this order: the page's __onTokenReceived hook, then the ordinary
        // callback. With no token stored both still run and carry an empty text.
        QCOMPARE(m_log->size(), 2);
        QCOMPARE(m_log->at(0), QStringLiteral("window.__onTokenReceived && window.__onTokenReceived(\"") + token +
                                   QStringLiteral("\");"));
        const QJsonArray args = callbackArgs(m_log->at(1));
        QCOMPARE(args.at(0).toString(), QStringLiteral("t1"));
        QCOMPARE(args.at(1).toObject(),
                 (QJsonObject{{"code", 0}, {"data", QJsonObject{{"token", token}}}, {"message", ""}}));
    }

    void callsGoToTheOwner()
    {
        DesktopWebHost host = echoHost();
        const QUrl page(kHost + "/editor/");
        await(host.handle(page,
                          message({{"module", "cat"}, {"action", "save"}, {"data", QJsonObject{{"id", 3}}},
                                   {"callbackId", "c9"}}),
                          eval()));
        QCOMPARE(m_calls.size(), 1);
        QCOMPARE(m_calls[0].module, QStringLiteral("cat"));
        QCOMPARE(m_log->size(), 1);
        QJsonArray args = callbackArgs(m_log->at(0));
        // The call had only "data", so {"id":3} became its parameters, the handler wrapped them as
        // {"echo":{"id":3}}, and the reply carries that under "data".
        QCOMPARE(args.at(1).toObject().value("data").toObject().value("echo").toObject().value("id").toInt(), 3);

        // A failing handler answers -1 with the words a merchant reads (the page shows them): its
        // own Chinese words, else a sentence of its kind, never its text form. One that gives
        // none answers nothing.
        for (const auto &[action, shown] : {std::pair{"boom", "坏了"}, std::pair{"unreadable", "服务返回的内容读不懂,请稍后重试"}}) {
            m_log->clear();
            await(host.handle(page, message({{"module", "cat"}, {"action", action}, {"callbackId", "c10"}}), eval()));
            // value(0) gives an empty text when nothing was logged, so a missing answer fails the
            // comparison below instead of reading past the end of the list.
            args = callbackArgs(m_log->value(0));
            QCOMPARE(args.at(1).toObject(),
                     (QJsonObject{{"code", -1}, {"data", QJsonValue::Null}, {"message", QString::fromUtf8(shown)}}));
        }
        m_log->clear();
        await(host.handle(page, message({{"module", "cat"}, {"action", "silent"}, {"callbackId", "c11"}}), eval()));
        QVERIFY(m_log->isEmpty());

        // Without a callback id the handler runs and nothing is sent back.
        await(host.handle(page, message({{"module", "cat"}, {"action", "save"}}), eval()));
        // Five calls so far: save, boom, unreadable, silent and this last save. The count shows
        // that the handler ran although the log stayed empty.
        QCOMPARE(m_calls.size(), 5);
        QVERIFY(m_log->isEmpty());

        // Not JSON: dropped before the handler.
        await(host.handle(page, QStringLiteral("{module: cat"), eval()));
        QCOMPARE(m_calls.size(), 5);
        QVERIFY(m_log->isEmpty());
    }

    void callbackIdCannotBreakOut()
    {
        DesktopWebHost host = echoHost();
        // Pasted in unescaped, the quote after x would end the string and alert(1) would become a
        // statement of its own, while the trailing backslash would swallow the closing quote.
        // Escaped as JSON, the id comes back unchanged as the first of exactly two arguments.
        const QString id = QStringLiteral("x\");alert(1);//\\");
        await(host.handle(QUrl(kHost + "/p"), message({{"module", "ui"}, {"action", "a"}, {"callbackId", id}}),
                          eval()));
        QCOMPARE(m_log->size(), 1);
        const QJsonArray args = callbackArgs(m_log->at(0));
        QCOMPARE(args.size(), 2);
        QCOMPARE(args.at(0).toString(), id);
    }

    void foreignPagesGetNothing()
    {
        // A token and an extra script are set up so that there is something to hand out; otherwise
        // the empty log at the end would prove little.
        StorageService::setToken(QStringLiteral("secret"));
        DesktopWebHost host = echoHost();
        host.extraLoadScripts = {QStringLiteral("extra();")};
        // The second page differs from the host only in its port and the third only in its host
        // name, so matching just part of the origin would let one of them through.
        for (const QString &page : {QStringLiteral("https://evil.example/p"), QStringLiteral("http://127.0.0.1:10/p"),
                                    QStringLiteral("http://localhost:9/p")}) {
            await(host.handle(QUrl(page), message({{"module", "app"}, {"action", "getToken"}, {"callbackId", "t"}}),
                              eval()));
            await(host.handle(QUrl(page), message({{"module", "cat"}, {"action", "save"}, {"callbackId", "t"}}),
                              eval()));
            await(host.afterLoad(QUrl(page), eval(), std::chrono::milliseconds(0)));
        }
        QVERIFY(m_calls.isEmpty());
        QVERIFY2(m_log->isEmpty(), qPrintable(m_log->join('\n')));

        // Every start script checks the origin in the page before it runs.
        for (const QString &s : host.documentStartScripts())
            QVERIFY(s.startsWith(QStringLiteral("if (window.location.origin === \"http://127.0.0.1:9\")")));
    }

    void afterLoadOrder()
    {
        StorageService::setToken(QStringLiteral("tok"));
        StorageService::write(StorageService::kMerchantId, 42);
        DesktopWebHost host;
        // The empty entry must not produce a script: the expected five are the session shim, the
        // channel, the bridge object, the app data and "extra();".
        host.extraLoadScripts = {QString(), QStringLiteral("extra();")};
        // Of these three only "start();" has content, so the other three of the four start scripts
        // counted below are the host's own.
        host.extraStartScripts = {QString(), desktopMerchantHeaderShim(std::nullopt), QStringLiteral("start();")};
        await(host.afterLoad(QUrl(kHost + "/p"), eval(), std::chrono::milliseconds(0)));
        QCOMPARE(m_log->size(), 5);
        QCOMPARE(m_log->at(0), desktopSessionShim(42, QStringLiteral("tok")));
        QVERIFY(m_log->at(0).contains(QStringLiteral("localStorage.setItem('token', \"tok\")")));
        QVERIFY(m_log->at(0).contains(QStringLiteral("localStorage.setItem('merchant_id', \"42\")")));
        QCOMPARE(m_log->at(1), webBridgeChannelScript());
        QCOMPARE(m_log->at(2), webBridgeObjectScript());
        QVERIFY(m_log->at(3).contains(QStringLiteral("headless: false")));
        QVERIFY(m_log->at(3).contains(QStringLiteral("token: \"tok\"")));
        QCOMPARE(m_log->at(4), QStringLiteral("extra();"));
        // Empty extra scripts are skipped (a merchant-header shim of no merchant is empty).
        QCOMPARE(host.documentStartScripts().size(), 4);
        QVERIFY(!desktopSessionShim(std::nullopt, QString()).contains(QStringLiteral("setItem")));
    }

    void navigation_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        using K = WebNavigation::Kind;
        // Holds a non-ASCII character, an ampersand and a percent sign, so the message survives
        // only if it is percent-decoded as UTF-8 exactly once.
        const QString msg = QStringLiteral("{\"module\":\"ui\",\"action\":\"toast\",\"params\":{\"t\":\"好 & 50%\"}}");
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(msg));
        QTest::newRow("bridge") << "lmbridge://" + encoded << true << int(K::Bridge) << msg;
        // The same address is a bridge call in the main frame and refused in a sub-frame, so an
        // embedded page cannot reach the bridge this way.
        QTest::newRow("bridge from a frame") << "lmbridge://" + encoded << false << int(K::Refuse) << "";
        QTest::newRow("data") << "data:text/html,<b>x</b>" << true << int(K::Refuse) << "";
        QTest::newRow("blob in a frame") << "blob:http://127.0.0.1:9/1-2" << false << int(K::Refuse) << "";
        QTest::newRow("web host") << kHost + "/editor/?a=1" << true << int(K::Allow) << "";
        QTest::newRow("elsewhere") << "https://shop.example/x" << true << int(K::OpenOutside) << "";
        // A foreign address may load inside a frame, while the same kind of address in the main
        // frame is sent outside, as the row above shows.
        QTest::newRow("elsewhere in a frame") << "https://maps.example/x" << false << int(K::Allow) << "";
        QTest::newRow("local file") << "file:///etc/passwd" << true << int(K::Refuse) << "";
    }
    void navigation()
    {
        QFETCH(QString, address);
        QFETCH(bool, mainFrame);
        const WebNavigation n = decideWebNavigation(address, mainFrame);
        QTEST(int(n.kind), "kind");
        QTEST(n.message, "message");
    }

    // The name appears in two places, as an argument of onEvent and as the CustomEvent type, and
    // both need it as a quoted JSON text. Without data the event carries an empty object.
    void eventScriptCarriesNameAsJson()
    {
        const QString s = DesktopWebHost::eventScript(QStringLiteral("backPressed"));
        QVERIFY(s.contains(QStringLiteral("var eventData = {};")));
        QVERIFY(s.contains(QStringLiteral("window.LMBridge.onEvent(\"backPressed\", eventData)")));
        QVERIFY(s.contains(QStringLiteral("new CustomEvent(\"backPressed\", { detail: eventData })")));
    }
};

MEWSTEAD_TEST(TestWebBridge)
#include "test_web_bridge.moc"
