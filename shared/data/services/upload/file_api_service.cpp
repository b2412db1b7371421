/*
 * Signs and sends object-storage uploads with temporary credentials that it first fetches from the
 * file service. getStsCredentials asks through the borrowed ApiClient; its result goes by value
 * into uploadToCOS, which builds the address, signs it and hands the file to the StorageHttpClient
 * owned here. Endpoint, Host value and signature come from static helpers without state, callable
 * without an instance. The address sent and the host signed must stem from the same endpoint, or
 * the signature does not match the request. Upload failures leave as PlainException with a
 * readable prefix, except a cancellation, which keeps its TransportError.
 */
#include "shared/data/services/upload/file_api_service.h"

#include "shared/core/config/hosts.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/app_logger.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/time/clock.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QMap>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <typeinfo>

namespace {
// Accepts one DNS label of 1 to 63 characters: a first character, then optionally up to 61 inner
// ones and a last one. Hyphens may stand only inside, and a dot, slash, colon, "@" or upper-case
// letter fails the match, so a value cannot add a further host level, a port or a path.
bool isHostLabel(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$"));
    return re.match(s).hasMatch();
}

// Decides from the text of the setting alone, without a DNS look-up. A name that is no IP literal
// gives a null QHostAddress and therefore false, unless it is "localhost".
bool isLoopbackSetting(const QUrl &url)
{
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress addr(url.host());
    return !addr.isNull() && addr.isLoopback();
}

qint64 nowSecondsFromClock()
{
    const qint64 ms = Clock::instance().now().toMSecsSinceEpoch();
    // Rounds down on both sides of 1970, where plain division would round towards zero: -1500 ms
    // gives -((1500 + 999) / 1000) = -2, not -1.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

QString mib(qint64 bytes)
{
    return QString::number(double(bytes) / 1048576.0, 'f', 1);
}
} // namespace

QString uploadErrorText(const std::exception &error)
{
    // The typed errors are tried before what(), because their text() carries the wording meant for
    // display.
    if (const auto *t = dynamic_cast<const TransportError *>(&error))
        return t->text();
    if (const auto *a = dynamic_cast<const AppError *>(&error)) {
        // A bare failure with a message reads "Exception: <message>"; the
        // typed kinds carry their own prefix (or none).
        if (typeid(*a) == typeid(AppError))
            return QStringLiteral("Exception: ") + a->message();
        return a->text();
    }
    return QString::fromUtf8(error.what());
}

QString uploadErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return uploadErrorText(e);
    } catch (...) {
        // Something thrown that is no std::exception has no text to read, so a fixed one stands
        // in.
        return QStringLiteral("未知错误");
    }
}

FileApiService::FileApiService(ApiClient *fileClient)
    : m_fileClient(fileClient), m_storage(std::make_unique<StorageHttpClient>())
{
}

FileApiService::~FileApiService() = default;

// Qt takes the message first and the key second, the reverse of this signature. The result is 40
// lower-case hex digits.
QString FileApiService::hmacSha1Hex(const QByteArray &key, const QByteArray &message)
{
    return QString::fromLatin1(QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1).toHex());
}

// Works in three steps: a signing key derived from the secret and the time window, a digest of the
// canonical request, and an HMAC of that digest under the signing key. Only the host header is
// signed; the security token and the content headers travel beside the signature. Pass nowSeconds
// to get a repeatable result.
QString FileApiService::buildAuthorization(const STSCredentials &credentials, const QString &method,
                                           const QString &key, const QString &params, const QString &host,
                                           std::optional<qint64> nowSeconds)
{
    const qint64 t = nowSeconds.value_or(nowSecondsFromClock());
    // The signature is valid for one hour from t: t = 1000 gives "1000;4600". The same text goes
    // into the key, the string to sign and the header, so the three must not be built from
    // separate clock readings.
    const QString keyTime = QString::number(t) + u';' + QString::number(t + 3600);
    // The hex text of this HMAC, not its raw bytes, serves as the key of the final HMAC.
    const QString signKey = hmacSha1Hex(credentials.tmpSecretKey.toUtf8(), keyTime.toUtf8());

    // The map supplies the sorted order that the canonical form needs, whatever order the caller
    // used. "uploadId=x&partNumber=1" becomes "partnumber=1&uploadid=x" with the name list
    // "partnumber;uploadid". A repeated name keeps its last value.
    QMap<QString, QString> named; // sorted by character code
    if (!params.isEmpty()) {
        for (const QString &piece : params.split(u'&')) {
            const qsizetype eq = piece.indexOf(u'=');
            if (eq < 0) {
                // A bare name such as "uploads" is signed as "uploads=", with an empty value.
                named.insert(piece.toLower(), QString());
                continue;
            }
            QString value = piece.mid(eq + 1);
            const qsizetype next = value.indexOf(u'=');
            if (next >= 0)
                value.truncate(next);
            named.insert(piece.left(eq).toLower(), value);
        }
    }
    QStringList pairs;
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        pairs << it.key() + u'=' + it.value();
    const QString httpParameters = pairs.join(u'&');
    // Taken from the same map as the pairs, so the names announced in the header match those
    // signed, in the same order.
    const QString paramList = QStringList(named.keys()).join(u';');

    // Four lines, each closed by a newline including the last: method in lower case, key,
    // parameters, headers. An empty parameter string still keeps its line.
    const QString httpString = method.toLower() + u'\n' + key + u'\n' + httpParameters + u'\n' +
                               QStringLiteral("host=") + host + u'\n';
    const QString stringToSign =
        QStringLiteral("sha1\n") + keyTime + u'\n' +
        QString::fromLatin1(QCryptographicHash::hash(httpString.toUtf8(), QCryptographicHash::Sha1).toHex()) + u'\n';
    const QString signature = hmacSha1Hex(signKey.toUtf8(), stringToSign.toUtf8());
    return QStringLiteral("q-sign-algorithm=sha1&q-ak=") + credentials.tmpSecretId + QStringLiteral("&q-sign-time=") +
           keyTime + QStringLiteral("&q-key-time=") + keyTime +
           QStringLiteral("&q-header-list=host&q-url-param-list=") + paramList + QStringLiteral("&q-signature=") +
           signature;
}

