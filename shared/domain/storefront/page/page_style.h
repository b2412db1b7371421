#pragma once
// A storefront page's colour style: the preset named by the global configuration's
// "pageStyle" ("paper" or "ink"), with the neutral surfaces re-derived from a custom
// "background". The phone and the preview must agree on every token exactly.

#include "shared/core/json/ordered_value.h"

#include <QColor>
#include <QString>
#include <array>
#include <optional>

namespace storefront {

struct PageStyle {
    QString key, name;
    QString bg, surface, ink, body, muted, faint, line, track, panel, raised, accent, onMedia, chip, inverse, onInverse;
    QString statusBar;

    // Equality covers the key and the colour tokens, not the name or the status bar.
    bool operator==(const PageStyle &o) const;
    bool operator!=(const PageStyle &o) const { return !(*this == o); }
    // The page token map the resolvers read.
    ojson::Map toJson() const;
    PageStyle copyWith(const QString &bg, const QString &faint, const QString &line, const QString &panel,
                       const QString &track, const std::optional<QString> &surface = std::nullopt,
                       const std::optional<QString> &raised = std::nullopt) const;

    static const PageStyle &paperPreset();
    static const PageStyle &inkPreset();
    static const PageStyle &unifyPreset();
};
size_t qHash(const PageStyle &s, size_t seed = 0);

// The page style's tokens as colours for drawing.
struct PcPageTokens {
    QString key;
    QColor bg, surface, ink, body, muted, faint, line, track, panel, raised, accent, onMedia, chip, inverse, onInverse;
    bool operator==(const PcPageTokens &o) const;
    bool operator!=(const PcPageTokens &o) const { return !(*this == o); }
    // Each token parsed by pcParseCssColor; one that does not read takes the paper preset's.
    static PcPageTokens from(const PageStyle &style);
    static const PcPageTokens &paper();
};

ojson::Map _asGlobalConfig(const ojson::Value &value);
QString _pickedStyle(const ojson::Map &config);
QString readPageBackground(const ojson::Value &value);
QString resolvePageStyleKey(const ojson::Value &value);
PageStyle resolvePageStyle(const ojson::Value &value);
QString resolvePageBackgroundColor(const ojson::Value &value);
PageStyle pageStyleTokens(const ojson::Value &key);
ojson::Map applyPageStyle(const ojson::Value &config, const QString &key);
PageStyle deriveTokensFromBackground(const PageStyle &style, const QString &background);

// Integer channels of "#abc", "#aabbcc[aa]" or the start of "rgb(a, b, c"; none otherwise.
std::optional<std::array<int, 3>> parseColorRgb(const ojson::Value &value);
std::optional<double> relativeLuminance(const ojson::Value &value);
std::array<double, 3> _mix(const std::array<double, 3> &rgb, const std::array<double, 3> &target, double ratio);
QString _toHex(const std::array<double, 3> &channels);

} // namespace storefront
