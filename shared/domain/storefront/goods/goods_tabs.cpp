/*
 * Turns the stored settings of the goods-tabs and goods-search modules into views with defaults
 * and limits applied, and picks the goods behind a tab. resolveGoodsTabsView first settles through
 * readAutoTabs whether tabs come from the categories or from the merchant's list, and both routes
 * build them with _tabModel. matchTabGoods then takes one of those tabs with a goods pool,
 * answering the "all" tab itself and handing the others to matchGoods as a one-id shelf source.
 */
#include "shared/domain/storefront/goods/goods_tabs.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/goods/goods_index.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/modules/magic_cube.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace storefront {

namespace goods_tabs_impl {

// Only a real boolean false switches an option off; null, 0 and an empty text all count as on.
bool notFalse(const ojson::Value &v)
{
    return !(v.isBool() && !v.toBool());
}

} // namespace goods_tabs_impl

// An explicit "autoTabs" decides alone. Without it, one map in "tabs" is enough to mean
// hand-picked tabs, while an empty list or one without maps stays automatic.
bool readAutoTabs(const ojson::Value &module)
{
    const ojson::Map settings = _asObject(module);
    if (settings.contains(u"autoTabs"_qs))
        return goods_tabs_impl::notFalse(settings.value(u"autoTabs"_qs));
    const ojson::Value tabs = settings.value(u"tabs"_qs);
    if (!tabs.isList())
        return true;
    for (const ojson::Value &e : tabs.toList())
        if (e.isMap())
            return false;
    return true;
}

// The "all" tab ignores id and name. Other keys join type and id, as in "category-12", or end in
// "null" without an id, in which case the tab has no link either. A type other than category or
// group is linked as a brand.
GoodsTab _tabModel(const QString &type, std::optional<qint64> id, const QString &name)
{
    if (type == u"all")
        return {u"all"_qs, u"全部"_qs, u"all"_qs, std::nullopt, allGoodsLink()};
    GoodsTab t;
    t.key = type + u'-' + (id ? QString::number(*id) : u"null"_qs);
    t.name = name;
    t.type = type;
    t.id = id;
    const QString kind = type == u"category" ? u"goods_category"_qs : type == u"group" ? u"goods_group"_qs : u"goods_brand"_qs;
    t.link = id ? buildGoodsLink(kind, *id) : std::nullopt;
    return t;
}

QList<GoodsTab> autoGoodsTabs(const QList<QJsonObject> &categories)
{
    QJsonArray list;
    for (const QJsonObject &c : categories)
        list.append(c);
    QList<GoodsTab> out;
    for (const QJsonObject &c : topGoodsCategories(list)) {
        const std::optional<qint64> count = _countOf(c);
        // An unknown count keeps the category; only a known count of 0 or less hides it. Hidden
        // ones are skipped before the cap of 8, so they use up no place.
        if (count && *count <= 0)
            continue;
        out.append(_tabModel(u"category"_qs, toGoodsId(c.value(QStringLiteral("id"))), goodsText(c.value(QStringLiteral("name")))));
        if (out.size() == 8)
            break;
    }
    return out;
}

