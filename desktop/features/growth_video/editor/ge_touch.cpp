/*
 * Turns a stream of touch events into hook calls. take() passes on only touch events, and handle()
 * reduces the fingers still down to a centroid and a spread, while the members carry the press,
 * the finger count and the starting spread from one event to the next. A touch calls down, then
 * either tap or start, updates and end.
 */
#include "desktop/features/growth_video/editor/ge_touch.h"

#include <QLineF>
#include <QTouchEvent>

std::pair<QPointF, double> GeTouchPinch::centroidAndSpread(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return {QPointF(), 0};
    QPointF centre;
    for (const QPointF &q : points)
        centre += q;
    centre /= double(points.size());
    double spread = 0;
    for (const QPointF &q : points)
        spread += QLineF(centre, q).length();
    return {centre, spread / double(points.size())};
}

bool GeTouchPinch::isTouch(const QEvent *e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return true;
    default:
        return false;
    }
}

bool GeTouchPinch::take(QEvent *e)
{
    if (!isTouch(e))
        return false;
    handle(static_cast<QTouchEvent *>(e));
    return true;
}

void GeTouchPinch::handle(QTouchEvent *e)
{
    e->accept();
    QList<QPointF> down;
    for (const QEventPoint &pt : e->points())
        if (pt.state() != QEventPoint::Released)
            down.append(pt.position());
    const bool ended = e->type() == QEvent::TouchEnd || e->type() == QEvent::TouchCancel || down.isEmpty();
    if (ended) {
        // A cancelled touch that never became a gesture calls neither hook, since tap needs a
        // TouchEnd.
        const bool was = std::exchange(m_gesturing, false);
        m_count = 0;
        if (was) {
            if (m_hooks.end)
                m_hooks.end();
        } else if (e->type() == QEvent::TouchEnd && m_hooks.tap) {
            // Released fingers are not in `down`, so the tap uses the centroid of an earlier
            // event.
            m_hooks.tap(m_last);
        }
        return;
    }
    const auto [centre, spread] = centroidAndSpread(down);
    m_last = centre;
    if (e->type() == QEvent::TouchBegin) {
        m_press = centre;
        m_gesturing = false;
        m_count = 0;
        if (m_hooks.down)
            m_hooks.down(centre);
    }
    if (int(down.size()) != m_count) {
        m_count = int(down.size());
        m_spread0 = spread;
    }
    // One finger has a starting spread of 0, which cannot be divided by, so its scale is 1; two
    // fingers going from 50 to 75 give 1.5.
    const GeTouchStep step{centre, m_spread0 > 0 ? spread / m_spread0 : 1, m_count, e->modifiers()};
    if (!m_gesturing && (m_count > 1 || QLineF(m_press, centre).length() >= m_slop)) {
        m_gesturing = true;
        if (m_hooks.start)
            m_hooks.start(m_count > 1 ? centre : m_press, step);
    }
    if (m_gesturing && m_hooks.update)
        m_hooks.update(step);
}
