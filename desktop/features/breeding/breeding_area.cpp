#include "desktop/features/breeding/breeding_area.h"

#include "desktop/app/dossier_hooks.h"
#include "desktop/features/breeding/plane_form_dialog.h"

void registerBreedingArea()
{
    DossierHooks &dossier = DossierHooks::instance();
    if (!dossier.planForm)
        dossier.planForm = [](QWidget *context, std::optional<QJsonObject> plan) {
            return PlaneFormDialog::show(context, std::move(plan));
        };
}
