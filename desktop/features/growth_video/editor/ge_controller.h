#pragma once
// The controller of one open growth editor: the shared edit session extended
// with the desk's answers to its host questions (notices as toasts, the ask
// dialogs, the export confirmation, frame grabs, the hand-over after an
// accepted export, leaving) and the desk's own helpers (top-bar texts, a
// clip's one-line description, why a data sticker is unavailable, the lines
// of a template switch). It is no QObject child of the view: the view hands
// it out to every region, and deletes it after its closing save.
//
// Read-only accounts: fixed when the controller is built; such a controller
// has no draft store and no exporter, and refuses export, AI captions, AI
// music and rerolls with "只读账号,无编辑权限".

#include "shared/core/gv4/session/gv_edit_session.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>

class GeDeskServices;
class QWidget;

enum class GePickMode { many, replace, cover };

extern const QString kGeReadOnly;

class DeskGrowthEditorController : public GvEditSession, public GvSessionHost {
    Q_OBJECT
public:
    // The parts a controller is built from: the services (none in some tests), the
    // session's injected pieces beyond them, and the read-only flag.
    struct Parts {
        std::unique_ptr<GeDeskServices> services;
        GvEditSessionDeps deps;
        bool readOnly = false;
    };

    DeskGrowthEditorController(QVariantMap args, Parts parts);
    ~DeskGrowthEditorController() override;

    // A controller over the current merchant's services, read-only as the account is now.
    // `base` gives the preview engines, tickers and timers (empty: the program's).
    static DeskGrowthEditorController *forCurrentMerchant(QVariantMap args, GvEditSessionDeps base = {});
    // What the view builds controllers with; `forCurrentMerchant` unless a test sets its own.
    static inline std::function<DeskGrowthEditorController *(QVariantMap)> factory;
    static DeskGrowthEditorController *make(QVariantMap args);

    bool readOnly() const { return m_readOnly; }
    GrowthVideoV2ApiService *frameApi() const { return m_frameApi; }
    GeDeskServices *services() const { return m_services.get(); }
    // The desk's widget while it is mounted, else none; every dialog, toast and picker goes through it.
    std::function<QWidget *()> contextProvider;
    GePickMode pickMode() const { return m_pickMode; }
    // Set once `leave` ran; the desk then retires the controller.
    bool hasLeft() const { return m_left; }

    // Host hooks.
    GvNotice notify(const QString &message, const GvNoticeOptions &options = {}) override;
    QString text(GvStr key, const QVariantList &args = {}) override;
    QCoro::Task<std::optional<bool>> askResume() override;
    QCoro::Task<std::optional<QString>> askLeaveUnsaved() override;
    QCoro::Task<std::optional<QString>> askAiGate() override;
    QCoro::Task<std::optional<QString>> askExportConfirm() override;
    QCoro::Task<bool> confirmTemplate(QString templateName) override;
    QCoro::Task<std::optional<QString>> askVoiceFailed(qint64 count) override;
    QCoro::Task<std::optional<QByteArray>> defaultGrab(std::shared_ptr<const GvFacts> facts, QString asset,
                                                       qint64 ms) override;
    QCoro::Task<std::optional<QList<MediaWallItem>>> pickFromWall(QStringList preselected) override;
    // Whether `pickFromWall` can answer a pick; a control that picks from the wall shows only then
    // (a test's controller may say no).
    virtual bool picksFromWall() const { return true; }
    void onExportAccepted(const GrowthTask &task) override;
    void leave() override;

    // Guarded operations.
    QCoro::Task<> openExport() override;
    QCoro::Task<> startAiMusic(std::optional<QString> mood = std::nullopt) override;
    QCoro::Task<bool> generateAiCaptions(bool announce = true) override;
    QCoro::Task<std::optional<QString>> rerollLine(QString textId) override;

    // Operations of the panels.
    // Replace mode while the picker is open.
    QCoro::Task<> replaceClip();
    QCoro::Task<std::optional<QList<MediaWallItem>>> pickCoverMedia();
    // None: the junction follows the style again.
    void setTransitionOf(int clipIndex, const std::optional<GvTransition> &transition, bool live = false);
    void applyTransitionToAllFrom(int clipIndex);
    QStringList templateChanges(const QString &templateKey) const;
    std::optional<QString> stickerBlockedReason(const QString &kind) const;
    QString clipSub(const QString &clipId) const;
    QString title() const;
    QString subtitle() const;
    QString saveLabel() const;

    // The "[GrowthEditor]" log line of a failure, the address cut to scheme, host and path.
    static QString logSafe(const QString &text);

Q_SIGNALS:
    void left();

private:
    QWidget *ctx() const;
    // Notifies the refusal and answers true for a read-only account.
    bool blockedReadOnly();

    std::unique_ptr<GeDeskServices> m_services;
    GrowthVideoV2ApiService *m_frameApi = nullptr;
    bool m_readOnly = false;
    GePickMode m_pickMode = GePickMode::many;
    bool m_left = false;
};
