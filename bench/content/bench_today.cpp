// The today view with 100 ms added to every request: the time from opening the
// view to today's card shown (built into the view; the box then fades it in
// over 260 ms) and to the two weeks' strip filled, as multiples of one round
// trip measured in the same run. Today's slot comes first; the card needs only
// it, so one round trip is the floor. With an account the queue goes out after
// today's answer, so the strip needs two.
//
//   build/bench/bench_today [rounds]

#include "desktop/features/content/today/today_view.h"
#include "desktop/app/backend/backend.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"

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

// The card once the box has built it (it fades in from there).
QWidget *shownCard(QWidget *view)
{
    return view->findChild<QWidget *>(QStringLiteral("todayCard"));
}

bool stripFilled(CreationTodayView *view)
{
    return !view->slots().isEmpty() && view->findChild<QWidget *>(QStringLiteral("twoWeeks"));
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
        QList<double> firstCard, strips;
        for (int r = 0; r < rounds + 1; ++r) {
            t.restart();
            auto *view = new CreationTodayView(&win.w);
            view->resize(1200, 880);
            view->show();
            if (!QTest::qWaitFor([&] { return shownCard(view) != nullptr; }, 20000))
                return std::pair{-1.0, -1.0};
            const double card = t.nsecsElapsed() / 1e6;
            if (!QTest::qWaitFor([&] { return stripFilled(view); }, 20000))
                return std::pair{-1.0, -1.0};
            if (r > 0) { // the first round warms fonts and styles
                firstCard << card;
                strips << t.nsecsElapsed() / 1e6;
            }
            delete view;
            QTest::qWait(50);
        }
        std::sort(firstCard.begin(), firstCard.end());
        std::sort(strips.begin(), strips.end());
        return std::pair{firstCard.at(firstCard.size() / 2), strips.at(strips.size() / 2)};
    };
    double rttNone = 0, rtt = 0;
    const auto [none, noneStrip] = measure(0, &rttNone);
    const auto [slow, slowStrip] = measure(kDelayMs, &rtt);
    if (none < 0 || slow < 0) {
        std::fprintf(stderr, "the card never came\n");
        return 1;
    }
    std::printf("round trip %.0f ms; today view to the first card %.0f ms, median of %d (%.2f round trips), to the "
                "strip filled %.0f ms (%.2f); without the added time %.0f ms and %.0f ms (round trip %.1f ms)\n",
                rtt, slow, rounds, slow / rtt, slowStrip, slowStrip / rtt, none, noneStrip, rttNone);
    return 0;
}
