#pragma once
// The page's two drawn top bars (the mode "title" draws none): the search bar under the status
// strip, in the page's colours, and the immersive bar laid over the first module; both end in
// the host's capsule button. And the page's floating buttons. Drawings only.

#include "desktop/features/storefront/pc_node.h"
#include "shared/domain/storefront/page/page_settings.h"

namespace pc {

// The host's two-part capsule, 87 × 32.
NodeP pcWxCapsule();
// 88 px high, as wide as the phone.
NodeP pcTopbarSearch(const storefront::TopbarView &view, const QString &storeName, const PcScope &scope);
NodeP pcTopbarImmersive(const storefront::TopbarView &view);
// The floating buttons: a column of 44-px circles 10 px apart, or nothing when hidden.
NodeP pcPageFloat(const storefront::PageFloatView &view, const PcScope &scope);

} // namespace pc
