/*
 * Lets the user choose one piece of content, fill it into a platform's web page through that
 * platform's controller, and record the result with the service. Content is either a work from the
 * loaded projects or a handoff passed in the parameters; m_useHandoff decides which, and
 * payload(), contentId() and shownWorkId() follow it. Changes of state go through
 * scheduleRedraw(), which rebuilds the controls from the members, while the web pages, the
 * schedule field and the controllers outlive a redraw. Controllers answer through onCtl(), which
 * carries fill phases over to server jobs, and through onPublished(), which registers the work.
 * Coroutines check the desk again after a wait, since it may be gone by then.
 */
#include "desktop/features/content/publish/publish_desk.h"
#include "desktop/features/content/works/work_changes.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/publish/mp_channels_panel.h"
#include "desktop/features/content/publish/own_content_dialog.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/http_types.h"
#include "shared/core/services/analytics.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/content/works/publish_desk_rules.h"
#include "shared/domain/outputs/format_error.h"

#include <QClipboard>
#include <QFontMetrics>
#include <cmath>
#include <QComboBox>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Also part of the width arithmetic in resizeEvent() and arrange(), which measure the space inside
// this margin on both sides.
constexpr int kMargin = 20;
// Key of the one tab that has no controller in m_ctls. Code that needs a controller tests m_ctls
// for the tab first, and redraw() shows the channels panel in place of the web pages.
const QString kMp = QStringLiteral("wechat_mp");

// Buttons that lead to another view are drawn only when this holds, so a view that is known but
// has no builder gets no button.
bool routableView(const QString &viewId)
{
    // A replacement set in the seams decides alone; the view table is then not asked.
    if (const auto &routable = PublishSeams::instance().routable)
        return routable(viewId);
    const ViewSpec *spec = findViewSpec(viewId);
    return spec && spec->builder;
}

// Login has three states: not yet known is faint, logged in is green and logged out is amber. The
// unknown state must be tested first, because the value is read after it.
QColor loginColor(std::optional<bool> loggedIn)
{
    if (!loggedIn)
        return AT::textFaint;
    return *loggedIn ? AT::emerald : AT::amber;
}

// The payload's title wins, then the work's topic title, then a fixed placeholder, so a tile is
// not left without a name.
QString titleOfWork(const QJsonObject &work, const PublishPayload &payload)
{
    if (!payload.title().isEmpty())
        return payload.title();
    const QString topic = work.value(QLatin1String("topic_title")).toString();
    return topic.isEmpty() ? QStringLiteral("未命名") : topic;
}

// JSON numbers arrive as doubles, which hold whole numbers exactly up to 2^53. A work without a
// numeric id reads as 0.
qint64 idOf(const QJsonObject &work) { return qint64(work.value(QLatin1String("id")).toDouble()); }

// A widget that reports its width to the desk after every layout.
class WidthProbe : public QWidget {
public:
    explicit WidthProbe(std::function<void(int)> onWidth) : m_onWidth(std::move(onWidth)) {}

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        if (m_onWidth)
            m_onWidth(e->size().width());
    }

private:
    std::function<void(int)> m_onWidth;
};

// A disabled control loses its callback as well as its enabled state, so onTap cannot run from it.
// The object name is set on the clickable wrapper, not on the look inside it.
QWidget *tapped(QWidget *look, const QString &name, std::function<void()> onTap, bool enabled = true)
{
    auto *c = new Clickable(look, enabled ? std::move(onTap) : std::function<void()>{});
    c->setObjectName(name);
    c->setEnabled(enabled);
    return c;
}

QWidget *linkText(const QString &text, const QString &name, std::function<void()> onTap, const QColor &color)
{
    QLabel *l = kit::text(text, 12, 500, color);
    return tapped(l, name, std::move(onTap));
}

} // namespace

PublishSeams &PublishSeams::instance()
{
    // Built on first use and shared by the whole program, so a replacement set here holds for
    // desks created later too.
    static PublishSeams seams;
    return seams;
}

// Builds the parts that stay for the desk's life and empty holders for those that redraw() fills.
// The controllers come first because reading a handoff needs m_keys and syncPages() needs m_ctls.
PublishDesk::PublishDesk(const QJsonObject &params, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("publishDesk"));
    for (const PublishPlatform &p : publishPlatforms()) {
        const QString key = p.key;
        // The key is captured by value, so a published report names its own platform whichever tab
        // is open when it arrives.
        auto *ctl = new PlatformWebController(
            p, [this, key](const QJsonObject &event) { onPublished(key, event); }, this);
        connect(ctl, &PlatformWebController::changed, this, &PublishDesk::onCtl);
        m_ctls.insert(key, ctl);
        // m_keys keeps the platform table's order, which the tabs, the pages and the state
        // snapshot follow.
        m_keys << key;
    }

    // Created once and kept out of the redrawn holders; fill() reads its text when the button is
    // pressed.
    m_schedule = new QLineEdit;
    m_schedule->setObjectName(QStringLiteral("publishSchedule"));
    m_schedule->setPlaceholderText(QStringLiteral("定时(可选)yyyy-MM-dd HH:mm"));
    m_schedule->setFixedSize(200, 30);

    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_outer->setSpacing(12);
    // The compact bar and the side list offer the same choice in two shapes, and arrange() shows
    // one of them at a time.
    m_compact = new QWidget;
    m_compact->setObjectName(QStringLiteral("publishBar"));
    auto *compactLayout = new QVBoxLayout(m_compact);
    compactLayout->setContentsMargins(0, 0, 0, 0);
    m_outer->addWidget(m_compact);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(16);
    m_outer->addLayout(m_row, 1);
    m_side = new QWidget;
    m_side->setFixedWidth(300);
    auto *sideLayout = new QVBoxLayout(m_side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    m_row->addWidget(m_side);

    // The stage: its header, status bar and log are redrawn; its pages stay.
    auto *stageBody = new QWidget;
    m_stageBody = new QVBoxLayout(stageBody);
    m_stageBody->setContentsMargins(0, 0, 0, 0);
    m_stageBody->setSpacing(0);
    // The status bar: its lines are redrawn, the schedule field stays (typing keeps its focus).
    m_statusHolder = new QWidget;
    m_statusHolder->setObjectName(QStringLiteral("publishStatus"));
    auto *sl = new QVBoxLayout(m_statusHolder);
    sl->setContentsMargins(16, 10, 16, 10);
    sl->setSpacing(8);
    m_statusLine = new QWidget;
    (new QVBoxLayout(m_statusLine))->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(m_statusLine);
    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    second->addWidget(m_schedule, 0, Qt::AlignTop);
    m_controlsHolder = new QWidget;
    (new QVBoxLayout(m_controlsHolder))->setContentsMargins(0, 0, 0, 0);
    second->addWidget(m_controlsHolder, 1);
    sl->addLayout(second);
    m_phaseHolder = new QWidget;
    (new QVBoxLayout(m_phaseHolder))->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(m_phaseHolder);
    // The status bar stands under a hairline that parts it from the tab row.
    auto *hairline = new QWidget;
    hairline->setObjectName(QStringLiteral("publishStatusRule"));
    hairline->setFixedHeight(1);
    hairline->setAttribute(Qt::WA_StyledBackground);
    m_hairline = hairline;
    m_stageBody->addWidget(hairline);
    m_stageBody->addWidget(m_statusHolder);
    // The probe reports from inside a layout pass. The zero timer moves the reaction to the event
    // loop, because onWebWidth() may change the zoom and ask for a redraw. With followPageWidth
    // off the fit factor stays as it is.
    auto *probe = new WidthProbe([this](int w) {
        QPointer<PublishDesk> self(this);
        QTimer::singleShot(0, this, [self, w] {
            if (self && PublishSeams::instance().followPageWidth)
                self->onWebWidth(w);
        });
    });
    auto *probeLayout = new QVBoxLayout(probe);
    probeLayout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("publishPages"));
    probeLayout->addWidget(m_pages);
    m_stageBody->addWidget(probe, 1);
    m_logHolder = new QWidget;
    (new QVBoxLayout(m_logHolder))->setContentsMargins(0, 0, 0, 0);
    m_stageBody->addWidget(m_logHolder);
    m_tabsHolder = new QWidget;
    (new QVBoxLayout(m_tabsHolder))->setContentsMargins(0, 0, 0, 0);
    m_stage = panel(m_tabsHolder, stageBody, QStringLiteral("publishStage"));
    m_row->addWidget(m_stage, 1);

    const PublishDeskParams p = publishDeskParams(params);
    if (p.handoff)
        readHandoffParams(*p.handoff);
    // A tab's web page is built only once its key is in m_opened, so at the start only the current
    // tab's page is created and the others wait for their first visit.
    m_opened.insert(m_tab);
    // May be empty, or name a work that is not loaded yet. load() settles on the first work if the
    // id is not found in the list.
    m_selectedId = p.projectId;
    // Remembers the id that came with the parameters, apart from the user's own choice, so
    // setParams() can tell a new id from a repeated one.
    m_paramsId = p.projectId;
    syncPages();
    // The first drawing is done at once rather than queued, so the holders have content when the
    // constructor returns.
    redraw();
    async::detach(load());
    // The service's suggestion for a tab arrives later and gives way to a handoff or a click made
    // before it.
    async::detach(pickDefaultTab());
}

