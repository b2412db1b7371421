// The content calendar with a month of 200 and of 2,000 items: from the board
// made to the month painted (both loads answered, grid and day panel built),
// against the same with an empty month, the difference per item; then a day
// picked (the change and the board painted), the month panel painted alone and
// the whole board painted.
//
//   build/bench/bench_calendar [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/content/planning/calendar_board.h"
#include "shared/domain/content/planning/calendar_rules.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace mewstead::test;

namespace {

QJsonObject month(int n)
{
    const QDate t = QDate::currentDate();
    const char *sources[] = {"event", "pillar", "hot", "manual"};
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"id", i + 1}, {"cal_date", calendar::dateKey(t.year(), t.month(), 1 + i % t.daysInMonth())},
                                {"title", QStringLiteral("选题 %1:幼猫第一次洗澡").arg(i)}, {"brief", QStringLiteral("一句话讲清楚")},
                                {"source", sources[i % 4]}, {"status", i % 7 ? "planned" : "skipped"}, {"format", i % 2 ? "video" : "image_text"},
                                {"keywords", QJsonArray{"布偶", "洗澡"}}});
    return QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", list}}}};
}

double openNs(OverlayWindow &win, int rounds)
{
    return bench::medianNs(rounds, [&win] {
        auto *board = new CalendarBoard(&win.w);
        QSignalSpy shown(board, &CalendarBoard::monthShown);
        board->resize(win.w.size());
        board->show();
        shown.wait(20000);
        board->repaint();
        delete board;
    });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    BackendFixture f;
    f.server.on("GET", "/api/admin/content/account-plan", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"configured", true}}}}));
    OverlayWindow win({.size = QSize(1300, 900)});
    f.server.on("GET", "/api/admin/content/calendar", Answer::json(month(0)));
    const double empty = openNs(win, rounds);
    std::printf("empty month: load to paint %8.2f ms\n", empty / 1e6);
    const QDate t = QDate::currentDate();
    for (const int n : {200, 2000}) {
        f.server.on("GET", "/api/admin/content/calendar", Answer::json(month(n)));
        const double full = openNs(win, rounds);
        std::printf("%5d items: load to paint %8.2f ms (%6.1f us per item over the empty month)\n", n, full / 1e6,
                    (full - empty) / n / 1e3);

        auto *board = new CalendarBoard(&win.w);
        QSignalSpy shown(board, &CalendarBoard::monthShown);
        board->resize(win.w.size());
        board->show();
        shown.wait(20000);
        QTest::qWait(600); // the month's fade-in ends
        board->repaint();
        int d = 0;
        // A day picked as a tap does it: the change, its layout and the day panel painted (the two
        // cells whose mark moves are a few hundred pixels more); then, one turn later, the cards
        // half a screen around the visible ones.
        auto *dayScroll = board->findChild<QWidget *>(QStringLiteral("calendarDayScroll"));
        QImage dayPicture(dayScroll->size(), QImage::Format_ARGB32_Premultiplied);
        std::vector<qint64> picks, laters;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer timer;
            timer.start();
            board->select(calendar::dateKey(t.year(), t.month(), 1 + d++ % t.daysInMonth()));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            dayScroll->render(&dayPicture);
            picks.push_back(timer.nsecsElapsed());
            timer.restart();
            QApplication::processEvents();
            laters.push_back(timer.nsecsElapsed());
        }
        const double select = bench::median(picks), later = bench::median(laters);
        // Painted into pictures of their own: the window's layers cover what it shows.
        auto *monthScroll = board->findChild<QWidget *>(QStringLiteral("calendarMonthScroll"));
        QImage monthPicture(monthScroll->size(), QImage::Format_ARGB32_Premultiplied);
        const double paint = bench::medianNs(rounds, [&] { monthScroll->render(&monthPicture); });
        QImage boardPicture(board->size(), QImage::Format_ARGB32_Premultiplied);
        const double all = bench::medianNs(rounds, [&] { board->render(&boardPicture); });
        int cards = 0, built = 0;
        for (QWidget *c : board->findChildren<QWidget *>(QStringLiteral("itemCard")))
            cards += c->isVisibleTo(board), ++built;
        std::printf("      a day picked %8.2f ms, the turn after %6.2f ms (%d of the day's cards built, %d shown); the month "
                    "painted %8.2f ms; the whole board painted %8.2f ms\n",
                    select / 1e6, later / 1e6, built, cards, paint / 1e6, all / 1e6);
        delete board;
    }
    return 0;
}
