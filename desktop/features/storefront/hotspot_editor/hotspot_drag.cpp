/*
 * Turns pointer positions on the reference page into edits of one picture's areas. `press` picks
 * the gesture from what lies under the pointer, `move` writes new coordinates into the grabbed
 * area at once, and `release` ends the gesture and appends an area when one was drawn. Stored
 * coordinates count x from the page's edge, while the rectangle helpers count it from the
 * picture's, so the margin is taken off before those calls and added back after. Edits go through
 * the list `areas()` returns and it is not put back into the map, so the code counts on copies of
 * these values sharing their content.
 */
#include "desktop/features/storefront/hotspot_editor/hotspot_drag.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "shared/core/time/clock.h"
#include "shared/domain/storefront/page/hotspots.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace storefront {

namespace {

std::atomic<int> g_hotspotSeq{0};

// An entry that is not a number becomes NaN instead of being skipped, so the later entries keep
// their positions. A missing list gives an empty result, which is why `move` checks the size
// before it indexes.
QList<double> coordsOf(const ojson::Map &area)
{
    QList<double> out;
    const ojson::Value c = area.value(QStringLiteral("coords"));
    if (!c.isList())
        return out;
    for (const ojson::Value &v : c.toList())
        out << (v.isNumber() ? v.toDouble() : std::nan(""));
    return out;
}

// Picture coordinates back on the page (x + m), rounded.
ojson::List roundedShifted(const QList<double> &corners, double m)
{
    ojson::List out;
    // Even positions are x and odd ones y, so the margin goes on the even ones: with a margin of
    // 10, {0, 0, 100, 50} becomes {10, 0, 110, 50}.
    for (qsizetype i = 0; i < corners.size(); ++i)
        out.append(jsRoundInt(corners.at(i) + (i % 2 == 0 ? m : 0)));
    return out;
}

ojson::List roundedShifted(const QList<qint64> &corners, double m)
{
    return roundedShifted(QList<double>(corners.begin(), corners.end()), m);
}

QList<double> asDoubles(const ojson::List &l)
{
    QList<double> out;
    for (const ojson::Value &v : l)
        out << v.toDouble();
    return out;
}

} // namespace

qint64 jsRoundInt(double x)
{
    // Halves go up for negative numbers too: -2.5 gives -2, where std::round would give -3.
    return qint64(std::floor(x + 0.5));
}

QString _hotspotId()
{
    int next = 0;
    int seen = g_hotspotSeq.load();
    // A failed exchange puts the counter's current value into `seen`, so `next` is worked out
    // afresh and two threads cannot take the same step. After 999999 the sequence goes on with 0.
    do
        next = (seen + 1) % 1000000;
    while (!g_hotspotSeq.compare_exchange_weak(seen, next));
    return QStringLiteral("area_") + QString::number(Clock::instance().now().toMSecsSinceEpoch(), 36) + u'_'
        + QString::number(next, 36);
}

// The limit of 125 keeps `width()` between 125 and 375, so the picture never shrinks to nothing. A
// margin that is not finite counts as 0.
HotspotDrag::HotspotDrag(ojson::Map target, double margin, double ratio)
    : m_target(std::move(target)), m_margin(std::clamp(std::isfinite(margin) ? margin : 0.0, 0.0, 125.0)), m_ratio(1)
{
    setRatio(ratio);
}

void HotspotDrag::setRatio(double ratio)
{
    // An unusable ratio falls back to a square picture, so `height()` does not become zero,
    // negative or NaN.
    m_ratio = std::isfinite(ratio) && ratio > 0 ? ratio : 1;
}

ojson::List HotspotDrag::areas() const
{
    return panelList(m_target, QStringLiteral("heatmapAreas"));
}

std::optional<QRectF> HotspotDrag::boxOf(int index, bool *round) const
{
    const ojson::List list = areas();
    if (index < 0 || index >= list.size())
        return std::nullopt;
    // The area is resolved in a list of its own, so the first box can only belong to `index`, even
    // when other areas do not resolve. `round` is written on success alone; the caller sets its
    // starting value.
    const QList<HotspotBox> boxes = resolveHotspotBoxes(true, ojson::List{list.at(index)});
    if (boxes.isEmpty())
        return std::nullopt;
    const HotspotBox &b = boxes.first();
    if (round)
        *round = b.round;
    return QRectF(b.left, b.top, b.width, b.height);
}

