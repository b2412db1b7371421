#pragma once
// The pointer and key handling of the small painted controls (chips, row and
// batch buttons, pills, sub-tabs): `TapControl` follows the pointer over it and
// runs its handler on a left click released inside it and, when asked, on
// Return, Enter or Space. Subclasses only paint, reading `hovered()`.

#include <QWidget>

#include <functional>

class QKeyEvent;
class QMouseEvent;

namespace tap {
// Return, Enter or Space pressed, not repeated: what activates a focused control.
bool isActivation(const QKeyEvent *e);
// A left-button release inside `w`: what counts as a click on it.
bool isClick(const QWidget *w, const QMouseEvent *e);
} // namespace tap

class TapControl : public QWidget {
    Q_OBJECT
public:
    enum class Keys { ignored, activate };

    bool hovered() const { return m_hovered; }
    // Runs the handler, as a click does.
    void click();

protected:
    TapControl(std::function<void()> onTap, Keys keys, QWidget *parent);
    // The pointer came or went; repaints unless overridden.
    virtual void hoverChanged();

    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    void setHovered(bool on);

    std::function<void()> m_onTap;
    Keys m_keys;
    bool m_hovered = false;
};
