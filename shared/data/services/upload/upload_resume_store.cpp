/*
 * Keeps the resume records of unfinished uploads in a KvBox, one JSON text per file fingerprint,
 * and computes those fingerprints. The box is opened on first use through _ensure and shared by
 * all operations of a store. Records pass through toJson on saving and fromJson on reading, where
 * incomplete or outdated ones are treated as absent. The two fingerprint functions are independent
 * of the store and differ in whether the modification time counts.
 */
#include "shared/data/services/upload/upload_resume_store.h"

#include "shared/core/json/json_value.h"
#include "shared/core/net/errors.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/time/clock.h"
#include "shared/domain/common/json_read.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {
constexpr qint64 kEdgeBytes = 1'048'576;

// A missing or unusable number reads as 0. For created_at_ms that means 1970, which makes the
// record look very old to _expired.
qint64 integerOr0(const QJsonValue &v)
{
    return jsonread::integerOf(v).value_or(0);
}

// MD5 of the first MiB followed by the last MiB (when the file is longer).
QString headTailDigest(QFile &file, qint64 size)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    const qint64 headLength = std::min(size, kEdgeBytes);
    const QByteArray head = file.read(headLength);
    // A short read means the file could not be read up to the size given, for instance because it
    // shrank meanwhile; hashing the rest would give a misleading digest.
    if (head.size() != headLength)
        throw PlainException(QStringLiteral("读取文件失败: ") + file.fileName());
    md5.addData(head);
    if (size > kEdgeBytes) {
        // With 3,000,000 bytes the tail starts at 1,951,424. Between 1 and 2 MiB the two ranges
        // overlap and the shared bytes are hashed twice; at exactly 1 MiB the head alone covers
        // the file. At most 2 MiB are read, however large the file is.
        if (!file.seek(size - kEdgeBytes))
            throw PlainException(QStringLiteral("读取文件失败: ") + file.fileName());
        const QByteArray tail = file.read(kEdgeBytes);
        if (tail.size() != kEdgeBytes)
            throw PlainException(QStringLiteral("读取文件失败: ") + file.fileName());
        md5.addData(tail);
    }
    return QString::fromLatin1(md5.result().toHex());
}
} // namespace

std::optional<ResumeRecord> ResumeRecord::fromJson(const QJsonValue &value)
{
    QJsonObject o;
    // Accepts the text form that save writes as well as a plain object.
    if (value.isString()) {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            return std::nullopt;
        o = doc.object();
    } else if (value.isObject()) {
        o = value.toObject();
    } else {
        return std::nullopt;
    }
    auto text = [&o](const char *key) {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isUndefined() || v.isNull() ? QString() : json::textForm(v);
    };
    ResumeRecord r;
    r.fingerprint = text("fingerprint");
    r.cosKey = text("cos_key");
    r.uploadId = text("upload_id");
    // Without these three a record can be neither found again nor resumed, so it is refused as a
    // whole; the numbers and parts below are optional.
    if (r.fingerprint.isEmpty() || r.cosKey.isEmpty() || r.uploadId.isEmpty())
        return std::nullopt;
    r.fileSize = integerOr0(o.value(QStringLiteral("file_size")));
    r.partSize = integerOr0(o.value(QStringLiteral("part_size")));
    r.createdAtMs = integerOr0(o.value(QStringLiteral("created_at_ms")));
    const QJsonValue parts = o.value(QStringLiteral("parts"));
    if (parts.isObject()) {
        const QJsonObject p = parts.toObject();
        for (auto it = p.begin(); it != p.end(); ++it) {
            bool ok = false;
            const int n = it.key().toInt(&ok, 10);
            // A key that is no decimal number, or a null value, drops only that part and keeps the
            // record.
            if (!ok || it.value().isNull() || it.value().isUndefined())
                continue;
            r.parts.insert(n, json::textForm(it.value()));
        }
    }
    return r;
}

