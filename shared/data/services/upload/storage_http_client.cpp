/*
 * Turns one StorageRequest into one QNetworkReply, waits for its end and maps the outcome to an
 * ApiResponse or a TransportError. The client owns the network manager, while each send owns its
 * reply, and the body file belongs to the reply. A ReplyWatch observes time-outs and the
 * cancellation token during the wait. Both client and reply can vanish while the coroutine is
 * suspended, so guards taken beforehand are checked before either is used again.
 */
#include "shared/data/services/upload/storage_http_client.h"

#include "shared/core/net/api_client.h"
#include "shared/core/net/reply_watch.h"
#include "shared/core/net/system_proxy.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcorosignal.h>

namespace {
ApiRequest describe(const StorageRequest &r)
{
    // The error keeps the method and the address without its query; headers
    // (the signature, the security token) stay out of it.
    ApiRequest a;
    a.method = r.method;
    QUrl bare = r.url;
    bare.setQuery(QString());
    a.url = bare;
    a.path = bare.path();
    return a;
}

// The prefix is the shared constant because other code searches for it in the text.
QString message(const QString &what)
{
    return StorageHttpClient::kErrorName + QStringLiteral(": ") + what;
}
} // namespace

StorageHttpClient::StorageHttpClient(QObject *parent) : StorageHttpClient(Settings{}, parent) {}

StorageHttpClient::StorageHttpClient(Settings settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_manager(new QNetworkAccessManager(this))
{
    // send keeps each reply in a unique_ptr; automatic deletion by the manager would free it a
    // second time.
    m_manager->setAutoDeleteReplies(false);
    // Users behind a proxy must reach the storage too.
    attachSystemProxy(m_manager);
}

StorageHttpClient::~StorageHttpClient() = default;

QCoro::Task<ApiResponse> StorageHttpClient::send(StorageRequest request)
{
    // Taken before the suspension, since afterwards it is the only way to learn whether this
    // object still exists.
    QPointer<StorageHttpClient> self(this);
    const ApiRequest described = describe(request);
    // A token cancelled beforehand ends the call before a file is opened or a connection made.
    if (request.cancel && request.cancel->isCancelled())
        throw TransportError(TransportKind::Cancel, described, std::nullopt, message(QStringLiteral("cancelled")));

    QNetworkRequest nr(request.url);
    for (const auto &[name, value] : request.headers.items())
        nr.setRawHeader(name, value);
    // Redirects are not followed: a 3xx comes back as an ordinary status and ends as BadResponse
    // below, so the signed headers go to no other address.
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Zero switches off Qt's own transfer time-out, leaving the limits to the watch.
    nr.setTransferTimeout(0);

    std::unique_ptr<QNetworkReply> reply;
    if (!request.bodyFile.isEmpty()) {
        // A body file takes precedence over body. Until the reply exists nothing owns the QFile,
        // hence the delete on the failure path.
        auto *file = new QFile(request.bodyFile);
        if (!file->open(QIODevice::ReadOnly)) {
            const QString why = file->errorString();
            delete file;
            throw TransportError(TransportKind::Unknown, described, std::nullopt,
                                 message(QStringLiteral("cannot read the file: ") + why));
        }
        // A length set by the caller wins; otherwise the size of the opened file is announced.
        if (!request.headers.has("Content-Length"))
            nr.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
        reply.reset(m_manager->sendCustomRequest(nr, request.method, file));
        // The reply reads from the device during the transfer, so the file must live as long as
        // the reply and is destroyed with it.
        file->setParent(reply.get());
    } else if (request.method == "GET" && request.body.isEmpty()) {
        reply.reset(m_manager->get(nr));
    } else {
        reply.reset(m_manager->sendCustomRequest(nr, request.method, request.body));
    }
    // The watch gets a raw token pointer; request sits in the coroutine frame and keeps the token
    // alive through the wait.
    auto *watch = new ReplyWatch(reply.get(), m_settings.connectTimeoutMs, m_settings.sendTimeoutMs,
                                 m_settings.receiveTimeoutMs, request.cancel.get());
    if (request.onSendProgress) {
        auto progress = request.onSendProgress;
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(),
                         [progress](qint64 sent, qint64 total) { progress(sent, total); });
    }
    const QPointer<QNetworkReply> alive(reply.get());
    auto ended = replyEnded(reply.get());
    co_await std::move(ended);
    if (!alive) {
        // The manager went first and took the reply with it.
        (void)reply.release();
        throw TransportError(TransportKind::Cancel, described, std::nullopt, message(QStringLiteral("client gone")));
    }
    if (!self)
        throw TransportError(TransportKind::Cancel, described, std::nullopt, message(QStringLiteral("client gone")));

    std::optional<ApiResponse> response;
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The status is absent when no HTTP answer arrived, for example after a refused connection;
    // response then stays empty.
    if (statusAttr.isValid()) {
        ApiResponse r;
        r.status = statusAttr.toInt();
        for (const auto &[name, value] : reply->rawHeaderPairs())
            r.headers.set(name, value);
        r.raw = reply->readAll();
        r.body = r.raw.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::fromUtf8(r.raw));
        response = std::move(r);
    }
    // The order of these checks matters. An aborted reply also reports a network error, so the
    // watch is asked first for the real cause. Qt flags 4xx and 5xx as errors too, so the status
    // is tested before reply->error(), which keeps the answer attached to the exception.
    if (const std::optional<TransportKind> k = watch->timeoutKind())
        throw TransportError(*k, described, std::nullopt, message(QStringLiteral("timed out")));
    if (watch->cancelled())
        throw TransportError(TransportKind::Cancel, described, std::nullopt, message(QStringLiteral("cancelled")));
    if (response && (response->status < 200 || response->status > 299)) {
        const int status = response->status;
        throw TransportError(TransportKind::BadResponse, described, std::move(response),
                             message(QStringLiteral("HTTP ") + QString::number(status)));
    }
    if (!response || reply->error() != QNetworkReply::NoError)
        throw TransportError(ApiClient::kindOfReplyError(int(reply->error())), described, std::nullopt,
                             message(ApiClient::replyErrorText(reply.get())));
    // Detects a cut-off answer: 1000 bytes announced and 600 received is a ConnectionError. A
    // missing or non-numeric length skips the test, and so does an encoded body, whose unpacked
    // size differs from the length announced.
    bool ok = false;
    const qint64 announced = response->headers.value("Content-Length").toLongLong(&ok);
    if (ok && response->raw.size() < announced && !response->headers.has("Content-Encoding"))
        throw TransportError(TransportKind::ConnectionError, described, std::nullopt,
                             message(QStringLiteral("connection closed before the answer was complete")));
    co_return std::move(*response);
}
