/*
 * Reads, checks and rewrites the tab bar's entries and colours as ordered JSON. iconList brings
 * the stored icon forms to one list shape, which iconUrl, tabbarProblem and normalisedTabs build
 * on; navColor reads a colour and colorObj writes one. tabsWithoutPage finds the tabs that lead to
 * a custom page through tabPageId and takes them out. The functions work on copies and return new
 * values, leaving the caller's data to be replaced by the caller.
 */
#include "shared/domain/storefront/settings/tabbar.h"

#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/readers/css_color.h"

#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace storefront {

namespace {

// Numbers become their JSON text and flags "true" or "false", so a name stored as the number 0
// counts as filled in. Null, lists and maps give "".
QString tabTrimmed(const ojson::Value &v)
{
    if (v.isString())
        return v.toString().trimmed();
    if (v.isNull() || !v.isNumber())
        return v.isBool() ? (v.toBool() ? QStringLiteral("true") : QStringLiteral("false")) : QString();
    return QString::fromUtf8(ojson::write(v)).trimmed();
}

double tabNumber(const ojson::Value &v, double absent)
{
    if (v.isNumber())
        return std::isfinite(v.toDouble()) ? v.toDouble() : absent;
    return absent;
}

int tabChannel(const ojson::Value &v)
{
    // Cut to a whole number first, then into 0..255 (an absent or non-number component is 0).
    const double d = std::trunc(tabNumber(v, 0));
    // Clamping before the cast keeps the conversion in range: 254.9 gives 254, 300 gives 255 and
    // -5 gives 0.
    return int(std::clamp(d, 0.0, 255.0));
}

ojson::List iconOf(const QString &cdnOrigin, const char *file)
{
    // The path starts with a slash, so the origin is expected without one at its end.
    const QString url = cdnOrigin + QStringLiteral("/mewstead-mini/icons/tabbars/") + QString::fromLatin1(file);
    return ojson::List{ojson::Map{{QStringLiteral("url"), url}}};
}

} // namespace

ojson::List iconList(const ojson::Value &v)
{
    ojson::List out;
    if (v.isList()) {
        for (const ojson::Value &e : v.toList()) {
            // Entries that are no map or have a blank "url" are dropped; the others are copied
            // whole, with their further keys.
            if (e.isMap() && !tabTrimmed(e.toMap().value(QStringLiteral("url"))).isEmpty())
                out.append(ojson::deepCopy(e));
        }
        return out;
    }
    const QString text = tabTrimmed(v);
    // A single address text becomes a one-entry list. Text that does not start with a lower-case
    // "http" gives an empty list, which tabbarProblem reports as an icon not uploaded.
    if (text.startsWith(QLatin1String("http")))
        out.append(ojson::Map{{QStringLiteral("url"), text}});
    return out;
}

QString iconUrl(const ojson::Value &v)
{
    const ojson::List list = iconList(v);
    return list.isEmpty() ? QString() : tabTrimmed(list.at(0).toMap().value(QStringLiteral("url")));
}

QColor navColor(const ojson::Value &v, const QColor &fallback)
{
    QString text;
    if (v.isMap()) {
        const ojson::Map m = v.toMap();
        const ojson::Value rgba = m.value(QStringLiteral("rgba"));
        // A map under "rgba" wins over "hex", even when incomplete: colour parts not given count
        // as 0 and the alpha as 1, so an empty map means opaque black, not the fallback.
        if (rgba.isMap()) {
            const ojson::Map c = rgba.toMap();
            QColor out(tabChannel(c.value(QStringLiteral("r"))), tabChannel(c.value(QStringLiteral("g"))),
                       tabChannel(c.value(QStringLiteral("b"))));
            out.setAlphaF(float(std::clamp(tabNumber(c.value(QStringLiteral("a")), 1), 0.0, 1.0)));
            return out;
        }
        text = tabTrimmed(m.value(QStringLiteral("hex")));
    } else if (v.isString()) {
        text = v.toString().trimmed();
    } else {
        return fallback;
    }
    return pcParseCssColor(text).value_or(fallback);
}

QString navHexOf(const QColor &color)
{
    // HexRgb leaves out the alpha, so a half-transparent colour gives the same text as the opaque
    // one.
    return color.name(QColor::HexRgb).toUpper();
}

ojson::Map colorObj(const ojson::Value &old, const QColor &color)
{
    ojson::Map out;
    if (old.isMap()) {
        for (const auto &[key, value] : old.toMap())
            out.insert(key, ojson::deepCopy(value));
    }
    // These keys describe the old colour and would contradict the new one. "rgba" is written anew
    // below, which matters because navColor reads it before "hex". Other keys of the old map stay.
    for (const char *key : {"rgba", "hsl", "hsv", "hex8", "oldHue", "source", "a"})
        out.remove(QString::fromLatin1(key));
    out.insert(QStringLiteral("hex"), navHexOf(color));
    // Both forms carry the same colour, #2383E7 being 35, 131, 231. The alpha is fixed at 1,
    // whatever `color` holds.
    out.insert(QStringLiteral("rgba"), ojson::Map{{QStringLiteral("r"), color.red()},
                                                  {QStringLiteral("g"), color.green()},
                                                  {QStringLiteral("b"), color.blue()},
                                                  {QStringLiteral("a"), 1}});
    return out;
}

