#pragma once
// The growth-video desk of one cat ("growthVideo"): one `GrowthEditor` over the
// draft the service proposes, one of four stage screens, the cat's generation
// task followed through the task center, and a desk session per view id so
// that a desk the stage dropped comes back where the user left it.
//
// Every awaited request checks afterwards that the desk still lives (a hidden
// desk stays alive on the stage). Draft loads carry a load number: the answer
// of an older load, or of a refresh sent before a newer load began, is
// dropped. A refresh whose answer arrives after the user changed something
// (revision or settings fingerprint moved) keeps the local settings and
// schedules one more. Generation, the sample and the AI captions each have
// their own in-flight flag, so a second press while one runs does nothing.
//
// The compose screen (`GvComposeView`) is kept while the stage stays compose and
// brought in line on every redraw, so its segment rows and a caption being typed
// survive; the other screens are built again. The style drawer is created when
// it opens and deleted when it closes, and gets new inputs on every redraw.

#include "desktop/app/media/media_save_spec.h"
#include "desktop/features/growth_video/desk/growth_sample_view.h"
#include "desktop/features/growth_video/desk/gv_drawer_host.h"
#include "shared/core/async/async.h"
#include "shared/domain/growth/growth_editor.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QTimer;
class GvComposeView;
class GrowthStyleDrawer;
struct MediaExportRequest;
struct GvRerenderTool;
struct GrowthAiResult;
struct GrowthGenerateResult;
class QVBoxLayout;
struct GrowthDeskSession;

// The refusal of every change for a read-only account.
extern const QString kGvReadOnly;

// The view's parameters, read once.
struct GvDeskParams {
    QString id;
    qint64 catId = 0;
    QString name;
    std::optional<QStringList> keys;
    std::optional<qint64> projectId;
    std::optional<QString> templateKey;
    QString from;

    static GvDeskParams of(const QJsonObject &params);
};

// What the finished card hands to the media wall's pieces; tests record them. Empty members
// call the media wall's own (`MediaExportFlow::open`, `saveMediaAs`, `showVideoPlayer`).
struct GvDeskLinks {
    std::function<QCoro::Task<bool>(QWidget *, MediaExportRequest)> exportToFolder;
    std::function<QCoro::Task<>(QWidget *, bool, MediaSaveSpec, QString)> saveAs;
    std::function<QCoro::Task<>(QWidget *, QString, QString, std::optional<MediaSaveSpec>)> play;
};

// What the action row under the compose screen shows; the row is built again only when it changes.
struct GvDeskActionsLook {
    bool ready = false;        // a sample is ready to look at
    bool running = false;      // a sample is being made
    bool limitReached = false; // no sample left today
    bool hasSegments = false;
    bool readOnly = false;
    bool justDone = false; // the marker dot of an unseen sample
    bool busy = false;     // a generation is being sent
    bool operator==(const GvDeskActionsLook &) const = default;
};

class GrowthVideoDesk : public QWidget {
    Q_OBJECT
    friend class GvComposeView;

public:
    static constexpr int kRefreshMs = 450;
    // The players of the drawer's sample view; the program's when empty (tests set their own).
    static inline GvSamplePlayerFactory samplePlayers;
    static inline GvDeskLinks links;

    GrowthVideoDesk(const QJsonObject &params, QWidget *parent = nullptr);
    ~GrowthVideoDesk() override;

    const GvDeskParams &params() const { return m_params; }
    GrowthEditor &editor() { return m_editor; }
    GvStage stage() const { return m_stage; }
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    const QString &catName() const { return m_catName; }
    const QString &origin() const { return m_origin; }
    int missingCount() const { return m_missingCount; }
    std::optional<qint64> projectId() const { return m_projectId; }
    const std::optional<GrowthTask> &task() const { return m_task; }
    const std::optional<GrowthProject> &project() const { return m_project; }
    const QList<GrowthProject> &works() const { return m_works; }
    qsizetype previewed() const { return m_previewed; }
    bool handoff() const { return m_handoff || m_restoredProject; }
    bool tickerRunning() const;
    bool refreshPending() const;
    const QString &notice() const { return m_notice; }
    // The screen on show: "noCat", "skeleton", "error", "compose", "handoff" or "result".
    QString screen() const { return m_screen; }

    // What the screens call after a change of the settings.
    void changed(bool refresh = false);
    void scheduleRefresh();
    async::Shared<void> refresh();
    // Waits until the service has seen the current settings.
    QCoro::Task<> settleDraft();

