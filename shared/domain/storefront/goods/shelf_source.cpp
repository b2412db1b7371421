/*
 * Settles which goods a shelf shows. resolveShelfSource turns a module's settings, or else its
 * list of picked goods, into a ShelfSource, and matchGoods applies that source to a goods pool: it
 * keeps the goods on sale, selects by type, sorts, and cuts to the limit. When the pool has a
 * matching index, matchIndexed does this work for all types but flash. It has to select and order
 * exactly as the plain path does, so a change to one path belongs in both.
 */
#include "shared/domain/storefront/goods/shelf_source.h"
#include "shared/domain/storefront/goods/goods_index.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/readers/promo_time.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace storefront {

namespace shelf_source_impl {

const QStringList &kinds()
{
    static const QStringList k{u"manual"_qs, u"category"_qs, u"brand"_qs, u"group"_qs,
                               u"recommend"_qs, u"new"_qs, u"hot"_qs, u"flash"_qs};
    return k;
}

bool isSort(const ojson::Value &v)
{
    return v.isString() && (v.toString() == u"default" || v.toString() == u"sales" || v.toString() == u"new" ||
                            v.toString() == u"price_asc");
}

// A source of these types without ids has nothing to select, which resolveShelfSource and copyWith
// record as not ready.
bool needsIds(const QString &type)
{
    return type == u"manual" || type == u"category" || type == u"brand" || type == u"group";
}

bool sortableType(const QString &type)
{
    return type == u"category" || type == u"brand" || type == u"group" || type == u"recommend";
}

// Keeps the first of each id in the order given, since a manual shelf shows its goods in that
// order: [3, 5, 3, 0, 2.5] gives 3, 5. The bound stays under 2^53, so the cast to qint64 is exact.
QList<qint64> distinctIds(const ojson::Value &v)
{
    QList<qint64> out;
    QSet<qint64> seen;
    if (!v.isList())
        return out;
    for (const ojson::Value &e : v.toList()) {
        const ojson::Value n = shop::_num(e, {});
        if (!n.isNumber())
            continue;
        const double d = n.toDouble();
        if (d > 0 && std::floor(d) == d && d < 9.0e15 && !seen.contains(qint64(d))) {
            seen.insert(qint64(d));
            out.append(qint64(d));
        }
    }
    return out;
}

// Non-finite numbers are replaced before the clamp, because std::clamp passes NaN through and
// casting that to int is undefined. 0 gives 1 and 50 gives 20.
int roundedLimit(const ojson::Value &v)
{
    const double n = jsRoundReal(shop::_numOr(v, 6));
    return int(std::clamp(std::isfinite(n) ? n : 1.0, 1.0, 20.0));
}

QString idsText(const QList<qint64> &ids)
{
    QStringList parts;
    for (const qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(u',');
}

// When an id occurs twice the later row replaces the earlier one; rows without a valid id are left
// out.
QHash<qint64, QJsonObject> indexById(const QList<QJsonObject> &rows)
{
    QHash<qint64, QJsonObject> out;
    for (const QJsonObject &r : rows)
        if (const std::optional<qint64> id = toGoodsId(r.value(QStringLiteral("id"))))
            out.insert(*id, r);
    return out;
}

} // namespace shelf_source_impl

// A manual shelf has ids but no single target. Matching takes a missing target as no goods, not as
// all goods.
std::optional<qint64> ShelfSource::targetId() const
{
    if ((type == u"category" || type == u"brand" || type == u"group") && !ids.isEmpty())
        return ids.first();
    return std::nullopt;
}

bool ShelfSource::sortable() const
{
    return shelf_source_impl::sortableType(type);
}

// legacy and ready are not written, because resolveShelfSource works them out again from what it
// reads.
ojson::Map ShelfSource::toJson() const
{
    ojson::List l;
    for (const qint64 id : ids)
        l.append(id);
    return {{u"type"_qs, type}, {u"ids"_qs, l}, {u"include_children"_qs, includeChildren}, {u"limit"_qs, limit},
            {u"sort"_qs, sort}};
}

// Ids are compared in order, so 3,5 and 5,3 are different sources. qHash must not take in a field
// that is left out here, or equal sources could get different hashes.
bool ShelfSource::operator==(const ShelfSource &o) const
{
    return type == o.type && shelf_source_impl::idsText(ids) == shelf_source_impl::idsText(o.ids) &&
           includeChildren == o.includeChildren && limit == o.limit && legacy == o.legacy && ready == o.ready &&
           sort == o.sort;
}

size_t qHash(const ShelfSource &s, size_t seed)
{
    return qHashMulti(seed, s.type, shelf_source_impl::idsText(s.ids), s.includeChildren, s.limit, s.legacy, s.ready,
                      s.sort);
}

QString ShelfSource::toString() const
{
    const auto b = [](bool v) { return v ? u"true"_qs : u"false"_qs; };
    return u"ShelfSource("_qs + type + u", ["_qs + shelf_source_impl::idsText(ids).replace(u',', u", "_qs) +
           u"], children: "_qs + b(includeChildren) + u", limit: "_qs + QString::number(limit) + u", legacy: "_qs +
           b(legacy) + u", ready: "_qs + b(ready) + u", sort: "_qs + sort + u')';
}

// limit and sort are replaced on every call, the rest only when given. ready depends on the type
// and ids, so it is worked out after both are set. Values are taken as they come, without the
// clamping that resolveShelfSource does.
ShelfSource ShelfSource::copyWith(int newLimit, const QString &newSort, std::optional<QList<qint64>> newIds,
                                  std::optional<bool> children, std::optional<QString> newType) const
{
    ShelfSource s = *this;
    if (newType)
        s.type = *newType;
    if (newIds)
        s.ids = *newIds;
    if (children)
        s.includeChildren = *children;
    s.limit = newLimit;
    s.sort = newSort;
    s.legacy = false;
    s.ready = !(shelf_source_impl::needsIds(s.type) && s.ids.isEmpty());
    return s;
}

// A source map decides alone; list is read only when there is none. An unknown type in the map
// becomes "hot", which needs no ids and so is ready at once.
ShelfSource resolveShelfSource(const ojson::Value &module, const ojson::Value &list)
{
    using namespace shelf_source_impl;
    const ojson::Map settings = _asObject(module);
    const ojson::Value sourceV = settings.value(u"source"_qs);
    ShelfSource s;
    if (sourceV.isMap()) {
        const ojson::Map m = sourceV.toMap();
        const ojson::Value t = m.value(u"type"_qs);
        s.type = t.isString() && kinds().contains(t.toString()) ? t.toString() : u"hot"_qs;
        const QList<qint64> all = distinctIds(m.value(u"ids"_qs));
        // A manual shelf keeps all its ids and the targeted types only the first. For the other
        // types stored ids are ignored.
        if (s.type == u"manual")
            s.ids = all;
        else if (s.type == u"category" || s.type == u"brand" || s.type == u"group")
            s.ids = all.mid(0, 1);
        s.ready = !(needsIds(s.type) && s.ids.isEmpty());
        const ojson::Value children = m.value(u"include_children"_qs);
        // Children are left out only on an explicit false; a missing value or one of another type
        // counts as yes.
        s.includeChildren = !(children.isBool() && !children.toBool());
        // The limit of a manual shelf follows its picks within 1 to 20, whatever limit is stored:
        // no ids give 1, 25 ids give 20.
        s.limit = s.type == u"manual" ? int(std::clamp<qsizetype>(s.ids.size(), 1, 20)) : roundedLimit(m.value(u"limit"_qs));
        const ojson::Value sort = m.value(u"sort"_qs);
        s.sort = sortableType(s.type) && isSort(sort) ? sort.toString() : u"default"_qs;
        s.legacy = false;
        return s;
    }
    // Without a source map the shelf is a manual one over the ids found in list, and its limit may
    // reach 50 instead of 20.
    ojson::List picked;
    if (list.isList())
        for (const ojson::Value &e : list.toList())
            picked.append(e.isMap() ? e.toMap().value(u"id"_qs) : ojson::Value());
    s.type = u"manual"_qs;
    s.ids = distinctIds(picked);
    s.includeChildren = true;
    s.limit = int(std::clamp<qsizetype>(s.ids.size(), 1, 50));
    s.legacy = true;
    s.ready = !s.ids.isEmpty();
    s.sort = u"default"_qs;
    return s;
}

// Reports the stored sort without regard to the type: a "hot" source with sort "new" gives "new"
// here, where resolveShelfSource gives "default".
QString readShelfSort(const ojson::Value &module)
{
    const ojson::Value source = _asObject(module).value(u"source"_qs);
    const ojson::Value sort = source.isMap() ? source.toMap().value(u"sort"_qs) : ojson::Value();
    return shelf_source_impl::isSort(sort) ? sort.toString() : u"default"_qs;
}

// Gives milliseconds since 1970, with 0 standing for no readable time, so callers test for 0
// before they use the result.
qint64 _timeOf(const QJsonValue &v)
{
    const auto fromNumber = [](double n) -> qint64 {
        if (!std::isfinite(n))
            return 0;
        // Numbers below 1e11 are taken as seconds: 1700000000 becomes 1700000000000, while that
        // longer value passes unchanged. The range check after it keeps the cast to qint64
        // defined.
        if (n < 1e11)
            n *= 1000;
        return std::fabs(n) < 9.2e18 ? qint64(std::trunc(n)) : 0;
    };
    if (v.isDouble())
        return fromNumber(v.toDouble());
    const QString t = goodsText(v);
    if (t.isEmpty())
        return 0;
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    if (digits.match(t).hasMatch())
        return fromNumber(t.toDouble());
    // The first blank becomes a T, so "2026-03-01 10:00:00" is parsed in the ISO form
    // "2026-03-01T10:00:00".
    QString iso = t;
    if (const qsizetype blank = iso.indexOf(u' '); blank >= 0)
        iso[blank] = u'T';
    return _dateParseMs(QJsonValue(iso)).value_or(0);
}

// Any other sort, "default" included, hands the rows back in their own order. Keys are worked out
// once per row and not in each comparison. The entries point into rows, which must therefore stay
// unchanged until the result is built. The stable sort leaves ties in their incoming order.
QList<QJsonObject> sortGoodsLocal(const QList<QJsonObject> &rows, const QString &sort)
{
    if (sort != u"sales" && sort != u"price_asc" && sort != u"price_desc" && sort != u"new")
        return rows;
    struct Keyed {
        std::optional<double> key;
        const QJsonObject *row;
    };
    QList<Keyed> keyed;
    keyed.reserve(rows.size());
    for (const QJsonObject &r : rows) {
        std::optional<double> key;
        if (sort == u"sales") {
            key = goodsNum(r.value(QStringLiteral("sales_count")), 0);
        } else if (sort == u"new") {
            const qint64 t = _timeOf(r.value(QStringLiteral("created_at")));
            // Without a date the id stands in. An id such as 120 is far below a present-day time
            // in milliseconds, so undated goods follow the dated ones, highest id first.
            key = t != 0 ? double(t) : goodsNum(r.value(QStringLiteral("id")), 0);
        } else {
            key = _positive(r.value(QStringLiteral("price")));
        }
        keyed.append({key, &r});
    }
    const bool ascending = sort == u"price_asc";
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const Keyed &a, const Keyed &b) {
        // Rows without a key go last in both directions. Two such rows compare as equal, which
        // keeps the ordering consistent as std::stable_sort requires.
        if (!a.key || !b.key)
            return a.key.has_value() && !b.key.has_value();
        return ascending ? *a.key < *b.key : *a.key > *b.key;
    });
    QList<QJsonObject> out;
    out.reserve(keyed.size());
    for (const Keyed &k : keyed)
        out.append(*k.row);
    return out;
}

