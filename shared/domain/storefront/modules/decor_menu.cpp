/*
 * Turns the loosely typed settings and item lists of menus, picture scroller, guide bar and video
 * grid into plain view structs with defaults filled in and numbers limited. Each resolver reads
 * the settings as a map, walks its list, sets aside or drops placeholder content, and derives
 * "empty" from what is left. For menus, one decision over the whole list comes first, because it
 * settles whether undecided items show letters or guessed library icons. The toJson methods write
 * the finished views out, and the editor helpers apply the same icon and badge rules to tell which
 * choice an item stands for.
 */
#include "shared/domain/storefront/modules/decor_menu.h"

#include "shared/core/text/text.h"
#include "shared/domain/storefront/modules/decor_icons.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/page/page_style.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QRegularExpression>

#include <cmath>

namespace storefront {

namespace decor_menu_impl {

ojson::Value n(double d)
{
    return _asJsNum(d);
}

// Anything that is not a map reads as an empty one, so callers can look up fields without checking
// the item's type first.
ojson::Map mapOrEmpty(const ojson::Value &v)
{
    return v.isMap() ? v.toMap() : ojson::Map::frozenEmpty();
}

// The value must be a string; a number or null never matches.
bool exactly(const ojson::Value &v, const char16_t *s)
{
    return v.isString() && v.toString() == QStringView(s);
}

// The first UTF-16 unit of a text, or "".
QString firstUnit(const QString &s)
{
    return s.left(1);
}

bool oneOf(const QString &s, std::initializer_list<const char16_t *> list)
{
    for (const char16_t *e : list)
        if (s == QStringView(e))
            return true;
    return false;
}

ojson::Value header(const ModuleHeader &h)
{
    return h.toJson();
}

} // namespace decor_menu_impl

ojson::Map MenuIcon::toJson() const
{
    return {{u"kind"_qs, kind}, {u"url"_qs, url}, {u"iconText"_qs, iconText}};
}

QString MenuBadge::toString() const
{
    return u"MenuBadge("_qs + text + u", "_qs + style + u')';
}

ojson::Map MenuBadge::toJson() const
{
    return {{u"text"_qs, text}, {u"style"_qs, style}};
}

ojson::Map MenuItemView::toJson() const
{
    // An item without a badge still writes the "badge" key, with an empty Value.
    return {{u"name"_qs, name},
            {u"icon"_qs, icon.toJson()},
            {u"badge"_qs, badge ? ojson::Value(badge->toJson()) : ojson::Value()},
            {u"boxed"_qs, boxed},
            {u"factory"_qs, factory}};
}

ojson::Map MenuView::toJson() const
{
    using decor_menu_impl::n;
    const auto list = [](const QList<MenuItemView> &l) {
        ojson::List out;
        for (const MenuItemView &i : l)
            out.append(i.toJson());
        return out;
    };
    return {{u"empty"_qs, empty},
            {u"iconStyle"_qs, iconStyle},
            {u"items"_qs, list(items)},
            {u"visibleItems"_qs, list(visibleItems)},
            {u"frame"_qs, frame},
            {u"columns"_qs, n(columns)},
            {u"iconScale"_qs, n(iconScale)},
            {u"nameFontSize"_qs, n(nameFontSize)},
            {u"nameColor"_qs, nameColor},
            {u"iconColor"_qs, iconColor},
            {u"iconBackground"_qs, iconBackground},
            {u"iconBox"_qs, n(iconBox)},
            {u"hasImages"_qs, hasImages},
            {u"imageFit"_qs, imageFit},
            {u"chipRadius"_qs, n(chipRadius)},
            {u"iconRadius"_qs, n(iconRadius)}};
}

ojson::Map HScrollView::toJson() const
{
    ojson::List l;
    for (const HScrollItem &i : items)
        l.append(ojson::Map{{u"image"_qs, i.image}});
    return {{u"empty"_qs, empty},          {u"items"_qs, l},
            {u"header"_qs, header.toJson()}, {u"radius"_qs, decor_menu_impl::n(radius)},
            {u"background"_qs, background}, {u"itemBackground"_qs, itemBackground}};
}

ojson::Map GuideNavView::toJson() const
{
    const auto list = [](const QList<GuideNavItem> &l) {
        ojson::List out;
        for (const GuideNavItem &i : l)
            out.append(ojson::Map{{u"index"_qs, i.index}, {u"name"_qs, i.name}, {u"factory"_qs, i.factory},
                                  {u"source"_qs, i.source}});
        return out;
    };
    return {{u"empty"_qs, empty},
            {u"items"_qs, list(items)},
            {u"visibleItems"_qs, list(visibleItems)},
            {u"background"_qs, background},
            {u"textColor"_qs, textColor},
            {u"activeColor"_qs, activeColor},
            {u"itemBgColor"_qs, itemBgColor},
            {u"itemActiveBgColor"_qs, itemActiveBgColor},
            {u"borderColor"_qs, borderColor},
            {u"showBorder"_qs, showBorder}};
}

ojson::Map VideoGridView::toJson() const
{
    ojson::List l;
    for (const VideoGridItem &i : items)
        l.append(ojson::Map{{u"video"_qs, i.video}, {u"poster"_qs, i.poster}, {u"source"_qs, i.source}});
    return {{u"empty"_qs, empty},
            {u"items"_qs, l},
            {u"header"_qs, header.toJson()},
            {u"radius"_qs, decor_menu_impl::n(radius)}};
}

// An item counts as an untouched placeholder only when all signs agree: a stock name, stock or
// empty letters, no real picture, no library icon and no link. For example "在售" with letters "在"
// is a placeholder, but giving it a link makes it a real item that is shown.
bool isFactoryMenuItem(const ojson::Value &itemV)
{
    using decor_menu_impl::oneOf;
    const ojson::Map item = decor_menu_impl::mapOrEmpty(itemV);
    if (!oneOf(toText(item.value(u"name"_qs)), {u"菜单", u"在售", u"种猫", u"预约", u"联系", u"环境"}))
        return false;
    const QString letters = toText(item.value(u"iconText"_qs));
    // The letters are checked against one common set, not against the item's own name, so "在售"
    // with "H" still passes.
    if (!letters.isEmpty() &&
        !oneOf(letters, {u"H", u"E", u"L", u"O", u"在", u"种", u"预", u"联", u"环"}))
        return false;
    return _realImage(item.value(u"icon"_qs)).isEmpty() && !isDecorIcon(item.value(u"iconKey"_qs)) &&
           !_linked(item);
}

// True when the item settles its own icon. In each of these cases resolveMenuIcon reaches its
// answer without the list-wide letters flag, which is why resolveMenuLetters can leave such items
// out.
bool _pickedMenuIcon(const ojson::Value &itemV)
{
    const ojson::Map item = decor_menu_impl::mapOrEmpty(itemV);
    const ojson::Value mode = item.value(u"iconMode"_qs);
    return !_realImage(item.value(u"icon"_qs)).isEmpty() || isDecorIcon(item.value(u"iconKey"_qs)) ||
           decor_menu_impl::exactly(mode, u"text") || decor_menu_impl::exactly(mode, u"auto");
}

// One undecided item is enough to switch all undecided items to letters, so that a menu does not
// mix guessed pictures with letters. With "小猫日记" and "看猫预约" both names give a guess and the result
// is false; adding "其他", which matches no keyword, makes it true for all three.
bool resolveMenuLetters(const ojson::Value &list)
{
    if (!list.isList())
        return false;
    for (const ojson::Value &item : list.toList()) {
        // Placeholders and items with their own choice have no vote.
        if (!item.isMap() || isFactoryMenuItem(item) || _pickedMenuIcon(item))
            continue;
        const ojson::Map m = item.toMap();
        const QString name = toText(m.value(u"name"_qs));
        const QString letters = toText(m.value(u"iconText"_qs));
        // Letters equal to the name's first unit are what fillLegacyIconText writes by itself, so
        // they do not count as a choice. Different letters do.
        if (!letters.isEmpty() && letters != decor_menu_impl::firstUnit(name))
            return true;
        if (guessDecorIcon(m.value(u"name"_qs)).isEmpty())
            return true;
    }
    return false;
}

// The first rule that applies wins: a real picture, then text mode, then a valid library key, then
// a guess from the name, then letters. The caller must compute the letters flag from the whole
// list with resolveMenuLetters; judging one item alone would give a different menu.
MenuIcon resolveMenuIcon(const ojson::Value &itemV, const QString &pageStyleKey, bool letters)
{
    using decor_menu_impl::exactly, decor_menu_impl::firstUnit;
    const ojson::Map item = decor_menu_impl::mapOrEmpty(itemV);
    if (const QString picture = _realImage(item.value(u"icon"_qs)); !picture.isEmpty())
        return {u"image"_qs, picture, {}};
    const QString name = toText(item.value(u"name"_qs));
    QString text = toText(item.value(u"iconText"_qs));
    if (text.isEmpty())
        text = firstUnit(name);
    const ojson::Value mode = item.value(u"iconMode"_qs);
    if (exactly(mode, u"text"))
        return {u"text"_qs, {}, text};
    const bool autoMode = exactly(mode, u"auto");
    // Automatic mode on the item overrules the list, so its name is still tried for a guess.
    if (autoMode)
        letters = false;
    QString key;
    // A stored key is used even when the list shows letters; the flag only blocks guessing.
    if (isDecorIcon(item.value(u"iconKey"_qs)))
        key = _jsString(item.value(u"iconKey"_qs));
    else if (!letters)
        key = guessDecorIcon(item.value(u"name"_qs));
    if (!key.isEmpty())
        return {u"library"_qs, decorIconUrl(key, resolveDecorIconTint(pageStyleKey)), {}};
    // In automatic mode saved letters give way to the name: "其他" with letters "Q" shows "其". Only
    // an item without a name falls through to its saved letters.
    if (autoMode && !name.isEmpty())
        return {u"text"_qs, {}, firstUnit(name)};
    return {u"text"_qs, {}, text};
}

// Gives the choice an editor should mark for the item: a library key, "text" or "auto". Items
// without a choice of their own report what the list-wide decision gives them.
QString menuIconPickMode(const ojson::Value &itemV, const ojson::Value &list)
{
    using decor_menu_impl::exactly;
    const ojson::Map item = decor_menu_impl::mapOrEmpty(itemV);
    const ojson::Value mode = item.value(u"iconMode"_qs);
    if (exactly(mode, u"text"))
        return u"text"_qs;
    if (isDecorIcon(item.value(u"iconKey"_qs)))
        return _jsString(item.value(u"iconKey"_qs));
    if (exactly(mode, u"auto") || !_realImage(item.value(u"icon"_qs)).isEmpty())
        return u"auto"_qs;
    // Placeholders are left out of the list's decision, so they report "auto" here instead of
    // following it.
    if (isFactoryMenuItem(item))
        return u"auto"_qs;
    return resolveMenuLetters(list) ? u"text"_qs : u"auto"_qs;
}

ojson::Map fillLegacyIconText(ojson::Map item)
{
    // Letters already present are kept, and an item without a name gets no "iconText" key at all.
    if (toText(item.value(u"iconText"_qs)).isEmpty()) {
        const QString first = decor_menu_impl::firstUnit(toText(item.value(u"name"_qs)));
        if (!first.isEmpty())
            item.insert(u"iconText"_qs, first);
    }
    return item;
}

// The radius counts as a percentage of the base unless a type other than "percent" is stored; a
// missing type also means percent. With base 46, a value of 30 gives 13.8, rounded to 14.
double _resolveMenuRadius(const ojson::Map &settings, double fallback, double base)
{
    const ojson::Value r = _num(settings.value(u"iconRadius"_qs), {});
    // Nothing usable is stored, so the caller's own default applies, unscaled.
    if (!r.isNumber())
        return fallback;
    const double value = r.toDouble();
    if (settings.contains(u"iconRadiusType"_qs) && !decor_menu_impl::exactly(settings.value(u"iconRadiusType"_qs), u"percent"))
        return value;
    // Half of the side or more is a full circle; 999 stands for that whatever the box size.
    if (value >= 50)
        return 999;
    return jsRoundReal(base * value / 100);
}

// A badge exists only when it has text. A missing or unknown style becomes "ink" and does not
// remove the badge.
std::optional<MenuBadge> resolveMenuBadge(const ojson::Value &item)
{
    if (!item.isMap())
        return std::nullopt;
    const ojson::Value badgeV = item.toMap().value(u"badge"_qs);
    if (!badgeV.isMap())
        return std::nullopt;
    const ojson::Map badge = badgeV.toMap();
    // Counting code points keeps a character made of two UTF-16 units whole. "限时特惠中" is cut to
    // "限时特惠".
    const QString text = text::leftCodePoints(toText(badge.value(u"text"_qs)), 4);
    if (text.isEmpty())
        return std::nullopt;
    const ojson::Value style = badge.value(u"style"_qs);
    const QString s = style.isString() && decor_menu_impl::oneOf(style.toString(), {u"ink", u"gold", u"plate"})
                          ? style.toString()
                          : u"ink"_qs;
    return MenuBadge{text, s};
}

// Works on the resolved badge, so the text compared is already shortened. The two preset texts
// stand for themselves, and any other text is "custom".
QString menuBadgeChoice(const ojson::Value &item)
{
    const std::optional<MenuBadge> b = resolveMenuBadge(item);
    if (!b)
        return u"none"_qs;
    if (b->text == u"热卖" || b->text == u"新品")
        return b->text;
    return u"custom"_qs;
}

ojson::Map _tokensOf(const ojson::Value &tokens)
{
    return tokens.isMap() ? tokens.toMap() : ojson::Map::frozenEmpty();
}

QString _tokenOr(const ojson::Value &tokens, const QString &name, const QString &fallback)
{
    const QString v = toText(_tokensOf(tokens).value(name));
    return v.isEmpty() ? fallback : v;
}

// A background that is missing or cannot be read as a colour counts as light.
bool isDarkTokens(const ojson::Value &tokens)
{
    const std::optional<double> l = relativeLuminance(_tokensOf(tokens).value(u"bg"_qs));
    return l && *l < 0.08;
}

// The returned order is background, border, text, and an empty border means none. Page tokens come
// first, with the fixed colours as fallbacks for missing ones.
MenuBadgeColors menuBadgeColors(const MenuBadge &badge, const ojson::Value &tokensV)
{
    const ojson::Map t = _tokensOf(tokensV);
    if (badge.style == u"gold") {
        // On a dark page the accent colours both border and text. On a light page only the border
        // follows the accent, while background and text are fixed.
        if (isDarkTokens(t))
            return {_tokenOr(t, u"surface"_qs, u"#1C1C1F"_qs), _tokenOr(t, u"accent"_qs, u"#C2A167"_qs),
                    _tokenOr(t, u"accent"_qs, u"#C2A167"_qs)};
        return {u"#FCFCFB"_qs, _tokenOr(t, u"accent"_qs, u"#A8843A"_qs), u"#7E6128"_qs};
    }
    if (badge.style == u"plate")
        return {_tokenOr(t, u"line"_qs, u"#EAE9E4"_qs), {}, _tokenOr(t, u"ink"_qs, u"#1A1A1A"_qs)};
    return {_tokenOr(t, u"inverse"_qs, u"#1A1A1A"_qs), {}, _tokenOr(t, u"onInverse"_qs, u"#FFFFFF"_qs)};
}

// Builds the whole menu view. Placeholder items stay in "items" but not in "visibleItems", and
// emptiness and column layout go by the visible ones.
MenuView resolveMenuView(const ojson::Value &settings, const ojson::Value &listV, const QString &kindIn,
                         const QString &pageStyleKey)
{
    const ojson::Map o = _asObject(settings);
    const bool multi = kindIn == u"multi-menu";
    // Every kind other than "multi-menu" is handled as the single-row menu, so the colour lookups
    // below see one of two names.
    const QString kind = multi ? u"multi-menu"_qs : u"menu"_qs;
    MenuView v;
    v.iconBackground = basicColor(o, kind, u"iconBackground"_qs);
    // A valid stored style wins. Without one, a set icon background implies "chip", since plain
    // line icons would have no area to colour.
    const ojson::Value style = o.value(u"iconStyle"_qs);
    if (style.isString() && decor_menu_impl::oneOf(style.toString(), {u"line", u"chip", u"text", u"ring"}))
        v.iconStyle = style.toString();
    else
        v.iconStyle = v.iconBackground.isEmpty() ? u"line"_qs : u"chip"_qs;
    const bool boxStyle = v.iconStyle == u"chip" || v.iconStyle == u"ring";
    const ojson::List list = listV.isList() ? listV.toList() : ojson::List();
    // Must be computed before the loop, as each item's icon can depend on all the others.
    const bool letters = resolveMenuLetters(list);
    bool anyBoxed = false;
    for (const ojson::Value &item : list) {
        MenuItemView iv;
        iv.icon = resolveMenuIcon(item, pageStyleKey, letters);
        iv.name = item.isMap() ? toText(item.toMap().value(u"name"_qs)) : QString();
        // A picture is boxed even under the "line" and "text" styles, and one such item turns the
        // frame of the whole menu to "box" below.
        iv.boxed = iv.icon.kind == u"image" || boxStyle;
        iv.factory = isFactoryMenuItem(item);
        iv.badge = resolveMenuBadge(item);
        anyBoxed = anyBoxed || iv.boxed;
        v.items << iv;
        if (!iv.factory) {
            v.visibleItems << iv;
            v.hasImages = v.hasImages || iv.icon.kind == u"image";
        }
    }
    v.empty = v.visibleItems.isEmpty();
    const double iconSize = _numOr(o.value(u"iconSize"_qs), 50);
    const double nameSize = _numOr(o.value(u"nameSize"_qs), 24);
    // Zero columns marks the single row, whose width is shared by the visible items instead.
    v.columns = multi ? _clamp(1, 6, _numOr(o.value(u"column"_qs), 4)) : 0;
    // At least one column, so that an empty menu does not divide by zero.
    const double layoutColumns = v.columns > 0 ? v.columns : std::max<double>(1, v.visibleItems.size());
    double side = _numOr(o.value(u"marginHorizontal"_qs), 0);
    if (side < 0)
        side = 0;
    // The cell is an equal share of a 750-unit width less both margins. Margin 30 and 4 columns
    // give 690 / 4, floored to 172; with icon size 50 the box is then min(172, 100) = 100. Margins
    // so large that the cell turns negative still end at the lower limit of 40.
    const double cell = std::floor((750 - 2 * side) / layoutColumns);
    v.iconBox = _clamp(40, 750, std::min(cell, 2 * iconSize));
    v.frame = (boxStyle || anyBoxed) ? u"box"_qs : u"line"_qs;
    // Size 50 is scale 1, and 90 would give 1.8 but stops at 1.6. Name sizes are halved in the
    // same way: 24 becomes 12, and 40 stops at 18.
    v.iconScale = iconSize == 50 ? 1 : _clamp(0.6, 1.6, iconSize / 50);
    v.nameFontSize = nameSize == 24 ? 12 : _clamp(10, 18, nameSize / 2);
    v.nameColor = basicColor(o, kind, u"nameColor"_qs);
    v.iconColor = basicColor(o, kind, u"iconColor"_qs);
    v.imageFit = multi ? u"contain"_qs : u"cover"_qs;
    v.chipRadius = _resolveMenuRadius(o, 14);
    // The same setting is taken against half the icon box here and against the default base for
    // the chip. A stored 20 percent with a box of 100 gives an icon radius of 10 and a chip radius
    // of 9.
    v.iconRadius = _resolveMenuRadius(o, 999, v.iconBox / 2);
    return v;
}

HScrollView resolveHScrollView(const ojson::Value &settings)
{
    const ojson::Map o = _asObject(settings);
    HScrollView v;
    const ojson::Value items = o.value(u"items"_qs);
    if (items.isList()) {
        for (const ojson::Value &item : items.toList()) {
            QString image = item.isMap() ? imageUrlOf(item.toMap().value(u"image"_qs)) : QString();
            // A placeholder picture is treated as none, so its slot disappears from the scroller.
            if (isFactoryImage(image))
                image.clear();
            if (!image.isEmpty())
                v.items << HScrollItem{image};
        }
    }
    v.empty = v.items.isEmpty();
    v.header = resolveModuleHeader(o, u"horizontal-scroll"_qs);
    v.radius = _numOr(o.value(u"radius"_qs), 10);
    v.background = basicColor(o, u"horizontal-scroll"_qs, u"background"_qs);
    v.itemBackground = basicColor(o, u"horizontal-scroll"_qs, u"itemBackground"_qs);
    return v;
}

GuideNavView resolveGuideNavView(const ojson::Value &settings, const ojson::Value &listV)
{
    // Matches "菜单" alone or followed by digits up to the very end, such as "菜单3"; "菜单A" is a real
    // name.
    static const QRegularExpression factoryName = text::jsRegex(u"^菜单\\d*\\z"_qs);
    const ojson::Map o = _asObject(settings);
    GuideNavView v;
    const ojson::List list = listV.isList() ? listV.toList() : ojson::List();
    for (qsizetype i = 0; i < list.size(); ++i) {
        GuideNavItem g;
        // The position in the unfiltered list is kept, so a visible item can still be traced to
        // its source after placeholders before it are left out.
        g.index = i;
        g.source = list.at(i).isMap() ? list.at(i).toMap() : ojson::Map();
        const QString name = toText(g.source.value(u"name"_qs));
        g.name = name.isEmpty() ? u"页面"_qs : name;
        // A stock name alone is not enough: a link or a real icon makes the item a real one. An
        // item with no name shows "页面" and is never a placeholder.
        g.factory = !name.isEmpty() && factoryName.match(name).hasMatch() &&
                    toText(g.source.value(u"link"_qs)).isEmpty() && _realImage(g.source.value(u"icon"_qs)).isEmpty();
        v.items << g;
        if (!g.factory)
            v.visibleItems << g;
    }
    v.empty = v.visibleItems.isEmpty();
    const QString kind = u"guide-nav"_qs;
    v.background = basicColor(o, kind, u"background"_qs);
    v.textColor = basicColor(o, kind, u"textColor"_qs);
    v.activeColor = basicColor(o, kind, u"activeColor"_qs);
    v.itemBgColor = basicColor(o, kind, u"itemBgColor"_qs);
    v.itemActiveBgColor = basicColor(o, kind, u"itemActiveBgColor"_qs);
    v.borderColor = basicColor(o, kind, u"border.color"_qs);
    const ojson::Value border = o.value(u"border"_qs);
    // The border must be a map with a truthy "show"; a bare true in its place shows nothing.
    v.showBorder = border.isMap() && !_falsy(border.toMap().value(u"show"_qs));
    return v;
}

VideoGridView resolveVideoGridView(const ojson::Value &settings, const ojson::Value &listV)
{
    const ojson::Map o = _asObject(settings);
    VideoGridView v;
    if (listV.isList()) {
        for (const ojson::Value &item : listV.toList()) {
            VideoGridItem g;
            g.source = item.isMap() ? item.toMap() : ojson::Map();
            g.video = imageUrlOf(g.source.value(u"video"_qs));
            g.poster = imageUrlOf(g.source.value(u"preview"_qs));
            if (isFactoryImage(g.poster))
                g.poster.clear();
            // The video decides whether an item stays. A missing or placeholder poster only leaves
            // the poster empty.
            if (!g.video.isEmpty())
                v.items << g;
        }
    }
    v.empty = v.items.isEmpty();
    v.header = resolveModuleHeader(o, u"video-grid"_qs);
    v.radius = _numOr(o.value(u"radius"_qs), 12);
    return v;
}

} // namespace storefront
