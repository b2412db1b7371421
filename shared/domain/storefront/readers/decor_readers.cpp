/*
 * Reads module settings and treats one that still equals a template sample as unset. basicColor
 * and basicText fetch a value by its dotted path with _getPath, then compare it with the samples
 * listed for that kind and path, colours by sameColor and texts by _plainText; _realImage does the
 * like for picture addresses through isFactoryImage. The two number readers share readNumber and
 * differ in how they turn a value into text and read that text. The sample tables are built on
 * first use and only read afterwards.
 */
#include "shared/domain/storefront/readers/decor_readers.h"

#include "shared/core/config/hosts.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace storefront {

namespace decor_readers_impl {

using Samples = QHash<QString, QStringList>;

// The line break keeps the two parts apart, so that different pairs of kind and path cannot run
// together into one key.
QString sampleKey(const QString &kind, const QString &key)
{
    return kind + u'\n' + key;
}

const Samples &sampleColors()
{
    static const Samples table = [] {
        Samples t;
        const auto add = [&t](const char *kind, const char *key, const char *value) {
            // Appends rather than replaces, so one kind and path can hold several samples, as the
            // banner title does.
            t[sampleKey(QString::fromUtf8(kind), QString::fromUtf8(key))] << QString::fromUtf8(value);
        };
        add("swiper", "activeColor", "#fda200");
        add("swiper", "indicatorBackground", "#e3f0f8");
        add("swiper", "background", "transparent");
        add("banner", "background", "#FFD082");
        for (const char *kind : {"menu", "multi-menu"}) {
            add(kind, "nameColor", "#333333");
            add(kind, "iconColor", "#333333");
            add(kind, "iconBackground", "#90a5bb3a");
        }
        add("guide-nav", "background", "#ffffff");
        add("guide-nav", "textColor", "#333333");
        add("guide-nav", "activeColor", "#2383e7");
        add("guide-nav", "itemBgColor", "#f5f5f5");
        add("guide-nav", "itemActiveBgColor", "#ffffff");
        add("guide-nav", "border.color", "#e8e8e8");
        add("horizontal-scroll", "background", "#ffffff");
        add("horizontal-scroll", "itemBackground", "#f6f7f9");
        add("title", "fontColor", "#333333");
        add("button", "background", "#333333");
        add("button", "color", "#ffffff");
        // Matches a stored "#999999" as well, since sameColor compares the parsed channels.
        add("separator", "color", "#999");
        add("commerce-commodity", "background", "#ffffff");
        add("commerce-commodity", "titleColor", "#333333");
        add("commerce-commodity", "linkTextColor", "#999999");
        add("commerce-commodity", "itemBackground", "#f5f5f5");
        add("commerce-commodity", "tagBgColor", "#d4af37");
        add("commerce-commodity", "tagTextColor", "#ffffff");
        return t;
    }();
    return table;
}

const Samples &sampleTexts()
{
    static const Samples table = [] {
        Samples t;
        const auto add = [&t](const char *kind, const char *key, const char *value) {
            t[sampleKey(QString::fromUtf8(kind), QString::fromUtf8(key))] << QString::fromUtf8(value);
        };
        // A new banner's title; pages saved before it was Chinese hold the code name, a sample too.
        add("banner", "title", "我的猫舍");
        add("banner", "title", "Mewstead");
        add("banner", "description",
            "欢迎来到我的猫舍, 这里有许多崽崽在找家长哦, 期待能在我们这找到您命中注定的家人");
        add("banner", "button.text", "点击查看");
        add("title", "title", "这里是标题文字");
        add("text", "content", "这里是正文内容");
        add("button", "button.text", "点击查看");
        add("commerce-commodity", "enTitle", "SELECTION");
        return t;
    }();
    return table;
}

// Trailing slashes go because the paths joined to the result begin with one of their own.
QString hostBase(const QUrl &url)
{
    QString s = url.toString();
    while (s.endsWith(u'/'))
        s.chop(1);
    return s;
}

// A decimal group of an rgb() text; "1.2.3" is NaN, which never compares equal.
double channel(const QString &s)
{
    const std::optional<double> v = readers_impl::readDecimal(s);
    return v ? *v : std::nan("");
}

// "Text" form of a value for the shop reader: a text is itself, anything else its script text.
QString shopText(const ojson::Value &v)
{
    return v.isString() ? v.toString() : _jsString(v);
}

// What both number readers share: none, booleans and "" give the fallback, a finite number is
// itself; anything else is the text `text` gives, without a final "px", read by `read`.
template <typename Text, typename Read>
ojson::Value readNumber(const ojson::Value &v, const ojson::Value &fallback, Text text, Read read)
{
    if (v.isNull() || v.isBool() || (v.isString() && v.toString().isEmpty()))
        return fallback;
    if (v.isNumber())
        return std::isfinite(v.toDouble()) ? v : fallback;
    QString s = text(v);
    // One lower-case "px" is cut: "12px" leaves "12", while "12PX" reaches `read` whole.
    if (s.endsWith(u"px"_qs))
        s.chop(2);
    const ojson::Value n = read(s);
    return n.isNull() ? fallback : n;
}

} // namespace decor_readers_impl

