/*
 * Connects the finance area to the rest of the desktop app by lending out its record dialog and
 * registering three views by id.
 */
#include "desktop/features/finance/finance_area.h"

#include "desktop/app/hooks/finance_hooks.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/finance/categories_view.h"
#include "desktop/features/finance/finance_overview_view.h"
#include "desktop/features/finance/record_dialog.h"
#include "desktop/features/finance/transactions_view.h"

void registerFinanceArea()
{
    FinanceHooks &hooks = FinanceHooks::instance();
    // A dialog that is already in the hook stays, so a later call does not replace it.
    if (!hooks.recordDialog)
        hooks.recordDialog = [](QWidget *context, std::optional<QJsonObject> record, bool copy) {
            return RecordDialog::show(context, std::move(record), copy);
        };
    registerViewBuilder(QStringLiteral("finance"), financeView);
    registerViewBuilder(QStringLiteral("transactions"), transactionsView);
    registerViewBuilder(QStringLiteral("categories"), categoriesView);
}
