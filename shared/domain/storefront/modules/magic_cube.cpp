/*
 * Turns a cube module's settings into a view of cells, sizes those cells for a given width and
 * gap, and fills cubes that draw on the shop's goods categories. resolveMagicCubeView settles the
 * layout and reads the hand-made cells; cubeLayout then takes boxes from cubeGeometry and deals
 * the cells into them in order. For a category cube the view carries no cells: buyerCategoriesOf
 * stamps each category with its count and cover, and autoCubeCells builds cells from those two
 * fields, so it must be given stamped rows. Goods counts for hand-made tiles come by a separate
 * path, from goodsCountMapsOf through goodsCountText to cubeTileSubtitle.
 */
#include "shared/domain/storefront/modules/magic_cube.h"

#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/goods/goods_index.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/goods/kept_reads.h"
#include "shared/domain/storefront/goods/shelf_source.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <cmath>

namespace storefront {

namespace magic_cube_impl {

// The match is exact and case-sensitive; resolveMagicCubeView falls back to "row2" for a name
// refused here.
bool isLayout(const QString &s)
{
    return s == u"row2" || s == u"row3" || s == u"row4" || s == u"left1right2" || s == u"top1bottom2" ||
           s == u"tiles";
}

// An entry that is not a map reads as an empty one, so a gap in the list still yields a cell with
// its index.
CubeCell readCell(const ojson::Value &entry, qint64 index, bool tiles)
{
    const ojson::Map m = entry.isMap() ? entry.toMap() : ojson::Map();
    CubeCell c;
    c.index = index;
    // The presence of "url" decides, not its value: an entry with a blank "url" and a good "image"
    // gets no picture from "image".
    c.image = _urlOf(m.contains(u"url"_qs) ? m.value(u"url"_qs) : m.value(u"image"_qs));
    c.title = toText(m.value(u"title"_qs));
    c.subtitle = toText(m.value(u"subtitle"_qs));
    // The whole entry is kept as the link, since goodsCountText later reads the link fields out of
    // it.
    c.link = m;
    // A tile can stand on its title alone; in the other layouts a cell without a picture is empty
    // even if it has text.
    c.empty = tiles ? (c.image.isEmpty() && c.title.isEmpty()) : c.image.isEmpty();
    return c;
}

// Stands in for a box that has no cell. CubeCell starts out empty, so the index is all that needs
// setting.
CubeCell filler(qint64 index)
{
    CubeCell c;
    c.index = index;
    return c;
}

ojson::Value n(double d)
{
    return _asJsNum(d);
}

} // namespace magic_cube_impl

ojson::Map CubeCell::toJson() const
{
    return {{u"index"_qs, index}, {u"image"_qs, image}, {u"title"_qs, title}, {u"subtitle"_qs, subtitle},
            {u"link"_qs, link},   {u"empty"_qs, empty}, {u"auto"_qs, autoCell}};
}

ojson::Map MagicCubeView::toJson() const
{
    ojson::List l;
    for (const CubeCell &c : cells)
        l.append(c.toJson());
    return {{u"layout"_qs, layout}, {u"gap"_qs, gap},     {u"textStyle"_qs, textStyle},
            {u"auto"_qs, autoFill}, {u"cells"_qs, l},     {u"empty"_qs, empty},
            {u"header"_qs, header.toJson()}, {u"spacing"_qs, spacing.toJson()}};
}

QString CubeBox::toString() const
{
    QString s = u"CubeBox("_qs + jsNumberText(width) + u", "_qs + jsNumberText(height);
    if (stack >= 1)
        s += u", stack "_qs + QString::number(stack);
    return s + u')';
}

// Hashes the same three fields the defaulted equality compares; a field added to CubeBox belongs
// here too if it is to spread the hash.
size_t qHash(const CubeBox &b, size_t seed)
{
    return qHashMulti(seed, b.width, b.height, b.stack);
}

double _r2(double x)
{
    return std::floor(x * 100 + 0.5) / 100;
}

// Only tiles, or a name not listed here, depend on the given number; the other layouts have a
// fixed count.
int cubeCellCount(const QString &layout, double given)
{
    if (layout == u"row2")
        return 2;
    if (layout == u"row3" || layout == u"left1right2" || layout == u"top1bottom2")
        return 3;
    if (layout == u"row4")
        return 4;
    // Rounding and clamping come before the cast, so a huge size cannot overflow the int. An odd
    // count then goes up to fill the last pair: 1 gives 2, 5 gives 6, 7 gives 8. The upper bound
    // is even, so this step cannot pass 8.
    const double r = std::isfinite(given) ? jsRoundReal(given) : 2;
    int c = int(_clamp(2, 8, r));
    if (c % 2)
        ++c;
    return c;
}

MagicCubeView resolveMagicCubeView(const ojson::Value &module, const ojson::Value &list)
{
    using namespace magic_cube_impl;
    const ojson::Map o = _asObject(module);
    MagicCubeView v;
    const ojson::Value layout = o.value(u"layout"_qs);
    v.layout = layout.isString() && isLayout(layout.toString()) ? layout.toString() : u"row2"_qs;
    // The gap is read with the shop modules' number reader, among which the shop readers list the
    // cube; the decor number reader (`_num`) would differ only for a text with a trailing blank or a
    // radix prefix.
    const double gap = shop::_numOr(o.value(u"gap"_qs), 8);
    // A gap outside the four steps is not moved to the nearest one but becomes 8: both 3 and 20
    // give 8.
    v.gap = (gap == 0 || gap == 4 || gap == 8 || gap == 12) ? gap : 8;
    const ojson::Value style = o.value(u"textStyle"_qs);
    if (style.isString() && (style.toString() == u"below" || style.toString() == u"none"))
        v.textStyle = style.toString();
    // These two layouts do not take text below the picture. The check must follow the reading of
    // both layout and style; "none" is left as it is.
    if (v.textStyle == u"below" && (v.layout == u"left1right2" || v.layout == u"top1bottom2"))
        v.textStyle = u"overlay"_qs;
    const ojson::Value autoV = o.value(u"auto"_qs);
    // Automatic filling exists for tiles alone; with another layout the setting is ignored and the
    // list is read as usual.
    if (v.layout == u"tiles" && autoV.isString() && autoV.toString() == u"categories")
        v.autoFill = u"categories"_qs;
    const bool tiles = v.layout == u"tiles";
    if (v.autoFill.isEmpty()) {
        const ojson::List raw = list.isList() ? list.toList() : ojson::List();
        // The layout sets the number of cells, not the list: "row2" with five entries reads the
        // first two, and "row4" with one entry gets three blank cells after it.
        const int count = cubeCellCount(v.layout, double(raw.size()));
        int filled = 0;
        for (int i = 0; i < count; ++i) {
            const CubeCell c = readCell(i < raw.size() ? raw.at(i) : ojson::Value(), i, tiles);
            filled += c.empty ? 0 : 1;
            v.cells << c;
        }
        // An odd filled tile is not counted. This changes the outcome only for a single filled
        // tile, where 1 becomes 0 and the whole cube is empty.
        if (tiles && filled % 2)
            --filled;
        v.empty = filled == 0;
    } else {
        // The categories are not known here, so the cube cannot be called empty yet; whoever fills
        // it has to look at what autoCubeCells returns.
        v.empty = false;
    }
    v.header = resolveModuleHeader(o, u"magic-cube"_qs);
    v.spacing = resolveModuleSpacing(o);
    return v;
}

// Works in two passes because a child may stand before its parent in the list, so all ids must be
// gathered before any parent is looked up.
QList<QJsonObject> topGoodsCategories(const QJsonValue &categories)
{
    QList<QJsonObject> named;
    QSet<qint64> ids;
    for (const QJsonValue &e : categories.toArray()) {
        if (!e.isObject())
            continue;
        const QJsonObject c = e.toObject();
        const std::optional<qint64> id = toGoodsId(c.value(u"id"_qs));
        if (!id || toText(ojson::fromQt(c.value(u"name"_qs))).isEmpty())
            continue;
        named << c;
        ids.insert(*id);
    }
    QList<QJsonObject> out;
    for (const QJsonObject &c : named) {
        const std::optional<qint64> parent = toGoodsId(c.value(u"parent_id"_qs));
        // A parent that was itself skipped, for want of a name or a valid id, does not count: its
        // children move up to the top level.
        if (!parent || !ids.contains(*parent))
            out << c;
    }
    return out;
}

// No value and 0 mean different things to autoCubeCellsRead: a category with an unreadable count
// is kept, one with 0 is dropped.
std::optional<qint64> _countOf(const QJsonObject &category)
{
    const ojson::Value n = shop::_num(ojson::fromQt(category.value(u"goods_count"_qs)), {});
    if (!n.isNumber())
        return std::nullopt;
    const double f = std::floor(n.toDouble());
    // Negative counts become 0, and 2.7 has already been floored to 2. The cap keeps the cast
    // within the range of qint64.
    return f > 0 ? qint64(std::min(f, 9.0e18)) : 0;
}

CubeGeometry cubeGeometry(const QString &layout, qsizetype cells, double widthIn, double gapIn)
{
    const double w = std::max(0.0, std::isfinite(widthIn) ? widthIn : 343);
    const double g = std::max(0.0, std::isfinite(gapIn) ? gapIn : 8);
    const double half = _r2((w - g) / 2);
    CubeGeometry out;
    if (layout == u"row3" || layout == u"row4") {
        const int k = layout == u"row3" ? 3 : 4;
        // Three boxes have two gaps between them: (343 - 16) / 3 gives squares of 109, and four
        // give 79.75.
        const double s = _r2((w - (k - 1) * g) / k);
        out.rows << QList<CubeBox>(k, CubeBox{s, s, 0});
        out.height = s;
    } else if (layout == u"left1right2") {
        const double h = _r2(0.6 * w);
        const double t = _r2((h - g) / 2);
        // The second box stands for two stacked ones, marked by stack 2, and its height is that of
        // one of them: for 343 and 8, h is 205.8 and t is 98.9, so twice t plus the gap fills h.
        out.rows << QList<CubeBox>{CubeBox{half, h, 0}, CubeBox{half, t, 2}};
        out.height = h;
        out.stackHeight = t;
    } else if (layout == u"top1bottom2") {
        const double top = _r2(0.31 * w);
        const double b = _r2(9 * half / 16);
        out.rows << QList<CubeBox>{CubeBox{w, top, 0}} << QList<CubeBox>(2, CubeBox{half, b, 0});
        // For 343 and 8 this is 106.33 + 8 + 94.22 = 208.55.
        out.height = _r2(top + g + b);
    } else if (layout == u"tiles") {
        // The count is made even first, so five cells give three rows, 3 * 80 + 2 * 8 = 256 high.
        const int rows = std::max(1, cubeCellCount(layout, double(cells)) / 2);
        for (int r = 0; r < rows; ++r)
            out.rows << QList<CubeBox>(2, CubeBox{half, 80, 0});
        out.height = _r2(rows * 80 + (rows - 1) * g);
    } else {
        const double h = _r2(3 * half / 4);
        out.rows << QList<CubeBox>(2, CubeBox{half, h, 0});
        out.height = h;
    }
    return out;
}

// Takes cells strictly in list order, left to right and top to bottom. Cells beyond the last box
// are left out, and boxes beyond the last cell get fillers.
CubeLayout cubeLayout(const QString &layout, const QList<CubeCell> &cells, double width, double gap)
{
    const CubeGeometry geo = cubeGeometry(layout, cells.size(), width, gap);
    qsizetype cursor = 0;
    // Each call uses up one cell, so the order of the calls below decides which cell lands where.
    const auto next = [&]() {
        const qsizetype i = cursor++;
        return i < cells.size() ? cells.at(i) : magic_cube_impl::filler(i);
    };
    CubeLayout out;
    if (layout == u"left1right2") {
        const CubeBox left = geo.rows.at(0).at(0), right = geo.rows.at(0).at(1);
        CubeRow row;
        // The left column must be built before the loop: it takes cell 0 and the stack takes cells
        // 1 and 2. cubeGeometry sets stackHeight for this layout alone, which is why it may be
        // dereferenced in this branch.
        CubeCol l{left.width, {CubeSlot{next(), left.width, left.height, true}}};
        CubeCol r{right.width, {}};
        for (int i = 0; i < 2; ++i)
            r.slots << CubeSlot{next(), right.width, *geo.stackHeight, false};
        row.cols << l << r;
        out.rows << row;
        return out;
    }
    for (qsizetype ri = 0; ri < geo.rows.size(); ++ri) {
        CubeRow row;
        for (const CubeBox &box : geo.rows.at(ri))
            row.cols << CubeCol{box.width, {CubeSlot{next(), box.width, box.height, layout == u"top1bottom2" && ri == 0}}};
        out.rows << row;
    }
    return out;
}

namespace {

// Expects rows from buyerCategoriesOf, whose "goods_count" and "cover" it reads. List order is
// kept, so the first eight suitable categories win.
QList<CubeCell> autoCubeCellsRead(const QList<QJsonObject> &categories)
{
    QJsonArray list;
    for (const QJsonObject &c : categories)
        list.append(c);
    QList<QJsonObject> kept;
    for (const QJsonObject &c : topGoodsCategories(list)) {
        const std::optional<qint64> count = _countOf(c);
        if (count && *count == 0)
            continue;
        kept << c;
        if (kept.size() == 8)
            break;
    }
    // Tiles stand in pairs, so an odd last one goes: five leave four, and a single category leaves
    // no cells at all.
    if (kept.size() % 2)
        kept.removeLast();
    QList<CubeCell> out;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QJsonObject &c = kept.at(i);
        CubeCell cell;
        cell.index = i;
        cell.image = _urlOf(c.value(u"cover"_qs));
        cell.title = goodsText(c.value(u"name"_qs));
        const std::optional<qint64> count = _countOf(c);
        // The subtitle stays blank when the count could not be read.
        cell.subtitle = count && *count >= 1 ? QString::number(*count) + u" 件"_qs : QString();
        if (const std::optional<GoodsLinkTarget> link = buildGoodsLink(u"goods_category"_qs, c.value(u"id"_qs)))
            cell.link = ojson::fromQt(link->toJson()).toMap();
        cell.empty = false;
        cell.autoCell = true;
        out << cell;
    }
    return out;
}

} // namespace

