/*
 * Publishes a scope as a dynamic property on its slot widget, so that widgets below can find it by
 * walking up their parents.
 */
#include "desktop/kit/base/revalidate_scope.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *kScopeProperty = "_mewstead_revalidate_scope";
}

RevalidateScope::RevalidateScope(QWidget *slot)
    : QObject(slot)
{
    slot->setProperty(kScopeProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

RevalidateScope::~RevalidateScope()
{
    // The property holds a bare pointer, so it is cleared here before `of` could read a dangling
    // one.
    if (QWidget *w = slot())
        w->setProperty(kScopeProperty, QVariant());
}

QWidget *RevalidateScope::slot() const { return qobject_cast<QWidget *>(parent()); }

void RevalidateScope::bump()
{
    ++counter_;
    Q_EMIT revalidated(counter_);
}

RevalidateScope *RevalidateScope::of(const QWidget *context)
{
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        const QVariant v = w->property(kScopeProperty);
        // An unset or cleared property reads as invalid, and the walk goes on to the parent.
        if (v.isValid())
            if (auto *scope = qobject_cast<RevalidateScope *>(v.value<QObject *>()))
                return scope;
    }
    return nullptr;
}
