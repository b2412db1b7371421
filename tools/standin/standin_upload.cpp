// Stand-in uploads: temporary storage credentials, a small object store under
// "/oss/" that checks request signatures and keeps uploads on disk (the data
// folder, or a temporary one), and the writes of the cat media lists (kept in
// the shared state, which the cat detail of the cats area shows).

#include "shared/data/services/upload/file_api_service.h"
#include "tests/support/net/loopback_server.h"
#include "tools/standin/standin_routes.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <algorithm>
#include <memory>
#include <tuple>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {
// Hands out temporary credentials, stores and serves objects under "/oss/", and writes the cats'
// media lists into the shared state. A client fetches credentials, signs its writes with them, and
// either puts an object whole or opens a multipart upload, sends numbered parts and completes or
// aborts it. Objects and parts lie on disk under one root, while the open uploads and the
// credentials live only in memory. Media writes touch no stored bytes: they only change the lists
// kept for a cat.
struct Upload {
    QString key;
    // Part number to bare MD5 hex of the part's bytes. The map keeps numbers sorted, so the part
    // listing comes out in ascending order, and sending a part again replaces its entry.
    QMap<int, QString> etags;
};

// What the store's handlers share. The routes capture a reference to it, so it must stay at the
// same address while the server answers requests.
struct UploadArea {
    // Holds "objects" for finished files and "parts" for the pieces of open uploads.
    QString root;
    // Set only when the state has no data folder. QTemporaryDir deletes its folder when destroyed,
    // so it has to live as long as root points into it.
    std::unique_ptr<QTemporaryDir> temporary;
    QString base; // public base address of stored objects
    STSCredentials credentials;
    QHash<QString, Upload> uploads;
    int nextUpload = 1;
};

// One store per world: its folder, its keys and the uploads under way.
UploadArea &areaOf(standin::State &state)
{
    return standin::slot<UploadArea>(state, QStringLiteral("upload"));
}

// Gives two hex digits for each byte, so 16 bytes become 32 characters. The array starts
// uninitialised because the generator fills it from begin to end.
QString randomHex(int bytes)
{
    QByteArray b(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(b.begin(), b.end());
    return QString::fromLatin1(b.toHex());
}

// An object key as a path inside the store's folder, or nothing when it could leave it.
std::optional<QString> objectPath(const UploadArea &area, const QString &key)
{
    // A segment has 1 to 128 characters and can't begin with a dot or a hyphen, which rules out
    // "." and ".." as folder names. A ".." further inside a name is refused separately below.
    static const QRegularExpression segment(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]{0,127}$"));
    const QStringList parts = key.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 8 || !key.startsWith(u'/'))
        return std::nullopt;
    for (const QString &p : parts) {
        if (!segment.match(p).hasMatch() || p.contains(QLatin1String("..")))
            return std::nullopt;
    }
    const QString root = QDir(area.root + QStringLiteral("/objects")).absolutePath();
    const QString path = QDir::cleanPath(root + u'/' + parts.join(u'/'));
    // The comparison includes the trailing slash; without it a sibling folder whose name merely
    // begins with "objects" would pass as well.
    if (!path.startsWith(root + u'/'))
        return std::nullopt;
    return path;
}

QString partPath(const UploadArea &area, const QString &uploadId, int n)
{
    return area.root + QStringLiteral("/parts/") + uploadId + u'/' + QString::number(n);
}

// The code goes into the XML unescaped, so callers pass plain literals.
Answer xmlError(int status, const char *code)
{
    return Answer::bytes(QByteArray("<Error><Code>") + code + "</Code></Error>", "application/xml", status);
}

// Rebuilds the Authorization header with the builder the app's own service class provides and
// compares the whole text. Only the start time is taken from the request for this, so everything
// else in the header, the end time included, must equal what the builder makes of it.
bool signatureValid(const UploadArea &area, const RecordedRequest &r, const QString &key)
{
    const QByteArray auth = r.header("authorization");
    const QRegularExpression keyTime(QStringLiteral("q-key-time=([0-9]+);([0-9]+)"));
    const auto m = keyTime.match(QString::fromLatin1(auth));
    if (!m.hasMatch() || r.header("x-cos-security-token") != area.credentials.sessionToken.toUtf8())
        return false;
    const qint64 start = m.captured(1).toLongLong();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The start may lie up to 300 seconds ahead of this clock, which tolerates a client running
    // fast. With start 1000 and end 2800, times 700 to 2800 are accepted, both ends included.
    if (now < start - 300 || now > m.captured(2).toLongLong())
        return false;
    const QString expected = FileApiService::buildAuthorization(area.credentials, QString::fromLatin1(r.method), key,
                                                                QString::fromLatin1(r.rawQuery),
                                                                QString::fromLatin1(r.header("host")), start);
    return expected.toLatin1() == auth;
}

