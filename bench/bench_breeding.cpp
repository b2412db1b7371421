// The breeding views' builds:
// 1. The pregnancy board with 100 plans: build time per card.
// 2. The plans list's row descriptions (title, dates, status) for 100 plans: time per row.
//
//   build/bench/bench_breeding [rounds]

#include "desktop/features/breeding/pregnancy_view.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/breeding/plan_rows.h"
#include "shared/domain/cat/cat_display.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

// Builds 100 plans and times two things on them in turn: whole boards, then row texts. The
// optional argument sets the rounds; text that is not a number reads as 0 and is raised to 1, as
// the rounds divide both results.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    QList<QJsonObject> plans;
    const qint64 day = *CalendarDate::encode(QDate(2026, 10, 1));
    // One plan in four has status 2, which leaves 75 with status 1, the number the board's time is
    // divided by. Dates repeat after 60 plans: against `now`, plan 0 is 70 days in, plan 59 is 11
    // and plan 60 is 70 again.
    for (int i = 0; i < 100; ++i)
        plans << QJsonObject{{"id", i + 1},
                             {"status", i % 4 == 0 ? 2 : 1},
                             {"actual_breeding_date", day + (i % 60) * 86'400'000LL},
                             {"mother", QJsonObject{{"name", QStringLiteral("母猫%1").arg(i)}}},
                             {"father", QJsonObject{{"name", QStringLiteral("种公%1").arg(i)}}}};
    const qint64 now = day + 70 * 86'400'000LL;

    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < rounds; ++r) {
        // The caller owns the board, so each round deletes its own. It is never shown: the time
        // holds building, resizing, polishing and deleting, but no painting.
        QWidget *board = pregnancyBoard(plans, now);
        board->resize(960, 4000);
        board->ensurePolished();
        delete board;
    }
    std::printf("pregnancy board, 100 plans (75 pregnant): %.3f ms per card\n",
                double(timer.nsecsElapsed()) / 1e6 / rounds / 75);

    timer.restart();
    qsizetype chars = 0;
    // Ten times the rounds of the board. The summed lengths make use of every text built and are
    // printed with the time.
    for (int r = 0; r < rounds * 10; ++r)
        for (const QJsonObject &p : plans) {
            chars += planRowTitle(p).size() + planRowDates(p).size();
            chars += cat_display::planDetailStatus(p.value(QStringLiteral("status")).toInteger()).text.size();
        }
    std::printf("plans list rows, 100 plans: %.4f ms per row (%lld chars)\n",
                double(timer.nsecsElapsed()) / 1e6 / (rounds * 10) / plans.size(), qint64(chars));
    return 0;
}
