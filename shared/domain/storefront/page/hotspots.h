#pragma once
// Hotspots: areas of a photo or swiper picture that carry their own link. Stored on the
// editor's 375-unit canvas ("heatmapEnabled", "heatmapAreas" of the picture's map); resolved
// here into boxes for drawing, plus the pure geometry the hotspot editor creates, names,
// clamps, resizes, moves, splits and places areas with (picture coordinates, whole numbers).

#include "shared/core/json/ordered_value.h"

#include <QList>
#include <QString>
#include <optional>

namespace storefront {

struct HotspotBox {
    ojson::Value id;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    bool round = false;
    ojson::Map target; // "linkType", "link", "query"
    ojson::Map toJson() const;
};

using HotCorners = QList<qint64>; // x1, y1, x2, y2

QList<HotspotBox> resolveHotspotBoxes(const ojson::Value &enabled, const ojson::Value &areas);
ojson::Map newHotspot(const QList<double> &corners, const QString &name, const QString &id);
QString nextHotspotName(const ojson::Value &areas);
std::optional<HotCorners> clampHotRect(const QList<double> &corners, double height, double width);
std::optional<HotCorners> resizeHotRect(const QList<double> &corners, const QString &corner, double x, double y,
                                        double height, double width);
HotCorners moveHotRect(const QList<double> &corners, double dx, double dy, double height, double width);
ojson::List splitHotspotGrid(const ojson::Value &columns, const ojson::Value &rows, const ojson::Value &width,
                             const ojson::Value &height);
HotCorners defaultHotRect(qint64 placed, double height, double width);
qint64 _clampInt(qint64 value, qint64 low, qint64 high);

} // namespace storefront