QPointF HotspotDrag::clamp(QPointF p) const
{
    // std::clamp needs an upper bound no lower than the lower one, hence the inner max.
    return {std::clamp(p.x(), 0.0, 375.0), std::clamp(p.y(), 0.0, std::max(0.0, height()))};
}

int HotspotDrag::hit(QPointF p) const
{
    // The canvas paints in list order, so the search runs backwards to find the topmost of
    // overlapping areas. Points on the edge count as inside.
    for (int i = int(areas().size()) - 1; i >= 0; --i) {
        const std::optional<QRectF> b = boxOf(i);
        if (b && p.x() >= b->left() && p.x() <= b->right() && p.y() >= b->top() && p.y() <= b->bottom())
            return i;
    }
    return -1;
}

std::optional<QString> HotspotDrag::cornerHit(QPointF p) const
{
    const ojson::List list = areas();
    if (m_selected < 0 || m_selected >= list.size() || !list.at(m_selected).isMap())
        return std::nullopt;
    const ojson::Value shape = list.at(m_selected).toMap().value(QStringLiteral("shape"));
    if (shape.isString() && shape.toString() == u"circle")
        return std::nullopt;
    const std::optional<QRectF> b = boxOf(m_selected);
    if (!b)
        return std::nullopt;
    // The reach is 9 screen pixels whatever the scale: at a scale of 0.5 it is 18 reference
    // pixels. On a tiny box where several corners are in reach, the first in the order below wins.
    const double reach = 9 / m_scale;
    const QList<std::pair<QString, QPointF>> corners{{QStringLiteral("nw"), b->topLeft()},
                                                      {QStringLiteral("ne"), b->topRight()},
                                                      {QStringLiteral("se"), b->bottomRight()},
                                                      {QStringLiteral("sw"), b->bottomLeft()}};
    for (const auto &[name, at] : corners)
        if (std::hypot(p.x() - at.x(), p.y() - at.y()) <= reach)
            return name;
    return std::nullopt;
}

std::optional<QRectF> HotspotDrag::drawing() const
{
    if (m_mode != Mode::draw || !m_current || !m_moved)
        return std::nullopt;
    return QRectF(m_start, *m_current).normalized();
}

void HotspotDrag::press(QPointF raw)
{
    const QPointF p = clamp(raw);
    m_moved = false;
    m_start = p;
    m_current.reset();
    m_dragged = -1;
    // Corners come before bodies, because a handle overlaps its own box and also sticks out of it.
    // Tested the other way round, a grab at the inner side of a handle would move the area.
    if (const std::optional<QString> corner = cornerHit(p)) {
        m_mode = Mode::resize;
        m_corner = *corner;
        m_dragged = m_selected;
    } else if (const int at = hit(p); at >= 0) {
        m_selected = at;
        m_mode = Mode::move;
        m_dragged = at;
    } else {
        m_selected = -1;
        m_mode = Mode::draw;
        m_current = p;
        return;
    }
    // Taken once per gesture. `move` works from these and the press point, not from the last
    // written coordinates, so rounding does not add up over a long drag.
    m_startCoords = coordsOf(areas().at(m_dragged).toMap());
}

