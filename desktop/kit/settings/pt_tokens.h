#pragma once
// The settings-editor kit: the second look of the program, used by the
// storefront settings pages. Warm paper and ink tones with a gold accent, white
// cards of rows split by hairlines, and a phone preview beside the settings.
//
// `PT` is its own token class, apart from `AT`: every colour is a fixed pair of
// a light and a dark value, picked by `AT::dark` when it is read. Views read the
// tokens while they are built; a theme switch rebuilds them (the theme epoch),
// so nothing here listens for changes.
//
// Files of the kit: pt_tokens (tokens, text lines, glyphs, the tap base),
// pt_buttons, pt_page (frame, groups, cards), pt_row (rows and leading pieces),
// pt_input, pt_save (loader, saver, save status and bar), pt_pickers (image,
// colour and position), pt_choices (choice cards, tiles, layout thumbnails).

#include "desktop/theme/at.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;
class Tween;

struct PtShadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;
};

class PT {
public:
    PT() = delete;

    static QColor t1();         // titles, input text, icons of icon boxes
    static QColor t2();         // intro lines, values, secondary text, plain button labels
    static QColor t3();         // subtitles, captions, footnotes, hints, chevrons, disabled labels
    static QColor gold();       // focus rings, selection, switch on, badges, spinners, cursor
    static QColor danger();     // destructive rows and actions, failed status
    static QColor ink();        // fill of primary buttons
    static QColor onInk();      // label of primary buttons
    static QColor surface();    // cards, bars, dialogs
    static QColor sunken();     // inputs, icon boxes, tiles, hover fill
    static QColor sunkenDeep(); // pressed fill, hovered tiles
    static QColor hairline();   // card borders, row separators, bar top line
    static QColor switchOff();  // track of a switch that is off

    // Light mode: one soft shadow under cards; dark mode: none.
    static std::optional<PtShadow> cardShadow();
    // Under a row lifted by a drag, in both looks: black at 22 %, 6 px down, blurred over 16.
    static PtShadow liftShadow();

    static TextStyle intro();
    static TextStyle groupLabel();
    static TextStyle footer();
    static TextStyle rowTitle();
    static TextStyle rowSub();
    static TextStyle rowValue();

    // A style of the theme's font family; lineHeight is a factor of the size (0: the font's own).
    static TextStyle text(qreal px, int weight, const QColor &color, qreal letterSpacing = 0.25,
                          qreal lineHeight = 0);
    // Pixels of one line of `s`.
    static qreal lineHeightPx(const TextStyle &s);
    static QColor withAlpha(QColor c, qreal alpha);
};

// Glyphs of the shipped icon font used by the kit.
namespace ptglyph {
QString chevronRight();
QString back();
QString plus();
QString image();
QString check(); // the filled check mark of selected choices
QString lock();
QString retry();
QFont font(qreal px);
} // namespace ptglyph

// One line of text in a `TextStyle`, with an ellipsis when it does not fit,
// its height the style's line height. Service text stays plain text.
class PtTextLine : public QWidget {
    Q_OBJECT
public:
    PtTextLine(const QString &text, TextStyle style, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const QColor &c);
    void setAlignment(Qt::Alignment a);
    // Caps the width the line asks for (0: none).
    void setMaxWidth(int w);
    // The text as drawn at the current width (elided when it does not fit).
    QString shownText() const;
    const TextStyle &style() const { return m_style; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    TextStyle m_style;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignVCenter;
    int m_maxWidth = 0;
};

// A label that wraps freely, in a style: its lines are the style's line height apart
// (the font's own spacing when the style gives none).
QWidget *ptWrapText(const QString &text, const TextStyle &style, Qt::Alignment align = Qt::AlignLeft);
// A glyph of the icon font in a square of `px`.
QWidget *ptGlyph(const QString &glyph, qreal px, const QColor &color);

// A colour that follows a target over a duration of `AT::d` (the kit's `Tween`
// between the colour it had and the new one).
class PtColorAnim {
public:
    PtColorAnim(QWidget *owner, int ms);
    void to(const QColor &target);
    void jump(const QColor &target);
    QColor value() const;
    QColor target() const { return m_target; }

private:
    QWidget *m_owner;
    int m_ms;
    QColor m_from, m_target;
    Tween *m_fade;
};

// The pointer behaviour of the kit's tappable views: with a handler it tracks
// the hover and the press, shows the hand cursor and calls the handler on a
// tap; without one it ignores the pointer.
class PtTapArea : public QWidget {
    Q_OBJECT
public:
    explicit PtTapArea(QWidget *parent = nullptr);
    void setOnTap(std::function<void()> onTap);
    bool tappable() const { return bool(m_onTap); }
    bool hovered() const { return m_hovered; }
    bool pressed() const { return m_pressed; }
    // What a completed click does (tests and keyboard activation).
    void tap();

protected:
    // Called after hovered, pressed or tappable changed.
    virtual void interactionChanged() { update(); }
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    std::function<void()> m_onTap;
    bool m_hovered = false;
    bool m_pressed = false;
};

// Paints a rounded box: shadow, fill and an inner border of `borderWidth`. An
// invalid colour (QColor()) paints nothing.
void ptPaintBox(QPainter &p, const QRectF &rect, qreal radius, const QColor &fill, const QColor &border,
                qreal borderWidth, const std::optional<PtShadow> &shadow = std::nullopt);
