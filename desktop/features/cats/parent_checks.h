#pragma once
// What a save of a cat's parents reads before `cat_form::checkCatForm` decides, the same for the
// cat form and the dossier's 编辑父母: a chosen parent's detail when the map at hand lacks its
// birthday, sex or parents, and, for a cat already in the register, the parent's ancestors (up
// to five generations, read by their details) so that none of the cat's descendants is taken for
// its parent. A read that fails checks less, never refuses.

#include "shared/domain/cat/cat_form_checks.h"

#include <QJsonObject>

#include <qcoro/qcorotask.h>

#include <optional>

namespace cat_parents {

// `catId` 0: a new cat, which has no descendants to look for.
QCoro::Task<cat_form::ParentFacts> readParent(qint64 catId, qint64 parentId, std::optional<QJsonObject> known);

} // namespace cat_parents
