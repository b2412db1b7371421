// The desk's road from an arrangement to a video on the service: the action row
// of the compose screen, the generate request and its refusals, the five-second
// sample, the AI captions of the whole video, the progress card while the
// service renders, and cancelling it. Each request has its own in-flight flag,
// always cleared, also after a failure; a failed request changes neither the
// arrangement nor the stage.

#include "desktop/app/backend/backend.h"
#include "desktop/app/growth/growth_task_center.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/growth_video/desk/growth_sample_view.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/features/growth_video/desk/gv_frame.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/domain/growth/gv_desk_rules.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace gvgenerate {

// Shared by the disabled button's tooltip and the toast in startSample, so both give the same
// reason.
const QString kSampleLimit = QStringLiteral("今天的样片次数用完了,可以直接生成");

// Keeps the sample's marker on the button's top right corner, 3 px outside it.
class DotFollower : public QObject {
public:
    // The follower is a child of the button and ends with it, so the caller keeps no pointer.
    // Button and dot must share a parent, because the dot is placed in the coordinates of the
    // button's geometry.
    DotFollower(QWidget *button, QWidget *dot) : QObject(button), m_button(button), m_dot(dot)
    {
        button->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The top right corner depends on position and size alike, so both events matter. Qt sends
        // them after the geometry has changed, so place() reads the new one.
        if (watched == m_button && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            place();
        // False lets the event go on to the button; the filter merely watches.
        return false;
    }

private:
    void place()
    {
        // QRect::right() is left + width - 1, hence the + 1. A button at x 0 and 100 wide has
        // right() 99; with an 11 px dot the x is 99 + 1 + 3 - 11 = 92, so the dot ends 3 px past
        // the edge.
        const QRect g = m_button->geometry();
        m_dot->move(g.right() + 1 + 3 - m_dot->width(), g.top() - 3);
        // The generate button is created after the dot and would stack above it, so the dot is
        // raised again at each placement.
        m_dot->raise();
    }
    QWidget *m_button;
    QWidget *m_dot;
};

// One line of the progress list. The threshold is on the 0 to 1 scale of the progress, and the
// step counts as reached from that value on.
struct GvStep {
    double threshold;
    QString label;
};

} // namespace gvgenerate

using gvgenerate::DotFollower;
using gvgenerate::GvStep;
using gvgenerate::kSampleLimit;

// --- action row ---------------------------------------------------------------------

GvDeskActionsLook GrowthVideoDesk::actionsLook() const
{
    // Collects what the action row depends on. ready and running are filled first because
    // limitReached is worked out from them.
    GvDeskActionsLook l;
    l.ready = m_editor.sampleReady();
    // Two sources: m_sampling covers the time while the request is out, sampleActive() the time
    // when the service has the task.
    l.running = m_editor.sampleActive() || m_sampling;
    // Being out of samples counts only when none is ready or on its way. With 3 of 3 used and the
    // third one ready, this is false and the button still opens it.
    l.limitReached = m_editor.sampleUsed >= m_editor.sampleLimit && !l.ready && !l.running;
    l.hasSegments = !m_editor.config.segments.isEmpty();
    l.readOnly = accountReadOnly();
    l.justDone = l.ready && m_editor.sampleJustDone;
    l.busy = m_busy;
    return l;
}

