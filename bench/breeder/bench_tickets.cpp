// Treatment tickets: rendering and PNG encoding per page and layout (a roll of 3
// drugs × 14 days, a label, six labels on A4, a room sheet of 40 cats) with the
// peak memory after each, the PDF build per page and its size against the PNG
// bytes inside, and cutting 1,000 entries into pages. Median of several rounds.

#include "bench/bench_timing.h"
#include "shared/core/treatment_ticket/ticket_printer.h"
#include "shared/core/treatment_ticket/ticket_renderer.h"
#include "shared/core/treatment_ticket/treatment_ticket_view.h"
#include "tests/support/process_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The index alone decides the details, so runs are comparable: cat 1 gets sex 2, 3.01 kg and
// number QZ-1. Every cat carries the same three drugs, which makes the prescription part of each
// entry equally long.
TreatmentTicketCat cat(int i, const QString &room)
{
    TreatmentTicketCat c;
    c.catId = i;
    c.name = QStringLiteral("猫咪%1").arg(i);
    c.sex = 1 + i % 2;
    c.room = room;
    c.catNo = QStringLiteral("QZ-%1").arg(i);
    TreatmentCatWeight w;
    w.kg = 3 + i * 0.01;
    w.at = QDate(2025, 3, 18);
    c.weight = w;
    for (const char *name : {"阿莫西林克拉维酸钾", "甲硝唑片", "益生菌"}) {
        RxItem r;
        r.name = QString::fromUtf8(name);
        r.dose = QStringLiteral("1/4 片");
        r.spec = QStringLiteral("50 mg/片");
        r.use = QStringLiteral("饭后");
        c.rx.append(r);
    }
    return c;
}

// Cats are numbered from 1 within each ticket, so two sample tickets contain cats with the same
// ids.
TreatmentTicket sampleTicket(int days, int cats, const QString &room)
{
    TreatmentTicket t;
    t.planId = 1;
    t.title = QStringLiteral("阿莫 + 甲硝 + 益生菌");
    t.issuedOn = t.startOn = QDate(2025, 3, 20);
    t.days = days;
    t.timesPerDay = 2;
    t.merchantName = QStringLiteral("暖阳猫舍");
    for (int i = 0; i < cats; ++i)
        t.cats.append(cat(i + 1, room));
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    struct Case {
        const char *name;
        TicketLayout layout;
        TreatmentTicket ticket;
    };
    // All tickets are built here, ahead of the baseline and the clocks, so making the sample data
    // counts in neither the times nor the memory growth.
    const std::vector<Case> cases{
        {"roll 3 drugs x 14 days", TicketLayout::roll58, sampleTicket(14, 1, QStringLiteral("1 号房"))},
        {"label", TicketLayout::label50x70, sampleTicket(7, 1, QStringLiteral("1 号房"))},
        {"six labels", TicketLayout::a4Labels6, sampleTicket(7, 6, QStringLiteral("1 号房"))},
        {"room sheet of 40 cats", TicketLayout::a4Room, sampleTicket(5, 40, QStringLiteral("1 号房"))},
    };
    // A peak never falls, so the growth printed for each case also includes that of the cases
    // before it. Changing the order of the cases changes these figures.
    const qint64 baseKib = mewstead::test::peakKib();
    for (const Case &c : cases) {
        // Cutting into pages stays outside the render clock; it is measured separately at the end.
        const QList<TicketPage> pages = TicketPages::build(c.layout, {c.ticket});
        std::vector<double> perPage;
        QList<TicketImage> images;
        for (int round = 0; round < 5; ++round) {
            // Cleared before the clock starts, so freeing the previous round's images is not
            // timed. The last round's images remain for the PDF step.
            images.clear();
            QElapsedTimer t;
            t.start();
            for (const TicketPage &page : pages) {
                // The view is built anew for each page inside the timed loop, so its construction
                // is part of the render figure.
                TreatmentTicketView view(page);
                images.append(TicketRenderer::renderNow(view, c.layout));
            }
            perPage.push_back(double(t.nsecsElapsed()) / 1e6 / pages.size());
        }
        // Adds up the encoded bytes of one round only, the same images the PDF is built from. A
        // printed ratio of 1.020 means the PDF is 2 % larger than its PNGs.
        qint64 png = 0;
        for (const TicketImage &i : images)
            png += i.png.size();
        std::vector<double> pdfPerPage;
        QByteArray pdf;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            // Every round builds the whole document from the same images, and the size of the last
            // build is the one printed.
            pdf = TicketPrinter::buildPdfNow(QStringLiteral("治疗小票"), images);
            pdfPerPage.push_back(double(t.nsecsElapsed()) / 1e6 / images.size());
        }
        std::printf("%-24s %2lld pages  render+encode %7.2f ms/page  peak +%6lld KiB  pdf %6.2f ms/page  "
                    "pdf/png %.3f\n",
                    c.name, static_cast<long long>(pages.size()), bench::median(perPage),
                    static_cast<long long>(mewstead::test::peakKib() - baseKib), bench::median(pdfPerPage),
                    png > 0 ? double(pdf.size()) / double(png) : 0.0);
    }
    // 100 tickets of 10 cats make the 1,000 entries that the division below relies on; changing
    // either count means changing that divisor and the printed label. The tickets are spread over
    // seven rooms, 0 to 6.
    QList<TreatmentTicket> many;
    for (int i = 0; i < 100; ++i)
        many.append(sampleTicket(7, 10, QStringLiteral("%1 号房").arg(i % 7)));
    for (TicketLayout layout : {TicketLayout::roll58, TicketLayout::a4Labels6, TicketLayout::a4Room}) {
        std::vector<double> perEntry;
        for (int round = 0; round < 7; ++round) {
            QElapsedTimer t;
            t.start();
            const QList<TicketPage> pages = TicketPages::build(layout, many);
            // Nanoseconds / 1,000 are microseconds, and / 1,000 again is per entry: 2,000,000 ns
            // gives 2.00. The time is read before the page list goes out of scope, so freeing it
            // is not included.
            perEntry.push_back(double(t.nsecsElapsed()) / 1e3 / 1000.0);
            Q_UNUSED(pages);
        }
        std::printf("TicketPages::build %-10s 1000 entries  %.2f µs/entry\n",
                    qPrintable(TicketLayoutSpec::name(layout)), bench::median(perEntry));
    }
    return 0;
}
