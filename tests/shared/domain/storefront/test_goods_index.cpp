// The goods pool's side index answers every count, shelf, tab and cube question exactly as a
// plain scan of the same lists does, and a pool changed after indexing is scanned again.

#include "shared/domain/storefront/goods/goods_index.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/goods/goods_tabs.h"
#include "shared/domain/storefront/goods/shelf_source.h"
#include "shared/domain/storefront/modules/magic_cube.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTest>

using namespace storefront;

namespace {

// Rows the readers take apart in every way they can: ids as texts and reals, repeated ids,
// statuses as texts, groups as lists, maps and texts, prices and times of each form.
GoodsPool handPool()
{
    GoodsPool p;
    // The parent links form two levels below 1: categories 2 and 3 are its children, and 5 is a
    // child of 2. Parent ids come as numbers and as text.
    p.categories = {QJsonObject{{"id", 1}, {"name", "主粮"}},
                    QJsonObject{{"id", "2"}, {"parent_id", 1}, {"cover", "http://x/c2.png"}},
                    QJsonObject{{"id", 3.0}, {"parent_id", "1"}},
                    QJsonObject{{"id", 4}, {"on_sale_count", 42}},
                    QJsonObject{{"id", 5}, {"parent_id", 2}},
                    QJsonObject{{"id", 1}, {"on_sale_count", 99}}}; // a repeated id: the first row counts
    p.brands = {QJsonObject{{"id", 7}}, QJsonObject{{"id", "8"}, {"on_sale_count", "3"}}};
    p.groups = {QJsonObject{{"id", 10}}, QJsonObject{{"id", 11}, {"badge", true}, {"name", "新品"}}};
    // Row order matters: a later test changes the third row by position, and the two rows with id
    // 100 differ in category so that it shows which one was taken.
    p.goods = {
        QJsonObject{{"id", 100}, {"status", 1}, {"category_id", 1}, {"brand_id", 7}, {"price", 30},
                    {"sales_count", 5}, {"created_at", 1700000000}, {"group_ids", QJsonArray{10, 10, 11}}},
        QJsonObject{{"id", "101.0"}, {"status", "1"}, {"category_id", "2"}, {"price", "12.5"}, {"sales_count", "9"},
                    {"created_at", "2024-05-01 10:00:00"}, {"groups", "11"}, {"images", QJsonArray{"http://x/g.png"}}},
        QJsonObject{{"id", 102}, {"status", 0}, {"category_id", 1}, {"brand_id", 7}, {"price", 1}},
        QJsonObject{{"id", 103}, {"status", 1}, {"category_id", 3}, {"brand_id", "7"}, {"price", 0},
                    {"sales_count", 9}, {"created_at", qint64(1700000000000)}, {"is_recommended", 1}},
        QJsonObject{{"id", 104}, {"status", 1}, {"category_id", 5}, {"groups", QJsonArray{QJsonObject{{"id", 10}}}},
                    {"price", -3}, {"is_recommended", "1"}},
        QJsonObject{{"id", 100}, {"status", 1}, {"category_id", 4}, {"price", 30}, {"sales_count", 5}},
        QJsonObject{{"id", 1.5}, {"status", 1}, {"category_id", 1}, {"price", 8}},
        QJsonObject{{"status", 1}, {"brand_id", 8}, {"created_at", "soon"}, {"images", "http://x/h.png"}},
        QJsonObject{{"id", 106}, {"status", 1}, {"category_id", 2}, {"price", 8}, {"sales_count", 9}},
    };
    // The order is the reverse of the pool's, where 100 comes before 104.
    p.flashIds = QList<qint64>{104, 100};
    return p;
}

// The same seed gives the same pool, so a failing seed can be run again. Adding or removing a draw
// shifts the random values that follow it.
GoodsPool randomPool(quint32 seed)
{
    QRandomGenerator rng(seed);
    const auto pick = [&rng](const QJsonArray &choices) { return choices.at(rng.bounded(choices.size())); };
    GoodsPool p;
    for (int i = 1; i <= 12; ++i) {
        QJsonObject c{{"id", pick({i, QString::number(i), double(i)})}};
        // The upper bound is excluded, so parents run from 1 to 5. A category can become its own
        // parent, or two can point at each other, and both ways of answering must cope alike.
        if (rng.bounded(2))
            c.insert("parent_id", int(rng.bounded(1, 6)));
        if (rng.bounded(5) == 0)
            c.insert("on_sale_count", int(rng.bounded(50)));
        p.categories.append(c);
    }
    for (int i = 1; i <= 4; ++i) {
        p.brands.append(QJsonObject{{"id", i}});
        p.groups.append(QJsonObject{{"id", i}, {"badge", bool(rng.bounded(2))}, {"name", QString("组%1").arg(i)}});
    }
    // Sixty rows share ids below 40, so repeats are certain, and 2.5 is no whole id. Categories 0
    // and 13, brand 5 and group 5 have no row of their own in the lists above.
    for (int i = 0; i < 60; ++i) {
        QJsonObject g{{"id", pick({int(rng.bounded(1, 40)), QString::number(rng.bounded(1, 40)), 2.5})},
                      {"status", pick({1, 0, "1", "0", QJsonValue()})},
                      {"category_id", int(rng.bounded(0, 14))},
                      {"brand_id", pick({int(rng.bounded(1, 6)), "3", QJsonValue()})},
                      {"price", pick({int(rng.bounded(0, 50)), "9.9", QJsonValue(), -1})},
                      {"sales_count", int(rng.bounded(0, 4))},
                      {"created_at", pick({1700000000 + int(rng.bounded(100)), "2024-01-02", QJsonValue()})},
                      {"is_recommended", pick({1, 0, "1"})}};
        // About two rows in three carry a list, which may name one group twice; the others carry
        // the two ids as comma-separated text.
        if (rng.bounded(3))
            g.insert("group_ids", QJsonArray{int(rng.bounded(1, 6)), int(rng.bounded(1, 6))});
        else
            g.insert("groups", QString("%1, %2").arg(rng.bounded(1, 6)).arg(rng.bounded(1, 6)));
        if (rng.bounded(2))
            g.insert("images", QJsonArray{QString("http://x/%1.png").arg(i)});
        p.goods.append(g);
    }
    return p;
}

// Builds one manual shelf and then 29 sources for each pair of five sorts and three limits, 436 in
// all.
QList<ShelfSource> sourcesFor()
{
    QList<ShelfSource> out;
    const QStringList sorts{"default", "sales", "new", "price_asc", "price_desc"};
    const auto add = [&out](const QString &type, QList<qint64> ids, bool children, int limit, const QString &sort) {
        ShelfSource s;
        s.type = type;
        s.ids = ids;
        s.includeChildren = children;
        s.limit = limit;
        s.sort = sort;
        out.append(s);
    };
    // A manual shelf with an id that the hand-built pool lacks (999) and one listed twice (100).
    add("manual", {104, 999, 100, 101, 100}, true, 20, "default");
    for (const QString &sort : sorts)
        for (const int limit : {3, 20, -1}) {
            // No goods row in the hand-built pool has a brand or group from 1 to 6, so those
            // shelves find matches only in the random pools.
            for (qint64 id = 1; id <= 6; ++id) {
                add("category", {id}, true, limit, sort);
                add("category", {id}, false, limit, sort);
                add("brand", {id}, true, limit, sort);
                add("group", {id}, true, limit, sort);
            }
            // The sources from here on name no ids, including a category shelf without a category.
            add("category", {}, true, limit, sort);
            add("recommend", {}, true, limit, sort);
            add("new", {}, true, limit, sort);
            add("hot", {}, true, limit, sort);
            add("flash", {}, true, limit, sort);
        }
    return out;
}

} // namespace

