#pragma once
// Glyph roles of the record lists and their loaders, as code points of the
// shipped icon font (Material Icons); painted with CategoryIcons::fontFamily().

#include <QChar>
#include <QString>

namespace list_glyphs {
inline QString of(char32_t cp)
{
    return QString(QChar(char16_t(cp)));
}
inline QString search()
{
    return of(0xE8B6);
} // search
inline QString plus()
{
    return of(0xE145);
} // add
inline QString sort()
{
    return of(0xE164);
} // sort
inline QString check()
{
    return of(0xE5CA);
} // check
inline QString retry()
{
    return of(0xE5D5);
} // refresh
inline QString warning()
{
    return of(0xE002);
} // warning
inline QString image()
{
    return of(0xE3F4);
} // image: picture placeholder
} // namespace list_glyphs