// Signals are cut before dispose(), so nothing a controller emits while closing reaches a desk
// that is being destroyed. The controllers are children of the desk, and QObject deletes them
// after the desk's own members are gone, which is too late to call back.
PublishDesk::~PublishDesk()
{
    m_disposed = true;
    for (PlatformWebController *ctl : std::as_const(m_ctls)) {
        disconnect(ctl, nullptr, this, nullptr);
        ctl->dispose();
    }
}

// Takes new parameters for a desk that is already open. The handoff is read first, so if a new
// project id comes with it, the project is what ends up in use.
void PublishDesk::setParams(const QJsonObject &params)
{
    const PublishDeskParams p = publishDeskParams(params);
    if (p.handoff) {
        readHandoffParams(*p.handoff);
        m_opened.insert(m_tab);
        syncPages();
    }
    // Only a changed id moves the selection. If 7 came before, the user then chose 9 and 7 comes
    // again, 9 stays chosen.
    if (p.projectId && p.projectId != m_paramsId) {
        m_selectedId = p.projectId;
        m_useHandoff = false;
    }
    // Stored even when empty, so the sequence 7, none, 7 selects work 7 again the second time.
    m_paramsId = p.projectId;
    scheduleRedraw();
}

// The tab and the queue id are taken from any handoff. The payload and the two flags change only
// when the handoff carries a payload that could be read.
void PublishDesk::readHandoffParams(const QJsonObject &handoff)
{
    const PublishHandoff h = readHandoff(handoff, m_keys);
    if (h.tab)
        m_tab = *h.tab;
    m_queueId = h.queueId;
    if (!h.payload)
        return;
    m_useHandoff = true;
    // Keeps a late answer in pickDefaultTab() from moving the desk off the handoff's tab.
    m_tabChosen = true;
    m_handoffPayload = h.payload;
}

// ---------------------------------------------------------------- state

std::optional<QJsonObject> PublishDesk::selected() const
{
    if (!m_selectedId)
        return std::nullopt;
    // The id may name a work that is not in the list, as before the first load or when no payload
    // could be made from it; the result is then empty. Callers must not take a set m_selectedId as
    // proof of a loaded work.
    for (const QJsonObject &w : m_projects)
        if (idOf(w) == *m_selectedId)
            return w;
    return std::nullopt;
}

// The handoff wins while it is in use. A work's payload is made again from its JSON on each call,
// so it reflects the list as it stands now, and it is empty when no loaded work is selected.
std::optional<PublishPayload> PublishDesk::payload() const
{
    if (m_handoffPayload && m_useHandoff)
        return m_handoffPayload;
    if (const auto work = selected())
        return PublishPayload::fromProject(*work);
    return std::nullopt;
}

// A handoff is numbered below zero to keep it apart from works: queue id 12 gives -12, and -1
// serves when there was no queue id. fill() hands this number to the controller and later compares
// it with fillId() to see which item a page holds.
std::optional<qint64> PublishDesk::contentId() const
{
    if (m_handoffPayload && m_useHandoff)
        return m_queueId ? -*m_queueId : -1;
    return m_selectedId;
}

// Stricter than contentId(): it gives an id only for a work that is loaded and in use, and nothing
// for a handoff. The register button and the grade chips depend on it, so they cannot act on a
// work the user does not see.
std::optional<qint64> PublishDesk::shownWorkId() const
{
    if (usingHandoff())
        return std::nullopt;
    const auto work = selected();
    return work ? std::optional<qint64>(idOf(*work)) : std::nullopt;
}

bool PublishDesk::selectedPublished() const
{
    if (usingHandoff())
        return false;
    const auto work = selected();
    // A missing or null "published" reads as an empty object and so counts as not published.
    return work && !work->value(QLatin1String("published")).toObject().isEmpty();
}

// Serves the first load, the refresh icons and addOwn(). The lists are replaced only after a
// complete answer.
QCoro::Task<> PublishDesk::load()
{
    QPointer<PublishDesk> self(this);
    m_loading = true;
    m_error.reset();
    scheduleRedraw();
    try {
        // Read raw as well: a work's "已发" tags name its platforms in the answer's order.
        ApiClient *client = Backend::client();
        if (!client)
            throw StateError(QStringLiteral("Backend.init has not run"));
        ApiRequest request;
        request.path = QStringLiteral("/api/admin/content/projects");
        auto asking = client->send(std::move(request));
        const ApiResponse answer = co_await std::move(asking);
        // QJsonObject keeps its keys sorted, so the answer's platform order is lost in the parsed
        // body. It is read from the raw bytes instead, on a worker thread to keep the window
        // responsive.
        QFuture<QHash<qint64, QStringList>> ordering = QtConcurrent::run(publishedPlatformOrder, answer.raw);
        const QHash<qint64, QStringList> order = co_await ordering;
        // The desk may have been closed during either wait; no member may be touched before this
        // check.
        if (!self || m_disposed)
            co_return;
        QJsonObject reply = answer.body.toObject();
        // The list may stand under "data" or at the top level of the answer; both are accepted.
        if (const QJsonValue data = reply.value(QLatin1String("data")); data.isObject())
            reply = data.toObject();
        m_platformOrder = order;
        QList<QJsonObject> publishable;
        // Articles are gathered from the same answer but kept in their own list, without the
        // payload test applied to the works below.
        m_articles = articleWorks(reply);
        for (const QJsonValue &v : reply.value(QLatin1String("list")).toArray()) {
            const QJsonObject work = v.toObject().value(QLatin1String("project")).toObject();
            // List entries that are not objects, or have no "project" object, are skipped without
            // failing the load.
            if (!v.isObject() || !v.toObject().value(QLatin1String("project")).isObject())
                continue;
            // Works that yield no payload are left out, since they could not be filled into a
            // page.
            if (PublishPayload::fromProject(work))
                publishable << work;
        }
        m_projects = publishable;
        m_loading = false;
        // A selection that is still in the list survives a refresh; otherwise the first work is
        // taken, so a non-empty list does not leave the desk without a choice.
        if (!selected() && !m_projects.isEmpty())
            m_selectedId = idOf(m_projects.first());
    } catch (const std::exception &e) {
        if (!self || m_disposed)
            co_return;
        // The works of an earlier load stay in m_projects. The pickers test m_error before the
        // list, so the message is shown in its place until the next load clears it.
        m_loading = false;
        m_error = QString::fromUtf8(e.what());
    }
    scheduleRedraw();
}

