/*
 * Builds still pictures of the pet modules in their "legacy" skin, as trees of nodes laid out for
 * a 375-wide phone. pcLegacyPetPreview picks a builder by the module's type and hands it the
 * settings object, the module's list, or both. The builders read settings through color, num and
 * textOf, so a value that does not read falls back to a default, then they nest boxes, rows,
 * columns and stacks and return a root that carries a "legacy-" tag. Nothing is kept between calls
 * beyond the constants; nodes are made afresh, and a null result means there is no picture here
 * for that module.
 */
#include "desktop/features/storefront/pets/pc_legacy_pets.h"

#include "desktop/features/storefront/pc_centred_box.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "desktop/features/storefront/pets/pc_statis.h"
#include "desktop/features/storefront/renderer/pc_basic_media.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/page/module_meta.h"
#include "shared/domain/storefront/pets/module_skins.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <limits>

namespace pc {

namespace legacy_impl {

// The pet, note, picture and footprint icons are the module list's (of the swiper, the pet lists,
// the picture and the footprint map). The line's two directions are the page's chevrons: the back
// chevron of the top bar (chevron_left) for direction 2, the row caret (chevron_right) for the
// others; its trailing mark is keyboard_double_arrow_right.
const char32_t kPet = storefront::moduleTypeIcon(100), kNote = storefront::moduleTypeIcon(102),
               kPicture = storefront::moduleTypeIcon(3), kFootprint = storefront::moduleTypeIcon(111);
constexpr char32_t kLeftward = 0xE5CB, kRightward = 0xE5CC, kTrailing = 0xEAC9;
const QColor kIconGrey(0xBD, 0xBD, 0xBD);
const QColor kPhotoGrey(0xE8, 0xE8, 0xEA);
// The width the older drawings are laid out in: the phone's.
constexpr qreal kWidth = 375;

TextStyle ts(const QColor &c, qreal size, int weight = 400, qreal height = 1.5)
{
    TextStyle s;
    s.color = c;
    s.size = size;
    s.weight = weight;
    s.height = height;
    return s;
}

// The default fallback, #333333, is the dark grey of body text, so a setting that colours a ground
// or a border needs its own fallback passed in. The key is read as Latin-1, which suits the plain
// ASCII setting names used here.
QColor color(const ojson::Map &o, const char *key, const QColor &fallback = QColor(0x33, 0x33, 0x33))
{
    return storefront::miniColor(o.value(QString::fromLatin1(key)), fallback);
}

// A number setting: its default when it does not read, then into the range.
qreal num(const ojson::Value &v, qreal fallback, qreal lo, qreal hi)
{
    // The NaN test has to come before the clamp: every comparison with NaN is false, so std::clamp
    // would hand the NaN on into the layout. The fallback is clamped as well, so a default outside
    // the range ends at its edge, and an infinite value ends at the nearer bound.
    const double n = storefront::_realNum(v, fallback);
    return std::isnan(n) ? std::clamp<qreal>(fallback, lo, hi) : std::clamp<qreal>(n, lo, hi);
}

QString textOf(const ojson::Value &v)
{
    return storefront::toText(v);
}

NodeP glyph(char32_t cp, qreal size, const QColor &c)
{
    return pcGlyph(cp, size, c);
}

// A grey box with the icon centred, sized by the caller.
NodeP placeholderIn(NodeP sized, qreal icon, char32_t cp = kPet)
{
    NodeP centred = column({filler(), row({filler(), glyph(cp, icon, kIconGrey), filler()}, 0, Align::Start), filler()}, 0, Align::Stretch);
    std::vector<std::pair<NodeP, Node::Place>> layers{{centred, Node::Place{.fill = true}}};
    // The node passed in is changed in place and returned, not wrapped. It becomes a stack, and
    // whatever children it had are dropped, but a width, height or aspect it carries stays. That
    // is why callers can pass an empty box and set its aspect or radius afterwards.
    sized->kind = Node::Kind::Stack;
    sized->children.clear();
    sized->places.clear();
    for (auto &[n, p] : layers) {
        sized->children.push_back(n);
        sized->places.push_back(p);
    }
    sized->fill = kPhotoGrey;
    return sized;
}

NodeP placeholderText(const QString &text)
{
    NodeP t = textNode(text, ts(QColor(0x9E, 0x9E, 0x9E), 11), 0);
    t->textAlign = Qt::AlignHCenter;
    NodeP b = box(t);
    b->fill = QColor(Qt::white);
    b->padding = QMarginsF(0, 20, 0, 20);
    b->tag = QStringLiteral("legacy-placeholder");
    return b;
}

// A missing or non-list setting gives an empty list, which callers take as "draw no chip strip".
// Entries that are not maps and names that come out empty are skipped without using up a place, so
// the limit counts names kept and not entries read.
QStringList categoryNames(const ojson::Map &o)
{
    QStringList out;
    const ojson::Value cats = o.value(QStringLiteral("categories"));
    if (cats.isList())
        for (const ojson::Value &c : cats.toList())
            // The chips' first `kPcRailMostTiles` categories, whatever the list holds.
            if (c.isMap() && out.size() < kPcRailMostTiles)
                if (const QString n = textOf(c.toMap().value(QStringLiteral("name"))); !n.isEmpty())
                    out << n;
    return out;
}

// Breaks the chips into lines by hand, since a row does not wrap: chips gather in `line` until the
// next would not fit, then the line is closed into a row. The first name is drawn as the chosen
// category. Without a `chipFill` the other chips have no ground of their own and show the bar's.
// `hug` goes to the bar, for a caller that centres it between fillers.
NodeP categoryChips(const QColor &activeFill, const QColor &activeText, const QColor &barFill, const std::optional<QColor> &chipFill,
                    const QStringList &names, const QColor &textColor, qreal radius, bool hug = false)
{
    const qreal r = std::clamp<qreal>(radius, 0, 20);
    std::vector<NodeP> lines, line;
    qreal used = 0;
    // The bar's own side padding, 10 on the left and 10 on the right, comes off the phone's width
    // and leaves 355 for chips. The two numbers must change together.
    const qreal avail = kWidth - 20;
    for (qsizetype i = 0; i < names.size(); ++i) {
        NodeP chip = box(textNode(names[i], ts(i == 0 ? activeText : textColor, 11), 1, false));
        chip->hug = true;
        chip->padding = QMarginsF(10, 4, 10, 4);
        chip->radius = r;
        chip->fill = i == 0 ? std::optional<QColor>(activeFill) : chipFill;
        chip->tag = QStringLiteral("legacy-chip");
        // Laid out with no width limit, the chip reports its natural one-line width, text and
        // padding together. It must have its padding before this, or the line breaks would be
        // worked out too narrow.
        const qreal w = layout(*chip, std::numeric_limits<qreal>::infinity()).width();
        // The 6 is the gap between chips and must match the rows' spacing. With chips 60 wide,
        // five use 5 x 60 + 4 x 6 = 324; a sixth would need 390, over 355, so it opens a new line.
        // The test for an empty line lets a chip wider than 355 stand alone instead of closing an
        // empty row before it.
        if (!line.empty() && used + 6 + w > avail) {
            lines.push_back(row(line, 6, Align::Start));
            line.clear();
            used = 0;
        }
        used += (line.empty() ? 0 : 6) + w;
        line.push_back(chip);
    }
    if (!line.empty())
        lines.push_back(row(line, 6, Align::Start));
    NodeP col = column(lines, 6, Align::Start);
    NodeP bar = box(col);
    bar->fill = barFill;
    bar->padding = QMarginsF(10, 8, 10, 8);
    bar->hug = hug;
    bar->tag = QStringLiteral("legacy-chips");
    return bar;
}

// A network picture as the image control draws it: its own placeholder (the surface with `cp` at
// 45 % of `h`) at once for an address it cannot load and after a failure, the box's skeleton
// while the picture is on its way. Sized by its caller when `w` is 0.
NodeP netImage(const QString &url, qreal w, qreal h, char32_t cp = kPicture)
{
    NodeP s = pcNetImg(picture(url), w, h, 0, cp);
    // A width of 0 here means "not set", so the fixed width is removed and the parent decides. The
    // height stays fixed; callers whose picture fills a stack remove that themselves.
    if (w <= 0)
        s->width.reset();
    return s;
}

} // namespace legacy_impl

namespace legacy {

using namespace legacy_impl;

// The stored value is halved before it is limited, so the wide range given to num only replaces an
// unreadable number. The default 16 gives 8, 24 gives 12, and 40 gives 20, cut to 16.
qreal catListRadius(const ojson::Map &o)
{
    return std::clamp<qreal>(num(o.value(u"itemRadius"_qs), 16, -1e300, 1e300) / 2, 0, 16);
}

// The default of 100 lies outside the range on purpose of the clamp: with no setting the chips get
// the largest radius, 20.
qreal chipRadius(const ojson::Value &radius)
{
    return num(radius, 100, 0, 20);
}

// Width over height, kept between 0.5 and 2.4. A side that is zero or negative, or a quotient that
// is not finite, counts as square. So 750 by 750 gives 1, 1500 by 500 gives 3 and is cut to 2.4,
// and 750 by 0 gives 1.
qreal slideRatio(const ojson::Map &o)
{
    const double w = storefront::_realNum(o.value(u"width"_qs), 750), h = storefront::_realNum(o.value(u"height"_qs), 750);
    const double ratio = w > 0 && h > 0 && std::isfinite(w / h) ? w / h : 1;
    return std::clamp(ratio, 0.5, 2.4);
}

// The sun's diameter in the 140-wide drawing, not the stored size: the default 80 is cut to 56, so
// values from 56 up look the same.
qreal sunSize(const ojson::Map &o)
{
    return num(o.value(u"sunCatSize"_qs), 80, 28, 56);
}

// A planet's diameter, limited in the same way: the default 40 is drawn as 22.
qreal planetSize(const ojson::Map &o)
{
    return num(o.value(u"planetSize"_qs), 40, 10, 22);
}

QMarginsF recordMargins(const ojson::Map &o)
{
    return QMarginsF(0, num(o.value(u"vMarginTop"_qs), 0, 0, 30), 0, num(o.value(u"vMarginBottom"_qs), 0, 0, 30));
}

// The nested cat's name wins over the item's own. A name that is absent or null passes on to the
// next choice, and the stock word comes last. A name that is present but empty is kept as it is
// and does not fall through.
QString swiperName(const ojson::Map &item)
{
    const ojson::Value cat = item.value(QStringLiteral("cat"));
    if (cat.isMap() && cat.toMap().contains(QStringLiteral("name")) && !cat.toMap().value(QStringLiteral("name")).isNull())
        return textOf(cat.toMap().value(QStringLiteral("name")));
    if (item.contains(QStringLiteral("name")) && !item.value(QStringLiteral("name")).isNull())
        return textOf(item.value(QStringLiteral("name")));
    return QStringLiteral("崽崽");
}

// Indicators are on unless the setting is the boolean false. An absent value, a null, a 0 or the
// text "false" leaves them on.
bool showcaseIndicators(const ojson::Map &o)
{
    const ojson::Value v = o.value(QStringLiteral("showIndicators"));
    return !(v.isBool() && !v.toBool());
}

// A value that is not a list is treated as an empty one and gives the placeholder. In a list that
// has entries, those that are not maps are passed over, and the limit counts cards made, so they
// take no place in the rail.
NodeP cats(const ojson::Value &items)
{
    const ojson::List list = items.isList() ? items.toList() : ojson::List();
    if (list.isEmpty())
        return placeholderText(QStringLiteral("崽崽轮播(数据由买家侧实时拉取)"));
    std::vector<NodeP> cards;
    for (const ojson::Value &v : list) {
        // The rail's first cards (`kPcRailMostTiles`): a longer list shows no more of itself.
        if (qsizetype(cards.size()) >= kPcRailMostTiles)
            break;
        if (!v.isMap())
            continue;
        const ojson::Map item = v.toMap();
        const ojson::Value cat = item.value(QStringLiteral("cat"));
        // The choice rests on whether the nested cat has the key at all: a "thumb" that is there
        // but empty still wins over the item's own, and the photo then shows its placeholder.
        const ojson::Value thumbV = cat.isMap() && cat.toMap().contains(u"thumb"_qs) ? cat.toMap().value(u"thumb"_qs) : item.value(u"thumb"_qs);
        NodeP name = textNode(swiperName(item), ts(QColor(0x33, 0x33, 0x33), 11), 1, false);
        name->tag = QStringLiteral("legacy-name");
        NodeP nameBox = box(name);
        nameBox->padding = QMarginsF(6, 6, 6, 6);
        // The photo takes the card's height less the name's.
        const qreal photoH = std::max<qreal>(0, 130 - layout(*nameBox, 110).height());
        // The name box had to be measured first, at the card's width of 110. If it comes out 30
        // high, the photo gets 100, and together they fill the rail's 130.
        NodeP photo = netImage(textOf(thumbV), 110, photoH, kPet);
        photo->tag = QStringLiteral("legacy-photo");
        NodeP card = column({photo, nameBox}, 0, Align::Stretch);
        card->width = 110;
        card->fill = QColor(0xED, 0xED, 0xED);
        card->radius = 10;
        card->clip = true;
        card->margin = QMarginsF(0, 0, 10, 0);
        cards.push_back(card);
    }
    // The heights hang together: the band's 150 less 10 of padding above and below leaves the
    // rail's 130, which is also the number the photo's height is taken from. Changing one means
    // changing all three. The cards may run past the right edge, hence `overflows`.
    NodeP r = row(cards, 0, Align::Stretch);
    r->padding = QMarginsF(12, 0, 12, 0);
    r->overflows = true;
    r->tag = kPcRailTag; // moves sideways under the wheel
    r->height = 130;
    NodeP band = box(r);
    band->height = 150;
    band->padding = QMarginsF(0, 10, 0, 10);
    band->fill = QColor(Qt::white);
    band->tag = QStringLiteral("legacy-cats");
    return band;
}

// Any layout mode other than "single" gives the two-column form. The chip strip stands above the
// cards and is left out altogether when no category has a name.
NodeP catList(const ojson::Map &o)
{
    const bool single = textOf(o.value(u"layoutMode"_qs)) == u"single";
    const QStringList names = categoryNames(o);
    const qreal radius = catListRadius(o);
    // A lambda and not one shared node, because the same node placed twice would also share its
    // flex and any later change. Each call gives a card of its own.
    auto card = [&] {
        NodeP photo = placeholderIn(box(), 22);
        photo->aspect = single ? 16.0 / 9.0 : 1.0;
        NodeP name = box(textNode(QStringLiteral("崽崽名"), ts(color(o, "fontColor"), 11), 1, false));
        name->padding = QMarginsF(7, 7, 7, 7);
        NodeP c = column({photo, name}, 0, Align::Stretch);
        c->fill = color(o, "itemBackground", Qt::white);
        c->radius = radius;
        c->tag = QStringLiteral("legacy-card");
        return c;
    };
    NodeP cards;
    if (single) {
        cards = column({card(), card()}, 8, Align::Stretch);
    } else {
        NodeP a = card(), b = card();
        // Equal flex shares the row: 375 less 20 of padding and the gap of 8 leaves 347, so each
        // card is 173.5 wide and its photo, with aspect 1, just as high.
        a->flex = 1;
        b->flex = 1;
        cards = row({a, b}, 8, Align::Start);
    }
    NodeP content = box(cards);
    content->fill = color(o, "contentBgColor", Qt::white);
    content->padding = QMarginsF(10, 10, 10, 10);
    std::vector<NodeP> parts;
    if (!names.isEmpty())
        parts.push_back(categoryChips(color(o, "categoryActiveBgColor", QColor(0x00, 0x7A, 0xFF)), color(o, "categoryActiveTextColor", Qt::white),
                                      color(o, "categoryBgColor", Qt::white), color(o, "categoryItemBgColor", QColor(0xF5, 0xF5, 0xF5)), names,
                                      color(o, "categoryTextColor"), chipRadius(o.value(u"categoryRadius"_qs))));
    parts.push_back(content);
    NodeP col = column(parts, 0, Align::Stretch);
    col->fill = color(o, "containerBgColor", QColor(0xF5, 0xF5, 0xF5));
    col->tag = QStringLiteral("legacy-cat-list");
    return col;
}

// The slide's shape comes from slideRatio, and both the frame and the band use it: the frame
// through its aspect, the band through a height of 375 / ratio. At the phone's width they
// coincide: ratio 1 gives 375 high, 2.4 gives 156.25 and 0.5 gives 750.
NodeP catSlide(const ojson::Map &o)
{
    const qreal ratio = slideRatio(o);
    const ojson::Value modeV = o.value(u"mode"_qs);
    // A missing mode reads as "0", the plain slide that gets no badge. An empty text gets none
    // either; any other value is shown in the badge as written.
    const QString mode = modeV.isNull() ? u"0"_qs : textOf(modeV);
    const qreal radius = num(o.value(u"radius"_qs), 0, 0, 20);
    NodeP photo = placeholderIn(box(), 30);
    photo->radius = radius;
    photo->clip = true;
    // Place takes left, top, right, bottom. The photo is held 8 in from all four sides, so the
    // frame's aspect is that of the whole slide and not of the photo.
    NodeP frame = stack({{photo, Node::Place{8, 8, 8, 8}}});
    frame->aspect = ratio;
    frame->tag = QStringLiteral("legacy-slide-frame");
    auto mark = [](qreal w, const QColor &c) {
        NodeP m = box();
        m->width = w;
        m->height = 5;
        m->radius = 3;
        m->fill = c;
        m->margin = QMarginsF(2, 0, 2, 0);
        return m;
    };
    const QColor active = color(o, "activeColor", QColor(0xFD, 0xA2, 0x00)), idle = color(o, "indicatorBackground", QColor(0xE3, 0xF0, 0xF8));
    NodeP marks = row({filler(), mark(12, active), mark(6, idle), mark(6, idle), filler()}, 0, Align::Start);
    // The frame is pinned on three sides and left open at the bottom, so its height follows from
    // its aspect. The marks are pinned from the bottom, 16 up, and so lie over the photo's lower
    // part; the wide first one stands for the current slide.
    std::vector<std::pair<NodeP, Node::Place>> layers{{frame, Node::Place{0, 0, 0, std::nullopt}},
                                                       {marks, Node::Place{0, std::nullopt, 0, 16}}};
    if (!mode.isEmpty() && mode != u"0") {
        NodeP badge = box(textNode(mode, ts(Qt::white, 9), 1, false));
        badge->hug = true;
        QColor black(Qt::black);
        black.setAlphaF(0.45f);
        badge->fill = black;
        badge->radius = 4;
        badge->padding = QMarginsF(6, 2, 6, 2);
        badge->tag = QStringLiteral("legacy-slide-badge");
        layers.push_back({badge, Node::Place{std::nullopt, 14, 14, std::nullopt}});
    }
    NodeP band = stack(layers);
    band->height = kWidth / ratio;
    band->fill = color(o, "background", Qt::white);
    band->tag = QStringLiteral("legacy-slide");
    return band;
}

// Stacks the photo, one row for each note and the button, with a gap pushed before each added
// part, so an absent list or button leaves no empty space behind. Entries of the list that are not
// maps are skipped; a note without a description gets its title alone, and a button without text
// is not drawn.
NodeP catIntroduce(const ojson::Map &o)
{
    const qreal radius = num(o.value(u"radius"_qs), 0, 0, 20);
    NodeP photo = placeholderIn(box(), 30);
    photo->aspect = 4.0 / 3.0;
    photo->radius = radius;
    photo->clip = true;
    std::vector<NodeP> parts{photo};
    const ojson::Value bread = o.value(u"breadList"_qs);
    if (bread.isList())
        for (const ojson::Value &v : bread.toList()) {
            if (!v.isMap())
                continue;
            const ojson::Map note = v.toMap();
            const QString icon = textOf(note.value(u"icon"_qs));
            NodeP iconNode = icon.isEmpty() ? glyph(kNote, 16, kIconGrey) : netImage(icon, 16, 16);
            // Set for the glyph and the picture alike, so that the text column starts at the same
            // place, 16 + 8 = 24 in, whichever icon a note has.
            iconNode->width = 16;
            iconNode->height = 16;
            iconNode->tag = QStringLiteral("legacy-note-icon");
            std::vector<NodeP> texts{textNode(textOf(note.value(u"title"_qs)), ts(QColor(0x33, 0x33, 0x33), 11, 600))};
            if (const QString d = textOf(note.value(u"description"_qs)); !d.isEmpty())
                texts.push_back(textNode(d, ts(QColor(0x88, 0x88, 0x88), 10, 400, 1.4), 2));
            NodeP col = column(texts, 0, Align::Stretch);
            col->flex = 1;
            NodeP r = row({iconNode, gapNode(8, 0), col}, 0, Align::Start);
            r->tag = QStringLiteral("legacy-note");
            parts.push_back(gapNode(0, 8));
            parts.push_back(r);
        }
    const ojson::Value button = o.value(u"button"_qs);
    const QString text = button.isMap() ? textOf(button.toMap().value(u"text"_qs)) : QString();
    if (!text.isEmpty()) {
        NodeP t = textNode(text, ts(Qt::white, 11), 1, false);
        t->textAlign = Qt::AlignHCenter;
        NodeP b = box(t);
        b->padding = QMarginsF(0, 8, 0, 8);
        b->fill = color(o, "activeColor", QColor(0xFD, 0xA2, 0x00));
        b->radius = 20;
        b->tag = QStringLiteral("legacy-button");
        parts.push_back(gapNode(0, 10));
        parts.push_back(b);
    }
    NodeP col = column(parts, 0, Align::Stretch);
    col->fill = color(o, "background", Qt::white);
    col->padding = QMarginsF(12, 10, 12, 10);
    col->tag = QStringLiteral("legacy-introduce");
    return col;
}

// The card is a stack: the centred icon and caption fill it, and the corner dots and indicators
// are laid over them. The categories follow below the card, and with no names neither the strip
// nor its gap is added.
NodeP petShowcase(const ojson::Map &o)
{
    const QStringList names = categoryNames(o);
    const QColor border = color(o, "borderColor", QColor(0xE3, 0xF3, 0xF6));
    NodeP centre = column({row({filler(), glyph(kPet, 28, kIconGrey), filler()}, 0, Align::Start), gapNode(0, 6),
                           row({filler(), textNode(QStringLiteral("崽崽展示"), ts(color(o, "petTextColor"), 11), 1, false), filler()}, 0, Align::Start)},
                          0, Align::Stretch);
    NodeP middle = column({filler(), centre, filler()}, 0, Align::Stretch);
    std::vector<std::pair<NodeP, Node::Place>> layers{{middle, Node::Place{.fill = true}}};
    const ojson::Value corners = o.value(u"cornerIcons"_qs);
    // The number encodes the corner: even is left and odd is right, below 2 is top and the rest
    // bottom. So bottomRight, 3, gets right = 6 and bottom = 6. The two other sides stay unset and
    // the dot keeps its 10 by 10 size. Reordering the pairs without their numbers is harmless;
    // changing a number moves the dot.
    const std::pair<const char *, int> keys[] = {{"topLeft", 0}, {"topRight", 1}, {"bottomLeft", 2}, {"bottomRight", 3}};
    for (const auto &[key, at] : keys) {
        const ojson::Value c = corners.isMap() ? corners.toMap().value(QString::fromLatin1(key)) : ojson::Value();
        const ojson::Value en = c.isMap() ? c.toMap().value(u"enabled"_qs) : ojson::Value();
        // A corner shows for the boolean true and nothing else, so an absent entry, a 1 or the
        // text "true" leaves it empty. The indicators below have the opposite default.
        if (!(en.isBool() && en.toBool()))
            continue;
        NodeP dot = box();
        dot->width = 10;
        dot->height = 10;
        dot->radius = 5;
        dot->fill = border;
        dot->tag = QStringLiteral("legacy-corner");
        Node::Place p;
        (at % 2 == 0 ? p.left : p.right) = 6;
        (at < 2 ? p.top : p.bottom) = 6;
        layers.push_back({dot, p});
    }
    if (showcaseIndicators(o)) {
        std::vector<NodeP> dots{filler()};
        for (int i = 0; i < 3; ++i) {
            NodeP d = box();
            d->width = 5;
            d->height = 5;
            d->radius = 2.5;
            QColor c(0xCF, 0xCF, 0xCF);
            if (i > 0)
                c.setAlphaF(0.45f);
            d->fill = c;
            d->margin = QMarginsF(2, 0, 2, 0);
            dots.push_back(d);
        }
        dots.push_back(filler());
        NodeP r = row(dots, 0, Align::Start);
        r->tag = QStringLiteral("legacy-indicators");
        layers.push_back({r, Node::Place{0, std::nullopt, 0, 8}});
    }
    NodeP card = stack(layers);
    card->height = 150;
    card->fill = color(o, "cardBgColor", Qt::white);
    card->radius = 12;
    card->borderColor = border;
    card->borderWidth = 2;
    card->margin = QMarginsF(12, 0, 12, 0);
    card->tag = QStringLiteral("legacy-showcase-card");
    std::vector<NodeP> parts{card};
    if (!names.isEmpty()) {
        parts.push_back(gapNode(0, 8));
        // The bar hugs its chips so that the fillers on both sides can centre it. A radius of 100
        // is cut to 20 inside categoryChips, and the missing chip fill lets the bar's colour show
        // behind the names not chosen.
        parts.push_back(row({filler(),
                             categoryChips(color(o, "categoryActiveBgColor", QColor(0x00, 0x7A, 0xFF)), color(o, "categoryActiveTextColor", Qt::white),
                                           color(o, "categoryBgColor", QColor(0xF6, 0xF7, 0xF9)), std::nullopt, names, color(o, "categoryTextColor"), 100, true),
                             filler()},
                            0, Align::Start));
    }
    NodeP col = column(parts, 0, Align::Stretch);
    col->fill = QColor(Qt::white);
    col->padding = QMarginsF(0, 10, 0, 10);
    col->tag = QStringLiteral("legacy-showcase");
    return col;
}

NodeP catScroll(const ojson::Map &o)
{
    // Trimmed before the test, so a title of spaces alone also gets the stock one.
    QString title = text::trim(textOf(o.value(u"title"_qs)));
    if (title.isEmpty())
        title = QStringLiteral("崽崽横滑");
    const ojson::Value all = o.value(u"viewAllLink"_qs);
    const QString link = all.isMap() ? textOf(all.toMap().value(u"link"_qs)) : QString();
    NodeP t = textNode(title, ts(color(o, "titleColor"), 13, 600), 1, false);
    // The title takes all the width left over, which pushes the "view all" text, when there is a
    // link, to the right edge.
    t->flex = 1;
    t->tag = QStringLiteral("legacy-title");
    std::vector<NodeP> head{t};
    if (!link.isEmpty())
        head.push_back(textNode(QStringLiteral("查看全部 ›"), ts(QColor(0x99, 0x99, 0x99), 10), 1, false));
    NodeP headRow = row(head, 0, Align::Center);
    headRow->padding = QMarginsF(12, 0, 12, 0);
    std::vector<NodeP> tiles;
    for (int i = 0; i < 4; ++i) {
        NodeP tile = pcCentredBox(glyph(kPet, 20, kIconGrey), 76, 96);
        tile->fill = color(o, "sectionBgColor", QColor(0xF3, 0xF3, 0xF5));
        tile->radius = 8;
        tile->margin = QMarginsF(0, 0, 8, 0);
        tiles.push_back(tile);
    }
    NodeP r = row(tiles, 0, Align::Start);
    r->padding = QMarginsF(12, 0, 12, 0);
    r->overflows = true;
    r->tag = kPcRailTag;
    // Matches the tiles' height of 96; the two should change together.
    r->height = 96;
    NodeP col = column({headRow, gapNode(0, 8), r}, 0, Align::Stretch);
    col->fill = color(o, "background", Qt::white);
    col->padding = QMarginsF(0, 10, 0, 10);
    col->tag = QStringLiteral("legacy-cat-scroll");
    return col;
}

// Entries are filtered before the test for none, so a list holding nothing but non-maps gives the
// placeholder too, unlike in `cats`. Each record then becomes one row of two halves, before on the
// left and after on the right, with a white line between them.
NodeP magicRecords(const ojson::Map &o, const ojson::Value &items)
{
    std::vector<ojson::Map> records;
    // The column's first rows (`kPcMostRows`).
    if (items.isList())
        for (const ojson::Value &v : items.toList())
            if (v.isMap() && qsizetype(records.size()) < kPcMostRows)
                records.push_back(v.toMap());
    if (records.empty())
        return placeholderText(QStringLiteral("魔镜记录(空)"));
    auto half = [](const QString &url, const QString &label, const QString &sub, bool left) {
        NodeP pic = url.isEmpty() ? placeholderIn(box(), 20, kPicture) : netImage(url, 0, 150);
        // The picture fills its half of the row, so the fixed height goes. The 150 passed to
        // netImage still matters, since the placeholder icon is sized from it: 45 % of 150 is
        // 67.5.
        pic->height.reset();
        pic->tag = left ? QStringLiteral("legacy-before") : QStringLiteral("legacy-after");
        // Both labels carry a soft dark shadow, so they read on light photos.
        const TextStyle::Shadow shade{QColor(0, 0, 0, 138), 0, 4};
        TextStyle l = ts(Qt::white, 11, 700);
        l.shadow = shade;
        QColor subC(Qt::white);
        subC.setAlphaF(0.7f);
        TextStyle subStyle = ts(subC, 9);
        subStyle.shadow = shade;
        std::vector<NodeP> lines{textNode(label, l, 1, false)};
        if (!sub.isEmpty())
            lines.push_back(textNode(sub, subStyle, 1, false));
        for (NodeP &n : lines)
            n->textAlign = left ? Qt::AlignLeft : Qt::AlignRight;
        NodeP col = column(lines, 0, left ? Align::Start : Align::End);
        col->hug = true;
        col->tag = QStringLiteral("legacy-record-label");
        // The label sits 8 from the bottom and 8 from its outer side; the inner side stays unset,
        // so the label keeps its own width. The hug above is what gives it that width.
        Node::Place at{std::nullopt, std::nullopt, std::nullopt, 8};
        (left ? at.left : at.right) = 8;
        NodeP s = stack({{pic, Node::Place{.fill = true}}, {col, at}});
        s->flex = 1;
        return s;
    };
    std::vector<NodeP> rows;
    for (const ojson::Map &r : records) {
        // No height is set: the row's Stretch draws the divider out to the full 150. The two
        // halves share what its 2 leaves, 186.5 each on a 375-wide page.
        NodeP divider = box();
        divider->width = 2;
        divider->fill = QColor(Qt::white);
        NodeP line = row({half(textOf(r.value(u"beforeImage"_qs)), textOf(r.value(u"beforeLabel"_qs)), textOf(r.value(u"beforeSubLabel"_qs)), true),
                          divider,
                          half(textOf(r.value(u"afterImage"_qs)), textOf(r.value(u"afterLabel"_qs)), textOf(r.value(u"afterSubLabel"_qs)), false)},
                         0, Align::Stretch);
        line->height = 150;
        // The gap under a record is part of the record, so the last one has it as well and n
        // records take n x 152 before the column's own margins.
        line->margin = QMarginsF(0, 0, 0, 2);
        line->tag = QStringLiteral("legacy-record");
        rows.push_back(line);
    }
    NodeP col = column(rows, 0, Align::Stretch);
    col->fill = color(o, "background", Qt::white);
    col->padding = recordMargins(o);
    col->tag = QStringLiteral("legacy-records");
    return col;
}

// A fixed drawing in a 140 by 140 square, centred in a band 160 high. Settings change its colours
// and the sizes of the sun and the planets, but not the rings or where the planets sit.
NodeP planet(const ojson::Map &o)
{
    const QColor sun = color(o, "titleColor", QColor(0xD4, 0xAF, 0x37)), father = color(o, "planetFatherColor", QColor(0x89, 0xCF, 0xF0)),
                 mother = color(o, "planetMotherColor", QColor(0xF4, 0xC2, 0xC2)), caption = color(o, "subtitleColor", QColor(0x88, 0x88, 0x88));
    const qreal sunD = sunSize(o), planetD = planetSize(o);
    // The colours and sizes are captured by value because the function runs when the node is
    // painted, by which time the settings map and these locals may be gone.
    NodeP orbit = custom(140, 140, [sun, father, mother, sunD, planetD](QPainter &p, const QRectF &r) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QColor ring(Qt::white);
        ring.setAlphaF(0.12f);
        p.setPen(QPen(ring, 1));
        p.setBrush(Qt::NoBrush);
        const QPointF c = r.center();
        p.drawEllipse(c, 66, 66);
        p.drawEllipse(c, 44, 44);
        p.setPen(Qt::NoPen);
        p.setBrush(sun);
        p.drawEllipse(c, sunD / 2, sunD / 2);
        p.setBrush(father);
        // The offsets are measured from the edges to the planet's near side, so a smaller planet
        // stays by its corner. At 22 across, this one's centre is at (111, 15), about 69 from the
        // middle and so close to the ring of radius 66. The sun reaches at most 28 out, short of
        // the inner ring at 44.
        p.drawEllipse(QRectF(r.right() - 18 - planetD, r.top() + 4, planetD, planetD));
        p.setBrush(mother);
        p.drawEllipse(QRectF(r.left() + 10, r.bottom() - 20 - planetD, planetD, planetD));
        p.restore();
    });
    orbit->tag = QStringLiteral("legacy-orbit");
    NodeP label = textNode(QStringLiteral("血系星图"), ts(caption, 10), 1, false);
    label->textAlign = Qt::AlignHCenter;
    label->tag = QStringLiteral("legacy-planet-caption");
    NodeP system = stack({{orbit, Node::Place{.fill = true}}, {label, Node::Place{0, std::nullopt, 0, 0}}});
    system->width = 140;
    system->height = 140;
    NodeP band = pcCentredBox(system, kWidth, 160);
    // The fixed width was needed by the centring box; without it the band takes the width of its
    // parent, and the height of 160 stays.
    band->width.reset();
    band->fill = color(o, "background", QColor(0x0B, 0x0B, 0x0B));
    band->tag = QStringLiteral("legacy-planet");
    return band;
}

NodeP footprint(const ojson::Map &o)
{
    QString title = text::trim(textOf(o.value(u"title"_qs)));
    if (title.isEmpty())
        title = QStringLiteral("宠舍足迹");
    // A colour no setting is likely to hold, fully transparent and just off white, passed as the
    // fallback to learn whether the background read at all. If it comes back unchanged, the card
    // gets the dark gradient. Another transparent colour is a real choice and is painted as given.
    const QColor marker(0xFE, 0xFE, 0xFE, 0);
    const QColor bg = storefront::miniColor(o.value(u"background"_qs), marker);
    NodeP icon = glyph(kFootprint, 22, color(o, "accentColor", QColor(0xC9, 0xA2, 0x4B)));
    TextStyle en = ts(color(o, "numColor", QColor(0xC3, 0xA3, 0x56)), 9);
    en.letterSpacing = 1.5;
    std::vector<NodeP> lines{row({filler(), icon, filler()}, 0, Align::Start), gapNode(0, 6),
                             textNode(title, ts(color(o, "textColor", QColor(0xE7, 0xE2, 0xD4)), 12), 1, false), gapNode(0, 3),
                             textNode(QStringLiteral("FOOTPRINTS"), en, 1, false), gapNode(0, 3),
                             textNode(QStringLiteral("崽崽点亮的城市版图 · 买家端实时渲染"), ts(color(o, "mutedColor", QColor(0x9A, 0x94, 0x8A)), 10), 1, false)};
    for (NodeP &n : lines)
        if (n->kind == Node::Kind::Text)
            n->textAlign = Qt::AlignHCenter;
    // The index counts the nodes listed above: icon row, gap, title. Anything put in before the
    // title must move it.
    lines[2]->tag = QStringLiteral("legacy-title");
    NodeP col = column(lines, 0, Align::Stretch);
    const bool gradient = bg.rgba() == marker.rgba();
    NodeP ground = custom(0, 0, [gradient, bg](QPainter &p, const QRectF &r) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Half a pixel in on each side keeps the 1-wide edge line within the node's box, where a
        // stroke centred on the border would spill half out.
        path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        if (gradient) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, QColor(0x14, 0x15, 0x1A));
            g.setColorAt(1, QColor(0x1C, 0x1D, 0x24));
            p.fillPath(path, g);
        } else {
            p.fillPath(path, bg);
        }
        QColor edge(Qt::white);
        edge.setAlphaF(0.08f);
        p.setPen(QPen(edge, 1));
        p.drawPath(path);
        p.restore();
    });
    // The node is made with a size of 0 by 0, which must go, or the ground would be held to it
    // instead of filling the card behind the text.
    ground->width.reset();
    ground->height.reset();
    NodeP inner = box(col);
    inner->padding = QMarginsF(0, 22, 0, 22);
    NodeP card = stack({{ground, Node::Place{.fill = true}}, {inner, Node::Place{.fill = true}}});
    card->margin = QMarginsF(12, 6, 12, 6);
    card->tag = gradient ? QStringLiteral("legacy-footprint-dark") : QStringLiteral("legacy-footprint");
    return card;
}

