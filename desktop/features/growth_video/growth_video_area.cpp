/*
 * Ties two view names to the functions that build them, in the workbench's view registry, for
 * opening by name.
 */
#include "desktop/features/growth_video/growth_video_area.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/editor/growth_editor_desk.h"

void registerGrowthVideoArea()
{
    registerViewBuilder(QStringLiteral("growthVideo"), growthVideoView);
    registerViewBuilder(QStringLiteral("growthEditor"), growthEditorView);
}
