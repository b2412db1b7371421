/*
 * Sends HTTP requests as coroutines and turns every outcome into either a complete 2xx answer or a
 * thrown TransportError. A request goes through prepare, where the address is resolved and the
 * interceptors run, then through start, and send waits for the reply and sorts the result. The
 * interceptors in m_chain see successes from send through accept and failures through fail, which
 * throws. downloadToFile shares prepare and fail but streams the body into a partial file that is
 * renamed at the end.
 */
#include "shared/core/net/api_client.h"

#include <QFile>

#include "shared/core/config/hosts.h"
#include "shared/core/net/interceptor.h"
#include "shared/core/net/reply_watch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcorosignal.h>

namespace {
// Sorts Qt's error codes into the coarser kinds that callers handle. Failures to reach or keep a
// connection, proxies included, share one kind; a failed TLS handshake has its own, and codes not
// listed become Unknown.
TransportKind transportKindOf(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::SslHandshakeFailedError:
        return TransportKind::BadCertificate;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return TransportKind::ConnectionError;
    default:
        return TransportKind::Unknown;
    }
}

} // namespace

ApiClient::ApiClient(Settings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_manager(new QNetworkAccessManager(this))
{
    // Each reply is held by a unique_ptr in the coroutine that waits for it; automatic deletion by
    // the manager would free it a second time.
    m_manager->setAutoDeleteReplies(false);
}

ApiClient::~ApiClient() = default;

void ApiClient::addInterceptor(std::shared_ptr<Interceptor> stage)
{
    // The order in this list is the order in which stages run, for requests, answers and errors
    // alike.
    m_chain.push_back(std::move(stage));
}

void ApiClient::insertInterceptor(int position, std::shared_ptr<Interceptor> stage)
{
    // An out-of-range position lands at the nearest end: with three stages, 9 appends and -1 puts
    // the stage first.
    position = std::clamp(position, 0, int(m_chain.size()));
    m_chain.insert(m_chain.begin() + position, std::move(stage));
}

void ApiClient::addTrustedOrigin(const QUrl &origin)
{
    // An address that is invalid or has no host is ignored without an error.
    if (origin.isValid() && !origin.host().isEmpty())
        m_trusted.append(origin);
}

bool ApiClient::isTrusted(const QUrl &url) const
{
    // The base address of the settings counts without having been added.
    if (Hosts::sameOrigin(url, m_settings.baseUrl))
        return true;
    for (const QUrl &o : m_trusted) {
        if (Hosts::sameOrigin(url, o))
            return true;
    }
    return false;
}

TransportKind ApiClient::kindOfReplyError(int networkError)
{
    return transportKindOf(QNetworkReply::NetworkError(networkError));
}

QString ApiClient::replyErrorText(const QNetworkReply *reply)
{
    // Qt's message may contain the address. When that has a query, a fragment or user info, the
    // address is replaced by one without them.
    QString text = reply->errorString();
    const QUrl url = reply->url();
    if (!url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty())
        return text;
    const QString bare = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    // The message could hold the address in any of several spellings, so each one is looked for.
    const QString forms[] = {url.toString(), url.toDisplayString(), QString::fromUtf8(url.toEncoded()),
                             url.toString(QUrl::FullyDecoded)};
    for (const QString &form : forms)
        if (!form.isEmpty())
            text.replace(form, bare);
    // Whatever form Qt chose, nothing after a '?' of the address survives.
    const QString query = url.query(QUrl::FullyEncoded);
    if (!query.isEmpty())
        text.replace(query, QStringLiteral("…"));
    return text;
}

QUrl ApiClient::resolve(const QString &path, const QueryList &query) const
{
    QUrl url;
    // A full address is used as it stands; anything else is joined to the base with exactly one
    // slash, whether or not the base ends in one or the path starts with one.
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))) {
        url = QUrl(path);
    } else {
        QString base = m_settings.baseUrl.toString();
        while (base.endsWith(u'/'))
            base.chop(1);
        url = QUrl(base + (path.startsWith(u'/') ? path : u'/' + path));
    }
    if (!query.isEmpty()) {
        // QUrlQuery leaves "+" alone, which servers read as a blank: encode values ourselves.
        QByteArray q = url.query(QUrl::FullyEncoded).toUtf8();
        // New pairs follow a query the path already carries: "list?a=1" with b = "x+y" becomes
        // "list?a=1&b=x%2By".
        for (const auto &[k, v] : query) {
            if (!q.isEmpty())
                q += '&';
            q += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
        }
        url.setQuery(QString::fromLatin1(q), QUrl::StrictMode);
    }
    return url;
}

