#pragma once
// Icons of the bookkeeping categories. A category stores its icon as the
// code of a Material Icons glyph in text ("0xe91d", "e91d" or "59677");
// `resolve` turns that back into the glyph to draw from the shipped icon font.

#include <QList>
#include <QString>
#include <optional>

struct CategoryIconOption {
    QString label;
    qint64 codePoint = 0;
    QString group;
};

// One glyph to draw: the font family and the code point in that font. `name`
// is the glyph's name for codes of the table, empty for any other code.
struct CategoryGlyph {
    QString name;
    QString fontFamily;
    char32_t codePoint = 0;

    QString text() const;
    bool operator==(const CategoryGlyph &) const = default;
};

class CategoryIcons {
public:
    CategoryIcons() = delete;

    // The 88 choices of the palette, group by group; a fresh list on every call.
    static QList<CategoryIconOption> getAllIcons();
    static std::optional<qint64> parseCode(const std::optional<QString> &code);
    static CategoryGlyph resolve(const std::optional<QString> &code);

    // The glyph for a missing or invalid code.
    static CategoryGlyph fallback();
    // Every stored code the table knows (palette codes and older ones), in table order.
    static QList<char32_t> tableCodes();
    // The family under which the shipped icon font is registered; registers it
    // on first use once a GUI application exists.
    static QString fontFamily();
    static QString fontResource();
};