// Creates the parent folders first, since QFile does not, and replaces an existing file. A failed
// open and a short write both give false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A picture as the object storage's image processing answers "imageMogr2/<steps>": thumbnail
// (W x H, "Wx", "xH", "!WxHr" to cover), crop (W x H about the centre), format and quality. What
// is not a picture, or names no step we know, comes back as stored.
Answer processedImage(const QByteArray &stored, const QString &key, const QString &steps)
{
    QImage image = QImage::fromData(stored);
    if (image.isNull())
        return Answer::bytes(stored, FileApiService::_getContentType(key).toUtf8());
    // Splits a size into width, height and cover flag: "!300x200r" gives 300, 200, true; "300x"
    // gives 300, 0, false; "x200" gives 0, 200, false. Zero means the side was not given, and 4000
    // caps the memory a scaled picture can need.
    const auto sizeOf = [](QString spec) {
        spec.remove(u'!').remove(u'>').remove(u'<');
        const bool cover = spec.endsWith(u'r');
        if (cover)
            spec.chop(1);
        const QStringList wh = spec.split(u'x');
        const int w = std::clamp(wh.value(0).toInt(), 0, 4000);
        const int h = std::clamp(wh.value(1).toInt(), 0, 4000);
        return std::tuple<int, int, bool>{w, h, cover};
    };
    QByteArray format = QFileInfo(key).suffix().toLower().toLatin1();
    if (format == "jpeg")
        format = "jpg";
    int quality = -1;
    const QStringList parts = steps.split(u'/', Qt::SkipEmptyParts);
    // Steps come as name and value pairs and apply in the order written, each to the result of the
    // one before. An unknown name is skipped with its value, and a last name without a value is
    // ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &step = parts.at(i);
        const QString &value = parts.at(i + 1);
        if (step == u"thumbnail") {
            const auto [w, h, cover] = sizeOf(value);
            // For a 600 x 400 picture, 300 x 300 with cover gives 450 x 300 and without it 300 x
            // 200. With both sides given a small picture is enlarged; with one side given it is
            // only ever reduced.
            if (w > 0 && h > 0)
                image = image.scaled(w, h, cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
            else if (w > 0 && w < image.width())
                image = image.scaledToWidth(w, Qt::SmoothTransformation);
            else if (h > 0 && h < image.height())
                image = image.scaledToHeight(h, Qt::SmoothTransformation);
        } else if (step == u"crop") {
            const auto [w, h, cover] = sizeOf(value);
            // A side not given keeps its full length, and the minimum keeps the rectangle inside
            // the picture. Cropping 450 x 300 to 300 x 300 starts at x = 75, y = 0.
            const QSize size(w > 0 ? std::min(w, image.width()) : image.width(),
                             h > 0 ? std::min(h, image.height()) : image.height());
            image = image.copy(QRect(QPoint((image.width() - size.width()) / 2, (image.height() - size.height()) / 2), size));
        } else if (step == u"format") {
            format = value.toLower().toLatin1();
        } else if (step == u"quality") {
            quality = std::clamp(value.toInt(), 1, 100);
        }
    }
    // Neither the key's suffix nor the format step is sure to name something Qt can write. The
    // fallback is PNG when there is an alpha channel, which JPEG would lose.
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = image.hasAlphaChannel() ? "png" : "jpg";
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format.constData(), quality);
    const QByteArray type = format == "jpg" ? QByteArray("image/jpeg") : "image/" + format;
    return Answer::bytes(out, type);
}

