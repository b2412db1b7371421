/*
 * Builds the node tree of the category page at phone size: top bar, shop header, a strip of rings,
 * then the goods as a grid or as rows, with a consult button floating on top. build() reads the
 * preview's fields and puts together what the private helpers return. Subcategories appear either
 * as a strip of chips above the goods or as a column to their left, never both. Nothing here
 * scrolls: strips and page are cut off at their edges, as a phone shows them at rest.
 */
#include "desktop/features/storefront/page_previews/category_preview.h"

#include "desktop/features/storefront/pc_centred_box.h"
#include "desktop/features/storefront/pc_tabular_text.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace pc {

namespace category_impl {
constexpr char32_t kChatGlyph = 0xE0B7;   // chat
constexpr char32_t kSearchGlyph = 0xE8B6; // search

// The row may run wider than the strip, and the clip cuts it at the right edge. Only the left side
// is padded, so items run right up to that edge.
NodeP fixedStrip(std::vector<NodeP> items, qreal height, qreal left, qreal gap = 0)
{
    NodeP r = row(std::move(items), gap, Align::Start);
    r->overflows = true;
    NodeP strip = box(r);
    strip->height = height;
    strip->padding = QMarginsF(left, 0, 0, 0);
    strip->clip = true;
    return strip;
}
} // namespace category_impl

NodeP CategoryPreview::_ringPill(const QString &text, bool dark)
{
    TextStyle st = miniSans(dark ? QColor(Qt::white) : mini::kInk2, 10, 400, 1.2);
    NodeP label = pcTabularText(text, st);
    label->maxLines = 1;
    label->wrap = false;
    // 18 px high, 20 to 48 px wide with 5 px inside on either side.
    const qreal w = std::clamp(pcTabularWidth(text, st) + 10, 20.0, 48.0);
    // The label gets the pill's width less its padding. A text 30 px wide makes a pill of 40; one
    // of 6 is raised from 16 to 20; one of 60 is held at 48, leaving 38 for the label.
    NodeP pill = box(pcCentredBox(label, w - 10, 18));
    pill->width = w;
    pill->height = 18;
    pill->padding = QMarginsF(5, 0, 5, 0);
    pill->radius = 9;
    pill->clip = true;
    if (dark) {
        pill->fill = mini::kInk;
    } else {
        pill->fill = QColor(Qt::white);
        pill->borderColor = mini::kLine;
        pill->borderWidth = 0.5;
        pill->shadow = Node::Shadow{QColor(0x1D, 0x1D, 0x1B, 0x1F), QPointF(0, 2), 5, -2};
    }
    return pill;
}

// 52 px across, the same as the picture and the search disc, so all three fit the same circle.
NodeP CategoryPreview::_ringFallback(const QString &name)
{
    return miniLetterDisc(name, 52, 18);
}

NodeP CategoryPreview::_ring(const MiniRing &ring, bool on, bool search) const
{
    using namespace category_impl;
    NodeP disc;
    // The search ring is tested first, so it ignores any thumbnail. Otherwise only an address
    // starting with http counts as a picture, and anything else gets the letter disc.
    if (search) {
        disc = box(pcCentredBox(pcGlyph(kSearchGlyph, 18, mini::kMuted), 52, 52));
        disc->width = 52;
        disc->height = 52;
        disc->radius = 26;
        disc->fill = mini::kTrack;
        disc->tag = QStringLiteral("search-disc");
    } else if (ring.thumbUrl.startsWith(QLatin1String("http"))) {
        NodeP pic = picture(ring.thumbUrl);
        pic->tag = QStringLiteral("ring-image");
        pic->pendingFill = mini::kTrack; // the letter disc only once the picture failed
        disc = stack({{_ringFallback(ring.name), {.fill = true}}, {pic, {.fill = true}}});
        disc->width = 52;
        disc->height = 52;
        disc->radius = 26;
        disc->clip = true;
    } else {
        disc = _ringFallback(ring.name);
    }
    // The circle is 4 px wider than the disc, 2 on each side. The border takes 1.5 of that, which
    // leaves a gap of 0.5 between disc and ring.
    NodeP circle = box(pcCentredBox(disc, 52, 52));
    circle->width = 56;
    circle->height = 56;
    circle->radius = 28;
    circle->padding = QMarginsF(0, 0, 0, 0);
    circle->borderWidth = 1.5;
    // An inactive ring keeps its border but makes it transparent, so both states measure the same.
    circle->borderColor = on ? mini::kGold : QColor(Qt::transparent);
    if (on)
        circle->tag = QStringLiteral("ring-on");
    // Later layers lie on top, so the pills must follow the circle.
    std::vector<std::pair<NodeP, Node::Place>> layers{{pcCentredBox(circle, 60, 60), {.left = 0, .top = 0}}};
    // The count is optional: a missing one shows no pill, while a count of 0 shows "0".
    if (!search && showCounts && ring.count) {
        NodeP pill = _ringPill(QString::number(*ring.count));
        pill->tag = QStringLiteral("ring-count");
        // The count hangs 2 px out at the top right and the badge 2 px out at the top left, so a
        // ring can carry both.
        layers.push_back({pill, {.top = 0, .right = -2}});
    }
    if (!ring.badge.isEmpty()) {
        NodeP pill = _ringPill(ring.badge, true);
        pill->tag = QStringLiteral("ring-badge");
        layers.push_back({pill, {.left = -2, .top = 0}});
    }
    NodeP area = stack(layers);
    area->width = 60;
    area->height = 60;
    NodeP name = textNode(ring.name, on ? miniSans(mini::kInk, 12, 500) : miniSans(mini::kInk2, 12, 400), 1, false);
    name->textAlign = Qt::AlignHCenter;
    name->tag = QStringLiteral("ring-name");
    NodeP col = column({area, gapNode(0, 6), name}, 0, Align::Center);
    NodeP r = box(col);
    r->width = 68;
    r->tag = search ? QStringLiteral("search-ring") : QStringLiteral("cat-ring");
    return r;
}

