/*
 * Keeps one working document, its undo and redo history, and two save channels that write its
 * script and compose config separately. An edit changes the document, pushes the earlier copy to
 * the history and marks the channels it touches dirty, which restarts their timers. When a timer
 * fires, the channel builds its form and runs the store as a coroutine, whose outcome is folded
 * with the other channel's into one save state. Channels are shared with their coroutines and
 * reach back to the controller through callbacks, which must be cut before it goes.
 */
#include "shared/domain/content/editing/editor_controller.h"

#include "shared/core/async/async.h"

#include <QPointer>
#include <QTimer>

namespace {

class QtSaveTimer final : public SaveTimer {
public:
    QtSaveTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The callback is moved out before it runs, because it may start this timer again and
            // so assign a new one to the member.
            if (auto fire = std::move(m_fire))
                fire();
        });
    }
    void start(int ms, std::function<void()> fire) override
    {
        m_fire = std::move(fire);
        m_timer.start(ms);
    }
    void cancel() override
    {
        m_timer.stop();
        m_fire = nullptr;
    }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};

} // namespace

SaveTimers realSaveTimers()
{
    return [] { return std::make_unique<QtSaveTimer>(); };
}

// One save channel. Held by a shared pointer so that a save in flight can
// finish after its controller is gone.
struct EditorController::Channel : std::enable_shared_from_this<Channel> {
    int delayMs = 0;
    std::function<ojson::Map()> body; // the form of the working document now
    Store store;
    std::function<void()> refresh;
    std::unique_ptr<SaveTimer> timer;
    async::Shared<void> flight;
    bool inFlight = false;
    bool dirty = false;
    bool failed = false;
    bool savedOnce = false;
    bool disposed = false;

    void markDirty()
    {
        dirty = true;
        arm();
    }

    void arm()
    {
        if (disposed)
            return;
        // The timer belongs to the channel, so a strong pointer in its callback would make the two
        // keep each other alive.
        timer->start(delayMs, [w = weak_from_this()] {
            if (auto self = w.lock())
                self->fire();
        });
    }

    void changedState()
    {
        if (refresh && !disposed)
            refresh();
    }

    void fire()
    {
        // One save at a time: changes made during a save only leave the channel dirty, and the end
        // of that save arms the timer again.
        if (disposed || !dirty || inFlight)
            return;
        // Cleared before the form is built, so that a later change sets it again and isn't
        // mistaken for part of this save.
        dirty = false;
        failed = false;
        inFlight = true;
        ojson::Map form = body();
        flight = async::Shared<void>(run(shared_from_this(), std::move(form)));
        changedState();
    }

    static QCoro::Task<> run(std::shared_ptr<Channel> self, ojson::Map form)
    {
        bool ok = true;
        try {
            // The store is called inside the try, so one that throws before it returns a task
            // counts as a failed save too.
            auto saving = self->store(std::move(form));
            co_await std::move(saving);
        } catch (...) {
            ok = false;
        }
        self->inFlight = false;
        if (ok) {
            self->savedOnce = true;
            // A change came in while this save ran, and its timer may already have fired in vain;
            // arming again makes sure it is written.
            if (self->dirty)
                self->arm();
        } else {
            // What was sent is unsaved again. No timer is armed here, so a failing service isn't
            // called in a loop; the next change, a retry or a flush tries again.
            self->dirty = true;
            self->failed = true;
        }
        self->changedState();
    }

    // Waits for the save in flight, whatever its outcome.
    static QCoro::Task<> settle(async::Shared<void> flight)
    {
        if (!flight.isValid())
            co_return;
        try {
            co_await flight.wait();
        } catch (...) {
        }
    }

    void retry()
    {
        if (!failed)
            return;
        failed = false;
        // Drops a pending delay, as the save starts now.
        timer->cancel();
        fire();
    }

    static QCoro::Task<> flush(std::shared_ptr<Channel> self)
    {
        // Each round skips the delay, starts a save if one is due and waits for the save in
        // flight. A change made during round 1 is written in round 2; the limit keeps steady
        // editing from holding the caller forever, and a failure ends the loop at once.
        for (int round = 0; round < 4; ++round) {
            self->timer->cancel();
            self->fire();
            if (!self->inFlight)
                co_return;
            const async::Shared<void> flight = self->flight;
            co_await settle(flight);
            if (!self->dirty || self->failed)
                co_return;
        }
    }

    void dispose()
    {
        disposed = true;
        timer->cancel();
        if (!dirty)
            return;
        // The form is built now, while the document still exists; the coroutine owns it together
        // with a copy of the store, and needs neither the channel nor the controller.
        dirty = false;
        // The last body is the state of now; it is sent after the save in flight.
        async::detach(lastSave(inFlight ? flight : async::Shared<void>(), store, body()));
    }

    static QCoro::Task<> lastSave(async::Shared<void> before, Store store, ojson::Map form)
    {
        co_await settle(before);
        try {
            auto saving = store(std::move(form));
            co_await std::move(saving);
        } catch (...) {
        }
    }
};

