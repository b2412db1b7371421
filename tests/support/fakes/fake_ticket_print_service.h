#pragma once
// A scripted printing service for the ticket print tests:
//
//   auto fake = std::make_shared<FakeTicketPrintService>();
//   TicketPrinter::setService(fake);
//   fake->pickAnswer = TicketPrinterRecord{"q1", "前台 · 58"};
//   fake->directAnswer = false;            // the service declines
//   ... fake->calls == {"pick", "direct q1 1"}
//
// Every call is logged as text ("direct <url> <pages>", "dialog <pages>", "pick",
// "printers"); the PDF is fetched through the document like a real service does.

#include "shared/core/treatment_ticket/ticket_printer.h"

#include <QPromise>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace mewstead::test {

class FakeTicketPrintService : public TicketPrintService {
public:
    TicketPrintSupport supportAnswer{true, true, true, false};
    bool supportThrows = false;
    QList<TicketPrinterRecord> printerList;
    std::optional<TicketPrinterRecord> pickAnswer;
    bool directAnswer = true;
    bool dialogAnswer = true;
    std::function<void()> failWith; // throws from the print calls when set
    // When set, the picker and the print calls wait for it as a person at the system
    // dialog would: `holdCalls()`, then `releaseCalls()`.
    std::shared_ptr<QPromise<void>> gate;
    void holdCalls();
    void releaseCalls();

    QStringList calls;
    QByteArray lastPdf;
    QList<QPageLayout> lastLayouts;

    QCoro::Task<TicketPrintSupport> support() override;
    QCoro::Task<QList<TicketPrinterRecord>> printers() override;
    QCoro::Task<std::optional<TicketPrinterRecord>> pick(QPointer<QObject> context) override;
    QCoro::Task<bool> printDirect(TicketPrinterRecord printer, TicketPrintDocument document) override;
    QCoro::Task<bool> printWithDialog(QPointer<QObject> context, TicketPrintDocument document) override;

private:
    QCoro::Task<> take(TicketPrintDocument document);
    QCoro::Task<> pass();
};

} // namespace mewstead::test
