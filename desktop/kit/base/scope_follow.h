#pragma once
// Widgets that follow a scope object found above them in the tree (the stage
// slot's revalidation, the list density) look for it again whenever they may
// have moved, and carry their one connection over when it changed.

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <utility>

namespace scope_follow {

// A reparenting or a show: the scope above the widget may be another now.
inline bool mayHaveMoved(const QEvent *e)
{
    return e->type() == QEvent::ParentChange || e->type() == QEvent::Show;
}

// Holds `found` in `held`; on a change drops the old scope's connections to
// `receiver` and connects `signal` of the new one to `slot`. True when it changed.
template <typename Scope, typename Signal, typename Slot>
bool follow(QPointer<Scope> &held, Scope *found, QObject *receiver, Signal signal, Slot slot)
{
    if (found == held)
        return false;
    if (held)
        QObject::disconnect(held, nullptr, receiver, nullptr);
    held = found;
    if (found)
        QObject::connect(found, signal, receiver, std::move(slot));
    return true;
}

} // namespace scope_follow