QWidget *GrowthVideoDesk::buildActions(QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("gvActions"));
    auto *row = new QHBoxLayout(w);
    // Room above for the sample's marker.
    row->setContentsMargins(0, 3, 0, 0);
    row->setSpacing(8);
    // Everything the row shows is in its look.
    const GvDeskActionsLook l = actionsLook();
    QPointer<GrowthVideoDesk> self(this);

    // Running is tested before ready, so the label agrees with the busy state of the button.
    const QString label = l.running ? QStringLiteral("样片生成中…")
                          : l.ready ? QStringLiteral("看样片")
                                    : QStringLiteral("先看 5 秒样片");
    // One button for viewing and for starting; startSample finds out which applies at the time of
    // the tap.
    auto *sample = new GvButton(label, [self] {
        if (self)
            async::detach(self->startSample());
    }, {.busy = l.running, .enabled = !l.readOnly && l.hasSegments && !l.limitReached}, w);
    sample->setObjectName(QStringLiteral("gvSampleButton"));
    sample->setToolTip(l.limitReached ? kSampleLimit
                                      : QStringLiteral("样片是低清版,只渲染前 5 秒,大约 10 秒就好"));
    row->addWidget(sample);
    if (l.justDone)
        new DotFollower(sample, gvDot(w));

    auto *gen = new GvButton(QStringLiteral("生成"), [self] {
        if (self)
            async::detach(self->generate());
    }, {.busy = l.busy, .enabled = !l.readOnly && l.hasSegments, .expand = true, .primary = true}, w);
    gen->setObjectName(QStringLiteral("gvGenerateButton"));
    // The stretch gives the generate button all the width the sample button leaves.
    row->addWidget(gen, 1);
    return w;
}

// --- generate -----------------------------------------------------------------------

QCoro::Task<> GrowthVideoDesk::generate()
{
    // All refusals that need no request come before m_busy is set, so none of them has to clear
    // it. cancelGenerate uses the same flag, which keeps the two from running at once.
    if (m_busy)
        co_return;
    if (accountReadOnly()) {
        toast(this, kGvReadOnly, {.error = true});
        co_return;
    }
    if (!m_editor.enoughSegments()) {
        toast(this, QStringLiteral("至少要 ") + QString::number(m_editor.minSegments()) +
                        QStringLiteral(" 段素材,先换素材加几段"),
              {.error = true});
        co_return;
    }
    if (m_editor.tooMany()) {
        const qint64 max = m_editor.maxSegments();
        // The toast names the surplus: with a limit of 20 and 23 segments it asks to remove 3.
        toast(this, QStringLiteral("最多 ") + QString::number(max) + QStringLiteral(" 段,先去掉 ") +
                        QString::number(m_editor.config.segments.size() - max) + QStringLiteral(" 段"),
              {.error = true});
        co_return;
    }
    QPointer<GrowthVideoDesk> self(this);
    m_busy = true;
    redraw();
    std::optional<GrowthGenerateResult> reply;
    try {
        // Waited for before the settings are copied, so changes made to the arrangement during
        // this wait still go into the request, while changes made after the copy do not.
        co_await settleDraft();
        if (!self)
            co_return;
        const qint64 catId = m_params.catId;
        const GrowthConfig settings = m_editor.config;
        const std::optional<qint64> projectId = m_projectId;
        // The last argument marks a sample: false here, true in startSample. The project id is
        // sent along when the desk has one.
        GrowthGenerateResult r = co_await Backend::growth()->generate(catId, settings, projectId, false);
        reply = std::move(r);
    } catch (...) {
    }
    if (!self)
        co_return;
    m_busy = false;
    // No reply means that something in the block threw. A reply that is not ok, or is ok without a
    // task, goes to _refused instead, since there would be nothing to follow.
    if (!reply) {
        redraw();
        toast(this, QStringLiteral("这次没生成出来,稍后再试"), {.error = true});
        co_return;
    }
    if (!reply->ok || !reply->task) {
        _refused(*reply);
        redraw();
        co_return;
    }
    const GrowthTask task = *reply->task;
    // The id in the reply comes first, the one on the task second. When neither has one, the desk
    // keeps the id it had.
    if (reply->projectId)
        m_projectId = reply->projectId;
    else if (task.projectId)
        m_projectId = task.projectId;
    m_task = task;
    m_stage = GvStage::generating;
    m_drawerOpen = false;
    m_drawerSample = false;
    m_editor.focusKey.reset();
    m_notice.clear();
    // Stage, task and drawer are all set by now, so the redraw shows the generating state in one
    // go; following the task and the ticker start afterwards.
    redraw();
    _watch(task);
    _startTicker();
    _saveSession();
    // Needs m_projectId, which was taken from the reply above; without one it tells nothing.
    _tellWork();
    co_await _loadWorks();
}