// The order of the checks carries the rules: the key must map to a path, plain and processed reads
// are answered unsigned, and whatever follows needs a valid signature. Whole puts and new uploads
// come next, and the rest requires an open upload for the same key.
Answer handleStore(UploadArea &a, const RecordedRequest &r)
{
    QByteArray target = r.target;
    if (const int q = target.indexOf('?'); q >= 0)
        target.truncate(q);
    // Dropping four characters keeps the slash that objectPath demands: "/oss/cats/a.jpg" becomes
    // "/cats/a.jpg".
    const QString key = QString::fromLatin1(target).mid(4); // after "/oss"
    const auto path = objectPath(a, key);
    if (!path)
        return xmlError(400, "InvalidObjectName");
    const QUrlQuery query(QString::fromLatin1(r.rawQuery));

    const bool processing = r.rawQuery.startsWith("imageMogr2/");
    // A GET with some other query, such as the listing of parts, falls through to the signature
    // check.
    if (r.method == "GET" && (r.rawQuery.isEmpty() || processing)) {
        QFile f(*path);
        if (!f.open(QIODevice::ReadOnly))
            return xmlError(404, "NoSuchKey");
        if (processing)
            return processedImage(f.readAll(), key, QString::fromLatin1(r.rawQuery.mid(11)));
        return Answer::bytes(f.readAll(), FileApiService::_getContentType(key).toUtf8());
    }
    if (!signatureValid(a, r, key))
        return xmlError(403, "SignatureDoesNotMatch");

    const QString uploadId = query.queryItemValue(QStringLiteral("uploadId"));
    if (r.method == "PUT" && r.rawQuery.isEmpty()) {
        if (!writeFile(*path, r.body))
            return xmlError(500, "InternalError");
        return Answer::status(200).header("ETag", '"' + QCryptographicHash::hash(r.body, QCryptographicHash::Md5).toHex() + '"');
    }
    if (r.method == "POST" && query.hasQueryItem(QStringLiteral("uploads"))) {
        const QString id = QStringLiteral("standin") + QString::number(a.nextUpload++);
        a.uploads.insert(id, Upload{key, {}});
        return Answer::bytes(("<InitiateMultipartUploadResult><UploadId>" + id + "</UploadId></InitiateMultipartUploadResult>").toUtf8(),
                             "application/xml");
    }
    // This has to come before the lookup with square brackets, which would insert an empty upload
    // for an unknown id. A request without an uploadId ends here too, as ids begin with "standin".
    if (!a.uploads.contains(uploadId) || a.uploads.value(uploadId).key != key)
        return xmlError(404, "NoSuchUpload");
    Upload &up = a.uploads[uploadId];
    if (r.method == "PUT") {
        bool ok = false;
        const int n = query.queryItemValue(QStringLiteral("partNumber")).toInt(&ok);
        // The bytes are written before the ETag is recorded, so an entry in etags means that the
        // part's file was written.
        if (!ok || n < 1 || n > 10000 || !writeFile(partPath(a, uploadId, n), r.body))
            return xmlError(400, "InvalidArgument");
        const QString etag = QString::fromLatin1(QCryptographicHash::hash(r.body, QCryptographicHash::Md5).toHex());
        up.etags.insert(n, etag);
        return Answer::status(200).header("ETag", '"' + etag.toLatin1() + '"');
    }
    if (r.method == "GET") {
        QString xml = QStringLiteral("<ListPartsResult>");
        for (auto it = up.etags.cbegin(); it != up.etags.cend(); ++it)
            xml += QStringLiteral("<Part><PartNumber>") + QString::number(it.key()) + QStringLiteral("</PartNumber><ETag>&quot;") +
                   it.value() + QStringLiteral("&quot;</ETag></Part>");
        xml += QStringLiteral("<IsTruncated>false</IsTruncated></ListPartsResult>");
        return Answer::bytes(xml.toUtf8(), "application/xml");
    }
    if (r.method == "POST") {
        // Expects the ETag element directly after the part number, with no space between, and the
        // bare hex digest as its text. Parts are joined in the order the request lists them.
        static const QRegularExpression partRe(QStringLiteral("<PartNumber>([0-9]+)</PartNumber><ETag>([^<]*)</ETag>"));
        QDir().mkpath(QFileInfo(*path).path());
        QFile out(*path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return xmlError(500, "InternalError");
        auto it = partRe.globalMatch(QString::fromUtf8(r.body));
        while (it.hasNext()) {
            const auto m = it.next();
            const int n = m.captured(1).toInt();
            if (up.etags.value(n) != m.captured(2))
                return xmlError(400, "InvalidPart");
            QFile in(partPath(a, uploadId, n));
            if (!in.open(QIODevice::ReadOnly))
                return xmlError(400, "InvalidPart");
            // Copies in pieces of 1 MiB, so a large part is not held in memory whole.
            while (!in.atEnd())
                out.write(in.read(1 << 20));
        }
        // Closing flushes the object to disk before its parts are deleted.
        out.close();
        QDir(a.root + QStringLiteral("/parts/") + uploadId).removeRecursively();
        a.uploads.remove(uploadId);
        return Answer::bytes("<CompleteMultipartUploadResult/>", "application/xml");
    }
    if (r.method == "DELETE") {
        QDir(a.root + QStringLiteral("/parts/") + uploadId).removeRecursively();
        a.uploads.remove(uploadId);
        return Answer::status(204);
    }
    return xmlError(400, "InvalidRequest");
}

// Accepts positive decimal numbers only: "12" gives 12, while "0", "-3" and "abc" give nothing.
std::optional<qint64> catIdOf(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok, 10);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}


