/*
 * Follows treatment tickets from the stored preferences to the printing service and checks where
 * they end up. PrintFixture puts a fake service behind TicketPrinter and clears the static state
 * it shares with TxPrintPrefs. A test then sets preferences and the fake's answers, awaits
 * TxPrinting::print, and reads the outcome together with the calls the fake recorded. Some answers
 * are remembered between prints, so the order of steps inside a test matters.
 */
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/treatment/tx_printing.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_ticket_print_service.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace mewstead::test;

namespace {

// Builds a small ticket that lists the same cat twice and comes out as two pages in the tests
// below. With zero set, both entries carry the flag and nothing is left to print.
TreatmentTicket oneCat(bool zero = false)
{
    TreatmentTicket t;
    t.planId = 1;
    t.title = QStringLiteral("阿莫");
    t.issuedOn = t.startOn = QDate(2025, 3, 20);
    t.days = 2;
    TreatmentTicketCat c;
    c.catId = 1;
    c.name = QStringLiteral("团子");
    c.zero = zero;
    RxItem r;
    r.name = QStringLiteral("阿莫");
    r.dose = QStringLiteral("1/4 片");
    c.rx = {r};
    // Both entries are copies, so c has to be complete before this line.
    t.cats = {c, c};
    return t;
}

// Preferences ready in a home of their own, a fake printing service, fresh prefs memory.
struct PrintFixture {
    // The members already exist when this body runs, so the fake can be handed over. Resetting
    // first keeps state from an earlier test away from it.
    PrintFixture()
    {
        TicketPrinter::resetForTests();
        TicketPrinter::setService(fake);
        TxPrintPrefs::resetForTests();
        TxPrinting::setBackendForTests(nullptr);
    }
    // Runs before the members are destroyed, so the static state is cleared while the backend and
    // the fake still exist.
    ~PrintFixture()
    {
        TicketPrinter::resetForTests();
        TxPrintPrefs::resetForTests();
    }
    // Declared first and therefore built first and destroyed last, which keeps it around for the
    // whole life of the other members.
    BackendFixture backend;
    std::shared_ptr<FakeTicketPrintService> fake = std::make_shared<FakeTicketPrintService>();
    QObject screen;
};

} // namespace

