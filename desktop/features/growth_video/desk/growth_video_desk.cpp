/*
 * Runs one cat's growth video desk: it loads an arrangement from the service, lets it be edited,
 * follows the generating task and shows the outcome. `showEvent` starts `_init`, which restores a
 * saved session, opens a work or asks for a fresh draft; `redraw` then picks the screen from the
 * loading, error and stage fields. Edits go to `m_editor`, redraw at once and reach the service
 * through a delayed `refresh`. Coroutines hold a `QPointer` to the desk and compare `m_loadSeq`,
 * so late answers cannot overwrite newer state. Task updates arrive from the task center, and
 * `_saveSession` keeps the state for the next opening.
 */
#include "desktop/features/growth_video/desk/growth_video_desk.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/growth/growth_task_center.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/features/growth_video/desk/growth_sample_view.h"
#include "desktop/features/growth_video/desk/gv_compose.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/features/growth_video/desk/gv_style_drawer.h"
#include "desktop/kit/base/retire.h"
#include "desktop/features/media_wall/media_wall_area.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/rilo.h"
#include "desktop/theme/at.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/http_types.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/domain/growth/gv_desk_text.h"
#include "shared/domain/growth/gv_desk_rules.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>


namespace {

// Shared by `openGrowthVideo` and `gvSessionOnStage`: if the two used different ids, the desk
// would never count as being on stage.
const QString kViewId = QStringLiteral("growthVideo");

// The whole text has to be a decimal number that fits 64 bits. "12" gives 12, while an empty text,
// "12a" or an overflowing number gives no value rather than 0.
std::optional<qint64> parseInteger(const QString &s)
{
    bool ok = false;
    const qint64 n = s.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// An absent key and a JSON null both come back as an empty text. Other values are turned into
// text, so an id may be given as a number or as a string and still reach `parseInteger`.
QString textOfParam(const QJsonObject &params, const QString &key)
{
    const QJsonValue v = params.value(key);
    return v.isUndefined() || v.isNull() ? QString() : json::textForm(v);
}

QString missingText(qsizetype n)
{
    return QStringLiteral("有 ") + QString::number(n) + QStringLiteral(" 段素材已经不在了(可能被删除),已从编排里去掉");
}

// Turns a caught exception into the text of the error screen. Only a 404 has its own wording;
// another transport status leaves the handler without returning and, like every other exception,
// ends at the general wording below.
QString loadErrorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &t) {
        if (t.status() == 404)
            return QStringLiteral("这条成长视频找不到了,可能已经删掉");
    } catch (...) {
    }
    return Backend::humanError(error);
}

// The way back from what `_saveSession` writes. A field added to the memo has to be carried in
// both places or it is lost on reopening; note that `musicChosen` in the session is `musicTouched`
// in the memo.
GrowthEditor::Memo memoOf(const GrowthDeskSession &s)
{
    GrowthEditor::Memo m;
    m.config = s.config;
    m.musicTouched = s.musicChosen;
    m.lastHook = s.lastHook;
    m.aiSession = s.aiSession;
    m.aiLanguage = s.aiLanguage;
    m.aiHooks = s.aiHooks;
    m.personaKey = s.personaKey;
    return m;
}

} // namespace

const QString kGvReadOnly = QStringLiteral("只读账号,无编辑权限");

GvDeskParams GvDeskParams::of(const QJsonObject &params)
{
    GvDeskParams p;
    p.id = textOfParam(params, QStringLiteral("id"));
    // Without a readable `catId` the cat is taken from the view id, which `openGrowthVideo` builds
    // as cat, '@', time: "42@1700000000000" gives 42. If neither can be read the result is 0,
    // which the desk treats as having no cat.
    p.catId = parseInteger(textOfParam(params, QStringLiteral("catId")))
                  .value_or(parseInteger(p.id.section(u'@', 0, 0)).value_or(0));
    p.name = textOfParam(params, QStringLiteral("name"));
    const QJsonValue keys = params.value(QStringLiteral("keys"));
    // `keys` stays unset unless an array was given, so an absent list and an empty one differ
    // here; `_init` later treats both as empty.
    if (keys.isArray()) {
        QStringList list;
        for (const QJsonValue &k : keys.toArray())
            list.append(k.isString() ? k.toString() : json::textForm(k));
        p.keys = list;
    }
    p.projectId = parseInteger(textOfParam(params, QStringLiteral("projectId")));
    const QJsonValue t = params.value(QStringLiteral("template"));
    // Left unset when absent or null, so that the draft request carries no template instead of an
    // empty name.
    if (!t.isUndefined() && !t.isNull())
        p.templateKey = json::textForm(t);
    p.from = textOfParam(params, QStringLiteral("from"));
    return p;
}

GrowthVideoDesk::GrowthVideoDesk(const QJsonObject &params, QWidget *parent)
    : QWidget(parent), m_params(GvDeskParams::of(params))
{
    setObjectName(QStringLiteral("growthVideoDesk"));
    setFocusPolicy(Qt::StrongFocus);
    m_catName = m_params.name;
    // Taken from the opening params and not from `m_projectId`, which `_taskGone` and a fresh
    // draft clear later. The desk therefore keeps its mode even after its work is deleted.
    m_handoff = m_params.projectId.has_value();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Single shot, and started again by each `scheduleRefresh`, so it fires once after the last of
    // a run of edits.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { refresh(); });
    // With an interval of 0 it fires on the next turn of the event loop, so several `redrawSoon`
    // calls within one turn end in a single redraw.
    m_redrawSoon = new QTimer(this);
    m_redrawSoon->setSingleShot(true);
    m_redrawSoon->setInterval(0);
    connect(m_redrawSoon, &QTimer::timeout, this, [this] { redraw(); });
    m_drawerHost = new GvDrawerHost(this);
    m_drawerHost->onScrimClicked = [this] { closeDrawer(); };
    // The dialog and pickers the compose screen asks for; the dialog rewords a caption through
    // the desk while the editor holds an AI session.
    connect(this, &GrowthVideoDesk::segmentEditRequested, this, [this](int index) { async::detach(openSegmentDialog(index)); });
    connect(this, &GrowthVideoDesk::segmentSwapRequested, this, [this](const QString &key) { async::detach(openSwapPicker(key)); });
    connect(this, &GrowthVideoDesk::materialsPickRequested, this, [this] { async::detach(openMaterialsPicker()); });
    connect(this, &GrowthVideoDesk::musicPickRequested, this, [this] { async::detach(openMusicPicker()); });
    rerollCaption = [this](QString key, QString text) { return reroll(std::move(key), std::move(text)); };
    // The finished work shows whether it is in the cat's video album, and the works menu lists the
    // cat's works: writes of either made elsewhere (the dossier's album, the media wall, the works
    // list, the editor) are followed.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &) { _followChange(kind, id, false); });
    connect(&RecordChanges::instance(), &RecordChanges::removed, this,
            [this](const QString &kind, const QString &id) { _followChange(kind, id, true); });
    // Gives the desk a body straight away; the first requests wait for `showEvent`.
    redraw();
}

