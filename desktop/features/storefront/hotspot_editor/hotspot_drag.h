#pragma once
// What the hotspot editor does with the pointer, without a widget: the areas
// of one picture ("heatmapAreas" of its settings map) on the 375-px reference
// page, which of them is selected, and a drag from press through moves to
// release (draw a new area, move one, resize one by a corner). Points are in
// reference pixels; the editor's canvas converts and paints.
//
// Changes made while dragging are written into the map at once; `release`
// says whether a change is to be reported.

#include "shared/core/json/ordered_value.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace storefront {

// Floor of x + 0.5.
qint64 jsRoundInt(double x);
// "area_" + now in ms, base 36 + "_" + a process-wide sequence, base 36 (below 1,000,000).
QString _hotspotId();

class HotspotDrag {
public:
    enum class Mode { none, draw, move, resize };

    // `margin` is the picture's side margin (clamped to 0..125); `ratio` its height over width.
    HotspotDrag(ojson::Map target, double margin, double ratio);
    void setTarget(ojson::Map target) { m_target = std::move(target); }
    void setRatio(double ratio);
    // Screen pixels per reference pixel (the canvas width over 375).
    void setScale(double s) { m_scale = s > 0 ? s : 1; }

    double margin() const { return m_margin; }
    double width() const { return 375 - 2 * m_margin; }
    double height() const { return width() * m_ratio; }
    double scale() const { return m_scale; }
    int selected() const { return m_selected; }
    void select(int index) { m_selected = index; }
    Mode mode() const { return m_mode; }

    // The list of areas, made (without a report) when missing.
    ojson::List areas() const;
    // The box of the area at `index` when it resolves.
    std::optional<QRectF> boxOf(int index, bool *round = nullptr) const;
    // The point held inside the page: x in 0..375, y in 0..height.
    QPointF clamp(QPointF p) const;
    int hit(QPointF p) const;
    std::optional<QString> cornerHit(QPointF p) const;
    // The rectangle being drawn, when a drawing has moved.
    std::optional<QRectF> drawing() const;

    void press(QPointF p);
    // True when the canvas must be redrawn.
    bool move(QPointF p);
    // True when a change is to be reported; a release that never moved is a tap.
    bool release();
    void cancel();

    // Each returns true when a change is to be reported.
    bool addDefault();
    bool grid(int columns, int rows);
    bool remove(int index);

private:
    ojson::Map m_target;
    double m_margin;
    double m_ratio;
    double m_scale = 1;
    int m_selected = -1;
    Mode m_mode = Mode::none;
    QPointF m_start;
    std::optional<QPointF> m_current;
    QList<double> m_startCoords;
    QString m_corner = QStringLiteral("se");
    int m_dragged = -1;
    bool m_moved = false;
};

} // namespace storefront
