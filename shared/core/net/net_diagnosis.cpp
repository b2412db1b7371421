/*
 * Runs a fixed sequence of network checks as coroutines and turns their outcomes into a report
 * with a conclusion and advice. run() refreshes and copies the system proxy settings, resolves the
 * API host, tries a bare TCP connection and then sends real requests. Each check goes through
 * _timed(), which turns an exception into a failed result with a text and a duration. The checks
 * wait on a OneShot that the first signal or time-out fires, and it owns their sockets and
 * managers. A failed lookup ends the run early; otherwise _conclude() picks the closing texts from
 * the request results.
 */
#include "shared/core/net/net_diagnosis.h"

#include "shared/core/config/hosts.h"
#include "shared/core/net/interceptors.h"
#include "shared/core/net/system_proxy.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSysInfo>
#include <QTcpSocket>
#include <QTimer>
#include <coroutine>
#include <memory>

namespace {
int &timeoutSetting()
{
    static int ms = 5000;
    return ms;
}

// Resumes one waiting coroutine the first time it fires, from the event loop,
// so the waiter never runs inside a network object's signal handler.
class OneShot : public QObject {
public:
    // Keeps the first outcome and ignores later ones, so a time-out after a finished connection
    // changes nothing. Fired before anyone waits, it only records the outcome, and await_ready()
    // then lets the waiter go on without suspending.
    void fire(int which)
    {
        if (m_fired)
            return;
        m_fired = true;
        m_which = which;
        if (m_waiter)
            QMetaObject::invokeMethod(
                this, [this] { resumeNow(); }, Qt::QueuedConnection);
    }
    int which() const { return m_which; }

    struct Awaiter {
        OneShot *shot;
        bool await_ready() const noexcept { return shot->m_fired; }
        void await_suspend(std::coroutine_handle<> h) noexcept { shot->m_waiter = h; }
        int await_resume() const noexcept { return shot->m_which; }
    };
    Awaiter wait() { return Awaiter{this}; }

private:
    void resumeNow()
    {
        // The handle is taken out before resuming because the resumed coroutine may run to its end
        // and destroy this OneShot, which its frame owns. No member may be touched after resume().
        if (auto h = std::exchange(m_waiter, {}))
            h.resume();
    }
    bool m_fired = false;
    int m_which = -1;
    std::coroutine_handle<> m_waiter;
};

enum { Done = 0, TimedOut = 1, Failed = 2 };

// Keeps the scheme, the host and a port that differs from the scheme's default; a path in the base
// is dropped. An https base with port 443 gives no port, one with 8443 keeps it, and a base
// without a port reports -1, which the first test skips.
QUrl targetUrl()
{
    const QUrl base = Hosts::apiBase();
    QUrl u;
    // Plain http is only ever accepted for a loopback base (tests, the stand-in).
    u.setScheme(base.scheme() == QLatin1String("http") ? QStringLiteral("http") : QStringLiteral("https"));
    u.setHost(base.host());
    if (base.port() > 0 && base.port() != (u.scheme() == QLatin1String("https") ? 443 : 80))
        u.setPort(base.port());
    return u;
}

int targetPort()
{
    const QUrl u = targetUrl();
    return u.port(u.scheme() == QLatin1String("https") ? 443 : 80);
}

// Turns "[::1]" into "::1", the form used for lookups and proxy hosts. Without both brackets the
// host passes through unchanged.
QString noBrackets(QString host)
{
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    return host;
}

// Sorts Qt's errors by how _short() words them: Tls gets a fixed text, Socket and Http show their
// message whole, Other is cut at 120 characters. A 404 or 500 does not get here, since _probe()
// returns as soon as it has a status.
DiagFailure::Kind diagKindOf(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::SslHandshakeFailedError:
        return DiagFailure::Kind::Tls;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return DiagFailure::Kind::Socket;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return DiagFailure::Kind::Http;
    default:
        return DiagFailure::Kind::Other;
    }
}

QCoro::Task<QList<QHostAddress>> lookup(QString host)
{
    auto shot = std::make_unique<OneShot>();
    QHostInfo info;
    const int id = QHostInfo::lookupHost(host, shot.get(), [&info, s = shot.get()](const QHostInfo &i) {
        info = i;
        s->fire(Done);
    });
    QTimer::singleShot(NetDiagnosis::timeoutMs(), shot.get(), [s = shot.get()] { s->fire(TimedOut); });
    if (co_await shot->wait() == TimedOut) {
        QHostInfo::abortHostLookup(id);
        throw DiagFailure(DiagFailure::Kind::Timeout, QString());
    }
    if (info.error() != QHostInfo::NoError)
        throw DiagFailure(DiagFailure::Kind::Socket, info.errorString());
    if (info.addresses().isEmpty())
        throw DiagFailure(DiagFailure::Kind::Socket, QStringLiteral("无解析结果"));
    co_return info.addresses();
}

