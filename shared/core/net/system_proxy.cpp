/*
 * Works out which HTTP proxy a request should use and gives the answer to Qt's network classes. A
 * refresh queries the registry through a child process and turns to the environment variables when
 * the registry names neither a proxy nor a script; the result replaces the one configuration kept
 * in State. findProxy reads that configuration without waiting and returns a directive string,
 * which SystemProxyFactory turns into QNetworkProxy objects. Until a refresh has completed,
 * requests go direct, so await one before the first request that needs the proxy.
 */
#include "shared/core/net/system_proxy.h"

#include "shared/core/async/async.h"
#include "shared/core/config/test_mode.h"
#include "shared/core/platform/process_runner.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QProcessEnvironment>
#include <QPromise>
#include <QRegularExpression>
#include <QUrl>
#include <chrono>
#include <memory>
#include <qcoro/qcorosignal.h>
#include <stdexcept>

namespace {

constexpr const char *kTimedOut = "注册表查询超过 3 秒未结束";

struct State {
    // Replaced whole when a read ends, so the previous settings stay in force during a refresh.
    SystemProxyConfig current;
    async::Shared<void> refreshing;
    std::optional<SystemProxy::Environment> testEnvironment;
};

State &state()
{
    static State s;
    return s;
}

SystemProxy::Environment processEnvironment()
{
    SystemProxy::Environment env;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString &name : system.keys())
        env.insert(name, system.value(name));
    return env;
}

// The environment's value under the lower-case name, else under the upper-case one.
std::optional<QString> lookup(const SystemProxy::Environment &env, const QString &lower)
{
    // A lower-case variable wins even when it is empty: https_proxy set to nothing hides
    // HTTPS_PROXY.
    auto it = env.constFind(lower);
    if (it == env.cend())
        it = env.constFind(lower.toUpper());
    if (it == env.cend())
        return std::nullopt;
    return it.value();
}

// Passes a task's result or exception on to a promise. It shares ownership of the promise because
// runBounded may have given up waiting by the time the task ends.
QCoro::Task<> settle(QCoro::Task<ProcessResult> task, std::shared_ptr<QPromise<ProcessResult>> promise)
{
    try {
        promise->addResult(co_await std::move(task));
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}

// Runs a program but stops waiting after `timeoutMs`, whether or not the runner
// keeps its own time-out: a hung registry query must not hold the start-up.
QCoro::Task<ProcessResult> runBounded(QString program, QStringList args, int timeoutMs)
{
    auto promise = std::make_shared<QPromise<ProcessResult>>();
    QFuture<ProcessResult> future = promise->future();
    promise->start();
    async::detach(settle(ProcessRunner::instance().run(program, args, timeoutMs), promise));
    if (!future.isFinished()) {
        QFutureWatcher<ProcessResult> watcher;
        watcher.setFuture(future);
        co_await qCoro(&watcher, &QFutureWatcherBase::finished, std::chrono::milliseconds(timeoutMs));
    }
    // The wait above ends on the signal and on the time-out alike; only the future tells which it
    // was. When it did finish, result() rethrows whatever settle caught.
    if (!future.isFinished())
        throw std::runtime_error(kTimedOut);
    co_return future.result();
}

} // namespace

// ---------------------------------------------------------------------------
// SystemProxyConfig

bool SystemProxyConfig::hasUnusable() const
{
    return !hasHttpProxy() && (socks.has_value() || autoConfigUrl.has_value());
}

// The first case that holds decides the text, so an HTTP proxy hides a script or SOCKS proxy set
// beside it. The error can come late because _readFrom sets it only in a configuration that holds
// nothing else.
QString SystemProxyConfig::describe() const
{
    if (hasHttpProxy())
        return QStringLiteral("已检测到系统代理 ") + (https ? *https : *http).text() + QStringLiteral("(来源 ")
            + source + u')';
    if (autoConfigUrl)
        return QStringLiteral("系统配的是自动配置脚本(PAC),本程序无法执行");
    if (socks)
        return QStringLiteral("系统配的是 SOCKS 代理 ") + socks->text() + QStringLiteral(",本程序只支持 HTTP 代理");
    if (error)
        return QStringLiteral("未能读取系统代理设置:") + *error;
    return QStringLiteral("未检测到系统代理(直连)");
}

