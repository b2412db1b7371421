#pragma once
// Small pieces drawn over and beside pet photos: a pill badge, the position marks of slides
// and swipers, and a grey skeleton bar.

#include "desktop/features/storefront/pc_node.h"

#include <optional>

namespace pc {

NodeP pcPhotoBadge(const QString &text, const PcScope &scope, bool large = false);

struct PcProgressMarksParams {
    int count = 0;
    int current = 0;
    std::optional<QColor> active;   // none: the palette's onMedia
    std::optional<QColor> inactive; // none: white at half opacity
    bool dots = false;
    bool barWhenMany = false; // nine or more items draw a progress bar
};
NodeP pcProgressMarks(const PcProgressMarksParams &params, const PcScope &scope);

NodeP pcSkeletonBar(const PcScope &scope, std::optional<qreal> width, std::optional<qreal> height, qreal radius);

} // namespace pc
