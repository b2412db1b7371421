#pragma once
// The shop modules as the buyer's phone shows them: the goods shelf (type 200, cards in five
// layouts or the classic rail), the magic cube (type 24) and the goods search (type 25). Goods
// come from the catalogue the designer loaded (`PcScope::goods`); without it the shelf shows
// placeholder cards and the automatic cube its "商品分类" tiles. The buyer notice says when
// buyers will not see the module: no source chosen, or nothing on sale matches.

#include "desktop/features/storefront/pc_node.h"
#include "shared/core/json/ordered_value.h"

#include <optional>

namespace pc {

NodeP pcCommodity(const ojson::Value &module, const PcScope &scope);
NodeP pcMagicCube(const ojson::Value &module, const PcScope &scope);
NodeP pcGoodsSearch(const ojson::Value &module, const PcScope &scope);

// A number as itself; anything else as text, trimmed and read as a decimal; else none.
std::optional<double> toNumberOf(const QJsonValue &value);
// The classic card's price: a whole number without decimals, else two ("18.50"); none for a
// price that does not read above 0.
std::optional<QString> pcClassicPriceText(const QJsonValue &price);

} // namespace pc
