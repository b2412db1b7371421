/*
 * Builds the picture module and the still first slide of a swiper as node trees. Each drawer
 * resolves the settings into a view, falls back to the stored addresses where the view has no
 * picture to show, and stacks hotspots and chips over the picture. The result goes to
 * pcBuyerHidden with the view's empty flag and a note that depends on whether an address was
 * stored. Hotspot geometry is worked out apart from the painting, in pcHotspotMarks, which the
 * painter calls again with the width it is given. What is known of a picture's size or failure
 * comes from the scope's callbacks, and either may be unset.
 */
#include "desktop/features/storefront/renderer/pc_basic_photo.h"

#include "desktop/features/storefront/pc_photo_marks.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/kit/paint/pc_dashed_border_painter.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/modules/decor_basic.h"
#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace pc {

namespace photo_impl {

// Hotspot boxes are stored in units of this width. It is also half of the 750 design units a
// swiper is sized in, so a 750-wide slide comes out 375 px wide.
constexpr qreal kCanvasWidth = 375;
// The image control's skeleton of a picture given no height.
constexpr qreal kLoadingHeight = 40;
// Used by both modules when the view is empty although a picture address is stored.
const QString kFactoryNote = QStringLiteral("出厂内容,买家看不到,改成你的内容后显示");

// A picture at the full width in its own proportions once they are known. On its way it is the
// image control's 40-px skeleton, and the striped box with `missing` at 750:420 once it failed
// (an address the loader will not ask fails at once). Drawn where nothing tells a failure, the
// picture stands on the striped box until its size is known.
NodeP fullWidthPicture(const QString &url, const QString &missing, const PcScope &scope)
{
    // Empty both when the scope has no such callback and when the callback does not know the size
    // yet. Either way the loading path below is taken.
    const std::optional<qreal> aspect = scope.pictureAspect ? scope.pictureAspect(url) : std::nullopt;
    NodeP pic = picture(url);
    pic->tag = QStringLiteral("photo-picture");
    // A ratio of zero or less counts as unknown, because a height cannot be derived from it. A
    // known ratio of 2 makes a 375-wide picture 187.5 high.
    if (aspect && *aspect > 0) {
        pic->aspect = *aspect;
        return pic;
    }
    NodeP empty = pcImgEmpty(missing);
    empty->aspect = 750.0 / 420.0;
    const bool loads = url.startsWith(QLatin1String("http"));
    // With the callback set, an address not starting with "http" ends here without asking it.
    // Without the callback no address counts as failed, and the stack at the end is used.
    if (scope.pictureFailed && (!loads || scope.pictureFailed(url)))
        return empty;
    pic->pendingFill = scope.tokens.track; // the box's skeleton while the picture is on its way
    if (scope.pictureFailed) {
        pic->height = kLoadingHeight;
        return pic;
    }
    return stack({{empty, Node::Place{.fill = true}}, {pic, Node::Place{.fill = true}}});
}

// Equal as the phone's script compares them: numbers by value (1 is 1.0), anything else by kind and content.
bool sameSetting(const ojson::Value &a, const ojson::Value &b)
{
    // Numbers are compared before any text is written, so how a number was spelled in the settings
    // cannot make equal values differ.
    if (a.isNumber() && b.isNumber())
        return a.toDouble() == b.toDouble();
    // A number never equals a text: 1 and "1" are different settings.
    return a.isNumber() == b.isNumber() && ojson::write(a) == ojson::write(b);
}

} // namespace photo_impl

QList<PcHotspotMark> pcHotspotMarks(const QList<storefront::HotspotBox> &hotspots, qreal scale)
{
    // Numbers follow the order of the list, so cutting a long list at its end leaves the earlier
    // numbers as they were.
    QList<PcHotspotMark> out;
    int number = 0;
    for (const storefront::HotspotBox &h : hotspots.mid(0, pcShownOf(hotspots.size(), kPcMostHotspots))) {
        // A hotspot of no width or height still gets a 1 px box to draw. Only the size is raised;
        // the position and the round radius use the plain scaled values.
        const qreal w = std::max<qreal>(h.width * scale, 1);
        const qreal ht = std::max<qreal>(h.height * scale, 1);
        // At scale 2 a round hotspot 50 wide at left 10 becomes a box 100 wide at 20 with radius
        // 50. The 4 px corner of the others does not grow with the scale.
        out.append({QRectF(h.left * scale, h.top * scale, w, ht), h.round ? h.width * scale / 2 : 4, ++number});
    }
    return out;
}

