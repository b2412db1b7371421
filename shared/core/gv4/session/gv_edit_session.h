#pragma once
// The editing controller of one growth video: loads its document, keeps it in
// an undoable editor, recompiles it into timeline, layer plan and timeline
// model at most once per frame, drives the preview player, autosaves, keeps
// voice lines, exports, and words every refusal as a short notice through its
// host. It shows nothing itself.
//
// "Before the next frame" is a queued call with a pending flag; views call
// `recomputeIfPending()` first in their paint event, since posted events are
// not ordered against update requests. `start()` runs once, `close()` once;
// every asynchronous step checks the session's life after each wait (the life
// outlives the session, so a step resumed after the session was deleted stops
// without touching it). Engines, tickers, timers and the clock are injected.

#include "shared/core/async/async.h"
#include "shared/core/gv4/edit/gv_editor.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/export/gv_draft_store.h"
#include "shared/core/gv4/export/gv_one_shot.h"
#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/gv4/model/gv_layer.h"
#include "shared/core/gv4/model/gv_timeline.h"
#include "shared/core/gv4/player/gv_media_engine.h"
#include "shared/core/gv4/player/gv_media_source.h"
#include "shared/core/gv4/session/gv_session_host.h"
#include "shared/core/gv4/session/gv_session_types.h"
#include "shared/core/gv4/timeline/gv_timeline_model.h"
#include "shared/domain/growth/growth_music.h"
#include "shared/domain/growth/growth_results.h"
#include "shared/domain/growth/growth_voice_list.h"
#include "shared/domain/media_wall/media_wall.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CancelToken;
class GvExporter;
class GvPlayer;
class GvTtsVoiceSynth;
class GrowthVideoApiService;
class GrowthVideoV2ApiService;
class GvRenderRejected;
struct GvLimitCut;

// Makes the autosave of a loaded document: cat id, draft id, project id, the saved
// document (none for a fresh one) and the metadata function.
using GvDraftStoreFactory = std::function<std::unique_ptr<GvDraftStore>(
    qint64 catId, std::optional<qint64> draftId, std::optional<qint64> projectId, std::optional<GvDoc> saved,
    std::function<GvDraftMetaOf(const GvDoc &)> meta)>;

struct GvEditSessionDeps {
    GrowthVideoApiService *api = nullptr;
    GrowthVideoV2ApiService *draftsV2 = nullptr;
    GrowthVideoV2ApiService *projectsV2 = nullptr;
    GvExporter *exporter = nullptr; // none: no export
    GvDraftStoreFactory draftStoreOf; // empty: no autosave
    GvTtsVoiceSynth *synth = nullptr;
    GvEngineFactory engines;          // preview engines, also the audio preview's
    GvTickerFactory tickers;          // empty: the player's timer ticker
    GvOneShotFactory timers;          // empty: QTimer
    std::function<qint64()> nowMs;    // monotonic; empty: the process clock
    std::function<std::unique_ptr<GvMediaCache>()> mediaCache; // empty: the default folder
    GvFactsMediaSource::NetworkImages images;
};

// The session was closed while a step waited: a silent stop, never a load error.
struct GvSessionClosed {};

class GvEditSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int rev READ rev NOTIFY revChanged)
    Q_PROPERTY(bool aiWriting READ aiWriting NOTIFY aiWritingChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool switchingTemplate READ switchingTemplate NOTIFY switchingTemplateChanged)
    Q_PROPERTY(bool voiceBusy READ voiceBusy NOTIFY voiceBusyChanged)

