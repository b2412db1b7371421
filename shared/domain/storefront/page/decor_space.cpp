/*
 * Turns each storefront module's spacing settings into concrete gaps and side insets for a page.
 * readModuleSpace takes a module's intent from `object.space`, or derives it from the older
 * per-kind margin keys. layoutModules then settles one gap per pair of flowing neighbours, and
 * normalizeModuleSpace writes the result back into those margin keys on a copy. Spacing is managed
 * only when the config holds a `space` map whose `v` is 2, which convertPageSpace and setPageGap
 * write. The editing functions change the maps they are handed: an ojson::Map passed by value acts
 * as a handle on shared data.
 */
#include "shared/domain/storefront/page/decor_space.h"

#include "shared/core/text/text.h"
#include "shared/domain/storefront/modules/decor_basic.h"
#include "shared/domain/storefront/modules/decor_menu.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/goods/coupons_view.h"
#include "shared/domain/storefront/modules/magic_cube.h"
#include "shared/domain/storefront/goods/shelf_view.h"
#include "shared/domain/storefront/pets/module_skins.h"
#include "shared/domain/storefront/modules/notice_bar.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace storefront {

namespace decor_space_impl {

// The intent "page" means "follow the page": the page gap for an edge, the 16 px inset for a side.
// Missing or unreadable values also end up here.
const ojson::Value kPage = u"page"_qs;

bool isText(const ojson::Value &v, const char16_t *s)
{
    return v.isString() && v.toString() == QStringView(s);
}

bool in(const QString &s, std::initializer_list<const char16_t *> list)
{
    for (const char16_t *e : list)
        if (s == QStringView(e))
            return true;
    return false;
}

ojson::Value num(double d)
{
    return _asJsNum(d);
}

double clampD(double v, double lo, double hi)
{
    return std::max(lo, std::min(hi, v));
}

// These are the kinds sideModeOf calls "media"; the two lists have to change together, or a zero
// margin stops reading as "bleed".
bool isMediaKind(const QString &k)
{
    return in(k, {u"photo", u"video", u"video-grid"});
}

// Copies the top level only, so a caller that goes on to change a nested map copies that one as
// well. Anything but a map gives an empty one.
ojson::Map copyMap(const ojson::Value &v)
{
    ojson::Map out;
    if (v.isMap())
        for (const auto &[k, e] : v.toMap())
            out.insert(k, e);
    return out;
}

// The module's "object", stored as a new map first when it is none.
ojson::Map ensureObject(ojson::Map module)
{
    const ojson::Value o = module.value(u"object"_qs);
    if (o.isMap())
        return o.toMap();
    ojson::Map fresh;
    module.insert(u"object"_qs, fresh);
    // Callers write through the returned map, so it has to be the same one that was just stored in
    // the module.
    return fresh;
}

// Reads a legacy margin: (px, set) with the default standing in for no number.
std::pair<double, bool> margin(const ojson::Map &o, const QString &key, double fallback,
                               std::initializer_list<double> unset, bool halved)
{
    const ojson::Value n = space::_toNum(o.value(key));
    const double stored = n.isNull() ? fallback : n.toDouble();
    bool set = !n.isNull();
    // The comparison uses the stored number, before halving. For a commodity's vMarginBottom of 30
    // the result is {15, false}, because 30 is listed as unset there; 40 gives {20, true}.
    for (double u : unset)
        if (stored == u)
            set = false;
    return {halved ? stored / 2 : stored, set};
}

// The sign carries meaning: a positive shift is a gap above the photo, a negative one pulls it
// over the module above (see overlapPxOf).
double photoShiftPx(const ojson::Map &o)
{
    const ojson::Value n = space::_toNum(o.value(u"vMargin"_qs));
    return n.isNull() ? 0 : n.toDouble();
}

double multiMenuShiftPx(const ojson::Map &o)
{
    const ojson::Value m = o.value(u"marginTop"_qs);
    // Text with "px" is taken as real pixels, while a bare number counts double: "12px" gives 12,
    // but 12 or "12" gives 6. setOverlap relies on the second form when it stores -2 * px.
    if (m.isString() && m.toString().contains(u"px"_qs)) {
        const ojson::Value n = space::_parseIntJs(m.toString());
        return n.isNull() ? 0 : n.toDouble();
    }
    const ojson::Value n = space::_toNum(m);
    return n.isNull() ? 0 : n.toDouble() / 2;
}

// Side values that count as "no choice made" for a kind, so collapseSide can turn them into
// "page". A banner stored with 12 follows the page, while one stored with 18 keeps 18.
QList<double> pageSideValues(const QString &kind)
{
    if (kind == u"video-grid")
        return {16, 0};
    if (kind == u"banner")
        return {16, 10, 12};
    if (kind == u"button" || kind == u"horizontal-scroll")
        return {16, 20};
    if (kind == u"text")
        return {16, 24};
    return {16};
}

// Turns an old numeric margin into a side intent. It is rounded and held to 0..40 first, so 55
// becomes 40.
ojson::Value collapseSide(const QString &kind, const ojson::Value &n)
{
    if (!n.isNumber())
        return kPage;
    const double r = clampD(jsRoundReal(n.toDouble()), 0, 40);
    if (pageSideValues(kind).contains(r))
        return kPage;
    // Reached after the page values, so the order matters: 0 on a photo becomes "bleed", but 0 on
    // a video-grid has already been returned as "page".
    if (r == 0 && isMediaKind(kind))
        return u"bleed"_qs;
    return num(r);
}

// Looks at the first entry alone: a list whose first image has no url counts as having no image,
// whatever follows it.
bool listImage(const ojson::Value &v)
{
    if (!v.isList() || v.toList().isEmpty())
        return false;
    const ojson::Value first = v.toList().at(0);
    if (!first.isMap())
        return false;
    const ojson::Value url = first.toMap().value(u"url"_qs);
    return url.isString() && !url.toString().isEmpty();
}

bool paintedColor(const ojson::Value &v)
{
    const QString c = getColorValue(v);
    return !c.isEmpty() && c != u"transparent";
}

// One flowing module during layout. `index` is its place in the full module list, which is needed
// to write the result back, since the flow list skips entries.
struct Meta {
    ojson::Map module;
    qsizetype index = 0;
    ModuleSpace space;
    bool outOfFlow = false;
    bool selfGap = false;
};

// A settled gap: `mode` is "page", "none" or "custom", and `why` names the contextual rule that
// chose it. `why` stays empty when an explicit intent decided.
struct Gap {
    QString mode;
    double px = 0;
    QString why;
};

// True for a swiper, photo or video drawn edge to edge. A null pointer, meaning the page edge,
// gives false, so callers can pass a missing neighbour.
bool isBleedMedia(const Meta *m)
{
    if (!m)
        return false;
    const QString kind = spaceKeyOf(m->module);
    if (!in(kind, {u"swiper", u"photo", u"video"}))
        return false;
    const std::optional<double> px = sidePxOf(m->module, m->space.side);
    return px && *px == 0;
}

// The gap when neither side asked for one; the first matching rule wins. With a page gap of 36,
// two ordinary modules get 36, the top and bottom of the page get 16, and anything right after a
// title gets 0.
Gap contextualGap(const Meta *upper, const Meta *lower, double g)
{
    // The page's outer edges are capped at 16, yet still shrink with a smaller page gap: a gap of
    // 12 gives 12.
    const double edge = std::min(g, 16.0);
    // Tested before the missing-upper case, so a guide-nav that comes first on the page also gets
    // 0.
    if (lower && spaceKeyOf(lower->module) == u"guide-nav")
        return {u"page"_qs, 0, u"nav"_qs};
    if (!upper)
        return {u"page"_qs, isBleedMedia(lower) ? 0 : edge, u"first"_qs};
    if (!lower) {
        if (spaceKeyOf(upper->module) == u"guide-nav")
            return {u"page"_qs, 0, u"nav"_qs};
        return {u"page"_qs, isBleedMedia(upper) ? 0 : edge, u"last"_qs};
    }
    if (spaceKeyOf(upper->module) == u"title")
        return {u"page"_qs, 0, u"after-title"_qs};
    if (isBleedMedia(upper) && isBleedMedia(lower))
        return {u"page"_qs, 0, u"bleed-stack"_qs};
    return {u"page"_qs, g, u"page"_qs};
}

Gap explicitGap(const ojson::Value &intent)
{
    if (isText(intent, u"none"))
        return {u"none"_qs, 0, {}};
    return {u"custom"_qs, intent.toDouble(), {}};
}

// Both neighbours can speak about the same gap. The lower module's `above` beats the upper
// module's `below`, and the page rules apply when neither is explicit. setModuleGap clears the
// facing edge because of this order.
Gap resolveGap(const Meta *upper, const Meta *lower, double g)
{
    if (lower && space::_isExplicitGap(lower->space.above))
        return explicitGap(lower->space.above);
    if (upper && space::_isExplicitGap(upper->space.below))
        return explicitGap(upper->space.below);
    return contextualGap(upper, lower, g);
}

bool inFlow(const ojson::Value &m)
{
    return !isFloatingModule(m) && isKnownSpaceKey(spaceKeyOf(m));
}

// The module's `object.space`, stored first from its current intent when it is none.
ojson::Map prepare(ojson::Map module)
{
    ojson::Map o = ensureObject(module);
    const ojson::Value s = o.value(u"space"_qs);
    if (s.isMap())
        return s.toMap();
    const ojson::Map fresh = readModuleSpace(module).toJson();
    o.insert(u"space"_qs, fresh);
    return fresh;
}

void setSpaceEdge(ojson::Map module, const QString &edge, const ojson::Value &intent)
{
    // The edit goes into a copy that then replaces the stored map, so a map read earlier, such as
    // the one setModuleGap holds, keeps its old values.
    ojson::Map copy = copyMap(prepare(module));
    copy.insert(edge, intent);
    ensureObject(module).insert(u"space"_qs, copy);
}

} // namespace decor_space_impl

