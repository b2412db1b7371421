#pragma once
// A cat's large photo as the buyer sees it with the shop's watermark: the
// sample photo in a rounded box and, when the watermark is on, the logo (when
// it is an "http" address) or the text, placed in one of nine places inside a
// 12-px margin. A card as wide as the box it is given.

#include "desktop/features/storefront/page_previews/pc_mini_previews.h"

namespace pc {

// The place of a position key in the 3 × 3 grid: -1, 0 or 1 across and down;
// any other key (and "bottom-right") the bottom right.
QPoint watermarkAlign(const QString &position);

struct WatermarkPreview {
    QString photoUrl;
    bool enabled = false;
    QString text;
    QString logoUrl;
    QString position = QStringLiteral("bottom-right");
    qreal height = 220;

    NodeP build() const;
};

} // namespace pc
