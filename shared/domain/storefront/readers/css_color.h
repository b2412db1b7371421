#pragma once
// Colours of the storefront preview: CSS colour texts turned into colours, and the six
// colours a module is drawn with.

#include <QColor>
#include <QString>
#include <optional>

namespace storefront {

struct ModuleColors;
struct PageStyle;

// "#rgb", "#rrggbb", "#rrggbbaa" (alpha last), "rgb(r, g, b)" and "rgba(r, g, b, a)" with
// the closing bracket last; none for anything else (named colours, hsl, percentages).
std::optional<QColor> pcParseCssColor(const QString &text);

struct PcPalette {
    QColor ink, muted, accent, surface, line, onMedia;
    bool operator==(const PcPalette &o) const;
    bool operator!=(const PcPalette &o) const { return !(*this == o); }
    // Each text parsed; one that does not read takes the fallback colour of its field.
    static PcPalette from(const ModuleColors &colors);
    // The paper style's colours.
    static PcPalette fallback();
};
size_t qHash(const PcPalette &p, size_t seed = 0);

// The palette of a page without module settings.
PcPalette pcPagePalette(const PageStyle &style);

} // namespace storefront
