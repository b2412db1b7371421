/*
 * Uploads a large file to object storage as numbered parts over a few concurrent lanes, and can
 * resume an interrupted upload from a stored record. uploadLargeFile drives it: it loads or
 * creates the record, works out which parts are missing, runs the lanes, then sends the completion
 * request and drops the record. The lanes share one Transfer and take part numbers from its
 * pending list; each finished part is written into the record and saved before the lane takes the
 * next. A failed lane keeps its error in the Transfer, and uploadLargeFile acts on it once the
 * lanes have ended. An upload the storage answers with 404 is started over once.
 */
#include "shared/data/services/upload/cos_multipart_upload_service.h"

#include "shared/core/net/app_logger.h"
#include "shared/core/net/transport_cancel.h"
#include "shared/core/time/clock.h"
#include "shared/data/services/upload/file_api_service.h"
#include "shared/data/services/upload/storage_http_client.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <chrono>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <vector>

namespace {
// The buffers parts are read into, used again once the request that sent one has let it go. A part
// (5 MiB) is past the heap's bound for blocks of its own mapping: read into a fresh block it was a
// page fault every 4 KiB, a sixth of the window thread's time in a large upload. Held while a large
// upload runs, let go with the last one; the window's thread only.
struct PartBuffers {
    static constexpr int kKept = 4; // three parts in flight, and one being read
    QList<QByteArray> kept;
    // Counts the uploads now running, not the buffers: two uploads at once share the same four
    // buffers, and only the end of the second clears them.
    int users = 0;
};

PartBuffers &partBuffers()
{
    static PartBuffers buffers;
    return buffers;
}

// Ties the user count to a scope, so it also falls when an upload ends by an exception. Copying is
// deleted because a copy would decrement the count without having raised it.
struct PartBuffersUse {
    PartBuffersUse() { ++partBuffers().users; }
    ~PartBuffersUse()
    {
        if (--partBuffers().users == 0)
            partBuffers().kept.clear();
    }
    PartBuffersUse(const PartBuffersUse &) = delete;
    PartBuffersUse &operator=(const PartBuffersUse &) = delete;
};

// A buffer of `length` bytes nobody else holds: written into in place, then shared by the caller.
QByteArray *freePartBuffer(qint64 length)
{
    // The pointer handed out is into the list, and a later append may move the elements, so it
    // must be used up before the next call and never kept across an await.
    PartBuffers &b = partBuffers();
    if (b.users == 0)
        return nullptr;
    for (QByteArray &buffer : b.kept) {
        // A QByteArray is detached when no other copy shares its data. While a request still holds
        // the part, the buffer is passed over, so bytes being sent are never overwritten.
        if (buffer.isDetached() && buffer.capacity() >= length)
            return &buffer;
    }
    // With all places taken and none fitting, the caller falls back to a block of its own; the
    // limit bounds memory, not the number of reads.
    if (b.kept.size() >= PartBuffers::kKept)
        return nullptr;
    b.kept.append(QByteArray());
    b.kept.last().reserve(length);
    return &b.kept.last();
}

// One decimal, in units of 1048576 bytes: 5242880 gives "5.0".
QString mibOf(qint64 bytes)
{
    return QString::number(double(bytes) / 1048576.0, 'f', 1);
}

// The message of a failure, without the text form's prefix.
QString messageOf(const std::exception_ptr &e)
{
    // The pointer must not be null: rethrowing a null exception_ptr is undefined. Both callers
    // pass one taken from a catch block or already checked.
    try {
        std::rethrow_exception(e);
    } catch (const TransportError &t) {
        return t.message();
    } catch (const AppError &a) {
        return a.message();
    } catch (const std::exception &x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

// The storage no longer knows the upload.
bool isGone(const std::exception_ptr &e)
{
    // Matches only a transport failure with status 404. The PlainException thrown by the status
    // checks further down does not count as gone, even when its text names 404.
    try {
        std::rethrow_exception(e);
    } catch (const TransportError &t) {
        return t.kind() == TransportKind::BadResponse && t.status() == 404;
    } catch (...) {
        return false;
    }
}

// Uses the Cancel kind so that a stop noticed here travels the same way as one raised by a request
// in flight, apart from real failures.
[[noreturn]] void throwCancelled(const QString &why)
{
    throw TransportError(TransportKind::Cancel, ApiRequest{}, std::nullopt,
                         StorageHttpClient::kErrorName + QStringLiteral(": ") + why);
}

// Percent-encodes everything but letters, digits and "-._~", so an upload id such as "a+b&c"
// becomes "a%2Bb%26c" and cannot split the query.
QString encoded(const QString &v)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(v));
}

// The same key and query go into the address and the signature, and the two must agree. The
// address is set first because the signed host is read back from it.
StorageRequest signedRequest(const STSCredentials &c, const QByteArray &method, const QString &key,
                             const QString &query)
{
    StorageRequest r;
    r.method = method;
    r.url = FileApiService::objectUrl(c, key, query);
    r.headers.set("Authorization", FileApiService::buildAuthorization(c, QString::fromLatin1(method), key, query,
                                                                      FileApiService::signedHost(r.url))
                                       .toUtf8());
    r.headers.set("x-cos-security-token", c.sessionToken.toUtf8());
    return r;
}

// One call of uploadLargeFile: shared by its lanes, changed only between awaits.
struct Transfer {
    std::shared_ptr<CancelToken> cancel;
    QString path;
    qint64 size = 0;
    STSCredentials credentials;
    CosMultipartUploadService::Refresher refresh;
    ResumeStore *store = nullptr;
    ResumeRecord record;
    // Bytes of finished parts only. A part moves here from inFlight in one step without an await
    // between, so no progress report counts it twice or misses it.
    qint64 doneBytes = 0;
    // Part number to bytes sent in its current attempt.
    QMap<int, qint64> inFlight;
    // Numbers of the parts still missing, ascending; cursor is the index of the next one to hand
    // out, and entries are not removed.
    QList<int> pending;
    int cursor = 0;
    std::function<void(double)> onProgress;
    // The first failure that is not a cancel. Cancels are kept apart in cancelError because they
    // take precedence when the lanes have ended.
    std::exception_ptr laneError;
    std::exception_ptr cancelError;
    bool gone = false;

