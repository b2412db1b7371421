/*
 * Draws a menu module as cells of an icon over a name, in one row or in a grid of equal columns.
 * The resolver settles items, colours, scale and column count; the code here derives the drawn
 * sizes, builds the icon of each item, hangs the badge on it, puts the name below and deals the
 * cells into rows. The background comes last, around the finished grid, and for the multi-row menu
 * the side margin and vertical shift as well. The result leaves through `pcBuyerHidden`, flagged
 * when an item is still factory content.
 */
#include "desktop/features/storefront/renderer/pc_basic_menu.h"

#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <cmath>

namespace pc {

namespace menu_impl {

// A character beyond the basic plane, such as many emoji, takes two UTF-16 units; both are kept,
// as half a pair is no character. The size check covers a high surrogate that stands alone.
QString firstChar(const QString &text)
{
    if (text.isEmpty())
        return {};
    return text.left(text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1);
}

// Rounds before halving, so results fall on whole or half pixels: 52 x 0.9 = 46.8 becomes 47, then
// 23.5.
qreal halfRound(double designUnits)
{
    return storefront::jsRoundReal(designUnits) / 2;
}

} // namespace menu_impl

// Text with "px" is taken at its own size, other values are halved: "12px" and the number 24 both
// give 12. Only the first run of digits with its sign counts, so "-8.5px" gives -8, and "px"
// without digits gives 0.
qreal menuShiftOf(const ojson::Value &marginTop)
{
    if (marginTop.isString() && marginTop.toString().contains(QLatin1String("px"))) {
        static const QRegularExpression whole(QStringLiteral("-?[0-9]+"));
        const QRegularExpressionMatch m = whole.match(marginTop.toString());
        if (!m.hasMatch())
            return 0;
        bool ok = false;
        const double v = m.captured(0).toDouble(&ok);
        return ok && std::isfinite(v) ? v : 0;
    }
    return _nullish(marginTop, 0) / 2;
}

NodeP pcMenuBadge(const storefront::MenuBadge &badge, const PcScope &scope)
{
    const storefront::MenuBadgeColors c = storefront::menuBadgeColors(badge, scope.style.toJson());
    NodeP text = textNode(badge.text, pcSansStyle(storefront::pcParseCssColor(c.text).value_or(Qt::white), 10, 1, std::nullopt, 500), 1, false);
    text->tag = QStringLiteral("menu-badge-text");
    NodeP b = box(column({filler(), text, filler()}, 0, Align::Center));
    b->hug = true;
    b->height = 17;
    b->padding = QMarginsF(5, 0, 5, 0);
    b->radius = 9;
    b->fill = storefront::pcParseCssColor(c.background).value_or(Qt::transparent);
    if (!c.border.isEmpty()) {
        b->borderColor = storefront::pcParseCssColor(c.border).value_or(Qt::transparent);
        b->borderWidth = 1;
    }
    b->tag = QStringLiteral("menu-badge");
    return b;
}

NodeP withMenuBadge(NodeP view, const std::optional<storefront::MenuBadge> &badge, const PcScope &scope)
{
    if (!badge)
        return view;
    // The stack takes the view's own width, so the badge sits on the view and not on its cell.
    std::optional<qreal> w = view->width;
    // A text without a set width is measured in its own font and rounded up, so that its last
    // character is not cut. A view with neither a width nor text ends at 0, so it needs a width
    // before it gets a badge.
    if (!w && view->kind == Node::Kind::Text)
        w = std::ceil(QFontMetricsF(view->style.font()).horizontalAdvance(view->text));
    NodeP s = stack({{view, Node::Place{.fill = true}}, {pcMenuBadge(*badge, scope), Node::Place{.top = -7, .right = -12}}});
    s->width = w.value_or(0);
    return s;
}

// Returns the bare picture once `pictureAspect` knows the address; that function may be unset,
// hence the first test. Until then the letter lies under the picture, tied to it by `fallbackFor`.
// Both ways give a square of the same size, so the cell does not jump when the picture arrives.
NodeP pcLibIcon(const QString &url, qreal size, const QString &letter, const QColor &color, const PcScope &scope)
{
    const bool seen = scope.pictureAspect && scope.pictureAspect(url);
    NodeP pic = picture(url);
    pic->contain = true;
    pic->width = size;
    pic->height = size;
    pic->tag = QStringLiteral("lib-icon");
    if (seen)
        return pic;
    // While the picture is on its way the box stands blank; the letter stands in once it failed.
    NodeP t = textNode(letter, pcSerifStyle(color, size * 0.62, 1.0, 0.0), 1, false);
    t->tag = QStringLiteral("lib-letter");
    NodeP l = box(column({filler(), row({filler(), t, filler()}, 0, Align::Center), filler()}, 0, Align::Stretch));
    l->width = size;
    l->height = size;
    l->fallbackFor = url;
    NodeP s = stack({{l, Node::Place{.fill = true}}, {pic, Node::Place{.fill = true}}});
    s->width = size;
    s->height = size;
    return s;
}

NodeP pcBasicMenu(const ojson::Value &module, bool multiRow, const PcScope &scope)
{
    using namespace menu_impl;
    const ojson::Map o = storefront::_asObject(module);
    const ojson::Value list = module.toMap().value(QStringLiteral("list"));
    const storefront::MenuView v = storefront::resolveMenuView(o, list, multiRow ? QStringLiteral("multi-menu") : QStringLiteral("menu"),
                                                               scope.style.key);
    const storefront::PcPageTokens &t = scope.tokens;
    if (v.items.isEmpty())
        return pcBuyerHidden(true, QStringLiteral("还没有菜单项,买家看不到"), false, gapNode(0, 16), scope);

    const double s = v.iconScale;
    // At scale 1 the glyph is 26 and, in a menu without images, the framed box is 46. Without the
    // "box" frame the icon's box shrinks to the glyph.
    const qreal glyph = halfRound(52 * s);
    const qreal pictureSize = v.hasImages ? v.iconBox / 2 : halfRound(92 * s);
    const qreal boxSize = v.frame == u"box" ? pictureSize : glyph;
    const QColor nameColor = storefront::pcParseCssColor(v.nameColor).value_or(t.ink);
    const int columns = int(v.columns);
    const bool pictures = v.hasImages;

    // The box has the same size with or without a visible frame, so names line up across a row. A
    // ring has a border and no fill; other frames are filled, and a radius of 999 or more means a
    // circle: a box of 46 gets 23.
    const auto iconBox = [&](NodeP content, const storefront::MenuItemView &item, qreal radius) {
        NodeP b = box(column({filler(), row({filler(), content, filler()}, 0, Align::Center), filler()}, 0, Align::Stretch));
        b->width = boxSize;
        b->height = boxSize;
        b->tag = QStringLiteral("menu-icon");
        if (!item.boxed)
            return b;
        b->clip = true;
        if (v.iconStyle == u"ring") {
            b->radius = boxSize / 2;
            b->borderColor = storefront::pcParseCssColor(v.iconBackground).value_or(t.line);
            b->borderWidth = 1;
        } else {
            b->radius = radius >= 999 ? boxSize / 2 : radius;
            b->fill = storefront::pcParseCssColor(v.iconBackground).value_or(t.surface);
        }
        return b;
    };
    // Null for the "text" style, which has no icons; `cellOf` tests for that and moves the badge
    // to the name.
    const auto iconOf = [&](const storefront::MenuItemView &item) -> NodeP {
        if (v.iconStyle == u"text")
            return nullptr;
        if (item.icon.kind == u"image") {
            NodeP p = picture(item.icon.url);
            p->width = pictureSize;
            p->height = pictureSize;
            p->contain = v.imageFit == u"contain";
            p->tag = QStringLiteral("menu-picture");
            return iconBox(p, item, v.iconRadius);
        }
        if (item.icon.kind == u"library")
            return iconBox(pcLibIcon(item.icon.url, glyph, firstChar(item.name), t.ink, scope), item, v.chipRadius);
        const bool ring = v.iconStyle == u"ring";
        // Design sizes, halved after scaling: at scale 1 the letter is 18 in a ring, 16 on a
        // filled chip and 21 bare.
        const double base = ring ? 36 : item.boxed ? 32 : 42;
        const int weight = ring ? 400 : item.boxed ? 600 : 500;
        NodeP letter = textNode(item.icon.iconText,
                                pcSerifStyle(storefront::pcParseCssColor(v.iconColor).value_or(t.ink), halfRound(base * s), 1.0, 0.0, weight),
                                1, false);
        letter->tag = QStringLiteral("menu-letter");
        return iconBox(letter, item, v.chipRadius);
    };
    const auto cellOf = [&](const storefront::MenuItemView &item) {
        NodeP icon = iconOf(item);
        if (icon)
            icon = withMenuBadge(icon, item.badge, scope);
        NodeP name = textNode(item.name, pcSansStyle(nameColor, v.nameFontSize, 1.4, 0.5), 1, false);
        name->textAlign = Qt::AlignHCenter;
        name->tag = QStringLiteral("menu-name");
        NodeP named = icon ? name : withMenuBadge(name, item.badge, scope);
        std::vector<NodeP> parts;
        NodeP cell;
        if (pictures) {
            // The picture keeps its 10 px below it, a name under it or not.
            if (icon) {
                parts.push_back(icon);
                parts.push_back(gapNode(0, 10));
            }
            if (!item.name.isEmpty())
                parts.push_back(named);
            cell = column(parts, 0, Align::Center);
            if (columns > 0)
                cell->padding = QMarginsF(0, 10, 0, 10);
        } else {
            if (icon)
                parts.push_back(icon);
            NodeP padded = box(named);
            padded->hug = true;
            // Under an icon the name takes 7 above it; alone it gets 10 above and below.
            padded->padding = icon ? QMarginsF(0, 7, 0, 0) : QMarginsF(0, 10, 0, 10);
            parts.push_back(padded);
            cell = column(parts, 0, Align::Center);
            cell->padding = QMarginsF(0, 0, 0, 12);
        }
        if (item.factory)
            cell->opacity = 0.45;
        cell->tag = QStringLiteral("menu-cell");
        return cell;
    };

    // A grid builds its first rows, a single row the cells the phone's width can show (see
    // `kPcMostRows`): the factory note below still speaks for every entry.
    const qsizetype built = columns > 0 ? pcShownOf(v.items.size(), kPcMostRows * columns)
                                        : pcShownOf(v.items.size(), qsizetype(kPcPhoneWidth / kPcMinRowCell));
    std::vector<NodeP> rows;
    // The test also guards the loop, which steps by `columns`: a step of 0 would never end.
    if (columns > 0) {
        for (qsizetype i = 0; i < built; i += columns) {
            std::vector<NodeP> cells;
            // Equal shares of the width; a short last row keeps them with empty cells.
            for (qsizetype j = i; j < i + columns; ++j) {
                // With 4 columns and 5 items the second row gets one cell and three fillers. The
                // check against `built` comes before `at`, which must not be given an index past
                // the end.
                NodeP c = j < built ? cellOf(v.items.at(j)) : filler();
                c->flex = 1;
                cells.push_back(c);
            }
            rows.push_back(row(cells, 0, Align::Start));
        }
    } else {
        std::vector<NodeP> cells;
        for (qsizetype i = 0; i < built; ++i) {
            NodeP c = cellOf(v.items.at(i));
            c->flex = 1;
            cells.push_back(c);
        }
        rows.push_back(row(cells, 0, Align::Start));
    }
    NodeP grid = column(rows, 0, Align::Stretch);
    grid->tag = QStringLiteral("menu-grid");
    // Picture menus have 20 above and below either way: a grid takes 10 from its cells and 10
    // here, while a single row, whose cells have no padding, takes all 20 here.
    if (pictures)
        grid->padding = columns > 0 ? QMarginsF(0, 10, 0, 10) : QMarginsF(0, 20, 0, 20);
    else
        grid->padding = QMarginsF(8, 12, 8, 4);
    const ojson::Value background = o.value(QStringLiteral("background"));
    NodeP drawn = pcWithBgImage(background.isList() ? ojson::Value(storefront::imageUrlOf(background)) : ojson::Value(), grid);
    if (multiRow) {
        // A negative side margin is held at 0, while the shift on the next line may be negative
        // and lift the menu.
        const qreal side = std::max<qreal>(0, _nullish(o.value(QStringLiteral("marginHorizontal")), 0) / 2);
        drawn->paintShift = QPointF(0, menuShiftOf(o.value(QStringLiteral("marginTop"))));
        NodeP padded = box(drawn);
        padded->padding = QMarginsF(side, 0, side, 0);
        drawn = padded;
    }
    bool anyFactory = false;
    for (const storefront::MenuItemView &item : v.items)
        anyFactory = anyFactory || item.factory;
    return pcBuyerHidden(anyFactory, QStringLiteral("没设去处的出厂项,买家看不到"), false, drawn, scope);
}

} // namespace pc