QJsonObject ResumeRecord::toJson() const
{
    QJsonObject parts;
    // JSON keys are strings, so part 10 may sort before part 2 here; the integer-keyed map
    // restores the numeric order in fromJson. The local object hides the member, hence this->.
    for (auto it = this->parts.cbegin(); it != this->parts.cend(); ++it)
        parts.insert(QString::number(it.key()), it.value());
    return QJsonObject{{QStringLiteral("fingerprint"), fingerprint},
                       {QStringLiteral("cos_key"), cosKey},
                       {QStringLiteral("upload_id"), uploadId},
                       {QStringLiteral("file_size"), fileSize},
                       {QStringLiteral("part_size"), partSize},
                       {QStringLiteral("parts"), parts},
                       {QStringLiteral("created_at_ms"), createdAtMs}};
}

// Returns a changed copy and leaves this record as it was, including its creation time.
ResumeRecord ResumeRecord::withParts(QMap<int, QString> newParts) const
{
    ResumeRecord copy = *this;
    copy.parts = std::move(newParts);
    return copy;
}

ResumeStore::ResumeStore(QString directory) : m_directory(std::move(directory)) {}

ResumeStore::~ResumeStore()
{
    // Writes out pending changes at the end of the store's life; a box that was never opened is
    // not opened for this.
    if (m_box)
        m_box->flush();
}

KvBox *ResumeStore::_ensure()
{
    if (!m_box) {
        QString dir = m_directory;
        // An empty directory selects the user's documents folder. The choice is made once, when
        // the box is first needed.
        if (dir.isEmpty())
            dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        m_box = std::make_unique<KvBox>(kContainer, dir);
        m_box->load();
    }
    return m_box.get();
}

bool ResumeStore::_expired(const ResumeRecord &record, qint64 nowMs)
{
    // A record aged exactly kMaxAgeMs is still valid. A creation time in the future gives a
    // negative age and does not expire.
    return nowMs - record.createdAtMs > kMaxAgeMs;
}

QCoro::Task<std::optional<ResumeRecord>> ResumeStore::load(QString fingerprint)
{
    KvBox *box = _ensure();
    if (!box->contains(fingerprint))
        co_return std::nullopt;
    // An unreadable entry is reported as absent but stays in the box until save overwrites it or
    // all() clears it; an expired one is removed at once.
    auto record = ResumeRecord::fromJson(box->value(fingerprint));
    if (!record)
        co_return std::nullopt;
    if (_expired(*record, Clock::instance().now().toMSecsSinceEpoch())) {
        box->remove(fingerprint);
        co_return std::nullopt;
    }
    co_return record;
}

QCoro::Task<> ResumeStore::save(ResumeRecord record)
{
    // createdAtMs is stored as given, so saving again after each part does not prolong a record's
    // life. An entry with the same fingerprint is replaced.
    const QByteArray text = QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact);
    _ensure()->put(record.fingerprint, QString::fromUtf8(text));
    co_return;
}

QCoro::Task<> ResumeStore::remove(QString fingerprint)
{
    _ensure()->remove(fingerprint);
    co_return;
}

QCoro::Task<QList<ResumeRecord>> ResumeStore::all()
{
    KvBox *box = _ensure();
    const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
    QList<ResumeRecord> out;
    // entries is a value of its own, so removing from the box inside the loop does not disturb the
    // iterators.
    const QJsonObject entries = box->all();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const auto record = ResumeRecord::fromJson(it.value());
        if (!record || _expired(*record, now)) {
            box->remove(it.key());
            continue;
        }
        out << *record;
    }
    co_return out;
}

void ResumeStore::flush()
{
    if (m_box)
        m_box->flush();
}

// Builds "size-mtime-digest", with the time in milliseconds. The modification time makes an edit
// visible even where size, head and tail stay the same, but it also gives a touched file a new
// fingerprint.
QCoro::Task<QString> computeFileFingerprint(QString path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw PlainException(QStringLiteral("文件不存在: ") + path);
    const qint64 size = info.size();
    const qint64 mtime = info.lastModified().toMSecsSinceEpoch();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlainException(QStringLiteral("无法打开文件: ") + path);
    const QString digest = headTailDigest(file, size); // the file closes with `file`
    co_return QString::number(size) + u'-' + QString::number(mtime) + u'-' + digest;
}

// Leaves the time out and builds "size-digest", so a copied or touched file keeps its value. The
// two forms never match each other and must not be mixed as keys for one record.
QString contentFingerprint(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlainException(QStringLiteral("无法打开文件: ") + path);
    const qint64 size = file.size();
    return QString::number(size) + u'-' + headTailDigest(file, size);
}