QCoro::Task<QString> tcpConnect(QHostAddress address, int port)
{
    auto shot = std::make_unique<OneShot>();
    auto *socket = new QTcpSocket(shot.get());
    // Overrides an application-wide proxy, which would otherwise make this step test the proxy's
    // route instead of the direct one.
    socket->setProxy(QNetworkProxy::NoProxy);
    QObject::connect(socket, &QTcpSocket::connected, shot.get(), [s = shot.get()] { s->fire(Done); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, shot.get(), [s = shot.get()] { s->fire(Failed); });
    QTimer::singleShot(NetDiagnosis::timeoutMs(), shot.get(), [s = shot.get()] { s->fire(TimedOut); });
    socket->connectToHost(address, quint16(port));
    const int outcome = co_await shot->wait();
    // Peer and error are copied before abort(), which clears the peer address and port.
    const QString peer = socket->peerAddress().toString() + u':' + QString::number(socket->peerPort());
    const QString error = socket->errorString();
    socket->abort();
    if (outcome == TimedOut)
        throw DiagFailure(DiagFailure::Kind::Timeout, QString());
    if (outcome == Failed)
        throw DiagFailure(DiagFailure::Kind::Socket, error);
    co_return peer;
}
} // namespace

// ------------------------------------------------------------------ texts

QString DiagStep::line() const
{
    // An unset ok prints a dash, so the optional is tested before its value. With ok true and ms
    // 12 the line is the label, a colon, 通过, " (12ms)", two spaces and the detail.
    QString s = label + u':' +
                (!ok   ? QStringLiteral("—")
                 : *ok ? QStringLiteral("通过")
                       : QStringLiteral("失败"));
    if (ms)
        s += QStringLiteral(" (") + QString::number(*ms) + QStringLiteral("ms)");
    return s + QStringLiteral("  ") + detail;
}

QString DiagReport::asText() const
{
    QString s;
    s += QStringLiteral("栖爪工坊桌面版 · 网络诊断\n");
    s += QStringLiteral("时间:") +
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'\n';
    // The system this copy runs on: support reads the report to know which build it is.
    s += QStringLiteral("系统:") + ApiClientFactory::platformName() + u' ' + QSysInfo::prettyProductName() + u'\n';
    s += QStringLiteral("目标:") + NetDiagnosis::targetAddress() + u'\n';
    s += u'\n';
    for (const DiagStep &step : steps)
        s += step.line() + u'\n';
    s += u'\n';
    s += QStringLiteral("结论:") + conclusion + u'\n';
    s += QStringLiteral("建议:") + advice + u'\n';
    return s;
}

// ------------------------------------------------------------------ probes

void NetDiagnosis::setTimeoutMsForTests(int ms)
{
    timeoutSetting() = ms > 0 ? ms : 5000;
}

int NetDiagnosis::timeoutMs()
{
    return timeoutSetting();
}

QString NetDiagnosis::targetAddress()
{
    return targetUrl().toString();
}

// Words an exception by rethrowing it and catching it by type, so the pointer must hold one.
// DiagFailure is itself a std::exception: its handler has to come first, or its kind and message
// would be lost behind the fixed what() text.
QString NetDiagnosis::_short(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DiagFailure &f) {
        switch (f.kind) {
        case DiagFailure::Kind::Timeout:
            return QStringLiteral("超时(5 秒无响应)");
        case DiagFailure::Kind::Socket:
            return f.message.isEmpty() ? QStringLiteral("连接失败") : f.message;
        case DiagFailure::Kind::Tls:
            return QStringLiteral("安全连接握手失败");
        case DiagFailure::Kind::Http:
            return f.message;
        case DiagFailure::Kind::Other:
            return f.message.size() > 120 ? f.message.left(120) + QStringLiteral("…") : f.message;
        }
    } catch (const std::exception &e) {
        const QString t = QString::fromUtf8(e.what());
        return t.size() > 120 ? t.left(120) + QStringLiteral("…") : t;
    } catch (...) {
    }
    return QStringLiteral("连接失败");
}

// Reports a failed check as a result instead of an exception, so run() can go on to the next one.
// The action is taken by value to live in this coroutine's frame: a lambda that is itself a
// coroutine reads its captures through the closure, which must outlast the await.
QCoro::Task<_Timed> NetDiagnosis::_timed(std::function<QCoro::Task<QString>()> action)
{
    QElapsedTimer watch;
    watch.start();
    _Timed t;
    try {
        auto running = action();
        t.detail = co_await std::move(running);
        t.ok = true;
    } catch (const DiagFailure &f) {
        t.ok = false;
        t.detail = f.kind == DiagFailure::Kind::Timeout ? QStringLiteral("超时(5 秒无响应)")
                                                        : _short(std::current_exception());
    } catch (...) {
        t.ok = false;
        t.detail = _short(std::current_exception());
    }
    t.ms = watch.elapsed();
    co_return t;
}

