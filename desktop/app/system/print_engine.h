#pragma once
// Printing, in a module of its own that the program loads the first time a
// ticket is printed or a printer is asked for: until then Qt Print Support is
// not mapped (the login screen and most sessions never print). The program
// reaches the module through `TicketPrintService` alone.
//
// Where the module is looked for, first to last: the file named by
// MEWSTEAD_PRINT_MODULE, the module beside the executable, the module of the
// build that made the program.

#include "shared/core/treatment_ticket/ticket_printer.h"

#include <QString>
#include <QtPlugin>

#include <memory>

class PrintEngineModule {
public:
    virtual ~PrintEngineModule() = default;
    // The service on this machine's printing system.
    virtual std::shared_ptr<TicketPrintService> createService() = 0;
};

#define MEWSTEAD_PRINT_ENGINE_IID "org.mewstead.PrintEngineModule/1"
Q_DECLARE_INTERFACE(PrintEngineModule, MEWSTEAD_PRINT_ENGINE_IID)

namespace printengine {

// The module, loaded on the first call; nullptr when it cannot be loaded (the
// next call tries again), with the reason in `loadError()`.
PrintEngineModule *module();
// True once the module has been loaded; never loads it.
bool loaded();
QString loadError();
QString modulePath();

} // namespace printengine

// The service the program installs: it loads the module on its first call and
// hands every call to the module's service. Without the module every call
// throws `PrintingMissing` (the printer road then says printing is missing).
class ModuleTicketPrintService : public TicketPrintService {
public:
    QCoro::Task<TicketPrintSupport> support() override;
    QCoro::Task<QList<TicketPrinterRecord>> printers() override;
    QCoro::Task<std::optional<TicketPrinterRecord>> pick(QPointer<QObject> context) override;
    QCoro::Task<bool> printDirect(TicketPrinterRecord printer, TicketPrintDocument document) override;
    QCoro::Task<bool> printWithDialog(QPointer<QObject> context, TicketPrintDocument document) override;

private:
    TicketPrintService &service();
    std::shared_ptr<TicketPrintService> m_service;
};
