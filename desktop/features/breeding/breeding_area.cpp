/*
 * Fills the view and peek registries and a dossier hook with the breeding screens, storing builder
 * functions without making any widget. Each name given here is the key by which its builder is
 * registered.
 */
#include "desktop/features/breeding/breeding_area.h"

#include "desktop/app/hooks/dossier_hooks.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/breeding/estrus_view.h"
#include "desktop/features/breeding/plan_detail.h"
#include "desktop/features/breeding/plane_form_dialog.h"
#include "desktop/features/breeding/plans_view.h"
#include "desktop/features/breeding/pregnancy_view.h"
#include "desktop/features/breeding/stud_service_view.h"
#include "desktop/features/breeding/wish_list_view.h"

void registerBreedingArea()
{
    registerViewBuilder(QStringLiteral("pregnancy"), pregnancyView);
    registerViewBuilder(QStringLiteral("breedingPlans"), breedingPlansView);
    registerViewBuilder(QStringLiteral("estrus"), estrusView);
    registerViewBuilder(QStringLiteral("studService"), studServiceView);
    // An alias: both names lead to the same builder.
    registerViewBuilder(QStringLiteral("stud"), studServiceView);
    registerViewBuilder(QStringLiteral("wishList"), wishListView);
    registerViewBuilder(QStringLiteral("breedingPlanDetail"), breedingPlanDetailView);
    // The peek registration is separate from the view one, so "breedingPlans" is the list as a
    // view and a single plan's panel as a peek.
    registerPeekBuilder(QStringLiteral("breedingPlans"), breedingPlanDetailPanel);
    DossierHooks &dossier = DossierHooks::instance();
    // A form already set in the hook is kept.
    if (!dossier.planForm)
        dossier.planForm = [](QWidget *context, std::optional<QJsonObject> plan) {
            return PlaneFormDialog::show(context, std::move(plan));
        };
}
