#pragma once
// The goods tabs module (a row of category, brand or group tabs over the goods of
// the selected one) and the goods search bar: their view models, and the goods of
// a tab matched against the catalogue snapshot.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/goods/goods_card.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/goods/shelf_source.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace storefront {

struct GoodsTab {
    QString key; // "all", or type "-" id ("category-12")
    QString name;
    QString type; // "all", "category", "brand", "group"
    std::optional<qint64> id;
    std::optional<GoodsLinkTarget> link;
};

struct GoodsTabsView {
    bool autoTabs = true;
    bool showAll = true;
    QList<GoodsTab> tabs;
    QString layout = QStringLiteral("two"); // "list" or "two"
    int limit = 8;
    bool sticky = true;
    ShelfShow show;
    ModuleHeader header;
    ModuleSpacing spacing;
};

struct GoodsSearchView {
    QString style = QStringLiteral("plate"); // "plate", "outline", "hotwords"
    QString placeholder = QStringLiteral("搜索商品");
    QStringList hotwords;
    QString buttonText = QStringLiteral("搜索");
    ModuleSpacing spacing;
};

bool readAutoTabs(const ojson::Value &moduleOrSettings);
GoodsTab _tabModel(const QString &type, std::optional<qint64> id = std::nullopt, const QString &name = {});
// At most 8 tabs of the top categories that have goods (or whose count is unknown).
QList<GoodsTab> autoGoodsTabs(const QList<QJsonObject> &categories);
// `categories`: the buyer's categories with their goods counts, none while the catalogue loads.
GoodsTabsView resolveGoodsTabsView(const ojson::Value &moduleOrSettings,
                                   const std::optional<QList<QJsonObject>> &categories = std::nullopt);
GoodsMatch matchTabGoods(const GoodsTab &tab, int n, const GoodsPool &pool);
QStringList readHotwords(const ojson::Value &v);
GoodsSearchView resolveGoodsSearchView(const ojson::Value &moduleOrSettings);

} // namespace storefront
