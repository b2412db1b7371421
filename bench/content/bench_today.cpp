// The today view with 100 ms added to every request: the time from opening the
// view to today's card on screen, as a multiple of one round trip measured in
// the same run. Today's slot comes first and, with an account, the two weeks'
// queue after it, so two round trips are the floor.
//
//   build/bench/bench_today [rounds]

#include "desktop/features/content/today/today_view.h"
#include "desktop/app/backend/backend.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/overlay_window.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace mewstead::test;

namespace {

constexpr int kDelayMs = 100;

QJsonObject todayAnswer()
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QJsonObject data{
        {"date", today},
        {"queue", QJsonObject{{"id", 5}, {"kind", "post"}, {"slot_date", today}}},
        {"item", QJsonObject{{"id", 9}, {"title", QStringLiteral("小橘第一次洗澡")}, {"tier", "S"}, {"likes", 23000},
                             {"times_posted", 1}, {"published_at", "2026-10-02T20:00:00+08:00"}}},
        {"caption", QStringLiteral("洗澡也不怕 #猫舍日常")},
        {"account", QJsonObject{{"id", 2}, {"platform", "douyin"}, {"nickname", QStringLiteral("栖爪猫舍")}}},
        {"stock", QJsonObject{{"S", 4}, {"A", 11}, {"B", 20}}},
        {"yesterday", QJsonObject{{"detected", true}, {"likes", 812}, {"posted_at", "20:05"}}}};
    return QJsonObject{{"data", data}};
}

QJsonObject queueAnswer()
{
    QJsonArray slots;
    for (int i = 0; i < 14; ++i)
        slots << QJsonObject{{"queue", QJsonObject{{"id", 100 + i},
                                                   {"slot_date", QDate::currentDate().addDays(i).toString(Qt::ISODate)},
                                                   {"kind", i % 3 ? "post" : "rest"}}}};
    return QJsonObject{{"items", slots}};
}

QWidget *shownCard(QWidget *view)
{
    for (QWidget *w : view->findChildren<QWidget *>(QStringLiteral("todayCard")))
        if (w->isVisibleTo(view))
            return w;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    BackendFixture f;
    f.server.setRecording(false);
    OverlayWindow win({.size = QSize(1280, 900)});
    // delay: the time added to every answer; gives the round trip and the median to the card.
    const auto measure = [&](int delay, double *rtt) {
        f.server.on("GET", "/api/ping", Answer::json(QJsonObject{{"ok", true}}).delayed(delay));
        f.server.on("GET", "/api/admin/content/today", Answer::json(todayAnswer()).delayed(delay));
        f.server.on("GET", "/api/admin/content/queue", Answer::json(queueAnswer()).delayed(delay));
        QElapsedTimer t;
        *rtt = 0;
        for (int i = 0; i < 3; ++i) {
            t.restart();
            await(Backend::obj(QStringLiteral("/api/ping")));
            *rtt += t.nsecsElapsed() / 1e6 / 3;
        }
        QList<double> firstCard;
        for (int r = 0; r < rounds + 1; ++r) {
            t.restart();
            auto *view = new CreationTodayView(&win.w);
            view->resize(1200, 880);
            view->show();
            if (!QTest::qWaitFor([&] { return shownCard(view) != nullptr; }, 20000))
                return -1.0;
            if (r > 0) // the first round warms fonts and styles
                firstCard << t.nsecsElapsed() / 1e6;
            delete view;
            QTest::qWait(50);
        }
        std::sort(firstCard.begin(), firstCard.end());
        return firstCard.at(firstCard.size() / 2);
    };
    double rttNone = 0, rtt = 0;
    const double none = measure(0, &rttNone);
    const double slow = measure(kDelayMs, &rtt);
    if (none < 0 || slow < 0) {
        std::fprintf(stderr, "the card never came\n");
        return 1;
    }
    std::printf("round trip %.0f ms; today view to the first card %.0f ms, median of %d (%.2f round trips); "
                "without the added time %.0f ms (round trip %.1f ms)\n",
                rtt, slow, rounds, slow / rtt, none, rttNone);
    return 0;
}
