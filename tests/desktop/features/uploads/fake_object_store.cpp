/*
 * Plays an object store behind a path prefix of the loopback server, with signature checks, single
 * uploads and multipart uploads. Requests enter through handle(), which serves plain reads
 * unsigned, passes the rest through verify() and then picks a branch by method and query. Bytes go
 * to numbered files, while maps tie object keys and upload ids to them. Completing an upload only
 * notes its parts; assembled() joins them when the content is first wanted. Counters and one-shot
 * faults let a test see and disturb single requests.
 */
#include "tests/desktop/features/uploads/fake_object_store.h"

#include "shared/core/time/clock.h"
#include "tests/support/net/loopback_server.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrlQuery>

namespace mewstead::test {

namespace {
// Qt takes the message first and the key second, the reverse of this helper's order. The result is
// lower-case hex text, which verify() also uses as the key of its second round.
QByteArray hmacHex(const QByteArray &key, const QByteArray &data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha1).toHex();
}

// Splits at the first equals sign only, so a value may contain more of them.
// q-ak=AKIDtest&q-key-time=100;200 gives two entries; a piece without a name is dropped.
QHash<QString, QString> authFields(const QByteArray &header)
{
    QHash<QString, QString> f;
    for (const QByteArray &piece : header.split('&')) {
        const int eq = piece.indexOf('=');
        if (eq > 0)
            f.insert(QString::fromLatin1(piece.left(eq)), QString::fromLatin1(piece.mid(eq + 1)));
    }
    return f;
}

// Reads the file as a stream, so large objects are not loaded whole. A file that cannot be opened
// gives an empty result, which no real digest equals.
QByteArray fileMd5(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Md5);
    h.addData(&f);
    return h.result().toHex();
}
} // namespace

FakeObjectStore::FakeObjectStore(LoopbackServer &server, const QString &prefix) : m_server(server), m_prefix(prefix)
{
    // One known key pair from the start; addCredentials() adds more, and the same id again
    // replaces its secret and token.
    addCredentials(QStringLiteral("AKIDtest"), QStringLiteral("secret-test-key"), QStringLiteral("token-test"));
    m_server.on("*", m_prefix + QStringLiteral("/*"), [this](const RecordedRequest &r) { return handle(r); });
}

FakeObjectStore::~FakeObjectStore() = default;

QString FakeObjectStore::endpoint() const
{
    return m_server.baseUrl() + m_prefix;
}

void FakeObjectStore::addCredentials(const QString &id, const QString &secret, const QString &token)
{
    m_credentials.insert(id, {secret, token});
}

// Start and expiry come from the same Clock that verify() reads, so both move together. The expiry
// is only announced here: verify() goes by the window the client signed. An id that was never
// added yields an empty secret and token.
QJsonObject FakeObjectStore::stsAnswer(const QString &id, qint64 expiresInSeconds) const
{
    const auto c = m_credentials.value(id);
    const qint64 now = Clock::instance().now().toSecsSinceEpoch();
    return QJsonObject{
        {QStringLiteral("credentials"), QJsonObject{{QStringLiteral("tmpSecretId"), id},
                                                    {QStringLiteral("tmpSecretKey"), c.first},
                                                    {QStringLiteral("sessionToken"), c.second}}},
        {QStringLiteral("startTime"), now},
        {QStringLiteral("expiredTime"), now + expiresInSeconds},
        {QStringLiteral("bucket"), QStringLiteral("mew-1250000000")},
        {QStringLiteral("region"), QStringLiteral("ap-shanghai")},
        {QStringLiteral("cdnUrl"), endpoint()},
    };
}

// failPart(2, 2, 500) answers the first two requests for part 2 with 500 and lets the third
// through. A new call for the same part replaces what was left of the old one.
void FakeObjectStore::failPart(int partNumber, int times, int status)
{
    m_failParts.insert(partNumber, {times, status});
}

void FakeObjectStore::holdPart(int partNumber, int times)
{
    m_holdParts.insert(partNumber, times);
}

