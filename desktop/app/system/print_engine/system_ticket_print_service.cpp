/*
 * Prints ticket pictures through Qt Print Support, either straight to a named queue or by way of
 * the system dialog, and lets the user pick a printer. Both print paths end in paintPages, which
 * splits the pages into runs of one paper size and asks the caller's factory for a printer per
 * run, so each run is a job of its own. The printer list and the lookup by name run on a worker
 * thread, while dialogs are opened without blocking and awaited through untilClosed. Code after
 * such a wait must expect the dialog, and the object that asked, to be gone.
 */
#include "desktop/app/system/print_engine/system_ticket_print_service.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPromise>
#include <QVBoxLayout>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <memory>

namespace {

TicketPrinterRecord recordOf(const QPrinterInfo &info)
{
    TicketPrinterRecord r;
    // The queue name is the identifier: pick finds the chosen record by it and printDirect looks
    // the printer up by it. The name field is for display.
    r.url = info.printerName();
    r.name = info.description().isEmpty() ? info.printerName() : info.description();
    if (!info.makeAndModel().isEmpty())
        r.model = info.makeAndModel();
    if (!info.location().isEmpty())
        r.location = info.location();
    r.isDefault = info.isDefault();
    r.isAvailable = !info.isNull() && info.state() != QPrinter::Error;
    return r;
}

// Ends when the dialog finishes or is deleted unfinished (its window went): a plain
// signal await would never resume after the deletion.
QCoro::Task<> untilClosed(QDialog *dialog)
{
    // Shared by both connections below, so the promise lives on even when the dialog is deleted
    // first.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto settle = [promise] {
        // A dialog that deletes itself on close sends finished and later destroyed, so this can
        // run twice; the second run must not finish the promise again.
        if (!promise->future().isFinished())
            promise->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog, settle);
    QObject::connect(dialog, &QObject::destroyed, settle);
    QFuture<void> closed = promise->future();
    co_await closed;
}

QWidget *windowOf(const QPointer<QObject> &context)
{
    // A context that is already deleted, or is no widget, gives nullptr, and the dialog then opens
    // without a parent.
    auto *w = qobject_cast<QWidget *>(context.data());
    return w ? w->window() : nullptr;
}

} // namespace

QCoro::Task<TicketPrintSupport> SystemTicketPrintService::support()
{
    // Qt PrintSupport is part of every build of the program: the system dialog,
    // named queues and the printer list all exist, even with no printer installed.
    co_return TicketPrintSupport{true, true, true, false};
}

QCoro::Task<QList<TicketPrinterRecord>> SystemTicketPrintService::printers()
{
    // Asking the spooler can take seconds (network printers): not on the UI thread.
    QFuture<QList<QPrinterInfo>> future = QtConcurrent::run([] { return QPrinterInfo::availablePrinters(); });
    const QList<QPrinterInfo> infos = co_await future;
    QList<TicketPrinterRecord> out;
    for (const QPrinterInfo &info : infos)
        out.append(recordOf(info));
    co_return out;
}

QCoro::Task<std::optional<TicketPrinterRecord>> SystemTicketPrintService::pick(QPointer<QObject> context)
{
    auto pending = printers();
    const QList<TicketPrinterRecord> list = co_await std::move(pending);
    QWidget *parent = windowOf(context);
    // The object that asked may have gone while the printers were being listed; no dialog is shown
    // then, and the answer is the same as for a cancel.
    if (!context)
        co_return std::nullopt;
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("选打印机"));
    dialog->setObjectName(QStringLiteral("tx-printer-picker"));
    auto *layout = new QVBoxLayout(dialog);
    auto *view = new QListWidget(dialog);
    view->setObjectName(QStringLiteral("tx-printer-list"));
    for (const TicketPrinterRecord &r : list) {
        auto *item = new QListWidgetItem(r.isDefault ? r.name + QStringLiteral(" · 系统默认") : r.name, view);
        item->setData(Qt::UserRole, r.url);
        if (r.isDefault)
            view->setCurrentItem(item);
    }
    // With no default printer in the list the first row is selected, so OK has a choice to return.
    if (!view->currentItem() && view->count() > 0)
        view->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(view, &QListWidget::itemDoubleClicked, dialog, &QDialog::accept);
    if (list.isEmpty()) {
        // Nothing to choose: say where a printer comes from, and what closing here does.
        auto *none = new QLabel(QStringLiteral("这台电脑没列出打印机。先在系统设置里添加打印机，装好后再打印一次就能选；"
                                               "现在关掉这里，会弹系统打印对话框。"),
                                dialog);
        none->setObjectName(QStringLiteral("tx-printer-none"));
        none->setTextFormat(Qt::PlainText);
        none->setWordWrap(true);
        layout->addWidget(none);
        view->hide();
        buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    }
    layout->addWidget(view);
    layout->addWidget(buttons);
    std::optional<QString> chosen;
    // Capturing chosen by reference works because the coroutine's frame holds it and stays
    // suspended until the dialog closes. The name is copied out here, while the list still exists;
    // after the wait the widgets may be deleted.
    QObject::connect(dialog, &QDialog::accepted, dialog, [view, &chosen] {
        if (view->currentItem())
            chosen = view->currentItem()->data(Qt::UserRole).toString();
    });
    dialog->open();
    QDialog *raw = dialog.data();
    auto pending2 = untilClosed(raw);
    co_await std::move(pending2);
    if (!chosen)
        co_return std::nullopt;
    // Turns the queue name back into the full record from the list the user saw, without asking
    // the spooler again.
    for (const TicketPrinterRecord &r : list) {
        if (r.url == *chosen)
            co_return r;
    }
    co_return std::nullopt;
}