// Handles refusals of both the full video and the sample. It changes the editor's state and shows
// the toast but does not redraw; both callers do that right after.
void GrowthVideoDesk::_refused(const GrowthGenerateResult &reply)
{
    const GvRefusal r = gvRefusalOf(reply, m_editor.maxSegments(), m_editor.minSegments());
    switch (r.kind) {
    case GvRefusalKind::missing:
        // Segments whose material is gone are removed first. The preview position is clamped next
        // because it may lie beyond the shorter arrangement, and only then is a refresh scheduled.
        m_editor.dropMissing(r.missing);
        _clampPreview();
        toast(this, r.message);
        scheduleRefresh();
        break;
    case GvRefusalKind::busy:
        toast(this, r.message);
        break;
    case GvRefusalKind::sampleLimit:
        // The service's limit of the day is the one that holds: the button turns disabled now.
        if (reply.limit)
            m_editor.sampleLimit = *reply.limit;
        // Setting used equal to the limit makes limitReached true at the next redraw, even if the
        // desk had counted fewer. startSample has cleared m_sampling by this time, so the sample
        // does not pass for running.
        m_editor.sampleUsed = m_editor.sampleLimit;
        toast(this, r.message);
        break;
    case GvRefusalKind::tooFew:
    case GvRefusalKind::tooMany:
    case GvRefusalKind::serviceDown:
    case GvRefusalKind::other:
        toast(this, r.message, {.error = true});
        break;
    }
}

// --- sample -----------------------------------------------------------------------

void GrowthVideoDesk::showSampleView(bool on)
{
    // Opening the view counts as having seen the sample, so the flag behind the marker is cleared
    // before the redraw. Closing leaves the flag alone.
    m_drawerSample = on;
    if (on)
        m_editor.sampleJustDone = false;
    redraw();
}

QCoro::Task<> GrowthVideoDesk::startSample()
{
    if (accountReadOnly()) {
        toast(this, kGvReadOnly, {.error = true});
        co_return;
    }
    if (m_editor.config.segments.isEmpty())
        co_return;
    // The drawer is opened before the cases are told apart, so a ready sample, a running one, a
    // reached limit and a new request all show in the same place.
    m_drawerOpen = true;
    m_drawerSample = true;
    // Tested before the limit, so a finished sample can still be watched when no further one is
    // allowed.
    if (m_editor.sampleReady()) {
        m_editor.sampleJustDone = false;
        redraw();
        co_return;
    }
    if (m_editor.sampleActive() || m_sampling) {
        redraw();
        co_return;
    }
    if (m_editor.sampleUsed >= m_editor.sampleLimit) {
        redraw();
        toast(this, kSampleLimit);
        co_return;
    }
    QPointer<GrowthVideoDesk> self(this);
    // Bridges the time until sampleStarted takes over. It is cleared after the reply and the
    // editor updated before the next redraw, so the button does not flicker back to its idle
    // label.
    m_sampling = true;
    redraw();
    std::optional<GrowthGenerateResult> reply;
    try {
        co_await settleDraft();
        if (!self)
            co_return;
        const qint64 catId = m_params.catId;
        const GrowthConfig settings = m_editor.config;
        // A sample goes out without a project id, so it is not tied to the desk's work.
        GrowthGenerateResult r = co_await Backend::growth()->generate(catId, settings, std::nullopt, true);
        reply = std::move(r);
    } catch (...) {
    }
    if (!self)
        co_return;
    m_sampling = false;
    if (!reply) {
        redraw();
        toast(this, QStringLiteral("样片没出来,不影响生成高清版"), {.error = true});
        co_return;
    }
    if (!reply->ok || !reply->task) {
        _refused(*reply);
        redraw();
        co_return;
    }
    // Passes on the reply's count of used samples along with the task, which is what the limit
    // test reads next time.
    m_editor.sampleStarted(*reply->task, reply->used);
    redraw();
    // Unlike generate(), this leaves the stage alone and starts no ticker: the arrangement stays
    // on screen while the sample renders.
    _watch(*reply->task);
}

