#pragma once
// Small readers of shop goods rows, shared by the storefront's previews and
// every view that shows an item of the merchant's shop.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace storefront {

// A positive whole goods id (a number, or a text of one), or none.
std::optional<qint64> toGoodsId(const QJsonValue &v);
// True when the row's "status" reads 1.
bool goodsOnSale(const QJsonObject &row);
// The row's "thumb" when not empty, else the first of its "images", else empty.
QString goodsThumbOf(const QJsonObject &row);
// Yuan rounded to two decimals, no trailing zeros, "," between thousands.
QString fmtGoodsPrice(double yuan);
// The same for a loose value: empty for none, an empty text or anything that is not a number.
QString fmtGoodsPrice(const QJsonValue &yuan);

} // namespace storefront
