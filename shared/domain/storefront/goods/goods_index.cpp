/*
 * Builds the side index of a goods pool and decides whether an index still belongs to the pool it
 * is attached to. indexedPool reads each goods row once, fills the lookups and counts, and
 * attaches the result; indexOf hands it out only while matches finds the pool's four lists sharing
 * their data with the index's copies.
 */
#include "shared/domain/storefront/goods/goods_index.h"

#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/goods/shelf_source.h"

#include <QSet>

#include <utility>

namespace storefront {

namespace {

// Both lists hold the same data: the same shared block, or both empty.
bool sameListData(const QList<QJsonObject> &a, const QList<QJsonObject> &b)
{
    // Compares addresses, not contents, so the check costs the same for a list of any length. An
    // equal list in another block does not match and only costs a rebuild or a scan.
    return a.size() == b.size() && (a.isEmpty() || a.constData() == b.constData());
}

void indexFirstRows(const QList<QJsonObject> &rows, QHash<qint64, int> &into)
{
    for (int i = 0; i < rows.size(); ++i)
        if (const std::optional<qint64> id = toGoodsId(rows.at(i).value(QStringLiteral("id"))))
            into.insert(*id, into.value(*id, i)); // the first row keeps the id
}

} // namespace

bool GoodsIndex::matches(const GoodsPool &pool) const
{
    return sameListData(goods, pool.goods) && sameListData(categories, pool.categories) &&
           sameListData(brands, pool.brands) && sameListData(groups, pool.groups);
}

const GoodsIndex *indexOf(const GoodsPool &pool)
{
    // The pointer is owned by the pool's index: it must not outlive the last pool copy that shares
    // it.
    return pool.index && pool.index->matches(pool) ? pool.index.get() : nullptr;
}

GoodsPool indexedPool(GoodsPool pool)
{
    if (indexOf(pool))
        return pool;
    auto ix = std::make_shared<GoodsIndex>();
    ix->goods = pool.goods;
    ix->categories = pool.categories;
    ix->brands = pool.brands;
    ix->groups = pool.groups;
    ix->rows.reserve(pool.goods.size());
    for (int i = 0; i < pool.goods.size(); ++i) {
        // A non-const access here would detach the pool's list from the copy taken above.
        const QJsonObject &g = std::as_const(pool.goods).at(i);
        GoodsIndex::Row r;
        r.id = toGoodsId(g.value(QStringLiteral("id")));
        r.category = toGoodsId(g.value(QStringLiteral("category_id")));
        r.brand = toGoodsId(g.value(QStringLiteral("brand_id")));
        // Repeated groups are dropped so that a row listed twice in a group adds one to
        // groupCount, not two.
        for (const qint64 group : goodsGroupIds(g))
            if (!r.groups.contains(group))
                r.groups.append(group);
        r.onSale = goodsOnSale(g);
        r.recommended = goodsNum(g.value(QStringLiteral("is_recommended"))) == 1.0;
        r.price = _positive(g.value(QStringLiteral("price")));
        r.sales = goodsNum(g.value(QStringLiteral("sales_count")), 0).value_or(0);
        const qint64 created = _timeOf(g.value(QStringLiteral("created_at")));
        r.newKey = created != 0 ? double(created) : goodsNum(g.value(QStringLiteral("id")), 0).value_or(0);
        if (r.onSale) {
            ix->onSale.append(i);
            // insert overwrites, so a later row with the same id wins, unlike the first-row
            // lookups below.
            if (r.id)
                ix->onSaleById.insert(*r.id, i);
            if (r.category)
                ++ix->categoryCount[*r.category];
            if (r.brand)
                ++ix->brandCount[*r.brand];
            for (const qint64 group : r.groups)
                ++ix->groupCount[group];
        }
        // Must stay last in the loop, as r is moved from.
        ix->rows.append(std::move(r));
    }
    // Read through const handles: a range-for over the shared list would detach it, and the
    // index would no longer match the pool it came from.
    for (const QJsonObject &c : std::as_const(pool.categories))
        if (const std::optional<qint64> parent = toGoodsId(c.value(QStringLiteral("parent_id"))))
            if (const std::optional<qint64> child = toGoodsId(c.value(QStringLiteral("id"))))
                ix->childrenOf[*parent].append(*child);
    indexFirstRows(pool.categories, ix->categoryRow);
    indexFirstRows(pool.brands, ix->brandRow);
    indexFirstRows(pool.groups, ix->groupRow);
    pool.index = std::move(ix);
    return pool;
}

} // namespace storefront
