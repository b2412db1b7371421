/*
 * A scope writes itself into a dynamic property of its holder, and lookups climb the parent chain
 * until they meet such a property, so painting code needs no pointer handed down.
 */
#include "desktop/kit/lists/master_detail_types.h"

#include <QVariant>
#include <QWidget>

namespace {
const char *const kScopeProperty = "_mewstead_density_scope";
}

ListDensityScope::ListDensityScope(QWidget *holder, ListDensity density) : QObject(holder), m_density(density)
{
    holder->setProperty(kScopeProperty, QVariant::fromValue<QObject *>(this));
}

ListDensityScope::~ListDensityScope()
{
    // An invalid QVariant removes the property, so `find` cannot return a scope that was deleted
    // before its holder.
    if (auto *h = holder())
        h->setProperty(kScopeProperty, QVariant());
}

QWidget *ListDensityScope::holder() const
{
    return qobject_cast<QWidget *>(parent());
}

void ListDensityScope::setDensity(ListDensity density)
{
    if (density == m_density)
        return;
    m_density = density;
    Q_EMIT densityChanged(density);
}

ListDensityScope *ListDensityScope::find(const QWidget *context)
{
    // Starts at `context` itself, so an inner scope hides the outer ones.
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        const QVariant v = w->property(kScopeProperty);
        if (v.isValid())
            if (auto *scope = qobject_cast<ListDensityScope *>(v.value<QObject *>()))
                return scope;
    }
    return nullptr;
}

ListDensity ListDensityScope::of(const QWidget *context)
{
    const ListDensityScope *scope = find(context);
    return scope ? scope->density() : ListDensity::standard;
}