ojson::Value _getPath(const ojson::Value &map, const QString &path)
{
    // Each step needs a map, so "border.color" gives null on a module whose border is a text. A
    // key that itself contains a dot cannot be reached.
    ojson::Value cur = map;
    for (const QString &part : path.split(u'.')) {
        if (!cur.isMap())
            return {};
        cur = cur.toMap().value(part);
    }
    return cur;
}

ojson::Map _mapOf(const ojson::Value &v)
{
    return v.isMap() ? v.toMap() : ojson::Map();
}

std::optional<Rgba> _parseRgba(const ojson::Value &v)
{
    using decor_readers_impl::channel;
    // The hex patterns list lower-case letters only, because the text is lowered before matching.
    static const QRegularExpression shortHex(u"^#([0-9a-f]{3,4})\\z"_qs);
    static const QRegularExpression longHex(u"^#([0-9a-f]{6})([0-9a-f]{2})?\\z"_qs);
    static const QRegularExpression rgb = text::jsRegex(
        u"^rgba?\\(\\s*([\\d.]+)\\s*,\\s*([\\d.]+)\\s*,\\s*([\\d.]+)\\s*(?:,\\s*([\\d.]+)\\s*)?\\)\\z"_qs);
    const QString s = toText(v).toLower();
    if (s.isEmpty())
        return std::nullopt;
    if (const auto m = shortHex.match(s); m.hasMatch()) {
        const QString d = m.captured(1);
        const auto ch = [&d](int i) { return double(QString(d.mid(i, 1).repeated(2)).toInt(nullptr, 16)); };
        Rgba c{ch(0), ch(1), ch(2), 1};
        // The fourth digit is doubled like the others: "#0008" has an alpha of 0x88 / 255, about
        // 0.53.
        if (d.size() == 4)
            c.a = ch(3) / 255.0;
        return c;
    }
    if (const auto m = longHex.match(s); m.hasMatch()) {
        const QString d = m.captured(1);
        const auto ch = [&d](int i) { return double(d.mid(i * 2, 2).toInt(nullptr, 16)); };
        Rgba c{ch(0), ch(1), ch(2), 1};
        if (m.hasCaptured(2))
            c.a = m.captured(2).toInt(nullptr, 16) / 255.0;
        return c;
    }
    if (const auto m = rgb.match(s); m.hasMatch()) {
        // Channels stay as written, neither cut to whole numbers nor limited to 255, so "rgb(300,
        // 0, 0)" and "rgb(255, 0, 0)" count as different colours.
        Rgba c{channel(m.captured(1)), channel(m.captured(2)), channel(m.captured(3)), 1};
        if (m.hasCaptured(4))
            c.a = channel(m.captured(4));
        return c;
    }
    return std::nullopt;
}

