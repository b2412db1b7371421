/*
 * Assembles the node trees for the page's two top bars and its column of floating buttons. Both
 * bars end in the same painted capsule; the search bar takes its colours from the scope's tokens,
 * while the immersive bar uses fixed ones. The floating buttons get their looks as CSS text, key
 * by key, and fall back to fixed colours where that text does not read. Nothing is kept between
 * calls, so a changed view needs a new tree.
 */
#include "desktop/features/storefront/renderer/pc_topbars.h"

#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/features/storefront/renderer/pc_stroke_icons.h"
#include "shared/domain/storefront/readers/css_color.h"

#include <QPainter>
#include <QRegularExpression>

namespace pc {

namespace topbars_impl {

// Material Icons code points of the bar's buttons.
char32_t buttonGlyph(const QString &key)
{
    if (key == u"category")
        return 0xE574; // category
    if (key == u"service")
        return 0xF0E2; // support_agent
    if (key == u"orders")
        return 0xE8B0; // receipt
    // Any other key lands here too, so an unknown one still shows a button; "none" never arrives,
    // as barButton handles it first.
    return 0xE8CC;     // shopping_cart
}

constexpr char32_t kSearchGlyph = 0xE8B6;

// A side set to "none" leaves a gap of 8 instead of a 40-wide button, which frees 32 for the
// search field between the two sides.
NodeP barButton(const QString &key, const QColor &ink)
{
    if (key == u"none")
        return gapNode(8, 0);
    NodeP b = box(column({pcGlyph(buttonGlyph(key), 22, ink)}, 0, Align::Center));
    b->width = 40;
    b->height = 40;
    // 9 + 22 + 9 fills the height of 40, so the glyph size and this padding must change together.
    b->padding = QMarginsF(0, 9, 0, 9);
    b->tag = QStringLiteral("topbar-") + key;
    return b;
}

} // namespace topbars_impl

// Painted by hand in an 87 × 32 box. With the 0.5 divider taken out, each half is 43.25 wide: the
// dots start at 12.625, the divider at 43.25, and the ring is centred at 65.375.
NodeP pcWxCapsule()
{
    NodeP n = custom(87, 32, [](QPainter &p, const QRectF &r) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 0, 0, 26), 0.5));
        p.setBrush(QColor(255, 255, 255, 199));
        // Inset by half the pen's width, so that the hairline stays inside the box.
        p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), 16, 16);
        const QColor dark(0x1D, 0x1D, 0x1B);
        const qreal half = (r.width() - 0.5) / 2;
        // Three 4-px dots 3 px apart, centred in the left half.
        const qreal dotsW = 3 * 4 + 2 * 3;
        qreal x = r.left() + (half - dotsW) / 2;
        // Without this the dots and the divider would get the hairline outline as well.
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        for (int i = 0; i < 3; ++i, x += 7)
            p.drawEllipse(QRectF(x, r.center().y() - 2, 4, 4));
        p.setBrush(QColor(0, 0, 0, 36));
        p.drawRect(QRectF(r.left() + half, r.center().y() - 9, 0.5, 18));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(dark, 1.6));
        const QPointF ring(r.left() + half + 0.5 + half / 2, r.center().y());
        // The rectangle is smaller than the ring by the pen's width: 12.4 plus 0.8 of stroke on
        // either side gives 14 across.
        p.drawEllipse(QRectF(ring - QPointF(7 - 0.8, 7 - 0.8), QSizeF(14 - 1.6, 14 - 1.6)));
        p.restore();
    });
    n->tag = QStringLiteral("capsule");
    return n;
}

// Stacks a 40-high name row on a 48-high search row, 88 in all. The name and the search field are
// the flexible parts; the gaps, buttons and capsule keep their widths.
NodeP pcTopbarSearch(const storefront::TopbarView &view, const QString &storeName, const PcScope &scope)
{
    using namespace topbars_impl;
    const storefront::PcPageTokens &t = scope.tokens;
    NodeP name = textNode(storeName, pcSerifStyle(t.ink, 18, 1.3), 1, false);
    name->tag = QStringLiteral("store-name");
    name->flex = 1;
    name->hug = false;
    NodeP nameRow = row({gapNode(20, 0), name, gapNode(8, 0), pcWxCapsule(), gapNode(7, 0)}, 0, Align::Center);
    nameRow->height = 40;

    NodeP placeholder = textNode(view.placeholder, pcSansStyle(t.muted, 14, 1.3), 1, false);
    placeholder->flex = 1;
    placeholder->hug = false;
    placeholder->tag = QStringLiteral("search-placeholder");
    NodeP field = box(row({pcGlyph(kSearchGlyph, 16, t.muted), gapNode(6, 0), placeholder}, 0, Align::Center));
    field->height = 36;
    field->radius = 18;
    field->fill = t.track;
    field->padding = QMarginsF(14, 0, 14, 0);
    field->flex = 1;
    field->tag = QStringLiteral("search-field");
    // The inner row gets the field's full height, so that its centre alignment has all 36 to work
    // in; keep it equal to the field's height.
    field->children.front()->height = 36;
    NodeP searchRow = row({barButton(view.left, t.ink), gapNode(4, 0), field, gapNode(4, 0), barButton(view.right, t.ink)},
                          0, Align::Center);
    NodeP searchBox = box(searchRow);
    searchBox->height = 48;
    // 4 above and below leave 40 of the 48, just the height of the side buttons.
    searchBox->padding = QMarginsF(12, 4, 12, 4);

    NodeP bar = box(column({nameRow, searchBox}, 0, Align::Stretch));
    bar->fill = t.bg;
    bar->tag = QStringLiteral("topbar-search");
    return bar;
}

