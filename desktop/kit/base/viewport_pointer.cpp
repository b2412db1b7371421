/*
 * Watches the viewport's mouse events ahead of the viewport itself, setting the cursor by the
 * owner's test and noting each release, and passes them all on.
 */
#include "desktop/kit/base/viewport_pointer.h"

#include <QMouseEvent>

ViewportPointer::ViewportPointer(QAbstractScrollArea *area, Acts acts)
    : QObject(area), m_viewport(area->viewport()), m_acts(std::move(acts))
{
    m_viewport->installEventFilter(this);
}

bool ViewportPointer::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != m_viewport)
        return false;
    switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        m_viewport->setCursor(m_acts(static_cast<QMouseEvent *>(e)->position().toPoint()) ? Qt::PointingHandCursor
                                                                                            : Qt::ArrowCursor);
        break;
    case QEvent::MouseButtonRelease:
        // The filter runs before the view handles the release, so a click handler called from that
        // already reads this position.
        m_release = static_cast<QMouseEvent *>(e)->position().toPoint();
        break;
    case QEvent::Leave:
        m_viewport->unsetCursor();
        break;
    default:
        break;
    }
    return false;
}