bool sameColor(const ojson::Value &a, const ojson::Value &b)
{
    const std::optional<Rgba> x = _parseRgba(a), y = _parseRgba(b);
    // When either side does not parse, the texts themselves are compared without regard to case.
    // This is how the sample "transparent" is recognised; "rgba(0, 0, 0, 0)" does not equal it.
    if (!x || !y)
        return toText(a).compare(toText(b), Qt::CaseInsensitive) == 0;
    // The tolerance lets a hex alpha meet its rounded decimal form: 0x3a / 255 is about 0.227 and
    // matches 0.23. A NaN channel or alpha makes the result false.
    return x->r == y->r && x->g == y->g && x->b == y->b && std::fabs(x->a - y->a) < 0.01;
}

QString basicColor(const ojson::Value &module, const QString &kind, const QString &keyPath)
{
    const QString css = getColorValue(_getPath(_asObject(module), keyPath));
    if (css.isEmpty())
        return {};
    const ojson::Value mine(css);
    // A kind or path without samples yields an empty list, so its colour is returned as it reads.
    for (const QString &sample : decor_readers_impl::sampleColors().value(decor_readers_impl::sampleKey(kind, keyPath)))
        if (sameColor(ojson::Value(sample), mine))
            return {};
    return css;
}

QString _plainText(const ojson::Value &v)
{
    if (v.isNull())
        return {};
    const QString s = text::replaceLoneSurrogates(_jsString(v));
    // In one pass, as the patterns "<[^>]+>" (removed), "&nbsp;" (a space) and then "\s+"
    // (removed) would read it: a text module of megabytes of tags reads in linear time.
    QString kept;
    kept.reserve(s.size());
    // Remembering the position is what keeps the pass linear: one ">" serves all the "<" before
    // it, and once the search has found none it is not repeated. Searching anew at every "<" would
    // rescan the rest of a text that is full of "<" and has no ">". The start value -2 means not
    // searched yet.
    qsizetype nextGt = -2; // the first ">" at or after i; -1: none left
    for (qsizetype i = 0; i < s.size();) {
        if (s.at(i) == u'<') {
            if (nextGt != -1 && nextGt < i + 1)
                nextGt = s.indexOf(u'>', i + 1);
            // At least one character must stand between the brackets, so "<>" is kept, and so is a
            // "<" with no ">" after it, as in "a<b".
            if (nextGt > i + 1) {
                i = nextGt + 1;
                continue;
            }
        }
        kept += s.at(i);
        ++i;
    }
    // This needs its own pass after the tags are gone, because removing a tag can join the pieces
    // of an entity: "&nb<b>sp;" becomes "&nbsp;".
    QString out;
    out.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (kept.at(i) == u'&' && QStringView(kept).mid(i, 6) == u"&nbsp;") {
            i += 5; // a space, which the next step removes
            continue;
        }
        if (!text::isSpace(kept.at(i).unicode()))
            out += kept.at(i);
    }
    return toText(ojson::Value(out));
}

QString basicText(const ojson::Value &module, const QString &kind, const QString &keyPath)
{
    const QString t = toText(_getPath(_asObject(module), keyPath));
    if (t.isEmpty())
        return {};
    const QString plain = _plainText(ojson::Value(t));
    if (plain.isEmpty())
        return {};
    // Both sides go through _plainText, so a sample that was only wrapped in tags or spaced out
    // still counts as the sample. A text that differs is returned with its markup, not in the
    // plain form.
    for (const QString &sample : decor_readers_impl::sampleTexts().value(decor_readers_impl::sampleKey(kind, keyPath)))
        if (_plainText(ojson::Value(sample)) == plain)
            return {};
    return t;
}

bool _falsy(const ojson::Value &v)
{
    return _jsFalsy(v) || (v.isDouble() && std::isnan(v.toDouble()));
}

QString imageUrlOf(const ojson::Value &v)
{
    if (_falsy(v))
        return {};
    if (v.isString())
        return text::trim(v.toString());
    if (v.isList()) {
        // Only the first entry counts: when it gives no address the result is empty, even if a
        // later entry has one. The entry may itself be a list or a map.
        const ojson::List l = v.toList();
        return l.isEmpty() ? QString() : imageUrlOf(l.at(0));
    }
    if (v.isMap()) {
        const ojson::Map m = v.toMap();
        // The order is the preference: the first key whose value is not falsy wins, so "src"
        // matters only when "url" and "file_url" are both unset.
        for (const QString &key : {u"url"_qs, u"file_url"_qs, u"src"_qs}) {
            const ojson::Value e = m.value(key);
            if (!_falsy(e))
                return toText(e);
        }
    }
    return {};
}