QList<CubeCell> autoCubeCells(const QList<QJsonObject> &categories)
{
    // Every cube of a page asks of the same categories.
    return keptForList(categories, [&categories] { return autoCubeCellsRead(categories); });
}

// The two branches give the same kind of answer by different means, so a change of the rules has
// to be made in both. A category missing from the rows is still searched for among the goods.
QString categoryCoverOf(qint64 id, const GoodsPool &pool)
{
    const GoodsIndex *ix = indexOf(pool);
    if (ix) {
        if (const auto it = ix->categoryRow.constFind(id); it != ix->categoryRow.constEnd())
            if (const QString own = _urlOf(pool.categories.at(*it).value(u"cover"_qs)); !own.isEmpty())
                return own;
        // The scope is the category and its direct children, so a parent without goods of its own
        // can borrow a picture from a child's goods.
        QSet<qint64> scope{id};
        for (const qint64 child : ix->childrenOf.value(id))
            scope.insert(child);
        // The numbers in onSale index both the index rows and pool.goods, so the two must stay in
        // step.
        for (const int i : ix->onSale)
            if (const std::optional<qint64> c = ix->rows.at(i).category; c && scope.contains(*c))
                if (const QStringList images = goodsImages(pool.goods.at(i)); !images.isEmpty())
                    return images.first();
        return {};
    }
    if (const std::optional<QJsonObject> row = _rowById(pool.categories, id))
        if (const QString own = _urlOf(row->value(u"cover"_qs)); !own.isEmpty())
            return own;
    const QSet<qint64> scope = categoryScope(id, pool.categories);
    for (const QJsonObject &g : pool.goods) {
        if (!goodsOnSale(g))
            continue;
        const std::optional<qint64> c = toGoodsId(g.value(u"category_id"_qs));
        if (!c || !scope.contains(*c))
            continue;
        if (const QStringList images = goodsImages(g); !images.isEmpty())
            return images.first();
    }
    return {};
}

