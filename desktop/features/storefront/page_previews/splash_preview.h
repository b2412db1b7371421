#pragma once
// The splash screen on the buyer's phone, under its top bar: the logo (a round picture, or a
// disc with the brand name's first character), the brand name, the English name, a gold
// diamond and the slogan in a column a little above the middle, the bottom line near the
// foot. Empty texts are left out.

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
