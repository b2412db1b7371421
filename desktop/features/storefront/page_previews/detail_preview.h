#pragma once
// A cat's detail page on the buyer's phone: the hero picture (the video first
// when the page opens on videos and the cat has one), name, details and price,
// the dossier entries, and the action bar with the contact button.

#include "desktop/features/storefront/page_previews/pc_mini_previews.h"

namespace pc {

NodeP detailPreview(const MiniCat &cat, bool videoFirst, const QString &buttonText);

} // namespace pc
