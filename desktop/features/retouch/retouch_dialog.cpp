/*
 * Runs one photo's retouch from choosing a plan to using the result, as a state machine in which
 * m_phase picks what refresh() shows. start() and resume() each obtain a job and pass it to
 * attach(), which subscribes to the watcher; later news goes through applyJob(), which sets the
 * phase from the job's status. The network methods are coroutines that can outlive the dialog, so
 * they hold a QPointer to it and test it after a wait before touching members. detachFromWatcher()
 * ends the link for good: from then on shown() is false and late answers are dropped, while the
 * service carries on with the job.
 */
#include "desktop/features/retouch/retouch_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/retouch/retouch.h"
#include "desktop/features/retouch/retouch_banners.h"
#include "desktop/features/retouch/retouch_parts.h"
#include "desktop/features/uploads/media_save_as.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/services/analytics.h"
#include "shared/core/time/clock.h"
#include "shared/data/services/retouch/retouch_api_service.h"
#include "shared/domain/retouch/retouch_copy.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// Gives a dialog that was opened on a job, with no photo chosen, a source to show and to start
// again from.
RetouchSource RetouchSource::fromJob(const RetouchJob &job)
{
    return RetouchSource{job.sourceUrl, job.catId, job.catName(), QStringLiteral("album")};
}

namespace {
QCoro::Task<> openDialog(QWidget *context, std::optional<RetouchSource> source, std::optional<qint64> jobId,
                         std::optional<RetouchJob> job)
{
    auto shown = showDesktopDialog(context, [source, jobId, job](DialogRoute *route) -> QWidget * {
        auto *dialog = new RetouchDialog(source, jobId, job);
        // The size is passed in by hand here, before the dialog is returned to the route.
        if (QWidget *w = route->window())
            dialog->setWindowSize(w->size());
        // A job that ends while the dialog slides out is no longer on screen: it gets its banner.
        QObject::connect(route, &DialogRoute::closing, dialog, &RetouchDialog::detachFromWatcher);
        // Both signals may arrive for one close; detachFromWatcher() returns at once the second
        // time, so connecting both is harmless and whichever comes first does the work.
        QObject::connect(route, &DialogRoute::finished, dialog, &RetouchDialog::detachFromWatcher);
        return escDismissible(dialog);
    });
    (void)co_await std::move(shown);
}
} // namespace

QCoro::Task<> showRetouchDialog(QWidget *context, RetouchSource source, QString src)
{
    if (rtRefuseReadOnly(context))
        co_return;
    Analytics::track(QStringLiteral("desk.retouch.open"), {{QStringLiteral("src"), src}});
    // Started without waiting, so the dialog opens right away; start() and resume() await the
    // watcher themselves before they use it.
    async::detach(ensureRetouchWatcher());
    auto opening = openDialog(context, source, std::nullopt, std::nullopt);
    co_await std::move(opening);
}

QCoro::Task<> showRetouchJob(QWidget *context, std::optional<RetouchJob> job, qint64 jobId, QString src)
{
    // No read-only check: the job opens to be looked at; its writes are refused one by one.
    Analytics::track(QStringLiteral("desk.retouch.open"), {{QStringLiteral("src"), src}});
    async::detach(ensureRetouchWatcher());
    auto opening = openDialog(context, std::nullopt, jobId, job);
    co_await std::move(opening);
}

