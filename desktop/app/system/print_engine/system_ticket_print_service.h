#pragma once
// The printing interface of the tickets on this machine's printing system (CUPS on
// Linux, the spooler on Windows), through Qt PrintSupport: printers listed with
// QPrinterInfo off the UI thread, a picker of our own (Qt has none), QPrinter on a
// named queue, and the system print dialog opened and awaited.
//
// QPrinter takes an unknown printer name silently and an empty one as PDF
// output, so a direct print first looks the printer up and declines (false,
// "cancelled") when it is not installed.

#include "shared/core/treatment_ticket/ticket_printer.h"

#include <functional>
#include <memory>

class QPrinter;

class SystemTicketPrintService : public TicketPrintService {
public:
    QCoro::Task<TicketPrintSupport> support() override;
    QCoro::Task<QList<TicketPrinterRecord>> printers() override;
    QCoro::Task<std::optional<TicketPrinterRecord>> pick(QPointer<QObject> context) override;
    QCoro::Task<bool> printDirect(TicketPrinterRecord printer, TicketPrintDocument document) override;
    QCoro::Task<bool> printWithDialog(QPointer<QObject> context, TicketPrintDocument document) override;

    // The pages painted at full page, each in its own page layout. CUPS gives a
    // whole job one media size, so each run of pages of one size is a job of its
    // own (`make` gives the printer of each); one-layout prints are one job.
    static bool paintPages(const std::function<std::shared_ptr<QPrinter>()> &make,
                           const TicketPrintDocument &document);
    // The runs of consecutive pages with the same page size.
    static QList<QList<qsizetype>> sizeRuns(const TicketPrintDocument &document);
};
