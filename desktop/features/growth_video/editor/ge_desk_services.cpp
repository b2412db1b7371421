/*
 * Builds a bundle of network objects whose requests keep one merchant id, however the program's
 * current merchant changes later. `current()` reads that id once and derives a client from the
 * backend's for the two API services; the exporter and the voice synthesizer work through those.
 * Uploads go over a separate file-service client, and the uploader asks `uploadIds` for its names
 * through a callback. The parts are joined by raw pointers, so the bundle has to outlive what it
 * hands out. `Backend` must have its client before `current()` runs, else it throws.
 */
#include "desktop/features/growth_video/editor/ge_desk_services.h"

#include "desktop/app/backend/backend.h"
#include "shared/core/gv4/export/gv_exporter.h"
#include "shared/core/gv4/export/gv_voice_synth.h"
#include "shared/core/config/hosts.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/interceptor.h"
#include "shared/core/net/interceptors.h"
#include "shared/core/net/system_proxy.h"
#include "shared/core/storage/storage_service.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "shared/data/services/upload/file_api_service.h"

#include <QDir>
#include <QJsonObject>

namespace {

// Runs after the base client's own merchant stage, so the pinned merchant is what goes out.
class PinnedMerchantStage final : public Interceptor {
public:
    explicit PinnedMerchantStage(qint64 merchant) : m_merchant(merchant) {}
    void onRequest(ApiRequest &request) override
    {
        // Credentials go to the API and web-host origins only, as the base client's.
        if (request.trustedOrigin)
            request.headers.set("X-Merchant-Id", QByteArray::number(m_merchant));
    }

private:
    qint64 m_merchant;
};

// An absent key reads as undefined and a stored JSON null as null; both count as no id, while 0 or
// an empty text counts as one.
bool hasId(const QJsonObject &user)
{
    const QJsonValue id = user.value(QStringLiteral("id"));
    return !id.isUndefined() && !id.isNull();
}

} // namespace

// Defined here because the header just forward-declares most of the owned classes, and
// `unique_ptr` needs them complete to delete them.
GeDeskServices::~GeDeskServices() = default;

std::unique_ptr<ApiClient> GeDeskServices::pinnedDio(ApiClient &base, std::optional<qint64> merchantId)
{
    auto client = std::make_unique<ApiClient>(base.settings());
    // Its own connections, with the proxy setting the program's client has.
    attachSystemProxy(client->manager());
    if (base.isTrusted(Hosts::webHost()))
        client->addTrustedOrigin(Hosts::webHost());
    // The stages are shared with `base`, not copied, so state they hold is common to both clients.
    for (const std::shared_ptr<Interceptor> &stage : base.interceptors())
        client->addInterceptor(stage);
    if (merchantId && *merchantId > 0)
        client->addInterceptor(std::make_shared<PinnedMerchantStage>(*merchantId));
    return client;
}

std::unique_ptr<GvDraftStore> GeDeskServices::draftStore(qint64 catId, std::optional<qint64> draftId,
                                                         std::optional<qint64> projectId, std::optional<GvDoc> saved,
                                                         std::function<GvDraftMetaOf(const GvDoc &)> meta) const
{
    GvDraftStore::Options o;
    o.catId = catId;
    o.draftId = draftId;
    o.projectId = projectId;
    o.saved = std::move(saved);
    o.meta = std::move(meta);
    return std::make_unique<GvDraftStore>(m_v2.get(), std::move(o));
}

QCoro::Task<GvUploadIdentity> GeDeskServices::uploadIds(std::optional<qint64> merchantId)
{
    std::optional<QJsonObject> user = StorageService::getUserInfo();
    if (!user || !hasId(*user)) {
        // Asked for when the stored user is missing or has no id. The result replaces the stored
        // user even when empty, and `adminId` then stays unset.
        std::optional<QJsonObject> fetched = co_await Backend::refreshCurrentUser();
        user = fetched;
    }
    GvUploadIdentity ids;
    if (user)
        ids.adminId = hasId(*user) ? json::textForm(user->value(QStringLiteral("id"))) : QString();
    if (merchantId && *merchantId >= 1)
        ids.merchantId = QString::number(*merchantId);
    co_return ids;
}

std::unique_ptr<GeDeskServices> GeDeskServices::current()
{
    ApiClient *base = Backend::client();
    if (!base)
        throw StateError(QStringLiteral("Backend.init has not run"));
    std::unique_ptr<GeDeskServices> s(new GeDeskServices);
    s->m_merchant = Backend::currentMerchantId();
    // Each object gets raw pointers to ones built before it. The members are declared in this same
    // order, so they are destroyed in reverse and none outlives what it points to.
    s->m_client = pinnedDio(*base, s->m_merchant);
    s->m_growth = std::make_unique<GrowthVideoApiService>(s->m_client.get());
    s->m_v2 = std::make_unique<GrowthVideoV2ApiService>(s->m_client.get());
    s->m_fileClient.reset(ApiClientFactory::createFileServiceClient());
    s->m_files = std::make_unique<FileApiService>(s->m_fileClient.get());
    // A local copy, so the uploader's callback holds the value and not the bundle.
    const std::optional<qint64> merchant = s->m_merchant;
    s->m_uploader = std::make_unique<GvStsLayerUploader>(
        s->m_files.get(), [merchant] { return uploadIds(merchant); }, [] { return QDir::tempPath(); });
    s->m_exporter = std::make_unique<GvExporter>(s->m_v2.get(), s->m_uploader.get());
    s->m_voice = std::make_unique<GvTtsVoiceSynth>(s->m_growth.get(), 2);
    return s;
}
