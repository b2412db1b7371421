#pragma once
// A loopback object store that speaks the parts of the COS XML API the uploads
// use: single PUT, initiate, upload part, list parts (paged), complete, abort.
//
//   LoopbackServer server;
//   FakeObjectStore store(server);                  // routes under "/oss"
//   qputenv("MEWSTEAD_OSS_HOST", store.endpoint().toUtf8());
//   server.on("GET", "/api/filems/sts", Answer::json(store.stsAnswer()));
//
// Every request's signature is checked against the credentials it knows (its
// own HMAC-SHA1 code, written apart from the program's signer) together with
// the security token; a mismatch gets 403. Parts and objects are kept on disk,
// so large uploads cost no memory here. Faults: fail part k n times, answer a
// listing with 404 or 500, hold a part until LoopbackServer::releaseHeld, or
// cut the connection of a part.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace mewstead::test {

class LoopbackServer;
struct RecordedRequest;
struct Answer;

class FakeObjectStore {
public:
    struct Upload {
        QString key;
        QMap<int, QString> partFiles; // part number → file
        QMap<int, QString> etags;
    };

    explicit FakeObjectStore(LoopbackServer &server, const QString &prefix = QStringLiteral("/oss"));
    ~FakeObjectStore();

    // "http://127.0.0.1:<port>/oss": the endpoint setting and the public base.
    QString endpoint() const;
    // Credentials the store accepts; a second set stands for renewed ones.
    void addCredentials(const QString &id, const QString &secret, const QString &token);
    // An answer body of "/api/filems/sts" for the credentials named `id`.
    QJsonObject stsAnswer(const QString &id = QStringLiteral("AKIDtest"), qint64 expiresInSeconds = 1800) const;

    // Faults.
    void failPart(int partNumber, int times, int status = 500);
    void holdPart(int partNumber, int times = 1);
    void cutPart(int partNumber, int times = 1);
    void setListStatus(int status) { m_listStatus = status; } // 0: answer normally
    void setListPageSize(int n) { m_pageSize = n; }
    void forgetUploads() { m_uploads.clear(); } // the storage no longer knows any upload
    // The next completion forgets its upload and answers 404.
    void loseUploadOnComplete() { m_loseOnComplete = true; }
    void setSinglePutStatus(int status) { m_putStatus = status; }
    // The next n single PUTs are held (not stored) until LoopbackServer::releaseHeld / cutHeld.
    void holdPuts(int n) { m_holdPuts = n; }

    // What it saw.
    QStringList objectKeys() const { return m_objects.keys(); }
    QString objectFile(const QString &key) const { return assembled(key); }
    QByteArray objectMd5(const QString &key) const;
    qint64 objectSize(const QString &key) const;
    int partRequests(int partNumber) const { return m_partRequests.value(partNumber); }
    int totalPartRequests() const;
    int count(const QString &kind) const { return m_counts.value(kind); } // put, initiate, part, list, complete, abort
    int signatureFailures() const { return m_badSignatures; }
    QString lastRefusal() const { return m_lastRefusal; }
    // Requests that carried an API token, a merchant or a device header.
    int foreignHeaderRequests() const { return m_foreign; }
    QStringList accessKeysSeen() const { return m_akSeen; }
    QByteArray lastContentType() const { return m_lastContentType; }
    int openUploads() const { return int(m_uploads.size()); }
    // The keys of the parts a given upload holds.
    QList<int> storedParts(const QString &uploadId) const;

    // Verification on its own, for the signer tests: empty when valid, else why not.
    QString verify(const RecordedRequest &request, const QString &key) const;

private:
    Answer handle(const RecordedRequest &request);
    Answer error(int status, const QString &code) const;

    LoopbackServer &m_server;
    QString m_prefix;
    QTemporaryDir m_dir;
    QHash<QString, QPair<QString, QString>> m_credentials; // id → (secret, token)
    // The file of an object, its parts put together on the first read (a completion keeps the
    // parts in order: copying them into one file at once, gigabytes at times, was the store's time).
    QString assembled(const QString &key) const;
    QMap<QString, QString> m_objects;                      // key → file
    mutable QMap<QString, QStringList> m_partsOf;          // key → its parts' files, until read
    QHash<QString, Upload> m_uploads;                      // upload id → upload
    QHash<int, QPair<int, int>> m_failParts;               // part → (times left, status)
    QHash<int, int> m_holdParts;
    QHash<int, int> m_cutParts;
    QHash<int, int> m_partRequests;
    QHash<QString, int> m_counts;
    QStringList m_akSeen;
    QByteArray m_lastContentType;
    int m_listStatus = 0;
    int m_pageSize = 1000;
    int m_putStatus = 200;
    int m_holdPuts = 0;
    bool m_loseOnComplete = false;
    int m_badSignatures = 0;
    QString m_lastRefusal;
    int m_foreign = 0;
    int m_nextUpload = 1;
    int m_nextFile = 1;
};

} // namespace mewstead::test