// Asks the service which platform to open first. A failure is ignored on purpose of use: the tab
// already open remains a valid one.
QCoro::Task<> PublishDesk::pickDefaultTab()
{
    QPointer<PublishDesk> self(this);
    try {
        auto asking = Backend::obj(QStringLiteral("/api/admin/content/account-plan"));
        const QJsonObject answer = co_await std::move(asking);
        // m_tabChosen is tested after the wait, because the user may have clicked a tab while the
        // question was on its way.
        if (!self || m_disposed || m_tabChosen)
            co_return;
        if (const auto key = planTab(answer, m_keys)) {
            m_tab = *key;
            m_opened.insert(m_tab);
            syncPages();
            scheduleRedraw();
        }
    } catch (const std::exception &) {
    }
}

QCoro::Task<> PublishDesk::addOwn()
{
    QPointer<PublishDesk> self(this);
    const std::optional<qint64> id = co_await showOwnContentDialog(this);
    if (!id || !self || m_disposed)
        co_return;
    // The new work is not in m_projects yet, so the list is loaded first. Selecting it before the
    // load would risk load() replacing the id if the answer did not contain it.
    co_await load();
    if (!self || m_disposed)
        co_return;
    m_selectedId = *id;
    scheduleRedraw();
}

void PublishDesk::setTab(const QString &key)
{
    m_tab = key;
    m_tabChosen = true;
    // The 公众号 key has no controller and so no page to open; redraw() shows the channels panel for
    // it.
    if (m_ctls.contains(key))
        m_opened.insert(key);
    syncPages();
    scheduleRedraw();
}

// Leaves the handoff's payload in place and only stops using it, so its card stays and a tap on it
// brings it back through useHandoff().
void PublishDesk::chooseWork(qint64 id)
{
    m_selectedId = id;
    m_useHandoff = false;
    scheduleRedraw();
}

void PublishDesk::useHandoff()
{
    if (!m_handoffPayload)
        return;
    m_useHandoff = true;
    scheduleRedraw();
}

void PublishDesk::onCtl()
{
    if (m_disposed)
        return;
    // Runs before the comparison below because jobs follow their own record of phases in
    // m_lastPhase, not what was last drawn.
    syncJobs();
    // A controller tells after every look at its page (every 4 s) whether anything changed or not;
    // a redraw puts new controls in the place of the old ones (and the list back at its top), so
    // only a change of what the desk shows of it is drawn.
    const QByteArray shown = shownCtlState();
    if (shown == m_shownCtls)
        return;
    m_shownCtls = shown;
    scheduleRedraw();
}

