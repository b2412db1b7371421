/*
 * Centres a measured child: fillers share the free width, and half the free height, shifted by
 * `dy`, becomes its offset from the top.
 */
#include "desktop/features/storefront/pc_centred_box.h"

namespace pc {

NodeP pcCentredBox(NodeP child, qreal width, qreal height, qreal dy)
{
    const QSizeF s = pc::layout(*child, width);
    NodeP r = row({filler(), child, filler()}, 0, Align::Start);
    NodeP st = stack({{r, Node::Place{0, (height - s.height()) / 2 + dy, 0, std::nullopt}}});
    st->width = width;
    st->height = height;
    NodeP b = box(st);
    b->width = width;
    b->height = height;
    return b;
}

} // namespace pc
