/*
 * Negates Qt's wheel deltas: an angle of -120 at 50 px gives 50.
 */
#include "desktop/features/growth_video/editor/ge_wheel.h"

#include <QWheelEvent>

QPointF geWheelDelta(const QWheelEvent *e, double notchPx)
{
    const QPoint px = e->pixelDelta();
    if (!px.isNull())
        return -QPointF(px);
    return -QPointF(e->angleDelta()) / 120.0 * notchPx;
}
