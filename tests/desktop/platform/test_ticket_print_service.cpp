/*
 * Prints ticket images through the ticket services to CUPS queues, reads back the PDFs written for
 * them, and drives the printer picker. One CupsFixture, held in m_cups, serves the whole class:
 * initTestCase builds it and, if it is ready, puts a ModuleTicketPrintService behind the static
 * TicketPrinter. Cases that can't do without the queues skip when the fixture isn't ready, and the
 * printing ones compare job counts with a count taken at their start, since the queues are shared.
 * Qt Test runs the slots in the order they are declared, so the module-loading case has to stay
 * ahead of the ones that print.
 */
#include "desktop/app/treatment/tx_printing.h"
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/room/tx_room_page.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/app/system/print_engine.h"
#include "desktop/app/system/print_engine/system_ticket_print_service.h"
#include "tests/desktop/features/treatment/tx_shop.h"
#include "tests/support/screen/overlay_window.h"
#include "shared/core/treatment_ticket/ticket_printer.h"
#include "tests/desktop/platform/cups_fixture.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"

#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace mewstead::test;

namespace {

// Gives a white page with a black square from pixel 10 to 29 each way, PNG-encoded in memory, with
// the pixel size passed along. At 300 dots to the inch, 591 by 827 pixels is the 50 by 70 mm
// label: 591 / 300 × 25.4 ≈ 50.
TicketImage blank(TicketLayout layout, int w, int h)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(Qt::white);
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return TicketImage{layout, png, w, h};
}

// Page sizes in millimetres as pdfinfo reads them.
QList<QSizeF> pageSizes(const QString &file)
{
    QProcess p;
    // Asking for a page range makes pdfinfo print a numbered size line for each page, the form
    // that the pattern below reads; without it there is one unnumbered line. Pages past 99 are
    // left out.
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QStringLiteral("99"), file});
    p.waitForFinished(20'000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    QList<QSizeF> out;
    const QRegularExpression re(QStringLiteral("Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts"));
    for (auto it = re.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        // A PDF point is 1/72 inch: a width of 141.73 points gives 141.73 × 25.4 / 72 ≈ 50 mm.
        // Output with no matching line leaves the list empty, which the caller's page counts
        // catch.
        out.append(QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72));
    }
    return out;
}

// The system's service on a machine that lists no printer.
struct NoPrinters : SystemTicketPrintService {
    // The inherited pick() builds its dialog from this list, so the empty picker can be tested
    // whatever queues the machine has.
    QCoro::Task<QList<TicketPrinterRecord>> printers() override { co_return QList<TicketPrinterRecord>(); }
};

} // namespace

