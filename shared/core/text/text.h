#pragma once
// Text helpers that follow the program's rules rather than Qt's defaults.

#include <QRegularExpression>
#include <QString>

namespace text {

// Strips Unicode white space and U+FEFF from both ends (QString::trimmed misses U+FEFF).
QString trim(const QString &s);
bool isSpace(char32_t c);

// Number of Unicode code points.
qsizetype codePoints(const QString &s);
// The first n code points, never cutting a surrogate pair.
QString leftCodePoints(const QString &s, qsizetype n);

// Qt's regular expressions match nothing in a text that holds half of a
// surrogate pair. These give a text they can work on: the halves replaced by
// U+FFFD (same length, so positions still line up) or removed.
QString replaceLoneSurrogates(const QString &s);
QString dropLoneSurrogates(const QString &s);

// A pattern with JavaScript-like meaning: \s is Unicode white space; write [0-9] for digits.
QRegularExpression jsRegex(const QString &pattern, bool caseInsensitive = false);

} // namespace text
