#include "desktop/features/customers/customers_area.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/customers/customer_detail.h"
#include "desktop/features/customers/customer_list_view.h"
#include "desktop/features/customers/member_levels_view.h"
#include "desktop/features/customers/points_view.h"
#include "desktop/features/customers/staff_view.h"

void registerCustomersArea()
{
    registerViewBuilder(QStringLiteral("userList"), userMasterDetail);
    registerViewBuilder(QStringLiteral("userDetail"), userDetailView);
    registerViewBuilder(QStringLiteral("memberLevels"), memberLevelsView);
    registerViewBuilder(QStringLiteral("points"), pointsView);
    registerViewBuilder(QStringLiteral("staff"), staffView);
    registerPeekBuilder(QStringLiteral("userList"), userPeekPanel);
}