void FakeObjectStore::cutPart(int partNumber, int times)
{
    m_cutParts.insert(partNumber, times);
}

// Gives the file holding the object's bytes, joining the parts first if that has not happened yet.
// Though const, it changes files and m_partsOf: the parts are deleted and their entry goes, so a
// second call returns the path straight away. An unknown key gives an empty path.
QString FakeObjectStore::assembled(const QString &key) const
{
    const auto parts = m_partsOf.constFind(key);
    if (parts == m_partsOf.cend())
        return m_objects.value(key);
    const QString file = m_objects.value(key);
    QFile out(file);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const QString &part : *parts) {
        QFile in(part);
        in.open(QIODevice::ReadOnly);
        // Copies in pieces of 1 MiB, so memory use does not grow with the size of a part.
        while (!in.atEnd())
            out.write(in.read(1 << 20));
        in.close();
        QFile::remove(part);
    }
    out.close();
    // Only after the loop, since the list being walked belongs to this entry.
    m_partsOf.erase(parts);
    return file;
}

QByteArray FakeObjectStore::objectMd5(const QString &key) const
{
    return fileMd5(assembled(key));
}

qint64 FakeObjectStore::objectSize(const QString &key) const
{
    // Until the parts are joined the object's own file does not exist, so their sizes are added up
    // instead. Asking for the size does not cause the joining.
    const auto parts = m_partsOf.constFind(key);
    if (parts == m_partsOf.cend())
        return QFileInfo(m_objects.value(key)).size();
    qint64 size = 0;
    for (const QString &part : *parts)
        size += QFileInfo(part).size();
    return size;
}

// Counts attempts, not stored parts: requests that failed, were cut or were held are in it, and so
// is each retry.
int FakeObjectStore::totalPartRequests() const
{
    int n = 0;
    for (int v : m_partRequests)
        n += v;
    return n;
}

// Parts that were held, cut or failed are missing here. A completed, aborted or unknown upload
// gives an empty list.
QList<int> FakeObjectStore::storedParts(const QString &uploadId) const
{
    return m_uploads.value(uploadId).etags.keys();
}

// Rebuilds the signature from the request as received and compares. An empty string means
// accepted, otherwise the text names the first check that failed. The single fields are checked
// before the digest, so a refusal says more than that the signatures differ.
QString FakeObjectStore::verify(const RecordedRequest &r, const QString &key) const
{
    const auto f = authFields(r.header("authorization"));
    if (f.value(QStringLiteral("q-sign-algorithm")) != QLatin1String("sha1"))
        return QStringLiteral("no signature");
    const QString ak = f.value(QStringLiteral("q-ak"));
    if (!m_credentials.contains(ak))
        return QStringLiteral("unknown key id");
    const auto [secret, token] = m_credentials.value(ak);
    if (QString::fromUtf8(r.header("x-cos-security-token")) != token)
        return QStringLiteral("security token does not match");
    const QString keyTime = f.value(QStringLiteral("q-key-time"));
    if (f.value(QStringLiteral("q-sign-time")) != keyTime)
        return QStringLiteral("sign time differs from key time");
    const QStringList window = keyTime.split(u';');
    const qint64 now = Clock::instance().now().toSecsSinceEpoch();
    // The start has 60 seconds of leeway for clocks that disagree, the end has none: a window of
    // 1000;4600 is accepted from 940 up to and including 4600.
    if (window.size() != 2 || now < window[0].toLongLong() - 60 || now > window[1].toLongLong())
        return QStringLiteral("outside the signature's time window");
    if (f.value(QStringLiteral("q-header-list")) != QLatin1String("host"))
        return QStringLiteral("unexpected header list");

    // Parameters as received: lower-cased names, sorted, not decoded.
    QMap<QString, QString> params;
    // The map does the sorting: uploadId=up1&partNumber=2 becomes partnumber=2&uploadid=up1, with
    // the parameter list partnumber;uploadid. Values keep their percent-encoding and case, since
    // they are compared as sent.
    if (!r.rawQuery.isEmpty()) {
        for (const QByteArray &piece : r.rawQuery.split('&')) {
            const int eq = piece.indexOf('=');
            // A bare name such as uploads counts as a parameter with an empty value and is signed
            // as uploads= with nothing after it.
            const QString name = QString::fromLatin1(eq < 0 ? piece : piece.left(eq)).toLower();
            params.insert(name, eq < 0 ? QString() : QString::fromLatin1(piece.mid(eq + 1)));
        }
    }
    QStringList pairs;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        pairs << it.key() + u'=' + it.value();
    // The list has to name all parameters of the request, in sorted order, so an unsigned extra
    // one is refused.
    if (f.value(QStringLiteral("q-url-param-list")) != QStringList(params.keys()).join(u';'))
        return QStringLiteral("unexpected parameter list");
    // The path signed is the key without the server's prefix. The line breaks are part of the text
    // being hashed, the last one included.
    const QByteArray httpString = r.method.toLower() + '\n' + key.toUtf8() + '\n' + pairs.join(u'&').toUtf8() +
                                  "\nhost=" + r.header("host") + '\n';
    const QByteArray toSign = "sha1\n" + keyTime.toUtf8() + '\n' +
                              QCryptographicHash::hash(httpString, QCryptographicHash::Sha1).toHex() + '\n';
    // Two rounds: the secret signs the time window, and the hex text of that result, not its raw
    // bytes, is the key that signs the request.
    const QByteArray signKey = hmacHex(secret.toUtf8(), keyTime.toUtf8());
    if (hmacHex(signKey, toSign) != f.value(QStringLiteral("q-signature")).toLatin1())
        return QStringLiteral("signature does not match");
    return {};
}

