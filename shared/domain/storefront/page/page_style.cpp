/*
 * Works out a page's colour tokens from its stored configuration. The configuration is unwrapped,
 * a preset is chosen by the picked style or else by how dark the background is, and the neutral
 * tokens are then remixed from a custom background. The results stay CSS texts in PageStyle, and
 * PcPageTokens::from turns them into QColor for painting. The colour helpers report unreadable
 * input as no value, which the callers answer with a preset.
 */
#include "shared/domain/storefront/page/page_style.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QHashFunctions>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace storefront {

namespace pagestyle_impl {

// `t` must hold exactly fifteen texts in the order of the next() calls below, because the pointer
// moves on without a bounds check. A new token needs its text at the same position in each preset.
PageStyle make(const char16_t *key, const char16_t *name, std::initializer_list<const char16_t *> t, const char16_t *statusBar)
{
    const auto *p = t.begin();
    const auto next = [&] { return QString::fromUtf16(*p++); };
    PageStyle s;
    s.key = QString::fromUtf16(key);
    s.name = QString::fromUtf16(name);
    s.bg = next();
    s.surface = next();
    s.ink = next();
    s.body = next();
    s.muted = next();
    s.faint = next();
    s.line = next();
    s.track = next();
    s.panel = next();
    s.raised = next();
    s.accent = next();
    s.onMedia = next();
    s.chip = next();
    s.inverse = next();
    s.onInverse = next();
    s.statusBar = QString::fromUtf16(statusBar);
    return s;
}

std::array<double, 3> toReals(const std::array<int, 3> &c)
{
    return {double(c[0]), double(c[1]), double(c[2])};
}

// The fallback covers a stored text that does not parse. Should the fallback fail as well, the
// result is an invalid QColor.
QColor parsedOr(const QString &text, const QString &fallback)
{
    if (const std::optional<QColor> c = pcParseCssColor(text))
        return *c;
    return pcParseCssColor(fallback).value_or(QColor());
}

} // namespace pagestyle_impl

// Built on the first call and kept for the life of the program, so callers may hold the reference.
// The same goes for the other two presets.
const PageStyle &PageStyle::paperPreset()
{
    static const PageStyle s = pagestyle_impl::make(
        u"paper", u"纸白",
        {u"#F7F7F5", u"#FFFFFF", u"#1A1A1A", u"#3A3A3A", u"#858585", u"#B5B1A8", u"#EAE9E4", u"#EFEEEA", u"#F1F0EC",
         u"#FFFFFF", u"#A8843A", u"#FFFFFF", u"rgba(255,255,255,0.92)", u"#1A1A1A", u"#FFFFFF"},
        u"black");
    return s;
}

const PageStyle &PageStyle::inkPreset()
{
    static const PageStyle s = pagestyle_impl::make(
        u"ink", u"墨夜",
        {u"#121214", u"#1C1C1F", u"#F2F0EB", u"#D8D5CE", u"#9C9A95", u"#5E5C58", u"#2B2B2F", u"#26262A", u"#26262A",
         u"#36363B", u"#C2A167", u"#FFFFFF", u"rgba(18,18,20,0.78)", u"#F2F0EB", u"#121214"},
        u"white");
    return s;
}

// The style resolvers below do not lead here: they know "ink" and "paper", and pageStyleTokens
// answers "unify" with paper. Callers ask for this preset directly.
const PageStyle &PageStyle::unifyPreset()
{
    static const PageStyle s = pagestyle_impl::make(
        u"unify", u"商城页",
        {u"#F6F5F2", u"#FFFFFF", u"#1D1D1B", u"#5C5B57", u"#6F6E6A", u"#A3A29D", u"#E4E3DE", u"#EDECE8", u"#F1F0EC",
         u"#FFFFFF", u"#A8843A", u"#FFFFFF", u"rgba(255,255,255,0.92)", u"#1D1D1B", u"#FFFFFF"},
        u"black");
    return s;
}

// Leaves out `name` and `statusBar`. The colours have to be compared beside the key, because a
// style remixed from a background keeps the key of its preset.
bool PageStyle::operator==(const PageStyle &o) const
{
    return key == o.key && bg == o.bg && surface == o.surface && ink == o.ink && body == o.body && muted == o.muted &&
           faint == o.faint && line == o.line && track == o.track && panel == o.panel && raised == o.raised &&
           accent == o.accent && onMedia == o.onMedia && chip == o.chip && inverse == o.inverse &&
           onInverse == o.onInverse;
}

