#pragma once
// The twelve pet modules of a storefront page, their two looks ("legacy" and "v2"), the v2
// shell a new pet module starts with, its per-module presets, default items and rows, and
// the upgrade the module editor applies when the merchant picks a look. Every function
// returns fresh copies; none of the tables can be changed through what it returns.

#include "shared/core/json/ordered_value.h"

#include <QString>

namespace storefront {

// True when the key, trimmed, is one of the pet module keys ("compose-cats" ...).
bool isPetModule(const QString &key);
// The type code the page templates give a pet module key; 0 for other keys.
int petModuleTypeCode(const QString &key);
// "legacy" exactly when the settings' "skin" is the text "legacy", else "v2".
QString getModuleSkin(const ojson::Value &moduleOrObject);
bool isV2(const ojson::Value &moduleOrObject);

ojson::Map petModuleShellDefaults();
ojson::Map petModuleDefaults(const QString &key);
ojson::Map petModuleDefaultItem(const QString &key);
ojson::List petModuleList(const QString &key);

// Fills the v2 shell into `object` in place for the chosen skin and returns the same map.
ojson::Map upgradeModuleToV2(ojson::Map object, const QString &key, const QString &skin);

} // namespace storefront
