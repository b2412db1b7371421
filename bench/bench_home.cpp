// The home views' hot paths, against a loopback service with loaded cards:
// 1. Resizing the dashboard across its four layouts (narrow, mid, tri, wide):
//    relayout time as a share of a 16 ms frame.
// 2. The 30 s redraw: CPU time per tick (no request is sent).
// 3. The reminder list at 100 and at 1,000 reminders (ten times apart, so the growth
//    shows), in a scroll area as the stage shows it: from the answer to the list laid
//    out and painted once, against the same for an empty answer.
//
// 4. The calendar's day detail at 1,000, 10,000 and 100,000 events of one day, in a scroll area
//    as the stage shows it: from the answer to the rows laid out and painted once, and the
//    rows built.
//
//   build/bench/bench_home [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/home/calendar_view.h"
#include "desktop/features/home/home_dashboard.h"
#include "desktop/features/home/reminder_view.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "tests/desktop/app/backend_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <ctime>

using namespace mewstead::test;

namespace {

// The shape most of the answers below share: the payload under "data" beside a code of 0.
QJsonObject envelope(const QJsonValue &data)
{
    return QJsonObject{{"code", 0}, {"data", data}};
}

// Registers a fixed answer for each address listed here. main() calls it before the dashboard is
// built, so the first requests already find their data and the cards can leave their loading
// state.
void serve(LoopbackServer &s)
{
    QJsonArray todos;
    const QDateTime now = QDateTime::currentDateTime();
    // Forty entries an hour apart, on both sides of now: i = 0 lies 20 hours back, i = 20 is now,
    // i = 39 lies 19 hours ahead.
    for (int i = 0; i < 40; ++i)
        todos.append(QJsonObject{{"id", QString::number(i + 1)},
                                 {"name", QStringLiteral("待办 %1").arg(i)},
                                 {"event_time", now.addSecs(3600 * (i - 20)).toMSecsSinceEpoch()},
                                 {"cats", QJsonArray{QJsonObject{{"id", "1"}, {"name", "奶糖"}}}}});
    s.on("GET", "/api/admin/common/event/reminds", Answer::json(envelope(QJsonObject{{"list", todos}})));
    // Not wrapped by envelope(): here the total stands beside the code, not under "data".
    s.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"code", 0}, {"total", 30}}));
    s.on("GET", "/api/admin/cat/bepro/planes", Answer::json(envelope(QJsonObject{{"list", QJsonArray{}}})));
    s.on("GET", "/api/admin/work/statis", Answer::json(envelope(QJsonObject{{"wish_count", 2}})));
    QJsonArray trend;
    for (int m = 1; m <= 6; ++m)
        trend.append(QJsonObject{{"month", m}, {"total_income", 1000 * m}});
    s.on("GET", "/api/admin/accounting/statistics",
         Answer::json(envelope(QJsonObject{{"net_income", 900}, {"monthly_trend", trend}})));
    s.on("GET", "/api/admin/weight-alert/settings", Answer::json(envelope(QJsonObject{{"enabled", true}})));
    s.on("GET", "/api/admin/content/cat-ledger", Answer::json(envelope(QJsonObject{})));
    s.on("GET", "/api/admin/hot-topics", Answer::json(envelope(QJsonArray{})));
    s.on("GET", "/api/admin/common/events", Answer::json(envelope(QJsonArray{})));
    s.on("GET", "/api/admin/calendar/month-data", Answer::json(envelope(QJsonObject{})));
    s.on("GET", "/api/admin/calendar/date-detail", Answer::json(envelope(QJsonObject{})));
}

// True once no box below the root is in its Loading phase. Other phases are not told apart, so a
// box that ended in an error counts as loaded too, and so does a root without boxes.
bool loaded(QWidget *root)
{
    for (AsyncBoxBase *b : root->findChildren<AsyncBoxBase *>())
        if (b->phase() == AsyncBoxBase::Phase::Loading)
            return false;
    return true;
}

