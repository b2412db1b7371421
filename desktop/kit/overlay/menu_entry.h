#pragma once
// An entry of a QMenu drawn by its own widget (put in with a QWidgetAction): the pointer and the
// arrow keys share the menu's one active entry, and a left click released on it triggers its
// action and closes the menu, as a plain entry does. A subclass paints it (`active()` says
// whether to wash it; `paintActiveWash` lays the menu's wash under an active entry).

#include <QWidget>

class QAction;
class QMenu;
class QPainter;
class QStyle;

namespace kit {

class MenuEntry : public QWidget {
public:
    MenuEntry(QAction *action, QMenu *menu, int height);

protected:
    QAction *action() const { return m_action; }
    QMenu *menu() const { return m_menu; }
    bool active() const;
    // The faint rounded wash of the active entry, 4 px in from the sides and 1 px from top and
    // bottom; nothing when the entry is not active.
    void paintActiveWash(QPainter &p, qreal radius) const;

    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QAction *m_action;
    QMenu *m_menu;
};

// Opens `menu` under `anchor`'s left edge, as a menu of that button opens; where the window has no
// room for it below, above the anchor, and moved left where it would pass the window's right edge
// (Qt keeps a menu on the screen, not in the window: the home's "布局" at the bottom right of the
// window opened its menu past the window's foot).
void popupWithin(QMenu *menu, QWidget *anchor);

// The application's style with a menu's panel in `AT::panel` and a hairline edge, for the plain
// QMenus of the choice fields (Fusion fills a menu with its palette's base colour lightened, the
// surface tone, a shade off the dialog it opens over). The entries stay the style's own.
QStyle *panelMenuStyle();

} // namespace kit
