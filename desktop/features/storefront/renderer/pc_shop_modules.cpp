#include "desktop/features/storefront/renderer/pc_shop_modules.h"

#include "desktop/features/storefront/pc_module_header.h"
#include "desktop/features/storefront/pc_photo_marks.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_basic_media.h"
#include "desktop/features/storefront/renderer/pc_goods_card.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/goods/goods_tabs.h"
#include "shared/domain/storefront/goods/shelf_view.h"
#include "shared/domain/storefront/modules/magic_cube.h"
#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QFontMetricsF>

#include <cmath>

namespace pc {

namespace shop_impl {

constexpr char32_t kSearchGlyph = 0xE8B6; // search

std::optional<QColor> css(const QString &text)
{
    return storefront::pcParseCssColor(text);
}

ojson::Value listOf(const ojson::Value &module)
{
    const ojson::Value l = module.isMap() ? module.toMap().value(QStringLiteral("list")) : ojson::Value();
    return l.isList() ? l : ojson::Value(ojson::List());
}

NodeP headerNode(const storefront::ModuleHeader &header, const PcScope &scope, std::optional<QColor> titleColor = {})
{
    PcModuleHeaderParams params;
    params.header = header;
    params.titleColor = titleColor;
    return pcModuleHeader(params, scope);
}

NodeP spaced(NodeP child, const storefront::ModuleSpacing &spacing)
{
    NodeP b = box(std::move(child));
    const qreal inset = pcSpacingPx(spacing.inset);
    b->padding = QMarginsF(inset, pcSpacingPx(spacing.top), inset, pcSpacingPx(spacing.bottom));
    return b;
}

const QString &emptyNoteOf(const QString &sourceType)
{
    static const QString flash = QStringLiteral("现在没有进行中的限时价商品,买家看不到");
    static const QString other = QStringLiteral("现在没有符合的在售商品,买家看不到");
    return sourceType == u"flash" ? flash : other;
}

QString sourceNoteOf(const QString &sourceType)
{
    if (sourceType == u"manual")
        return QStringLiteral("还没挑商品,买家看不到");
    if (sourceType == u"category")
        return QStringLiteral("还没选分类,买家看不到");
    if (sourceType == u"brand")
        return QStringLiteral("还没选品牌,买家看不到");
    if (sourceType == u"group")
        return QStringLiteral("还没选商品分组,买家看不到");
    return {};
}

int placeholderCountOf(const QString &layout)
{
    if (layout == u"big")
        return 1;
    if (layout == u"three" || layout == u"scroll")
        return 3;
    return 2;
}

NodeP classicCard(const std::optional<storefront::ShelfClassicItem> &item, const storefront::ShelfView &v, const PcScope &scope)
{
    const storefront::PcPageTokens &t = scope.tokens;
    std::vector<std::pair<NodeP, Node::Place>> layers{{box(), Node::Place{.fill = true}}};
    if (item && !item->image.isEmpty())
        layers.push_back({picture(item->image), Node::Place{.fill = true}});
    if (item && !item->tag.isEmpty()) {
        const auto entry = [&](const char *key) { return storefront::toText(item->link.value(QLatin1String(key))); };
        const QColor bg = css(entry("tagBgColor")).value_or(css(v.tagBgColor).value_or(t.chip));
        const QColor ink = css(entry("tagTextColor")).value_or(css(v.tagTextColor).value_or(t.ink));
        NodeP label = textNode(item->tag, pcSansStyle(ink, 10, 1.0), 1, false);
        NodeP chip = box(column({filler(), label, filler()}, 0, Align::Center));
        chip->height = 18;
        chip->padding = QMarginsF(7, 0, 7, 0);
        chip->radius = 9;
        chip->fill = bg;
        chip->tag = QStringLiteral("classic-tag");
        layers.push_back({chip, Node::Place{.left = 6, .top = 6}});
    }
    NodeP photo = box(stack(std::move(layers)));
    photo->width = 110;
    photo->height = 110;
    photo->radius = 10;
    photo->clip = true;
    photo->fill = css(v.itemBackground).value_or(t.track);
    std::vector<NodeP> parts{photo, gapNode(0, 8)};
    if (item) {
        NodeP name = textNode(item->name, pcSerifStyle(t.ink, 13, 1.4, 0), 1, false);
        name->tag = QStringLiteral("classic-name");
        parts.push_back(name);
        if (const std::optional<QString> price = pcClassicPriceText(item->price)) {
            NodeP p = spansNode({{QStringLiteral("¥"), pcSerifStyle(t.accent, 10, 1.3, 0, 400)},
                                 {*price, pcSerifStyle(t.accent, 14, 1.3, 0, 700)}});
            p->tag = QStringLiteral("classic-price");
            parts.push_back(gapNode(0, 3));
            parts.push_back(p);
        }
    } else {
        parts.push_back(pcSkeletonBar(scope, 72, 13, 4));
    }
    NodeP card = column(std::move(parts), 0, Align::Start);
    card->width = 110;
    card->tag = item ? QStringLiteral("classic-card") : QStringLiteral("classic-placeholder");
    return card;
}

NodeP classicRow(const storefront::ShelfView &v, const QList<storefront::ShelfClassicItem> &items, const PcScope &scope)
{
    std::vector<NodeP> cards;
    if (items.isEmpty()) {
        cards = {classicCard(std::nullopt, v, scope), classicCard(std::nullopt, v, scope)};
    } else {
        for (const storefront::ShelfClassicItem &item : items)
            cards.push_back(classicCard(item, v, scope));
    }
    NodeP rail = row(std::move(cards), 10, Align::Start);
    rail->overflows = true;
    rail->height = 170;
    rail->tag = kPcRailTag;
    return rail;
}

} // namespace shop_impl

std::optional<double> toNumberOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    const QString t = value.isString() ? value.toString().trimmed() : QString();
    const std::optional<double> d = storefront::readers_impl::readDecimal(t);
    return d && std::isfinite(*d) ? d : std::nullopt;
}

