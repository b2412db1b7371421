/*
 * Maps a module's type number to a new state object owned by the caller, null for other types.
 */
#include "desktop/features/storefront/renderer/pc_preview_state.h"

#include "desktop/features/storefront/renderer/pc_notice.h"

namespace pc {

std::unique_ptr<PcPreviewState> pcPreviewStateFor(int type)
{
    switch (type) {
    case 26: return std::make_unique<PcNoticeState>();
    default:
        return nullptr;
    }
}

} // namespace pc