// Processor time used by the process so far, so time spent waiting does not count. Only the
// difference of two calls is of use.
double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the QApplication is made, since its constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    // Never below 1: atoi gives 0 for text that is no number, and the averages divide by the
    // rounds while the medians need at least one sample.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    BackendFixture f;
    serve(f.server);

    {
        // The window lives in this block only and takes the dashboard with it, so neither is there
        // while the lists are timed.
        QWidget window;
        window.resize(1500, 1000);
        auto *dash = new HomeDashboard(&window);
        dash->setGeometry(0, 0, 1500, 1000);
        window.show();
        QElapsedTimer wait;
        wait.start();
        // Layouts are timed with the answers in place. After 10 seconds the run goes on with
        // whatever has arrived.
        while (!loaded(dash) && wait.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Neighbouring widths differ, also from 1400 back to 600 and from the initial 1500 to 600,
        // so each resize is a real one; Qt does nothing when the size stays the same.
        const int widths[] = {600, 700, 1000, 1400};
        QElapsedTimer t;
        qint64 ns = 0;
        int steps = 0;
        for (int r = 0; r < rounds; ++r)
            for (int w : widths) {
                t.start();
                dash->resize(w, 1000);
                // Layout requests are posted, not run at once. Sending them and activating the
                // layout here brings that work inside the timed span; the events left over are
                // handled after the clock is read.
                QCoreApplication::sendPostedEvents();
                dash->layout()->activate();
                ns += t.nsecsElapsed();
                ++steps;
                QCoreApplication::processEvents();
            }
        const double ms = double(ns) / 1e6 / steps;
        std::printf("dashboard relayout across four layouts: %.3f ms per change, %.1f %% of a 16 ms frame\n", ms,
                    ms / 16.0 * 100.0);

        // Events are processed after each tick, so that requests started by one can reach the
        // service and show in the difference of the two counts.
        const int before = f.server.count();
        const double cpu0 = cpuMs();
        for (int i = 0; i < rounds * 5; ++i) {
            dash->tick();
            QCoreApplication::processEvents();
        }
        std::printf("30 s redraw: %.3f ms CPU per tick, %d requests sent\n", (cpuMs() - cpu0) / (rounds * 5),
                    f.server.count() - before);
    }

    // Reminders an hour apart, centred on now: 100 of them run from 50 hours back to 49 ahead, a
    // single one is due now. Each third, from the first on, is in progress.
    const auto remindersOf = [](int count) {
        QList<QJsonObject> list;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int i = 0; i < count; ++i)
            list << QJsonObject{{"id", i + 1},
                                {"name", QStringLiteral("提醒 %1").arg(i)},
                                {"desc", "猫三联第二针"},
                                {"event_time", now + (i - count / 2) * 3'600'000LL},
                                {"task_status", i % 3 ? "pending" : "in_progress"},
                                {"cats", QJsonArray{QJsonObject{{"id", 1}, {"name", "奶糖"}},
                                                    QJsonObject{{"id", 2}, {"name", "团子"}}}}};
        return list;
    };
    // The view only builds (it is not shown, so its own list never loads); its
    // bodies go into a scroll area as the stage's.
    ReminderView builder;
    // Gives the median time in milliseconds and the number of cards found in the last round. All
    // rounds share one scroll area, and each builds its body anew.
    const auto buildMs = [&](const QList<QJsonObject> &list) {
        QScrollArea scroll;
        scroll.resize(1000, 800);
        auto *content = new QWidget;
        auto *l = new QVBoxLayout(content);
        // The layout is already set on the content, as QScrollArea asks; from here on the scroll
        // area owns the content.
        scroll.setWidget(content);
        scroll.setWidgetResizable(true);
        scroll.show();
        // The empty area is shown and painted before the clock starts, so its first display is not
        // charged to the list.
        QCoreApplication::processEvents();
        std::vector<qint64> times;
        int built = 0;
        for (int r = 0; r < rounds; ++r) {
            scroll.verticalScrollBar()->setValue(0);
            QElapsedTimer t;
            t.start();
            QWidget *body = builder.buildBody(list);
            l->addWidget(body);
            body->show();
            // Layout comes first, then the posted events, then the painting. repaint() draws at
            // once, where update() would only queue it and leave the painting outside the measured
            // time.
            l->activate();
            QCoreApplication::sendPostedEvents();
            scroll.viewport()->repaint();
            times.push_back(t.nsecsElapsed());
            // Counted after the time is taken, as the search walks through all descendants of the
            // body.
            built = 0;
            for (QWidget *w : body->findChildren<QWidget *>())
                built += w->objectName().startsWith(u"reminder-card-") ? 1 : 0;
            // Deleting the body also takes it out of the layout, so the next round starts with an
            // empty content.
            delete body;
            QCoreApplication::processEvents();
        }
        // The median keeps one slow round from shifting the figure. With 20 rounds it is index 10,
        // the eleventh smallest.
        std::sort(times.begin(), times.end());
        return std::pair{double(times[times.size() / 2]) / 1e6, built};
    };
    // The base to compare with: what building, laying out and painting cost with a single
    // reminder.
    const double oneMs = buildMs(remindersOf(1)).first;
    for (int count : {100, 1000}) {
        const auto [ms, built] = buildMs(remindersOf(count));
        std::printf("reminder list, %4d reminders: %.2f ms to the painted list (%.0f %% of a 16 ms frame; "
                    "%d cards built; one reminder %.2f ms)\n",
                    count, ms, ms / 16.0 * 100.0, built, oneMs);
        bench::figure(("reminders_" + std::to_string(count) + "_painted").c_str(), ms, "ms");
    }

    CalendarView calendar;
    // The two event types alternate, and days_until cycles through -2, -1, 0, 1, 2, so past,
    // present and coming days all occur.
    const auto dayOf = [](int count) {
        QJsonArray events;
        for (int i = 0; i < count; ++i)
            events.append(QJsonObject{{"event_type", i % 2 ? "reminder_due" : "vaccine_due"},
                                      {"title", QStringLiteral("事件 %1").arg(i)},
                                      {"days_until", i % 5 - 2},
                                      {"related_cats", QJsonArray{QJsonObject{{"id", 1}, {"name", "奶糖"}}}}});
        return QJsonObject{{"events", events}};
    };
    // Each size gets a scroll area of its own, while the view that builds the rows is shared.
    for (int count : {1000, 10000, 100000}) {
        const QJsonObject detail = dayOf(count);
        QScrollArea scroll;
        scroll.resize(1000, 800);
        auto *content = new QWidget;
        auto *l = new QVBoxLayout(content);
        scroll.setWidget(content);
        scroll.setWidgetResizable(true);
        scroll.show();
        QCoreApplication::processEvents();
        std::vector<qint64> times;
        int built = 0;
        // Fewer rounds than for the reminders, but at least three for the median: 20 rounds give 5
        // here, and anything below 16 gives 3.
        for (int r = 0; r < std::max(3, rounds / 4); ++r) {
            QElapsedTimer t;
            t.start();
            QWidget *body = calendar.buildDay(detail);
            l->addWidget(body);
            body->show();
            l->activate();
            QCoreApplication::sendPostedEvents();
            scroll.viewport()->repaint();
            times.push_back(t.nsecsElapsed());
            built = 0;
            // Rows share one object name, so it is compared whole, where reminder cards are
            // matched by a prefix.
            for (QWidget *w : body->findChildren<QWidget *>())
                built += w->objectName() == u"calendar-event" ? 1 : 0;
            delete body;
            QCoreApplication::processEvents();
        }
        std::sort(times.begin(), times.end());
        const double ms = double(times[times.size() / 2]) / 1e6;
        std::printf("calendar day, %6d events: %.2f ms to the painted rows (%.0f %% of a 16 ms frame; %d rows built)\n",
                    count, ms, ms / 16.0 * 100.0, built);
        bench::figure(("calendar_day_" + std::to_string(count) + "_painted").c_str(), ms, "ms");
    }
    return 0;
}
