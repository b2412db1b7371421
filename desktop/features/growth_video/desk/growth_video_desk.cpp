#include "desktop/features/growth_video/desk/growth_video_desk.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/growth/growth_task_center.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/growth_video/desk/growth_sample_view.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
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
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/domain/growth/gv_desk_text.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using gvdesk::GvText;

namespace {

const QString kViewId = QStringLiteral("growthVideo");

std::optional<qint64> parseInteger(const QString &s)
{
    bool ok = false;
    const qint64 n = s.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString textOfParam(const QJsonObject &params, const QString &key)
{
    const QJsonValue v = params.value(key);
    return v.isUndefined() || v.isNull() ? QString() : json::textForm(v);
}

QString missingText(qsizetype n)
{
    return QStringLiteral("有 ") + QString::number(n) + QStringLiteral(" 段素材已经不在了(可能被删除),已从编排里去掉");
}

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

QLabel *plainLabel(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

const QString kGvReadOnly = QStringLiteral("只读账号,无编辑权限");

GvDeskParams GvDeskParams::of(const QJsonObject &params)
{
    GvDeskParams p;
    p.id = textOfParam(params, QStringLiteral("id"));
    p.catId = parseInteger(textOfParam(params, QStringLiteral("catId")))
                  .value_or(parseInteger(p.id.section(u'@', 0, 0)).value_or(0));
    p.name = textOfParam(params, QStringLiteral("name"));
    const QJsonValue keys = params.value(QStringLiteral("keys"));
    if (keys.isArray()) {
        QStringList list;
        for (const QJsonValue &k : keys.toArray())
            list.append(k.isString() ? k.toString() : json::textForm(k));
        p.keys = list;
    }
    p.projectId = parseInteger(textOfParam(params, QStringLiteral("projectId")));
    const QJsonValue t = params.value(QStringLiteral("template"));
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
    m_handoff = m_params.projectId.has_value();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { refresh(); });
    m_drawerHost = new GvDrawerHost(this);
    m_drawerHost->onScrimClicked = [this] { closeDrawer(); };
    redraw();
}

GrowthVideoDesk::~GrowthVideoDesk()
{
    disconnect(m_updates);
    // A sample is followed only while its desk lives; a generation stays followed.
    if (m_editor.sampleTask && m_editor.sampleTask->isActive())
        GrowthTaskCenter::instance().unwatch(m_editor.sampleTask->id);
    _saveSession();
    m_refreshTimer->stop();
    _stopTicker();
}

void GrowthVideoDesk::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    GrowthTaskCenter &center = GrowthTaskCenter::instance();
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
    QPointer<GrowthVideoDesk> self(this);
    if (m_params.catId <= 0) {
        m_loading = false;
        redraw();
        co_return;
    }
    std::shared_ptr<GrowthDeskSession> session = GrowthTaskCenter::instance().findSession(m_params.id, m_params.catId);
    if (session && (session->config || session->projectId)) {
        co_await _restore(session);
    } else if (m_params.projectId) {
        m_projectId = m_params.projectId;
        LoadArgs args;
        args.projectId = m_projectId;
        co_await _loadDraft(std::move(args));
        if (!self)
            co_return;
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

QCoro::Task<> GrowthVideoDesk::_loadDraft(LoadArgs args)
{
    QPointer<GrowthVideoDesk> self(this);
    const quint64 seq = ++m_loadSeq;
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
        if (!args.config)
            ask.keys = args.keys;
    }
    const bool keysGiven = !ask.keys.isEmpty();
    const qint64 catId = m_params.catId;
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
    if (!args.origin.isEmpty())
        m_origin = args.origin;
    else if (reply->picked == u"given")
        m_origin = m_params.from == u"make" ? QStringLiteral("make") : QStringLiteral("wall");
    else
        m_origin = reply->picked;
    m_missingCount = keysGiven ? int(reply->missing.size()) : 0;
    m_previewed = m_editor.config.segments.isEmpty() ? 0 : m_editor.previewIndex();
    m_loading = false;
    redraw();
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
        if (settle && m_task && m_task->isDone()) {
            m_project = _projectFromTask(*m_task);
            m_stage = GvStage::done;
            redraw();
        }
        co_return;
    }
    m_project = reply;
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
    if (m_projectId)
        m_restoredProject = true;
    if (!session->catName.isEmpty())
        m_catName = session->catName;
    m_editor.restoreFrom(memoOf(*session));
    if (session->taskId) {
        const std::optional<GrowthTask> known = GrowthTaskCenter::instance().latest(*session->taskId);
        if (known && !known->isGone())
            m_task = known;
    }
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
        co_await _loadProject(id, stageName != u"compose");
        if (!self)
            co_return;
    }
    if (m_stage == GvStage::compose && stageName == u"generating" && m_task && m_task->isActive()) {
        m_stage = GvStage::generating;
        redraw();
        _watch(*m_task);
        _startTicker();
    }
}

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

