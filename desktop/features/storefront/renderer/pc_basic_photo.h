#pragma once
// The picture (type 3) and swiper (type 0) modules as the phone draws them, with the numbered
// outlines of their hotspots. Still pictures: a swiper shows its first slide. Drawing only.

#include "desktop/features/storefront/pc_node.h"
#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/page/hotspots.h"

namespace pc {

NodeP pcBasicPhoto(const ojson::Value &module, const PcScope &scope);
NodeP pcBasicSwiper(const ojson::Value &module, const PcScope &scope);

// The hotspots outlined and numbered from 1, on the hotspot editor's 375-wide canvas drawn at
// `scale` pixels a unit. The boxes in the layer's coordinates, as drawn; the first
// `kPcMostHotspots` of a longer list.
struct PcHotspotMark {
    QRectF box;
    qreal radius = 0;
    int number = 0;
};
QList<PcHotspotMark> pcHotspotMarks(const QList<storefront::HotspotBox> &hotspots, qreal scale);
// A layer over the child's whole box drawing the hotspots at the box's width / 375; the child
// alone when there are none.
NodeP pcWithHotspots(const QList<storefront::HotspotBox> &hotspots, NodeP child, const PcScope &scope);

// The dark pill of a swiper's slide count and mode.
NodeP pcSwiperChip(const QString &text, qreal radius);

} // namespace pc