// ---- the runtime's conversions ----

namespace space {

// List elements are joined with commas, null ones as empty text and nested lists flattened by the
// recursion: [1, null, [2, 3]] gives "1,,2,3".
QString _jsString(const ojson::Value &v)
{
    if (v.isMap())
        return u"[object Object]"_qs;
    if (!v.isList())
        return storefront::_jsString(v);
    QStringList parts;
    for (const ojson::Value &e : v.toList())
        parts << (e.isNull() ? QString() : _jsString(e));
    return parts.join(u',');
}

ojson::Value _jsNumber(const QString &text)
{
    return storefront::_jsNumber(text);
}

// Null counts as 0 here, unlike in _toNum, which treats it as "no number". NaN comes back as null,
// so callers test isNumber().
ojson::Value _jsNumberOf(const ojson::Value &v)
{
    if (v.isNull())
        return qint64(0);
    if (v.isBool())
        return qint64(v.toBool() ? 1 : 0);
    if (v.isNumber())
        return v.isDouble() && std::isnan(v.toDouble()) ? ojson::Value() : v;
    return _jsNumber(_jsString(v));
}

// The lenient reader for stored sizes: "12px" and 12 both give 12, while null, booleans, empty
// text and non-finite numbers give null. Callers use that null to tell "not set" from a real 0.
ojson::Value _toNum(const ojson::Value &v)
{
    if (v.isNull() || v.isBool() || (v.isString() && v.toString().isEmpty()))
        return {};
    if (v.isNumber())
        return std::isfinite(v.toDouble()) ? v : ojson::Value();
    QString s = text::trim(_jsString(v));
    if (s.endsWith(u"px"_qs))
        s.chop(2);
    const ojson::Value n = _jsNumber(s);
    return n.isNumber() && std::isfinite(n.toDouble()) ? n : ojson::Value();
}

// The comparison with 0 also turns a negative zero into a plain one, so it can't reach stored
// values.
double _numOr0(const ojson::Value &v)
{
    const ojson::Value n = _toNum(v);
    return n.isNull() || n.toDouble() == 0 ? 0 : n.toDouble();
}

// A stored 0 counts as present; null and empty text count as missing. That lets a deliberate zero
// margin win over a fallback key.
bool _has(const ojson::Map &m, const QString &key)
{
    if (!m.contains(key))
        return false;
    const ojson::Value v = m.value(key);
    return !v.isNull() && !(v.isString() && v.toString().isEmpty());
}

ojson::Value _parseIntJs(const QString &textIn)
{
    static const QRegularExpression pattern = text::jsRegex(u"^\\s*([+-]?\\d+)"_qs);
    // Reads the leading whole number, so "12.5px" gives 12 and "auto" gives null. Lone surrogates
    // are replaced first because the regular expression engine expects well-formed UTF-16.
    const auto m = pattern.match(text::replaceLoneSurrogates(textIn));
    if (!m.hasMatch())
        return {};
    const std::optional<double> d = readers_impl::readDecimal(m.captured(1));
    return d ? _asJsNum(*d) : ojson::Value();
}

ojson::Value _jsQuotient(double a, double b)
{
    return _asJsNum(a / b);
}

bool _truthy(const ojson::Value &v)
{
    return !_falsy(v);
}

// Brings any stored edge value to "page", "none" or a rounded number in 0..120: 130 becomes 120,
// -5 becomes 0, and unreadable text becomes "page".
ojson::Value _normGap(const ojson::Value &v)
{
    using decor_space_impl::isText;
    if (isText(v, u"page") || isText(v, u"none"))
        return v;
    const ojson::Value n = _toNum(v);
    if (n.isNull())
        return decor_space_impl::kPage;
    return _asJsNum(decor_space_impl::clampD(jsRoundReal(n.toDouble()), 0, 120));
}

// Used for gaps worked out from old margins, where a sum of 0 is stored as "none" rather than as
// the number 0.
ojson::Value _gapIntentOf(const ojson::Value &v)
{
    const ojson::Value g = _normGap(v);
    return g.isNumber() && g.toDouble() == 0 ? ojson::Value(u"none"_qs) : g;
}

bool _isExplicitGap(const ojson::Value &v)
{
    if (v.isNull() || decor_space_impl::isText(v, u"page"))
        return false;
    return decor_space_impl::isText(v, u"none") || v.isNumber();
}

// Brings a stored side to a form the kind supports. Unlike collapseSide it leaves 16 as the number
// 16, so a custom value equal to the page inset stays custom.
ojson::Value _normSide(const QString &kind, const ojson::Value &v)
{
    using decor_space_impl::isText, decor_space_impl::kPage;
    const QString mode = sideModeOf(kind);
    if (mode == u"none" || isText(v, u"page"))
        return kPage;
    // Block kinds offer just "page" and "custom", so a "bleed" on them is kept as a custom 0.
    if (isText(v, u"bleed"))
        return mode == u"block" ? ojson::Value(qint64(0)) : ojson::Value(u"bleed"_qs);
    const ojson::Value n = _toNum(v);
    if (n.isNull())
        return kPage;
    // A swiper is either inset or edge to edge: any positive number means "page", and 0 or less
    // means "bleed".
    if (kind == u"swiper")
        return n.toDouble() > 0 ? kPage : ojson::Value(u"bleed"_qs);
    return _asJsNum(decor_space_impl::clampD(jsRoundReal(n.toDouble()), 0, 40));
}

bool _isPresetGap(const ojson::Value &v)
{
    return v.isString() && decor_space_impl::in(v.toString(), {u"compact", u"standard", u"loose"});
}

// Named presets pass through, numbers are rounded into 0..60, and anything unreadable becomes
// "standard".
ojson::Value _normPageGap(const ojson::Value &v)
{
    if (_isPresetGap(v))
        return v;
    const ojson::Value n = _toNum(v);
    if (n.isNull())
        return u"standard"_qs;
    return _asJsNum(decor_space_impl::clampD(jsRoundReal(n.toDouble()), 0, 60));
}

// For reading only: a module without an `object` gets the shared empty map, which isn't attached
// to the module. Code that writes uses ensureObject instead.
ojson::Map _objectOf(const ojson::Value &module)
{
    if (!module.isMap())
        return ojson::Map::frozenEmpty();
    const ojson::Value o = module.toMap().value(u"object"_qs);
    return o.isMap() ? o.toMap() : ojson::Map::frozenEmpty();
}

} // namespace space

