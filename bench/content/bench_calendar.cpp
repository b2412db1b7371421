// The content calendar with a month of 200 items: from the board made to the
// month painted (both loads answered, grid and day panel built), against the same
// with an empty month; the difference per item. Then selecting another day
// (the month rebuilt without a load), per item.
//
//   build/bench/bench_calendar [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/content/planning/calendar_board.h"
#include "shared/domain/content/planning/calendar_rules.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/overlay_window.h"

#include <QApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <cstdlib>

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
    const int n = 200;
    BackendFixture f;
    f.server.on("GET", "/api/admin/content/account-plan", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"configured", true}}}}));
    OverlayWindow win({.size = QSize(1300, 900)});
    f.server.on("GET", "/api/admin/content/calendar", Answer::json(month(0)));
    const double empty = openNs(win, rounds);
    f.server.on("GET", "/api/admin/content/calendar", Answer::json(month(n)));
    const double full = openNs(win, rounds);
    std::printf("load to paint: %d items %8.2f ms, empty month %8.2f ms, %6.1f us per item\n", n, full / 1e6, empty / 1e6, (full - empty) / n / 1e3);

    auto *board = new CalendarBoard(&win.w);
    QSignalSpy shown(board, &CalendarBoard::monthShown);
    board->resize(win.w.size());
    board->show();
    shown.wait(20000);
    const QDate t = QDate::currentDate();
    int d = 0;
    const double select = bench::medianNs(rounds, [&] {
        board->select(calendar::dateKey(t.year(), t.month(), 1 + d++ % t.daysInMonth()));
        QApplication::processEvents();
        board->repaint();
    });
    std::printf("select a day (month rebuilt): %8.2f ms, %6.1f us per item\n", select / 1e6, select / n / 1e3);
    return 0;
}
