#pragma once
// What a code point of the bundled icon font draws, read from the font itself: the font names
// each icon by a ligature ("close", "pets"), so the glyph its name shapes to is the icon of that
// meaning. A test holds the code point a view draws against the meaning it should have.

#include <QString>

namespace mewstead::test {

// True when `codePoint` draws the icon the font calls `name` (one of its ligature names).
bool drawsIcon(char32_t codePoint, const QString &name);

} // namespace mewstead::test
