/*
 * Draws what stands in for a module's content: a skeleton while loading, and a centred box with
 * icon, texts and an action when empty or failed. pcModuleState picks by state, then by layout for
 * the skeletons, which are assembled from pcBlock pieces; both message boxes come from commonBox,
 * and the caller adds the border. The links and the button are plain nodes whose tags identify
 * them, and a click is matched through hitRegion, for which hitTest returns the tag.
 */
#include "desktop/features/storefront/pc_module_state.h"

#include "desktop/features/storefront/pc_centred_box.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/theme/glyphs.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace pc {

namespace pcstate_impl {

NodeP cardCell(const PcScope &scope, const ojson::Value &cardRatio)
{
    // The photo block spans the cell in the card's shape; the bars keep their fractions, left-aligned.
    NodeP photo = pcBlock(scope, std::nullopt, 6);
    // pcBlock got no height, because a set height would win over the aspect. The height follows
    // the width: 200 wide at an aspect of 0.8 gives 250.
    photo->aspect = storefront::cardAspectRatio(cardRatio);
    // The column below aligns to its start and so lays out its children loosely; without a
    // fraction this childless box would shrink to zero width, and its height with it.
    photo->widthFraction = 1.0;
    NodeP title = pcBlock(scope, 14, 4);
    title->widthFraction = 0.56;
    NodeP line = pcBlock(scope, 10, 4);
    line->widthFraction = 0.8;
    NodeP cell = column({photo, gapNode(0, 10), title, gapNode(0, 8), line}, 0, Align::Start);
    cell->tag = QStringLiteral("skeleton-card");
    return cell;
}

NodeP gridRow(const PcScope &scope, const QString &layout, const ojson::Value &cardRatio)
{
    const int cells = layout == u"double" ? 2 : 1;
    std::vector<NodeP> children;
    for (int i = 0; i < cells; ++i) {
        NodeP c = cardCell(scope, cardRatio);
        // Equal flex splits the row: two cells in a width of 343 get (343 - 12) / 2 = 165.5 each.
        c->flex = 1;
        children.push_back(c);
    }
    return row(children, 12, Align::Start);
}

NodeP singleRow(const PcScope &scope)
{
    NodeP photo = pcBlock(scope, 125, 6);
    photo->width = 104;
    const auto bar = [&](qreal h, qreal f) {
        NodeP b = pcBlock(scope, h, 4);
        b->widthFraction = f;
        return b;
    };
    NodeP text = column({gapNode(0, 4), bar(14, 0.56), gapNode(0, 8), bar(10, 0.8), gapNode(0, 8), bar(10, 0.64)}, 0,
                        Align::Start);
    // The text column takes what the photo and gap leave, and the bars are fractions of that: in a
    // row of 343 it gets 343 - 104 - 14 = 225, so the first bar is 126 wide.
    text->flex = 1;
    NodeP r = row({photo, gapNode(14, 0), text}, 0, Align::Start);
    r->margin.setBottom(14);
    r->tag = QStringLiteral("skeleton-single");
    return r;
}

NodeP railSkeleton(const PcScope &scope, const ojson::Value &cardRatio, const ojson::Value &railCardWidth,
                   std::optional<qreal> width)
{
    const qreal avail = width && std::isfinite(*width) ? *width : 375;
    const std::optional<double> given = storefront::toReal(railCardWidth);
    // A missing, zero or negative card width falls back to 216, which also keeps the division
    // below from dividing by zero.
    const qreal cardW = given && *given > 0 ? *given : 216;
    // Enough cards to cover the width plus one more, so the row runs past the edge: 375 / 216
    // rounds up to 2 and gives 3, while 1200 gives 7. The limits of 3 and 8 hold for very wide
    // cards and very narrow ones.
    const int cards = std::clamp(int(std::ceil(avail / cardW)) + 1, 3, 8);
    std::vector<NodeP> children;
    for (int i = 0; i < cards; ++i) {
        NodeP c = cardCell(scope, cardRatio);
        c->width = cardW;
        children.push_back(c);
    }
    NodeP r = row(children, 12, Align::Start);
    // Lays the cards out in unbounded width, so they keep cardW instead of being squeezed into the
    // space available; painting is clipped to the row's own box.
    r->overflows = true;
    r->tag = QStringLiteral("skeleton-rail");
    return r;
}

NodeP commonBox(const PcScope &scope, NodeP icon, const QString &title, const QString &hint, NodeP action)
{
    const storefront::PcPalette &pal = scope.palette;
    TextStyle titleStyle = pcSansStyle(pal.ink, 14, std::nullopt, std::nullopt, 500);
    TextStyle hintStyle = pcSansStyle(pal.muted, 12, 1.7);
    NodeP t = textNode(title, titleStyle);
    t->textAlign = Qt::AlignHCenter;
    t->tag = QStringLiteral("state-title");
    NodeP h = textNode(hint, hintStyle);
    h->textAlign = Qt::AlignHCenter;
    h->tag = QStringLiteral("state-hint");
    std::vector<NodeP> parts{icon, gapNode(0, 12), t, gapNode(0, 4), h};
    // A null action leaves out its gap as well, so the box ends right after the hint.
    if (action) {
        parts.push_back(gapNode(0, 12));
        parts.push_back(action);
    }
    NodeP b = box(column(parts, 0, Align::Center));
    b->fill = pal.surface;
    b->radius = 9;
    b->padding = QMarginsF(16, 26, 16, 26);
    return b;
}

} // namespace pcstate_impl

NodeP pcBlock(const PcScope &scope, std::optional<qreal> height, qreal radius)
{
    NodeP b = box();
    // The colour comes from the page tokens, which withPalette does not change, so skeletons look
    // the same under any module palette.
    b->fill = scope.tokens.track;
    b->radius = radius;
    b->height = height;
    b->tag = QStringLiteral("block");
    return b;
}