// Hashes the same fields that operator== compares. Adding a field here but not there could give
// equal styles different hashes and break lookups in a QHash.
size_t qHash(const PageStyle &s, size_t seed)
{
    return qHashMulti(seed, s.key, s.bg, s.surface, s.ink, s.body, s.muted, s.faint, s.line, s.track, s.panel,
                      s.raised, s.accent, s.onMedia, s.chip, s.inverse, s.onInverse);
}

ojson::Map PageStyle::toJson() const
{
    return ojson::Map{{u"key"_qs, key},         {u"name"_qs, name},     {u"bg"_qs, bg},         {u"surface"_qs, surface},
                      {u"ink"_qs, ink},         {u"body"_qs, body},     {u"muted"_qs, muted},   {u"faint"_qs, faint},
                      {u"line"_qs, line},       {u"track"_qs, track},   {u"panel"_qs, panel},   {u"raised"_qs, raised},
                      {u"accent"_qs, accent},   {u"onMedia"_qs, onMedia}, {u"chip"_qs, chip}, {u"inverse"_qs, inverse},
                      {u"onInverse"_qs, onInverse}, {u"statusBar"_qs, statusBar}};
}

// Mind the argument order: `panel` comes before `track`, the reverse of the preset lists, and a
// swap would still compile. Surface and raised keep their old values when not given; text, accent,
// chip and inverse colours are not touched.
PageStyle PageStyle::copyWith(const QString &bg_, const QString &faint_, const QString &line_, const QString &panel_,
                              const QString &track_, const std::optional<QString> &surface_,
                              const std::optional<QString> &raised_) const
{
    PageStyle s = *this;
    s.bg = bg_;
    s.faint = faint_;
    s.line = line_;
    s.panel = panel_;
    s.track = track_;
    if (surface_)
        s.surface = *surface_;
    if (raised_)
        s.raised = *raised_;
    s.onMedia = u"#FFFFFF"_qs;
    return s;
}

bool PcPageTokens::operator==(const PcPageTokens &o) const
{
    return key == o.key && bg == o.bg && surface == o.surface && ink == o.ink && body == o.body && muted == o.muted &&
           faint == o.faint && line == o.line && track == o.track && panel == o.panel && raised == o.raised &&
           accent == o.accent && onMedia == o.onMedia && chip == o.chip && inverse == o.inverse &&
           onInverse == o.onInverse;
}

// Each token falls back to the paper preset's colour by itself, even for an ink style, so one
// unreadable text does not disturb the others.
PcPageTokens PcPageTokens::from(const PageStyle &s)
{
    using pagestyle_impl::parsedOr;
    const PageStyle &p = PageStyle::paperPreset();
    PcPageTokens t;
    t.key = s.key;
    t.bg = parsedOr(s.bg, p.bg);
    t.surface = parsedOr(s.surface, p.surface);
    t.ink = parsedOr(s.ink, p.ink);
    t.body = parsedOr(s.body, p.body);
    t.muted = parsedOr(s.muted, p.muted);
    t.faint = parsedOr(s.faint, p.faint);
    t.line = parsedOr(s.line, p.line);
    t.track = parsedOr(s.track, p.track);
    t.panel = parsedOr(s.panel, p.panel);
    t.raised = parsedOr(s.raised, p.raised);
    t.accent = parsedOr(s.accent, p.accent);
    t.onMedia = parsedOr(s.onMedia, p.onMedia);
    t.chip = parsedOr(s.chip, p.chip);
    t.inverse = parsedOr(s.inverse, p.inverse);
    t.onInverse = parsedOr(s.onInverse, p.onInverse);
    return t;
}

const PcPageTokens &PcPageTokens::paper()
{
    static const PcPageTokens t = from(PageStyle::paperPreset());
    return t;
}

ojson::Map _asGlobalConfig(const ojson::Value &value)
{
    ojson::Value cur = value;
    // A loop rather than recursion: a record may wrap its configuration any number of times.
    for (;;) {
        if (cur.isString()) {
            const std::optional<ojson::Value> read = ojson::read(cur.toString().toUtf8());
            return read && read->isMap() ? read->toMap() : ojson::Map();
        }
        if (!cur.isMap())
            return ojson::Map();
        const ojson::Map m = cur.toMap();
        // The key's presence is enough to follow it, so a null "global_config" ends as an empty
        // map on the next turn. "globalConfig" is opened once, and only if it holds a map.
        if (m.contains(u"global_config"_qs)) {
            cur = m.value(u"global_config"_qs);
            continue;
        }
        const ojson::Value inner = m.value(u"globalConfig"_qs);
        return inner.isMap() ? inner.toMap() : m;
    }
}