// Layers go in from back to front: the picture when there is one, the veil, then the texts. The
// order matters, for a veil pushed later would dim the words as well.
NodeP videoWall(const ojson::Map &o)
{
    const QString pic = textOf(o.value(u"backgroundImage"_qs));
    const QColor info = color(o, "infoColor", Qt::white);
    QColor second = info;
    // Scales the alpha the setting already has, so a half-transparent text colour gives a second
    // colour at 0.36 and the two keep their relation.
    second.setAlphaF(info.alphaF() * 0.72f);
    std::vector<std::pair<NodeP, Node::Place>> layers;
    if (!pic.isEmpty()) {
        NodeP picture = netImage(pic, 0, 200);
        picture->height.reset();
        picture->tag = QStringLiteral("legacy-wall-picture");
        layers.push_back({picture, Node::Place{.fill = true}});
    }
    // Drawn with or without a picture, so it darkens a plain background too: a white one, 255,
    // comes out at about 255 x 0.58 = 148.
    NodeP veil = box();
    QColor black(Qt::black);
    black.setAlphaF(0.42f);
    veil->fill = black;
    layers.push_back({veil, Node::Place{.fill = true}});
    // The stock name stands in for a missing or null one; a name saved as empty stays empty.
    const QString name = o.contains(u"mewsteadName"_qs) && !o.value(u"mewsteadName"_qs).isNull() ? textOf(o.value(u"mewsteadName"_qs)) : u"我的猫舍"_qs;
    auto centred = [](NodeP n) {
        n->textAlign = Qt::AlignHCenter;
        return n;
    };
    NodeP nameNode = centred(textNode(name, ts(info, 20, 800), 1, false));
    nameNode->tag = QStringLiteral("legacy-name");
    std::vector<NodeP> lines{nameNode};
    if (const QString sub = textOf(o.value(u"subTitle"_qs)); !sub.isEmpty()) {
        lines.push_back(gapNode(0, 4));
        lines.push_back(centred(textNode(sub, ts(second, 11), 1, false)));
    }
    // A filler stands before the first figure and after each one, which spreads them evenly: two
    // figures make filler, figure, filler, figure, filler. The row is therefore never empty, and a
    // size above 1 is the sign that a figure was added.
    std::vector<NodeP> stats{filler()};
    for (int i = 1; i <= 3; ++i) {
        const QString v = textOf(o.value(u"stat"_qs + QString::number(i) + u"Value"_qs));
        const QString l = textOf(o.value(u"stat"_qs + QString::number(i) + u"Label"_qs));
        // One of the two texts is enough to keep a figure; the other is then an empty line. The
        // numbers run from 1, so the second figure reads stat2Value and stat2Label.
        if (v.isEmpty() && l.isEmpty())
            continue;
        NodeP s = column({centred(textNode(v, ts(info, 15, 700), 1, false)), centred(textNode(l, ts(second, 9), 1, false))}, 0, Align::Center);
        s->hug = true;
        s->tag = QStringLiteral("legacy-stat");
        stats.push_back(s);
        stats.push_back(filler());
    }
    if (stats.size() > 1) {
        lines.push_back(gapNode(0, 14));
        lines.push_back(row(stats, 0, Align::Start));
    }
    if (const QString btn = textOf(o.value(u"btnText"_qs)); !btn.isEmpty()) {
        NodeP pill = box(textNode(btn, ts(info, 11), 1, false));
        pill->hug = true;
        pill->borderColor = info;
        pill->borderWidth = 1;
        pill->radius = 20;
        pill->padding = QMarginsF(18, 7, 18, 7);
        lines.push_back(gapNode(0, 14));
        lines.push_back(row({filler(), pill, filler()}, 0, Align::Start));
    }
    NodeP col = column(lines, 0, Align::Stretch);
    NodeP middle = column({filler(), col, filler()}, 0, Align::Stretch);
    middle->padding = QMarginsF(16, 16, 16, 16);
    layers.push_back({middle, Node::Place{.fill = true}});
    NodeP band = stack(layers);
    band->height = 200;
    band->fill = color(o, "background", Qt::black);
    band->tag = QStringLiteral("legacy-video-wall");
    return band;
}

