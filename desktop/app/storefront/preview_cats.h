#pragma once
// Sample cats for the storefront's phone previews, fetched once per request
// query and kept for the run. The cache belongs to one shop: it is dropped on
// every login and merchant change, so no merchant sees another's cats. A
// failed request gives, and keeps, an empty list.

#include "shared/domain/storefront/links/cat_filter.h"

#include <QJsonValue>
#include <QList>

#include <qcoro/qcorotask.h>

namespace storefront {

// The filter's first category and sex, its breeds and its coats select the cats
// (`previewCatsQuery`); its other keys are ignored.
QCoro::Task<QList<MiniCat>> fetchPreviewCats(QJsonValue filter, int n = 6);

// Tests: empty the cache.
void resetPreviewCatsForTests();

} // namespace storefront
