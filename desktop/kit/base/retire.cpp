#include "desktop/kit/base/retire.h"

#include <QWidget>

void kit::retire(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}
