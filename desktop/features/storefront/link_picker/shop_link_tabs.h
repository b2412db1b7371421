#pragma once
// The link picker's six shop tabs: goods categories, goods, brands, goods
// groups, a search keyword and coupons. They read the two shared catalogues
// (`GoodsCatalog`, `CouponCatalog`), mark the item the current link points to
// and pick the link `buildGoodsLink` builds. A catalogue that failed shows its
// text and "重试"; nothing is asked again until that is pressed.

#include "desktop/features/storefront/link_picker/link_picker.h"

#include <functional>

class TextController;

namespace storefront {

// The body of a shop tab. `goodsSearch` is the dialog's goods search text, kept
// across the rebuilds a catalogue load causes.
QWidget *shopLinkTab(const QString &kind, const LinkPickerSetup &setup, TextController *goodsSearch,
                     std::function<void(const LinkResult &)> pick);
// Asks the catalogue behind a shop tab to load when it lacks its lists and has
// neither a load in flight nor a failure on record.
void ensureShopCatalog(const QString &kind);

} // namespace storefront