// Reads only the placeholder from the view: the side buttons are not drawn here. The bar itself
// has no fill, and the pill is about 88% opaque (224 of 255), so the page behind shows through.
NodeP pcTopbarImmersive(const storefront::TopbarView &view)
{
    using namespace topbars_impl;
    const QColor grey(0x5C, 0x5B, 0x57);
    NodeP placeholder = textNode(view.placeholder, pcSansStyle(grey, 13, 1.3), 1, false);
    placeholder->flex = 1;
    placeholder->hug = false;
    NodeP pill = box(row({pcGlyph(kSearchGlyph, 15, grey), gapNode(6, 0), placeholder}, 0, Align::Center));
    pill->height = 32;
    pill->radius = 16;
    pill->fill = QColor(255, 255, 255, 224);
    pill->padding = QMarginsF(12, 0, 12, 0);
    pill->flex = 1;
    pill->children.front()->height = 32;
    pill->tag = QStringLiteral("immersive-pill");
    NodeP bar = row({gapNode(12, 0), pill, gapNode(8, 0), pcWxCapsule(), gapNode(7, 0)}, 0, Align::Center);
    bar->margin = QMarginsF(0, 4, 0, 0);
    bar->tag = QStringLiteral("topbar-immersive");
    return bar;
}

namespace topbars_impl {

// A box-shadow text of the form "x y blur colour" ("0 4px 14px rgba(0,0,0,0.36)"); none when it
// does not read.
std::optional<Node::Shadow> cssShadow(const QString &text)
{
    // The pattern must cover the whole text, and everything after the third number goes to the
    // colour parser. "0 4px 14px rgba(0,0,0,0.36)" gives the offset (0, 4), blur 14 and the rgba
    // colour. Offsets may be negative; a negative blur does not match, so it yields no shadow.
    static const QRegularExpression form(
        QStringLiteral("\\A\\s*(-?[0-9.]+)(?:px)?\\s+(-?[0-9.]+)(?:px)?\\s+([0-9.]+)(?:px)?\\s+(\\S.*?)\\s*\\z"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<QColor> color = storefront::pcParseCssColor(m.captured(4));
    if (!color)
        return std::nullopt;
    return Node::Shadow{*color, QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()), m.captured(3).toDouble()};
}

} // namespace topbars_impl

// Makes one 44-pixel round button for each key, in the stack's order. A key without an outline
// still gets its button, with an empty icon.
NodeP pcPageFloat(const storefront::PageFloatView &view, const PcScope &scope)
{
    using namespace topbars_impl;
    if (view.hidden || view.stack.isEmpty())
        return nothing();
    const ojson::Map tokens = scope.style.toJson();
    std::vector<NodeP> buttons;
    for (const QString &key : view.stack) {
        const storefront::FloatButtonLook look = storefront::floatButtonLook(key, tokens);
        // A colour that does not read takes its role's own: white for the fill, and for the icon
        // and the caption what they are on the button ("top" is light on the inverse fill).
        const bool inverse = key == u"top";
        const QColor fill = storefront::pcParseCssColor(look.background).value_or(Qt::white);
        const QColor icon = storefront::pcParseCssColor(look.iconColor).value_or(inverse ? QColor(Qt::white) : QColor(0x1A, 0x1A, 0x1A));
        // Three of the buttons say what they do under the icon.
        const QString caption = key == u"wechat" ? QStringLiteral("加微信")
            : key == u"phone"                    ? QStringLiteral("电话")
            : key == u"cats"                     ? QStringLiteral("种群")
                                                 : QString();
        std::vector<NodeP> inside{pcStrokeIcon(key, caption.isEmpty() ? 20 : 19, icon)};
        qreal contentHeight = 20;
        if (!caption.isEmpty()) {
            const QColor labelDefault = inverse ? QColor(Qt::white) : QColor(0x3A, 0x3A, 0x3A);
            const QColor label = storefront::pcParseCssColor(look.labelColor).value_or(labelDefault);
            NodeP text = textNode(caption, pcSansStyle(label, 10, 1.2), 1, false);
            text->tag = QStringLiteral("float-caption");
            inside.push_back(text);
            // The caption's line is 10 × 1.2 = 12 high, so the content is 31 and the padding 6.5
            // above and below; a lone icon of 20 gets 12. A new caption size must be carried into
            // this sum, or the content sits off centre.
            contentHeight = 19 + 12;
        }
        NodeP b = box(column(std::move(inside), 0, Align::Center));
        b->width = 44;
        b->height = 44;
        b->radius = 22;
        b->fill = fill;
        b->padding = QMarginsF(0, (44 - contentHeight) / 2, 0, (44 - contentHeight) / 2);
        // An empty border means none, while one that does not read still draws a line, in the
        // default grey.
        if (!look.border.isEmpty()) {
            b->borderColor = storefront::pcParseCssColor(look.border).value_or(QColor(0xEA, 0xE9, 0xE4));
            b->borderWidth = 1;
        }
        b->shadow = cssShadow(look.shadow);
        // Spelt with an underscore, unlike the hyphenated tags elsewhere here; code that looks a
        // button up by tag has to match it.
        b->tag = QStringLiteral("float_") + key;
        buttons.push_back(b);
    }
    NodeP col = column(buttons, 10, Align::Center);
    col->hug = true;
    col->tag = QStringLiteral("page-float");
    return col;
}

} // namespace pc