// Sends one GET and gives the status that came back, such as "HTTP 200". A 404 or 500 passes too,
// because the check asks for an answer, not for its content. Without a status it throws
// DiagFailure.
QCoro::Task<QString> NetDiagnosis::_probe(bool viaProxy)
{
    // Its own manager: the main client's connections, proxy and settings stay out of it.
    auto shot = std::make_unique<OneShot>();
    // The manager, and through it the reply, belongs to the OneShot, so both go when the coroutine
    // returns or throws.
    auto *manager = new QNetworkAccessManager(shot.get());
    if (viaProxy) {
        const SystemProxyConfig &config = SystemProxy::current();
        const std::optional<ProxyEndpoint> p = config.https ? config.https : config.http;
        if (!p)
            throw DiagFailure(DiagFailure::Kind::Other, QStringLiteral("no HTTP proxy"));
        manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, noBrackets(p->host), quint16(p->port)));
    } else {
        manager->setProxy(QNetworkProxy::NoProxy);
    }
    QNetworkRequest request(QUrl(targetAddress() + QStringLiteral("/api/admin/sms")));
    request.setRawHeader("User-Agent", "MewsteadKeeper-Desktop-Diagnosis");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(0);
    QNetworkReply *reply = manager->get(request);

    // Connecting, then the request going out, then the answer's head: 5 s each.
    auto *timer = new QTimer(shot.get());
    timer->setSingleShot(true);
    bool headArrived = false;
    QObject::connect(timer, &QTimer::timeout, shot.get(), [&headArrived, s = shot.get()] {
        // Past the head, only the body is late: the server was reached.
        s->fire(headArrived ? Done : TimedOut);
    });
    QObject::connect(reply, &QNetworkReply::encrypted, timer,
                     [timer] { timer->start(NetDiagnosis::timeoutMs()); });
    QObject::connect(reply, &QNetworkReply::requestSent, timer,
                     [timer] { timer->start(NetDiagnosis::timeoutMs()); });
    // The head counts as arrived only with a status code. The timer then starts again for the
    // body, and readyRead does not extend it, so a body that keeps coming still ends the wait, as
    // Done.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, [&headArrived, reply, timer] {
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            headArrived = true;
            timer->start(NetDiagnosis::timeoutMs());
        }
    });
    // The body is read and thrown away.
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply] { reply->skip(reply->bytesAvailable()); });
    QObject::connect(reply, &QNetworkReply::finished, shot.get(), [s = shot.get()] { s->fire(Done); });
    timer->start(timeoutMs());

    const int outcome = co_await shot->wait();
    // Status and error are read before abort(), which would put a cancelled error on an unfinished
    // reply.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    // Cutting the signals first keeps the finished() that abort() emits away from the handlers
    // above.
    reply->disconnect();
    reply->abort();
    manager->clearConnectionCache();
    // Tested before the outcome: once a status is there, a late body or a later error no longer
    // matters.
    if (status.isValid())
        co_return QStringLiteral("HTTP ") + QString::number(status.toInt());
    if (outcome == TimedOut)
        throw DiagFailure(DiagFailure::Kind::Timeout, QString());
    throw DiagFailure(diagKindOf(error), errorText);
}

// The first matching case wins, so the order of the tests matters. An unset proxyOk means that no
// proxy request was made, false that one was made and failed. With directOk true the proxy result
// is not looked at.
std::pair<QString, QString> NetDiagnosis::_conclude(bool directOk, std::optional<bool> proxyOk,
                                                    const SystemProxyConfig &config)
{
    if (directOk)
        return {QStringLiteral("网络正常"),
                QStringLiteral("这台电脑能直接连上我们的服务器。如果登录仍然失败,请把这份诊断结果复制给客服,"
                               "问题不在网络这一段。")};
    if (proxyOk && *proxyOk)
        return {QStringLiteral("只有经过系统代理才连得上"),
                QStringLiteral("你的网络不允许程序直接联网,必须走代理。本版本已经会自动使用系统代理,"
                               "请重新点一次「获取验证码」。若刚升级到本版本,重启一次客户端更稳妥。")};
    // Tested before SOCKS: with both configured, the advice is the one about the script.
    if (!proxyOk && config.autoConfigUrl)
        return {QStringLiteral("连不上,且系统用的是自动配置脚本(PAC)"),
                QStringLiteral(
                    "本程序无法执行 PAC 脚本。请在系统网络设置里改成填写固定的 HTTP "
                    "代理地址和端口,或把代理切到 TUN(增强 / 虚拟网卡)模式,那种模式对所有程序都生效。")};
    if (!proxyOk && config.socks)
        return {QStringLiteral("连不上,且系统配的是 SOCKS 代理"),
                QStringLiteral("本程序只支持 HTTP 代理。请在代理工具里同时开启 HTTP "
                               "代理端口并填进系统设置,或把代理切到 TUN(增强 / 虚拟网卡)模式。")};
    if (!proxyOk)
        return {
            QStringLiteral("这台电脑连不上我们的服务器"),
            QStringLiteral("没有检测到系统代理,所以不是代理问题。依次试:一,换成手机热点再点一次获取验证码;二,"
                           "检查本机的防火墙或安全软件是不是拦了「栖爪工坊」;三,如果在公司或学校网络,"
                           "请让网管放行。把这份结果复制给客服可以省掉来回问。")};
    return {QStringLiteral("直连和代理都连不上"),
            QStringLiteral("系统里配的代理本身也连不通。请检查代理或加速器是否正在运行、端口是否改过;"
                           "或先把代理整个关掉再试一次。")};
}

