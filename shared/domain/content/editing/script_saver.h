#pragma once
// The one saver of a workbench's script: latest wins.
//
// At most one body is in flight; a body submitted meanwhile waits, and a newer
// one replaces the waiting one, so the service always ends with the newest
// script and never with an older one landing last. `schedule` debounces (every
// call restarts the delay), `saveNow` sends at once (and drops the pending
// delay: the body it sends holds those edits). `flush` is for the actions that
// make the service read the stored script: it saves what is unsaved (a pending
// delay or a failed last save), waits until nothing is in flight and rethrows
// the last save's failure. Destroying the saver sends a pending debounced body
// at once; bodies in flight finish after it is gone.
//
// Nothing is sent before `arm` (the script has loaded) nor while `writable`
// answers false (a read-only account).

#include "shared/domain/content/editing/editor_controller.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class ScriptSaver {
public:
    using Store = std::function<QCoro::Task<>(QByteArray body)>;
    using Build = std::function<QByteArray()>;

    static constexpr int kDelayMs = 600;

    ScriptSaver(Store store, Build build, SaveTimers timers = realSaveTimers(), int delayMs = kDelayMs);
    ~ScriptSaver();
    ScriptSaver(const ScriptSaver &) = delete;
    ScriptSaver &operator=(const ScriptSaver &) = delete;

    void setWritable(std::function<bool()> writable);
    void arm();
    bool armed() const;

    void schedule();
    // The same with a delay of its own (a reorder waits less than typing).
    void schedule(int delayMs);
    void saveNow();
    QCoro::Task<> flush();

    bool pending() const;   // a debounced save is waiting for its delay
    bool dirty() const;     // pending, in flight, waiting, or the last save failed
    int sentCount() const;  // bodies handed to the store so far

    // The shared state of the saves in flight (outlives the saver).
    struct Core;

private:
    bool canSend() const;
    void submitNow();
    std::shared_ptr<Core> m_core;
    Build m_build;
    std::unique_ptr<SaveTimer> m_timer;
    std::function<bool()> m_writable;
    int m_delayMs;
    bool m_armed = false;
    bool m_pending = false;
};
