#pragma once
// Small building blocks shared by the sign-in screens (login screen, QR pane,
// recovery and network diagnosis dialogs): plain-text labels at a pixel size,
// glyphs of the icon font, and the glyph roles these screens use beyond the
// kit's own table.

#include "desktop/kit/base/kit_paint.h"

#include <QColor>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace loginkit {

// Code points in the shipped icon font (Material Icons).
inline constexpr char32_t kPhone = 0xE32C;     // smartphone: the phone field
inline constexpr char32_t kSms = 0xE625;       // sms: the code field
inline constexpr char32_t kLock = 0xE897;      // lock: the password field
inline constexpr char32_t kNotRun = 0xE88F;    // info_outline: a step without an outcome
inline constexpr char32_t kStale = 0xE889;     // history: a QR code that can no longer be used
inline constexpr char32_t kScanned = 0xF206;   // qr_code_scanner: the phone has scanned the code
inline constexpr char32_t kPets = 0xE91D;      // pets: the brand mark

QString glyph(char32_t codePoint);

// Plain-text labels and their colour: the kit's own.
using kit::setColor;
using kit::text;
// A centred glyph in a square of `px`.
QLabel *glyphLabel(char32_t codePoint, qreal px, const QColor &color, QWidget *parent = nullptr);
// A wrapping label whose lines are `lineHeight` times the size apart.
QLabel *paragraph(const QString &text, qreal px, const QColor &color, qreal lineHeight, Qt::Alignment align);

// The rich text `paragraph` shows for `text`: every line escaped, `lineHeight` apart.
QString paragraphHtml(const QString &text, qreal lineHeight, Qt::Alignment align);

// Obscures a password field's input with "•".
void obscureWithBullets(QLineEdit *edit);

} // namespace loginkit
