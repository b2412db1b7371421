/*
 * Turns one storefront module into a tree of drawing nodes. pcModulePreview picks a builder by
 * type code; the button, separator and banner are built here, and the other previews come from the
 * included renderer headers. These three resolve the module's settings into a view, fall back to
 * page tokens for colours that cannot be read, lay out their content, then pass it through
 * pcWithBgImage. Button and banner finish with pcBuyerHidden, so dimming covers the background
 * picture too. The type codes are repeated in pcReadsShopData, pcHasPreview and pcModulePreview
 * and have to agree.
 */
#include "desktop/features/storefront/renderer/pc_module_previews.h"

#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/kit/paint/pc_dashed_line_painter.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/features/storefront/renderer/pc_basic_media.h"
#include "desktop/features/storefront/renderer/pc_basic_menu.h"
#include "desktop/features/storefront/renderer/pc_goods_tabs.h"
#include "desktop/features/storefront/renderer/pc_sell_modules.h"
#include "desktop/features/storefront/renderer/pc_shop_modules.h"

#include <algorithm>
#include "desktop/features/storefront/renderer/pc_basic_photo.h"
#include "desktop/features/storefront/renderer/pc_basic_text.h"
#include "desktop/features/storefront/renderer/pc_notice.h"
#include "desktop/features/storefront/renderer/pc_renderer_rules.h"
#include "shared/domain/storefront/modules/decor_basic.h"
#include "shared/domain/storefront/page/module_meta.h"
#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/readers/setting_readers.h"
#include "shared/core/text/text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace pc {

namespace previews_impl {

// Merchant colours are free text, so one that pcParseCssColor cannot read gives the fallback
// instead of an invalid QColor.
QColor cssOr(const QString &text, const QColor &fallback)
{
    return storefront::pcParseCssColor(text).value_or(fallback);
}

} // namespace previews_impl

// The line height of 1 keeps the text line as tall as the glyph, so it fits the size × size box
// without extra leading pushing it off centre. Callers may replace the "glyph" tag on the returned
// box, as pcNetImg does.
NodeP pcGlyph(char32_t codePoint, qreal size, const QColor &color)
{
    TextStyle style;
    style.color = color;
    style.size = size;
    style.height = 1;
    style.families = {Glyphs::family()};
    NodeP t = textNode(Glyphs::text(codePoint), style, 1, false);
    t->textAlign = Qt::AlignHCenter;
    NodeP b = box(column({t}, 0, Align::Center));
    b->width = size;
    b->height = size;
    b->tag = QStringLiteral("glyph");
    return b;
}

NodeP pcNetImg(NodeP picture, qreal w, qreal h, qreal radius, char32_t icon)
{
    // 0.45 × h before clamping: a 40 px high box gets an 18 px glyph, a 20 px one gets 12 instead
    // of 9, and a 100 px one gets 28 instead of 45.
    NodeP glyph = pcGlyph(icon, std::clamp<qreal>(0.45 * h, 12, 28), AT::zinc600);
    glyph->tag = QStringLiteral("net-img-glyph");
    NodeP placeholder = column({filler(), row({filler(), glyph, filler()}, 0, Align::Center), filler()}, 0, Align::Stretch);
    placeholder->fill = AT::surface;
    placeholder->radius = radius;
    // While the picture is on its way, the box's skeleton (its ground without the glyph).
    picture->pendingFill = AT::surface;
    // Order matters twice: the placeholder comes first so that the picture paints over it, and
    // pendingFill has to be set before this line because the picture's pointer is moved away here.
    NodeP s = stack({{placeholder, Node::Place{.fill = true}}, {std::move(picture), Node::Place{.fill = true}}});
    s->width = w;
    s->height = h;
    s->radius = radius;
    // Clipping is needed just for rounded corners; with radius 0 it is left off.
    s->clip = radius > 0;
    return s;
}