NodeP CategoryPreview::_chip(const MiniSub &sub, bool selected) const
{
    // A chip has one label, so the count is joined to the name after a space.
    const QString text =
        showCounts && sub.count ? sub.name + QStringLiteral(" ") + QString::number(*sub.count) : sub.name;
    NodeP label = pcTabularText(text, miniSans(selected ? QColor(Qt::white) : mini::kInk2, 12, 400, 1.2));
    // The gap on top centres the label by hand: a 12 px text at line height 1.2 is 14.4 high, so
    // (30 - 14.4) / 2 - 1 gives 6.8. A change of font size or chip height has to be made here too.
    NodeP chip = box(column({gapNode(0, (30 - 12 * 1.2) / 2 - 1), label}, 0, Align::Center));
    chip->height = 30;
    chip->hug = true;
    chip->padding = QMarginsF(12, 0, 12, 0);
    // The margin on the right spaces the chips, since build() passes fixedStrip() no gap for them.
    chip->margin = QMarginsF(0, 0, 8, 0);
    chip->radius = 15;
    chip->borderWidth = 1;
    chip->borderColor = selected ? mini::kInk : mini::kLine;
    chip->fill = selected ? mini::kInk : QColor(Qt::white);
    chip->tag = QStringLiteral("sub-chip");
    return chip;
}

NodeP CategoryPreview::_sideItem(const MiniSub &sub, bool selected) const
{
    NodeP name = textNode(sub.name, selected ? miniSans(mini::kInk, 13, 600, 1.35) : miniSans(mini::kInk2, 13, 400, 1.35), 2);
    name->textAlign = Qt::AlignHCenter;
    std::vector<NodeP> parts{name};
    if (showCounts && sub.count) {
        NodeP count = pcTabularText(QString::number(*sub.count), miniSans(selected ? mini::kMuted : mini::kFaint, 11));
        parts.push_back(count);
    }
    NodeP content = box(column(parts, 0, Align::Center));
    content->padding = QMarginsF(6, 10, 6, 9);
    // The selected background goes in first so that the name and count lie over it.
    std::vector<std::pair<NodeP, Node::Place>> layers;
    if (selected) {
        // The fill with its right corners rounded, and the gold bar centred at the left edge.
        NodeP back = custom(0, 0, [](QPainter &p, const QRectF &r) {
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath fill;
            fill.moveTo(r.topLeft());
            fill.lineTo(r.right() - 8, r.top());
            fill.quadTo(r.topRight(), QPointF(r.right(), r.top() + 8));
            fill.lineTo(r.right(), r.bottom() - 8);
            fill.quadTo(r.bottomRight(), QPointF(r.right() - 8, r.bottom()));
            fill.lineTo(r.bottomLeft());
            fill.closeSubpath();
            p.fillPath(fill, mini::kTrack);
            // A bar 3 wide and 18 high, set 9 above and 9 below the middle. Its left edge stays
            // square against the side, and only its right corners are rounded, by 1.5.
            const QRectF b(r.left(), r.center().y() - 9, 3, 18);
            QPainterPath bar;
            bar.moveTo(b.topLeft());
            bar.lineTo(b.right() - 1.5, b.top());
            bar.quadTo(b.topRight(), QPointF(b.right(), b.top() + 1.5));
            bar.lineTo(b.right(), b.bottom() - 1.5);
            bar.quadTo(b.bottomRight(), QPointF(b.right() - 1.5, b.bottom()));
            bar.lineTo(b.bottomLeft());
            bar.closeSubpath();
            p.fillPath(bar, mini::kGold);
        });
        // The node was made with size 0 by 0; clearing both leaves its size to the fill placement
        // below.
        back->width = std::nullopt;
        back->height = std::nullopt;
        back->tag = QStringLiteral("side-selected");
        layers.push_back({back, {.fill = true}});
    }
    layers.push_back({content, {.fill = true}});
    NodeP item = stack(layers);
    item->width = 80;
    item->tag = QStringLiteral("side-item");
    return item;
}

