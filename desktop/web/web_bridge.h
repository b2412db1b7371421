#pragma once
// The message bridge between the program and the web pages it embeds.
//
// A page posts a JSON text {"module", "action", "params" | "data", "callbackId"}
// through `window.LMBridgeChannel.postMessage` (or `window.LMBridge.postMessage`);
// the host answers by running `window.LMBridge.receiveCallback(id, {code, data,
// message})` in the page. `DesktopWebHost` is that host without a browser: it
// parses a message, answers the token request itself, hands every other call to
// its owner and builds the answer, all through an injected script runner
// (`WebEval`), so that the whole protocol runs in tests without a page.
//
// Trust: the login (token, merchant, app data) and the bridge belong to pages of
// the service's web host only. `handle` and `afterLoad` take the page's address
// and do nothing for any other origin, the start scripts check the origin in the
// page before they run, and `decideWebNavigation` keeps the main frame on the web
// host (other web addresses open in the system browser).

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// One call from a page.
struct WebBridgeCall {
    QString module;
    QString action;
    QJsonObject params; // never absent: empty when the message has none
    QString callbackId; // empty: no answer is sent

    static std::optional<WebBridgeCall> parse(const QString &message);
};

// The answer to one call: code 0 success, -1 failure.
struct WebBridgeReply {
    int code = 0;
    QJsonValue data = QJsonValue(QJsonValue::Null);
    QString message;

    static WebBridgeReply ok(const QJsonValue &data = QJsonValue(QJsonValue::Null))
    {
        return {0, data, QString()};
    }
    static WebBridgeReply fail(const QString &message) { return {-1, QJsonValue(QJsonValue::Null), message}; }
};

// Runs one script in the page and completes when it has run.
using WebEval = std::function<QCoro::Task<>(QString script)>;

// "scheme://host[:port]" as a page's `location.origin` writes it; empty for an address without a host.
QString webOrigin(const QUrl &url);
// True when the address is on the configured web host's origin.
bool isWebHostPage(const QUrl &url);

class DesktopWebHost {
public:
    // None as result: no answer is sent (the page's promise stays pending).
    using CallHandler = std::function<QCoro::Task<std::optional<WebBridgeReply>>(WebBridgeCall call)>;

    CallHandler onCall;
    QStringList extraStartScripts;
    QStringList extraLoadScripts;

    // Handles one message from the main frame of the page at `pageUrl`; completes
    // when the call has been answered or dropped. Pages off the web host are refused.
    QCoro::Task<> handle(QUrl pageUrl, QString message, WebEval eval) const;
    // Sends one answer; failures while sending are swallowed.
    static QCoro::Task<> _reply(WebEval eval, QString callbackId, WebBridgeReply reply);

    // The document-start scripts: session shim, channel script, app data, then the
    // non-empty extra start scripts; each runs only on the web host's origin.
    QStringList documentStartScripts() const;
    // After every page load, one after another: session shim, channel script,
    // bridge object script, a pause, app data, the non-empty extra load scripts.
    // Nothing runs for a page off the web host.
    QCoro::Task<> afterLoad(QUrl pageUrl, WebEval eval,
                            std::chrono::milliseconds pause = std::chrono::milliseconds(100)) const;

    // The script that delivers one event to the page (LMBridge.onEvent and a window event).
    static QString eventScript(const QString &name, const QJsonObject &data = {});

    // The session shim and the app-data script for the present token and merchant.
    static QString _session();
    static QString _appData(bool headless = false);
};

// Writes the token and the merchant id into the page's local storage ("token", "merchant_id").
QString desktopSessionShim(std::optional<qint64> merchantId, const std::optional<QString> &token);
// Adds "X-Merchant-Id" to the page's same-origin "/api/" requests; empty without a merchant.
QString desktopMerchantHeaderShim(std::optional<qint64> merchantId);
// `window.LMBridgeChannel`: the page's transport to the host.
QString webBridgeChannelScript();
// `window.LMBridge`: postMessage and receiveCallback.
QString webBridgeObjectScript();
// Logs the page's uncaught errors and rejections to its console.
QString webPageErrorReporterScript();
// Wraps a script so that it runs only when the page is on the web host's origin.
QString webHostOnly(const QString &script);

// What to do with a navigation the browser offers.
struct WebNavigation {
    enum class Kind { Allow, Bridge, Refuse, OpenOutside };
    Kind kind = Kind::Allow;
    QString message; // Bridge: the decoded message
};
// "lmbridge://" + percent-encoded message is a bridge message (main frame only);
// "data:" and "blob:" are refused; the main frame stays on the web host, other web
// addresses open outside, other schemes are refused.
WebNavigation decideWebNavigation(const QString &address, bool mainFrame);
