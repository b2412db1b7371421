/*
 * Holds the state the workbench's views share: the shown view and its history, the stage's filter,
 * search and selection, the peek, the session with its rights, and the assistant, delegated to
 * `AgentChat`. Changes go mostly through `write`, which signals only real differences. Navigation
 * runs through `dispatch`, which asks the leave guard, closes the peek, extends the history and
 * resets the stage; anything meant for the new stage must be set after it. Login, logout and a
 * change of merchant go through `startOver` and then set a first view. Coroutines check a QPointer
 * before touching the controller again after a wait.
 */
#include "desktop/app/workbench/workbench_controller.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/assistant/agent_chat.h"
#include "desktop/app/workbench/session_hooks.h"
#include "shared/core/async/async.h"
#include "shared/core/config/test_mode.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/net/app_logger.h"
#include "shared/core/services/analytics.h"
#include "shared/core/storage/storage_service.h"
#include "shared/data/services/treatment/api_tx_repo.h"

#include <QHash>
#include <QPointer>
#include <QScopedValueRollback>
#include <exception>

namespace {
// The QPointer clears itself when the controller is destroyed, so `current` then gives null and
// the destructor has nothing to unregister.
QPointer<WorkbenchController> &registered()
{
    static QPointer<WorkbenchController> c;
    return c;
}

// One list for the whole process, not one per controller. Being created on first use, it can take
// entries before any controller exists.
QList<std::function<void()>> &shopCacheResets()
{
    static QList<std::function<void()>> resets;
    return resets;
}

ViewIntent overviewIntent()
{
    return ViewIntent{QStringLiteral("overview"), {}, ViewSource::rail};
}

// The view this computer's preference opens first ("默认启动视图").
ViewIntent startIntent()
{
    const QString view = Prefs::startView();
    return view.isEmpty() ? overviewIntent() : ViewIntent{view, {}, ViewSource::rail};
}

// The peek kind that previews records of a change notice's kind (empty: none does).
QString peekKindOfRecord(const QString &kind)
{
    // The values must equal the peek kinds of the view registry, or a deleted record would leave
    // its peek open.
    static const QHash<QString, QString> kinds{{RecordChanges::cat, QStringLiteral("cats")},
                                               {RecordChanges::order, QStringLiteral("orders")},
                                               {RecordChanges::customer, QStringLiteral("userList")},
                                               {RecordChanges::breedingPlan, QStringLiteral("breedingPlans")},
                                               {RecordChanges::goods, QStringLiteral("goods")}};
    return kinds.value(kind);
}

// A non-empty text value, or nothing.
std::optional<QString> nonEmptyText(const QJsonValue &v)
{
    // Only JSON strings count: a filter given as the number 3 is dropped, not turned into "3".
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    return std::nullopt;
}
} // namespace

WorkbenchController::WorkbenchController(QObject *parent) : QObject(parent)
{
    // In test mode `_bootstrap` takes the session as signed in without reading a token or asking
    // the backend.
    m_trustTestRunner = config::testMode();
    // The fields are set directly, without `write`: nothing can be connected to this object's
    // signals during its construction.
    m_intent = startIntent();
    m_agentPanelOn = Prefs::agentPanelOn();
    m_quickPrompts = Prefs::quickPrompts();
    m_companionOn = config::testMode() ? false : Prefs::companion();

    m_chat = new AgentChat(this);
    // The chat's signals are passed on as the controller's own, so views need to know only the
    // controller.
    connect(m_chat, &AgentChat::threadChanged, this, &WorkbenchController::threadChanged);
    connect(m_chat, &AgentChat::attachmentsChanged, this, &WorkbenchController::attachmentsChanged);
    connect(m_chat, &AgentChat::replyingChanged, this, &WorkbenchController::replyingChanged);
    connect(m_chat, &AgentChat::pendingToolChanged, this, &WorkbenchController::pendingToolChanged);
    connect(m_chat, &AgentChat::shareStageChanged, this, &WorkbenchController::shareStageChanged);
    connect(m_chat, &AgentChat::sessionIdChanged, this, &WorkbenchController::sessionIdChanged);
    connect(m_chat, &AgentChat::messageSent, this, &WorkbenchController::promptSent);
    // A record deleted while the peek shows it: the peek closes, so that nothing offers
    // to edit what is gone.
    connect(&RecordChanges::instance(), &RecordChanges::removed, this, [this](const QString &kind, const QString &id) {
        // The kind is compared as well as the id, because records of different kinds can have the
        // same id.
        if (m_peek && !id.isEmpty() && m_peek->itemId == id && m_peek->viewId == peekKindOfRecord(kind))
            closePeek();
    });
}

