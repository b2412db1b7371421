#pragma once
// Theme tokens. `AT` is the one place every view reads its look from: 37 named
// colours swapped as a whole between the light and the dark palette, the text
// styles, a few derived fills, the contrast guard `readable`, the QPalette handed
// to stock widgets, and the motion durations that collapse to zero under
// reduce-motion. Everything is process-wide and read at build time; a palette
// change bumps the epoch (`ThemeNotifier::epochChanged`), on which the root view
// rebuilds the whole tree. UI thread only.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QString>

class ThemeNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void epochChanged(int epoch);
    void reduceMotionChanged(bool on);
};

// One palette; the field names are the `AT` members they feed. The names
// describe the roles in the dark palette; the light one fills the same roles
// (the overlays are near-black there, and the greys are ordered by emphasis).
struct ATPalette {
    QRgb bg, panel, surface;                                              // page, side panels, raised cards
    QRgb whiteA03, whiteA05, whiteA08, whiteA10, whiteA15, whiteA20;      // overlays, opacity rising
    QRgb zinc100, zinc200, zinc300, zinc400, zinc500, zinc600, zinc700, zinc800; // strongest → faintest
    QRgb accent, accentLight, accentSoft, accentBorder, accentFill, onAccent, onAccentInk;
    QRgb sunken, onSunken;                                                // wells and their text
    QRgb toast;                                                           // toast background
    QRgb emerald, emerald500, rose, amber, blue, violet;                  // state colours
    QRgb primary, onPrimary;                                              // primary buttons
    QRgb hairline, selectWash;                                            // dividers, selected rows
};

// A text style: QFont has neither a colour nor a line height.
struct TextStyle {
    QFont font;
    QColor color;
    qreal lineHeight = 0; // multiple of the size; 0 means the font's own
    qreal letterSpacing = 0;
    qreal size() const { return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF(); }
    bool tabularFigures = false;
};

class AT {
public:
    static const ATPalette &lightPalette();
    static const ATPalette &darkPalette();

    // Installs a palette; the epoch moves even when the same palette is applied again.
    static void apply(const ATPalette &palette, bool dark);
    // "light" applies the light palette, anything else the dark one.
    static void applyMode(const QString &mode);
    static bool isDark() { return dark; }
    static int epoch();

    static bool reduceMotion();
    static void setReduceMotion(bool on);

    // Motion durations in milliseconds; zero while reduce-motion is on.
    static int d(int ms);
    static int dInstant() { return d(80); }
    static int dFast() { return d(120); }
    static int dBase() { return d(200); }
    static int dStage() { return d(260); }
    static int dSlow() { return d(360); }

    static ThemeNotifier *notifier();

    // Colour statics, set from the palette in force (dark until start-up applies the mode).
    static inline QColor bg, panel, surface;
    static inline QColor whiteA03, whiteA05, whiteA08, whiteA10, whiteA15, whiteA20;
    static inline QColor zinc100, zinc200, zinc300, zinc400, zinc500, zinc600, zinc700, zinc800;
    static inline QColor accent, accentLight, accentSoft, accentBorder, accentFill, onAccent, onAccentInk;
    static inline QColor sunken, onSunken, toast;
    static inline QColor emerald, emerald500, rose, amber, blue, violet;
    static inline QColor primary, onPrimary, hairline, selectWash;
    // Text emphasis levels.
    static inline QColor text, textBody, textMut, textDim, textFaint;
    static inline bool dark = true;

    // Derived fills.
    static QColor card();
    static QColor cardHi();
    static QColor gold(); // keyboard focus, seals, selected chips in dark mode
    static QColor goldSoft();

    // Contrast guard: a colour that reads on `bg` (at least 4.5:1 in light mode).
    static QColor readable(const QColor &c);
    static double luminance(const QColor &c);
    static double contrast(const QColor &a, const QColor &b);

    // Text styles; an invalid colour means the default of the style.
    static TextStyle title(const QColor &color = QColor(), int w = 600);
    static TextStyle heading();
    static TextStyle body(const QColor &color = QColor(), int w = 400);
    static TextStyle caption(const QColor &color = QColor(), int w = 400);
    static TextStyle label(const QColor &color = QColor());
    static TextStyle micro(const QColor &color = QColor(), int w = 500);
    static TextStyle serifStyle(qreal size, const QColor &color = QColor(), qreal lineHeight = 1.15);
    static TextStyle monoStyle(const QColor &color, qreal size, int weight = 500);

    // The palette for stock widgets, menus and file dialogs, filled from the tokens.
    static QPalette palette();
    static QFont baseFont();

    // The faces' families. Each names the face as each system names it (the Debian
    // package of Noto Sans SC calls it "Noto Sans CJK SC"), cut to those this machine
    // has: for a family it does not know Qt takes fontconfig's nearest face for that
    // name and never tries the next one, and each such miss costs a sort of every font.
    // The colour emoji faces as each system names them; the sans and serif lists end with them.
    static QStringList emojiFamilies();
    static QStringList sansFamilies();
    static QStringList serifFamilies();
    static QStringList monoFamilies(); // then the sans face, for Chinese
    // The installed of `wanted` (a face without Han), then the sans face for Chinese.
    static QStringList withSansFallback(const QStringList &wanted);
    // Of `wanted`, the families installed here, in order; all of `wanted` when none is.
    static QStringList installedFamilies(const QStringList &wanted);
};