    void reportProgress() const
    {
        if (size <= 0 || !onProgress)
            return;
        qint64 sum = doneBytes;
        for (qint64 b : inFlight)
            sum += b;
        // Capped at 1.0, since sent bytes may add up to more than the file: 60 done and 50 in
        // flight of 100 reports 1.0, not 1.1. The value can fall after a failed attempt, whose
        // bytes are set back to 0.
        onProgress(sum >= size ? 1.0 : double(sum) / double(size));
    }
    // Part numbers start at 1. With size 12 and part size 5, part 3 starts at 10 and ends at
    // min(15, 12), so it is 2 long; part 4 would start past the end and gives 0. The cast keeps
    // the product in 64 bits.
    qint64 partLength(int n) const
    {
        const qint64 start = qint64(n - 1) * record.partSize;
        return std::max<qint64>(0, std::min(start + record.partSize, size) - start);
    }
    // Rounds up: size 12 with part size 5 gives 16 / 5 = 3, size 10 gives 14 / 5 = 2.
    int partCount() const { return record.partSize > 0 ? int((size + record.partSize - 1) / record.partSize) : 0; }
};

// Called before each signed request of a transfer, so a long upload changes to new credentials
// midway. Without a refresh function the present ones stay in use however old they are.
QCoro::Task<STSCredentials> freshCreds(std::shared_ptr<Transfer> t)
{
    if (t->credentials.timeToExpire() < 60 && t->refresh)
        t->credentials = co_await t->refresh();
    // A copy: co_return of an lvalue moves from it.
    STSCredentials current = t->credentials;
    co_return current;
}
} // namespace

// partRetryBaseMs is multiplied by the number of the failed attempt: a base of 500 waits 500 ms
// after the first failure and 1000 ms after the second.
CosMultipartUploadService::CosMultipartUploadService(StorageHttpClient *client, int partRetryBaseMs)
    : m_client(client), m_partRetryBaseMs(partRetryBaseMs)
{
}

