/*
 * Runs the network diagnosis against loopback servers and checks the step verdicts, the wording
 * and the final conclusion. A test first sets up its servers, then builds a DiagEnv that points
 * the API base, the proxy environment and the timeout at them, and only then awaits
 * NetDiagnosis::run(). Those settings belong to the whole process, so DiagEnv has to outlive the
 * run and resets them on destruction. The last tests skip the network and call the conclusion and
 * text helpers directly.
 */
#include "shared/core/net/interceptors.h"
#include "shared/core/net/net_diagnosis.h"
#include "shared/core/net/system_proxy.h"
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/net/raw_tcp_server.h"
#include "tests/support/test_registry.h"

#include <QTcpServer>
#include <QTest>

using namespace mewstead::test;

namespace {
// A port nothing listens on.
quint16 closedPort()
{
    // Listening without a port number lets the system pick a free one. The socket closes when s is
    // destroyed on return, so a later connection to that port is refused.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

// Scoped override of process-wide settings. The default env is an empty environment, not "no
// override", so proxy variables set on the machine running the tests do not decide the outcome.
struct DiagEnv {
    explicit DiagEnv(const QString &base, SystemProxy::Environment env = {})
    {
        qputenv("MEWSTEAD_API_BASE", base.toUtf8());
        SystemProxy::setEnvironmentForTests(std::move(env));
        // Short enough that a server which never answers costs the test well under a second.
        NetDiagnosis::setTimeoutMsForTests(400);
    }
    ~DiagEnv()
    {
        qputenv("MEWSTEAD_API_BASE", QByteArray());
        // The override has to end before the refresh that follows, or the refresh would read the
        // test's proxy settings again and carry them into later tests.
        SystemProxy::setEnvironmentForTests(std::nullopt);
        (void)await(SystemProxy::refresh());
        NetDiagnosis::setTimeoutMsForTests(5000);
    }
};

// Flattens the three states of a step: an unset ok becomes "-" (no verdict, or skipped), otherwise
// "ok" or "fail". The outer test asks whether a verdict exists, the inner *s.ok reads it.
QStringList verdicts(const DiagReport &r)
{
    QStringList out;
    for (const DiagStep &s : r.steps)
        out << (s.ok ? (*s.ok ? QStringLiteral("ok") : QStringLiteral("fail")) : QStringLiteral("-"));
    return out;
}
} // namespace

class TestNetDiagnosis : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unresolvableHostStopsAfterTheLookup()
    {
        // The .invalid top-level domain is reserved and never resolves, so the lookup fails on
        // whatever network the test runs.
        DiagEnv env(QStringLiteral("https://api.mewstead.invalid"));
        const DiagReport r = await(NetDiagnosis::run(), 20000);
        // Exactly two entries: after a failed lookup no connection is tried. QCOMPARE leaves the
        // function on a mismatch, so the indexing below is reached only when both steps exist.
        QCOMPARE(verdicts(r), (QStringList{QStringLiteral("-"), QStringLiteral("fail")}));
        QCOMPARE(r.steps[0].label, QStringLiteral("系统代理"));
        QCOMPARE(r.steps[1].label, QStringLiteral("域名解析"));
        QVERIFY(!r.steps[1].detail.isEmpty());
        QCOMPARE(r.conclusion, QStringLiteral("域名解析不了"));
        const QString text = r.asText();
        QVERIFY(text.startsWith(QStringLiteral("栖爪工坊桌面版 · 网络诊断\n时间:")));
        // The system line names the system this copy runs on, as the user agent does.
#if defined(Q_OS_LINUX)
        QVERIFY2(text.contains(QStringLiteral("\n系统:linux ")), qPrintable(text));
#endif
        QVERIFY(text.contains(QStringLiteral("\n系统:") + ApiClientFactory::platformName() + u' '));
        // The proxy step carries no verdict, which the text shows as a dash instead of a pass or
        // failure.
        QVERIFY(text.contains(QStringLiteral("\n目标:https://api.mewstead.invalid\n\n系统代理:—  ")));
        QVERIFY(text.contains(QStringLiteral("\n域名解析:失败 (")));
        QVERIFY(text.endsWith(QStringLiteral(
            "\n\n结论:域名解析不了\n建议:这台电脑的 DNS 查不到我们的域名。换一个网络(比如手机热点)再试;"
            "若在公司或学校网络,请让网管确认是否拦截了外部域名解析。\n")));
    }

