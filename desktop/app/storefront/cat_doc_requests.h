#pragma once
// Reading and writing the category-page document (`CatDoc`). The document is
// read from the answer's bytes, so the entries' key order and number forms go
// back unchanged; the write goes out as the order-keeping writer's text.

#include "shared/domain/storefront/settings/cat_doc.h"

#include <qcoro/qcorotask.h>

namespace storefront {

// GET of the document; a failed request fails the call (no default stands in for it).
QCoro::Task<CatDoc> fetchCatDoc();
// PUT of `catDocBody(doc, change)`; refused for a read-only account before sending.
QCoro::Task<> putCatDoc(CatDoc doc, CatDocChange change);

// The "data" map of an answer's bytes read as order-keeping values; an empty
// map when the body is no map (as `Backend::obj` reads it).
ojson::Map orderedDataOf(const QByteArray &raw);

} // namespace storefront
