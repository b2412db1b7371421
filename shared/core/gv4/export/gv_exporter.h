#pragma once
// One edited growth video becomes a render job on the service: fonts made
// ready, every overlay layer rasterised to PNG and both covers to JPEG, the
// images put into object storage under content-hash names (4 at a time), the
// render plan built and posted with a copy of the document. Cancellable
// between steps through the export's token; the caller's document is never
// changed.

#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/gv4/model/gv_layer.h"
#include "shared/core/gv4/model/gv_timeline.h"
#include "shared/core/gv4/overlay/gv_rasterizer.h"
#include "shared/domain/growth/growth_results.h"

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CancelToken;
class GrowthVideoV2ApiService;
class GvStsLayerUploader;
class StorageHttpClient;

enum class GvExportStage { fonts, render, upload, submit };

struct GvExportProgress {
    GvExportStage stage = GvExportStage::fonts;
    qint64 done = 0;
    qint64 total = 0;
    friend bool operator==(const GvExportProgress &, const GvExportProgress &) = default;
};

struct GvExportResult {
    GrowthGenerateResult result;
};

class GvExporter {
public:
    using FontLoader = std::function<QCoro::Task<bool>(GvDoc)>;
    using ImageFetcher = std::function<QCoro::Task<QByteArray>(QString, std::shared_ptr<CancelToken>)>;

    struct Job {
        qint64 catId = 0;
        GvDoc doc;
        GvFacts facts{GrowthDraft()};
        GvLayerPlan plan;
        std::function<void(const GvExportProgress &)> onProgress;
        std::optional<qint64> projectId;
        GvTimeline timeline;
        std::optional<qint64> draftId;
        std::optional<QByteArray> coverFrame; // PNG or JPEG bytes of the cover still
        std::shared_ptr<CancelToken> cancel;
    };

    // `api` and `uploader` stay the caller's. Without a font loader GvFonts::ensureFor
    // serves; without a fetcher the exporter's own storage client fetches stills.
    // `faces` names the faces a document's layers are drawn in (GvFonts::requiredFor).
    GvExporter(GrowthVideoV2ApiService *api, GvStsLayerUploader *uploader, FontLoader fonts = {},
               ImageFetcher fetch = {}, std::function<QStringList(const GvDoc &)> faces = {});
    ~GvExporter();

    QCoro::Task<GvExportResult> exportVideo(Job job);

    static QString coverSig(const GvDoc &doc);
    static QString coverFrameKey(const GvDoc &doc);
    // The thumbnail (else the address) of the clip the cover is taken from; http(s) only.
    static std::optional<QString> coverThumbOf(const GvDoc &doc, const GvFacts &facts);
    static QString imageExt(const QByteArray &bytes);

    const GvRasterizer &rasterizer() const { return m_rasterizer; }

private:
    QCoro::Task<QImage> coverImage(const GvDoc &doc, const GvFacts &facts, std::optional<QByteArray> frame,
                                   std::shared_ptr<CancelToken> cancel);
    QCoro::Task<QByteArray> get(QString address, std::shared_ptr<CancelToken> cancel);

    GrowthVideoV2ApiService *m_api;
    GvStsLayerUploader *m_uploader;
    int m_workers = 4;
    GvRasterizer m_rasterizer;
    FontLoader m_fonts;
    ImageFetcher m_fetch;
    std::function<QStringList(const GvDoc &)> m_faces;
    std::unique_ptr<StorageHttpClient> m_storage;
};
