#include "desktop/features/storefront/storefront_area.h"

#include "desktop/features/storefront/settings/settings_views.h"

void registerStorefrontArea()
{
    registerStorefrontSettingsViews();
}
