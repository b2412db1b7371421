/*
 * Renders treatment tickets with the real renderer and printer, and checks page sizes, pixels,
 * bounded counts and PDF output. The samples from gallery() take two paths, straight to images and
 * through a PDF that poppler draws back, and both end in matchesGolden(), which compares a pixel
 * hash with a stored one. Rendered samples and mismatches are saved beside the test program, so a
 * changed hash can be judged by eye. The support test installs its own service in TicketPrinter,
 * which is shared state, and resets it at the end.
 */
#include "shared/core/async/async.h"
#include "shared/core/treatment_ticket/ticket_blocks.h"
#include "shared/core/treatment_ticket/ticket_printer.h"
#include "shared/core/treatment_ticket/ticket_renderer.h"
#include "shared/core/treatment_ticket/treatment_ticket_view.h"
#include "tests/shared/core/treatment_ticket/ticket_fixtures.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPromise>
#include <qcoro/qcorofuture.h>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mewstead::test;
using namespace ticket_test;

namespace {

// The path is fixed at compile time and points into the source tree, so an updating run changes
// the goldens there and not in the build directory.
QString goldenDir()
{
    return QStringLiteral(MEWSTEAD_SOURCE_DIR "/tests/shared/core/treatment_ticket/goldens");
}

// Needs a running QCoreApplication for applicationDirPath(). The directory is made on each call,
// so callers can save into it straight away.
QString galleryDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/ticket_gallery");
    QDir().mkpath(dir);
    return dir;
}

// A hash of the decoded pixels: PNG bytes may differ by encoder settings, pixels may not.
QByteArray pixelHash(const QImage &image)
{
    // One byte per pixel from here on, whatever format the image was decoded to. Two colours that
    // convert to the same grey hash alike.
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The size goes in first, because the rows alone do not tell the shape: 2x6 and 3x4 images of
    // one grey would feed the same 12 bytes.
    h.addData(QByteArray(QByteArray::number(g.width()) + 'x' + QByteArray::number(g.height())));
    // Rows are added one at a time and cut to the width, since QImage pads each scan line to a
    // multiple of four bytes. A label row of 591 pixels takes 592 bytes, and the last one is not a
    // pixel.
    for (int y = 0; y < g.height(); ++y)
        h.addData(QByteArrayView(reinterpret_cast<const char *>(g.constScanLine(y)), g.width()));
    // Keeps 32 hex digits, the first 16 of the 32 bytes of SHA-256.
    return h.result().toHex().left(32);
}

// Compares against goldens/<name>.hash; MEWSTEAD_UPDATE_GOLDENS=1 rewrites them.
bool matchesGolden(const QString &name, const QImage &image, QString *detail)
{
    const QByteArray actual = pixelHash(image);
    QFile f(goldenDir() + u'/' + name + QStringLiteral(".hash"));
    // An unset or non-numeric variable reads as 0 and means compare. With 1 the function writes
    // the new hash and reports a match, so an updating run proves nothing about the pixels.
    if (qEnvironmentVariableIntValue("MEWSTEAD_UPDATE_GOLDENS") == 1) {
        QDir().mkpath(goldenDir());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(actual + '\n');
        return true;
    }
    // A missing golden is a failure and is not created here, so a new sample needs one updating
    // run first.
    if (!f.open(QIODevice::ReadOnly)) {
        *detail = QStringLiteral("no golden ") + f.fileName();
        return false;
    }
    // Trimming drops the newline that the updating branch writes after the hash.
    const QByteArray expected = f.readAll().trimmed();
    if (expected == actual)
        return true;
    // The hash cannot show what changed, so the picture is kept and its path goes into the failure
    // message.
    const QString seen = galleryDir() + QStringLiteral("/mismatch_") + name + QStringLiteral(".png");
    image.save(seen);
    *detail = name + QStringLiteral(": expected ") + QString::fromLatin1(expected) + QStringLiteral(", got ") +
              QString::fromLatin1(actual) + QStringLiteral(" (see ") + seen + u')';
    return false;
}