// A snapshot of the controllers that onCtl() compares with the one before. Anything the desk draws
// from a controller has to be in it; a value left out would change without a redraw.
QByteArray PublishDesk::shownCtlState() const
{
    QJsonArray all;
    for (const QString &key : std::as_const(m_keys)) {
        const PlatformWebController *c = m_ctls.value(key);
        if (!c)
            continue;
        // An unknown login is written as null so that it differs from false; the move from 检测中 to
        // 未登录 must count as a change.
        all.append(QJsonArray{key, bool(c->web()), c->loggedIn() ? QJsonValue(*c->loggedIn()) : QJsonValue(),
                              c->page(), c->url(), int(c->phase()), c->error().value_or(QString()),
                              QJsonArray::fromStringList(c->logs()), c->filledEvent().value_or(QJsonObject()),
                              c->fillId() ? QJsonValue(*c->fillId()) : QJsonValue()});
    }
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

// ---------------------------------------------------------------- fill, jobs, registration

QCoro::Task<> PublishDesk::fill()
{
    Analytics::track(QStringLiteral("desk.publish.fill"), {{QStringLiteral("p"), m_tab}});
    // Content, id, controller and tab are fixed here, before the first wait. The user can choose
    // another work or tab while a request runs, and this fill must go on with what was on screen
    // at the press.
    const std::optional<PublishPayload> content = payload();
    const std::optional<qint64> id = contentId();
    PlatformWebController *ctl = m_ctls.value(m_tab);
    if (!content || !id || !ctl)
        co_return;
    const std::optional<QString> schedule = scheduleText(m_schedule->text());
    // No value means the text could not be read as a time, which stops the fill. An empty string
    // is valid and means no schedule.
    if (!schedule) {
        toast(this, kScheduleFormatError, {.error = true});
        co_return;
    }
    QPointer<PublishDesk> self(this);
    // The controller is guarded apart from the desk, because it is used again after several waits.
    QPointer<PlatformWebController> c(ctl);
    const QString tab = m_tab;
    // Settled before the waits for the same reason as the tab. A handoff gets no job on the
    // service, since it has no project id to attach one to.
    const bool isWork = !(m_handoffPayload && m_useHandoff);
    // Asks only when the page holds a different item that is filled but not published. With 7
    // filled, filling 9 asks first, while filling 7 again goes straight on.
    if (ctl->phase() == FillPhase::filled && ctl->fillId() && *ctl->fillId() != *id) {
        ConfirmOptions o;
        o.message = QStringLiteral("这个平台上一条已经填好但还没发布。再填会重新打开发布页,上一条填好的内容会被清掉。");
        o.confirmLabel = QStringLiteral("换一条");
        o.cancelLabel = QStringLiteral("取消");
        o.danger = false;
        const bool yes = co_await confirmDialog(this, QStringLiteral("换一条填入?"), o);
        if (!yes || !self || m_disposed || !c)
            co_return;
    }
    // m_jobs holds one job per platform, and createJob() would overwrite the id of the old one.
    // The old job is therefore closed as abandoned while its id is still known.
    if (m_jobs.contains(tab)) {
        co_await updateJob(tab, QStringLiteral("abandoned"));
        if (!self || m_disposed || !c)
            co_return;
    }
    // The schedule travels inside the adapted payload, so the job and the page receive the same
    // content.
    const PublishPayload adapted =
        content->forPlatform(tab, schedule->isEmpty() ? std::nullopt : std::optional<QString>(*schedule));
    // The job is created before the fill starts, so that its id is in m_jobs when the controller's
    // phases begin to change and syncJobs() looks for it.
    if (isWork) {
        co_await createJob(tab, *id, adapted);
        if (!self || m_disposed || !c)
            co_return;
    }
    co_await c->fill(adapted, *id);
}

// Arguments are taken by value because a coroutine goes on after its caller's variables may be
// gone. A failure here does not stop the fill: no job id is stored, and later updateJob() calls
// for the platform return at once.
QCoro::Task<> PublishDesk::createJob(QString platform, qint64 id, PublishPayload payload)
{
    QPointer<PublishDesk> self(this);
    const QJsonObject body{{QStringLiteral("project_id"), id},
                           {QStringLiteral("platform"), platform},
                           {QStringLiteral("kind"), payload.kind()},
                           {QStringLiteral("mode"), QStringLiteral("assist")},
                           {QStringLiteral("payload"), payload.toJson()}};
    try {
        auto asking = Backend::post(QStringLiteral("/api/admin/content/publish-jobs"), body);
        const QJsonObject answer = co_await std::move(asking);
        if (!self)
            co_return;
        // An answer without a numeric id stores nothing, so no update is later sent to a job with
        // a made-up number.
        if (answer.value(QLatin1String("id")).isDouble())
            m_jobs.insert(platform, qint64(answer.value(QLatin1String("id")).toDouble()));
    } catch (const std::exception &) {
    }
}

QCoro::Task<> PublishDesk::updateJob(QString platform, QString state, std::optional<QString> error,
                                     std::optional<QString> url)
{
    if (!m_jobs.contains(platform))
        co_return;
    // The job id is read before the request, since m_jobs may name a newer job for this platform
    // by the time the answer comes.
    const qint64 job = m_jobs.value(platform);
    QPointer<PublishDesk> self(this);
    QJsonObject body{{QStringLiteral("state"), state}};
    if (error)
        body.insert(QStringLiteral("error"), *error);
    if (url)
        body.insert(QStringLiteral("remote_url"), *url);
    try {
        auto asking = Backend::put(QStringLiteral("/api/admin/content/publish-jobs/") + QString::number(job), body);
        co_await std::move(asking);
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    // A filled job stays open because published, failed or abandoned can still follow. The other
    // states end it, even if the request failed. The comparison protects a newer job: if 31 is
    // being closed while m_jobs already holds 32, then 32 stays.
    if (state != QLatin1String("filled") && m_jobs.value(platform) == job)
        m_jobs.remove(platform);
}

// Turns phase changes into job updates. The changed signal does not say what changed, so each
// controller's phase is compared with the one seen last, and a repeated phase sends nothing.
void PublishDesk::syncJobs()
{
    for (const QString &key : std::as_const(m_keys)) {
        PlatformWebController *ctl = m_ctls.value(key);
        const FillPhase phase = ctl->phase();
        if (m_lastPhase.contains(key) && m_lastPhase.value(key) == phase)
            continue;
        if (!m_lastPhase.contains(key) && phase == FillPhase::idle) {
            m_lastPhase.insert(key, phase);
            continue;
        }
        // Recorded before the update starts, so a further signal during the request does not send
        // the same state twice. Idle and running are recorded but have no update of their own.
        m_lastPhase.insert(key, phase);
        if (phase == FillPhase::filled)
            async::detach(updateJob(key, QStringLiteral("filled")));
        else if (phase == FillPhase::published)
            async::detach(updateJob(key, QStringLiteral("published"), std::nullopt, ctl->url()));
        else if (phase == FillPhase::failed)
            async::detach(updateJob(key, QStringLiteral("failed"), ctl->error().value_or(QString())));
    }
}

void PublishDesk::onPublished(const QString &platform, const QJsonObject &)
{
    // The content id is the desk's own for the fill; the page's word on which work it was is not taken.
    PlatformWebController *ctl = m_ctls.value(platform);
    // Without a fill by this desk there is no id to register against, so a publication the user
    // made by hand in the page is left alone.
    if (!ctl || !ctl->fillId())
        return;
    async::detach(registerPublished(platform, *ctl->fillId(), true));
}

// Shared by the page's own report, the register button and the grade chips. After the service
// accepts, the loaded work is changed in place, which spares a reload and keeps the list and the
// selection.
QCoro::Task<> PublishDesk::registerPublished(QString platform, qint64 id, bool automatic,
                                             std::optional<QString> performance)
{
    QPointer<PublishDesk> self(this);
    QJsonObject work;
    // The work stays empty if the id is not in the list; the grade is then worked out without a
    // recorded one.
    for (const QJsonObject &w : std::as_const(m_projects))
        if (idOf(w) == id)
            work = w;
    // Kept before the request is sent, so that an automatic registration arriving meanwhile
    // carries the user's grade too.
    if (performance)
        m_chosenGrades.insert(id, *performance);
    const auto chosen = m_chosenGrades.constFind(id);
    // A grade given with this call comes first, then one chosen earlier for the same work. With
    // neither, registrationGrade() has only the work itself to go by.
    const QString grade =
        registrationGrade(work, performance ? performance : chosen != m_chosenGrades.constEnd() ? std::optional<QString>(*chosen) : std::nullopt);
    const QJsonObject body{{QStringLiteral("platform"), platform},
                           {QStringLiteral("performance"), grade},
                           {QStringLiteral("note"), automatic ? QStringLiteral("桌面发布台辅助发布 · 表现待填")
                                                              : QStringLiteral("桌面发布台登记")}};
    try {
        auto asking =
            Backend::put(QStringLiteral("/api/admin/content/projects/") + QString::number(id) + QStringLiteral("/publish"), body);
        co_await std::move(asking);
        // Comes before the check on the desk: the service has accepted the change, so the other
        // views should hear of it even if this desk was closed during the request.
        workchanges::tellWork(id);
    } catch (const std::exception &e) {
        // The grade is taken back only if it is still the one this call stored. If ok was picked
        // while hit was being refused, ok stays.
        if (self && !m_disposed) {
            // A grade the service refused is not the work's: the next registration sends the recorded one.
            if (performance && m_chosenGrades.value(id) == *performance)
                m_chosenGrades.remove(id);
            toast(this, QStringLiteral("登记失败:") + plainFailureText(e), {.error = true});
        }
        co_return;
    }
    if (!self || m_disposed)
        co_return;
    // A platform newly registered comes after those the work had.
    if (QStringList &order = m_platformOrder[id]; !order.contains(platform))
        order << platform;
    // The updated copy takes the old one's place, so the tile's tags and selectedPublished() show
    // the registration at the next redraw. The time written into it is Beijing time.
    for (QJsonObject &w : m_projects)
        if (idOf(w) == id)
            w = registeredWork(w, platform, grade, CalendarDate::beijingTime(Clock::instance().now().toMSecsSinceEpoch()));
    toast(this, QStringLiteral("已登记:") + platformLabelOf(platform) + QStringLiteral(" 已发布"));
    scheduleRedraw();
}

void PublishDesk::copyCaption()
{
    const std::optional<PublishPayload> content = payload();
    if (!content)
        return;
    // The caption is that of the payload adapted to the open tab, so the same work can give a
    // different text on another platform.
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->setText(content->forPlatform(m_tab).caption());
    toast(this, QStringLiteral("文案+话题已复制,到发布页粘贴即可"));
}

void PublishDesk::onWebWidth(double width)
{
    const std::optional<double> fit = fitFactor(width);
    // Changes of the factor below 0.02 are ignored, so small shifts in width cause no redraw. From
    // 0.80, a new value of 0.81 is dropped and 0.83 is taken.
    if (!fit || std::abs(*fit - m_fit) < 0.02 || m_disposed)
        return;
    // Kept up to date even at 100%, because the fit chip's label shows it; the zoom itself is
    // applied only in fit mode.
    m_fit = *fit;
    scheduleRedraw();
    if (m_zoomMode == QLatin1String("fit"))
        applyZoomAll();
}

// Sets the zoom on all controllers, not just the visible one, so a page already has the right size
// when its tab is opened.
void PublishDesk::applyZoomAll()
{
    const double zoom = m_zoomMode == QLatin1String("fit") ? m_fit : 1.0;
    for (PlatformWebController *ctl : std::as_const(m_ctls))
        ctl->setZoom(zoom);
}

// ---------------------------------------------------------------- drawing

void PublishDesk::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The width inside the desk's margin decides.
    const auto wide = [](int width) { return width - 2 * kMargin >= 900; };
    // Acts only when the width crosses the limit: 940 leaves 900 inside the margins and counts as
    // wide, 939 does not. The first resize has an old width of -1 and always arranges.
    if (wide(e->size().width()) != wide(e->oldSize().width()) || e->oldSize().width() < 0)
        arrange();
}

void PublishDesk::arrange()
{
    // The side list needs both the room and the user's wish to see it; in any other case the
    // compact bar stands in, so a way to choose the content remains.
    const bool side = width() - 2 * kMargin >= 900 && m_listOpen;
    m_side->setVisible(side);
    m_compact->setVisible(!side);
}

// Several changes in one pass of the event loop end in one redraw. Use this rather than redraw()
// from click handlers, since redrawing replaces the very control whose handler is running.
void PublishDesk::scheduleRedraw()
{
    if (m_redrawQueued || m_disposed)
        return;
    m_redrawQueued = true;
    QPointer<PublishDesk> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->redrawUnlessPressed();
    });
}