// ---- records ----

ojson::Map PageSpace::toJson() const
{
    return {{u"v"_qs, v}, {u"gap"_qs, gap}, {u"gapPx"_qs, decor_space_impl::num(gapPx)}};
}

ojson::Map ModuleSpace::toJson() const
{
    return {{u"above"_qs, above}, {u"below"_qs, below}, {u"side"_qs, side}};
}

ojson::Map LegacyVertical::toJson() const
{
    using decor_space_impl::num;
    return {{u"top"_qs, num(top)}, {u"bottom"_qs, num(bottom)}, {u"topSet"_qs, topSet}, {u"bottomSet"_qs, bottomSet}};
}

// ---- kinds ----

const QStringList &kSpaceFlowKeys()
{
    // A kind missing from this list takes no part in the flow: layoutModules leaves it unplaced
    // and neighborsOf skips it. A new kind needs an entry here, and one in spaceKeyOf's table if
    // it is identified by a numeric type.
    static const QStringList keys{
        u"swiper"_qs, u"title"_qs, u"text"_qs, u"photo"_qs, u"video"_qs, u"button"_qs, u"separator"_qs,
        u"multi-menu"_qs, u"banner"_qs, u"menu"_qs, u"horizontal-scroll"_qs, u"video-grid"_qs, u"guide-nav"_qs,
        u"magic-cube"_qs, u"goods-search"_qs, u"compose-cats"_qs, u"compose-statis"_qs, u"compose-cat-list"_qs,
        u"compose-cat-slide"_qs, u"compose-auto-scroll"_qs, u"compose-cat-introduce"_qs, u"compose-pet-showcase"_qs,
        u"compose-magic-record"_qs, u"compose-planet"_qs, u"compose-cat-scroll"_qs, u"compose-video-wall"_qs,
        u"compose-footprint"_qs, u"commerce-commodity"_qs, u"goods-tabs"_qs, u"notice"_qs, u"coupons"_qs,
        u"parent-foods"_qs};
    return keys;
}

bool isKnownSpaceKey(const QString &key)
{
    return kSpaceFlowKeys().contains(key);
}

// A known `key` wins, then the numeric `type`, then the raw `key` even if unknown. So {key: "foo",
// type: 3} is a photo, while {key: "foo", type: 7} stays "foo". An empty string means there was
// nothing to go by.
QString spaceKeyOf(const ojson::Value &module)
{
    static const QHash<qint64, QString> types{
        {0, u"swiper"_qs},           {1, u"title"_qs},
        {2, u"text"_qs},             {3, u"photo"_qs},
        {4, u"video"_qs},            {5, u"button"_qs},
        {9, u"separator"_qs},        {11, u"multi-menu"_qs},
        {12, u"banner"_qs},          {20, u"menu"_qs},
        {21, u"horizontal-scroll"_qs}, {22, u"video-grid"_qs},
        {23, u"guide-nav"_qs},       {24, u"magic-cube"_qs},
        {25, u"goods-search"_qs},    {26, u"notice"_qs},
        {100, u"compose-cats"_qs},   {101, u"compose-statis"_qs},
        {102, u"compose-cat-list"_qs}, {103, u"compose-cat-slide"_qs},
        {104, u"compose-auto-scroll"_qs}, {105, u"compose-cat-introduce"_qs},
        {106, u"compose-pet-showcase"_qs}, {107, u"compose-magic-record"_qs},
        {108, u"compose-planet"_qs}, {109, u"compose-cat-scroll"_qs},
        {110, u"compose-video-wall"_qs}, {111, u"compose-footprint"_qs},
        {200, u"commerce-commodity"_qs}, {201, u"goods-tabs"_qs},
        {202, u"coupons"_qs},        {203, u"parent-foods"_qs}};
    if (!module.isMap())
        return {};
    const ojson::Map m = module.toMap();
    const ojson::Value key = m.value(u"key"_qs);
    if (key.isString() && isKnownSpaceKey(key.toString()))
        return key.toString();
    if (m.contains(u"type"_qs)) {
        const ojson::Value t = m.value(u"type"_qs);
        // A `type` that is present but null counts as 0, so such a module is a swiper; an absent
        // `type` skips this block.
        const ojson::Value n = t.isNull() ? ojson::Value(qint64(0)) : space::_jsNumberOf(t);
        if (n.isNumber()) {
            const double d = n.toDouble();
            // The tests run before the cast because converting a non-finite or out-of-range double
            // to an integer is undefined. They also stop 3.5 from passing as 3.
            if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e9 && types.contains(qint64(d)))
                return types.value(qint64(d));
        }
    }
    return key.isString() ? key.toString() : QString();
}

