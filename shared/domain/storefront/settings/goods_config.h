#pragma once
// The shop's goods page configuration (GET and PUT /api/admin/goods/config)
// and how one goods row of the admin list becomes a sample goods item of the
// goods page preview.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace storefront {

// All nine keys still hold the service's first values (a shop that never
// opened the settings): the buyer side's own configuration is asked then.
bool goodsLooksUnconfigured(const QJsonObject &config);

// A price as the goods page writes it: "" for zero, negative, null or an
// unreadable text; a whole value without decimals (128); else two decimals (99.50).
QString goodsMoney(const QJsonValue &price);

// The first picture address of "images": a list of address texts, a list of
// maps with "url", or the JSON text of such a list; "" for anything else.
QString goodsFirstImage(const QJsonValue &images);

// A number (or a numeric text) cut to an integer; none for anything else.
std::optional<qint64> goodsWhole(const QJsonValue &v);

// A sample goods item of the goods page preview.
struct MiniGoods {
    QString name, imageUrl, priceText;
    qint64 sales = 0, stock = 0, specCount = 1;
};

MiniGoods miniGoodsOf(const QJsonObject &goods);

// The page's state as read from the configuration.
struct GoodsPageSettings {
    QString title;
    QString layout = QStringLiteral("vertical"); // "vertical" or "horizontal"
    QString card = QStringLiteral("card");       // "card" or "list"
    bool showSales = true;
    bool showStock = false;
};

GoodsPageSettings goodsPageSettingsOf(const QJsonObject &config);

} // namespace storefront