NodeP pcWithHotspots(const QList<storefront::HotspotBox> &hotspots, NodeP child, const PcScope &scope)
{
    if (hotspots.isEmpty())
        return child;
    const QColor accent = scope.tokens.accent;
    // The list and the colour are captured by value because the painter runs after this call has
    // returned, when the caller's list may be gone.
    NodeP layer = custom(0, 0, [hotspots, accent](QPainter &p, const QRectF &r) {
        // An unbounded width falls back to the canvas width, which gives scale 1. A layer 750 px
        // wide gives scale 2.
        const qreal scale = (std::isfinite(r.width()) ? r.width() : photo_impl::kCanvasWidth) / photo_impl::kCanvasWidth;
        TextStyle numberStyle = pcSansStyle(Qt::white, 10, 1, 0, 400);
        const QFont font = numberStyle.font();
        for (const PcHotspotMark &m : pcHotspotMarks(hotspots, scale)) {
            // The marks start at the layer's own corner, so they are moved to where the layer lies
            // in the painter's coordinates.
            const QRectF b = m.box.translated(r.topLeft());
            p.save();
            // The border painter is given a size and no position, so the origin is moved to the
            // box first. The restore undoes that, since the wash and the tag below use full
            // coordinates.
            p.translate(b.topLeft());
            PcDashedBorderPainter{accent, m.radius, 1.2, 4, 3}.paint(p, b.size());
            p.restore();
            // A copy, because the number tag further down still needs the accent at full strength.
            QColor wash = accent;
            wash.setAlphaF(0.08f);
            p.setPen(Qt::NoPen);
            p.setBrush(wash);
            p.drawRoundedRect(b, m.radius, m.radius);
            // The number tag: rounded at its top-left and bottom-right corners only.
            const QRectF tag(b.topLeft(), QSizeF(16, 16));
            QPainterPath path;
            path.moveTo(tag.left() + 4, tag.top());
            path.lineTo(tag.right(), tag.top());
            path.lineTo(tag.right(), tag.bottom() - 4);
            // The corner point is the control point of the curve, which rounds it by 4 px. The
            // other two corners stay square; the one at the top left follows the 4 px corner of a
            // hotspot that is not round.
            path.quadTo(tag.bottomRight(), QPointF(tag.right() - 4, tag.bottom()));
            path.lineTo(tag.left(), tag.bottom());
            path.lineTo(tag.left(), tag.top() + 4);
            path.quadTo(tag.topLeft(), QPointF(tag.left() + 4, tag.top()));
            p.fillPath(path, accent);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(tag, Qt::AlignCenter, QString::number(m.number));
        }
    });
    // The layer was created 0 by 0. Clearing both sizes leaves it to the fill placement to give it
    // the child's whole box.
    layer->width.reset();
    layer->height.reset();
    layer->tag = QStringLiteral("hotspots");
    return stack({{child, Node::Place{.fill = true}}, {layer, Node::Place{.fill = true}}});
}

NodeP pcSwiperChip(const QString &text, qreal radius)
{
    NodeP t = textNode(text, pcSansStyle(Qt::white, 10, 1, 0.5), 1, false);
    t->tag = QStringLiteral("chip-text");
    NodeP chip = box(t);
    // Keeps the pill as wide as its text and padding instead of the room it is offered.
    chip->hug = true;
    chip->fill = QColor(0x1A, 0x1A, 0x1A, qRound(0.45 * 255));
    chip->radius = radius;
    chip->padding = QMarginsF(8, 4, 8, 4);
    chip->tag = QStringLiteral("chip");
    return chip;
}

