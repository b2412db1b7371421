#include "desktop/features/storefront/page_previews/tabbar_preview.h"

#include "desktop/features/storefront/pc_text_style.h"

#include <QPainter>

namespace pc {

namespace tabbar_impl {
constexpr qreal kIcon = 24;
constexpr qreal kDockedH = 84;
constexpr qreal kDockedBelow = 24;
constexpr qreal kFloatingH = 60;
constexpr qreal kHomeIndicator = 34;

NodeP tabIcon(const QString &url, const QColor &tint)
{
    if (url.startsWith(QStringLiteral("http"))) {
        NodeP p = picture(url);
        p->width = kIcon;
        p->height = kIcon;
        p->contain = true;
        return p;
    }
    // No picture: a small square outline in the label colour.
    return custom(kIcon, kIcon, [tint](QPainter &p, const QRectF &r) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(tint, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(4, 4, -4, -4), 3, 3);
    });
}
} // namespace tabbar_impl

NodeP TabbarPreview::bar() const
{
    using namespace tabbar_impl;
    std::vector<NodeP> cells;
    bool first = true;
    for (const MiniTab &t : tabs) {
        if (t.hidden)
            continue;
        const QColor c = first ? activeText : text;
        NodeP label = textNode(t.text, pcSansStyle(c, 11), 1, false);
        label->textAlign = Qt::AlignHCenter;
        label->tag = first ? QStringLiteral("tab-current") : QStringLiteral("tab");
        NodeP cell = box(column({tabIcon(first ? t.selectedIconUrl : t.iconUrl, c), label}, 3, Align::Center));
        cell->flex = 1;
        cells.push_back(cell);
        first = false;
    }
    const qreal h = floating ? kFloatingH : kDockedH;
    NodeP tabsRow = row(cells, 0, Align::Center);
    tabsRow->flex = 1;
    NodeP inner = box(tabsRow);
    inner->height = h;
    inner->padding = QMarginsF(0, floating ? 8 : 6, 0, floating ? 0 : kDockedBelow);
    NodeP barBox;
    if (backgroundImage.startsWith(QStringLiteral("http"))) {
        NodeP image = picture(backgroundImage);
        barBox = stack({{image, Node::Place{.fill = true}}, {inner, Node::Place{.fill = true}}});
        barBox->height = h;
    } else {
        barBox = inner;
    }
    barBox->fill = background;
    barBox->clip = true;
    barBox->tag = QStringLiteral("tabbar");
    if (floating)
        barBox->radius = radius;
    if (shadow)
        barBox->shadow = Node::Shadow{QColor(0, 0, 0, 40), QPointF(0, 2), 12};
    NodeP outer;
    if (floating) {
        outer = box(barBox);
        outer->padding = QMarginsF(marginSide, 0, marginSide, marginBottom + kHomeIndicator);
    } else {
        NodeP line = box();
        line->height = 1;
        line->fill = QColor(0, 0, 0, 20);
        outer = column({line, barBox});
    }
    return outer;
}

NodeP TabbarPreview::build() const
{
    NodeP b = bar();
    const qreal barH = floating ? tabbar_impl::kFloatingH + marginBottom + tabbar_impl::kHomeIndicator
                                : tabbar_impl::kDockedH + 1;
    NodeP body = box();
    body->height = qMax<qreal>(0, mini::kPageH - mini::kTopBarH - barH);
    NodeP page = column({miniTopBar(), body, b});
    page->height = mini::kPageH;
    page->fill = mini::kTrack;
    return page;
}

} // namespace pc