GoodsTabsView resolveGoodsTabsView(const ojson::Value &module, const std::optional<QList<QJsonObject>> &categories)
{
    const ojson::Map settings = _asObject(module);
    GoodsTabsView v;
    v.autoTabs = readAutoTabs(settings);
    v.showAll = goods_tabs_impl::notFalse(settings.value(u"showAll"_qs));
    if (!v.autoTabs) {
        QList<ojson::Map> picked;
        const ojson::Value tabs = settings.value(u"tabs"_qs);
        if (tabs.isList())
            for (const ojson::Value &e : tabs.toList())
                if (e.isMap())
                    picked.append(e.toMap());
        // Here the cut to 8 comes before validation, unlike in autoGoodsTabs: of ten picked maps
        // with a bad one in second place, seven tabs remain.
        for (const ojson::Map &m : picked.mid(0, 8)) {
            const QString type = ojson::textForm(m.value(u"type"_qs));
            const std::optional<qint64> id = toGoodsId(ojson::toQt(m.value(u"id"_qs)));
            const QString name = toText(m.value(u"name"_qs));
            if ((type == u"category" || type == u"group" || type == u"brand") && id && !name.isEmpty())
                v.tabs.append(_tabModel(type, id, name));
        }
    } else if (categories) {
        v.tabs = autoGoodsTabs(*categories);
    }
    // Added after the cap, so a view can hold nine tabs. While categories are not loaded, an
    // automatic view has just this tab, or none.
    if (v.showAll)
        v.tabs.prepend(_tabModel(u"all"_qs));
    const ojson::Value layout = settings.value(u"layout"_qs);
    v.layout = layout.isString() && layout.toString() == u"list" ? u"list"_qs : u"two"_qs;
    const double limit = jsRoundReal(shop::_numOr(settings.value(u"limit"_qs), 8));
    // A non-finite limit is replaced before the clamp, since NaN would pass through it and its
    // cast to int is undefined. 7.4 gives 7, 0 gives 1 and 50 gives 20.
    v.limit = int(std::clamp(std::isfinite(limit) ? limit : 8.0, 1.0, 20.0));
    v.sticky = goods_tabs_impl::notFalse(settings.value(u"sticky"_qs));
    const ojson::Value show = settings.value(u"show"_qs);
    v.show = resolveShelfShow(ojson::Map{{u"show"_qs, show.isMap() ? show : ojson::Value(ojson::Map())}});
    v.header = resolveModuleHeader(settings, u"goods-tabs"_qs);
    v.spacing = resolveModuleSpacing(settings);
    return v;
}

GoodsMatch matchTabGoods(const GoodsTab &tab, int n, const GoodsPool &pool)
{
    if (tab.type == u"all") {
        GoodsMatch out;
        // The index holds positions into pool.goods, which saves the scan below. Either way total
        // counts all goods on sale while goods holds at most n: 30 on sale with n = 8 gives total
        // 30 and eight rows.
        if (const GoodsIndex *ix = indexOf(pool)) {
            out.total = int(ix->onSale.size());
            for (qsizetype i = 0; i < ix->onSale.size() && i < n; ++i)
                out.goods.append(pool.goods.at(ix->onSale.at(i)));
            return out;
        }
        for (const QJsonObject &r : pool.goods)
            if (goodsOnSale(r))
                out.goods.append(r);
        out.total = int(out.goods.size());
        // A negative length would make mid return the whole rest of the list, so n is raised to 0
        // first.
        out.goods = out.goods.mid(0, qMax(0, n));
        return out;
    }
    ShelfSource s;
    s.type = tab.type;
    s.ids = tab.id ? QList<qint64>{*tab.id} : QList<qint64>{};
    s.includeChildren = true;
    s.limit = n;
    s.legacy = false;
    s.ready = tab.id.has_value();
    s.sort = u"default"_qs;
    return matchGoods(s, pool);
}

QStringList readHotwords(const ojson::Value &v)
{
    QStringList out;
    if (!v.isList())
        return out;
    for (const ojson::Value &e : v.toList()) {
        if (out.size() == 8)
            break;
        ojson::Value w = e;
        if (e.isMap()) {
            const ojson::Map m = e.toMap();
            w = !toText(m.value(u"text"_qs)).isEmpty() ? m.value(u"text"_qs) : m.value(u"word"_qs);
        }
        // Words are cut before the duplicate check, so two that agree in their first six code
        // points become one entry. Empty and repeated words do not count towards the cap of 8.
        const QString word = text::leftCodePoints(toText(w), 6);
        if (!word.isEmpty() && !out.contains(word))
            out.append(word);
    }
    return out;
}

GoodsSearchView resolveGoodsSearchView(const ojson::Value &module)
{
    const ojson::Map settings = _asObject(module);
    GoodsSearchView v;
    const ojson::Value style = settings.value(u"style"_qs);
    // An unknown style leaves the view's default in place, as empty placeholder and button texts
    // do below. Hot words are read only for the "hotwords" style.
    if (style.isString() && (style.toString() == u"outline" || style.toString() == u"hotwords"))
        v.style = style.toString();
    if (const QString p = toText(settings.value(u"placeholder"_qs)); !p.isEmpty())
        v.placeholder = p;
    if (const QString b = toText(settings.value(u"buttonText"_qs)); !b.isEmpty())
        v.buttonText = b;
    if (v.style == u"hotwords")
        v.hotwords = readHotwords(settings.value(u"hotwords"_qs));
    v.spacing = resolveModuleSpacing(settings);
    return v;
}

} // namespace storefront