RetouchDialog::RetouchDialog(std::optional<RetouchSource> source, std::optional<qint64> jobId,
                             std::optional<RetouchJob> job, QWidget *parent)
    : QWidget(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("retouchDialog"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    if (jobId) {
        // Set before resume() is launched: a coroutine runs at once up to its first real wait, and
        // if it gets as far as applyJob() the phase it sets must not be overwritten here.
        m_phase = Phase::loading;
        async::detach(resume(*jobId, std::move(job)));
    }
    refresh();
}

RetouchDialog::~RetouchDialog()
{
    detachFromWatcher();
}

// One-way and repeatable. It is reached from the route's closing and finished signals and from the
// destructor, and m_detached lets the first call alone do the work.
void RetouchDialog::detachFromWatcher()
{
    if (m_detached)
        return;
    m_detached = true;
    disconnect(m_sub);
    if (m_ticker) {
        m_ticker->stop();
        m_ticker->deleteLater();
        m_ticker = nullptr;
    }
    // While an id is in openJobIds the job counts as being on screen; taking it out hands the news
    // of its end back to the watcher.
    if (m_watcher && m_job)
        m_watcher->openJobIds.remove(m_job->id);
}

// Tells whether an answer may still change the dialog. A dialog that sits in no route counts as
// shown until it is detached; one in a route stops counting as soon as the route begins to close,
// before the widget is destroyed.
bool RetouchDialog::shown() const
{
    if (m_detached)
        return false;
    const DialogRoute *r = DialogRoute::of(const_cast<RetouchDialog *>(this));
    return !r || !r->isClosing();
}

void RetouchDialog::setWindowSize(QSize size)
{
    m_window = size;
    refresh();
}

// Walks allTasks() instead of m_tasks because a QSet has no stable order; the same ticks thus give
// the same list in each request.
QList<RetouchTask> RetouchDialog::customTasks() const
{
    QList<RetouchTask> out;
    for (RetouchTask t : retouch::allTasks())
        if (m_tasks.contains(t))
            out.append(t);
    return out;
}

// Without a start time both ends are now, which gives 0. A clock set back would give a negative
// span, clamped to 0, and the top is 5999 seconds, which is 99:59.
qint64 RetouchDialog::elapsedSeconds() const
{
    const QDateTime now = Clock::instance().now();
    const QDateTime from = m_startTime.value_or(now);
    return std::clamp<qint64>(from.secsTo(now), 0, 5999);
}

QString RetouchDialog::statusLine() const
{
    if (!m_job)
        return {};
    const RetouchJob &j = *m_job;
    // A job without a task list is estimated as if it had three tasks.
    const qint64 base = RtCopy::planSeconds(j.plan, j.tasks.isEmpty() ? 3 : int(j.tasks.size()));
    if (j.status == RetouchJobStatus::queued) {
        // The service's estimate wins. Without one, each job ahead is assumed to take as long as
        // this one: with a base of 40 seconds and 2 ahead, 40 * (2 + 1) = 120 seconds.
        const qint64 s = j.etaSeconds.value_or(base * (j.queueAhead + 1));
        const QString eta = RtCopy::eta(s);
        return j.queueAhead > 0 ? RtCopy::queueAhead(j.queueAhead) + QStringLiteral(",") + eta : eta;
    }
    const qint64 s = j.etaSeconds.value_or(base);
    return RtCopy::eta(s) + QStringLiteral(" · ") + RtCopy::elapsed(elapsedSeconds());
}

QString RetouchDialog::title() const
{
    if (m_phase == Phase::result)
        return RtCopy::planTitle(m_job ? std::optional<RetouchPlan>(m_job->plan) : std::nullopt);
    if (m_phase == Phase::custom)
        return QStringLiteral("自己选");
    return QStringLiteral("修图");
}

// ---- choice ----

void RetouchDialog::choosePlan(RetouchPlan plan)
{
    // The previous plan is kept just for the length of this refresh(), so the rebuild can tell
    // what changed from what to what; later refreshes find it empty.
    m_prevPlan = m_plan;
    m_plan = plan;
    refresh();
    m_prevPlan.reset();
}

void RetouchDialog::toggle(RetouchTask task)
{
    // Copied before the change and cleared after refresh(), in the same way as m_prevPlan in
    // choosePlan().
    m_prevTasks = m_tasks;
    if (m_tasks.contains(task)) {
        m_tasks.remove(task);
    } else {
        m_tasks.insert(task);
        // Replacing and blurring the background exclude each other, and the newest tick wins:
        // ticking bgBlur while bgReplace is on leaves bgBlur alone. Unticking one does not bring
        // the other back.
        if (task == RetouchTask::bgReplace)
            m_tasks.remove(RetouchTask::bgBlur);
        if (task == RetouchTask::bgBlur)
            m_tasks.remove(RetouchTask::bgReplace);
    }
    refresh();
    m_prevTasks.reset();
}

void RetouchDialog::chooseTone(RetouchStyleTone tone)
{
    m_tone = tone;
    refresh();
}

void RetouchDialog::setPhase(Phase phase)
{
    m_phase = phase;
    refresh();
}

void RetouchDialog::selectVariant(qint64 variantId)
{
    if (!m_job)
        return;
    // Looks the id up in the current job, so an id that belongs to another job leaves the
    // selection as it was.
    for (const RetouchVariant &v : m_job->variants)
        if (v.id == variantId)
            m_selected = v;
    refresh();
}

// ---- job binding ----

QCoro::Task<> RetouchDialog::resume(qint64 jobId, std::optional<RetouchJob> known)
{
    QPointer<RetouchDialog> self(this);
    auto ensuring = ensureRetouchWatcher();
    RetouchWatcher *watcher = co_await std::move(ensuring);
    if (!self || !shown())
        co_return;
    // A job already at hand, from the caller or the watcher, is shown at once; the service is
    // asked first when neither has it.
    std::optional<RetouchJob> record = known ? known : watcher->jobOf(jobId);
    const bool wasKnown = record.has_value();
    if (!record) {
        auto fetching = RetouchDesk::api()->getJob(jobId);
        record = co_await std::move(fetching);
        if (!self || !shown())
            co_return;
    }
    if (!record) {
        m_error = QStringLiteral("没有找到这次修图");
        setPhase(Phase::failed);
        co_return;
    }
    attach(*record, watcher);
    // A known record may be out of date, so it is fetched again after being shown. applyJob() is
    // enough here, since the subscription made by attach() stays valid, and a fetch that finds
    // nothing leaves the known record on screen.
    if (wasKnown) {
        auto fetching = RetouchDesk::api()->getJob(jobId);
        const std::optional<RetouchJob> fresh = co_await std::move(fetching);
        if (fresh && self && shown())
            applyJob(*fresh);
    }
}

void RetouchDialog::attach(const RetouchJob &job, RetouchWatcher *watcher)
{
    // Must run before applyJob() replaces m_job, as the old id is read from it. The job being left
    // is no longer on screen, so its end may be announced again.
    if (m_job && m_job->id != job.id && m_watcher)
        m_watcher->openJobIds.remove(m_job->id);
    m_watcher = watcher;
    // A source that is already set stays; callers that want the job's own photo set m_source
    // before calling attach().
    if (!m_source)
        m_source = RetouchSource::fromJob(job);
    // The choice is set to match the job, so going back to the plan phase starts from what was
    // used. A cutout job falls back to the sale plan.
    m_plan = job.plan == RetouchPlan::cutout ? RetouchPlan::sale : job.plan;
    if (job.plan == RetouchPlan::custom && !job.tasks.isEmpty())
        m_tasks = QSet<RetouchTask>(job.tasks.begin(), job.tasks.end());
    if (watcher) {
        watcher->openJobIds.insert(job.id);
        watcher->track(job);
        // Drops the subscription to the previous job, so at most one is live; the handler also
        // compares ids because jobUpdated carries news of other jobs too.
        disconnect(m_sub);
        const qint64 id = job.id;
        QPointer<RetouchDialog> self(this);
        m_sub = connect(watcher, &RetouchWatcher::jobUpdated, this, [self, id](const RetouchJob &j) {
            if (self && j.id == id && self->shown())
                self->applyJob(j);
        });
    }
    // Set before applyJob(), which fills in the current time for a running job that has no start
    // yet. A job resumed midway would otherwise count its elapsed time from zero.
    m_startTime = job.status == RetouchJobStatus::running ? std::optional<QDateTime>(plausibleStart(job)) : std::nullopt;
    applyJob(job);
}

void RetouchDialog::applyJob(const RetouchJob &job)
{
    // Read before m_phase and m_job are overwritten below; it tells a first showing of the result
    // from a later update of the same one.
    const bool resultShown = m_phase == Phase::result && m_job && m_job->id == job.id;
    bool reportSeen = false;
    m_job = job;
    switch (job.status) {
    case RetouchJobStatus::queued:
    case RetouchJobStatus::running:
        m_phase = Phase::processing;
        break;
    case RetouchJobStatus::done:
    case RetouchJobStatus::partial: {
        m_phase = Phase::result;
        std::optional<RetouchVariant> keep;
        if (m_selected)
            for (const RetouchVariant &v : job.variants)
                if (v.id == m_selected->id)
                    keep = v;
        // The selection is matched by id but replaced by the copy from the new record, so changed
        // fields show up. If the selected variant is gone, the job's primary one takes its place.
        m_selected = keep ? keep : job.primaryVariant();
        // The angle is derived on the first showing alone, from the analysis, then the selected
        // variant, then eye level. Repeating it on each update would undo an angle picked in the
        // meantime.
        if (!resultShown)
            m_angle = job.analysis ? job.analysis->angle
                                   : (m_selected && m_selected->angle ? *m_selected->angle : RetouchAngle::eye);
        if (!job.seen && !m_seenMarked) {
            m_seenMarked = true;
            reportSeen = true;
        }
        break;
    }
    default:
        // Any status not named above ends here, not just a failure.
        m_phase = Phase::failed;
    }
    // Reached when a job seen as queued starts running: its time counts from the moment the news
    // arrives, so the wait in the queue is left out.
    if (job.status == RetouchJobStatus::running && !m_startTime)
        m_startTime = Clock::instance().now();
    // The ticker lives just while the job runs, redrawing the status line once a second so the
    // elapsed time moves. A queued job shows no elapsed time and needs none.
    if (job.status == RetouchJobStatus::running) {
        if (!m_ticker) {
            m_ticker = new QTimer(this);
            m_ticker->setInterval(1000);
            connect(m_ticker, &QTimer::timeout, this, [this] {
                if (m_phase == Phase::processing)
                    refreshStatusLine();
            });
            m_ticker->start();
        }
    } else if (m_ticker) {
        m_ticker->stop();
        m_ticker->deleteLater();
        m_ticker = nullptr;
    }
    refresh();
    // Left until the state is settled and drawn. m_seenMarked is already set, so if the upsert
    // leads back into applyJob() the job is not reported a second time.
    if (reportSeen) {
        async::detach(RetouchDesk::api()->markSeen(job.id));
        if (m_watcher)
            m_watcher->upsert(job.copyWith(true));
    }
}

// Uses the creation time when it can pass for the start. The minutes are cut to whole ones, so 959
// seconds still count as 15 and are accepted, while 960 give 16 and yield the current time, as do
// a missing stamp and one in the future.
QDateTime RetouchDialog::plausibleStart(const RetouchJob &job) const
{
    const QDateTime now = Clock::instance().now();
    if (job.createdAt && *job.createdAt <= now && job.createdAt->secsTo(now) / 60 <= 15)
        return *job.createdAt;
    return now;
}

// ---- start ----

QCoro::Task<> RetouchDialog::start()
{
    // Ignores a second press while a start is under way, and a dialog with neither a source photo
    // nor a job to rerun.
    if (m_starting || (!m_source && !m_rerunJobId))
        co_return;
    QPointer<RetouchDialog> self(this);
    if (rtRefuseReadOnly(this))
        co_return;
    m_starting = true;
    m_error.reset();
    m_busyJobId.reset();
    m_busyMessage.reset();
    refresh();
    // What is sent is taken at the press: the dialog may be closed, and gone, before the
    // watcher's first restore answers, and the start still goes out.
    const RetouchPlan plan = m_plan;
    const QList<RetouchTask> tasks = plan == RetouchPlan::custom ? customTasks() : QList<RetouchTask>{};
    // The tone is sent just when the custom plan has the style task ticked; otherwise a tone
    // chosen earlier stays in the dialog and out of the request.
    const std::optional<RetouchStyleTone> tone =
        plan == RetouchPlan::custom && m_tasks.contains(RetouchTask::styleTone) ? std::optional(m_tone) : std::nullopt;
    const std::optional<qint64> rerunJobId = m_rerunJobId;
    const RetouchSource s = m_source.value_or(RetouchSource{});
    auto ensuring = ensureRetouchWatcher();
    RetouchWatcher *watcher = co_await std::move(ensuring);
    std::exception_ptr failure;
    std::optional<RetouchJob> created;
    try {
        if (rerunJobId) {
            auto pending = RetouchDesk::api()->rerun(*rerunJobId, plan, tone, tasks);
            created = co_await std::move(pending);
        } else {
            auto pending = RetouchDesk::api()->createJob(s.catId, plan, s.sourceTag, s.photoUrl, tone, tasks);
            created = co_await std::move(pending);
        }
    } catch (...) {
        // Kept for later instead of handled here, because showing an error touches members and the
        // dialog may be gone by now; that check comes first.
        failure = std::current_exception();
    }
    if (!self || !shown()) {
        if (created && watcher)
            watcher->track(*created); // its end is announced by the watcher
        co_return;
    }
    if (created) {
        // Clears what belonged to the previous job: the new result has to be reported as seen
        // itself and to open on its own primary variant.
        m_startTime.reset();
        m_seenMarked = false;
        m_selected.reset();
        m_pickerOpen = false;
        attach(*created, watcher);
    } else if (failure) {
        try {
            // Thrown again to sort it by type. A busy answer carries the id of the job in the way,
            // which viewBusy() can open; the other failures become plain error text.
            std::rethrow_exception(failure);
        } catch (const RetouchBusyException &e) {
            m_busyJobId = e.jobId();
            m_busyMessage = e.message().isEmpty() ? QStringLiteral("上一张还在处理,好了再修下一张") : e.message();
        } catch (const RetouchRequestException &e) {
            m_error = e.message();
        } catch (...) {
            m_error = rtErrorText(failure);
        }
        // The error belongs next to the choices. A start pressed in the custom phase stays there,
        // so the ticked tasks remain in view.
        if (m_phase != Phase::plan && m_phase != Phase::custom)
            m_phase = Phase::plan;
    }
    m_starting = false;
    refresh();
}

// Starts again with the choices still held in the dialog. If m_rerunJobId is set, start() goes
// through rerun() again, otherwise it creates a job from m_source.
QCoro::Task<> RetouchDialog::retry()
{
    m_phase = Phase::plan;
    m_job.reset();
    m_error.reset();
    refresh();
    auto starting = start();
    co_await std::move(starting);
}

// With a plan the rerun starts at once; without one the dialog stops at the plan phase, and the
// start pressed there uses the job id stored here.
QCoro::Task<> RetouchDialog::rerunWith(std::optional<RetouchPlan> plan)
{
    if (!m_job)
        co_return;
    m_rerunJobId = m_job->id;
    m_source = RetouchSource::fromJob(*m_job);
    if (plan)
        m_plan = *plan;
    m_phase = Phase::plan;
    m_pickerOpen = false;
    refresh();
    if (plan) {
        auto starting = start();
        co_await std::move(starting);
    }
}

QCoro::Task<> RetouchDialog::viewBusy()
{
    if (!m_busyJobId)
        co_return;
    // Copied before the wait, as the member can be cleared meanwhile; it is reset below after the
    // job has been found, so a failed lookup returns to the plan with the busy notice intact.
    const qint64 busy = *m_busyJobId;
    QPointer<RetouchDialog> self(this);
    setPhase(Phase::loading);
    auto ensuring = ensureRetouchWatcher();
    RetouchWatcher *watcher = co_await std::move(ensuring);
    if (!self || !shown())
        co_return;
    std::optional<RetouchJob> record = watcher->jobOf(busy);
    if (!record) {
        auto fetching = RetouchDesk::api()->getJob(busy);
        record = co_await std::move(fetching);
    }
    if (!self || !shown())
        co_return;
    if (!record) {
        setPhase(Phase::plan);
        toast(this, QStringLiteral("没有找到那一张的进度"), {.error = true});
        co_return;
    }
    m_busyJobId.reset();
    m_busyMessage.reset();
    // Set explicitly because attach() keeps an existing source, which here would still be the
    // photo that could not be started.
    m_source = RetouchSource::fromJob(*record);
    attach(*record, watcher);
}

// ---- result actions ----

QCoro::Task<> RetouchDialog::run(QString key, std::function<QCoro::Task<>()> action)
{
    // adopt(), save() and remove() share this path and the one m_running, with a key naming the
    // action; refresh() is passed along so the view can follow its state. cancel() does not go
    // through here.
    auto running = rtRunOne(this, &m_running, std::move(key), std::move(action), [this] { refresh(); });
    co_await std::move(running);
}

QCoro::Task<> RetouchDialog::adopt(QString kind)
{
    QPointer<RetouchDialog> self(this);
    auto running = run(kind, [self, kind]() -> QCoro::Task<> {
        if (!self || !self->m_selected || !self->m_job)
            co_return;
        // Variant and cat are copied before the wait, so what is adopted is what was selected at
        // the press, even if another variant is selected or the job is updated meanwhile.
        const RetouchVariant v = *self->m_selected;
        const std::optional<qint64> cat = self->m_job->catId;
        auto adopting = rtAdopt(self, kind, cat, v);
        const std::optional<RetouchAdoption> a = co_await std::move(adopting);
        // A new cover finishes the task and closes the dialog; other kinds leave it open so that
        // more can be done with the result.
        if (a && self && self->shown() && kind == QLatin1String("cover"))
            self->closeDialog();
    });
    co_await std::move(running);
}

QCoro::Task<> RetouchDialog::save()
{
    QPointer<RetouchDialog> self(this);
    auto running = run(QStringLiteral("save"), [self]() -> QCoro::Task<> {
        if (!self || !self->m_selected)
            co_return;
        auto saving = rtSaveVariant(self, *self->m_selected);
        co_await std::move(saving);
    });
    co_await std::move(running);
}

QCoro::Task<> RetouchDialog::remove()
{
    QPointer<RetouchDialog> self(this);
    auto running = run(QStringLiteral("delete"), [self]() -> QCoro::Task<> {
        if (!self || !self->m_job || rtRefuseReadOnly(self))
            co_return;
        // Taken before the question is asked, so the confirmed deletion applies to the job that
        // was on screen then.
        const qint64 id = self->m_job->id;
        auto asking = confirmDialog(self, QStringLiteral("删除这次结果?"),
                                    {.confirmLabel = QStringLiteral("删除"),
                                     .message = QStringLiteral("删除后找不回来;已设为封面或加入照片集的图不受影响。")});
        const bool ok = co_await std::move(asking);
        if (!ok || !self || !self->shown())
            co_return;
        auto deleting = RetouchDesk::api()->deleteJob(id);
        const bool deleted = co_await std::move(deleting);
        // From here the widget's existence is enough, without shown(): the deletion has been
        // answered, and the watcher must forget the job even if the dialog is closing.
        if (!self)
            co_return;
        if (!deleted) {
            toast(self, QStringLiteral("删除失败,请稍后再试"), {.error = true});
            co_return;
        }
        if (self->m_watcher)
            self->m_watcher->forget(id);
        toast(self, QStringLiteral("已删除"));
        self->closeDialog();
    });
    co_await std::move(running);
}

QCoro::Task<> RetouchDialog::cancel()
{
    if (!m_job || rtRefuseReadOnly(this))
        co_return;
    QPointer<RetouchDialog> self(this);
    const qint64 id = m_job->id;
    auto cancelling = RetouchDesk::api()->cancel(id);
    const std::optional<RetouchJob> cancelled = co_await std::move(cancelling);
    if (!self)
        co_return;
    // An empty answer means the job was not cancelled; the dialog stays open and keeps following
    // it.
    if (!cancelled) {
        toast(this, QStringLiteral("已开始处理,无法取消"), {.error = true});
        co_return;
    }
    if (m_watcher)
        m_watcher->forget(id);
    toast(this, QStringLiteral("已取消"));
    closeDialog();
}

// Does nothing for a dialog outside a route. The widget is not deleted here; popping the route
// starts the closing that detaches it.
void RetouchDialog::closeDialog()
{
    if (DialogRoute *r = DialogRoute::of(this))
        r->pop();
}

void RetouchDialog::viewLarge(int index)
{
    if (!m_job)
        return;
    QStringList urls;
    // Source first, then result, skipping whatever is not a web address. The index refers to that
    // order and is clamped below: asking for 1 when one address is left opens 0.
    for (const QString &u : {m_job->sourceUrl, m_selected ? m_selected->url : QString()})
        if (u.startsWith(QLatin1String("http")))
            urls.append(u);
    if (urls.isEmpty())
        return;
    async::detach(showImageViewer(this, urls, std::clamp(index, 0, int(urls.size()) - 1)));
}

QStringList RetouchDialog::moreMenuValues() const
{
    QStringList v;
    // The cutout entry appears just when there is a web address to save from; rerun and delete are
    // offered regardless.
    if (m_job && m_job->cutoutUrl && m_job->cutoutUrl->startsWith(QLatin1String("http")))
        v.append(QStringLiteral("cutout"));
    v << QStringLiteral("rerun") << QStringLiteral("delete");
    return v;
}

void RetouchDialog::chooseMore(const QString &value)
{
    if (value == QLatin1String("cutout") && m_job && m_job->cutoutUrl)
        async::detach(saveRemoteImage(this, *m_job->cutoutUrl, QStringLiteral("抠图.png"))); // the merchant's word for it
    else if (value == QLatin1String("rerun"))
        async::detach(rerunWith(std::nullopt));
    else if (value == QLatin1String("delete"))
        async::detach(remove());
}

// ---- detail texts ----

RetouchAngle RetouchDialog::effectiveAngle(const RetouchVariant &v) const
{
    // From the most specific to the most general: the variant's own angle, the one found in the
    // photo, then eye level. variantFor() relies on this to match variants that carry no angle.
    if (v.angle)
        return *v.angle;
    if (m_job && m_job->analysis)
        return m_job->analysis->angle;
    return RetouchAngle::eye;
}

// Finds the first variant with this backdrop at the angle now chosen; the same backdrop at another
// angle does not count, so an empty answer means this pair is not among the job's variants.
std::optional<RetouchVariant> RetouchDialog::variantFor(const RetouchBackdrop &backdrop) const
{
    if (!m_job)
        return std::nullopt;
    for (const RetouchVariant &v : m_job->variants)
        if (v.backdrop == backdrop.id && effectiveAngle(v) == m_angle)
            return v;
    return std::nullopt;
}

QStringList RetouchDialog::noticeTexts() const
{
    QStringList out;
    if (!m_job || !m_job->analysis)
        return out;
    if (m_job->analysis->faces)
        out.append(QStringLiteral("照片里有人脸,为保护肖像没换背景"));
    if (m_job->analysis->pets > 1)
        out.append(RtCopy::warnPets(m_job->analysis->pets));
    return out;
}

QStringList RetouchDialog::extraNotes() const
{
    if (!m_job)
        return {};
    // Drops punctuation and white space for comparison, so a note that differs from a notice in
    // its commas alone counts as the same: "a, b." and "a，b" both become "ab". Notes that pass are
    // returned unaltered.
    const auto strip = [](QString s) {
        QString out;
        for (QChar c : s)
            if (!QStringLiteral(",;. \t\r\n\f\v，；。").contains(c))
                out.append(c);
        return out;
    };
    QStringList notices;
    for (const QString &n : noticeTexts())
        notices.append(strip(n));
    QStringList out;
    for (const QString &n : m_job->notes)
        if (!notices.contains(strip(n)))
            out.append(n);
    return out;
}

void RetouchDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    // The pen is one pixel wide and centred on the path; the half-pixel inset puts the hairline
    // wholly inside the widget, where it would otherwise be cut in half and blurred.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}
