/*
 * Puts image bytes into object storage under a key derived from their hash, and answers with the
 * address they will be read from. An upload resolves the identity, builds the key, then consults a
 * process-wide memo: a finished key returns its address at once, a running one is joined, and
 * otherwise a transfer starts. The transfer waits for credentials shared within the instance,
 * settles the address, and sends the bytes through a temporary file. Memo and credentials are
 * changed without a lock, so uploads must all run on one thread.
 */
#include "shared/core/gv4/export/gv_layer_uploader.h"

#include "shared/core/config/hosts.h"
#include "shared/core/net/http_types.h"
#include "shared/data/services/upload/file_api_service.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>

namespace {

// Both maps use the full object key, so the same bytes under another merchant or extension count
// as a separate upload. A key sits in running until its transfer ends, and reaches done on success
// alone.
struct UploadMemo {
    QHash<QString, QString> done; // key → address
    QHash<QString, async::Shared<QString>> running;
};

UploadMemo &memo()
{
    static UploadMemo m;
    return m;
}

bool allDigits(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(s).hasMatch();
}

} // namespace

GvArgumentError::GvArgumentError(QString name, QString text, QString value)
    : AppError(name + QStringLiteral(": ") + text + QStringLiteral(" (") + value + u')'),
      m_name(std::move(name)), m_value(std::move(value))
{
}

GvLayerHostRefused::GvLayerHostRefused(const QString &host)
    : StateError(QStringLiteral("图层存储 ") + host + QStringLiteral(" 不在出片认的主机里"))
{
}

void gvThrowCancelled()
{
    throw TransportError(TransportKind::Cancel, ApiRequest{}, std::nullopt, QStringLiteral("cancelled"));
}

void gvThrowIfCancelled(const std::shared_ptr<CancelToken> &cancel)
{
    if (cancel && cancel->isCancelled())
        gvThrowCancelled();
}

GvStsLayerUploader::GvStsLayerUploader(FileApiService *files, Identity identity, std::function<QString()> tempDir)
    : m_files(files), m_identity(std::move(identity)), m_tempDir(std::move(tempDir))
{
    if (!m_tempDir)
        m_tempDir = [] { return QDir::tempPath(); };
}

qsizetype GvStsLayerUploader::doneCount()
{
    return memo().done.size();
}

std::optional<QString> GvStsLayerUploader::extOf(const QString &ext)
{
    const QString e = ext.trimmed().toLower();
    if (e == u"png")
        return QStringLiteral("png");
    if (e == u"jpg" || e == u"jpeg")
        return QStringLiteral("jpg");
    return std::nullopt;
}

// Each part is trimmed and checked before joining, so no slash or dot from an argument can change
// the folder. Admin " 12 ", merchant "34" and ext "JPEG" give /mewstead-mini/12/34/growth-layers/,
// then the hash in lower case and .jpg.
QString GvStsLayerUploader::cosKeyOf(const std::optional<QString> &adminId, const QString &ext,
                                     const QString &merchantId, const QString &sha1)
{
    const QString admin = adminId.value_or(QString()).trimmed();
    if (!allDigits(admin))
        throw StateError(QStringLiteral("没有管理员号,传不了成长视频图层"));
    const QString merchant = merchantId.trimmed();
    if (!allDigits(merchant))
        throw StateError(QStringLiteral("商家号不对,传不了成长视频图层"));
    const QString hash = sha1.trimmed().toLower();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{40}$"));
    if (!hex.match(hash).hasMatch())
        throw GvArgumentError(QStringLiteral("sha1"), QStringLiteral("要是 40 位十六进制"), sha1);
    const std::optional<QString> e = extOf(ext);
    if (!e)
        throw GvArgumentError(QStringLiteral("ext"), QStringLiteral("图层只能是 png / jpg"), ext);
    return QStringLiteral("/mewstead-mini/") + admin + u'/' + merchant + QStringLiteral("/growth-layers/") + hash + u'.'
        + *e;
}

QString GvStsLayerUploader::urlOf(const STSCredentials &credentials, const QString &key)
{
    // The same rule as the credentials of a request: an origin the program is pointed at. The
    // object's address keeps the base's path, since the store serves it there (the file
    // service's own addresses are the content address + key too).
    const auto under = [&key](QUrl base) -> QString {
        // The key brings its own leading slash: path /x/ is cut to /x, and key /k then gives /x/k.
        QString path = base.path();
        while (path.endsWith(u'/'))
            path.chop(1);
        base.setPath(path);
        base.setHost(base.host().toLower());
        // The key is appended as text after the whole address, so a query or fragment left on the
        // base would swallow it.
        base.setQuery(QString());
        base.setFragment(QString());
        base.setUserInfo(QString());
        return base.toString(QUrl::FullyEncoded) + key;
    };
    const QUrl content(credentials.cdnUrl.trimmed());
    if (Hosts::isConfigured(content))
        return under(content);
    STSCredentials trimmed = credentials;
    trimmed.bucket = credentials.bucket.trimmed();
    trimmed.region = credentials.region.trimmed();
    // A throw while forming the endpoint counts like an unacceptable one: both fall through to the
    // refusal below.
    try {
        // Formed under the configured storage endpoint: bucket and region complete its host
        // name only, so the bucket is one of ours.
        const QUrl bucket = FileApiService::bucketEndpoint(trimmed);
        if (Hosts::acceptable(bucket))
            return under(bucket);
    } catch (const std::exception &) {
    }
    // The refusal names the content host, with its port if one is given. Text that yields no host
    // is shown as it came, so the message still tells what was refused.
    QString shown = content.host().toLower();
    if (shown.isEmpty())
        shown = credentials.cdnUrl.trimmed();
    else if (content.port() >= 0)
        shown += u':' + QString::number(content.port());
    throw GvLayerHostRefused(shown);
}