ojson::List defaultTabbarItems(const QString &cdnOrigin)
{
    struct Tab {
        const char16_t *text;
        const char *path, *icon, *selected;
        bool hidden;
    };
    const Tab tabs[] = {{u"简介", "/pages/introduction/index", "Home.png", "Home_HL.png", false},
                        {u"种群", "/pages/mewstead/index", "Mewstead.png", "Mewstead_HL.png", false},
                        {u"品牌", "/pages/brand/index", "PinPai.png", "PinPai_HL.png", true},
                        {u"我的", "/pages/mine/index", "Mine.png", "Mine_HL.png", false}};
    ojson::List out;
    for (const Tab &t : tabs) {
        ojson::Map m;
        m.insert(QStringLiteral("pagePath"), QString::fromLatin1(t.path));
        m.insert(QStringLiteral("text"), QString::fromUtf16(t.text));
        // The key is written for a hidden tab only; the visible ones go without it instead of
        // holding false.
        if (t.hidden)
            m.insert(QStringLiteral("is_hidden"), true);
        m.insert(QStringLiteral("iconPath"), iconOf(cdnOrigin, t.icon));
        m.insert(QStringLiteral("selectedIconPath"), iconOf(cdnOrigin, t.selected));
        out.append(m);
    }
    return out;
}

ojson::Map defaultTabbarColor()
{
    // Only "hex" is given, so navColor reads these through the CSS parser until colorObj writes a
    // full colour.
    return ojson::Map{{QStringLiteral("background"), ojson::Map{{QStringLiteral("hex"), QStringLiteral("#fff")}}},
                      {QStringLiteral("text"), ojson::Map{{QStringLiteral("hex"), QStringLiteral("#333")}}},
                      {QStringLiteral("activeText"), ojson::Map{{QStringLiteral("hex"), QStringLiteral("#2383e7")}}}};
}

std::optional<QString> tabbarProblem(const ojson::List &tabs)
{
    // Counts from 1 for the message. The first problem found ends the check, in the order name,
    // page, icons; hidden tabs are checked as well.
    int n = 0;
    for (const ojson::Value &v : tabs) {
        ++n;
        const ojson::Map t = v.toMap();
        const QString stored = t.value(QStringLiteral("text")).toString();
        if (tabTrimmed(t.value(QStringLiteral("text"))).isEmpty())
            return QStringLiteral("第 %1 个入口还没有名字").arg(n);
        if (tabTrimmed(t.value(QStringLiteral("pagePath"))).isEmpty())
            return QStringLiteral("「") + stored + QStringLiteral("」还没选去哪一页");
        if (iconList(t.value(QStringLiteral("iconPath"))).isEmpty() ||
            iconList(t.value(QStringLiteral("selectedIconPath"))).isEmpty())
            return QStringLiteral("「") + stored + QStringLiteral("」的图标还没传齐");
    }
    return std::nullopt;
}

ojson::List normalisedTabs(const ojson::Value &raw)
{
    ojson::List out;
    if (!raw.isList())
        return out;
    for (const ojson::Value &v : raw.toList()) {
        if (!v.isMap())
            continue;
        // The copy comes first, so rewriting the icons does not reach the caller's value.
        ojson::Map tab = ojson::deepCopy(v).toMap();
        // Both keys are set on every tab, so later code finds a list there, an empty one when no
        // usable icon is stored.
        for (const QString &key : {QStringLiteral("iconPath"), QStringLiteral("selectedIconPath")})
            tab.insert(key, iconList(tab.value(key)));
        out.append(tab);
    }
    return out;
}

QByteArray tabsKey(const ojson::Value &raw)
{
    // Elements that are no map are left out, as in normalisedTabs, so they make no difference when
    // two keys are compared. The icons are taken as stored: an address text and its list form give
    // different keys.
    ojson::List maps;
    if (raw.isList()) {
        for (const ojson::Value &v : raw.toList())
            if (v.isMap())
                maps.append(v);
    }
    return ojson::write(maps);
}

QString tabPageId(const ojson::Map &tab)
{
    const ojson::Value v = tab.value(QStringLiteral("pagePath"));
    const QString path = v.isString() ? v.toString().trimmed() : QString();
    // "/pages/introduction/custom?id=12" gives "12"; another page, or a custom path without a
    // query, gives "".
    if (!path.startsWith(u"/pages/introduction/custom"))
        return {};
    const qsizetype q = path.indexOf(u'?');
    return q < 0 ? QString() : QUrlQuery(path.mid(q + 1)).queryItemValue(QStringLiteral("id")).trimmed();
}

TabsWithoutPage tabsWithoutPage(const ojson::Value &raw, const QString &pageId)
{
    TabsWithoutPage out;
    ojson::List kept, all;
    if (raw.isList()) {
        for (const ojson::Value &v : raw.toList()) {
            if (!v.isMap())
                continue;
            ojson::Map tab = ojson::deepCopy(v).toMap();
            // An ordinary tab has the page id "", so without the first test an empty `pageId`
            // would match all of those tabs.
            const bool leads = !pageId.isEmpty() && tabPageId(tab) == pageId;
            if (leads) {
                const ojson::Value text = tab.value(QStringLiteral("text"));
                // One name is added per matching tab, "" when it has no text, so the length of
                // `taken` equals the number of tabs affected.
                out.taken << (text.isString() ? text.toString().trimmed() : QString());
                // The tab is turned to the home page here and joins `all` but not `kept`; it is
                // used only if no other tab remains.
                tab.insert(QStringLiteral("pagePath"), QStringLiteral("/pages/introduction/index"));
                tab.remove(QStringLiteral("type"));
            } else {
                kept.append(tab);
            }
            all.append(tab);
        }
    }
    // Removing every tab would leave the bar empty, so when all led to the page they stay and
    // point home. With two tabs and one match, the other is kept and `toHome` is false.
    out.toHome = kept.isEmpty() && !out.taken.isEmpty();
    out.tabs = out.toHome ? all : kept;
    return out;
}

} // namespace storefront
