#pragma once
// A parsed side index of one goods pool snapshot: each goods row's id, status, category, brand,
// groups, price, sales and creation time read once, with the on-sale counts and the category
// tree, so that counts, tabs, shelves and cube cells do not read every row again for every
// module. It answers exactly as a plain scan of the same lists does.
//
// The index keeps shared copies of the lists it was built from. A write to a pool's list then
// detaches that list, so `indexOf` sees new data and hands back nothing: a stale index is
// never used, the readers scan instead.

#include <QHash>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace storefront {

struct GoodsPool;

struct GoodsIndex {
    struct Row {
        std::optional<qint64> id, category, brand;
        QList<qint64> groups; // distinct
        bool onSale = false;
        bool recommended = false;
        std::optional<double> price; // above 0, else none
        double sales = 0;
        double newKey = 0; // the creation time, else the id as a number
    };

    QList<QJsonObject> goods, categories, brands, groups;
    QList<Row> rows;                  // one per goods row, in pool order
    QList<int> onSale;                // positions of the goods on sale, in pool order
    QHash<qint64, int> onSaleById;    // the last goods on sale with the id
    QHash<qint64, int> categoryCount; // goods on sale directly in the category
    QHash<qint64, int> brandCount, groupCount;
    QHash<qint64, QList<qint64>> childrenOf; // category id → its direct sub-categories
    // The first row with the id in each list.
    QHash<qint64, int> categoryRow, brandRow, groupRow;

    bool matches(const GoodsPool &pool) const;
};

// The pool with its index built; a pool whose index still matches comes back as it is.
GoodsPool indexedPool(GoodsPool pool);
// The pool's index when it still matches the pool's lists, else null.
const GoodsIndex *indexOf(const GoodsPool &pool);

} // namespace storefront
