#pragma once
// Goods of the merchant's shop as the care data shows them: the short form of
// an item next to a diet record or a cat (`care::GoodsBrief`, read from goods
// rows, link hints and the cat goods lists), a cat's linked goods, and the
// hints that offer to link a diet record to an item.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

#include "shared/domain/storefront/goods/goods_readers.h"

namespace care {

struct GoodsBrief {
    qint64 id = 0;
    QString name;
    QString image;
    std::optional<double> price; // yuan
    bool onSale = true;
    std::optional<qint64> netWeightG;

    // None for anything but a map with a positive whole "goods_id" (else "id").
    static std::optional<GoodsBrief> tryParse(const QJsonValue &value);
    QString priceText() const;  // "¥19.9", empty without a price above 0
    QString weightText() const; // "净含量 1.5 千克", empty without a weight
    QString meta() const;       // weight, price and "已下架" joined with " · "
};

// 500 克, 2 千克, 1.25 千克.
QString goodsGramsText(qint64 grams);
using storefront::fmtGoodsPrice;
using storefront::toGoodsId;

struct CatGoodsItem {
    GoodsBrief brief;
    QString kind;   // "eat" or "use"
    QString source; // "diet" or "manual"
};

struct CatGoods {
    QList<CatGoodsItem> eat;
    QList<CatGoodsItem> use;
    bool isEmpty() const { return eat.isEmpty() && use.isEmpty(); }
    static CatGoods fromJson(const QJsonValue &value);
};

struct DietLinkHint {
    QString recordId;
    QString label;
    GoodsBrief brief;
};
// The current foods of `catId`'s diet summary that name a shop item not linked yet.
QList<DietLinkHint> dietLinkHints(const QJsonObject &summaryAnswer, const QString &catId);
// The goods of a food match answer's "list", in the service's order.
QList<GoodsBrief> matchedGoods(const QJsonObject &answer);

} // namespace care
