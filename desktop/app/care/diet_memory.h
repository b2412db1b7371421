#pragma once
// What the food section remembers between records: the food kind chosen last
// and the custom foods used recently (newest first, at most 8).

#include "shared/domain/food/food_record_extra.h"

#include <QStringList>
#include <optional>

class DietMemory {
public:
    static std::optional<FoodKind> lastKind();
    static void setLastKind(std::optional<FoodKind> kind);
    static QStringList recentCustom();
    // Moves `names` to the front, newest first, keeping at most 8.
    static void bumpCustom(const QStringList &names);
};