NodeP pcBasicPhoto(const ojson::Value &module, const PcScope &scope)
{
    using namespace photo_impl;
    const storefront::PhotoView v = storefront::resolvePhotoView(module);
    const ojson::Map o = storefront::_asObject(module);
    const QString raw = storefront::imageUrlOf(o.value(QStringLiteral("pics")));
    // The stored address is the fallback, so a picture the view leaves out is still drawn here,
    // under the note.
    const QString shown = v.image.isEmpty() ? raw : v.image;
    NodeP pic;
    if (!shown.isEmpty()) {
        pic = fullWidthPicture(shown, QStringLiteral("图片没加载出来"), scope);
    } else {
        pic = pcImgEmpty(QStringLiteral("还没放图片"));
        pic->aspect = 750.0 / 420.0;
    }
    NodeP rounded = box(pic);
    // Negative radii and side margins are cut to 0.
    rounded->radius = std::max<qreal>(0, _or(o.value(QStringLiteral("radius")), 0));
    rounded->clip = true;
    rounded->tag = QStringLiteral("photo");
    const qreal side = std::max<qreal>(0, _or(o.value(QStringLiteral("margin")), 0));
    NodeP padded = box(rounded);
    padded->padding = QMarginsF(side, 0, side, 0);
    // The hotspots wrap the padded box, so they are measured over the module's full width and not
    // the picture's. With a margin of 20 on a 375-wide module the picture is 335 wide, yet the
    // hotspots stay at scale 1.
    NodeP drawn = pcWithHotspots(v.hotspots, padded, scope);
    // Not clamped like the side margin: a negative value moves the drawing up.
    drawn->paintShift = QPointF(0, _or(o.value(QStringLiteral("vMargin")), 0));
    return pcBuyerHidden(v.empty, raw.isEmpty() ? QStringLiteral("还没放图片,买家看不到") : kFactoryNote, true, drawn, scope);
}

