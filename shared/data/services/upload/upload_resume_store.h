#pragma once
// Recognising a file again and remembering unfinished multipart uploads.
//
// `computeFileFingerprint` identifies a file cheaply by size, modification time
// and the MD5 of its first and last MiB. `ResumeStore` keeps one ResumeRecord per
// unfinished multipart upload in its own container ("mewstead_upload_resume",
// in the documents folder unless told otherwise), for six days from initiation.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class KvBox;

class ResumeRecord {
public:
    QString fingerprint; // also the record's key in the store
    QString cosKey;
    QString uploadId;
    qint64 fileSize = 0;
    qint64 partSize = 0;
    QMap<int, QString> parts; // part number (1-based) → ETag
    qint64 createdAtMs = 0;

    // A JSON text or an object; nothing for anything else or an incomplete record.
    static std::optional<ResumeRecord> fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
    ResumeRecord withParts(QMap<int, QString> newParts) const;
};

class ResumeStore {
public:
    static inline const QString kContainer = QStringLiteral("mewstead_upload_resume");
    static constexpr qint64 kMaxAgeMs = 518'400'000; // six days

    // Without a folder: the documents folder.
    explicit ResumeStore(QString directory = {});
    ~ResumeStore();

    QCoro::Task<std::optional<ResumeRecord>> load(QString fingerprint);
    QCoro::Task<> save(ResumeRecord record);
    QCoro::Task<> remove(QString fingerprint);
    QCoro::Task<QList<ResumeRecord>> all();
    // Writes pending changes to disk now.
    void flush();

    static bool _expired(const ResumeRecord &record, qint64 nowMs);

private:
    KvBox *_ensure();

    QString m_directory;
    std::unique_ptr<KvBox> m_box;
};

// "<size>-<mtime ms>-<md5 of head + tail>"; throws PlainException when unreadable.
QCoro::Task<QString> computeFileFingerprint(QString path);
// The same without the modification time: identifies content only.
QString contentFingerprint(const QString &path);
