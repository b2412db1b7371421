#pragma once
// The brand page on the buyer's phone: the shown columns' titles down the left,
// the first column's picture (or its text) beside them.

#include "desktop/features/storefront/page_previews/pc_mini_previews.h"

#include <QList>

namespace pc {

NodeP brandPreview(const QList<MiniBrandColumn> &columns);

} // namespace pc
