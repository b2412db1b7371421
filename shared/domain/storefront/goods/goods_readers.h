#pragma once
// How a shop goods row is read, shared by the storefront's previews and every
// view that shows an item of the merchant's shop. A row is the service's loose
// map; a value that does not read counts as absent, nothing here fails.

#include "shared/core/json/ordered_value.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace storefront {

// The shop's number reading of a row value (`shop::_num`): a real, or `fallback`.
std::optional<double> goodsNum(const QJsonValue &v, std::optional<double> fallback = std::nullopt);
// The plain text of a row value (`toText`): none and false give "".
QString goodsText(const QJsonValue &v);

// A positive whole goods id (a number, or a text of one: "12.0" is 12), or none.
std::optional<qint64> toGoodsId(const QJsonValue &v);
// A number above 0, or none.
std::optional<double> _positive(const QJsonValue &v);
// True when the row's "status" reads 1.
bool goodsOnSale(const QJsonObject &row);
// The stock reads 0 or less; a missing or unreadable stock is not sold out.
bool isGoodsSoldOut(const QJsonValue &row);

// A picture address: a text trimmed, a list's first entry, or the first non-empty text of a
// map's "url", "file_url" and "src".
QString _urlOf(const ojson::Value &v);
QString _urlOf(const QJsonValue &v);
// The row's "images": a list, a JSON text of a list, or one address.
QStringList goodsImages(const QJsonValue &row);
// The row's "thumb" when not empty, else the first of its images, else empty.
QString goodsThumbOf(const QJsonObject &row);

// Yuan rounded to two decimals (the script's rounding), no trailing zeros, "," between thousands.
QString fmtGoodsPrice(double yuan);
// The same for a loose value: empty for none, an empty text or anything that is not a number.
QString fmtGoodsPrice(const QJsonValue &yuan);

// The ids of the goods groups of a row ("group_ids", else "groups").
QList<qint64> goodsGroupIds(const QJsonObject &row);
// The row, or a copy whose "badges" are the names of its badge groups.
QJsonObject buyerGoodsOf(const QJsonObject &row, const QList<QJsonObject> &groups);

// Spec axes, each the list of its values.
QList<QStringList> specAxes(const QJsonValue &row);
// At most two texts: the values ("红 / 蓝") and the count ("6 种规格").
QStringList specOptions(const QJsonValue &row);
double _textWidth(const QString &text);
// "已售 120", or nothing.
QStringList goodsStats(const QJsonValue &row);
// The estimated width of a text in em.
double emWidth(const QString &text);
// The longest candidate of options and stats that fits `width` em.
QString fitLine(const QStringList &options, const QStringList &stats, double width);
QString goodsMetaLine(const QJsonValue &row, double width);

} // namespace storefront
