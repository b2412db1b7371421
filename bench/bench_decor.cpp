// Storefront decor: the whole-page resolve of a synthetic page (module layout, the view model
// of every module, buyer visibility) per page, and the same with the modules doubled as a
// ratio of the base page. Built in code; the goods and coupon modules are left out here.
//
//   build/bench/bench_decor

#include "bench/bench_timing.h"
#include "shared/domain/storefront/modules/decor_basic.h"
#include "shared/domain/storefront/modules/decor_care.h"
#include "shared/domain/storefront/modules/decor_menu.h"
#include "shared/domain/storefront/page/decor_space.h"
#include "shared/domain/storefront/modules/magic_cube.h"
#include "shared/domain/storefront/modules/notice_bar.h"
#include "shared/domain/storefront/page/page_settings.h"

#include <QCoreApplication>

#include <cstdio>

using namespace storefront;

namespace {

// Every kind gets the same generous set of fields, whichever of them its view model reads; `i`
// varies the texts, margin and background, so neighbouring modules differ.
ojson::Map moduleOf(const QString &key, int i)
{
    const QString n = QString::number(i);
    // The margin runs from 10 to 16, and every third module gets the second background. The
    // heatmap coordinates mix whole numbers, a fraction and a text with a unit.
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
    // One module in four carries spacing of its own, with `above` under 30: module 28 has 28,
    // module 32 has 2. The others have no such entry.
    if (i % 4 == 0)
        object.insert(u"space"_qs, ojson::Map{{u"above"_qs, qint64(i % 30)}, {u"below"_qs, u"page"_qs}, {u"side"_qs, u"bleed"_qs}});
    ojson::List list;
    // Six entries over four names: entries 4 and 5 take the first two names again.
    for (int k = 0; k < 6; ++k)
        list.append(ojson::Map{{u"name"_qs, QStringList{u"在售"_qs, u"预约看猫"_qs, u"猫粮"_qs, u"联系"_qs}.at(k % 4)},
                               {u"url"_qs, QString(u"https://cdn.example/c/"_qs + QString::number(k) + u".jpg"_qs)},
                               {u"text"_qs, QString(u"公告 "_qs + QString::number(k))},
                               {u"badge"_qs, ojson::Map{{u"text"_qs, u"热卖"_qs}}},
                               {u"video"_qs, u"https://cdn.example/v.mp4"_qs}});
    return {{u"id"_qs, qint64(i)}, {u"key"_qs, key}, {u"object"_qs, object}, {u"list"_qs, list}};
}

// Deals out the 18 kinds in turn. 40 modules are two full rounds and the first four kinds, 80 are
// four rounds and the first eight, so the doubled page has nearly, not exactly, twice of each
// kind.
ojson::List pageOf(int modules)
{
    static const QStringList kinds = {
        u"swiper"_qs, u"title"_qs, u"text"_qs, u"photo"_qs, u"video"_qs, u"button"_qs, u"separator"_qs,
        u"multi-menu"_qs, u"banner"_qs, u"menu"_qs, u"horizontal-scroll"_qs, u"video-grid"_qs, u"guide-nav"_qs,
        u"magic-cube"_qs, u"notice"_qs, u"parent-foods"_qs, u"compose-cats"_qs, u"compose-cat-list"_qs};
    ojson::List page;
    for (int i = 0; i < modules; ++i)
        page.append(moduleOf(kinds.at(i % kinds.size()), i));
    return page;
}

// Lays out the whole page first, then walks the layout and builds the view model that fits each
// module's kind. The view models are dropped; the result is the number of modules a buyer would
// see.
int resolvePage(const ojson::List &page, const ojson::Map &config)
{
    int shown = 0;
    const QList<ModuleLayout> layout = layoutModules(page, config);
    resolvePageTopbar(config);
    resolvePageFloat(config);
    for (const ModuleLayout &l : layout) {
        // A kind with no branch below, such as `compose-cats`, still costs its layout, its lookups
        // and the visibility check.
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
            // The magic cube takes a second step: its cells are laid out from the view model just
            // resolved, so that work is timed too.
            const MagicCubeView v = resolveMagicCubeView(o, list);
            cubeLayout(v.layout, v.cells, 343, v.gap);
        } else if (kind == u"notice")
            resolveNoticeView(o, list);
        else if (kind == u"parent-foods")
            resolveParentFoodsView(o);
        // Counted for every module, whether or not a branch matched its kind.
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
    // Both pages are built before any timing, so the medians hold the resolve alone.
    const ojson::List base = pageOf(40), doubled = pageOf(80);
    // A store to a volatile has to be carried out, which keeps each run's count in use.
    volatile int sink = 0;
    const double one = bench::medianMs(60, [&] { sink = resolvePage(base, config); });
    const double two = bench::medianMs(60, [&] { sink = resolvePage(doubled, config); });
    std::printf("whole-page resolve, 40 modules: %.3f ms\n", one);
    // A ratio near 2 means the cost grows in step with the modules: 0.5 ms against 1.0 ms prints
    // 2.00. Work done once per page pulls it below 2, work that compares modules with each other
    // pushes it above.
    std::printf("doubled modules (80): %.3f ms, %.2f x the base page\n", two, two / one);
    return 0;
}
