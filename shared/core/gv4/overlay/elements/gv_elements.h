#pragma once
// The element contract and the registry of the 28 element kinds. An element is a
// stateless painter: `measure` and `paint` derive everything from the spec's
// parameters through one layout routine, so a measured box and its painting
// agree. Neither throws; an unknown kind paints nothing and measures 1 × 1.

#include "shared/core/gv4/model/gv_layer.h"

#include <QSizeF>

class QPainter;

class GvElement {
public:
    virtual ~GvElement() = default;
    // Draws into a canvas whose origin is the top-left corner of the layer's rectangle.
    virtual void paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const = 0;
    virtual QSizeF measure(const GvElementSpec &spec) const = 0;
};

class GvElements {
public:
    static const GvElement &of(const QString &kind);
    static void paint(QPainter &p, QSizeF size, const GvElementSpec &spec);
    static QSizeF measure(const GvElementSpec &spec);
    // The registered kinds, in table order.
    static QStringList kinds();
};