NodeP marquee(const ojson::Map &o)
{
    QString title = textOf(o.value(u"title"_qs));
    if (title.isEmpty())
        title = QStringLiteral("自动滚动展示");
    const ojson::Value d = o.value(u"direction"_qs);
    // The fraction is cut off before the test, so 2.9 counts as 2 and points left. Anything that
    // does not come to 2, and a missing setting, points right.
    const int dir = d.isNull() ? 1 : int(std::trunc(storefront::_realNum(d, 1)));
    const QColor c = color(o, "fontColor");
    QColor faint = c;
    // The trailing mark has 40 % of the text colour's own alpha, so it stays the fainter of the
    // two even when that colour is translucent.
    faint.setAlphaF(c.alphaF() * 0.4f);
    NodeP icon = glyph(dir == 2 ? kLeftward : kRightward, 14, c);
    icon->tag = dir == 2 ? QStringLiteral("legacy-dir-2") : QStringLiteral("legacy-dir-1");
    NodeP t = textNode(title, ts(c, 13), 1, false);
    t->flex = 1;
    t->tag = QStringLiteral("legacy-title");
    NodeP r = row({icon, gapNode(8, 0), t, gapNode(8, 0), glyph(kTrailing, 14, faint)}, 0, Align::Center);
    NodeP b = box(r);
    b->fill = QColor(Qt::white);
    b->padding = QMarginsF(12, 12, 12, 12);
    b->tag = QStringLiteral("legacy-marquee");
    return b;
}