GrowthVideoDesk::~GrowthVideoDesk()
{
    // Goes first, so that no task update can reach the desk while the rest of this teardown runs.
    disconnect(m_updates);
    // A sample is followed only while its desk lives; a generation stays followed.
    if (m_editor.sampleTask && m_editor.sampleTask->isActive())
        GrowthTaskCenter::instance().unwatch(m_editor.sampleTask->id);
    // Has to run here, while the editor and the other members still exist. Changes that were never
    // sent to the service are kept this way too.
    _saveSession();
    m_refreshTimer->stop();
    _stopTicker();
}

void GrowthVideoDesk::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // On stage the desk takes the keys (the rows' arrows, Delete, Enter), unless one of its own
    // fields already has them: the rail item or list row that opened it keeps none.
    QWidget *focus = QApplication::focusWidget();
    if (focus != this && !isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
    // A desk can be hidden and shown many times, but the subscription and the first load must
    // happen once. Only the focus handling above runs on each showing.
    if (m_started)
        return;
    m_started = true;
    GrowthTaskCenter &center = GrowthTaskCenter::instance();
    // Remembered so that `_saveSession` can tell whether the account changed while the desk was
    // open.
    m_merchant = center.currentAccount ? center.currentAccount() : 0;
    m_updates = connect(&center, &GrowthTaskCenter::updated, this, [this](const GrowthTask &t) { _onCenterTask(t); });
    // One turn later, so that the skeleton is drawn before the requests start.
    QTimer::singleShot(0, this, [this] { async::detach(_init()); });
}

bool GrowthVideoDesk::tickerRunning() const
{
    return m_ticker && m_ticker->isActive();
}

bool GrowthVideoDesk::refreshPending() const
{
    return m_refreshTimer->isActive();
}

// --- loading ------------------------------------------------------------------

QCoro::Task<> GrowthVideoDesk::_init()
{
    // The desk can be deleted during any wait below. After each `co_await` this pointer is checked
    // before a member is touched, and the other coroutines here do the same.
    QPointer<GrowthVideoDesk> self(this);
    // Nothing can be asked for without a cat. Loading is ended by hand so that the desk does not
    // count as busy; `buildBody` shows the screen that asks for a cat.
    if (m_params.catId <= 0) {
        m_loading = false;
        redraw();
        co_return;
    }
    std::shared_ptr<GrowthDeskSession> session = GrowthTaskCenter::instance().findSession(m_params.id, m_params.catId);
    // A saved session goes before the opening params, so coming back to a view finds the
    // arrangement as it was left. A session with neither settings nor a project has nothing to
    // restore and is passed over.
    if (session && (session->config || session->projectId)) {
        co_await _restore(session);
    } else if (m_params.projectId) {
        m_projectId = m_params.projectId;
        LoadArgs args;
        args.projectId = m_projectId;
        co_await _loadDraft(std::move(args));
        if (!self)
            co_return;
        // The work is read after the draft and only if that succeeded; otherwise the error screen
        // is already up. Passing true lets the work decide the stage, so a finished one opens on
        // its result.
        if (!m_loadError) {
            const std::optional<qint64> id = m_projectId;
            co_await _loadProject(id, true);
        }
    } else {
        LoadArgs args;
        args.keys = m_params.keys.value_or(QStringList{});
        args.templateKey = m_params.templateKey;
        co_await _loadDraft(std::move(args));
    }
    if (!self)
        co_return;
    co_await _loadWorks();
}

