#include "shared/core/async/signal_relay.h"
#include "tests/support/test_registry.h"

#include "shared/core/net/system_proxy.h"
#include "shared/core/platform/process_runner.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

namespace {

// What `reg query "HKCU\...\Internet Settings"` prints on a Windows 10 machine,
// with the proxy values of each case spliced in.
QString regOutput(const QString &proxyLines)
{
    QString out = QStringLiteral(
        "\n"
        "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\n"
        "    DisableCachingOfSSLPages    REG_DWORD    0x0\n"
        "    IE5_UA_Backup_Flag    REG_SZ    5.0\n"
        "    PrivacyAdvanced    REG_DWORD    0x1\n"
        "    SecureProtocols    REG_DWORD    0xa80\n"
        "    User Agent    REG_SZ    Mozilla/4.0 (compatible; MSIE 8.0; Win32)\n"
        "    CertificateRevocation    REG_DWORD    0x1\n"
        "    ZonesSecurityUpgrade    REG_BINARY    E4C9A1B2C3D4E5F6\n"
        "    EnableNegotiate    REG_DWORD    0x1\n"
        "    WarnonZoneCrossing    REG_DWORD    0x0\n")
        + proxyLines
        + QStringLiteral(
            "    MigrateProxy    REG_DWORD    0x1\n"
            "    EnableHttp1_1    REG_DWORD    0x1\n"
            "\n"
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\n"
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache\n"
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections\n"
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\ZoneMap\n");
    out.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return out;
}

const QString kClashLines = QStringLiteral(
    "    ProxyEnable    REG_DWORD    0x1\n"
    "    ProxyServer    REG_SZ    127.0.0.1:7890\n"
    "    ProxyOverride    REG_SZ    localhost;127.*;10.*;172.16.*;192.168.*;<local>\n");
const QString kPerSchemeLines = QStringLiteral(
    "    ProxyEnable    REG_DWORD    0x1\n"
    "    ProxyServer    REG_SZ    http=10.0.0.1:8080;https=10.0.0.2:8443;socks=10.0.0.3:1080\n");
const QString kSocksLines = QStringLiteral(
    "    ProxyEnable    REG_DWORD    0x1\n"
    "    ProxyServer    REG_SZ    socks=10.0.0.3:1080\n");
const QString kPacLines = QStringLiteral(
    "    ProxyEnable    REG_DWORD    0x0\n"
    "    AutoConfigURL    REG_SZ    http://wpad.corp.test/proxy.pac\n");
const QString kDisabledLines = QStringLiteral(
    "    ProxyEnable    REG_DWORD    0x0\n"
    "    ProxyServer    REG_SZ    127.0.0.1:7890\n");

QString shown(const std::optional<ProxyEndpoint> &e)
{
    return e ? e->text() : QStringLiteral("-");
}

// Stands in for the registry tool.
class FakeRunner final : public ProcessRunner {
public:
    enum class Mode { Answer, Hang, Throw };
    Mode mode = Mode::Answer;
    ProcessResult result;
    int delayMs = 0;
    int calls = 0;
    QString program;
    QStringList args;
    int timeoutMs = 0;
    // A hung run waits for this; the test's clean-up lets it end.
    SignalRelay release;
    int hanging = 0;

    void answer(const QString &output, int exitCode = 0)
    {
        result = ProcessResult{true, false, exitCode, output.toLocal8Bit(), {}};
    }

    QCoro::Task<ProcessResult> run(QString p, QStringList a, int t) override
    {
        ++calls;
        program = p;
        args = a;
        timeoutMs = t;
        const Mode m = mode;
        const ProcessResult r = result;
        const int delay = delayMs;
        if (m == Mode::Hang) {
            ++hanging;
            co_await qCoro(&release, &SignalRelay::fired);
            --hanging;
        }
        if (m == Mode::Throw)
            throw std::runtime_error("无法创建进程");
        if (delay > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
        co_return r;
    }
};

} // namespace

class TestSystemProxy : public QObject {
    Q_OBJECT

    FakeRunner *m_runner = nullptr;

    void refreshWith(const SystemProxy::Environment &env)
    {
        SystemProxy::setEnvironmentForTests(env);
        QCoro::waitFor(SystemProxy::refresh());
    }

private Q_SLOTS:
    void init()
    {
        m_runner = new FakeRunner;
        ProcessRunner::install(m_runner);
    }
    void cleanup()
    {
        SystemProxy::setEnvironmentForTests(std::nullopt);
        ProcessRunner::install(nullptr);
        // A hung run is let go and ends before its fake goes.
        if (m_runner->hanging > 0) {
            Q_EMIT m_runner->release.fired();
            QTRY_COMPARE(m_runner->hanging, 0);
        }
        delete m_runner;
        m_runner = nullptr;
    }

    void registry_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("https");
        QTest::addColumn<QString>("http");
        QTest::addColumn<QString>("socks");
        QTest::addColumn<QString>("pac");
        QTest::addColumn<bool>("unusable");
        QTest::addColumn<QString>("describe");
        QTest::newRow("single host:port") << kClashLines << "127.0.0.1:7890" << "127.0.0.1:7890" << "-" << "" << false
                                          << "已检测到系统代理 127.0.0.1:7890(来源 registry)";
        QTest::newRow("per scheme") << kPerSchemeLines << "10.0.0.2:8443" << "10.0.0.1:8080" << "10.0.0.3:1080" << ""
                                    << false << "已检测到系统代理 10.0.0.2:8443(来源 registry)";
        QTest::newRow("socks only") << kSocksLines << "-" << "-" << "10.0.0.3:1080" << "" << true
                                    << "系统配的是 SOCKS 代理 10.0.0.3:1080,本程序只支持 HTTP 代理";
        QTest::newRow("script while disabled") << kPacLines << "-" << "-" << "-" << "http://wpad.corp.test/proxy.pac"
                                               << true << "系统配的是自动配置脚本(PAC),本程序无法执行";
        QTest::newRow("disabled") << kDisabledLines << "-" << "-" << "-" << "" << false << "未检测到系统代理(直连)";
        QTest::newRow("no ProxyEnable means disabled")
            << QStringLiteral("    ProxyServer    REG_SZ    127.0.0.1:7890\n") << "-" << "-" << "-" << "" << false
            << "未检测到系统代理(直连)";
        QTest::newRow("bad entries skipped, later scheme wins")
            << QStringLiteral("    ProxyEnable    REG_DWORD    0x1\n"
                              "    ProxyServer    REG_SZ    =1.1.1.1:1;http=proxy;https=10.0.0.2:0;ftp=10.0.0.4:21;"
                              "HTTP = 10.0.0.8:3128;http=10.0.0.9:3128;https=[fe80::1]:65535;socks=10.0.0.3:65536\n")
            << "[fe80::1]:65535" << "10.0.0.9:3128" << "-" << "" << false
            << "已检测到系统代理 [fe80::1]:65535(来源 registry)";
        QTest::newRow("later value line replaces earlier; decimal enable")
            << QStringLiteral("    ProxyEnable    REG_SZ    1\n"
                              "    ProxyServer    REG_SZ    10.0.0.1:1\n"
                              "    ProxyServer    REG_SZ    10.0.0.7:8888\n")
            << "10.0.0.7:8888" << "10.0.0.7:8888" << "-" << "" << false << "已检测到系统代理 10.0.0.7:8888(来源 registry)";
        QTest::newRow("server without port") << QStringLiteral("    ProxyEnable    REG_DWORD    0x1\n"
                                                               "    ProxyServer    REG_SZ    proxy.corp.test\n")
                                             << "-" << "-" << "-" << "" << false << "未检测到系统代理(直连)";
        QTest::newRow("credentials are dropped")
            << QStringLiteral("    ProxyEnable    REG_DWORD    0x1\n"
                              "    ProxyServer    REG_SZ    alice:s3cret@10.0.0.5:8080\n")
            << "10.0.0.5:8080" << "10.0.0.5:8080" << "-" << "" << false << "已检测到系统代理 10.0.0.5:8080(来源 registry)";
    }
    void registry()
    {
        QFETCH(QString, lines);
        const SystemProxyConfig c = SystemProxy::parseWindowsRegistry(regOutput(lines));
        QTEST(shown(c.https), "https");
        QTEST(shown(c.http), "http");
        QTEST(shown(c.socks), "socks");
        QTEST(c.autoConfigUrl.value_or(QString()), "pac");
        QTEST(c.hasUnusable(), "unusable");
        QTEST(c.describe(), "describe");
        QCOMPARE(c.source, QStringLiteral("registry"));
        QCOMPARE(c.error, std::nullopt);
    }

    void registryBypassEntriesAreKeptRaw()
    {
        QCOMPARE(SystemProxy::parseWindowsRegistry(regOutput(kClashLines)).bypass,
                 QStringList({"localhost", "127.*", "10.*", "172.16.*", "192.168.*", "<local>"}));
        QCOMPARE(SystemProxy::parseWindowsRegistry(regOutput(kPerSchemeLines)).bypass, QStringList({""}));
    }

    void environment_data()
    {
        QTest::addColumn<SystemProxy::Environment>("env");
        QTest::addColumn<QString>("https");
        QTest::addColumn<QString>("http");
        QTest::addColumn<QStringList>("bypass");
        QTest::addColumn<QString>("source");
        using Env = SystemProxy::Environment;
        QTest::newRow("upper case, scheme, credentials and path")
            << Env{{"HTTPS_PROXY", "http://bob:pa%40ss@proxy.corp.test:3128/path?x"}} << "proxy.corp.test:3128"
            << "proxy.corp.test:3128" << QStringList{""} << "env";
        QTest::newRow("lower case wins over upper case")
            << Env{{"http_proxy", "a.test:1"}, {"HTTP_PROXY", "b.test:2"}, {"https_proxy", "c.test:3"}} << "c.test:3"
            << "a.test:1" << QStringList{""} << "env";
        QTest::newRow("only http_proxy serves secure requests too")
            << Env{{"http_proxy", " http://10.0.0.1:8080 "}, {"NO_PROXY", "a.test, .b.test"}} << "10.0.0.1:8080"
            << "10.0.0.1:8080" << QStringList{"a.test", " .b.test"} << "env";
        QTest::newRow("without a port nothing") << Env{{"https_proxy", "http://proxy.corp.test"}} << "-" << "-"
                                                << QStringList{} << "none";
        QTest::newRow("nothing set") << Env{{"PATH", "/usr/bin"}} << "-" << "-" << QStringList{} << "none";
    }
    void environment()
    {
        QFETCH(SystemProxy::Environment, env);
        const SystemProxyConfig c = SystemProxy::parseEnvironment(env);
        QTEST(shown(c.https), "https");
        QTEST(shown(c.http), "http");
        QTEST(c.bypass, "bypass");
        QTEST(c.source, "source");
    }

    void findProxy_data()
    {
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("directive");
        const QString list = QStringLiteral("localhost;127.*;10.*;*.corp.test;<local>");
        const QString viaHttps = QStringLiteral("PROXY 10.0.0.2:8443; DIRECT");
        const QString viaHttp = QStringLiteral("PROXY 10.0.0.1:8080; DIRECT");
        const QString direct = QStringLiteral("DIRECT");
        QTest::newRow("plain request uses the http proxy") << list << "http://example.com/a" << viaHttp;
        QTest::newRow("secure request uses the https proxy") << list << "https://example.com/a" << viaHttps;
        QTest::newRow("other schemes use the https proxy") << list << "wss://example.com/ws" << viaHttps;
        QTest::newRow("<local> takes dotless names") << list << "https://intranet/" << direct;
        QTest::newRow("prefix wildcard") << list << "http://10.1.2.3/" << direct;
        QTest::newRow("suffix wildcard") << list << "https://a.corp.test/" << direct;
        QTest::newRow("suffix wildcard not the bare domain") << list << "https://corp.test/" << viaHttps;
        QTest::newRow("case does not matter") << QStringLiteral(" *.Corp.TEST ") << "https://A.corp.test/" << direct;
        QTest::newRow("address prefix") << QStringLiteral("192.168") << "http://192.168.1.5/" << direct;
        QTest::newRow("domain entry takes itself") << QStringLiteral("corp.test") << "https://corp.test/" << direct;
        QTest::newRow("domain entry takes longer names")
            << QStringLiteral("corp.test") << "https://corp.test.cn/" << direct;
        QTest::newRow("domain entry not subdomains") << QStringLiteral("corp.test") << "https://a.corp.test/" << viaHttps;
        QTest::newRow("dot entry takes subdomains") << QStringLiteral(".corp.test") << "https://a.corp.test/" << direct;
        QTest::newRow("network suffix dropped") << QStringLiteral("10.0.0.0/8") << "https://10.0.0.0/" << direct;
        QTest::newRow("lone star") << QStringLiteral("*") << "https://example.com/" << direct;
        QTest::newRow("empty entries match nothing") << QStringLiteral(";;") << "https://example.com/" << viaHttps;
        QTest::newRow("localhost always direct") << QString() << "https://localhost:3000/" << direct;
        QTest::newRow("127.x always direct") << QString() << "http://127.0.0.5/" << direct;
        QTest::newRow("IPv6 loopback always direct") << QString() << "http://[::1]:8080/" << direct;
        QTest::newRow(".localhost names always direct") << QString() << "http://app.localhost/" << direct;
    }
    void findProxy()
    {
        QFETCH(QString, override);
        QFETCH(QString, url);
        m_runner->answer(regOutput(QStringLiteral("    ProxyEnable    REG_DWORD    0x1\n"
                                                  "    ProxyServer    REG_SZ    http=10.0.0.1:8080;https=10.0.0.2:8443\n"
                                                  "    ProxyOverride    REG_SZ    ")
                                   + override + u'\n'));
        refreshWith({});
        QCOMPARE(SystemProxy::current().source, QStringLiteral("registry"));
        QTEST(SystemProxy::findProxy(QUrl(url)), "directive");
    }

    void read_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<SystemProxy::Environment>("env");
        QTest::addColumn<QString>("describe");
        using Env = SystemProxy::Environment;
        const int answer = int(FakeRunner::Mode::Answer);
        const Env proxyEnv{{"https_proxy", "http://10.9.9.9:3128"}};
        const QString fromEnv = QStringLiteral("已检测到系统代理 10.9.9.9:3128(来源 env)");
        QTest::newRow("registry proxy wins") << answer << regOutput(kClashLines) << 0 << proxyEnv
                                             << "已检测到系统代理 127.0.0.1:7890(来源 registry)";
        QTest::newRow("script alone stays, environment not read")
            << answer << regOutput(kPacLines) << 0 << proxyEnv << "系统配的是自动配置脚本(PAC),本程序无法执行";
        QTest::newRow("disabled registry, environment decides")
            << answer << regOutput(kDisabledLines) << 0 << proxyEnv << fromEnv;
        QTest::newRow("tool exits with an error") << answer << regOutput(kClashLines) << 1 << proxyEnv << fromEnv;
        QTest::newRow("tool missing, nothing in the environment")
            << -1 << QString() << 0 << Env{} << "未检测到系统代理(直连)";
        QTest::newRow("tool missing, environment") << -1 << QString() << 0 << proxyEnv << fromEnv;
        QTest::newRow("runner fails, environment") << int(FakeRunner::Mode::Throw) << QString() << 0 << proxyEnv
                                                   << fromEnv;
        QTest::newRow("runner fails, nothing else") << int(FakeRunner::Mode::Throw) << QString() << 0 << Env{}
                                                    << "未能读取系统代理设置:无法创建进程";
        QTest::newRow("tool timed out, nothing else") << -2 << QString() << 0 << Env{}
                                                      << "未能读取系统代理设置:注册表查询超过 3 秒未结束";
    }
    void read()
    {
        QFETCH(int, mode);
        QFETCH(QString, output);
        QFETCH(int, exitCode);
        QFETCH(SystemProxy::Environment, env);
        if (mode == -1) { // could not be started
            m_runner->result = ProcessResult{};
        } else if (mode == -2) { // the runner's own time-out
            m_runner->result = ProcessResult{true, true, -1, {}, {}};
        } else {
            m_runner->mode = FakeRunner::Mode(mode);
            m_runner->answer(output, exitCode);
        }
        refreshWith(env);
        QTEST(SystemProxy::current().describe(), "describe");
        QCOMPARE(m_runner->program, QStringLiteral("reg"));
        QCOMPARE(m_runner->args,
                 QStringList({"query", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"}));
        QCOMPARE(m_runner->timeoutMs, 3000);
    }

    // The one case that waits the real time-out: a runner that never answers.
    void hungRunnerFallsBackToEnvironment()
    {
        m_runner->mode = FakeRunner::Mode::Hang;
        refreshWith({{"HTTP_PROXY", "10.9.9.9:3128"}});
        QCOMPARE(SystemProxy::current().source, QStringLiteral("env"));
        QCOMPARE(SystemProxy::findProxy(QUrl("https://api.example.com/")), QStringLiteral("PROXY 10.9.9.9:3128; DIRECT"));
    }

    void testRunnerGetsTheEmptyConfiguration()
    {
        m_runner->answer(regOutput(kClashLines));
        refreshWith({});
        QVERIFY(SystemProxy::current().hasHttpProxy());
        SystemProxy::setEnvironmentForTests(std::nullopt);
        QCoro::waitFor(SystemProxy::refresh());
        QCOMPARE(m_runner->calls, 1);
        QCOMPARE(SystemProxy::current().source, QStringLiteral("none"));
        QCOMPARE(SystemProxy::findProxy(QUrl("https://api.example.com/")), QStringLiteral("DIRECT"));
    }

    void concurrentRefreshesShareOneRead()
    {
        m_runner->answer(regOutput(kClashLines));
        m_runner->delayMs = 20;
        SystemProxy::setEnvironmentForTests(SystemProxy::Environment{});
        QCoro::Task<> first = SystemProxy::refresh();
        QCoro::Task<> second = SystemProxy::refresh();
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        QCOMPARE(m_runner->calls, 1);
        QCOMPARE(SystemProxy::current().source, QStringLiteral("registry"));

        m_runner->answer(regOutput(kDisabledLines));
        QCoro::waitFor(SystemProxy::refresh());
        QCOMPARE(m_runner->calls, 2);
        QCOMPARE(SystemProxy::current().source, QStringLiteral("none"));
    }

    void attachedClientAsksPerRequest()
    {
        QNetworkAccessManager manager;
        attachSystemProxy(&manager);
        QVERIFY(manager.proxyFactory());

        m_runner->answer(regOutput(kClashLines));
        refreshWith({});
        QList<QNetworkProxy> proxies =
            manager.proxyFactory()->queryProxy(QNetworkProxyQuery(QUrl("https://api.example.com/v1")));
        QCOMPARE(proxies.size(), 2);
        QCOMPARE(proxies[0].type(), QNetworkProxy::HttpProxy);
        QCOMPARE(proxies[0].hostName(), QStringLiteral("127.0.0.1"));
        QCOMPARE(proxies[0].port(), quint16(7890));
        QCOMPARE(proxies[1].type(), QNetworkProxy::NoProxy);
        proxies = manager.proxyFactory()->queryProxy(QNetworkProxyQuery(QUrl("http://192.168.1.1/")));
        QCOMPARE(proxies.size(), 1);
        QCOMPARE(proxies[0].type(), QNetworkProxy::NoProxy);

        // A later refresh applies to the requests that follow.
        m_runner->answer(regOutput(kDisabledLines));
        refreshWith({});
        proxies = manager.proxyFactory()->queryProxy(QNetworkProxyQuery(QUrl("https://api.example.com/v1")));
        QCOMPARE(proxies.size(), 1);
        QCOMPARE(proxies[0].type(), QNetworkProxy::NoProxy);
    }

    void directiveToProxies()
    {
        const QList<QNetworkProxy> v6 = SystemProxyFactory::proxiesFor(QStringLiteral("PROXY [fe80::1]:8080; DIRECT"));
        QCOMPARE(v6.size(), 2);
        QCOMPARE(v6[0].hostName(), QStringLiteral("fe80::1"));
        QCOMPARE(v6[0].port(), quint16(8080));
        const QList<QNetworkProxy> direct = SystemProxyFactory::proxiesFor(QStringLiteral("DIRECT"));
        QCOMPARE(direct.size(), 1);
        QCOMPARE(direct[0].type(), QNetworkProxy::NoProxy);
    }
};
MEWSTEAD_TEST(TestSystemProxy)
#include "test_system_proxy.moc"