NodeP pcImgEmpty(const QString &message)
{
    const QColor ink(0x8E, 0x91, 0x98);
    // The painter changes its clip, origin and pen, so save and restore keep them from leaking
    // into nodes painted afterwards.
    NodeP stripes = custom(0, 0, [](QPainter &p, const QRectF &r) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.translate(r.topLeft());
        p.setPen(QPen(QColor(0x1C, 0x1C, 0x1E, 0x09), 8));
        const qreal w = r.width(), h = r.height();
        // Stripes run from the bottom edge up to the right at 45 degrees, 22 px apart along the
        // edge. Starting at -h makes the first one end in the top left corner, so that corner is
        // covered as well: for a 100 × 120 box x goes -120, -98 and so on up to 210, and the clip
        // cuts what falls outside.
        for (qreal x = -h; x < w + h; x += 22)
            p.drawLine(QPointF(x, h), QPointF(x + h, 0));
        p.restore();
    });
    // custom was given zeros as its size; clearing both lets the fill placement below stretch the
    // stripes over the whole box.
    stripes->width.reset();
    stripes->height.reset();
    NodeP text = textNode(message, pcSansStyle(ink, 12), 0, true);
    text->textAlign = Qt::AlignHCenter;
    text->tag = QStringLiteral("img-empty-text");
    NodeP middle = column({pcGlyph(kPcPictureGlyph, 22, ink), gapNode(0, 6), text}, 0, Align::Center);
    NodeP centred = column({filler(), middle, filler()}, 0, Align::Center);
    // Takes the free height of the outer column, which gives the two fillers room to centre the
    // symbol and message when the box is taller than its content.
    centred->flex = 1;
    NodeP layers = stack({{stripes, Node::Place{.fill = true}}, {column({centred}, 0, Align::Stretch), Node::Place{.fill = true}}});
    NodeP b = box(layers);
    b->fill = QColor(0xF1, 0xF1, 0xF3);
    b->minHeight = 120;
    b->tag = QStringLiteral("img-empty");
    return b;
}