bool usesShell(const QString &key)
{
    return isPetModule(key) ||
           decor_space_impl::in(key, {u"magic-cube", u"goods-search", u"goods-tabs", u"notice", u"coupons", u"parent-foods"});
}

// The mode decides what a side may hold: "media" takes page, bleed or a number, "toggle" takes
// page or bleed, "block" takes page or a number, and "none" has no side setting.
QString sideModeOf(const QString &key)
{
    using decor_space_impl::in;
    if (in(key, {u"photo", u"video", u"video-grid"}))
        return u"media"_qs;
    if (key == u"swiper")
        return u"toggle"_qs;
    if (in(key, {u"banner", u"button", u"title", u"text", u"horizontal-scroll"}) || usesShell(key))
        return u"block"_qs;
    return u"none"_qs;
}

QList<std::pair<QString, QString>> sideOptionsOf(const QString &key)
{
    const QString mode = sideModeOf(key);
    if (mode == u"media")
        return {{u"page"_qs, u"留边"_qs}, {u"bleed"_qs, u"通栏"_qs}, {u"custom"_qs, u"自定义"_qs}};
    if (mode == u"toggle")
        return {{u"page"_qs, u"留边"_qs}, {u"bleed"_qs, u"通栏"_qs}};
    if (mode == u"block")
        return {{u"page"_qs, u"跟随页面"_qs}, {u"custom"_qs, u"自定义"_qs}};
    return {};
}

QString sideModeValueOf(const ojson::Value &side)
{
    if (decor_space_impl::isText(side, u"page") || decor_space_impl::isText(side, u"bleed"))
        return side.toString();
    return u"custom"_qs;
}

// Returns nothing unless `space` is a map with `v` equal to 2. layoutModules takes that as
// "spacing not managed" and leaves the modules as they are.
std::optional<PageSpace> readPageSpace(const ojson::Value &config)
{
    if (!config.isMap())
        return std::nullopt;
    const ojson::Value s = config.toMap().value(u"space"_qs);
    if (!s.isMap())
        return std::nullopt;
    const ojson::Map space = s.toMap();
    const ojson::Value v = space::_jsNumberOf(space.value(u"v"_qs));
    if (!v.isNumber() || v.toDouble() != 2)
        return std::nullopt;
    const ojson::Value gap = space::_normPageGap(space.value(u"gap"_qs));
    PageSpace p;
    if (gap.isString()) {
        p.gap = gap.toString();
        // Presets map to 12, 24 and 36 px, with 24 for "standard". setPageGap falls back to the
        // same 24 when there is no record yet.
        p.gapPx = p.gap == u"compact" ? 12 : p.gap == u"loose" ? 36 : 24;
    } else {
        p.gap = u"custom"_qs;
        p.gapPx = gap.toDouble();
    }
    return p;
}

ojson::Map createPageSpace(const ojson::Value &)
{
    return {{u"v"_qs, qint64(2)}, {u"gap"_qs, u"standard"_qs}};
}

// Such a module draws its gap inside its own shell, so layoutModules hands it the gap as `spacing`
// and adds no outer gap.
bool isSelfGap(const ojson::Value &module)
{
    return usesShell(spaceKeyOf(module)) && getModuleSkin(space::_objectOf(module)) != u"legacy";
}

// A band is a background the module paints itself. Its top and bottom keys are then padding inside
// that background, not distance to a neighbour, so legacyVerticalOf ignores them,
// normalizeModuleSpace keeps them, and bandPadOf and setBandPad handle them.
bool hasOwnBand(const ojson::Value &module)
{
    using decor_space_impl::in;
    const QString kind = spaceKeyOf(module);
    const ojson::Map o = space::_objectOf(module);
    const ojson::Value image = o.value(u"backgroundImage"_qs);
    if (image.isString() && !image.toString().isEmpty())
        return true;
    if (kind == u"swiper")
        return decor_space_impl::paintedColor(o.value(u"background"_qs));
    if (kind == u"horizontal-scroll" || kind == u"commerce-commodity")
        return !basicColor(o, kind, u"background"_qs).isEmpty();
    if (in(kind, {u"video", u"menu", u"multi-menu"}))
        return decor_space_impl::listImage(o.value(u"background"_qs));
    if (isPetModule(kind))
        return !isSelfGap(module);
    return false;
}

// Each entry holds the key, the divisor from stored units to pixels, and the default in stored
// units. The defaults match those in legacyVerticalOf and have to stay in step with them. An empty
// side means the kind has no padding key there.
std::pair<std::optional<BandKey>, std::optional<BandKey>> _bandPadKeysOf(const ojson::Value &module)
{
    using K = std::optional<BandKey>;
    const QString kind = spaceKeyOf(module);
    if (kind == u"button" || kind == u"banner")
        return {BandKey{u"topMargin"_qs, 1, 10}, BandKey{u"bottomMargin"_qs, 1, 10}};
    if (kind == u"title")
        return {BandKey{u"topMargin"_qs, 1, 16}, K()};
    if (kind == u"text")
        return {BandKey{u"topMargin"_qs, 1, 8}, BandKey{u"bottomMargin"_qs, 1, 8}};
    if (kind == u"separator")
        return {BandKey{u"paddingTop"_qs, 1, 10}, BandKey{u"paddingBottom"_qs, 1, 10}};
    if (kind == u"horizontal-scroll")
        return {BandKey{u"topMargin"_qs, 1, 12}, BandKey{u"bottomMargin"_qs, 1, 12}};
    if (kind == u"swiper")
        return {K(), BandKey{u"paddingBottom"_qs, 2, 0}};
    if (kind == u"video" || kind == u"video-grid")
        return {BandKey{u"vMarginTop"_qs, 2, 0}, BandKey{u"vMarginBottom"_qs, 2, 0}};
    if (kind == u"commerce-commodity")
        return {BandKey{u"vMarginTop"_qs, 2, 24}, BandKey{u"vMarginBottom"_qs, 2, 24}};
    if (isPetModule(kind) && !isSelfGap(module))
        return {BandKey{u"vMarginTop"_qs, 1, 0}, BandKey{u"vMarginBottom"_qs, 1, 0}};
    return {K(), K()};
}

std::optional<BandPad> bandPadOf(const ojson::Value &module)
{
    if (!module.isMap() || !hasOwnBand(module))
        return std::nullopt;
    const auto [top, bottom] = _bandPadKeysOf(module);
    if (!top && !bottom)
        return std::nullopt;
    const ojson::Map o = space::_objectOf(module);
    const auto read = [&o](const std::optional<BandKey> &k) -> std::optional<double> {
        if (!k)
            return std::nullopt;
        const ojson::Value n = space::_toNum(o.value(k->key));
        // The default is divided too: a commodity band without vMarginTop gives 24 / 2 = 12 px.
        return space::_jsQuotient(n.isNull() ? k->fallback : n.toDouble(), k->scale).toDouble();
    };
    return BandPad{read(top), read(bottom)};
}

