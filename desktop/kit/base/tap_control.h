#pragma once
// The pointer and key handling of the small painted controls (chips, row and
// batch buttons, pills, sub-tabs): `TapControl` follows the pointer over it and
// runs its handler on a left click released inside it and, when asked, on
// Return, Enter or Space. Subclasses only paint, reading `hovered()`, or
// `hoverAmount()` once they have asked for a hover look that eases in and out.

#include <QWidget>

#include <functional>

class QKeyEvent;
class QMouseEvent;
class QPainter;
class Tween;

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
    bool pressed() const { return m_pressed; }
    // How far the hover look has eased in (0..1); all or nothing without `easeHover`.
    qreal hoverAmount() const;
    // Runs the handler, as a click does.
    void click();

protected:
    TapControl(std::function<void()> onTap, Keys keys, QWidget *parent);
    // The hover look eases in and out over `ms` (ease-out cubic, through AT::d).
    void easeHover(int ms);
    // While pressed the control shrinks to `scale`, easing over `ms` (ease-out
    // cubic, through AT::d); its paint follows once it calls `applyPress`.
    void easePress(qreal scale, int ms);
    // Scales `p` about the centre by the current press shrink (nothing without `easePress`).
    void applyPress(QPainter &p) const;
    // The pointer came or went; repaints unless overridden.
    virtual void hoverChanged();

    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    void setHovered(bool on);
    void setPressed(bool on);

    std::function<void()> m_onTap;
    Keys m_keys;
    bool m_hovered = false;
    bool m_pressed = false;
    Tween *m_hoverFade = nullptr;
    Tween *m_pressFade = nullptr;
    qreal m_pressScale = 1;
};
