#pragma once
// The card of one pet in the pet modules' list, grid and rail previews: the single card
// (photo at the side) or the stacked card (photo above).

#include "desktop/features/storefront/pc_node.h"
#include "shared/domain/storefront/pets/pet_price.h"
#include "shared/domain/storefront/pets/pet_record.h"

#include <optional>

namespace pc {

struct PcPetCardParams {
    std::optional<storefront::NormalizedPet> pet;
    QString variant; // "single"; any other draws the stacked card ("rail" and "double" change details)
    ojson::Value module;
    ojson::Value cardRatio = qint64(106);
};

NodeP pcPetCard(const PcPetCardParams &params, const PcScope &scope);
// The price as the pet previews draw it: "¥", the amount and a struck-through list price under a
// lower promotion, in the accent colour, aligned on the baseline; serif letter spacing as given.
NodeP pcPriceGroup(const storefront::PriceDisplay &d, const PcScope &scope,
                   std::optional<qreal> letterSpacing = std::nullopt);

} // namespace pc