// A redraw puts new controls in the place of the old: one that came between the press on a control
// and its release (爆了 pressed as the page's state arrived) lost the click, since Qt drops a
// release whose pressed widget is gone. It waits for the button to come up.
void PublishDesk::redrawUnlessPressed()
{
    if (m_disposed)
        return;
    // m_redrawQueued stays set during the wait, so further requests join this one and do not start
    // timers of their own.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        QPointer<PublishDesk> self(this);
        QTimer::singleShot(16, this, [self] {
            if (self)
                self->redrawUnlessPressed();
        });
        return;
    }
    // Cleared before drawing, so a change made during the redraw queues another one and is not
    // lost.
    m_redrawQueued = false;
    redraw();
}

// Builds pages for opened tabs that have none yet and brings the current one to the front. A page
// once built is kept here, which lets a redraw or a change of tab leave its web content alone.
void PublishDesk::syncPages()
{
    for (const QString &key : std::as_const(m_keys)) {
        if (!m_opened.contains(key) || m_pageOf.value(key))
            continue;
        // The kind only sets what the new page starts with. Choosing other content later does not
        // rebuild the page; video is assumed when nothing is chosen.
        const std::optional<PublishPayload> content = payload();
        auto *page = new PlatformWeb(m_ctls.value(key), content ? content->kind() : QStringLiteral("video"));
        page->setObjectName(QStringLiteral("pw-") + key);
        m_pageOf.insert(key, page);
        // In the table's order.
        int at = 0;
        // The place is the number of pages already built for earlier keys. With keys A, B, C and
        // pages for A and C, B goes in at 1 and C moves to 2.
        for (const QString &k : std::as_const(m_keys)) {
            if (k == key)
                break;
            if (m_pageOf.value(k))
                ++at;
        }
        m_pages->insertWidget(at, page);
    }
    // The 公众号 tab has no page, so the stack falls back to its first one; redraw() hides the whole
    // stack on that tab.
    if (PlatformWeb *current = m_pageOf.value(m_tab))
        m_pages->setCurrentWidget(current);
    else if (m_pages->count())
        m_pages->setCurrentIndex(0);
}

// Draws the desk anew from its members and holds no state of its own, so a change of a member
// followed by scheduleRedraw() is enough to show it.
void PublishDesk::redraw()
{
    if (m_disposed)
        return;
    const std::function<void(QWidget *, QWidget *)> replace = kit::setContent;
    replace(m_side, panel(nullptr, buildPicker(), QStringLiteral("publishPicker")));
    replace(m_compact, buildCompact());
    replace(m_tabsHolder, buildTabs());
    const bool web = m_ctls.contains(m_tab);
    // buildStatus() uses the tab's controller without a check, so it must not run for the 公众号 tab.
    if (web)
        buildStatus(replace);
    m_statusHolder->setVisible(web);
    m_hairline->setVisible(web);
    m_hairline->setStyleSheet(QStringLiteral("background:%1;").arg(AT::hairline.name(QColor::HexArgb)));
    m_pages->parentWidget()->setVisible(web);
    // Created on the first visit to the 公众号 tab and only hidden afterwards, so it is not built
    // again on each return.
    if (!web && !m_mpPanel) {
        m_mpPanel = new MpChannelsPanel;
        m_stageBody->addWidget(m_mpPanel, 1);
    }
    if (m_mpPanel)
        m_mpPanel->setVisible(!web);
    // The order of the test matters: buildLog() reads the tab's controller and is called only when
    // there is one.
    replace(m_logHolder, web && m_showLog ? buildLog() : nullptr);
    m_logHolder->setVisible(web && m_showLog);
    syncPages();
    arrange();
    Q_EMIT redrawn();
}