    // The style drawer, over a scrim, while the compose screen shows; the hook tab
    // previews the opening row.
    void openDrawer(GvDrawerTab tab);
    void closeDrawer();
    bool drawerOpen() const { return m_drawerOpen; }
    GvDrawerTab drawerTab() const { return m_drawerTab; }
    GvDrawerHost *drawerHost() const { return m_drawerHost; }
    // The drawer shows the five-second sample; showing it counts the sample as seen.
    bool drawerSampleView() const { return m_drawerSample; }
    void showSampleView(bool on);

    // The segment table's operations. `select` with `takeFocus` gives the desk the keyboard
    // focus; a removal toasts "已去掉第 N 段" with "撤销", which restores that removal even
    // after later ones, while Ctrl+Z restores only the last one, once.
    void select(qsizetype index, bool takeFocus = true);
    void setPreviewed(qsizetype index);
    void removeSegment(qsizetype index);
    void undoRemoval(std::optional<GvRemoval> removal = std::nullopt);
    const std::optional<GvRemoval> &lastRemoval() const { return m_lastRemoval; }
    void reorder(qsizetype oldIndex, qsizetype newIndex);
    void commitCaption(const QString &key, const QString &text);
    // Opening a segment, swapping its material, picking materials or music: each shows only
    // while something listens to its request.
    bool canEditSegments() const;
    void editSegment(int index);
    bool canSwap() const;
    void swapSegment(const QString &key);
    bool canPickMaterials() const;
    void pickMaterials();
    bool canPickMusic() const;
    void pickMusic();
    // What the pickers hand back.
    void applyPicked(const QStringList &keys, const QList<GvPickedItem> &items);
    void applySwap(const QString &key, const QString &picked);
    void applyMusic(std::optional<qint64> musicId);
    // Another wording of one caption for the segment dialog (only while an AI session exists):
    // the trimmed text, or none after a refusal, a failure or while another AI request runs.
    QCoro::Task<std::optional<QString>> reroll(QString key, QString text);
    // A work chosen in the works menu.
    void chooseWork(const GrowthProject &work);
    GvComposeView *composeView() const;
    GrowthStyleDrawer *styleDrawer() const;

    // Generation, sample and AI captions.
    bool busy() const { return m_busy; }
    bool sampling() const { return m_sampling; }
    bool aiBusy() const { return m_aiBusy; }
    QCoro::Task<> generate();
    QCoro::Task<> startSample();
    // The cat picker of a desk opened without a cat; the pick opens the desk of that cat.
    QCoro::Task<> pickCatToStart();
    QCoro::Task<> generateAi();
    QCoro::Task<> cancelGenerate();
    // The work's title: the project's own, else the cat's name and "的成长视频".
    QString title() const;

    // The segment dialog for one segment (`segmentEditRequested`); its patch is applied when it closes.
    QCoro::Task<> openSegmentDialog(int index);
    // The rewording of one caption the segment dialog offers while the editor holds an AI
    // session (the segment table sets it): (key, text now) → the new text or none.
    std::function<QCoro::Task<std::optional<QString>>(QString, QString)> rerollCaption;
    // Back to compose on that segment, then the material picker replaces its material
    // (`segmentSwapRequested`).
    QCoro::Task<> openSwapPicker(QString key);
    // The material picker over the whole arrangement (`materialsPickRequested`) and the music
    // picker over the draft's library (`musicPickRequested`); what they hand back is applied.
    QCoro::Task<> openMaterialsPicker();
    QCoro::Task<> openMusicPicker();
    // A work of the growth editor rendered again from its stored document.
    bool rerendering() const { return m_rerendering; }
    // What builds the re-render's tools; none: the live ones over the editor's services.
    static std::function<std::unique_ptr<GvRerenderTool>()> &rerenderTools();

Q_SIGNALS:
    // Enter on a segment row: the segment dialog's entry.
    void segmentEditRequested(int index);
    // The material picker: for the whole arrangement, or to replace one segment.
    void materialsPickRequested();
    void segmentSwapRequested(const QString &key);
    void musicPickRequested();
    void redrawn();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct LoadArgs {
        bool autoDraft = false;
        std::optional<GrowthConfig> config;
        QStringList keys;
        QString origin;
        std::optional<qint64> projectId;
        std::optional<QString> templateKey;
    };

