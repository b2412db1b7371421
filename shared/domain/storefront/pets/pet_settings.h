#pragma once
// The pet modules' own settings: where the pets come from, the card shape, list layout,
// the statistics strip's placement, the footprint map's colours, a card's button caption,
// the price slot, and which state box a module shows while it has no data.

#include "shared/core/json/ordered_value.h"

#include <QString>

namespace storefront {

// 1 (the module's own list) only when "loadMode" reads 1; 2 (loaded on the phone) otherwise.
int resolveLoadMode(const ojson::Value &moduleOrObject);
bool isRemoteLoadMode(const ojson::Value &moduleOrObject);
ojson::Value _readLoadModeRaw(const ojson::Value &v);
// The card's height as a percentage of its width, 50 to 200; 106 when it does not read.
ojson::Value resolveCardRatioPercent(const ojson::Value &ratio);
ojson::Value _clampRatio(double v);
// Width over height.
double cardAspectRatio(const ojson::Value &ratio);
QString resolveListLayout(const ojson::Value &moduleOrObject, const QString &key);
QString resolveStatisVariant(const ojson::Value &moduleOrObject);
bool isStatisInline(const ojson::Value &moduleOrObject);
ojson::Map resolveFootprintPalette(const ojson::Value &theme);
QString resolveFootprintColor(const ojson::Value &value, const QString &slot, const ojson::Value &theme);
QString resolveCardActionText(const ojson::Value &moduleOrObject, const QString &key);
QString resolvePriceSlot(const ojson::Value &moduleOrObject);
// "loading", "empty", "error", "single" or "ready".
QString resolveModuleState(bool failed, qsizetype itemCount, const QString &loadState);

} // namespace storefront
