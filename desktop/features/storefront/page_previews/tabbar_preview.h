#pragma once
// The shop's bottom tab bar on the buyer's phone: the tabs that are shown,
// evenly spaced, the first of them drawn as the current one; docked at the
// bottom edge or floating above it with rounded corners.

#include "desktop/features/storefront/page_previews/pc_mini_previews.h"

#include <QColor>
#include <QList>

namespace pc {

struct TabbarPreview {
    QList<MiniTab> tabs;
    QColor background = Qt::white;
    QColor text = QColor(0x33, 0x33, 0x33);
    QColor activeText = QColor(0x23, 0x83, 0xE7);
    bool floating = false;
    qreal radius = 0;
    qreal marginSide = 0;
    qreal marginBottom = 0;
    bool shadow = false;
    QString backgroundImage;

    // The page of 375 × 812 px with the bar at its foot.
    NodeP build() const;
    // The bar alone, as wide as the page.
    NodeP bar() const;
};

} // namespace pc
