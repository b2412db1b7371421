/*
 * Swaps the parts of a view by emptying the holder's layout and retiring each old widget, whose
 * deletion waits for the event loop.
 */
#include "desktop/kit/base/retire.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

void kit::retire(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

QWidget *kit::holder()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
}

void kit::setContent(QWidget *holder, QWidget *content)
{
    QLayout *l = holder->layout();
    while (QLayoutItem *item = l->takeAt(0)) {
        retire(item->widget());
        // The layout gives up the item with takeAt, and the item does not own its widget, so each
        // is disposed of separately.
        delete item;
    }
    if (content) {
        l->addWidget(content);
        content->show();
    }
    holder->setVisible(content != nullptr);
}
