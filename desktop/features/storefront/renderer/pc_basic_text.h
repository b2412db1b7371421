#pragma once
// The title (type 1) and text (type 2) modules as the phone draws them. Drawing only.

#include "desktop/features/storefront/pc_node.h"
#include "shared/core/json/ordered_value.h"

namespace pc {

NodeP pcBasicTitle(const ojson::Value &module, const PcScope &scope);
NodeP pcBasicText(const ojson::Value &module, const PcScope &scope);

} // namespace pc
