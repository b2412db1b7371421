/*
 * Ties three view ids to the functions that build their widgets; the ids resolve to these builders
 * only once `registerHomeArea` has run.
 */
#include "desktop/features/home/home_area.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/home/calendar_view.h"
#include "desktop/features/home/home_dashboard.h"
#include "desktop/features/home/reminder_view.h"

void registerHomeArea()
{
    registerViewBuilder(QStringLiteral("overview"), overviewView);
    registerViewBuilder(QStringLiteral("reminder"), reminderView);
    registerViewBuilder(QStringLiteral("calendar"), calendarView);
}
