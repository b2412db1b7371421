#pragma once
// The promotion and care modules as the buyer's phone shows them: the coupons (type 202,
// full-width tickets or a rail of small ones, live from the designer's coupon catalogue or
// samples without it) and the parent foods (type 203, always two sample cats dated from
// today, with a note on who sees it). Both read "now" from the process clock.

#include "desktop/features/storefront/pc_node.h"
#include "shared/core/json/ordered_value.h"

namespace pc {

NodeP pcCoupons(const ojson::Value &module, const PcScope &scope);
NodeP pcParentFoods(const ojson::Value &module, const PcScope &scope);

} // namespace pc