// The header may be null, as for the picker, which brings its own header inside the body.
QWidget *PublishDesk::panel(QWidget *header, QWidget *body, const QString &name)
{
    auto *inner = new QWidget;
    auto *l = new QVBoxLayout(inner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    if (header)
        l->addWidget(header);
    l->addWidget(body, 1);
    auto *box = new kit::Box(inner, kit::BoxLook{AT::card(), AT::hairline, 24, 1});
    box->setObjectName(name);
    return box;
}

// The handoff card stands above the rest in every state. Below it, loading hides an error and an
// error hides the list, so one of skeleton, message, tiles or empty notice is shown.
QWidget *PublishDesk::buildPicker()
{
    auto *trailing = new QWidget;
    auto *tl = new QHBoxLayout(trailing);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(12);
    // "自己的" led by the icon font's add mark, both in the accent colour.
    auto *own = new QWidget;
    auto *ownRow = new QHBoxLayout(own);
    ownRow->setContentsMargins(0, 0, 0, 0);
    ownRow->setSpacing(3);
    ownRow->addWidget(Glyphs::label(Glyph::plus, 14, AT::accent));
    ownRow->addWidget(kit::text(QStringLiteral("自己的"), 12, 500, AT::accent));
    tl->addWidget(tapped(own, QStringLiteral("publishAddOwn"), [this] { async::detach(addOwn()); }));
    tl->addWidget(tapped(Glyphs::label(Glyphs::text(char32_t(0xe5d5)), 16, AT::textDim), QStringLiteral("publishRefresh"),
                         [this] { async::detach(load()); }));
    tl->addWidget(linkText(QStringLiteral("收起"), QStringLiteral("publishCollapse"),
                           [this] {
                               m_listOpen = false;
                               scheduleRedraw();
                           },
                           AT::textMut));

    auto *body = new QWidget;
    auto *l = new QVBoxLayout(body);
    l->setContentsMargins(12, 8, 12, 12);
    l->setSpacing(8);
    if (m_handoffPayload)
        l->addWidget(buildHandoffCard());
    // Every load shows the skeleton, the refresh icon's too.
    if (m_loading) {
        auto *skeleton = skeletonRows(160, 3);
        skeleton->setObjectName(QStringLiteral("publishSkeleton"));
        l->addWidget(skeleton);
    } else if (m_error) {
        auto *e = emptyBento(QStringLiteral("加载失败:") + *m_error, {.compact = true});
        e->setObjectName(QStringLiteral("publishError"));
        l->addWidget(e);
    } else if (!m_projects.isEmpty()) {
        QScrollArea *scroll = kit::scrollArea(QStringLiteral("publishList"));
        auto *list = new QWidget;
        list->setAutoFillBackground(false);
        auto *ll = new QVBoxLayout(list);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(6);
        // Articles are not filled into a page from here; a tap on one opens its own view and
        // leaves the selected work as it was.
        if (m_tab == kMp) {
            for (const QJsonObject &w : std::as_const(m_articles))
                ll->addWidget(buildArticleTile(w));
        } else {
            for (const QJsonObject &w : std::as_const(m_projects))
                if (const auto p = PublishPayload::fromProject(w))
                    ll->addWidget(buildProjectTile(w, *p));
        }
        ll->addStretch(1);
        scroll->setWidget(list);
        list->setAutoFillBackground(false);
        l->addWidget(scroll, 1);
    } else {
        auto *e = emptyBento(QStringLiteral("还没有可发的内容。做一条出片后会出现在这里;自己剪好的视频、拍好的图文也能直接放进来。"),
                             {.compact = true});
        e->setObjectName(QStringLiteral("publishEmpty"));
        l->addWidget(e);
        auto *actions = new QHBoxLayout;
        actions->setSpacing(8);
        actions->addStretch(1);
        actions->addWidget(tapped(primaryButton(QStringLiteral("发自己的内容")), QStringLiteral("publishOwnEmpty"),
                                  [this] { async::detach(addOwn()); }));
        // The offer to make something is left out when its view cannot be opened.
        if (routableView(QStringLiteral("creationMake")))
            actions->addWidget(tapped(ghostButton(QStringLiteral("去做一条")), QStringLiteral("publishMake"),
                                      [] { goView(QStringLiteral("creationMake")); }));
        actions->addStretch(1);
        l->addLayout(actions);
    }
    // The list takes the free height itself. The other states need this spacer to keep their
    // content at the top.
    if (m_projects.isEmpty() || m_error || m_loading)
        l->addStretch(1);
    auto *out = new QWidget;
    auto *ol = new QVBoxLayout(out);
    ol->setContentsMargins(0, 0, 0, 0);
    ol->addWidget(panelHeader(QStringLiteral("要发的内容"), trailing, Glyph::sparkle));
    ol->addWidget(body, 1);
    return out;
}

QWidget *PublishDesk::buildProjectTile(const QJsonObject &work, const PublishPayload &payload)
{
    const qint64 id = idOf(work);
    // No tile is marked while the handoff is in use, although m_selectedId keeps its value for the
    // return to the works.
    const bool chosen = m_selectedId == id && !m_useHandoff;
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(8, 8, 8, 8);
    l->setSpacing(10);
    NetImg::Settings s;
    s.url = payload.cover().value_or(QString());
    s.width = 40;
    s.height = 52;
    s.radius = 6;
    s.icon = Glyphs::text(char32_t(payload.kind() == QLatin1String("video") ? 0xe04b : 0xe3f4));
    l->addWidget(new NetImg(s));
    auto *text = new QWidget;
    auto *tl = new QVBoxLayout(text);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(4);
    QLabel *title = kit::text(titleOfWork(work, payload), 13, 600, AT::text);
    title->setWordWrap(true);
    tl->addWidget(title);
    auto *tags = new QWidget;
    auto *tagl = new FlowLayout(tags, 4, 4);
    tagl->setContentsMargins(0, 0, 0, 0);
    tagl->addWidget(tagW(payload.kind() == QLatin1String("video") ? QStringLiteral("成片") : QStringLiteral("图文")));
    const QJsonObject platforms =
        work.value(QLatin1String("published")).toObject().value(QLatin1String("platforms")).toObject();
    // The order comes from the raw answer and from later registrations, kept in m_platformOrder;
    // the JSON object alone would give the keys sorted.
    for (const QString &key : platformsInOrder(platforms, m_platformOrder.value(id)))
        tagl->addWidget(tagW(platformLabelOf(key) + QStringLiteral(" 已发"), AT::emerald));
    tl->addWidget(tags);
    l->addWidget(text, 1);
    QColor border = chosen ? AT::primary : AT::hairline;
    if (chosen)
        border.setAlphaF(0.35);
    auto *box = new kit::Box(row, kit::BoxLook{chosen ? AT::selectWash : QColor(), border, 12, 1});
    // The tile captures the id, not the work, because the list may have been replaced by the time
    // it is tapped.
    return tapped(box, QStringLiteral("publishTile:") + QString::number(id), [this, id] { chooseWork(id); });
}

QWidget *PublishDesk::buildArticleTile(const QJsonObject &work)
{
    const QJsonObject script = work.value(QLatin1String("script")).toObject();
    // Read through a variant so that a title sent as a number is still shown;
    // QJsonValue::toString() would give an empty text for it.
    QString title = script.value(QLatin1String("title")).toVariant().toString();
    if (title.isEmpty())
        title = work.value(QLatin1String("topic_title")).toVariant().toString();
    if (title.isEmpty())
        title = QStringLiteral("未命名");
    auto *row = new QWidget;
    auto *l = new QVBoxLayout(row);
    l->setContentsMargins(10, 8, 10, 8);
    l->setSpacing(4);
    QLabel *t = kit::text(title, 13, 600, AT::text);
    t->setWordWrap(true);
    l->addWidget(t);
    auto *tags = new QWidget;
    auto *tagl = new FlowLayout(tags, 4, 4);
    tagl->setContentsMargins(0, 0, 0, 0);
    tagl->addWidget(tagW(QStringLiteral("文章")));
    const QJsonObject mp = script.value(QLatin1String("mp")).toObject();
    // A published article shows just that tag, even if its draft id is still present. The key must
    // also be non-null, as a null address means not published. The site tag further down is
    // decided on its own.
    if (mp.contains(QLatin1String("article_url")) && !mp.value(QLatin1String("article_url")).isNull())
        tagl->addWidget(tagW(QStringLiteral("公众号 · 已发布"), AT::emerald));
    else if (mp.contains(QLatin1String("draft_media_id")) && !mp.value(QLatin1String("draft_media_id")).isNull())
        tagl->addWidget(tagW(QStringLiteral("公众号 · 草稿箱"), AT::accent));
    if (articleOnSite(work))
        tagl->addWidget(tagW(QStringLiteral("官网 · 已发布"), AT::emerald));
    l->addWidget(tags);
    const qint64 id = idOf(work);
    auto *box = new kit::Box(row, kit::BoxLook{QColor(), AT::hairline, 12, 1});
    return tapped(box, QStringLiteral("publishArticle:") + QString::number(id), [id, title] {
        goView(QStringLiteral("articleNote"), QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}});
    });
}

QWidget *PublishDesk::buildHandoffCard()
{
    // Callers must have checked m_handoffPayload; it is read here without a test.
    const PublishPayload &p = *m_handoffPayload;
    auto *card = new QWidget;
    auto *l = new QVBoxLayout(card);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(tagW(QStringLiteral("今天这条"), AT::gold()));
    // The controller is null on the 公众号 tab, and the tag is then left out.
    if (PlatformWebController *ctl = m_ctls.value(m_tab);
        ctl && (ctl->phase() == FillPhase::filled || ctl->phase() == FillPhase::published))
        top->addWidget(tagW(QStringLiteral("已填入"), AT::emerald));
    top->addStretch(1);
    l->addLayout(top);
    auto *second = new QHBoxLayout;
    second->setSpacing(10);
    // Only covers with a web address are loaded here; for others the title takes the full width.
    if (p.cover() && p.cover()->startsWith(QLatin1String("http"))) {
        NetImg::Settings s;
        s.url = *p.cover();
        s.width = 40;
        s.height = 52;
        s.radius = 6;
        second->addWidget(new NetImg(s));
    }
    // Three lines at most, the last cut with an ellipsis.
    auto *title = new ClampedText(p.title().isEmpty() ? QStringLiteral("未命名") : p.title(), kit::uiFont(12, 600), AT::text, 3);
    title->setObjectName(QStringLiteral("publishHandoffTitle"));
    second->addWidget(title, 1);
    l->addLayout(second);
    QLabel *note = kit::text(QStringLiteral("发完不用回来登记。明天早上读你的主页,看到这条就自动划掉;第 7 天回读数据。"), 11, 400,
                             AT::textMut);
    note->setWordWrap(true);
    l->addWidget(note);
    if (routableView(QStringLiteral("creationToday")))
        l->addWidget(linkText(QStringLiteral("返回今天"), QStringLiteral("publishBackToday"),
                              [] { goView(QStringLiteral("creationToday")); }, AT::accent),
                     0, Qt::AlignLeft);
    // The card is drawn whether or not it is in use; the stronger border, the wider line and the
    // wash show that it is what a fill would send.
    const bool chosen = m_useHandoff;
    QColor border = AT::gold();
    border.setAlphaF(chosen ? 0.9 : 0.4);
    auto *box = new kit::Box(card, kit::BoxLook{chosen ? AT::selectWash : QColor(), border, 12, chosen ? 1.5 : 1});
    return tapped(box, QStringLiteral("publishHandoff"), [this] { useHandoff(); });
}

