/*
 * Sends script bodies to the store one at a time and keeps only the newest one that waits.
 * `schedule`, `saveNow` and `flush` all go through `submitNow`, which builds the body and starts
 * `driveSaves` unless a loop is already running. The loop works on the shared `Core`, not on the
 * saver.
 */
#include "shared/domain/content/editing/script_saver.h"

#include "shared/core/async/async.h"

#include <QFuture>
#include <QPromise>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <vector>

struct ScriptSaver::Core {
    Store store;
    std::optional<QByteArray> waiting;
    bool inFlight = false;
    std::exception_ptr error;
    int sent = 0;
    std::vector<std::shared_ptr<QPromise<void>>> idleWaiters;

    bool busy() const { return inFlight || waiting.has_value(); }

    void settle()
    {
        // The list is moved out first, because finishing a promise may resume code that adds a new
        // waiter.
        auto waiters = std::move(idleWaiters);
        idleWaiters.clear();
        for (const auto &p : waiters)
            p->finish();
    }
};

namespace {

QCoro::Task<> driveSaves(std::shared_ptr<ScriptSaver::Core> c)
{
    // A body submitted during the await is picked up by the next round of this same loop.
    while (c->waiting) {
        QByteArray body = std::move(*c->waiting);
        c->waiting.reset();
        c->inFlight = true;
        ++c->sent;
        try {
            auto storing = c->store(std::move(body));
            co_await std::move(storing);
            c->error = nullptr;
        } catch (...) {
            // A failure does not stop the loop, and a later success clears it, so `error` always
            // speaks of the last body tried.
            c->error = std::current_exception();
        }
        c->inFlight = false;
    }
    c->settle();
}

} // namespace

ScriptSaver::ScriptSaver(Store store, Build build, SaveTimers timers, int delayMs)
    : m_core(std::make_shared<Core>()), m_build(std::move(build)), m_timer(timers()), m_delayMs(delayMs)
{
    m_core->store = std::move(store);
}

ScriptSaver::~ScriptSaver()
{
    // This calls the build callback, so whatever it reads must outlive the saver.
    if (m_pending && canSend())
        submitNow();
    m_timer->cancel();
}

void ScriptSaver::setWritable(std::function<bool()> writable)
{
    m_writable = std::move(writable);
}

void ScriptSaver::arm()
{
    m_armed = true;
}

bool ScriptSaver::armed() const
{
    return m_armed;
}

bool ScriptSaver::canSend() const
{
    return m_armed && (!m_writable || m_writable());
}

void ScriptSaver::schedule()
{
    schedule(m_delayMs);
}

void ScriptSaver::schedule(int delayMs)
{
    if (!canSend())
        return;
    m_pending = true;
    m_timer->start(delayMs, [this] {
        if (m_pending)
            submitNow();
    });
}

void ScriptSaver::saveNow()
{
    if (!canSend())
        return;
    submitNow();
}

void ScriptSaver::submitNow()
{
    m_pending = false;
    m_timer->cancel();
    m_core->waiting = m_build();
    if (!m_core->inFlight)
        async::detach(driveSaves(m_core));
}

QCoro::Task<> ScriptSaver::flush()
{
    if (!canSend())
        co_return;
    if (m_pending || (m_core->error && !m_core->busy()))
        submitNow();
    // The local copy keeps the state alive across the await; no member is touched after it, as the
    // saver may be gone by then.
    std::shared_ptr<Core> core = m_core;
    if (core->busy()) {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        core->idleWaiters.push_back(promise);
        QFuture<void> idle = promise->future();
        co_await idle;
    }
    if (core->error)
        std::rethrow_exception(core->error);
}

bool ScriptSaver::pending() const
{
    return m_pending;
}

bool ScriptSaver::dirty() const
{
    return m_pending || m_core->busy() || m_core->error;
}

int ScriptSaver::sentCount() const
{
    return m_core->sent;
}