// The figures share the strip equally through their flex, so fewer of them means wider cells. A
// value that is not a list counts as empty and gives the placeholder.
NodeP dataStats(const ojson::Map &o, const ojson::Value &items)
{
    const ojson::List list = items.isList() ? items.toList() : ojson::List();
    if (list.isEmpty())
        return placeholderText(QStringLiteral("数据展示(空)"));
    std::vector<NodeP> cells;
    // The floating strip spans the phone's screen less its 6-px sides: as many figures as fit.
    const qsizetype fit = statisCellsShown(list.size(), kWidth - 12);
    for (const ojson::Value &v : list) {
        // The test comes before the type check and counts cells made, so entries that are not maps
        // are passed over without using a place. The limit itself was worked out for a strip of
        // 375 - 12 = 363.
        if (qsizetype(cells.size()) == fit)
            break;
        if (!v.isMap())
            continue;
        const ojson::Map item = v.toMap();
        const ojson::Value count = item.value(u"count"_qs);
        // A missing count is shown as "0", while one saved as an empty text stays empty.
        const QString countText = count.isNull() ? u"0"_qs : textOf(count);
        NodeP figure = spansNode({{countText, ts(QColor(0x22, 0x22, 0x22), 20, 700)},
                                  {u" "_qs + textOf(item.value(u"unit"_qs)), ts(QColor(0x88, 0x88, 0x88), 11)}});
        figure->tag = QStringLiteral("legacy-figure");
        NodeP title = textNode(textOf(item.value(u"title"_qs)), ts(QColor(0x66, 0x66, 0x66), 11), 1, false);
        title->textAlign = Qt::AlignHCenter;
        title->tag = QStringLiteral("legacy-caption");
        NodeP col = column({row({filler(), figure, filler()}, 0, Align::Start), gapNode(0, 4), title}, 0, Align::Stretch);
        col->flex = 1;
        col->tag = QStringLiteral("legacy-stat");
        cells.push_back(col);
    }
    NodeP r = row(cells, 0, Align::Start);
    NodeP b = box(r);
    b->fill = color(o, "color", QColor(0xF5, 0xF5, 0xF5));
    b->padding = QMarginsF(6, 16, 6, 16);
    b->tag = QStringLiteral("legacy-data");
    return b;
}

} // namespace legacy