// Asks the service for an arrangement and hands it to the editor. `args` holds either saved
// settings, a project, picked keys or the wish for a fresh start. A failure ends in `m_loadError`,
// and a draft already in the editor is left in place.
QCoro::Task<> GrowthVideoDesk::_loadDraft(LoadArgs args)
{
    QPointer<GrowthVideoDesk> self(this);
    // Each load takes the next number and owns the desk while it is the highest. If load 3 answers
    // after load 4 began, 3 no longer equals `m_loadSeq` and its answer is dropped.
    const quint64 seq = ++m_loadSeq;
    // A fresh start lets go of the work, its task and the edited settings before asking. The
    // request below then stays empty, which leaves the choice of material to the service.
    if (args.autoDraft) {
        m_projectId.reset();
        m_project.reset();
        m_task.reset();
        m_stage = GvStage::compose;
        _stopTicker();
        m_editor.reset();
    }
    m_loading = true;
    m_loadError.reset();
    redraw();

    GrowthVideoApiService::DraftArgs ask;
    if (!args.autoDraft) {
        ask.templateName = args.templateKey;
        ask.projectId = args.projectId;
        ask.config = args.config;
        // Saved settings take the place of the key list; the keys go along only when there are no
        // settings.
        if (!args.config)
            ask.keys = args.keys;
    }
    const bool keysGiven = !ask.keys.isEmpty();
    const qint64 catId = m_params.catId;
    // Kept aside instead of being handled in the `catch`, so that the check for a newer load comes
    // first for failures as well. Otherwise an outdated error could cover a newer draft.
    std::exception_ptr failure;
    std::optional<GrowthDraft> reply;
    try {
        GrowthDraft draft = co_await Backend::growth()->draft(catId, ask);
        reply = std::move(draft);
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer load owns the desk now: this answer is dropped.
    if (!self || seq != m_loadSeq)
        co_return;
    if (failure) {
        m_loading = false;
        m_loadError = loadErrorText(failure);
        redraw();
        co_return;
    }
    m_editor.adopt(*reply);
    if (!reply->catName.isEmpty())
        m_catName = reply->catName;
    // An origin carried over from a session wins. Otherwise a draft picked as "given" is told
    // apart by the opening: `from` "make" gives "make" and anything else gives "wall". Any other
    // value of `picked` is kept as it is.
    if (!args.origin.isEmpty())
        m_origin = args.origin;
    else if (reply->picked == u"given")
        m_origin = m_params.from == u"make" ? QStringLiteral("make") : QStringLiteral("wall");
    else
        m_origin = reply->picked;
    // Lost materials are reported in one of two ways. If the request named keys the number is kept
    // in `m_missingCount`; if not, a toast further down tells it once.
    m_missingCount = keysGiven ? int(reply->missing.size()) : 0;
    m_previewed = m_editor.config.segments.isEmpty() ? 0 : m_editor.previewIndex();
    m_loading = false;
    redraw();
    // Placed after the origin and the editor are set, since it writes both into the session.
    _saveSession();
    if (!keysGiven && !reply->missing.isEmpty())
        toast(this, missingText(reply->missing.size()));
}

GrowthProject GrowthVideoDesk::_projectFromTask(const GrowthTask &task) const
{
    GrowthProject p;
    p.id = m_projectId.value_or(task.projectId.value_or(0));
    p.catId = m_params.catId;
    p.catName = m_catName;
    if (m_editor.config.hook)
        p.hook = m_editor.config.hook->text();
    p.ratio = m_editor.config.ratio;
    p.status = QStringLiteral("done");
    p.url = task.resultUrl;
    p.coverUrl = task.coverUrl;
    p.coverXhsUrl = task.coverXhsUrl;
    p.duration = task.duration;
    p.decisions = task.decisions;
    return p;
}

// Reads the work and fits the stage to it. With `settle` the stage follows whatever the work says;
// without it only a running task moves the stage, so a user who went back to the arrangement stays
// there although the work is finished.
QCoro::Task<> GrowthVideoDesk::_loadProject(std::optional<qint64> projectId, bool settle)
{
    if (!projectId)
        co_return;
    QPointer<GrowthVideoDesk> self(this);
    std::optional<GrowthProject> reply;
    try {
        GrowthProject p = co_await Backend::growth()->project(*projectId);
        reply = std::move(p);
    } catch (...) {
    }
    if (!self)
        co_return;
    if (!reply) {
        // Without an answer the result can still be shown if the known task is done. In the other
        // cases the stage stays as it was and no error is raised.
        if (settle && m_task && m_task->isDone()) {
            m_project = _projectFromTask(*m_task);
            m_stage = GvStage::done;
            redraw();
        }
        co_return;
    }
    m_project = reply;
    // A running task counts more than `settle`: the desk goes to the progress screen in both
    // cases.
    const bool active = reply->task && reply->task->isActive();
    if (active) {
        m_task = reply->task;
        m_stage = GvStage::generating;
    } else if (settle) {
        if (reply->task)
            m_task = reply->task;
        m_stage = gvStageOf(m_task, m_project);
    }
    redraw();
    if (active) {
        // Reached only when the reply brought an active task, so `m_task` is set. Watching it
        // brings its updates to `_onCenterTask`, which is what ends the progress screen.
        _watch(*m_task);
        _startTicker();
    } else if (settle && m_stage == GvStage::failed) {
        _focusFailed(m_task);
    }
    _saveSession();
}

QCoro::Task<> GrowthVideoDesk::_restore(std::shared_ptr<GrowthDeskSession> session)
{
    QPointer<GrowthVideoDesk> self(this);
    m_projectId = session->projectId;
    // Recorded here because `m_projectId` alone does not tell whether it came from a session or
    // from the opening params.
    if (m_projectId)
        m_restoredProject = true;
    if (!session->catName.isEmpty())
        m_catName = session->catName;
    // Comes before the load: `_loadDraft` without `autoDraft` does not reset the editor, so the AI
    // session, hooks and music choice are in place when the reply is adopted.
    m_editor.restoreFrom(memoOf(*session));
    if (session->taskId) {
        const std::optional<GrowthTask> known = GrowthTaskCenter::instance().latest(*session->taskId);
        // A task known to be gone is not taken up again. With no task set, the later steps rely on
        // the work alone.
        if (known && !known->isGone())
            m_task = known;
    }
    // Read before the load, because `_loadDraft` ends in `_saveSession`, which writes the desk's
    // present stage to the session of this view.
    const QString stageName = session->stage;
    LoadArgs args;
    args.config = session->config;
    args.projectId = m_projectId;
    args.origin = session->origin;
    co_await _loadDraft(std::move(args));
    if (!self || m_loadError)
        co_return;
    if (m_projectId) {
        const std::optional<qint64> id = m_projectId;
        // A session left on "compose" passes false, so a finished work does not pull the user away
        // from the arrangement; one left on "generating", "done" or "failed" passes true.
        co_await _loadProject(id, stageName != u"compose");
        if (!self)
            co_return;
    }
    // Covers the case where the work gave no stage, for instance because there is no project id or
    // it could not be read, while the task center still knows the task as running. Without this
    // the desk would show the arrangement and follow no progress.
    if (m_stage == GvStage::compose && stageName == u"generating" && m_task && m_task->isActive()) {
        m_stage = GvStage::generating;
        redraw();
        _watch(*m_task);
        _startTicker();
    }
}

// Writes the desk's state to the session found by view id and cat. Nothing is written before a
// draft has arrived, since an empty editor would otherwise replace the settings saved by an
// earlier desk.
void GrowthVideoDesk::_saveSession()
{
    GrowthTaskCenter &center = GrowthTaskCenter::instance();
    if (m_params.id.isEmpty() || m_params.catId <= 0 || !m_editor.draft)
        return;
    // After a switch of merchant nothing is written.
    if ((center.currentAccount ? center.currentAccount() : 0) != m_merchant)
        return;
    std::shared_ptr<GrowthDeskSession> s = center.sessionFor(m_params.id, m_params.catId);
    s->catName = m_catName;
    s->origin = m_origin;
    s->projectId = m_projectId;
    s->taskId = m_task ? std::optional<qint64>(m_task->id) : std::nullopt;
    s->stage = gvStageName(m_stage);
    GrowthEditor::Memo memo;
    m_editor.saveTo(memo);
    s->config = memo.config;
    s->musicChosen = memo.musicTouched;
    s->lastHook = memo.lastHook;
    s->aiSession = memo.aiSession;
    s->aiLanguage = memo.aiLanguage;
    s->aiHooks = memo.aiHooks;
    s->personaKey = memo.personaKey;
}

// Refills the list behind the works menu. It is separate from `m_loadSeq`: the list depends on the
// cat alone and stays right whichever draft is on show.
QCoro::Task<> GrowthVideoDesk::_loadWorks()
{
    if (m_params.catId <= 0)
        co_return;
    QPointer<GrowthVideoDesk> self(this);
    const qint64 catId = m_params.catId;
    try {
        QList<GrowthProject> list = co_await Backend::growth()->listForCat(catId);
        if (!self)
            co_return;
        m_works = list;
        redraw();
    } catch (...) {
        // The old list stays.
    }
}

// Follows writes made elsewhere. A change of the cat can touch both the shown work and the list,
// so both are read again; a change of some other work only affects the list.
void GrowthVideoDesk::_followChange(const QString &kind, const QString &id, bool removed)
{
    // `m_telling` mutes this handler while it is set. Before the first showing there is nothing
    // loaded that could be out of date.
    if (m_telling || !m_started || m_params.catId <= 0)
        return;
    const bool shown = m_projectId && id == QString::number(*m_projectId);
    if (kind == RecordChanges::cat) {
        if (id != QString::number(m_params.catId))
            return;
        async::detach(_followProject());
        async::detach(_loadWorks());
        return;
    }
    if (kind != RecordChanges::work)
        return;
    // Deleting the shown work is handled like a task that vanished. That path reloads the list by
    // itself, hence the early return.
    if (removed && shown) {
        _taskGone();
        return;
    }
    if (shown)
        async::detach(_followProject());
    async::detach(_loadWorks());
}

QCoro::Task<> GrowthVideoDesk::_followProject()
{
    if (!m_projectId || !m_project)
        co_return;
    QPointer<GrowthVideoDesk> self(this);
    const qint64 id = *m_projectId;
    // Read without counting up, unlike in `_loadDraft`: this quiet re-read must not make a running
    // load outdated, but has to give way to one that starts meanwhile.
    const quint64 seq = m_loadSeq;
    std::optional<GrowthProject> reply;
    try {
        GrowthProject p = co_await Backend::growth()->project(id);
        reply = std::move(p);
    } catch (...) {
        // The work as shown stays.
    }
    // A load, another work or a deletion since then owns the desk.
    if (!self || !reply || seq != m_loadSeq || m_projectId != id || !m_project)
        co_return;
    m_project = reply;
    redraw();
}

// --- refreshing ---------------------------------------------------------------

void GrowthVideoDesk::changed(bool refreshToo)
{
    // The screen shows the edit immediately, from the editor's own settings; the service's view of
    // it follows after the delay.
    redraw();
    if (refreshToo)
        scheduleRefresh();
}

// Starting a running timer sets it back to the full delay, so a burst of edits leads to one
// request, `kRefreshMs` after the last of them.
void GrowthVideoDesk::scheduleRefresh()
{
    m_refreshTimer->start(kRefreshMs);
}

namespace {

// Waits for the run whether it ends well or throws. `forget` uses the desk's members directly, so
// it is called only if the desk is still there.
QCoro::Task<> forgetWhenDone(QPointer<GrowthVideoDesk> desk, async::Shared<void> run, std::function<void()> forget)
{
    try {
        co_await run.wait();
    } catch (...) {
    }
    if (desk)
        forget();
}

} // namespace

// Sends the settings now and returns a handle that several callers can wait on. Callers may also
// ignore it, as most do here.
async::Shared<void> GrowthVideoDesk::refresh()
{
    // Tells overlapping runs apart. If run 4 ends after run 5 began, the serial is 5 and
    // `m_running` is left alone, so `settleDraft` can still wait for run 5.
    const quint64 serial = ++m_runningSerial;
    async::Shared<void> run(_doRefresh());
    m_running = run;
    QPointer<GrowthVideoDesk> self(this);
    async::detach(forgetWhenDone(self, run, [this, serial] {
        if (m_runningSerial == serial)
            m_running = {};
    }));
    return run;
}

// Lets a caller wait until the draft has caught up with the edits. The pending timer is checked
// first, because it stands for an edit newer than any request already under way; that edit is sent
// at once. With neither, it returns without waiting.
QCoro::Task<> GrowthVideoDesk::settleDraft()
{
    if (m_refreshTimer->isActive()) {
        async::Shared<void> run = refresh();
        co_await run.wait();
    } else if (m_running.isRunning()) {
        // Held as a copy, since `m_running` is cleared or replaced when runs end or begin during
        // the wait.
        async::Shared<void> run = m_running;
        co_await run.wait();
    }
}

QCoro::Task<> GrowthVideoDesk::_doRefresh()
{
    // A direct `refresh` takes the place of the delayed one, so the same settings are not sent
    // twice.
    m_refreshTimer->stop();
    if (m_params.catId <= 0 || !m_editor.draft)
        co_return;
    QPointer<GrowthVideoDesk> self(this);
    // Revision and fingerprint record what is being sent. Comparing both afterwards shows whether
    // the user went on editing during the request.
    const qint64 revision = m_editor.revision;
    const QString fingerprint = m_editor.config.fingerprint();
    const quint64 seq = m_loadSeq;
    m_refreshing = true;
    redraw();
    GrowthVideoApiService::DraftArgs ask;
    ask.config = m_editor.config;
    ask.projectId = m_projectId;
    const qint64 catId = m_params.catId;
    std::optional<GrowthDraft> reply;
    try {
        GrowthDraft draft = co_await Backend::growth()->draft(catId, ask);
        reply = std::move(draft);
    } catch (...) {
        // A failed refresh is silent: the model keeps its settings.
    }
    if (!self)
        co_return;
    // Sent before a newer load began: that load's answer stands.
    if (reply && seq == m_loadSeq) {
        // Tells the editor whether the reply matches its present settings. If a caption was
        // changed while the request ran, `same` is false: the toast about lost materials is held
        // back and another refresh is scheduled, until a reply fits the settings it was asked for.
        const bool same = revision == m_editor.revision && fingerprint == m_editor.config.fingerprint();
        m_editor.adopt(*reply, same);
        // The adopted reply may hold fewer segments than before, so the selection has to be
        // brought back into range before the redraw.
        _clampPreview();
        if (same && !reply->missing.isEmpty())
            toast(this, missingText(reply->missing.size()));
        if (!same)
            scheduleRefresh();
    }
    m_refreshing = false;
    redraw();
}

// Keeps the selection between -1 and the last segment, where -1 is the opening hook. Three
// segments allow -1 to 2; with none left the upper bound is -1 too, so the range never turns
// inside out.
void GrowthVideoDesk::_clampPreview()
{
    const qsizetype n = m_editor.config.segments.size();
    m_previewed = std::clamp<qsizetype>(m_previewed, -1, std::max<qsizetype>(-1, n - 1));
}

// --- tasks ----------------------------------------------------------------------

void GrowthVideoDesk::_watch(const GrowthTask &task)
{
    GrowthTaskCenter::instance().watch(task, m_params.catId, m_catName, m_params.id);
}

void GrowthVideoDesk::_startTicker()
{
    // Ends an earlier ticker first, so that calling this twice never leaves two timers running.
    _stopTicker();
    m_ticker = new QTimer(this);
    m_ticker->setInterval(1000);
    connect(m_ticker, &QTimer::timeout, this, [this] {
        if (m_stage == GvStage::generating)
            updateProgress();
    });
    m_ticker->start();
}

void GrowthVideoDesk::_stopTicker()
{
    if (!m_ticker)
        return;
    // Stopped now but deleted later, so it may be called from within the timer's own signal. The
    // pointer is cleared at once, which makes a second call do nothing.
    m_ticker->stop();
    m_ticker->deleteLater();
    m_ticker = nullptr;
}

// The center reports tasks of other desks too; only the two ids this desk follows, its generation
// and its sample, get past here.
void GrowthVideoDesk::_onCenterTask(const GrowthTask &task)
{
    if (m_task && task.id == m_task->id) {
        if (task.isGone())
            _taskGone();
        else
            _onTask(task);
    } else if (m_editor.sampleTask && task.id == m_editor.sampleTask->id) {
        _onSampleTask(task);
    }
}

void GrowthVideoDesk::_onTask(const GrowthTask &update)
{
    if (!m_task || m_task->id != update.id)
        return;
    // Read before `m_task` is replaced. The end is handled on the step from active to not active,
    // so a repeated final update redraws but does not run `_taskEnded` again.
    const bool wasActive = m_task->isActive();
    m_task = update;
    redraw();
    if (wasActive && !update.isActive())
        async::detach(_taskEnded(update));
}

// Takes the task by value, because the coroutine goes on after the caller's reference may have
// ended.
QCoro::Task<> GrowthVideoDesk::_taskEnded(GrowthTask task)
{
    QPointer<GrowthVideoDesk> self(this);
    _stopTicker();
    if (task.isDone()) {
        const std::optional<qint64> id = m_projectId ? m_projectId : task.projectId;
        co_await _loadProject(id, true);
        if (!self)
            co_return;
        // The task's word decides: even when the work could not be read, or had no id to read it
        // by, the desk leaves the progress screen.
        if (m_stage != GvStage::done) {
            m_stage = GvStage::done;
            redraw();
        }
    } else if (task.isCancelled()) {
        // A cancelled run goes back to the arrangement, except for a work handed over from the
        // editor, which has no arrangement screen here and shows the failed card instead.
        m_stage = handoff() ? GvStage::failed : GvStage::compose;
        redraw();
    } else {
        m_stage = GvStage::failed;
        redraw();
        _focusFailed(task);
    }
    _saveSession();
    refresh();
    co_await _loadWorks();
}

// Lets go of the deleted work but keeps the editor's settings, so the arrangement can be generated
// again.
void GrowthVideoDesk::_taskGone()
{
    _stopTicker();
    m_task.reset();
    m_project.reset();
    // Cleared so that later refreshes and saved sessions no longer name a work that does not
    // exist.
    m_projectId.reset();
    m_stage = GvStage::compose;
    m_editor.focusKey.reset();
    m_notice = QStringLiteral("这条成长视频已经删掉了");
    redraw();
    _saveSession();
    // The toast is for a user looking at this desk. In the background `m_notice` keeps the message
    // instead.
    if (gvSessionOnStage(m_params.id))
        toast(this, handoff() ? QStringLiteral("这条成长视频已经删掉了")
                              : QStringLiteral("这条成长视频已经删掉了,编排还在,可以重新生成"));
    async::detach(_loadWorks());
}

void GrowthVideoDesk::_onSampleTask(const GrowthTask &update)
{
    // A sample that finishes in front of the user is not marked as new.
    if (m_editor.sampleUpdated(update) && m_drawerOpen && m_drawerSample)
        m_editor.sampleJustDone = false;
    redraw();
    // A sample that ended without a result is followed by a new draft request, sent without the
    // usual delay.
    if (update.isFailed() || update.isCancelled() || update.isGone())
        refresh();
}

// Moves the selection to the segment that made the generation fail, if the editor can find it.
// When that segment's material no longer exists the result is `gone`, and the user is told that it
// was taken out.
void GrowthVideoDesk::_focusFailed(const std::optional<GrowthTask> &task)
{
    const GvFailFocus result = m_editor.focusFailed(task);
    if (const std::optional<qsizetype> i = m_editor.focusIndex()) {
        m_previewed = *i;
        redraw();
    }
    if (result == GvFailFocus::gone) {
        redraw();
        toast(this, QStringLiteral("失败的那一段素材已经不在了,已从编排里去掉"));
    }
}

// --- keys -----------------------------------------------------------------------

bool GrowthVideoDesk::_typing() const
{
    // Tells whether a field inside this desk has the focus. Delete, Enter and the arrows then
    // belong to the text being typed and must not act on the rows.
    QWidget *f = QApplication::focusWidget();
    if (!f || !isAncestorOf(f))
        return false;
    return qobject_cast<QLineEdit *>(f) || qobject_cast<QTextEdit *>(f) || qobject_cast<QPlainTextEdit *>(f) ||
           qobject_cast<QAbstractSpinBox *>(f);
}

void GrowthVideoDesk::removeSegment(qsizetype index)
{
    if (accountReadOnly()) {
        toast(this, kGvReadOnly, {.error = true});
        return;
    }
    // No value means that nothing was removed, so there is nothing to undo or to announce.
    std::optional<GvRemoval> removal = m_editor.removeAt(index);
    if (!removal)
        return;
    // The removal is kept twice: here for the undo key, which takes back the latest one, and as a
    // copy in the toast, whose button takes back exactly the removal it announces.
    m_lastRemoval = removal;
    _clampPreview();
    changed();
    scheduleRefresh();
    QPointer<GrowthVideoDesk> self(this);
    const GvRemoval kept = *removal;
    // The index counts from 0 and the message from 1: removing index 2 is announced as segment 3.
    toast(this, QStringLiteral("已去掉第 ") + QString::number(index + 1) + QStringLiteral(" 段"),
          {.actionLabel = QStringLiteral("撤销"), .duration = 5000, .onAction = [self, kept] {
               if (self)
                   self->undoRemoval(kept);
           }});
}

void GrowthVideoDesk::undoRemoval(std::optional<GvRemoval> given)
{
    // The toast passes its own removal; the undo key passes none and gets the last one.
    const std::optional<GvRemoval> removal = given ? given : m_lastRemoval;
    if (!removal)
        return;
    m_editor.undoRemove(*removal);
    // Forgets the last removal only if it is the one just undone. Undoing an older one from its
    // toast leaves the newer one within reach of the undo key.
    if (m_lastRemoval && m_lastRemoval->segment.key == removal->segment.key && m_lastRemoval->index == removal->index)
        m_lastRemoval.reset();
    const qsizetype n = m_editor.config.segments.size();
    // Selects the segment that came back. The lower bound is 0 and not -1 here, since a removal
    // never concerns the hook.
    m_previewed = std::clamp<qsizetype>(removal->index, 0, std::max<qsizetype>(0, n - 1));
    changed();
    scheduleRefresh();
}

void GrowthVideoDesk::select(qsizetype index, bool takeFocus)
{
    // Happens even when the selection stays the same, so a click on the selected row still gives
    // the desk the keys.
    if (takeFocus)
        setFocus(Qt::MouseFocusReason);
    if (index != m_previewed) {
        m_previewed = index;
        redraw();
    }
}

void GrowthVideoDesk::setPreviewed(qsizetype index)
{
    m_previewed = index;
    // Put off to the next turn, in contrast to `select`, so that quick successive changes from the
    // drawer cost one redraw.
    redrawSoon();
}

void GrowthVideoDesk::redrawSoon()
{
    m_redrawSoon->start();
}

void GrowthVideoDesk::reorder(qsizetype oldIndex, qsizetype newIndex)
{
    if (accountReadOnly()) {
        toast(this, kGvReadOnly, {.error = true});
        // The order in the editor was not touched, so drawing again brings the screen back in line
        // with it.
        redraw();
        return;
    }
    m_editor.reorderFromList(oldIndex, newIndex);
    changed();
    scheduleRefresh();
}

// Finds the segment by key, so a text committed after a reorder still lands on the right one. It
// changes the settings on this side and redraws, but schedules no refresh of its own.
void GrowthVideoDesk::commitCaption(const QString &key, const QString &text)
{
    if (accountReadOnly()) {
        toast(this, kGvReadOnly, {.error = true});
        redraw();
        return;
    }
    if (m_editor.setCaptionText(key, text))
        redraw();
}

bool GrowthVideoDesk::canEditSegments() const
{
    // True as long as something listens to the signal, which the constructor sees to. The other
    // `can…` methods below work the same way.
    return isSignalConnected(QMetaMethod::fromSignal(&GrowthVideoDesk::segmentEditRequested));
}

void GrowthVideoDesk::editSegment(int index)
{
    select(index, true);
    // The selection is set first, so the dialog opens for the row on show. An index without a
    // segment, such as -1 for the hook, is selected but opens nothing.
    if (index >= 0 && index < m_editor.config.segments.size())
        Q_EMIT segmentEditRequested(index);
}

// Asks the AI for another wording of one caption and returns it without storing it; the caller
// decides whether to use it. An empty result means that none was found, and the reason has been
// shown unless another AI call was running or the key is unknown.
QCoro::Task<std::optional<QString>> GrowthVideoDesk::reroll(QString key, QString text)
{
    if (!m_editor.aiSession) {
        toast(this, QStringLiteral("先让 AI 把整条的字幕写一遍,再换单句"));
        co_return std::nullopt;
    }
    // The text being edited is put into a copy for the request, so the editor's settings stay as
    // they are even if the user drops the new wording.
    GrowthConfig copy = gvCopyConfig(m_editor.config);
    auto seg = std::find_if(copy.segments.begin(), copy.segments.end(), [&key](const GrowthSegCfg &s) { return s.key == key; });
    if (m_aiBusy || seg == copy.segments.end())
        co_return std::nullopt;
    seg->caption.text = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    QPointer<GrowthVideoDesk> self(this);
    m_aiBusy = true;
    redraw();
    const qint64 catId = m_params.catId;
    const std::optional<QString> persona = m_editor.personaKey;
    const QString pov = copy.captionSource == u"cat_pov" ? QStringLiteral("cat") : QStringLiteral("owner");
    GrowthVideoApiService::CaptionArgs args;
    args.onlyKey = key;
    args.session = m_editor.aiSession;
    std::optional<GrowthAiResult> reply;
    try {
        GrowthAiResult r = co_await Backend::growth()->aiCaptions(catId, copy, persona, pov, args);
        reply = std::move(r);
    } catch (...) {
    }
    if (!self)
        co_return std::nullopt;
    // Cleared before either outcome is handled, so that the redraws below show the desk as free
    // again.
    m_aiBusy = false;
    const QString got = reply && reply->text ? text::trim(*reply->text) : QString();
    if (reply && reply->ok && !got.isEmpty()) {
        redraw();
        co_return got;
    }
    // An answer without usable text is explained by `_aiRefused`; with no answer at all, as after
    // a network failure, the general toast is shown.
    if (reply)
        _aiRefused(*reply);
    else
        toast(this, QStringLiteral("这次没换出新说法,先用按数据写的这句"), {.error = true});
    redraw();
    co_return std::nullopt;
}

bool GrowthVideoDesk::canSwap() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&GrowthVideoDesk::segmentSwapRequested));
}