EditorController::EditorController(EdlDoc doc, Store storeConfig, Store storeScript, SaveTimers timers,
                                   QObject *parent)
    : QObject(parent), m_doc(std::move(doc)), m_script(std::make_shared<Channel>()),
      m_config(std::make_shared<Channel>())
{
    m_script->delayMs = kScriptDelayMs;
    // Reads the document through the controller at the moment of saving, so it may run only while
    // the controller lives.
    m_script->body = [this] { return m_doc.toScript(); };
    m_script->store = std::move(storeScript);
    m_config->delayMs = kConfigDelayMs;
    m_config->body = [this] { return m_doc.toComposeConfig(); };
    m_config->store = std::move(storeConfig);
    for (Channel *c : {m_script.get(), m_config.get()}) {
        c->timer = timers();
        c->refresh = [this] { refresh(); };
    }
}

EditorController::~EditorController()
{
    // Must come before the callbacks are cleared, since a last save still calls the body.
    dispose();
    // A save still in flight must not call back into a controller that is gone.
    for (Channel *c : {m_script.get(), m_config.get()}) {
        c->refresh = nullptr;
        c->body = nullptr;
    }
}

void EditorController::push(EdlDoc before)
{
    m_undo.push_back(std::move(before));
    // Beyond 100 steps the oldest go first: the 101st push drops the first document.
    while (int(m_undo.size()) > kUndoLimit)
        m_undo.pop_front();
    // A new edit starts a new line of history, so the undone steps no longer fit.
    m_redo.clear();
}

void EditorController::apply(const EditOp &op)
{
    EdlDoc before = m_doc.deepCopy();
    op.applyTo(m_doc);
    // An edit without effect, such as one for an unknown shot number, adds no undo step and starts
    // no save.
    if (m_doc.contentEquals(before))
        return;
    push(std::move(before));
    markDirty(op.touchesScript(), op.touchesConfig());
    notify();
}

void EditorController::beginGesture()
{
    m_gestureBase = m_doc.deepCopy();
    m_gestureScript = false;
    m_gestureConfig = false;
}

void EditorController::previewApply(const EditOp &op)
{
    op.applyTo(m_doc);
    // Collects what the whole gesture touched; nothing is marked dirty until it ends, so a drag
    // doesn't restart the timers at each move.
    m_gestureScript = m_gestureScript || op.touchesScript();
    m_gestureConfig = m_gestureConfig || op.touchesConfig();
    notify();
}

void EditorController::endGesture()
{
    if (!m_gestureBase)
        return;
    EdlDoc base = std::move(*m_gestureBase);
    m_gestureBase.reset();
    // A gesture that ends where it began leaves no step and no save.
    if (m_doc.contentEquals(base))
        return;
    push(std::move(base));
    markDirty(m_gestureScript, m_gestureConfig);
    notify();
}

void EditorController::cancelGesture()
{
    if (!m_gestureBase)
        return;
    m_doc = std::move(*m_gestureBase);
    m_gestureBase.reset();
    notify();
}

void EditorController::undo()
{
    if (m_undo.empty())
        return;
    m_redo.push_back(std::move(m_doc));
    m_doc = std::move(m_undo.back());
    m_undo.pop_back();
    // History holds whole documents, not the edits between them, so which form differs is unknown
    // and both are saved.
    markDirty(true, true);
    notify();
}

void EditorController::redo()
{
    if (m_redo.empty())
        return;
    m_undo.push_back(std::move(m_doc));
    m_doc = std::move(m_redo.back());
    m_redo.pop_back();
    markDirty(true, true);
    notify();
}

void EditorController::resetTo(EdlDoc doc)
{
    m_doc = std::move(doc);
    m_undo.clear();
    m_redo.clear();
    m_gestureBase.reset();
    notify();
}

QCoro::Task<> EditorController::flushNow()
{
    // Both flushes start before either is awaited, so the channels save side by side.
    const async::Shared<void> script(Channel::flush(m_script));
    const async::Shared<void> config(Channel::flush(m_config));
    co_await Channel::settle(script);
    co_await Channel::settle(config);
}

void EditorController::retry()
{
    m_script->retry();
    m_config->retry();
}

void EditorController::markDirty(bool script, bool config)
{
    if (script)
        m_script->markDirty();
    if (config)
        m_config->markDirty();
    refresh();
}

void EditorController::refresh()
{
    if (m_disposed)
        return;
    SaveState s = SaveState::clean;
    // The order is the priority: a running save hides the other channel's failure until it ends,
    // and a failure hides changes that merely wait. Waiting changes already show as saving.
    if (m_script->inFlight || m_config->inFlight)
        s = SaveState::saving;
    else if (m_script->failed || m_config->failed)
        s = SaveState::failed;
    else if (m_script->dirty || m_config->dirty)
        s = SaveState::saving;
    else if (m_script->savedOnce || m_config->savedOnce)
        s = SaveState::saved;
    // The signal marks a change of state only, so listeners don't hear of repeated refreshes.
    if (s == m_state)
        return;
    m_state = s;
    Q_EMIT saveStateChanged(s);
}

void EditorController::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

void EditorController::dispose()
{
    if (m_disposed)
        return;
    // Set first, so that nothing the channels do while closing reaches listeners.
    m_disposed = true;
    m_script->dispose();
    m_config->dispose();
}