// Takes the first match. An empty element yields an empty string rather than nothing, so the
// caller has to test for both.
std::optional<QString> CosMultipartUploadService::_extractUploadId(const QString &xml)
{
    static const QRegularExpression re(QStringLiteral("<UploadId>(.*?)</UploadId>"));
    const auto m = re.match(xml);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

QMap<int, QString> CosMultipartUploadService::parsePartListing(const QString &xml, bool *truncated,
                                                                std::optional<int> *nextMarker)
{
    // The lazy [\s\S] runs across line breaks and stops at the first closing tag, so each match
    // holds one part even in an indented answer.
    static const QRegularExpression partRe(QStringLiteral("<Part>[\\s\\S]*?</Part>"));
    static const QRegularExpression numberRe(QStringLiteral("<PartNumber>([0-9]+)</PartNumber>"));
    static const QRegularExpression etagRe(QStringLiteral("<ETag>(.*?)</ETag>"));
    static const QRegularExpression markerRe(QStringLiteral("<NextPartNumberMarker>([0-9]+)</NextPartNumberMarker>"));
    QMap<int, QString> parts;
    auto it = partRe.globalMatch(xml);
    while (it.hasNext()) {
        const QString block = it.next().captured(0);
        const auto n = numberRe.match(block);
        const auto e = etagRe.match(block);
        // A block without a number or an ETag is left out, as is a number too large for an int
        // below. During a resume such a part counts as missing and is sent again.
        if (!n.hasMatch() || !e.hasMatch())
            continue;
        bool ok = false;
        const int number = n.captured(1).toInt(&ok, 10);
        if (!ok)
            continue;
        QString etag = e.captured(1);
        // Quotes arrive as an entity or as plain characters; both go, so the value has the same
        // bare form that _uploadPart returns and the two can be mixed in one record.
        etag.remove(QStringLiteral("&quot;"));
        etag.remove(u'"');
        parts.insert(number, etag);
    }
    if (truncated)
        *truncated = xml.contains(QLatin1String("<IsTruncated>true</IsTruncated>"));
    if (nextMarker) {
        // Reset first, so a page without a marker cannot leave the caller with the value of the
        // page before.
        nextMarker->reset();
        const auto m = markerRe.match(xml);
        bool ok = false;
        const int v = m.hasMatch() ? m.captured(1).toInt(&ok, 10) : 0;
        if (ok)
            *nextMarker = v;
    }
    return parts;
}

// QMap iterates by key, so the parts are listed in ascending number whatever order the lanes
// finished them in, which the completion call requires.
QString CosMultipartUploadService::completionBody(const QMap<int, QString> &parts)
{
    QString body = QStringLiteral("<CompleteMultipartUpload>");
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        body += QStringLiteral("<Part><PartNumber>") + QString::number(it.key()) +
                QStringLiteral("</PartNumber><ETag>") + it.value() + QStringLiteral("</ETag></Part>");
    body += QStringLiteral("</CompleteMultipartUpload>");
    return body;
}

// Returns exactly `length` bytes or throws; a file that became shorter since its size was taken
// ends here and not as a short part. It runs without an await, which keeps the borrowed buffer
// pointer valid.
QByteArray CosMultipartUploadService::_readPartData(const QString &path, qint64 offset, qint64 length)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlainException(QStringLiteral("无法打开文件: ") + path);
    if (!file.seek(offset))
        throw PlainException(QStringLiteral("读取文件失败: ") + path);
    if (QByteArray *buffer = freePartBuffer(length)) {
        // Stays within the reserved capacity, so nothing is allocated again; a smaller last part
        // simply uses less of the buffer.
        buffer->resize(length);
        qint64 done = 0;
        // One read may return fewer bytes than asked for. Zero or a negative result ends the loop,
        // and the length check after it turns that into an error.
        while (done < length) {
            const qint64 n = file.read(buffer->data() + done, length - done);
            if (n <= 0)
                break;
            done += n;
        }
        if (done != length) {
            buffer->clear();
            throw PlainException(QStringLiteral("读取文件失败: ") + path);
        }
        return *buffer; // shared: the kept one is free again once the request lets its copy go
    }
    QByteArray data = file.read(length);
    if (data.size() != length)
        throw PlainException(QStringLiteral("读取文件失败: ") + path);
    return data;
}