// --- AI captions ----------------------------------------------------------------------

QCoro::Task<> GrowthVideoDesk::generateAi()
{
    if (m_aiBusy)
        co_return;
    if (accountReadOnly()) {
        toast(this, kGvReadOnly, {.error = true});
        co_return;
    }
    QPointer<GrowthVideoDesk> self(this);
    m_aiBusy = true;
    // The captions are recorded in the language they were asked in, so a switch meanwhile shows them stale.
    const QString language = m_editor.config.language;
    redraw();
    const qint64 catId = m_params.catId;
    const GrowthConfig settings = m_editor.config;
    const std::optional<QString> persona = m_editor.personaKey;
    // The source "cat_pov" is sent as "cat"; every other caption source is sent as "owner".
    const QString pov = settings.captionSource == u"cat_pov" ? QStringLiteral("cat") : QStringLiteral("owner");
    // Left at its defaults, which asks for the captions of the whole video.
    const GrowthVideoApiService::CaptionArgs whole;
    std::optional<GrowthAiResult> reply;
    try {
        GrowthAiResult r = co_await Backend::growth()->aiCaptions(catId, settings, persona, pov, whole);
        reply = std::move(r);
    } catch (...) {
    }
    if (!self)
        co_return;
    m_aiBusy = false;
    if (!reply) {
        redraw();
        // A default-built result stands for a request that got no answer. The dereference relies
        // on gvAiRefusal giving a message for it, unlike in _aiRefused, where the message may be
        // absent.
        toast(this, *gvAiRefusal(GrowthAiResult{}).second, {.error = true});
        co_return;
    }
    if (!reply->ok) {
        _aiRefused(*reply);
        redraw();
        co_return;
    }
    m_editor.applyAi(*reply, language);
    redraw();
    // A successful reply may hold no texts; the toast then says that the captions are unchanged.
    toast(this, reply->texts.isEmpty() ? QStringLiteral("这次没写出新的句子,原字幕没动")
                                       : QStringLiteral("字幕写好了 · 手改过的段保留原样"));
    refresh();
}

void GrowthVideoDesk::_aiRefused(const GrowthAiResult &reply)
{
    // With this code the stored AI session is dropped. That happens before the message is looked
    // up, so it holds even when there is nothing to show.
    if (reply.code == u"NEED_FULL")
        m_editor.aiSession.reset();
    const auto [error, message] = gvAiRefusal(reply);
    if (message)
        toast(this, *message, {.duration = 2400, .error = error});
}

// --- progress ---------------------------------------------------------------------

QString GrowthVideoDesk::title() const
{
    // A missing project and a title of blanks both fall back to the cat's name with a fixed
    // ending. Cards, player, copied text and draft use this method, so they agree on the name.
    if (m_project) {
        const QString t = text::trim(m_project->title);
        if (!t.isEmpty())
            return t;
    }
    return m_catName + QStringLiteral("的成长视频");
}

