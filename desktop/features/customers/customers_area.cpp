/*
 * Ties the names of the customer area's views to the functions that build them.
 * registerCustomersArea() only fills the registries and creates no widget itself; a builder passed
 * here runs when its view is asked for.
 */
#include "desktop/features/customers/customers_area.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/customers/customer_detail.h"
#include "desktop/features/customers/customer_list_view.h"
#include "desktop/features/customers/feedback_view.h"
#include "desktop/features/customers/invite_view.h"
#include "desktop/features/customers/knife_view.h"
#include "desktop/features/customers/member_levels_view.h"
#include "desktop/features/customers/points_view.h"
#include "desktop/features/customers/rating_view.h"
#include "desktop/features/customers/staff_view.h"

void registerCustomersArea()
{
    registerViewBuilder(QStringLiteral("userList"), userMasterDetail);
    registerViewBuilder(QStringLiteral("userDetail"), userDetailView);
    registerViewBuilder(QStringLiteral("memberLevels"), memberLevelsView);
    registerViewBuilder(QStringLiteral("points"), pointsView);
    registerViewBuilder(QStringLiteral("staff"), staffView);
    registerViewBuilder(QStringLiteral("feedback"), feedbackView);
    registerViewBuilder(QStringLiteral("rating"), ratingView);
    registerViewBuilder(QStringLiteral("memberInvite"), inviteView);
    registerViewBuilder(QStringLiteral("knife"), knifeView);
    // The peek goes through its own registration call under "userList", the same key as the full
    // list and not "userDetail", so renaming that key means changing both lines.
    registerPeekBuilder(QStringLiteral("userList"), userPeekPanel);
}
