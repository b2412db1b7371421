/*
 * Opens the bookkeeping dialog through the installed opener and passes its answer on; an empty
 * slot gives false without showing anything.
 */
#include "desktop/app/hooks/finance_hooks.h"

FinanceHooks &FinanceHooks::instance()
{
    static FinanceHooks hooks;
    return hooks;
}

QCoro::Task<bool> showRecordDialog(QWidget *context, std::optional<QJsonObject> record, bool copy)
{
    const auto &open = FinanceHooks::instance().recordDialog;
    if (!open)
        co_return false;
    auto opening = open(context, std::move(record), copy);
    co_return co_await std::move(opening);
}