void install(LoopbackServer &server, standin::State &state)
{
    UploadArea &a = areaOf(state);
    if (!state.dataDir.isEmpty()) {
        a.root = QDir(state.dataDir).absoluteFilePath(QStringLiteral("uploads"));
    } else {
        a.temporary = std::make_unique<QTemporaryDir>();
        a.root = a.temporary->path();
    }
    QDir().mkpath(a.root);
    a.base = server.baseUrl() + QStringLiteral("/oss");
    // Fresh secrets for every run of the stand-in: nothing is built in.
    a.credentials.tmpSecretId = QStringLiteral("AKIDstandin") + randomHex(4);
    a.credentials.tmpSecretKey = randomHex(16);
    a.credentials.sessionToken = randomHex(16);

    server.on("GET", QStringLiteral("/api/filems/sts"), [&a](const RecordedRequest &) {
        const STSCredentials &c = a.credentials;
        // The keys stay the same for the whole run; each request only renews the window, which is
        // 1800 seconds or half an hour.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        return Answer::json(QJsonObject{
            {"code", 0},
            {"data", QJsonObject{{"credentials", QJsonObject{{"tmpSecretId", c.tmpSecretId},
                                                            {"tmpSecretKey", c.tmpSecretKey},
                                                            {"sessionToken", c.sessionToken}}},
                                 {"startTime", now},
                                 {"expiredTime", now + 1800},
                                 {"bucket", "standin-1250000000"},
                                 {"region", "ap-shanghai"},
                                 {"cdnUrl", a.base}}}});
    });
    server.on("*", QStringLiteral("/oss/*"), [&a](const RecordedRequest &r) { return handleStore(a, r); });

    // Only the writes of the media lists: reads of cats belong to the cats area.
    const auto mediaWrite = [&state](const RecordedRequest &r) {
        const QStringList parts = r.rest.split(u'/');
        const auto id = parts.size() == 3 ? catIdOf(parts[0]) : std::nullopt;
        if (!id)
            return standin::unknownRoute(state, r);
        const QString what = parts[1] + u'/' + parts[2];
        // A cat gone from the register (deleted meanwhile) has no album to write.
        if (!standin::catById(state, *id))
            return Answer::json(QJsonObject{{"message", QStringLiteral("请求的资源不存在")}}, 404);
        QJsonObject &media = standin::catMedia(state, *id);
        const QJsonObject body = r.jsonObject();
        // The add routes replace the stored list with the one in the body instead of appending, so
        // the caller sends the full list. The videos are stored just as they arrive in
        // video_objects_json. A field missing from the body removes the key, as QJsonObject does
        // when an undefined value is inserted.
        if (r.method == "POST" && what == QLatin1String("photos/add"))
            media.insert("photos", body.value("photos"));
        else if (r.method == "POST" && what == QLatin1String("videos/add"))
            media.insert("videos", body.value("video_objects_json"));
        else if (r.method == "POST" && what == QLatin1String("gene_photos/add"))
            media.insert("gene_photos", body.value("gene_photos"));
        else if (r.method == "DELETE" && what == QLatin1String("gene_photos/delete")) {
            // Builds the list anew without the given address, so duplicates of it go together. An
            // address that isn't there leaves the list unchanged and still counts as success.
            QJsonArray kept;
            for (const auto &v : media.value("gene_photos").toArray()) {
                if (v.toString() != body.value("photo_url").toString())
                    kept.append(v);
            }
            media.insert("gene_photos", kept);
        } else {
            return standin::unknownRoute(state, r);
        }
        return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", *id}}}});
    };
    server.on("POST", QStringLiteral("/api/admin/cats/*"), mediaWrite);
    server.on("DELETE", QStringLiteral("/api/admin/cats/*"), mediaWrite);
}

const standin::Area registered("upload", install);
} // namespace