NodeP pcBasicSwiper(const ojson::Value &module, const PcScope &scope)
{
    using namespace photo_impl;
    const ojson::Map o = storefront::_asObject(module);
    const ojson::Value itemsValue = module.toMap().value(QStringLiteral("list"));
    // A "list" of any other kind reads as no slides.
    const ojson::List items = itemsValue.isList() ? itemsValue.toList() : ojson::List();
    const storefront::SwiperView v = storefront::resolveSwiperView(module, items);

    // One entry for each item, blank for an item that is not a map, so the size still counts every
    // item.
    QStringList raw;
    for (const ojson::Value &item : items) {
        if (!item.isMap()) {
            raw << QString();
            continue;
        }
        const ojson::Map m = item.toMap();
        // "url" wins as soon as the key is there, even with a blank value; "image" is read only
        // when the key is absent.
        raw << storefront::imageUrlOf(m.contains(QStringLiteral("url")) ? m.value(QStringLiteral("url")) : m.value(QStringLiteral("image")));
    }
    QStringList shown;
    QList<storefront::HotspotBox> hotspots;
    if (v.empty) {
        // At least one blank entry is kept, which leads to the placeholder slide below. The
        // hotspots then come from allSlides, the list to pair with the stored addresses.
        shown = raw.isEmpty() ? QStringList{QString()} : raw;
        if (!v.allSlides.isEmpty())
            hotspots = v.allSlides.first().hotspots;
    } else {
        for (const storefront::SwiperSlide &s : v.slides)
            shown << s.image;
        if (!v.slides.isEmpty())
            hotspots = v.slides.first().hotspots;
    }

    // Design units of a 750-wide screen.
    double w = _or(o.value(QStringLiteral("width")), 750), h = _or(o.value(QStringLiteral("height")), 750);
    // Inset leaves 686 of the 750 units, and the height shrinks in proportion: 750 by 400 becomes
    // 686 by 366 (365.87 rounded). A slide already narrower than 686 keeps its width.
    if (v.inset) {
        const double nw = std::min(w, 750.0 - 4 * 16);
        h = storefront::jsRoundReal(h * nw / w);
        w = nw;
    }
    const QString bgText = storefront::getColorValue(o.value(QStringLiteral("background")));
    const std::optional<QColor> background =
        bgText == u"transparent" ? std::nullopt : storefront::pcParseCssColor(bgText);

    std::optional<QString> modeText;
    const ojson::Value mode = o.value(QStringLiteral("mode"));
    const QString modeString = storefront::toText(mode);
    // No mode chip for an absent mode, the number 0 or one that reads as blank text. The text "0"
    // does get one.
    if (o.contains(QStringLiteral("mode")) && !(mode.isNumber() && mode.toDouble() == 0) && !modeString.isEmpty()) {
        QString label = modeString;
        const ojson::Value modes = o.value(QStringLiteral("modes"));
        if (modes.isList())
            for (const ojson::Value &entry : modes.toList()) {
                if (!entry.isMap())
                    continue;
                const ojson::Map e = entry.toMap();
                // The first entry with an equal value names the mode. Without a match the mode's
                // own text stays as the label.
                if (photo_impl::sameSetting(e.value(QStringLiteral("value")), mode)) {
                    label = storefront::toText(e.value(QStringLiteral("label")));
                    break;
                }
            }
        modeText = label + QStringLiteral(" 模式");
    }

    const qreal k = kCanvasWidth / 750.0;
    const qreal boxW = w * k, boxH = h * k;
    // value(0) gives a blank string for an empty list, where at(0) would not be allowed.
    const QString first = shown.value(0);
    // The first slide at the box's width, centred in its height; the "not loaded" box only
    // once it failed, so a wide picture leaves the module's ground above and below it.
    NodeP slide = first.isEmpty() ? pcImgEmpty(QStringLiteral("第 1 张 · 还没放图片"))
                                  : stack({{[&] {
                                                NodeP e = pcImgEmpty(QStringLiteral("图片没加载出来"));
                                                e->fallbackFor = first;
                                                return e;
                                            }(),
                                            Node::Place{.fill = true}},
                                           {[&] {
                                                NodeP p = picture(first);
                                                p->tag = QStringLiteral("slide-picture");
                                                p->pendingFill = scope.tokens.track;
                                                p->fitWidth = true;
                                                return p;
                                            }(),
                                            Node::Place{.fill = true}}});
    NodeP rounded = box(slide);
    rounded->radius = v.radius;
    rounded->clip = true;
    // Listed from the bottom up: the slide, its hotspots, the slide marks or count, then the mode
    // chip.
    std::vector<std::pair<NodeP, Node::Place>> layers{{rounded, Node::Place{.fill = true}}};
    // Laid beside the rounded box and not inside it, so the slide's clip does not cut the
    // outlines. Their scale follows the slide's width: 343 px gives about 0.91.
    if (!hotspots.isEmpty())
        layers.push_back({pcWithHotspots(hotspots, nothing(), scope), Node::Place{.fill = true}});
    const int count = int(shown.size());
    if (count >= 2 && (v.indicator == u"line" || v.indicator == u"dot")) {
        PcProgressMarksParams marks;
        // One mark a slide, 11 or 12 px each with its room: the slide's width holds the first ones (and a
        // strip's worth at most); the count chip says the whole number.
        const qreal most = qreal(kPcRailMostTiles);
        // A slide 343 px wide has room for 28 marks (28.58 rounded down). The lower bound keeps
        // two on a very narrow slide.
        const qreal fit = std::isfinite(boxW) ? std::clamp<qreal>(std::floor(boxW / 12), 2, most) : most;
        marks.count = int(pcShownOf(count, qsizetype(fit)));
        marks.current = 0;
        // An active colour that cannot be parsed becomes onMedia, while the inactive one is passed
        // on unset.
        marks.active = storefront::pcParseCssColor(v.activeColor).value_or(scope.tokens.onMedia);
        marks.inactive = storefront::pcParseCssColor(v.indicatorBackground);
        marks.dots = v.indicator == u"dot";
        NodeP r = row({filler(), pcProgressMarks(marks, scope), filler()}, 0, Align::Center);
        layers.push_back({r, Node::Place{.left = 0, .right = 0, .bottom = 12}});
    } else if (count >= 2 && v.indicator == u"count") {
        layers.push_back({pcSwiperChip(QStringLiteral("1 / ") + QString::number(count), 10),
                          Node::Place{.right = 10, .bottom = 10}});
    }
    if (modeText)
        layers.push_back({pcSwiperChip(*modeText, 4), Node::Place{.top = 8, .right = 8}});
    NodeP slideBox = stack(std::move(layers));
    // The layers fill the stack or hang on its edges, so the slide's size is set here.
    slideBox->width = boxW;
    slideBox->height = boxH;
    slideBox->tag = QStringLiteral("swiper-slide");

    NodeP moduleBox = box(row({filler(), slideBox, filler()}, 0, Align::Start));
    moduleBox->fill = background;
    // Stored in 750-wide units like the slide, so it is halved: 40 becomes 20 px.
    moduleBox->padding = QMarginsF(0, 0, 0, std::max<qreal>(0, _or(o.value(QStringLiteral("paddingBottom")), 0) / 2));
    moduleBox->tag = QStringLiteral("swiper");
    NodeP drawn = pcWithBgImage(o.value(QStringLiteral("backgroundImage")), moduleBox);
    // One stored address is enough for the factory note; only a swiper with none is told that no
    // picture was added.
    bool anyRaw = false;
    for (const QString &r : std::as_const(raw))
        anyRaw = anyRaw || !r.isEmpty();
    return pcBuyerHidden(v.empty, anyRaw ? kFactoryNote : QStringLiteral("还没放图片,买家看不到"), true, drawn, scope);
}

} // namespace pc
