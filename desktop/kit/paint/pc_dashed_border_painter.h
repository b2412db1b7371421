#pragma once
// The dashed rounded outline of the storefront editors (drop zones, "add" boxes).
// A pure painter: it draws into any QPainter, on screen or on an image.

#include <QColor>
#include <QList>
#include <QPolygonF>
#include <QSizeF>

class QPainter;

struct PcDashedBorderPainter {
    QColor color;
    qreal radius = 8;
    qreal strokeWidth = 1;
    qreal dash = 4;
    qreal gap = 3;

    // The outline: the size inset by half the stroke on every side (never below
    // zero), as one closed polyline that starts where the top edge leaves the
    // top-left corner and runs clockwise. A rectangle of width or height 0 is walked as
    // a flat one (down one side and back), so a box narrower than the stroke still paints.
    QPolygonF outline(const QSizeF &size) const;
    // The dashes along the outline: one starting every dash + gap, the last one
    // cut at the outline's end. A single closed outline when dash + gap is not above zero.
    QList<QPolygonF> dashes(const QSizeF &size) const;
    void paint(QPainter &p, const QSizeF &size) const;
    // A repaint is due when any field differs from the painter it replaces.
    bool shouldRepaint(const PcDashedBorderPainter &old) const
    {
        return old.color != color || old.radius != radius || old.strokeWidth != strokeWidth || old.dash != dash ||
               old.gap != gap;
    }
};
