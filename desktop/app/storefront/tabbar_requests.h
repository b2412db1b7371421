#pragma once
// Reading the storefront's tab bar from the answer's bytes, so that the tabs'
// key order and number forms go back as they came: the active bar's document
// and the list of tab bar sets.

#include "shared/core/json/ordered_value.h"

#include <QJsonObject>
#include <QList>

#include <qcoro/qcorotask.h>

namespace storefront {

// GET /api/admin/tabbar: the "data" map (or the body); a failed request fails the call.
QCoro::Task<ojson::Map> fetchTabbarDoc();
// GET /api/admin/tabbar/list with `query`: the sets that are active ("is_active" true or 1).
QCoro::Task<QList<ojson::Map>> fetchActiveTabbarSets();

} // namespace storefront