public:
    static constexpr qint64 kVoiceDelayMs = 1500;
    static constexpr qint64 kFocalWaitMs = 2500;
    static constexpr qint64 kGrabWaitMs = 20000;
    static constexpr qint64 kMusicPollMs = 5000;
    static constexpr qint64 kMusicFollowMs = 420000;
    static constexpr qint64 kOneTapPauseMs = 350;

    // `host` stays the caller's and must outlive the session (the desk's controller is both).
    GvEditSession(GvSessionHost *host, GvEditSessionDeps deps, QVariantMap args, QObject *parent = nullptr);
    ~GvEditSession() override;

    void start();
    void close();
    bool isClosed() const;

    // Observable state.
    bool loading() const { return m_loading; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    int rev() const { return m_rev; }
    const std::optional<GeSel> &sel() const { return m_sel; }
    const std::optional<GePanel> &panel() const { return m_panel; }
    const std::optional<QString> &failedClip() const { return m_failedClip; }
    GvSaveStatus saveStatus() const { return m_saveStatus; }
    const std::optional<GeDraftStep> &draftStep() const { return m_draftStep; }
    bool draftCaptionFailed() const { return m_draftCaptionFailed; }
    bool aiWriting() const { return m_aiWriting; }
    // While a caption source or a language waits for the service's draft.
    bool refreshing() const { return m_refreshing; }
    // While a confirmed purpose switch is applied (from the confirmation to the step).
    bool switchingTemplate() const { return m_switchingTemplate; }
    const std::optional<QString> &persona() const { return m_persona; }
    const QList<GrowthHook> &hookIdeas() const { return m_hookIdeas; }
    const GrowthVoiceList &voices() const { return m_voices; }
    bool voiceBusy() const { return m_voiceBusy; }
    std::pair<qint64, qint64> voiceProgress() const { return m_voiceProgress; }
    const QStringList &voiceFailed() const { return m_voiceFailed; }
    const std::optional<QString> &auditioning() const { return m_auditioning; }
    const std::optional<GrowthMusicJob> &aiMusicJob() const { return m_aiMusicJob; }
    const std::optional<qint64> &previewingMusic() const { return m_previewingMusic; }
    const std::optional<GeExportState> &exportState() const { return m_exportState; }
    bool leaving() const { return m_leaving; }
    // A request that an editor focus one of its fields ("hook", "endTitle"); the editor that
    // takes it clears it.
    const std::optional<QString> &focusField() const { return m_focusField; }
    void setFocusField(const std::optional<QString> &field);

    // Plain state.
    qint64 catId() const { return m_catId; }
    const QString &catName() const { return m_catName; }
    std::optional<qint64> projectId() const { return m_projectId; }
    std::optional<qint64> draftId() const { return m_draftId; }
    GvEditor *editor() const { return m_editor.get(); }
    const GvFacts *facts() const { return m_facts.get(); }
    GvPlayer *player() const { return m_player.get(); }
    // What the player draws from (none before loading); views of the player draw from it too.
    GvFactsMediaSource *media() const { return m_media.get(); }
    GvDraftStore *draftStore() const { return m_draftStore.get(); }
    const GvTimeline &timeline() const { return m_timeline; }
    const GvLayerPlan &plan() const { return m_plan; }
    const GvTimelineModel &model() const { return m_model; }
    const GvDoc &compiledDoc() const { return m_compiledDoc; }
    bool recomputePending() const { return m_recomputePending; }
    const QList<GvOpPtr> &deferred() const { return m_deferred; }
    int openJunction() const { return m_openJunction; }
    void setOpenJunction(int index) { m_openJunction = index; }
    bool drafting() const { return m_draftStep.has_value() && !m_draftSkipped; }

    // Getters of the core.
    const GvDoc &doc() const;
    QString engine() const { return m_voices.engine; }
    bool canUndo() const;
    bool canRedo() const;
    int maxClips() const;
    qint64 minSegments() const;
    bool atClipLimit() const;
    int noCaptionCount() const;
    std::optional<GrowthMusic> currentMusic() const;
    bool exporting() const { return m_exportState.has_value(); }
    qint64 playhead() const;

    // The change pipeline.
    void recomputeIfPending();
    bool apply(const GvOp &op);
    void live(const GvOp &op);
    void commitLive();
    void cancelLive();
    void endTimelineEdit();
    void undo();
    void redo();
    QCoro::Task<bool> flushNow();
    QCoro::Task<> requestLeave();
    void onBackground();
    GvDoc effectiveOf(const GvDoc &doc) const;

    // The older settings record of a document, sent with draft refreshes and AI requests.
    static GrowthConfig legacyConfigOf(const GvDoc &doc, const std::optional<QString> &language = std::nullopt,
                                       const std::optional<QString> &templateName = std::nullopt);
    // Applies now, or after the running live edit; false without an editor or once closed.
    bool applyAsync(GvOpPtr op);

    // Selection, panels and playback.
    void select(const std::optional<GeSel> &sel);
    void selectAndReveal(const GeSel &sel);
    void seekToClip(const QString &clipId);
    const GvSegment *segOf(const QString &clipId) const;
    const GvClip *selClip() const;
    int clipIndexOf(const QString &clipId) const;
    void togglePlay();
    void closePanel();
    void togglePanel();
    void openPanel(GePanel panel);
    QCoro::Task<std::optional<QList<MediaWallItem>>> pickMedia();

    // Facts and focal points.
    QCoro::Task<> refreshFacts();
    void focusAsset(const QString &asset);
    QCoro::Task<std::optional<QByteArray>> grabFrame(QString asset, qint64 ms);
    // Makes sure the facts know these assets (an outside photo picked for the cover).
    QCoro::Task<> knowAssets(QStringList keys) { return ensureFacts(std::move(keys)); }
    // A single-shot timer on the session's clock (the injected one in tests).
    std::unique_ptr<GvOneShot> newTimer() const { return makeTimer(); }
    const QSet<QString> &focalAsked() const { return m_focalAsked; }

    // Voice.
    std::pair<qint64, qint64> voiceReadiness() const;
    QCoro::Task<> synthVoiceNow();
    void retryVoice();
    void toggleSpeak(const QString &textId);
    void setVoiceOn(bool on);
    void setVoiceId(const QString &voiceId);
    bool setVoiceSpeed(qint64 speed);
    void fitVoice();
    QCoro::Task<> audition(QString voiceId);
    bool voiceTimerActive() const;
    // True when the export may go on: pending lines synthesized once more, else the host asked.
    QCoro::Task<bool> voiceReadyForExport();

    // Start and loading.
    void skipDrafting();
    // Loads again after a failed load (the failed screen's retry); nothing while loading or once closed.
    void reload();

    // Clips.
    QCoro::Task<> addFromWall();
    QCoro::Task<> replaceClip();
    void deleteClip();
    void duplicate();
    std::optional<qint64> splitAt() const;
    void split();
    void freezeAtPlayhead();
    void reorder(int from, int to);
    void setSpeed(double speed, bool live = false);
    void setClipAudio(std::optional<double> volume, std::optional<qint64> fadeIn = std::nullopt,
                      std::optional<qint64> fadeOut = std::nullopt);
    void setFrame(const GvFrame &frame, bool live = false);
    void resetFrame();
    void selectClipAtPlayhead();
    GvNotice explainClipLimit();
    void setKeepOriginal(bool keep);
    void toggleOriginal();

    // Texts, hook, stickers and end card.
    std::optional<QString> addFreeText();
    void saveText(const std::optional<QString> &clipId, const QStringList &emphasis, const QString &text,
                  const std::optional<QString> &textId, bool fromAi = false);
    void removeText(const QString &textId);
    bool resetTextPos(const QString &textId);
    void setTextTime(const QString &textId, qint64 start, std::optional<qint64> end, bool live = false);
    void setEmphasis(const QString &textId, const QStringList &emphasis);
    QList<GrowthHook> hookCandidates() const;
    void typeCustomHook(const QString &line);
    void pickHook(const GrowthHook &hook);
    bool removeHook();
    void resetHookPos();
    bool setStickerOn(const QString &kind, bool on);
    void setStickerRange(const QString &kind, const std::optional<QString> &firstId, const QString &lastId);
    bool resetStickerPos(const QString &kind);
    void setEndCardOn(bool on);
    void typeEndCard(const QString &title, const QString &subtitle);
    QString dataLineOf(const QString &clipId) const;
    std::optional<QString> chapterOf(const QString &clipId) const;
    std::optional<QString> recordNoteOf(const QString &clipId) const;

    // Dragging on the canvas: a live edit of the item's place and scale.
    void moveTarget(const GeSel &sel, GvPos pos, double scale);
    double scaleOf(const GeSel &sel) const;

    // Style, transitions and cover.
    bool setRatio(const QString &ratio);
    bool setPlatform(const QString &platform);
    bool setAccent(const QString &accent);
    void setPack(const QString &pack);
    QCoro::Task<> setTemplate(QString templateName);
    QString transitionMode() const;
    void setTransitionMode(const QString &mode);
    qint64 transitionCap(int junction) const;
    GvTransitionSpec transitionAt(int junction) const;
    void openTransition(int clipIndex);
    void setTransition(const std::optional<GvTransition> &transition, bool live = false);
    void applyTransitionToAll();
    std::optional<std::pair<QString, qint64>> coverSource() const { return coverSourceOf(doc()); }
    std::optional<std::pair<QString, qint64>> defaultCoverSource() const { return defaultCoverSourceOf(doc()); }
    static std::optional<std::pair<QString, qint64>> coverSourceOf(const GvDoc &doc);
    static std::optional<std::pair<QString, qint64>> defaultCoverSourceOf(const GvDoc &doc);
    void saveCover(const GvCover &cover, const std::optional<QByteArray> &frame = std::nullopt,
                   const std::optional<QString> &frameKey = std::nullopt);

    // Music.
    QList<GrowthMusic> musicList() const;
    bool beatsOf(qint64 musicId) const;
    QString templateMood() const;
    bool aiMusicRunning() const;
    bool pickMusic(const GrowthMusic &entry);
    QCoro::Task<> previewMusic(GrowthMusic entry);
    void setMusicParams(const SetMusicParams::Args &args);
    void musicMove(qint64 start);
    void noMusic();
    void beatSync();
    virtual QCoro::Task<> startAiMusic(std::optional<QString> mood = std::nullopt);

    // Export.
    virtual QCoro::Task<> openExport();
    QCoro::Task<> runExport();
    void closeExportError();
    void locateRejected(const GvRenderRejected &rejection);
    // How a refused render request and a failed export are worded.
    void explainRejected(const GvRenderRejected &rejection);
    void explainRefusal(const GrowthGenerateResult &reply);
    QString exportErrorText(std::exception_ptr error, GvExportStage stage) const;
    void useExternalCoverFrame(const QByteArray &bytes);

    // Captions and AI (a host may refuse these for a read-only account).
    static const QStringList &captionSources();
    static bool isAiSource(const QString &source);
    bool aiSource() const;
    std::optional<QString> aiSession() const;
    bool aiStale() const;
    bool aiPending() const;
    // Whether a document carries AI-made content (the overlay's badge).
    bool usesAi(const GvDoc &doc) const;
    QList<std::pair<GvClip, std::optional<GvText>>> captionRows() const;
    void setPersona(const QString &key);
    QCoro::Task<> setLanguage(QString language);
    QCoro::Task<> setCaptionSource(QString source);
    virtual QCoro::Task<bool> generateAiCaptions(bool announce = true);
    virtual QCoro::Task<std::optional<QString>> rerollLine(QString textId);
    QCoro::Task<> reroll(QString textId);

Q_SIGNALS:
    void loadingChanged();
    void loadErrorChanged();
    void revChanged();
    void selChanged();
    void panelChanged();
    void failedClipChanged();
    void saveStatusChanged();
    void draftStepChanged();
    void draftCaptionFailedChanged();
    void aiWritingChanged();
    void refreshingChanged();
    void switchingTemplateChanged();
    void personaChanged();
    void hookIdeasChanged();
    void voicesChanged();
    void voiceBusyChanged();
    void voiceProgressChanged();
    void voiceFailedChanged();
    void auditioningChanged();
    void aiMusicJobChanged();
    void previewingMusicChanged();
    void exportStateChanged();
    void focusFieldChanged();

protected:
    GvSessionHost *host() const { return m_host; }
    void notice(GvStr key, const QVariantList &args = {}, GvNoticeLevel level = GvNoticeLevel::info);

private:
    struct Life {
        bool closed = false;
    };
    using LifeRef = std::shared_ptr<Life>;
    LifeRef life() const { return m_life; }
    // Throws GvSessionClosed when the session closed during the wait before.
    static void alive(const LifeRef &life);

    void onInit();
    QCoro::Task<> load();
    QCoro::Task<> loadSteps(LifeRef life);
    void onChange(const GvChange &change);
    void schedule();
    void recompute();
    void dropStaleUndoToast();
    void flushDeferred();
    bool needsFlush() const;
    void setLoading(bool on);
    void setRev(int rev);
    void setPanel(std::optional<GePanel> panel);
    void setFailedClip(std::optional<QString> id, std::optional<ojson::Map> json);
    void setDraftStep(std::optional<GeDraftStep> step);
    void setExportState(std::optional<GeExportState> state);
    void setVoiceFailed(QStringList ids);
    void seek(qint64 ms);
    void pausePlayer();
    void validateSelection(const GvDoc &doc);
    QCoro::Task<std::optional<QList<MediaWallItem>>> pick(QStringList preselected);
    std::unique_ptr<GvOneShot> makeTimer() const;
    qint64 nowMs() const;
    // Races a task against a timer: none on time-out (the task goes on).
    template <typename T>
    QCoro::Task<std::optional<T>> bounded(QCoro::Task<T> task, qint64 ms);

    // Facts.
    QCoro::Task<std::shared_ptr<GvFacts>> factsForDoc(GvDoc doc);
    static int dropMissing(GvDoc &doc, const GvFacts &facts);
    void noticeCut(const GvLimitCut &cut, const GvDoc &kept);
    QCoro::Task<> ensureFacts(QStringList keys);
    QCoro::Task<> fetchFocal(std::shared_ptr<GvFacts> facts, QStringList keys, bool wait);
    QCoro::Task<> focalRun(LifeRef life, std::shared_ptr<GvFacts> facts, QStringList keys);
    std::optional<QString> markFailed(const QString &asset);

    // Voice.
    void kickVoice(qint64 delayMs = kVoiceDelayMs);
    void seedVoiceCache(const GvDoc &doc);
    QList<GvVoiceLine> freshCachedLines() const;
    QCoro::Task<> loadVoices();
    QCoro::Task<> synthRun(LifeRef life);

    // Loading.
    void applyStartChoices(GvDoc &doc, const GvFacts &facts);
    GvDraftMetaOf draftMeta(const GvDoc &doc) const;
    QCoro::Task<bool> offerResume();
    QCoro::Task<> runOneTap();

    // Export.
    bool clipCountOk();
    bool dropMissingClips(const QStringList &assets);
    QCoro::Task<std::optional<QByteArray>> coverFrameFor(GvDoc doc);
    static QString coverSigOf(const GvDoc &doc);

    // Clips and music.
    bool roomFor(int n);
    GvOpPtr musicOp(const GrowthMusic &entry) const;
    void setAiMusicJob(std::optional<GrowthMusicJob> job);
    void pollAiMusic(qint64 jobId, qint64 startedAt);
    QCoro::Task<> pollAiMusicOnce(qint64 jobId, qint64 startedAt);

    // Captions.
    void explainAi(const GrowthAiResult &reply);
    void setRefreshing(bool on);
    void setSwitchingTemplate(bool on);
    void setAiWriting(bool on);

    // Audio preview.
    QCoro::Task<> stopAudio();
    void stopAudioNow();
    QCoro::Task<> playAudio(QString url, std::function<void()> onEnd);
    void pollAudioEnd(std::shared_ptr<GvMediaEngine> engine, std::function<void()> onEnd);

    GvSessionHost *m_host;
    GvEditSessionDeps m_deps;
    QVariantMap m_args;
    LifeRef m_life = std::make_shared<Life>();
    bool m_started = false;

    qint64 m_catId = 0;
    bool m_catIdSet = false;
    QString m_catName;
    std::optional<qint64> m_projectId, m_draftId;
    std::optional<QStringList> m_startKeys;
    std::optional<QString> m_startTemplate, m_focusKey;
    QSet<QString> m_dropKeys;
    std::optional<QString> m_startCaptionSource, m_startPersona;
    std::optional<GrowthVoice> m_startVoice;
    std::optional<qint64> m_startMusicId;
    bool m_autoAi = false;

    bool m_loading = true;
    std::optional<QString> m_loadError;
    int m_rev = 0;
    std::unique_ptr<GvEditor> m_editor;
    std::shared_ptr<GvFacts> m_facts;
    std::unique_ptr<GvDraftStore> m_draftStore;
    std::unique_ptr<GvMediaCache> m_mediaCache;
    std::unique_ptr<GvFactsMediaSource> m_media;
    std::unique_ptr<GvPlayer> m_player;
    std::optional<int> m_changeSub;
    GvDoc m_compiledDoc;
    GvTimeline m_timeline;
    GvLayerPlan m_plan;
    GvTimelineModel m_model;
    bool m_recomputePending = false;
    std::optional<GeSel> m_sel;
    std::optional<GePanel> m_panel;
    int m_openJunction = 0;
    std::optional<QString> m_failedClip;
    std::optional<ojson::Map> m_failedClipJson;
    GvSaveStatus m_saveStatus = GvSaveStatus::saved;
    std::optional<GeDraftStep> m_draftStep;
    bool m_draftSkipped = false;
    bool m_draftCaptionFailed = false;
    bool m_aiWriting = false;
    bool m_refreshing = false;
    bool m_switchingTemplate = false;
    std::optional<QString> m_persona;
    QList<GrowthHook> m_hookIdeas;
    GrowthVoiceList m_voices;
    bool m_voiceBusy = false;
    std::pair<qint64, qint64> m_voiceProgress{0, 0};
    QStringList m_voiceFailed;
    std::optional<QString> m_auditioning;
    QHash<QString, GvVoiceLine> m_voiceCache;
    std::unique_ptr<GvOneShot> m_voiceTimer;
    bool m_voiceRerun = false;
    async::Shared<void> m_voiceRun;
    std::optional<GrowthMusicJob> m_aiMusicJob;
    std::unique_ptr<GvOneShot> m_aiMusicTimer;
    std::optional<qint64> m_previewingMusic;
    std::shared_ptr<GvMediaEngine> m_audio;
    std::unique_ptr<GvOneShot> m_audioPoll;
    std::optional<GeExportState> m_exportState;
    std::shared_ptr<CancelToken> m_exportCancel;
    // "直接导出" at the AI-caption question: not asked again in this session.
    bool m_aiGateSkipped = false;
    std::optional<QByteArray> m_coverFrame;
    std::optional<QString> m_coverFrameKey;
    QList<GvOpPtr> m_deferred;
    // What waits for the deferred operations to be applied (a notice that tells of one).
    QList<std::function<void()>> m_afterDeferred;
    bool m_leaving = false;
    std::optional<QString> m_focusField;
    GvNotice m_undoToast;
    std::optional<qint64> m_undoToastRev;
    QSet<QString> m_focalAsked;
    QMetaObject::Connection m_onFonts;
    std::optional<std::pair<qint64, std::optional<qint64>>> m_musicDrag;
    std::optional<QByteArray> m_externalCover;
    std::optional<QString> m_externalCoverSig;
};
