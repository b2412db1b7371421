#pragma once
// The header above a module preview (eyebrow, title row with its action link, description)
// and the one-line facts under a pet's name on the pet cards.

#include "desktop/features/storefront/pc_node.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/pet_record.h"

#include <optional>

namespace pc {

struct PcModuleHeaderParams {
    ojson::Value module; // read only when no header is given
    std::optional<storefront::ModuleHeader> header;
    bool sideRules = false;
    bool wrapTitle = false;
    std::optional<QColor> titleColor; // none: the palette's ink
};

storefront::ModuleHeader pcHeaderOf(const PcModuleHeaderParams &params);
// Shown, and with at least one of title, description, action text and eyebrow.
bool pcHeaderVisible(const storefront::ModuleHeader &h);
NodeP pcModuleHeader(const PcModuleHeaderParams &params, const PcScope &scope);

// Sex, age (unless the pet hides it) and variety, as the module's fields allow.
QStringList pcMetaParts(const storefront::NormalizedPet &pet, const storefront::ModuleFields &fields);
NodeP pcMetaLine(const QStringList &parts, const PcScope &scope, std::optional<storefront::PcPalette> palette = std::nullopt);

} // namespace pc