class TestTxPrinting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Starts from the default "58" and goes through the paper choices. Layout and label are looked
    // up separately: "80" shares the 58 mm layout but has its own label.
    void papers()
    {
        PrintFixture f;
        QCOMPARE(TxPrintPrefs::paper(), QStringLiteral("58"));
        TxPrintPrefs::setPaper(QStringLiteral("80"));
        QCOMPARE(TxPrintPrefs::eachLayout(), TicketLayout::roll58);
        QCOMPARE(TxPrintPrefs::paperLabel(), QStringLiteral("80 mm 卷纸"));
        TxPrintPrefs::setPaper(QStringLiteral("label"));
        QCOMPARE(TxPrintPrefs::eachLayout(), TicketLayout::label50x70);
        TxPrintPrefs::setPaper(QStringLiteral("a4"));
        QCOMPARE(TxPrintPrefs::eachLayout(), TicketLayout::a4Labels6);
        // An unknown value falls back to the 58 mm layout and label when read, while the stored
        // preference keeps the text "zz" as written.
        TxPrintPrefs::setPaper(QStringLiteral("zz"));
        QCOMPARE(TxPrintPrefs::eachLayout(), TicketLayout::roll58);
        QCOMPARE(TxPrintPrefs::paperLabel(), QStringLiteral("58 mm 卷纸"));
        QCOMPARE(Prefs::txPaper(), QStringLiteral("zz"));
        QCOMPARE(TxPrintPrefs::printerLabel(), QStringLiteral("还没选打印机"));
        TxPrintPrefs::setAsk(true);
        QCOMPARE(TxPrintPrefs::printerLabel(), QStringLiteral("每次都问"));
        // Asking every time and printing directly exclude each other, so setAsk(true) has switched
        // direct printing off.
        QCOMPARE(Prefs::txDirect(), false);
    }

    // Text that parses to a JSON object counts as a saved printer, even an empty object. A list or
    // broken JSON counts as none.
    void storedPrinter_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("saved");
        QTest::newRow("empty object") << "{}" << true;
        QTest::newRow("list") << "[]" << false;
        QTest::newRow("broken") << "{\"url\":" << false;
        QTest::newRow("a printer") << "{\"url\": \"q1\", \"name\": \"前台\"}" << true;
    }
    void storedPrinter()
    {
        QFETCH(QString, stored);
        QFETCH(bool, saved);
        PrintFixture f;
        Prefs::setTxPrinter(stored);
        // The text was written past TxPrintPrefs, so its remembered state is dropped to make it
        // read the preference again.
        TxPrintPrefs::resetForTests();
        QCOMPARE(TxPrintPrefs::printer().has_value(), saved);
        if (stored == u"{}") {
            // Missing fields take defaults: the url is empty and the printer counts as available.
            QVERIFY(TxPrintPrefs::printer()->url.isEmpty());
            QVERIFY(TxPrintPrefs::printer()->isAvailable);
        }
        // An unreadable stored text is left as it is.
        QCOMPARE(Prefs::txPrinter(), stored);
    }

    // The road from preferences to the service, one row per situation.
    void road_data()
    {
        // In the calls column, "direct q1 2" means printer q1 and two pages, and "dialog 2" means
        // the system dialog with two pages.
        QTest::addColumn<bool>("ask");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QString>("saved");   // url of a saved printer, "" for none
        QTest::addColumn<QString>("picked");  // url the picker answers, "" for dismissing it
        QTest::addColumn<bool>("accepts");    // the service's answer
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("nowSaved");
        QTest::newRow("ask every time") << true << true << "q1" << "" << true
                                        << QStringList{"support", "dialog 2"} << int(TicketPrintOutcome::done)
                                        << "已交给系统打印" << "q1";
        QTest::newRow("direct off") << false << false << "q1" << "" << true << QStringList{"support", "dialog 2"}
                                    << int(TicketPrintOutcome::done) << "已交给系统打印" << "q1";
        // The success phrase shows the printer name only up to the " · ", so "前台 · 58 mm" appears
        // as "前台".
        QTest::newRow("saved printer") << false << true << "q1" << "" << true
                                       << QStringList{"support", "direct q1 2"} << int(TicketPrintOutcome::done)
                                       << "已送到 前台" << "q1";
        // With direct printing on but no printer saved, the picker comes first. Its answer is used
        // at once and also saved.
        QTest::newRow("first print picks") << false << true << "" << "q2" << true
                                           << QStringList{"support", "pick", "direct q2 2"}
                                           << int(TicketPrintOutcome::done) << "已送到 前台" << "q2";
        // Dismissing the picker does not cancel the print. It goes to the system dialog, and no
        // printer is saved.
        QTest::newRow("picker dismissed") << false << true << "" << "" << true
                                          << QStringList{"support", "pick", "dialog 2"}
                                          << int(TicketPrintOutcome::done) << "已交给系统打印" << "";
        // A refusal by the service ends as cancelled. There is no second try through the dialog,
        // and the saved printer is not forgotten.
        QTest::newRow("a removed printer is declined")
            << false << true << "gone" << "" << false << QStringList{"support", "direct gone 2"}
            << int(TicketPrintOutcome::cancelled) << "没打" << "gone";
        QTest::newRow("dialog closed") << true << false << "" << "" << false << QStringList{"support", "dialog 2"}
                                       << int(TicketPrintOutcome::cancelled) << "没打" << "";
    }
    void road()
    {
        QFETCH(bool, ask);
        QFETCH(bool, direct);
        QFETCH(QString, saved);
        QFETCH(QString, picked);
        QFETCH(bool, accepts);
        QFETCH(QStringList, calls);
        QFETCH(int, outcome);
        QFETCH(QString, phrase);
        QFETCH(QString, nowSaved);
        PrintFixture f;
        if (!saved.isEmpty())
            TxPrintPrefs::setPrinter(TicketPrinterDevice{saved, QStringLiteral("前台 · 58 mm"), {}, {}, false, true});
        // Direct is set before ask because setAsk(true) switches direct off. The first row sets
        // both and expects the dialog.
        TxPrintPrefs::setDirect(direct);
        if (ask)
            TxPrintPrefs::setAsk(true);
        if (!picked.isEmpty())
            f.fake->pickAnswer = TicketPrinterRecord{picked, QStringLiteral("前台 · 二楼"), {}, {}, false, true};
        // Both ways get the same answer, since a row's print ends in just one of them.
        f.fake->directAnswer = accepts;
        f.fake->dialogAnswer = accepts;

        const TxPrintDone done = await(TxPrinting::print(&f.screen, TicketLayout::label50x70, {oneCat()}));
        QCOMPARE(f.fake->calls, calls);
        QCOMPARE(int(done.outcome), outcome);
        // The page count is that of the job and stays 2 even when the print was declined.
        QCOMPARE(done.pages, 2);
        QCOMPARE(TxPrinting::phrase(done), phrase);
        QCOMPARE(TxPrintPrefs::printer() ? TxPrintPrefs::printer()->url : QString(), nowSaved);
        QVERIFY(!f.fake->lastPdf.isEmpty());
        QCOMPARE(f.fake->lastLayouts.size(), 2);

        // The next print goes where the first one went, without a picker.
        if (!picked.isEmpty()) {
            // Cleared so that the list shows the second print alone. "support" is missing from it
            // because the first answer is still remembered.
            f.fake->calls.clear();
            await(TxPrinting::print(&f.screen, TicketLayout::label50x70, {oneCat()}));
            QCOMPARE(f.fake->calls, (QStringList{QStringLiteral("direct q2 2")}));
        }
    }

    // Covers the two ways a print can end before any page is sent: nothing to print, and a machine
    // that cannot print.
    void endsEarly()
    {
        PrintFixture f;
        // Nothing printable: no service call at all.
        TxPrintDone done = await(TxPrinting::print(&f.screen, TicketLayout::roll58, {oneCat(true)}));
        QCOMPARE(done.outcome, TicketPrintOutcome::cancelled);
        QCOMPARE(done.pages, 0);
        QVERIFY(f.fake->calls.isEmpty());

        // A machine without printing.
        f.fake->supportAnswer = TicketPrintSupport{};
        done = await(TxPrinting::print(&f.screen, TicketLayout::roll58, {oneCat()}));
        QCOMPARE(done.outcome, TicketPrintOutcome::unavailable);
        QCOMPARE(TxPrinting::phrase(done), QStringLiteral("这台电脑打不了"));
        // The answer is the run's: asked once.
        done = await(TxPrinting::print(&f.screen, TicketLayout::roll58, {oneCat()}));
        QCOMPARE(f.fake->calls.count(QStringLiteral("support")), 1);
    }

    // An exception from the service does not escape print. It comes back as a failed outcome that
    // holds the error and the printer's name.
    void failures()
    {
        PrintFixture f;
        TxPrintPrefs::setPrinter(TicketPrinterDevice{QStringLiteral("q1"), QStringLiteral("前台"), {}, {}, false, true});
        f.fake->failWith = [] { throw std::runtime_error("spooler down"); };
        TxPrintDone done = await(TxPrinting::print(&f.screen, TicketLayout::roll58, {oneCat()}));
        QCOMPARE(done.outcome, TicketPrintOutcome::failed);
        QVERIFY(done.error);
        QCOMPARE(done.printer, QStringLiteral("前台"));
        QCOMPARE(TxPrinting::phrase(done), QStringLiteral("没打出来"));

        // A failing support query counts as no printing at all.
        TicketPrinter::resetForTests();
        auto broken = std::make_shared<FakeTicketPrintService>();
        broken->supportThrows = true;
        TicketPrinter::setService(broken);
        done = await(TxPrinting::print(&f.screen, TicketLayout::roll58, {oneCat()}));
        QCOMPARE(done.outcome, TicketPrintOutcome::unavailable);
        QVERIFY(await(TicketPrinter::listPrinters()).isEmpty());
    }

    // A job without pages fails on both ways of printing, and the reason comes back in the result
    // instead of being thrown.
    void emptyJob()
    {
        PrintFixture f;
        TicketPrintJob job({});
        const TicketPrintResult r = await(job.printDirect(TicketPrinterDevice{}));
        QCOMPARE(r.outcome, TicketPrintOutcome::failed);
        try {
            // An exception_ptr cannot be inspected directly, so it is thrown again to read the
            // message. It must not be null, which holds for this failed result.
            std::rethrow_exception(r.error);
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("没有要打的"));
        }
        QCOMPARE(await(job.printWithDialog(nullptr)).outcome, TicketPrintOutcome::failed);
    }
};
MEWSTEAD_TEST(TestTxPrinting)
#include "test_tx_printing.moc"
