/*
 * Runs one single-shot timer from the widget's own events: entering or moving starts it, while
 * leaving, pressing or hiding stops it and takes down an open tooltip.
 */
#include "desktop/kit/base/tooltip_delay.h"

#include <QCursor>
#include <QEvent>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

TooltipDelay::TooltipDelay(QWidget *widget, int delayMs)
    : QObject(widget), m_widget(widget), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(delayMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Checked when the time is up, so a text cleared or a pointer gone meanwhile shows
        // nothing.
        if (m_widget->underMouse() && !m_widget->toolTip().isEmpty())
            QToolTip::showText(QCursor::pos(), m_widget->toolTip(), m_widget);
    });
    widget->installEventFilter(this);
}

bool TooltipDelay::pending() const
{
    return m_timer->isActive();
}

bool TooltipDelay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
            // Starting a running timer begins the wait anew: with a 350 ms delay, a move at 300 ms
            // puts the tooltip off to 650 ms.
            m_timer->start();
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
            m_timer->stop();
            QToolTip::hideText();
            break;
        case QEvent::ToolTip:
            return true; // the platform's own delayed tooltip is replaced
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