QCoro::Task<QString> CosMultipartUploadService::_initiateMultipartUpload(STSCredentials c, QString key)
{
    StorageRequest r = signedRequest(c, "POST", key, QStringLiteral("uploads"));
    r.headers.set("Content-Length", "0");
    auto sending = m_client->send(std::move(r));
    const ApiResponse answer = co_await std::move(sending);
    if (answer.status != 200)
        throw PlainException(QStringLiteral("初始化分片上传失败: ") + QString::number(answer.status));
    const auto id = _extractUploadId(answer.body.toString());
    // Without an id no part could be sent and nothing could be resumed, so an empty one fails
    // here, before a record is saved.
    if (!id || id->isEmpty())
        throw PlainException(QStringLiteral("无法从响应中提取UploadId"));
    co_return *id;
}

// Collects the storage's parts page by page, each request asking for those after the marker. With
// 2500 parts and full pages the markers are 0, 1000 and 2000.
QCoro::Task<QMap<int, QString>> CosMultipartUploadService::_listParts(STSCredentials c, QString key, QString uploadId)
{
    int marker = 0;
    QMap<int, QString> result;
    for (;;) {
        const QString query = QStringLiteral("uploadId=") + encoded(uploadId) +
                              QStringLiteral("&max-parts=1000&part-number-marker=") + QString::number(marker);
        StorageRequest request = signedRequest(c, "GET", key, query);
        auto sending = m_client->send(std::move(request));
        const ApiResponse answer = co_await std::move(sending);
        bool truncated = false;
        std::optional<int> next;
        const auto page = parsePartListing(answer.body.toString(), &truncated, &next);
        for (auto it = page.cbegin(); it != page.cend(); ++it)
            result.insert(it.key(), it.value());
        // The marker must grow on every page. A truncated page with no marker, or with one that
        // does not advance, ends the listing instead of asking for the same page forever.
        if (!truncated || !next || *next <= marker)
            co_return result;
        marker = *next;
    }
}

QCoro::Task<QString> CosMultipartUploadService::_uploadPart(std::shared_ptr<CancelToken> cancel, STSCredentials c,
                                                            QString key, QString uploadId, int partNumber,
                                                            QByteArray data, std::function<void(qint64)> onSent)
{
    const QString query =
        QStringLiteral("partNumber=") + QString::number(partNumber) + QStringLiteral("&uploadId=") + encoded(uploadId);
    StorageRequest r = signedRequest(c, "PUT", key, query);
    // The size has to be read before the data is moved into the body on the next line.
    r.headers.set("Content-Length", QByteArray::number(data.size()));
    r.body = std::move(data);
    r.cancel = std::move(cancel);
    if (onSent)
        r.onSendProgress = [onSent](qint64 sent, qint64) { onSent(sent); };
    auto sending = m_client->send(std::move(r));
    const ApiResponse answer = co_await std::move(sending);
    if (answer.status != 200)
        throw PlainException(QStringLiteral("上传分片失败: ") + QString::number(answer.status));
    // The ETag is this part's proof for the completion call, so it is kept in the record without
    // its quotes.
    QString etag = QString::fromUtf8(answer.headers.value("etag"));
    etag.remove(u'"');
    co_return etag;
}

QCoro::Task<QString> CosMultipartUploadService::_completeMultipartUpload(STSCredentials c, QString key,
                                                                         QString uploadId, QMap<int, QString> parts)
{
    StorageRequest r = signedRequest(c, "POST", key, QStringLiteral("uploadId=") + encoded(uploadId));
    r.headers.set("Content-Type", "application/xml");
    r.body = completionBody(parts).toUtf8();
    auto sending = m_client->send(std::move(r));
    const ApiResponse answer = co_await std::move(sending);
    if (answer.status != 200)
        throw PlainException(QStringLiteral("完成分片上传失败: ") + QString::number(answer.status));
    // The address is built from the CDN base and the key joined directly, not read from the
    // answer, so any slash between them must already be in one of the two.
    co_return c.cdnUrl + key;
}

QCoro::Task<> CosMultipartUploadService::_abortMultipartUpload(STSCredentials c, QString key, QString uploadId)
{
    // A failed abort is swallowed, a cancel included, so that abortRecord still goes on to remove
    // its record.
    try {
        StorageRequest request = signedRequest(c, "DELETE", key, QStringLiteral("uploadId=") + encoded(uploadId));
        auto sending = m_client->send(std::move(request));
        co_await std::move(sending);
        AppLogger::i(QStringLiteral("🗑️ 已取消分片上传: ") + uploadId);
    } catch (...) {
    }
}