QCoro::Task<QString> GvStsLayerUploader::upload(QByteArray bytes, std::shared_ptr<CancelToken> cancel, QString ext,
                                                QString sha1)
{
    QCoro::Task<GvUploadIdentity> asking = m_identity();
    const GvUploadIdentity id = co_await std::move(asking);
    const QString merchant = id.merchantId.value_or(QString()).trimmed();
    if (merchant.isEmpty())
        throw StateError(QStringLiteral("没有商家号,传不了成长视频图层"));
    const QString key = cosKeyOf(id.adminId, ext, merchant, sha1);
    // No co_await stands between these lookups and the insert into running, so on one thread a
    // second call with the same key finds the first transfer instead of starting another.
    UploadMemo &m = memo();
    if (m.done.contains(key))
        co_return m.done.value(key);
    // A joined transfer keeps running under the cancel token of the call that started it.
    if (m.running.contains(key)) {
        const async::Shared<QString> pending = m.running.value(key);
        co_return co_await pending.wait();
    }
    const async::Shared<QString> pending(put(bytes, cancel, key, merchant));
    m.running.insert(key, pending);
    try {
        const QString address = co_await pending.wait();
        m.done.insert(key, address);
        m.running.remove(key);
        co_return address;
    } catch (...) {
        // A failed key must leave running, or later calls would keep joining the failed transfer
        // instead of trying again.
        m.running.remove(key);
        throw;
    }
}

QCoro::Task<STSCredentials> GvStsLayerUploader::credentials(QString merchantId)
{
    // There is one slot per instance. Asking for another merchant replaces it, while callers
    // already waiting keep the request they hold.
    if (!m_credentials || m_credentialsMerchant != merchantId) {
        m_credentials = std::make_shared<async::Shared<STSCredentials>>(m_files->getStsCredentials(merchantId));
        m_credentialsMerchant = merchantId;
    }
    // The slot can change while this call is suspended. The local copy keeps the request alive and
    // lets the comparisons below tell whether the slot still holds it.
    const std::shared_ptr<async::Shared<STSCredentials>> asked = m_credentials;
    STSCredentials c;
    try {
        c = co_await asked->wait();
    } catch (...) {
        // Clearing the slot makes the next call ask again; the comparison spares a newer request
        // that has taken its place.
        if (m_credentials == asked)
            m_credentials.reset();
        throw;
    }
    // Exactly 120 left already means renewal; 121 is still used.
    if (c.timeToExpire() > 120)
        co_return c;
    // Of several callers that waited on the same stale credentials, the first puts a new request
    // into the slot. The others then see a different pointer there and await that request, so one
    // renewal serves them together.
    if (m_credentials == asked || !m_credentials) {
        m_credentials = std::make_shared<async::Shared<STSCredentials>>(m_files->getStsCredentials(merchantId));
        m_credentialsMerchant = merchantId;
    }
    const std::shared_ptr<async::Shared<STSCredentials>> renewed = m_credentials;
    try {
        const STSCredentials fresh = co_await renewed->wait();
        co_return fresh;
    } catch (...) {
        if (m_credentials == renewed)
            m_credentials.reset();
        throw;
    }
}

QCoro::Task<QString> GvStsLayerUploader::put(QByteArray bytes, std::shared_ptr<CancelToken> cancel, QString key,
                                             QString merchantId)
{
    const STSCredentials c = co_await credentials(merchantId);
    // The address is settled before anything is written or sent, so a refused host ends the upload
    // here.
    const QString address = urlOf(c, key);
    // Catches a cancellation that came during the wait for credentials, before a file is created.
    gvThrowIfCancelled(cancel);
    const QString fileName = key.mid(key.lastIndexOf(u'/') + 1);
    // A temporary file of an unpredictable name: the folder may be shared.
    QTemporaryFile file(m_tempDir() + QStringLiteral("/gv4_XXXXXX_") + fileName);
    // Writes are buffered, so a full disk may show up only at the flush.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        throw AppError(QStringLiteral("图层临时文件写不进去:") + file.errorString());
    const QString path = file.fileName();
    // The file stays on disk after close until it is removed or the object is destroyed, so it can
    // be read by path during the transfer. The object must therefore outlive the co_await.
    file.close();
    try {
        QCoro::Task<QString> sending = m_files->uploadToCOS(cancel, key, c, fileName, path);
        (void)co_await std::move(sending);
    } catch (...) {
        file.remove();
        // Once the token is cancelled, whatever the transfer threw is reported as a cancellation,
        // so callers have one error to recognise.
        if (cancel && cancel->isCancelled())
            gvThrowCancelled();
        throw;
    }
    file.remove();
    co_return address;
}
