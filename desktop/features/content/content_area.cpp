#include "desktop/features/content/content_area.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/content/article/article_workbench.h"
#include "desktop/features/content/note/note_workbench.h"
#include "desktop/features/content/shoot/shoot_board.h"

void registerContentArea()
{
    registerViewBuilder(QStringLiteral("creationShoot"), creationShootView);
    registerViewBuilder(QStringLiteral("articleNote"), creationArticleView);
    registerViewBuilder(QStringLiteral("creationNote"), creationNoteView);
}