void GrowthVideoDesk::swapSegment(const QString &key)
{
    const qsizetype index = m_editor.indexOfKey(key);
    if (index < 0)
        return;
    // The segment can also be swapped from a result screen. The stage goes back to the arrangement
    // first, so the picker opens over the row concerned.
    m_stage = GvStage::compose;
    m_previewed = index;
    redraw();
    Q_EMIT segmentSwapRequested(key);
}

bool GrowthVideoDesk::canPickMaterials() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&GrowthVideoDesk::materialsPickRequested));
}

void GrowthVideoDesk::pickMaterials()
{
    Q_EMIT materialsPickRequested();
}

bool GrowthVideoDesk::canPickMusic() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&GrowthVideoDesk::musicPickRequested));
}

void GrowthVideoDesk::pickMusic()
{
    if (m_editor.draft)
        Q_EMIT musicPickRequested();
}

void GrowthVideoDesk::applyPicked(const QStringList &keys, const QList<GvPickedItem> &items)
{
    m_editor.mergePicked(keys, items);
    // The earlier count of lost materials belonged to the previous selection and would be wrong
    // for the new one.
    m_missingCount = 0;
    _clampPreview();
    redraw();
    refresh();
}

void GrowthVideoDesk::applySwap(const QString &key, const QString &picked)
{
    // Looked up again because the picker was open for a while: the segment may have moved or been
    // removed since.
    const qsizetype index = m_editor.indexOfKey(key);
    if (index < 0) {
        toast(this, QStringLiteral("这一段已经不在编排里了"));
        return;
    }
    m_editor.replaceAt(index, picked);
    redraw();
    refresh();
}

