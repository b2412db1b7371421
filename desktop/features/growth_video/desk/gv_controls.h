#pragma once
// The small controls the growth-video desk, its dialogs and its drawer share:
// a button, the sample's marker dot, a choice chip, a segmented control, a
// pill, a check row, a settings row with its value and label texts. All are
// stateless: they paint themselves from their inputs and report clicks through
// callbacks; the caller keeps the state. Colours follow the theme's palettes.

#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class ExportCheck;
class Interactive;

class Tween;

// Hover and click for the painted controls: a click counts only when pressed and released inside.
// The hover look eases in and out over 120 ms (none under reduce-motion). The caller builds the
// controls again for a change of the selected state; a chip, cell or pill built in the place of
// one that stood there when a control was tapped eases from the look that one showed, over the
// same 120 ms.
class GvPressable : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHoverMs = 120;

    explicit GvPressable(QWidget *parent = nullptr);
    bool hovered() const { return m_hover; }
    // Held down by the left button (with a callback to call), until released.
    bool pressed() const { return m_pressed; }
    // 0 at rest, 1 fully hovered, in between while easing.
    qreal hoverLevel() const;
    // 0 not selected, 1 selected, in between while easing.
    qreal selectedLevel() const;
    // Reacts to clicks only while there is a callback.
    std::function<void()> onTap;

protected:
    // The selected state the control is built with.
    void setSelectedLook(bool on);
    // What tells this control from the others built again around it (its label); none for a
    // control without a selected state.
    virtual QString lookKey() const { return {}; }
    // At the top of a paint: the first time, the look left by the control that stood here.
    void carryLook();
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool m_hover = false;
    bool m_pressed = false;
    bool m_selectedOn = false;
    bool m_carried = false;
    Tween *m_hoverTween;
    Tween *m_selectTween;
};

struct GvButtonOptions {
    bool busy = false;
    bool enabled = true;
    bool expand = false;
    double height = 40;
    QString icon; // a glyph of the icon font (Glyphs::text), or empty
    bool primary = false;
};

class GvButton : public GvPressable {
    Q_OBJECT
public:
    GvButton(QString label, std::function<void()> tap, GvButtonOptions o = {}, QWidget *parent = nullptr);
    // Enabled, not busy and with a callback.
    bool active() const;
    const QString &label() const { return m_label; }
    bool busy() const { return m_o.busy; }
    const QString &icon() const { return m_o.icon; }
    QColor fillColor() const;
    QColor borderColor() const; // invalid for a primary button
    QColor contentColor() const;
    QSize sizeHint() const override;
    // The label as painted at the present width ("…" where it is cut).
    QString shownLabel() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_label;
    std::function<void()> m_tap;
    GvButtonOptions m_o;
};

// An 8-px rose dot in a 1.5-px ring of the surface colour.
QWidget *gvDot(QWidget *parent = nullptr);

class GvChip : public GvPressable {
    Q_OBJECT
public:
    GvChip(QString label, bool selected, std::function<void()> tap, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    QString lookKey() const override { return m_label; }
    void paintEvent(QPaintEvent *) override;

private:
    QString m_label;
    bool m_selected;
};

struct GvSegOption {
    QVariant value;
    QString label;
};

// One cell per option; only a cell other than the selected one reacts, and only with a callback.
class GvSeg : public QWidget {
    Q_OBJECT
public:
    GvSeg(QList<GvSegOption> options, QVariant value, std::function<void(const QVariant &)> onChange, bool compact = false,
          QWidget *parent = nullptr);
    // The cell of option i (for tests and focus).
    GvPressable *cell(int i) const;

private:
    QList<GvPressable *> m_cells;
};

class GvPill : public GvPressable {
    Q_OBJECT
public:
    GvPill(QString label, bool selected, bool enabled, std::function<void()> tap,
           std::optional<double> maxWidth = std::nullopt, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // The label as painted at the present width ("…" where it is cut).
    QString shownLabel() const;

protected:
    QString lookKey() const override { return m_label; }
    void paintEvent(QPaintEvent *) override;

private:
    QString m_label;
    bool m_selected;
    bool m_enabled;
    std::optional<double> m_max;
};

class GvCheck : public GvPressable {
    Q_OBJECT
public:
    GvCheck(QString label, bool value, std::function<void(bool)> onChange, std::optional<QString> disabledReason,
            QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // What the box shows: never checked while disabled.
    bool shownChecked() const { return m_value && !m_reason; }

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    QString m_label;
    bool m_value;
    std::optional<QString> m_reason;
    ExportCheck *m_box;
};

// With a tap the whole row is the kit's `Interactive` (hover fill, press scale, keyboard focus and
// Enter/Space); without one it is plain. The divider sits above the row, outside its hit area.
class GvSetRow : public QWidget {
    Q_OBJECT
public:
    GvSetRow(QString label, QWidget *value, std::function<void()> tap, bool first, QWidget *parent = nullptr);
    // The row's tap target, or null for a plain row.
    Interactive *tapTarget() const { return m_tap; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_first;
    Interactive *m_tap = nullptr;
};

// "text ›" for a row that opens a chooser, cut with an ellipsis when the row is short of width.
QLabel *gvValue(const QString &text, QWidget *parent = nullptr);
QLabel *gvLabel(const QString &text, QWidget *parent = nullptr);
// A plain-text line at a pixel size, weight and colour (service texts show literally).
QLabel *gvText(const QString &text, int size, int weight, const QColor &color, QWidget *parent = nullptr);
// Wrapped plain text at a line height (a factor of the size), aligned left; every line it needs shown.
QLabel *gvLines(const QString &text, int size, int weight, const QColor &color, qreal lineHeight,
                QWidget *parent = nullptr);
