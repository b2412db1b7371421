// The works list with 500 works: a rebuild of the card grid (a state chip chosen,
// the whole list again, painted), against the same with one work; the difference
// per card. The works are of every kind and state, covers included (not loaded:
// the list is measured, not the images).
//
//   build/bench/bench_works [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/content/works/works_list.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/overlay_window.h"

#include <QApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

using namespace mewstead::test;

namespace {

QJsonObject works(int n)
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
                            {"script", QJsonObject{{"title", QStringLiteral("标题 %1").arg(i)},
                                                   {"shots", QJsonArray{QJsonObject{{"no", 1}, {"say", "早"}}, QJsonObject{{"no", 2}, {"say", "晚"}}}}}}};
        if (i % 6 == 0)
            project.insert("published", QJsonObject{{"platform", "douyin"}, {"performance", "ok"}});
        list.append(QJsonObject{{"project", project}, {"filled", i % 3}, {"total", 2}});
    }
    return QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", list}}}};
}

double rebuildNs(BackendFixture &f, OverlayWindow &win, int n, int rounds)
{
    f.server.on("GET", "/api/admin/content/projects", Answer::json(works(n)));
    auto *list = new WorksList(&win.w);
    QSignalSpy rebuilt(list, &WorksList::rebuilt);
    list->resize(win.w.size());
    list->show();
    while (list->rowCount() != n || list->loading())
        rebuilt.wait(20000);
    int i = 0;
    const double ns = bench::medianNs(rounds, [&] {
        // A chip and back to the whole list: the grid made twice.
        list->setFilter(i++ % 2 ? std::optional<WorkState>() : std::optional<WorkState>(WorkState::ready));
        list->setFilter(std::nullopt);
        list->repaint();
    });
    delete list;
    return ns / 2;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int n = 500;
    BackendFixture f;
    WorksSeams::instance().pollMs = 3'600'000;
    OverlayWindow win({.size = QSize(1280, 900)});
    const double one = rebuildNs(f, win, 1, rounds);
    const double full = rebuildNs(f, win, n, rounds);
    std::printf("works list rebuild: %d works %8.2f ms, one work %8.2f ms, %6.1f us per card\n", n, full / 1e6, one / 1e6,
                (full - one) / (n - 1) / 1e3);
    return 0;
}
