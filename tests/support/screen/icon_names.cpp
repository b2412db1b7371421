/*
 * Reaches a glyph of the icon font by two routes, the character map for a code point and text
 * layout for a name, and compares the indexes.
 */
#include "tests/support/screen/icon_names.h"

#include "shared/domain/category/category_icons.h"

#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace mewstead::test {

namespace {

const QRawFont &iconFont()
{
    static const QRawFont font = [] {
        QFile file(CategoryIcons::fontResource());
        file.open(QIODevice::ReadOnly);
        return QRawFont(file.readAll(), 24);
    }();
    return font;
}

// The glyphs `text` shapes to in the icon font, ligatures applied.
QList<quint32> shaped(const QString &text)
{
    // Found by family name, so the font must already be registered with the application; a
    // fallback font's indexes would mean nothing here.
    QFont font(CategoryIcons::fontFamily());
    font.setPixelSize(24);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> out;
    for (const QGlyphRun &run : layout.glyphRuns())
        out += run.glyphIndexes();
    return out;
}

} // namespace

bool drawsIcon(char32_t codePoint, const QString &name)
{
    const QList<quint32> byCode = iconFont().glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    const QList<quint32> byName = shaped(name);
    // Index 0 is the missing glyph. A name without a ligature shapes to several glyphs, so it
    // can't equal the single one.
    return byCode.size() == 1 && byCode.front() != 0 && byName == byCode;
}

} // namespace mewstead::test
