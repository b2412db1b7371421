#pragma once
// The goods shelf (and the older commodity module it grew from): its view model,
// the items of its card layouts and of its classic layout (catalogue goods merged
// with the merchant's hand-made entries), and its automatic "全部" link.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/modules/decor_basic.h"
#include "shared/domain/storefront/goods/goods_card.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/goods/shelf_source.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace storefront {

struct CommodityGoods {
    qint64 index = 0;
    ojson::Value id; // as stored
    QString name;
    QString thumb;
    ojson::Value price; // as stored
    QString tag;
    ojson::Map raw;
};

struct CommodityView {
    QList<CommodityGoods> goods;
    QString title, enTitle, linkText;
    QString titleColor, linkTextColor, itemBackground, tagBgColor, tagTextColor, background;
    BasicMargin margin;
};

struct ShelfCard {
    double cap = 0;    // the meta line's room in em
    QString cardStyle; // "big", "card", "mini", "row", "rail"
};
// The card of a layout ("big", "two", "three", "list", "scroll"); "scroll"'s for any other.
ShelfCard shelfCardOf(const QString &layout);

struct ShelfView {
    bool legacy = false;
    bool classic = true;
    QString layout = QStringLiteral("scroll");
    ShelfCard card;
    ShelfSource source;
    ShelfShow show;
    bool empty = false;
    QList<CommodityGoods> legacyGoods;
    QHash<qint64, GoodsTag> tags;
    ModuleHeader header;
    QString titleColor, linkTextColor, itemBackground, tagBgColor, tagTextColor, background;
    BasicMargin margin;
};

struct ShelfCardItem {
    QJsonObject goods;
    std::optional<GoodsTag> tag;
};

struct ShelfClassicItem {
    QString name;
    QString image;
    QJsonValue price; // the flash price, or the row's stored "price"
    QString tag;
    ojson::Map link;
};

// (classic, layout)
std::pair<bool, QString> resolveShelfLayout(const ojson::Value &moduleOrSettings);
CommodityView resolveCommodityView(const ojson::Value &moduleOrSettings, const ojson::Value &list);
std::optional<GoodsLinkTarget> shelfAutoLink(const ShelfSource &source);
ShelfView resolveShelfView(const ojson::Value &moduleOrSettings, const ojson::Value &list);
QList<ShelfCardItem> shelfCardItems(const ShelfView &view, const QList<QJsonObject> &rows);
// At the process clock's now.
QList<ShelfClassicItem> shelfClassicItems(const ShelfView &view, const QList<QJsonObject> &rows);

// The goods a buyer sees on a shelf: matched, without the sold-out ones when they hide, with badges.
QList<QJsonObject> shelfRowsOf(const ShelfView &view, const GoodsPool &pool);

} // namespace storefront
