#pragma once
// The module renderer's own rules, apart from any drawing: where each module sits in the page's
// spacing (`placeOf`), the phone frame's fill, the status strip's colours, the line under a
// placeholder card and the store name of the search bar.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/page/decor_space.h"
#include "shared/domain/storefront/page/page_style.h"

#include <QColor>
#include <QString>
#include <optional>

namespace pc {

// The outer space above and below a module in the list, and the map it is drawn from.
struct PcPlacement {
    double above = 0, below = 0;
    ojson::Map module;
};

// A module the page's spacing does not manage keeps its own margins (0, 0, the module); one
// that keeps its gaps in its own frame gets them drawn by the list instead, from a copy whose
// spacing "top" and "bottom" are 0; the module's own map is never changed.
PcPlacement placeOf(const storefront::ModuleLayout &entry);

// The page's background colour, else the designer's `background`, else #F5F5F7.
QColor frameColorOf(const ojson::Value &globalConfig, const std::optional<QColor> &background);

struct PcStatusStripLook {
    QColor fill, pill;
};
PcStatusStripLook statusStripOf(const storefront::PcPageTokens &tokens, const QString &topbarMode);

// "本地数据" or "远程数据" when the settings hold "loadMode", else none.
std::optional<QString> composeSummary(const ojson::Value &module);

// The store name as text, "店铺名称" when empty.
QString storeNameOf(const ojson::Value &name);

} // namespace pc
