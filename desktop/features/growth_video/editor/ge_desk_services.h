#pragma once
// The network services one growth editor works with, bound to the merchant that
// was current when the bundle was built: both growth-video API clients over one
// HTTP client pinned to that merchant, the exporter with its layer uploader, and
// the voice synthesizer (two at a time). A bundle is never cached or shared: each
// caller takes its own and keeps it as long as it needs it. Building one sends
// nothing and cannot fail for network reasons.
//
// The pinned client runs the base client's stages in their order and then sets
// "X-Merchant-Id" to the bundle's merchant, so a merchant switched to afterwards
// never receives this editor's requests. It has connections of its own, with
// the program's proxy setting.

#include "shared/core/gv4/export/gv_draft_store.h"
#include "shared/core/gv4/export/gv_layer_uploader.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;
class FileApiService;
class GrowthVideoApiService;
class GrowthVideoV2ApiService;
class GvExporter;
class GvTtsVoiceSynth;

class GeDeskServices {
public:
    // A new bundle for the merchant current now (none stored: the base client's headers only).
    static std::unique_ptr<GeDeskServices> current();
    // A client derived from `base`: its settings, the web host when `base` trusts it, its
    // stages in order, and with a merchant id above 0 one last stage pinning it.
    static std::unique_ptr<ApiClient> pinnedDio(ApiClient &base, std::optional<qint64> merchantId);
    // The administrator (the stored user's "id", else the current user's as fetched) and
    // the merchant (from 1 up) the layer uploader names its objects by.
    static QCoro::Task<GvUploadIdentity> uploadIds(std::optional<qint64> merchantId);

    ~GeDeskServices();

    // The autosave of one document over this bundle's v2 client (the edit session's factory).
    std::unique_ptr<GvDraftStore> draftStore(qint64 catId, std::optional<qint64> draftId = std::nullopt,
                                             std::optional<qint64> projectId = std::nullopt,
                                             std::optional<GvDoc> saved = std::nullopt,
                                             std::function<GvDraftMetaOf(const GvDoc &)> meta = {}) const;

    std::optional<qint64> merchantId() const { return m_merchant; }
    ApiClient &client() const { return *m_client; }
    GrowthVideoApiService &growth() const { return *m_growth; }
    GrowthVideoV2ApiService &v2() const { return *m_v2; }
    GvExporter &exporter() const { return *m_exporter; }
    GvTtsVoiceSynth &voice() const { return *m_voice; }

private:
    GeDeskServices() = default;

    std::optional<qint64> m_merchant;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<GrowthVideoApiService> m_growth;
    std::unique_ptr<GrowthVideoV2ApiService> m_v2;
    std::unique_ptr<ApiClient> m_fileClient;
    std::unique_ptr<FileApiService> m_files;
    std::unique_ptr<GvStsLayerUploader> m_uploader;
    std::unique_ptr<GvExporter> m_exporter;
    std::unique_ptr<GvTtsVoiceSynth> m_voice;
};
