/*
 * Keeps the quick-drop panel's rectangle in static state and tells a drop target whether a drop is
 * its own: the target's route must be the top open one, and the point must lie outside that
 * rectangle.
 */
#include "desktop/features/uploads/quick_drop_guard.h"

#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/overlay_host.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

bool QuickDropGuard::swallows(QPointF windowPos)
{
    return s_rect && s_rect->contains(windowPos);
}

void QuickDropGuard::activate()
{
    ++s_generation;
}

void QuickDropGuard::deactivate()
{
    ++s_deactivations;
    const int mine = ++s_generation;
    // Each activation, deactivation, new rectangle or reset raises the generation, so this timer
    // clears only if nothing came after it: scheduled at 5, it does nothing once the count is 6.
    QTimer::singleShot(kGraceMs, QCoreApplication::instance(), [mine] {
        if (s_generation == mine)
            s_rect.reset();
    });
}

void QuickDropGuard::setPanelRect(std::optional<QRectF> rect)
{
    // A freshly measured panel is open now: nothing scheduled earlier may clear it.
    ++s_generation;
    s_rect = rect;
}

std::optional<QRectF> QuickDropGuard::panelRect()
{
    return s_rect;
}

int QuickDropGuard::deactivationCount()
{
    return s_deactivations;
}

void QuickDropGuard::reset()
{
    ++s_generation;
    s_rect.reset();
    s_deactivations = 0;
}

bool dropTargetOnTop(const QWidget *target)
{
    if (!target)
        return false;
    OverlayHost *host = OverlayHost::of(const_cast<QWidget *>(target));
    DialogRoute *top = nullptr;
    if (host) {
        // The layer's children stack in creation order: the last open one is on top.
        const QObjectList &routes = host->dialogLayer()->children();
        for (auto it = routes.crbegin(); it != routes.crend(); ++it) {
            auto *route = qobject_cast<DialogRoute *>(*it);
            if (route && !route->isHidden() && !route->isClosing()) {
                top = route;
                break;
            }
        }
    }
    // For a target in no dialog while none is open both sides are null, so the comparison holds
    // then too.
    return DialogRoute::of(const_cast<QWidget *>(target)) == top;
}

bool dropTargetTakes(const QWidget *target, QPointF localPos)
{
    if (!dropTargetOnTop(target))
        return false;
    // The rectangle is kept in window coordinates, so the point is mapped before it is compared.
    const QPointF inWindow = target->mapTo(target->window(), localPos);
    return !QuickDropGuard::swallows(inWindow);
}