QCoro::Task<DiagReport> NetDiagnosis::run()
{
    DiagReport report;
    {
        auto refreshing = SystemProxy::refresh();
        co_await std::move(refreshing);
    }
    // A copy, so that the settings described in the report and those used for the conclusion agree
    // even if the shared ones change during the awaits.
    const SystemProxyConfig config = SystemProxy::current();
    report.steps.append(DiagStep{QStringLiteral("系统代理"), std::nullopt, config.describe(), std::nullopt});

    const QString host = noBrackets(targetUrl().host());
    auto addresses = std::make_shared<QList<QHostAddress>>();
    std::function<QCoro::Task<QString>()> dns = [host, addresses]() -> QCoro::Task<QString> {
        auto looking = lookup(host);
        *addresses = co_await std::move(looking);
        QStringList texts;
        for (const QHostAddress &a : std::as_const(*addresses))
            texts << a.toString();
        co_return texts.join(QStringLiteral(", "));
    };
    auto dnsStep = _timed(std::move(dns));
    const _Timed resolved = co_await std::move(dnsStep);
    report.steps.append(DiagStep{QStringLiteral("域名解析"), resolved.ok, resolved.detail, resolved.ms});
    // Without an address the run stops after two steps, and the closing texts are set here instead
    // of by _conclude().
    if (!resolved.ok) {
        report.conclusion = QStringLiteral("域名解析不了");
        report.advice = QStringLiteral("这台电脑的 DNS "
                                       "查不到我们的域名。换一个网络(比如手机热点)再试;若在公司或学校网络,"
                                       "请让网管确认是否拦截了外部域名解析。");
        co_return report;
    }

    // Only the first address is tried. The list cannot be empty here, since lookup() throws in
    // that case.
    const QHostAddress first = addresses->value(0);
    const int port = targetPort();
    std::function<QCoro::Task<QString>()> tcp = [first, port] { return tcpConnect(first, port); };
    auto tcpStep = _timed(std::move(tcp));
    const _Timed connected = co_await std::move(tcpStep);
    // This result is shown but not handed to _conclude(): a failed TCP step neither stops the run
    // nor changes the conclusion.
    report.steps.append(
        DiagStep{QStringLiteral("直连服务器(TCP 443)"), connected.ok, connected.detail, connected.ms});

    std::function<QCoro::Task<QString>()> direct = [] { return _probe(false); };
    auto directStep = _timed(std::move(direct));
    const _Timed directly = co_await std::move(directStep);
    report.steps.append(
        DiagStep{QStringLiteral("直连取响应(HTTPS)"), directly.ok, directly.detail, directly.ms});

    // Stays unset when the proxy request is skipped, which _conclude() tells apart from a failed
    // one.
    std::optional<bool> proxyOk;
    if (!config.hasHttpProxy()) {
        report.steps.append(DiagStep{QStringLiteral("经代理取响应(HTTPS)"), std::nullopt,
                                     QStringLiteral("未检测到可用的 HTTP 代理,跳过"), std::nullopt});
    } else {
        std::function<QCoro::Task<QString>()> proxied = [] { return _probe(true); };
        auto proxyStep = _timed(std::move(proxied));
        const _Timed through = co_await std::move(proxyStep);
        proxyOk = through.ok;
        report.steps.append(
            DiagStep{QStringLiteral("经代理取响应(HTTPS)"), through.ok, through.detail, through.ms});
    }
    const auto [conclusion, advice] = _conclude(directly.ok, proxyOk, config);
    report.conclusion = conclusion;
    report.advice = advice;
    co_return report;
}