// As a QObject child the chat would otherwise be deleted only in the base destructor, when this
// class's own members are already gone.
WorkbenchController::~WorkbenchController()
{
    // Before the rest of the controller goes: a running turn stops with it.
    delete m_chat;
}

WorkbenchController *WorkbenchController::current()
{
    return registered().data();
}

void WorkbenchController::registerAsCurrent()
{
    // The latest controller to register becomes the current one.
    registered() = this;
    // The treatment tickets print the signed-in user's and the shop's names.
    ApiTxRepo::Wiring &tx = ApiTxRepo::wiring();
    // Both functions look up the current controller when they are called instead of capturing this
    // one, so they stay usable after it is destroyed and give nothing then.
    tx.ownerName = [] {
        const WorkbenchController *wb = WorkbenchController::current();
        return wb ? wb->userName() : std::nullopt;
    };
    tx.merchantName = [] {
        const WorkbenchController *wb = WorkbenchController::current();
        return wb ? wb->merchantName() : std::nullopt;
    };
    // The window that shows errors as toasts puts its own presenter in place;
    // until one does, errors go to the log.
    if (!errorPresenter)
        errorPresenter = [](const QString &text) { AppLogger::w(text); };
}

void WorkbenchController::onInit()
{
    // Usage reporting and the updater are started by the program's start,
    // before the window exists.
    if (!m_recorderInstalled) {
        // The flag keeps a second call from connecting twice, which would record each page view
        // twice.
        m_recorderInstalled = true;
        connect(this, &WorkbenchController::intentChanged, this, &WorkbenchController::recordPageView);
    }
    async::detach(_bootstrap());
}

// Sets a field and emits its signal only if the value differs. The field is already new when
// directly connected slots run, and they run inside this call. When a method writes several fields
// in a row, a slot of the first signal still sees the old values of the later ones, so the order
// of writes is part of each method's behaviour.
template <typename T>
void WorkbenchController::write(T &field, const T &value, void (WorkbenchController::*signal)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*signal)();
}

void WorkbenchController::recordPageView()
{
    Analytics::pageView(m_intent.viewId, moduleOf(m_intent.viewId),
                        navOrigin.value_or(QStringLiteral("rail")));
    // The origin holds for one navigation: left in place, the next click on the rail would be
    // recorded as "cross" or "back" too.
    navOrigin.reset();
}

QString WorkbenchController::currentModule() const
{
    return moduleOf(m_intent.viewId);
}

// --- navigation ---

void WorkbenchController::setIntent(const ViewIntent &intent)
{
    // Replaces only the shown view. History, peek and stage state are the caller's business;
    // `dispatch` handles them for ordinary navigation.
    write(m_intent, intent, &WorkbenchController::intentChanged);
}

void WorkbenchController::setHistory(const QList<ViewIntent> &history)
{
    write(m_history, history, &WorkbenchController::historyChanged);
}

void WorkbenchController::setPeek(const std::optional<PeekTarget> &peek)
{
    write(m_peek, peek, &WorkbenchController::peekChanged);
}

// There is room for one guard: a new one replaces the last, and a null owner switches guarding
// off.
void WorkbenchController::setLeaveGuard(QObject *owner, LeaveGuard guard)
{
    m_leaveGuardOwner = owner;
    m_leaveGuard = std::move(guard);
}

void WorkbenchController::setIdentityGuard(QObject *owner, IdentityGuard guard)
{
    m_identityGuardOwner = owner;
    m_identityGuard = std::move(guard);
}