std::optional<QString> pcClassicPriceText(const QJsonValue &price)
{
    const std::optional<double> d = toNumberOf(price);
    if (!d || !(*d > 0))
        return std::nullopt;
    if (std::floor(*d) == *d && std::abs(*d) < 1e15)
        return QString::number(qint64(*d));
    return QString::number(*d, 'f', 2);
}

NodeP pcCommodity(const ojson::Value &module, const PcScope &scope)
{
    using namespace shop_impl;
    const ojson::Map o = storefront::_asObject(module);
    const ojson::Value list = listOf(module);
    const storefront::ShelfView v = storefront::resolveShelfView(o, list);
    const std::shared_ptr<const storefront::GoodsPool> pool = scope.goods;
    std::optional<QList<QJsonObject>> goods;
    if (pool && v.source.ready)
        goods = storefront::shelfRowsOf(v, *pool);
    bool hidden = v.empty;
    QString note = hidden ? sourceNoteOf(v.source.type) : QString();
    // A shelf whose goods are gone stays visible when it came from its own list and still links on.
    const auto noneLeft = [&] {
        if (hidden)
            return;
        hidden = !(v.source.legacy && !v.header.action.text.isEmpty());
        note = emptyNoteOf(v.source.type);
    };

    NodeP goodsArea;
    if (v.classic) {
        QList<storefront::ShelfClassicItem> items;
        if (goods) {
            items = storefront::shelfClassicItems(v, *goods);
            if (items.isEmpty())
                noneLeft();
        } else {
            // The module's own list, as long as it was written: the rail's first cards.
            for (const storefront::CommodityGoods &g : v.legacyGoods.mid(0, pcShownOf(v.legacyGoods.size(), kPcRailMostTiles)))
                items.append({g.name, g.thumb, ojson::toQt(g.price), g.tag, g.raw});
        }
        goodsArea = classicRow(v, items, scope);
    } else {
        std::vector<NodeP> cards;
        if (goods) {
            const std::optional<QColor> photoBg = css(v.itemBackground);
            for (const storefront::ShelfCardItem &item : storefront::shelfCardItems(v, *goods))
                cards.push_back(pcGoodsCard(storefront::goodsCardModel(item.goods, v.show, v.card.cap, item.tag),
                                            v.card.cardStyle, v.show, photoBg, scope));
            if (cards.empty())
                noneLeft();
        }
        if (cards.empty()) {
            const int limit = v.source.manual() ? std::max<int>(1, int(v.source.ids.size())) : v.source.limit;
            for (int i = 0; i < std::min(limit, placeholderCountOf(v.layout)); ++i)
                cards.push_back(pcGoodsCard(std::nullopt, v.card.cardStyle, v.show, std::nullopt, scope));
        }
        goodsArea = pcGoodsLayout(v.layout, std::move(cards));
    }

    const bool scroll = !v.classic && v.layout == u"scroll";
    std::vector<NodeP> parts;
    const storefront::ModuleHeader &h = v.header;
    if (!h.title.isEmpty() || !h.eyebrow.isEmpty() || !h.action.text.isEmpty()) {
        const std::optional<QColor> link = css(v.linkTextColor);
        const PcScope headerScope = link ? [&] {
            storefront::PcPalette p = scope.palette;
            p.accent = *link;
            return scope.withPalette(p);
        }()
                                         : scope;
        NodeP header = headerNode(h, headerScope, css(v.titleColor));
        if (scroll)
            header->margin = QMarginsF(0, 0, 16, 0);
        parts.push_back(header);
    }
    parts.push_back(goodsArea);
    NodeP body = box(column(std::move(parts), 0, Align::Stretch));
    body->fill = css(v.background);
    body->padding = QMarginsF(16, v.margin.top, scroll ? 0 : 16, v.margin.bottom);
    body->tag = QStringLiteral("commodity");
    return pcBuyerHidden(hidden, note, true, body, scope);
}

