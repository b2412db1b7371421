/*
 * Builds the buyer's view of one cat as a single node tree, from the cat's data, the opening mode
 * and the button text. The tree has two layers: the scrolling order of hero and text block, and an
 * action bar pinned to the bottom edge over it. The hero is itself a stack, filled from back to
 * front, so the order in which its layers are pushed matters. Nothing is kept between calls, so a
 * changed setting needs a new tree.
 */
#include "desktop/features/storefront/page_previews/detail_preview.h"

#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"

namespace pc {

namespace detail_impl {
constexpr char32_t kPlayGlyph = 0xE037;  // play_arrow
constexpr char32_t kShopGlyph = 0xE8D1;  // storefront
constexpr char32_t kHeartGlyph = 0xE87E; // favorite_border
constexpr qreal kHeroH = 400;

NodeP dossierRow(const QString &text)
{
    NodeP label = textNode(text, pcSansStyle(mini::kInk2, 14), 1, false);
    NodeP r = box(column({label}));
    r->height = 52;
    r->radius = 10;
    r->fill = QColor(Qt::white);
    // The top padding centres the label by hand, taking a line as 1.5 times the 14 px font: (52 -
    // 21) / 2 = 15.5. A change of font size or row height has to be made here too.
    r->padding = QMarginsF(14, (52 - 14 * 1.5) / 2, 14, 0);
    r->tag = QStringLiteral("dossier-row");
    return r;
}
} // namespace detail_impl

NodeP detailPreview(const MiniCat &cat, bool videoFirst, const QString &buttonText)
{
    using namespace detail_impl;
    // Both conditions are needed: a cat without a video opens on its photo even when the page is
    // set to videos first, and the pill's wording follows the same flag.
    const bool veil = videoFirst && cat.hasVideo;
    std::vector<std::pair<NodeP, Node::Place>> hero{{miniPhoto(cat.thumb, mini::kPageW, kHeroH, 0), {.fill = true}}};
    if (veil) {
        // The gap puts the 44 px glyph in the middle of the hero: 400 / 2 - 22 = 178 above it, so
        // its centre lies at 200.
        NodeP cover = box(column({gapNode(0, kHeroH / 2 - 22), pcGlyph(kPlayGlyph, 44, Qt::white)}, 0, Align::Center));
        cover->fill = QColor(0, 0, 0, 0x33);
        cover->tag = QStringLiteral("video-veil");
        hero.push_back({cover, {.fill = true}});
    }
    hero.push_back({miniTopBar(true), {.left = 0, .top = 0, .right = 0}});
    NodeP pill = box(textNode(veil ? QStringLiteral("视频 · 1/4") : QStringLiteral("照片 · 1/4"),
                              pcSansStyle(Qt::white, 11), 1, false));
    pill->padding = QMarginsF(8, 3, 8, 3);
    pill->fill = QColor(0, 0, 0, 0x66);
    pill->radius = 10;
    pill->tag = QStringLiteral("media-pill");
    hero.push_back({pill, {.right = 14, .bottom = 12}});
    NodeP heroStack = stack(hero);
    heroStack->height = kHeroH;

    NodeP info = box(column({miniCatName(cat, false, 22), gapNode(0, 6), textNode(cat.meta, pcSansStyle(mini::kMuted, 13), 0),
                             gapNode(0, 12), miniPrice(cat.priceText, false, 15), gapNode(0, 22), dossierRow(QStringLiteral("档案")),
                             gapNode(0, 10), dossierRow(QStringLiteral("父母")), gapNode(0, 10),
                             dossierRow(QStringLiteral("日常记录")), gapNode(0, 10)}));
    info->padding = QMarginsF(20, 18, 20, 0);
    NodeP content = column({heroStack, info});

    NodeP button = box(column({textNode(buttonText, pcSansStyle(Qt::white, 15, std::nullopt, std::nullopt, 500), 1, false)},
                              0, Align::Center));
    button->height = 44;
    button->radius = 22;
    button->fill = mini::kInk;
    button->padding = QMarginsF(0, (44 - 15 * 1.5) / 2, 0, 0);
    button->flex = 1;
    button->tag = QStringLiteral("contact-button");
    NodeP bar = box(row({pcGlyph(kShopGlyph, 22, mini::kInk2), gapNode(18, 0), pcGlyph(kHeartGlyph, 22, mini::kInk2), gapNode(18, 0),
                         button},
                        0, Align::Center));
    bar->fill = QColor(Qt::white);
    bar->padding = QMarginsF(20, 10, 20, 30);
    bar->tag = QStringLiteral("action-bar");

    // The bar has no top anchor, so its own content sets its height: 10 + 44 + 30 = 84 px. It
    // covers whatever content reaches that far down.
    NodeP layers = stack({{content, {.fill = true}}, {bar, {.left = 0, .right = 0, .bottom = 0}}});
    NodeP page = box(layers);
    page->width = mini::kPageW;
    page->height = mini::kPageH;
    page->fill = mini::kPage;
    page->clip = true;
    return page;
}

} // namespace pc