QWidget *GrowthVideoDesk::buildGeneratingCard(QWidget *parent)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    auto *col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QLabel *head = gvText(title(), 18, 600, AT::text, content);
    head->setObjectName(QStringLiteral("gvResultTitle"));
    head->setWordWrap(true);
    col->addWidget(head);
    col->addSpacing(10);
    // The part that moves with the clock, built again on every tick.
    m_progress = kit::holder();
    // updateProgress swaps just the content of this holder, so the buttons beside it are not
    // rebuilt on a tick and a press on them is not lost.
    m_progress->setParent(content);
    m_progress->setObjectName(QStringLiteral("gvProgress"));
    col->addWidget(m_progress);
    // Fills the holder at once; otherwise the card would stay blank here until the first tick.
    updateProgress();
    col->addSpacing(18);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    const qint64 catId = m_params.catId;
    // Leaves the page without touching the task, so the rendering goes on.
    auto *away = new GvButton(QStringLiteral("先去忙别的"), [catId] {
        goView(QStringLiteral("creationMake"), QJsonObject{{QStringLiteral("catId"), catId}});
    }, {.primary = true}, content);
    away->setObjectName(QStringLiteral("gvAwayButton"));
    buttons->addWidget(away);
    QPointer<GrowthVideoDesk> self(this);
    auto *cancel = new GvButton(QStringLiteral("取消生成"), [self] {
        if (self)
            async::detach(self->cancelGenerate());
    }, {.busy = m_busy, .enabled = !accountReadOnly()}, content);
    cancel->setObjectName(QStringLiteral("gvCancelButton"));
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    col->addLayout(buttons);
    col->addStretch(1);
    row->addLayout(col, 1);

    auto *frame = new gvdesk::GvFrame(m_editor, -1, 150, 14, content);
    auto *fade = new QGraphicsOpacityEffect(frame);
    fade->setOpacity(0.85);
    frame->setGraphicsEffect(fade);
    row->addWidget(frame, 0, Qt::AlignTop);

    auto *card = new Bento(content, 24, 16, parent);
    card->setObjectName(QStringLiteral("gvGeneratingCard"));
    return card;
}

// Returns a widget without a parent, meant to be handed straight to kit::setContent. It reads the
// task and the clock anew on each call and keeps nothing between calls.
QWidget *GrowthVideoDesk::buildProgressColumn()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Read once, so the percentage and the queue line refer to the same moment.
    const QDateTime now = Clock::instance().now();
    // Without a task the card shows 5 percent and an empty queue line.
    const double p = m_task ? gvProgress(*m_task, now) : 0.05;

    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    auto *percent = new QLabel(QString(QString::number(std::lround(p * 100)) + QStringLiteral("%")), w);
    percent->setObjectName(QStringLiteral("gvPercent"));
    const TextStyle mono = AT::monoStyle(AT::text, 32);
    percent->setFont(mono.font);
    QPalette pp = percent->palette();
    pp.setColor(QPalette::WindowText, mono.color);
    percent->setPalette(pp);
    line->addWidget(percent, 0, Qt::AlignBottom);
    // An absent count and a count of 0 both mean that rendering is under way; one or more tasks
    // ahead means queued.
    const bool queued = m_task && m_task->queueAhead && *m_task->queueAhead >= 1;
    QLabel *state = gvText(queued ? QStringLiteral("排队中") : QStringLiteral("正在生成"), 15, 600, AT::text, w);
    state->setObjectName(QStringLiteral("gvProgressState"));
    // Both stand on the row's bottom; the state is lifted by what the large figures reach below
    // their baseline beyond its own, so the two share one baseline whatever the fonts.
    state->setContentsMargins(
        0, 0, 0, std::max(0, qRound(QFontMetricsF(mono.font).descent() - QFontMetricsF(state->font()).descent())));
    line->addWidget(state, 0, Qt::AlignBottom);
    line->addStretch(1);
    col->addLayout(line);
    col->addSpacing(8);

    auto *bar = new ShareTrack(AT::primary, std::clamp(p, 0.0, 1.0), 6, w);
    bar->setObjectName(QStringLiteral("gvProgressBar"));
    bar->setTrackColor(AT::sunken);
    col->addWidget(bar);
    col->addSpacing(8);

    QLabel *queue = gvText(m_task ? gvQueueText(*m_task, now) : QString(), 12, 400, AT::textDim, w);
    queue->setObjectName(QStringLiteral("gvQueueLine"));
    queue->setWordWrap(true);
    col->addWidget(queue);
    col->addSpacing(14);

    const QList<GvStep> steps{
        {0.12, QString(QStringLiteral("取素材 · ") + QString::number(m_editor.config.segments.size()) + QStringLiteral(" 段"))},
        {0.3, QStringLiteral("统一画面(横图模糊铺底,不裁)")},
        {0.7, QStringLiteral("烧字幕与数据")},
        {0.85, QStringLiteral("配乐(小猫出声时自动让开)")},
        // Above 1: the last step never shows as reached while the card is up.
        {1.01, QStringLiteral("保存成片与封面")},
    };
    for (int i = 0; i < steps.size(); ++i) {
        // At a progress of 0.5 the steps at 0.12 and 0.3 are marked as reached, and those at 0.7,
        // 0.85 and 1.01 are still ahead.
        const bool reached = p >= steps[i].threshold;
        auto *stepRow = new QHBoxLayout;
        stepRow->setSpacing(8);
        QLabel *icon = Glyphs::label(Glyphs::text(reached ? gvui::kStepReached : gvui::kStepAhead), 14,
                                     reached ? AT::accent : AT::textFaint, w);
        icon->setObjectName(QStringLiteral("gvStepMark%1").arg(i + 1));
        QLabel *label = gvText(steps[i].label, 13, 400, reached ? AT::textMut : AT::textDim, w);
        label->setObjectName(QStringLiteral("gvStep%1").arg(i + 1));
        label->setProperty("reached", reached);
        stepRow->addWidget(icon);
        stepRow->addWidget(label, 1);
        col->addLayout(stepRow);
        col->addSpacing(6);
    }
    return w;
}

