/*
 * Follows unfinished photo retouch work by polling and passes finished work to a presenter. The
 * desk creates one watcher, waits for its restore and returns it to the caller; jobs and batches
 * then enter through track(), trackBatch() or upsert(), and poll() refreshes the unfinished ones.
 * ensureTimer() and stopTimer() start and end the polling as work, foreground and session change.
 * The watcher's coroutines compare m_generation after each await, because reset() may have emptied
 * the maps meanwhile.
 */
#include "desktop/app/retouch/retouch.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/async/async.h"
#include "shared/core/storage/storage_service.h"
#include "shared/data/services/retouch/retouch_api_service.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <algorithm>

// ---- foreground ----

AppForeground::AppForeground()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this] { recheck(); });
        // A filter on the application object sees the events of its windows too, which is how
        // minimising one is noticed without a filter on each.
        app->installEventFilter(this);
    }
    m_last = foreground();
}

bool AppForeground::foreground() const
{
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    if (state != Qt::ApplicationActive && state != Qt::ApplicationInactive)
        return false;
    // Minimised windows are only "inactive" to Qt: in front only while a top-level window is visible and not minimised.
    bool anyVisible = false;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        // Windows with a transient parent, such as dialogs, do not count; the window they belong
        // to decides.
        if (!w->isVisible() || w->transientParent())
            continue;
        anyVisible = true;
        if (!(w->windowStates() & Qt::WindowMinimized))
            return true;
    }
    // With no visible top-level window there is nothing minimised to judge by, so the application
    // state checked above decides alone.
    return !anyVisible;
}

bool AppForeground::eventFilter(QObject *watched, QEvent *event)
{
    // The check waits for the next turn of the event loop, so that it reads the window states
    // after this event has been handled.
    if (event->type() == QEvent::WindowStateChange)
        QTimer::singleShot(0, this, [this] { recheck(); });
    return QObject::eventFilter(watched, event);
}

void AppForeground::recheck()
{
    const bool now = foreground();
    // Both the state signal and the event filter lead here, so one switch can cause several
    // checks; only a real flip is passed on.
    if (now == m_last)
        return;
    m_last = now;
    Q_EMIT changed(now);
}

// ---- watcher ----

namespace {
std::shared_ptr<RetouchPresenter> &presenterSlot()
{
    static std::shared_ptr<RetouchPresenter> slot;
    return slot;
}

bool hasSession()
{
    const auto token = StorageService::getToken();
    return token && !token->isEmpty();
}
} // namespace

RetouchWatcher::RetouchWatcher(RetouchApiService *api, RetouchForeground *foreground, QObject *parent)
    : QObject(parent), m_api(api)
{
    // A source passed in stays owned by the caller; only the AppForeground made here belongs to
    // the watcher.
    if (!foreground) {
        m_ownForeground = std::make_unique<AppForeground>();
        foreground = m_ownForeground.get();
    }
    m_foregroundSource = foreground;
    connect(foreground, &RetouchForeground::changed, this, &RetouchWatcher::setForeground);
}

RetouchWatcher::~RetouchWatcher() = default;

RetouchPresenter *RetouchWatcher::presenter()
{
    return presenterSlot().get();
}

void RetouchWatcher::setPresenter(std::shared_ptr<RetouchPresenter> presenter)
{
    presenterSlot() = std::move(presenter);
}

