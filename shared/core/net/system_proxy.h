#pragma once
// The proxy settings of the machine: the current Windows user's Internet
// Settings, else the usual proxy environment variables. Only HTTP proxies are
// used; a SOCKS proxy or a PAC script is recognised and reported, never used.
// Proxy credentials are dropped wherever an address is read.

#include <QHash>
#include <QNetworkProxyFactory>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QUrl;

struct ProxyEndpoint {
    QString host; // as written; an IPv6 address keeps its brackets
    int port = 0; // 1 to 65535

    QString text() const { return host + u':' + QString::number(port); }
    friend bool operator==(const ProxyEndpoint &, const ProxyEndpoint &) = default;
};

struct SystemProxyConfig {
    std::optional<ProxyEndpoint> https;
    std::optional<ProxyEndpoint> http;
    std::optional<ProxyEndpoint> socks;      // reported only
    std::optional<QString> autoConfigUrl;    // reported only
    QStringList bypass;                      // raw entries
    QString source = QStringLiteral("none"); // "registry", "env" or "none"
    std::optional<QString> error;

    bool hasHttpProxy() const { return https.has_value() || http.has_value(); }
    // Neither an HTTP nor an HTTPS proxy, but a SOCKS proxy or a script.
    bool hasUnusable() const;
    // One line for people.
    QString describe() const;
};

class SystemProxy {
public:
    using Environment = QHash<QString, QString>;

    // Reads the settings again; concurrent callers share one read.
    static QCoro::Task<> refresh();
    // The configuration in force (empty until the first refresh completes).
    static const SystemProxyConfig &current();
    // "PROXY host:port; DIRECT" or "DIRECT" for a request to `url`.
    static QString findProxy(const QUrl &url);

    static SystemProxyConfig parseWindowsRegistry(const QString &output);
    static SystemProxyConfig parseEnvironment(const Environment &environment);

    // Tests only: makes refreshes read `environment` instead of the process's, and
    // read at all under the test runner (which otherwise gets the empty configuration).
    // std::nullopt restores the normal behaviour.
    static void setEnvironmentForTests(std::optional<Environment> environment);

    static constexpr int kRegistryTimeoutMs = 3000;

private:
    static QCoro::Task<> _apply();
    static QCoro::Task<SystemProxyConfig> _read();
    static QCoro::Task<SystemProxyConfig> _readFrom(Environment environment);
    static QCoro::Task<std::optional<QString>> _run();
    static std::optional<ProxyEndpoint> _parseProxyUrl(const std::optional<QString> &value);
    static std::optional<ProxyEndpoint> _parseHostPort(const QString &value);
    static bool _bypass(const QString &host, const QStringList &entries);
    static bool _isLoopback(const QString &host);
};

// Answers a client's proxy questions from SystemProxy::findProxy, request by request.
class SystemProxyFactory final : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override;
    // The proxies a directive names, in order ("DIRECT" is no proxy).
    static QList<QNetworkProxy> proxiesFor(const QString &directive);
};

// Makes `manager` ask SystemProxy for every request it sends.
void attachSystemProxy(QNetworkAccessManager *manager);
