#pragma once
// The small line icons of the storefront preview, drawn rather than taken from the icon font:
// the notice bar's loudspeaker and the floating buttons' icons. Each is an outline on a
// 24 × 24 grid, stroked (never filled) and scaled to its box, the two axes apart.

#include "desktop/features/storefront/pc_node.h"

#include <QPainterPath>

namespace pc {

// The outline in grid units; empty for a name without an icon ("speaker", "wechat", "cart",
// "top", "phone", "cats").
QPainterPath strokeIconPath(const QString &name);
// Stroke width in grid units: 1.6 for "top", else 1.5.
qreal strokeIconWidth(const QString &name);
void paintStrokeIcon(QPainter &p, const QRectF &box, const QString &name, const QColor &color);
// A square box of `size` holding the icon (empty when the name has none).
NodeP pcStrokeIcon(const QString &name, qreal size, const QColor &color);

// Adds to `path` the shorter circular arc of `radius` from its current point to `to`, turning
// clockwise on the screen (y downward) or counter-clockwise, as an SVG arc command would.
void arcToPoint(QPainterPath &path, const QPointF &to, qreal radius, bool clockwise);

} // namespace pc