std::optional<RetouchJob> RetouchWatcher::jobOf(qint64 jobId) const
{
    const auto it = m_jobs.constFind(jobId);
    if (it == m_jobs.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<RetouchBatch> RetouchWatcher::batchOf(const QString &batchId) const
{
    const auto it = m_batches.constFind(batchId);
    if (it == m_batches.constEnd())
        return std::nullopt;
    return *it;
}

bool RetouchWatcher::unfinished() const
{
    for (const RetouchJob &j : m_jobs)
        if (j.active())
            return true;
    for (const RetouchBatch &b : m_batches)
        if (!b.finished())
            return true;
    return false;
}

bool RetouchWatcher::timerRunning() const
{
    return m_timer != nullptr;
}

void RetouchWatcher::publish(const RetouchJob &job)
{
    // Delivered after the current step, as a stream would.
    QMetaObject::invokeMethod(
        this, [this, job] { Q_EMIT jobUpdated(job); }, Qt::QueuedConnection);
}

void RetouchWatcher::track(const RetouchJob &job)
{
    m_jobs.insert(job.id, job);
    publish(job);
    // Passing false marks the job as announced without calling the presenter, since the caller
    // already knows that it is finished.
    if (!job.active())
        finish(job, false);
    ensureTimer();
}

void RetouchWatcher::trackBatch(const RetouchBatch &batch)
{
    storeBatch(batch, false);
    // Marking the jobs now, while they may still be active, keeps finish() from presenting them
    // singly when a poll sees them end.
    for (const RetouchJob &j : batch.jobs)
        m_announcedJobs.insert(j.id);
    ensureTimer();
}

void RetouchWatcher::storeBatch(const RetouchBatch &batch, bool publishJobs)
{
    // The held batch must be read before the insert replaces it, or the comparison below would
    // find no difference.
    const auto old = batchOf(batch.batchId);
    m_batches.insert(batch.batchId, batch);
    for (const RetouchJob &j : batch.jobs) {
        const auto before = jobOf(j.id);
        m_jobs.insert(j.id, j);
        if (publishJobs && (!before || before->status != j.status))
            publish(j);
    }
    if (!old || !(*old == batch)) {
        const QString id = batch.batchId;
        // Only the id travels with the signal, so a receiver that calls batchOf() gets the state
        // held at delivery, or nothing if a reset came first.
        QMetaObject::invokeMethod(
            this, [this, id] { Q_EMIT batchUpdated(id); }, Qt::QueuedConnection);
    }
}

void RetouchWatcher::upsert(const RetouchJob &job)
{
    m_jobs.insert(job.id, job);
    publish(job);
}

void RetouchWatcher::forget(qint64 jobId)
{
    m_jobs.remove(jobId);
}

QCoro::Task<> RetouchWatcher::restore()
{
    const int generation = m_generation;
    QPointer<RetouchWatcher> self(this);
    auto pending = m_api->getActive();
    const QList<RetouchJob> active = co_await std::move(pending);
    // The watcher may have been destroyed or reset during the request. Going on would touch a dead
    // object or fill the maps with jobs of the former tenant.
    if (!self || generation != m_generation)
        co_return;
    // Only the jobs are replaced; followed batches stay as they are.
    m_jobs.clear();
    for (const RetouchJob &j : active) {
        m_jobs.insert(j.id, j);
        if (!j.active())
            m_announcedJobs.insert(j.id);
    }
    ensureTimer();
}

void RetouchWatcher::reset()
{
    stopTimer();
    // Polls and restores waiting for an answer hold the old number and stop when they resume.
    ++m_generation;
    m_jobs.clear();
    m_batches.clear();
    openJobIds.clear();
    openBatchIds.clear();
    m_announcedJobs.clear();
    m_announcedBatches.clear();
}

void RetouchWatcher::setForeground(bool on)
{
    if (on == m_foreground)
        return;
    m_foreground = on;
    if (on) {
        // Coming to the front polls at once, so the views need not wait a whole period for news.
        async::detach(poll());
        ensureTimer();
    } else {
        stopTimer();
    }
}

void RetouchWatcher::ensureTimer()
{
    // Safe to call after any change of the maps: it stops the timer when nothing is left to follow
    // and keeps one that already runs. The period is read only when a timer is made, so
    // setPeriodMs() does not alter a running one.
    if (!unfinished()) {
        stopTimer();
        return;
    }
    if (m_timer || !m_foreground)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_periodMs);
    connect(m_timer, &QTimer::timeout, this, [this] { async::detach(poll()); });
    m_timer->start();
}

void RetouchWatcher::stopTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // This can run inside the timer's own timeout signal, through a poll() that finds no session,
    // so the object must not be deleted on the spot.
    m_timer->deleteLater();
    m_timer = nullptr;
}