// Gives true when the change of identity may go ahead, which is also the answer when no guard is
// set.
QCoro::Task<bool> WorkbenchController::settleBeforeIdentityChange()
{
    if (!m_identityGuardOwner || !m_identityGuard)
        co_return true;
    // The guard may go with its owner while it asks: run a copy.
    const IdentityGuard guard = m_identityGuard;
    QCoro::Task<bool> settling = guard();
    co_return co_await std::move(settling);
}

// True means the guard has taken over and the caller must return without navigating. The guard
// receives a function that repeats the whole navigation, to be called if leaving is allowed after
// all.
bool WorkbenchController::leavingHeld(const ViewIntent &next, std::function<void()> again)
{
    if (m_leaveLetGo || !m_leaveGuardOwner || !m_leaveGuard)
        return false;
    // The guard may call back much later, when the controller is gone.
    QPointer<WorkbenchController> self(this);
    return m_leaveGuard(next, [self, again = std::move(again)] {
        if (!self)
            return;
        // While `again` runs the guard is not asked: a held `dispatch` is repeated, passes
        // `leavingHeld` at once and completes. The rollback restores the flag on every way out,
        // exceptions included.
        const QScopedValueRollback<bool> letGo(self->m_leaveLetGo, true);
        again();
    });
}

void WorkbenchController::dispatch(const ViewIntent &intent)
{
    if (leavingHeld(intent, [this, intent] { dispatch(intent); }))
        return;
    // The peek closes even when the view stays the same.
    setPeek(std::nullopt);
    // A new intent for the same view takes the old one's place: no history entry is added, and
    // filter, search and selection stay. Going from one record to another within a view therefore
    // leaves no step to go back to.
    if (intent.viewId == m_intent.viewId) {
        setIntent(intent);
        return;
    }
    QList<ViewIntent> history = m_history;
    history.append(m_intent);
    // The oldest entries go first, so the most recent steps back are the ones kept.
    while (history.size() > kHistoryLimit)
        history.removeFirst();
    // The history is complete before the intent changes, so slots of `intentChanged` can rely on
    // it. The stage is reset only afterwards and still holds the old view's state while they run.
    setHistory(history);
    setIntent(intent);
    _resetStage();
}

void WorkbenchController::goBack()
{
    if (m_history.isEmpty())
        return;
    // The guard is told the view to return to. A repeat starts `goBack` afresh and reads the
    // history as it is then.
    if (leavingHeld(m_history.last(), [this] { goBack(); }))
        return;
    // Set only past the guard, so a step back that is held does not leave "back" behind for the
    // next page view.
    navOrigin = QStringLiteral("back");
    QList<ViewIntent> history = m_history;
    const ViewIntent previous = history.takeLast();
    setHistory(history);
    setIntent(previous);
    _resetStage();
}

// Clears what belongs to one view only. The reload counter is left alone, since only its changes
// carry meaning.
void WorkbenchController::_resetStage()
{
    write(m_stageFilter, QString(), &WorkbenchController::stageFilterChanged);
    write(m_stageSelection, std::optional<QString>(), &WorkbenchController::stageSelectionChanged);
    write(m_pendingPick, std::optional<QString>(), &WorkbenchController::pendingPickChanged);
    write(m_stageSelectionLabel, std::optional<QString>(), &WorkbenchController::stageSelectionLabelChanged);
    write(m_stageSearch, QString(), &WorkbenchController::stageSearchChanged);
}

