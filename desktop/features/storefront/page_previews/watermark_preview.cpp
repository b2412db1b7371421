/*
 * Stacks the sample photo and the shop's mark in a rounded card. The mark is built first and
 * reports its height, `watermarkAlign` turns the position key into a column and a row, and `build`
 * then places the mark across with fillers and down with a computed offset. With the watermark
 * off, only the photo or the bare ground is left.
 */
#include "desktop/features/storefront/page_previews/watermark_preview.h"

#include "desktop/features/storefront/renderer/pc_module_previews.h"

#include <QPoint>

namespace pc {

namespace {

constexpr qreal kWatermarkInset = 12;
constexpr qreal kWatermarkLogo = 56;

// The mark, laid out alone to learn its height.
NodeP watermarkMark(const WatermarkPreview &w, qreal &height)
{
    // A usable logo address wins over the text, which is then not drawn at all.
    if (w.logoUrl.startsWith(QStringLiteral("http"))) {
        NodeP image = picture(w.logoUrl);
        image->contain = true;
        image->opacity = 0.9;
        NodeP logo = pcNetImg(image, kWatermarkLogo, kWatermarkLogo);
        logo->tag = QStringLiteral("watermark-logo");
        height = kWatermarkLogo;
        return logo;
    }
    TextStyle st = miniSans(QColor(255, 255, 255, 0xE0), 13, 400, 1.4);
    st.letterSpacing = 0.5;
    st.shadow = TextStyle::Shadow{QColor(0, 0, 0, 0x59), 1, 2};
    NodeP text = textNode(w.text, st, 1, false);
    text->tag = QStringLiteral("watermark-text");
    NodeP mark = stack({{text, Node::Place{.left = 0, .top = 0}}});
    mark->hug = true;
    // The huge width lets the single line take its natural length. The layout also fills in
    // `text->rect`, which the next line reads, so it has to run first.
    height = layout(*text, 1e9).height();
    mark->width = text->rect.width();
    mark->height = height;
    return mark;
}

} // namespace

QPoint watermarkAlign(const QString &position)
{
    static const QHash<QString, QPoint> places{
        {QStringLiteral("top-left"), {-1, -1}},   {QStringLiteral("top"), {0, -1}},    {QStringLiteral("top-right"), {1, -1}},
        {QStringLiteral("left"), {-1, 0}},        {QStringLiteral("center"), {0, 0}},  {QStringLiteral("right"), {1, 0}},
        {QStringLiteral("bottom-left"), {-1, 1}}, {QStringLiteral("bottom"), {0, 1}},
    };
    return places.value(position, QPoint(1, 1));
}

NodeP WatermarkPreview::build() const
{
    std::vector<std::pair<NodeP, Node::Place>> layers;
    if (photoUrl.startsWith(QStringLiteral("http"))) {
        NodeP photo = picture(photoUrl);
        photo->tag = QStringLiteral("watermark-photo");
        layers.push_back({photo, Node::Place{.fill = true}});
    }
    if (enabled) {
        qreal markH = 0;
        NodeP mark = watermarkMark(*this, markH);
        const QPoint at = watermarkAlign(position);
        // Across: free space on the sides the mark does not stand on; down: its offset in the fixed height.
        std::vector<NodeP> across;
        // Left gets a filler after the mark, right one before it, and the centre both.
        if (at.x() >= 0)
            across.push_back(filler());
        across.push_back(mark);
        if (at.x() <= 0)
            across.push_back(filler());
        NodeP line = row(std::move(across));
        line->tag = QStringLiteral("watermark-row");
        // In a 220-px card a 56-px logo has 220 - 24 - 56 = 140 px free, so its top is 12, 82 or
        // 152, and the lowest place ends at 208, 12 px above the edge. In a card too low for mark
        // and margins, the free space is 0 and all three rows start at 12.
        const qreal free = std::max<qreal>(0, height - 2 * kWatermarkInset - markH);
        const qreal top = kWatermarkInset + (at.y() < 0 ? 0 : at.y() == 0 ? free / 2 : free);
        layers.push_back({line, Node::Place{.left = kWatermarkInset, .top = top, .right = kWatermarkInset}});
    }
    NodeP card = stack(std::move(layers));
    card->height = height;
    card->fill = mini::kTrack;
    card->radius = 16;
    card->clip = true;
    card->tag = QStringLiteral("watermark-card");
    return card;
}

} // namespace pc
