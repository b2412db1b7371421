/*
 * Keeps one watcher that starts over when the controller it follows signals authEpochChanged, and
 * one shared desk object.
 */
#include "desktop/app/retouch.h"

#include "desktop/app/workbench/workbench_controller.h"

RetouchWatcher &RetouchWatcher::ensure()
{
    static RetouchWatcher *watcher = new RetouchWatcher;
    // m_following is a QPointer and turns null when its controller is destroyed, so a later call
    // subscribes to the then current one. A call made before a controller exists leaves it null,
    // and the next call tries again.
    if (!watcher->m_following)
        watcher->follow(WorkbenchController::current());
    return *watcher;
}

void RetouchWatcher::follow(WorkbenchController *controller)
{
    if (!controller)
        return;
    disconnect(m_connection);
    m_following = controller;
    m_connection = connect(controller, &WorkbenchController::authEpochChanged, this, &RetouchWatcher::reset);
}

void RetouchWatcher::reset()
{
    ++m_resets;
    Q_EMIT wasReset();
}

void RetouchWatcher::resetForTests()
{
    disconnect(m_connection);
    m_following = nullptr;
    m_resets = 0;
}

RetouchDesk &RetouchDesk::instance()
{
    static RetouchDesk desk;
    return desk;
}

QString RtCopy::batchAction(int count)
{
    return QStringLiteral("修图 ") + QString::number(count) + QStringLiteral(" 只");
}