// Gives null when the module is not to be drawn in the older look, so the caller must test the
// result before using it. The settings object and the list are read apart: types 100, 101 and 107
// draw from the list, the others from the settings alone, and 100 uses no settings.
NodeP pcLegacyPetPreview(const ojson::Map &module)
{
    const int type = storefront::moduleType(module);
    const bool legacySkin = storefront::getModuleSkin(module) == u"legacy";
    const ojson::Map o = pcObjectOf(module);
    const ojson::Value list = module.value(QStringLiteral("list"));
    // The data display floats in its "absolute" form on either skin.
    if (type == 101 && (legacySkin || !storefront::isStatisInline(module)))
        return legacy::dataStats(o, list);
    // Must stay below the test for 101, which also serves modules of other skins in the floating
    // form. A 101 that is inline and not legacy leaves here with null, and a legacy one has
    // already returned, which is why the switch has no case for it.
    if (!legacySkin)
        return nullptr;
    switch (type) {
    case 100: return legacy::cats(list);
    case 102: return legacy::catList(o);
    case 103: return legacy::catSlide(o);
    case 104: return legacy::marquee(o);
    case 105: return legacy::catIntroduce(o);
    case 106: return legacy::petShowcase(o);
    case 107: return legacy::magicRecords(o, list);
    case 108: return legacy::planet(o);
    case 109: return legacy::catScroll(o);
    case 110: return legacy::videoWall(o);
    case 111: return legacy::footprint(o);
    default: return nullptr;
    }
}

} // namespace pc