// When flashIds is given, that list alone sets members and order, cut down to rows present and to
// one entry per id, so an empty list gives no goods. Without it, rows holding a flash object are
// taken, the soonest to end first.
QList<qint64> _flashOrder(const QList<QJsonObject> &rows, const std::optional<QList<qint64>> &flashIds)
{
    QList<qint64> out;
    if (flashIds) {
        QSet<qint64> present;
        for (const QJsonObject &r : rows)
            if (const std::optional<qint64> id = toGoodsId(r.value(QStringLiteral("id"))))
                present.insert(*id);
        QSet<qint64> taken;
        for (const qint64 id : *flashIds)
            if (present.contains(id) && !taken.contains(id)) {
                taken.insert(id);
                out.append(id);
            }
        return out;
    }
    struct Entry {
        double end;
        qint64 id;
    };
    QList<Entry> entries;
    for (const QJsonObject &r : rows) {
        const QJsonValue flash = r.value(QStringLiteral("flash"));
        const std::optional<qint64> id = toGoodsId(r.value(QStringLiteral("id")));
        if (!flash.isObject() || !id)
            continue;
        const std::optional<qint64> end = _dateParseMs(flash.toObject().value(QStringLiteral("end_at")));
        // A missing, unreadable or zero end counts as infinitely late, which puts the row after
        // those with a known end.
        entries.append({end && *end != 0 ? double(*end) : std::numeric_limits<double>::infinity(), *id});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.end < b.end; });
    for (const Entry &e : entries)
        out.append(e.id);
    return out;
}