void WorkbenchController::jumpStage(const QString &viewId, const std::optional<QString> &itemId,
                                    const JumpParams &params, ViewSource source)
{
    // "filter" and "search" are stage state and are taken out of the parameters; the others travel
    // with the intent. If a key comes twice, the later value counts.
    std::optional<QString> filter;
    std::optional<QString> search;
    JumpParams rest;
    for (const auto &[key, value] : params) {
        if (key == QLatin1String("filter"))
            filter = nonEmptyText(value);
        else if (key == QLatin1String("search"))
            search = nonEmptyText(value);
        else
            rest.append({key, value});
    }

    ViewParams copy;
    for (const auto &[key, value] : rest)
        copy.insert(key, value);
    // The record's id overrides an "id" given among the parameters.
    if (itemId) {
        copy.insert(QStringLiteral("id"), *itemId);
    } else if (!rest.isEmpty()) {
        // Without a record the id is made from the remaining parameters in their given order:
        // range "7d" and kind "cat" give "agent-range7d,kindcat". The same request thus yields the
        // same id.
        QStringList parts;
        for (const auto &[key, value] : rest)
            parts.append(key + json::textForm(value));
        copy.insert(QStringLiteral("id"), QString(QStringLiteral("agent-") + parts.join(u',')));
    }

    const ViewIntent next{viewId, copy, source};
    // The guard is asked here, not just in `dispatch`, so that a held jump is repeated as a whole.
    // A repeat of the dispatch alone would open the view without its filter, search and selection.
    if (leavingHeld(next, [this, viewId, itemId, params, source] { jumpStage(viewId, itemId, params, source); }))
        return;
    dispatch(next);
    // From here on the order matters: a dispatch to another view has just cleared these fields.
    if (filter)
        filterStage(*filter);
    // With no record given, the search text also becomes the pending pick. With one, the selection
    // below already says which record is meant.
    if (search) {
        setStageSearch(*search);
        if (!itemId)
            setPendingPick(search);
    }
    if (itemId)
        selectInStage(*itemId);
}

void WorkbenchController::selectInStage(const QString &id, const std::optional<QString> &label)
{
    // Compared before the write, which would make the two equal. A given label is stored; without
    // one, the old label survives only if the same record is selected again.
    const bool other = m_stageSelection != id;
    write(m_stageSelection, std::optional<QString>(id), &WorkbenchController::stageSelectionChanged);
    if (label)
        write(m_stageSelectionLabel, label, &WorkbenchController::stageSelectionLabelChanged);
    else if (other)
        dropLabel();
}

void WorkbenchController::setStageSelection(const std::optional<QString> &id)
{
    // Clearing the selection counts as a change too and takes the label with it.
    const bool other = m_stageSelection != id;
    write(m_stageSelection, id, &WorkbenchController::stageSelectionChanged);
    if (other)
        dropLabel();
}

void WorkbenchController::dropLabel()
{
    // The label names the record selected before: told to the assistant with the
    // new id it would name the wrong record.
    write(m_stageSelectionLabel, std::optional<QString>(), &WorkbenchController::stageSelectionLabelChanged);
}

QString WorkbenchController::filterStage(const QString &filter)
{
    write(m_stageFilter, filter, &WorkbenchController::stageFilterChanged);
    return filter;
}

qint64 WorkbenchController::reloadStage()
{
    // With the counter at 4 this sets 5 and returns 4. Listeners care only that it changed.
    const qint64 before = m_stageReload;
    write(m_stageReload, before + 1, &WorkbenchController::stageReloadChanged);
    return before;
}

void WorkbenchController::setPendingPick(const std::optional<QString> &name)
{
    write(m_pendingPick, name, &WorkbenchController::pendingPickChanged);
}

void WorkbenchController::setStageSearch(const QString &text)
{
    write(m_stageSearch, text, &WorkbenchController::stageSearchChanged);
}

// Puts a record's new title into the shown intent and into the history, so that going back shows
// it too. A blank title or an empty id changes nothing.
void WorkbenchController::retitleView(const QString &viewId, const QString &id, const QString &title)
{
    if (id.isEmpty() || text::trim(title).isEmpty())
        return;
    const auto retitle = [&](ViewIntent &intent) {
        // Ids are compared as text, since the parameter may be stored as a number or as a string.
        // An intent that already has the title is skipped, so no signal is sent for it.
        if (intent.viewId != viewId || json::textForm(intent.params.value(QStringLiteral("id"))) != id ||
            intent.params.value(QStringLiteral("title")) == QJsonValue(title))
            return false;
        intent.params.insert(QStringLiteral("title"), title);
        return true;
    };
    for (ViewIntent &past : m_history)
        retitle(past);
    // A separate signal, because `intentChanged` would record another page view for a mere change
    // of title.
    if (retitle(m_intent))
        Q_EMIT intentTitleChanged();
}

