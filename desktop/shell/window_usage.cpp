/*
 * Hooks an event filter onto the window that starts a detached analytics flush on certain window
 * events.
 */
#include "desktop/shell/window_usage.h"

#include "shared/core/async/async.h"
#include "shared/core/services/analytics.h"

#include <QEvent>
#include <QWidget>

namespace {
class WindowUsageGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WindowDeactivate:
        case QEvent::Close:
            async::detach(Analytics::flushNow());
            break;
        case QEvent::WindowStateChange:
            // This event also reports maximising and restoring, hence the check.
            if (auto *w = qobject_cast<QWidget *>(watched); w && w->isMinimized())
                async::detach(Analytics::flushNow());
            break;
        default:
            break;
        }
        // Never consumes the event; the window still handles it.
        return false;
    }
};
} // namespace

void watchWindowForUsage(QWidget *window)
{
    // The window is the guard's parent and deletes it.
    window->installEventFilter(new WindowUsageGuard(window));
}
