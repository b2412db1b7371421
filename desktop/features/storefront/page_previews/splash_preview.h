#pragma once
// The splash screen on the buyer's phone: the logo (a round picture, or a disc
// with the brand name's first character), the brand name, the English name and
// the slogan in the middle, the bottom line near the foot. Empty texts are left out.

#include "desktop/features/storefront/page_previews/pc_mini_previews.h"

namespace pc {

struct MiniSplash {
    QString logoUrl;
    QString brandName;
    QString englishName;
    QString slogan;
    QString bottomLine;
};

NodeP splashPreview(const MiniSplash &s);

} // namespace pc