QJsonValue ApiClient::decodeBody(const QByteArray &raw)
{
    // An empty body, or one of nothing but whitespace, decodes to JSON null rather than to an
    // empty text.
    if (raw.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(raw, &err);
    if (err.error == QJsonParseError::NoError) {
        if (doc.isObject())
            return doc.object();
        if (doc.isArray())
            return doc.array();
    }
    // A scalar JSON answer (a number, a quoted text, true...).
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + raw + ']', &err);
    if (err.error == QJsonParseError::NoError && wrapped.isArray() && wrapped.array().size() == 1)
        return wrapped.array().at(0);
    // What is not JSON, such as an HTML error page, comes back as plain text.
    return QString::fromUtf8(raw);
}

// Fills in the request in place and builds Qt's request from it. The address and trustedOrigin are
// set before the stages run, so a stage can rely on both; the headers are copied afterwards, so
// whatever the stages set is sent.
QNetworkRequest ApiClient::prepare(ApiRequest &request)
{
    request.url = resolve(request.path, request.query);
    request.trustedOrigin = isTrusted(request.url);
    // Defaults apply only where the caller has set nothing; downloadToFile sets its own Accept
    // beforehand for this reason.
    if (!request.headers.has("Content-Type"))
        request.headers.set("Content-Type", "application/json");
    if (!request.headers.has("Accept"))
        request.headers.set("Accept", "application/json");
    for (const auto &stage : m_chain) {
        try {
            stage->onRequest(request);
        } catch (const TransportError &e) {
            fail(e);
        } catch (const AppError &e) {
            fail(TransportError(TransportKind::Unknown, request, std::nullopt, e.message()));
        } catch (const std::exception &e) {
            fail(TransportError(TransportKind::Unknown, request, std::nullopt, QString::fromUtf8(e.what())));
        }
    }
    QNetworkRequest nr(request.url);
    for (const auto &[name, value] : request.headers.items())
        nr.setRawHeader(name, value);
    // Redirects are not followed: a 3xx answer comes back as it is and ends as BadResponse.
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Zero turns off Qt's own transfer timeout; send keeps its limits through ReplyWatch.
    nr.setTransferTimeout(0);
    return nr;
}

// Never returns normally, so callers need no return or co_return after it. It reads m_chain and
// must therefore not be called once the client is gone.
void ApiClient::fail(TransportError error)
{
    for (const auto &stage : m_chain)
        stage->onError(error);
    throw error;
}

void ApiClient::accept(ApiResponse &response, const ApiRequest &request)
{
    for (const auto &stage : m_chain)
        stage->onResponse(response, request);
}

