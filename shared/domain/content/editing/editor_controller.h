#pragma once
// The editor of one project's edit list: undoable edits (a history of 100
// steps, unlimited redo), continuous gestures that become one step, and two
// debounced save channels, the script (600 ms after the last change) and the
// compose config (800 ms). Each channel builds its body from the working
// document when its save starts, so a save never writes a stale snapshot;
// it has at most one save in flight, and changes made meanwhile are saved
// right after it. A failed save leaves the channel dirty and failed until the
// next change or `retry`. Everything runs on the UI thread.
//
// The delays go through a `SaveTimers` factory so that tests move time by hand.
// After `dispose` nothing notifies any more; a channel with unsaved changes
// starts one last save, after the save it has in flight, so the older body
// never lands last.

#include "shared/domain/content/editing/edit_ops.h"

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// One pending delay; starting it again replaces the pending one.
class SaveTimer {
public:
    virtual ~SaveTimer() = default;
    virtual void start(int ms, std::function<void()> fire) = 0;
    virtual void cancel() = 0;
};
using SaveTimers = std::function<std::unique_ptr<SaveTimer>()>;
// Timers on the event loop (QTimer).
SaveTimers realSaveTimers();

enum class SaveState { clean, saving, saved, failed };

class EditorController : public QObject {
    Q_OBJECT
public:
    static constexpr int kUndoLimit = 100;
    static constexpr int kScriptDelayMs = 600;
    static constexpr int kConfigDelayMs = 800;

    using Store = std::function<QCoro::Task<>(ojson::Map body)>;

    EditorController(EdlDoc doc, Store storeConfig, Store storeScript, SaveTimers timers = realSaveTimers(),
                     QObject *parent = nullptr);
    ~EditorController() override;

    const EdlDoc &doc() const { return m_doc; }

    void apply(const EditOp &op);
    void apply(const EditOpPtr &op) { apply(*op); }
    void beginGesture();
    void previewApply(const EditOp &op);
    void endGesture();
    void cancelGesture();
    bool gestureOpen() const { return m_gestureBase.has_value(); }

    void undo();
    void redo();
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    int undoDepth() const { return int(m_undo.size()); }

    // The host reloaded the project: a new working document, no history, nothing saved.
    void resetTo(EdlDoc doc);
    // Completes once both channels have written what is pending (at most 4 rounds each);
    // never fails: a failed save shows in the save state.
    QCoro::Task<> flushNow();
    // Restarts a failed channel at once.
    void retry();

    SaveState saveState() const { return m_state; }
    void dispose();
    bool disposed() const { return m_disposed; }

    struct Channel;

Q_SIGNALS:
    // After every change of the working document.
    void changed();
    void saveStateChanged(SaveState state);

private:
    void push(EdlDoc before);
    void markDirty(bool script, bool config);
    void refresh();
    void notify();

    EdlDoc m_doc;
    std::deque<EdlDoc> m_undo;
    std::vector<EdlDoc> m_redo;
    std::shared_ptr<Channel> m_script;
    std::shared_ptr<Channel> m_config;
    std::optional<EdlDoc> m_gestureBase;
    bool m_gestureScript = false;
    bool m_gestureConfig = false;
    SaveState m_state = SaveState::clean;
    bool m_disposed = false;
};
