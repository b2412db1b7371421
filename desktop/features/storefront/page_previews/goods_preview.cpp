/*
 * Turns the goods settings and the shop's goods into one phone page. Empty lists are first
 * replaced by samples, then one of two bodies is built: a side column of categories with goods
 * rows, or a strip of tabs with a grid or big cards below. The three goods shapes share the same
 * name, meta and price helpers, so a text rule changed there applies to each of them. The first
 * category is drawn as the selected one, and it does not filter the goods.
 */
#include "desktop/features/storefront/page_previews/goods_preview.h"

#include "desktop/features/storefront/pc_centred_box.h"
#include "desktop/features/storefront/pc_tabular_text.h"
#include "desktop/features/storefront/pc_text_style.h"

namespace pc {

namespace goods_impl {

constexpr qreal kSideW = 88;
constexpr qreal kSideCellH = 50;
constexpr int kSideNames = 8;
constexpr int kTopNames = 6;
constexpr qreal kStripH = 36;
constexpr qreal kRowPhoto = 84;

NodeP nameLine(const MiniGoods &g)
{
    // An empty name becomes one ideographic space, so the line keeps its height and the sample
    // goods are as tall as goods with a one-line name.
    NodeP n = textNode(g.name.isEmpty() ? QStringLiteral("\u3000") : g.name, miniSans(mini::kInk, 14, 500), 1, false);
    n->tag = QStringLiteral("goods-name");
    return n;
}

NodeP metaLine(const QString &meta)
{
    // An empty meta text yields an empty node before the padding box is made, so the 3 px above
    // the line disappear with it.
    if (meta.isEmpty())
        return nothing();
    NodeP t = pcTabularText(meta, miniSans(mini::kMuted, 11));
    t->tag = QStringLiteral("goods-meta");
    NodeP b = box(t);
    b->padding = QMarginsF(0, 3, 0, 0);
    return b;
}

NodeP price(const MiniGoods &g)
{
    return miniPrice(g.priceText, false, 15);
}

} // namespace goods_impl

QString GoodsPreview::meta(const MiniGoods &g) const
{
    QStringList parts;
    // A single specification is no choice for the buyer and is left out; zero sales or stock are
    // left out even when their switch is on. With 3 specs, 12 sales, 5 in stock and showStock off,
    // the result is "3 种规格 · 已售 12".
    if (g.specCount > 1)
        parts << QString::number(g.specCount) + QStringLiteral(" 种规格");
    if (showSales && g.sales > 0)
        parts << QStringLiteral("已售 ") + QString::number(g.sales);
    if (showStock && g.stock > 0)
        parts << QStringLiteral("库存 ") + QString::number(g.stock);
    return parts.join(QStringLiteral(" · "));
}

NodeP GoodsPreview::build() const
{
    using namespace goods_impl;
    const QStringList names = categories.isEmpty()
        ? QStringList{QStringLiteral("全部"), QStringLiteral("主粮"), QStringLiteral("零食"), QStringLiteral("用品")}
        : categories;
    QList<MiniGoods> items = goods;
    // Four default goods are enough to fill the two-by-two grid; the other shapes take as many of
    // them as their own limits allow.
    if (items.isEmpty())
        items = QList<MiniGoods>(4, MiniGoods{});

    // The photo is as wide and as high as the cell, so the width passed in also sets the picture's
    // height.
    auto cell = [this](const MiniGoods &g, qreal w) {
        NodeP c = column({miniPhoto(g.imageUrl, w, w, 6), gapNode(0, 8), nameLine(g), metaLine(meta(g)), gapNode(0, 4), price(g)});
        c->width = w;
        c->tag = QStringLiteral("goods-cell");
        return c;
    };
    auto big = [this](const MiniGoods &g) {
        NodeP c = column({miniPhoto(g.imageUrl, mini::kPageW - 32, 220, 6), gapNode(0, 8), nameLine(g), metaLine(meta(g)),
                          gapNode(0, 4), price(g), gapNode(0, 16)});
        c->tag = QStringLiteral("goods-big");
        return c;
    };
    auto goodsRow = [this](const MiniGoods &g) {
        // The price sits at the bottom of the 84-px column.
        NodeP text = stack({{column({nameLine(g), metaLine(meta(g))}), {.left = 0, .top = 0, .right = 0}},
                            {price(g), {.left = 0, .bottom = 0}}});
        text->height = kRowPhoto;
        text->flex = 1;
        NodeP r = box(row({miniPhoto(g.imageUrl, kRowPhoto, kRowPhoto, 6), gapNode(10, 0), text}, 0, Align::Start));
        r->padding = QMarginsF(0, 0, 0, 14);
        r->tag = QStringLiteral("goods-row");
        return r;
    };

    NodeP heading = textNode(title, miniSans(mini::kInk, 24, 600), 1, false);
    heading->tag = QStringLiteral("goods-title");
    NodeP titleBox = box(heading);
    titleBox->padding = QMarginsF(16, 0, 16, 14);

    NodeP body;
    // Any value other than "horizontal" leads to the tabs on top. The side layout does not look at
    // goodsStyle.
    if (layout == u"horizontal") {
        std::vector<NodeP> cells;
        for (int i = 0; i < names.size() && i < kSideNames; ++i) {
            const bool first = i == 0;
            NodeP t = textNode(names[i], miniSans(first ? mini::kInk : mini::kInk2, 13, first ? 600 : 400), 1, false);
            t->tag = QStringLiteral("goods-side-name");
            NodeP c = box(pcCentredBox(t, kSideW, kSideCellH));
            if (first)
                c->fill = mini::kPage;
            c->tag = QStringLiteral("goods-side-cell");
            cells.push_back(c);
        }
        NodeP side = box(column(cells));
        side->width = kSideW;
        side->fill = mini::kTrack;
        side->tag = QStringLiteral("goods-side");
        std::vector<NodeP> rows;
        for (int i = 0; i < items.size() && i < 5; ++i)
            rows.push_back(goodsRow(items[i]));
        NodeP list = box(column(rows));
        // The list gets the width beside the categories: 375 - 88 = 287, less 28 of padding is
        // 259, which leaves 259 - 84 - 10 = 165 for the text of a row.
        list->flex = 1;
        list->padding = QMarginsF(12, 0, 16, 0);
        body = row({side, list}, 0, Align::Start);
    } else {
        std::vector<NodeP> tabs;
        for (int i = 0; i < names.size() && i < kTopNames; ++i) {
            const bool first = i == 0;
            NodeP t = textNode(names[i], miniSans(first ? mini::kInk : mini::kInk2, 14, first ? 600 : 400), 1, false);
            t->tag = QStringLiteral("goods-tab");
            NodeP line = box();
            line->width = 16;
            line->height = 2;
            // The line under an unselected tab is transparent rather than missing, so that each
            // tab has the same height and structure.
            line->fill = first ? mini::kInk : QColor(Qt::transparent);
            line->tag = QStringLiteral("goods-tab-line");
            tabs.push_back(column({t, gapNode(0, 4), line}, 0, Align::Center));
            tabs.push_back(gapNode(22, 0));
        }
        NodeP strip = row(tabs, 0, Align::Start);
        // Names are not limited in length, so six tabs may need more than the 359 px to the right
        // of the padding; the strip is allowed to run past its width.
        strip->overflows = true;
        strip->height = kStripH;
        NodeP stripBox = box(strip);
        stripBox->padding = QMarginsF(16, 0, 0, 0);
        stripBox->height = kStripH;
        stripBox->tag = QStringLiteral("goods-tabs");
        std::vector<NodeP> parts;
        if (goodsStyle == u"list") {
            for (int i = 0; i < items.size() && i < 2; ++i)
                parts.push_back(big(items[i]));
        } else {
            // Two columns with 16 at each side and 12 between them: (375 - 32 - 12) / 2 = 165.5.
            const qreal w = (mini::kPageW - 32 - 12) / 2;
            for (int i = 0; i < items.size() && i < 4; i += 2) {
                // With an odd number of goods an empty gap of the same width stands in for the
                // missing cell. Three goods give one full row, then the third good with a gap at
                // its right.
                NodeP right = i + 1 < items.size() && i + 1 < 4 ? cell(items[i + 1], w) : gapNode(w, 0);
                parts.push_back(row({cell(items[i], w), gapNode(12, 0), right}, 0, Align::Start));
                parts.push_back(gapNode(0, 14));
            }
        }
        NodeP goodsBox = box(column(parts));
        goodsBox->padding = QMarginsF(16, 0, 16, 0);
        body = column({stripBox, gapNode(0, 12), goodsBox});
    }
    return miniPage(column({miniTopBar(), titleBox, body}));
}

} // namespace pc
