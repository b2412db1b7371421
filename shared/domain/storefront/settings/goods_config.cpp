/*
 * Reads the goods configuration and single goods rows into plain values for the preview.
 * miniGoodsOf builds a sample item from goodsFirstImage, goodsMoney and goodsWhole, while
 * goodsPageSettingsOf and goodsLooksUnconfigured both test flags through goodsIsInt. Unreadable
 * values fall back to an empty text, a default or none, and no state is shared.
 */
#include "shared/domain/storefront/settings/goods_config.h"

#include "shared/domain/storefront/readers/settings_json.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace storefront {

namespace {

// Only a JSON number matches: the text "20" and the flag true do not equal 20 or 1.
bool goodsIsInt(const QJsonValue &v, qint64 n)
{
    return v.isDouble() && v.toDouble() == double(n);
}

} // namespace

// A key that is absent equals none of these values, so an empty configuration does not count as
// unconfigured.
bool goodsLooksUnconfigured(const QJsonObject &c)
{
    return goodsIsInt(c.value(u"show_sales"), 0) && goodsIsInt(c.value(u"show_stock"), 0)
        && c.value(u"list_layout") == QJsonValue(u"vertical"_qs) && c.value(u"card_style") == QJsonValue(u"card"_qs)
        && c.value(u"default_sort") == QJsonValue(u"created_at"_qs) && goodsIsInt(c.value(u"page_size"), 20)
        && c.value(u"title_en") == QJsonValue(u"PREMIUM SELECTION"_qs)
        && c.value(u"title_zh") == QJsonValue(QStringLiteral("甄选好物")) && goodsIsInt(c.value(u"show_title"), 1);
}

QString goodsMoney(const QJsonValue &price)
{
    const double d = jsonread::lenientFinite(price).value_or(0);
    if (d <= 0)
        return {};
    // Below 9.0e15 a double still holds each whole number exactly and fits qint64; larger prices
    // take the two-decimal form.
    if (d == std::trunc(d) && std::fabs(d) < 9.0e15)
        return QString::number(qint64(d));
    return QString::number(d, 'f', 2);
}

QString goodsFirstImage(const QJsonValue &images)
{
    QJsonValue list = images;
    if (images.isString()) {
        const QJsonDocument doc = QJsonDocument::fromJson(images.toString().toUtf8());
        // A bare address is not JSON, so it ends here with "".
        if (!doc.isArray())
            return {};
        list = doc.array();
    }
    if (!list.isArray() || list.toArray().isEmpty())
        return {};
    // Only the first element is looked at; when it has no address, later ones are not tried.
    const QJsonValue first = list.toArray().first();
    if (first.isString())
        return strOf(first);
    if (first.isObject())
        return strOf(first.toObject().value(u"url"));
    return {};
}

std::optional<qint64> goodsWhole(const QJsonValue &v)
{
    const std::optional<double> d = jsonread::lenientFinite(v);
    // The bound lies under the qint64 limit of about 9.22e18, which keeps the cast below defined.
    // The cut goes towards zero: -2.7 gives -2.
    if (!d || std::fabs(*d) >= 9.0e18)
        return std::nullopt;
    return qint64(std::trunc(*d));
}

MiniGoods miniGoodsOf(const QJsonObject &g)
{
    MiniGoods s;
    s.name = strOf(g.value(u"name"));
    s.imageUrl = goodsFirstImage(g.value(u"images"));
    s.priceText = goodsMoney(g.value(u"price"));
    // A readable "sales_count" wins even when it is 0; "sales" is used only when the first gives
    // none.
    s.sales = goodsWhole(g.value(u"sales_count")).value_or(goodsWhole(g.value(u"sales")).value_or(0));
    s.stock = goodsWhole(g.value(u"stock")).value_or(0);
    const QJsonValue skus = g.value(u"skus");
    const QJsonValue specs = g.value(u"specs");
    // A list is counted as it is, so an empty "skus" gives 0 and "specs" is not asked. Without
    // either list the count is 1.
    s.specCount = skus.isArray() ? skus.toArray().size() : specs.isArray() ? specs.toArray().size() : 1;
    return s;
}

GoodsPageSettings goodsPageSettingsOf(const QJsonObject &c)
{
    GoodsPageSettings s;
    s.title = strOf(c.value(u"title_zh"));
    s.layout = c.value(u"list_layout").toString() == u"horizontal" ? QStringLiteral("horizontal") : QStringLiteral("vertical");
    s.card = c.value(u"card_style").toString() == u"list" ? QStringLiteral("list") : QStringLiteral("card");
    // The two flags default in opposite ways: sales show unless the value is the number 0, stock
    // shows only for the number 1.
    s.showSales = !goodsIsInt(c.value(u"show_sales"), 0);
    s.showStock = goodsIsInt(c.value(u"show_stock"), 1);
    return s;
}

} // namespace storefront