    QCoro::Task<> _init();
    QCoro::Task<> _loadDraft(LoadArgs args);
    QCoro::Task<> _loadProject(std::optional<qint64> projectId, bool settle);
    QCoro::Task<> _restore(std::shared_ptr<GrowthDeskSession> session);
    QCoro::Task<> _doRefresh();
    QCoro::Task<> _taskEnded(GrowthTask task);
    QCoro::Task<> _loadWorks();
    void _saveSession();
    void _watch(const GrowthTask &task);
    void _startTicker();
    void _stopTicker();
    void _onCenterTask(const GrowthTask &task);
    void _onTask(const GrowthTask &update);
    void _taskGone();
    void _onSampleTask(const GrowthTask &update);
    void _focusFailed(const std::optional<GrowthTask> &task);
    void _refused(const GrowthGenerateResult &reply);
    void _aiRefused(const GrowthAiResult &reply);
    void redrawSoon();
    bool _typing() const;
    void _clampPreview();
    GrowthProject _projectFromTask(const GrowthTask &task) const;

    void redraw();
    QWidget *buildBody();
    QWidget *buildSkeleton();
    QWidget *buildCompose();
    QWidget *buildHandoff();
    QWidget *buildResult();
    GrowthStyleDrawer *buildDrawer();
    void syncDrawer();
    QWidget *buildDoneCard(QWidget *parent);
    QWidget *buildCoversRow(const GrowthProject &p, QWidget *parent);
    QWidget *buildDoneActions(const GrowthProject &p, QWidget *parent);
    MediaSaveSpec _videoSpec(const GrowthProject &p) const;
    QCoro::Task<> _exportToFolder(bool video);
    QCoro::Task<> _saveAs();
    QCoro::Task<> _play();
    void _copyText();
    QCoro::Task<> _addToAlbum();
    QCoro::Task<> _delete();
    // The followed work changed on the service (a generation taken, a cancel answered): the works
    // lists follow.
    void _tellWork() const;
    // Tells a change this desk made, without reading its own notice back.
    void _tell(const QString &kind, const QString &id, bool removed = false) const;
    // A write of this cat or of a work made in another view: the work on show and the works list
    // are read again; the work on show deleted elsewhere leaves the desk as its own deletion would.
    void _followChange(const QString &kind, const QString &id, bool removed);
    QCoro::Task<> _followProject();
    GvDeskActionsLook actionsLook() const;
    QWidget *buildActions(QWidget *parent);
    QWidget *buildGeneratingCard(QWidget *parent);
    QWidget *buildFailedCard(QWidget *parent);
    QWidget *backButton(QWidget *parent);
    void _openEditor(std::optional<QString> focusKey = std::nullopt);
    // Back from the result: into the editor in hand-off mode, else to compose with the arrangement as it was.
    void _leaveResult();
    QCoro::Task<> _dropFailedAndRegenerate(QString key);
    QCoro::Task<> _regenerate();
    QCoro::Task<bool> _rerenderV2(std::optional<QString> dropAsset);
    QWidget *buildProgressColumn();
    void updateProgress();

    GvDeskParams m_params;
    GrowthEditor m_editor;
    qint64 m_merchant = 0;
    bool m_started = false;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    QString m_catName;
    QString m_origin;
    int m_missingCount = 0;
    bool m_refreshing = false;
    QTimer *m_refreshTimer = nullptr;
    async::Shared<void> m_running;
    quint64 m_runningSerial = 0;
    quint64 m_loadSeq = 0;
    std::optional<qint64> m_projectId;
    std::optional<GrowthTask> m_task;
    std::optional<GrowthProject> m_project;
    GvStage m_stage = GvStage::compose;
    QTimer *m_ticker = nullptr;
    qsizetype m_previewed = 0;
    bool m_drawerOpen = false;
    GvDrawerTab m_drawerTab = GvDrawerTab::style;
    GvDrawerHost *m_drawerHost = nullptr;
    bool m_drawerSample = false;
    // What the drawer on show was built for: it is built again only when that changes.
    QPointer<GrowthStyleDrawer> m_drawer;
    QPointer<GvComposeView> m_compose;
    QTimer *m_redrawSoon = nullptr;
    bool m_albumBusy = false;
    mutable bool m_telling = false;
    std::optional<qint64> m_draftId;
    bool m_busy = false;
    bool m_sampling = false;
    bool m_aiBusy = false;
    bool m_rerendering = false;
    std::optional<GvRemoval> m_lastRemoval;
    QList<GrowthProject> m_works;
    bool m_handoff = false;
    bool m_restoredProject = false;
    QString m_notice;
    QString m_screen;
    QMetaObject::Connection m_updates;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    QPointer<QWidget> m_progress;
};

// The view builder registered under "growthVideo".
QWidget *growthVideoView(QWidget *context, const QJsonObject &params);
// Opens the desk of a cat's work: a new view id of the cat and the time.
void openGrowthVideo(qint64 catId, const QString &name, std::optional<qint64> projectId);
// True when the workbench shows the desk of that view id (or when there is no workbench).
bool gvSessionOnStage(const QString &viewId);
