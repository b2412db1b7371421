#pragma once
// The category tabs every pet module preview draws above its pets: the label (ink and medium
// weight when chosen, muted otherwise), an optional count, the accent underline of the chosen
// tab, at most 160 px wide; and the two ways a bar lays them out (one row that runs on past
// the edge, or lines wrapped to the width). A tab is a hit region named by its tag.

#include "desktop/features/storefront/pc_node.h"

namespace pc {

// `barUnderLabel`: the 2-px bar sits right under the label, above the 9 px below it (the planet's
// pet tabs), instead of at the tab's bottom edge. `height` above 0: the tab is that high with its
// label centred in it (the rail's remote tabs fill their 40-px strip), not the label inset 10 / 9.
NodeP pcPetTab(const QString &label, const QString &count, bool selected, const PcScope &scope, const QString &tag,
               qreal maxWidth = 160, bool barUnderLabel = false, qreal height = 0);
// One row, clipped at the width it gets (tag "tab-row"), `gap` between tabs and `trailing`
// after the last (a bar whose space follows each tab runs on that far past its last).
NodeP pcPetTabRow(std::vector<NodeP> tabs, qreal gap, qreal trailing = 0);
// How far a one-row bar (`pcPetTabRow`) has been moved sideways: the mouse wheel over it
// moves it, standing for the buyer's finger.
struct PcTabRowScroll {
    qreal offset = 0;
    // Keeps the offset within the row of a laid-out tree (a row that shrank brings it back).
    void clampTo(const Node &root);
    // Shifts the row's tabs by the offset.
    void pose(Node &root) const;
    // A wheel turn at `at` over the row moves it; false when it is elsewhere or cannot move.
    bool wheel(const Node &root, const QPointF &at, const QPoint &angleDelta);
};
// Lines of at most `width`, `gap` apart within a line, aligned at their bottoms.
NodeP pcPetTabLines(std::vector<NodeP> tabs, qreal gap, qreal width);
// The tag of tab `index` of a bar.
QString pcPetTabTag(int index);
// The index of a tab's tag; -1 for any other tag.
int pcPetTabIndex(const QString &tag);

} // namespace pc