NodeP pcMagicCube(const ojson::Value &module, const PcScope &scope)
{
    using namespace shop_impl;
    const storefront::MagicCubeView v = storefront::resolveMagicCubeView(module, listOf(module));
    const storefront::PcPageTokens &t = scope.tokens;
    const std::shared_ptr<const storefront::GoodsPool> pool = scope.goods;
    std::optional<storefront::GoodsCountMaps> counts;
    if (pool)
        counts = storefront::goodsCountMapsOf(*pool);
    QList<storefront::CubeCell> cells;
    const bool automatic = !v.autoFill.isEmpty();
    if (!automatic) {
        cells = v.cells;
    } else if (pool) {
        cells = storefront::autoCubeCells(storefront::buyerCategoriesOf(*pool));
    } else {
        static const QList<storefront::CubeCell> placeholders = [] {
            QList<storefront::CubeCell> out;
            for (int i = 0; i < 4; ++i) {
                storefront::CubeCell c;
                c.index = i;
                c.title = QStringLiteral("商品分类");
                c.empty = true;
                out.append(c);
            }
            return out;
        }();
        cells = placeholders;
    }
    const bool hidden = automatic ? (pool && cells.isEmpty()) : v.empty;
    const QString note = automatic ? QStringLiteral("现在没有在售的商品分类,买家看不到") : QStringLiteral("还没放图片,买家看不到");

    const qreal inset = pcSpacingPx(v.spacing.inset);
    const qreal width = std::max<qreal>(0, 375 - 2 * inset);
    const qreal gap = v.gap;
    const storefront::CubeLayout layout = storefront::cubeLayout(v.layout, cells, width, gap);
    const bool tiles = v.layout == u"tiles";
    const auto cellNumber = [](const storefront::CubeCell &c) {
        return QStringLiteral("第 %1 格").arg(c.index + 1);
    };
    const auto chip = [&](const storefront::CubeSlot &s) {
        std::vector<NodeP> lines;
        NodeP title = textNode(s.cell.title, s.large ? pcSerifStyle(t.ink, 15, 1.4, 0) : pcSansStyle(t.ink, 12, 1.5), 1, false);
        lines.push_back(title);
        if (s.large && !s.cell.subtitle.isEmpty())
            lines.push_back(textNode(s.cell.subtitle, pcSansStyle(t.muted, 11, 1.45), 1, false));
        NodeP b = box(column({filler(), column(std::move(lines), 0, Align::Start), filler()}, 0, Align::Start));
        b->fill = t.chip;
        b->radius = 4;
        b->padding = s.large ? QMarginsF(9, 5, 9, 5) : QMarginsF(8, 0, 8, 0);
        if (!s.large)
            b->minHeight = 22;
        b->hug = true;
        b->tag = QStringLiteral("cube-chip");
        NodeP limit = box(b);
        limit->width = 0.7 * s.width;
        return limit;
    };
    const auto pic = [&](const storefront::CubeSlot &s) {
        std::vector<std::pair<NodeP, Node::Place>> layers{{box(), Node::Place{.fill = true}}};
        if (!s.cell.image.isEmpty())
            layers.push_back({picture(s.cell.image), Node::Place{.fill = true}});
        if (s.cell.empty) {
            NodeP n = textNode(cellNumber(s.cell), pcSansStyle(t.muted, 11), 1, false);
            n->tag = QStringLiteral("cube-number");
            layers.push_back({column({filler(), row({filler(), n, filler()}, 0, Align::Center), filler()}, 0, Align::Stretch),
                              Node::Place{.fill = true}});
        }
        if (!s.cell.image.isEmpty() && !s.cell.title.isEmpty() && v.textStyle == u"overlay") {
            const qreal off = s.large ? 12 : 10;
            layers.push_back({chip(s), Node::Place{.left = off, .bottom = off}});
        }
        NodeP b = box(stack(std::move(layers)));
        b->width = s.width;
        b->height = s.height;
        b->radius = v.layout == u"row4" ? 6 : 8;
        b->clip = true;
        b->fill = t.track;
        b->tag = QStringLiteral("cube-cell");
        return b;
    };
    const auto below = [&](const storefront::CubeCell &c) {
        const bool centre = v.layout == u"row3" || v.layout == u"row4";
        std::vector<NodeP> lines{gapNode(0, 6)};
        NodeP title = textNode(c.title, pcSansStyle(t.ink, 12, 1.5), 1, false);
        lines.push_back(title);
        if (!c.subtitle.isEmpty())
            lines.push_back(textNode(c.subtitle, pcSansStyle(t.muted, 11, 1.45), 1, false));
        for (NodeP &l : lines)
            if (l->kind == Node::Kind::Text && centre) {
                l->textAlign = Qt::AlignHCenter;
                l->hug = false;
            }
        NodeP col = column(std::move(lines), 0, Align::Stretch);
        col->tag = QStringLiteral("cube-below");
        return col;
    };
    const auto tile = [&](const storefront::CubeSlot &s) {
        std::vector<NodeP> text;
        const QString title = !s.cell.title.isEmpty() ? s.cell.title : (s.cell.empty ? cellNumber(s.cell) : QString());
        if (!title.isEmpty())
            text.push_back(textNode(title, pcSerifStyle(t.ink, 15, 1.4, 0), 1, false));
        const QString sub = storefront::cubeTileSubtitle(s.cell, counts);
        if (!sub.isEmpty()) {
            text.push_back(gapNode(0, 2));
            NodeP st = textNode(sub, pcSansStyle(t.muted, 12, 1.4), 1, false);
            st->tag = QStringLiteral("cube-tile-subtitle");
            text.push_back(st);
        }
        NodeP col = column(std::move(text), 0, Align::Start);
        col->flex = 1;
        std::vector<NodeP> parts{col};
        if (!s.cell.image.isEmpty()) {
            NodeP img = box(picture(s.cell.image));
            img->width = 64;
            img->height = 64;
            img->radius = 8;
            img->clip = true;
            img->tag = QStringLiteral("cube-tile-picture");
            parts.push_back(gapNode(6, 0));
            parts.push_back(img);
        }
        NodeP b = box(column({filler(), row(std::move(parts), 0, Align::Center), filler()}, 0, Align::Stretch));
        b->width = s.width;
        b->height = 80;
        b->padding = QMarginsF(14, 0, 8, 0);
        b->fill = t.track;
        b->radius = 10;
        if (s.cell.empty)
            b->opacity = 0.6;
        b->tag = QStringLiteral("cube-tile");
        return b;
    };
    std::vector<NodeP> rows;
    for (const storefront::CubeRow &r : layout.rows) {
        std::vector<NodeP> cols;
        for (const storefront::CubeCol &c : r.cols) {
            std::vector<NodeP> slots;
            for (const storefront::CubeSlot &s : c.slots) {
                if (tiles) {
                    slots.push_back(tile(s));
                } else if (v.textStyle == u"below" && !s.cell.empty && !s.cell.title.isEmpty()) {
                    slots.push_back(column({pic(s), below(s.cell)}, 0, Align::Stretch));
                } else {
                    slots.push_back(pic(s));
                }
            }
            NodeP col = column(std::move(slots), gap, Align::Stretch);
            col->width = c.width;
            cols.push_back(col);
        }
        rows.push_back(row(std::move(cols), gap, Align::Start));
    }
    std::vector<NodeP> parts;
    if (pcHeaderVisible(v.header))
        parts.push_back(headerNode(v.header, scope));
    NodeP grid = column(std::move(rows), gap, Align::Start);
    grid->tag = QStringLiteral("cube-grid");
    parts.push_back(grid);
    NodeP body = spaced(column(std::move(parts), 0, Align::Stretch), v.spacing);
    body->tag = QStringLiteral("magic-cube");
    return pcBuyerHidden(hidden, note, true, body, scope);
}

