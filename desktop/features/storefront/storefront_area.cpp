#include "desktop/features/storefront/storefront_area.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/storefront/category/category_page.h"
#include "desktop/features/storefront/settings/overview_page.h"
#include "desktop/features/storefront/settings/settings_views.h"
#include "desktop/features/storefront/settings/shops_page.h"
#include "desktop/features/storefront/settings/tools_page.h"
#include "desktop/features/storefront/shop_editor/shop_editor.h"

void registerStorefrontArea()
{
    registerStorefrontSettingsViews();

    // The category page editor.
    registerViewBuilder(QStringLiteral("miniCategory"),
                        [](QWidget *context, const ViewParams &) { return miniCategoryView(context); });

    // The mini-program overview, the decorated pages list and the tools.
    registerViewBuilder(QStringLiteral("miniOverview"),
                        [](QWidget *context, const ViewParams &) { return miniOverviewView(context); });
    registerViewBuilder(QStringLiteral("miniShops"),
                        [](QWidget *context, const ViewParams &) { return miniShopsView(context); });
    registerViewBuilder(QStringLiteral("miniTools"),
                        [](QWidget *context, const ViewParams &) { return miniToolsView(context); });

    // The shop page editor ("miniEditor") and the module forms it shows.
    storefront::registerShopEditorViews();
}