void WorkbenchController::openPeek(const QString &viewId, const QString &itemId,
                                   const std::optional<QString> &title)
{
    // A view that is not a peek kind opens on the stage instead, with the record selected but
    // without the title as its label.
    if (isPeekKind(viewId))
        setPeek(PeekTarget{viewId, itemId, title});
    else
        jumpStage(viewId, itemId);
}

void WorkbenchController::closePeek()
{
    setPeek(std::nullopt);
}

void WorkbenchController::promotePeek()
{
    if (!m_peek)
        return;
    // Copied first, because closing the peek empties the field it is read from.
    const PeekTarget target = *m_peek;
    setPeek(std::nullopt);
    jumpStage(target.viewId, target.itemId);
    // The record's title is the stage selection's label (the assistant's context).
    if (target.title && !target.title->isEmpty())
        selectInStage(target.itemId, target.title);
}

void WorkbenchController::toggleAgentPanel(std::optional<bool> on)
{
    // Without an argument the panel flips. The resulting state is also stored as the preference,
    // so it holds at the next start.
    const bool value = on.value_or(!m_agentPanelOn);
    write(m_agentPanelOn, value, &WorkbenchController::agentPanelOnChanged);
    Prefs::setAgentPanelOn(value);
}

void WorkbenchController::setCompanionOn(bool on)
{
    // Changes the running state only; unlike the assistant panel's switch, it does not write the
    // preference.
    write(m_companionOn, on, &WorkbenchController::companionOnChanged);
}

void WorkbenchController::setQuickPrompts(bool on)
{
    write(m_quickPrompts, on, &WorkbenchController::quickPromptsChanged);
}

// --- session ---

void WorkbenchController::setLoggedIn(bool on)
{
    write(m_loggedIn, on, &WorkbenchController::loggedInChanged);
}

void WorkbenchController::setOnboarding(int value)
{
    // `checkMerchantOnboarding` sets 0 for nothing to do, 1 for no merchant yet and 2 for a
    // merchant whose type is to be completed.
    write(m_onboarding, value, &WorkbenchController::onboardingChanged);
}

void WorkbenchController::bumpShopEpoch()
{
    // Widgets made by `shopEpochBuilder` rebuild their content on each step.
    write(m_shopEpoch, m_shopEpoch + 1, &WorkbenchController::shopEpochChanged);
}

// Decides at the start whether the stored session still holds. A missing token, a user that cannot
// be read and an exception all end as signed out.
QCoro::Task<> WorkbenchController::_bootstrap()
{
    QPointer<WorkbenchController> self(this);
    if (m_trustTestRunner) {
        setLoggedIn(true);
    } else {
        try {
            const std::optional<QString> token = StorageService::getToken();
            if (!token || token->isEmpty()) {
                setLoggedIn(false);
            } else {
                const std::optional<QJsonObject> user = co_await Backend::refreshCurrentUser();
                if (!self)
                    co_return;
                if (!user) {
                    setLoggedIn(false);
                } else {
                    // The rights are applied before `loggedInChanged` fires, so its listeners
                    // already see what this account may do.
                    _applyUser(*user);
                    setLoggedIn(true);
                    co_await refreshCurrentMerchantName();
                    if (!self)
                        co_return;
                    co_await checkMerchantOnboarding();
                    if (!self)
                        co_return;
                    // Recorded by hand: the first view was set in the constructor, without the
                    // `intentChanged` signal that normally records it.
                    Analytics::pageView(m_intent.viewId, moduleOf(m_intent.viewId), QStringLiteral("boot"));
                }
            }
        } catch (...) {
            // The exception may arrive after the controller is gone, and then there is no state
            // left to set.
            if (!self)
                co_return;
            AppLogger::w(QStringLiteral("session check failed: ") +
                         Backend::humanError(std::current_exception()));
            setLoggedIn(false);
        }
    }
    // Reached on success and on failure alike, so the booting state ends whatever the check found.
    if (self)
        write(m_booting, false, &WorkbenchController::bootingChanged);
}

