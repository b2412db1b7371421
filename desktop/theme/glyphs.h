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
    caretDown,   // drop-down mark
    caretRight,  // row caret
    check,       // current merchant
    calendar,    // date fields
    arrowRight,  // from → to in the update dialog
    arrowLeft,   // back link
    update,      // the update dialog's header
    sun,         // look switch in dark mode (to light)
    moon,        // look switch in light mode (to dark)
    assistant,   // assistant panel switch
    swapShop,    // "切换猫舍"
    shop,        // merchant row tile
    addCircle,   // "创建猫舍"
    logout,      // "退出登录"
    key,         // password change
    person,      // avatar placeholder
    pets,        // cat thumbnail placeholder
    male,
    female,
    plus,        // add buttons
    sparkle,     // magic note
    remaining,   // statMini
};

namespace Glyphs {
char32_t codePoint(Glyph g);
QString text(Glyph g);
// The icon font at `px` pixels.
QFont font(qreal px);
QString family();
// A centred label drawing the glyph.
QLabel *label(Glyph g, qreal px, const QColor &color, QWidget *parent = nullptr);
} // namespace Glyphs
