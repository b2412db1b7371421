/*
 * Holds the two built-in palettes and copies the chosen one into the `AT` colour statics, from
 * which text styles, derived fills and the stock-widget palette are worked out on request. A
 * load-time initialiser installs the dark palette without moving the epoch; later changes go
 * through `apply`, which swaps colours and the dark flag, then bumps the epoch and signals.
 * Styles, fonts and QPalettes are returned by value, so one built earlier keeps its old colours
 * until it is asked for again. Font lists are filtered against the installed families and cached
 * for the life of the process.
 */
#include "desktop/theme/at.h"

#include <QFontDatabase>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
struct MotionState {
    int epoch = 0;
    bool reduceMotion = false;
};
MotionState &state()
{
    static MotionState s;
    return s;
}

// Filled by position, so the order must follow the fields of `ATPalette`; all are QRgb, and two
// swapped values would still compile. Each value is 0xAARRGGBB: 0x1F10B981 is 0x10B981 at 31/255,
// about 12% opacity.
constexpr ATPalette kLight{
    0xFFFBFBFC, 0xFFF7F7F8, 0xFFFFFFFF,
    0x051C1C1E, 0x0A1C1C1E, 0x141C1C1E, 0x1E1C1C1E, 0x2E1C1C1E, 0x3D1C1C1E,
    0xFF1C1C1E, 0xFF2A2B30, 0xFF2F3035, 0xFF3A3B40, 0xFF6B6E76, 0xFF8E9198, 0xFFD6D6DA, 0xFFE4E4E7,
    0xFF0A7451, 0xFF0E9F6E, 0x1F10B981, 0x4710B981, 0xFF0A7451, 0xFFFFFFFF, 0xFFFFFFFF,
    0xFFF1F1F3, 0xFF3A3B40,
    0xFF2A2B30,
    0xFF0A7E55, 0xFF086946, 0xFFE11D48, 0xFFB45309, 0xFF2563EB, 0xFF6D28D9,
    0xFF1C1C1E, 0xFFFFFFFF,
    0xFFE4E4E7, 0x0D1C1C1E,
};

constexpr ATPalette kDark{
    0xFF09090B, 0xFF0F0F11, 0xFF18181B,
    0x08FFFFFF, 0x0DFFFFFF, 0x14FFFFFF, 0x1AFFFFFF, 0x26FFFFFF, 0x33FFFFFF,
    0xFFF4F4F5, 0xFFE4E4E7, 0xFFD4D4D8, 0xFFA1A1AA, 0xFF71717A, 0xFF52525B, 0xFF3F3F46, 0xFF27272A,
    0xFF10B981, 0xFF34D399, 0x1A10B981, 0x3310B981, 0xFF10B981, 0xFFFFFFFF, 0xFF04120C,
    0xFF141317, 0xFF52525B,
    0xFF17181C,
    0xFF34D399, 0xFF10B981, 0xFFFB7185, 0xFFFBBF24, 0xFF60A5FA, 0xFFA78BFA,
    0xFFEDE7D6, 0xFF1A1610,
    0xFF2A2A2E, 0x0DFFFFFF,
};

// The plain QColor(QRgb) constructor drops the alpha and would turn every overlay opaque;
// `fromRgba` keeps it.
QColor argb(QRgb v)
{
    return QColor::fromRgba(v);
}

