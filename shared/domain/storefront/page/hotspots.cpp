/*
 * Turns stored link areas into drawable boxes and does the corner arithmetic for editing them. The
 * reading side, resolveHotspotBoxes, drops entries it cannot draw and keeps the rest in stored
 * order. The editing side computes on x1, y1, x2, y2 as reals and rounds to whole numbers last;
 * resizeHotRect ends in clampHotRect, while moveHotRect applies limits of its own that keep the
 * size. newHotspot and splitHotspotGrid build their maps through one helper, with the same keys
 * that resolveHotspotBoxes reads. No area data is held between calls.
 */
#include "shared/domain/storefront/page/hotspots.h"

#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace storefront {

namespace hotspots_impl {

// Math.round as a whole number (a value past the 64-bit range is held at its edge).
qint64 whole(double v)
{
    const double r = jsRoundReal(v);
    // Converting NaN to an integer is undefined in C++, so it becomes 0 first.
    if (std::isnan(r))
        return 0;
    // 9.2e18 lies just under the 64-bit limit of about 9.223e18, so the final cast stays in range.
    if (r >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

double cents(double v)
{
    // Two decimals are kept: 33.3333 becomes 3333, then 33.33.
    return jsRoundReal(v * 100) / 100;
}

ojson::Value num(double d)
{
    return _asJsNum(d);
}

ojson::List wholeList(std::initializer_list<double> values)
{
    ojson::List l;
    for (double v : values)
        l.append(whole(v));
    return l;
}

// A rectangle with no link yet; the caller's coords go in unchecked and must already be rounded.
ojson::Map area(const ojson::Value &id, const QString &name, ojson::List coords)
{
    return ojson::Map{{u"id"_qs, id},           {u"name"_qs, name},    {u"shape"_qs, u"rect"_qs},
                      {u"coords"_qs, coords},    {u"linkType"_qs, u""_qs}, {u"link"_qs, u""_qs},
                      {u"query"_qs, ojson::Map()}};
}

} // namespace hotspots_impl

ojson::Map HotspotBox::toJson() const
{
    using hotspots_impl::num;
    return ojson::Map{{u"id"_qs, id},         {u"name"_qs, name},     {u"left"_qs, num(left)},
                      {u"top"_qs, num(top)},  {u"width"_qs, num(width)}, {u"height"_qs, num(height)},
                      {u"round"_qs, round},   {u"target"_qs, target}};
}

QList<HotspotBox> resolveHotspotBoxes(const ojson::Value &enabled, const ojson::Value &areas)
{
    using hotspots_impl::cents;
    QList<HotspotBox> out;
    if (_jsFalsy(enabled) || !areas.isList())
        return out;
    const ojson::List list = areas.toList();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const ojson::Value entry = list.at(i);
        if (!entry.isMap())
            continue;
        const ojson::Map m = entry.toMap();
        const ojson::Value coordsV = m.value(u"coords"_qs);
        if (!coordsV.isList())
            continue;
        QList<double> c;
        bool finite = true;
        for (const ojson::Value &v : coordsV.toList()) {
            // The NaN fallback makes an unreadable coordinate fail the finite test, and one such
            // value drops the whole area.
            const double d = shop::_numOr(v, std::nan(""));
            if (!std::isfinite(d)) {
                finite = false;
                break;
            }
            c << d;
        }
        if (!finite)
            continue;
        HotspotBox box;
        const ojson::Value shape = m.value(u"shape"_qs);
        // A circle is stored as centre x, centre y and radius: 100, 80, 20 gives left 80, top 60
        // and a 40 by 40 box.
        if (shape.isString() && shape.toString() == u"circle" && c.size() >= 3 && c[2] > 0) {
            box.left = c[0] - c[2];
            box.top = c[1] - c[2];
            box.width = box.height = 2 * c[2];
            box.round = true;
        } else {
            // A missing shape counts as a rectangle. Any other shape is skipped, including a
            // circle that failed the test above for lack of a positive radius.
            if (m.contains(u"shape"_qs) && !(shape.isString() && shape.toString() == u"rect"))
                continue;
            if (c.size() < 4)
                continue;
            // The two corners may be stored in either order, so the smaller value is the near edge
            // and the size is the absolute difference.
            box.left = std::min(c[0], c[2]);
            box.top = std::min(c[1], c[3]);
            box.width = std::fabs(c[2] - c[0]);
            box.height = std::fabs(c[3] - c[1]);
            if (!(box.width > 0 && box.height > 0))
                continue;
        }
        // The fallback id is the position in the stored list, counting skipped entries, so it
        // still points at the right stored area.
        box.id = m.contains(u"id"_qs) ? m.value(u"id"_qs) : ojson::Value(qint64(i));
        box.name = toText(m.value(u"name"_qs));
        box.left = cents(box.left);
        box.top = cents(box.top);
        box.width = cents(box.width);
        box.height = cents(box.height);
        const ojson::Value query = m.value(u"query"_qs);
        box.target = ojson::Map{{u"linkType"_qs, toText(m.value(u"linkType"_qs))},
                                {u"link"_qs, toText(m.value(u"link"_qs))},
                                {u"query"_qs, query.isMap() ? query : ojson::Value(ojson::Map())}};
        out << box;
    }
    return out;
}

ojson::Map newHotspot(const QList<double> &corners, const QString &name, const QString &id)
{
    ojson::List coords;
    for (double v : corners)
        coords.append(hotspots_impl::whole(v));
    return hotspots_impl::area(id, name, coords);
}

QString nextHotspotName(const ojson::Value &areas)
{
    // The space is optional, but the whole name must match: text after the digits keeps the name
    // out of the count.
    static const QRegularExpression pattern = text::jsRegex(u"^区域\\s*(\\d+)\\z"_qs);
    const ojson::List list = areas.isList() ? areas.toList() : ojson::List();
    // Counted as a real: a number too long for any integer still orders, and the next name is
    // then written in the script's number form.
    double highest = 0;
    for (const ojson::Value &a : list) {
        const ojson::Value name = a.isMap() ? a.toMap().value(u"name"_qs) : ojson::Value();
        const auto m = pattern.match(toText(name));
        if (m.hasMatch())
            highest = std::max(highest, m.captured(1).toDouble());
    }
    // Taking the list size into account moves past areas with custom names: three areas with
    // highest number 7 give 8, three without a number give 4.
    const double next = std::max(highest, double(list.size())) + 1;
    return u"区域 "_qs + jsNumberText(next);
}

std::optional<HotCorners> clampHotRect(const QList<double> &c, double h, double w)
{
    using hotspots_impl::whole;
    if (c.size() < 4)
        return std::nullopt;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(c[i]))
            return std::nullopt;
    // Sorting first lets a corner be dragged past its opposite one; the rectangle flips instead of
    // getting a negative size.
    double x1 = std::min(c[0], c[2]), x2 = std::max(c[0], c[2]);
    double y1 = std::min(c[1], c[3]), y2 = std::max(c[1], c[3]);
    // Without a finite positive height the bottom edge is unlimited; only the top limit and the
    // minimum size apply.
    const bool limited = std::isfinite(h) && h > 0;
    // The near edge moves first to leave room for 16 units, then the far edge follows: with width
    // 375, 370 to 380 becomes 359 to 375. A picture narrower than 16 gets its full width.
    x1 = std::max(0.0, std::min(x1, w - 16));
    y1 = limited ? std::max(0.0, std::min(y1, h - 16)) : std::max(0.0, y1);
    x2 = std::min(w, std::max(x2, x1 + 16));
    y2 = limited ? std::min(h, std::max(y2, y1 + 16)) : std::max(y2, y1 + 16);
    return HotCorners{whole(x1), whole(y1), whole(x2), whole(y2)};
}

