#pragma once
// The one client of the retouch endpoints under "/api/admin/retouch". It sends
// through the shared API client (base address, merchant, device and token
// headers, time-outs and error mapping come from there) and reads the answer
// body as it is. Nothing is retried or cached here.
//
// Reads and quiet actions never throw: a failed request or an answer of the
// wrong shape gives the empty result. Writes throw `RetouchBusyException`
// (another photo of the merchant is still being processed) or
// `RetouchRequestException` (any other refusal or failure). While the
// read-only predicate holds, every write is refused before anything is sent:
// the throwing ones with `ReadOnlyException`, the quiet ones with their empty
// result.

#include "shared/core/net/errors.h"
#include "shared/domain/retouch/retouch.h"

#include <QHash>
#include <QList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;
class TransportError;

class RetouchBusyException : public AppError {
public:
    RetouchBusyException(std::optional<qint64> jobId, QString message)
        : AppError(std::move(message)), m_jobId(jobId)
    {
    }
    std::optional<qint64> jobId() const { return m_jobId; }

private:
    std::optional<qint64> m_jobId;
};

class RetouchRequestException : public AppError {
public:
    using AppError::AppError;
};

struct RetouchBatchAdoptFailure {
    QString reason;
    qint64 variantId = 0;
    bool operator==(const RetouchBatchAdoptFailure &) const = default;
};

struct RetouchBatchAdoption {
    QList<qint64> adopted;
    QList<RetouchBatchAdoptFailure> failed;
    QHash<qint64, QString> thumbs; // cat id → new cover thumbnail
    static RetouchBatchAdoption fromJson(const QJsonObject &json);
};

class RetouchApiService {
public:
    explicit RetouchApiService(ApiClient *client, std::function<bool()> readOnly = {});

    ApiClient *client() const { return m_client; }

    // Reads and quiet actions.
    QCoro::Task<QList<RetouchJob>> getActive() const;
    QCoro::Task<std::optional<RetouchJob>> getJob(qint64 jobId) const;
    QCoro::Task<std::optional<RetouchBatch>> getBatch(QString batchId) const;
    QCoro::Task<QList<RetouchBackdrop>> getBackdrops() const;
    QCoro::Task<std::optional<RetouchJob>> cancel(qint64 jobId) const;
    QCoro::Task<> markSeen(qint64 jobId) const;
    QCoro::Task<bool> deleteJob(qint64 jobId) const;
    QCoro::Task<std::optional<RetouchAdoption>> undo(qint64 adoptionId) const;

    // Writes.
    QCoro::Task<RetouchJob> createJob(std::optional<qint64> catId, RetouchPlan plan, QString sourceKind,
                                      QString sourceUrl, std::optional<RetouchStyleTone> tone,
                                      QList<RetouchTask> tasks) const;
    QCoro::Task<RetouchJob> rerun(qint64 jobId, RetouchPlan plan, std::optional<RetouchStyleTone> tone,
                                  QList<RetouchTask> tasks) const;
    QCoro::Task<RetouchVariant> compose(qint64 jobId, RetouchAngle angle, QString backdrop) const;
    // `purpose` "save" or "share". Changes no record, so read-only accounts may export.
    QCoro::Task<RetouchExport> exportVariant(qint64 variantId, QString purpose) const;
    QCoro::Task<RetouchAdoption> adopt(qint64 variantId, QString action, std::optional<qint64> catId) const;
    QCoro::Task<RetouchBatch> createBatch(std::optional<QString> backdrop, QString backdropMode, QList<qint64> catIds,
                                          QList<RetouchTask> tasks) const;
    QCoro::Task<RetouchBatchAdoption> adoptBatch(QString batchId, QString action, QList<qint64> variantIds) const;
    QCoro::Task<RetouchJob> retryBatchJob(QString batchId, qint64 jobId) const;

    // The exception a failed write throws for this failure.
    static std::exception_ptr translate(const TransportError &error);

    static inline const QString kBase = QStringLiteral("/api/admin/retouch");

private:
    bool refused() const { return m_readOnly && m_readOnly(); }
    QCoro::Task<QJsonValue> read(QString path) const;
    // The common post step: the map answer, or a thrown translation.
    QCoro::Task<QJsonObject> write(QString path, std::optional<QJsonValue> body, bool isDelete = false) const;

    ApiClient *m_client;
    std::function<bool()> m_readOnly;
};
