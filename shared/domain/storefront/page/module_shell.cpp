/*
 * Turns a module's loosely typed settings into plain header, colour, field, motion, spacing and
 * background values, filling gaps with defaults. Each resolver takes its input through _asObject
 * and, background aside, prefers a nested shell map over the older flat keys. On a v2 module, some
 * texts, captions and backgrounds that merely repeat the template's own values count as unset. The
 * resolvers share no mutable state and do not call one another, so they can run in any order.
 */
#include "shared/domain/storefront/page/module_shell.h"

#include "shared/domain/storefront/pets/module_skins.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <algorithm>

namespace storefront {

namespace shell_impl {

// resolveModuleHeader drops a flat title equal to this text on v2. If the literal changes, modules
// that stored the old wording start to show it as a title of their own.
QString templateTitle(const QString &key)
{
    return key == u"compose-video-wall" ? u"我的猫舍"_qs : QString();
}

QString templateDescription(const QString &key)
{
    return key == u"compose-video-wall" ? u"欢迎来到我们的猫舍"_qs : QString();
}

// The colour that means "no background" under a template key, or "" when the key has none.
// resolveModuleBackground ignores case when it compares, so "#0B0B0B" on compose-planet counts as
// unset too.
QString noBackground(const QString &key)
{
    if (key == u"compose-planet")
        return u"#0b0b0b"_qs;
    if (key == u"compose-video-wall")
        return u"#000000"_qs;
    if (key == u"compose-auto-scroll")
        return u"#ffffff"_qs;
    return {};
}

// Lets callers read nested keys without a check of their own: a missing entry, or one that is not
// a map, becomes an empty map that is meant for reading.
ojson::Map mapOr(const ojson::Map &m, const QString &key)
{
    const ojson::Value v = m.value(key);
    return v.isMap() ? v.toMap() : ojson::Map::frozenEmpty();
}

bool present(const ojson::Map &m, const QString &key)
{
    return !m.value(key).isNull();
}

// There is no loose truthiness here: 1 and "true" give false, and so does a missing entry. A
// caller whose default is true must therefore test for null first, as the header's `show` does.
bool exactlyTrue(const ojson::Value &v)
{
    return v.isBool() && v.toBool();
}

// The first text of `a`'s and `b`'s entries under `key` that is not empty.
QString firstText(const ojson::Map &a, const ojson::Map &b, const QString &key)
{
    const QString t = toText(a.value(key));
    return t.isEmpty() ? toText(b.value(key)) : t;
}

// The two arrays run in step, and in the field order of ModuleColors, because resolveModuleColors
// fills six slots by index and builds the struct from them. Reordering one place alone would hand
// a token another token's colour.
constexpr const char16_t *kColorTokens[] = {u"ink", u"muted", u"accent", u"surface", u"line", u"onMedia"};
constexpr const char16_t *kColorDefaults[] = {u"#1A1A1A", u"#858585", u"#A8843A", u"#FFFFFF", u"#EAE9E4", u"#FFFFFF"};

} // namespace shell_impl

ojson::Map HeaderAction::toJson() const
{
    return ojson::Map{{u"text"_qs, text}, {u"linkType"_qs, linkType}, {u"link"_qs, link}, {u"query"_qs, query}};
}

int ModuleHeader::sizePx() const
{
    if (size == u"S")
        return 14;
    if (size == u"L")
        return 20;
    return 16;
}

ojson::Map ModuleHeader::toJson() const
{
    return ojson::Map{{u"show"_qs, show},   {u"eyebrow"_qs, eyebrow}, {u"title"_qs, title}, {u"description"_qs, description},
                      {u"align"_qs, align}, {u"size"_qs, size},       {u"index"_qs, index}, {u"action"_qs, action.toJson()}};
}

ojson::Map ModuleColors::toJson() const
{
    return ojson::Map{{u"ink"_qs, ink},         {u"muted"_qs, muted}, {u"accent"_qs, accent},
                      {u"surface"_qs, surface}, {u"line"_qs, line},   {u"onMedia"_qs, onMedia}};
}

ojson::Map ModuleFields::toJson() const
{
    return ojson::Map{{u"sex"_qs, sex},     {u"age"_qs, age},       {u"variety"_qs, variety},
                      {u"color"_qs, color}, {u"status"_qs, status}, {u"price"_qs, price}};
}

ojson::Map ModuleMotion::toJson() const
{
    return ojson::Map{{u"autoplay"_qs, autoplay}, {u"intervalMs"_qs, intervalMs}, {u"pauseOnTouch"_qs, pauseOnTouch}};
}

ojson::Map ModuleSpacing::toJson() const
{
    return ojson::Map{{u"top"_qs, top}, {u"bottom"_qs, bottom}, {u"inset"_qs, inset}};
}

QString _templateActionCaption(const QString &key)
{
    if (key == u"compose-cat-introduce")
        return u"点击查看"_qs;
    if (key == u"compose-auto-scroll")
        return u"查看全部"_qs;
    return {};
}

// For this key `button` is not read as the header's action, so resolveModuleHeader goes to
// `viewAllLink` even when `button` is a map.
bool _cardOwnsButton(const QString &key)
{
    return key == u"compose-cat-introduce";
}

// The bounds are inclusive: 15 gives S, 15.5 and 19 give M, 20 gives L. The exact size is lost on
// the way, so a legacy 18 becomes M and sizePx then answers 16.
QString _pxToHeaderSize(const ojson::Value &fontSize)
{
    const std::optional<double> px = toReal(fontSize);
    if (!px)
        return {};
    if (*px <= 15)
        return u"S"_qs;
    if (*px <= 19)
        return u"M"_qs;
    return u"L"_qs;
}

ModuleHeader resolveModuleHeader(const ojson::Value &moduleOrObject, const QString &keyIn)
{
    using shell_impl::templateTitle, shell_impl::templateDescription, shell_impl::mapOr, shell_impl::exactlyTrue,
          shell_impl::firstText;
    const ojson::Map o = _asObject(moduleOrObject);
    const ojson::Map h = mapOr(o, u"header"_qs);
    const QString key = toText(keyIn);
    const bool v2 = isV2(o);
    ModuleHeader out;

    QString title = toText(o.value(u"title"_qs));
    if (title.isEmpty())
        title = toText(o.value(u"mewsteadName"_qs));
    // The template text is cleared before the header map is read. A `header.title` therefore wins
    // even when it equals the template's text, while the same text in the flat key shows nothing
    // on v2.
    if (v2 && title == templateTitle(key))
        title.clear();
    if (const QString t = toText(h.value(u"title"_qs)); !t.isEmpty())
        title = t;
    out.title = title;

    QString description = toText(o.value(u"subTitle"_qs));
    if (v2 && description == templateDescription(key))
        description.clear();
    if (const QString d = toText(h.value(u"description"_qs)); !d.isEmpty())
        description = d;
    out.description = description;

    ojson::Value alignV = h.value(u"align"_qs);
    // Only a missing `header.align` lets `fontAlign` speak. An empty or unknown one is kept here
    // and ends as "left" two steps below.
    if (alignV.isNull())
        alignV = o.value(u"fontAlign"_qs);
    const QString align = alignV.isNull() ? u"left"_qs : toText(alignV);
    out.align = (align == u"center" || align == u"right") ? align : u"left"_qs;

    QString size = toText(h.value(u"size"_qs));
    // Unlike the alignment, an empty size does fall back to the legacy font size. A text other
    // than S or L, such as "XL", ends as M.
    if (size.isEmpty())
        size = _pxToHeaderSize(o.value(u"fontSize"_qs));
    out.size = (size == u"S" || size == u"L") ? size : u"M"_qs;

    const ojson::Value button = o.value(u"button"_qs);
    ojson::Map legacy;
    if (_cardOwnsButton(key) || !button.isMap())
        legacy = mapOr(o, u"viewAllLink"_qs);
    else
        legacy = button.toMap();
    const ojson::Map action = mapOr(h, u"action"_qs);
    // Each part falls back by itself, so the caption may come from `header.action` while the link
    // comes from the legacy map.
    QString linkType = firstText(action, legacy, u"linkType"_qs);
    QString link = firstText(action, legacy, u"link"_qs);
    QString caption = firstText(action, legacy, u"text"_qs);
    // The template's caption counts as unset only while it leads nowhere. With a link type or a
    // link beside it, the same words are kept.
    if (v2 && !caption.isEmpty() && caption == _templateActionCaption(key) && linkType.isEmpty() && link.isEmpty())
        caption.clear();
    if (v2 && key == u"compose-footprint") {
        // Taken before the caption gets its default, which would otherwise make this false each
        // time. A module with just its own caption keeps that caption and an empty link type; one
        // with nothing set gets both defaults.
        const bool allEmpty = caption.isEmpty() && linkType.isEmpty() && link.isEmpty();
        if (caption.isEmpty())
            caption = u"查看地图"_qs;
        if (allEmpty)
            linkType = u"footprint"_qs;
    }
    out.action.text = caption;
    out.action.linkType = linkType;
    out.action.link = link;
    const ojson::Value aq = action.value(u"query"_qs);
    const ojson::Value lq = legacy.value(u"query"_qs);
    // An empty `query` map in the action still wins over the legacy one, since the test is for a
    // map and not for content.
    out.action.query = aq.isMap() ? aq.toMap() : lq.isMap() ? lq.toMap() : ojson::Map();

    const ojson::Value show = h.value(u"show"_qs);
    out.show = show.isNull() || exactlyTrue(show);
    out.eyebrow = toText(h.value(u"eyebrow"_qs));
    out.index = exactlyTrue(h.value(u"index"_qs));
    return out;
}

// Layers the colours from weakest to strongest: built-in default, page token, the module's
// `fontColor` (ink alone), then its own `colors` when `colorMode` is "custom". A layer replaces a
// slot only with a text that is not empty, so a partly filled custom map leaves the other slots as
// they were.
ModuleColors resolveModuleColors(const ojson::Value &moduleOrObject, const ojson::Value &pageStyle)
{
    using shell_impl::mapOr;
    const ojson::Map o = _asObject(moduleOrObject);
    QString c[6];
    for (int i = 0; i < 6; ++i) {
        const QString page = _pageSlot(pageStyle, QString::fromUtf16(shell_impl::kColorTokens[i]));
        c[i] = page.isEmpty() ? QString::fromUtf16(shell_impl::kColorDefaults[i]) : page;
    }
    const QString font = getColorValue(o.value(u"fontColor"_qs));
    // #333333 is treated as a font colour nobody chose, so the page's ink stays. To get that very
    // colour as ink, a module has to set it in its custom colours.
    if (!font.isEmpty() && _normalizeHex(ojson::Value(font)) != u"#333333")
        c[0] = font;
    const ojson::Value mode = o.value(u"colorMode"_qs);
    if (mode.isString() && mode.toString() == u"custom") {
        const ojson::Map colors = mapOr(o, u"colors"_qs);
        for (int i = 0; i < 6; ++i) {
            const QString own = getColorValue(colors.value(QString::fromUtf16(shell_impl::kColorTokens[i])));
            if (!own.isEmpty())
                c[i] = own;
        }
    }
    return ModuleColors{c[0], c[1], c[2], c[3], c[4], c[5]};
}

ModuleFields resolveModuleFields(const ojson::Value &moduleOrObject)
{
    using shell_impl::present, shell_impl::exactlyTrue;
    const ojson::Map o = _asObject(moduleOrObject);
    ModuleFields f;
    const ojson::Value fields = o.value(u"fields"_qs);
    // Once `fields` is a map the flat keys are not consulted, even for entries it lacks: those
    // keep the struct's defaults. An entry that is present but not exactly true hides its fact.
    if (fields.isMap()) {
        const ojson::Map m = fields.toMap();
        const auto read = [&](const char16_t *k, bool &into) {
            const ojson::Value v = m.value(QString::fromUtf16(k));
            if (!v.isNull())
                into = exactlyTrue(v);
        };
        read(u"sex", f.sex);
        read(u"age", f.age);
        read(u"variety", f.variety);
        read(u"color", f.color);
        read(u"status", f.status);
        read(u"price", f.price);
        return f;
    }
    if (present(o, u"showPrice"_qs))
        f.price = exactlyTrue(o.value(u"showPrice"_qs));
    if (present(o, u"showSexBadge"_qs))
        f.sex = exactlyTrue(o.value(u"showSexBadge"_qs));
    return f;
}

ModuleMotion resolveModuleMotion(const ojson::Value &moduleOrObject)
{
    using shell_impl::mapOr, shell_impl::present, shell_impl::exactlyTrue;
    const ojson::Map o = _asObject(moduleOrObject);
    const ojson::Map m = mapOr(o, u"motion"_qs);
    const bool v2 = isV2(o);
    ModuleMotion out;
    if (present(m, u"autoplay"_qs))
        out.autoplay = exactlyTrue(m.value(u"autoplay"_qs));
    else if (v2)
        out.autoplay = false;
    else if (present(o, u"autoplay"_qs))
        out.autoplay = exactlyTrue(o.value(u"autoplay"_qs));
    else if (present(o, u"autoPlay"_qs))
        out.autoplay = exactlyTrue(o.value(u"autoPlay"_qs));

    // The first candidate that reads as a number decides, and is then held between 1000 and 60000.
    // With `motion.intervalMs` at 200 and `interval` at 4000 the result is 1000, not 4000. The
    // flat `duration` is left out on v2.
    const ojson::Value candidates[] = {m.value(u"intervalMs"_qs), o.value(u"interval"_qs),
                                       o.value(u"autoPlayInterval"_qs), v2 ? ojson::Value() : o.value(u"duration"_qs)};
    for (const ojson::Value &c : candidates) {
        const ojson::Value n = toNumber(c);
        if (n.isNull())
            continue;
        if (n.toDouble() < 1000)
            out.intervalMs = qint64(1000);
        else if (n.toDouble() > 60000)
            out.intervalMs = qint64(60000);
        else
            out.intervalMs = n;
        break;
    }
    const ojson::Value pause = m.value(u"pauseOnTouch"_qs);
    out.pauseOnTouch = pause.isNull() || exactlyTrue(pause);
    return out;
}

ModuleSpacing resolveModuleSpacing(const ojson::Value &moduleOrObject)
{
    using shell_impl::mapOr;
    const ojson::Map o = _asObject(moduleOrObject);
    const ojson::Map s = mapOr(o, u"spacing"_qs);
    // Takes the first value that reads as a number. Zero is a number, so a stored 0 is kept and
    // does not turn into the fallback; nothing limits the range. `inset` has no flat counterpart.
    const auto first = [](std::initializer_list<ojson::Value> vs, qint64 fallback) {
        for (const ojson::Value &v : vs) {
            const ojson::Value n = toNumber(v);
            if (!n.isNull())
                return n;
        }
        return ojson::Value(fallback);
    };
    ModuleSpacing out;
    out.top = first({s.value(u"top"_qs), o.value(u"vMarginTop"_qs)}, 12);
    out.bottom = first({s.value(u"bottom"_qs), o.value(u"vMarginBottom"_qs)}, 12);
    out.inset = first({s.value(u"inset"_qs)}, 16);
    return out;
}

QString resolveModuleBackground(const ojson::Value &moduleOrObject, const QString &keyIn)
{
    const ojson::Map o = _asObject(moduleOrObject);
    const QString b = getColorValue(o.value(u"background"_qs));
    // A legacy module gets its stored colour as it is; the template's "no background" colours are
    // blanked only on v2.
    if (b.isEmpty() || !isV2(o))
        return b;
    const QString none = shell_impl::noBackground(toText(keyIn));
    if (!none.isEmpty() && b.compare(none, Qt::CaseInsensitive) == 0)
        return {};
    return b;
}

} // namespace storefront