// ---- intents and legacy keys ----

LegacyVertical legacyVerticalOf(const ojson::Value &module)
{
    using decor_space_impl::margin;
    LegacyVertical v;
    // With a band the margins are padding, so they add nothing to the gap between modules and the
    // record keeps its initial values.
    if (!module.isMap() || hasOwnBand(module))
        return v;
    const QString kind = spaceKeyOf(module);
    const ojson::Map o = space::_objectOf(module);
    const auto both = [&](std::pair<double, bool> t, std::pair<double, bool> b) {
        v.top = t.first;
        v.topSet = t.second;
        v.bottom = b.first;
        v.bottomSet = b.second;
    };
    if (kind == u"button" || kind == u"banner") {
        both(margin(o, u"topMargin"_qs, 10, {10}, false), margin(o, u"bottomMargin"_qs, 10, {10}, false));
    } else if (kind == u"title") {
        const auto t = margin(o, u"topMargin"_qs, 16, {16}, false);
        const ojson::Value b = space::_toNum(o.value(u"bottomMargin"_qs));
        const double bv = b.isNull() ? 8 : b.toDouble();
        // The first 12 px under a title are not counted as gap: a bottomMargin of 20 gives 8 and
        // counts as set, while the default 8 gives 0 and does not.
        both(t, {std::max(0.0, bv - 12), !b.isNull() && bv > 12});
    } else if (kind == u"text") {
        both(margin(o, u"topMargin"_qs, 8, {8}, false), margin(o, u"bottomMargin"_qs, 8, {8}, false));
    } else if (kind == u"separator") {
        both(margin(o, u"paddingTop"_qs, 10, {10}, false), margin(o, u"paddingBottom"_qs, 10, {10}, false));
    } else if (kind == u"horizontal-scroll") {
        both(margin(o, u"topMargin"_qs, 12, {12, 20}, false), margin(o, u"bottomMargin"_qs, 12, {12, 20}, false));
    } else if (kind == u"swiper") {
        both({0, false}, margin(o, u"paddingBottom"_qs, 0, {0}, true));
    } else if (kind == u"photo") {
        // Only a downward shift is a margin; a negative one is reported by overlapPxOf.
        const double s = decor_space_impl::photoShiftPx(o);
        both({std::max(0.0, s), s > 0}, {0, false});
    } else if (kind == u"video" || kind == u"video-grid") {
        both(margin(o, u"vMarginTop"_qs, 0, {0}, true), margin(o, u"vMarginBottom"_qs, 0, {0}, true));
    } else if (kind == u"commerce-commodity") {
        both(margin(o, u"vMarginTop"_qs, 24, {24}, true), margin(o, u"vMarginBottom"_qs, 24, {24, 30}, true));
    } else if (kind == u"multi-menu") {
        const double s = decor_space_impl::multiMenuShiftPx(o);
        both({std::max(0.0, s), s > 0}, {0, false});
    } else if (usesShell(kind)) {
        const ojson::Map sp = _mapOf(o.value(u"spacing"_qs));
        ojson::Map src;
        // `spacing` takes precedence and vMarginTop fills in when it is missing. Since _has
        // accepts 0, a `spacing.top` of 0 is used and not replaced by the older key.
        src.insert(u"top"_qs, space::_has(sp, u"top"_qs) ? sp.value(u"top"_qs) : o.value(u"vMarginTop"_qs));
        src.insert(u"bottom"_qs, space::_has(sp, u"bottom"_qs) ? sp.value(u"bottom"_qs) : o.value(u"vMarginBottom"_qs));
        both(margin(src, u"top"_qs, 12, {12}, false), margin(src, u"bottom"_qs, 12, {12}, false));
    }
    return v;
}

// Derives the side intent from the margin keys. Without a key, photos and videos default to
// "bleed", a video-grid to "page", and a swiper depends on its boolean `inset`.
ojson::Value legacySideOf(const ojson::Value &module)
{
    using decor_space_impl::collapseSide, decor_space_impl::kPage;
    const QString kind = spaceKeyOf(module);
    const ojson::Map o = space::_objectOf(module);
    // For swipers and videos `inset` is a boolean switch; for titles and texts the same key holds
    // a number, which is read further down.
    const bool inset = o.value(u"inset"_qs).isBool() && o.value(u"inset"_qs).toBool();
    const QString mode = sideModeOf(kind);
    if (mode == u"none")
        return kPage;
    if (kind == u"swiper")
        return inset ? kPage : ojson::Value(u"bleed"_qs);
    if (kind == u"photo")
        return space::_has(o, u"margin"_qs) ? collapseSide(kind, space::_numOr0(o.value(u"margin"_qs)))
                                             : ojson::Value(u"bleed"_qs);
    if (kind == u"video") {
        if (inset)
            return kPage;
        if (!space::_has(o, u"margin"_qs))
            return u"bleed"_qs;
        // Video margins are stored doubled: 20 means 10 px on each side, and 32 gives 16, which
        // collapses to "page". normalizeModuleSpace doubles the value again when writing.
        return collapseSide(kind, space::_numOr0(o.value(u"margin"_qs)) / 2);
    }
    if (kind == u"video-grid")
        return space::_has(o, u"margin"_qs) ? collapseSide(kind, space::_numOr0(o.value(u"margin"_qs)) / 2) : kPage;
    const auto fromKey = [&](const ojson::Map &m, const QString &key) {
        return space::_has(m, key) ? collapseSide(kind, space::_toNum(m.value(key))) : kPage;
    };
    if (decor_space_impl::in(kind, {u"banner", u"button", u"horizontal-scroll"}))
        return fromKey(o, u"hMargin"_qs);
    if (kind == u"title" || kind == u"text")
        return fromKey(o, u"inset"_qs);
    return fromKey(_mapOf(o.value(u"spacing"_qs)), u"inset"_qs);
}

// The size of a negative shift as a positive number: a photo with vMargin -30 overlaps by 30.
// Other kinds, and shifts of 0 or more, give 0.
double overlapPxOf(const ojson::Value &module)
{
    const QString kind = spaceKeyOf(module);
    const ojson::Map o = space::_objectOf(module);
    if (kind == u"photo")
        return std::max(0.0, -decor_space_impl::photoShiftPx(o));
    if (kind == u"multi-menu")
        return std::max(0.0, -decor_space_impl::multiMenuShiftPx(o));
    return 0;
}

