/*
 * Turns JSON messages from a web page into calls, and builds the scripts that carry answers,
 * events and the login back into it. `handle` checks the page's origin, parses the message,
 * answers the token request or asks `onCall`, and `_reply` runs the callback through the injected
 * `WebEval`. The login reaches a page twice: in start scripts, which hold the token as it was when
 * they were built, and in `afterLoad`, which reads storage again. Both coroutines copy the members
 * they need before their first suspension, because the host may disappear while a script runs.
 */
#include "desktop/web/web_bridge.h"

#include "shared/core/config/hosts.h"
#include "shared/core/json/json_value.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/web/headless_render_contract.h"
#include "shared/domain/outputs/format_error.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <qcoro/qcorotimer.h>

namespace {

// Tokens, ids, event names and event data enter script text through this helper instead of being
// concatenated raw, so each arrives as a script literal.
QString js(const QJsonValue &value)
{
    return HeadlessRenderContract::scriptJson(value);
}

// The QWebChannel client shipped with Qt, read once.
const QString &webChannelClient()
{
    // The initialiser runs once per process, so a resource that cannot be opened leaves an empty
    // text for every later caller too.
    static const QString source = [] {
        QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    return source;
}

// The hidden-frame path the page scripts use when the channel is not there.
const char *const kFrameFallback =
    "function(message) {\n"
    "    var f = document.createElement('iframe');\n"
    "    f.style.display = 'none';\n"
    "    f.src = 'lmbridge://' + encodeURIComponent(message);\n"
    "    (document.body || document.documentElement).appendChild(f);\n"
    "    setTimeout(function() { try { if (f.parentNode) f.parentNode.removeChild(f); } catch (e) {} }, 100);\n"
    "  }";

// No stored id gives nullopt, and the session shim then leaves out its merchant line.
std::optional<qint64> storedMerchantId()
{
    return StorageService::readInt(StorageService::kMerchantId);
}

} // namespace

// ---------------------------------------------------------------- origins

QString webOrigin(const QUrl &url)
{
    // Addresses such as about:blank have no host; the empty result stands for "no origin", which
    // callers have to test before comparing.
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    const QString scheme = url.scheme().toLower();
    int port = url.port();
    // A browser leaves the default port out of `location.origin`, so it is dropped here for the
    // comparison to hold. Port 443 disappears under https but stays as ":443" under http;
    // `url.port()` is already -1 when the address names none.
    if ((scheme == QLatin1String("http") && port == 80) || (scheme == QLatin1String("https") && port == 443))
        port = -1;
    // The encoded form gives an international host name in its ASCII spelling, which is how a
    // browser writes it in an origin.
    QString host = url.host(QUrl::FullyEncoded).toLower();
    // `QUrl::host` returns an IPv6 address without its brackets, so "::1" has to become "[::1]"
    // before a port can follow.
    if (host.contains(u':'))
        host = u'[' + host + u']';
    return scheme + QStringLiteral("://") + host + (port >= 0 ? u':' + QString::number(port) : QString());
}

bool isWebHostPage(const QUrl &url)
{
    // The emptiness test is needed as well as the comparison: two addresses without a host both
    // give an empty origin and would otherwise count as equal.
    const QString origin = webOrigin(url);
    return !origin.isEmpty() && origin == webOrigin(Hosts::webHost());
}

// ---------------------------------------------------------------- calls

std::optional<WebBridgeCall> WebBridgeCall::parse(const QString &message)
{
    // Text that is not valid JSON, or whose top level is an array, gives nullopt; `handle` then
    // drops the message without an answer, as there is no callback id to answer to.
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    WebBridgeCall call;
    call.module = json::textOrEmpty(o.value(QStringLiteral("module")));
    call.action = json::textOrEmpty(o.value(QStringLiteral("action")));
    call.callbackId = json::textOrEmpty(o.value(QStringLiteral("callbackId")));
    const QJsonValue params = o.value(QStringLiteral("params"));
    // `data` is consulted only when `params` is absent, and the two are never merged: {"params":
    // {"a": 1}, "data": {"b": 2}} yields just a = 1. A chosen value that is not an object, such as
    // a list, leaves `call.params` empty and the call still goes through.
    const QJsonValue args = json::isAbsent(params) ? o.value(QStringLiteral("data")) : params;
    // Qt's object keys are texts already.
    if (args.isObject())
        call.params = args.toObject();
    return call;
}

QCoro::Task<> DesktopWebHost::handle(QUrl pageUrl, QString message, WebEval eval) const
{
    // Copied before the first suspension: the host may go with its view meanwhile.
    const CallHandler onCallCopy = onCall;
    // The origin is tested before the message is even parsed, so a foreign page can reach neither
    // the token branch nor the owner's handler.
    if (!isWebHostPage(pageUrl))
        co_return;
    const std::optional<WebBridgeCall> call = WebBridgeCall::parse(message);
    if (!call)
        co_return;

    // Stays empty when there is no `onCall` or when the handler returns nullopt; in both cases
    // nothing is sent to the page.
    std::optional<WebBridgeReply> reply;
    // C++ forbids `co_await` inside a catch block, so the exception is kept here and the failure
    // reply is sent after the block has ended.
    std::exception_ptr failure;
    try {
        // This branch comes before `onCall`, so an owner's handler never sees app/getToken and
        // cannot override it.
        if (call->module == QLatin1String("app") && call->action == QLatin1String("getToken")) {
            // Without a login the request still succeeds, with an empty text as the token.
            const QString token = StorageService::getToken().value_or(QString());
            // The token travels two ways: to the page's `__onTokenReceived` function if it has
            // one, then in the ordinary reply. If running this script throws, the reply becomes a
            // failure instead.
            const QString script = QStringLiteral("window.__onTokenReceived && window.__onTokenReceived(") +
                                   js(token) + QStringLiteral(");");
            auto running = eval(script);
            co_await std::move(running);
            reply = WebBridgeReply::ok(QJsonObject{{QStringLiteral("token"), token}});
        } else if (onCallCopy) {
            // The handler receives its own copy of the call, so `call->callbackId` is still intact
            // for the reply below.
            auto answering = onCallCopy(*call);
            reply = co_await std::move(answering);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The page shows a failure's message to the merchant: the plain sentence, never its text form.
    if (failure)
        reply = WebBridgeReply::fail(plainFailureText(failure));
    if (reply) {
        auto replying = _reply(eval, call->callbackId, *reply);
        co_await std::move(replying);
    }
}

// Static and fed by value, so a reply can still be sent after the `DesktopWebHost` that started it
// has gone.
QCoro::Task<> DesktopWebHost::_reply(WebEval eval, QString callbackId, WebBridgeReply reply)
{
    // Without an id the page has registered nothing that could receive the answer, so no script is
    // run.
    if (callbackId.isEmpty())
        co_return;
    try {
        const QString script = HeadlessRenderContract::callbackScript(callbackId, reply.code, reply.data,
                                                                      reply.message);
        auto running = eval(script);
        co_await std::move(running);
    } catch (...) {
        // The page has gone or refused the script; nothing to retry.
    }
}

// ---------------------------------------------------------------- scripts of a host

QString DesktopWebHost::_session()
{
    // Both values are read from storage on each call, so the script reflects the login at this
    // moment and not at the time the host was set up.
    return desktopSessionShim(storedMerchantId(), StorageService::getToken());
}

QString DesktopWebHost::_appData(bool headless)
{
    // A missing "userInfo" entry is passed on as JSON null.
    const QJsonValue user = StorageService::read(QStringLiteral("userInfo")).value_or(QJsonValue());
    return HeadlessRenderContract::appDataScript(QDateTime::currentMSecsSinceEpoch(), StorageService::getToken(),
                                                 user, headless);
}

// The texts are fixed when this returns: a token stored later is not in them, so the caller must
// fetch the list again after the login changes. Each script is wrapped separately because the
// browser may run it in any document, at a point where no C++ check takes place.
QStringList DesktopWebHost::documentStartScripts() const
{
    QStringList out{webHostOnly(_session()), webHostOnly(webBridgeChannelScript()), webHostOnly(_appData())};
    // Empty entries are normal, as `desktopMerchantHeaderShim` returns an empty text without a
    // merchant.
    for (const QString &s : extraStartScripts) {
        if (!s.isEmpty())
            out << webHostOnly(s);
    }
    return out;
}

// The steps are strictly sequential, each awaited before the next begins. An exception from `eval`
// ends the sequence and passes to whoever awaits this task.
QCoro::Task<> DesktopWebHost::afterLoad(QUrl pageUrl, WebEval eval, std::chrono::milliseconds pause) const
{
    // Copied before the first suspension; the loop at the end runs after several awaits, when the
    // host may no longer exist.
    const QStringList extras = extraLoadScripts;
    if (!isWebHostPage(pageUrl))
        co_return;
    // Runs again although the start scripts contain it too, so that a token stored after they were
    // built still reaches the page.
    const QString session = _session();
    auto running4 = eval(session);
    co_await std::move(running4);
    // Harmless to repeat: the script returns at once when the page already has a working
    // `LMBridgeChannel`, which keeps its queued calls.
    const QString channel = webBridgeChannelScript();
    auto running3 = eval(channel);
    co_await std::move(running3);
    // This object is not among the start scripts, so `window.LMBridge` gets its `postMessage` from
    // the host at this point, after the channel it forwards to.
    const QString bridge = webBridgeObjectScript();
    auto running2 = eval(bridge);
    co_await std::move(running2);
    auto resting = QCoro::sleepFor(pause);
    co_await std::move(resting);
    // Built after the pause, so it carries the login and the time of this moment. `_appData` is
    // static and does not need the host to be alive.
    const QString appData = _appData();
    auto running = eval(appData);
    co_await std::move(running);
    for (const QString &s : extras) {
        if (!s.isEmpty()) {
            auto running = eval(s);
            co_await std::move(running);
        }
    }
}

// For the name "refresh" without data the script calls `LMBridge.onEvent("refresh", {})` and then
// dispatches a window event "refresh" whose detail is the same object. The first call has its own
// try block, so a throwing page handler does not keep the window event from being sent.
QString DesktopWebHost::eventScript(const QString &name, const QJsonObject &data)
{
    const QString n = js(name);
    return QStringLiteral("(function() {\n"
                          "  var eventData = ") +
           js(data) +
           QStringLiteral(";\n"
                          "  try {\n"
                          "    if (window.LMBridge && typeof window.LMBridge.onEvent === 'function')\n"
                          "      window.LMBridge.onEvent(") +
           n +
           QStringLiteral(", eventData);\n"
                          "  } catch (e) { console.error(e); }\n"
                          "  window.dispatchEvent(new CustomEvent(") +
           n + QStringLiteral(", { detail: eventData }));\n})();");
}

// ---------------------------------------------------------------- page scripts

QString webHostOnly(const QString &script)
{
    // The line break before the closing brace matters: a script ending in a `//` comment would
    // otherwise swallow the brace. The expected origin comes from `webOrigin`, the same function
    // the C++ checks use, so the two sides agree on ports and host spelling.
    return QStringLiteral("if (window.location.origin === ") + js(webOrigin(Hosts::webHost())) +
           QStringLiteral(") {\n") + script + QStringLiteral("\n}");
}

// With merchant 42 and token "abc" the body holds two `setItem` lines; with neither, the try block
// is empty and the script does nothing.
QString desktopSessionShim(std::optional<qint64> merchantId, const std::optional<QString> &token)
{
    QString body;
    // A missing or empty token adds no line, so a token already in local storage is left as it is;
    // this shim writes and never removes.
    if (token && !token->isEmpty())
        body += QStringLiteral("    localStorage.setItem('token', ") + js(*token) + QStringLiteral(");\n");
    // Local storage keeps strings, so the id is written as the text "42" and not as a number.
    if (merchantId)
        body += QStringLiteral("    localStorage.setItem('merchant_id', ") + js(QString::number(*merchantId)) +
                QStringLiteral(");\n");
    // Access to `localStorage` can itself throw, for instance when storage is denied; the catch
    // turns that into a console message.
    return QStringLiteral("(function() {\n"
                          "  try {\n") +
           body +
           QStringLiteral("  } catch (e) {\n"
                          "    console.error('[desktop] 写入会话失败:', e);\n"
                          "  }\n"
                          "})();");
}

QString desktopMerchantHeaderShim(std::optional<qint64> merchantId)
{
    // The empty text makes the shim easy to pass as an extra script, since the script loops skip
    // empty entries.
    if (!merchantId)
        return QString();
    // The `__lmMerchantHeader` mark stops a second run from wrapping the functions twice, so a
    // document keeps the id it was given first. XMLHttpRequest is handled in three steps: `open`
    // records whether the address qualifies, `setRequestHeader` notes a header the page set
    // itself, and `send` adds ours if none was set. "/api/orders" on the page's origin qualifies;
    // "/api" without the final slash does not. For `fetch` the existing headers are copied first,
    // because headers in the options replace those of a `Request`.
    return QStringLiteral("(function() {\n"
                          "  if (window.__lmMerchantHeader) return;\n"
                          "  var mid = ") +
           js(QString::number(*merchantId)) +
           QStringLiteral(
               ";\n"
               "  window.__lmMerchantHeader = mid;\n"
               "  function isApi(address) {\n"
               "    try {\n"
               "      var u = new URL(String(address), window.location.href);\n"
               "      return u.origin === window.location.origin && u.pathname.indexOf('/api/') === 0;\n"
               "    } catch (e) { return false; }\n"
               "  }\n"
               "  var X = window.XMLHttpRequest && window.XMLHttpRequest.prototype;\n"
               "  if (X) {\n"
               "    var open = X.open, setHeader = X.setRequestHeader, send = X.send;\n"
               "    X.open = function(method, address) {\n"
               "      this.__lmApi = isApi(address);\n"
               "      this.__lmHasMid = false;\n"
               "      return open.apply(this, arguments);\n"
               "    };\n"
               "    X.setRequestHeader = function(name) {\n"
               "      if (String(name).toLowerCase() === 'x-merchant-id') this.__lmHasMid = true;\n"
               "      return setHeader.apply(this, arguments);\n"
               "    };\n"
               "    X.send = function() {\n"
               "      if (this.__lmApi && !this.__lmHasMid) {\n"
               "        try { setHeader.call(this, 'X-Merchant-Id', mid); } catch (e) {}\n"
               "      }\n"
               "      return send.apply(this, arguments);\n"
               "    };\n"
               "  }\n"
               "  if (typeof window.fetch === 'function') {\n"
               "    var plainFetch = window.fetch;\n"
               "    window.fetch = function(input, init) {\n"
               "      try {\n"
               "        var address = typeof input === 'string' ? input : (input && (input.url || input.href));\n"
               "        if (address && isApi(address)) {\n"
               "          var given = (init && init.headers) || (input && typeof input !== 'string' && input.headers);\n"
               "          var headers = new Headers(given || undefined);\n"
               "          if (!headers.has('X-Merchant-Id')) {\n"
               "            headers.set('X-Merchant-Id', mid);\n"
               "            var options = Object.assign({}, init || {}, { headers: headers });\n"
               "            return plainFetch.call(window, input, options);\n"
               "          }\n"
               "        }\n"
               "      } catch (e) {}\n"
               "      return plainFetch.apply(window, arguments);\n"
               "    };\n"
               "  }\n"
               "})();");
}

// `postMessage` has three states. With `host` set the message goes straight over the channel; with
// a transport but no host yet it waits, and the handshake callback sends the waiting ones in their
// original order; without a transport the frame fallback is tried and the promise resolves with
// {ok: true}. That promise only concerns posting: the call's real result arrives separately
// through `LMBridge.receiveCallback`.
QString webBridgeChannelScript()
{
    // Calls made before the channel has finished its handshake wait in a queue;
    // each call gives the page a promise of the host's {ok: true}.
    return QStringLiteral("(function() {\n"
                          "  if (window.LMBridgeChannel && typeof window.LMBridgeChannel.postMessage === 'function') return;\n"
                          "  var fallback = ") +
           QString::fromLatin1(kFrameFallback) +
           QStringLiteral(";\n"
                          "  var transport = (typeof qt !== 'undefined' && qt && qt.webChannelTransport) || null;\n"
                          "  var host = null, waiting = [];\n"
                          "  function call(message) {\n"
                          "    return new Promise(function(resolve) { host.postMessage(message, resolve); });\n"
                          "  }\n"
                          "  if (transport) {\n") +
           webChannelClient() +
           QStringLiteral("\n"
                          "    new QWebChannel(transport, function(channel) {\n"
                          "      host = channel.objects.LMBridgeChannel || null;\n"
                          "      var queued = waiting; waiting = [];\n"
                          "      queued.forEach(function(item) {\n"
                          "        if (host) call(item.message).then(item.resolve, item.reject);\n"
                          "        else { fallback(item.message); item.resolve({ ok: true }); }\n"
                          "      });\n"
                          "    });\n"
                          "  }\n"
                          "  window.LMBridgeChannel = {\n"
                          "    postMessage: function(message) {\n"
                          "      if (host) {\n"
                          "        try { return call(message); }\n"
                          "        catch (e) { console.error('[LMBridgeChannel] callHandler 失败:', e); }\n"
                          "      } else if (transport) {\n"
                          "        return new Promise(function(resolve, reject) {\n"
                          "          waiting.push({ message: message, resolve: resolve, reject: reject });\n"
                          "        });\n"
                          "      }\n"
                          "      try { fallback(message); } catch (e) {}\n"
                          "      return Promise.resolve({ ok: true });\n"
                          "    }\n"
                          "  };\n"
                          "})();");
}

QString webBridgeObjectScript()
{
    // `postMessage` is replaced on each run, while a `receiveCallback` the page defined itself is
    // kept. The default one looks up the id among the own properties of `_lmCallbacks`, so an
    // inherited name such as "toString" finds nothing, and deletes the entry before settling it,
    // so a second answer to the same id is ignored. {code: 0, data: 5} resolves with 5; {code: -1,
    // message: "x"} rejects with an Error "x".
    return QStringLiteral("(function() {\n"
                          "  if (!window.LMBridge) window.LMBridge = {};\n"
                          "  var fallback = ") +
           QString::fromLatin1(kFrameFallback) +
           QStringLiteral(
               ";\n"
               "  window.LMBridge.postMessage = function(message) {\n"
               "    if (window.LMBridgeChannel && typeof window.LMBridgeChannel.postMessage === 'function')\n"
               "      return window.LMBridgeChannel.postMessage(message);\n"
               "    try { fallback(message); } catch (e) { console.error('[LMBridge] 发送失败:', e); }\n"
               "  };\n"
               "  if (typeof window.LMBridge.receiveCallback !== 'function') {\n"
               "    window.LMBridge.receiveCallback = function(id, response) {\n"
               "      var callbacks = window._lmCallbacks;\n"
               "      if (!callbacks || !Object.prototype.hasOwnProperty.call(callbacks, id)) return;\n"
               "      var entry = callbacks[id];\n"
               "      delete callbacks[id];\n"
               "      var answer;\n"
               "      try { answer = typeof response === 'string' ? JSON.parse(response) : response; }\n"
               "      catch (e) { entry.reject(e); return; }\n"
               "      if (answer && answer.code === 0) entry.resolve(answer.data);\n"
               "      else entry.reject(new Error((answer && answer.message) || 'Unknown error'));\n"
               "    };\n"
               "  }\n"
               "})();");
}

QString webPageErrorReporterScript()
{
    // The text of a rejection is its stack, else its message, else its string form; converting an
    // odd value can throw, which gives "unknown". The final log line shows in the console that the
    // script was run.
    return QStringLiteral(
        "(function() {\n"
        "  window.addEventListener('error', function(e) {\n"
        "    console.error('[page-error] ' + e.message + ' @ ' + e.filename + ':' + (e.lineno || 0));\n"
        "  });\n"
        "  window.addEventListener('unhandledrejection', function(e) {\n"
        "    var r = e.reason, text;\n"
        "    try { text = (r && r.stack) || (r && r.message) || String(r); } catch (x) { text = 'unknown'; }\n"
        "    console.error('[page-reject] ' + text);\n"
        "  });\n"
        "  console.log('[host] document-start ok');\n"
        "})();");
}

// ---------------------------------------------------------------- navigation

WebNavigation decideWebNavigation(const QString &address, bool mainFrame)
{
    // The order of the tests matters: the bridge and the blob/data rules come before the general
    // permission for inner frames, so they apply to those frames as well.
    static const QString bridge = QStringLiteral("lmbridge://");
    if (address.startsWith(bridge, Qt::CaseInsensitive)) {
        // Only the page itself speaks the bridge; a frame inside it does not.
        if (!mainFrame)
            return {WebNavigation::Kind::Refuse, {}};
        // Undoes the page's `encodeURIComponent`: the part after the prefix, "%7B%7D", becomes the
        // message "{}".
        return {WebNavigation::Kind::Bridge, QUrl::fromPercentEncoding(address.mid(bridge.size()).toUtf8())};
    }
    if (address.startsWith(QLatin1String("blob:"), Qt::CaseInsensitive) ||
        address.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return {WebNavigation::Kind::Refuse, {}};
    // Frames inside the page may load from any other address; the origin rule below binds the main
    // frame alone.
    if (!mainFrame)
        return {WebNavigation::Kind::Allow, {}};
    const QUrl url(address);
    // The whole origin has to match, so the web host's name under another scheme or port counts as
    // a foreign address and falls through to the tests below.
    if (isWebHostPage(url))
        return {WebNavigation::Kind::Allow, {}};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return {WebNavigation::Kind::OpenOutside, {}};
    // Reached by the main frame with schemes such as file: or mailto:, and with about:blank, which
    // has no host and so no origin.
    return {WebNavigation::Kind::Refuse, {}};
}