// Wraps any kind of login: the caller gets the result only after the user, merchant name and
// onboarding state have been fetched. A failed attempt comes back unchanged and leaves the
// workbench as it was.
QCoro::Task<LoginResult> WorkbenchController::finishLogin(QCoro::Task<LoginResult> attempt, QString method)
{
    QPointer<WorkbenchController> self(this);
    LoginResult result = co_await std::move(attempt);
    if (result.success && self) {
        auto finishing = _afterLogin(std::move(method));
        co_await std::move(finishing);
    }
    co_return result;
}

QCoro::Task<LoginResult> WorkbenchController::doLogin(QString phone, QString password)
{
    return finishLogin(Backend::login(std::move(phone), std::move(password)), QStringLiteral("pwd"));
}

QCoro::Task<LoginResult> WorkbenchController::doCodeLogin(QString phone, QString code)
{
    return finishLogin(Backend::codeLogin(std::move(phone), std::move(code)), QStringLiteral("code"));
}

QCoro::Task<LoginResult> WorkbenchController::doQrLogin(QString accessToken, QString tokenType)
{
    return finishLogin(Backend::acceptIssuedToken(std::move(accessToken), std::move(tokenType)),
                       QStringLiteral("qr"));
}

QCoro::Task<> WorkbenchController::_afterLogin(QString method)
{
    QPointer<WorkbenchController> self(this);
    // The signed-in state is announced first; the old identity's data is then dropped before the
    // first wait, so nothing of it lingers while the user is fetched.
    setLoggedIn(true);
    _afterAuthReset();
    const std::optional<QJsonObject> user = co_await Backend::refreshCurrentUser();
    if (!self)
        co_return;
    if (user)
        _applyUser(*user);
    co_await refreshCurrentMerchantName();
    if (!self)
        co_return;
    co_await checkMerchantOnboarding();
    if (!self)
        co_return;
    Analytics::track(QStringLiteral("desk.login.success"), AnalyticsMeta{{QStringLiteral("method"), method}});
    Analytics::onLoggedIn();
    Analytics::pageView(m_intent.viewId, moduleOf(m_intent.viewId), QStringLiteral("boot"));
}

// Leaves the intent to the caller, as the first view differs between a login and the other cases.
// The leave guard is not asked on this path.
void WorkbenchController::startOver()
{
    // A record of the previous identity must not stay open in the drawer.
    setPeek(std::nullopt);
    setHistory({});
    _resetStage();
}

void WorkbenchController::_afterAuthReset()
{
    // The caches go before the epoch rises: a view that reloads on `authEpochChanged` must not be
    // served the previous account's data.
    _dropShopCaches();
    m_chat->clearThread();
    startOver();
    write(m_authEpoch, m_authEpoch + 1, &WorkbenchController::authEpochChanged);
    // A login opens the workbench: its first view is the one the preferences name.
    setIntent(startIntent());
}

void WorkbenchController::_applyUser(const QJsonObject &user)
{
    write(m_userName, std::optional<QString>(json::textOrEmpty(user.value(QStringLiteral("name")))),
          &WorkbenchController::userNameChanged);
    const QJsonValue role = user.value(QStringLiteral("role"));
    // A user without a role is treated as a "member", the role without edit rights.
    const QString roleText = json::isAbsent(role) ? QStringLiteral("member") : json::textForm(role);
    write(m_role, std::optional<QString>(roleText), &WorkbenchController::roleChanged);
    const QJsonValue canEdit = user.value(QStringLiteral("canEdit"));
    // An explicit boolean wins over the role. Role "admin" alone may edit; no role at all may not;
    // "member" with canEdit true may.
    write(m_canEdit, canEdit.isBool() ? canEdit.toBool() : roleText != QLatin1String("member"),
          &WorkbenchController::canEditChanged);
    const QJsonValue superAdmin = user.value(QStringLiteral("isSuperAdmin"));
    write(m_isSuperAdmin,
          superAdmin.isBool() ? superAdmin.toBool() : roleText == QLatin1String("super_admin"),
          &WorkbenchController::isSuperAdminChanged);
    // Keeps the backend's flag in step with the controller; `accountReadOnly` falls back on it
    // when no controller is registered.
    Backend::setReadOnly(!m_canEdit);
}

