/*
 * Ties one use of the motion clock to the widget's show and hide events, with a flag that keeps
 * retain and release paired.
 */
#include "desktop/kit/base/retained.h"

#include "desktop/theme/motion_clock.h"

#include <QVBoxLayout>

Retained::Retained(QWidget *child, QWidget *parent) : QWidget(parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (child)
        l->addWidget(child);
}

Retained::~Retained()
{
    // Gives the use back if it is still held; after a hide this does nothing.
    hold(false);
}

void Retained::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    hold(true);
}

void Retained::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    hold(false);
}

void Retained::hold(bool on)
{
    if (on == m_holding)
        return;
    m_holding = on;
    if (on)
        MotionClock::I().retain();
    else
        MotionClock::I().release();
}
