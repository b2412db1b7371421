/*
 * Binds view names to the functions that build the content area's views, and installs the function
 * that opens the poster dialog. It has to run before one of these names is looked up or the poster
 * hook is used.
 */
#include "desktop/features/content/content_area.h"

#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/content/article/article_workbench.h"
#include "desktop/features/content/note/note_workbench.h"
#include "desktop/features/content/planning/asset_library.h"
#include "desktop/features/content/planning/calendar_board.h"
#include "desktop/features/content/poster/poster_dialog.h"
#include "desktop/features/content/publish/publish_desk.h"
#include "desktop/features/content/creation/creation_workspace.h"
#include "desktop/features/content/creation/persona_view.h"
#include "desktop/features/content/make/make_desk.h"
#include "desktop/features/content/shoot/shoot_board.h"
#include "desktop/features/content/today/today_view.h"
#include "desktop/features/content/today/library_view.h"
#include "desktop/features/content/works/work_detail.h"
#include "desktop/features/content/works/works_list.h"

void registerContentArea()
{
    // The builders are passed without being called, so registering creates no view.
    registerViewBuilder(QStringLiteral("creation"), creationView);
    registerViewBuilder(QStringLiteral("creationPersona"), creationPersonaView);
    registerViewBuilder(QStringLiteral("creationShoot"), creationShootView);
    registerViewBuilder(QStringLiteral("creationReview"), creationReviewView);
    // "articleNote" and "creationNote" are easy to mix up: the first opens the article view, the
    // second the note view.
    registerViewBuilder(QStringLiteral("articleNote"), creationArticleView);
    registerViewBuilder(QStringLiteral("creationNote"), creationNoteView);
    registerViewBuilder(QStringLiteral("creationCalendar"), creationCalendarView);
    registerViewBuilder(QStringLiteral("creationAssets"), creationAssetsView);
    // The name and the builder differ here: "creationProjects" leads to the works list.
    registerViewBuilder(QStringLiteral("creationProjects"), worksView);
    registerViewBuilder(QStringLiteral("workDetail"), workDetailView);
    registerViewBuilder(QStringLiteral("publishChannels"), publishDeskView);
    // Assigns through the hook's accessor, so callers can open the dialog by way of the hook
    // without including its header. A later assignment would replace this one.
    PosterDialogHook::opener() = openPosterDialog;

    // The make desk.
    registerViewBuilder(QStringLiteral("creationMake"), makeView);
    // Today's slot of the posting queue.
    registerViewBuilder(QStringLiteral("creationToday"), todayView);
    // The re-posting views.
    registerViewBuilder(QStringLiteral("creationLibrary"), libraryView);
}