// Goes one level down: children of children are not included. A category without a valid parent id
// cannot match, as an empty optional is unequal to any id.
QSet<qint64> categoryScope(qint64 id, const QList<QJsonObject> &categories, bool includeChildren)
{
    QSet<qint64> out{id};
    if (includeChildren)
        for (const QJsonObject &c : categories)
            if (toGoodsId(c.value(QStringLiteral("parent_id"))) == id)
                if (const std::optional<qint64> child = toGoodsId(c.value(QStringLiteral("id"))))
                    out.insert(*child);
    return out;
}

// Returns the first row with the id, whereas indexById keeps the last one when an id is repeated.
std::optional<QJsonObject> _rowById(const QList<QJsonObject> &rows, qint64 id)
{
    for (const QJsonObject &r : rows)
        if (toGoodsId(r.value(QStringLiteral("id"))) == id)
            return r;
    return std::nullopt;
}

namespace shelf_source_impl {

// `matchGoods` over the pool's index: the same selection, the same stable order by the same keys.
GoodsMatch matchIndexed(const ShelfSource &source, const GoodsPool &pool, const GoodsIndex &ix)
{
    // Selection and sorting work on row positions, which serve for both pool.goods and ix.rows;
    // the goods themselves are fetched only when rowsAt builds the result.
    GoodsMatch out;
    // As `QList::mid(0, limit)`: a negative limit keeps every row.
    const auto rowsAt = [&pool](const QList<int> &at, qsizetype limit) {
        if (limit < 0)
            limit = at.size();
        QList<QJsonObject> rows;
        rows.reserve(qMin(at.size(), qMax<qsizetype>(0, limit)));
        for (qsizetype i = 0; i < at.size() && i < limit; ++i)
            rows.append(pool.goods.at(at.at(i)));
        return rows;
    };
    if (source.type == u"manual") {
        // The order of the picks is the order shown: neither a sort nor the limit is applied, and
        // ids not on sale are passed over.
        QList<int> at;
        for (const qint64 id : source.ids)
            if (const auto it = ix.onSaleById.constFind(id); it != ix.onSaleById.constEnd())
                at.append(*it);
        out.goods = rowsAt(at, at.size());
        out.total = int(out.goods.size());
        return out;
    }
    QList<int> kept;
    const std::optional<qint64> target = source.targetId();
    if (source.type == u"category") {
        if (target) {
            QSet<qint64> scope{*target};
            if (source.includeChildren)
                for (const qint64 child : ix.childrenOf.value(*target))
                    scope.insert(child);
            for (const int i : ix.onSale)
                if (const std::optional<qint64> c = ix.rows.at(i).category; c && scope.contains(*c))
                    kept.append(i);
        }
    } else if (source.type == u"brand") {
        if (target)
            for (const int i : ix.onSale)
                if (ix.rows.at(i).brand == *target)
                    kept.append(i);
    } else if (source.type == u"group") {
        if (target)
            for (const int i : ix.onSale)
                if (ix.rows.at(i).groups.contains(*target))
                    kept.append(i);
    } else if (source.type == u"recommend") {
        for (const int i : ix.onSale)
            if (ix.rows.at(i).recommended)
                kept.append(i);
    } else {
        // "new" and "hot" end up here: they take all goods on sale and differ only in the sort
        // chosen next.
        kept = ix.onSale;
    }
    const QString sort = source.type == u"new" ? u"new"_qs : source.type == u"hot" ? u"sales"_qs : source.sort;
    if (sort == u"sales" || sort == u"new" || sort == u"price_asc" || sort == u"price_desc") {
        const auto keyOf = [&ix, &sort](int i) -> std::optional<double> {
            const GoodsIndex::Row &r = ix.rows.at(i);
            return sort == u"sales" ? std::optional<double>(r.sales) : sort == u"new" ? std::optional<double>(r.newKey) : r.price;
        };
        const bool ascending = sort == u"price_asc";
        // Must order as sortGoodsLocal does, with rows lacking a price last and ties left in the
        // order of ix.onSale.
        std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
            const std::optional<double> ka = keyOf(a), kb = keyOf(b);
            if (!ka || !kb)
                return ka.has_value() && !kb.has_value();
            return ascending ? *ka < *kb : *ka > *kb;
        });
    }
    // total is counted before the cut: 30 matches under a limit of 8 give 8 goods and a total of
    // 30.
    out.total = int(kept.size());
    out.goods = rowsAt(kept, source.limit);
    return out;
}

} // namespace shelf_source_impl

