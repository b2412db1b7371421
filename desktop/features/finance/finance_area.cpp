#include "desktop/features/finance/finance_area.h"

#include "desktop/app/hooks/finance_hooks.h"
#include "desktop/features/finance/record_dialog.h"

void registerFinanceArea()
{
    FinanceHooks &hooks = FinanceHooks::instance();
    if (!hooks.recordDialog)
        hooks.recordDialog = [](QWidget *context, std::optional<QJsonObject> record, bool copy) {
            return RecordDialog::show(context, std::move(record), copy);
        };
}