QCoro::Task<> RetouchWatcher::poll()
{
    if (!hasSession()) {
        stopTimer();
        co_return;
    }
    ++m_pollCount;
    const int generation = m_generation;
    QPointer<RetouchWatcher> self(this);

    // The ids are copied first because track(), forget() or reset() may change m_jobs during an
    // await, which would break iteration over the hash. Sorting gives a fixed order of requests.
    QList<qint64> ids;
    for (const RetouchJob &j : std::as_const(m_jobs))
        if (j.active())
            ids.append(j.id);
    std::sort(ids.begin(), ids.end());
    for (qint64 id : ids) {
        auto pending = m_api->getJob(id);
        const std::optional<RetouchJob> fresh = co_await std::move(pending);
        if (!self || generation != m_generation)
            co_return;
        if (!fresh || !m_jobs.contains(id)) // forgotten meanwhile (cancelled or deleted)
            continue;
        const RetouchJob before = m_jobs.value(id);
        // The fresh job is stored even when nothing is published, so changes in other fields reach
        // readers of jobOf() without a signal.
        m_jobs.insert(id, *fresh);
        if (before.status != fresh->status || before.stage != fresh->stage || before.queueAhead != fresh->queueAhead)
            publish(*fresh);
        if (!fresh->active())
            finish(*fresh, true);
    }

    // reset() does not clear the count, so the alternation between polls with and without batches
    // carries on across tenants.
    if (m_pollCount % 2 == 0) {
        QStringList batchIds;
        for (const RetouchBatch &b : std::as_const(m_batches))
            if (!b.finished())
                batchIds.append(b.batchId);
        std::sort(batchIds.begin(), batchIds.end());
        for (const QString &id : batchIds) {
            auto pending = m_api->getBatch(id);
            const std::optional<RetouchBatch> fresh = co_await std::move(pending);
            if (!self || generation != m_generation)
                co_return;
            if (!fresh)
                continue;
            RetouchBatch b = *fresh;
            // An answer without its id would be stored under an empty key, while the entry asked
            // about stayed unfinished and was polled on.
            if (b.batchId.isEmpty())
                b.batchId = id;
            storeBatch(b, true);
            if (b.finished() && !m_announcedBatches.contains(b.batchId)) {
                // Marked before looking at the open dialogs and the presenter, so a batch that
                // ends while its dialog is open is not presented after the dialog closes.
                m_announcedBatches.insert(b.batchId);
                if (!openBatchIds.contains(b.batchId) && presenter())
                    presenter()->batchFinished(b);
            }
        }
    }
    ensureTimer();
}

void RetouchWatcher::finish(const RetouchJob &job, bool polled)
{
    // Work that ended in view, or was already finished when tracked, is marked so that a later
    // poll cannot present it.
    if (!polled || openJobIds.contains(job.id)) {
        m_announcedJobs.insert(job.id);
        return;
    }
    // A finished new_pet job without a cat id is neither presented nor marked as announced.
    if (job.scene == QLatin1String("new_pet") && !job.catId)
        return;
    if (m_announcedJobs.contains(job.id))
        return;
    m_announcedJobs.insert(job.id);
    if (presenter())
        presenter()->jobFinished(job);
}

// ---- desk ----

namespace {
struct DeskState {
    std::unique_ptr<RetouchApiService> api;
    // Owned through its QObject parent, the RetouchDesk instance.
    RetouchWatcher *watcher = nullptr;
    bool restorePending = false;
    async::Shared<void> restore;
    QList<RetouchBackdrop> catalog;
    QPointer<WorkbenchController> hooked;
    QMetaObject::Connection hook;
    QPointer<RetouchForeground> foreground;
};

DeskState &desk()
{
    static DeskState s;
    return s;
}
} // namespace

RetouchDesk &RetouchDesk::instance()
{
    static RetouchDesk *d = new RetouchDesk;
    return *d;
}

