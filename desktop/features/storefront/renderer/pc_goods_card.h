#pragma once
// One goods item of a shop module as the buyer's phone draws it, in one of five looks ("big",
// "card", "mini", "row", "rail"), real (from a goods card model) or a placeholder of grey bars
// while the catalogue is not at hand; and the arrangement of cards by shelf layout. Goods are
// drawn in the goods look: the page's own tokens on a dark page, one fixed light palette on
// every light page, so goods look alike on all light page styles.

#include "desktop/features/storefront/pc_node.h"
#include "shared/domain/storefront/goods/goods_card.h"

#include <optional>
#include <vector>

namespace pc {

storefront::PcPageTokens goodsLookOf(const PcScope &scope);
// "none" for "mini" and "rail"; the model's style ("circle" without one); "big" turns any style
// but "none" into "text".
QString pcGoodsCartStyle(const std::optional<storefront::GoodsCardModel> &model, const QString &look);

NodeP pcGoodsCard(const std::optional<storefront::GoodsCardModel> &model, const QString &look,
                  const storefront::ShelfShow &show, const std::optional<QColor> &photoBackground,
                  const PcScope &scope);
// The cards by shelf layout: "big" and "list" columns, a "scroll" rail, "three" and (any other)
// "two" rows of equal cells; nothing at all without cards.
NodeP pcGoodsLayout(const QString &layout, std::vector<NodeP> cards);

} // namespace pc
