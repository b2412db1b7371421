#pragma once
// The card of one pet in the pet modules' list, grid and rail previews: the single card
// (photo at the side) or the stacked card (photo above).

#include "desktop/features/storefront/pc_node.h"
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

} // namespace pc
