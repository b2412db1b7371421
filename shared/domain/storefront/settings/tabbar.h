#pragma once
// The storefront's bottom tab bar: the stored forms of a tab and of the bar's
// colours, the defaults a new bar starts from, and the checks a bar must pass
// before it is saved. Tabs and colour maps are order-keeping values: whole
// lists are compared by their written text, so keys keep the order they came in.

#include "shared/core/json/ordered_value.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace storefront {

// An icon value as a list of {"url"} maps: a list keeps its maps whose trimmed
// "url" is not empty (copies); a text beginning with "http" is one entry; anything
// else is no icon.
ojson::List iconList(const ojson::Value &v);
// The trimmed "url" of the first entry of `iconList`, or "".
QString iconUrl(const ojson::Value &v);
// A stored colour value: {"rgba": {r, g, b, a}} (components cut to integers and
// clamped, a clamped to 0..1), {"hex": css text}, or css text; `fallback` otherwise.
QColor navColor(const ojson::Value &v, const QColor &fallback);
// The value to store for a picked colour: the old map's own keys kept (the picker's
// "rgba", "hsl", "hsv", "hex8", "oldHue", "source" and "a" dropped), "hex" the
// upper-case "#RRGGBB" in its place, "rgba" appended with a = 1.
ojson::Map colorObj(const ojson::Value &old, const QColor &color);
// Upper-case "#RRGGBB".
QString navHexOf(const QColor &color);

// The four tabs a new bar starts with; their icons lie under
// "/mewstead-mini/icons/tabbars/" of the content host `cdnOrigin` ("https://host").
ojson::List defaultTabbarItems(const QString &cdnOrigin);
// The colour map of a new bar and of a bar the service gives none for.
ojson::Map defaultTabbarColor();
// The first problem of a bar that keeps it from being saved, or none.
std::optional<QString> tabbarProblem(const ojson::List &tabs);
// The map entries of a stored tab list, each a deep copy whose two icons are read by `iconList`.
ojson::List normalisedTabs(const ojson::Value &raw);
// The map entries of a list as the comparison text of the bar ("[]" for no list).
QByteArray tabsKey(const ojson::Value &raw);

// The decorated page a tab leads to: the "id" of its "/pages/introduction/custom?id=…" path, or "".
QString tabPageId(const ojson::Map &tab);
// A bar whose decorated page `pageId` is deleted: the tabs that lead to it taken off (their
// trimmed names in `taken`), the others deep copies as they stand. When that would leave no tab,
// those tabs lead to the home page instead (`toHome`; "type" dropped, as a picked page drops it).
struct TabsWithoutPage {
    ojson::List tabs;
    QStringList taken;
    bool toHome = false;
};
TabsWithoutPage tabsWithoutPage(const ojson::Value &raw, const QString &pageId);

} // namespace storefront
