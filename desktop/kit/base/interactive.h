#pragma once
// The one way anything on screen reacts to pointer and keyboard. `Interactive`
// wraps a child: hover fill, a slight shrink while pressed, a gold focus ring
// only after keyboard focus, Enter/Space activation once per key-down, and a
// hit area that is the whole box, less the controls inside it, which take their own clicks. With neither handler it is inert: no fill, no
// cursor, no focus. `Clickable` is the common preset; `HoverBuilder` rebuilds
// its content on hover; `Spinner` is the small indeterminate ring.

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;
class Tween;

struct InteractiveStyle {
    int fillMs = 120;    // through AT::d
    qreal pressedScale = 0.985;
    qreal ringWidth = 2;
    qreal ringOpacity = 0.75;
};

struct InteractiveSettings {
    std::function<void()> onTap;
    std::function<void(QPoint globalPos)> onSecondaryTapDown;
    bool hoverFill = false;
    std::optional<QColor> hoverColor; // none: AT::whiteA05
    bool pressScale = false;
    bool focusable = false;
    qreal radius = 0;
};

class Interactive : public QWidget {
    Q_OBJECT
public:
    Interactive(QWidget *child, InteractiveSettings settings, QWidget *parent = nullptr);

    bool isActive() const { return bool(m_s.onTap) || bool(m_s.onSecondaryTapDown); }
    // A new handler, or none: a control that goes off for a while (busy) shows no hand, no
    // feedback and takes no focus until it has a handler again.
    void setOnTap(std::function<void()> onTap);
    // Turns the hover fill on or off (a lit control shows none while it is lit).
    void setHoverFill(bool on);
    bool hovered() const { return m_hovered; }
    bool pressed() const { return m_pressed; }
    bool focused() const { return m_focused; }
    // The focus ring shows only after keyboard focus, not after a click.
    bool showsFocusRing() const { return m_s.focusable && m_focused && m_keyboardFocus && isActive(); }
    QColor currentFill() const { return m_fill; }
    // How much of the focus ring shows (0..1): it fades in and out with the fill.
    qreal currentRing() const;
    qreal currentScale() const { return m_scale; }
    qreal targetScale() const;
    QWidget *child() const { return m_child; }

    static const InteractiveStyle &style();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void focusInEvent(QFocusEvent *) override;
    void focusOutEvent(QFocusEvent *) override;

private:
    void setPressed(bool on);
    void refreshFill();
    void refreshRing();
    void placeChild();

    InteractiveSettings m_s;
    QWidget *m_child;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_focused = false;
    bool m_keyboardFocus = false;
    QColor m_fill = Qt::transparent;
    QVariantAnimation *m_fillAnim;
    Tween *m_ring = nullptr;
    qreal m_scale = 1.0;
    QVariantAnimation *m_scaleAnim;
};

// An Interactive with no hover fill, press shrink on, no focus and radius 10.
class Clickable : public Interactive {
    Q_OBJECT
public:
    Clickable(QWidget *child, std::function<void()> onTap, QWidget *parent = nullptr);
};

// Builds its content, a look with no controls of its own, again when the pointer enters and
// leaves. The look takes no pointer events (they reach this widget and its parents), so a press
// survives a rebuild under it; a tool tip or a cursor goes on this widget or on the control
// around it.
class HoverBuilder : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(bool hovered)>;
    explicit HoverBuilder(Builder builder, QWidget *parent = nullptr);
    bool hovered() const { return m_hovered; }
    QWidget *content() const { return m_content; }
    // Builds the look again, for a change of what the builder draws from.
    void refresh() { rebuild(); }

protected:
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    void rebuild();
    Builder m_builder;
    QWidget *m_content = nullptr;
    bool m_hovered = false;
};

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(qreal size = 16, qreal strokeWidth = 2, std::optional<QColor> color = std::nullopt,
                     QWidget *parent = nullptr);
    bool spinning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    qreal m_size;
    qreal m_stroke;
    std::optional<QColor> m_color;
    QVariantAnimation *m_anim;
};