// The storage is told first and the local record removed after it, because the record holds the
// only key and upload id used for the abort. A null store skips the removal. The store is a bare
// pointer and must outlive the task.
QCoro::Task<> CosMultipartUploadService::abortRecord(STSCredentials credentials, ResumeRecord record,
                                                     ResumeStore *store)
{
    const QString key = record.cosKey;
    const QString uploadId = record.uploadId;
    auto aborting = _abortMultipartUpload(credentials, key, uploadId);
    co_await std::move(aborting);
    if (store) {
        auto removing = store->remove(record.fingerprint);
        co_await std::move(removing);
    }
}

namespace {
QCoro::Task<QString> sendPartOnce(CosMultipartUploadService *self, std::shared_ptr<Transfer> t, int n, QByteArray data)
{
    // Asked for on every attempt, not once per part, so a retry does not repeat a signature made
    // with credentials about to run out.
    auto refreshing = freshCreds(t);
    STSCredentials c = co_await std::move(refreshing);
    std::function<void(qint64)> onSent = [t, n](qint64 sent) {
        // `sent` is the running total of this attempt, so it replaces the old value and is not
        // added to it.
        t->inFlight[n] = sent;
        t->reportProgress();
    };
    QString key = t->record.cosKey;
    QString uploadId = t->record.uploadId;
    std::shared_ptr<CancelToken> cancel = t->cancel;
    auto uploading = self->_uploadPart(std::move(cancel), std::move(c), std::move(key), std::move(uploadId), n,
                                     std::move(data), std::move(onSent));
    QString etag = co_await std::move(uploading);
    co_return etag;
}

// Makes at most three attempts. The data is kept here and each attempt gets a copy that shares its
// bytes, so a retry does not read the file again.
QCoro::Task<QString> uploadPartWithRetry(CosMultipartUploadService *self, std::shared_ptr<Transfer> t, int n,
                                         QByteArray data, int retryBaseMs)
{
    for (int attempt = 1;; ++attempt) {
        // The failure is carried out of the handler because co_await is not allowed inside a catch
        // block, and the wait below needs one.
        std::exception_ptr failure;
        QString etag;
        try {
            auto sending = sendPartOnce(self, t, n, data);
            etag = co_await std::move(sending);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            co_return etag;
        // Neither is worth a retry: a cancel is wanted, and a lost upload answers 404 for each of
        // its parts.
        if (isTransportCancel(failure) || isGone(failure))
            std::rethrow_exception(failure);
        AppLogger::w(QStringLiteral("⚠️ 分片") + QString::number(n) + QStringLiteral(" 第") + QString::number(attempt) +
                     QStringLiteral("次失败: ") + messageOf(failure));
        if (attempt >= 3)
            std::rethrow_exception(failure);
        t->inFlight[n] = 0;
        // The wait ends early on a cancel: a stop never waits out a retry.
        if (!t->cancel->isCancelled()) {
            CancelToken *token = t->cancel.get();
            const std::chrono::milliseconds wait(attempt * retryBaseMs);
            co_await qCoro(token, &CancelToken::cancelled, wait);
        }
        if (t->cancel->isCancelled())
            throwCancelled(QStringLiteral("cancelled"));
    }
}

// Takes parts until none are left, the upload is cancelled or another lane finds it gone. Another
// lane's ordinary failure does not stop it: the remaining parts are still sent and recorded, so a
// later resume has less to do.
QCoro::Task<> lane(CosMultipartUploadService *self, std::shared_ptr<Transfer> t, int retryBaseMs)
{
    try {
        for (;;) {
            if (t->cancel->isCancelled() || t->gone)
                co_return;
            if (t->cursor >= t->pending.size())
                co_return;
            // There is no await between the bounds check and this increment, so two lanes cannot
            // take the same part.
            const int n = t->pending.at(t->cursor++);
            const qint64 offset = qint64(n - 1) * t->record.partSize;
            const qint64 length = t->partLength(n);
            QByteArray data = CosMultipartUploadService::_readPartData(t->path, offset, length);
            t->inFlight[n] = 0;
            auto uploading = uploadPartWithRetry(self, t, n, std::move(data), retryBaseMs);
            const QString etag = co_await std::move(uploading);
            t->inFlight.remove(n);
            t->doneBytes += length;
            // Read, extended and put back without an await, so a part another lane finishes is not
            // lost. The snapshot then keeps the saved state fixed while other lanes go on changing
            // the record.
            QMap<int, QString> parts = t->record.parts;
            parts.insert(n, etag);
            t->record = t->record.withParts(std::move(parts));
            const ResumeRecord snapshot = t->record;
            auto saving = t->store->save(snapshot);
            co_await std::move(saving);
            t->reportProgress();
        }
    } catch (...) {
        // Stored and not thrown, so that awaiting one lane never leaves uploadLargeFile early
        // while the others still run. Only the first error of each sort is kept.
        const std::exception_ptr e = std::current_exception();
        if (isTransportCancel(e)) {
            if (!t->cancelError)
                t->cancelError = e;
        } else {
            if (isGone(e))
                t->gone = true;
            if (!t->laneError)
                t->laneError = e;
        }
    }
}
} // namespace

// Returns the address of the finished object. `store` must not be null here, unlike in
// abortRecord, and it and this service must outlive the task. On failure or cancel the record
// stays in the store, so a later call with the same fingerprint goes on from there.
QCoro::Task<QString> CosMultipartUploadService::uploadLargeFile(std::shared_ptr<CancelToken> cancel, QString key,
                                                                STSCredentials credentials, QString path,
                                                                std::function<void(double)> onProgress,
                                                                Refresher refresh, ResumeStore *store,
                                                                QString resumeKey)
{
    const PartBuffersUse buffers;
    // Gives every later check a token to ask, so none of them has to test for null.
    if (!cancel)
        cancel = std::make_shared<CancelToken>();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw PlainException(QStringLiteral("文件不存在: ") + path);
    auto t = std::make_shared<Transfer>();
    t->cancel = cancel;
    t->path = path;
    t->size = info.size();
    t->credentials = credentials;
    t->refresh = std::move(refresh);
    t->store = store;
    t->onProgress = std::move(onProgress);
    // A resumeKey given by the caller stands in for the computed fingerprint and saves hashing the
    // file.
    QString fingerprint = resumeKey;
    if (fingerprint.isEmpty()) {
        auto hashing = computeFileFingerprint(path);
        fingerprint = co_await std::move(hashing);
    }

    auto reading = store->load(fingerprint);
    std::optional<ResumeRecord> record = co_await std::move(reading);
    // A different size means the stored parts belong to other content, and a part size of zero
    // would divide by zero in the count below.
    if (record && (record->fileSize != t->size || record->partSize <= 0))
        record.reset();
    if (record) {
        bool dropRecord = false;
        try {
            auto refreshing = freshCreds(t);
            const STSCredentials c = co_await std::move(refreshing);
            // A resumed upload keeps the key it was started with; the `key` argument is only used
            // for a new one, so the returned address may not contain it.
            const QString storedKey = record->cosKey;
            const QString storedId = record->uploadId;
            auto listing = _listParts(c, storedKey, storedId);
            const QMap<int, QString> listed = co_await std::move(listing);
            const int count = int((t->size + record->partSize - 1) / record->partSize);
            QMap<int, QString> kept;
            for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
                // Numbers outside the file's range are dropped, as they would otherwise end up in
                // the completion list.
                if (it.key() >= 1 && it.key() <= count)
                    kept.insert(it.key(), it.value());
            }
            // The storage's listing replaces the local parts: one recorded here but not listed
            // there is sent again, and one listed but never saved locally is not.
            record = record->withParts(kept);
            AppLogger::i(QStringLiteral("🔁 断点续传: ") + QString::number(kept.size()) +
                         QStringLiteral(" 片已在服务端,继续补缺"));
        } catch (const TransportError &e) {
            // A cancel ends the call. A 404 drops the record and starts anew; any other failure
            // only means the listing could not be had, and the local record is used as it is.
            if (e.kind() == TransportKind::Cancel)
                throw;
            if (e.kind() == TransportKind::BadResponse && e.status() == 404) {
                dropRecord = true;
            } else {
                AppLogger::w(QStringLiteral("⚠️ ListParts 不可用(") +
                             (e.status() ? QString::number(*e.status()) : QStringLiteral("无应答")) +
                             QStringLiteral("),用本地记录续传"));
            }
        } catch (...) {
            // An answer that cannot be read: go on with the local record.
        }
        if (dropRecord) {
            auto removing4 = store->remove(fingerprint);
            co_await std::move(removing4);
            record.reset();
        }
    }