// --- refreshing ---------------------------------------------------------------

void GrowthVideoDesk::changed(bool refreshToo)
{
    redraw();
    if (refreshToo)
        scheduleRefresh();
}

void GrowthVideoDesk::scheduleRefresh()
{
    m_refreshTimer->start(kRefreshMs);
}

namespace {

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

async::Shared<void> GrowthVideoDesk::refresh()
{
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

QCoro::Task<> GrowthVideoDesk::settleDraft()
{
    if (m_refreshTimer->isActive()) {
        async::Shared<void> run = refresh();
        co_await run.wait();
    } else if (m_running.isRunning()) {
        async::Shared<void> run = m_running;
        co_await run.wait();
    }
}

QCoro::Task<> GrowthVideoDesk::_doRefresh()
{
    m_refreshTimer->stop();
    if (m_params.catId <= 0 || !m_editor.draft)
        co_return;
    QPointer<GrowthVideoDesk> self(this);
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
        const bool same = revision == m_editor.revision && fingerprint == m_editor.config.fingerprint();
        m_editor.adopt(*reply, same);
        _clampPreview();
        if (same && !reply->missing.isEmpty())
            toast(this, missingText(reply->missing.size()));
        if (!same)
            scheduleRefresh();
    }
    m_refreshing = false;
    redraw();
}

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
    m_ticker->stop();
    m_ticker->deleteLater();
    m_ticker = nullptr;
}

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
    const bool wasActive = m_task->isActive();
    m_task = update;
    redraw();
    if (wasActive && !update.isActive())
        async::detach(_taskEnded(update));
}

QCoro::Task<> GrowthVideoDesk::_taskEnded(GrowthTask task)
{
    QPointer<GrowthVideoDesk> self(this);
    _stopTicker();
    if (task.isDone()) {
        const std::optional<qint64> id = m_projectId ? m_projectId : task.projectId;
        co_await _loadProject(id, true);
        if (!self)
            co_return;
        if (m_stage != GvStage::done) {
            m_stage = GvStage::done;
            redraw();
        }
    } else if (task.isCancelled()) {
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

void GrowthVideoDesk::_taskGone()
{
    _stopTicker();
    m_task.reset();
    m_project.reset();
    m_projectId.reset();
    m_stage = GvStage::compose;
    m_editor.focusKey.reset();
    m_notice = QStringLiteral("这条成长视频已经删掉了");
    redraw();
    _saveSession();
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
    if (update.isFailed() || update.isCancelled() || update.isGone())
        refresh();
}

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
    QWidget *f = QApplication::focusWidget();
    if (!f || !isAncestorOf(f))
        return false;
    return qobject_cast<QLineEdit *>(f) || qobject_cast<QTextEdit *>(f) || qobject_cast<QPlainTextEdit *>(f) ||
           qobject_cast<QAbstractSpinBox *>(f);
}

void GrowthVideoDesk::_remove(qsizetype index)
{
    if (accountReadOnly()) {
        toast(this, kGvReadOnly, {.error = true});
        return;
    }
    std::optional<GvRemoval> removal = m_editor.removeAt(index);
    if (!removal)
        return;
    m_lastRemoval = removal;
    _clampPreview();
    changed();
}

void GrowthVideoDesk::_undo()
{
    if (!m_lastRemoval)
        return;
    const GvRemoval removal = *m_lastRemoval;
    m_lastRemoval.reset();
    m_editor.undoRemove(removal);
    changed();
}

void GrowthVideoDesk::keyPressEvent(QKeyEvent *event)
{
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
        event->ignore();
        return;
    }
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (command && key == Qt::Key_Z && m_lastRemoval) {
        _undo();
        return;
    }
    const qsizetype n = m_editor.config.segments.size();
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && n > 0) {
        m_previewed = std::clamp<qsizetype>(m_previewed + (key == Qt::Key_Down ? 1 : -1), -1, n - 1);
        redraw();
        return;
    }
    if (event->isAutoRepeat() || m_previewed < 0 || m_previewed >= n) {
        event->ignore();
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        _remove(m_previewed);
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
    QWidget *next = buildBody();
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = next;
    m_layout->addWidget(m_body);
    if (isVisible())
        m_body->show();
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
    if (!m_drawerOpen)
        return;
    m_drawerOpen = false;
    m_drawerSample = false;
    redraw();
    setFocus();
}

