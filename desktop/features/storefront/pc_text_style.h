#pragma once
// The two text styles of every storefront preview piece: the sans face and the serif face
// ("NotoSerifSC", which this program finds as "Noto Serif CJK SC", then the system serifs).

#include "desktop/features/storefront/pc_node.h"

#include <optional>

namespace pc {

TextStyle pcSansStyle(const QColor &color, qreal size, std::optional<qreal> height = std::nullopt,
                      std::optional<qreal> letterSpacing = std::nullopt, std::optional<int> weight = std::nullopt);
TextStyle pcSerifStyle(const QColor &color, qreal size, std::optional<qreal> height = std::nullopt,
                       std::optional<qreal> letterSpacing = std::nullopt, std::optional<int> weight = std::nullopt);

} // namespace pc
