/*
 * Reads a goods item from JSON that may use either of two names for a field, and writes it back
 * under one name each. fromJson fills gaps with defaults and refuses nothing; tryParse adds the
 * check that a real goods id is present. toJson leaves out unset optional values, so that unknown
 * is not written as zero.
 */
#include "shared/domain/diet/goods_brief.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/money_fen.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>

namespace {

std::optional<qint64> positive(std::optional<qint64> n)
{
    // Zero and negative values count as unknown, the same as a missing one.
    return n && *n >= 1 ? n : std::nullopt;
}

QString firstOfList(const QJsonArray &list)
{
    for (const QJsonValue &e : list) {
        // Nulls and blank entries are passed over, so [null, " ", "a.jpg"] gives "a.jpg".
        if (json::isAbsent(e))
            continue;
        const QString s = text::trim(json::textForm(e));
        if (!s.isEmpty())
            return s;
    }
    return {};
}

QString _firstImage(const QJsonValue &v)
{
    if (v.isArray())
        return firstOfList(v.toArray());
    const QString s = json::isAbsent(v) ? QString() : text::trim(json::textForm(v));
    if (s.isEmpty())
        return {};
    // Plain text is one address or several with commas between: "a.jpg,b.jpg" gives "a.jpg". Only
    // the part before the first comma is looked at, so ",b.jpg" gives an empty text.
    if (!s.startsWith(u'['))
        return text::trim(s.section(u',', 0, 0));
    // Text opening with "[" is taken as a list written as JSON. If it does not decode to one, the
    // image stays empty rather than showing the raw text.
    const std::optional<QJsonValue> decoded = jsonread::decode(s);
    if (!decoded || !decoded->isArray())
        return {};
    return firstOfList(decoded->toArray());
}

QJsonValue firstPresent(const QJsonObject &json, const char *key, const char *alias)
{
    const QJsonValue v = json.value(QLatin1String(key));
    // The alias steps in only when the key is missing or null. An empty text counts as present, so
    // an empty "image" hides "images".
    return json::isAbsent(v) ? json.value(QLatin1String(alias)) : v;
}

} // namespace

GoodsBrief GoodsBrief::fromJson(const QJsonObject &json)
{
    GoodsBrief g;
    // 0 stands for no usable id, which is what tryParse tests for.
    g.goodsId = jsonread::lenientInteger(firstPresent(json, "goods_id", "id")).value_or(0);
    const QJsonValue name = json.value(QStringLiteral("name"));
    g.name = json::isAbsent(name) ? QString() : text::trim(json::textForm(name));
    g.image = _firstImage(firstPresent(json, "image", "images"));
    g.priceFen = MoneyFen::read(json);
    // The fallback matches the field's own default: an item counts as on sale unless told
    // otherwise.
    g.onSale = jsonread::lenientFlag(json.value(QStringLiteral("on_sale")), true);
    g.netWeightG = positive(jsonread::lenientInteger(json.value(QStringLiteral("net_weight_g"))));
    g.skuId = positive(jsonread::lenientInteger(json.value(QStringLiteral("sku_id"))));
    const QJsonValue sku = firstPresent(json, "sku_text", "spec_text");
    g.skuText = json::isAbsent(sku) ? QString() : text::trim(json::textForm(sku));
    return g;
}

std::optional<GoodsBrief> GoodsBrief::tryParse(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    GoodsBrief g = fromJson(value.toObject());
    if (g.goodsId <= 0)
        return std::nullopt;
    return g;
}

QJsonObject GoodsBrief::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("goods_id"), goodsId);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("image"), image);
    // Both prices come from the same fen value, so they cannot disagree.
    if (priceFen) {
        o.insert(QStringLiteral("price_fen"), *priceFen);
        o.insert(QStringLiteral("price"), MoneyFen::yuan(*priceFen));
    }
    o.insert(QStringLiteral("on_sale"), onSale);
    if (netWeightG)
        o.insert(QStringLiteral("net_weight_g"), *netWeightG);
    if (skuId)
        o.insert(QStringLiteral("sku_id"), *skuId);
    if (!skuText.isEmpty())
        o.insert(QStringLiteral("sku_text"), skuText);
    return o;
}
