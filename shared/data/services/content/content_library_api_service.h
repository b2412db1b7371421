#pragma once
// The one client of the content-library endpoints under "/api/admin/content/":
// today's slot, the posting queue, the cadence, the library of imported posts,
// the refresh of a re-post, platform accounts and their import.
//
// It holds nothing but the shared API client (headers, time-outs and error
// mapping come from there): a view makes one whenever it needs it. Replies are
// unwrapped from a non-null "data" and read leniently into the records of
// shared/domain/content/works/content_library.h; nothing is retried or cached. A
// failed request reaches the caller as the client's TransportError, except the
// two refusals this file names; `contentErrorText` is how a view shows either.
// Writes of a read-only account are refused before anything is sent.

#include "shared/core/net/errors.h"
#include "shared/data/services/api_service.h"
#include "shared/domain/content/works/content_library.h"
#include "shared/domain/content/works/work_state.h"

#include <exception>
#include <optional>
#include <utility>

// The service will not hand a slot to the publish desk before it is refreshed.
class RefreshRequiredException : public AppError {
public:
    RefreshRequiredException() : AppError(QStringLiteral("这条要先翻新再发")) {}
};

// None of the newly written titles passed the service's check.
class RefreshTitlesRejectedException : public AppError {
public:
    using AppError::AppError;
};

// The works list's answer: the rows that carry a "project" map, as they came ({"project", "filled",
// ...}), the state of each (`workInfoOf`), and the answer's other keys.
struct ContentWorks {
    QList<QJsonObject> rows;
    QList<WorkState> states;
    QJsonObject rest;
};

class ContentLibraryApiService : public ApiService {
public:
    using ApiService::ApiService;

    // Every work of the merchant ("/projects"). A service keeps thousands: the answer is decoded
    // and read on a worker, the caller's thread only takes the result. Any 2xx is an answer (one
    // that is not a map reads as no works); a failure is the client's TransportError.
    QCoro::Task<ContentWorks> works() const;
    // The reading of a works answer's body, as `works` does it on the worker.
    static ContentWorks worksOf(const QByteArray &raw);
    QCoro::Task<ContentToday> today() const;
    // Day keys "yyyy-MM-dd".
    QCoro::Task<ContentQueuePage> queue(QString from, QString to) const;
    QCoro::Task<ContentLibraryPage> library(int size, QString platform = {}, QString source = {},
                                            QString tier = {}) const;
    QCoro::Task<ContentLibraryItem> updateLibraryItem(qint64 itemId, std::optional<QList<qint64>> catIds = {},
                                                      std::optional<QString> status = {}) const;
    QCoro::Task<ContentQueueItem> enqueue(qint64 itemId) const;
    QCoro::Task<ContentAssetFetch> fetchAsset(qint64 itemId) const;
    // `want`: ["titles"] or ["frames"]. A 422 raises RefreshTitlesRejectedException.
    QCoro::Task<ContentRefreshOptions> refreshOptions(qint64 itemId, QStringList want) const;
    QCoro::Task<ContentQueueItem> saveRefresh(qint64 queueId, std::optional<QString> title = {},
                                              std::optional<double> coverTs = {},
                                              std::optional<double> trimStart = {},
                                              std::optional<QString> coverUrl = {}) const;
    // A slot that must be refreshed first raises RefreshRequiredException.
    QCoro::Task<ContentHandoff> handoff(qint64 queueId) const;
    QCoro::Task<> swapSlot(qint64 queueId, qint64 libraryItemId) const;
    QCoro::Task<ContentQueueItem> manualSlot(qint64 libraryItemId, QString slotDate) const;
    QCoro::Task<> skipSlot(qint64 queueId) const;
    QCoro::Task<> retireSlot(qint64 queueId) const;
    QCoro::Task<> fillQueue() const;
    QCoro::Task<ContentCadence> saveCadence(ContentCadence cadence) const;
    QCoro::Task<QList<ContentAccount>> accounts() const;
    // The bound account and the id of the import task it started, if any.
    QCoro::Task<std::pair<ContentAccount, std::optional<QString>>>
    bindAccount(QString platform, QString profileUrl, bool consentStats, bool consentCase) const;
    QCoro::Task<ContentAccount> updateAccount(qint64 accountId, ContentTiering tiering) const;
    QCoro::Task<> syncAccount(qint64 accountId) const;
    QCoro::Task<std::optional<QString>> reimportAccount(qint64 accountId) const;
    // The task id goes into the path as one percent-encoded segment.
    QCoro::Task<ContentImportTask> importStatus(QString taskId) const;
    // How many items the merchant's own archive added.
    QCoro::Task<qint64> importArchive() const;
};

// The text a failure of a content request is shown under: the two refusals and a
// read-only account's refusal by their own text, the service's "message" (else "error"), "网络连接失败", "HTTP "
// and the status, else the caller's fallback.
QString contentErrorText(const std::exception_ptr &error, const QString &fallback);
// Whether the service refused a hand-off because the slot must be refreshed first.
bool isRefreshRequired(const std::exception_ptr &error);