void WorkbenchController::logout()
{
    Analytics::track(QStringLiteral("desk.logout"));
    // The flush takes the token with it before the session is cleared below.
    async::detach(Analytics::flushNow());
    Backend::logout();
    setLoggedIn(false);
    write(m_userName, std::optional<QString>(), &WorkbenchController::userNameChanged);
    write(m_role, std::optional<QString>(), &WorkbenchController::roleChanged);
    // With nobody signed in, the rights return to editable, and the backend's flag with them. The
    // next account's rights come from `_applyUser`.
    write(m_canEdit, true, &WorkbenchController::canEditChanged);
    write(m_isSuperAdmin, false, &WorkbenchController::isSuperAdminChanged);
    Backend::setReadOnly(false);
    write(m_merchantName, std::optional<QString>(), &WorkbenchController::merchantNameChanged);
    setOnboarding(0);
    m_chat->clearThread();
    m_chat->forgetSession();
    startOver();
    setIntent(overviewIntent());
}

QCoro::Task<> WorkbenchController::switchTenant(qint64 merchantId, QString name)
{
    QPointer<WorkbenchController> self(this);
    Analytics::track(QStringLiteral("desk.tenant.switch"),
                     AnalyticsMeta{{QStringLiteral("via"), QStringLiteral("switch")}});
    // Awaited, unlike in `logout`, so that the flush has ended before the merchant changes.
    co_await Analytics::flushNow();
    // If the switch throws, the exception reaches the caller before the name, rights, caches or
    // view have been touched.
    auto switching = Backend::switchMerchant(merchantId);
    co_await std::move(switching);
    // Rights belong to the merchant: the previous one's must not carry over.
    const std::optional<QJsonObject> user = co_await Backend::refreshCurrentUser();
    if (!self)
        co_return;
    write(m_merchantName, std::optional<QString>(name), &WorkbenchController::merchantNameChanged);
    if (user) {
        _applyUser(*user);
    } else {
        // The new merchant's rights are unknown: read-only until the user is read again.
        write(m_canEdit, false, &WorkbenchController::canEditChanged);
        write(m_isSuperAdmin, false, &WorkbenchController::isSuperAdminChanged);
        Backend::setReadOnly(true);
    }
    _dropShopCaches();
    write(m_authEpoch, m_authEpoch + 1, &WorkbenchController::authEpochChanged);
    m_chat->forgetSession();
    startOver();
    setIntent(overviewIntent());
}

// For a merchant that was just created: resets the local state without asking the backend to
// switch, as `switchTenant` does. An empty name keeps the one shown.
void WorkbenchController::reloadForTenantChange(const std::optional<QString> &name)
{
    Analytics::track(QStringLiteral("desk.tenant.switch"),
                     AnalyticsMeta{{QStringLiteral("via"), QStringLiteral("created")}});
    async::detach(Analytics::flushNow());
    if (name && !name->isEmpty())
        write(m_merchantName, name, &WorkbenchController::merchantNameChanged);
    _dropShopCaches();
    write(m_authEpoch, m_authEpoch + 1, &WorkbenchController::authEpochChanged);
    m_chat->forgetSession();
    startOver();
    setIntent(overviewIntent());
}

void WorkbenchController::addShopCacheReset(std::function<void()> reset)
{
    // Entries are never removed, so whatever a reset captures must stay valid until the process
    // ends.
    shopCacheResets().append(std::move(reset));
}

void WorkbenchController::_dropShopCaches()
{
    // Runs in order of registration. A reset must not register another one, as that would change
    // the list during the loop.
    for (const auto &reset : shopCacheResets())
        reset();
}

QCoro::Task<> WorkbenchController::checkMerchantOnboarding()
{
    QPointer<WorkbenchController> self(this);
    int state = 0;
    try {
        const QJsonObject merchant = co_await Backend::getMerchant();
        if (Backend::merchantMissing(merchant))
            state = 1;
        else if (Backend::merchantNeedsTypeCompletion(merchant))
            state = 2;
    } catch (...) {
        // A failed request counts as nothing to do, so a network error does not send an
        // established shop into onboarding.
        state = 0;
    }
    if (self)
        setOnboarding(state);
}

