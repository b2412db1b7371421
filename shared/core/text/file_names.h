#pragma once
// The one rule for names that come from service data (cat names, item names, a
// download's last path segment) and become file or folder names on disk: a path
// built from them never leaves its folder and opens on Windows as on Linux.
//
// Separators, reserved characters ( \ / : * ? " < > | ) and control characters
// become "_", the ends are trimmed, trailing dots and spaces dropped (so "." and
// ".." leave nothing), a reserved device name (CON, NUL, COM1…) gets "_" after
// its base, and the length is capped in UTF-16 units and in UTF-8 bytes without
// splitting a code point. What is left empty becomes the fallback.

#include <QString>

namespace filenames {

inline constexpr int kMaxLength = 120;
// Linux and macOS allow 255 bytes a name: a name leaves room for a download's ".part"
// and for the "_2" … that makes a name unique.
inline constexpr int kMaxBytes = 255 - 5 - 10;

// Replacement, trim and trailing dots and spaces only; may be empty.
QString cleaned(const QString &name);
// A folder name: the whole rule, no extension kept apart.
QString safeFolderName(const QString &name, const QString &fallback);
// A file name: the whole rule; the file's own extension (after its last dot) is
// kept whole when the cap shortens the name, and the base becomes the fallback
// when nothing of it is left.
QString safeFileName(const QString &name, const QString &fallback);
// Where a download named `name` goes: that name made a safe file name (`fallback`
// when nothing is left) inside HOME's "Downloads" ("./Downloads" without a HOME),
// the folder created when missing. Empty when the folder cannot be made or the
// path would leave it.
QString downloadsTarget(const QString &name, const QString &fallback);

} // namespace filenames
