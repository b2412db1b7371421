#pragma once
// Every treatment print takes one road: `TxPrinting::print` cuts the tickets into
// pages, asks what the machine can print, chooses between the saved printer and the
// system print dialog by this computer's print preferences (`TxPrintPrefs`), prints
// through the backend and reports a `TxPrintDone`, worded by `phrase`.

#include "shared/core/treatment_ticket/ticket_printer.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QObject;

// This computer's ticket preferences, read from the store once per run.
class TxPrintPrefs {
public:
    TxPrintPrefs() = delete;

    struct Paper {
        QString key;
        QString label;
        TicketLayout layout;
    };
    static const QList<Paper> &papers();

    static std::optional<TicketPrinterDevice> printer();
    static bool ask();
    static bool direct();
    static QString paper();
    static TicketLayout eachLayout();
    static QString printerLabel();
    static QString paperLabel();

    static void setPrinter(const TicketPrinterDevice &device);
    static void setAsk(bool on);
    static void setDirect(bool on);
    static void setPaper(const QString &key);

    // Forgets what was read, so the next access reads the store again.
    static void resetForTests();
};

struct TxPrintDone {
    TicketPrintOutcome outcome = TicketPrintOutcome::cancelled;
    std::optional<QString> printer; // short name of the printer of a direct print
    int pages = 0;
    std::exception_ptr error;
};

class TxPrintBackend {
public:
    virtual ~TxPrintBackend() = default;
    virtual QCoro::Task<TicketPrintResult> print(TicketLayout layout, QList<TreatmentTicket> tickets,
                                                 std::optional<TicketPrinterDevice> printer,
                                                 QPointer<QObject> context) = 0;
};

// Renders, builds the PDF once and prints through TicketPrinter.
class SystemTxPrintBackend : public TxPrintBackend {
public:
    QCoro::Task<TicketPrintResult> print(TicketLayout layout, QList<TreatmentTicket> tickets,
                                         std::optional<TicketPrinterDevice> printer,
                                         QPointer<QObject> context) override;
};

class TxPrinting {
public:
    TxPrinting() = delete;

    static TxPrintBackend &backend();
    static void setBackendForTests(std::unique_ptr<TxPrintBackend> backend);

    static QCoro::Task<TxPrintDone> print(QPointer<QObject> context, TicketLayout layout,
                                          QList<TreatmentTicket> tickets);
    static QString phrase(const TxPrintDone &done);
    // The part of a printer's name before the first " · ".
    static QString shortName(const QString &name);
};
