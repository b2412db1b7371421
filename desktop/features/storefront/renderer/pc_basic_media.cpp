/*
 * Turns the stored settings of four modules into node trees for the canvas. Each builder reads its
 * module twice: through a resolver, for the items, colours and empty flag of the view, and as a
 * raw map, for sizes, margins and backgrounds with a default beside each. Tiles or layers are
 * built first and then wrapped from the inside out, with the padding around the content and the
 * background picture behind it. The tree leaves through `pcBuyerHidden` with a flag and a note
 * that tells why buyers do not see the module. No state is kept between calls.
 */
#include "desktop/features/storefront/renderer/pc_basic_media.h"

#include "desktop/features/storefront/pc_module_header.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "shared/domain/storefront/modules/decor_basic.h"
#include "shared/domain/storefront/modules/decor_menu.h"
#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <cmath>

namespace pc {

namespace media_impl {

constexpr char32_t kPlayGlyph = 0xE037;     // play_arrow
constexpr char32_t kVolumeGlyph = 0xE050;   // volume_up
constexpr char32_t kVolumeOffGlyph = 0xE04F; // volume_off
const QString kFactoryNote = QStringLiteral("出厂内容,买家看不到,改成你的内容后显示");
const QString kNoVideoNote = QStringLiteral("还没放视频,买家看不到");

QColor cssOr(const QString &text, const QColor &fallback)
{
    return storefront::pcParseCssColor(text).value_or(fallback);
}

QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(float(a));
    return c;
}

// A box of a fixed size (no width: the width it gets) filled with `fill`, clipped to `radius`,
// holding the picture of `url` cropped to cover it when the address is not empty.
NodeP pictureBox(const QString &url, std::optional<qreal> w, qreal h, const std::optional<QColor> &fill, qreal radius)
{
    NodeP b = url.isEmpty() ? box() : box(picture(url));
    b->width = w;
    b->height = h;
    b->fill = fill;
    b->radius = radius;
    b->clip = true;
    return b;
}

// The header over the body when the header rule shows it.
NodeP withHeader(const storefront::ModuleHeader &header, NodeP body, const PcScope &scope)
{
    if (!pcHeaderVisible(header))
        return body;
    PcModuleHeaderParams params;
    params.header = header;
    return column({pcModuleHeader(params, scope), body}, 0, Align::Stretch);
}

// The child centred both ways in the height it is given.
NodeP centred(NodeP child)
{
    return column({filler(), row({filler(), std::move(child), filler()}, 0, Align::Center), filler()}, 0, Align::Stretch);
}

NodeP centredGlyph(char32_t glyph, qreal size, const QColor &color)
{
    return centred(pcGlyph(glyph, size, color));
}

// Strict: a missing value, the number 1 or the text "true" leaves a switch off; only a JSON true
// turns it on.
bool isTrue(const ojson::Value &v)
{
    return v.isBool() && v.toBool();
}

} // namespace media_impl

