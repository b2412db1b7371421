#pragma once
// The shop's goods as the storefront's panels and previews see them: the
// catalogue snapshot (`GoodsPool`), the flash sales running now and their
// prices on the goods rows, on-sale counts of categories, brands and groups,
// and the shop links of a goods kind with their display texts.

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace storefront {

struct GoodsIndex;

struct GoodsPool {
    QList<QJsonObject> goods;
    QList<QJsonObject> categories;
    QList<QJsonObject> brands;
    QList<QJsonObject> groups;
    std::optional<QList<qint64>> flashIds; // running flash sales in flash order; none when the promotions were not loaded
    // Built by `indexedPool` (goods_index.h); read only while it matches the lists above.
    std::shared_ptr<const GoodsIndex> index;
};

struct FlashRefs {
    QList<qint64> ids;              // by end of sale, soonest first; ties by first appearance
    QHash<qint64, QJsonObject> byId; // the flash map of each goods
};
// The flash sales running at the process clock's now among the promotion maps, the lowest
// price per goods.
FlashRefs flashRefsOf(const QList<QJsonObject> &promotions);
// Goods rows with their flash map under "flash" (rows that carry one keep it).
QList<QJsonObject> withFlashOf(const QList<QJsonObject> &rows, const QHash<qint64, QJsonObject> &flash);

// The goods on sale in a category (with its direct sub-categories), brand or group.
int goodsCountOf(const GoodsPool &pool, const QString &linkType, qint64 id);

struct GoodsLinkRef {
    QString linkType;
    std::optional<qint64> id; // goods, category, brand, group and coupon links
    QString keyword;          // a goods search
    bool operator==(const GoodsLinkRef &) const = default;
    QString toString() const;
};

// A built shop link: the stored shape of a storefront link.
struct GoodsLinkTarget {
    QString linkType;
    QString link;
    QJsonObject query;
    QJsonObject toJson() const;
    bool operator==(const GoodsLinkTarget &o) const;
    QString toString() const;
};
size_t qHash(const GoodsLinkTarget &t, size_t seed = 0);

bool isGoodsLinkType(const QJsonValue &v);
// The link of a shop kind to an id ("?category_id=12") or a search keyword; none when it does not read.
std::optional<GoodsLinkTarget> buildGoodsLink(const QJsonValue &kind, const QJsonValue &idOrKeyword);
// The page script's encodeURIComponent: UTF-8, keeping A-Z a-z 0-9 - _ . ! ~ * ' ( ).
QString encodeUriComponentJs(const QString &text);
// The raw value of `key` in a link text's query ("" when absent).
QString _readQueryParam(const QJsonValue &link, const QString &key);
// Percent-decoded as UTF-8; the text as it stands when that fails.
QString _safeDecode(const QJsonValue &v);
// The function link to every goods, and to the goods on flash sale.
GoodsLinkTarget allGoodsLink();
GoodsLinkTarget flashGoodsLink();
// "goods", "goods_category", "goods_brand", "goods_group", "goods_search" and
// "coupon" links whose target reads, from the query map or the link text.
std::optional<GoodsLinkRef> readGoodsLink(const QJsonObject &link);
// "商品", "商品分类", "品牌", "商品分组", "搜索", "优惠券", or "" for another kind.
QString goodsLinkLabel(const QString &linkType);
// The label and " · " and the name (a search's keyword when no name is given);
// the bare label for an unreadable link of a goods kind; "" for any other link.
QString goodsLinkText(const QJsonObject &link, const QString &name = {});

// A percent-encoded text decoded as UTF-8; none for a bad escape or bad UTF-8.
std::optional<QString> percentDecoded(const QString &text);

} // namespace storefront
