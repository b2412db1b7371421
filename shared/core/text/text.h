#pragma once
// Text helpers that follow the program's rules rather than Qt's defaults.

#include <QRegularExpression>
#include <QString>

namespace text {

// Strips JavaScript's white space (which holds U+FEFF but not U+0085) from both ends, as
// String.prototype.trim does; QString::trimmed misses U+FEFF and takes U+0085.
QString trim(const QString &s);
// True for what JavaScript's \s matches.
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

// A pattern with JavaScript's meaning: \s and \S take isSpace's set, \d is [0-9], \w and \b are
// ASCII-only; case-insensitive matching folds all of Unicode.
QRegularExpression jsRegex(const QString &pattern, bool caseInsensitive = false);

} // namespace text
