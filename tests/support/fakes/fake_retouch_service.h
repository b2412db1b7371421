#pragma once
// A fake retouch service on a loopback server: jobs, batches, backdrops,
// compose, export, adopt, undo, batch adoption and retry under
// "/api/admin/retouch". Tests move the jobs' state machine by hand:
//
//   FakeRetouchService rt(server);
//   const qint64 id = rt.addJob({{"status", "queued"}, {"queue_ahead", 2}});
//   rt.setStatus(id, "running", "analyze");
//   rt.finish(id);                       // done, with two variants and an analysis
//   rt.busyNext = 42;                    // the next create answers 409 RETOUCH_BUSY
//
// With `autoAdvance` every read of a job moves it one step (queued, analyze,
// check, done), which the stand-in uses so that a local run can retouch.
// `writes()` counts every POST and DELETE (markSeen included) that reached it.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mewstead::test {

class LoopbackServer;
struct RecordedRequest;

class FakeRetouchService {
public:
    explicit FakeRetouchService(LoopbackServer &server, QString imageBase = QStringLiteral("https://img.example.com"));

    QHash<qint64, QJsonObject> jobs;
    QHash<QString, QJsonObject> batches;
    QJsonArray backdrops;
    // GET /active answers these job ids (in this order), read from `jobs`.
    QList<qint64> active;
    bool autoAdvance = false;
    // Images the finished jobs' variants show, in turn (none: made-up addresses under the image base).
    QStringList sampleUrls;
    // The stand-in's register: the cat a new job names (its "cat"), and the images of a
    // finished job's variants for its cat (empty: `sampleUrls`).
    std::function<QJsonObject(qint64 catId)> catOf;
    std::function<QStringList(qint64 catId, qint64 jobId)> variantUrlsOf;
    // The stand-in's pictures: a finished job's variants whole (the job as it stands, the first
    // variant id to give; empty: the sample variants), and a composed variant made whole (the job,
    // the variant with its id, backdrop and angle).
    std::function<QJsonArray(const QJsonObject &job, qint64 firstId)> variantsOf;
    std::function<QJsonObject(const QJsonObject &job, QJsonObject variant)> composedOf;
    // The register's side of an adoption (single or batch): the picture taken into the cat's
    // album ("album") or made its cover ("cover"); answers the cat as it now stands ("thumb",
    // "photos"), which the single adoption's answer carries. None: the register stays as it is.
    std::function<QJsonObject(qint64 catId, const QString &action, const QString &url)> onAdopt;
    // The register's side of an undo: what `beforeAdopt` kept of the cat just before the adoption
    // is handed back with it; answers the cat as it now stands. With it, an undo answers only a
    // known adoption, once, within ten minutes of it. None: every undo answers ok and changes nothing.
    std::function<QJsonObject(qint64 catId)> beforeAdopt;
    std::function<QJsonObject(qint64 catId, const QString &action, const QString &url, const QJsonObject &before)> onUndo;
    // The address a variant's export hands out, from the variant's own (none: a signed copy under
    // the image base).
    std::function<QString(const QString &variantUrl)> exportUrlOf;
    // GET /active answers the jobs still queued or running, instead of `active`.
    bool activeFromJobs = false;

    // Scripted refusals.
    std::optional<qint64> busyNext; // next create: 409 RETOUCH_BUSY with this job id (0: without one)
    bool busyNoId = false;
    std::optional<QString> createFailsWith; // next create: 422 with this message
    bool undoFails = false;
    bool composeFails = false;
    QList<QJsonObject> adoptFailures; // added to every batch adoption's "failed"
    bool adoptNone = false;           // batch adoption adopts nothing

    qint64 addJob(QJsonObject fields);
    void setStatus(qint64 id, const QString &status, const QString &stage = {});
    // Done (or partial) with variants and an analysis.
    void finish(qint64 id, const QString &status = QStringLiteral("done"), QJsonObject analysis = {});
    void fail(qint64 id, const QString &code);
    QString addBatch(const QList<qint64> &jobIds);
    void refreshBatchCounts(const QString &batchId);

    int writes() const { return m_writes; }
    QList<QJsonObject> createdBodies() const { return m_createBodies; }

    static QJsonArray sampleVariants(qint64 jobId, const QString &imageBase, qint64 firstId);
    // The tasks a finished job carried out: the ones it was sent, else its plan's ("sale":
    // light, tear stains and the backdrop; "scene": light and a blurred backdrop).
    static QJsonArray appliedOf(const QJsonObject &job);

private:
    QJsonObject createJob(const QJsonObject &body, const QString &scene);
    void step(qint64 id);

    QString m_imageBase;
    qint64 m_nextJob = 100;
    qint64 m_nextVariant = 1000;
    qint64 m_nextAdoption = 500;
    int m_nextBatch = 1;
    int m_writes = 0;
    struct Adoption {
        qint64 catId = 0;
        qint64 variantId = 0;
        QString action;
        QString url;
        QJsonObject before;
        qint64 at = 0;
        bool undone = false;
    };
    QHash<qint64, Adoption> m_adoptions;
    // Marks the variant adopted (or no longer) with the action; answers the job's cat id and the
    // variant's address, or nothing when no job has the variant.
    std::optional<std::pair<qint64, QString>> markAdopted(qint64 variantId, const QString &action, bool adopted);
    QList<QJsonObject> m_createBodies;
};

} // namespace mewstead::test
