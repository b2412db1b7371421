/*
 * Joins the features to the workbench: it runs each area's registration and fills shared hooks
 * with functions from other features, so that those features need not include one another. Hooks
 * set directly here are filled only when empty, which lets one installed earlier stand and makes a
 * second pass leave them alone.
 */
#include "desktop/shell/register_areas.h"

#include "desktop/app/hooks/breeding_hooks.h"
#include "desktop/features/analytics/analytics_area.h"
#include "desktop/features/assistant/assistant_area.h"
#include "desktop/features/breeding/breeding_area.h"
#include "desktop/features/care/care_area.h"
#include "desktop/features/cats/cat_form_dialog.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/features/cats/cats_area.h"
#include "desktop/features/cats/multi_cat_picker.h"
#include "desktop/features/companion/companion_area.h"
#include "desktop/features/companion/rilo_duty.h"
#include "desktop/features/content/content_area.h"
#include "desktop/features/customers/customers_area.h"
#include "desktop/features/finance/finance_area.h"
#include "desktop/features/growth_video/growth_video_area.h"
#include "desktop/features/home/home_area.h"
#include "desktop/features/media_wall/media_export_dock.h"
#include "desktop/features/media_wall/media_wall_area.h"
#include "desktop/features/retouch/retouch_area.h"
#include "desktop/features/settings/merchant_onboarding_dialog.h"
#include "desktop/features/settings/settings_area.h"
#include "desktop/features/shop/shop_area.h"
#include "desktop/features/storefront/storefront_area.h"
#include "desktop/features/treatment/treatment_area.h"
#include "desktop/shell/update_dialog.h"
#include "desktop/shell/workbench_slots.h"
#include "shared/core/async/async.h"

namespace {

// The breeding area picks its parents with the cats area's pickers.
void lendCatPickersToBreeding()
{
    // The services object is a shared instance; each hook is checked on its own, so a caller may
    // replace one picker and still get the others from here.
    BreedingServices &breeding = BreedingServices::instance();
    if (!breeding.pickCat)
        breeding.pickCat = [](QWidget *context, QString title, int sex, std::optional<BreedingPairing> pairing) {
            // The two features have their own pairing types, so the fields are copied across; no
            // pairing stays no pairing.
            std::optional<CatPairing> p;
            if (pairing)
                p = CatPairing{pairing->partnerId, pairing->partnerName, pairing->partnerIsDam, pairing->coiTable};
            return pickCat(context, std::move(title), std::move(p), sex, true);
        };
    if (!breeding.registerKitten)
        breeding.registerKitten = [](QWidget *context, QJsonObject kitten) {
            return CatFormDialog::showNew(context, std::move(kitten));
        };
    if (!breeding.pickCats)
        breeding.pickCats = [](QWidget *context, QString title, int sex, QList<QJsonObject> preselected) {
            return pickCatsMulti(context, std::move(title),
                                 MultiCatPickerOptions{.ledgerHints = false, .preselected = std::move(preselected),
                                                       .sex = sex, .breeders = true});
        };
}

} // namespace

// Where an area's registration is followed by a hook for it, the order matters: a hook the
// registration sets itself is kept, and the one here is only the fallback.
void registerAllAreas()
{
    registerCatsArea();
    registerRetouchArea();
    registerTreatmentArea();
    registerCareArea();
    registerHomeArea();
    registerBreedingArea();
    lendCatPickersToBreeding();
    registerMediaWallArea();
    registerGrowthVideoArea();
    registerShopArea();
    registerAssistantArea();
    registerCustomersArea();
    registerFinanceArea();
    registerAnalyticsArea();
    registerContentArea();
    WorkbenchSlots &slots = workbenchSlots();
    if (!slots.agentPanel)
        slots.agentPanel = &makeAgentPanel;
    registerCompanionArea();
    if (!slots.companion)
        slots.companion = &makeCompanion;
    // updateDialog() returns a reference to the stored function, so the assignment through the
    // call installs it.
    if (!duty::updateDialog())
        duty::updateDialog() = [](QWidget *context, const UpdateInfo &info) {
            // Detached, so whoever calls the hook does not wait for the dialog to be answered.
            async::detach(showUpdateDialog(context, info));
        };
    // The slot's signature passes a controller, but the dock needs only its parent.
    if (!slots.mediaExportDock)
        slots.mediaExportDock = [](WorkbenchController &, QWidget *parent) -> QWidget * {
            return new MediaExportDock(parent);
        };
    registerSettingsArea();
    registerStorefrontArea();
    // The result of the onboarding dialog is passed back to the slot's caller, unlike the update
    // dialog above, which is started and left.
    if (!slots.onboarding)
        slots.onboarding = [](QWidget *context, bool complete) { return showMerchantOnboarding(context, complete); };
}
