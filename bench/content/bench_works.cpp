// The works list at 500 and at 5,000 works: a state chip chosen and the whole list
// again (each settled: layouts and deletions done, the list painted; the list keeps the
// screen of cards it hid last, so this is a chip and back), a round of every chip in turn
// (each chip's cards not among those just hidden: made), the list's
// first paint (from its making, the loopback answer included), and a quiet reload with one work changed. The works
// are of every kind and state, covers included (not loaded: the list is measured,
// not the images). Every round goes back to the event loop before the next, so
// nothing one round posted is left for another. The service answers on its own
// thread, as a real one does: on the window's thread its writing of the answer
// would be counted as the program's time.
//
//   build/bench/bench_works [rounds]

#include "bench/bench_host.h"
#include "bench/bench_timing.h"
#include "desktop/features/content/works/works_list.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

using namespace mewstead::test;

namespace {

QJsonObject works(int n, int changed = -1)
{
    const char *kinds[] = {"video", "note", "article", "poster", "growth_video"};
    const char *statuses[] = {"draft", "composing", "done", "failed"};
    QJsonArray list;
    for (int i = 0; i < n; ++i) {
        QJsonObject project{{"id", i + 1},
                            {"kind", kinds[i % 5]},
                            {"status", statuses[i % 4]},
                            {"topic_title", QStringLiteral("作品 %1:布偶幼崽的第一次洗澡").arg(i)},
                            {"cover_url", QStringLiteral("http://127.0.0.1:9/cover/%1.jpg").arg(i)},
                            {"script", QJsonObject{{"title", (i == changed ? QStringLiteral("改过 %1") : QStringLiteral("标题 %1")).arg(i)},
                                                   {"shots", QJsonArray{QJsonObject{{"no", 1}, {"say", "早"}}, QJsonObject{{"no", 2}, {"say", "晚"}}}}}}};
        if (i % 6 == 0)
            project.insert("published", QJsonObject{{"platform", "douyin"}, {"performance", "ok"}});
        list.append(QJsonObject{{"project", project}, {"filled", i % 3}, {"total", 2}});
    }
    return QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", list}}}};
}

// What the frame owes: the posted layouts, deletions and the update request, which paints
// what changed (as the event loop would, without waiting for it). Painting the whole view
// alone is measured apart, as the floor of a change that repaints all of it.
void settle(QWidget *)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
}

struct Costs {
    double chip = 0;   // one chip, settled
    double round = 0;  // one chip of a round of every chip in turn, settled
    double paint = 0;  // the same list painted again, nothing changed (the floor of any change)
    double open = 0;   // the view made to its painted list (the loopback answer included)
    double reload = 0; // a quiet reload with one work changed, from its request to the painted list
    double reloadBusy = 0; // the longest stretch of it the window's thread was busy
};

Costs measure(bench::ThreadedHost &f, OverlayWindow &win, int n, int rounds)
{
    Costs c;
    const QJsonObject answer = works(n), changed = works(n, 0);
    f.on("GET", "/api/admin/content/projects", Answer::json(answer));
    std::vector<qint64> opens;
    for (int r = 0; r < std::max(3, rounds / 4); ++r) {
        QElapsedTimer t;
        t.start();
        auto *list = new WorksList(&win.w);
        QSignalSpy rebuilt(list, &WorksList::rebuilt);
        list->resize(win.w.size());
        list->show();
        while (list->rowCount() != n || list->loading())
            rebuilt.wait(60000);
        settle(list);
        opens.push_back(t.nsecsElapsed());
        delete list;
        QApplication::processEvents();
    }
    c.open = bench::median(opens);

    auto *list = new WorksList(&win.w);
    QSignalSpy rebuilt(list, &WorksList::rebuilt);
    list->resize(win.w.size());
    list->show();
    while (list->rowCount() != n || list->loading())
        rebuilt.wait(60000);
    settle(list);
    std::vector<qint64> chips;
    for (int r = 0; r < rounds; ++r) {
        for (std::optional<WorkState> s : {std::optional<WorkState>(WorkState::ready), std::optional<WorkState>()}) {
            QElapsedTimer t;
            t.start();
            list->setFilter(s);
            settle(list);
            chips.push_back(t.nsecsElapsed());
            QApplication::processEvents(); // back to the loop between rounds
        }
    }
    c.chip = bench::median(chips);
    std::vector<qint64> turns;
    const std::optional<WorkState> every[] = {std::nullopt,        WorkState::needMaterial, WorkState::ready,
                                              WorkState::working,  WorkState::done,         WorkState::published,
                                              WorkState::failed};
    for (int r = 0; r < std::max(1, rounds / 5); ++r)
        for (const std::optional<WorkState> &s : every) {
            QElapsedTimer t;
            t.start();
            list->setFilter(s);
            settle(list);
            turns.push_back(t.nsecsElapsed());
            QApplication::processEvents();
        }
    c.round = bench::median(turns);
    std::vector<qint64> paints;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        list->repaint();
        paints.push_back(t.nsecsElapsed());
        QApplication::processEvents();
    }
    c.paint = bench::median(paints);

    std::vector<qint64> reloads, busy;
    for (int r = 0; r < std::max(3, rounds / 4); ++r) {
        f.on("GET", "/api/admin/content/projects", Answer::json(r % 2 ? answer : changed));
        QElapsedTimer t;
        t.start();
        const int before = int(rebuilt.size());
        async::detach(list->load(true));
        busy.push_back(qint64(bench::runUntil([&] { return int(rebuilt.size()) != before; }, 60000, [&] { settle(list); }).worstMs * 1e6));
        reloads.push_back(t.nsecsElapsed());
        QApplication::processEvents();
    }
    c.reload = bench::median(reloads);
    c.reloadBusy = bench::median(busy);
    delete list;
    QApplication::processEvents();
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    BackendFixture f;
    bench::ThreadedHost host;
    // A client of the program's own making, on the threaded host.
    qputenv("MEWSTEAD_API_BASE", host.baseUrl().toUtf8());
    std::unique_ptr<ApiClient> client(ApiClientFactory::createClient());
    Backend::resetForTests(); // the facade on this client in place of the fixture's
    Backend::adoptClient(client.get());
    WorksSeams::instance().pollMs = 3'600'000;
    OverlayWindow win({.size = QSize(1280, 900)});
    for (int n : {500, 5000}) {
        const Costs c = measure(host, win, n, rounds);
        std::printf("works list, %5d works: a state chip %8.2f ms (of a round of every chip %6.2f; the list painted alone %6.2f), first paint %8.2f ms, a quiet reload %8.2f ms (the window's thread busy at most %6.2f ms at a stretch)\n",
                    n, c.chip / 1e6, c.round / 1e6, c.paint / 1e6, c.open / 1e6, c.reload / 1e6, c.reloadBusy / 1e6);
    }
    Backend::resetForTests(); // before the client goes
    return 0;
}