namespace {

// Works on copies, as the inserts replace any "goods_count" and "cover" the row came with; the
// pool stays as it was. Rows without a valid id are left out.
QList<QJsonObject> buyerCategoriesRead(const GoodsPool &pool)
{
    QList<QJsonObject> out;
    for (const QJsonObject &c : pool.categories) {
        const std::optional<qint64> id = toGoodsId(c.value(u"id"_qs));
        if (!id)
            continue;
        QJsonObject copy = c;
        copy.insert(u"goods_count"_qs, goodsCountOf(pool, u"goods_category"_qs, *id));
        copy.insert(u"cover"_qs, categoryCoverOf(*id, pool));
        out << copy;
    }
    return out;
}

} // namespace

QList<QJsonObject> buyerCategoriesOf(const GoodsPool &pool)
{
    // Every module of a page asks of the same pool.
    return keptForIndex(pool, [&pool] { return buyerCategoriesRead(pool); });
}

namespace {

// Categories, brands and groups get separate maps because the same id may occur in more than one
// of them.
GoodsCountMaps goodsCountMapsRead(const GoodsPool &pool)
{
    GoodsCountMaps maps;
    const auto fill = [&pool](const QList<QJsonObject> &rows, const QString &kind, QHash<qint64, int> &into) {
        for (const QJsonObject &r : rows)
            if (const std::optional<qint64> id = toGoodsId(r.value(u"id"_qs)))
                into.insert(*id, goodsCountOf(pool, kind, *id));
    };
    fill(pool.categories, u"goods_category"_qs, maps.categories);
    fill(pool.brands, u"goods_brand"_qs, maps.brands);
    fill(pool.groups, u"goods_group"_qs, maps.groups);
    return maps;
}

} // namespace

