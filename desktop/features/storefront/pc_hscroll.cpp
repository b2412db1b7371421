#include "desktop/features/storefront/pc_hscroll.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace pc {

std::optional<qreal> pcHScrollTarget(qreal offset, qreal maxOffset, const QPoint &angleDelta)
{
    // angleDelta() is positive when the wheel turns away from the user (scrolling up) and
    // when a swipe moves the content to the right, towards the row's start.
    const int delta = angleDelta.x() != 0 ? angleDelta.x() : angleDelta.y();
    if (delta == 0)
        return std::nullopt;
    return std::clamp<qreal>(offset - delta, 0, std::max<qreal>(0, maxOffset));
}

PcHScroll::PcHScroll(QWidget *row, QScrollBar *controller, QWidget *parent) : QScrollArea(parent), m_controller(controller)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setWidget(row);
    if (controller) {
        QScrollBar *own = horizontalScrollBar();
        controller->setRange(own->minimum(), own->maximum());
        connect(own, &QScrollBar::rangeChanged, controller, &QScrollBar::setRange);
        connect(own, &QScrollBar::valueChanged, controller, &QScrollBar::setValue);
        connect(controller, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    }
}

QScrollBar *PcHScroll::controller() const
{
    return m_controller ? m_controller.data() : horizontalScrollBar();
}

qreal PcHScroll::offset() const
{
    return horizontalScrollBar()->value();
}

void PcHScroll::setOffset(qreal x)
{
    QScrollBar *bar = horizontalScrollBar();
    bar->setValue(std::clamp(int(x), bar->minimum(), bar->maximum()));
}

qreal PcHScroll::maxOffset() const
{
    return horizontalScrollBar()->maximum();
}

void PcHScroll::wheelEvent(QWheelEvent *e)
{
    const QPoint delta = e->angleDelta();
    if (delta.x() != 0) {
        QScrollArea::wheelEvent(e); // a sideways swipe: the view's own
        return;
    }
    if (delta.y() == 0 || !widget()) {
        e->ignore();
        return;
    }
    QScrollBar *bar = horizontalScrollBar();
    const std::optional<qreal> to = pcHScrollTarget(bar->value() - bar->minimum(), bar->maximum() - bar->minimum(), delta);
    if (!to || bar->minimum() + int(*to) == bar->value()) {
        e->ignore(); // at an end: the wheel goes on to what holds the row
        return;
    }
    bar->setValue(bar->minimum() + int(*to));
    e->accept();
}

} // namespace pc
