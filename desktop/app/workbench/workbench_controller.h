#pragma once
// The one controller of the workbench, found through `current()` once the root
// view registers it. It holds the view on the stage with its back history, the
// state the stage's list shares with the rest of the program (selection,
// filter, search, reload counter), the peek, and the session: who is signed in,
// for which merchant, and with what rights.
//
// Every field has its own change signal, emitted only when the value really
// changes and in the order the operations write them: lists that follow the
// stage rely on seeing the reset of the stage after the new intent.

#include "desktop/app/assistant/agent_turns.h"
#include "desktop/app/workbench/view_intent.h"
#include "shared/domain/growth/growth_task.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

struct LoginResult;
class AgentChat;

using JumpParams = QList<std::pair<QString, QJsonValue>>;

class WorkbenchController : public QObject {
    Q_OBJECT
public:
    static constexpr int kHistoryLimit = 50;

    explicit WorkbenchController(QObject *parent = nullptr);
    ~WorkbenchController() override;

    static WorkbenchController *current();
    // Registers this controller as the process's one (the root view does it).
    void registerAsCurrent();
    // Called once after registering: the page-view recorder, then the session
    // check in the background.
    void onInit();

    // --- navigation ---
    const ViewIntent &intent() const { return m_intent; }
    const QList<ViewIntent> &history() const { return m_history; }
    const std::optional<PeekTarget> &peek() const { return m_peek; }
    const QString &stageFilter() const { return m_stageFilter; }
    const std::optional<QString> &stageSelection() const { return m_stageSelection; }
    const std::optional<QString> &stageSelectionLabel() const { return m_stageSelectionLabel; }
    const std::optional<QString> &pendingPick() const { return m_pendingPick; }
    const QString &stageSearch() const { return m_stageSearch; }
    qint64 stageReload() const { return m_stageReload; }
    bool agentPanelOn() const { return m_agentPanelOn; }
    bool quickPrompts() const { return m_quickPrompts; }
    bool companionOn() const { return m_companionOn; }
    bool canGoBack() const { return !m_history.isEmpty(); }
    QString currentModule() const;

    // What caused the next change of intent; read and cleared by the page-view recorder.
    std::optional<QString> navOrigin;

    // Asked before a navigation leaves the view on the stage for `next`: true holds the
    // navigation (the stage asks the merchant about unsaved work) and runs `leave` once they let
    // it go. The stage that owns it sets it; it goes with `owner`.
    using LeaveGuard = std::function<bool(const ViewIntent &next, std::function<void()> leave)>;
    void setLeaveGuard(QObject *owner, LeaveGuard guard);
    // Asked before the identity changes (a logout, another merchant, a cattery created): work a
    // view holds unsaved belongs to the merchant it was made under, so it is stored or dropped
    // first. True when the change may go on. The stage that owns it sets it; it goes with `owner`.
    using IdentityGuard = std::function<QCoro::Task<bool>()>;
    void setIdentityGuard(QObject *owner, IdentityGuard guard);
    // True at once without a guard.
    QCoro::Task<bool> settleBeforeIdentityChange();

    void dispatch(const ViewIntent &intent);
    void goBack();
    void _resetStage();
    // The assistant's jump: "filter" and "search" steer the stage's list; the
    // rest become the view's parameters. Without an item id, parameters give
    // the view an id of its own ("agent-" and the parameters, in their order).
    // The view's header says "由对话生成" only for the assistant's own jumps: the
    // palette and the to-do list jump with the source rail.
    void jumpStage(const QString &viewId, const std::optional<QString> &itemId = std::nullopt,
                   const JumpParams &params = {}, ViewSource source = ViewSource::agent);
    // A label names its own record: another id given without one leaves no label.
    void selectInStage(const QString &id, const std::optional<QString> &label = std::nullopt);
    // Sets the selection directly (automatic selections), without a label.
    void setStageSelection(const std::optional<QString> &id);
    QString filterStage(const QString &filter);
    qint64 reloadStage();
    void setPendingPick(const std::optional<QString> &name);
    void setStageSearch(const QString &text);
    // A view that knows its record by a newer name than the one it was opened with (a work
    // renamed): the current intent and the back history's intents of that view and record ("id")
    // take it as their "title", and the header says it. Nothing is navigated.
    void retitleView(const QString &viewId, const QString &id, const QString &title);
    void openPeek(const QString &viewId, const QString &itemId,
                  const std::optional<QString> &title = std::nullopt);
    void closePeek();
    void promotePeek();
    void toggleAgentPanel(std::optional<bool> on = std::nullopt);
    void setCompanionOn(bool on);
    // The quick prompts above the assistant's input (the caller stores the preference).
    void setQuickPrompts(bool on);

    // --- session ---
    bool loggedIn() const { return m_loggedIn; }
    bool booting() const { return m_booting; }
    qint64 authEpoch() const { return m_authEpoch; }
    qint64 shopEpoch() const { return m_shopEpoch; }
    const std::optional<QString> &merchantName() const { return m_merchantName; }
    const std::optional<QString> &userName() const { return m_userName; }
    const std::optional<QString> &role() const { return m_role; }
    bool canEdit() const { return m_canEdit; }
    bool isSuperAdmin() const { return m_isSuperAdmin; }
    int onboarding() const { return m_onboarding; }
    // The assistant session the conversation is stored under.
    const std::optional<qint64> &sessionId() const;

    // Under the toolkit's test runner the controller counts as signed in
    // without asking the service; session tests turn that off.
    void setTrustTestRunner(bool on) { m_trustTestRunner = on; }

