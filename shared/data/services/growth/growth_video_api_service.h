#pragma once
// The growth-video service's first generation: drafts, generation tasks,
// stored projects, the album, AI music, AI captions and speech. Admin replies
// are unwrapped by `handleApiResponse`; the assistant's and the speech
// service's replies are read as they come. Nothing is retried or cached.
// Writes are refused for a read-only account before anything is sent.

#include "shared/data/services/api_service.h"
#include "shared/domain/growth/growth_config.h"
#include "shared/domain/growth/growth_draft.h"
#include "shared/domain/growth/growth_music.h"
#include "shared/domain/growth/growth_results.h"
#include "shared/domain/growth/growth_task.h"
#include "shared/domain/growth/growth_voice_list.h"

#include <optional>

// The receive time-out of the AI calls; the others take the client's own (10 s).
struct GrowthVideoTimeouts {
    int aiMs = 120'000;     // AI captions and speech previews
};

struct GrowthTtsLine {
    double seconds = 0;
    QString say;
};

struct GrowthTtsPreview {
    QString url;
    double seconds = 0;
};

class GrowthVideoApiService : public ApiService {
public:
    explicit GrowthVideoApiService(ApiClient *client, GrowthVideoTimeouts timeouts = {})
        : ApiService(client), m_timeouts(timeouts) {}

    struct DraftArgs {
        QStringList keys;
        std::optional<QString> templateName;
        std::optional<qint64> projectId;
        std::optional<GrowthConfig> config;
    };
    QCoro::Task<GrowthDraft> draft(qint64 catId, DraftArgs args = {}) const;
    QCoro::Task<GrowthGenerateResult> generate(qint64 catId, GrowthConfig settings,
                                               std::optional<qint64> projectId = std::nullopt, bool sample = false) const;
    // The task, a "gone" task when the service answers 404, nothing on any other failure.
    QCoro::Task<std::optional<GrowthTask>> task(QString id) const;
    QCoro::Task<std::optional<GrowthTask>> cancel(qint64 taskId) const;
    QCoro::Task<QList<GrowthProject>> listForCat(qint64 catId) const;
    QCoro::Task<GrowthProject> project(qint64 projectId) const;
    QCoro::Task<> deleteProject(qint64 projectId) const;
    QCoro::Task<qint64> addToAlbum(qint64 projectId) const;
    QCoro::Task<GrowthMusicJobResult> aiMusic(QString mood) const;
    QCoro::Task<std::optional<GrowthMusicJob>> aiMusicJob(qint64 jobId) const;

    struct CaptionArgs {
        std::optional<QString> onlyKey;
        std::optional<QString> session;
    };
    QCoro::Task<GrowthAiResult> aiCaptions(qint64 catId, GrowthConfig settings, std::optional<QString> personaKey,
                                           QString pov, CaptionArgs args = {}) const;
    QCoro::Task<std::optional<GrowthTtsPreview>> ttsPreview(QList<GrowthTtsLine> lines, qint64 speed,
                                                            QString voice) const;
    QCoro::Task<std::optional<GrowthVoiceList>> ttsVoices() const;

    const GrowthVideoTimeouts &timeouts() const { return m_timeouts; }

private:
    GrowthVideoTimeouts m_timeouts;
};
