#pragma once
// A box of a fixed size with its child centred in it both ways (the layout kit centres across
// a row or column only). The child is measured at the box's width when the box is built.

#include "desktop/features/storefront/pc_node.h"

namespace pc {

// `dy` moves the child down (negative: up) from the centre.
NodeP pcCentredBox(NodeP child, qreal width, qreal height, qreal dy = 0);

} // namespace pc
