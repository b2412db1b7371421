/*
 * Puts a forwarding print service in front of a module loaded on demand. A call goes through
 * service(), which at first use loads the module through the shared slot, has it create the real
 * service and keeps that; the call is then passed on and its task awaited. The free functions read
 * the same slot, so loadError() tells of the latest load attempt.
 */
#include "desktop/app/system/print_engine.h"

#include "desktop/app/system/module_loader.h"

#ifndef MEWSTEAD_PRINT_ENGINE_BUILD_PATH
#define MEWSTEAD_PRINT_ENGINE_BUILD_PATH ""
#endif

namespace printengine {
namespace {

const QString kFileName = QStringLiteral("mewstead_print.so");

modules::Module<PrintEngineModule> &slot()
{
    // Never unloaded: a print job or the system dialog may still be open at exit.
    static modules::Module<PrintEngineModule> m(QStringLiteral("打印组件"));
    return m;
}

} // namespace

QString modulePath()
{
    return modules::locate("MEWSTEAD_PRINT_MODULE", kFileName, QStringLiteral(MEWSTEAD_PRINT_ENGINE_BUILD_PATH));
}

PrintEngineModule *module()
{
    // The path is worked out on each call but counts only until a load succeeds; from then on get
    // returns the held module.
    return slot().get(modulePath());
}

bool loaded()
{
    return slot().loaded();
}

QString loadError()
{
    return slot().error();
}

} // namespace printengine

TicketPrintService &ModuleTicketPrintService::service()
{
    // Only success is kept: after a failure m_service stays null and the next call tries again.
    if (!m_service) {
        PrintEngineModule *m = printengine::module();
        if (m)
            m_service = m->createService();
        if (!m_service) {
            qWarning("printing: %s", qPrintable(printengine::loadError()));
            throw PrintingMissing();
        }
    }
    return *m_service;
}

QCoro::Task<TicketPrintSupport> ModuleTicketPrintService::support()
{
    // service() runs inside the coroutine, so PrintingMissing reaches the caller when the task is
    // awaited, not at the call.
    auto asking = service().support();
    co_return co_await std::move(asking);
}

QCoro::Task<QList<TicketPrinterRecord>> ModuleTicketPrintService::printers()
{
    auto asking = service().printers();
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<TicketPrinterRecord>> ModuleTicketPrintService::pick(QPointer<QObject> context)
{
    auto picking = service().pick(std::move(context));
    co_return co_await std::move(picking);
}

QCoro::Task<bool> ModuleTicketPrintService::printDirect(TicketPrinterRecord printer, TicketPrintDocument document)
{
    auto printing = service().printDirect(std::move(printer), std::move(document));
    co_return co_await std::move(printing);
}

QCoro::Task<bool> ModuleTicketPrintService::printWithDialog(QPointer<QObject> context, TicketPrintDocument document)
{
    auto printing = service().printWithDialog(std::move(context), std::move(document));
    co_return co_await std::move(printing);
}
