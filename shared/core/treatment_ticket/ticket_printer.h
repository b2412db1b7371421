#pragma once
// Rendered ticket pages into one PDF, and that job to a printer.
//
// The PDF ("治疗小票", by "栖爪工坊") is built once per job on a worker thread
// (QPdfWriter over a QBuffer in QtConcurrent::run), each page in its own page
// layout. Printing goes through `TicketPrintService`, the platform's printing
// interface (the system printers in the program, a scripted fake in tests):
// straight to a named printer, or through the system print dialog.

#include "shared/core/async/async.h"
#include "shared/core/treatment_ticket/ticket_renderer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QObject;

enum class TicketPrintOutcome { done, cancelled, unavailable, failed };
const char *ticketPrintOutcomeName(TicketPrintOutcome outcome);

struct TicketPrintResult {
    TicketPrintOutcome outcome = TicketPrintOutcome::cancelled;
    std::exception_ptr error;
};

struct TicketPrintSupport {
    bool canPrint = false;
    bool canDirectPrint = false;
    bool canListPrinters = false;
    bool canShare = false;
};

// A printer as the printing service lists it.
struct TicketPrinterRecord {
    QString url; // the system's name of the queue
    QString name;
    std::optional<QString> model;
    std::optional<QString> location;
    bool isDefault = false;
    bool isAvailable = true;
};

// A printer as the preferences keep it.
struct TicketPrinterDevice {
    QString url;
    QString name;
    std::optional<QString> model;
    std::optional<QString> location;
    bool isDefault = false;
    bool isAvailable = true;

    static TicketPrinterDevice fromJson(const QJsonObject &m);
    QJsonObject toJson() const;
    static TicketPrinterDevice fromPrinter(const TicketPrinterRecord &r);
    TicketPrinterRecord toPrinter() const;

    bool operator==(const TicketPrinterDevice &) const = default;
};

// What a print run hands the service: the pages, each page's layout, the PDF.
struct TicketPrintDocument {
    QString name; // the job name
    QList<TicketImage> images;
    std::function<QPageLayout(const TicketImage &)> layoutOf;
    std::function<double(const TicketImage &)> widthMmOf; // the page's picture, printed this wide
    std::function<QCoro::Task<QByteArray>()> pdf;
};

// Thrown by a service that has no printing on this platform.
class PrintingMissing : public std::exception {
public:
    const char *what() const noexcept override { return "printing is missing on this platform"; }
};

class TicketPrintService {
public:
    virtual ~TicketPrintService() = default;
    virtual QCoro::Task<TicketPrintSupport> support() = 0;
    virtual QCoro::Task<QList<TicketPrinterRecord>> printers() = 0;
    // The service's own picker over `context`; none when dismissed.
    virtual QCoro::Task<std::optional<TicketPrinterRecord>> pick(QPointer<QObject> context) = 0;
    // True when the job went to the printer, false when the service declined.
    virtual QCoro::Task<bool> printDirect(TicketPrinterRecord printer, TicketPrintDocument document) = 0;
    // True when the dialog ended with a printed job.
    virtual QCoro::Task<bool> printWithDialog(QPointer<QObject> context, TicketPrintDocument document) = 0;
};

class TicketPrintJob {
public:
    TicketPrintJob(QList<TicketImage> images, QString title = QStringLiteral("治疗小票"));

    const QList<TicketImage> &images() const { return m_images; }
    const QString &title() const { return m_title; }
    bool isEmpty() const { return m_images.isEmpty(); }
    // Built on the first call, the same bytes afterwards.
    QCoro::Task<QByteArray> pdf();
    int pdfBuilds() const { return m_builds; }

    QCoro::Task<TicketPrintResult> printDirect(TicketPrinterDevice device);
    QCoro::Task<TicketPrintResult> printWithDialog(QPointer<QObject> context);

private:
    TicketPrintDocument document();

    QList<TicketImage> m_images;
    QString m_title;
    std::optional<QByteArray> m_pdf;
    std::optional<async::Shared<QByteArray>> m_building; // joined by every caller while it runs
    int m_builds = 0;
};

class TicketPrinter {
public:
    TicketPrinter() = delete;

    // The service of this run (set once at start; tests put in a fake).
    static void setService(std::shared_ptr<TicketPrintService> service);
    static TicketPrintService *service();
    static void resetForTests();

    // Asked once per run; a failing query counts as no support at all.
    static QCoro::Task<TicketPrintSupport> support();
    // Empty when listing is not supported or fails.
    static QCoro::Task<QList<TicketPrinterDevice>> listPrinters();
    static QCoro::Task<std::optional<TicketPrinterDevice>> pickPrinter(QPointer<QObject> context);
    static QCoro::Task<TicketPrintJob> prepare(TicketLayout layout, QList<TreatmentTicket> tickets);
    static QPageLayout pageFormatOf(const TicketImage &image);
    static QCoro::Task<QByteArray> buildPdf(QList<TicketImage> images);
    // The worker's part, synchronous.
    static QByteArray buildPdfNow(const QString &title, const QList<TicketImage> &images);
};