void GrowthVideoDesk::applyMusic(std::optional<qint64> musicId)
{
    // The cut depends on the music only with beat sync. Looking at it before and after the change
    // also catches the switch: if it was on and the new choice turns it off, a refresh is still
    // needed.
    const bool before = m_editor.config.beatSync;
    m_editor.setMusic(musicId);
    changed(before || m_editor.config.beatSync);
}

void GrowthVideoDesk::chooseWork(const GrowthProject &work)
{
    // Choosing the work already open goes to its result, if there is a video or a task to show.
    // Any other work opens as a view of its own, and this desk stays as it is.
    if (m_projectId && work.id == *m_projectId) {
        if ((m_project && m_project->hasVideo()) || m_task) {
            m_stage = gvStageOf(m_task, m_project);
            redraw();
        }
        return;
    }
    openGrowthVideo(m_params.catId, m_catName, work.id);
}

void GrowthVideoDesk::_leaveResult()
{
    if (handoff()) {
        _openEditor();
        return;
    }
    // Saved with this stage, so that reopening the view leads back to the arrangement and not to
    // the finished video.
    m_stage = GvStage::compose;
    redraw();
    _saveSession();
}

GvComposeView *GrowthVideoDesk::composeView() const
{
    return m_compose;
}

GrowthStyleDrawer *GrowthVideoDesk::styleDrawer() const
{
    return m_drawer;
}

