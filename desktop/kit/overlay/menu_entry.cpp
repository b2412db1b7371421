/*
 * Gives menus rows drawn by their own widgets, a placement that respects the window, and a panel
 * style. The menu's active action is the one shared state: entering a row sets it and active()
 * reads it back, so the wash follows pointer and keyboard alike.
 */
#include "desktop/kit/overlay/menu_entry.h"

#include "desktop/theme/at.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>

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
    // Cleared only while it is still this row's: if the arrow keys have already moved on, the
    // newer choice must survive.
    if (m_menu->activeAction() == m_action)
        m_menu->setActiveAction(nullptr);
    update();
}

void MenuEntry::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return;
    // The triggered slot may delete the menu and with it this row, its child. The guard is
    // therefore a local, and no member is read after trigger().
    QPointer<QMenu> menu(m_menu);
    m_action->trigger();
    if (menu)
        menu->close();
}

} // namespace kit

namespace kit {

void popupWithin(QMenu *menu, QWidget *anchor)
{
    if (!anchor) {
        menu->popup(QCursor::pos());
        return;
    }
    const QSize size = menu->sizeHint();
    QWidget *win = anchor->window();
    const QRect room(win->mapToGlobal(QPoint(0, 0)), win->size());
    const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height()));
    const QPoint above = anchor->mapToGlobal(QPoint(0, 0)) - QPoint(0, size.height());
    QPoint at = below;
    // QRect::bottom() is one less than top plus height, hence the + 1. If the menu fits neither
    // below nor above, it stays below.
    if (below.y() + size.height() > room.bottom() + 1 && above.y() >= room.top())
        at = above;
    // In a window spanning 0 to 1000, a 240 px menu at x = 900 moves to 760. A menu wider than the
    // window starts at its left edge.
    if (at.x() + size.width() > room.right() + 1)
        at.setX(std::max(room.left(), room.right() + 1 - size.width()));
    menu->popup(at);
}

namespace {
class PanelMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        // A long list scrolls in one column: Fusion's menus do not scroll, so a choice menu held
        // to its height (LabeledSelect's 360 px) cut off every entry past it, out of reach.
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *p,
                       const QWidget *widget) const override
    {
        if (element != PE_PanelMenu)
            return QProxyStyle::drawPrimitive(element, option, p, widget);
        p->save();
        p->setPen(QPen(AT::hairline, 1));
        p->setBrush(AT::panel);
        // The half-pixel inset centres the 1 px pen on whole pixels and keeps the edge inside the
        // rect.
        p->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        p->restore();
    }
};
} // namespace

QStyle *panelMenuStyle()
{
    // Qt leaves a widget's own style to its owner: the application keeps this one.
    static QPointer<QStyle> style;
    if (!style) {
        style = new PanelMenuStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace kit