Answer FakeObjectStore::error(int status, const QString &code) const
{
    return Answer::bytes(("<?xml version='1.0' encoding='utf-8' ?><Error><Code>" + code + "</Code></Error>").toUtf8(),
                         "application/xml", status);
}

Answer FakeObjectStore::handle(const RecordedRequest &r)
{
    QByteArray target = r.target;
    const int q = target.indexOf('?');
    if (q >= 0)
        target.truncate(q);
    // The key keeps its leading slash: with the prefix /cos, the target /cos/a/b.bin gives
    // /a/b.bin. That form is used both in the signature and as the key of m_objects.
    const QString key = QString::fromLatin1(target).mid(m_prefix.size());
    const QUrlQuery query(QString::fromLatin1(r.rawQuery));

    // Notes requests that carry the app's own headers or another kind of authorization. They are
    // only counted here, not turned away.
    if (r.hasHeader("x-merchant-id") || r.hasHeader("x-device-id") ||
        (r.hasHeader("authorization") && !r.header("authorization").startsWith("q-sign-algorithm=")))
        ++m_foreign;
    // One entry for each request, so an unsigned read adds an empty one.
    m_akSeen << authFields(r.header("authorization")).value(QStringLiteral("q-ak"));

    // Reading a stored object needs no signature (it is the public address).
    if (r.method == "GET" && r.rawQuery.isEmpty()) {
        if (!m_objects.contains(key))
            return error(404, QStringLiteral("NoSuchKey"));
        QFile f(assembled(key));
        f.open(QIODevice::ReadOnly);
        return Answer::bytes(f.readAll(), "application/octet-stream");
    }
    const QString why = verify(r, key);
    if (!why.isEmpty()) {
        // A refused request stops here, so it appears in none of the m_counts totals.
        ++m_badSignatures;
        m_lastRefusal = why;
        return error(403, QStringLiteral("SignatureDoesNotMatch"));
    }

    // Files get running numbers, so slashes and other characters of an object key do not end up in
    // a file name.
    auto newFile = [this] { return m_dir.filePath(QString::number(m_nextFile++)); };
    auto writeFile = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    };

    if (r.method == "PUT" && r.rawQuery.isEmpty()) {
        // Counted, and its content type noted, before any fault applies, so a test sees the
        // attempt even when nothing is stored.
        m_counts[QStringLiteral("put")]++;
        m_lastContentType = r.header("content-type");
        if (m_putStatus != 200)
            return Answer::status(m_putStatus);
        if (m_holdPuts > 0) {
            --m_holdPuts;
            return Answer::status(200).held();
        }
        const QString file = newFile();
        writeFile(file, r.body);
        m_objects.insert(key, file);
        // Forgets the parts of an earlier multipart upload under this key; otherwise assembled()
        // would write them over the new file.
        m_partsOf.remove(key);
        return Answer::status(200).header("ETag", '"' + QCryptographicHash::hash(r.body, QCryptographicHash::Md5).toHex() + '"');
    }
    if (r.method == "POST" && query.hasQueryItem(QStringLiteral("uploads"))) {
        m_counts[QStringLiteral("initiate")]++;
        const QString id = QStringLiteral("up") + QString::number(m_nextUpload++);
        // The upload remembers its key, and later part requests have to come to that same key.
        m_uploads.insert(id, Upload{key, {}, {}});
        return Answer::bytes(("<InitiateMultipartUploadResult><Bucket>mew</Bucket><Key>" + key +
                              "</Key><UploadId>" + id + "</UploadId></InitiateMultipartUploadResult>")
                                 .toUtf8(),
                             "application/xml");
    }
    const QString uploadId = query.queryItemValue(QStringLiteral("uploadId"));
    if (r.method == "PUT" && query.hasQueryItem(QStringLiteral("partNumber"))) {
        m_counts[QStringLiteral("part")]++;
        const int n = query.queryItemValue(QStringLiteral("partNumber")).toInt();
        // Counted before the upload is looked up, so a part sent to a lost upload is included.
        m_partRequests[n]++;
        if (!m_uploads.contains(uploadId) || m_uploads.value(uploadId).key != key)
            return error(404, QStringLiteral("NoSuchUpload"));
        // Failing comes before cutting and cutting before holding, so with several set for one
        // part they are used up in that order. None of the three stores the bytes.
        if (m_failParts.value(n).first > 0) {
            m_failParts[n].first--;
            return error(m_failParts.value(n).second, QStringLiteral("InternalError"));
        }
        if (m_cutParts.value(n) > 0) {
            m_cutParts[n]--;
            // The connection ends before any header, so the client sees a network error instead of
            // a status and cannot know whether the part arrived.
            return Answer::status(200).cutBeforeHeaders();
        }
        if (m_holdParts.value(n) > 0) {
            m_holdParts[n]--;
            return Answer::status(200).held(); // still in transit: not stored
        }
        const QString file = newFile();
        writeFile(file, r.body);
        const QString etag = QString::fromLatin1(QCryptographicHash::hash(r.body, QCryptographicHash::Md5).toHex());
        // Sending a part again replaces its file and its tag, so the last version counts when the
        // upload is completed.
        m_uploads[uploadId].partFiles.insert(n, file);
        m_uploads[uploadId].etags.insert(n, etag);
        return Answer::status(200).header("ETag", '"' + etag.toLatin1() + '"');
    }
    if (r.method == "GET" && query.hasQueryItem(QStringLiteral("uploadId"))) {
        m_counts[QStringLiteral("list")]++;
        if (m_listStatus != 0)
            return error(m_listStatus, m_listStatus == 404 ? QStringLiteral("NoSuchUpload") : QStringLiteral("InternalError"));
        if (!m_uploads.contains(uploadId))
            return error(404, QStringLiteral("NoSuchUpload"));
        // Without a marker this is 0, so the listing starts at the first part. A missing max-parts
        // also reads as 0, and then no part is listed.
        const int marker = query.queryItemValue(QStringLiteral("part-number-marker")).toInt();
        const int max = std::min(m_pageSize, query.queryItemValue(QStringLiteral("max-parts")).toInt());
        const auto &etags = m_uploads.value(uploadId).etags;
        QString xml = QStringLiteral("<ListPartsResult><UploadId>") + uploadId + QStringLiteral("</UploadId>");
        int listed = 0;
        int last = marker;
        bool more = false;
        for (auto it = etags.cbegin(); it != etags.cend(); ++it) {
            if (it.key() <= marker)
                continue;
            // Reaching another part with the page already full is what proves there is more. With
            // parts 1, 2, 3 and a page of 2, the first answer lists 1 and 2 with next marker 2;
            // the second lists 3 and is not truncated.
            if (listed == max) {
                more = true;
                break;
            }
            // The tag is wrapped in escaped quotes and the elements are split by line breaks, so
            // the client's reader has to handle both. Size is a fixed 1, not the part's real size.
            xml += QStringLiteral("<Part>\n<PartNumber>") + QString::number(it.key()) +
                   QStringLiteral("</PartNumber>\n<ETag>&quot;") + it.value() +
                   QStringLiteral("&quot;</ETag><Size>1</Size></Part>");
            ++listed;
            last = it.key();
        }
        xml += QStringLiteral("<IsTruncated>") + (more ? QStringLiteral("true") : QStringLiteral("false")) +
               QStringLiteral("</IsTruncated><NextPartNumberMarker>") + QString::number(last) +
               QStringLiteral("</NextPartNumberMarker></ListPartsResult>");
        return Answer::bytes(xml.toUtf8(), "application/xml");
    }
    if (r.method == "POST" && query.hasQueryItem(QStringLiteral("uploadId"))) {
        m_counts[QStringLiteral("complete")]++;
        // Loses the upload just once, at the last step: the client had its parts accepted and now
        // gets NoSuchUpload.
        if (m_loseOnComplete) {
            m_loseOnComplete = false;
            m_uploads.remove(uploadId);
        }
        if (!m_uploads.contains(uploadId))
            return error(404, QStringLiteral("NoSuchUpload"));
        // A copy, because its key is still needed after the entry has been removed below.
        const Upload up = m_uploads.value(uploadId);
        // Expects the two elements in this order with nothing between them; a part written
        // otherwise is not seen. The tag must come without quotes, as it is compared with the bare
        // stored one.
        static const QRegularExpression partRe(
            QStringLiteral("<Part><PartNumber>([0-9]+)</PartNumber><ETag>([^<]*)</ETag></Part>"));
        auto it = partRe.globalMatch(QString::fromUtf8(r.body));
        QList<int> order;
        while (it.hasNext()) {
            const auto m = it.next();
            const int n = m.captured(1).toInt();
            if (up.etags.value(n) != m.captured(2))
                return error(400, QStringLiteral("InvalidPart"));
            // Numbers must rise strictly, so 2, 1 and 1, 1 are refused, while a gap as in 1, 3 is
            // accepted.
            if (!order.isEmpty() && n <= order.last())
                return error(400, QStringLiteral("InvalidPartOrder"));
            order << n;
        }
        if (order.isEmpty())
            return error(400, QStringLiteral("MalformedXML"));
        QStringList parts;
        for (int n : order)
            parts << up.partFiles.value(n);
        // Only reserves a file name; nothing is written to it until assembled() runs.
        m_objects.insert(up.key, newFile());
        m_partsOf.insert(up.key, parts);
        m_uploads.remove(uploadId);
        return Answer::bytes(("<CompleteMultipartUploadResult><Key>" + up.key + "</Key></CompleteMultipartUploadResult>").toUtf8(),
                             "application/xml");
    }
    if (r.method == "DELETE" && query.hasQueryItem(QStringLiteral("uploadId"))) {
        m_counts[QStringLiteral("abort")]++;
        if (!m_uploads.contains(uploadId))
            return error(404, QStringLiteral("NoSuchUpload"));
        // The files go before the entry, which is the only place their paths are kept.
        for (const QString &f : m_uploads.value(uploadId).partFiles)
            QFile::remove(f);
        m_uploads.remove(uploadId);
        return Answer::status(204);
    }
    // Reached by signed requests that fit no branch, such as a DELETE without an uploadId.
    return error(400, QStringLiteral("InvalidRequest"));
}

} // namespace mewstead::test