QString _pickedStyle(const ojson::Map &config)
{
    const ojson::Value v = config.value(u"pageStyle"_qs);
    return v.isString() ? text::trim(v.toString()) : QString();
}

QString readPageBackground(const ojson::Value &value)
{
    return getColorValue(_asGlobalConfig(value).value(u"background"_qs));
}

// A picked "paper" or "ink" wins over the background. Without one, a background of luminance below
// 0.08 means ink: #4F4F4F (about 0.078) does, #505050 (about 0.0802) does not. A missing or
// unreadable background gives paper.
QString resolvePageStyleKey(const ojson::Value &value)
{
    const ojson::Map config = _asGlobalConfig(value);
    const QString key = _pickedStyle(config);
    if (key == u"paper" || key == u"ink")
        return key;
    const std::optional<double> l = relativeLuminance(getColorValue(config.value(u"background"_qs)));
    return l && *l < 0.08 ? u"ink"_qs : u"paper"_qs;
}

PageStyle resolvePageStyle(const ojson::Value &value)
{
    const PageStyle &preset = resolvePageStyleKey(value) == u"ink" ? PageStyle::inkPreset() : PageStyle::paperPreset();
    return deriveTokensFromBackground(preset, readPageBackground(value));
}

// A custom background comes before the picked style's own colour. When neither is set the result
// is "", not the paper colour, so callers can tell an untouched page from one that picked paper.
QString resolvePageBackgroundColor(const ojson::Value &value)
{
    const QString custom = readPageBackground(value);
    if (!custom.isEmpty())
        return custom;
    const QString picked = _pickedStyle(_asGlobalConfig(value));
    if (picked == u"paper")
        return PageStyle::paperPreset().bg;
    if (picked == u"ink")
        return PageStyle::inkPreset().bg;
    return {};
}

PageStyle pageStyleTokens(const ojson::Value &key)
{
    return _jsString(key) == u"ink" ? PageStyle::inkPreset() : PageStyle::paperPreset();
}

// Works on a new map and leaves `config` as it was. A key other than "ink" or "paper" is stored as
// "paper".
ojson::Map applyPageStyle(const ojson::Value &config, const QString &key)
{
    ojson::Map out;
    if (config.isMap()) {
        for (const auto &[k, v] : config.toMap())
            out.insert(k, v);
    }
    out.insert(u"pageStyle"_qs, key == u"ink" || key == u"paper" ? key : u"paper"_qs);
    // A background left in place would override the new style's colour in
    // resolvePageBackgroundColor and retint its tokens in resolvePageStyle.
    out.remove(u"background"_qs);
    return out;
}

// Reads #rgb, #rrggbb, #rrggbbaa and comma-separated rgb()/rgba(); alpha is ignored. The text is
// lowercased first because the patterns list only small letters. Named colours and percentages
// give no value.
std::optional<std::array<int, 3>> parseColorRgb(const ojson::Value &value)
{
    static const QRegularExpression hex3 = text::jsRegex(QStringLiteral(R"(^#([0-9a-f])([0-9a-f])([0-9a-f])\z)"));
    static const QRegularExpression hex6 =
        text::jsRegex(QStringLiteral(R"(^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})(?:[0-9a-f]{2})?\z)"));
    static const QRegularExpression rgb = text::jsRegex(QStringLiteral(R"(^rgba?\(\s*([0-9.]+)\s*,\s*([0-9.]+)\s*,\s*([0-9.]+))"));
    const QString s = value.isNull() ? QString() : text::trim(_jsString(value)).toLower();
    if (s.isEmpty())
        return std::nullopt;
    if (const QRegularExpressionMatch m = hex3.match(s); m.hasMatch()) {
        std::array<int, 3> c{};
        // Each short digit is doubled, as in CSS: "#fa0" becomes ff, aa, 00, that is 255, 170, 0.
        for (int i = 0; i < 3; ++i)
            c[size_t(i)] = QString(m.captured(i + 1) + m.captured(i + 1)).toInt(nullptr, 16);
        return c;
    }
    if (const QRegularExpressionMatch m = hex6.match(s); m.hasMatch()) {
        std::array<int, 3> c{};
        for (int i = 0; i < 3; ++i)
            c[size_t(i)] = m.captured(i + 1).toInt(nullptr, 16);
        return c;
    }
    if (const QRegularExpressionMatch m = rgb.match(s); m.hasMatch()) {
        std::array<int, 3> c{};
        for (int i = 0; i < 3; ++i) {
            const ojson::Value n = _jsNumber(m.captured(i + 1));
            // The pattern lets through digit-and-dot runs that are no number, such as "1.2.3"; a
            // channel that does not read counts as 0. Larger numbers are clamped, so 300 becomes
            // 255.
            const double v = n.isNull() ? 0 : jsRoundReal(n.toDouble());
            c[size_t(i)] = int(std::clamp(v, 0.0, 255.0));
        }
        return c;
    }
    return std::nullopt;
}