    // At most two rounds. The first may find the upload gone and start again; in the second the
    // same finding is thrown as an error.
    for (int round = 0;; ++round) {
        if (!record) {
            auto renewing = freshCreds(t);
            const STSCredentials c = co_await std::move(renewing);
            auto initiating = _initiateMultipartUpload(c, key);
            const QString uploadId = co_await std::move(initiating);
            ResumeRecord fresh;
            fresh.fingerprint = fingerprint;
            fresh.cosKey = key;
            fresh.uploadId = uploadId;
            fresh.fileSize = t->size;
            fresh.partSize = kPartSize;
            fresh.createdAtMs = Clock::instance().now().toMSecsSinceEpoch();
            // Saved before any part is sent, so an interruption right after this still finds the
            // upload id.
            auto saving = store->save(fresh);
            co_await std::move(saving);
            record = fresh;
        }
        // The Transfer is used again in the second round, so what the first left behind has to be
        // cleared before the lanes start.
        t->record = *record;
        t->gone = false;
        t->laneError = nullptr;
        t->cancelError = nullptr;
        t->inFlight.clear();
        const int count = t->partCount();
        AppLogger::i(QStringLiteral("📦 分片上传: ") + mibOf(t->size) + QStringLiteral(" MB, ") + QString::number(count) +
                     QStringLiteral(" 片(已完成 ") + QString::number(t->record.parts.size()) +
                     QStringLiteral("), 并发") + QString::number(kLanes));
        t->doneBytes = 0;
        t->pending.clear();
        t->cursor = 0;
        // For a 12 MiB file in 5 MiB parts with 1 and 2 already stored, doneBytes becomes 10 MiB
        // and pending holds only 3, so the first report is about 0.83 and not 0.
        for (int n = 1; n <= count; ++n) {
            if (t->record.parts.contains(n))
                t->doneBytes += t->partLength(n);
            else
                t->pending << n;
        }
        t->reportProgress();

        // No more lanes than missing parts; with nothing missing no lane runs and the code goes
        // straight to completion.
        const int lanes = std::min<int>(kLanes, int(t->pending.size()));
        std::vector<QCoro::Task<>> running;
        // A QCoro task starts running when it is created, so all lanes are under way before the
        // first is awaited; the loop after this only waits for their ends.
        for (int i = 0; i < lanes; ++i)
            running.push_back(lane(this, t, m_partRetryBaseMs));
        for (auto &task : running)
            co_await std::move(task);

        if (t->cancelError)
            std::rethrow_exception(t->cancelError);
        if (t->gone && round == 0) {
            // The storage dropped the upload: start a new one under the proposed key.
            auto removing3 = store->remove(fingerprint);
            co_await std::move(removing3);
            record.reset();
            continue;
        }
        if (t->laneError)
            std::rethrow_exception(t->laneError);
        // A lane that sees the cancel between two parts returns without an error, so the stop has
        // to be noticed here. If every part is already stored, the upload is completed in spite of
        // the cancel.
        if (cancel->isCancelled() && t->record.parts.size() < count)
            throwCancelled(QStringLiteral("已暂停"));

        QString address;
        std::exception_ptr completeError;
        try {
            auto credentialing = freshCreds(t);
            const STSCredentials c = co_await std::move(credentialing);
            const QString recordKey = t->record.cosKey;
            const QString recordId = t->record.uploadId;
            const QMap<int, QString> parts = t->record.parts;
            auto completing = _completeMultipartUpload(c, recordKey, recordId, parts);
            address = co_await std::move(completing);
        } catch (...) {
            completeError = std::current_exception();
        }
        if (completeError) {
            // The upload can also turn out to be lost only at completion; that too leads to one
            // new start, with all parts sent again.
            if (isGone(completeError) && round == 0) {
                auto removing2 = store->remove(fingerprint);
                co_await std::move(removing2);
                record.reset();
                continue;
            }
            std::rethrow_exception(completeError);
        }
        // Removed only after completion has succeeded; a failure before this leaves the record, so
        // the next call need not send the parts again.
        auto removing = store->remove(fingerprint);
        co_await std::move(removing);
        AppLogger::i(QStringLiteral("✅ 分片上传完成: ") + address);
        co_return address;
    }
}
