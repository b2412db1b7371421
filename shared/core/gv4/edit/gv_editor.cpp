/*
 * Applies operations to a document, keeps the steps to go back and forth, and reports each change.
 * A plain operation and a committed live edit both push the state before them and clear redo,
 * while undo and redo swap the current state with a stored one. State and revision are set before
 * the event is raised, because the event carries the current revision and listeners may read the
 * editor. Methods that change the document first settle a running live edit: a new operation
 * commits it, undo and redo cancel it, replacing the document drops it.
 */
#include "shared/core/gv4/edit/gv_editor.h"

#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/model/gv_json.h"

#include <QMetaObject>

namespace {

QString kindName(GvChangeKind k)
{
    return k == GvChangeKind::doc ? QStringLiteral("doc") : QStringLiteral("transient");
}

QString reasonName(GvChangeReason r)
{
    switch (r) {
    case GvChangeReason::apply: return QStringLiteral("apply");
    case GvChangeReason::undo: return QStringLiteral("undo");
    case GvChangeReason::redo: return QStringLiteral("redo");
    case GvChangeReason::commit: return QStringLiteral("commit");
    case GvChangeReason::cancel: return QStringLiteral("cancel");
    case GvChangeReason::update: return QStringLiteral("update");
    case GvChangeReason::replace: return QStringLiteral("replace");
    }
    return {};
}

} // namespace

QString GvChange::toString() const
{
    QString s = QStringLiteral("GvChange(") + kindName(kind) + u'/' + reasonName(reason) + QStringLiteral(" r") +
                QString::number(revision);
    if (label)
        s += u' ' + *label;
    return s + u')';
}

GvEditor::GvEditor(const GvDoc &doc, QObject *parent) : QObject(parent), m_doc(restore(doc.toJson())) {}

GvEditor::~GvEditor() = default;

GvDoc GvEditor::restore(const ojson::Map &json)
{
    return GvDoc::fromJson(gvJsonCopy(json).toMap());
}

std::optional<QString> GvEditor::undoLabel() const
{
    return m_undo.isEmpty() ? std::nullopt : std::optional<QString>(m_undo.last().label);
}

std::optional<QString> GvEditor::redoLabel() const
{
    return m_redo.isEmpty() ? std::nullopt : std::optional<QString>(m_redo.last().label);
}

void GvEditor::push(Step step)
{
    m_undo.append(std::move(step));
    // Drops the oldest steps. Undo and redo bypass this check, as they only move steps between the
    // lists and their sum does not grow.
    if (m_undo.size() > maxSteps)
        m_undo.remove(0, m_undo.size() - maxSteps);
}

void GvEditor::emitChange(GvChangeKind kind, GvChangeReason reason, std::optional<QString> label)
{
    if (m_disposed)
        return;
    const GvChange change{kind, reason, m_revision, std::move(label)};
    // A copy: a listener may remove itself or others while being called.
    const auto listeners = m_listeners;
    for (const auto &[id, listener] : listeners) {
        // Looked up again because an earlier listener may have removed this one. Calling the copy
        // keeps a function alive that removes itself while running; one added during the round
        // waits for the next event.
        if (m_listeners.count(id))
            listener(change);
    }
    // Queued with the editor as context: the signal needs a running event loop in its thread and
    // is dropped if the editor is destroyed first.
    QMetaObject::invokeMethod(this, [this, change] { Q_EMIT changed(change); }, Qt::QueuedConnection);
}

bool GvEditor::apply(const GvOp &op)
{
    if (m_disposed)
        return false;
    // Committed before the snapshot below, so that the live edit becomes a step of its own and is
    // not merged into this one.
    if (m_live)
        commitTransient();
    const GvDoc before = m_doc;
    try {
        op.apply(m_doc);
    } catch (...) {
        m_doc = before;
        throw;
    }
    // An operation without effect leaves no step, no new revision and no event, and the redo steps
    // survive.
    if (m_doc == before)
        return false;
    const QString label = op.describe();
    push(Step{before, m_revision, label});
    m_redo.clear();
    nextRevision();
    emitChange(GvChangeKind::doc, GvChangeReason::apply, label);
    return true;
}

