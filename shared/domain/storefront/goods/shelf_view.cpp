/*
 * Turns a shelf module's stored settings and hand-made goods list into the view model that its
 * card and classic layouts draw from. resolveShelfView builds that model, with
 * resolveCommodityView reading the older fields and shelfAutoLink supplying a link when the
 * merchant set none. shelfRowsOf then matches the model's source against the catalogue pool, and
 * shelfCardItems or shelfClassicItems joins rows to the merchant's tags or entries by goods id.
 * Nothing is kept between calls.
 */
#include "shared/domain/storefront/goods/shelf_view.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/time/clock.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QDateTime>

namespace storefront {

namespace shelf_view_impl {

const QString kKind = QStringLiteral("commerce-commodity");

ojson::Map queryOf(const ojson::Value &v)
{
    return v.isMap() ? v.toMap() : ojson::Map();
}

} // namespace shelf_view_impl

ShelfCard shelfCardOf(const QString &layout)
{
    if (layout == u"big")
        return {18.5, u"big"_qs};
    if (layout == u"two")
        return {13.45, u"card"_qs};
    if (layout == u"three")
        return {0.0, u"mini"_qs};
    if (layout == u"list")
        return {19.5, u"row"_qs};
    return {0.0, u"rail"_qs};
}

// A stored "scroll" gives (false, "scroll"), while a missing, non-text or unknown layout gives
// (true, "scroll"), so the name alone does not tell the two apart.
std::pair<bool, QString> resolveShelfLayout(const ojson::Value &module)
{
    const ojson::Value l = _asObject(module).value(u"layout"_qs);
    if (l.isString()) {
        const QString s = l.toString();
        if (s == u"big" || s == u"two" || s == u"three" || s == u"list" || s == u"scroll")
            return {false, s};
    }
    return {true, u"scroll"_qs};
}

CommodityView resolveCommodityView(const ojson::Value &module, const ojson::Value &list)
{
    using shelf_view_impl::kKind;
    const ojson::Map settings = _asObject(module);
    CommodityView v;
    if (list.isList()) {
        qint64 i = 0;
        for (const ojson::Value &e : list.toList()) {
            CommodityGoods g;
            // The index counts every list element, kept or not: if the second of three entries has
            // no thumb, the third still has index 2.
            g.index = i++;
            if (e.isMap()) {
                const ojson::Map m = e.toMap();
                g.id = m.value(u"id"_qs);
                g.name = toText(m.value(u"name"_qs));
                const ojson::Value thumb = m.value(u"thumb"_qs);
                // A factory image counts as no thumb, so an entry that still carries one is
                // dropped by the check below.
                g.thumb = isFactoryImage(ojson::Value(imageUrlOf(thumb))) ? QString() : imageUrlOf(thumb);
                g.price = m.value(u"price"_qs);
                g.tag = toText(m.value(u"tag"_qs));
                g.raw = m;
            }
            if (!g.name.isEmpty() && !g.thumb.isEmpty())
                v.goods.append(g);
        }
    }
    v.title = basicText(settings, kKind, u"title"_qs);
    if (v.title.isEmpty())
        v.title = basicText(settings, kKind, u"cnTitle"_qs);
    v.enTitle = basicText(settings, kKind, u"enTitle"_qs);
    // A stored linkText wins even when it is empty; shopLinkText is used only when it holds some
    // text.
    if (settings.contains(u"linkText"_qs))
        v.linkText = toText(settings.value(u"linkText"_qs));
    else if (const QString shop = toText(settings.value(u"shopLinkText"_qs)); !shop.isEmpty())
        v.linkText = shop;
    else
        v.linkText = u"进入商城"_qs;
    v.titleColor = basicColor(settings, kKind, u"titleColor"_qs);
    v.linkTextColor = basicColor(settings, kKind, u"linkTextColor"_qs);
    v.itemBackground = basicColor(settings, kKind, u"itemBackground"_qs);
    v.tagBgColor = basicColor(settings, kKind, u"tagBgColor"_qs);
    v.tagTextColor = basicColor(settings, kKind, u"tagTextColor"_qs);
    v.background = basicColor(settings, kKind, u"background"_qs);
    v.margin.top = _numOr(settings.value(u"vMarginTop"_qs), 24);
    v.margin.bottom = _numOr(settings.value(u"vMarginBottom"_qs), 24);
    v.margin.side = 0;
    return v;
}

std::optional<GoodsLinkTarget> shelfAutoLink(const ShelfSource &source)
{
    if (source.type == u"flash")
        return flashGoodsLink();
    if (const std::optional<qint64> id = source.targetId()) {
        const QString kind = source.type == u"category" ? u"goods_category"_qs
                             : source.type == u"brand"  ? u"goods_brand"_qs
                                                        : u"goods_group"_qs;
        return buildGoodsLink(kind, *id);
    }
    return std::nullopt;
}

ShelfView resolveShelfView(const ojson::Value &module, const ojson::Value &list)
{
    const ojson::Map settings = _asObject(module);
    const CommodityView commodity = resolveCommodityView(settings, list);
    ShelfView v;
    // The source is resolved before the header because the automatic link is built from it.
    v.source = resolveShelfSource(settings, list);
    std::tie(v.classic, v.layout) = resolveShelfLayout(settings);
    v.show = resolveShelfShow(settings);
    const bool ownLink = !toText(settings.value(u"link"_qs)).isEmpty();
    HeaderAction action;
    // The merchant's own link wins over the automatic one, and only it uses the configured
    // linkText. With neither, the action keeps its default values.
    if (ownLink) {
        action.text = commodity.linkText;
        action.linkType = toText(settings.value(u"linkType"_qs));
        action.link = toText(settings.value(u"link"_qs));
        action.query = shelf_view_impl::queryOf(settings.value(u"query"_qs));
    } else if (const std::optional<GoodsLinkTarget> target = shelfAutoLink(v.source)) {
        action.text = u"全部"_qs;
        action.linkType = target->linkType;
        action.link = target->link;
        action.query = ojson::fromQt(target->query).toMap();
    }
    v.header.show = true;
    v.header.eyebrow = commodity.enTitle;
    v.header.title = commodity.title;
    v.header.align = u"left"_qs;
    v.header.size = u"M"_qs;
    v.header.index = false;
    v.header.action = action;
    if (list.isList())
        for (const ojson::Value &e : list.toList()) {
            if (!e.isMap())
                continue;
            const ojson::Map m = e.toMap();
            const std::optional<qint64> id = toGoodsId(ojson::toQt(m.value(u"id"_qs)));
            const QString tag = toText(m.value(u"tag"_qs));
            // The first entry with a readable id and a tag wins for that id. Tags come from the
            // raw list, not commodity.goods, so an entry without name or thumb still contributes
            // its tag.
            if (!id || tag.isEmpty() || v.tags.contains(*id))
                continue;
            const QString bg = getColorValue(m.value(u"tagBgColor"_qs));
            const QString ink = getColorValue(m.value(u"tagTextColor"_qs));
            v.tags.insert(*id, GoodsTag{tag, bg.isEmpty() ? commodity.tagBgColor : bg, ink.isEmpty() ? commodity.tagTextColor : ink});
        }
    // A source that is not ready makes the shelf empty, unless the merchant gave it a link of its
    // own.
    v.empty = v.source.ready ? false : !ownLink;
    v.card = shelfCardOf(v.layout);
    // The commodity margins are halved here, so the default of 24 becomes 12.
    v.margin = {commodity.margin.top / 2, commodity.margin.bottom / 2, 0};
    v.legacy = v.source.legacy;
    v.legacyGoods = commodity.goods;
    v.titleColor = commodity.titleColor;
    v.linkTextColor = commodity.linkTextColor;
    v.itemBackground = commodity.itemBackground;
    v.tagBgColor = commodity.tagBgColor;
    v.tagTextColor = commodity.tagTextColor;
    v.background = commodity.background;
    return v;
}

// Keeps the order of rows and drops those whose id cannot be read; a row with no tag under its id
// gets nullopt.
QList<ShelfCardItem> shelfCardItems(const ShelfView &view, const QList<QJsonObject> &rows)
{
    QList<ShelfCardItem> out;
    for (const QJsonObject &row : rows) {
        const std::optional<qint64> id = toGoodsId(row.value(QStringLiteral("id")));
        if (!id)
            continue;
        const auto it = view.tags.constFind(*id);
        out.append({row, it == view.tags.constEnd() ? std::nullopt : std::optional<GoodsTag>(*it)});
    }
    return out;
}

QList<ShelfClassicItem> shelfClassicItems(const ShelfView &view, const QList<QJsonObject> &rows)
{
    // Only entries with both a name and a thumb are here, as resolveCommodityView dropped the
    // rest. The first entry for an id wins.
    QHash<qint64, CommodityGoods> handMade;
    for (const CommodityGoods &g : view.legacyGoods)
        if (const std::optional<qint64> id = toGoodsId(ojson::toQt(g.id)); id && !handMade.contains(*id))
            handMade.insert(*id, g);
    const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
    QList<ShelfClassicItem> out;
    for (const QJsonObject &row : rows) {
        const std::optional<qint64> id = toGoodsId(row.value(QStringLiteral("id")));
        if (!id)
            continue;
        const auto entry = handMade.constFind(*id);
        const bool has = entry != handMade.constEnd();
        ShelfClassicItem item;
        const QStringList images = goodsImages(row);
        // The catalogue's picture comes first and the merchant's thumb only fills in; the name, by
        // contrast, comes from the row alone.
        item.image = !images.isEmpty() ? images.first() : has ? entry->thumb : QString();
        const std::optional<GoodsFlash> flash = readGoodsFlash(row, now);
        item.price = flash ? QJsonValue(flash->price) : row.value(QStringLiteral("price"));
        item.name = goodsText(row.value(QStringLiteral("name")));
        // The merchant's tag outranks the flash label, which needs a flash that readGoodsFlash
        // finds at now.
        item.tag = has && !entry->tag.isEmpty() ? entry->tag : flash ? u"限时"_qs : QString();
        // An entry with its own linkType or link is passed on whole. Otherwise the link is a deep
        // copy of the entry, or an empty map, with id set to the row's numeric id.
        if (has && (!toText(entry->raw.value(u"linkType"_qs)).isEmpty() || !toText(entry->raw.value(u"link"_qs)).isEmpty())) {
            item.link = entry->raw;
        } else {
            ojson::Map link = has ? ojson::deepCopy(entry->raw).toMap() : ojson::Map();
            link.insert(u"id"_qs, *id);
            item.link = link;
        }
        if (!item.name.isEmpty() && !item.image.isEmpty())
            out.append(item);
    }
    return out;
}

QList<QJsonObject> shelfRowsOf(const ShelfView &view, const GoodsPool &pool)
{
    QList<QJsonObject> out;
    if (!view.source.ready)
        return out;
    // Sold-out rows are dropped after matching and nothing is matched in their place, so a hiding
    // shelf can show fewer goods than matchGoods returned.
    for (const QJsonObject &row : matchGoods(view.source, pool).goods) {
        if (view.show.soldout == u"hide" && isGoodsSoldOut(row))
            continue;
        out.append(buyerGoodsOf(row, pool.groups));
    }
    return out;
}

} // namespace storefront
