#pragma once
// The growth editor's small controls: settings row, switch, slider, icon and
// action buttons, panel head, hint bar, and the builders of dividers, value
// lines, steppers, wrapping rows, text-field looks and thumbnails. They are
// stateless: they draw their inputs and report taps and drags through the
// callbacks they get; a control without its action is disabled (faint, no
// hover, no taps), except that a button may carry an action for taps while
// disabled, which explains why it is off. Tooltips open after the pointer rests
// (the kit's TooltipDelay) and show their text as it is.

#include "desktop/features/growth_video/desk/gv_controls.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
struct TextStyle;

// A switch is a checkable button, so accessibility reports it as a toggle with its value.
class GeSwitch : public QAbstractButton {
    Q_OBJECT
public:
    GeSwitch(bool value, std::function<void(bool)> onChange, QWidget *parent = nullptr);
    bool value() const { return isChecked(); }
    // The knob's place, 0 (left) to 1 (right). A switch built in place of the one just tapped
    // slides there from the old place over 120 ms.
    qreal knob() const { return m_knob; }
    QSize sizeHint() const override { return {34, 20}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void nextCheckState() override;

private:
    std::function<void(bool)> m_onChange;
    qreal m_knob;
    class Tween *m_tween;
    bool m_painted = false;
};

class GeSlider : public QWidget {
    Q_OBJECT
public:
    GeSlider(double value, double min, double max, std::function<void(double)> onChange,
             std::function<void(double)> onEnd, bool enabled, QWidget *parent = nullptr);
    // The range worked over: a maximum not above the minimum becomes minimum + 1.
    double min() const { return m_min; }
    double max() const { return m_max; }
    // The value drawn, clamped into the range.
    double shown() const;
    // The value at a horizontal position of the widget.
    double valueAt(qreal x) const;
    bool dragging() const { return m_drag; }
    // A value set from outside; a drag in progress keeps the value under the pointer.
    void setValue(double value);
    QSize sizeHint() const override { return {160, 28}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    double m_value, m_min, m_max;
    std::function<void(double)> m_onChange, m_onEnd;
    bool m_enabled;
    bool m_drag = false;
};

struct GeIconBtnOptions {
    QString tooltip;
    std::function<void()> onTap;
    std::function<void()> onDisabledTap;
    bool danger = false;
    bool bordered = false;
    int box = 28;
    int icon = 16;
    std::optional<QColor> color; // the icon's colour when enabled (none: muted, or rose when danger)
    int tooltipDelay = 450;
};

// A square icon button; `glyph` is a code point of the icon font.
class GeIconBtn : public GvPressable {
    Q_OBJECT
public:
    GeIconBtn(char32_t glyph, GeIconBtnOptions o, QWidget *parent = nullptr);
    bool enabled() const { return bool(m_o.onTap); }
    QColor iconColor() const;
    QSize sizeHint() const override { return {m_o.box, m_o.box}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    char32_t m_glyph;
    GeIconBtnOptions m_o;
};

struct GeActionBtnOptions {
    std::function<void()> onTap;
    std::function<void()> onDisabledTap;
    QString tooltip;
    bool danger = false;
};

class GeActionBtn : public GvPressable {
    Q_OBJECT
public:
    GeActionBtn(QString label, char32_t glyph, GeActionBtnOptions o, QWidget *parent = nullptr);
    bool enabled() const { return bool(m_o.onTap); }
    QColor contentColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_label;
    char32_t m_glyph;
    GeActionBtnOptions m_o;
};

// A wrapping line of plain text in a text style.
QLabel *geDeskText(const QString &text, const TextStyle &style);
// The 2-px ring in the theme's primary colour round a chosen cell (a clip of the cover strip, the
// film's style pack), painted inside `w`.
void gePaintChosenRing(QWidget *w);
// Label, optional sub-line (none or empty: one line) and trailing control.
QWidget *geRow(const QString &label, const std::optional<QString> &sub = std::nullopt,
               std::optional<QColor> subColor = std::nullopt, QWidget *trailing = nullptr, bool enabled = true);
// The 44-px head of a side panel.
QWidget *gePanelHead(const QString &title, const std::optional<QString> &sub = std::nullopt,
                     QWidget *trailing = nullptr);
// A rounded hint; with a tap action the whole bar is clickable.
class GeHintBar : public GvPressable {
    Q_OBJECT
public:
    GeHintBar(QString message, std::optional<QString> actionLabel, std::function<void()> onTap, bool warn,
              QWidget *parent = nullptr);
    bool warn() const { return m_warn; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_warn;
};

// A full-width hairline with `top` px above and `bottom` below.
QWidget *geDivider(int top, int bottom = 4);
// Label left (caption, muted), value at the right end (mono 12 px); `top` px above it.
QWidget *geValueLabel(const QString &label, const QString &value, int top = 10);
// Label, minus, value in a 64-px slot, plus; the caller clamps and rebuilds.
QWidget *geStepper(const QString &label, const QString &value, std::function<void()> onMinus,
                   std::function<void()> onPlus);
// Children left to right, wrapping into runs.
QWidget *geWrap(const QList<QWidget *> &children, int spacing = 6, int runSpacing = 6);
// The look of every text field of the editor, one line (`QLineEdit`) or several (`QPlainTextEdit`);
// no length counter is ever drawn. `inset`: the same inner spacing on every side in place of 12 across
// and 10 down.
void geInputDecoration(QWidget *field, const QString &hint, std::optional<int> inset = std::nullopt);
// A network thumbnail with 4-px corners, cropped to fill, a picture mark when it cannot show.
QWidget *geImg(const QString &url, int height, int width);
// Sets the tooltip (plain text) shown after the pointer rests `delayMs`.
void geTooltip(QWidget *widget, const QString &text, int delayMs = 450);