// The slots are spelled out for 20 to 22 March, the same three days the ticket counts, and the
// last one differs from the others in its flag. gallery() uses this ticket both alone on a roll
// and together with another on a room page.
TreatmentTicket threeDayMaybe()
{
    TreatmentTicket t = makeTicket(11, 3, {cat(1, QStringLiteral("团子"), QStringLiteral("2号房"))});
    t.slots = {TreatmentTicketSlot{1, QDate(2025, 3, 20), true}, TreatmentTicketSlot{2, QDate(2025, 3, 21), true},
               TreatmentTicketSlot{3, QDate(2025, 3, 22), false}};
    t.note = QStringLiteral("还咳就喂");
    return t;
}

// The name becomes part of the golden's file name, so renaming a sample also means new golden
// files.
struct Sample {
    QString name;
    TicketLayout layout;
    QList<TreatmentTicket> tickets;
};

// Shared by goldens() and pdfPagesAgainstGoldens(), so a sample added here needs goldens for both:
// one for each page it renders to and, if renderTickets() gives images for it, one with the pdf_
// prefix.
QList<Sample> gallery()
{
    TreatmentTicket nine = makeTicket(12, 9, {cat(2, QStringLiteral("芝麻"), QStringLiteral("1号房"))}, 3);
    // The ticket now carries a lower day count of 7 beside its 9 days.
    nine.daysMin = 7;
    // A copy moved to room 2, the room of threeDayMaybe(), so that the room_mixed sample puts two
    // different tickets into one room.
    TreatmentTicket nineHere = nine;
    nineHere.cats[0].room = QStringLiteral("2号房");
    // The last argument marks the cat as having no dose. Page building gives nothing for this
    // ticket, and goldens() falls back to a single page for it.
    TreatmentTicket zero = makeTicket(13, 3, {cat(3, QStringLiteral("算不出"), {}, true)});
    QList<TreatmentTicketCat> six;
    for (int i = 1; i <= 6; ++i)
        six.append(cat(i, QStringLiteral("猫%1").arg(i), QStringLiteral("3号房")));
    QList<TreatmentTicketCat> forty;
    for (int i = 1; i <= 40; ++i)
        forty.append(cat(i, QStringLiteral("大房猫%1").arg(i), QStringLiteral("大房")));
    return {
        {QStringLiteral("roll_maybe"), TicketLayout::roll58, {threeDayMaybe()}},
        {QStringLiteral("label_nine_dates"), TicketLayout::label50x70, {nine}},
        {QStringLiteral("a4_six"), TicketLayout::a4Labels6, {makeTicket(14, 5, six)}},
        {QStringLiteral("room_mixed"), TicketLayout::a4Room, {threeDayMaybe(), nineHere}},
        {QStringLiteral("room_forty"), TicketLayout::a4Room, {makeTicket(15, 5, forty)}},
        {QStringLiteral("roll_zero"), TicketLayout::roll58, {zero}},
        // A name without break points, an override and a line break from the service.
        {QStringLiteral("label_long_name"), TicketLayout::label50x70,
         {makeTicket(16, 3, {cat(7, QString(QString(120, u'猫') + QStringLiteral("\u202Eabc\r\n")), QStringLiteral("2号房"))})}},
    };
}

// Looks the program up in the search path, so that a test can skip when it is not installed.
bool have(const char *program)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

// Blocks for up to 60 seconds and returns standard output alone. A program that does not start
// gives an empty string, so callers judge by the text or by the file that the program should have
// written.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60'000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A printing service whose support answer waits for the test, counting the questions.
class SlowSupport : public TicketPrintService {
public:
    int asked = 0;
    // Held open until the test calls finish(), which lets it ask a second question while the first
    // is still pending.
    std::shared_ptr<QPromise<void>> gate = std::make_shared<QPromise<void>>();
    SlowSupport() { gate->start(); }
    QCoro::Task<TicketPrintSupport> support() override
    {
        // Counted before the coroutine first suspends, so the test can read the number while the
        // answer is still held back.
        ++asked;
        QFuture<void> open = gate->future();
        co_await open;
        // The test expects canPrint, canDirectPrint and canListPrinters to come back true from
        // this answer.
        co_return TicketPrintSupport{true, true, true, false};
    }
    QCoro::Task<QList<TicketPrinterRecord>> printers() override { co_return QList<TicketPrinterRecord>{}; }
    QCoro::Task<std::optional<TicketPrinterRecord>> pick(QPointer<QObject>) override
    {
        co_return std::optional<TicketPrinterRecord>{};
    }
    QCoro::Task<bool> printDirect(TicketPrinterRecord, TicketPrintDocument) override { co_return false; }
    QCoro::Task<bool> printWithDialog(QPointer<QObject>, TicketPrintDocument) override { co_return false; }
};