std::optional<HotCorners> resizeHotRect(const QList<double> &corners, const QString &corner, double x, double y,
                                        double h, double w)
{
    if (corners.size() < 4)
        return std::nullopt;
    QList<double> c = corners;
    if (corner == u"nw") {
        c[0] = x;
        c[1] = y;
    } else if (corner == u"ne") {
        c[2] = x;
        c[1] = y;
    } else if (corner == u"sw") {
        c[0] = x;
        c[3] = y;
    } else {
        // Any corner name other than the three above moves the bottom right corner.
        c[2] = x;
        c[3] = y;
    }
    return clampHotRect(c, h, w);
}

HotCorners moveHotRect(const QList<double> &c, double dx, double dy, double h, double w)
{
    using hotspots_impl::whole;
    // Missing values read as NaN rather than past the end of the list; an empty list comes out as
    // four zeros.
    const auto at = [&c](int i) { return i < c.size() ? c[i] : std::nan(""); };
    const double bw = at(2) - at(0), bh = at(3) - at(1);
    const bool limited = std::isfinite(h) && h > 0;
    // Only the position is limited, so the size survives: 300 to 360 moved by 50 in width 375
    // stops at 315 to 375. The corners are expected in ascending order.
    const double left = std::max(0.0, std::min(at(0) + dx, w - bw));
    const double top = limited ? std::max(0.0, std::min(at(1) + dy, h - bh)) : std::max(0.0, at(1) + dy);
    return HotCorners{whole(left), whole(top), whole(left + bw), whole(top + bh)};
}