// Holds the comparison shared by the slots. Each slot builds a pool, indexes it and passes it with
// an unindexed copy to compareAll(). A failed check inside that helper returns from the helper
// alone, so a caller that goes on afterwards asks currentTestFailed() first.
class TestGoodsIndex : public QObject {
    Q_OBJECT

    // Every answer of the indexed pool against the same lists without an index.
    void compareAll(const GoodsPool &plain, const GoodsPool &indexed, const char *where)
    {
        // If the plain pool carried a usable index, both sides could take the same path and the
        // comparison would prove nothing.
        QVERIFY2(!indexOf(plain), where);
        for (const ShelfSource &s : sourcesFor()) {
            // Both the total and the goods are compared, since a limit can cut the list while the
            // total counts every match.
            const GoodsMatch a = matchGoods(s, plain), b = matchGoods(s, indexed);
            QVERIFY2(a.total == b.total && a.goods == b.goods, qPrintable(s.toString() + u' ' + where));
        }
        // The sizes cover an empty request, a cut list and, for the hand-built pool, more than it
        // holds.
        for (const int n : {0, 2, 50}) {
            GoodsTab all;
            all.type = "all";
            QCOMPARE(matchTabGoods(all, n, indexed).goods, matchTabGoods(all, n, plain).goods);
            QCOMPARE(matchTabGoods(all, n, indexed).total, matchTabGoods(all, n, plain).total);
        }
        // The range takes in ids without a row, such as 0, as well as those used by the hand-built
        // lists up to 11.
        for (const QString kind : {"goods_category", "goods_brand", "goods_group", "goods"})
            for (qint64 id = 0; id <= 14; ++id)
                QVERIFY2(goodsCountOf(plain, kind, id) == goodsCountOf(indexed, kind, id),
                         qPrintable(kind + u' ' + QString::number(id) + u' ' + where));
        for (qint64 id = 0; id <= 14; ++id)
            QCOMPARE(categoryCoverOf(id, indexed), categoryCoverOf(id, plain));
        QCOMPARE(buyerCategoriesOf(indexed), buyerCategoriesOf(plain));
        const GoodsCountMaps a = goodsCountMapsOf(plain), b = goodsCountMapsOf(indexed);
        QCOMPARE(b.categories, a.categories);
        QCOMPARE(b.brands, a.brands);
        QCOMPARE(b.groups, a.groups);
    }

private Q_SLOTS:
    void answersAsAPlainScan()
    {
        const GoodsPool plain = handPool();
        const GoodsPool indexed = indexedPool(plain);
        // Without this check, an index that was never built would let the comparison pass as scan
        // against scan.
        QVERIFY(indexOf(indexed));
        compareAll(plain, indexed, "hand-built");
        if (QTest::currentTestFailed())
            return;
        // The answers themselves, so that a scan and an index that agree on a fault still fail.
        // 100 and the row without a whole id, 101.0 and 106 through 2, 103 through 3; the repeated
        // category row's own count is not read.
        QCOMPARE(goodsCountOf(indexed, "goods_category", 1), 5);
        // The category's own on_sale_count is used, although one goods row on sale lies in
        // category 4.
        QCOMPARE(goodsCountOf(indexed, "goods_category", 4), 42);
        // The brand row states its count as the text "3", which is used instead of the single
        // matching goods row.
        QCOMPARE(goodsCountOf(indexed, "goods_brand", 8), 3);
        // Goods 100 lists group 10 twice but counts once; 104 is the second, through its list of
        // maps.
        QCOMPARE(goodsCountOf(indexed, "goods_group", 10), 2);
        ShelfSource manual;
        manual.type = "manual";
        manual.ids = {104, 999, 100};
        const GoodsMatch m = matchGoods(manual, indexed);
        // 999 matches no goods and is left out, so two of the three ids remain, in the order asked
        // for.
        QCOMPARE(m.total, 2);
        QCOMPARE(m.goods.at(1).value("category_id").toInt(), 4); // the last row of a repeated id
        ShelfSource cheap;
        cheap.type = "category";
        cheap.ids = {1};
        cheap.sort = "price_asc";
        cheap.limit = 20;
        QList<QJsonValue> ids;
        // The raw id values are kept because 1.5 and "101.0" would lose their form as whole
        // numbers.
        for (const QJsonObject &g : matchGoods(cheap, indexed).goods)
            ids.append(g.value("id"));
        QCOMPARE(ids, (QList<QJsonValue>{QJsonValue(1.5), QJsonValue(106), QJsonValue("101.0"), QJsonValue(100),
                                         QJsonValue(103)})); // ties in pool order, unpriced last
    }

