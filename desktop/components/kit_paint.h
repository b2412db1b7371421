#pragma once
// Small building blocks the kit's views share: fonts at a pixel size, plain
// text labels in a token colour, and a painted rounded box that holds one child.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <optional>

namespace kit {

QFont uiFont(qreal px, int weight = 400);
// A plain-text label (service text is never rich text).
QLabel *text(const QString &text, qreal px, int weight, const QColor &color, QWidget *parent = nullptr);
void setColor(QLabel *label, const QColor &color);
void setLetterSpacing(QLabel *label, qreal spacing);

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
    const BoxLook &look() const { return m_look; }
    QWidget *child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QWidget *m_child;
    BoxLook m_look;
};

QColor withAlpha(QColor c, qreal alpha);

} // namespace kit