// Does nothing until a generating card has made the holder, so it may be called at any stage.
void GrowthVideoDesk::updateProgress()
{
    if (m_progress)
        kit::setContent(m_progress, buildProgressColumn());
}

// --- cancel -----------------------------------------------------------------------

QCoro::Task<> GrowthVideoDesk::cancelGenerate()
{
    if (!m_task || m_busy)
        co_return;
    if (accountReadOnly()) {
        toast(this, kGvReadOnly, {.error = true});
        co_return;
    }
    QPointer<GrowthVideoDesk> self(this);
    m_busy = true;
    redraw();
    const qint64 taskId = m_task->id;
    // The service may accept the cancel and return no task, so an empty reply cannot stand for
    // failure; this flag does.
    bool sent = false;
    std::optional<GrowthTask> reply;
    try {
        std::optional<GrowthTask> r = co_await Backend::growth()->cancel(taskId);
        reply = std::move(r);
        sent = true;
    } catch (...) {
    }
    if (!sent) {
        // The task stays followed and the stage stays generating.
        if (!self)
            co_return;
        m_busy = false;
        redraw();
        toast(this, QStringLiteral("没取消成功,稍后再试"), {.error = true});
        co_return;
    }
    // Comes before the test of the desk on purpose: the task centre outlives the desk and would go
    // on following the task if the desk was closed meanwhile.
    GrowthTaskCenter::instance().unwatch(taskId);
    if (!self)
        co_return;
    m_busy = false;
    _tellWork();
    // The task ended or went while the request ran: its own path has taken the desk.
    if (m_stage != GvStage::generating || !m_task || m_task->id != taskId || !m_task->isActive()) {
        redraw();
        co_return;
    }
    _stopTicker();
    // Without a task in the reply the former one stays, still active, so the tests below treat it
    // neither as done nor as cancelled.
    if (reply)
        m_task = reply;
    // True when the project already had a video before this run, as when it is generated again.
    // The desk then has a finished result it can return to.
    const bool finishedVideo = m_project && m_project->hasVideo();
    if (!finishedVideo && m_task->isDone()) {
        // The render finished before the cancel arrived: the work is there, as when a followed task ends.
        const GrowthTask ended = *m_task;
        // Given a copy, because handling the end of the task may replace m_task while the
        // coroutine still uses its argument.
        co_await _taskEnded(ended);
        co_return;
    }
    // With an earlier video the desk returns to the finished card, unless the task is reported as
    // cancelled. In the other cases it goes back to the arrangement with a notice.
    if (finishedVideo && !m_task->isCancelled()) {
        m_stage = GvStage::done;
    } else {
        m_stage = GvStage::compose;
        m_notice = QStringLiteral("已取消生成");
    }
    redraw();
    _saveSession();
    toast(this, QStringLiteral("已取消"));
    refresh();
}