NodeP CategoryPreview::_grid(bool side) const
{
    const QList<MiniCat> shown = miniFill(cats, 4);
    const qreal gap = side ? 10 : 12;
    std::vector<NodeP> rows;
    auto cell = [](const MiniCat &cat) {
        NodeP photo = box();
        // 1 / 1.25 is 0.8, the proportion of the 84 by 105 photos in _rows().
        photo->aspect = 1 / 1.25;
        photo->fill = mini::kTrack;
        photo->radius = 6;
        photo->clip = true;
        if (cat.thumb.startsWith(QLatin1String("http"))) {
            NodeP pic = picture(cat.thumb);
            pic->tag = QStringLiteral("photo-image");
            // The stack is a new node that replaces the plain box, so shape, fill, radius and clip
            // have to be set on it again.
            photo = stack({{pic, {.fill = true}}});
            photo->aspect = 1 / 1.25;
            photo->fill = mini::kTrack;
            photo->radius = 6;
            photo->clip = true;
        }
        NodeP meta = textNode(cat.meta, miniSans(mini::kMuted, 11), 1, false);
        NodeP c = column({photo, gapNode(0, 8), miniCatName(cat, true, 14), gapNode(0, 2), meta, gapNode(0, 4),
                          miniPrice(cat.priceText, true, 17)});
        c->flex = 1;
        c->tag = QStringLiteral("grid-cell");
        return c;
    };
    for (int i = 0; i < shown.size(); i += 2) {
        // With an odd number of goods the last row gets an empty box. It flexes like a cell, so
        // the one on the left keeps half the width: three goods make one full row and one
        // half-filled one.
        NodeP right = i + 1 < shown.size() ? cell(shown[i + 1]) : box();
        right->flex = 1;
        rows.push_back(row({cell(shown[i]), right}, gap));
        rows.push_back(gapNode(0, 16));
    }
    NodeP g = box(column(rows));
    // Beside the side column 8 px on the left is enough; on its own the grid keeps the page's
    // inset of 16.
    g->padding = QMarginsF(side ? 8 : 16, 0, 16, 0);
    g->tag = QStringLiteral("cat-grid");
    return g;
}

NodeP CategoryPreview::_rows(qreal left) const
{
    std::vector<NodeP> out;
    for (const MiniCat &cat : miniFill(cats, 5)) {
        NodeP meta = textNode(cat.meta, miniSans(mini::kMuted, 12), 1, false);
        // The filler takes up the spare height and pushes the price to the bottom. That needs the
        // fixed height of 105 set below, which matches the photo.
        NodeP text = column({gapNode(0, 2), miniCatName(cat, true, 15), gapNode(0, 4), meta, filler(),
                             miniPrice(cat.priceText, true, 15)});
        text->height = 105;
        text->flex = 1;
        NodeP r = row({miniPhoto(cat.thumb, 84, 105), gapNode(12, 0), text});
        r->tag = QStringLiteral("cat-row");
        out.push_back(r);
        out.push_back(gapNode(0, 16));
    }
    NodeP col = box(column(out));
    col->padding = QMarginsF(left, 0, 16, 0);
    return col;
}

