#pragma once
// Glyph roles of the record lists and their loaders, as code points of the
// shipped icon font (Material Icons); painted with CategoryIcons::fontFamily().
// A role is called for its text: `list_glyphs::search()`.

#include <QChar>
#include <QString>

namespace list_glyphs {
inline QString of(char32_t cp)
{
    return QString(QChar(char16_t(cp)));
}

struct Role {
    char32_t codePoint;
    QString operator()() const { return of(codePoint); }
};

inline constexpr Role search{0xE8B6};  // search
inline constexpr Role plus{0xE145};    // add
inline constexpr Role sort{0xE164};    // sort
inline constexpr Role check{0xE5CA};   // check
inline constexpr Role retry{0xE5D5};   // refresh
inline constexpr Role warning{0xE002}; // warning
inline constexpr Role image{0xE3F4};   // image: picture placeholder
} // namespace list_glyphs