void GvEditor::beginTransient()
{
    if (m_disposed)
        return;
    if (m_live)
        commitTransient();
    m_live = Live{m_doc, m_revision, std::nullopt, false};
}

void GvEditor::updateTransient(const GvOp &op)
{
    if (m_disposed)
        return;
    if (!m_live)
        beginTransient();
    // Starts from the state at the beginning, not from the last preview: a drag sent as offset 10
    // and then 25 ends at 25, not at 35.
    GvDoc next = m_live->start; // shares what the operation leaves alone
    op.apply(next); // a throw leaves everything as it was
    const QString label = op.describe();
    // Kept even when this update changes nothing, since the last label names the undo step.
    m_live->lastLabel = label;
    if (next == m_doc)
        return;
    m_doc = std::move(next);
    m_live->changed = true;
    nextRevision();
    emitChange(GvChangeKind::transient, GvChangeReason::update, label);
}

bool GvEditor::commitTransient()
{
    if (m_disposed || !m_live)
        return false;
    // Ended before the event is raised, so a listener sees no live edit and may begin another.
    const Live live = std::move(*m_live);
    m_live.reset();
    if (m_doc == live.start) {
        if (live.changed) {
            // Starting at revision 4, updates take 5 and 6, and ending where it began brings back
            // 4. The counter stays at 6, so the next new state gets 7. The event tells listeners
            // to leave the previews behind.
            m_revision = live.startRevision;
            emitChange(GvChangeKind::transient, GvChangeReason::commit, std::nullopt);
        }
        return false;
    }
    const QString label = live.lastLabel.value_or(QString());
    // The committed state keeps the revision of its last update; only the state before it is
    // stored.
    push(Step{live.start, live.startRevision, label});
    m_redo.clear();
    emitChange(GvChangeKind::doc, GvChangeReason::commit, label);
    return true;
}

void GvEditor::cancelTransient()
{
    if (m_disposed || !m_live)
        return;
    const Live live = std::move(*m_live);
    m_live.reset();
    if (!live.changed)
        return;
    m_doc = live.start;
    m_revision = live.startRevision;
    emitChange(GvChangeKind::transient, GvChangeReason::cancel, std::nullopt);
}

bool GvEditor::undo()
{
    if (m_disposed)
        return false;
    // Cancels the preview and then still takes back the last finished step.
    if (m_live)
        cancelTransient();
    if (m_undo.isEmpty())
        return false;
    const Step step = m_undo.takeLast();
    m_redo.append(Step{m_doc, m_revision, step.label});
    m_doc = step.doc;
    m_revision = step.revision;
    emitChange(GvChangeKind::doc, GvChangeReason::undo, step.label);
    return true;
}

bool GvEditor::redo()
{
    if (m_disposed)
        return false;
    // Cancelled, not committed: a commit that changed the document would clear the very steps to
    // be redone.
    if (m_live)
        cancelTransient();
    if (m_redo.isEmpty())
        return false;
    const Step step = m_redo.takeLast();
    // The same label travels with the step in both directions, while document and revision are
    // swapped.
    m_undo.append(Step{m_doc, m_revision, step.label});
    m_doc = step.doc;
    m_revision = step.revision;
    emitChange(GvChangeKind::doc, GvChangeReason::redo, step.label);
    return true;
}

void GvEditor::replaceDoc(const GvDoc &doc)
{
    if (m_disposed)
        return;
    // Old steps belong to the former document, so undo cannot cross a replacement. The revision
    // counter runs on, which keeps the new number distinct from earlier ones.
    m_live.reset();
    m_undo.clear();
    m_redo.clear();
    m_doc = restore(doc.toJson());
    nextRevision();
    emitChange(GvChangeKind::doc, GvChangeReason::replace, std::nullopt);
}

// The document and its revision stay readable afterwards; calls that would change them return
// without effect.
void GvEditor::dispose()
{
    m_disposed = true;
    m_live.reset();
    m_listeners.clear();
}

int GvEditor::addListener(std::function<void(const GvChange &)> listener)
{
    if (m_disposed)
        return -1;
    // Ids are not reused, and the map calls listeners in the order they were added. The -1 given
    // after disposal matches no listener.
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void GvEditor::removeListener(int id)
{
    m_listeners.erase(id);
}
