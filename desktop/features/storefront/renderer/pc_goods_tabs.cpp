/*
 * Draws a bar of tabs over the goods of the chosen tab and turns taps on the bar into a new
 * choice. One function builds the tree from the module, the page scope and a wanted index, and
 * returns the index it drew and the tab count with it. The stateful preview keeps both, because a
 * tap is judged against the tabs last drawn; a tap on another tab stores its index and refreshes,
 * which builds again.
 */
#include "desktop/features/storefront/renderer/pc_goods_tabs.h"

#include "desktop/features/storefront/pc_module_header.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_basic_media.h"
#include "desktop/features/storefront/renderer/pc_goods_card.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/goods/goods_tabs.h"
#include "shared/domain/storefront/goods/shelf_view.h"
#include "shared/domain/storefront/modules/magic_cube.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <algorithm>

namespace pc {

namespace tabs_impl {

// The closing hyphen keeps the bar's own tag and the "goods-tabs" tags from passing as a tab; the
// index follows it, as in "goods-tab-2".
const QString kTabPrefix = QStringLiteral("goods-tab-");
const QString kBarTag = QStringLiteral("goods-tabbar");

struct Built {
    NodeP node;
    int shown = 0;
    int count = 0;
};

Built build(const ojson::Map &module, const PcScope &scope, int index)
{
    const ojson::Map o = storefront::_asObject(module);
    const storefront::PcPageTokens look = goodsLookOf(scope);
    const storefront::PcPageTokens &t = scope.tokens;
    const std::shared_ptr<const storefront::GoodsPool> pool = scope.goods;
    const storefront::GoodsTabsView v = pool ? storefront::resolveGoodsTabsView(o, storefront::buyerCategoriesOf(*pool))
                                             : storefront::resolveGoodsTabsView(o);
    QList<storefront::GoodsTab> tabs = v.tabs;
    // Without the catalogue there are no categories to make automatic tabs from, so three of the
    // same name fill the bar. They count as tabs, which keeps the module from being marked below
    // as hidden from the buyer.
    if (v.autoTabs && !pool)
        for (int i = 0; i < 3; ++i) {
            storefront::GoodsTab ph;
            ph.key = QStringLiteral("ph%1").arg(i);
            ph.name = QStringLiteral("分类");
            ph.type = QStringLiteral("category");
            tabs.append(ph);
        }
    const int n = int(tabs.size());
    // The wanted index may lie past the tabs there are: 7 with 3 tabs draws tab 2. Testing n first
    // keeps clamp from getting an upper bound of -1, below its lower one.
    const int shown = n ? std::clamp(index, 0, n - 1) : 0;
    const qreal inset = pcSpacingPx(v.spacing.inset);

    std::vector<NodeP> bar{gapNode(inset, 0)};
    for (int i = 0; i < n; ++i) {
        const bool on = i == shown;
        TextStyle s = pcSansStyle(on ? look.ink : look.muted, 15, 22.0 / 15, 0, on ? 600 : 400);
        NodeP name = textNode(tabs.at(i).name, s, 1, false);
        NodeP dot = box();
        dot->width = 4;
        dot->height = 4;
        dot->radius = 2;
        // An unchosen tab keeps its dot, clear, so the choice moves nothing in the bar's height.
        dot->fill = on ? look.accent : QColor(Qt::transparent);
        // The parts fill the fixed height exactly: 11, the name's line of 22 (15 px at 22/15), 2,
        // the dot's 4 and 5 make 44.
        NodeP tab = box(column({gapNode(0, 11), name, gapNode(0, 2), dot, gapNode(0, 5)}, 0, Align::Center));
        tab->height = 44;
        tab->tag = kTabPrefix + QString::number(i);
        // Each tab takes the tap over its whole box, empty parts too; the gaps between tabs
        // and the room after the last are no tap region.
        tab->hitRegion = true;
        if (i)
            bar.push_back(gapNode(26, 0));
        bar.push_back(tab);
    }
    bar.push_back(gapNode(inset, 0));
    NodeP rail = row(std::move(bar), 0, Align::Start);
    rail->overflows = true;
    rail->tag = kPcRailTag;
    NodeP tabBar = box(rail);
    tabBar->height = 44;
    tabBar->tag = kBarTag;

    const bool list = v.layout == u"list";
    // The shelf's card of the same layout: its look and the meta line's room.
    const storefront::ShelfCard card = storefront::shelfCardOf(v.layout);
    const QString &cardLook = card.cardStyle;
    const double metaWidth = card.cap;
    NodeP area;
    bool emptyText = false;
    const storefront::GoodsTab *tab = n ? &tabs.at(shown) : nullptr;
    // Grey cards are drawn without a catalogue, without tabs, or on a tab other than "all" that
    // has no id. The null test must come before the tab is read, and the other branch relies on
    // both pool and tab being set.
    if (!pool || !tab || (tab->type != u"all" && !tab->id)) {
        std::vector<NodeP> cards;
        for (int i = 0; i < (list ? 1 : 2); ++i)
            cards.push_back(pcGoodsCard(std::nullopt, cardLook, v.show, std::nullopt, scope));
        area = pcGoodsLayout(v.layout, std::move(cards));
    } else {
        std::vector<NodeP> cards;
        for (const QJsonObject &row : storefront::matchTabGoods(*tab, v.limit, *pool).goods) {
            if (v.show.soldout == u"hide" && storefront::isGoodsSoldOut(row))
                continue;
            cards.push_back(pcGoodsCard(storefront::goodsCardModel(storefront::buyerGoodsOf(row, pool->groups), v.show, metaWidth),
                                        cardLook, v.show, std::nullopt, scope));
        }
        // Reached when nothing matches the tab, and also when hiding sold-out goods leaves none of
        // the matches.
        if (cards.empty()) {
            NodeP text = textNode(QStringLiteral("还没有上架的商品"), pcSansStyle(look.muted, 13, 1.5), 1, false);
            text->textAlign = Qt::AlignHCenter;
            text->hug = false;
            text->margin = QMarginsF(0, 32, 0, 32);
            text->tag = QStringLiteral("goods-tabs-empty");
            area = text;
            emptyText = true;
        } else {
            area = pcGoodsLayout(v.layout, std::move(cards));
        }
    }
    NodeP goods = box(area);
    goods->padding = QMarginsF(inset, 0, inset, 0);

    std::vector<NodeP> parts;
    if (pcHeaderVisible(v.header)) {
        PcModuleHeaderParams params;
        params.header = v.header;
        NodeP header = box(pcModuleHeader(params, scope));
        header->padding = QMarginsF(inset, 0, inset, 0);
        parts.push_back(header);
    }
    parts.push_back(tabBar);
    parts.push_back(gapNode(0, 12));
    parts.push_back(goods);
    // Grey cards keep this line; the empty text drops it. Its colour comes from the page's tokens,
    // not from the goods look the tab names use.
    if (!emptyText) {
        NodeP label = textNode(QStringLiteral("查看全部"), pcSansStyle(t.body, 13, 1.0), 1, false);
        NodeP more = box(column({filler(), row({filler(), label, gapNode(2, 0), pcChevron(15, t.body), filler()}, 0, Align::Center),
                                 filler()},
                                0, Align::Stretch));
        more->height = 40;
        more->tag = QStringLiteral("goods-tabs-more");
        parts.push_back(more);
    }
    NodeP body = box(column(std::move(parts), 0, Align::Stretch));
    body->padding = QMarginsF(0, pcSpacingPx(v.spacing.top), 0, pcSpacingPx(v.spacing.bottom));
    body->tag = QStringLiteral("goods-tabs");
    return {pcBuyerHidden(n == 0, QStringLiteral("一个 Tab 都没有,买家看不到"), true, body, scope), shown, n};
}

} // namespace tabs_impl

PcGoodsTabs::PcGoodsTabs(QObject *parent) : PcRails(nullptr, parent) {}

NodeP PcGoodsTabs::buildRails(const ojson::Map &module, const PcScope &scope, qreal)
{
    // The clamped result is not written back to m_index, so a choice survives its tab's absence:
    // with index 4, three tabs draw tab 2, and five draw tab 4 again.
    tabs_impl::Built b = tabs_impl::build(module, scope, m_index);
    m_shown = b.shown;
    m_count = b.count;
    return b.node;
}

// False leaves the tap unclaimed: another tag, a number that does not parse, or one outside the
// last build's count. A tap on the tab already drawn is claimed but builds nothing.
bool PcGoodsTabs::tapped(const QString &tag, const Node &, const QPointF &)
{
    if (!tag.startsWith(tabs_impl::kTabPrefix))
        return false;
    bool ok = false;
    const int i = QStringView(tag).mid(tabs_impl::kTabPrefix.size()).toInt(&ok, 10);
    if (!ok || i < 0 || i >= m_count)
        return false;
    // The tapped tab is the choice from now on, even where an earlier one beyond the tabs
    // there are was clamped to it.
    m_index = i;
    if (i != m_shown)
        refresh();
    return true;
}

NodeP pcGoodsTabs(const ojson::Value &module, const PcScope &scope)
{
    return tabs_impl::build(module.isMap() ? module.toMap() : ojson::Map(), scope, 0).node;
}

} // namespace pc