qint64 _clampInt(qint64 value, qint64 low, qint64 high)
{
    // The lower bound is applied last, so it wins if the bounds cross.
    return std::max(low, std::min(value, high));
}

ojson::List splitHotspotGrid(const ojson::Value &columnsV, const ojson::Value &rowsV, const ojson::Value &widthV,
                             const ojson::Value &heightV)
{
    using hotspots_impl::whole;
    const double w = shop::_numOr(widthV, 375);
    // An unreadable height becomes 0, which yields an empty grid below.
    const double h = shop::_numOr(heightV, 0);
    const qint64 columns = _clampInt(whole(shop::_numOr(columnsV, 2)), 1, 6);
    const qint64 rows = _clampInt(whole(shop::_numOr(rowsV, 2)), 1, 8);
    ojson::List out;
    if (!(w > 0) || !(h > 0))
        return out;
    qint64 k = 0;
    for (qint64 r = 0; r < rows; ++r) {
        for (qint64 c = 0; c < columns; ++c) {
            ++k;
            const QString id = u"grid-%1x%2-%3"_qs.arg(columns).arg(rows).arg(k);
            // Each edge is computed from the full size, not by adding up rounded cells, so
            // neighbours share it: width 375 in two columns gives 0 to 188 and 188 to 375.
            // Numbering runs row by row.
            out.append(hotspots_impl::area(
                id, u"区域 "_qs + QString::number(k),
                hotspots_impl::wholeList({w * c / columns, h * r / rows, w * (c + 1) / columns, h * (r + 1) / rows})));
        }
    }
    return out;
}

HotCorners defaultHotRect(qint64 placed, double heightIn, double w)
{
    using hotspots_impl::whole;
    const double h = heightIn > 0 ? heightIn : 120;
    const double bw = w / 2;
    const double bh = std::max(16.0, h / 3);
    // New areas step 12 units right and down so they do not hide each other, repeating after four.
    // At 375 by 120 the first is 94, 40, 281, 80 and the second 106, 52, 293, 92.
    const double shift = double(placed % 4) * 12; // the script's remainder keeps the sign
    const double left = std::min(w / 2, w / 4 + shift);
    const double top = std::min(h - bh, (h - bh) / 2 + shift);
    return HotCorners{whole(left), whole(top), whole(left + bw), whole(top + bh)};
}

} // namespace storefront