// Flash shelves take the plain path even when there is an index, because matchIndexed has no
// branch for them and would keep everything on sale.
GoodsMatch matchGoods(const ShelfSource &source, const GoodsPool &pool)
{
    using namespace shelf_source_impl;
    if (const GoodsIndex *ix = indexOf(pool); ix && source.type != u"flash")
        return matchIndexed(source, pool, *ix);
    QList<QJsonObject> onSale;
    // Goods off sale are dropped before anything is selected, so they count neither in the goods
    // nor in the total.
    for (const QJsonObject &r : pool.goods)
        if (goodsOnSale(r))
            onSale.append(r);
    GoodsMatch out;
    if (source.type == u"manual") {
        const QHash<qint64, QJsonObject> byId = indexById(onSale);
        for (const qint64 id : source.ids)
            if (const auto it = byId.constFind(id); it != byId.constEnd())
                out.goods.append(*it);
        out.total = int(out.goods.size());
        return out;
    }
    if (source.type == u"flash") {
        const QHash<qint64, QJsonObject> byId = indexById(onSale);
        // _flashOrder supplies the order and the map the rows. The total is taken before the cut
        // to the limit, as for the sorted types below.
        for (const qint64 id : _flashOrder(onSale, pool.flashIds))
            if (const auto it = byId.constFind(id); it != byId.constEnd())
                out.goods.append(*it);
        out.total = int(out.goods.size());
        out.goods = out.goods.mid(0, source.limit);
        return out;
    }
    QList<QJsonObject> kept;
    const std::optional<qint64> target = source.targetId();
    if (source.type == u"category") {
        if (target) {
            const QSet<qint64> scope = categoryScope(*target, pool.categories, source.includeChildren);
            for (const QJsonObject &r : onSale)
                if (const std::optional<qint64> c = toGoodsId(r.value(QStringLiteral("category_id"))); c && scope.contains(*c))
                    kept.append(r);
        }
    } else if (source.type == u"brand") {
        if (target)
            for (const QJsonObject &r : onSale)
                if (toGoodsId(r.value(QStringLiteral("brand_id"))) == *target)
                    kept.append(r);
    } else if (source.type == u"group") {
        if (target)
            for (const QJsonObject &r : onSale)
                if (goodsGroupIds(r).contains(*target))
                    kept.append(r);
    } else if (source.type == u"recommend") {
        for (const QJsonObject &r : onSale)
            if (goodsNum(r.value(QStringLiteral("is_recommended"))) == 1.0)
                kept.append(r);
    } else {
        kept = onSale;
    }
    // The type fixes the sort for "new" and "hot". The others use the source's own, which
    // resolveShelfSource leaves at "default" unless the type is sortable.
    const QString sort = source.type == u"new" ? u"new"_qs : source.type == u"hot" ? u"sales"_qs : source.sort;
    kept = sortGoodsLocal(kept, sort);
    out.total = int(kept.size());
    out.goods = kept.mid(0, source.limit);
    return out;
}

} // namespace storefront