RetouchApiService *RetouchDesk::api()
{
    DeskState &s = desk();
    // The read-only state is asked for through a callback instead of being copied here, so the
    // client does not hold on to the value from its creation.
    if (!s.api)
        s.api = std::make_unique<RetouchApiService>(Backend::client(), [] { return Backend::readOnly(); });
    return s.api.get();
}

RetouchWatcher *RetouchDesk::watcherOrNull()
{
    return desk().watcher;
}

QCoro::Task<RetouchWatcher *> RetouchDesk::watcher()
{
    DeskState &s = desk();
    if (!s.watcher) {
        s.watcher = new RetouchWatcher(api(), s.foreground.data(), &instance());
        s.restorePending = false;
        s.restore = async::Shared<void>(s.watcher->restore());
    } else if (s.restorePending) {
        // The flag is cleared before the wait, so a second caller arriving during the load joins
        // the shared restore instead of starting another.
        s.restorePending = false;
        s.restore = async::Shared<void>(s.watcher->restore());
    }
    if (s.restore.isValid()) {
        auto waiting = s.restore.wait();
        co_await std::move(waiting);
    }
    RetouchWatcher *const watcher = desk().watcher; // co_return of an lvalue moves from it
    co_return watcher;
}

QCoro::Task<RetouchWatcher *> RetouchDesk::ensure()
{
    DeskState &s = desk();
    // s.hooked turns null when its controller is destroyed, so the next view hooks the new one.
    // Without a controller the watcher is still returned, and a later call installs the hook.
    if (!s.hooked) {
        if (WorkbenchController *c = WorkbenchController::current()) {
            QObject::disconnect(s.hook);
            s.hooked = c;
            s.hook = connect(c, &WorkbenchController::authEpochChanged, &instance(), [] { resetForTenant(); });
        }
    }
    auto pending = watcher();
    co_return co_await std::move(pending);
}

bool RetouchDesk::tenantHookInstalled()
{
    return desk().hooked != nullptr;
}

void RetouchDesk::resetForTenant()
{
    DeskState &s = desk();
    // Without a watcher there is nothing to empty, and the first watcher() call restores anyway.
    if (!s.watcher)
        return;
    s.watcher->reset();
    s.restorePending = true;
}

QCoro::Task<QList<RetouchBackdrop>> RetouchDesk::catalog()
{
    if (!desk().catalog.isEmpty())
        co_return QList<RetouchBackdrop>(desk().catalog);
    auto pending = api()->getBackdrops();
    const QList<RetouchBackdrop> list = co_await std::move(pending);
    // An empty answer may stand for a failed read, so it is not kept and the next call asks again.
    if (!list.isEmpty())
        desk().catalog = list;
    co_return list;
}

void RetouchDesk::notifyCatChanged(std::optional<qint64> catId)
{
    if (!catId || *catId <= 0)
        return;
    const qint64 id = *catId;
    // The cat's cover or photos changed: besides its dossier (on `catChanged`), its row in the
    // register and its media wall follow the cat told changed.
    QMetaObject::invokeMethod(
        &instance(),
        [id] {
            Q_EMIT instance().catChanged(id);
            RecordChanges::instance().tell(RecordChanges::cat, QString::number(id));
        },
        Qt::QueuedConnection);
}

void RetouchDesk::setForegroundForTests(RetouchForeground *source)
{
    // A watcher takes its source when it is constructed, so this has to be set before the first
    // watcher() call.
    desk().foreground = source;
}

void RetouchDesk::resetForTests()
{
    DeskState &s = desk();
    // The watcher goes before the API client, because it holds a plain pointer to it.
    delete s.watcher;
    s.watcher = nullptr;
    s.api.reset();
    s.restorePending = false;
    s.restore = async::Shared<void>();
    s.catalog.clear();
    QObject::disconnect(s.hook);
    s.hooked = nullptr;
    s.foreground = nullptr;
    RetouchWatcher::setPresenter(nullptr);
}