// ---------------------------------------------------------------------------
// SystemProxy

QCoro::Task<> SystemProxy::refresh()
{
    State &s = state();
    if (!s.refreshing.isRunning()) {
        s.refreshing = async::Shared<void>(_apply());
    }
    // A copy: a later refresh may replace the one in state while we wait.
    const async::Shared<void> inFlight = s.refreshing;
    co_await inFlight.wait();
}

QCoro::Task<> SystemProxy::_apply()
{
    SystemProxyConfig config = co_await _read();
    state().current = std::move(config);
}

// The reference stays valid, but its contents change when a refresh ends; copy what must stay the
// same across a co_await.
const SystemProxyConfig &SystemProxy::current()
{
    return state().current;
}

void SystemProxy::setEnvironmentForTests(std::optional<Environment> environment)
{
    state().testEnvironment = std::move(environment);
}

QCoro::Task<SystemProxyConfig> SystemProxy::_read()
{
    const State &s = state();
    // Checked before test mode, because it has to work under the test runner too. _readFrom gets
    // its own copy, so a later change of the setting does not disturb a running read.
    if (s.testEnvironment) {
        auto pending = _readFrom(*s.testEnvironment);
        co_return co_await std::move(pending);
    }
    if (config::testMode())
        co_return SystemProxyConfig{};
    auto awaited = _readFrom(processEnvironment());
    co_return co_await std::move(awaited);
}

// The registry wins when it yields anything to use or to report: a SOCKS proxy or script alone is
// returned as well, and the environment is then not consulted. No answer, or a registry without
// proxy settings, leads to the environment.
QCoro::Task<SystemProxyConfig> SystemProxy::_readFrom(Environment environment)
{
    QString failure;
    try {
        const std::optional<QString> output = co_await _run();
        if (output) {
            SystemProxyConfig registry = parseWindowsRegistry(*output);
            if (registry.hasHttpProxy() || registry.hasUnusable())
                co_return registry;
        }
        co_return parseEnvironment(environment);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("未知错误");
    }
    // A failed query is reported only when the environment has no HTTP proxy either.
    SystemProxyConfig fallback = parseEnvironment(environment);
    if (fallback.hasHttpProxy())
        co_return fallback;
    SystemProxyConfig failed;
    failed.error = failure;
    co_return failed;
}