NodeP pcGoodsSearch(const ojson::Value &module, const PcScope &scope)
{
    using namespace shop_impl;
    const storefront::GoodsSearchView v = storefront::resolveGoodsSearchView(module);
    const storefront::PcPageTokens &t = scope.tokens;
    NodeP placeholder = textNode(v.placeholder, pcSansStyle(t.muted, 14, 1.4), 1, false);
    placeholder->flex = 1;
    placeholder->hug = false;
    placeholder->tag = QStringLiteral("search-placeholder");
    NodeP field;
    if (v.style == u"outline") {
        NodeP label = textNode(v.buttonText, pcSansStyle(t.onInverse, 13, 1.0), 1, false);
        NodeP button = box(column({filler(), label, filler()}, 0, Align::Center));
        button->height = 30;
        button->padding = QMarginsF(14, 0, 14, 0);
        button->fill = t.inverse;
        button->radius = 6;
        button->tag = QStringLiteral("search-button");
        field = box(row({pcGlyph(kSearchGlyph, 16, t.muted), gapNode(6, 0), placeholder, button}, 0, Align::Center));
        field->height = 38;
        field->padding = QMarginsF(12, 0, 4, 0);
        field->fill = t.surface;
        field->borderColor = t.line;
        field->borderWidth = 1;
        field->radius = 8;
    } else {
        field = box(row({pcGlyph(kSearchGlyph, 16, t.muted), gapNode(6, 0), placeholder}, 0, Align::Center));
        field->height = 36;
        field->padding = QMarginsF(14, 0, 14, 0);
        field->fill = t.track;
        field->radius = 18;
    }
    field->tag = QStringLiteral("search-field");
    std::vector<NodeP> parts{field};
    if (!v.hotwords.isEmpty()) {
        // The chips flow in lines of the module's width, 8 px apart and 6 px between lines.
        TextStyle s;
        s.color = t.ink;
        s.size = 12;
        s.height = 1.0;
        const qreal inner = std::max<qreal>(0, 375 - 2 * pcSpacingPx(v.spacing.inset));
        std::vector<NodeP> lines, line;
        qreal x = 0;
        for (const QString &word : v.hotwords) {
            NodeP label = textNode(word, s, 1, false);
            NodeP chip = box(column({filler(), label, filler()}, 0, Align::Center));
            chip->height = 26;
            chip->padding = QMarginsF(10, 0, 10, 0);
            chip->fill = t.surface;
            chip->borderColor = t.line;
            chip->borderWidth = 1;
            chip->radius = 13;
            chip->tag = QStringLiteral("search-hotword");
            const qreal w = std::ceil(QFontMetricsF(s.font()).horizontalAdvance(word)) + 20;
            if (!line.empty() && x + 8 + w > inner) {
                lines.push_back(row(std::move(line), 8, Align::Start));
                line.clear();
                x = 0;
            }
            x += (line.empty() ? 0 : 8) + w;
            line.push_back(chip);
        }
        if (!line.empty())
            lines.push_back(row(std::move(line), 8, Align::Start));
        parts.push_back(gapNode(0, 10));
        parts.push_back(column(std::move(lines), 6, Align::Start));
    }
    NodeP body = spaced(column(std::move(parts), 0, Align::Stretch), v.spacing);
    body->tag = QStringLiteral("goods-search");
    const bool noWords = v.style == u"hotwords" && v.hotwords.isEmpty();
    return pcBuyerHidden(noWords, QStringLiteral("还没填热词,框下面那一排先空着"), false, body, scope);
}

} // namespace pc
