#pragma once
// Tells a user who cannot reach the service why: the system proxy, the name
// lookup of the API host, a plain TCP connection, an HTTPS request without
// proxy and one through the system's HTTP proxy, then one conclusion and one
// piece of advice. Each probe has its own client; nothing is changed.

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct SystemProxyConfig;

struct DiagStep {
    QString label;
    std::optional<bool> ok; // none: information only, or skipped
    QString detail;
    std::optional<qint64> ms;

    QString line() const;
};

struct DiagReport {
    QList<DiagStep> steps;
    QString conclusion;
    QString advice;

    QString asText() const;
};

// Why a step failed.
struct DiagFailure : std::exception {
    enum class Kind { Timeout, Socket, Tls, Http, Other };
    DiagFailure(Kind k, QString m) : kind(k), message(std::move(m)) {}
    Kind kind;
    QString message;
    const char *what() const noexcept override { return "diagnosis step failed"; }
};

struct _Timed {
    bool ok = false;
    QString detail;
    qint64 ms = 0;
};

class NetDiagnosis {
public:
    static QCoro::Task<DiagReport> run();

    static QCoro::Task<_Timed> _timed(std::function<QCoro::Task<QString>()> action);
    static QCoro::Task<QString> _probe(bool viaProxy);
    static QString _short(const std::exception_ptr &failure);
    // The conclusion and advice of a completed run (the lookup passed).
    static std::pair<QString, QString> _conclude(bool directOk, std::optional<bool> proxyOk,
                                                 const SystemProxyConfig &config);

    // "https://" and the API host (a loopback test base keeps its scheme and port).
    static QString targetAddress();

    // Every time-out of the diagnosis (5 s in the program).
    static void setTimeoutMsForTests(int ms);
    static int timeoutMs();
};