QCoro::Task<std::optional<QString>> SystemProxy::_run()
{
    // Built before the co_await: GCC mishandles braced lists inside a coroutine's await expression.
    const QStringList args{QStringLiteral("query"),
                           QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings")};
    auto running = runBounded(QStringLiteral("reg"), args, kRegistryTimeoutMs);
    const ProcessResult result = co_await std::move(running);
    // Tested before the exit code: a timed-out run has -1 there, which the next test would take
    // for no answer.
    if (result.timedOut)
        throw std::runtime_error(kTimedOut);
    // A tool that cannot be started (no Windows) is no answer, not a failure.
    if (!result.started || result.exitCode != 0)
        co_return std::nullopt;
    co_return QString::fromLocal8Bit(result.out);
}

// Collects lines made of a name, a REG_ type and a value: "ProxyServer REG_SZ proxy:8080" stores
// proxy:8080 under ProxyServer. Lines of another shape, such as the heading with the key's path,
// are skipped.
SystemProxyConfig SystemProxy::parseWindowsRegistry(const QString &output)
{
    static const QRegularExpression line = text::jsRegex(
        QStringLiteral("^([^\\s\\x{FEFF}]+)[\\s\\x{FEFF}]+REG_[A-Za-z0-9_]+[\\s\\x{FEFF}]+(.*)\\z"));
    QHash<QString, QString> values;
    for (const QString &raw : output.split(u'\n')) {
        const QString trimmed = text::trim(raw);
        if (trimmed.isEmpty())
            continue;
        const QRegularExpressionMatch m = line.match(trimmed);
        if (m.hasMatch())
            values.insert(m.captured(1), text::trim(m.captured(2)));
    }

    bool enabled = false;
    if (const auto it = values.constFind(QStringLiteral("ProxyEnable")); it != values.cend()) {
        const QString &v = it.value();
        const std::optional<qint64> n =
            v.startsWith(QLatin1String("0x")) ? integer_text::hex(QStringView(v).mid(2)) : integer_text::decimal(v);
        // A missing ProxyEnable leaves the proxy off. A present one is on unless it reads as zero:
        // 0x0 is off, 0x1 is on, and so is text that is no number.
        enabled = !n || *n != 0;
    }

    SystemProxyConfig config;
    const QString server = values.value(QStringLiteral("ProxyServer"));
    if (enabled && !server.isEmpty()) {
        // Either one address for both schemes, as in proxy:8080, or a list by scheme:
        // http=a:80;https=b:443;socks=c:1080 sets three endpoints. Unusable parts are skipped, and
        // a later part replaces an earlier one of the same scheme.
        if (server.contains(u'=')) {
            for (const QString &part : server.split(u';')) {
                const qsizetype eq = part.indexOf(u'=');
                if (eq <= 0)
                    continue;
                const QString scheme = text::trim(part.left(eq)).toLower();
                const std::optional<ProxyEndpoint> endpoint = _parseHostPort(text::trim(part.mid(eq + 1)));
                if (!endpoint)
                    continue;
                if (scheme == QLatin1String("https"))
                    config.https = endpoint;
                else if (scheme == QLatin1String("http"))
                    config.http = endpoint;
                else if (scheme == QLatin1String("socks"))
                    config.socks = endpoint;
            }
        } else {
            config.https = config.http = _parseHostPort(server);
        }
    }
    // Taken even when ProxyEnable is off; that switch governs only ProxyServer here.
    const QString script = values.value(QStringLiteral("AutoConfigURL"));
    if (!script.isEmpty())
        config.autoConfigUrl = script;
    config.bypass = values.value(QStringLiteral("ProxyOverride")).split(u';');
    config.source = QStringLiteral("registry");
    return config;
}

// One variable serves both schemes when the other is missing or unusable: with only http_proxy
// set, https requests use it too. With neither, no_proxy is ignored and the source stays "none".
SystemProxyConfig SystemProxy::parseEnvironment(const Environment &environment)
{
    const std::optional<ProxyEndpoint> https = _parseProxyUrl(lookup(environment, QStringLiteral("https_proxy")));
    const std::optional<ProxyEndpoint> http = _parseProxyUrl(lookup(environment, QStringLiteral("http_proxy")));
    if (!https && !http)
        return SystemProxyConfig{};
    SystemProxyConfig config;
    config.https = https ? https : http;
    config.http = http ? http : https;
    config.bypass = lookup(environment, QStringLiteral("no_proxy")).value_or(QString()).split(u',');
    config.source = QStringLiteral("env");
    return config;
}

std::optional<ProxyEndpoint> SystemProxy::_parseProxyUrl(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    QString s = text::trim(*value);
    if (s.isEmpty())
        return std::nullopt;
    if (const qsizetype i = s.indexOf(QLatin1String("://")); i >= 0)
        s = s.mid(i + 3);
    if (const qsizetype i = s.lastIndexOf(u'@'); i >= 0)
        s = s.mid(i + 1);
    if (const qsizetype i = s.indexOf(u'/'); i >= 0)
        s = s.left(i);
    return _parseHostPort(s);
}

std::optional<ProxyEndpoint> SystemProxy::_parseHostPort(const QString &value)
{
    QString s = text::trim(value);
    // Credentials are never used, whichever setting carried them.
    if (const qsizetype at = s.lastIndexOf(u'@'); at >= 0)
        s = s.mid(at + 1);
    if (s.isEmpty())
        return std::nullopt;
    // The last colon, because a bracketed IPv6 host has its own: [::1]:8080 gives [::1] and 8080.
    // A value without a colon is rejected; no default port is assumed.
    const qsizetype colon = s.lastIndexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    const QString host = s.left(colon);
    const std::optional<qint64> port = integer_text::decimal(text::trim(s.mid(colon + 1)));
    if (host.isEmpty() || !port || *port <= 0 || *port >= 65536)
        return std::nullopt;
    return ProxyEndpoint{host, int(*port)};
}

QString SystemProxy::findProxy(const QUrl &url)
{
    const SystemProxyConfig &config = state().current;
    if (!config.hasHttpProxy())
        return QStringLiteral("DIRECT");
    if (_bypass(url.host(), config.bypass))
        return QStringLiteral("DIRECT");
    // Plain http prefers the http endpoint and every other scheme the https one, each falling back
    // to the other. At least one is set, as hasHttpProxy has shown above.
    const bool plain = url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    const ProxyEndpoint &endpoint = plain ? (config.http ? *config.http : *config.https)
                                          : (config.https ? *config.https : *config.http);
    return QStringLiteral("PROXY ") + endpoint.text() + QStringLiteral("; DIRECT");
}

// True when the host is to be reached without the proxy. An empty host and loopback names bypass
// it whatever the entries say; otherwise one matching entry is enough.
bool SystemProxy::_bypass(const QString &rawHost, const QStringList &entries)
{
    if (rawHost.isEmpty() || _isLoopback(rawHost))
        return true;
    const QString host = rawHost.toLower();
    for (const QString &raw : entries) {
        const QString entry = text::trim(raw).toLower();
        if (entry.isEmpty())
            continue;
        // This marker stands for names without a dot: intranet matches, intranet.corp goes on to
        // the next entry.
        if (entry == QLatin1String("<local>")) {
            if (!host.contains(u'.'))
                return true;
            continue;
        }
        const QString rule = entry.section(u'/', 0, 0);
        if (rule.isEmpty())
            continue;
        // *.corp matches git.corp by its ending; a lone * leaves an empty ending, which every host
        // has.
        if (rule.startsWith(u'*')) {
            if (host.endsWith(rule.mid(1)))
                return true;
        } else if (rule.endsWith(u'*')) {
            if (host.startsWith(rule.chopped(1)))
                return true;
        } else if (host == rule || (rule.startsWith(u'.') && host.endsWith(rule))
                   || (rule.contains(u'.') && host.startsWith(rule + u'.'))) {
            return true;
        }
    }
    return false;
}

bool SystemProxy::_isLoopback(const QString &rawHost)
{
    const QString host = rawHost.toLower();
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1")
        || host == QLatin1String("[::1]") || host.endsWith(QLatin1String(".localhost"))
        || host.startsWith(QLatin1String("127."));
}

// ---------------------------------------------------------------------------
// Network client side

QList<QNetworkProxy> SystemProxyFactory::queryProxy(const QNetworkProxyQuery &query)
{
    QUrl url = query.url();
    // A query may carry only a host and a protocol, so a URL is built from them for findProxy to
    // judge.
    if (url.isEmpty()) {
        url.setScheme(query.protocolTag());
        url.setHost(query.peerHostName());
    }
    return proxiesFor(SystemProxy::findProxy(url));
}

// "PROXY [::1]:8080; DIRECT" gives an HTTP proxy with host ::1 and port 8080, then an entry for no
// proxy. Parts of another kind or with a bad address are left out.
QList<QNetworkProxy> SystemProxyFactory::proxiesFor(const QString &directive)
{
    QList<QNetworkProxy> proxies;
    for (const QString &raw : directive.split(u';')) {
        const QString part = text::trim(raw);
        if (part.compare(QLatin1String("DIRECT"), Qt::CaseInsensitive) == 0) {
            proxies << QNetworkProxy(QNetworkProxy::NoProxy);
            continue;
        }
        if (!part.startsWith(QLatin1String("PROXY "), Qt::CaseInsensitive))
            continue;
        const QString address = text::trim(part.mid(6));
        const qsizetype colon = address.lastIndexOf(u':');
        const std::optional<qint64> port = integer_text::decimal(QStringView(address).mid(colon + 1));
        if (colon <= 0 || !port || *port <= 0 || *port >= 65536)
            continue;
        QString host = address.left(colon);
        if (host.startsWith(u'[') && host.endsWith(u']'))
            host = host.mid(1, host.size() - 2);
        proxies << QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(*port));
    }
    // Qt expects at least one entry from a proxy factory, so a directive with nothing usable means
    // no proxy.
    if (proxies.isEmpty())
        proxies << QNetworkProxy(QNetworkProxy::NoProxy);
    return proxies;
}

void attachSystemProxy(QNetworkAccessManager *manager)
{
    // The manager takes ownership of the factory, so each one gets its own.
    if (manager)
        manager->setProxyFactory(new SystemProxyFactory);
}