void GrowthVideoDesk::syncDrawer()
{
    // Only over the compose screen; the open flag outlives a stage away from it. The drawer
    // is built again only for another tab or view, so a sample playing in it keeps playing.
    if (m_drawerOpen && m_screen == u"compose") {
        const std::pair<GvDrawerTab, bool> built{m_drawerTab, m_drawerSample};
        if (!m_drawerHost->isOpen() || m_drawerBuilt != built) {
            m_drawerBuilt = built;
            m_drawerHost->open(buildDrawer());
        } else if (m_sampleView) {
            m_sampleView->sync(m_sampling);
        }
    } else {
        m_drawerBuilt.reset();
        if (m_drawerHost->isOpen())
            m_drawerHost->close();
    }
}

// The drawer's frame until its pages are built: the tab's title and a way out.
QWidget *GrowthVideoDesk::buildDrawer()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("gvDrawer"));
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, AT::card());
    w->setPalette(pal);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    auto *title = plainLabel(gvDrawerTabLabel(m_drawerTab), w, "gvDrawerTitle");
    title->setWordWrap(false);
    QFont tf = title->font();
    tf.setPixelSize(15);
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    head->addWidget(title, 1);
    QPointer<GrowthVideoDesk> self(this);
    head->addWidget(new GvButton(QStringLiteral("收起"), [self] {
        if (self)
            self->closeDrawer();
    }, {.height = 30}, w));
    col->addLayout(head);
    if (m_drawerSample) {
        GrowthSampleView::Fields fields;
        fields.editor = &m_editor;
        fields.width = 280;
        fields.starting = m_sampling;
        fields.players = samplePlayers;
        fields.onStart = [self] {
            if (self)
                async::detach(self->startSample());
        };
        fields.onBack = [self] {
            if (self)
                self->showSampleView(false);
        };
        m_sampleView = new GrowthSampleView(std::move(fields), w);
        col->addWidget(m_sampleView, 0, Qt::AlignHCenter);
    } else {
        col->addWidget(plainLabel(QStringLiteral("风格、开头和封面的选择下一版就来。"), w, "gvDrawerPlaceholder"));
    }
    col->addStretch(1);
    return w;
}

