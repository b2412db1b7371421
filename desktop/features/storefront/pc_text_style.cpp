/*
 * Fills a TextStyle from the caller's values, with separate defaults for the sans and serif faces.
 * Only the serif style names font families.
 */
#include "desktop/features/storefront/pc_text_style.h"

#include <QFont>

namespace pc {

TextStyle pcSansStyle(const QColor &color, qreal size, std::optional<qreal> height, std::optional<qreal> letterSpacing,
                      std::optional<int> weight)
{
    TextStyle s;
    s.color = color;
    s.size = size;
    // The height is a factor of the size, not a length: size 12 at 1.5 makes a line of 18.
    s.height = height.value_or(1.5);
    s.letterSpacing = letterSpacing.value_or(0);
    s.weight = weight.value_or(400);
    return s;
}

TextStyle pcSerifStyle(const QColor &color, qreal size, std::optional<qreal> height, std::optional<qreal> letterSpacing,
                       std::optional<int> weight)
{
    // The static initializer runs once, on the first call, so the program-wide substitution is
    // registered before any serif style is handed out.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("NotoSerifSC"), QStringLiteral("Noto Serif CJK SC"));
        return true;
    }();
    Q_UNUSED(substituted);
    TextStyle s;
    s.color = color;
    s.size = size;
    s.height = height.value_or(1.4);
    s.letterSpacing = letterSpacing.value_or(0.5);
    s.weight = weight.value_or(600);
    s.families = {QStringLiteral("NotoSerifSC"), QStringLiteral("Songti SC"), QStringLiteral("STSong"),
                  QStringLiteral("SimSun"), QStringLiteral("serif")};
    return s;
}

} // namespace pc
