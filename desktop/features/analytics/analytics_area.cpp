/*
 * Ties three view names to the functions that build them, so the workbench can open the analytics,
 * cat analytics and leads views by string key.
 */
#include "desktop/features/analytics/analytics_area.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/analytics/analytics_view.h"
#include "desktop/features/analytics/cat_analytics_view.h"
#include "desktop/features/analytics/leads_view.h"

void registerAnalyticsArea()
{
    registerViewBuilder(QStringLiteral("analytics"), analyticsView);
    registerViewBuilder(QStringLiteral("catAnalytics"), catAnalyticsView);
    registerViewBuilder(QStringLiteral("leads"), leadsView);
}