namespace {

constexpr char32_t kRefreshGlyph = 0xE5D5; // refresh

// A symbol of the icon font, `size` px, centred in a square of that edge, named `tag`.
NodeP fontIcon(char32_t code, qreal size, const QColor &color, const QString &tag)
{
    NodeP glyph = pcGlyph(code, size, color);
    glyph->tag = tag;
    return glyph;
}

} // namespace

NodeP pcChevron(qreal size, const QColor &color)
{
    return fontIcon(Glyphs::codePoint(Glyph::caretRight), size, color, QStringLiteral("icon-chevron"));
}

NodeP pcPawIcon(qreal size, const QColor &color)
{
    return fontIcon(Glyphs::codePoint(Glyph::pets), size, color, QStringLiteral("icon-paw"));
}

NodeP pcRefreshIcon(qreal size, const QColor &color)
{
    return fontIcon(kRefreshGlyph, size, color, QStringLiteral("icon-refresh"));
}

NodeP pcTextLink(const QString &text, const QColor &color)
{
    NodeP t = textNode(text, pcSansStyle(color, 12, 1.4));
    NodeP r = row({t, gapNode(2, 0), pcChevron(12, color)}, 0, Align::Center);
    r->hug = true;
    r->tag = QStringLiteral("text-link");
    return r;
}

NodeP pcActionLink(const QString &text, const QColor &color)
{
    NodeP t = textNode(text, pcSansStyle(color, 12, 1.4), 1, false);
    t->tag = QStringLiteral("action-text");
    NodeP r = row({t, gapNode(2, 0), pcChevron(12, color)}, 0, Align::Center);
    r->hug = true;
    r->minHeight = 24;
    r->tag = QStringLiteral("action-link");
    // Makes the whole row, gap and chevron included, answer hitTest with "action-link"; pcTextLink
    // sets no such region.
    r->hitRegion = true;
    return r;
}

NodeP pcOutlineButton(const QString &label, const QColor &color)
{
    const TextStyle style = pcSansStyle(color, 13, 1.2);
    const qreal textW = QFontMetricsF(style.font()).horizontalAdvance(label);
    NodeP t = textNode(label, style, 1, false);
    // The label is measured up front so the button can grow with it: a text 100 wide keeps the
    // minimum of 150, one of 140 gives 164.
    t->width = std::max<qreal>(150, textW + 24);
    t->textAlign = Qt::AlignHCenter;
    // Text is placed from the top of its box, so the padding centres the single line: its height
    // is 13 * 1.2 = 15.6, which leaves 12.2 above and below within 40. The font size and line
    // factor must stay the same as in the style above.
    t->padding = QMarginsF(0, (40 - 13 * 1.2) / 2, 0, 0);
    t->minHeight = 40;
    NodeP b = box(t);
    b->hug = true;
    b->borderColor = color;
    b->borderWidth = 1;
    // Half the height of 40, which gives round ends; hitTest ignores points outside that rounding.
    b->radius = 20;
    b->tag = QStringLiteral("retry");
    b->hitRegion = true;
    return b;
}

NodeP pcModuleState(const PcModuleStateParams &params, const PcScope &scope, std::optional<qreal> width)
{
    using pcstate_impl::gridRow, pcstate_impl::singleRow, pcstate_impl::railSkeleton, pcstate_impl::commonBox;
    const storefront::PcPalette &pal = scope.palette;
    if (params.state == u"loading") {
        if (params.layout == u"rail") {
            NodeP r = railSkeleton(scope, params.cardRatio, params.railCardWidth, width);
            NodeP b = box(r);
            // Cuts off the cards that run past the frame's edge.
            b->clip = true;
            b->tag = QStringLiteral("state-skeleton");
            return b;
        }
        // A rail never gets here, so the row count matters only to the single and grid skeletons;
        // zero or less still draws one row.
        const int rows = std::clamp(params.rows, 1, 6);
        std::vector<NodeP> children;
        for (int i = 0; i < rows; ++i) {
            NodeP one = params.layout == u"single" ? singleRow(scope) : gridRow(scope, params.layout, params.cardRatio);
            // Added to the margin a row already has. Single rows carry 14 below them, so they
            // stand 14 + 19 = 33 apart, grid rows 19.
            if (i > 0)
                one->margin.setTop(one->margin.top() + 19);
            children.push_back(one);
        }
        NodeP c = column(children, 0, Align::Stretch);
        c->tag = QStringLiteral("state-skeleton");
        return c;
    }
    if (params.state == u"empty") {
        // Stays null when no action is given or its label is empty, and commonBox then draws no
        // link.
        NodeP action;
        if (params.emptyAction && !params.emptyAction->label.isEmpty()) {
            action = pcTextLink(params.emptyAction->label, pal.accent);
            action->tag = QStringLiteral("empty-link");
        }
        NodeP b = commonBox(scope, pcPawIcon(24, scope.tokens.faint), params.emptyTitle, params.emptyHint, action);
        b->dashed = PcDashedBorderPainter{pal.line, 9, 1, 4, 3};
        b->tag = QStringLiteral("empty-box");
        return b;
    }
    if (params.state == u"error") {
        NodeP b = commonBox(scope, pcRefreshIcon(24, scope.tokens.faint), params.errorTitle,
                            kPcErrorHint, pcOutlineButton(QStringLiteral("重新加载"), pal.accent));
        b->borderColor = pal.line;
        b->borderWidth = 1;
        b->tag = QStringLiteral("error-box");
        return b;
    }
    // Any other state, such as "ready", takes no space.
    return nothing();
}

} // namespace pc