QWidget *GrowthVideoDesk::buildBody()
{
    if (m_params.catId < 1) {
        m_screen = QStringLiteral("noCat");
        return new EmptyState({.rilo = Rilo::search(),
                               .title = QStringLiteral("没有指定是哪只猫"),
                               .body = QStringLiteral("从创作台「做一条」勾上素材点「成长视频」,或在素材墙多选后「做成成长视频」")},
                              this);
    }
    if (m_loading && !m_editor.draft) {
        m_screen = QStringLiteral("skeleton");
        return buildSkeleton();
    }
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
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("gvCompose"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(24, 20, 24, 20);
    col->setSpacing(8);
    auto *title = plainLabel(m_catName.isEmpty() ? QStringLiteral("成长视频") : m_catName + QStringLiteral(" · 成长视频"),
                             w, "gvComposeTitle");
    QFont f = title->font();
    f.setPixelSize(18);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    col->addWidget(title);
    col->addWidget(plainLabel(QStringLiteral("编排台还在搭建:改素材、字幕和风格的画面下一版就来。现在可以用 ↑↓ 看各段。"),
                              w, "gvComposePlaceholder"));
    const GrowthConfig &c = m_editor.config;
    QString summary = QString::number(c.segments.size()) + QStringLiteral(" 段 · 约 ") +
                      GvText::secs(m_editor.estSeconds()) + QStringLiteral(" 秒 · ") + GvText::pack(c.pack) +
                      QStringLiteral(" · ") + c.ratio;
    if (m_refreshing)
        summary += QStringLiteral(" · 正在同步…");
    col->addWidget(plainLabel(summary, w, "gvComposeSummary"));
    if (!m_notice.isEmpty())
        col->addWidget(plainLabel(m_notice, w, "gvNotice"));
    col->addWidget(buildActions(w));
    if (m_missingCount > 0)
        col->addWidget(plainLabel(QStringLiteral("有 ") + QString::number(m_missingCount) +
                                      QStringLiteral(" 段素材没能放进来(可能被删除)"),
                                  w, "gvMissingBanner"));
    const auto row = [&](qsizetype index, const QString &text) {
        auto *l = plainLabel(text, w);
        l->setObjectName(index == m_previewed ? QStringLiteral("gvRowSelected") : QStringLiteral("gvRow"));
        l->setProperty("row", qlonglong(index));
        l->setContentsMargins(10, 8, 10, 8);
        if (index == m_previewed) {
            l->setAutoFillBackground(true);
            QPalette p = l->palette();
            p.setColor(QPalette::Window, AT::selectWash);
            l->setPalette(p);
        }
        col->addWidget(l);
    };
    row(-1, QStringLiteral("开头 · ") + (c.hook ? c.hook->text() : QStringLiteral("还没选开头")));
    for (qsizetype i = 0; i < c.segments.size(); ++i) {
        const GrowthSegCfg &s = c.segments[i];
        QString source = m_editor.sourceText(i);
        if (source.isEmpty())
            source = s.key;
        QString text = QString::number(i + 1) + QStringLiteral(". ") + source + QStringLiteral(" · ") + m_editor.lengthText(i);
        if (s.caption.hasText())
            text += QStringLiteral("\n") + *s.caption.text;
        row(i, text);
    }
    col->addStretch(1);
    return w;
}

QWidget *GrowthVideoDesk::buildHandoff()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("gvHandoff"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(24, 24, 24, 24);
    col->addWidget(plainLabel(QStringLiteral("这条成长视频在编辑器里编辑"), w, "gvHandoffTitle"));
    if (!m_notice.isEmpty())
        col->addWidget(plainLabel(m_notice, w, "gvNotice"));
    col->addStretch(1);
    return w;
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
        auto *back = new GvButton(toEditor ? QStringLiteral("‹ 回去剪辑") : QStringLiteral("‹ 回到编排"), [self, toEditor] {
            if (!self)
                return;
            if (toEditor) {
                self->_openEditor();
                return;
            }
            self->m_stage = GvStage::compose;
            self->redraw();
            self->_saveSession();
        }, {.height = 30}, bar);
        back->setObjectName(QStringLiteral("gvBackToCompose"));
        barRow->addWidget(back);
    }
    barRow->addStretch(1);
    col->addWidget(bar);
    auto *rule = new QWidget(w);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette rp = rule->palette();
    rp.setColor(QPalette::Window, AT::hairline);
    rule->setPalette(rp);
    col->addWidget(rule);

    auto *scroll = new QScrollArea(w);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *pageCol = new QVBoxLayout(page);
    const int pad = width() >= 820 ? 24 : 16;
    pageCol->setContentsMargins(pad, pad, pad, pad);
    QWidget *card = nullptr;
    if (m_stage == GvStage::generating) {
        card = buildGeneratingCard(page);
    } else if (m_stage == GvStage::failed) {
        card = buildFailedCard(page);
    } else {
        // The finished card comes with its actions; until then, the work's title.
        auto *content = new QWidget;
        auto *cc = new QVBoxLayout(content);
        cc->setContentsMargins(0, 0, 0, 0);
        QLabel *head = gvText(QStringLiteral("成长视频好了"), 18, 600, AT::text, content);
        head->setObjectName(QStringLiteral("gvResultTitle"));
        cc->addWidget(head);
        const QString line = m_project ? title() : QString();
        if (!line.isEmpty()) {
            QLabel *l = gvText(line, 13, 400, AT::textMut, content);
            l->setObjectName(QStringLiteral("gvResultLine"));
            l->setWordWrap(true);
            cc->addWidget(l);
        }
        card = new Bento(content, 24, 16, page);
    }
    card->setMaximumWidth(980);
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(card, 1000);
    centre->addStretch(1);
    pageCol->addLayout(centre);
    pageCol->addStretch(1);
    scroll->setWidget(page);
    col->addWidget(scroll, 1);
    return w;
}

// --- entry points -----------------------------------------------------------------

QWidget *growthVideoView(QWidget *context, const QJsonObject &params)
{
    return new GrowthVideoDesk(params, context);
}

void openGrowthVideo(qint64 catId, const QString &name, std::optional<qint64> projectId)
{
    const QString viewId = QString::number(catId) + u'@' + QString::number(QDateTime::currentMSecsSinceEpoch());
    QJsonObject params{{QStringLiteral("id"), viewId},
                       {QStringLiteral("catId"), catId},
                       {QStringLiteral("name"), name}};
    if (projectId)
        params.insert(QStringLiteral("projectId"), *projectId);
    goView(kViewId, params);
}

bool gvSessionOnStage(const QString &viewId)
{
    WorkbenchController *c = WorkbenchController::current();
    if (!c)
        return true;
    const ViewIntent &now = c->intent();
    return now.viewId == kViewId && textOfParam(now.params, QStringLiteral("id")) == viewId;
}
