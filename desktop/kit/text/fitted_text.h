#pragma once
// A plain-text label that wraps only where it has to. QLabel places a wrapping label at a size
// hint whose width it guesses narrower than the text needs; its column then gives it the height
// of the lines at the column's width, and the second line of a short text is cut off. This one
// asks for the width of its text (up to its maximum) and the height of its lines at that width,
// so it shows every line and still shrinks in a narrower column.
//
// With a line height (a factor of the font's pixel size, as a text style gives it) it lays its
// lines out itself, that far apart, aligned left, right or centred as the label is; its text stays
// the plain text it shows.

#include <QLabel>

class FittedText : public QLabel {
public:
    FittedText(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr,
               qreal lineHeight = 0, Qt::Alignment alignment = Qt::AlignHCenter);

    qreal lineHeight() const { return m_lineHeight; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    qreal linePx() const;
    int lineCount(int w) const;

    qreal m_lineHeight;
};