    QCoro::Task<> _bootstrap();
    QCoro::Task<LoginResult> doLogin(QString phone, QString password);
    QCoro::Task<LoginResult> doCodeLogin(QString phone, QString code);
    QCoro::Task<LoginResult> doQrLogin(QString accessToken, QString tokenType);
    QCoro::Task<> _afterLogin(QString method);
    // Runs one login attempt and, when it succeeded, the steps every login shares.
    QCoro::Task<LoginResult> finishLogin(QCoro::Task<LoginResult> attempt, QString method);
    void _afterAuthReset();
    void _applyUser(const QJsonObject &user);
    void logout();
    // Throws what the switch throws, before anything changes.
    QCoro::Task<> switchTenant(qint64 merchantId, QString name);
    void reloadForTenantChange(const std::optional<QString> &name = std::nullopt);
    QCoro::Task<> checkMerchantOnboarding();
    QCoro::Task<> refreshCurrentMerchantName();
    // The profile of the current merchant was saved with this name (an empty one changes nothing).
    void merchantRenamed(const QString &name);
    void setLoggedIn(bool on);
    void setOnboarding(int value);
    void bumpShopEpoch();

    // Process-wide caches of the shop (goods, coupons) register their reset
    // here; they are dropped on every login and merchant change.
    static void addShopCacheReset(std::function<void()> reset);
    void _dropShopCaches();

    // --- assistant: the conversation itself is run by `chat()` ---
    AgentChat *chat() const { return m_chat; }
    const QList<ThreadItemPtr> &thread() const;
    const QList<AgentAttachmentPtr> &attachments() const;
    bool replying() const;
    const ToolTurnPtr &pendingTool() const;
    bool shareStage() const;
    void setShareStage(bool on);
    // Holds the one-turn guard without a turn (see AgentChat::setReplying).
    void setReplying(bool on);

    // The one way a message enters the conversation.
    QCoro::Task<> send(QString text);
    QCoro::Task<> retry(std::shared_ptr<ErrorTurn> turn);
    void stop();
    QCoro::Task<> decideTool(ToolTurnPtr turn, bool approved);
    void newChat();
    QCoro::Task<> openSession(qint64 id);
    QCoro::Task<QList<QJsonObject>> loadSessions();
    // Gives the notice to show, or nothing.
    QCoro::Task<std::optional<QString>> addDroppedPaths(QList<QPair<QString, QString>> pairs);
    void removeAttachment(const AgentAttachmentPtr &attachment);
    std::optional<QString> buildStageContext() const;
    std::optional<QString> stageContextLabel() const;

    // Shown by the shell's toast host once it exists; until then logged.
    std::function<void(const QString &)> errorPresenter;
    void notifyError(const QString &text);
    void presentGrowthTask(const GrowthTask &task);

Q_SIGNALS:
    void intentChanged();
    void intentTitleChanged(); // the current intent's "title" alone (`retitleView`)
    void historyChanged();
    void peekChanged();
    void stageFilterChanged();
    void stageSelectionChanged();
    void stageSelectionLabelChanged();
    void pendingPickChanged();
    void stageSearchChanged();
    void stageReloadChanged();
    void agentPanelOnChanged();
    void companionOnChanged();
    void quickPromptsChanged();

    void loggedInChanged();
    void bootingChanged();
    void authEpochChanged();
    void shopEpochChanged();
    void merchantNameChanged();
    void userNameChanged();
    void roleChanged();
    void canEditChanged();
    void isSuperAdminChanged();
    void onboardingChanged();
    void sessionIdChanged();
    void replyingChanged();
    void threadChanged();
    void attachmentsChanged();
    void pendingToolChanged();
    void shareStageChanged();

    // A message entered the conversation.
    void promptSent(const QString &prompt);
    void growthTaskFinished(const GrowthTask &task);

private:
    template <typename T> void write(T &field, const T &value, void (WorkbenchController::*signal)());
    // Whether the leave guard holds a navigation to `next`; `again` repeats it once let go.
    bool leavingHeld(const ViewIntent &next, std::function<void()> again);
    void setIntent(const ViewIntent &intent);
    void setHistory(const QList<ViewIntent> &history);
    void setPeek(const std::optional<PeekTarget> &peek);
    void dropLabel();
    void startOver();
    void recordPageView();

    ViewIntent m_intent;
    QList<ViewIntent> m_history;
    std::optional<PeekTarget> m_peek;
    QString m_stageFilter;
    std::optional<QString> m_stageSelection;
    std::optional<QString> m_stageSelectionLabel;
    std::optional<QString> m_pendingPick;
    QString m_stageSearch;
    qint64 m_stageReload = 0;
    bool m_agentPanelOn = true;
    bool m_quickPrompts = true;
    bool m_companionOn = true;

    bool m_loggedIn = false;
    bool m_booting = true;
    qint64 m_authEpoch = 0;
    qint64 m_shopEpoch = 0;
    std::optional<QString> m_merchantName;
    std::optional<QString> m_userName;
    std::optional<QString> m_role;
    bool m_canEdit = true;
    bool m_isSuperAdmin = false;
    int m_onboarding = 0;
    AgentChat *m_chat = nullptr;
    bool m_trustTestRunner = false;
    bool m_recorderInstalled = false;
    QPointer<QObject> m_leaveGuardOwner;
    LeaveGuard m_leaveGuard;
    QPointer<QObject> m_identityGuardOwner;
    IdentityGuard m_identityGuard;
    bool m_leaveLetGo = false;
};