// Layers the screen from back to front: dark ground, poster, play mark and, under a heading, the
// sound badge. The badge node has one place in the tree. `headed` picks between the screen and the
// padded module, and both tests of it must agree, or the badge would be drawn twice or not at all.
NodeP pcBasicVideo(const ojson::Value &module, const PcScope &scope)
{
    using namespace media_impl;
    const storefront::VideoView v = storefront::resolveVideoView(module);
    const ojson::Map o = storefront::_asObject(module);
    // An inset video ignores the margin setting and takes 16 at each side. Otherwise the stored
    // margin is halved, so 24 gives 12, while the height on the next line is taken whole.
    const qreal side = v.inset ? 16 : _or(o.value(QStringLiteral("margin")), 0) / 2;
    const qreal height = _or(o.value(QStringLiteral("height")), 200);
    const qreal radius = v.inset ? 12 : 0;

    // The sound badge: 40 x 25, black at half strength, with the speaker (muted or not).
    NodeP sound = box(centredGlyph(isTrue(o.value(QStringLiteral("muted"))) ? kVolumeOffGlyph : kVolumeGlyph, 13, Qt::white));
    sound->width = 40;
    sound->height = 25;
    sound->radius = 10;
    sound->fill = QColor(0, 0, 0, 128);
    sound->tag = QStringLiteral("video-sound");
    // Over the module's top-left corner; where a heading stands there, over the video's own corner
    // below it, so that it hides no character of the title.
    const bool headed = pcHeaderVisible(v.header);

    std::vector<std::pair<NodeP, Node::Place>> layers;
    NodeP ground = box();
    ground->fill = QColor(0x1A, 0x1A, 0x1A);
    layers.push_back({ground, Node::Place{.fill = true}});
    if (!v.poster.isEmpty()) {
        NodeP poster = picture(v.poster);
        poster->tag = QStringLiteral("video-poster");
        layers.push_back({poster, Node::Place{.fill = true}});
    }
    // The mark stays when no video is set but fades from 0.85 to 0.35, so a poster alone does not
    // look playable.
    NodeP play = centredGlyph(kPlayGlyph, 46, alpha(Qt::white, v.video.isEmpty() ? 0.35 : 0.85));
    play->tag = QStringLiteral("video-play");
    layers.push_back({play, Node::Place{.fill = true}});
    if (headed)
        layers.push_back({sound, Node::Place{.left = 0, .top = 0}});
    NodeP screen = box(stack(std::move(layers)));
    screen->height = height;
    screen->radius = radius;
    screen->clip = true;
    screen->tag = QStringLiteral("video-box");

    NodeP body = withHeader(v.header, screen, scope);
    NodeP padded = box(body);
    padded->padding = QMarginsF(side, _or(o.value(QStringLiteral("vMarginTop")), 0) / 2, side,
                                _or(o.value(QStringLiteral("vMarginBottom")), 0) / 2);
    // Without a heading the badge sits at the corner of the module, outside the padding: with a
    // side of 16 it starts 16 to the left of the video.
    NodeP withBadge = headed ? padded : stack({{padded, Node::Place{.fill = true}}, {sound, Node::Place{.left = 0, .top = 0}}});

    // The background: "backgroundImage" covers; else the picture of "background", whole.
    NodeP drawn = withBadge;
    // A non-blank "backgroundImage" settles the choice: if it is not an http address, "background"
    // is not tried and no picture is drawn.
    const QString bgImage = storefront::toText(o.value(QStringLiteral("backgroundImage"))).trimmed();
    const QString bg = bgImage.isEmpty() ? storefront::imageUrlOf(o.value(QStringLiteral("background"))) : bgImage;
    if (bg.startsWith(QLatin1String("http"))) {
        NodeP pic = picture(bg);
        pic->contain = bgImage.isEmpty();
        pic->tag = QStringLiteral("background-image");
        drawn = stack({{pic, Node::Place{.fill = true}}, {withBadge, Node::Place{.fill = true}}});
    }
    return pcBuyerHidden(v.empty, kNoVideoNote, true, drawn, scope);
}

// Works with two lists: `raw` has one address per stored entry, blank where there is none, and
// `shown` has the pictures to draw. `raw` stands in for `shown` when the resolver finds nothing
// for buyers, and later picks the note, so it has to stay complete when `shown` is cut.
NodeP pcBasicHScroll(const ojson::Value &module, const PcScope &scope)
{
    using namespace media_impl;
    const storefront::HScrollView v = storefront::resolveHScrollView(module);
    const ojson::Map o = storefront::_asObject(module);
    const storefront::PcPageTokens &t = scope.tokens;
    QStringList raw;
    const ojson::Value items = o.value(QStringLiteral("items"));
    if (items.isList())
        for (const ojson::Value &item : items.toList())
            raw << (item.isMap() ? storefront::imageUrlOf(item.toMap().value(QStringLiteral("image"))) : QString());
    QStringList shown;
    // An empty module still draws something: its own entries if it has some, else a single blank
    // tile in the size set for the row.
    if (v.empty) {
        shown = raw.isEmpty() ? QStringList{QString()} : raw;
    } else {
        for (const storefront::HScrollItem &item : v.items)
            shown << item.image;
    }
    const qreal w = _or(o.value(QStringLiteral("itemWidth")), 100);
    const qreal h = _or(o.value(QStringLiteral("itemHeight")), 100);
    const qreal gap = _or(o.value(QStringLiteral("itemGap")), 16);
    // The strip's first tiles (`kPcRailMostTiles`); the note below still reads every entry.
    shown = shown.mid(0, pcShownOf(shown.size(), kPcRailMostTiles));
    std::vector<NodeP> tiles;
    for (const QString &url : std::as_const(shown)) {
        NodeP tile = pictureBox(url, w, h, cssOr(v.itemBackground, t.track), v.radius);
        tile->tag = QStringLiteral("hscroll-tile");
        tiles.push_back(tile);
    }
    NodeP strip = row(std::move(tiles), gap, Align::Start);
    // The tiles keep their size even where they run past the width: with the defaults, five of
    // them take 5 x 100 + 4 x 16 = 564.
    strip->overflows = true;
    strip->height = h;
    strip->tag = kPcRailTag;
    NodeP body = withHeader(v.header, strip, scope);
    NodeP boxed = box(body);
    const QString bgImage = storefront::toText(o.value(QStringLiteral("backgroundImage"))).trimmed();
    // With a picture address the box gets no fill, which would otherwise lie over the picture. A
    // colour that cannot be read leaves it unfilled too.
    if (!bgImage.startsWith(QLatin1String("http")))
        boxed->fill = storefront::pcParseCssColor(v.background);
    const qreal side = _nullish(o.value(QStringLiteral("hMargin")), 16);
    boxed->padding = QMarginsF(side, _nullish(o.value(QStringLiteral("topMargin")), 12), side,
                               _nullish(o.value(QStringLiteral("bottomMargin")), 12));
    boxed->tag = QStringLiteral("hscroll");
    NodeP drawn = pcWithBgImage(o.value(QStringLiteral("backgroundImage")), boxed);
    bool anyRaw = false;
    for (const QString &url : raw)
        anyRaw = anyRaw || !url.isEmpty();
    return pcBuyerHidden(v.empty, anyRaw ? kFactoryNote : QStringLiteral("还没放图片,买家看不到"), true, drawn, scope);
}

