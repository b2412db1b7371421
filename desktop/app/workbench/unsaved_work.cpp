/*
 * Lists held work in order of registration and drops entries of destroyed owners at the next
 * query.
 */
#include "desktop/app/workbench/unsaved_work.h"

#include <QPointer>

namespace {

struct Held {
    QPointer<QObject> owner;
    UnsavedWork work;
};

QList<Held> &held()
{
    static QList<Held> list;
    return list;
}

bool inside(const QObject *o, const QObject *scope)
{
    // Starts at `o` itself, so an owner lies inside its own scope.
    for (; o; o = o->parent())
        if (o == scope)
            return true;
    return false;
}

} // namespace

namespace unsaved {

void hold(QObject *owner, UnsavedWork work)
{
    if (!owner)
        return;
    held().append(Held{owner, std::move(work)});
}

QList<UnsavedWork> pendingWithin(const QObject *scope)
{
    QList<Held> &list = held();
    // Runs before any `pending` call, since those callbacks may use the destroyed owner.
    list.removeIf([](const Held &h) { return !h.owner; });
    QList<UnsavedWork> out;
    for (const Held &h : std::as_const(list))
        if ((!scope || inside(h.owner, scope)) && h.work.pending && h.work.pending())
            out.append(h.work);
    return out;
}

} // namespace unsaved
