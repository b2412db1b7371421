/*
 * Connects the cats area to the rest of the desktop at start. It registers builders for two views
 * and one peek panel, then fills the hooks by which the quick-drop and care services open the cat
 * pickers and the new-cat form. Each hook is filled while it is still empty, so one installed
 * earlier stays in force.
 */
#include "desktop/features/cats/cats_area.h"

#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/cat_form_dialog.h"
#include "desktop/features/cats/cat_list_view.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/features/cats/multi_cat_picker.h"
#include "desktop/features/cats/pedigree_view.h"
#include "desktop/features/uploads/quick_drop.h"

void registerCatsArea()
{
    registerViewBuilder(QStringLiteral("cats"), [](QWidget *context, const ViewParams &params) {
        QWidget *view = catsMasterDetail(context, params);
        // Parenting to `context` ties the view's life to that widget.
        view->setParent(context);
        return view;
    });
    registerViewBuilder(QStringLiteral("pedigree"), [](QWidget *context, const ViewParams &params) {
        QWidget *view = pedigreeView(context, params);
        view->setParent(context);
        return view;
    });
    registerPeekBuilder(QStringLiteral("cats"), [](QWidget *context, const QString &id) {
        // Without its own scroll area the panel keeps its tab bar in the column instead of
        // floating it.
        return new CatDetailPanel(id, false, context);
    });
    QuickDropServices &drop = QuickDropServices::instance();
    if (!drop.pickCat)
        drop.pickCat = [](QWidget *context, QString title) { return pickCat(context, std::move(title)); };
    if (!drop.newCatForm)
        drop.newCatForm = [](QWidget *context, PathNamePairs photos) {
            // The queue is read when the form opens, so one set after registration is still used.
            return CatFormDialog::show(context, std::nullopt, std::move(photos), QuickDropServices::instance().queue);
        };
    CareServices &care = CareServices::instance();
    if (!care.pickCat)
        care.pickCat = [](QWidget *context, QString title) { return pickCat(context, std::move(title)); };
    if (!care.pickCats)
        care.pickCats = [](QWidget *context, QString title, QList<QJsonObject> preselected) {
            return pickCatsMulti(context, std::move(title),
                                 MultiCatPickerOptions{.ledgerHints = false, .preselected = std::move(preselected)});
        };
}