// Builds the entries once and hands them to one of two frames: a sideways bar when "layout" is
// "top", otherwise a column beside a sample content area. A missing or unknown layout gives the
// column.
NodeP pcBasicGuideNav(const ojson::Value &module, const PcScope &scope)
{
    using namespace media_impl;
    const ojson::Map o = storefront::_asObject(module);
    const ojson::Value list = module.isMap() ? module.toMap().value(QStringLiteral("list")) : ojson::Value();
    const storefront::GuideNavView v = storefront::resolveGuideNavView(o, list);
    const storefront::PcPageTokens &t = scope.tokens;
    // Has to come before `active` is worked out, since that line may take the front of `v.items`,
    // which must not be empty.
    if (v.items.isEmpty())
        return pcBuyerHidden(true, QStringLiteral("还没有导流项,买家看不到"), false, gapNode(0, 16), scope);

    // The first entry buyers can see is drawn as the active one; if they see none, the very first
    // entry is. The choice is kept as the item's own index, because its position in `visibleItems`
    // and in `items` can differ.
    const qint64 active = v.visibleItems.isEmpty() ? v.items.front().index : v.visibleItems.front().index;
    // Stored sizes are twice the drawn ones. The defaults give an icon of 20 and a name of 14 with
    // a line of 19.6, so an entry with an icon is 20 + 2 x 5 = 30 high.
    const qreal padV = _or(o.value(QStringLiteral("itemPaddingVertical")), 10) / 2;
    const qreal padH = _or(o.value(QStringLiteral("itemPaddingHorizontal")), 16) / 2;
    const qreal radius = _or(o.value(QStringLiteral("radius")), 0) / 2;
    const qreal iconSize = _or(o.value(QStringLiteral("iconSize")), 40) / 2;
    const qreal nameSize = _or(o.value(QStringLiteral("nameSize")), 28) / 2;
    const qreal gap = _or(o.value(QStringLiteral("gap")), 0) / 2;
    const bool top = storefront::toText(o.value(QStringLiteral("layout"))) == u"top";
    const bool shadow = isTrue(o.value(QStringLiteral("shadow")));
    const bool activeBold = isTrue(o.value(QStringLiteral("activeBold")));

    // The bar's first entries: a strip of `kPcRailMostTiles`, a column of `kPcMostRows`; the
    // factory note below still speaks for every entry.
    const qsizetype built = pcShownOf(v.items.size(), top ? kPcRailMostTiles : kPcMostRows);
    std::vector<NodeP> entries;
    for (const storefront::GuideNavItem &item : v.items.mid(0, built)) {
        const bool on = item.index == active;
        const QColor ink = on ? cssOr(v.activeColor, t.accent) : cssOr(v.textColor, t.muted);
        std::vector<NodeP> parts;
        const QString icon = storefront::imageUrlOf(item.source.value(QStringLiteral("icon")));
        const QString iconText = storefront::toText(item.source.value(QStringLiteral("iconText")));
        // A picture wins over the icon text; with neither, the entry starts at its name and no
        // blank circle is kept.
        if (!icon.isEmpty() || !iconText.isEmpty()) {
            NodeP circle;
            if (!icon.isEmpty()) {
                circle = pictureBox(icon, iconSize, iconSize, t.track, iconSize / 2);
            } else {
                NodeP letter = textNode(iconText, pcSansStyle(ink, 0.55 * iconSize, 1), 1, false);
                circle = box(centred(letter));
                circle->width = iconSize;
                circle->height = iconSize;
                circle->radius = iconSize / 2;
                circle->fill = t.track;
                circle->clip = true;
            }
            circle->tag = QStringLiteral("guide-icon");
            parts.push_back(circle);
        }
        NodeP name = textNode(item.name, pcSansStyle(ink, nameSize, 1.4, std::nullopt, on && activeBold ? 700 : 400), 1, false);
        name->tag = QStringLiteral("guide-name");
        parts.push_back(name);
        NodeP entry = box(row(std::move(parts), 0, Align::Center));
        entry->padding = QMarginsF(padH, padV, padH, padV);
        entry->radius = radius;
        entry->fill = on ? cssOr(v.itemActiveBgColor, t.surface) : cssOr(v.itemBgColor, t.track);
        if (v.showBorder) {
            entry->borderColor = cssOr(v.borderColor, t.line);
            entry->borderWidth = 1;
        }
        if (shadow)
            entry->shadow = Node::Shadow{QColor(0, 0, 0, 0x0F), QPointF(0, 1), 6};
        // `gap` counts in the bar only, as space on the left of each entry, the first one too. The
        // column has a fixed 6 below each entry instead.
        if (top)
            entry->margin = QMarginsF(gap, 0, 0, 0);
        else
            entry->margin = QMarginsF(0, 0, 0, 6);
        if (item.factory)
            entry->opacity = 0.45;
        entry->tag = on ? QStringLiteral("guide-entry-active") : QStringLiteral("guide-entry");
        entries.push_back(entry);
    }

    NodeP drawn;
    if (top) {
        NodeP strip = row(std::move(entries), 0, Align::Center);
        strip->overflows = true;
        strip->tag = kPcRailTag;
        NodeP bar = box(strip);
        bar->height = _or(o.value(QStringLiteral("topHeight")), 100) / 2;
        bar->fill = cssOr(v.background, t.bg);
        bar->tag = QStringLiteral("guide-bar");
        drawn = bar;
    } else {
        NodeP side = column(std::move(entries), 0, Align::Stretch);
        side->width = _or(o.value(QStringLiteral("sideWidth")), 180) / 2;
        const TextStyle s = pcSansStyle(t.faint, 11);
        NodeP label = textNode(QStringLiteral("内容区"), s, 1, false);
        label->textAlign = Qt::AlignHCenter;
        label->hug = false;
        NodeP area = box(label);
        // The label has one line, so equal padding puts it in the middle of the 100: a line of 16
        // leaves 42 above and 42 below.
        const qreal lh = s.size * s.height;
        area->padding = QMarginsF(0, (100 - lh) / 2, 0, (100 - lh) / 2);
        area->minHeight = 100;
        area->fill = t.track;
        area->radius = 6;
        area->flex = 1;
        area->tag = QStringLiteral("guide-content");
        drawn = row({side, area}, 0, Align::Start);
        drawn->tag = QStringLiteral("guide-side");
    }
    // Runs over `v.items` and not the entries built, so a factory item past the cap still brings
    // the note.
    bool anyFactory = false;
    for (const storefront::GuideNavItem &item : v.items)
        anyFactory = anyFactory || item.factory;
    return pcBuyerHidden(anyFactory, QStringLiteral("没设去处的出厂项,买家看不到"), false,
                         pcWithBgImage(o.value(QStringLiteral("backgroundImage")), drawn), scope);
}

