// The breeding views' builds:
// 1. The pregnancy board with 100 plans: build time per card.
// 2. The plans list's row descriptions (title, dates, status) for 100 plans: time per row.
// 3. The plan form on a full plan against a loopback service: the requests it sends, and the
//    UI-thread time of one applied answer (each answer rebuilds the sections once).
// 4. 20 quick sire changes: UI time per change, the checks sent, and which pair is shown.
// 5. Where a common ancestor sits (`coiAncestorWhere`) for 3,000, 30,000 and 300,000 depths of
//    one side, mostly distinct: time per text (the answer's size is the service's).
//
//   build/bench/bench_breeding [rounds]

#include "desktop/app/hooks/breeding_hooks.h"
#include "desktop/features/breeding/plane_form_dialog.h"
#include "desktop/features/breeding/pregnancy_view.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/breeding/coi_look.h"
#include "shared/domain/breeding/plan_rows.h"
#include "shared/domain/cat/cat_display.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

// Runs five measurements one after another and prints a line for each. The first two are plain
// loops over 100 made-up plans. The next two share one loopback fixture, one host window and one
// open form, so the sire changes act on the form that the opening requests have already filled.
// The routes have to be registered before the form is shown, and the form is popped before the
// replaced cat picker is put back. The last part needs neither form nor server.
int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first
    // for the run to work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With no argument 20 rounds are run; atoi turns text that is not a number into 0, which is
    // raised to 1 so that the divisions below never divide by zero.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    QList<QJsonObject> plans;
    const qint64 day = *CalendarDate::encode(QDate(2026, 10, 1));
    // Every fourth plan (i = 0, 4, 8 and so on) gets status 2, which leaves 75 with status 1, the
    // divisor of the per-card figure. Breeding dates repeat after 60 days, so plan 61 falls on day
    // 1.
    for (int i = 0; i < 100; ++i)
        plans << QJsonObject{{"id", i + 1},
                             {"status", i % 4 == 0 ? 2 : 1},
                             {"actual_breeding_date", day + (i % 60) * 86'400'000LL},
                             {"mother", QJsonObject{{"name", QStringLiteral("母猫%1").arg(i)}}},
                             {"father", QJsonObject{{"name", QStringLiteral("种公%1").arg(i)}}}};
    // Breeding dates lie 0 to 59 days after the first day, so at this moment each plan is 11 to 70
    // days past its own.
    const qint64 now = day + 70 * 86'400'000LL;

    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < rounds; ++r) {
        // The board has no parent, so it is deleted here; its polishing and destruction are both
        // inside the timed loop and count towards the card time.
        QWidget *board = pregnancyBoard(plans, now);
        board->resize(960, 4000);
        board->ensurePolished();
        delete board;
    }
    std::printf("pregnancy board, 100 plans (75 pregnant): %.3f ms per card\n",
                double(timer.nsecsElapsed()) / 1e6 / rounds / 75);

    timer.restart();
    // The text lengths are summed and printed so that the built strings are used and the work
    // cannot be optimised away.
    qsizetype chars = 0;
    for (int r = 0; r < rounds * 10; ++r)
        for (const QJsonObject &p : plans) {
            chars += planRowTitle(p).size() + planRowDates(p).size();
            chars += cat_display::planDetailStatus(p.value(QStringLiteral("status")).toInteger()).text.size();
        }
    std::printf("plans list rows, 100 plans: %.4f ms per row (%lld chars)\n",
                double(timer.nsecsElapsed()) / 1e6 / (rounds * 10) / plans.size(), qint64(chars));

    using namespace mewstead::test;
    BackendFixture f;
    // The percentage follows the sire in the request, so an answer can be told from its
    // neighbours: sire 2 gets 2, and sires 100 to 119 get 0 to 19.
    f.server.on("POST", "/api/admin/cat/0/breeding-check", [](const RecordedRequest &r) {
        return Answer::json(QJsonObject{{"code", 0},
                                        {"data", QJsonObject{{"coi_percent", double(r.jsonObject().value("sire_id").toInteger() % 20)},
                                                             {"pedigree", "full"}, {"generations", 5}, {"known_depth", 5}}}})
            .delayed(5);
    });
    f.server.on("POST", "/api/admin/genetic/breeding/simulate",
                Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"summary", QJsonArray{QJsonObject{{"phenotype", "蓝色"}, {"probability", 0.5}}}}}}}));
    f.server.on("GET", "/api/admin/genetic/breed-standards", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
    f.server.on("GET", "/api/admin/estrus/cycles", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
    f.server.on("GET", "/api/admin/cats/detail/*", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"planes", QJsonArray{}}}}}));
    OverlayWindow win(WindowSetup{.size = QSize(1000, 900), .wait = WindowSetup::Wait::none});
    const QJsonObject plan{{"id", 42}, {"status", 1}, {"mother", QJsonObject{{"id", 1}, {"name", "糯米"}}},
                           {"father", QJsonObject{{"id", 2}, {"name", "可乐"}}}, {"actual_breeding_date", day}};
    auto showing = PlaneFormDialog::show(&win.w, plan);
    // Tests the condition before it processes events, so one that already holds costs nothing. It
    // returns after ten seconds even if the condition is still false.
    const auto settle = [&](const std::function<bool()> &done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    PlaneFormDialog *form = nullptr;
    // Each poll assigns the form as well as testing it, so the pointer is set by the time the wait
    // succeeds.
    settle([&] { return (form = win.inRoute<PlaneFormDialog>()) != nullptr; });
    // The check, the forecast, the history and the cycles must all be in before the requests are
    // counted.
    settle([&] { return form->coiResult() && !form->forecastBusy() && !form->historyLoading() && !form->cyclesLoading(); });
    std::printf("plan form on a full plan: %d requests\n", int(f.server.requests().size()));
    timer.restart();
    // Days alternate 67, 63, 67, so no call repeats the value of the one before it.
    for (int i = 0; i < rounds * 5; ++i)
        form->setChipDays(i % 2 ? 63 : 67);
    std::printf("plan form: %.3f ms of UI time per applied answer\n", double(timer.nsecsElapsed()) / 1e6 / (rounds * 5));

    qint64 next = 100;
    // Stands in for the picker dialog and returns at once with a new id, 100 for the first call
    // and 119 for the twentieth, so each change really names another sire. It holds a reference to
    // the local counter.
    BreedingServices::instance().pickCat = [&next](QWidget *, QString, int, std::optional<BreedingPairing>)
        -> QCoro::Task<std::optional<QJsonObject>> { co_return QJsonObject{{"id", next++}, {"name", "种公"}}; };
    const int checksBefore = f.server.count("/api/admin/cat/0/breeding-check");
    timer.restart();
    // The event loop is not run between the changes, and the time per change is taken before the
    // wait below, so waiting for answers is left out.
    for (int i = 0; i < 20; ++i)
        (void)form->pickParent(true);
    const double perChange = double(timer.nsecsElapsed()) / 1e6 / 20;
    settle([&] { return !form->coiLoading() && !form->forecastBusy(); });
    std::printf("20 quick sire changes: %.3f ms of UI time per change, %d checks sent, shown for sire %lld "
                "(the last %lld)\n",
                perChange, f.server.count("/api/admin/cat/0/breeding-check") - checksBefore,
                qint64(form->draft().fatherId), next - 1);
    win.route()->pop();
    settle([&] { return win.route() == nullptr; });
    BreedingServices::instance() = {};
    for (const int n : {3'000, 30'000, 300'000}) {
        CommonAncestorDisplay a;
        // For n = 3,000 the modulus is 2,700, so the depths run from 301 down to 1 and then from
        // 2,700 down to 2. That gives unsorted input with 2,700 distinct values, 300 of them
        // present twice.
        for (int d = n; d >= 1; --d)
            a.sireDepths << d % (n - n / 10) + 1;
        a.damDepths << 2;
        QElapsedTimer t;
        t.start();
        const QString where = coiAncestorWhere(a);
        std::printf("ancestor position, %6d depths: %.2f ms (%lld characters)\n", n, t.nsecsElapsed() / 1e6,
                    qlonglong(where.size()));
    }
    return 0;
}