// Copies colours only: the dark flag, the epoch and the signal are left to `apply`. A colour added
// to `ATPalette` needs a line here too, or its static never changes with the theme.
void install(const ATPalette &p)
{
    AT::bg = argb(p.bg);
    AT::panel = argb(p.panel);
    AT::surface = argb(p.surface);
    AT::whiteA03 = argb(p.whiteA03);
    AT::whiteA05 = argb(p.whiteA05);
    AT::whiteA08 = argb(p.whiteA08);
    AT::whiteA10 = argb(p.whiteA10);
    AT::whiteA15 = argb(p.whiteA15);
    AT::whiteA20 = argb(p.whiteA20);
    AT::zinc100 = argb(p.zinc100);
    AT::zinc200 = argb(p.zinc200);
    AT::zinc300 = argb(p.zinc300);
    AT::zinc400 = argb(p.zinc400);
    AT::zinc500 = argb(p.zinc500);
    AT::zinc600 = argb(p.zinc600);
    AT::zinc700 = argb(p.zinc700);
    AT::zinc800 = argb(p.zinc800);
    AT::accent = argb(p.accent);
    AT::accentLight = argb(p.accentLight);
    AT::accentSoft = argb(p.accentSoft);
    AT::accentBorder = argb(p.accentBorder);
    AT::accentFill = argb(p.accentFill);
    AT::onAccent = QColor(Qt::white); // white in both palettes, whatever a palette says
    AT::onAccentInk = argb(p.onAccentInk);
    AT::sunken = argb(p.sunken);
    AT::onSunken = argb(p.onSunken);
    AT::toast = argb(p.toast);
    AT::emerald = argb(p.emerald);
    AT::emerald500 = argb(p.emerald500);
    AT::rose = argb(p.rose);
    AT::amber = argb(p.amber);
    AT::blue = argb(p.blue);
    AT::violet = argb(p.violet);
    AT::primary = argb(p.primary);
    AT::onPrimary = argb(p.onPrimary);
    AT::hairline = argb(p.hairline);
    AT::selectWash = argb(p.selectWash);
    // The emphasis levels are copies of the greys, not references, so they have to be set again
    // with each palette. zinc300 has no level of its own.
    AT::text = argb(p.zinc100);
    AT::textBody = argb(p.zinc200);
    AT::textMut = argb(p.zinc400);
    AT::textDim = argb(p.zinc500);
    AT::textFaint = argb(p.zinc600);
}

// The statics hold the dark palette before start-up applies the stored mode.
const bool kInstalledAtLoad = (install(kDark), true);

// Replaces the alpha rather than scaling it, so a colour that was already translucent does not get
// fainter in proportion.
QColor withAlpha(QColor c, qreal a)
{
    c.setAlphaF(static_cast<float>(a));
    return c;
}

// Common base of the text styles. QFont takes whole pixels, so 12.5 becomes 13; letter spacing is
// in pixels, not a percentage. `lineHeight` stays 0, the font's own, unless the caller sets it.
TextStyle style(qreal px, int weight, const QColor &color, qreal letterSpacing)
{
    TextStyle s;
    s.font = AT::baseFont();
    s.font.setPixelSize(qRound(px));
    s.font.setWeight(static_cast<QFont::Weight>(weight));
    s.font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    s.color = color;
    s.letterSpacing = letterSpacing;
    return s;
}

QColor orText(const QColor &c)
{
    return c.isValid() ? c : AT::text;
}
} // namespace

const ATPalette &AT::lightPalette()
{
    return kLight;
}

const ATPalette &AT::darkPalette()
{
    return kDark;
}

// Built on first use and owned by the function: callers connect to it but must not delete it.
ThemeNotifier *AT::notifier()
{
    static ThemeNotifier n;
    return &n;
}

void AT::apply(const ATPalette &palette, bool isDarkPalette)
{
    (void)kInstalledAtLoad;
    // Colours, flag and epoch are all in place before the signal, because directly connected slots
    // run inside the emit and read them there.
    install(palette);
    // `card`, `gold`, `readable` and the palette's shadow branch on this flag, not on the colours,
    // so it has to match the palette passed in.
    dark = isDarkPalette;
    ++state().epoch;
    Q_EMIT notifier()->epochChanged(state().epoch);
}

void AT::applyMode(const QString &mode)
{
    // The match is exact and case-sensitive: "Light" or an empty string gives the dark palette.
    const bool light = mode == QLatin1String("light");
    apply(light ? kLight : kDark, !light);
}

int AT::epoch()
{
    return state().epoch;
}

bool AT::reduceMotion()
{
    return state().reduceMotion;
}

