#pragma once
// A cat's detail page on the buyer's phone: the hero picture (the video first
// when the page opens on videos and the cat has one), name, details and price,
// the dossier entries, and the action bar with the contact button.

#include "desktop/features/storefront/pc_node.h"
#include "shared/domain/storefront/links/cat_filter.h"

namespace mini {

pc::NodeP detailPreview(const storefront::MiniCat &cat, bool videoFirst, const QString &buttonText);

} // namespace mini
