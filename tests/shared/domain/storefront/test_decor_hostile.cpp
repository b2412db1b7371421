// Hostile settings through every decor resolver and writer: nothing may crash or hang, and
// no resolver changes what it reads.

#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/goods/coupons_view.h"
#include "shared/domain/storefront/modules/decor_basic.h"
#include "shared/domain/storefront/modules/decor_care.h"
#include "shared/domain/storefront/modules/decor_menu.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/page/decor_space.h"
#include "shared/domain/storefront/goods/goods_card.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/goods/goods_tabs.h"
#include "shared/domain/storefront/page/hotspots.h"
#include "shared/domain/storefront/modules/magic_cube.h"
#include "shared/domain/storefront/modules/notice_bar.h"
#include "shared/domain/storefront/page/page_settings.h"
#include "shared/domain/storefront/readers/promo_time.h"
#include "shared/domain/storefront/readers/setting_readers.h"
#include "shared/domain/storefront/goods/shelf_view.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <cmath>
#include <functional>
#include <limits>

using namespace storefront;
using sftest::W;

// Builds random values from a seeded generator and sends them through the readers, resolvers and
// writers for 1500 rounds. Most results are thrown away: a round passes when the calls return and
// both inputs still serialise to the same bytes. Results of one stage, such as a cube view, a
// shelf or a list of tabs, are handed to the next stage, so later functions meet hostile data too.
// The writers come last and work on deep copies, because changing their arguments is their job.
class TestDecorHostile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostileValuesNeverCrash()
    {
        // The fixed seed gives the same build the same values on every run, so a failing round can
        // be repeated. Adding or removing a draw shifts every value after it.
        QRandomGenerator rng(53);
        // An unpaired high surrogate, a letter and an unpaired low surrogate: not valid UTF-16,
        // which tests code that cuts text or encodes it.
        const QString lone = QString(QChar(0xD800)) + u"x"_qs + QChar(0xDFFF);
        // These texts come close to what the parsers accept: sizes with units, hex, real choice
        // words, a number too big for 64 bits, a month 13 and JSON held inside a string.
        static const QStringList texts = {u"12px"_qs, u"0x1A"_qs, u"page"_qs, u"bleed"_qs, u"none"_qs, u"custom"_qs,
                                          u"circle"_qs, u"rect"_qs, u"tiles"_qs, u"left1right2"_qs, u"#fda200"_qs,
                                          u"<p>&nbsp;</p>"_qs, u"区域 99999999999999999999"_qs, u"2026-13-01"_qs,
                                          u"{\"space\": {\"v\": 2}}"_qs, u"-40px"_qs, u"2"_qs};
        // Real setting names let random maps get past the first lookup and reach the nested reads;
        // made-up names would mostly test the missing-key path.
        static const QStringList keys = {
            u"object"_qs,  u"list"_qs,    u"key"_qs,       u"type"_qs,      u"space"_qs,    u"above"_qs,
            u"below"_qs,   u"side"_qs,    u"v"_qs,         u"gap"_qs,       u"coords"_qs,   u"shape"_qs,
            u"id"_qs,      u"heatmapEnabled"_qs, u"heatmapAreas"_qs, u"pics"_qs, u"url"_qs, u"image"_qs,
            u"button"_qs,  u"text"_qs,    u"name"_qs,      u"badge"_qs,     u"iconKey"_qs,  u"iconMode"_qs,
            u"items"_qs,   u"float"_qs,   u"share"_qs,     u"topbar"_qs,    u"global_config"_qs, u"layout"_qs,
            u"goods"_qs,   u"cat_id"_qs,  u"goods_id"_qs,  u"run_out_on"_qs, u"position"_qs, u"margin"_qs,
            u"vMargin"_qs, u"marginTop"_qs, u"spacing"_qs, u"skin"_qs,      u"background"_qs, u"inset"_qs,
            u"source"_qs,  u"ids"_qs,     u"show"_qs,      u"status"_qs,    u"price"_qs,    u"flash"_qs,
            u"specs"_qs,   u"images"_qs,  u"group_ids"_qs, u"tabs"_qs,      u"mode"_qs,     u"amount"_qs,
            u"end_at"_qs,  u"category_id"_qs, u"parent_id"_qs, u"link"_qs, u"linkType"_qs, u"query"_qs};
        // A std::function is used because the lambda has to call itself. Below depth 6 all twelve
        // cases are open; from depth 6 on only cases 0 to 8 are drawn, which are plain values, so
        // the recursion ends.
        std::function<ojson::Value(int)> any = [&](int depth) -> ojson::Value {
            switch (rng.bounded(depth > 5 ? 9 : 12)) {
            case 0: return {};
            case 1: return rng.bounded(2) == 0;
            // Covers the whole signed 64-bit range, including negative numbers and integers beyond
            // 2^53 that a double cannot hold exactly.
            case 2: return qint64(rng.generate64());
            case 3: return std::nan("");
            // Finite, but far outside the range of int, where a plain cast is undefined behaviour;
            // a check for infinity alone does not catch it.
            case 4: return rng.bounded(2) ? 1e300 : -1e300;
            case 5: return std::numeric_limits<double>::infinity();
            case 6: return lone;
            case 7: return texts.at(rng.bounded(texts.size()));
            // The upper bound is exclusive, so this gives -300 to 299, the range of believable
            // sizes and small ids.
            case 8: return qint64(rng.bounded(-300, 300));
            case 9: {
                ojson::List l;
                // The count is drawn once, in the loop's initialiser; drawn in the condition, it
                // would change on every pass. A list gets 0 to 4 entries.
                for (int i = 0, n = int(rng.bounded(5)); i < n; ++i)
                    l.append(any(depth + 1));
                return l;
            }
            // Cases 10 and 11 both land here, so maps come up twice as often as lists.
            default: {
                ojson::Map m;
                for (int i = 0, n = int(rng.bounded(6)); i < n; ++i)
                    m.insert(keys.at(rng.bounded(keys.size())), any(depth + 1));
                return m;
            }
            }
        };
        // 2000 wraps around an empty list give 2001 levels, far deeper than the generator goes, to
        // test functions that walk values recursively.
        ojson::Value deep = ojson::List();
        for (int i = 0; i < 2000; ++i)
            deep = ojson::List{deep};
        for (int round = 0; round < 1500; ++round) {
            const ojson::Value v = round == 0 ? deep : any(0);
            const ojson::Value w = any(0);
            // The bytes are taken before the first call, so a change made in place by any reader
            // below shows up in the comparison at the end of the reading part.
            const QByteArray before = W(v) + W(w);
            const QString kind = kSpaceFlowKeys().at(rng.bounded(kSpaceFlowKeys().size()));
            // Readers and resolvers.
            basicColor(v, u"swiper"_qs, u"activeColor"_qs);
            basicText(v, u"banner"_qs, u"button.text"_qs);
            imageUrlOf(v);
            _realImage(v);
            _num(v, {});
            shop::_num(v, {});
            resolveHotspotBoxes(v, w);
            nextHotspotName(v);
            splitHotspotGrid(v, w, v, w);
            resolveTitleView(v);
            resolveTextView(v);
            resolvePhotoView(v);
            resolveSwiperView(v, w);
            resolveBannerView(v);
            resolveVideoView(v);
            resolveButtonView(v);
            resolveSeparatorView(v);
            resolveMenuView(v, w, u"multi-menu"_qs, u"ink"_qs);
            menuIconPickMode(v, w);
            // A badge is optional, so its colours are asked for only when one was resolved.
            if (const auto b = resolveMenuBadge(v))
                menuBadgeColors(*b, w);
            resolveHScrollView(v);
            resolveGuideNavView(v, w);
            resolveVideoGridView(v, w);
            resolvePageTopbar(v);
            resolvePageFloat(v);
            floatPhoneProblem(v);
            floatButtonLook(u"top"_qs, w);
            readShare(v);
            const MagicCubeView cube = resolveMagicCubeView(v, w);
            cubeLayout(cube.layout, cube.cells, space::_numOr0(w), cube.gap);
            noticeColors(resolveNoticeView(v, w), w);
            resolveParentFoodsView(v);
            groupParentFoods(v);
            readPageSpace(v);
            spaceKeyOf(v);
            readModuleSpace(v, w, rng.bounded(2));
            bandPadOf(v);
            sidePxOf(v);
            overlapPxOf(v);
            normalizeModuleSpace(v, w, w, v);
            isHiddenForBuyer(v);
            // When the second value is not a list, a two-entry page is built from both values, so
            // the layout functions get something to walk in every round.
            const ojson::List page = w.isList() ? w.toList() : ojson::List{v, w};
            layoutModules(page, v);
            neighborsOf(page, v);
            // The shop modules, with the values as goods rows and templates too.
            const QJsonValue qv = round == 0 ? QJsonValue() : ojson::toQt(v);
            const QJsonValue qw = ojson::toQt(w);
            GoodsPool pool;
            // A lone value is wrapped in an array so that both shapes take the same loop. The
            // commas make one statement of the three appends, so each object serves as goods row,
            // category and group at once.
            for (const QJsonValue &x : {qv, qw})
                for (const QJsonValue &e : x.isArray() ? x.toArray() : QJsonArray{x})
                    if (e.isObject())
                        pool.goods << e.toObject(), pool.categories << e.toObject(), pool.groups << e.toObject();
            const ShelfView shelf = resolveShelfView(v, w);
            shelfClassicItems(shelf, pool.goods);
            for (const ShelfCardItem &item : shelfCardItems(shelf, shelfRowsOf(shelf, pool)))
                goodsCardModel(item.goods, shelf.show, shelf.card.cap, item.tag);
            const GoodsTabsView tabs = resolveGoodsTabsView(v, pool.categories);
            for (const GoodsTab &tab : tabs.tabs)
                matchTabGoods(tab, tabs.limit, pool);
            resolveGoodsSearchView(v);
            autoCubeCells(buyerCategoriesOf(pool));
            goodsCountMapsOf(pool);
            // The shift leaves 44 random bits, so the time is never negative and stays below about
            // 1.76e13.
            couponsPreviewCards(resolveCouponsView(v, w), pool.goods, qint64(rng.generate64() >> 20));
            couponsColors(w);
            for (const QJsonObject &row : pool.goods) {
                readCoupon(row, rng.bounded(2) ? u"mine"_qs : u"template"_qs);
                // The cast comes before the multiplication, because up to 2^30 times 1000 does not
                // fit in 32 bits.
                couponExpiryText(readCoupon(row), qint64(rng.bounded(1 << 30)) * 1000);
                readGoodsLink(row);
                goodsLinkText(row);
                specOptions(row);
                goodsGroupIds(row);
            }
            buildGoodsLink(qv, qw);
            encodeUriComponentJs(toText(v));
            promoTimeMs(qv);
            _dateParseMs(qw);
            QCOMPARE(W(v) + W(w), before);

            // Writers, on copies.
            ojson::Map config = deepCopy(v).toMap();
            ojson::Map module = deepCopy(w).toMap();
            // A known module key is forced in, so the spacing writers do not depend on the random
            // map happening to have one.
            module.insert(u"key"_qs, kind);
            // The float result is stored before writeShare runs, so the share writer reads a
            // config that has already been changed once.
            applyGlobalConfigKey(config, writeFloat(config, QStringList{u"top"_qs}, toText(w)), u"float"_qs);
            applyGlobalConfigKey(config, writeShare(config, w, toText(v)), u"share"_qs);
            ojson::List modules{module, deepCopy(v), deepCopy(w)};
            convertPageSpace(modules, config);
            setModuleGap(modules, module, rng.bounded(2) ? u"below"_qs : u"above"_qs, v, config);
            setBandPad(module, w.isMap() ? w.toMap() : ojson::Map());
            setModuleSpace(module, v);
            setOverlap(module, v);
            setPageGap(config, w);
            fillLegacyIconText(module);
        }
    }
};
MEWSTEAD_TEST(TestDecorHostile)

#include "test_decor_hostile.moc"
