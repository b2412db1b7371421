#pragma once
// The shop's goods page on the buyer's phone: the title, the goods categories
// as tabs on top or as a column at the left, and the first goods as a
// two-column grid, as big cards or as rows, with the spec count, sales and
// stock the settings switch on. Without goods or categories it shows samples,
// so that the layout choices stay visible.

#include "desktop/features/storefront/page_previews/pc_mini_previews.h"

#include <QList>
#include <QStringList>

namespace pc {

struct GoodsPreview {
    QString title = QStringLiteral("甄选好物");
    QString layout = QStringLiteral("vertical"); // "horizontal": categories down the left
    QString goodsStyle = QStringLiteral("card"); // on top: "card" (two a row) or "list" (one big card)
    bool showSales = true;
    bool showStock = false;
    QStringList categories; // "全部" and the shop's names; empty for none
    QList<MiniGoods> goods;

    // The page of 375 × 812 px.
    NodeP build() const;
    // The spec count, sales and stock joined with " · " ("" when none applies).
    QString meta(const MiniGoods &g) const;
};

} // namespace pc
