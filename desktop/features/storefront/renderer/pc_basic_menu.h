#pragma once
// The multi-row (type 11) and single-row (type 20) menus as the phone draws them: entries with
// a picture, a decoration icon or a letter, a name and a badge. Drawing only.

#include "desktop/features/storefront/pc_node.h"
#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/modules/decor_menu.h"

namespace pc {

NodeP pcBasicMenu(const ojson::Value &module, bool multiRow, const PcScope &scope);
NodeP pcMenuBadge(const storefront::MenuBadge &badge, const PcScope &scope);
// `view` with the badge pinned 7 px above its top and 12 px past its right edge; `view` alone without one.
NodeP withMenuBadge(NodeP view, const std::optional<storefront::MenuBadge> &badge, const PcScope &scope);
// A decoration icon: the picture once it has been seen, else the letter in the serif face.
NodeP pcLibIcon(const QString &url, qreal size, const QString &letter, const QColor &color, const PcScope &scope);
// How far "marginTop" moves a multi-row menu, px: a text with "px" by the first whole number
// in it, anything else half its number.
qreal menuShiftOf(const ojson::Value &marginTop);

} // namespace pc
