/*
 * Draws the tab bar and sets it at the foot of a sketched page. `bar` turns the shown tabs into
 * slots of equal width, puts them on a ground of colour and perhaps a picture, and finishes either
 * as a docked bar with a top border or as a floating one inside margins. `build` stacks that
 * result over the top bar and placeholder boxes and hands it to `miniPage`.
 */
#include "desktop/features/storefront/page_previews/tabbar_preview.h"

#include "desktop/features/storefront/pc_centred_box.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"

#include <QPainter>

namespace pc {

namespace tabbar_impl {
constexpr qreal kIcon = 26;
constexpr qreal kDockedH = 84;
// Part of the docked 84 px, not added to them: the tabs get 84 - 24 = 60 px, the same as in the
// floating bar.
constexpr qreal kDockedBelow = 24;
constexpr qreal kFloatingH = 60;
constexpr qreal kHomeIndicator = 34;
constexpr char32_t kTabGlyph = 0xE88A; // home: the tab icon when none is set

// The tint colours only the default glyph; a tab's own picture keeps its colours, which is why the
// current tab is given another address.
NodeP tabIcon(const QString &url, const QColor &tint)
{
    NodeP fallback = pcCentredBox(pcGlyph(kTabGlyph, 20, tint), kIcon, kIcon);
    fallback->tag = QStringLiteral("tab-icon-default");
    if (!url.startsWith(QStringLiteral("http")))
        return fallback;
    // The default icon stays under the picture: it shows when the picture fails; while it loads,
    // the box's skeleton.
    NodeP p = picture(url);
    p->contain = true;
    p->pendingFill = mini::kTrack;
    p->tag = QStringLiteral("tab-icon");
    NodeP s = stack({{fallback, Node::Place{.fill = true}}, {p, Node::Place{.fill = true}}});
    s->width = kIcon;
    s->height = kIcon;
    return s;
}

NodeP sketchBox(qreal height, const QColor &fill)
{
    NodeP b = box();
    b->height = height;
    b->radius = 10;
    b->fill = fill;
    return b;
}
} // namespace tabbar_impl

NodeP TabbarPreview::bar() const
{
    using namespace tabbar_impl;
    std::vector<NodeP> cells;
    // Cleared only after a shown tab, so hidden ones at the front do not count: with the first of
    // three tabs hidden, the second is drawn as current.
    bool first = true;
    for (const MiniTab &t : tabs) {
        if (t.hidden)
            continue;
        const QColor c = first ? activeText : text;
        NodeP label = textNode(t.text, pcSansStyle(c, 11), 1, false);
        label->textAlign = Qt::AlignHCenter;
        label->cut = true; // a long label is cut at the slot's edge
        label->tag = first ? QStringLiteral("tab-current") : QStringLiteral("tab");
        NodeP cell = box(column({filler(), row({filler(), tabIcon(first ? t.selectedIconUrl : t.iconUrl, c), filler()}),
                                 gapNode(0, 3), label, filler()},
                                0, Align::Stretch));
        // Equal shares whatever the label's length: four shown tabs in a docked bar get 93.75 px
        // each.
        cell->flex = 1;
        cell->tag = QStringLiteral("tab-slot");
        cells.push_back(cell);
        first = false;
    }
    const qreal h = floating ? kFloatingH : kDockedH;
    NodeP tabsRow = row(cells, 0, Align::Stretch);
    tabsRow->height = h - (floating ? 0 : kDockedBelow);
    NodeP inner = box(tabsRow);
    inner->height = h;
    inner->padding = QMarginsF(0, 0, 0, floating ? 0 : kDockedBelow);
    NodeP barBox;
    if (backgroundImage.startsWith(QStringLiteral("http"))) {
        NodeP image = picture(backgroundImage);
        barBox = stack({{image, Node::Place{.fill = true}}, {inner, Node::Place{.fill = true}}});
        barBox->height = h;
    } else {
        barBox = inner;
    }
    // From here `barBox` is either the plain row or the stack with the picture, so the colour,
    // clipping and shadow are set once for both.
    barBox->fill = background;
    barBox->clip = true;
    barBox->tag = QStringLiteral("tabbar");
    if (floating)
        barBox->radius = radius;
    if (shadow)
        barBox->shadow = Node::Shadow{QColor(0, 0, 0, 0x1A), QPointF(0, 4), 12};
    if (!floating) {
        // The docked bar's top border, inside its 84 px.
        NodeP line = box();
        line->height = 1;
        line->fill = QColor(0xE5, 0xE5, 0xE5);
        line->tag = QStringLiteral("tabbar-border");
        NodeP docked = stack({{barBox, Node::Place{.fill = true}}, {line, Node::Place{.left = 0, .top = 0, .right = 0}}});
        docked->height = h;
        // The shadow moves to the outer stack, which now stands for the whole bar. It must be
        // copied before the reset, and the reset keeps it from being drawn twice.
        if (shadow) {
            docked->shadow = barBox->shadow;
            barBox->shadow.reset();
        }
        return docked;
    }
    NodeP outer = box(barBox);
    // The floating bar also stays clear of the phone's home indicator: a bottom margin of 10
    // leaves 10 + 34 = 44 px under it. Radius and margins have no effect on a docked bar.
    outer->padding = QMarginsF(marginSide, 0, marginSide, marginBottom + kHomeIndicator);
    return outer;
}

NodeP TabbarPreview::build() const
{
    using namespace tabbar_impl;
    // A sketch of the page's content above the bar.
    NodeP sketch = box(column({sketchBox(200, mini::kTrack), gapNode(0, 14), sketchBox(56, Qt::white), gapNode(0, 10),
                               sketchBox(56, Qt::white), gapNode(0, 10), sketchBox(56, Qt::white), gapNode(0, 10)}));
    sketch->padding = QMarginsF(20, 0, 20, 0);
    sketch->tag = QStringLiteral("tabbar-sketch");
    // The bar at the page's foot, over the sketch where the page is short.
    NodeP page = stack({{column({miniTopBar(), sketch}), Node::Place{.left = 0, .top = 0, .right = 0}},
                        {bar(), Node::Place{.left = 0, .right = 0, .bottom = 0}}});
    // The full height is what puts `bottom = 0` at the phone's foot. The top bar and sketch end at
    // 88 + 412 = 500, while a docked bar starts at 728.
    page->height = mini::kPageH;
    return miniPage(page);
}

} // namespace pc
