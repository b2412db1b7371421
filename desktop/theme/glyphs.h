#pragma once
// Glyph roles of the kit and where each is found in the shipped icon font
// (Material Icons, shared/assets/fonts). Views name a glyph by its role; the
// code point lives only here, so a different icon font changes one table.

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;

enum class Glyph {
    checkCircle, // success toasts
    warning,     // error toasts and error lines
    close,       // dialog and sheet close marks, the date field's clear mark
    caretDown,   // drop-down mark, a folded group's mark
    caretUp,     // an open group's mark (folds it)
    caretRight,  // row caret
    check,       // current merchant
    calendar,    // date fields
    arrowRight,  // from → to in the update dialog
    arrowLeft,   // back link
    update,      // the update dialog's header, the palette's update check
    sun,         // look switch in dark mode (to light)
    moon,        // look switch in light mode (to dark)
    assistant,   // assistant panel switch, asking the assistant from the palette
    swapShop,    // "切换猫舍"
    shop,        // merchant row tile
    addCircle,   // "创建猫舍"
    logout,      // "退出登录"
    quit,        // "退出栖爪工坊" (the program ends)
    key,         // password change
    person,      // avatar placeholder, a customer in the palette
    pets,        // cat thumbnail placeholder, a cat in the palette
    male,
    female,
    plus,      // add buttons
    sparkle,   // magic note
    preview,   // the peek drawer's title mark
    openInNew, // "在舞台打开"
    lock,      // the stage's locked banner, a locked choice
    trash,     // a row or button that deletes
    info,      // a note's information mark, a step not run
    scale,     // a weighing
    pairing,   // a pairing of a sire and a dam (a stud-service deal)
    remaining, // statMini; keep last, the font test walks the roles up to it
};

namespace Glyphs {
char32_t codePoint(Glyph g);
QString text(Glyph g);
// A code point of the icon font as text, for glyphs the table does not name.
QString text(char32_t codePoint);
// The icon font at `px` pixels.
QFont font(qreal px);
QString family();
// A centred label drawing the glyph.
QLabel *label(Glyph g, qreal px, const QColor &color, QWidget *parent = nullptr);
// The same for a glyph given as text (a category's or a caller's own icon).
QLabel *label(const QString &glyph, qreal px, const QColor &color, QWidget *parent = nullptr);
} // namespace Glyphs

// A glyph handed to a kit piece: one of the roles above (converts by itself, so
// every `Glyph` argument stays as it is) or a code point of the icon font the
// table does not name, e.g. `GlyphMark(char32_t(0xE02C))` (movie).
class GlyphMark {
public:
    GlyphMark(Glyph role) : m_codePoint(Glyphs::codePoint(role)) {}
    explicit GlyphMark(char32_t codePoint) : m_codePoint(codePoint) {}
    char32_t codePoint() const { return m_codePoint; }
    QString text() const { return Glyphs::text(m_codePoint); }
    friend bool operator==(GlyphMark, GlyphMark) = default;

private:
    char32_t m_codePoint;
};
