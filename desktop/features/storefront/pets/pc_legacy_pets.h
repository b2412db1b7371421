#pragma once
// The pet modules in the older skin ("skin": "legacy"), and the floating data display: simple
// drawings of the module's shape (layout, colours, corners, how many cards) with grey photos and
// sample texts, not the merchant's cats (except the swiper's picked cats). They keep no state;
// the renderer draws them in place of the current skin's previews.

#include "desktop/features/storefront/pc_node.h"
#include "shared/core/json/ordered_value.h"

namespace pc {

// The drawing of a legacy pet module (or the data display's floating form); none for any other
// module.
NodeP pcLegacyPetPreview(const ojson::Map &module);

namespace legacy {

// The numbers the drawings take from their settings, as the phone clamps them.
qreal catListRadius(const ojson::Map &object);
qreal chipRadius(const ojson::Value &radius);
qreal slideRatio(const ojson::Map &object);
qreal sunSize(const ojson::Map &object);
qreal planetSize(const ojson::Map &object);
QMarginsF recordMargins(const ojson::Map &object);
// The name a swiper card shows: the nested cat's, else the item's, else "崽崽".
QString swiperName(const ojson::Map &item);
bool showcaseIndicators(const ojson::Map &object);

NodeP cats(const ojson::Value &items);
NodeP catList(const ojson::Map &object);
NodeP catSlide(const ojson::Map &object);
NodeP catIntroduce(const ojson::Map &object);
NodeP petShowcase(const ojson::Map &object);
NodeP catScroll(const ojson::Map &object);
NodeP magicRecords(const ojson::Map &object, const ojson::Value &items);
NodeP planet(const ojson::Map &object);
NodeP footprint(const ojson::Map &object);
NodeP videoWall(const ojson::Map &object);
NodeP marquee(const ojson::Map &object);
NodeP dataStats(const ojson::Map &object, const ojson::Value &items);

} // namespace legacy

} // namespace pc
