/*
 * Builds goods cards and arranges them on a shelf. pcGoodsCard gathers its arguments into one
 * Card, and the small builders read it and return the pieces that each look puts together. Without
 * a model the same pieces are skeleton bars in the same line heights, so a placeholder takes about
 * the room of a real card. pcGoodsLayout receives finished cards and knows nothing of their look,
 * so the caller has to choose a look that suits the layout.
 */
#include "desktop/features/storefront/renderer/pc_goods_card.h"

#include "desktop/features/storefront/pc_photo_marks.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_basic_media.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/modules/decor_menu.h"
#include "shared/domain/storefront/readers/css_color.h"

namespace pc {

namespace goods_impl {

constexpr char32_t kCartGlyph = 0xE854; // add_shopping_cart

// Holds references to pcGoodsCard's arguments and lives only during that call. Nothing that runs
// later, such as a painter, may keep it; copy the values out instead.
struct Card {
    const std::optional<storefront::GoodsCardModel> &model;
    const QString &look;
    const storefront::ShelfShow &show;
    const std::optional<QColor> &photoBackground;
    const PcScope &scope;
    // The goods colours from goodsLookOf, which can differ from scope.tokens.
    storefront::PcPageTokens t;
    // The builders check this before they read the model, which is empty for a placeholder.
    bool real() const { return model.has_value(); }
    bool sold() const { return model && model->soldOut; }
};

NodeP darkLabel(const QString &text)
{
    NodeP label = textNode(text, pcSansStyle(Qt::white, 12, 1.0), 1, false);
    // The fillers above and below centre the text in the fixed height.
    NodeP b = box(column({filler(), label, filler()}, 0, Align::Center));
    b->height = 22;
    b->padding = QMarginsF(7, 0, 7, 0);
    b->fill = QColor(0x1D, 0x1D, 0x1B, 184);
    b->radius = 4;
    b->tag = QStringLiteral("goods-label");
    return b;
}

NodeP tagChip(const storefront::GoodsTag &tag, const storefront::PcPageTokens &t)
{
    // A tag colour that cannot be parsed falls back to the page's ink, and the background below to
    // its chip colour.
    NodeP label = textNode(tag.text, pcSansStyle(storefront::pcParseCssColor(tag.color).value_or(t.ink), 10, 1.0), 1, false);
    NodeP b = box(column({filler(), label, filler()}, 0, Align::Center));
    b->height = 20;
    b->padding = QMarginsF(7, 0, 7, 0);
    b->fill = storefront::pcParseCssColor(tag.background).value_or(t.chip);
    // Half the height, which gives the chip fully round ends.
    b->radius = 10;
    b->tag = QStringLiteral("goods-tag");
    return b;
}

// The photo at a size (width and height) or a ratio (width ÷ height).
NodeP photo(const Card &c, std::optional<qreal> w, std::optional<qreal> h, qreal ratio = 1)
{
    std::vector<std::pair<NodeP, Node::Place>> layers;
    NodeP ground = box();
    layers.push_back({ground, Node::Place{.fill = true}});
    if (c.real() && !c.model->image.isEmpty()) {
        NodeP pic = picture(c.model->image);
        // Set on the picture alone, so the corner label stays untinted.
        pic->soldTint = c.sold();
        pic->tag = QStringLiteral("goods-picture");
        // While it loads, the skeleton of the page (over a photo background of the shelf's own).
        pic->pendingFill = c.t.track;
        layers.push_back({pic, Node::Place{.fill = true}});
    }
    if (c.real()) {
        // One label at most: sold out comes before the tag, and the tag before the badge. A
        // sold-out item with a tag shows only the sold-out label.
        NodeP corner;
        if (c.sold())
            corner = darkLabel(QStringLiteral("售罄"));
        else if (c.model->tag)
            corner = tagChip(*c.model->tag, c.t);
        else if (!c.model->badge.isEmpty())
            corner = darkLabel(c.model->badge);
        if (corner)
            layers.push_back({corner, Node::Place{.left = 8, .top = 8}});
    }
    NodeP b = box(stack(std::move(layers)));
    b->width = w;
    b->height = h;
    // The ratio counts only when no height is given. With 1.6 a photo 320 wide is 200 high; the
    // default of 1 makes a square.
    if (!h)
        b->aspect = ratio;
    b->radius = c.look == u"big" ? 10 : c.look == u"mini" ? 6 : 8;
    // Needed for the rounded corners to cut the picture and the ground.
    b->clip = true;
    b->fill = c.photoBackground.value_or(c.t.track);
    b->tag = QStringLiteral("goods-photo");
    return b;
}

NodeP bar(const Card &c, qreal height, qreal fraction, std::optional<qreal> width = std::nullopt)
{
    // A fixed width wins over the fraction, which is used only when no width is passed. That is
    // why price can pass 0 for it.
    NodeP b = pcSkeletonBar(c.scope, width, height, 4);
    if (!width)
        b->widthFraction = fraction;
    return b;
}

NodeP name(const Card &c, qreal size, qreal lineHeight, int maxLines, int weight = 400)
{
    NodeP b;
    if (c.real()) {
        // The style takes the line height as a multiple of the font size: 18 over 12.5 gives 1.44.
        NodeP t = textNode(c.model->name, pcSansStyle(c.t.ink, size, lineHeight / size, std::nullopt, weight), maxLines);
        t->tag = QStringLiteral("goods-name");
        b = box(t);
    } else {
        // Each 12 px bar sits in the middle of its line. With lines of 20 the steps are 4, 12, 8,
        // 12, which leaves 4 below to fill the 40 of two lines.
        std::vector<NodeP> bars{gapNode(0, (lineHeight - 12) / 2), bar(c, 12, 0.9)};
        if (maxLines > 1) {
            bars.push_back(gapNode(0, lineHeight - 12));
            bars.push_back(bar(c, 12, 0.6));
        }
        b = box(column(std::move(bars), 0, Align::Start));
    }
    // The full height of all the lines even for a short name, so the prices of neighbouring cards
    // stay level: two lines of 20 take 40.
    b->height = maxLines * lineHeight;
    return b;
}

NodeP meta(const Card &c)
{
    NodeP b;
    if (c.real()) {
        NodeP t = textNode(c.model->metaLine, pcSansStyle(c.t.muted, 12, 1.5), 1, false);
        t->tag = QStringLiteral("goods-meta");
        b = box(t);
    } else {
        b = box(column({filler(), bar(c, 10, 0.4), filler()}, 0, Align::Start));
    }
    // One line of 12 px text at 1.5, held even when the line is blank or a skeleton.
    b->height = 18;
    return b;
}

NodeP price(const Card &c, qreal size)
{
    if (!c.real())
        return bar(c, 14, 0, 48);
    std::vector<NodeP> parts;
    // No price at all reads as "ask for the price". A struck price, if there is one, is still
    // added after it.
    if (!c.model->price) {
        NodeP t = textNode(QStringLiteral("价格详询"), pcSansStyle(c.t.muted, 12), 1, false);
        t->tag = QStringLiteral("goods-price");
        parts.push_back(t);
    } else {
        const QColor ink = c.sold() ? c.t.muted : c.t.ink;
        // The currency sign is three quarters of the number's size: 12.75 beside a 17 px price.
        NodeP t = spansNode({{QStringLiteral("¥"), pcSansStyle(ink, 0.75 * size, 1.3, std::nullopt, 600)},
                             {storefront::fmtGoodsPrice(*c.model->price), pcSansStyle(ink, size, 1.3, std::nullopt, 600)}});
        t->tag = QStringLiteral("goods-price");
        parts.push_back(t);
    }
    if (c.model->struckPrice) {
        TextStyle s = pcSansStyle(c.t.muted, 12, 1.3);
        s.strike = true;
        NodeP t = textNode(QStringLiteral("¥") + storefront::fmtGoodsPrice(*c.model->struckPrice), s, 1, false);
        t->tag = QStringLiteral("goods-struck");
        parts.push_back(t);
    }
    // The price and the struck price flow onto a second line where the card is too narrow.
    NodeP r = row(std::move(parts), 6, Align::End);
    r->wraps = true;
    return r;
}

// Reads the model without checking it, so call it only after hasMember has returned true.
NodeP member(const Card &c)
{
    NodeP t = spansNode({{QStringLiteral("会员价 "), pcSansStyle(c.t.muted, 12, 1.5)},
                         {QStringLiteral("¥") + c.model->memberPriceText, pcSansStyle(c.t.ink, 12, 1.5)}});
    t->tag = QStringLiteral("goods-member");
    return t;
}

bool hasMember(const Card &c)
{
    // The mini and rail looks leave the member price out even when the model has one.
    return c.real() && !c.model->memberPriceText.isEmpty() && c.look != u"mini" && c.look != u"rail";
}

NodeP ring(const Card &c)
{
    NodeP b = box(column({filler(), row({filler(), pcGlyph(kCartGlyph, 14, c.sold() ? c.t.faint : c.t.ink), filler()}, 0, Align::Center),
                          filler()},
                         0, Align::Stretch));
    b->width = 28;
    b->height = 28;
    b->radius = 14;
    b->borderColor = c.t.line;
    b->borderWidth = 1;
    b->tag = QStringLiteral("goods-cart-ring");
    return b;
}

NodeP pill(const Card &c, bool small)
{
    NodeP label = textNode(QStringLiteral("加入购物车"), pcSansStyle(c.t.onInverse, small ? 12 : 13, 1.0), 1, false);
    NodeP b = box(column({filler(), label, filler()}, 0, Align::Center));
    b->height = small ? 28 : 32;
    b->padding = QMarginsF(small ? 12 : 14, 0, small ? 12 : 14, 0);
    b->fill = c.t.inverse;
    b->radius = 16;
    // Fades the whole pill, label included. The ring shows a sold-out item by a fainter glyph
    // instead.
    if (c.sold())
        b->opacity = 0.4;
    b->tag = small ? QStringLiteral("goods-cart-pill-small") : QStringLiteral("goods-cart-pill");
    return b;
}

NodeP outlinedCart(const Card &c)
{
    NodeP label = textNode(QStringLiteral("加入购物车"), pcSansStyle(c.t.ink, 12, 1.0), 1, false);
    NodeP b = box(column({filler(), row({filler(), label, filler()}, 0, Align::Center), filler()}, 0, Align::Stretch));
    b->height = 30;
    b->radius = 15;
    b->borderColor = c.t.line;
    b->borderWidth = 1;
    // The button brings its own 8 px above it, so the card adds no gap before it.
    b->margin = QMarginsF(0, 8, 0, 0);
    if (c.sold())
        b->opacity = 0.4;
    b->tag = QStringLiteral("goods-cart-button");
    return b;
}

} // namespace goods_impl

storefront::PcPageTokens goodsLookOf(const PcScope &scope)
{
    // Built once, on the first call. Only a dark page lends its own colours to the goods; every
    // other page gets this preset, whatever its style.
    static const storefront::PcPageTokens unify = storefront::PcPageTokens::from(storefront::PageStyle::unifyPreset());
    return storefront::isDarkTokens(scope.style.toJson()) ? scope.tokens : unify;
}

QString pcGoodsCartStyle(const std::optional<storefront::GoodsCardModel> &model, const QString &look)
{
    // Comes before the model is read: these two looks have no cart whatever the goods ask for.
    if (look == u"mini" || look == u"rail")
        return QStringLiteral("none");
    const QString style = model ? model->cart : QStringLiteral("circle");
    // The big look draws only the worded pill, so every style but "none" turns into "text" there.
    if (look == u"big" && style != u"none")
        return QStringLiteral("text");
    return style;
}

NodeP pcGoodsCard(const std::optional<storefront::GoodsCardModel> &model, const QString &look,
                  const storefront::ShelfShow &show, const std::optional<QColor> &photoBackground, const PcScope &scope)
{
    using namespace goods_impl;
    const Card c{model, look, show, photoBackground, scope, goodsLookOf(scope)};
    // A placeholder never gets a cart, although pcGoodsCartStyle would answer "circle" for a
    // missing model in the row and card looks.
    const QString cart = c.real() ? pcGoodsCartStyle(model, look) : QStringLiteral("none");
    NodeP card;
    if (look == u"big") {
        std::vector<NodeP> text{name(c, 15, 22, 1, 500)};
        // The big look drops a blank meta line, while row and card keep its 18 px. A placeholder
        // has its bar wherever sales are shown.
        if (show.sales && (!c.real() || !model->metaLine.isEmpty()))
            text.push_back(meta(c));
        text.push_back(gapNode(0, 6));
        text.push_back(price(c, 17));
        if (hasMember(c))
            text.push_back(member(c));
        NodeP col = column(std::move(text), 0, Align::Stretch);
        // The text takes the width that is left, so the pill keeps its own width at the right.
        col->flex = 1;
        std::vector<NodeP> bottom{col};
        if (cart != u"none") {
            bottom.push_back(gapNode(10, 0));
            bottom.push_back(pill(c, false));
        }
        card = column({photo(c, std::nullopt, std::nullopt, 1.6), gapNode(0, 12), row(std::move(bottom), 0, Align::End)}, 0,
                      Align::Stretch);
    } else if (look == u"mini") {
        // With neither size given the photo is as wide as the card and square.
        card = column({photo(c, std::nullopt, std::nullopt), gapNode(0, 6), name(c, 12.5, 18, 2), gapNode(0, 2), price(c, 14)},
                      0, Align::Stretch);
    } else if (look == u"row") {
        std::vector<NodeP> text{name(c, 14, 20, 2)};
        if (show.sales) {
            text.push_back(gapNode(0, 2));
            text.push_back(meta(c));
        }
        text.push_back(gapNode(0, 6));
        NodeP p = price(c, 15);
        // The price takes the spare width, which pushes the ring or the pill to the right edge.
        p->flex = 1;
        std::vector<NodeP> priceRow{p};
        if (cart == u"circle")
            priceRow.push_back(ring(c));
        else if (cart == u"text")
            priceRow.push_back(pill(c, true));
        text.push_back(row(std::move(priceRow), 0, Align::Center));
        if (hasMember(c))
            text.push_back(member(c));
        NodeP col = column(std::move(text), 0, Align::Stretch);
        col->flex = 1;
        // The photo's height, so a short text column is never lower than the picture beside it.
        col->minHeight = 92;
        card = row({photo(c, 92, 92), gapNode(12, 0), col}, 0, Align::Start);
    } else if (look == u"rail") {
        card = column({photo(c, 128, 128), gapNode(0, 8), name(c, 13, 20, 2), gapNode(0, 4), price(c, 15)}, 0, Align::Stretch);
        // The photo's width. It holds the name and price to the same 128 px, where a long name
        // could otherwise widen the card.
        card->width = 128;
    } else { // "card"
        std::vector<NodeP> parts{photo(c, std::nullopt, std::nullopt), gapNode(0, 10), name(c, 14, 20, 2)};
        if (show.sales) {
            parts.push_back(gapNode(0, 4));
            parts.push_back(meta(c));
        }
        parts.push_back(gapNode(0, 8));
        NodeP p = price(c, 15);
        p->flex = 1;
        std::vector<NodeP> priceRow{p};
        // The ring shares the price's line, while the worded button goes below it across the card.
        // A "none" style adds neither.
        if (cart == u"circle")
            priceRow.push_back(ring(c));
        parts.push_back(row(std::move(priceRow), 0, Align::Center));
        if (cart == u"text")
            parts.push_back(outlinedCart(c));
        if (hasMember(c))
            parts.push_back(member(c));
        card = column(std::move(parts), 0, Align::Stretch);
    }
    // The tag is what tells a placeholder from a real card in the finished tree.
    card->tag = c.real() ? QStringLiteral("goods-card") : QStringLiteral("goods-placeholder");
    return card;
}

NodeP pcGoodsLayout(const QString &layout, std::vector<NodeP> cards)
{
    // An empty shelf gives no rows, and a scrolling one no lone end gap.
    if (cards.empty())
        return nothing();
    if (layout == u"big" || layout == u"list")
        return column(std::move(cards), layout == u"big" ? 22 : 16, Align::Stretch);
    if (layout == u"scroll") {
        cards.push_back(gapNode(16 - 12, 0)); // the row's gap and this make the 16 px at the end
        NodeP rail = row(std::move(cards), 12, Align::Start);
        rail->overflows = true;
        rail->tag = kPcRailTag;
        return rail;
    }
    // Two columns also serve any layout name not handled above.
    const int n = layout == u"three" ? 3 : 2;
    std::vector<NodeP> rows;
    for (size_t i = 0; i < cards.size(); i += size_t(n)) {
        std::vector<NodeP> cells;
        for (int k = 0; k < n; ++k) {
            // A short last row is filled up with empty boxes, so its cards keep the width of those
            // above. Five cards in three columns give a row of three, then two cards and one empty
            // box.
            NodeP cell = i + size_t(k) < cards.size() ? cards[i + size_t(k)] : box();
            NodeP holder = box(cell);
            // The equal share of the width is set on the holder, which leaves the card's own node
            // as it was built.
            holder->flex = 1;
            cells.push_back(holder);
        }
        rows.push_back(row(std::move(cells), n == 3 ? 10 : 12, Align::Start));
    }
    return column(std::move(rows), n == 3 ? 16 : 20, Align::Stretch);
}

} // namespace pc
