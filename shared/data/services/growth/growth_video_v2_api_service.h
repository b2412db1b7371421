#pragma once
// The growth-video service's document endpoints: render a document with its
// render plan, store, list, load and delete document drafts, grab a frame of a
// video material, fetch focal points and load a finished project's document.
//
// Document bodies are written, and "doc" replies read, with the order-keeping
// JSON values, so that key order and number forms (1.0 stays 1.0) survive.
// Writes are refused for a read-only account before anything is sent.

#include "shared/core/gv4/model/gv_facts.h"
#include "shared/data/services/api_service.h"
#include "shared/domain/growth/gv_export_records.h"
#include "shared/domain/growth/growth_results.h"

#include <QByteArray>
#include <QList>
#include <optional>

class GrowthVideoV2ApiService : public ApiService {
public:
    using ApiService::ApiService;

    static constexpr int kFocalBatch = 60;

    // A 400 becomes GvRenderRejected; other failures pass unchanged.
    QCoro::Task<GrowthGenerateResult> render(qint64 catId, ojson::Map doc, std::optional<qint64> draftId,
                                             ojson::Map plan, std::optional<qint64> projectId = std::nullopt) const;
    struct SaveArgs {
        std::optional<qint64> draftId;
        std::optional<qint64> projectId;
    };
    QCoro::Task<GvDraftSaved> saveDraft(qint64 catId, ojson::Map doc, GvDraftMeta meta, SaveArgs args = {}) const;
    QCoro::Task<QList<GvDraftSummary>> drafts(std::optional<qint64> catId = std::nullopt) const;
    QCoro::Task<GvDraftFull> draft(qint64 draftId) const;
    QCoro::Task<> deleteDraft(qint64 draftId) const;
    // The JPEG bytes of the frame `ms` into the video.
    QCoro::Task<QByteArray> frame(qint64 catId, QString key, qint64 ms) const;
    QCoro::Task<QList<std::pair<QString, GvFocal>>> focal(qint64 catId, QStringList keys) const;
    QCoro::Task<std::optional<ojson::Map>> projectDoc(qint64 projectId) const;

    // The rejection a failed render's HTTP 400 reply stands for.
    static GvRenderRejected rejectionOf(const ApiResponse &response);
    // The moment of an "updated_at" (epoch ms or a date text; now when neither reads), in UTC.
    static QDateTime timeOf(const QJsonValue &v);
    // The drafts of a reply's body: a list, or an object whose "items" holds it, under "data" or not;
    // entries without a numeric "draft_id" left out. Safe on any thread. The bodies the service
    // sends are read straight from their bytes (`quickDraftsOf`), any other through QJsonDocument
    // (`documentDraftsOf`), with the same result.
    static QList<GvDraftSummary> draftsOf(const QByteArray &raw);
    // The reading from the bytes alone: nothing when it leaves the body to the document reading.
    static std::optional<QList<GvDraftSummary>> quickDraftsOf(const QByteArray &raw);
    static QList<GvDraftSummary> documentDraftsOf(const QByteArray &raw);
};
