/*
 * Builds the node tree of a phone page with a top bar and, below it, a narrow column of titles
 * beside the content of the first one. The first column counts as the selected one throughout: its
 * title is bold on the page colour and its picture or text fills the side. An empty list takes an
 * early return with a single centred line instead.
 */
#include "desktop/features/storefront/page_previews/brand_preview.h"

#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/features/storefront/pc_text_style.h"

#include <algorithm>

namespace pc {

namespace brand_impl {
constexpr int kMaxTitles = 10;
constexpr qreal kTitleColumnW = 84;
constexpr qreal kCellH = 54;
} // namespace brand_impl

NodeP brandPreview(const QList<MiniBrandColumn> &columns)
{
    using namespace brand_impl;
    // The empty body needs this explicit height, the page less its top bar, to have room to centre
    // its line in.
    const qreal bodyH = mini::kPageH - mini::kTopBarH;
    if (columns.isEmpty()) {
        NodeP empty = textNode(QStringLiteral("这个主理人有点懒,还没添加内容~"), pcSansStyle(mini::kFaint, 13), 1, false);
        empty->tag = QStringLiteral("brand-empty");
        NodeP middle = column({empty}, 0, Align::Center);
        middle->main = Align::Center;
        NodeP body = box(middle);
        body->height = bodyH;
        body->tag = QStringLiteral("brand-body");
        return miniPage(column({miniTopBar(), body}));
    }
    std::vector<NodeP> cells;
    for (int i = 0; i < columns.size() && i < kMaxTitles; ++i) {
        const bool first = i == 0;
        TextStyle style = pcSansStyle(first ? mini::kInk : mini::kInk2, 13, std::nullopt, std::nullopt, first ? 600 : 400);
        NodeP title = textNode(columns[i].title, style, 2);
        title->textAlign = Qt::AlignHCenter;
        title->tag = QStringLiteral("brand-title");
        // Centred down the cell as it wraps: one line or two.
        const qreal titleH = std::min(pc::layout(*title, kTitleColumnW - 16).height(), kCellH);
        NodeP cell = box(column({title}, 0, Align::Stretch));
        cell->height = kCellH;
        // Top padding does the centring: a title measured at 36 px gets (54 - 36) / 2 = 9. The
        // measure uses 84 - 16 = 68 px, the width left by the side paddings, and its cap at the
        // cell height keeps the padding from going negative.
        cell->padding = QMarginsF(8, (kCellH - titleH) / 2, 8, 0);
        if (first)
            cell->fill = mini::kPage;
        cells.push_back(cell);
    }
    NodeP titles = box(column(cells));
    titles->width = kTitleColumnW;
    titles->fill = mini::kTrack;

    // first() needs a non-empty list, which the early return above ensures.
    const MiniBrandColumn &shown = columns.first();
    // The 24 is the side's padding of 12 on the left and right.
    const qreal contentW = mini::kPageW - kTitleColumnW - 24;
    NodeP content;
    if (shown.backgroundUrl.startsWith(QStringLiteral("http"))) {
        content = miniPhoto(shown.backgroundUrl, contentW, contentW * 1.6, 6);
    } else {
        // A column without text repeats its title here, so the card is not left blank while a
        // title exists.
        NodeP text = textNode(shown.content.isEmpty() ? shown.title : shown.content, pcSansStyle(mini::kInk2, 13, 1.7), 12);
        text->tag = QStringLiteral("brand-content");
        content = box(text);
        content->fill = QColor(Qt::white);
        content->radius = 8;
        content->padding = QMarginsF(14, 14, 14, 14);
    }
    NodeP side = box(content);
    side->flex = 1;
    side->padding = QMarginsF(12, 12, 12, 12);
    return miniPage(column({miniTopBar(), row({titles, side})}));
}

} // namespace pc
