/*
 * Ties view names to the code that builds them, so a settings page can be opened by its string key
 * without the caller including the page's class. Registering builds no widget: each lambda only
 * creates its view when it is invoked. Builders come in two shapes, classes constructed with the
 * given context and free functions that take no arguments.
 */
#include "desktop/features/settings/settings_area.h"

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/account/account_sheet.h"
#include "desktop/features/settings/data_backup_view.h"
#include "desktop/features/settings/dictionary_view.h"
#include "desktop/features/settings/merchant_onboarding_dialog.h"
#include "desktop/features/settings/merchant_settings_view.h"
#include "desktop/features/settings/ops_log_view.h"
#include "desktop/features/settings/preferences_view.h"
#include "desktop/features/settings/services/service_views.h"
#include "desktop/features/settings/tools/archive_views.h"
#include "desktop/features/settings/tools/receipt_view.h"
#include "shared/core/async/async.h"

void registerSettingsArea()
{
    // An opener that is already set is kept, so a second call does not replace it. The lambda does
    // not await the dialog; it hands the result to async::detach and returns.
    if (!merchantOnboardingOpener)
        merchantOnboardingOpener = [](QWidget *context) { async::detach(showMerchantOnboarding(context)); };
    registerViewBuilder(QStringLiteral("merchantSettings"), [](QWidget *context, const ViewParams &) -> QWidget * {
        return new MerchantSettingsView(context);
    });
    registerViewBuilder(QStringLiteral("dictionary"), [](QWidget *context, const ViewParams &) -> QWidget * {
        return new DictionaryView(context);
    });
    // The parameters are dropped here, so a status filter cannot be passed when opening the list;
    // it is set afterwards through setFilter().
    registerViewBuilder(QStringLiteral("boarding"), [](QWidget *context, const ViewParams &) -> QWidget * {
        return new BoardingView(context);
    });
    // The one builder here that reads its parameters. Note the constructor's order: parameters
    // first, then the parent.
    registerViewBuilder(QStringLiteral("boardingDetail"), [](QWidget *context, const ViewParams &params) -> QWidget * {
        return new BoardingDetailView(params, context);
    });
    // groomingView() accepts no parent, so the context goes unused and this builder leaves
    // parenting to whoever receives the widget.
    registerViewBuilder(QStringLiteral("grooming"), [](QWidget *, const ViewParams &) { return groomingView(); });
    registerViewBuilder(QStringLiteral("queue"), [](QWidget *context, const ViewParams &) -> QWidget * {
        return new QueueView(context);
    });
    registerViewBuilder(QStringLiteral("dataBackup"), [](QWidget *context, const ViewParams &) -> QWidget * {
        return new DataBackupView(context);
    });
    registerViewBuilder(QStringLiteral("doorLog"), [](QWidget *, const ViewParams &) { return doorLogView(); });
    registerViewBuilder(QStringLiteral("preferences"), [](QWidget *context, const ViewParams &) -> QWidget * {
        return new PreferencesView(context);
    });
    registerViewBuilder(QStringLiteral("opsLog"), [](QWidget *context, const ViewParams &) -> QWidget * {
        return new OpsLogView(context);
    });
    registerViewBuilder(QStringLiteral("templates"), [](QWidget *, const ViewParams &) { return templatesView(); });
    registerViewBuilder(QStringLiteral("gallery"), [](QWidget *context, const ViewParams &) -> QWidget * {
        return new GalleryView(context);
    });
    registerViewBuilder(QStringLiteral("transfer"), [](QWidget *, const ViewParams &) { return transferView(); });
    registerViewBuilder(QStringLiteral("contract"), [](QWidget *, const ViewParams &) { return contractView(); });
    registerViewBuilder(QStringLiteral("aiScan"), [](QWidget *, const ViewParams &) { return aiScanView(); });
    registerViewBuilder(QStringLiteral("receipt"), [](QWidget *context, const ViewParams &) -> QWidget * {
        return new ReceiptView(context);
    });
}
