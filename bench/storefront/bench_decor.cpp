// Storefront decor: the whole-page resolve of a synthetic page of all 32 module kinds (module
// layout, the view model of every module with its goods, coupons and cube cells, buyer
// visibility) per page, over a catalogue of 1,000 goods, 150 categories, 100 promotions and 50
// coupon templates; a shop-heavy page with the pool's side index as a ratio of the same without
// it; the modules doubled and the goods doubled as ratios of the base page. Built in code.
//
//   build/bench/bench_decor [shop]   (shop: the shop-heavy page of 400 modules alone)

#include "bench/bench_timing.h"
#include "shared/domain/storefront/goods/coupons_view.h"
#include "shared/domain/storefront/goods/goods_index.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/goods/goods_tabs.h"
#include "shared/domain/storefront/goods/shelf_view.h"
#include "shared/domain/storefront/modules/decor_basic.h"
#include "shared/domain/storefront/modules/decor_care.h"
#include "shared/domain/storefront/modules/decor_menu.h"
#include "shared/domain/storefront/page/decor_space.h"
#include "shared/domain/storefront/modules/magic_cube.h"
#include "shared/domain/storefront/modules/notice_bar.h"
#include "shared/domain/storefront/page/page_settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>

#include <cstdio>

using namespace storefront;