// Groups neighbouring pages of equivalent size and keeps their order. Sizes A5, A5, A4, A5 give
// the runs [0, 1], [2], [3]: the last A5 page does not join the first two, since that would print
// it before the A4 page.
QList<QList<qsizetype>> SystemTicketPrintService::sizeRuns(const TicketPrintDocument &document)
{
    QList<QList<qsizetype>> runs;
    std::optional<QPageSize> last;
    for (qsizetype i = 0; i < document.images.size(); ++i) {
        const QPageSize size = document.layoutOf(document.images.at(i)).pageSize();
        if (!last || !last->isEquivalentTo(size))
            runs.append(QList<qsizetype>{});
        runs.last().append(i);
        last = size;
    }
    return runs;
}

// Calls make once per run and stops at the first failure. Runs already ended by then have gone to
// the printer, so false does not mean that nothing was printed.
bool SystemTicketPrintService::paintPages(const std::function<std::shared_ptr<QPrinter>()> &make,
                                          const TicketPrintDocument &document)
{
    if (document.images.isEmpty())
        return false;
    for (const QList<qsizetype> &run : sizeRuns(document)) {
        const std::shared_ptr<QPrinter> printer = make();
        if (!printer)
            return false;
        printer->setFullPage(true);
        printer->setDocName(document.name);
        // The first page's layout serves the whole run, as its pages have equivalent sizes. It is
        // set before the painter begins, because that starts the job.
        const QPageLayout pageLayout = document.layoutOf(document.images.at(run.first()));
        printer->setPageLayout(pageLayout);
        QPainter p;
        if (!p.begin(printer.get()))
            return false;
        p.setRenderHint(QPainter::LosslessImageRendering, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const int dpi = printer->resolution();
        const QRect area = pageLayout.paintRectPixels(dpi);
        for (qsizetype k = 0; k < run.size(); ++k) {
            const TicketImage &img = document.images.at(run.at(k));
            // begin() has already opened the first page, so a new one is asked for only from the
            // second picture on.
            if (k > 0 && !printer->newPage()) {
                p.end();
                return false;
            }
            // The picture's printed width comes with the document (the module sees none of the
            // program's layout tables); without it the picture fills the page's width.
            const double w = document.widthMmOf ? document.widthMmOf(img) / 25.4 * dpi : area.width();
            // Keeps the picture's proportions: a width of 50.8 mm at 300 dpi makes w 50.8 / 25.4 *
            // 300 = 600, and an image of 400 by 200 pixels is then 300 high. A pixel width of 0
            // gives height 0 instead of a division by zero.
            const double h = img.widthPx > 0 ? double(img.heightPx) / img.widthPx * w : 0;
            QImage picture;
            picture.loadFromData(img.png, "PNG");
            p.drawImage(QRectF(area.topLeft(), QSizeF(w, h)), picture);
        }
        // Ended explicitly because the painter's destructor would drop the result.
        if (!p.end())
            return false;
    }
    return true;
}

QCoro::Task<bool> SystemTicketPrintService::printDirect(TicketPrinterRecord printer, TicketPrintDocument document)
{
    const QString name = printer.url;
    if (name.isEmpty())
        co_return false;
    QFuture<QPrinterInfo> future = QtConcurrent::run([name] { return QPrinterInfo::printerInfo(name); });
    const QPrinterInfo info = co_await future;
    if (info.isNull())
        co_return false; // not installed (any more): the print is declined, never sent elsewhere
    {
        // Built only to see which queue Qt really attached; another name means the print is
        // declined.
        const QPrinter probe(info, QPrinter::HighResolution);
        if (probe.printerName() != name)
            co_return false;
    }
    co_return paintPages([info] { return std::make_shared<QPrinter>(info, QPrinter::HighResolution); }, document);
}

QCoro::Task<bool> SystemTicketPrintService::printWithDialog(QPointer<QObject> context, TicketPrintDocument document)
{
    // Checked before the dialog opens, and first() below needs at least one image.
    if (document.images.isEmpty())
        co_return false;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(document.name);
    printer->setFullPage(true);
    printer->setPageLayout(document.layoutOf(document.images.first()));
    // The dialog works on this printer through a plain pointer and writes the user's choices into
    // it; the shared pointer in the coroutine's frame keeps it alive meanwhile.
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), windowOf(context));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Stays Rejected when the dialog is deleted without finishing, so that case counts as a
    // cancel.
    int result = QDialog::Rejected;
    QObject::connect(dialog, &QDialog::finished, dialog, [&result](int r) { result = r; });
    dialog->open();
    QPrintDialog *raw = dialog.data();
    auto pending = untilClosed(raw);
    co_await std::move(pending);
    if (result != QDialog::Accepted)
        co_return false;
    // The first run goes to the printer as the dialog left it; later runs (pages
    // of another size) to the same printer with the same choices.
    bool first = true;
    co_return paintPages(
        [printer, &first]() {
            // With three runs, the first gets the dialog's printer and the other two get fresh
            // ones carrying the settings copied below; paintPages gives each its page layout. The
            // reference to first holds because paintPages returns before this coroutine ends.
            if (first) {
                first = false;
                return printer;
            }
            auto next = std::make_shared<QPrinter>(QPrinter::HighResolution);
            next->setPrinterName(printer->printerName());
            next->setOutputFileName(printer->outputFileName());
            next->setCopyCount(printer->copyCount());
            next->setColorMode(printer->colorMode());
            next->setDuplex(printer->duplex());
            return next;
        },
        document);
}