QWidget *PublishDesk::buildCompact()
{
    // A handoff takes the bar's whole place, so in this shape the list of works is not offered
    // beside it.
    if (m_handoffPayload)
        return buildHandoffCard();
    if (m_loading) {
        auto *skeleton = skeletonRow();
        skeleton->setObjectName(QStringLiteral("publishSkeleton"));
        return skeleton;
    }
    if (m_error) {
        auto *e = emptyBento(QStringLiteral("加载失败:") + *m_error, {.compact = true});
        e->setObjectName(QStringLiteral("publishError"));
        return e;
    }
    if (m_projects.isEmpty()) {
        auto *e = emptyBento(QStringLiteral("还没有可发的内容。成片出片后、图文配好图后会出现在这里。"), {.compact = true});
        e->setObjectName(QStringLiteral("publishEmpty"));
        return e;
    }
    auto *bar = new QWidget;
    auto *l = new QHBoxLayout(bar);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(10);
    l->addWidget(kit::text(QStringLiteral("要发的内容"), 12, 600, AT::textMut));
    auto *combo = new QComboBox;
    combo->setObjectName(QStringLiteral("publishCombo"));
    for (const QJsonObject &w : std::as_const(m_projects)) {
        const auto p = PublishPayload::fromProject(w);
        if (!p)
            continue;
        // Line breaks in a title are turned into spaces, since a row of the box is a single line.
        combo->addItem((p->kind() == QLatin1String("note") ? QStringLiteral("图文") : QStringLiteral("成片")) +
                           QStringLiteral(" · ") + titleOfWork(w, *p).simplified(),
                       idOf(w));
    }
    // Without a loaded selection the box shows no row. Otherwise it would stand on its first entry
    // and suggest a choice that was not made.
    combo->setCurrentIndex(selected() ? combo->findData(*m_selectedId) : -1);
    // The activated signal comes from the user's choice only, so setting the index above does not
    // call chooseWork().
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        chooseWork(combo->itemData(index).toLongLong());
    });
    l->addWidget(combo, 1);
    l->addWidget(tapped(Glyphs::label(Glyphs::text(char32_t(0xe5d5)), 16, AT::textDim),
                        QStringLiteral("publishRefresh"), [this] { async::detach(load()); }));
    // Offered only when the user collapsed the list. In a narrow window the bar shows with
    // m_listOpen still true, and the link could not bring the list back there.
    if (!m_listOpen)
        l->addWidget(linkText(QStringLiteral("展开列表"), QStringLiteral("publishExpand"),
                              [this] {
                                  m_listOpen = true;
                                  scheduleRedraw();
                              },
                              AT::accent));
    return new kit::Box(bar, kit::BoxLook{AT::card(), AT::hairline, 16, 1});
}

QWidget *PublishDesk::buildTabs()
{
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(6);
    const auto chip = [&](const QString &key, const QString &label, const QColor &dotColor) {
        const bool current = key == m_tab;
        auto *inner = new QWidget;
        auto *il = new QHBoxLayout(inner);
        il->setContentsMargins(10, 5, 10, 5);
        il->setSpacing(6);
        il->addWidget(dot(dotColor, 6));
        il->addWidget(kit::text(label, 13, current ? 600 : 400, current ? AT::text : AT::textMut));
        auto *box = new kit::Box(inner, kit::BoxLook{current ? AT::whiteA05 : QColor(),
                                                     current ? AT::hairline : QColor(), 10, 1});
        l->addWidget(tapped(box, QStringLiteral("publishTab:") + key, [this, key] { setTab(key); }));
    };
    for (const QString &key : std::as_const(m_keys))
        chip(key, platformLabelOf(key), loginColor(m_ctls.value(key)->loggedIn()));
    // This tab has no login to report, so its dot keeps the faint colour.
    chip(kMp, QStringLiteral("公众号"), AT::textFaint);
    l->addStretch(1);
    return row;
}

