#pragma once
// A tooltip that opens a set time after the pointer came to rest on a widget,
// instead of the platform's wake-up delay. Installs itself as an event filter
// on the widget, which owns it; the text is the widget's toolTip().

#include <QObject>

class QTimer;
class QWidget;

class TooltipDelay : public QObject {
    Q_OBJECT
public:
    TooltipDelay(QWidget *widget, int delayMs);
    bool pending() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    QTimer *m_timer;
};