bool HotspotDrag::move(QPointF raw)
{
    if (m_mode == Mode::none)
        return false;
    const QPointF p = clamp(raw);
    // Up to 2 reference pixels of travel still count as a tap. Once passed, the drag stays a drag
    // even if the pointer comes back to its start.
    if (!m_moved) {
        if (std::hypot(p.x() - m_start.x(), p.y() - m_start.y()) <= 2)
            return false;
        m_moved = true;
    }
    const double m = m_margin;
    if (m_mode == Mode::draw) {
        m_current = p;
        return true;
    }
    const ojson::List list = areas();
    if (m_dragged < 0 || m_dragged >= list.size() || !list.at(m_dragged).isMap())
        return false;
    ojson::Map area = list.at(m_dragged).toMap();
    if (m_mode == Mode::resize) {
        if (m_startCoords.size() < 4)
            return false;
        const QList<double> picture{m_startCoords[0] - m, m_startCoords[1], m_startCoords[2] - m, m_startCoords[3]};
        const std::optional<HotCorners> r = resizeHotRect(picture, m_corner, p.x() - m, p.y(), height(), width());
        // When the helper gives no rectangle, the area keeps the coordinates written last.
        if (!r)
            return false;
        area.insert(QStringLiteral("coords"), roundedShifted(*r, m));
        return true;
    }
    const double dx = p.x() - m_start.x();
    const double dy = p.y() - m_start.y();
    const ojson::Value shape = area.value(QStringLiteral("shape"));
    if (shape.isString() && shape.toString() == u"circle") {
        if (m_startCoords.size() < 3)
            return false;
        // The first two numbers shift by the pointer's travel, which is the same in page and
        // picture coordinates, so the margin plays no part. The third is merely rounded.
        area.insert(QStringLiteral("coords"), ojson::List{jsRoundInt(m_startCoords[0] + dx), jsRoundInt(m_startCoords[1] + dy),
                                                          jsRoundInt(m_startCoords[2])});
        return true;
    }
    if (m_startCoords.size() < 4)
        return false;
    const QList<double> picture{m_startCoords[0] - m, m_startCoords[1], m_startCoords[2] - m, m_startCoords[3]};
    area.insert(QStringLiteral("coords"), roundedShifted(moveHotRect(picture, dx, dy, height(), width()), m));
    return true;
}

bool HotspotDrag::release()
{
    // The mode is cleared up front so that every return below leaves the gesture ended.
    const Mode mode = m_mode;
    m_mode = Mode::none;
    if (!m_moved) {
        m_current.reset();
        // A tap selects what lies under the press point, or clears the selection with -1.
        m_selected = hit(m_start);
        return false;
    }
    // A move or resize is already in the map, so it is just reported.
    if (mode != Mode::draw)
        return mode != Mode::none;
    const QPointF end = m_current.value_or(m_start);
    m_current.reset();
    const double m = m_margin;
    const double left = std::min(m_start.x(), end.x()) - m;
    const double top = std::min(m_start.y(), end.y());
    const double right = std::max(m_start.x(), end.x()) - m;
    const double bottom = std::max(m_start.y(), end.y());
    // Drawings under 16 reference pixels in either direction are dropped: 40 by 12 adds no area.
    // The selection then stays empty, as `press` left it.
    if (right - left < 16 || bottom - top < 16)
        return false;
    const std::optional<HotCorners> r = clampHotRect({left, top, right, bottom}, height(), width());
    if (!r)
        return false;
    ojson::List list = areas();
    list.append(newHotspot(asDoubles(roundedShifted(*r, m)), nextHotspotName(list), _hotspotId()));
    m_selected = int(list.size()) - 1;
    return true;
}

void HotspotDrag::cancel()
{
    // The other drag fields may stay as they are: `move` does nothing in this mode, and the next
    // `press` sets them again.
    m_mode = Mode::none;
    m_current.reset();
}

bool HotspotDrag::addDefault()
{
    ojson::List list = areas();
    const HotCorners r = defaultHotRect(list.size(), height(), width());
    list.append(newHotspot(asDoubles(roundedShifted(r, m_margin)), nextHotspotName(list), _hotspotId()));
    m_selected = int(list.size()) - 1;
    return true;
}

bool HotspotDrag::grid(int columns, int rows)
{
    const ojson::List made = splitHotspotGrid(columns, rows, width(), height());
    ojson::List list = areas();
    // Emptied in place, so the map keeps its list. The new cells were made before this and count x
    // from the picture's edge; with a margin of 25, a cell starting at 0 is stored at 25.
    list.clear();
    for (const ojson::Value &v : made) {
        ojson::Map area = ojson::Map();
        for (const auto &[k, val] : v.toMap())
            area.insert(k, val);
        area.insert(QStringLiteral("coords"), roundedShifted(coordsOf(area), m_margin));
        list.append(area);
    }
    m_target.insert(QStringLiteral("heatmapEnabled"), true);
    m_selected = -1;
    return true;
}

bool HotspotDrag::remove(int index)
{
    ojson::List list = areas();
    if (index < 0 || index >= list.size())
        return false;
    list.removeAt(index);
    // Keeps the selection inside the list: with the last of three areas selected, removing it
    // selects index 1. An emptied list gives -1, which means no selection.
    if (m_selected >= list.size())
        m_selected = int(list.size()) - 1;
    return true;
}

} // namespace storefront