void WorkbenchController::merchantRenamed(const QString &name)
{
    // Trimming is only for the test; the name is stored as given.
    if (!text::trim(name).isEmpty())
        write(m_merchantName, std::optional<QString>(name), &WorkbenchController::merchantNameChanged);
}

// Catches its own failures, so that `_bootstrap` and `_afterLogin` carry on without a name. An
// empty answer keeps the old one as well.
QCoro::Task<> WorkbenchController::refreshCurrentMerchantName()
{
    QPointer<WorkbenchController> self(this);
    try {
        auto fetching = Backend::obj(QStringLiteral("/api/admin/structure/current"));
        const QJsonObject current = co_await std::move(fetching);
        const QString name = json::textOrEmpty(current.value(QStringLiteral("mewstead_name")));
        if (self && !name.isEmpty())
            write(m_merchantName, std::optional<QString>(name), &WorkbenchController::merchantNameChanged);
    } catch (...) {
        // The name stays as it was.
    }
}

// --- assistant ---

const std::optional<qint64> &WorkbenchController::sessionId() const
{
    // The assistant's state lives in the chat; references returned here and below point into it
    // and end with the controller, which deletes it.
    return m_chat->sessionId();
}

const QList<ThreadItemPtr> &WorkbenchController::thread() const
{
    return m_chat->thread();
}

const QList<AgentAttachmentPtr> &WorkbenchController::attachments() const
{
    return m_chat->attachments();
}

bool WorkbenchController::replying() const
{
    return m_chat->replying();
}

const ToolTurnPtr &WorkbenchController::pendingTool() const
{
    return m_chat->pendingTool();
}

bool WorkbenchController::shareStage() const
{
    return m_chat->shareStage();
}

void WorkbenchController::setShareStage(bool on)
{
    m_chat->setShareStage(on);
}

void WorkbenchController::setReplying(bool on)
{
    m_chat->setReplying(on);
}

QCoro::Task<> WorkbenchController::send(QString text)
{
    // Hands the chat's task to the caller, who may await it or, like `askAgent`, detach it.
    return m_chat->send(std::move(text));
}

QCoro::Task<> WorkbenchController::retry(std::shared_ptr<ErrorTurn> turn)
{
    return m_chat->retry(std::move(turn));
}

void WorkbenchController::stop()
{
    m_chat->stop();
}

QCoro::Task<> WorkbenchController::decideTool(ToolTurnPtr turn, bool approved)
{
    return m_chat->decideTool(std::move(turn), approved);
}

void WorkbenchController::newChat()
{
    m_chat->newChat();
}

QCoro::Task<> WorkbenchController::openSession(qint64 id)
{
    return m_chat->openSession(id);
}

QCoro::Task<QList<QJsonObject>> WorkbenchController::loadSessions()
{
    return m_chat->loadSessions();
}

QCoro::Task<std::optional<QString>> WorkbenchController::addDroppedPaths(QList<QPair<QString, QString>> pairs)
{
    return m_chat->addDroppedPaths(std::move(pairs));
}

void WorkbenchController::removeAttachment(const AgentAttachmentPtr &attachment)
{
    m_chat->removeAttachment(attachment);
}

std::optional<QString> WorkbenchController::buildStageContext() const
{
    return m_chat->buildStageContext();
}

std::optional<QString> WorkbenchController::stageContextLabel() const
{
    return m_chat->stageContextLabel();
}

void WorkbenchController::notifyError(const QString &text)
{
    // Covers a controller that was never registered and so did not get the logging default.
    if (errorPresenter)
        errorPresenter(text);
    else
        AppLogger::w(text);
}

void WorkbenchController::presentGrowthTask(const GrowthTask &task)
{
    // Only announces the task; the controller keeps no copy, so a listener connected later does
    // not learn of it.
    Q_EMIT growthTaskFinished(task);
}