GoodsCountMaps goodsCountMapsOf(const GoodsPool &pool)
{
    return keptForIndex(pool, [&pool] { return goodsCountMapsRead(pool); });
}

QString goodsCountText(const ojson::Map &link, const std::optional<GoodsCountMaps> &maps)
{
    const std::optional<GoodsLinkRef> ref = readGoodsLink(ojson::toQt(link).toObject());
    if (!ref || !ref->id || !maps)
        return {};
    // Links to anything other than these three kinds have no count, and the null pointer leads to
    // a blank text.
    const QHash<qint64, int> *counts = ref->linkType == u"goods_category" ? &maps->categories
                                       : ref->linkType == u"goods_brand"  ? &maps->brands
                                       : ref->linkType == u"goods_group"  ? &maps->groups
                                                                          : nullptr;
    if (!counts)
        return {};
    const int n = counts->value(*ref->id, 0);
    return n >= 1 ? QString::number(n) + u" 件"_qs : QString();
}

QString cubeTileSubtitle(const CubeCell &cell, const std::optional<GoodsCountMaps> &maps)
{
    // An automatic cell already has its count as subtitle from autoCubeCellsRead, so it is not
    // looked up a second time.
    if (!cell.autoCell)
        if (const QString count = goodsCountText(cell.link, maps); !count.isEmpty())
            return count;
    return cell.subtitle;
}

} // namespace storefront