// Works for settings stored either as numbers or as text: 12.5 and "12.5px" both give 12.5.
// Infinity and NaN count as no number on both paths, so callers never pass them on to layout.
std::optional<double> _toNum(const ojson::Value &value)
{
    if (value.isNumber()) {
        const double d = value.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (!value.isString())
        return std::nullopt;
    QString t = text::trim(value.toString());
    if (t.endsWith(QLatin1String("px")))
        t.chop(2);
    const std::optional<double> d = storefront::readers_impl::readDecimal(t);
    return d && std::isfinite(*d) ? d : std::nullopt;
}

// With a fallback of 12, both 0 and "0px" give 12, while -4 stays -4 because negatives are not
// filtered. Use _nullish where a written zero has to be kept.
double _or(const ojson::Value &value, double fallback)
{
    const std::optional<double> d = _toNum(value);
    return d && *d != 0 ? *d : fallback;
}

// With a fallback of 12, "0px" stays 0 here, where _or would give 12.
double _nullish(const ojson::Value &value, double fallback)
{
    return _toNum(value).value_or(fallback);
}

// Stricter than _toNum: a text such as "12" gives 0, not 12, and -5 gives 0. Keeping 0.0 as the
// first argument of std::max matters, since a NaN then also comes out as 0.
qreal pcSpacingPx(const ojson::Value &value)
{
    return value.isNumber() ? std::max(0.0, value.toDouble()) : 0.0;
}

// A preview that starts reading the catalogues or the clock needs its code added here, or its
// drawing stays stale when they change. Goods search (25) is not in the set.
bool pcReadsShopData(int type)
{
    return type == 24 || type == 200 || type == 201 || type == 202 || type == 203;
}

// Also the default branch of pcModulePreview, so an unknown type code still draws something the
// merchant can recognise.
NodeP pcPlaceholderCard(const ojson::Value &module)
{
    const storefront::ModuleMeta meta =
        storefront::miniModuleMeta(storefront::moduleType(module), storefront::moduleNameText(module));
    std::vector<NodeP> parts{pcGlyph(meta.icon, 22, QColor(0xAA, 0xAA, 0xAA)), gapNode(0, 6)};
    NodeP name = textNode(meta.name + QStringLiteral(" · 真机含动效/数据"), pcSansStyle(QColor(0x99, 0x99, 0x99), 11), 1, false);
    name->tag = QStringLiteral("placeholder-name");
    parts.push_back(name);
    // The gap is added together with the summary, so a module without one leaves no blank strip
    // under its name.
    if (const std::optional<QString> summary = composeSummary(module)) {
        parts.push_back(gapNode(0, 3));
        NodeP s = textNode(*summary, pcSansStyle(QColor(0xBB, 0xBB, 0xBB), 10), 1, false);
        s->tag = QStringLiteral("placeholder-summary");
        parts.push_back(s);
    }
    NodeP card = box(column(parts, 0, Align::Center));
    card->fill = QColor(0xF0, 0xF0, 0xF2);
    card->borderColor = QColor(0xE0, 0xE0, 0xE0);
    card->borderWidth = 1;
    card->radius = 10;
    card->padding = QMarginsF(0, 18, 0, 18);
    card->margin = QMarginsF(12, 6, 12, 6);
    card->tag = QStringLiteral("placeholder");
    return card;
}

// Dimming and notice are decided separately: hidden with an empty message gives the dimmed child
// alone, and hidden without dim gives a full-strength child with the notice. The opacity is
// written onto the passed node itself, so that node should not be shared with another drawing.
NodeP pcBuyerHidden(bool hidden, const QString &message, bool dim, NodeP child, const PcScope &scope)
{
    if (hidden && dim)
        child->opacity = 0.45;
    if (!hidden || message.isEmpty())
        return child;
    const QColor line = scope.tokens.line;
    // The colour is captured by value because the lambda runs later, at paint time, when the scope
    // reference may no longer be valid.
    NodeP rule = custom(0, 1, [line](QPainter &p, const QRectF &r) {
        p.save();
        p.translate(r.topLeft());
        PcDashedLinePainter{line, 1, 4, 3}.paint(p, r.size());
        p.restore();
    });
    // Clears the zero width so the stretching column can draw the rule across the full notice; the
    // height stays 1.
    rule->width.reset();
    NodeP text = textNode(message, pcSansStyle(scope.tokens.muted, 11, 1.5));
    text->tag = QStringLiteral("buyer-notice");
    NodeP notice = column({rule, gapNode(0, 6), text}, 0, Align::Stretch);
    notice->margin = QMarginsF(16, 0, 16, 8);
    // The notice is a sibling of the child, not inside it, so the 45 % opacity does not fade the
    // text that explains it.
    return column({child, notice}, 0, Align::Stretch);
}

// The prefix test is case-sensitive and also matches "https". Any other text returns the child
// itself, with no extra stack around it.
NodeP pcWithBgImage(const ojson::Value &value, NodeP child)
{
    const QString url = storefront::toText(value).trimmed();
    if (!url.startsWith(QLatin1String("http")))
        return child;
    NodeP pic = picture(url);
    pic->tag = QStringLiteral("background-image");
    // The picture lies under the child, which alone decides the size.
    return stack({{pic, Node::Place{.fill = true}}, {child, Node::Place{.fill = true}}});
}

NodeP pcBasicButton(const ojson::Value &module, const PcScope &scope)
{
    using previews_impl::cssOr;
    const storefront::ButtonView v = storefront::resolveButtonView(module);
    const storefront::PcPageTokens &t = scope.tokens;
    // A variant that is none of these three gets neither fill nor border, but keeps the 44 px
    // height, the larger label and the accent colour.
    const bool solid = v.variant == u"solid", outline = v.variant == u"outline", plain = v.variant == u"text";
    const QColor textColor = cssOr(v.color, solid ? t.onInverse : outline ? t.ink : t.accent);
    TextStyle style = plain ? pcSansStyle(textColor, 13, 1.4, 0.5) : pcSansStyle(textColor, 14, 1.4, 1);
    // A button without text draws a sample label, so the merchant still sees its shape and place.
    NodeP label = textNode(v.text.isEmpty() ? QStringLiteral("按钮文字") : v.text, style, 1, false);
    label->tag = QStringLiteral("button-label");
    NodeP content = label;
    if (plain)
        content = row({label, gapNode(3, 0), pcChevron(15, textColor)}, 0, Align::Center);
    const qreal radius = std::min(v.radius, 999.0);
    const bool full = v.fit == u"full";
    // The label centred, except a full-width text button's, which sits at the left.
    NodeP face = box(plain && full ? row({content, filler()}, 0, Align::Center)
                                   : row({filler(), content, filler()}, 0, Align::Center));
    face->radius = radius;
    face->tag = QStringLiteral("button");
    if (solid)
        face->fill = cssOr(v.background, t.inverse);
    if (outline) {
        face->borderColor = cssOr(v.borderColor, t.ink);
        face->borderWidth = 1;
    }
    face->height = plain ? 36 : 44;
    if (!full) {
        // As wide as the label (padded 32 and at least 160 for a filled or outlined one).
        qreal w = std::ceil(QFontMetricsF(label->style.font()).horizontalAdvance(label->text));
        // The 3 and 15 repeat the gap and chevron size used in the row above and have to change
        // with them. A label 50 px wide gives 68 for a text button; for the others 50 + 64 = 114
        // is raised to 160, while a 120 px label gives 184. Rounding the measured width up
        // beforehand keeps a fractional width from cutting the last character.
        if (plain)
            w += 3 + 15;
        else
            w = std::max<qreal>(160, w + 64);
        face->width = w;
    }
    // Fillers on both sides centre a button that has its own width; a full one is placed directly
    // and takes the width left by the margins.
    NodeP placed = full ? face : row({filler(), face, filler()}, 0, Align::Center);
    NodeP padded = box(placed);
    padded->padding = QMarginsF(v.margin.side, v.margin.top, v.margin.side, v.margin.bottom);
    const ojson::Map settings = storefront::_asObject(module);
    NodeP drawn = pcWithBgImage(settings.value(QStringLiteral("backgroundImage")), padded);
    return pcBuyerHidden(v.empty, QStringLiteral("没写字或没配去处,买家看不到"), true, drawn, scope);
}

// Unlike the button and banner, a separator has no hidden state, so no buyer notice is added. A
// style that is not named below draws the plain 1 px line.
NodeP pcBasicSeparator(const ojson::Value &module, const PcScope &scope)
{
    using previews_impl::cssOr;
    const storefront::SeparatorView v = storefront::resolveSeparatorView(module);
    const storefront::PcPageTokens &t = scope.tokens;
    NodeP bar = box();
    bar->tag = QStringLiteral("separator-line");
    qreal inset = v.inset;
    if (v.style == u"short") {
        bar->width = 24;
        bar->height = 2;
        bar->radius = 1;
        bar->fill = cssOr(v.color, t.accent);
    } else if (v.style == u"legacy") {
        // The setting is a percentage: 60 becomes 0.6 of the available width.
        bar->widthFraction = v.width / 100.0;
        bar->height = v.height;
        bar->radius = v.height;
        bar->fill = cssOr(v.color, t.line);
        // The legacy width is meant as a share of the whole module. With an inset of 16 on a 375
        // px module, 50 % would be taken from 343 instead and give 171.5, not 187.5.
        inset = 0;
    } else if (v.style == u"space") {
        // Nothing is drawn; the space above and below in the padding makes up the whole height.
        bar->height = 0;
    } else {
        bar->height = 1;
        bar->fill = cssOr(v.color, t.line);
    }
    // The centring column lets a short or legacy bar keep its own width; the other bars go in
    // directly and span the padded width.
    NodeP line = (v.style == u"short" || v.style == u"legacy") ? column({bar}, 0, Align::Center) : bar;
    NodeP padded = box(line);
    padded->padding = QMarginsF(inset, v.spaceAbove, inset, v.spaceBelow);
    const ojson::Map settings = storefront::_asObject(module);
    return pcWithBgImage(settings.value(QStringLiteral("backgroundImage")), padded);
}

NodeP pcBasicBanner(const ojson::Value &module, const PcScope &scope)
{
    using previews_impl::cssOr;
    const storefront::BannerView v = storefront::resolveBannerView(module);
    const storefront::PcPageTokens &t = scope.tokens;
    const ojson::Map o = storefront::_asObject(module);
    const ojson::Value button = o.value(QStringLiteral("button"));
    const QString rawTitle = storefront::toText(o.value(QStringLiteral("title")));
    const QString rawDescription = storefront::toText(o.value(QStringLiteral("description")));
    const QString rawImage = storefront::imageUrlOf(o.value(QStringLiteral("image")));
    // The button setting may be something other than a map, in which case its text counts as not
    // written.
    const QString rawButton = button.isMap() ? storefront::toText(button.toMap().value(QStringLiteral("text"))) : QString();
    // Tells a banner with some content from a blank one, and later picks between the two notices.
    // The background picture does not count, so a banner with nothing else still gets the "nothing
    // written yet" title and notice.
    const bool anyRaw = !rawTitle.isEmpty() || !rawDescription.isEmpty() || !rawImage.isEmpty() || !rawButton.isEmpty();
    // A hidden banner shows what was written, samples included, so the merchant sees what to change.
    const QString title = v.empty ? (anyRaw ? rawTitle : QStringLiteral("还没写 Banner 内容")) : v.title;
    const QString description = v.empty ? rawDescription : v.description;
    const QString image = v.empty ? rawImage : v.image;
    const QString buttonText = v.empty ? rawButton : v.buttonText;
    const bool top = v.layout == u"top";

    // Stays null without an image; the padding and child lists below test it, so the text then
    // takes the whole card.
    NodeP pic;
    if (!image.isEmpty()) {
        NodeP p = picture(image);
        if (top) {
            p->aspect = 16.0 / 9.0;
        } else {
            p->width = 100;
            p->height = 100;
        }
        pic = box(p);
        // This ground shows in the picture's place until something is painted over it.
        pic->fill = t.track;
        pic->radius = 8;
        pic->clip = true;
        pic->tag = QStringLiteral("banner-picture");
        if (!top) {
            pic->width = 100;
            pic->height = 100;
        }
    }
    std::vector<NodeP> lines;
    if (!title.isEmpty()) {
        NodeP n = textNode(title, pcSerifStyle(t.ink, 16, 1.45), 2);
        n->tag = QStringLiteral("banner-title");
        lines.push_back(n);
    }
    if (!description.isEmpty()) {
        // Gaps go in before a line and just when one precedes it, so a missing title or
        // description leaves no blank space at the top.
        if (!lines.empty())
            lines.push_back(gapNode(0, 5));
        NodeP n = textNode(description, pcSansStyle(t.muted, 12, 1.7), 3);
        n->tag = QStringLiteral("banner-description");
        lines.push_back(n);
    }
    if (!buttonText.isEmpty()) {
        if (!lines.empty())
            lines.push_back(gapNode(0, 8));
        NodeP label = textNode(buttonText, pcSansStyle(t.accent, 12, 1.4), 1, false);
        label->tag = QStringLiteral("banner-button");
        lines.push_back(row({label, gapNode(2, 0), pcChevron(14, t.accent)}, 0, Align::Center));
    }
    NodeP text = column(lines, 0, Align::Start);
    NodeP inner;
    if (top) {
        text->padding = QMarginsF(2, pic ? 12 : 0, 0, 0);
        inner = column(pic ? std::vector<NodeP>{pic, text} : std::vector<NodeP>{text}, 0, Align::Stretch);
    } else {
        text->padding = QMarginsF(pic ? 14 : 2, 0, 0, 0);
        // In the side layout the text takes the width left beside the 100 px picture, so long
        // titles wrap inside the card.
        text->flex = 1;
        inner = row(pic ? std::vector<NodeP>{pic, text} : std::vector<NodeP>{text}, 0, Align::Center);
    }
    NodeP card = box(inner);
    card->padding = QMarginsF(12, 12, 12, 12);
    card->fill = cssOr(v.background, t.surface);
    card->borderColor = t.line;
    card->borderWidth = 1;
    card->radius = 12;
    card->tag = QStringLiteral("banner");
    NodeP padded = box(card);
    padded->padding = QMarginsF(v.margin.side, v.margin.top, v.margin.side, v.margin.bottom);
    NodeP drawn = pcWithBgImage(o.value(QStringLiteral("backgroundImage")), padded);
    return pcBuyerHidden(v.empty,
                         anyRaw ? QStringLiteral("出厂内容,买家看不到,改成你的内容后显示") : QStringLiteral("还没写内容,买家看不到"),
                         true, drawn, scope);
}

// Has to list the same codes as the cases in pcModulePreview; nothing checks this at build time. A
// code present here but missing there would be reported as having a preview and still draw the
// placeholder card.
bool pcHasPreview(int type)
{
    switch (type) {
    case 0: // swiper
    case 1: // title
    case 2: // text
    case 3: // picture
    case 4: // video
    case 5: // button
    case 9: // separator
    case 11: // multi-row menu
    case 12: // banner
    case 20: // single-row menu
    case 21: // picture row
    case 22: // video grid
    case 23: // guide bar
    case 24: // magic cube
    case 25: // goods search
    case 26: // notice
    case 200: // goods shelf
    case 201: // goods tabs
    case 202: // coupons
    case 203: // parent foods
        return true;
    default:
        return false;
    }
}

// Codes 11 and 20 share one builder, told apart by its flag: true for the multi-row menu, false
// for the single row. A new type needs its case here and in pcHasPreview, and in pcReadsShopData
// if it draws shop data.
NodeP pcModulePreview(const ojson::Map &module, const PcScope &scope, qreal)
{
    switch (storefront::moduleType(module)) {
    case 0: return pcBasicSwiper(module, scope);
    case 1: return pcBasicTitle(module, scope);
    case 2: return pcBasicText(module, scope);
    case 3: return pcBasicPhoto(module, scope);
    case 4: return pcBasicVideo(module, scope);
    case 5: return pcBasicButton(module, scope);
    case 9: return pcBasicSeparator(module, scope);
    case 11: return pcBasicMenu(module, true, scope);
    case 12: return pcBasicBanner(module, scope);
    case 20: return pcBasicMenu(module, false, scope);
    case 21: return pcBasicHScroll(module, scope);
    case 22: return pcBasicVideoGrid(module, scope);
    case 23: return pcBasicGuideNav(module, scope);
    case 24: return pcMagicCube(module, scope);
    case 25: return pcGoodsSearch(module, scope);
    case 26: return pcNotice(module, scope);
    case 200: return pcCommodity(module, scope);
    case 201: return pcGoodsTabs(module, scope);
    case 202: return pcCoupons(module, scope);
    case 203: return pcParentFoods(module, scope);
    default:
        return pcPlaceholderCard(module);
    }
}

} // namespace pc