QNetworkReply *ApiClient::start(const ApiRequest &request, const QNetworkRequest &nr)
{
    QByteArray payload = request.rawBody;
    // A JSON body takes precedence over rawBody. A scalar cannot be a QJsonDocument by itself, so
    // it is written inside an array and the brackets are cut off: ["abc"] becomes "abc" with its
    // quotes.
    if (request.body)
        payload = request.body->isObject()  ? QJsonDocument(request.body->toObject()).toJson(QJsonDocument::Compact)
                  : request.body->isArray() ? QJsonDocument(request.body->toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(QJsonArray{*request.body})
                                                  .toJson(QJsonDocument::Compact)
                                                  .mid(1)
                                                  .chopped(1);
    const bool hasBody = request.body.has_value() || !request.rawBody.isEmpty();
    // A GET that carries a body has to go through sendCustomRequest, since get() is used here
    // without one.
    QNetworkReply *reply = request.method == "GET" && !hasBody ? m_manager->get(nr)
                                                               : m_manager->sendCustomRequest(nr, request.method, payload);
    ++m_openReplies;
    // The count falls when the reply is destroyed, not when it finishes. With this as context, the
    // lambda no longer runs once the client has been destroyed.
    connect(reply, &QObject::destroyed, this, [this] { --m_openReplies; });
    return reply;
}

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request)
{
    // The client may be destroyed while the coroutine is suspended; this pointer then turns null.
    QPointer<ApiClient> self(this);
    const QNetworkRequest nr = prepare(request);
    // A request cancelled before it starts never reaches the network, but the stages have already
    // seen it.
    if (request.cancel && request.cancel->isCancelled())
        fail(TransportError(TransportKind::Cancel, request, std::nullopt, QStringLiteral("cancelled")));

    std::unique_ptr<QNetworkReply> reply(start(request, nr));
    const int receiveMs = request.receiveTimeoutMs > 0 ? request.receiveTimeoutMs : m_settings.receiveTimeoutMs;
    auto *watch = new ReplyWatch(reply.get(), m_settings.connectTimeoutMs, m_settings.sendTimeoutMs, receiveMs,
                                 request.cancel.get());
    // The reply is a child of the manager, which deletes it when it is destroyed itself. This
    // pointer shows whether that has happened while waiting.
    const QPointer<QNetworkReply> alive(reply.get());
    auto ended = replyEnded(reply.get());
    co_await std::move(ended);
    if (!alive) {
        // The manager went first and took the reply with it.
        (void)reply.release();
        throw TransportError(TransportKind::Cancel, request, std::nullopt, QStringLiteral("client gone"));
    }
    // The errors are thrown directly here because fail would read members of a client that no
    // longer exists.
    if (!self)
        throw TransportError(TransportKind::Cancel, request, std::nullopt, QStringLiteral("client gone"));

    std::optional<ApiResponse> response;
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer arrived; response then stays empty and the transport error
    // is reported further down.
    if (statusAttr.isValid()) {
        ApiResponse r;
        r.status = statusAttr.toInt();
        for (const auto &[name, value] : reply->rawHeaderPairs())
            r.headers.set(name, value);
        r.raw = reply->readAll();
        // With rawAnswer a 2xx body is left undecoded in raw. Bodies of other statuses are decoded
        // all the same, for whoever handles the error.
        if (!request.rawAnswer || r.status < 200 || r.status > 299)
            r.body = decodeBody(r.raw);
        response = std::move(r);
    }

    // Timeout and cancellation are checked before the status, because a reply stopped midway may
    // already have received one and would otherwise pass for an answer or a server error.
    if (const std::optional<TransportKind> k = watch->timeoutKind())
        fail(TransportError(*k, request, std::nullopt, QStringLiteral("timed out")));
    if (watch->cancelled())
        fail(TransportError(TransportKind::Cancel, request, std::nullopt, QStringLiteral("cancelled")));
    // This error carries the response, so that the status and body remain available to whoever
    // catches it.
    if (response && (response->status < 200 || response->status > 299))
        fail(TransportError(TransportKind::BadResponse, request, response,
                            QStringLiteral("status ") + QString::number(response->status)));
    // A 2xx whose body broke off is a failed transfer, not an answer.
    if (!response || reply->error() != QNetworkReply::NoError)
        fail(TransportError(transportKindOf(reply->error()), request, std::nullopt, replyErrorText(reply.get())));
    // Qt may report an answer cut short as a success: hold it to its announced length.
    if (!response->headers.has("Content-Encoding")) {
        bool ok = false;
        const qint64 announced = response->headers.value("Content-Length").toLongLong(&ok);
        if (ok && response->raw.size() < announced)
            fail(TransportError(TransportKind::ConnectionError, request, std::nullopt,
                                QStringLiteral("connection closed before the answer was complete")));
    }
    accept(*response, request);
    co_return std::move(*response);
}

QCoro::Task<ApiResponse> ApiClient::get(QString path, QueryList query)
{
    ApiRequest r;
    r.method = "GET";
    r.path = std::move(path);
    r.query = std::move(query);
    auto sending = send(std::move(r));
    co_return co_await std::move(sending);
}

// No value sends no body at all, whereas a JSON null value sends the text "null".
QCoro::Task<ApiResponse> ApiClient::sendWithBody(QByteArray method, QString path, std::optional<QJsonValue> body)
{
    ApiRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.body = std::move(body);
    auto sending = send(std::move(r));
    co_return co_await std::move(sending);
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, std::optional<QJsonValue> body)
{
    return sendWithBody("POST", std::move(path), std::move(body));
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, std::optional<QJsonValue> body)
{
    return sendWithBody("PUT", std::move(path), std::move(body));
}

