#include "desktop/features/home/home_area.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/home/home_dashboard.h"

void registerHomeArea()
{
    registerViewBuilder(QStringLiteral("overview"), overviewView);
}
