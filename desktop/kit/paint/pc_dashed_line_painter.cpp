/*
 * Cuts a horizontal line into dashes in dashes() and strokes each one in paint() with a
 * flat-capped solid pen, so no dash grows past its computed ends.
 */
#include "desktop/kit/paint/pc_dashed_line_painter.h"

#include <QPainter>

#include <algorithm>

QList<QLineF> PcDashedLinePainter::dashes(const QSizeF &size) const
{
    QList<QLineF> out;
    const qreal step = dash + gap;
    // A step of zero or less would keep the loop below from ending.
    if (step <= 0)
        return {QLineF(0, 0.5, size.width(), 0.5)};
    const qreal y = strokeWidth / 2;
    // Width 10 with dash 4 and gap 3 gives 0 to 4 and 7 to 10.
    for (qreal x = 0; x < size.width(); x += step)
        out << QLineF(x, y, std::min(x + dash, size.width()), y);
    return out;
}

void PcDashedLinePainter::paint(QPainter &p, const QSizeF &size) const
{
    p.save();
    p.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::FlatCap));
    for (const QLineF &l : dashes(size))
        p.drawLine(l);
    p.restore();
}
