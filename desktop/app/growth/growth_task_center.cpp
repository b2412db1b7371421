/*
 * Keeps the list of watched tasks, polls it in rounds and remembers one working session per desk
 * view. `watch` fills the list and starts the timer; each timeout runs `tick`, which fetches the
 * tasks one after another, stores the answers in `m_latest` and hands them out through `announce`.
 * Anything may change while a fetch is suspended, so `tick` looks its watch up again afterwards
 * instead of relying on what it saw before. The timer exists while something is watched and goes
 * away once the list is empty.
 */
#include "desktop/app/growth/growth_task_center.h"

#include "desktop/app/workbench/record_changes.h"
#include "shared/core/async/async.h"

#include <QMetaObject>
#include <algorithm>

GrowthTaskCenter::GrowthTaskCenter()
{
    reset();
}

GrowthTaskCenter &GrowthTaskCenter::instance()
{
    static GrowthTaskCenter *center = new GrowthTaskCenter; // kept until exit
    return *center;
}

void GrowthTaskCenter::reset()
{
    stopTimer();
    interval = 4000;
    fetchTask = [](QString) -> QCoro::Task<std::optional<GrowthTask>> { co_return std::nullopt; };
    isSignedIn = [] { return true; };
    currentAccount = [] { return qint64(0); };
    onEnded = nullptr;
    // `m_serial` is left out of this reset on purpose: a fetch still under way from before then
    // cannot match a new watch of the same task.
    m_watches.clear();
    m_latest.clear();
    m_sessions.clear();
    m_seq = 0;
    m_busy = false;
}

const GrowthTaskCenter::Watch *GrowthTaskCenter::findWatch(qint64 taskId) const
{
    for (const auto &[id, w] : m_watches) {
        if (id == taskId)
            return &w;
    }
    return nullptr;
}

void GrowthTaskCenter::removeWatch(qint64 taskId)
{
    m_watches.removeIf([&](const auto &e) { return e.first == taskId; });
}

void GrowthTaskCenter::watch(const GrowthTask &task, qint64 catId, const QString &catName, const QString &viewId)
{
    m_latest.insert(task.id, task);
    if (!task.isActive()) {
        removeWatch(task.id);
        stopIfIdle();
        return;
    }
    // The new serial makes this watch differ from an earlier one of the same task, so a fetch
    // begun for the earlier one is discarded.
    const Watch w{viewId, catId, catName, currentAccount(), task.sample, ++m_serial};
    auto it = std::find_if(m_watches.begin(), m_watches.end(), [&](const auto &e) { return e.first == task.id; });
    if (it != m_watches.end())
        it->second = w;
    else
        m_watches.append({task.id, w});
    // `interval` is read here, so a change to it takes effect with the next timer. The first poll
    // comes one interval after this.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(interval);
        connect(m_timer, &QTimer::timeout, this, [this] { async::detach(tick()); });
        m_timer->start();
    }
}

void GrowthTaskCenter::unwatch(qint64 taskId)
{
    removeWatch(taskId);
    stopIfIdle();
}

std::optional<GrowthTask> GrowthTaskCenter::latest(qint64 taskId) const
{
    const auto it = m_latest.constFind(taskId);
    return it == m_latest.cend() ? std::nullopt : std::optional<GrowthTask>(*it);
}

// Has a side effect: when signed out it also drops the watches and the timer.
bool GrowthTaskCenter::signedIn()
{
    if (isSignedIn())
        return true;
    m_watches.clear();
    stopTimer();
    return false;
}

void GrowthTaskCenter::stopTimer()
{
    if (m_timer) {
        m_timer->stop();
        // Deleted later because this can run inside the timer's own timeout.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

void GrowthTaskCenter::stopIfIdle()
{
    if (m_watches.isEmpty())
        stopTimer();
}

void GrowthTaskCenter::announce(const GrowthTask &task)
{
    QMetaObject::invokeMethod(this, [this, task] { Q_EMIT updated(task); }, Qt::QueuedConnection);
}

QCoro::Task<> GrowthTaskCenter::tick()
{
    if (m_busy)
        co_return;
    if (m_watches.isEmpty()) {
        stopTimer();
        co_return;
    }
    if (!signedIn())
        co_return;
    m_busy = true;
    // Runs at every exit from the round, an exception from `onEnded` included; otherwise `m_busy`
    // would stay set and block all later ticks.
    struct Release {
        GrowthTaskCenter *c;
        ~Release()
        {
            c->m_busy = false;
            c->stopIfIdle();
        }
    } release{this};
    const qint64 account = currentAccount();
    // The ids are copied since `m_watches` may change during a fetch; tasks added meanwhile wait
    // for the next round.
    QList<qint64> ids;
    for (const auto &e : std::as_const(m_watches))
        ids.append(e.first);
    for (const qint64 id : ids) {
        const Watch *found = findWatch(id);
        if (!found)
            continue;
        const Watch watch = *found;
        if (watch.account != account) {
            removeWatch(id);
            continue;
        }
        std::optional<GrowthTask> task;
        try {
            auto fetching = fetchTask(QString::number(id));
            task = co_await std::move(fetching);
        } catch (...) {
            // A failed fetch counts as no answer: the watch stays and is asked again next round.
            task.reset();
        }
        if (!isSignedIn()) {
            m_watches.clear();
            stopTimer();
            break;
        }
        // If the fetch began for serial 5 and the task was watched again as 6, this answer is
        // dropped.
        const Watch *now = findWatch(id);
        if (!task || !now || now->serial != watch.serial)
            continue;
        m_latest.insert(id, *task);
        if (task->isActive()) {
            announce(*task);
            continue;
        }
        // Removed before announcing, so receivers already find the task unwatched.
        removeWatch(id);
        announce(*task);
        // A finished, failed or cancelled render changed its work: the works lists follow.
        if (!task->isGone() && !task->sample && !watch.sample && task->projectId)
            RecordChanges::instance().tell(RecordChanges::work, QString::number(*task->projectId));
        if (!task->isGone() && !task->sample && !watch.sample && onEnded)
            onEnded(GrowthTaskEnd{*task, watch.viewId, watch.catId, watch.catName});
    }
}

std::shared_ptr<GrowthDeskSession> GrowthTaskCenter::sessionFor(const QString &viewId, qint64 catId)
{
    std::shared_ptr<GrowthDeskSession> s = m_sessions.value(viewId);
    const qint64 account = currentAccount();
    if (!s || s->account != account || s->catId != catId) {
        s = std::make_shared<GrowthDeskSession>();
        s->catId = catId;
        s->account = account;
        m_sessions.insert(viewId, s);
    }
    // Stamped before trimming, so the session being returned is the newest and is not the one
    // evicted.
    s->touched = ++m_seq;
    trimSessions();
    return s;
}

std::shared_ptr<GrowthDeskSession> GrowthTaskCenter::findSession(const QString &viewId, qint64 catId) const
{
    if (viewId.isEmpty())
        return nullptr;
    std::shared_ptr<GrowthDeskSession> s = m_sessions.value(viewId);
    if (!s || s->account != currentAccount() || s->catId != catId)
        return nullptr;
    return s;
}

void GrowthTaskCenter::trimSessions()
{
    while (m_sessions.size() > kMaxSessions) {
        auto oldest = std::min_element(m_sessions.begin(), m_sessions.end(),
                                       [](const auto &a, const auto &b) { return a->touched < b->touched; });
        // Drops the map's share alone; a desk still holding the session keeps it alive.
        m_sessions.erase(oldest);
    }
}
