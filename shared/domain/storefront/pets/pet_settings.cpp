/*
 * Turns the loosely typed settings of the pet modules into fixed choices, each with a default, so
 * that callers need not handle missing or odd values. The functions hold no state and take the
 * module or its object through _asObject. Several depend on isV2: for such modules "variant" is
 * consulted, while the others use the older setting or a fixed answer.
 */
#include "shared/domain/storefront/pets/pet_settings.h"

#include "shared/core/text/text.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/module_skins.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QStringList>

#include <cmath>

namespace storefront {

namespace petset_impl {

ojson::Map inkPalette()
{
    return ojson::Map{{u"accent"_qs, u"#C9A24B"_qs}, {u"dot"_qs, u"#F3E4BE"_qs}, {u"text"_qs, u"#E7E2D4"_qs},
                      {u"base"_qs, u"#2C2E37"_qs},   {u"lit"_qs, u"#4A4338"_qs}};
}

ojson::Map lightPalette()
{
    return ojson::Map{{u"accent"_qs, u"#A8843A"_qs}, {u"dot"_qs, u"#C9B58A"_qs}, {u"text"_qs, u"#6B665C"_qs},
                      {u"base"_qs, u"#DAD6CC"_qs},   {u"lit"_qs, u""_qs}};
}

// Only this key has a default caption; the empty result for other keys makes resolveCardActionText
// use the stored button text as it is.
QString cardCaption(const QString &key)
{
    return key == u"compose-cat-introduce" ? u"查看完整档案"_qs : QString();
}

} // namespace petset_impl

ojson::Value _readLoadModeRaw(const ojson::Value &v)
{
    // A bool is refused here, so a stored true is not taken for mode 1.
    if (v.isBool())
        return {};
    if (v.isNumber())
        return std::isfinite(v.toDouble()) ? v : ojson::Value();
    if (v.isString()) {
        const QString t = text::trim(v.toString());
        if (t.isEmpty())
            return {};
        return _jsNumber(t); // none, or a finite number
    }
    return {};
}

int resolveLoadMode(const ojson::Value &moduleOrObject)
{
    const ojson::Value raw = _readLoadModeRaw(_asObject(moduleOrObject).value(u"loadMode"_qs));
    // The number 1 and the text " 1 " both give 1; null, 0, 3 or unreadable text give 2.
    return !raw.isNull() && raw.toDouble() == 1 ? 1 : 2;
}

bool isRemoteLoadMode(const ojson::Value &moduleOrObject)
{
    return resolveLoadMode(moduleOrObject) == 2;
}

ojson::Value _clampRatio(double v)
{
    // Rounds to two decimals before clamping, so 133.333 becomes 133.33 and 300 becomes 200.
    double r = jsRoundReal(v * 100) / 100;
    if (r < 50)
        r = 50;
    if (r > 200)
        r = 200;
    return _asJsNum(r);
}

ojson::Value resolveCardRatioPercent(const ojson::Value &ratio)
{
    const QString t = toText(ratio);
    // A text with a colon is width:height, so "3:4" gives 4 / 3 * 100 = 133.33. If either side is
    // unreadable or not above 0, the default is used. Without a colon the number is already the
    // percentage.
    if (t.contains(u':')) {
        const QStringList parts = t.split(u':');
        const std::optional<double> w = toReal(parts.value(0));
        const std::optional<double> h = parts.size() > 1 ? toReal(parts.at(1)) : std::nullopt;
        if (w && h && *w > 0 && *h > 0)
            return _clampRatio(*h / *w * 100);
        return qint64(106);
    }
    const std::optional<double> n = toReal(t);
    if (n && *n > 0)
        return _clampRatio(*n);
    return qint64(106);
}

double cardAspectRatio(const ojson::Value &ratio)
{
    // The percentage is at least 50, so there is no division by zero and the result lies between
    // 0.5 and 2; the default 106 gives about 0.943.
    return 100.0 / resolveCardRatioPercent(ratio).toDouble();
}

QString resolveListLayout(const ojson::Value &moduleOrObject, const QString &key)
{
    const ojson::Map o = _asObject(moduleOrObject);
    const QString legacy = toText(o.value(u"layoutMode"_qs)) == u"single" ? u"single"_qs : u"double"_qs;
    // For "compose-cat-list" the variant "double" equals the default and falls through, so a
    // layoutMode of "single" still gives single. For other keys the same variant gives double
    // whatever layoutMode says. An empty variant leaves the choice to layoutMode in both cases.
    if (isV2(o)) {
        const QString v = toText(o.value(u"variant"_qs));
        const QString def = key == u"compose-cat-list" ? u"double"_qs : QString();
        if (v == u"single")
            return u"single"_qs;
        if (!v.isEmpty() && def.isEmpty())
            return u"double"_qs;
        if (!v.isEmpty() && v != def)
            return u"double"_qs;
    }
    return legacy;
}

QString resolveStatisVariant(const ojson::Value &moduleOrObject)
{
    const ojson::Map o = _asObject(moduleOrObject);
    // The two generations have opposite defaults: older modules get "absolute" whatever they
    // store, newer ones get "inline" unless the variant is exactly "absolute".
    if (!isV2(o))
        return u"absolute"_qs;
    return toText(o.value(u"variant"_qs)) == u"absolute" ? u"absolute"_qs : u"inline"_qs;
}

bool isStatisInline(const ojson::Value &moduleOrObject)
{
    return resolveStatisVariant(moduleOrObject) == u"inline";
}

ojson::Map resolveFootprintPalette(const ojson::Value &theme)
{
    // Any theme other than "light", including a missing one, gets the ink colours.
    return toText(theme) == u"light" ? petset_impl::lightPalette() : petset_impl::inkPalette();
}

QString resolveFootprintColor(const ojson::Value &value, const QString &slot, const ojson::Value &theme)
{
    const QString v = toText(value);
    const bool light = toText(theme) == u"light";
    if (!v.isEmpty()) {
        // A stored colour equal to the ink default counts as left over from the ink theme, so on
        // light "#c9a24b" for accent gives "#A8843A". The check covers these three slots only; a
        // stored "base" or "lit" is kept as it is.
        const bool leftBehind = light && (slot == u"accent" || slot == u"dot" || slot == u"text") &&
                                v.compare(petset_impl::inkPalette().value(slot).toString(), Qt::CaseInsensitive) == 0;
        if (!leftBehind)
            return v;
    }
    return resolveFootprintPalette(theme).value(slot).toString();
}

QString resolveCardActionText(const ojson::Value &moduleOrObject, const QString &key)
{
    const ojson::Map o = _asObject(moduleOrObject);
    const QString d = petset_impl::cardCaption(key);
    const ojson::Value button = o.value(u"button"_qs);
    const QString b = button.isMap() ? toText(button.toMap().value(u"text"_qs)) : QString();
    if (b.isEmpty())
        return d;
    if (d.isEmpty())
        return b;
    // In a newer module a button text equal to the template's own caption counts as not customised
    // and gives way to the default. This is reached only when both texts are non-empty.
    if (isV2(o) && b == _templateActionCaption(key))
        return d;
    return b;
}

QString resolvePriceSlot(const ojson::Value &moduleOrObject)
{
    const ojson::Value fields = _asObject(moduleOrObject).value(u"fields"_qs);
    if (fields.isMap()) {
        const ojson::Value as = fields.toMap().value(u"priceAs"_qs);
        if (as.isString() && as.toString() == u"level")
            return u"level"_qs;
    }
    return u"price"_qs;
}

QString resolveModuleState(bool failed, qsizetype itemCount, const QString &loadState)
{
    // Items win over the flags, so a module that has data shows it even after a failed load.
    if (itemCount == 1)
        return u"single"_qs;
    if (itemCount > 1)
        return u"ready"_qs;
    const QString s = text::trim(loadState);
    // A blank or "idle" state counts as loading, and this test comes before the failure flag:
    // failed with "loading" still gives "loading".
    if (s == u"loading" || s == u"idle" || s.isEmpty())
        return u"loading"_qs;
    return failed ? u"error"_qs : u"empty"_qs;
}

} // namespace storefront
