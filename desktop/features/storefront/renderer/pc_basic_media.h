#pragma once
// The basic modules drawn from videos and rows of tiles: the video (type 4, its poster with
// the play and sound marks), the sideways picture row (type 21), the guide bar (type 23, a bar
// of entries on top or a column at the side of a content area) and the video grid (type 22,
// posters in two staggered columns). Rows that run past the screen are tagged "rail": the
// canvas's rail preview (`pc_rails`) moves them with the wheel.

#include "desktop/features/storefront/pc_node.h"
#include "shared/core/json/ordered_value.h"

#include <vector>

namespace pc {

// The tag of a row that moves sideways; its children are shifted, the row clips them.
inline const QString kPcRailTag = QStringLiteral("rail");

NodeP pcBasicVideo(const ojson::Value &module, const PcScope &scope);
NodeP pcBasicHScroll(const ojson::Value &module, const PcScope &scope);
NodeP pcBasicGuideNav(const ojson::Value &module, const PcScope &scope);
NodeP pcBasicVideoGrid(const ojson::Value &module, const PcScope &scope);

// The video grid's columns: for tile heights in order and the gap, the column of each tile
// (0 left, 1 right). A tile goes right when the right column is shorter, a tie goes left.
std::vector<int> pcVideoGridColumns(const std::vector<qreal> &heights, qreal gap);

} // namespace pc
