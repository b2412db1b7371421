#pragma once
// The requests of the shop page editor: a decorated page's record read from the
// answer's bytes (so its texts and numbers come back as they were stored), the
// whole page written back in one request, the default page, and the merchant's
// marketing switch of the home page.

#include "shared/core/json/ordered_value.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

namespace storefront {

// GET of "/api/admin/shops/detail/" and the id as one path segment; an empty id, "." or
// ".." fails before anything is sent.
QCoro::Task<ojson::Map> fetchShopPage(QString id);
// PUT of the page's name, content and configuration, `body` already written.
QCoro::Task<> saveShopPage(qint64 id, QByteArray body);
// PUT of ".../update/<id>/default" without body.
QCoro::Task<> setDefaultShopPage(qint64 id);
// The flash-sale switch of the marketing settings; none when the answer holds no boolean.
QCoro::Task<std::optional<bool>> fetchSpecialZone();
// Sets it; the answer's value when it holds one, else `on`.
QCoro::Task<bool> putSpecialZone(bool on);

} // namespace storefront