ModuleSpace legacyModuleSpace(const ojson::Value &module, const ojson::Value &previous, bool last)
{
    const LegacyVertical v = legacyVerticalOf(module);
    const std::optional<LegacyVertical> p =
        previous.isNull() ? std::nullopt : std::optional<LegacyVertical>(legacyVerticalOf(previous));
    ModuleSpace s;
    // An overlapping module has to start with no gap, or the gap would cancel part of the overlap.
    // Otherwise the previous bottom and this top add up once either was set: a button with
    // topMargin 20 after a text with its default 8 gives 28.
    if (overlapPxOf(module) > 0)
        s.above = u"none"_qs;
    else if (v.topSet || (p && p->bottomSet))
        s.above = space::_gapIntentOf(_asJsNum(v.top + (p ? p->bottom : 0)));
    // A bottom margin is stored as `below` just for the last module; for others it is counted in
    // the next module's `above`.
    if (last && v.bottomSet)
        s.below = space::_gapIntentOf(_asJsNum(v.bottom));
    s.side = legacySideOf(module);
    return s;
}

ModuleSpace readModuleSpace(const ojson::Value &module, const ojson::Value &previous, bool last)
{
    const ojson::Value spaceV = space::_objectOf(module).value(u"space"_qs);
    // A stored `space` map wins outright, and `previous` and `last` matter only without one.
    // Inside it, a missing edge keeps the record's initial value, while a missing side is still
    // derived from the margin keys.
    if (!spaceV.isMap())
        return legacyModuleSpace(module, previous, last);
    const ojson::Map s = spaceV.toMap();
    ModuleSpace out;
    if (s.contains(u"above"_qs))
        out.above = space::_normGap(s.value(u"above"_qs));
    if (s.contains(u"below"_qs))
        out.below = space::_normGap(s.value(u"below"_qs));
    out.side = s.contains(u"side"_qs) ? space::_normSide(spaceKeyOf(module), s.value(u"side"_qs)) : legacySideOf(module);
    return out;
}

// Resolves the side to pixels: "bleed" is 0, "page" or anything unreadable is 16, and numbers are
// held to 0..40. No value means the kind has no side setting, which differs from 0.
std::optional<double> sidePxOf(const ojson::Value &module, const std::optional<ojson::Value> &sideIn)
{
    if (sideModeOf(spaceKeyOf(module)) == u"none")
        return std::nullopt;
    const ojson::Value side = sideIn ? *sideIn : readModuleSpace(module).side;
    if (decor_space_impl::isText(side, u"bleed"))
        return 0.0;
    if (decor_space_impl::isText(side, u"page"))
        return 16.0;
    const ojson::Value n = space::_toNum(side);
    if (n.isNull())
        return 16.0;
    return decor_space_impl::clampD(n.toDouble(), 0, 40);
}

ojson::Map normalizeModuleSpace(const ojson::Value &module, const std::optional<ojson::Value> &side,
                                const ojson::Value &selfGapV, const ojson::Value &selfGapBelowV)
{
    using decor_space_impl::num;
    // Both the module and its `object` are copied before any change, so the stored page data keeps
    // its own margins and the result can be rebuilt on each layout.
    ojson::Map out = decor_space_impl::copyMap(module);
    if (!module.isMap())
        return out;
    const QString kind = spaceKeyOf(module);
    const ojson::Map old = space::_objectOf(module);
    ojson::Map o = decor_space_impl::copyMap(old);
    const std::optional<double> px = sidePxOf(module, side);
    const double sidePx = px.value_or(0);
    const bool band = hasOwnBand(module);
    // Clears the margins that layout now supplies as gaps; left in place they would be added on
    // top. With a band they are inner padding and must survive.
    const auto zero = [&o, band](std::initializer_list<const char16_t *> keys) {
        if (band)
            return;
        for (const char16_t *k : keys)
            o.insert(QString::fromUtf16(k), qint64(0));
    };
    // Anything that isn't a number, NaN and negative values become 0, so a shell can't receive an
    // unusable gap.
    const auto gapOf = [](const ojson::Value &v) {
        const double d = v.isNumber() ? v.toDouble() : 0;
        return std::isnan(d) || d < 0 ? 0.0 : d;
    };
    if (kind == u"swiper") {
        zero({u"paddingBottom"});
        o.insert(u"inset"_qs, sidePx > 0);
    } else if (kind == u"photo") {
        // Only a positive shift is cleared, as the gap replaces it; a negative one is the overlap
        // and stays.
        if (decor_space_impl::photoShiftPx(old) > 0)
            o.insert(u"vMargin"_qs, qint64(0));
        o.insert(u"margin"_qs, num(sidePx));
    } else if (kind == u"banner") {
        zero({u"topMargin", u"bottomMargin"});
        // A banner is held at 12 or more at the sides, so an intent of 0 still writes 12.
        o.insert(u"hMargin"_qs, num(std::max(sidePx, 12.0)));
    } else if (kind == u"button" || kind == u"horizontal-scroll") {
        zero({u"topMargin", u"bottomMargin"});
        o.insert(u"hMargin"_qs, num(sidePx));
    } else if (kind == u"title") {
        zero({u"topMargin"});
        o.insert(u"bottomMargin"_qs, qint64(0));
        o.insert(u"inset"_qs, num(sidePx));
    } else if (kind == u"text") {
        zero({u"topMargin", u"bottomMargin"});
        o.insert(u"inset"_qs, num(sidePx));
    } else if (kind == u"separator") {
        zero({u"paddingTop", u"paddingBottom"});
    } else if (kind == u"video") {
        zero({u"vMarginTop", u"vMarginBottom"});
        const ojson::Value intent = side ? *side : readModuleSpace(module).side;
        // The two forms mirror legacySideOf: "page" goes out as the inset switch with margin 0,
        // and anything else as a doubled margin, so 10 px is stored as 20.
        if (decor_space_impl::isText(intent, u"page")) {
            o.insert(u"inset"_qs, true);
            o.insert(u"margin"_qs, qint64(0));
        } else {
            o.insert(u"inset"_qs, false);
            o.insert(u"margin"_qs, num(2 * sidePx));
        }
    } else if (kind == u"video-grid") {
        zero({u"vMarginTop", u"vMarginBottom"});
        o.insert(u"margin"_qs, num(2 * sidePx));
    } else if (kind == u"commerce-commodity") {
        zero({u"vMarginTop", u"vMarginBottom"});
    } else if (kind == u"multi-menu") {
        if (decor_space_impl::multiMenuShiftPx(old) > 0)
            o.insert(u"marginTop"_qs, qint64(0));
    } else if (usesShell(kind)) {
        if (isSelfGap(module)) {
            o.insert(u"vMarginTop"_qs, qint64(0));
            o.insert(u"vMarginBottom"_qs, qint64(0));
            // Replaces the whole `spacing` map and clears the vMargin keys, so the gap passed in
            // is the single source of vertical space for this shell.
            o.insert(u"spacing"_qs, ojson::Map{{u"top"_qs, num(gapOf(selfGapV))},
                                               {u"bottom"_qs, num(gapOf(selfGapBelowV))},
                                               {u"inset"_qs, num(sidePx)}});
        } else {
            ojson::Map sp = decor_space_impl::copyMap(o.value(u"spacing"_qs));
            sp.insert(u"inset"_qs, num(sidePx));
            o.insert(u"spacing"_qs, sp);
        }
    }
    out.insert(u"object"_qs, o);
    return out;
}