// Keeps the running height of both columns and puts the next tile on the shorter one. With heights
// 200, 100, 100, 50 and a gap of 6, the first goes left (206), the second right (106), the third
// right again as 106 < 206 (212), and the fourth left as 212 is not below 206: the result is 0, 1,
// 1, 0. A tile's column depends only on the tiles before it, so a list cut at its end keeps its
// placing.
std::vector<int> pcVideoGridColumns(const std::vector<qreal> &heights, qreal gap)
{
    std::vector<int> out;
    out.reserve(heights.size());
    qreal left = 0, right = 0;
    for (const qreal h : heights) {
        const int c = right < left ? 1 : 0;
        (c ? right : left) += h + gap;
        out.push_back(c);
    }
    return out;
}

// Heights and posters are gathered side by side, one of each per tile; the heights then decide the
// columns and the tiles are dealt out in list order. The two lists are indexed together, so
// whatever adds to or cuts one must do the same to the other.
NodeP pcBasicVideoGrid(const ojson::Value &module, const PcScope &scope)
{
    using namespace media_impl;
    const ojson::Map o = storefront::_asObject(module);
    const ojson::Value listValue = module.isMap() ? module.toMap().value(QStringLiteral("list")) : ojson::Value();
    const ojson::List list = listValue.isList() ? listValue.toList() : ojson::List();
    const storefront::VideoGridView v = storefront::resolveVideoGridView(o, list);
    const storefront::PcPageTokens &t = scope.tokens;
    const qreal g = _or(o.value(QStringLiteral("gap")), 12) / 2;
    // A height that is missing, unreadable or 0 becomes 200. It is used whole, while the gap and
    // the margins are halved.
    const auto heightOf = [](const ojson::Map &item) {
        const std::optional<double> h = _toNum(item.value(QStringLiteral("height")));
        return h && *h != 0 ? qreal(*h) : qreal(200);
    };
    std::vector<qreal> heights;
    QStringList posters;
    // Three sources: the stored entries when the view is empty but something is stored, two blank
    // tiles when nothing is, and otherwise the resolved items.
    if (v.empty && !list.isEmpty()) {
        for (const ojson::Value &item : list) {
            const ojson::Map m = item.isMap() ? item.toMap() : ojson::Map();
            heights.push_back(heightOf(m));
            posters << storefront::imageUrlOf(m.value(QStringLiteral("preview")));
        }
    } else if (v.empty) {
        heights = {200, 200};
        posters = {QString(), QString()};
    } else {
        for (const storefront::VideoGridItem &item : v.items) {
            heights.push_back(heightOf(item.source));
            posters << item.poster;
        }
    }
    // The two columns' first rows (`kPcMostRows` each): the tiles are placed in order, so the
    // first ones stand where they would among all of them.
    const qsizetype built = pcShownOf(qsizetype(heights.size()), 2 * kPcMostRows);
    heights.resize(size_t(built));
    posters = posters.mid(0, built);
    const std::vector<int> columns = pcVideoGridColumns(heights, g);
    // Index 0 is left and 1 is right, as `pcVideoGridColumns` numbers them, so its result serves
    // as the subscript.
    std::vector<NodeP> sides[2];
    for (size_t i = 0; i < heights.size(); ++i) {
        const QString &poster = posters.at(qsizetype(i));
        std::vector<std::pair<NodeP, Node::Place>> layers;
        if (!poster.isEmpty())
            layers.push_back({picture(poster), Node::Place{.fill = true}});
        layers.push_back({centredGlyph(kPlayGlyph, 26, poster.isEmpty() ? t.faint : alpha(Qt::white, 0.85)),
                          Node::Place{.fill = true}});
        NodeP tile = box(stack(std::move(layers)));
        tile->height = heights[i];
        tile->fill = t.track;
        tile->radius = v.radius;
        tile->clip = true;
        // The same `g` went into the column heights, so the sums there match what is drawn.
        // Changing one without the other could send a tile to the taller column.
        tile->margin = QMarginsF(0, 0, 0, g);
        tile->tag = QStringLiteral("video-tile-%1").arg(columns[i] ? QStringLiteral("right") : QStringLiteral("left"));
        sides[columns[i]].push_back(tile);
    }
    NodeP left = column(std::move(sides[0]), 0, Align::Stretch);
    left->flex = 1;
    // Each column gives half of the gap at its inner edge: a stored 12 makes `g` 6, so 3 and 3
    // stand between the columns, equal to the 6 between tiles.
    left->padding = QMarginsF(0, 0, g / 2, 0);
    NodeP right = column(std::move(sides[1]), 0, Align::Stretch);
    right->flex = 1;
    right->padding = QMarginsF(g / 2, 0, 0, 0);
    NodeP grid = row({left, right}, 0, Align::Start);
    NodeP body = withHeader(v.header, grid, scope);
    NodeP padded = box(body);
    const qreal side = _or(o.value(QStringLiteral("margin")), 0) / 2;
    padded->padding = QMarginsF(side, _or(o.value(QStringLiteral("vMarginTop")), 0) / 2, side,
                                _or(o.value(QStringLiteral("vMarginBottom")), 0) / 2);
    padded->tag = QStringLiteral("video-grid");
    return pcBuyerHidden(v.empty, kNoVideoNote, true, pcWithBgImage(o.value(QStringLiteral("backgroundImage")), padded),
                         scope);
}

} // namespace pc