void GrowthVideoDesk::keyPressEvent(QKeyEvent *event)
{
    // Keys act on the rows only on the loaded compose screen and outside a text field. Everywhere
    // else they get Qt's usual treatment.
    if (_typing() || m_stage != GvStage::compose || m_loading || handoff()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (m_drawerOpen) {
        if (key == Qt::Key_Escape && !event->isAutoRepeat()) {
            closeDrawer();
            return;
        }
        // While the drawer is open the rows behind it must not react, or Delete would remove a
        // segment the user is not looking at.
        event->ignore();
        return;
    }
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (command && key == Qt::Key_Z && m_lastRemoval) {
        undoRemoval();
        return;
    }
    const qsizetype n = m_editor.config.segments.size();
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && n > 0) {
        // Up from the first row reaches -1, the hook, and stops there; Down stops at the last row.
        // With three rows, Down from 2 stays at 2.
        m_previewed = std::clamp<qsizetype>(m_previewed + (key == Qt::Key_Down ? 1 : -1), -1, n - 1);
        redraw();
        return;
    }
    // Held keys are passed over, so keeping Delete pressed removes one segment and not a whole
    // run. The check also guarantees a valid index for the two actions below.
    if (event->isAutoRepeat() || m_previewed < 0 || m_previewed >= n) {
        event->ignore();
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        removeSegment(m_previewed);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Q_EMIT segmentEditRequested(int(m_previewed));
        return;
    }
    event->ignore();
}

