/*
 * Works out what one goods card shows from a raw goods row, the module's switches and an optional
 * tag. goodsCardModel takes the clock's time once and asks readGoodsFlash for a running sale,
 * which then takes priority over the list price and the row's own badges. The switches come from
 * resolveShelfShow, which hands out the legacy set when a module has no show map and fills in
 * defaults key by key when it has one.
 */
#include "shared/domain/storefront/goods/goods_card.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/goods/promo_coupon.h"
#include "shared/domain/storefront/readers/promo_time.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QDateTime>
#include <QJsonArray>
#include <cmath>

namespace storefront {

ojson::Map GoodsFlash::toJson() const
{
    // A sale without a SKU still writes the skuId key, with a null value.
    return {{u"price"_qs, _asJsNum(price)}, {u"priceFen"_qs, priceFen}, {u"startMs"_qs, startMs},
            {u"endMs"_qs, endMs},           {u"limit"_qs, limit},       {u"skuId"_qs, skuId ? ojson::Value(*skuId) : ojson::Value()}};
}

QString GoodsFlash::toString() const
{
    return u"GoodsFlash("_qs + QString::fromUtf8(ojson::write(toJson())) + u')';
}

std::optional<GoodsFlash> readGoodsFlash(const QJsonValue &rowV, qint64 nowMs)
{
    if (!rowV.isObject())
        return std::nullopt;
    const QJsonValue flashV = rowV.toObject().value(QStringLiteral("flash"));
    if (!flashV.isObject())
        return std::nullopt;
    const QJsonObject flash = flashV.toObject();
    const std::optional<qint64> fen = fenOf(flash, QStringLiteral("price"));
    if (!fen || *fen <= 0)
        return std::nullopt;
    GoodsFlash f;
    f.priceFen = *fen;
    f.startMs = promoTimeMs(flash.value(QStringLiteral("start_at")));
    f.endMs = promoTimeMs(flash.value(QStringLiteral("end_at")));
    // The window includes its start and excludes its end, and a 0 leaves that side open. With
    // start 100 and end 200 the sale runs from 100 to 199.
    if (!((f.endMs == 0 || nowMs < f.endMs) && (f.startMs == 0 || nowMs >= f.startMs)))
        return std::nullopt;
    f.price = double(*fen) / 100;
    QJsonValue limit = flash.value(QStringLiteral("per_user_limit"));
    // Only a null or missing per_user_limit gives way to "limit"; an explicit 0 stays and means 0.
    if (limit.isNull() || limit.isUndefined())
        limit = flash.value(QStringLiteral("limit"));
    const double l = std::floor(promo::_num(limit, 0).value_or(0));
    // Rounded down and capped before the cast: 2.7 gives 2, 0.5 gives 0, and nothing exceeds
    // 1.0e9.
    f.limit = l < 1 ? 0 : qint64(qMin(l, 1.0e9));
    f.skuId = promo::_toId(flash.value(QStringLiteral("sku_id")));
    return f;
}

QString GoodsTag::toString() const
{
    return u"GoodsTag("_qs + text + u", "_qs + background + u", "_qs + color + u')';
}

ojson::Map ShelfShow::toJson() const
{
    return {{u"struck"_qs, struck}, {u"sales"_qs, sales}, {u"member"_qs, member},
            {u"cart"_qs, cart},     {u"badge"_qs, badge}, {u"soldout"_qs, soldout}};
}

bool ShelfShow::operator==(const ShelfShow &o) const
{
    // Equality goes through the JSON text, so a field added to the struct must also be added to
    // toJson, or two differing values would compare equal.
    return ojson::write(toJson()) == ojson::write(o.toJson());
}

QString ShelfShow::toString() const
{
    return u"ShelfShow("_qs + QString::fromUtf8(ojson::write(toJson())) + u')';
}

size_t qHash(const ShelfShow &s, size_t seed)
{
    // Hashes the same text that operator== compares, so equal values get equal hashes.
    return qHash(ojson::write(s.toJson()), seed);
}

// Stricter on flags than resolveShelfShow: a missing or non-boolean flag reads as false here. The
// cart and soldout texts are taken over without a check against the allowed words.
ShelfShow ShelfShow::fromMap(const ojson::Map &m)
{
    const auto on = [&m](const char16_t *k) { return m.value(QString::fromUtf16(k)) .isBool() && m.value(QString::fromUtf16(k)).toBool(); };
    ShelfShow s;
    s.struck = on(u"struck");
    s.sales = on(u"sales");
    s.member = on(u"member");
    s.badge = on(u"badge");
    s.cart = ojson::textForm(m.value(u"cart"_qs));
    s.soldout = ojson::textForm(m.value(u"soldout"_qs));
    return s;
}

const ShelfShow &ShelfShow::legacy()
{
    // Built on the first call and shared from then on, so the returned reference stays valid.
    static const ShelfShow show = fromMap({{u"struck"_qs, false}, {u"sales"_qs, false}, {u"member"_qs, false},
                                           {u"cart"_qs, u"none"_qs}, {u"badge"_qs, true}, {u"soldout"_qs, u"hide"_qs}});
    return show;
}

ShelfShow resolveShelfShow(const ojson::Value &module)
{
    const ojson::Value showV = _asObject(module).value(u"show"_qs);
    if (!showV.isMap())
        return ShelfShow::legacy();
    const ojson::Map m = showV.toMap();
    // A value of another type, such as the number 1, counts as missing and takes the fallback.
    const auto flag = [&m](const char16_t *k, bool fallback) {
        const ojson::Value v = m.value(QString::fromUtf16(k));
        return v.isBool() ? v.toBool() : fallback;
    };
    ShelfShow s;
    s.struck = flag(u"struck", true);
    s.sales = flag(u"sales", true);
    s.member = flag(u"member", false);
    s.badge = flag(u"badge", true);
    const ojson::Value cart = m.value(u"cart"_qs);
    s.cart = cart.isString() && (cart.toString() == u"circle" || cart.toString() == u"text" || cart.toString() == u"none")
                 ? cart.toString()
                 : u"circle"_qs;
    const ojson::Value soldout = m.value(u"soldout"_qs);
    s.soldout = soldout.isString() && (soldout.toString() == u"dim" || soldout.toString() == u"hide") ? soldout.toString()
                                                                                                       : u"dim"_qs;
    return s;
}

GoodsCardModel goodsCardModel(const QJsonValue &rowV, const ShelfShow &show, double width,
                              const std::optional<GoodsTag> &tag)
{
    // A value that is not an object becomes an empty row here, so the card is built from missing
    // fields.
    const QJsonObject row = rowV.toObject();
    const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
    const std::optional<GoodsFlash> flash = readGoodsFlash(row, now);
    const std::optional<double> listPrice = _positive(row.value(QStringLiteral("price")));
    GoodsCardModel c;
    c.name = goodsText(row.value(QStringLiteral("name")));
    const QStringList images = goodsImages(row);
    c.image = images.isEmpty() ? QString() : images.first();
    c.price = flash ? std::optional<double>(flash->price) : listPrice;
    QStringList badges;
    // Blank badges are skipped, so the first one kept always has text to show.
    for (const QJsonValue &b : row.value(QStringLiteral("badges")).toArray())
        if (const QString t = goodsText(b); !t.isEmpty())
            badges.append(t);
    // A tag with only blank text is treated as no tag and does not hide the other badges.
    const bool tagCounts = tag && !text::trim(tag->text).isEmpty();
    if (tagCounts)
        c.tag = tag;
    if (flash) {
        // During a sale the list price is struck whatever show.struck says, and original_price is
        // not looked at. A sale at 80 on a list price of 100 strikes 100.
        if (listPrice && *listPrice > flash->price)
            c.struckPrice = listPrice;
    } else if (show.struck && c.price) {
        const std::optional<double> original = _positive(row.value(QStringLiteral("original_price")));
        if (original && *original > *c.price)
            c.struckPrice = original;
    }
    if (show.member && c.price) {
        // Compared with the price on the card, which is the sale price during a sale: a member
        // price of 85 is left out while the sale is at 80.
        const std::optional<double> member = _positive(row.value(QStringLiteral("member_price")));
        if (member && *member < *c.price)
            c.memberPriceText = fmtGoodsPrice(*member);
    }
    // A width that is not finite is replaced by 13.45 em.
    if (show.sales)
        c.metaLine = goodsMetaLine(row, std::isfinite(width) ? width : 13.45);
    // One badge at most, in this order: a tag clears it, then a running sale, then the row's first
    // badge if the switch allows.
    if (tagCounts)
        c.badge.clear();
    else if (flash)
        c.badge = QStringLiteral("限时");
    else if (show.badge && !badges.isEmpty())
        c.badge = badges.first();
    c.soldOut = isGoodsSoldOut(row);
    c.cart = show.cart;
    return c;
}

} // namespace storefront