QString FileApiService::_buildCOSAuthHeader(const QString &bucket, const STSCredentials &credentials,
                                            const QString &key, const QString &region)
{
    // Works on a copy, so the caller's credentials keep their own bucket and region. The new ones
    // pass through bucketEndpoint and can make it throw.
    STSCredentials c = credentials;
    c.bucket = bucket;
    c.region = region;
    return buildAuthorization(c, QStringLiteral("PUT"), key, QString(), signedHost(bucketEndpoint(c)));
}

QString FileApiService::_getContentType(const QString &fileName)
{
    const QString lower = fileName.toLower();
    const qsizetype dot = lower.lastIndexOf(u'.');
    // Without a dot the whole name counts as the extension; "photo.JPG" gives "jpg" and an
    // unlisted ending falls through to the generic binary type.
    const QString ext = dot >= 0 ? lower.mid(dot + 1) : lower;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (ext == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (ext == QLatin1String("gif"))
        return QStringLiteral("image/gif");
    if (ext == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    if (ext == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (ext == QLatin1String("mp4"))
        return QStringLiteral("video/mp4");
    if (ext == QLatin1String("mov"))
        return QStringLiteral("video/quicktime");
    return QStringLiteral("application/octet-stream");
}

QUrl FileApiService::bucketEndpoint(const STSCredentials &credentials)
{
    const QUrl setting = Hosts::ossHost();
    QString path = setting.path();
    // Keys are appended directly to this endpoint, so a slash left here would double the one a key
    // begins with.
    while (path.endsWith(u'/'))
        path.chop(1);
    if (isLoopbackSetting(setting)) {
        // Bucket and region are neither used nor checked here; scheme, host and port stay as
        // configured, so plain http works against a local server.
        QUrl url = setting;
        url.setPath(path);
        url.setQuery(QString());
        url.setFragment(QString());
        return url;
    }
    // Bucket and region come from a service answer: they may only complete the
    // host name, never change where the request goes.
    if (!isHostLabel(credentials.bucket) || !isHostLabel(credentials.region))
        throw AppError(QStringLiteral("存储桶或地域名称无效"));
    QUrl url;
    // The scheme is fixed to https whatever the setting says; only its host, port and path are
    // taken over.
    url.setScheme(QStringLiteral("https"));
    url.setHost(credentials.bucket + QStringLiteral(".cos.") + credentials.region + u'.' + setting.host());
    // QUrl::port() is -1 when none is set. 443 is left out as well, since it is the https default.
    if (setting.port() > 0 && setting.port() != 443)
        url.setPort(setting.port());
    url.setPath(path);
    return url;
}

QString FileApiService::signedHost(const QUrl &url)
{
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    const int port = url.port(defaultPort);
    return port == defaultPort ? url.host() : url.host() + u':' + QString::number(port);
}

QUrl FileApiService::objectUrl(const STSCredentials &credentials, const QString &key, const QString &query)
{
    const QUrl base = bucketEndpoint(credentials);
    // Joined without a separator, so the key must begin with "/" and the query must come without
    // its "?".
    QString text = base.toString(QUrl::FullyEncoded) + key;
    if (!query.isEmpty())
        text += u'?' + query;
    // Strict parsing turns malformed text into an invalid URL and does not repair it into a
    // different address from the one signed.
    return QUrl(text, QUrl::StrictMode);
}

QCoro::Task<STSCredentials> FileApiService::getStsCredentials(std::optional<QString> merchantId)
{
    // Without an id, the one kept for the login; an empty id asks for none.
    if (!merchantId) {
        if (const std::optional<qint64> kept = StorageService::readInt(StorageService::kMerchantId))
            merchantId = QString::number(*kept);
    }
    QueryList query;
    // An empty id, or none passed and none kept, sends the request without the parameter.
    if (merchantId && !merchantId->isEmpty())
        query.append({QStringLiteral("merchant_id"), *merchantId});
    ApiRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/api/filems/sts");
    request.query = query;
    request.headers.set("Content-Type", "application/json");
    ApiResponse response;
    // Only transport failures get the network wording; other exceptions from the client pass
    // through unchanged.
    try {
        auto sending = m_fileClient->send(std::move(request));
        response = co_await std::move(sending);
    } catch (const TransportError &e) {
        throw PlainException(QStringLiteral("网络错误: ") + e.text());
    }
    // The throws in this block land in its own catch, so a bad status, a malformed answer and a
    // failing fromJson all leave as PlainException under one prefix.
    try {
        const bool empty = response.body.isNull() || response.body.isUndefined() ||
                           (response.body.isString() && response.body.toString().isEmpty());
        if (response.status != 200 || empty)
            throw PlainException(QStringLiteral("获取STS凭证失败: HTTP ") + QString::number(response.status));
        if (!response.body.isObject())
            throw PlainException(QStringLiteral("凭证应答不是 JSON 对象"));
        QJsonObject body = response.body.toObject();
        // The credentials may be wrapped in "data" or stand at the top level. A "data" that is
        // present but no object is an error, not a reason to fall back to the outer object.
        if (body.contains(QStringLiteral("data"))) {
            const QJsonValue data = body.value(QStringLiteral("data"));
            if (!data.isObject())
                throw PlainException(QStringLiteral("凭证应答的 data 不是 JSON 对象"));
            body = data.toObject();
        }
        co_return STSCredentials::fromJson(body);
    } catch (const std::exception &e) {
        throw PlainException(QStringLiteral("获取STS凭证失败: ") + uploadErrorText(e));
    }
}

// Parameters are taken by value because they must outlive the suspension at co_await; a reference
// could dangle once the caller has moved on.
QCoro::Task<QString> FileApiService::uploadToCOS(std::shared_ptr<CancelToken> cancel, QString key,
                                                 STSCredentials credentials, QString fileName, QString path,
                                                 std::function<void(double)> onProgress)
{
    try {
        // Comes first, so invalid bucket or region names are reported before the disk is touched.
        const QUrl url = objectUrl(credentials, key);
        const QFileInfo info(path);
        if (!info.exists() || !info.isFile())
            throw PlainException(QStringLiteral("文件不存在: ") + path);
        const qint64 size = info.size();
        QString authorization;
        try {
            authorization = buildAuthorization(credentials, QStringLiteral("PUT"), key, QString(), signedHost(url));
        } catch (const std::exception &e) {
            throw PlainException(QStringLiteral("构建授权头失败: ") + uploadErrorText(e));
        }
        StorageRequest request;
        request.method = "PUT";
        request.url = url;
        request.headers.set("Authorization", authorization.toUtf8());
        request.headers.set("x-cos-security-token", credentials.sessionToken.toUtf8());
        request.headers.set("Content-Type", _getContentType(fileName).toUtf8());
        request.headers.set("Content-Length", QByteArray::number(size));
        request.bodyFile = path;
        request.cancel = cancel;
        if (onProgress)
            request.onSendProgress = [onProgress](qint64 sent, qint64 total) {
                // Guards the division: an empty body or an unknown length reports a total of zero
                // or less, and no fraction is passed on then.
                if (total > 0)
                    onProgress(double(sent) / double(total));
            };
        AppLogger::i(QStringLiteral("📤 上传到COS: ") + key + QStringLiteral(" (") + mib(size) + QStringLiteral(" MB)"));
        auto sending = m_storage->send(std::move(request));
        const ApiResponse response = co_await std::move(sending);
        // The client already throws outside 200-299; this narrows success to 200 and 204, so a
        // 206, for example, counts as a failure.
        if (response.status != 200 && response.status != 204)
            throw PlainException(QStringLiteral("COS上传失败: HTTP ") + QString::number(response.status));
        const QString address = credentials.cdnUrl + key;
        AppLogger::i(QStringLiteral("✅ 上传成功: ") + address);
        co_return address;
    } catch (const TransportError &e) {
        // Rethrown as it is, so the caller can tell a stop from a failure by its kind. It is not
        // logged as an error either.
        if (e.kind() == TransportKind::Cancel)
            throw;
        // Takes the first text that is not empty: the error's own message, the wrapped error's
        // text, then a fixed word.
        QString why = e.message();
        if (why.isEmpty() && e.wrapped())
            why = e.wrapped()->text();
        if (why.isEmpty())
            why = QStringLiteral("未知错误");
        AppLogger::e(QStringLiteral("❌ COS上传错误: ") + why);
        throw PlainException(QStringLiteral("上传失败: ") + why);
    } catch (const std::exception &e) {
        // Also receives the PlainExceptions thrown above, so a missing file or a refused status
        // gets the same log entry and prefix.
        const QString why = uploadErrorText(e);
        AppLogger::e(QStringLiteral("❌ COS上传错误: ") + why);
        throw PlainException(QStringLiteral("上传失败: ") + why);
    }
}
