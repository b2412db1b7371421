// The printing module's root: the service on this machine's printing system.

#include "desktop/app/system/print_engine.h"
#include "desktop/app/system/print_engine/system_ticket_print_service.h"

#include <QObject>

class PrintEngine : public QObject, public PrintEngineModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MEWSTEAD_PRINT_ENGINE_IID)
    Q_INTERFACES(PrintEngineModule)
public:
    std::shared_ptr<TicketPrintService> createService() override { return std::make_shared<SystemTicketPrintService>(); }
};

#include "print_engine_module.moc"
