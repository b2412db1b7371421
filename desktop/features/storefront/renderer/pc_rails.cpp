/*
 * Keeps the sideways offset of each rail in a module preview and applies it as a paint shift.
 * buildTree builds and lays out the tree, then fits the offsets to it; wheeled finds the rail
 * under the pointer, changes its offset and calls repose. An offset belongs to a rail only by its
 * index in pcRailsOf, so every method must use that same order.
 */
#include "desktop/features/storefront/renderer/pc_rails.h"

#include "desktop/features/storefront/pc_hscroll.h"
#include "desktop/features/storefront/renderer/pc_basic_media.h"

#include <algorithm>

namespace pc {

std::vector<Node *> pcRailsOf(Node &root)
{
    std::vector<Node *> out;
    std::vector<Node *> todo{&root};
    while (!todo.empty()) {
        Node *n = todo.back();
        todo.pop_back();
        if (n->tag == kPcRailTag)
            out.push_back(n);
        // Pushed last child first, so that the first child is popped next and the result is in
        // tree order.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            todo.push_back(it->get());
    }
    return out;
}

qreal pcRailOverflow(const Node &rail)
{
    // Starting at the left edge lets a rail without children give 0. For a rail from 0 to 300 with
    // right padding 12 and its last child ending at 500, the result is 500 + 12 - 300 = 212.
    qreal right = rail.rect.left();
    for (const NodeP &c : rail.children)
        right = std::max(right, c->rect.right() + c->margin.right());
    return std::max<qreal>(0, right + rail.padding.right() - rail.rect.right());
}

PcRails::PcRails(Build build, QObject *parent) : PcLiveModule(parent), m_build(build) {}

NodeP PcRails::buildRails(const ojson::Map &module, const PcScope &scope, qreal)
{
    return m_build ? m_build(module, scope) : nothing();
}

NodeP PcRails::buildTree(const ojson::Map &module, const PcScope &scope, qreal width)
{
    NodeP root = buildRails(module, scope, width);
    if (!root)
        return root;
    // Laid out once here so that offsets of rails that shrank come back within their content.
    pc::layout(*root, width);
    const std::vector<Node *> rails = pcRailsOf(*root);
    // Rails that are new start at 0. An offset of 200 whose rail now overflows by 80 becomes 80
    // below.
    m_offsets.resize(rails.size(), 0);
    for (size_t i = 0; i < rails.size(); ++i)
        m_offsets[i] = std::clamp<qreal>(m_offsets[i], 0, pcRailOverflow(*rails[i]));
    return root;
}

void PcRails::pose(Node &root) const
{
    const std::vector<Node *> rails = pcRailsOf(root);
    // Both bounds are checked, as the tree may hold more rails than there are offsets.
    for (size_t i = 0; i < rails.size() && i < m_offsets.size(); ++i)
        for (const NodeP &c : rails[i]->children)
            c->paintShift = QPointF(-m_offsets[i], 0);
}

int PcRails::railCount() const
{
    return root() ? int(pcRailsOf(*node()).size()) : 0;
}

qreal PcRails::railOffset(int rail) const
{
    return rail >= 0 && size_t(rail) < m_offsets.size() ? m_offsets[size_t(rail)] : 0;
}

qreal PcRails::railMax(int rail) const
{
    if (!root())
        return 0;
    const std::vector<Node *> rails = pcRailsOf(*node());
    return rail >= 0 && size_t(rail) < rails.size() ? pcRailOverflow(*rails[size_t(rail)]) : 0;
}

int PcRails::railAt(const QPointF &at, QPointF *shifted) const
{
    if (!root())
        return -1;
    const std::vector<Node *> rails = pcRailsOf(*node());
    // Searched from the last rail back, so a rail nested in another is found before the one around
    // it.
    for (size_t i = rails.size(); i-- > 0;)
        if (rails[i]->rect.contains(at)) {
            // Rects are those of the layout, without the paint shift: at offset 50, a pointer at x
            // = 100 is over content laid out at 150.
            if (shifted)
                *shifted = at + QPointF(railOffset(int(i)), 0);
            return int(i);
        }
    return -1;
}

bool PcRails::wheeled(const QPointF &at, const QPoint &angleDelta)
{
    const int i = railAt(at);
    if (i < 0)
        return false;
    const std::optional<qreal> next = pcHScrollTarget(m_offsets[size_t(i)], railMax(i), angleDelta);
    // False when nothing moved, for instance when the target equals the present offset; no repose
    // is made then.
    if (!next || *next == m_offsets[size_t(i)])
        return false;
    m_offsets[size_t(i)] = *next;
    repose();
    return true;
}

} // namespace pc