    void seededPools()
    {
        for (quint32 seed = 1; seed <= 40; ++seed) {
            const GoodsPool plain = randomPool(seed);
            // The seed goes into the failure text, which makes the failing pool easy to rebuild.
            compareAll(plain, indexedPool(plain), qPrintable(QString("seed %1").arg(seed)));
            if (QTest::currentTestFailed())
                return;
        }
    }

    void staleIndexIsNotUsed()
    {
        GoodsPool pool = indexedPool(handPool());
        // Holding a share keeps the first index alive, so an equal address below means the same
        // object and not a reused one.
        const std::shared_ptr<const GoodsIndex> built = pool.index;
        QCOMPARE(indexOf(indexedPool(pool)), built.get()); // indexing again keeps it

        // The list keeps its length, so comparing sizes would not be enough to notice this change.
        pool.goods[2].insert("status", 1); // 102 goes on sale
        QVERIFY(!indexOf(pool));
        // Goods 100 and 103 were already on sale under brand 7; 102 makes three. The old index
        // would still say two.
        QCOMPARE(goodsCountOf(pool, "goods_brand", 7), 3);
        GoodsPool plain = pool;
        // The copy drops its index while the pool keeps the outdated one, so the comparison shows
        // that the latter is ignored.
        plain.index.reset();
        compareAll(plain, pool, "a goods row changed");

        pool = indexedPool(handPool());
        // Changes to the categories, and to the groups below, must also retire the index, not just
        // changes to the goods.
        pool.categories.append(QJsonObject{{"id", 9}, {"parent_id", 4}});
        QVERIFY(!indexOf(pool));
        pool = indexedPool(handPool());
        pool.groups = {};
        QVERIFY(!indexOf(pool));
        QCOMPARE(goodsCountOf(pool, "goods_group", 10), 2); // from the goods rows, as a scan counts
    }
};
MEWSTEAD_TEST(TestGoodsIndex)
#include "test_goods_index.moc"