QCoro::Task<ApiResponse> ApiClient::patch(QString path, std::optional<QJsonValue> body)
{
    return sendWithBody("PATCH", std::move(path), std::move(body));
}

QCoro::Task<ApiResponse> ApiClient::del(QString path, std::optional<QJsonValue> body)
{
    return sendWithBody("DELETE", std::move(path), std::move(body));
}

// Returns the number of bytes written. The target name is touched only once the body is complete,
// so a partial body never appears under it.
QCoro::Task<qint64> ApiClient::downloadToFile(QString pathOrUrl, QString filePath)
{
    QPointer<ApiClient> self(this);
    ApiRequest request;
    request.method = "GET";
    request.path = std::move(pathOrUrl);
    request.headers.set("Accept", "*/*");
    const QNetworkRequest nr = prepare(request);
    // The partial file lies beside the target, so the final step is a rename within one folder.
    const QString partPath = filePath + QStringLiteral(".part");
    // A link at the partial path would be written through: the name is taken afresh.
    QFile::remove(partPath);
    auto part = std::make_shared<QFile>(partPath);
    if (!part->open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(TransportError(TransportKind::Unknown, request, std::nullopt,
                            QStringLiteral("写不进文件:") + part->errorString()));
    std::unique_ptr<QNetworkReply> reply(m_manager->get(nr));
    qint64 written = 0;
    bool writeFailed = false;
    int status = 0;
    // The lambda refers to locals of this coroutine, which live on in its frame while it is
    // suspended. The reply is the context object, so the connection ends with it.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&, r = reply.get()] {
        status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The bytes are read even when they will be dropped, so the body of an error answer does
        // not pile up in the reply or end up in the file.
        const QByteArray bytes = r->readAll();
        if (writeFailed || status < 200 || status >= 300 || bytes.isEmpty())
            return;
        if (part->write(bytes) != bytes.size()) {
            writeFailed = true;
            // After a failed write the rest of the transfer is useless; the flag records the real
            // cause, since abort() also sets an error on the reply.
            r->abort();
            return;
        }
        written += bytes.size();
    });
    auto ended = replyEnded(reply.get());
    co_await std::move(ended);
    if (!self) {
        part->close();
        QFile::remove(partPath);
        throw TransportError(TransportKind::Cancel, request, std::nullopt, QStringLiteral("cancelled"));
    }
    // The status is read again because readyRead may never fire, for instance for an empty body.
    status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status < 300 && !writeFailed) {
        // Takes up bytes that were still waiting in the reply when it finished.
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty()) {
            writeFailed = part->write(rest) != rest.size();
            written += rest.size();
        }
    }
    bool lengthOk = false;
    // Without a readable Content-Length, lengthOk stays false and the size is not compared.
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&lengthOk);
    const bool flushed = part->flush();
    part->close();
    std::optional<TransportError> failure;
    // The order matters: a failed write aborts the reply and so leaves a network error as well,
    // and the write has to be reported as the cause.
    if (writeFailed || !flushed) {
        failure.emplace(TransportKind::Unknown, request, std::nullopt, QStringLiteral("写不进文件:") + part->errorString());
    } else if (status < 200 || status >= 300) {
        ApiResponse resp;
        resp.status = status;
        failure.emplace(TransportKind::BadResponse, request, std::optional<ApiResponse>(resp),
                        QStringLiteral("HTTP ") + QString::number(status));
    } else if (reply->error() != QNetworkReply::NoError || (lengthOk && written != length)) {
        // Qt 6.4 can finish a cut answer without an error: the length tells.
        failure.emplace(TransportKind::ConnectionError, request, std::nullopt,
                        reply->error() != QNetworkReply::NoError ? replyErrorText(reply.get())
                                                                  : QStringLiteral("下载不完整"));
    }
    if (failure) {
        // The partial file is removed first, because fail does not come back.
        QFile::remove(partPath);
        fail(*failure);
    }
    // QFile::rename does not replace an existing file, so an older target has to go first.
    QFile::remove(filePath);
    if (!QFile::rename(partPath, filePath)) {
        QFile::remove(partPath);
        fail(TransportError(TransportKind::Unknown, request, std::nullopt, QStringLiteral("文件改名失败")));
    }
    co_return written;
}
