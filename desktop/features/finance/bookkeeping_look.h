#pragma once
// How a bookkeeping category looks wherever one is shown: its colour, its
// icon and the tinted square that stands for it.

#include <QColor>
#include <QRectF>
#include <QJsonObject>
#include <QJsonValue>
#include <QWidget>

#include "shared/domain/category/category_icons.h"

class QPainter;

namespace finance {

// The stored colour, or the neutral grey when it does not read.
QColor catColor(const QJsonValue &value);
// The stored icon code's glyph; the generic category icon for nothing or an unreadable code.
CategoryGlyph catIcon(const QJsonValue &value);
// A label drawing a category glyph at `px` in `color`.
QWidget *catGlyphLabel(const CategoryGlyph &glyph, qreal px, const QColor &color);

// The tinted square of a category drawn into `box` (square), for painted rows.
void paintCatIconBlock(QPainter &p, const QRectF &box, const QColor &color, const CategoryGlyph &glyph);

// A square of `edge` with corners of 0.3 edge, the colour at 14 % behind the icon at 0.55 edge.
class CatIconBlock : public QWidget {
public:
    CatIconBlock(const QJsonObject &category, qreal edge, QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    const CategoryGlyph &glyph() const { return m_glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color;
    CategoryGlyph m_glyph;
    qreal m_edge;
};

QWidget *catIconBlock(const QJsonObject &category, qreal edge);

} // namespace finance
