#pragma once
// The dashed hair line that separates hint notes in the storefront previews: dashes of
// `dash` every dash + gap along the top pixel row, the last one cut at the width.
// A pure painter beside PcDashedBorderPainter.

#include <QColor>
#include <QLineF>
#include <QList>
#include <QSizeF>

class QPainter;

struct PcDashedLinePainter {
    QColor color;
    qreal strokeWidth = 1;
    qreal dash = 4;
    qreal gap = 3;

    QList<QLineF> dashes(const QSizeF &size) const;
    void paint(QPainter &p, const QSizeF &size) const;
    // A repaint is due only when the colour changes.
    bool shouldRepaint(const PcDashedLinePainter &old) const { return old.color != color; }
};