    void refusedPort()
    {
        const quint16 port = closedPort();
        DiagEnv env(QStringLiteral("http://127.0.0.1:") + QString::number(port));
        const DiagReport r = await(NetDiagnosis::run(), 20000);
        // The full order of steps is system proxy, lookup, direct TCP, direct request, request
        // through the proxy. The lookup passes because the host is already an address; the last
        // step is skipped as no proxy is set.
        QCOMPARE(verdicts(r), (QStringList{QStringLiteral("-"), QStringLiteral("ok"), QStringLiteral("fail"),
                                           QStringLiteral("fail"), QStringLiteral("-")}));
        QCOMPARE(r.steps[1].detail, QStringLiteral("127.0.0.1"));
        // Only the start is compared, since the time taken and the error text vary.
        QVERIFY(r.steps[2].line().startsWith(QStringLiteral("直连服务器(TCP 443):失败 (")));
        QVERIFY(!r.steps[2].detail.isEmpty());
        QCOMPARE(r.steps[4].line(), QStringLiteral("经代理取响应(HTTPS):—  未检测到可用的 HTTP 代理,跳过"));
        QCOMPARE(r.conclusion, QStringLiteral("这台电脑连不上我们的服务器"));
    }

    void serverAnswersAnyStatus()
    {
        LoopbackServer server;
        // A 405 still proves that the server was reached, so the step passes and the network
        // counts as fine.
        server.onAny([](const RecordedRequest &) { return Answer::status(405); });
        DiagEnv env(server.baseUrl());
        const DiagReport r = await(NetDiagnosis::run(), 20000);
        // Takes steps 1 to 3 and leaves out the proxy steps, which this test does not judge.
        QCOMPARE(verdicts(r).mid(1, 3),
                 (QStringList{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok")}));
        QCOMPARE(r.steps[2].detail, QStringLiteral("127.0.0.1:") + QString::number(server.port()));
        QCOMPARE(r.steps[3].detail, QStringLiteral("HTTP 405"));
        QCOMPARE(r.conclusion, QStringLiteral("网络正常"));
        const RecordedRequest probe = server.last();
        QCOMPARE(probe.path, QStringLiteral("/api/admin/sms"));
        QCOMPARE(probe.header("user-agent"), QByteArray("MewsteadKeeper-Desktop-Diagnosis"));
        // The probe must go out without the user's credentials.
        QVERIFY(!probe.hasHeader("authorization"));
    }

    void serverThatNeverAnswers()
    {
        LoopbackServer server;
        // The connection is accepted but the answer is held back, so the TCP step passes and the
        // request step times out.
        server.onAny([](const RecordedRequest &) { return Answer::status(200).held(); });
        DiagEnv env(server.baseUrl());
        const DiagReport r = await(NetDiagnosis::run(), 20000);
        // value() gives a default step if the list is too short, so a missing step fails the
        // comparison instead of reading out of range.
        QCOMPARE(r.steps.value(2).ok, std::optional(true));
        QCOMPARE(r.steps.value(3).ok, std::optional(false));
        QCOMPARE(r.steps.value(3).detail, QStringLiteral("超时(5 秒无响应)"));
        // The timeout is 400 ms here; the lower bound of 300 leaves room for timer inaccuracy
        // while still proving that the step waited.
        QVERIFY(*r.steps[3].ms >= 300);
        QCOMPARE(r.conclusion, QStringLiteral("这台电脑连不上我们的服务器"));
        server.stop();
    }

    void onlyThroughTheProxy()
    {
        LoopbackServer server;
        server.onAny([](const RecordedRequest &) { return Answer::status(404); });
        RawTcpServer proxy;
        // The proxy leads to the live server whatever address it is asked for, while the API base
        // names a dead port. A 404 can therefore only have arrived through the proxy.
        proxy.setUpstream(QStringLiteral("127.0.0.1"), server.port());
        const quint16 dead = closedPort();
        DiagEnv env(QStringLiteral("http://127.0.0.1:") + QString::number(dead),
                    {{QStringLiteral("HTTPS_PROXY"),
                      QStringLiteral("http://127.0.0.1:") + QString::number(proxy.port())}});
        const DiagReport r = await(NetDiagnosis::run(), 20000);
        QCOMPARE(verdicts(r).mid(3), (QStringList{QStringLiteral("fail"), QStringLiteral("ok")}));
        QCOMPARE(r.steps[4].detail, QStringLiteral("HTTP 404"));
        QCOMPARE(r.conclusion, QStringLiteral("只有经过系统代理才连得上"));
        QVERIFY(!proxy.records().isEmpty());
        // The proxy must be asked for the configured address with the dead port, not for the
        // server it leads to.
        QCOMPARE(proxy.records().last().target, QByteArray("127.0.0.1:") + QByteArray::number(dead));
    }

    void httpsThroughTheProxyTunnels()
    {
        // The tunnel leads to a server that speaks plain HTTP at once: the TLS
        // handshake must fail, not be waved through.
        RawTcpServer plain;
        // The 500 ms pause outlasts the 400 ms timeout; the detail checked below tells a failed
        // handshake from a timeout.
        plain.setScript({RawStep::send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), RawStep::pause(500)},
                        false);
        RawTcpServer proxy;
        proxy.setUpstream(QStringLiteral("127.0.0.1"), plain.port());
        const quint16 dead = closedPort();
        DiagEnv env(QStringLiteral("https://127.0.0.1:") + QString::number(dead),
                    {{QStringLiteral("HTTPS_PROXY"),
                      QStringLiteral("http://127.0.0.1:") + QString::number(proxy.port())}});
        const DiagReport r = await(NetDiagnosis::run(), 20000);
        QCOMPARE(r.steps.value(4).ok, std::optional(false));
        QCOMPARE(r.steps[4].detail, QStringLiteral("安全连接握手失败"));
        QCOMPARE(r.conclusion, QStringLiteral("直连和代理都连不上"));
        QVERIFY(!proxy.records().isEmpty());
        // For an https base the proxy must be asked for a tunnel, so that TLS runs end to end
        // through it.
        QVERIFY(proxy.records().first().isTunnel());
        QCOMPARE(proxy.records().first().target, QByteArray("127.0.0.1:") + QByteArray::number(dead));
    }

    void conclusions_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<int>("proxy"); // -1 skipped, 0 failed, 1 passed
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("conclusion");
        // A working direct connection settles the result even though the proxy failed.
        QTest::newRow("direct wins") << true << 0 << QString() << QStringLiteral("网络正常");
        QTest::newRow("proxy only") << false << 1 << QString() << QStringLiteral("只有经过系统代理才连得上");
        // With the proxy step skipped, the kind of proxy configuration picks the conclusion:
        // script, SOCKS or neither.
        QTest::newRow("pac") << false << -1 << QStringLiteral("pac")
                             << QStringLiteral("连不上,且系统用的是自动配置脚本(PAC)");
        QTest::newRow("socks") << false << -1 << QStringLiteral("socks")
                               << QStringLiteral("连不上,且系统配的是 SOCKS 代理");
        QTest::newRow("nothing") << false << -1 << QString() << QStringLiteral("这台电脑连不上我们的服务器");
        QTest::newRow("both fail") << false << 0 << QString() << QStringLiteral("直连和代理都连不上");
    }

    void conclusions()
    {
        QFETCH(bool, direct);
        QFETCH(int, proxy);
        QFETCH(QString, extra);
        QFETCH(QString, conclusion);
        SystemProxyConfig config;
        if (extra == QLatin1String("pac"))
            config.autoConfigUrl = QStringLiteral("http://wpad/proxy.pac");
        if (extra == QLatin1String("socks"))
            config.socks = ProxyEndpoint{QStringLiteral("127.0.0.1"), 1080};
        // Maps -1 to no value, 0 to false and 1 to true. The explicit optional gives both branches
        // of the conditional a common type.
        const std::optional<bool> p = proxy < 0 ? std::nullopt : std::optional<bool>(proxy == 1);
        QCOMPARE(NetDiagnosis::_conclude(direct, p, config).first, conclusion);
    }

    void shortTexts()
    {
        // 300 characters are cut to the first 120 plus an ellipsis, 121 in all.
        const QString longText(300, u'x');
        QCOMPARE(
            NetDiagnosis::_short(std::make_exception_ptr(DiagFailure(DiagFailure::Kind::Other, longText))),
            QString(120, u'x') + QStringLiteral("…"));
        // An empty socket error falls back to a fixed text, so the report does not show a blank
        // reason.
        QCOMPARE(
            NetDiagnosis::_short(std::make_exception_ptr(DiagFailure(DiagFailure::Kind::Socket, QString()))),
            QStringLiteral("连接失败"));
        // For a TLS failure the fixed text replaces the error's own "x".
        QCOMPARE(NetDiagnosis::_short(
                     std::make_exception_ptr(DiagFailure(DiagFailure::Kind::Tls, QStringLiteral("x")))),
                 QStringLiteral("安全连接握手失败"));
        QCOMPARE((DiagStep{QStringLiteral("域名解析"), true, QStringLiteral("1.2.3.4"), 23}).line(),
                 QStringLiteral("域名解析:通过 (23ms)  1.2.3.4"));
    }
};
MEWSTEAD_TEST(TestNetDiagnosis)
#include "test_net_diagnosis.moc"
