#include "desktop/features/settings/settings_area.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/account/account_sheet.h"
#include "desktop/features/settings/dictionary_view.h"
#include "desktop/features/settings/merchant_onboarding_dialog.h"
#include "desktop/features/settings/merchant_settings_view.h"
#include "desktop/features/settings/services/service_views.h"
#include "shared/core/async/async.h"

void registerSettingsArea()
{
    if (!merchantOnboardingOpener)
        merchantOnboardingOpener = [](QWidget *context) { async::detach(showMerchantOnboarding(context)); };
    registerViewBuilder(QStringLiteral("merchantSettings"), [](QWidget *context, const ViewParams &) -> QWidget * {
        return new MerchantSettingsView(context);
    });
    registerViewBuilder(QStringLiteral("dictionary"), [](QWidget *context, const ViewParams &) -> QWidget * {
        return new DictionaryView(context);
    });
    registerViewBuilder(QStringLiteral("boarding"), [](QWidget *context, const ViewParams &) -> QWidget * {
        return new BoardingView(context);
    });
    registerViewBuilder(QStringLiteral("boardingDetail"), [](QWidget *context, const ViewParams &params) -> QWidget * {
        return new BoardingDetailView(params, context);
    });
    registerViewBuilder(QStringLiteral("grooming"), [](QWidget *, const ViewParams &) { return groomingView(); });
    registerViewBuilder(QStringLiteral("queue"), [](QWidget *context, const ViewParams &) -> QWidget * {
        return new QueueView(context);
    });
    registerViewBuilder(QStringLiteral("doorLog"), [](QWidget *, const ViewParams &) { return doorLogView(); });
}