// Needs m_tab to be a known platform, as both the controller and the platform entry are read
// without a check. It refills three holders and leaves the schedule field between them alone.
void PublishDesk::buildStatus(const std::function<void(QWidget *, QWidget *)> &replace)
{
    PlatformWebController *ctl = m_ctls.value(m_tab);
    const std::optional<PublishPayload> content = payload();
    const std::optional<PublishPlatform> platform = publishPlatformOf(m_tab);
    // Images need a platform that supports them, while other content is accepted by all. Without
    // content the answer is no, which also keeps the fill button off.
    const bool accepts = content && (content->kind() != QLatin1String("note") || platform->supportsNote);

    auto *firstRow = new QWidget;
    auto *first = new QHBoxLayout(firstRow);
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(8);
    QWidget *loginDot = dot(loginColor(ctl->loggedIn()), 8);
    loginDot->setObjectName(QStringLiteral("publishLoginDot"));
    loginDot->setProperty("color", loginColor(ctl->loggedIn()));
    first->addWidget(loginDot);
    // The unknown state is tested first, as the login value may be read only when there is one.
    const QString login = !ctl->loggedIn()   ? QStringLiteral("检测中")
                          : *ctl->loggedIn() ? QStringLiteral("已登录")
                                             : QStringLiteral("未登录 · 在右侧页面里扫码");
    // One line, cut with "…" where the stage is narrow.
    auto *line = new ElidedText(login + QStringLiteral(" · ") + pageKindText(ctl->page()) +
                                    QStringLiteral(" · 登录一次记住,填好停在发布键前,发布由你点"),
                                12, 400, AT::textMut);
    line->setObjectName(QStringLiteral("publishLoginLine"));
    first->addWidget(line, 1);
    first->addWidget(linkText(m_showLog ? QStringLiteral("收起日志") : QStringLiteral("日志"), QStringLiteral("publishLogToggle"),
                              [this] {
                                  m_showLog = !m_showLog;
                                  scheduleRedraw();
                              },
                              AT::textDim));
    replace(m_statusLine, firstRow);

    auto *controls = new QWidget;
    auto *cl = new FlowLayout(controls, 8, 8);
    cl->setContentsMargins(0, 0, 0, 0);
    // Comparing the optional with true makes an unknown login count as not logged in. A running
    // fill blocks a second one, but a filled page may be filled again, with fill() asking first if
    // the item differs.
    const bool canFill = ctl->web() && ctl->loggedIn() == true && accepts && ctl->phase() != FillPhase::running;
    cl->addWidget(tapped(primaryButton(QStringLiteral("填入内容"), canFill), QStringLiteral("publishFill"),
                         [this] { async::detach(fill()); }, canFill));
    const QString kind = content ? content->kind() : QStringLiteral("video");
    cl->addWidget(tapped(ghostButton(QStringLiteral("打开发布页")), QStringLiteral("publishOpen"),
                         [ctl = QPointer<PlatformWebController>(ctl), kind] {
                             if (ctl)
                                 ctl->openEntry(kind);
                         }));
    cl->addWidget(tapped(ghostButton(QStringLiteral("复制文案"), bool(content)), QStringLiteral("publishCopy"),
                         [this] { copyCaption(); }, bool(content)));
    // A registration goes to the work the picker shows as chosen, the one of this drawing.
    const std::optional<qint64> shown = shownWorkId();
    QWidget *registerButton = tapped(ghostButton(QStringLiteral("登记为已发布"), bool(shown)), QStringLiteral("publishRegister"),
                                     [this, shown] {
                                         if (shown)
                                             async::detach(registerPublished(m_tab, *shown));
                                     },
                                     bool(shown));
    // A disabled register button explains itself: a handoff needs no registration, and otherwise a
    // work has to be chosen first.
    if (!shown)
        registerButton->setToolTip(usingHandoff() ? QStringLiteral("今天这条不用登记:明天早上读你的主页,看到就自动划掉")
                                                  : QStringLiteral("先在左边选一条作品,登记记在它上面"));
    cl->addWidget(registerButton);
    // Zoom chips.
    cl->addWidget(kit::text(QStringLiteral("页面"), 12, 400, AT::textMut));
    // The mode takes effect on the pages at once, while the chips' new look waits for the queued
    // redraw.
    const auto zoomChip = [&](const QString &mode, const QString &label) {
        auto *chip = new ChipW(label, m_zoomMode == mode, [this, mode] {
            m_zoomMode = mode;
            scheduleRedraw();
            applyZoomAll();
        });
        chip->setObjectName(QStringLiteral("publishZoom:") + mode);
        cl->addWidget(chip);
    };
    zoomChip(QStringLiteral("fit"), fitChipLabel(m_fit));
    zoomChip(QStringLiteral("full"), QStringLiteral("100%"));
    // Cancelling makes sense while a fill runs or a filled page still waits for the user. The job
    // is closed on the service and the controller is told to stop, two requests that do not wait
    // for each other.
    if (ctl->phase() == FillPhase::running || ctl->phase() == FillPhase::filled)
        cl->addWidget(linkText(QStringLiteral("取消填单"), QStringLiteral("publishCancel"),
                               [this, ctl = QPointer<PlatformWebController>(ctl)] {
                                   async::detach(updateJob(m_tab, QStringLiteral("abandoned")));
                                   if (ctl)
                                       async::detach(ctl->cancelPending());
                               },
                               AT::amber));
    replace(m_controlsHolder, controls);

    QString message;
    QColor color = AT::textMut;
    switch (ctl->phase()) {
    case FillPhase::idle:
        // Missing content is tested before the platform's support, because the last message reads
        // the content's kind.
        if (!content)
            message = QStringLiteral("先在左边选一条要发的内容");
        else if (accepts)
            message = QStringLiteral("选好内容后点「填入内容」");
        else
            message = platform->label + QStringLiteral("不支持") +
                      (content->kind() == QLatin1String("note") ? QStringLiteral("图文") : QStringLiteral("视频"));
        break;
    case FillPhase::running:
        // The newest log line serves as progress; it is left out while the log is empty.
        message = QStringLiteral("填单中… ") + (ctl->logs().isEmpty() ? QString() : ctl->logs().last());
        color = AT::accent;
        break;
    case FillPhase::filled: {
        message = QStringLiteral("已填好,停在发布键前。请核对内容、勾选声明,然后由你点平台的发布键");
        // The page may send a remark along with its filled event; it is added to the message so
        // the user sees it before publishing.
        const QString note = ctl->filledEvent() ? ctl->filledEvent()->value(QLatin1String("note")).toString() : QString();
        if (!note.isEmpty())
            message += QStringLiteral(" · ") + note;
        color = AT::emerald;
        break;
    }
    case FillPhase::published:
        message = QStringLiteral("平台已发布,发布登记已写入(表现待填)");
        color = AT::emerald;
        break;
    case FillPhase::failed:
        message = QStringLiteral("填单失败:") + ctl->error().value_or(QString());
        color = AT::amber;
        break;
    }
    auto *thirdRow = new QWidget;
    auto *third = new QHBoxLayout(thirdRow);
    third->setContentsMargins(0, 0, 0, 0);
    QLabel *phase = kit::text(message, 12, 500, color);
    phase->setObjectName(QStringLiteral("publishPhase"));
    phase->setWordWrap(true);
    third->addWidget(phase, 1);
    // The grade chips appear once a fill is complete or when the work was already registered. For
    // a handoff buildPerfPicker() gives null and the row holds just the message.
    if (ctl->phase() == FillPhase::published || ctl->phase() == FillPhase::filled || selectedPublished())
        if (QWidget *perf = buildPerfPicker())
            third->addWidget(perf);
    replace(m_phaseHolder, thirdRow);
}

QWidget *PublishDesk::buildPerfPicker()
{
    const std::optional<qint64> shown = shownWorkId();
    if (!shown)
        return nullptr;
    // The id is fixed when the chips are drawn, so a grade goes to the work that was on screen
    // beside them.
    const qint64 id = *shown;
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("publishPerf"));
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    const QList<std::pair<QString, QString>> grades{{QStringLiteral("hit"), QStringLiteral("爆了")},
                                                    {QStringLiteral("ok"), QStringLiteral("一般")},
                                                    {QStringLiteral("flop"), QStringLiteral("扑了")}};
    for (const auto &[grade, label] : grades) {
        // Choosing a grade sends the registration again with that grade, so the chips also
        // register a work that was not registered before. The grade is copied into the handler
        // because the loop's value ends with the loop.
        auto *chip = new ChipW(label, false, [this, id, grade = grade] {
            async::detach(registerPublished(m_tab, id, false, grade));
        });
        chip->setObjectName(QStringLiteral("publishPerf:") + grade);
        l->addWidget(chip);
    }
    return row;
}

// The caller must make sure the tab has a controller. The panel is built again on each redraw
// while the log is open.
QWidget *PublishDesk::buildLog()
{
    PlatformWebController *ctl = m_ctls.value(m_tab);
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("publishLog"));
    panel->setFixedHeight(120);
    auto *l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(kit::rule(AT::hairline)); // the hairline above the log
    if (ctl->logs().isEmpty()) {
        l->addWidget(kit::text(QStringLiteral("还没有日志"), 11, 400, AT::textDim), 1, Qt::AlignCenter);
    } else {
        QScrollArea *scroll = kit::scrollArea(QStringLiteral("publishLogScroll"));
        QLabel *lines = kit::monoText(ctl->logs().join(u'\n'), 11, AT::textBody);
        lines->setContentsMargins(16, 8, 16, 8);
        lines->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        scroll->setWidget(lines);
        scroll->setWidgetResizable(true);
        QPointer<QScrollArea> s(scroll);
        // The scroll range is known only after the label has been laid out, so the jump to the
        // newest line waits for the event loop. The timer belongs to the scroll area and is
        // dropped if a redraw removes it first.
        QTimer::singleShot(0, scroll, [s] {
            if (s)
                s->verticalScrollBar()->setValue(s->verticalScrollBar()->maximum());
        });
        l->addWidget(scroll, 1);
    }
    return panel;
}

QWidget *publishDeskView(QWidget *, const ViewParams &params)
{
    // The desk is made without a parent, so whoever asked for the view has to take ownership of
    // it.
    return new PublishDesk(params);
}