// --- screens --------------------------------------------------------------------

void GrowthVideoDesk::redraw()
{
    // This redraw covers whatever a delayed one would have shown.
    m_redrawSoon->stop();
    QWidget *next = buildBody();
    // The old body is about to be deleted. If it was the compose view the pointer has to go as
    // well, or `buildCompose` would later return a deleted widget.
    if (next != m_body && m_body == m_compose)
        m_compose = nullptr;
    if (m_body && next != m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        // Taken out at once but deleted later, because a redraw may be started by a button inside
        // this very body, and its handler still has to return.
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    if (next != m_body) {
        m_body = next;
        m_layout->addWidget(m_body);
        if (isVisible())
            m_body->show();
    }
    // Comes after the body, since it depends on `m_screen`, which `buildBody` has just set.
    syncDrawer();
    Q_EMIT redrawn();
}

void GrowthVideoDesk::openDrawer(GvDrawerTab tab)
{
    m_drawerOpen = true;
    m_drawerTab = tab;
    m_drawerSample = false;
    if (tab == GvDrawerTab::hook)
        m_previewed = -1;
    redraw();
}

void GrowthVideoDesk::closeDrawer()
{
    // Without this check a stray call would take the focus away from a field in use.
    if (!m_drawerOpen)
        return;
    m_drawerOpen = false;
    m_drawerSample = false;
    redraw();
    setFocus();
}

void GrowthVideoDesk::syncDrawer()
{
    // Only over the compose screen; the open flag outlives a stage away from it. The drawer is
    // made once per opening and handed new inputs on every redraw.
    if (m_drawerOpen && m_screen == u"compose") {
        if (!m_drawerHost->isOpen() || !m_drawer) {
            m_drawer = buildDrawer();
            m_drawerHost->open(m_drawer);
        } else {
            // Starts from the drawer's present inputs and replaces what can change, so the editor
            // pointer and the callbacks set in `buildDrawer` are kept.
            GvDrawerInputs in = m_drawer->inputs();
            in.tab = m_drawerTab;
            in.index = int(m_previewed);
            in.sampleView = m_drawerSample;
            in.sampling = m_sampling;
            in.aiBusy = m_aiBusy;
            in.readOnly = accountReadOnly();
            m_drawer->setInputs(std::move(in));
        }
    } else {
        m_drawer = nullptr;
        if (m_drawerHost->isOpen())
            m_drawerHost->close();
    }
}

// Wires a new drawer to the desk. The callbacks hold a guarded pointer and do nothing once the
// desk is gone, but `editor` points straight at a member, so the drawer must not use it longer
// than the desk lives.
GrowthStyleDrawer *GrowthVideoDesk::buildDrawer()
{
    QPointer<GrowthVideoDesk> self(this);
    GvDrawerInputs in;
    in.editor = &m_editor;
    in.tab = m_drawerTab;
    in.onTab = [self](GvDrawerTab tab) {
        if (!self)
            return;
        self->m_drawerTab = tab;
        if (tab == GvDrawerTab::hook)
            self->m_previewed = -1;
        self->redraw();
    };
    in.index = int(m_previewed);
    in.onIndex = [self](int index) {
        if (self)
            self->setPreviewed(index);
    };
    in.onChanged = [self](bool refresh) {
        if (self)
            self->changed(refresh);
    };
    in.onClose = [self] {
        if (self)
            self->closeDrawer();
    };
    in.sampleView = m_drawerSample;
    in.onSampleView = [self](bool on) {
        if (self)
            self->showSampleView(on);
    };
    in.onSample = [self] {
        if (self)
            async::detach(self->startSample());
    };
    in.onGenerate = [self] {
        if (self)
            async::detach(self->generate());
    };
    in.onAi = [self] {
        if (self)
            async::detach(self->generateAi());
    };
    in.sampling = m_sampling;
    in.aiBusy = m_aiBusy;
    in.readOnly = accountReadOnly();
    in.players = samplePlayers;
    return new GrowthStyleDrawer(std::move(in));
}

// Picks the screen in a fixed order: no cat, first load, stage, and last the error. It also names
// it in `m_screen`. Apart from the compose view each call makes new widgets, so state kept in them
// does not outlive a redraw.
QWidget *GrowthVideoDesk::buildBody()
{
    if (m_params.catId < 1) {
        m_screen = QStringLiteral("noCat");
        // Opened without a cat (from the command palette): the desk asks for one rather than
        // ending here.
        QPointer<GrowthVideoDesk> self(this);
        return new EmptyState({.rilo = Rilo::search(),
                               .title = QStringLiteral("没有指定是哪只猫"),
                               .body = QStringLiteral("从创作台「做一条」勾上素材点「成长视频」,或在素材墙多选后「做成成长视频」"),
                               .actionLabel = QStringLiteral("选一只猫"),
                               .onAction =
                                   [self] {
                                       if (self)
                                           async::detach(self->pickCatToStart());
                                   }},
                              this);
    }
    // Shown only while there is no draft yet. A later load keeps the present screen up instead of
    // blanking it.
    if (m_loading && !m_editor.draft) {
        m_screen = QStringLiteral("skeleton");
        return buildSkeleton();
    }
    // A failed load takes over the screen only when there is nothing else to show; with a draft in
    // the editor the work can go on.
    if (!m_loadError || m_editor.draft) {
        if (m_stage != GvStage::compose) {
            m_screen = QStringLiteral("result");
            return buildResult();
        }
        if (handoff()) {
            m_screen = QStringLiteral("handoff");
            return buildHandoff();
        }
        m_screen = QStringLiteral("compose");
        return buildCompose();
    }
    m_screen = QStringLiteral("error");
    EmptyStateSettings s{.rilo = Rilo::offline(), .title = QStringLiteral("没读到素材"), .body = *m_loadError};
    QPointer<GrowthVideoDesk> self(this);
    s.actionLabel = QStringLiteral("重试");
    s.onAction = [self] {
        if (self)
            async::detach(self->_init());
    };
    if (m_projectId || m_params.projectId) {
        s.secondaryLabel = QStringLiteral("重新做一条");
        s.onSecondary = [self] {
            if (!self)
                return;
            // A work handed over from the editor has no arrangement here to start afresh, so a new
            // one is begun in the editor.
            if (self->handoff()) {
                GrowthEditorOpen open;
                open.catId = self->m_params.catId;
                open.catName = self->m_catName;
                open.source = QStringLiteral("desk");
                openGrowthEditor(open);
                return;
            }
            LoadArgs args;
            args.autoDraft = true;
            async::detach(self->_loadDraft(std::move(args)));
        };
    }
    return new EmptyState(s, this);
}

QWidget *GrowthVideoDesk::buildSkeleton()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("gvDeskSkeleton"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    for (int i = 0; i < 4; ++i)
        row->addWidget(new Skeleton(std::nullopt, 66, 12, w), 1);
    col->addLayout(row);
    col->addSpacing(16);
    for (int i = 0; i < 6; ++i) {
        col->addWidget(new Skeleton(std::nullopt, 50, 8, w));
        col->addSpacing(10);
    }
    col->addStretch(1);
    return w;
}

QWidget *GrowthVideoDesk::buildCompose()
{
    // Kept while the stage stays compose: its rows and a caption being typed survive a redraw.
    if (!m_compose)
        m_compose = new GvComposeView(this, this);
    m_compose->sync();
    return m_compose;
}

QWidget *GrowthVideoDesk::buildResult()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("gvResult"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *bar = new QWidget(w);
    bar->setObjectName(QStringLiteral("gvResultBar"));
    bar->setFixedHeight(48);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(24, 0, 24, 0);
    if (m_stage == GvStage::generating) {
        barRow->addWidget(gvText(QStringLiteral("生成中可以离开,好了会提醒你"), 12, 400, AT::textDim, bar));
    } else {
        // The arrangement stays as it was; a work of the editor goes back there.
        QPointer<GrowthVideoDesk> self(this);
        const bool toEditor = handoff();
        QWidget *back = exportLinkLike(toEditor ? QStringLiteral("‹ 回去剪辑") : QStringLiteral("‹ 回到编排"), [self] {
            if (self)
                self->_leaveResult();
        }, false, bar);
        back->setObjectName(QStringLiteral("gvBackToCompose"));
        barRow->addWidget(back);
    }
    barRow->addStretch(1);
    // With a single work there is nothing to choose between. The menu may also come back null, in
    // which case the bar goes without it.
    if (m_works.size() > 1)
        if (QWidget *works = GvComposeView::worksMenu(this, bar))
            barRow->addWidget(works);
    col->addWidget(bar);
    auto *rule = new QWidget(w);
    rule->setFixedHeight(1);
    // A plain widget does not paint its palette's window colour unless this is set; the line would
    // stay invisible.
    rule->setAutoFillBackground(true);
    QPalette rp = rule->palette();
    rp.setColor(QPalette::Window, AT::hairline);
    rule->setPalette(rp);
    col->addWidget(rule);

    auto *scroll = new QScrollArea(w);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Made without a parent because `setWidget` below hands it over to the scroll area.
    auto *page = new QWidget;
    auto *pageCol = new QVBoxLayout(page);
    // Read when the screen is built, so a resized desk gets the other padding at its next redraw.
    const int pad = width() >= 820 ? 24 : 16;
    pageCol->setContentsMargins(pad, pad, pad, pad);
    QWidget *card = nullptr;
    if (m_stage == GvStage::generating) {
        card = buildGeneratingCard(page);
    } else if (m_stage == GvStage::failed) {
        card = buildFailedCard(page);
    } else {
        card = buildDoneCard(page);
    }
    card->setMaximumWidth(980);
    pageCol->addLayout(gvui::centredRow(card));
    pageCol->addStretch(1);
    scroll->setWidget(page);
    col->addWidget(scroll, 1);
    return w;
}

// --- entry points -----------------------------------------------------------------

QCoro::Task<> GrowthVideoDesk::pickCatToStart()
{
    auto picking = pickCatThen(this, QStringLiteral("给哪只猫做成长视频"),
                               [](qint64 id, QString name) { openGrowthVideo(id, name, std::nullopt); });
    co_await std::move(picking);
}

QWidget *growthVideoView(QWidget *context, const QJsonObject &params)
{
    return new GrowthVideoDesk(params, context);
}

void openGrowthVideo(qint64 catId, const QString &name, std::optional<qint64> projectId)
{
    // The time makes each opening a view with its own session, even for the same cat. The part
    // before '@' has to stay the cat id, since `GvDeskParams::of` falls back on it.
    const QString viewId = QString::number(catId) + u'@' + QString::number(QDateTime::currentMSecsSinceEpoch());
    QJsonObject params{{QStringLiteral("id"), viewId},
                       {QStringLiteral("catId"), catId},
                       {QStringLiteral("name"), name}};
    if (projectId)
        params.insert(QStringLiteral("projectId"), *projectId);
    goView(kViewId, params);
}

// Tells whether the view with this id is the one on show. Without a workbench there is no other
// view that could hide the desk, so the answer is yes and its messages are shown.
bool gvSessionOnStage(const QString &viewId)
{
    WorkbenchController *c = WorkbenchController::current();
    if (!c)
        return true;
    const ViewIntent &now = c->intent();
    return now.viewId == kViewId && textOfParam(now.params, QStringLiteral("id")) == viewId;
}
