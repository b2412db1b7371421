#pragma once
// The buyer's "种群" page as the phone shows it: the shop's header, a strip of
// round category entries, the sub-categories of the selected one as chips under
// the strip or as a column at the left, and the cats of the selected
// (sub-)category as a two-column grid or one cat per row, with the floating
// consult button. The category page editor fills it from its working state.

#include "desktop/features/storefront/page_previews/pc_mini_previews.h"

namespace pc {

struct CategoryPreview {
    QString kicker;
    QString shopName = QStringLiteral("店名");
    QString countLine;
    bool showPlanLink = true;
    QList<MiniRing> rings;
    int activeRing = -1;
    bool showCounts = true;
    QString subNav = QStringLiteral("side");
    QList<MiniSub> subs;
    QString style = QStringLiteral("card");
    QList<MiniCat> cats;

    NodeP build() const;

    // Pieces (tags: "cat-ring", "ring-on", "ring-count", "ring-badge", "sub-chip", "side-item",
    // "grid-cell", "cat-row", "kicker", "count-line", "plan-link", "consult").
    NodeP _ring(const MiniRing &ring, bool on = false, bool search = false) const;
    static NodeP _ringPill(const QString &text, bool dark = false);
    static NodeP _ringFallback(const QString &name);
    NodeP _chip(const MiniSub &sub, bool selected) const;
    NodeP _sideItem(const MiniSub &sub, bool selected) const;
    NodeP _grid(bool side = false) const;
    NodeP _rows(qreal left) const;
};

} // namespace pc
