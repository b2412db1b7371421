// The finance overview and the journal.
//
// overview: the overview against a loopback service that adds 100 ms to every
// answer; the time from opening until the balance figure shows, as a multiple
// of one such round trip (the statistics and the e-commerce orders are asked
// for at once, so about one).
// journal: 2,000 loaded records, each given its painted row (the row
// description and one paint into an image) in each density, per row.
//
//   build/bench/bench_finance [rounds]

#include "bench/bench_timing.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/finance/finance_overview_view.h"
#include "desktop/features/finance/transactions_view.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <cstdio>

using namespace mewstead::test;

namespace {

// Record i is fixed by i alone, so each run paints the same rows. Every third record has type 1,
// every fourth has a null note, the twelve categories come round in turn, and dates step back one
// hour per record, newest first. Record 0 has type 1, amount "12.50" and no note; record 1 has
// type 0, amount "13.50" and a note.
QList<QJsonObject> records(int n)
{
    QList<QJsonObject> out;
    for (int i = 0; i < n; ++i)
        out << QJsonObject{{"id", i + 1},
                           {"type", i % 3 == 0 ? 1 : 0},
                           {"amount", QString::number(12.5 + i, 'f', 2)},
                           {"category_name", QStringLiteral("分类%1").arg(i % 12)},
                           {"category_color", "#FFAB40"},
                           {"category_icon_code", "0xe91d"},
                           {"note", i % 4 ? QStringLiteral("备注 %1").arg(i) : QString()},
                           {"record_date", 1780000000000LL - qint64(i) * 3600000LL}};
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so this has to be set
    // before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    // The clamp keeps at least one round, which the median index below needs: "0", a negative
    // number or text that atoi reads as 0 all give 1.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    {
        // The block ends the service and the controller before the journal is timed. The
        // controller is declared after the fixture, so it is destroyed first.
        BackendFixture f;
        const QJsonObject stats{{"code", 0},
                                {"data", QJsonObject{{"total_income", 6800}, {"total_expense", 8034.5}, {"net_income", -1234.5},
                                                     {"monthly_trend", QJsonArray{QJsonObject{{"month", 5}}, QJsonObject{{"month", 6}}}}}}};
        // Both routes carry the same delay, so a figure that waited for the two answers in turn
        // would come out near 2x instead of 1x.
        f.server.on("GET", "/api/admin/accounting/statistics", Answer::json(stats).delayed(100));
        f.server.on("GET", "/api/admin/orders", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}).delayed(100));
        WorkbenchController controller;
        controller.registerAsCurrent();
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer t;
            // The clock starts before the view is constructed, so building, resizing and showing
            // it count towards the result.
            t.start();
            auto *view = new FinanceOverview({});
            view->resize(1100, 900);
            view->show();
            // The round ends when a child named net-figure exists; its value is not checked. A
            // round that never gets there is recorded at about 10,000 ms.
            while (!view->findChild<RollingNumber *>(QStringLiteral("net-figure")) && t.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            times.push_back(double(t.nsecsElapsed()) / 1e6);
            // The view has no parent, so each round must delete its own. The time is already
            // stored, so teardown is not counted.
            delete view;
        }
        std::sort(times.begin(), times.end());
        // With 9 rounds this is index 4, the fifth smallest; with an even count it is the upper of
        // the two middle values.
        const double median = times[times.size() / 2];
        // The divisor is the nominal delay, not a measured round trip, so local overhead stays
        // visible: a median of 130 ms prints as 1.30x.
        std::printf("overview (100 ms a request): figures after %.0f ms, %.2fx one round trip\n", median, median / 100.0);
    }

    const QList<QJsonObject> rows = records(2000);
    volatile qint64 sink = 0;
    for (ListDensity density : {ListDensity::standard, ListDensity::compact}) {
        const qreal h = entity_row::rowHeight(density);
        QImage image(340, int(h), QImage::Format_ARGB32_Premultiplied);
        // One timed round paints all 2,000 rows. The painter is opened and closed per row and the
        // tile is built inside the loop, so both are part of the cost per row.
        const double painting = bench::medianNs(rounds, [&] {
            for (const QJsonObject &r : rows) {
                QPainter p(&image);
                entity_row::paintRow(p, QRectF(0, 0, 340, h), TransactionsView::tile(r, false), density, {});
            }
        });
        // Nanoseconds per round, divided by 2,000 rows and then by 1,000, give microseconds per
        // row: 10,000,000 ns prints as 5.0.
        std::printf("journal (2,000 records, %s): row and paint %.1f us/row\n",
                    density == ListDensity::standard ? "standard" : "compact", painting / 2000 / 1000);
    }
    {
        // Gallery goes through paintCard at a fixed size instead of paintRow at a density's
        // height, hence its own block outside the loop above.
        QImage image(220, 236, QImage::Format_ARGB32_Premultiplied);
        const double cards = bench::medianNs(rounds, [&] {
            for (const QJsonObject &r : rows) {
                QPainter p(&image);
                entity_row::paintCard(p, QRectF(0, 0, 220, 236), TransactionsView::tile(r, false), {});
            }
        });
        std::printf("journal (2,000 records, gallery): card and paint %.1f us/card\n", cards / 2000 / 1000);
    }
    sink = sink + 1;
    return 0;
}