// Stores a `space` record on the page and on each module that lacks one, and returns whether
// anything was written. A second run finds the records in place and returns false.
bool convertPageSpace(ojson::List modules, ojson::Map config)
{
    bool wrote = false;
    if (!readPageSpace(config)) {
        config.insert(u"space"_qs, createPageSpace(config));
        wrote = true;
    }
    for (qsizetype i = 0; i < modules.size(); ++i) {
        const ojson::Value m = modules.at(i);
        if (!m.isMap())
            continue;
        const ojson::Value o = m.toMap().value(u"object"_qs);
        if (!o.isMap() || o.toMap().value(u"space"_qs).isMap())
            continue;
        // Converting from top to bottom is sound because legacyModuleSpace reads the margin keys,
        // which stay untouched, and not the `space` record just added to the previous module.
        const ojson::Value previous = i > 0 ? modules.at(i - 1) : ojson::Value();
        o.toMap().insert(u"space"_qs, legacyModuleSpace(m, previous, i == modules.size() - 1).toJson());
        wrote = true;
    }
    return wrote;
}

// ---- layout ----

bool isFloatingModule(const ojson::Value &module)
{
    // Floating modules take no room in the flow. "compose-statis" floats unless its own setting
    // puts it inline; the other kinds float when `position` is truthy.
    if (!module.isMap())
        return false;
    if (spaceKeyOf(module) == u"compose-statis")
        return !isStatisInline(space::_objectOf(module));
    return space::_truthy(module.toMap().value(u"position"_qs));
}

// Returns one entry per input module in the same order, so callers can index it like the list. The
// first loop fills defaults, the second collects flowing modules, and the third settles their
// gaps.
QList<ModuleLayout> layoutModules(const ojson::List &modules, const ojson::Value &config)
{
    using decor_space_impl::Gap, decor_space_impl::Meta;
    QList<ModuleLayout> out;
    const std::optional<PageSpace> page = readPageSpace(config);
    for (const ojson::Value &m : modules) {
        ModuleLayout l;
        l.module = m.isMap() ? m.toMap() : ojson::Map();
        l.managed = bool(page);
        // On a managed page each entry starts out of flow, and the last loop clears the flag for
        // those it places. Floating and unknown kinds therefore keep it.
        l.outOfFlow = bool(page);
        out << l;
    }
    if (!page)
        return out;
    QList<Meta> flow;
    for (qsizetype i = 0; i < modules.size(); ++i) {
        const ojson::Value m = modules.at(i);
        if (isFloatingModule(m) || !isKnownSpaceKey(spaceKeyOf(m)))
            continue;
        Meta meta;
        meta.module = m.toMap();
        meta.index = i;
        // Old margins are combined with the neighbour in the full list, even a floating one; gaps
        // are settled later between flowing neighbours.
        meta.space = readModuleSpace(m, i > 0 ? modules.at(i - 1) : ojson::Value(), i == modules.size() - 1);
        meta.selfGap = isSelfGap(m);
        flow << meta;
    }
    for (qsizetype j = 0; j < flow.size(); ++j) {
        const Meta &me = flow.at(j);
        // These pointers refer into `flow`, so the list must not grow or change from here on.
        const Meta *upper = j > 0 ? &flow.at(j - 1) : nullptr;
        const Meta *lower = j + 1 < flow.size() ? &flow.at(j + 1) : nullptr;
        const Gap above = decor_space_impl::resolveGap(upper, &me, page->gapPx);
        const Gap below = decor_space_impl::resolveGap(&me, lower, page->gapPx);
        ModuleLayout &l = out[me.index];
        l.isLast = !lower;
        // A self-gapping shell gets its gap through `spacing`, with the bottom one passed just for
        // the last flowing module. With a gap of 24, a notice gets spacing.top 24 and gapTop 0, so
        // the distance is drawn once.
        l.module = normalizeModuleSpace(me.module, me.space.side, me.selfGap ? above.px : 0.0,
                                        me.selfGap && l.isLast ? below.px : 0.0);
        l.gapTop = me.selfGap ? 0 : above.px;
        // Between two modules the gap is drawn as the lower one's top, so a bottom gap is needed
        // just at the end. abovePx and belowPx still report both edges for every placed module.
        l.gapBottom = l.isLast && !me.selfGap ? below.px : 0;
        l.abovePx = above.px;
        l.aboveMode = above.mode;
        l.aboveWhy = above.why;
        l.belowPx = below.px;
        l.belowMode = below.mode;
        l.belowWhy = below.why;
        l.outOfFlow = false;
        l.selfGap = me.selfGap;
    }
    return out;
}

QString _idText(const ojson::Value &module)
{
    if (module.isMap() && module.toMap().contains(u"id"_qs))
        return space::_jsString(module.toMap().value(u"id"_qs));
    return u"undefined"_qs;
}

// The same map object matches at once; otherwise the ids are compared as text, so 7 and "7" match.
// Without an id on the first module, equal content alone is not a match.
bool _sameModule(const ojson::Value &a, const ojson::Value &b)
{
    if (a.isMap() && b.isMap() && a.toMap().sameAs(b.toMap()))
        return true;
    if (!a.isMap() || a.toMap().value(u"id"_qs).isNull())
        return false;
    return _idText(a) == _idText(b);
}

// Looks outwards from the module for the nearest flowing one on each side, stepping over floating
// and unknown kinds. Both results are null when the module isn't in the list, and one is null at
// an end of the flow.
std::pair<ojson::Value, ojson::Value> neighborsOf(const ojson::List &modules, const ojson::Value &module)
{
    qsizetype at = -1;
    for (qsizetype i = 0; i < modules.size(); ++i)
        if (_sameModule(modules.at(i), module)) {
            at = i;
            break;
        }
    if (at < 0)
        return {};
    ojson::Value up, down;
    for (qsizetype i = at - 1; i >= 0; --i)
        if (decor_space_impl::inFlow(modules.at(i))) {
            up = modules.at(i);
            break;
        }
    for (qsizetype i = at + 1; i < modules.size(); ++i)
        if (decor_space_impl::inFlow(modules.at(i))) {
            down = modules.at(i);
            break;
        }
    return {up, down};
}

