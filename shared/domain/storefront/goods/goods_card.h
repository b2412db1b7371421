#pragma once
// One goods card of a storefront preview: a goods row's running flash sale, the
// card extras a module switches on or off (`ShelfShow`), the tag a shelf sets on
// an item, and the card itself (title, picture, prices, meta line, badge).

#include "shared/core/json/ordered_value.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace storefront {

struct GoodsFlash {
    double price = 0; // yuan
    qint64 priceFen = 0;
    qint64 startMs = 0, endMs = 0; // 0: open on that side
    qint64 limit = 0;
    std::optional<qint64> skuId;
    ojson::Map toJson() const;
    QString toString() const;
};
// The row's flash sale when it runs at `nowMs`.
std::optional<GoodsFlash> readGoodsFlash(const QJsonValue &row, qint64 nowMs);

struct GoodsTag {
    QString text, background, color;
    bool operator==(const GoodsTag &) const = default;
    QString toString() const;
};

struct ShelfShow {
    bool struck = true;
    bool sales = true;
    bool member = false;
    QString cart = QStringLiteral("circle"); // "circle", "text", "none"
    bool badge = true;
    QString soldout = QStringLiteral("dim"); // "dim", "hide"
    ojson::Map toJson() const;
    bool operator==(const ShelfShow &o) const;
    QString toString() const;
    static ShelfShow fromMap(const ojson::Map &m);
    // The extras of a shelf saved before it had a "show" map.
    static const ShelfShow &legacy();
};
size_t qHash(const ShelfShow &s, size_t seed = 0);
ShelfShow resolveShelfShow(const ojson::Value &moduleOrSettings);

struct GoodsCardModel {
    QString name;
    QString image;
    std::optional<double> price;
    std::optional<double> struckPrice;
    QString memberPriceText;
    QString metaLine;
    QString badge;
    std::optional<GoodsTag> tag;
    bool soldOut = false;
    QString cart;
};
// One card at the process clock's now; `width` is the meta line's room in em.
GoodsCardModel goodsCardModel(const QJsonValue &row, const ShelfShow &show, double width,
                              const std::optional<GoodsTag> &tag = std::nullopt);

} // namespace storefront
