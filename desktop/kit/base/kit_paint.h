#pragma once
// Small building blocks the kit's views share: fonts at a pixel size, plain
// text labels in a token colour, a painted rounded box that holds one child,
// a soft painted shadow, a one-pixel rule, and the kit's plain scroll area.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QLineEdit;
class QPainter;
class QScrollArea;
class Tween;

#include <QList>

namespace kit {

QFont uiFont(qreal px, int weight = 400);
// The same with a letter spacing in pixels (0: the font's own).
QFont uiFont(qreal px, int weight, qreal letterSpacing);
// A plain-text label (service text is never rich text).
QLabel *text(const QString &text, qreal px, int weight, const QColor &color, QWidget *parent = nullptr);
QLabel *text(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
// A plain-text label in the mono face (figures, versions, amounts).
QLabel *monoText(const QString &text, qreal px, const QColor &color, int weight = 400,
                 QWidget *parent = nullptr);
// One-line labels of different sizes added to `row` on one baseline (a box layout takes
// Qt::AlignBaseline for a centring): each stands at the row's top, pushed down by what its
// font's ascent lacks of the largest one's. The second of each pair is its stretch.
void addOnBaseline(QBoxLayout *row, const QList<std::pair<QLabel *, int>> &labels);
// A plain widget stacking `parts` top to bottom, `spacing` apart, without margins; null parts are
// left out.
QWidget *column(const QList<QWidget *> &parts, int spacing);
// `content` at the top of a column that takes whatever height it is given: a short list in a
// view the stage makes as tall as itself keeps its rows at their own height.
QWidget *topAligned(QWidget *content);
// A tool tip that shows `text` as it is. Qt guesses rich text for tool tips, so service
// text goes in escaped, inside markup that keeps its line breaks; empty stays empty.
QString plainToolTip(const QString &text);
void setColor(QLabel *label, const QColor &color);
void setLetterSpacing(QLabel *label, qreal spacing);
// A frameless one-line field whose text begins at its left edge, `vertical` px of margin above
// and below it. Qt's line edit keeps 2 px of its own on either side of its text; the kit's fields
// place their text by their boxes' margins and the gaps after their glyphs, so it gives them back.
void fieldTextAtEdge(QLineEdit *field, int vertical = 0);

struct BoxLook {
    QColor fill;    // invalid: none
    QColor outline; // invalid: none
    qreal radius = 10;
    qreal outlineWidth = 1;
};

// A painted rounded box around one child, with inner margins.
class Box : public QWidget {
    Q_OBJECT
public:
    Box(QWidget *child, BoxLook look, QMargins margins = {}, QWidget *parent = nullptr);
    void setLook(BoxLook look);
    // The look the box settles on.
    const BoxLook &look() const { return m_look; }
    // Starts from `from` and eases (out cubic) into `look()` over `ms` through `AT::d`.
    void fadeFrom(const BoxLook &from, int ms);
    // The look painted at this moment: `look()` unless a fade is under way.
    BoxLook shownLook() const;
    QWidget *child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QWidget *m_child;
    BoxLook m_look;
    BoxLook m_from;
    Tween *m_fade = nullptr;
};

QColor withAlpha(QColor c, qreal alpha);

// A line one pixel high in `color`, as wide as its layout makes it.
QWidget *rule(const QColor &color, QWidget *parent = nullptr);

// A frameless scroll area that scrolls only up and down, sizes its widget to
// its width and paints no background of its own.
QScrollArea *scrollArea(const QString &objectName, QWidget *parent = nullptr);

// A soft shadow without a graphics effect: `steps` rounded rects around `r`,
// moved by `offset`, growing to `blur` / 2 and fading out.
void paintShadow(QPainter &p, const QRectF &r, qreal radius, QColor color, QPointF offset, qreal blur,
                 int steps = 8);

} // namespace kit
