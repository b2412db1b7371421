#pragma once
// The editor of one open growth-video document, and the only way it changes
// while open: every change is an edit operation applied here, or the whole
// document replaced.
//
// Undo and redo keep whole documents as C++ copies, which share every list an
// operation left alone (a film of hundreds of texts costs a copy of the one
// list a step changed, never a JSON form). A live edit (a drag, a slider)
// applies each update to a copy of the state at its start and becomes one undo
// step when committed. "Changed" compares documents field by field. Every state
// carries a revision: new states get numbers never used before; undo, redo,
// a cancelled live edit or one that ended where it began bring back the number
// of the state they restore.
//
// Listeners run during the changing call, right after each event; the
// `changed` signal reaches its receivers after that call has returned, in the
// order the events were raised. Nothing is raised after `dispose`.

#include "shared/core/gv4/model/gv_doc.h"

#include <QMetaType>
#include <QObject>
#include <functional>
#include <map>

class GvOp;

enum class GvChangeKind { doc, transient };
enum class GvChangeReason { apply, undo, redo, commit, cancel, update, replace };

struct GvChange {
    GvChangeKind kind = GvChangeKind::doc;
    GvChangeReason reason = GvChangeReason::apply;
    qint64 revision = 0;
    std::optional<QString> label;

    // "GvChange(doc/apply r3 删除片段)"
    QString toString() const;
};
Q_DECLARE_METATYPE(GvChange)

class GvEditor : public QObject {
    Q_OBJECT

public:
    explicit GvEditor(const GvDoc &doc, QObject *parent = nullptr);
    ~GvEditor() override;

    static constexpr int maxSteps = 100;

    const GvDoc &doc() const { return m_doc; }
    qint64 revision() const { return m_revision; }
    bool inTransient() const { return m_live.has_value(); }
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    std::optional<QString> undoLabel() const;
    std::optional<QString> redoLabel() const;
    qsizetype undoDepth() const { return m_undo.size(); }
    qsizetype redoDepth() const { return m_redo.size(); }

    // True when the document changed. An operation that throws leaves the
    // document as it was; the error reaches the caller.
    bool apply(const GvOp &op);
    void beginTransient();
    void updateTransient(const GvOp &op);
    bool commitTransient();
    void cancelTransient();
    bool undo();
    bool redo();
    void replaceDoc(const GvDoc &doc);
    void dispose();

    // Listeners are called during the changing call. The id removes one.
    int addListener(std::function<void(const GvChange &)> listener);
    void removeListener(int id);

Q_SIGNALS:
    void changed(const GvChange &change);

private:
    struct Step {
        GvDoc doc; // never changed once taken
        qint64 revision = 0;
        QString label;
    };
    struct Live {
        GvDoc start;
        qint64 startRevision = 0;
        std::optional<QString> lastLabel;
        bool changed = false;
    };

    // A document read back from its JSON form: a copy of its own, normalised.
    static GvDoc restore(const ojson::Map &json);
    void push(Step step);
    qint64 nextRevision() { return m_revision = ++m_counter; }
    void emitChange(GvChangeKind kind, GvChangeReason reason, std::optional<QString> label);

    GvDoc m_doc;
    QList<Step> m_undo, m_redo;
    qint64 m_revision = 0;
    qint64 m_counter = 0;
    bool m_disposed = false;
    std::optional<Live> m_live;
    std::map<int, std::function<void(const GvChange &)>> m_listeners;
    int m_nextListener = 0;
};