namespace {

// Builds one module whose values depend only on its position, so a page of a given length is
// identical in every run. It fills the object with fields for many kinds at once, and each
// resolver picks out what its kind reads. pageOf then adds what the shop kinds need on top.
ojson::Map moduleOf(const QString &key, int i)
{
    const QString n = QString::number(i);
    ojson::Map object{{u"title"_qs, QString(u"模块 "_qs + n)},
                      {u"topMargin"_qs, qint64(10 + i % 7)},
                      {u"background"_qs, i % 3 ? u"#ffffff"_qs : u"#f4f1ea"_qs},
                      {u"heatmapEnabled"_qs, true},
                      {u"heatmapAreas"_qs, ojson::List{ojson::Map{{u"coords"_qs, ojson::List{qint64(0), qint64(0), 100.5, u"80px"_qs}}}}},
                      {u"pics"_qs, QString(u"https://cdn.example/p/"_qs + n + u".jpg"_qs)},
                      {u"content"_qs, QString(u"<p>欢迎来到第 "_qs + n + u" 段</p>"_qs)},
                      {u"button"_qs, ojson::Map{{u"text"_qs, u"去看看"_qs}, {u"linkType"_qs, u"page"_qs}}},
                      {u"layout"_qs, u"tiles"_qs},
                      {u"items"_qs, ojson::List{ojson::Map{{u"image"_qs, QString(u"https://cdn.example/s/"_qs + n + u".jpg"_qs)}}}}};
    // Every fourth module carries its own spacing, so layoutModules meets modules with and without
    // an override on the same page.
    if (i % 4 == 0)
        object.insert(u"space"_qs, ojson::Map{{u"above"_qs, qint64(i % 30)}, {u"below"_qs, u"page"_qs}, {u"side"_qs, u"bleed"_qs}});
    ojson::List list;
    // Six entries over four names, so the names of entries 4 and 5 repeat those of 0 and 1.
    for (int k = 0; k < 6; ++k)
        list.append(ojson::Map{{u"name"_qs, QStringList{u"在售"_qs, u"预约看猫"_qs, u"猫粮"_qs, u"联系"_qs}.at(k % 4)},
                               {u"url"_qs, QString(u"https://cdn.example/c/"_qs + QString::number(k) + u".jpg"_qs)},
                               {u"text"_qs, QString(u"公告 "_qs + QString::number(k))},
                               {u"badge"_qs, ojson::Map{{u"text"_qs, u"热卖"_qs}}},
                               {u"video"_qs, u"https://cdn.example/v.mp4"_qs}});
    return {{u"id"_qs, qint64(i)}, {u"key"_qs, key}, {u"object"_qs, object}, {u"list"_qs, list}};
}

// Cycles through the kinds by position, so a page longer than the list repeats them in order. The
// kinds must not be empty, since the index is a remainder of their number.
ojson::List pageOf(int modules, const QStringList &kinds = kSpaceFlowKeys())
{
    ojson::List page;
    for (int i = 0; i < modules; ++i) {
        ojson::Map m = moduleOf(kinds.at(i % kinds.size()), i);
        ojson::Map o = m.value(u"object"_qs).toMap();
        const QString kind = kinds.at(i % kinds.size());
        // The shop modules pick their goods the ways a merchant does.
        if (kind == u"commerce-commodity") {
            static const QStringList sources{u"hot"_qs, u"category"_qs, u"new"_qs, u"manual"_qs, u"brand"_qs, u"group"_qs};
            // Adding the number of finished cycles lets the shop page reach all six sources. Its
            // commodity modules sit at 0, 4, 8, 12, 16 and 20, which gives indexes 0, 5, 4, 3, 2
            // and 1; i % 6 alone would give just 0, 4 and 2.
            const QString type = sources.at((i / kinds.size() + i) % sources.size());
            ojson::List ids;
            // A manual source lists twelve goods spread over ids 1 to 1000, the others a single id
            // from 1 to 20. Module 12 of the shop page is manual and gets 85, 98, 111 and so on up
            // to 228.
            for (int k = 0; k < (type == u"manual" ? 12 : 1); ++k)
                ids.append(qint64(1 + (i * 7 + k * 13) % (type == u"manual" ? 1000 : 20)));
            o.insert(u"source"_qs, ojson::Map{{u"type"_qs, type}, {u"ids"_qs, ids}, {u"limit"_qs, qint64(8)},
                                             {u"sort"_qs, i % 2 ? u"sales"_qs : u"price_asc"_qs}});
        } else if (kind == u"goods-tabs") {
            o.insert(u"auto"_qs, i % 2 == 0);
            o.insert(u"tabs"_qs, ojson::List{ojson::Map{{u"type"_qs, u"category"_qs}, {u"id"_qs, qint64(3)}, {u"name"_qs, u"主粮"_qs}},
                                             ojson::Map{{u"type"_qs, u"brand"_qs}, {u"id"_qs, qint64(2)}, {u"name"_qs, u"品牌"_qs}}});
        } else if (kind == u"magic-cube") {
            o.insert(u"layout"_qs, u"tiles"_qs);
            o.insert(u"auto"_qs, u"categories"_qs);
        } else if (kind == u"coupons") {
            o.insert(u"mode"_qs, i % 2 ? u"pick"_qs : u"auto"_qs);
            // The coupon ids go into the object, not into the module's own list, and resolvePage
            // reads them from there. All three exist among the 50 templates of catalogueOf.
            o.insert(u"list"_qs, ojson::List{qint64(3), qint64(7), qint64(11)});
        }
        m.insert(u"object"_qs, o);
        page.append(m);
    }
    return page;
}

struct Catalogue {
    GoodsPool pool;
    QList<QJsonObject> coupons;
};

// Builds the data the modules draw on, with ids counted from 1 so that the remainders below land
// on existing entries. The goods count must be above zero because the promotions take a remainder
// by it. The pool is returned without indexedPool applied; main does that where it wants the
// index.
Catalogue catalogueOf(int goods)
{
    Catalogue c;
    for (int i = 1; i <= 150; ++i) {
        QJsonObject cat{{"id", i}, {"name", QString("分类 %1").arg(i)}};
        // Categories 1 to 20 are roots and the rest hang under them, for example 21 under 2 and 40
        // under 1. A parent is therefore always a root, and the tree is two levels deep.
        if (i > 20)
            cat.insert("parent_id", 1 + i % 20);
        c.pool.categories.append(cat);
    }
    for (int i = 1; i <= 12; ++i) {
        c.pool.brands.append(QJsonObject{{"id", i}, {"name", QString("品牌 %1").arg(i)}});
        c.pool.groups.append(QJsonObject{{"id", i}, {"name", QString("组 %1").arg(i)}, {"badge", i % 3 == 0}});
    }
    // The remainders mix the cases a shelf has to handle: every ninth good has status 0 and every
    // seventeenth no stock. The two group ids may coincide, as for good 3, which lists group 4
    // twice. Creation times rise by an hour per id, so higher ids are newer.
    for (int i = 1; i <= goods; ++i)
        c.pool.goods.append(QJsonObject{{"id", i},
                                        {"name", QString("猫粮 %1 号").arg(i)},
                                        {"status", i % 9 ? 1 : 0},
                                        {"category_id", 1 + i % 150},
                                        {"brand_id", 1 + i % 12},
                                        {"group_ids", QJsonArray{1 + i % 12, 1 + (i * 5) % 12}},
                                        {"price", QString::number(9.9 + i % 300, 'f', 2)},
                                        {"sales_count", (i * 37) % 500},
                                        {"stock", i % 17 ? 20 : 0},
                                        {"created_at", 1700000000 + i * 3600},
                                        {"images", QJsonArray{QString("https://cdn.example/g/%1.jpg").arg(i)}}});
    QList<QJsonObject> promotions;
    // The end is taken from the clock, three days ahead, so the promotions are still running
    // whenever the benchmark is run.
    const QString end = QDateTime::currentDateTimeUtc().addDays(3).toString(Qt::ISODate);
    // The step of 11 shares no factor with 1000 or 2000, so the 100 promotions fall on 100
    // different goods. With 1000 goods they start at 12 and 23, and number 91 wraps round to good
    // 2.
    for (int i = 1; i <= 100; ++i)
        promotions.append(QJsonObject{{"goods_id", 1 + (i * 11) % goods}, {"price", 5 + i % 40}, {"end_at", end}});
    const FlashRefs flash = flashRefsOf(promotions);
    c.pool.flashIds = flash.ids;
    // The goods are replaced by their versions with the flash data, so this has to come before any
    // index is built over the pool.
    c.pool.goods = withFlashOf(c.pool.goods, flash.byId);
    for (int i = 1; i <= 50; ++i)
        c.coupons.append(QJsonObject{{"id", i}, {"name", QString("券 %1").arg(i)}, {"type", 1 + i % 3},
                                     {"amount", 500 + i * 10}, {"threshold", 10000}, {"rate", 8.8},
                                     {"valid_days", 30}, {"status", 1}});
    return c;
}

// Does the work of showing a page once: layout, page-level settings, then the view model of each
// module according to its kind. Most views are dropped, as their cost is what is measured. The
// returned number mixes visible modules, cube cells with a subtitle and tabs with goods, so it is
// a result to consume and not a module count.
int resolvePage(const ojson::List &page, const ojson::Map &config, const Catalogue &cat)
{
    int shown = 0;
    // Read once, so all coupon modules of the page are judged against the same moment.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QList<ModuleLayout> layout = layoutModules(page, config);
    resolvePageTopbar(config);
    resolvePageFloat(config);
    for (const ModuleLayout &l : layout) {
        const QString kind = spaceKeyOf(l.module);
        const ojson::Map o = space::_objectOf(l.module);
        const ojson::Value list = l.module.value(u"list"_qs);
        if (kind == u"swiper")
            resolveSwiperView(o, list);
        else if (kind == u"title")
            resolveTitleView(o);
        else if (kind == u"text")
            resolveTextView(o);
        else if (kind == u"photo")
            resolvePhotoView(o);
        else if (kind == u"video")
            resolveVideoView(o);
        else if (kind == u"button")
            resolveButtonView(o);
        else if (kind == u"separator")
            resolveSeparatorView(o);
        else if (kind == u"banner")
            resolveBannerView(o);
        else if (kind == u"menu" || kind == u"multi-menu")
            resolveMenuView(o, list, kind, u"paper"_qs);
        else if (kind == u"horizontal-scroll")
            resolveHScrollView(o);
        else if (kind == u"guide-nav")
            resolveGuideNavView(o, list);
        else if (kind == u"video-grid")
            resolveVideoGridView(o, list);
        else if (kind == u"magic-cube") {
            const MagicCubeView v = resolveMagicCubeView(o, list);
            cubeLayout(v.layout, v.cells, 343, v.gap);
            if (!v.autoFill.isEmpty()) {
                // The counts are worked out again for each cube that fills itself, so a page with
                // many such cubes pays for them many times. In the shop page every fourth module
                // is one.
                const GoodsCountMaps counts = goodsCountMapsOf(cat.pool);
                for (const CubeCell &cell : autoCubeCells(buyerCategoriesOf(cat.pool)))
                    shown += cubeTileSubtitle(cell, counts).isEmpty() ? 0 : 1;
            }
        } else if (kind == u"goods-search") {
            resolveGoodsSearchView(o);
        } else if (kind == u"commerce-commodity") {
            const ShelfView v = resolveShelfView(o, list);
            // Rows are selected from the pool first and card models made only for the items that
            // result, so the shelf's cost has a part that depends on the pool and a part that
            // depends on the cards.
            const QList<QJsonObject> rows = shelfRowsOf(v, cat.pool);
            for (const ShelfCardItem &item : shelfCardItems(v, rows))
                goodsCardModel(item.goods, v.show, 10, item.tag);
        } else if (kind == u"goods-tabs") {
            const GoodsTabsView v = resolveGoodsTabsView(o, cat.pool.categories);
            // Each tab does its own match against the pool, so the cost grows with the tabs as
            // well as with the modules.
            for (const GoodsTab &tab : v.tabs)
                shown += int(matchTabGoods(tab, v.limit, cat.pool).goods.size() > 0);
        } else if (kind == u"coupons") {
            couponsPreviewCards(resolveCouponsView(o, o.value(u"list"_qs)), cat.coupons, now);
        } else if (kind == u"notice")
            resolveNoticeView(o, list);
        else if (kind == u"parent-foods")
            resolveParentFoodsView(o);
        // Runs for every module, including a kind that no branch above handles.
        shown += isHiddenForBuyer(l.module) ? 0 : 1;
    }
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const ojson::Map config{{u"space"_qs, ojson::Map{{u"v"_qs, qint64(2)}, {u"gap"_qs, u"standard"_qs}}},
                            {u"float"_qs, ojson::Map{{u"items"_qs, ojson::List{u"cart"_qs, u"top"_qs}}}}};
    const ojson::List base = pageOf(40), doubled = pageOf(80);
    const QStringList shopKinds{u"commerce-commodity"_qs, u"goods-tabs"_qs, u"magic-cube"_qs, u"coupons"_qs};
    const ojson::List shop = pageOf(40, shopKinds), shop400 = pageOf(400, shopKinds);
    Catalogue plain = catalogueOf(1000);
    // Both catalogues hold the same goods and coupons, and plain keeps its pool as built, so the
    // difference between their timings comes from the index alone.
    Catalogue indexed = plain;
    indexed.pool = indexedPool(plain.pool);
    Catalogue moreGoods = catalogueOf(2000);
    moreGoods.pool = indexedPool(moreGoods.pool);
    // Writes to a volatile must be kept by the compiler, so the result of each resolve counts as
    // used.
    volatile int sink = 0;
    if (argc > 1 && QByteArray(argv[1]) == "shop") { // the shop-heavy page of 400 modules alone, for a profiler
        std::printf("shop-heavy page, 400 modules: indexed %.3f ms\n",
                    bench::medianMs(20, [&] { sink = resolvePage(shop400, config, indexed); }));
        return 0;
    }
    const double one = bench::medianMs(40, [&] { sink = resolvePage(base, config, indexed); });
    const double two = bench::medianMs(40, [&] { sink = resolvePage(doubled, config, indexed); });
    // Only the goods double here; categories, promotions and coupons stay as they are. A ratio
    // near 1 means the resolve hardly depends on the number of goods, near 2 that it follows it.
    const double goods2 = bench::medianMs(40, [&] { sink = resolvePage(base, config, moreGoods); });
    const double shopIx = bench::medianMs(20, [&] { sink = resolvePage(shop, config, indexed); });
    const double shopScan = bench::medianMs(20, [&] { sink = resolvePage(shop, config, plain); });
    const double shop10 = bench::medianMs(10, [&] { sink = resolvePage(shop400, config, indexed); });
    // Starts from the unindexed pool in each round, so the whole build is timed.
    const double build = bench::medianMs(20, [&] { sink = int(indexedPool(plain.pool).goods.size()); });
    std::printf("whole-page resolve, 40 modules of 32 kinds, 1000 goods: %.3f ms\n", one);
    std::printf("doubled modules (80): %.3f ms, %.2f x the base page\n", two, two / one);
    std::printf("doubled goods (2000): %.3f ms, %.2f x the base page\n", goods2, goods2 / one);
    // Below 1 the index pays off: 0.25 would mean a quarter of the scanning time.
    std::printf("shop-heavy page, 40 modules: indexed %.3f ms, scanning %.3f ms, %.2f x\n", shopIx, shopScan,
                shopIx / shopScan);
    // Ten times the modules, so linear growth shows as about 10.
    std::printf("shop-heavy page, 400 modules: indexed %.3f ms, %.2f x the 40\n", shop10, shop10 / shopIx);
    std::printf("building the side index of 1000 goods: %.3f ms\n", build);
    return 0;
}
