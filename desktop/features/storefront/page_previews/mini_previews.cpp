/*
 * Supplies the small building blocks of the phone previews and the widget that shows a finished
 * page. The functions return fresh nodes and share nothing but the palette and phone sizes, so a
 * caller may change a returned node freely. Missing data is handled here, with an empty node or a
 * plain box, so that page code can pass texts and addresses on unchecked. The widget keeps a page
 * builder instead of a tree and calls it when the page is built.
 */
#include "desktop/features/storefront/page_previews/mini_previews.h"

#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "shared/domain/storefront/links/cat_filter.h"

namespace mini {

using namespace pc;

namespace {
constexpr char32_t kBackGlyph = 0xE5CB;  // chevron_left
constexpr char32_t kMenuGlyph = 0xE5D3;  // more_horiz
constexpr char32_t kCloseGlyph = 0xE837; // radio_button_checked: the capsule's close mark
} // namespace

NodeP miniTopBar(bool back)
{
    std::vector<NodeP> items;
    if (back)
        items.push_back(pcGlyph(kBackGlyph, 22, kInk));
    // The filler takes the free width and pushes the capsule to the right edge, with or without
    // the back chevron before it.
    items.push_back(filler());
    NodeP divider = box();
    divider->width = 1;
    divider->height = 16;
    divider->fill = QColor(0, 0, 0, 31);
    NodeP inner = row({filler(), pcGlyph(kMenuGlyph, 18, kInk), filler(), divider, filler(),
                       pcGlyph(kCloseGlyph, 16, kInk), filler()},
                      0, Align::Center);
    inner->flex = 1;
    NodeP capsule = box(inner);
    capsule->width = 88;
    capsule->height = 32;
    capsule->radius = 16;
    capsule->fill = QColor(255, 255, 255, 0xCC);
    capsule->borderColor = QColor(0, 0, 0, 0x14);
    capsule->borderWidth = 1;
    capsule->tag = QStringLiteral("capsule");
    items.push_back(capsule);
    NodeP bar = box(row(items, 0, Align::Center));
    bar->height = kTopBarH;
    // The upper 44 px are kept for the status bar. Of the 88 px another 44 remain, in which the 32
    // px capsule is centred with 6 above and below.
    bar->padding = QMarginsF(12, 44, 10, 0);
    bar->tag = QStringLiteral("top-bar");
    return bar;
}

NodeP miniPhoto(const QString &url, qreal width, qreal height, qreal radius)
{
    NodeP pic = url.startsWith(QStringLiteral("http")) ? picture(url) : nothing();
    NodeP b = box(pic);
    b->width = width;
    b->height = height;
    b->radius = radius;
    // Clipping cuts the picture to the box's rounded corners; without it the corners would show
    // only while the box is empty.
    b->clip = true;
    b->fill = kTrack;
    b->tag = QStringLiteral("photo");
    return b;
}

NodeP miniPage(std::vector<NodeP> content)
{
    NodeP page = box(column(std::move(content)));
    page->width = kPhoneW;
    page->height = kPhoneH;
    page->fill = kPage;
    page->clip = true;
    return page;
}

NodeP miniCatName(const storefront::MiniCat &cat, qreal size, bool serif)
{
    TextStyle nameStyle = serif ? pcSerifStyle(kInk, size, std::nullopt, 0.5, 600) : pcSansStyle(kInk, size, std::nullopt, std::nullopt, 600);
    NodeP name = textNode(cat.name, nameStyle, 1, false);
    // Only the name may give way: when the row is too narrow it is shortened and the sex text
    // after it stays readable.
    name->shrink = true;
    name->tag = QStringLiteral("cat-name");
    std::vector<NodeP> parts{name};
    if (!cat.sexText.isEmpty()) {
        parts.push_back(gapNode(6, 0));
        parts.push_back(textNode(cat.sexText, pcSansStyle(kMuted, 12), 1, false));
    }
    return row(parts, 0, Align::Baseline);
}

NodeP miniPrice(const QString &priceText, qreal size, bool serif)
{
    if (priceText.isEmpty())
        return nothing();
    TextStyle style = serif ? pcSerifStyle(kInk, size, std::nullopt, std::nullopt, 400)
                            : pcSansStyle(kInk, size, std::nullopt, std::nullopt, 600);
    NodeP price = textNode(QStringLiteral("¥") + priceText, style, 1, false);
    price->tag = QStringLiteral("price");
    return price;
}

MiniPageView::MiniPageView(PageBuilder builder, QWidget *parent)
    : PcNodeView([builder = std::move(builder)](const PcScope &, std::optional<qreal>) { return builder(); }, parent)
{
    resize(int(kPhoneW), int(kPhoneH));
}

} // namespace mini
