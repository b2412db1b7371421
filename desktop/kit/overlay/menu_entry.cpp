#include "desktop/kit/overlay/menu_entry.h"

#include "desktop/theme/at.h"

#include <QMenu>
#include <QPainter>
#include <QMouseEvent>
#include <QPointer>

namespace kit {

MenuEntry::MenuEntry(QAction *action, QMenu *menu, int height) : QWidget(menu), m_action(action), m_menu(menu)
{
    setFixedHeight(height);
    setMinimumWidth(160);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void MenuEntry::paintActiveWash(QPainter &p, qreal radius) const
{
    if (!active())
        return;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(AT::whiteA05);
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), radius, radius);
    p.restore();
}

bool MenuEntry::active() const
{
    return m_menu->activeAction() == m_action;
}

void MenuEntry::enterEvent(QEnterEvent *)
{
    m_menu->setActiveAction(m_action);
    update();
}

void MenuEntry::leaveEvent(QEvent *)
{
    if (m_menu->activeAction() == m_action)
        m_menu->setActiveAction(nullptr);
    update();
}

void MenuEntry::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return;
    QPointer<QMenu> menu(m_menu);
    m_action->trigger();
    if (menu)
        menu->close();
}

} // namespace kit