// Asks the kind's own view whether it has anything to show. Kinds without a test here, such as a
// separator, count as visible, and a value that isn't a map counts as hidden.
bool isHiddenForBuyer(const ojson::Value &module)
{
    if (!module.isMap())
        return true;
    const QString kind = spaceKeyOf(module);
    const ojson::Map o = space::_objectOf(module);
    const ojson::Value list = module.toMap().value(u"list"_qs);
    if (kind == u"swiper")
        return resolveSwiperView(o, list).empty;
    if (kind == u"photo")
        return resolvePhotoView(o).empty;
    if (kind == u"banner")
        return resolveBannerView(o).empty;
    if (kind == u"button")
        return resolveButtonView(o).empty;
    if (kind == u"title")
        return resolveTitleView(o).empty;
    if (kind == u"text")
        return resolveTextView(o).empty;
    if (kind == u"video")
        return resolveVideoView(o).empty;
    if (kind == u"menu" || kind == u"multi-menu")
        return resolveMenuView(o, list, kind).empty;
    if (kind == u"guide-nav")
        return resolveGuideNavView(o, list).empty;
    if (kind == u"horizontal-scroll")
        return resolveHScrollView(o).empty;
    if (kind == u"video-grid")
        return resolveVideoGridView(o, list).empty;
    if (kind == u"magic-cube")
        return resolveMagicCubeView(o, list).empty;
    if (kind == u"notice")
        return resolveNoticeView(o, list).empty;
    if (kind == u"commerce-commodity")
        return resolveShelfView(o, list).empty;
    if (kind == u"coupons")
        return resolveCouponsView(o, list).pickEmpty;
    return false;
}

// ---- edits ----

void setModuleGap(const ojson::List &modules, ojson::Map module, const QString &edgeIn, const ojson::Value &value,
                  const ojson::Value &config)
{
    // Any edge name other than "below" is handled as "above".
    const QString edge = edgeIn == u"below" ? u"below"_qs : u"above"_qs;
    const ojson::Map stored = decor_space_impl::prepare(module);
    ojson::Value intent;
    // Choosing "custom" must not move anything: a number already stored is kept, otherwise the gap
    // now on screen becomes the number. A module following a page gap of 24 between ordinary
    // neighbours starts at 24.
    if (decor_space_impl::isText(value, u"custom")) {
        const ojson::Value now = space::_normGap(stored.value(edge));
        if (now.isNumber()) {
            intent = now;
        } else {
            double shown = 0;
            const QList<ModuleLayout> layout = layoutModules(modules, config);
            for (qsizetype i = 0; i < modules.size(); ++i)
                if (_sameModule(modules.at(i), module)) {
                    shown = edge == u"below" ? layout.at(i).belowPx : layout.at(i).abovePx;
                    break;
                }
            const ojson::Value g = space::_normGap(_asJsNum(shown));
            // The fallback is the number 0, not "none", so the edge counts as custom from now on.
            intent = g.isNumber() ? g : ojson::Value(qint64(0));
        }
    } else {
        intent = space::_normGap(value);
    }
    decor_space_impl::setSpaceEdge(module, edge, intent);
    // The two modules share this gap, so the neighbour's facing edge goes back to "page". Without
    // that, setting `below` to 30 would have no effect while the lower module's `above` still said
    // 8.
    const auto [up, down] = neighborsOf(modules, module);
    const ojson::Value facing = edge == u"below" ? down : up;
    if (facing.isMap())
        decor_space_impl::setSpaceEdge(facing.toMap(), edge == u"below" ? u"above"_qs : u"below"_qs,
                                       decor_space_impl::kPage);
}

void setBandPad(ojson::Map module, const ojson::Map &values)
{
    const auto [top, bottom] = _bandPadKeysOf(module);
    if (!top && !bottom)
        return;
    ojson::Map o = decor_space_impl::ensureObject(module);
    const auto write = [&](const QString &edge, const std::optional<BandKey> &k) {
        // An edge absent from `values` keeps its stored padding, as does one the kind has no key
        // for.
        if (!values.contains(edge) || !k)
            return;
        const double px = decor_space_impl::clampD(jsRoundReal(space::_numOr0(values.value(edge))), 0, 60);
        // Pixels go back to stored units: 20 px for a swiper is written as 40, which bandPadOf
        // divides to 20 again.
        o.insert(k->key, _asJsNum(px * k->scale));
    };
    write(u"top"_qs, top);
    write(u"bottom"_qs, bottom);
}

// Stores the module's current intent as a full `space` record, with the side changed if one is
// given. Without a side it simply fixes in place what was derived from the margin keys.
void setModuleSpace(ojson::Map module, const std::optional<ojson::Value> &side)
{
    ojson::Map o = decor_space_impl::ensureObject(module);
    ModuleSpace s = readModuleSpace(module);
    if (side) {
        if (decor_space_impl::isText(*side, u"custom")) {
            // As in setModuleGap, "custom" starts from the width now drawn: "page" becomes 16 and
            // "bleed" becomes 0. An existing number is left alone.
            if (!s.side.isNumber())
                s.side = _asJsNum(sidePxOf(module, s.side).value_or(16));
        } else {
            s.side = space::_normSide(spaceKeyOf(module), *side);
        }
    }
    o.insert(u"space"_qs, s.toJson());
}

// Writes the overlap as a negative shift in each kind's own unit: 30 px is vMargin -30 on a photo
// and marginTop -60 on a multi-menu, which overlapPxOf reads back as 30. Zero is written as a
// plain 0, and other kinds gain no shift key.
void setOverlap(ojson::Map module, const ojson::Value &pxV)
{
    ojson::Map o = decor_space_impl::ensureObject(module);
    const double px = decor_space_impl::clampD(jsRoundReal(space::_numOr0(pxV)), 0, 200);
    const QString kind = spaceKeyOf(module);
    if (kind == u"photo")
        o.insert(u"vMargin"_qs, px == 0 ? ojson::Value(qint64(0)) : _asJsNum(-px));
    else if (kind == u"multi-menu")
        o.insert(u"marginTop"_qs, px == 0 ? ojson::Value(qint64(0)) : _asJsNum(-2 * px));
}

void setPageGap(ojson::Map config, const ojson::Value &value)
{
    ojson::Value gap;
    // "custom" starts from the gap in effect, so switching from "loose" stores 36 and the page
    // looks unchanged.
    if (decor_space_impl::isText(value, u"custom")) {
        const std::optional<PageSpace> p = readPageSpace(config);
        gap = _asJsNum(p ? p->gapPx : 24);
    } else {
        gap = space::_normPageGap(value);
    }
    // Working on a copy keeps other keys in `space`. Writing `v` as 2 is what makes readPageSpace
    // accept the record, so this call also turns managed spacing on.
    ojson::Map s = decor_space_impl::copyMap(config.value(u"space"_qs));
    s.insert(u"v"_qs, qint64(2));
    s.insert(u"gap"_qs, gap);
    config.insert(u"space"_qs, s);
}

ModuleSpace newModuleSpace(const ojson::Value &module)
{
    // The edges keep the record's initial values instead of being derived from the module's margin
    // keys; only the side is taken from them.
    ModuleSpace s;
    s.side = legacySideOf(module);
    return s;
}

// Has to name the same kinds that overlapPxOf reads and setOverlap writes.
bool canOverlap(const QString &kind)
{
    return kind == u"photo" || kind == u"multi-menu";
}

} // namespace storefront