class TestTicketPrintService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The fixture is kept even when it isn't ready, since the cases ask it for the reason to
        // skip; the service is swapped only when there are queues to print to.
        m_cups = std::make_unique<CupsFixture>();
        if (m_cups->ready()) {
            TicketPrinter::resetForTests();
            // The program's own road: the service that loads the printing module.
            TicketPrinter::setService(std::make_shared<ModuleTicketPrintService>());
        }
    }

    // The printing module is loaded by the first call, not before; where it is missing,
    // every call says printing is missing (and the printer road reads no printing at all).
    void moduleLoadsAtTheFirstCall()
    {
        // A loaded module stays loaded for the process, so a test that ran earlier would make the
        // missing-file half meaningless.
        if (printengine::loaded())
            QSKIP("an earlier case of this run loaded the module");
        qputenv("MEWSTEAD_PRINT_MODULE", "/nonexistent/mewstead_print.so");
        {
            ModuleTicketPrintService missing;
            QVERIFY_THROWS_EXCEPTION(PrintingMissing, await(missing.support()));
            QVERIFY_THROWS_EXCEPTION(PrintingMissing, await(missing.printers()));
            QVERIFY(!printengine::loaded());
            QVERIFY(printengine::loadError().contains(QStringLiteral("/nonexistent/mewstead_print.so")));
        }
        qunsetenv("MEWSTEAD_PRINT_MODULE");
        // The failed load must not stick: with the variable gone, a new service finds the module
        // and the stored error is emptied.
        ModuleTicketPrintService service;
        const TicketPrintSupport support = await(service.support());
        QVERIFY(support.canPrint && support.canDirectPrint && support.canListPrinters);
        QVERIFY(printengine::loaded());
        QVERIFY(printengine::loadError().isEmpty());
    }
    void cleanupTestCase()
    {
        TicketPrinter::resetForTests();
        m_cups.reset();
    }

    void listsTheQueues()
    {
        if (!m_cups->ready())
            QSKIP(qPrintable(m_cups->skipReason()));
        const QList<TicketPrinterDevice> list = await(TicketPrinter::listPrinters());
        QStringList urls;
        for (const TicketPrinterDevice &d : list)
            urls.append(d.url);
        QVERIFY2(urls.contains(QStringLiteral("tx-first")) && urls.contains(QStringLiteral("tx-second")),
                 qPrintable(urls.join(u',')));
        for (const TicketPrinterDevice &d : list)
            QCOMPARE(d.isDefault, d.url == u"tx-first");
    }

    // A direct print to the second queue lands there with the PDF's pages and sizes.
    // CUPS gives one job one media size: pages of another size go as a job of their own.
    void printsToTheNamedQueue()
    {
        if (!m_cups->ready())
            QSKIP(qPrintable(m_cups->skipReason()));
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo is not installed (scripts/setup installs poppler-utils)");
        const int firstBefore = int(m_cups->completedJobs(QStringLiteral("tx-first")).size());
        const int before = int(m_cups->completedJobs(QStringLiteral("tx-second")).size());
        // Three pages in two paper sizes: the two labels share one job and the roll gets another,
        // hence the wait for before + 2.
        TicketPrintJob job({blank(TicketLayout::label50x70, 591, 827), blank(TicketLayout::label50x70, 591, 827),
                            blank(TicketLayout::roll58, 384, 1000)});
        const TicketPrinterDevice second{QStringLiteral("tx-second"), QStringLiteral("tx-second"), {}, {}, false, true};
        const TicketPrintResult r = await(job.printDirect(second));
        QCOMPARE(r.outcome, TicketPrintOutcome::done);
        QVERIFY2(m_cups->waitForCompleted(QStringLiteral("tx-second"), before + 2),
                 qPrintable(m_cups->tool(QStringLiteral("lpstat"), {QStringLiteral("-l"), QStringLiteral("-W"),
                                                                    QStringLiteral("all"), QStringLiteral("-o")})));
        QCOMPARE(int(m_cups->completedJobs(QStringLiteral("tx-first")).size()), firstBefore);
        QList<int> jobs = m_cups->completedJobs(QStringLiteral("tx-second"));
        // Completed jobs needn't come in the order they were sent, but job numbers grow: 7, 9, 8
        // sorts to 7, 8, 9, so the labels are job 8 and the roll job 9.
        std::sort(jobs.begin(), jobs.end());
        const QString labels = m_cups->outputOf(jobs.at(jobs.size() - 2));
        const QString roll = m_cups->outputOf(jobs.last());
        QVERIFY2(!labels.isEmpty() && !roll.isEmpty(), "cups-pdf wrote no file");
        const QList<QSizeF> labelSizes = pageSizes(labels);
        QCOMPARE(labelSizes.size(), 2);
        for (const QSizeF &s : labelSizes)
            QVERIFY2(qAbs(s.width() - 50) < 1 && qAbs(s.height() - 70) < 1,
                     qPrintable(QStringLiteral("%1 x %2").arg(s.width()).arg(s.height())));
        const QList<QSizeF> rollSizes = pageSizes(roll);
        QCOMPARE(rollSizes.size(), 1);
        // The roll's height isn't its width scaled by the picture's shape, which would be 58 ×
        // 1000 / 384 ≈ 151 mm; the page must come out within a millimetre of 131.
        QVERIFY2(qAbs(rollSizes.first().width() - 58) < 1 && qAbs(rollSizes.first().height() - 131) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(rollSizes.first().width()).arg(rollSizes.first().height())));
        QFile::remove(labels);
        QFile::remove(roll);
    }

    // A medication started in the room goes straight to the saved queue: one label per cat.
    void aStartPrintsToTheSavedQueue()
    {
        if (!m_cups->ready())
            QSKIP(qPrintable(m_cups->skipReason()));
        const int before = int(m_cups->completedJobs(QStringLiteral("tx-first")).size());
        TxPrintPrefs::resetForTests();
        TxPrinting::setBackendForTests(nullptr);
        // Asking is off and direct printing on, so that the start sends the ticket with no dialog
        // to answer. With no test backend set, it goes through to the CUPS queue.
        TxPrintPrefs::setAsk(false);
        TxPrintPrefs::setDirect(true);
        TxPrintPrefs::setPaper(QStringLiteral("label"));
        TxPrintPrefs::setPrinter(
            TicketPrinterDevice{QStringLiteral("tx-first"), QStringLiteral("tx-first"), {}, {}, false, true});
        BackendFixture f;
        txshop::TxShop shop(f);
        OverlayWindow win(WindowSetup{.size = QSize(1280, 760), .wait = WindowSetup::Wait::none});
        TxDesk desk;
        auto *page = new TxRoomPage(&desk, &win.w);
        page->resize(1280, 760);
        page->show();
        QTRY_VERIFY(page->canStart());
        await(page->start(false));
        QStringList toasts;
        for (ToastView *t : win.host()->toastLayer()->findChildren<ToastView *>())
            toasts.append(t->message());
        QVERIFY2(toasts.contains(QStringLiteral("已建方案 · A · 7 天 · 1 张小票已送到 tx-first")),
                 qPrintable(toasts.join(u'|')));
        QVERIFY(m_cups->waitForCompleted(QStringLiteral("tx-first"), before + 1));
        QList<int> jobs = m_cups->completedJobs(QStringLiteral("tx-first"));
        std::sort(jobs.begin(), jobs.end());
        QFile::remove(m_cups->outputOf(jobs.last()));
        // The page was given a pointer to desk and is a child of win. Locals go in reverse order,
        // desk before win, so leaving the page to its parent would let it outlive the desk.
        delete page;
        // The preferences are static and would carry tx-first into later cases.
        TxPrintPrefs::resetForTests();
    }

    // QPrinter takes an unknown name silently and an empty one as PDF output:
    // neither may end as "done" or print on the default queue.
    void removedPrinterIsDeclined()
    {
        if (!m_cups->ready())
            QSKIP(qPrintable(m_cups->skipReason()));
        const int before = int(m_cups->completedJobs(QStringLiteral("tx-first")).size());
        TicketPrintJob job({blank(TicketLayout::label50x70, 591, 827)});
        for (const QString &url : {QStringLiteral("tx-gone"), QString()}) {
            const TicketPrintResult r = await(job.printDirect(TicketPrinterDevice{url, url, {}, {}, false, true}));
            QCOMPARE(r.outcome, TicketPrintOutcome::cancelled);
        }
        QCOMPARE(int(m_cups->completedJobs(QStringLiteral("tx-first")).size()), before);
        // lpstat -o lists jobs still waiting or printing, so together with the unchanged count
        // this shows that nothing was sent to the default queue.
        QCOMPARE(m_cups->tool(QStringLiteral("lpstat"), {QStringLiteral("-o"), QStringLiteral("tx-first")}).trimmed(),
                 QString());
    }

    // The picker answers the chosen queue; a picker whose window goes ends with no printer
    // instead of waiting for good.
    void pickerEndsWithItsWindow()
    {
        SystemTicketPrintService service;
        for (const bool choose : {true, false}) {
            auto window = std::make_unique<QWidget>();
            window->resize(400, 300);
            window->show();
            auto picking = service.pick(QPointer<QObject>(window.get()));
            QDialog *picker = nullptr;
            QTRY_VERIFY((picker = window->findChild<QDialog *>(QStringLiteral("tx-printer-picker"))));
            if (choose) {
                auto *list = picker->findChild<QListWidget *>(QStringLiteral("tx-printer-list"));
                // Without two queues to choose from, this round still checks that a rejected
                // picker answers with no printer.
                if (!m_cups->ready() || !list || list->count() < 2) {
                    picker->reject();
                    QVERIFY(!await(std::move(picking)));
                    continue;
                }
                // Row 1, not the first, shows that the answer follows the selection. Its url is
                // read before accept(), after which the dialog may be gone.
                list->setCurrentRow(1);
                const QString wanted = list->currentItem()->data(Qt::UserRole).toString();
                picker->accept();
                const std::optional<TicketPrinterRecord> chosen = await(std::move(picking));
                QVERIFY(chosen);
                QCOMPARE(chosen->url, wanted);
            } else {
                // The picker is a descendant of the window and dies with it, with no accept or
                // reject from this case; the pending pick must still finish, empty.
                window.reset();
                QVERIFY(!await(std::move(picking)));
            }
        }
    }

    // With no printer listed, the picker says what to do and offers nothing to confirm.
    void anEmptyPickerSaysWhatToDo()
    {
        NoPrinters service;
        QWidget window;
        window.resize(400, 300);
        window.show();
        auto picking = service.pick(QPointer<QObject>(&window));
        QDialog *picker = nullptr;
        QTRY_VERIFY((picker = window.findChild<QDialog *>(QStringLiteral("tx-printer-picker"))));
        auto *none = picker->findChild<QLabel *>(QStringLiteral("tx-printer-none"));
        QVERIFY(none);
        QVERIFY(none->text().contains(QStringLiteral("先在系统设置里添加打印机")));
        // With nothing to choose, OK stays disabled and rejecting is the way out; the pick is then
        // awaited so that it doesn't outlive service and window.
        QVERIFY(!picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
        picker->reject();
        QVERIFY(!await(std::move(picking)));
    }

private:
    std::unique_ptr<CupsFixture> m_cups;
};
MEWSTEAD_TEST(TestTicketPrintService)
#include "test_ticket_print_service.moc"