NodeP CategoryPreview::build() const
{
    using namespace category_impl;
    // The side column needs subcategories to show. With none, a "side" setting falls back to the
    // full-width layout.
    const bool side = !subs.isEmpty() && subNav == u"side";
    const bool listStyle = style == u"list";

    std::vector<NodeP> header;
    if (!kicker.isEmpty()) {
        TextStyle ks = miniSans(mini::kMuted, 11);
        ks.letterSpacing = 0.3;
        NodeP k = textNode(kicker, ks, 1, false);
        k->tag = QStringLiteral("kicker");
        header.push_back(k);
    }
    header.push_back(gapNode(0, 6));
    TextStyle ns = miniSerif(mini::kInk, 22, 600);
    ns.letterSpacing = 1.0;
    NodeP name = textNode(shopName, ns, 1, false);
    name->shrink = true;
    name->tag = QStringLiteral("shop-name");
    // The filler pushes the plan link to the right edge, and aligning at the end sets the small
    // link level with the bottom of the larger name.
    std::vector<NodeP> nameRow{name, filler()};
    if (showPlanLink) {
        NodeP plan = textNode(QStringLiteral("繁育计划 ›"), miniSans(mini::kInk2, 12), 1, false);
        plan->tag = QStringLiteral("plan-link");
        nameRow.push_back(plan);
    }
    header.push_back(row(nameRow, 0, Align::End));
    if (!countLine.isEmpty()) {
        header.push_back(gapNode(0, 6));
        NodeP c = pcTabularText(countLine, miniSans(mini::kInk2, 12));
        c->tag = QStringLiteral("count-line");
        header.push_back(c);
    }
    NodeP head = box(column(header));
    head->padding = QMarginsF(16, 4, 16, 0);

    // The search ring always comes first and is not counted by activeRing, which indexes rings
    // alone. An activeRing outside that list leaves every ring unmarked.
    std::vector<NodeP> ringItems{_ring(MiniRing{QStringLiteral("搜索"), {}, std::nullopt, {}}, false, true)};
    for (int i = 0; i < rings.size(); ++i)
        ringItems.push_back(_ring(rings[i], i == activeRing));
    std::vector<NodeP> parts{miniTopBar(true), head, gapNode(0, 12), fixedStrip(ringItems, 92, 12)};
    // The chips are skipped when the side column is in use. In both forms the first subcategory is
    // shown as the selected one.
    if (!side && !subs.isEmpty()) {
        std::vector<NodeP> chips;
        for (int i = 0; i < subs.size(); ++i)
            chips.push_back(_chip(subs[i], i == 0));
        parts.push_back(gapNode(0, 10));
        parts.push_back(fixedStrip(chips, 30, 16));
    }
    parts.push_back(gapNode(0, 12));
    if (side) {
        std::vector<NodeP> items;
        // At most nine items are built, however many subcategories there are. The template
        // argument is spelled out because 9 and size() differ in type.
        for (int i = 0; i < std::min<qsizetype>(9, subs.size()); ++i)
            items.push_back(_sideItem(subs[i], i == 0));
        NodeP sideCol = column(items);
        sideCol->width = 80;
        NodeP rest = listStyle ? _rows(8) : _grid(true);
        // The goods take what the 80 px side column leaves of the width.
        rest->flex = 1;
        parts.push_back(row({sideCol, rest}));
    } else {
        parts.push_back(listStyle ? _rows(16) : _grid());
    }
    NodeP pageColumn = column(parts);

    NodeP consultRow = row({pcGlyph(kChatGlyph, 18, Qt::white), gapNode(6, 0),
                            textNode(QStringLiteral("咨询"), miniSans(Qt::white, 14, 500, 1.2), 1, false)},
                           0, Align::Center);
    consultRow->height = 40;
    NodeP consult = box(consultRow);
    consult->height = 40;
    consult->hug = true;
    consult->padding = QMarginsF(12, 0, 16, 0);
    consult->radius = 20;
    consult->fill = mini::kInk;
    consult->tag = QStringLiteral("consult");

    // The page column is pinned left, top and right but not at the bottom, so long content runs on
    // below the page. The button is placed from the bottom right corner, so its position does not
    // depend on that length.
    NodeP layers = stack({{pageColumn, {.left = 0, .top = 0, .right = 0}}, {consult, {.right = 16, .bottom = 40}}});
    NodeP page = box(layers);
    page->width = mini::kPageW;
    page->height = mini::kPageH;
    page->fill = mini::kPage;
    // Cuts off the goods that run past the page's fixed height.
    page->clip = true;
    page->tag = QStringLiteral("category-preview");
    return page;
}

} // namespace pc