// The WCAG relative luminance, from 0 for black to 1 for white; no value when the colour does not
// read, which callers must not take for black.
std::optional<double> relativeLuminance(const ojson::Value &value)
{
    const std::optional<std::array<int, 3>> c = parseColorRgb(value);
    if (!c)
        return std::nullopt;
    // Undoes the sRGB transfer curve, since the weights below hold for linear light and not for
    // stored channel values.
    const auto lin = [](int ch) {
        const double s = ch / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin((*c)[0]) + 0.7152 * lin((*c)[1]) + 0.0722 * lin((*c)[2]);
}

// Moves each channel the share `ratio` of the way to `target`: 0 keeps the colour, 1 gives the
// target. Fractions are kept; rounding is left to _toHex.
std::array<double, 3> _mix(const std::array<double, 3> &rgb, const std::array<double, 3> &target, double ratio)
{
    return {rgb[0] + (target[0] - rgb[0]) * ratio, rgb[1] + (target[1] - rgb[1]) * ratio,
            rgb[2] + (target[2] - rgb[2]) * ratio};
}

QString _toHex(const std::array<double, 3> &channels)
{
    QString out(u'#');
    for (double c : channels) {
        // Clamping comes before rounding, so the value fits two hex digits, and small ones are
        // padded: 10.71 becomes 11 and is written "0B".
        const int v = int(jsRoundReal(std::clamp(c, 0.0, 255.0)));
        out += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
    }
    return out.toUpper();
}

// Remixes the neutral tokens so that lines, tracks and panels suit a custom background. An
// unreadable background returns the style unchanged, so an empty text is a valid argument. The
// key, name and status bar stay those of the preset.
PageStyle deriveTokensFromBackground(const PageStyle &style, const QString &background)
{
    using pagestyle_impl::toReals;
    const std::optional<std::array<int, 3>> rgb = parseColorRgb(background);
    if (!rgb)
        return style;
    if (const std::optional<std::array<int, 3>> own = parseColorRgb(style.bg)) {
        // The largest difference in one channel decides. Up to 6 the background passes for the
        // preset's own and the tuned tokens stay: #101010 is at most 4 away from ink's #121214,
        // whereas #000000 is 20 away and gets remixed.
        int most = 0;
        for (size_t i = 0; i < 3; ++i)
            most = std::max(most, std::abs((*rgb)[i] - (*own)[i]));
        if (most <= 6)
            return style;
    }
    const std::array<double, 3> c = toReals(*rgb);
    const std::optional<double> l = relativeLuminance(background);
    const bool dark = l && *l < 0.08;
    const std::array<double, 3> white{255, 255, 255};
    const std::array<double, 3> charcoal{26, 26, 26};
    const auto mixed = [&](const std::array<double, 3> &to, double r) { return _toHex(_mix(c, to, r)); };
    // On a dark page the neutrals are lightened toward white, surface and raised included. From
    // #000000 the surface becomes #0B0B0B (255 * 0.042 = 10.71), the line #1B1B1B and the raised
    // colour #272727.
    if (dark)
        return style.copyWith(_toHex(c), mixed(white, 0.32), mixed(white, 0.105), mixed(white, 0.084),
                              mixed(white, 0.084), mixed(white, 0.042), mixed(white, 0.152));
    // On a light page faint, line and track darken toward charcoal while the panel lightens;
    // surface and raised stay the preset's. From #FFFFFF the line becomes #EEEEEE (255 - 229 *
    // 0.075 = 237.8) and the track #F5F5F5.
    return style.copyWith(_toHex(c), mixed(charcoal, 0.32), mixed(charcoal, 0.075), mixed(white, 0.45),
                          mixed(charcoal, 0.045));
}

} // namespace storefront
