/*
 * Reads the top bar, floating buttons and share card out of a page's global configuration, and
 * writes the last two back. The resolve functions unwrap a page or configuration through
 * _readGlobalConfig and return values ready to draw, while readFloat and readShare take the
 * configuration map itself and keep raw text for editing. The write functions start from those
 * readers, tidy the new values and return a copy, from which applyGlobalConfigKey can carry one
 * key into the live map.
 */
#include "shared/domain/storefront/page/page_settings.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/modules/decor_menu.h"
#include "shared/domain/storefront/page/page_style.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QRegularExpression>

namespace storefront {

namespace page_settings_impl {

// The full set of accepted button keys: knownKeys drops others when reading and toggleFloatItem
// refuses to add them. A new key also needs a name in floatButtonName, which gives its last name
// to whatever it does not know.
const QStringList &floatKeys()
{
    static const QStringList keys{u"wechat"_qs, u"cart"_qs, u"top"_qs, u"phone"_qs, u"cats"_qs};
    return keys;
}

// The match is exact and takes texts only, so "Search" or a number gives the fallback.
QString allowed(const ojson::Map &m, const QString &key, std::initializer_list<const char16_t *> list,
                const QString &fallback)
{
    const ojson::Value v = m.value(key);
    if (v.isString())
        for (const char16_t *e : list)
            if (v.toString() == QStringView(e))
                return v.toString();
    return fallback;
}

// The panel's text of a key entry: a map's "key", null as "", whole reals as integers; trimmed.
QString keyText(const ojson::Value &entry)
{
    const ojson::Value v = entry.isMap() ? entry.toMap().value(u"key"_qs) : entry;
    return v.isNull() ? QString() : text::trim(_jsString(v));
}

// Known keys of a list, first occurrence only, at most `cap` when cap > 0.
QStringList knownKeys(const ojson::Value &items)
{
    QStringList out;
    if (!items.isList())
        return out;
    for (const ojson::Value &e : items.toList()) {
        const QString k = keyText(e);
        if (floatKeys().contains(k) && !out.contains(k))
            out << k;
    }
    return out;
}

// Builds a new map because the writers insert and remove keys afterwards, which must not reach the
// caller's configuration. Nested values are carried over without being copied in depth, so replace
// them rather than change them in place.
ojson::Map shallowCopy(const ojson::Value &config)
{
    ojson::Map out;
    if (config.isMap())
        for (const auto &[k, v] : config.toMap())
            out.insert(k, v);
    return out;
}

ojson::List listOf(const QStringList &keys)
{
    ojson::List l;
    for (const QString &k : keys)
        l.append(k);
    return l;
}

} // namespace page_settings_impl

ojson::Map TopbarView::toJson() const
{
    return {{u"mode"_qs, mode}, {u"left"_qs, left}, {u"right"_qs, right}, {u"placeholder"_qs, placeholder},
            {u"extra"_qs, extra}};
}

ojson::Map PageFloatView::toJson() const
{
    using page_settings_impl::listOf;
    return {{u"items"_qs, listOf(items)}, {u"stack"_qs, listOf(stack)}, {u"phone"_qs, phone},
            {u"hidden"_qs, hidden},       {u"hasTop"_qs, hasTop}};
}

// Unwraps step by step: text is parsed as JSON, "global_config" is followed as deep as it goes,
// and "globalConfig" is opened once if it is a map. Blank text, or text that does not parse to a
// map, gives an empty map.
ojson::Map _readGlobalConfig(const ojson::Value &v)
{
    if (v.isString()) {
        const QString s = text::trim(v.toString());
        if (s.isEmpty())
            return {};
        const std::optional<ojson::Value> parsed = ojson::read(s.toUtf8());
        return parsed && parsed->isMap() ? parsed->toMap() : ojson::Map();
    }
    if (!v.isMap())
        return {};
    const ojson::Map m = v.toMap();
    // Presence decides, not content: a page whose "global_config" is null gives an empty
    // configuration, and its other keys are not mistaken for settings.
    if (m.contains(u"global_config"_qs))
        return _readGlobalConfig(m.value(u"global_config"_qs));
    const ojson::Value inner = m.value(u"globalConfig"_qs);
    return inner.isMap() ? inner.toMap() : m;
}

TopbarView resolvePageTopbar(const ojson::Value &pageOrConfig)
{
    using page_settings_impl::allowed;
    const ojson::Map t = _mapOf(_readGlobalConfig(pageOrConfig).value(u"topbar"_qs));
    TopbarView v;
    v.mode = allowed(t, u"mode"_qs, {u"title", u"search", u"immersive"}, u"title"_qs);
    v.left = allowed(t, u"left"_qs, {u"category", u"none"}, u"category"_qs);
    v.right = allowed(t, u"right"_qs, {u"cart", u"service", u"orders", u"none"}, u"cart"_qs);
    const QString placeholder = toText(t.value(u"placeholder"_qs));
    v.placeholder = placeholder.isEmpty() ? u"搜索商品"_qs : placeholder;
    v.extra = v.mode == u"search" ? 48 : 0;
    return v;
}

// Strips whitespace, brackets and dashes, then wants 5 to 20 ASCII digits with an optional leading
// plus, or gives "". For example "(12) 34-5" becomes "12345", the shortest length that passes,
// while "12a45" is refused.
QString floatPhone(const ojson::Value &v)
{
    static const QRegularExpression space = text::jsRegex(u"\\s+"_qs);
    static const QRegularExpression pattern(u"^\\+?[0-9]{5,20}\\z"_qs);
    QString s = text::replaceLoneSurrogates(toText(v));
    s.remove(space);
    for (const QChar c : u"()（）-—")
        s.remove(c);
    return pattern.match(s).hasMatch() ? s : QString();
}

PageFloatView resolvePageFloat(const ojson::Value &pageOrConfig)
{
    const ojson::Map f = _mapOf(_readGlobalConfig(pageOrConfig).value(u"float"_qs));
    PageFloatView v;
    v.phone = floatPhone(f.value(u"phone"_qs));
    // The cut to three comes before the phone check, so a dropped phone button is not replaced.
    // For cart, phone, top, cats without a usable number the result is cart and top; cats does not
    // move up.
    QStringList keys = page_settings_impl::knownKeys(f.value(u"items"_qs)).mid(0, 3);
    if (v.phone.isEmpty())
        keys.removeAll(u"phone"_qs);
    v.items = keys;
    // `stack` holds the same keys in reverse, so the first item comes last in it: cart, top
    // becomes top, cart.
    for (auto it = keys.crbegin(); it != keys.crend(); ++it)
        v.stack << *it;
    v.hidden = keys.isEmpty();
    v.hasTop = keys.contains(u"top"_qs);
    return v;
}

// Leaves the phone text untrimmed and unchecked, and keeps the "phone" key even when the number is
// unusable. The panel can thus show what was typed, and floatPhoneProblem can tell it from what
// resolvePageFloat accepts.
std::pair<QStringList, QString> readFloat(const ojson::Value &config)
{
    const ojson::Map f = _mapOf(_mapOf(config).value(u"float"_qs));
    const QStringList keys = page_settings_impl::knownKeys(f.value(u"items"_qs)).mid(0, 3);
    const ojson::Value phone = f.value(u"phone"_qs);
    QString raw;
    if (phone.isString())
        raw = phone.toString();
    else if (!_falsy(phone))
        raw = _jsString(phone);
    return {keys, raw};
}

// An argument left out keeps the current value; an empty list or text clears it. The phone is
// trimmed and cut to 20 UTF-16 units but not checked, so an unfinished number survives a save.
ojson::Map writeFloat(const ojson::Value &config, const std::optional<QStringList> &keysIn,
                      const std::optional<QString> &phoneIn)
{
    const auto [currentKeys, currentPhone] = readFloat(config);
    QStringList keys = currentKeys;
    if (keysIn) {
        // Sends the new keys through readFloat, so they meet the same rules as stored ones: known
        // keys, no repeats, three at most.
        ojson::Map items{{u"items"_qs, page_settings_impl::listOf(*keysIn)}};
        keys = readFloat(ojson::Map{{u"float"_qs, items}}).first;
    }
    const QString phone = text::trim(phoneIn ? *phoneIn : currentPhone).left(20);
    ojson::Map out = page_settings_impl::shallowCopy(config);
    // With neither keys nor phone the entry is removed, so a cleared panel leaves no empty "float"
    // map behind.
    if (!keys.isEmpty() || !phone.isEmpty())
        out.insert(u"float"_qs, ojson::Map{{u"items"_qs, page_settings_impl::listOf(keys)}, {u"phone"_qs, phone}});
    else
        out.remove(u"float"_qs);
    return out;
}

// Switching off works for whatever key is in the list, known or not. Switching on appends at the
// end, and with three keys already there the list comes back unchanged.
QStringList toggleFloatItem(const QStringList &keys, const QString &key)
{
    QStringList out = keys;
    if (out.contains(key))
        out.removeAll(key);
    else if (page_settings_impl::floatKeys().contains(key) && out.size() < 3)
        out << key;
    return out;
}

// A move past either end returns the list unchanged, so callers need not check for the first or
// last row. With a, b, c, index 0 and offset 1 give b, a, c.
QStringList moveFloatItem(const QStringList &keys, qsizetype index, qsizetype offset)
{
    QStringList out = keys;
    const qsizetype target = index + offset;
    if (index >= 0 && index < out.size() && target >= 0 && target < out.size())
        out.move(index, target);
    return out;
}

// Compares the panel's view with the buyer's: there is a problem when "phone" is among the chosen
// keys but resolvePageFloat has dropped it. The trimmed raw text then tells a missing number from
// an unreadable one.
QString floatPhoneProblem(const ojson::Value &config)
{
    const auto [keys, raw] = readFloat(config);
    if (!keys.contains(u"phone"_qs) || resolvePageFloat(_mapOf(config)).items.contains(u"phone"_qs))
        return {};
    return text::trim(raw).isEmpty() ? u"没填号码,买家那边不出这个按钮"_qs : u"号码认不出来,买家那边不出这个按钮"_qs;
}

// Digs through nested shapes: the first element of a list, then the "url" of a map, until it meets
// a text. A list holding a map with a "url" gives that address trimmed; other kinds, null
// included, give "".
QString _urlText(const ojson::Value &v)
{
    if (v.isList()) {
        const ojson::List l = v.toList();
        return l.isEmpty() ? QString() : _urlText(l.at(0));
    }
    if (v.isMap())
        return _urlText(v.toMap().value(u"url"_qs));
    if (v.isString())
        return text::trim(v.toString());
    return {};
}

QString _takeChars(const QString &s, qsizetype n)
{
    return text::leftCodePoints(s, n);
}

std::pair<QString, QString> readShare(const ojson::Value &config)
{
    const ojson::Map s = _mapOf(_mapOf(config).value(u"share"_qs));
    const ojson::Value title = s.value(u"title"_qs);
    return {_urlText(s.value(u"image"_qs)), title.isString() ? title.toString() : QString()};
}

// As in writeFloat, an argument left out keeps the current value. An `image` that is given but
// holds null clears the address. The title is cut to 30 code points, so a character outside the
// basic plane is not split in half.
ojson::Map writeShare(const ojson::Value &config, const std::optional<ojson::Value> &image,
                      const std::optional<QString> &title)
{
    const auto [currentImage, currentTitle] = readShare(config);
    const QString t = _takeChars(text::trim(title ? *title : currentTitle), 30);
    const QString i = _urlText(image ? *image : ojson::Value(currentImage));
    ojson::Map out = page_settings_impl::shallowCopy(config);
    if (!t.isEmpty() || !i.isEmpty())
        out.insert(u"share"_qs, ojson::Map{{u"title"_qs, t}, {u"image"_qs, i}});
    else
        out.remove(u"share"_qs);
    return out;
}

// `target` is taken by value yet the change is meant for the caller's map: a Map is a handle, and
// the copy refers to the same contents.
void applyGlobalConfigKey(ojson::Map target, const ojson::Map &source, const QString &key)
{
    if (source.contains(key))
        target.insert(key, source.value(key));
    else
        target.remove(key);
}

FloatButtonLook floatButtonLook(const QString &key, const ojson::Value &tokensV)
{
    const ojson::Map t = _tokensOf(tokensV);
    const auto token = [&t](const char16_t *name, const char16_t *fallback) {
        return _tokenOr(t, QString::fromUtf16(name), QString::fromUtf16(fallback));
    };
    const bool dark = isDarkTokens(t);
    FloatButtonLook look;
    look.shadow = dark ? u"0 4px 14px rgba(0,0,0,0.36)"_qs : u"0 4px 14px rgba(29,29,27,0.10)"_qs;
    // "top" is the one button in inverted colours, and its border stays empty. The fallbacks here
    // and below equal the paper preset's tokens, so keep the two in step.
    if (key == u"top") {
        look.background = token(u"inverse", u"#1A1A1A");
        look.labelColor = token(u"onInverse", u"#FFFFFF");
        look.iconColor = token(u"onInverse", u"#FFFFFF");
        look.iconTone = dark ? u"night"_qs : u"white"_qs;
    } else {
        look.background = token(u"surface", u"#FFFFFF");
        look.border = token(u"line", u"#EAE9E4");
        look.labelColor = token(u"body", u"#3A3A3A");
        look.iconColor = token(u"ink", u"#1A1A1A");
        look.iconTone = dark ? u"ivory"_qs : u"ink"_qs;
    }
    return look;
}

QString floatButtonName(const QString &key)
{
    if (key == u"wechat")
        return QStringLiteral("加微信");
    if (key == u"cart")
        return QStringLiteral("购物车");
    if (key == u"top")
        return QStringLiteral("回到顶部");
    if (key == u"phone")
        return QStringLiteral("打电话");
    return QStringLiteral("去种群");
}

} // namespace storefront