// The target stays empty until the answer is in, which is what the test polls for. It is written
// after a suspension, so it has to outlive the task.
QCoro::Task<> askSupport(std::optional<TicketPrintSupport> *into)
{
    auto asking = TicketPrinter::support();
    *into = co_await std::move(asking);
}

} // namespace

// Qt Test calls the private slots one after another, and a slot ending in _data fills the table
// for its namesake. QVERIFY and QCOMPARE leave the slot on failure, so a loop over samples stops
// at the first bad one.
class TestTicketRender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes the pixel widths that printing depends on: 384 px over 48 mm is 8 px per mm, while 591
    // px over 50 mm and 2480 px over the 210 mm of A4 are both about 300 dpi.
    void sizes()
    {
        TreatmentTicket t = makeTicket(1, 3, {cat(1, QStringLiteral("团子"))});
        const QList<TicketImage> roll = await(TicketRenderer::renderTickets(TicketLayout::roll58, {t}));
        QCOMPARE(roll.size(), 1);
        QCOMPARE(roll.first().widthPx, 384);
        // The height in millimetres uses the scale of the printed width, not of the 58 mm paper:
        // 800 px would be 800 * 48 / 384 = 100 mm.
        QCOMPARE(roll.first().heightMm(), roll.first().heightPx * 48.0 / 384);
        QVERIFY(roll.first().heightPx > 300);

        const QList<TicketImage> label = await(TicketRenderer::renderTickets(TicketLayout::label50x70, {t}));
        QCOMPARE(label.first().widthPx, 591);
        // Heights are whole pixels, so the millimetres come out slightly off: 827 px at 591 px per
        // 50 mm is 69.97 mm.
        QVERIFY(qAbs(label.first().heightMm() - 70) < 0.2);
        const QList<TicketImage> a4 = await(TicketRenderer::renderTickets(TicketLayout::a4Room, {t}));
        QCOMPARE(a4.first().widthPx, 2480);
        QVERIFY(qAbs(a4.first().heightMm() - 297) < 0.2);
        // Decoding straight to 8-bit grey shows that the PNG itself is stored that way and not as
        // colour.
        const QImage decoded = QImage::fromData(a4.first().png, "PNG");
        QCOMPARE(decoded.format(), QImage::Format_Grayscale8);

        // Only cats without a dose: nothing is painted.
        const QList<TicketImage> none = await(TicketRenderer::renderTickets(
            TicketLayout::roll58, {makeTicket(1, 3, {cat(1, QStringLiteral("z"), {}, true)})}));
        QVERIFY(none.isEmpty());
    }

    // The pixels of every sample page are fixed; the same under QT_SCALE_FACTOR (a CTest run).
    void goldens()
    {
        // renderNow() paints without an await, page by page, so a hash belongs to exactly one page
        // and its number.
        for (const Sample &s : gallery()) {
            QList<TicketPage> pages = TicketPages::build(s.layout, s.tickets);
            if (pages.isEmpty()) // the zero cat: its one-cat preview
                pages = {TicketPage::single(s.tickets.first(), 0, s.layout)};
            for (qsizetype i = 0; i < pages.size(); ++i) {
                TreatmentTicketView view(pages.at(i));
                const TicketImage img = TicketRenderer::renderNow(view, s.layout);
                const QImage decoded = QImage::fromData(img.png, "PNG");
                // Pages are numbered from 1, so the first page of room_forty is checked against
                // room_forty_1.hash.
                const QString name = s.name + QStringLiteral("_%1").arg(i + 1);
                // Saved before the comparison, so the picture is there whether or not the check
                // passes.
                decoded.save(galleryDir() + u'/' + name + QStringLiteral(".png"));
                QString detail;
                QVERIFY2(matchesGolden(name, decoded, &detail), qPrintable(detail));
            }
        }
    }

    // The service's counts are bounded when read, to what a ticket can show: a million doses a
    // day once kept a label's layout busy for a minute and gigabytes.
    void serviceCountsAreBounded_data()
    {
        // Each row gives a service body and the day and dose counts expected after reading it.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<qint64>("times");
        QTest::newRow("a million doses a day") << QByteArray(R"({"times_per_day": 1000000, "days": 3})") << qint64(3)
                                               << TreatmentTicket::kMaxTimesPerDay;
        QTest::newRow("a million days") << QByteArray(R"({"times_per_day": 2, "days": 1000000})")
                                        << TreatmentTicket::kMaxDays << qint64(2);
        // The rate does not fit 64 bits and is expected to read as 1. With no "days" in the body
        // the day count has to come from "doses", which runs into the day limit.
        QTest::newRow("both past 64 bits") << QByteArray(R"({"times_per_day": 1e300, "doses": 9223372036854775807})")
                                           << TreatmentTicket::kMaxDays << qint64(1);
        // Counts below one are raised to 1, so a ticket has at least one day and one dose a day.
        QTest::newRow("negative") << QByteArray(R"({"times_per_day": -5, "days": -5})") << qint64(1) << qint64(1);
        // The two dates lie about 2.9 million days apart, so the span worked out from them has to
        // be cut as well as a plain number.
        QTest::newRow("an end day far away")
            << QByteArray(R"({"start_on": "2025-03-20", "end_on": "9999-12-31"})") << TreatmentTicket::kMaxDays
            << qint64(1);
        // Raising either constant above 12 or 366 makes this row fail, because the values would
        // then pass uncut.
        QTest::newRow("at the bounds") << QByteArray(R"({"times_per_day": 12, "days": 366})")
                                       << TreatmentTicket::kMaxDays << TreatmentTicket::kMaxTimesPerDay;
        // Builds a JSON list of 500 labels, "t0" to "t499". The closing bracket is added in the
        // row below, and the number of labels stands in for the missing rate.
        QByteArray times = "[";
        for (int i = 0; i < 500; ++i)
            times += (i ? ", " : "") + QByteArray("\"t") + QByteArray::number(i) + '"';
        QTest::newRow("500 time labels") << QByteArray(R"({"times": )" + times + "]}") << qint64(1)
                                         << TreatmentTicket::kMaxTimesPerDay;
        // All 2000 slots fall on the same date, yet the row expects the day limit, so the day
        // count is not the number of distinct dates, which would be 1.
        QByteArray slots = "[";
        for (int i = 0; i < 2000; ++i)
            slots += (i ? ", " : "") + QByteArray(R"({"seq": )") + QByteArray::number(i + 1) +
                     R"(, "due_on": "2025-03-20"})";
        QTest::newRow("2000 slots") << QByteArray(R"({"slots": )" + slots + "]}") << TreatmentTicket::kMaxDays
                                    << qint64(1);
    }
    void serviceCountsAreBounded()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, days);
        QFETCH(qint64, times);
        // Text that is not valid JSON would turn into an empty object here and not into an error,
        // so the body of a new row must parse for the row to test what its name says.
        TreatmentTicket t = TreatmentTicket::fromJson(QJsonDocument::fromJson(body).object());
        QCOMPARE(t.days, days);
        QCOMPARE(t.timesPerDay, times);
        QVERIFY(t.timeLabels().size() <= TreatmentTicket::kMaxTimesPerDay);
        // There is one date for each day, so a bounded day count also bounds this list.
        QCOMPARE(t.dates().size(), days);
        // And the label still lays out and paints.
        t.cats = {cat(1, QStringLiteral("团子"))};
        // The bodies name no cats, and without the one added above there would be nothing to
        // paint.
        const QList<TicketImage> label = await(TicketRenderer::renderTickets(TicketLayout::label50x70, {t}));
        QCOMPARE(label.size(), 1);
        QCOMPARE(label.first().widthPx, 591);
    }

    // Service text is laid out plain: controls become blanks, bidi controls go, and a text
    // with right-to-left letters is isolated.
    void plainServiceText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("团子 · 2号房") << QStringLiteral("团子 · 2号房");
        QTest::newRow("override") << QStringLiteral("团子\u202Egpj.exe") << QStringLiteral("团子gpj.exe");
        // These marks vanish altogether and leave no blanks behind, unlike the control characters
        // in the next rows.
        QTest::newRow("embeddings and isolates")
            << QStringLiteral("\u202A\u202B\u202C\u2066\u2067\u2068\u2069\u200E\u200F\u061C团子")
            << QStringLiteral("团子");
        // Each character becomes its own blank, so the pair \r\n leaves two.
        QTest::newRow("line breaks") << QStringLiteral("团\r\n子\u2028猫") << QStringLiteral("团  子 猫");
        // The literal is split after \x01 and \x7f because a hex escape swallows the hex digits
        // that follow it: \x01b would be one character.
        QTest::newRow("controls") << QStringLiteral("a\x01" "b\x7f" "c\u0085d\te") << QStringLiteral("a b c d e");
        // The override is dropped first, and the Hebrew letters are then wrapped in U+2068 and
        // U+2069, so their direction cannot reorder the text around them.
        QTest::newRow("right to left") << QStringLiteral("\u202Eשלום")
                                       << QStringLiteral("\u2068שלום\u2069");
        // Half of a surrogate pair is not a character, and U+FFFD takes its place. It is built
        // from a QChar because a literal cannot hold it.
        QTest::newRow("lone half") << QString(QChar(0xd83d)) + QStringLiteral("猫") << QStringLiteral("\uFFFD猫");
    }
    void plainServiceText()
    {
        QFETCH(QString, text);
        QTEST(ticket_copy::plain(text), "expected");
    }

    // What a cat's name holds never changes the rest of the ticket: the same pixels as its
    // plain form, and a name too long for two lines is cut there, so a longer one still
    // paints the same.
    void hostileNamesPrintPlain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("same");
        QTest::newRow("override") << QStringLiteral("\u202E团子abc") << QStringLiteral("团子abc");
        QTest::newRow("line break") << QStringLiteral("团子\r\n2号") << QStringLiteral("团子  2号");
        QTest::newRow("controls") << QStringLiteral("团\x07子") << QStringLiteral("团 子");
        // Both lengths overflow two lines in each layout tried, so the cut falls at the same place
        // and the extra 500 characters must leave no trace.
        QTest::newRow("no break points") << QString(400, u'猫') << QString(900, u'猫');
        QTest::newRow("latin run") << QString(300, u'W') << QString(1000, u'W');
    }
    void hostileNamesPrintPlain()
    {
        QFETCH(QString, name);
        QFETCH(QString, same);
        for (const TicketLayout layout : {TicketLayout::roll58, TicketLayout::label50x70, TicketLayout::a4Room}) {
            // The two renderings are compared with each other, so this test needs no golden files
            // and is not touched by a change of design.
            const auto render = [layout](const QString &n) {
                TreatmentTicket t = makeTicket(1, 3, {cat(1, n, QStringLiteral("2号房"))});
                TreatmentTicketView view(TicketPage::single(t, 0, layout));
                return pixelHash(QImage::fromData(TicketRenderer::renderNow(view, layout).png, "PNG"));
            };
            QCOMPARE(render(name), render(same));
        }
    }

    // A paragraph held to two lines is two lines high however long its text, and wraps as
    // before when it fits.
    void cutParagraph()
    {
        // A line is 14 * 1.3 = 18.2 high. About 14 full-width characters fit into 200, so 20 of
        // them need two lines (36.4), and 300 without a limit need some 22, well past the ten
        // checked last.
        const ticket::Style style{14, true, 1.3};
        QCOMPARE(ticket::para(QString(300, u'猫'), style, ticket::Align::left, 2)->measure(200), 2 * 14 * 1.3);
        QCOMPARE(ticket::para(QString(20, u'猫'), style, ticket::Align::left, 2)->measure(200), 2 * 14 * 1.3);
        QCOMPARE(ticket::para(QStringLiteral("团子"), style, ticket::Align::left, 2)->measure(200), 14 * 1.3);
        QVERIFY(ticket::para(QString(300, u'猫'), style)->measure(200) > 10 * 14 * 1.3);
    }

    void pdfGeometry()
    {
        // Solid black, so that the edges of the printed picture can be found later by probing
        // single pixels.
        QImage black(384, 1000, QImage::Format_Grayscale8);
        black.fill(Qt::black);
        QByteArray png;
        {
            // The enclosing block ends the buffer's life before png is read below.
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            black.save(&b, "PNG");
        }
        const TicketImage roll{TicketLayout::roll58, png, 384, 1000};
        const QPageLayout page = TicketPrinter::pageFormatOf(roll);
        // 384x1000 px at 8 px per mm is 48 x 125 mm. Margins of 5 mm at each side and 3 mm above
        // and below make the page 58 x 131 mm.
        QCOMPARE(page.fullRect(QPageLayout::Millimeter).width(), 58.0);
        QVERIFY(qAbs(page.fullRect(QPageLayout::Millimeter).height() - 131) < 0.01);
        QCOMPARE(page.margins(QPageLayout::Millimeter), QMarginsF(5, 3, 5, 3));
        // Borrows the roll's PNG bytes under a label's size, which is enough because just the
        // margins and the page box of the labels are checked.
        const TicketImage lab{TicketLayout::label50x70, png, 591, 827};
        QCOMPARE(TicketPrinter::pageFormatOf(lab).margins(QPageLayout::Millimeter), QMarginsF(0, 0, 0, 0));

        const QByteArray pdf = await(TicketPrinter::buildPdf({roll, lab, lab}));
        QVERIFY(pdf.startsWith("%PDF"));
        // The checks above need no outside program and have already run when the rest is skipped.
        if (!have("pdfinfo") || !have("pdfimages") || !have("pdftoppm"))
            QSKIP("poppler-utils (pdfinfo, pdfimages, pdftoppm) are not installed: scripts/setup installs them");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.pdf"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(pdf);
        out.close();
        // Given a page range, pdfinfo prints a numbered size line for each page, which is the form
        // pageSize() searches for.
        const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                             QStringLiteral("-l"), QStringLiteral("3"), file});
        // The run of blanks is pdfinfo's own column padding and has to match exactly.
        QVERIFY2(info.contains(QStringLiteral("Title:           治疗小票")), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("Creator:         栖爪工坊")), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("Pages:           3")), qPrintable(info));
        // 58 × 131 mm and 50 × 70 mm; Qt writes page boxes in whole points.
        auto pageSize = [&](int n) {
            const QRegularExpression re(QStringLiteral("Page +%1 size: +([0-9.]+) x ([0-9.]+) pts").arg(n));
            const QRegularExpressionMatch m = re.match(info);
            return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
        };
        // Points per millimetre, about 2.835. The 58 mm roll is 164.4 pt and is written as 164,
        // hence the tolerance of half a point.
        const double pt = 72 / 25.4;
        QVERIFY2(qAbs(pageSize(1).width() - 58 * pt) < 0.5 && qAbs(pageSize(1).height() - 131 * pt) < 0.5,
                 qPrintable(info));
        QVERIFY2(qAbs(pageSize(2).width() - 50 * pt) < 0.5 && qAbs(pageSize(2).height() - 70 * pt) < 0.5,
                 qPrintable(info));
        const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
        // JPEG would blur the edges of text and codes, so the picture has to be embedded without
        // loss.
        QVERIFY2(!images.contains(QStringLiteral("jpeg")), qPrintable(images));
        // The embedded picture keeps its own pixel count, which shows that it was not resampled to
        // fit the page.
        QVERIFY2(images.contains(QStringLiteral("384  1000")), qPrintable(images));

        // The image sits 5 mm from the left and 3 mm from the top, 48 mm wide: at 254 dpi, 10 px/mm.
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-png"), file, dir.filePath("p")});
        // pdftoppm adds the page number to the prefix "p", padded to the digits of the page count,
        // so three pages give p-1.png.
        const QImage page1(dir.filePath(QStringLiteral("p-1.png")));
        QVERIFY(!page1.isNull());
        QVERIFY(qAbs(page1.width() - 580) <= 1);
        auto dark = [&](int x, int y) { return qGray(page1.pixel(x, y)) < 128; };
        // The left edge is due at 5 mm, pixel 50, and is probed two pixels to each side. The next
        // two lines do the same for the top edge at pixel 30 and the right edge at 53 mm, pixel
        // 530.
        QVERIFY(!dark(48, 200) && dark(52, 200));
        QVERIFY(!dark(200, 28) && dark(200, 32));
        QVERIFY(dark(527, 200) && !dark(532, 200));
    }

    // Each layout through the PDF, drawn back by poppler, against its golden.
    void pdfPagesAgainstGoldens()
    {
        if (!have("pdftoppm"))
            QSKIP("poppler-utils are not installed: scripts/setup installs them");
        for (const Sample &s : gallery()) {
            const QList<TicketImage> images = await(TicketRenderer::renderTickets(s.layout, s.tickets));
            // A sample without a dose renders to no images, so roll_zero has no PDF golden.
            if (images.isEmpty())
                continue;
            // Only the first image goes in, which keeps the PDF to one page and its drawing named
            // p-1.png.
            const QByteArray pdf = await(TicketPrinter::buildPdf(images.mid(0, 1)));
            // A new directory for each sample, so a failed drawing cannot be mistaken for the one
            // before it.
            QTemporaryDir dir;
            QFile out(dir.filePath(QStringLiteral("t.pdf")));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(pdf);
            out.close();
            run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                                             QStringLiteral("-png"), out.fileName(), dir.filePath("p")});
            const QImage drawn(dir.filePath(QStringLiteral("p-1.png")));
            QVERIFY2(!drawn.isNull(), qPrintable(s.name));
            QString detail;
            // The prefix keeps these hashes apart from those of the directly rendered pages.
            QVERIFY2(matchesGolden(QStringLiteral("pdf_") + s.name, drawn, &detail), qPrintable(detail));
        }
    }

    void jobBuildsItsPdfOnce()
    {
        const QList<TicketImage> images =
            await(TicketRenderer::renderTickets(TicketLayout::label50x70, {makeTicket(1, 3, {cat(1, QStringLiteral("a"))})}));
        TicketPrintJob job(images);
        // Two requests while the build runs share it; a later one takes the kept bytes.
        auto first = job.pdf();
        // Asked before the first request is awaited, which is what lets the two overlap.
        auto second = job.pdf();
        const QByteArray a = await(std::move(first));
        const QByteArray b = await(std::move(second));
        QCOMPARE(a, b);
        QCOMPARE(await(job.pdf()), a);
        // Equal bytes alone could come from two identical builds, so the count is what proves the
        // sharing.
        QCOMPARE(job.pdfBuilds(), 1);
    }

    // Two first questions while the service has not answered yet share its one answer.
    void supportIsAskedOnce()
    {
        // The test keeps its own reference, because it still has to open the gate and read the
        // count after handing the service over.
        auto service = std::make_shared<SlowSupport>();
        TicketPrinter::setService(service);
        std::optional<TicketPrintSupport> a, b;
        // A QCoro task runs at once up to its first suspension, so both questions are already
        // waiting when the count is checked.
        async::detach(askSupport(&a));
        async::detach(askSupport(&b));
        QCOMPARE(service->asked, 1);
        service->gate->finish();
        // The waiting tasks may resume through the event loop, which this macro keeps running
        // until both answers are in or it times out.
        QTRY_VERIFY(a && b);
        QVERIFY(a->canPrint && a->canDirectPrint && b->canPrint && b->canDirectPrint);
        const TicketPrintSupport later = await(TicketPrinter::support());
        QVERIFY(later.canListPrinters);
        QCOMPARE(service->asked, 1);
        // The service is held by the class and not by an object, so it would otherwise stay in
        // place for whatever runs next.
        TicketPrinter::resetForTests();
    }

    void deviceJson()
    {
        // With nothing but a url, the name falls back to it, and the device counts as available
        // but not as the default.
        const TicketPrinterDevice onlyUrl = TicketPrinterDevice::fromJson(QJsonObject{{"url", "ipp://a"}});
        QCOMPARE(onlyUrl.name, QStringLiteral("ipp://a"));
        QVERIFY(onlyUrl.isAvailable);
        QVERIFY(!onlyUrl.isDefault);
        const QJsonObject written = onlyUrl.toJson();
        QVERIFY(!written.contains(QStringLiteral("model")));
        QVERIFY(!written.contains(QStringLiteral("location")));
        // Unset fields are left out when writing, and reading the result back must still give an
        // equal device.
        QCOMPARE(TicketPrinterDevice::fromJson(written), onlyUrl);
        const TicketPrinterDevice empty = TicketPrinterDevice::fromJson(QJsonObject{});
        QVERIFY(empty.url.isEmpty() && empty.name.isEmpty() && empty.isAvailable);
        QVERIFY(!TicketPrinterDevice::fromJson(QJsonObject{{"is_available", false}}).isAvailable);
        // A number is not taken for a boolean: 1 does not make the device the default.
        QVERIFY(!TicketPrinterDevice::fromJson(QJsonObject{{"is_default", 1}}).isDefault);
    }
};
// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
MEWSTEAD_TEST(TestTicketRender)
#include "test_ticket_render.moc"