QStringList factoryImages()
{
    using decor_readers_impl::hostBase;
    // Put together at each call from the hosts that Hosts gives at that moment, not kept in a
    // static like the sample tables.
    return {hostBase(Hosts::ossHost()) + u"/decor/samples/festive-greeting.jpg"_qs,
            u"https://via.placeholder.com/640x640"_qs,
            hostBase(Hosts::cdnHost()) + u"/mewstead-mini/icons/decor/v1/banner-thumb.png"_qs};
}

QString _stripScheme(const QString &url)
{
    // Only the scheme and its colon go; the two slashes stay, so a scheme-relative address
    // compares equal to the http and https forms.
    static const QRegularExpression scheme(u"^https?:"_qs);
    QString s = url;
    s.remove(scheme);
    return s;
}

bool isFactoryImage(const ojson::Value &url)
{
    QString s = toText(url);
    // Cut before comparing, so a sample picture requested with parameters still counts as a
    // sample.
    if (const qsizetype q = s.indexOf(u'?'); q >= 0)
        s.truncate(q);
    if (s.isEmpty())
        return false;
    const QString bare = _stripScheme(s);
    for (const QString &f : factoryImages())
        if (s == f || bare == _stripScheme(f))
            return true;
    return false;
}

QString _realImage(const ojson::Value &v)
{
    const QString url = imageUrlOf(v);
    return url.isEmpty() || isFactoryImage(ojson::Value(url)) ? QString() : url;
}

bool _linked(const ojson::Value &v)
{
    if (!v.isMap())
        return false;
    const ojson::Map m = v.toMap();
    return !toText(m.value(u"linkType"_qs)).isEmpty() || !toText(m.value(u"link"_qs)).isEmpty();
}

ojson::Value _num(const ojson::Value &v, const ojson::Value &fallback)
{
    // The text as it is (a final "px" after a blank stays); lists and maps by toText.
    return decor_readers_impl::readNumber(
        v, fallback, [](const ojson::Value &x) { return x.isString() ? x.toString() : toText(x); },
        [](const QString &t) { return storefront::_jsNumber(t); });
}

double _numOr(const ojson::Value &v, double fallback)
{
    return _num(v, fallback).toDouble();
}

double _clamp(double low, double high, double value)
{
    // The lower bound is applied last and wins when the bounds cross: low 5, high 3 and value 4
    // give 5, a case std::clamp leaves undefined. A NaN value fails the comparison in std::min and
    // comes out as `high` when the bounds are in order.
    return std::max(low, std::min(high, value));
}

namespace shop {

ojson::Value _jsNumber(const QString &textIn)
{
    const QString s = text::trim(textIn);
    // Blank text is zero here, not unreadable. A setting of spaces, or a lone "px" once cut,
    // therefore gives 0, while "" has already taken the fallback in readNumber.
    if (s.isEmpty())
        return qint64(0);
    const std::optional<double> v = readers_impl::readDecimal(s);
    // Null is the sign for readNumber to use the fallback.
    if (!v || !std::isfinite(*v))
        return {};
    return _asJsNum(*v);
}

// Trimming comes before the "px" test, so "12px " reads as 12; the storefront::_num reader keeps
// the blank, finds no final "px" and passes the whole text on.
ojson::Value _num(const ojson::Value &v, const ojson::Value &fallback)
{
    return decor_readers_impl::readNumber(
        v, fallback, [](const ojson::Value &x) { return text::trim(decor_readers_impl::shopText(x)); },
        [](const QString &t) { return shop::_jsNumber(t); });
}

double _numOr(const ojson::Value &v, double fallback)
{
    return _num(v, fallback).toDouble();
}

} // namespace shop

} // namespace storefront
