#include "desktop/features/storefront/settings/settings_views.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/storefront/settings/brand_page.h"
#include "desktop/features/storefront/settings/detail_page.h"

void registerStorefrontSettingsViews()
{
    registerViewBuilder(QStringLiteral("miniBrand"),
                        [](QWidget *context, const ViewParams &) { return miniBrandView(context); });
    registerViewBuilder(QStringLiteral("miniDetail"),
                        [](QWidget *context, const ViewParams &) { return miniDetailView(context); });
}
