/*
 * Builds the tabs that pet previews put above their cats, either in one row that scrolls sideways
 * or wrapped over several lines. Each tab is measured when it is built and carries a fixed width,
 * which the wrapping relies on. PcTabRowScroll finds the row by its tag in a laid-out tree, keeps
 * the offset within the overflow and applies it as a paint shift.
 */
#include "desktop/features/storefront/pets/pc_pet_tabs.h"

#include "desktop/features/storefront/pc_centred_box.h"
#include "desktop/features/storefront/pc_hscroll.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_rails.h"

#include <algorithm>

#include <limits>

namespace pc {

QString pcPetTabTag(int index)
{
    return u"pet-tab-"_qs + QString::number(index);
}

// The inverse of pcPetTabTag(): the 8 is the length of "pet-tab-". A missing, malformed or
// negative number gives -1.
int pcPetTabIndex(const QString &tag)
{
    if (!tag.startsWith(u"pet-tab-"))
        return -1;
    bool ok = false;
    const int i = tag.mid(8).toInt(&ok, 10);
    return ok && i >= 0 ? i : -1;
}

NodeP pcPetTab(const QString &label, const QString &count, bool selected, const PcScope &scope, const QString &tag,
               qreal maxWidth, bool barUnderLabel, qreal height)
{
    TextStyle ls = pcSansStyle(selected ? scope.palette.ink : scope.palette.muted, 13, 1.5, std::nullopt,
                               selected ? 500 : 400);
    NodeP name = textNode(label, ls, 1, false);
    name->shrink = true;
    name->tag = QStringLiteral("tab-label");
    std::vector<NodeP> parts{name};
    if (!count.isEmpty()) {
        NodeP c = textNode(count, pcSansStyle(scope.tokens.faint, 10, 1.6), 1, false);
        c->tag = QStringLiteral("tab-count");
        parts.push_back(gapNode(4, 0));
        parts.push_back(c);
    }
    NodeP labelRow = row(parts, 0, Align::Baseline);
    // The natural width, capped: a long label gives way to its count.
    NodeP probe = row(parts, 0, Align::Baseline);
    // Laid out without a width limit, the probe gives the width the label and count want. If that
    // is 150 and the cap is 120, the tab is 120 wide and the label shrinks by the rest.
    const qreal natural = pc::layout(*probe, std::numeric_limits<qreal>::infinity()).width();
    const qreal w = std::min(natural, maxWidth);
    labelRow->width = w;
    NodeP inset = box(labelRow);
    NodeP s;
    if (barUnderLabel) {
        inset->padding = QMarginsF(0, 10, 0, 0);
        // The bar keeps its 2 px when the tab is not selected, only without a fill, so selecting a
        // tab does not change its height.
        NodeP bar = box();
        bar->height = 2;
        if (selected) {
            bar->fill = scope.palette.accent;
            bar->tag = QStringLiteral("tab-underline");
        }
        s = column({inset, bar, gapNode(0, 9)}, 0, Align::Stretch);
    } else {
        // A positive height centres the label in it; otherwise the padding sets the height. Here
        // the underline is a layer at the bottom edge and adds no height.
        if (height > 0)
            inset = pcCentredBox(labelRow, w, height);
        else
            inset->padding = QMarginsF(0, 10, 0, 9);
        std::vector<std::pair<NodeP, Node::Place>> layers{{inset, Node::Place{.fill = true}}};
        if (selected) {
            NodeP line = box();
            line->height = 2;
            line->fill = scope.palette.accent;
            line->tag = QStringLiteral("tab-underline");
            layers.push_back({line, Node::Place{0, std::nullopt, 0, 0}});
        }
        s = stack(layers);
    }
    s->width = w;
    NodeP tab = box(s);
    tab->width = w;
    tab->hitRegion = true;
    tab->tag = tag;
    return tab;
}

NodeP pcPetTabRow(std::vector<NodeP> tabs, qreal gap, qreal trailing)
{
    if (trailing > 0 && !tabs.empty())
        tabs.push_back(gapNode(trailing - gap, 0));
    NodeP r = row(std::move(tabs), gap, Align::End);
    r->overflows = true;
    r->tag = QStringLiteral("tab-row");
    return r;
}

// Needs a tree that is already laid out, as the overflow comes from it. Without a tab row the
// offset falls back to 0.
void PcTabRowScroll::clampTo(const Node &root)
{
    const Node *r = find(root, QStringLiteral("tab-row"));
    offset = r ? std::clamp<qreal>(offset, 0, pcRailOverflow(*r)) : 0;
}

// Shifts the tabs and not the row, whose rect wheel() tests the pointer against. The shift is set,
// not added, so posing twice does no harm.
void PcTabRowScroll::pose(Node &root) const
{
    if (const Node *r = find(root, QStringLiteral("tab-row")))
        for (const NodeP &c : r->children)
            c->paintShift = QPointF(-offset, 0);
}

bool PcTabRowScroll::wheel(const Node &root, const QPointF &at, const QPoint &angleDelta)
{
    const Node *r = find(root, QStringLiteral("tab-row"));
    if (!r || !r->rect.contains(at))
        return false;
    const std::optional<qreal> next = pcHScrollTarget(offset, pcRailOverflow(*r), angleDelta);
    if (!next || *next == offset)
        return false;
    // Only the offset changes here; the tabs move once pose() is applied.
    offset = *next;
    return true;
}

NodeP pcPetTabLines(std::vector<NodeP> tabs, qreal gap, qreal width)
{
    std::vector<NodeP> lines;
    std::vector<NodeP> line;
    qreal used = 0;
    for (NodeP &t : tabs) {
        const qreal w = t->width.value_or(0);
        // With a width of 100 and a gap of 10, tabs of 40 and 50 fill a line exactly and a third
        // of 30 starts the next. The first tab of a line is never refused, so one that is too wide
        // stands alone.
        if (!line.empty() && used + gap + w > width) {
            lines.push_back(row(std::move(line), gap, Align::End));
            // The vector has been moved from, so it is cleared to make sure it is empty before
            // reuse.
            line.clear();
            used = 0;
        }
        used += (line.empty() ? 0 : gap) + w;
        line.push_back(t);
    }
    if (!line.empty())
        lines.push_back(row(std::move(line), gap, Align::End));
    NodeP col = column(lines, 0, Align::Start);
    col->tag = QStringLiteral("tab-lines");
    return col;
}

} // namespace pc