void AT::setReduceMotion(bool on)
{
    // Setting the same value again emits nothing, unlike `apply`, which signals on every call.
    if (state().reduceMotion == on)
        return;
    state().reduceMotion = on;
    Q_EMIT notifier()->reduceMotionChanged(on);
}

int AT::d(int ms)
{
    return state().reduceMotion ? 0 : ms;
}

QColor AT::card()
{
    // In dark mode the fill lets the page through: 0x18181B at 0.4 over the 0x09090B page comes
    // out at about 0x0F0F11, the panel colour.
    return dark ? withAlpha(surface, 0.4) : surface;
}

QColor AT::cardHi()
{
    return dark ? withAlpha(surface, 0.6) : surface;
}

QColor AT::gold()
{
    return argb(dark ? 0xFFB8924A : 0xFFA8843A);
}

QColor AT::goldSoft()
{
    return withAlpha(gold(), 0.12);
}

double AT::luminance(const QColor &c)
{
    // The WCAG relative luminance: each sRGB channel is made linear, then weighted, giving 0 for
    // black and 1 for white. Alpha is ignored, so a translucent colour is measured as if opaque.
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

double AT::contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter one goes on top, so argument order does not matter: white and black give 1.05 /
    // 0.05 = 21, two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor AT::readable(const QColor &c)
{
    // Dark mode returns the colour untested; only light mode enforces the 4.5 ratio.
    if (dark || contrast(c, bg) >= 4.5)
        return c;
    float h = 0, s = 0, l = 0, a = 0;
    // A grey has no hue: `getHslF` reports -1, which `fromHslF` accepts back.
    c.getHslF(&h, &s, &l, &a);
    auto at = [&](double lightness) {
        return QColor::fromHslF(h, s, static_cast<float>(lightness), a);
    };
    // Darkens in steps of 0.03 and stops at the first pass, staying as close to the asked colour
    // as the steps allow. From 0.50 it tries 0.50, 0.47 and so on down to 0.14; hue, saturation
    // and alpha stay.
    for (double lightness = l; lightness > 0.12; lightness -= 0.03) {
        const QColor candidate = at(lightness);
        if (contrast(candidate, bg) >= 4.5)
            return candidate;
    }
    // Taken when no step passed, or when the colour started at 0.12 or darker and the loop never
    // ran.
    return at(0.2);
}

QFont AT::baseFont()
{
    QFont f;
    f.setFamilies(sansFamilies());
    return f;
}

QStringList AT::installedFamilies(const QStringList &wanted)
{
    // Read once: the families of the process's start (fonts the program adds later
    // are its own faces, asked for by their own names).
    static const QSet<QString> installed = [] {
        // QFontDatabase needs the QGuiApplication, so the first call for a family list or a text
        // style must come after it is constructed.
        QSet<QString> names;
        for (const QString &family : QFontDatabase::families())
            names.insert(family.section(QStringLiteral(" ["), 0, 0).toCaseFolded()); // "Family [Foundry]"
        return names;
    }();
    // Matching ignores case, but the result keeps the order and spelling of `wanted`.
    QStringList have;
    for (const QString &family : wanted)
        if (installed.contains(family.toCaseFolded()))
            have.append(family);
    return have.isEmpty() ? wanted : have;
}

QStringList AT::emojiFamilies()
{
    return {QStringLiteral("Segoe UI Emoji"), QStringLiteral("Noto Color Emoji"), QStringLiteral("Apple Color Emoji")};
}

QStringList AT::sansFamilies()
{
    // The colour emoji face last: the service's texts carry emoji (🐾, 🎓), which no text face has.
    static const QStringList families =
        installedFamilies(QStringList{QStringLiteral("NotoSansSC"), QStringLiteral("Noto Sans CJK SC"),
                                      QStringLiteral("Microsoft YaHei")} +
                          emojiFamilies());
    return families;
}

QStringList AT::serifFamilies()
{
    static const QStringList families = installedFamilies(
        QStringList{QStringLiteral("NotoSerifSC"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Songti SC"),
                    QStringLiteral("STSong"), QStringLiteral("SimSun"), QStringLiteral("serif")} +
        emojiFamilies());
    return families;
}

QStringList AT::withSansFallback(const QStringList &wanted)
{
    // The mono faces have no Han, and fontconfig's own pick for it need not be the
    // Simplified Chinese face.
    QStringList faces = installedFamilies(wanted);
    // Faces already listed are skipped whatever their case, so the requested ones keep their place
    // in front and no name is added twice.
    for (const QString &sans : sansFamilies())
        if (!faces.contains(sans, Qt::CaseInsensitive))
            faces.append(sans);
    return faces;
}

QStringList AT::monoFamilies()
{
    static const QStringList families =
        withSansFallback({QStringLiteral("JetBrainsMono"), QStringLiteral("JetBrains Mono"), QStringLiteral("Menlo"),
                          QStringLiteral("Consolas"), QStringLiteral("monospace")});
    return families;
}

TextStyle AT::title(const QColor &color, int w)
{
    return style(15, w, orText(color), -0.1);
}

TextStyle AT::heading()
{
    return style(18, 600, text, -0.2);
}

TextStyle AT::body(const QColor &color, int w)
{
    return style(13, w, orText(color), 0);
}

TextStyle AT::caption(const QColor &color, int w)
{
    return style(12, w, orText(color), 0);
}

TextStyle AT::label(const QColor &color)
{
    return style(11, 600, orText(color), 0.3);
}

TextStyle AT::micro(const QColor &color, int w)
{
    return style(10, w, orText(color), 0);
}

TextStyle AT::serifStyle(qreal size, const QColor &color, qreal lineHeight)
{
    TextStyle s = style(size, 600, orText(color), 0.2);
    // Replaces the sans families that `style` set; size, weight and spacing stay. The line height
    // is a multiple: 20 px at 1.15 makes 23 px.
    s.font.setFamilies(serifFamilies());
    s.lineHeight = lineHeight;
    return s;
}

TextStyle AT::monoStyle(const QColor &color, qreal size, int weight)
{
    TextStyle s = style(size, weight, orText(color), -0.3);
    s.font.setFamilies(monoFamilies());
    s.font.setStyleHint(QFont::Monospace);
    // Only a flag for whoever draws the text; the font itself is not changed by it.
    s.tabularFigures = true;
    return s;
}

QPalette AT::palette()
{
    QPalette p;
    // Active and inactive get the same colours, so widgets do not change look when their window
    // loses focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, bg);
        p.setColor(group, QPalette::WindowText, zinc100);
        p.setColor(group, QPalette::Base, surface);
        p.setColor(group, QPalette::AlternateBase, panel);
        p.setColor(group, QPalette::Text, zinc100);
        p.setColor(group, QPalette::PlaceholderText, zinc500);
        p.setColor(group, QPalette::Button, surface);
        p.setColor(group, QPalette::ButtonText, zinc100);
        p.setColor(group, QPalette::BrightText, onPrimary);
        p.setColor(group, QPalette::Highlight, accentFill);
        p.setColor(group, QPalette::HighlightedText, onAccent);
        p.setColor(group, QPalette::ToolTipBase, toast);
        p.setColor(group, QPalette::ToolTipText, QColor(Qt::white));
        p.setColor(group, QPalette::Link, accentLight);
        p.setColor(group, QPalette::LinkVisited, accent);
        p.setColor(group, QPalette::Light, zinc700);
        p.setColor(group, QPalette::Midlight, zinc800);
        p.setColor(group, QPalette::Mid, hairline);
        p.setColor(group, QPalette::Dark, sunken);
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0, dark ? 160 : 60));
    }
    // Roles not set for the disabled group keep what the default QPalette holds.
    p.setColor(QPalette::Disabled, QPalette::Window, bg);
    p.setColor(QPalette::Disabled, QPalette::Base, sunken);
    p.setColor(QPalette::Disabled, QPalette::Button, sunken);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
        p.setColor(QPalette::Disabled, role, zinc600);
    p.setColor(QPalette::Disabled, QPalette::Highlight, zinc700);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, zinc500);
    return p;
}
