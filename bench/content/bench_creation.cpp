// The creation workspace's hot paths:
// 1. A keystroke in a script cell with 30 shots shown: the key handled, the events
//    processed and the cell repainted, as a ratio of the same keystroke in a bare
//    QPlainTextEdit of the same width.
// 2. The plaza with 60 and with 600 topics: a selection (another topic each round),
//    settled (posted layouts and deletions done) and painted, and per card.
//
//   build/bench/bench_creation [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/content/creation/creation_workspace.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>
#include <cstdlib>

using namespace mewstead::test;

namespace {

QByteArray script30()
{
    QJsonArray shots;
    for (int i = 1; i <= 30; ++i)
        shots.append(QJsonObject{{"no", i}, {"dur", "3s"}, {"visual", QStringLiteral("第%1镜:猫窝里慢慢睁眼的特写,阳光从窗帘缝照进来").arg(i)},
                                 {"say", QStringLiteral("早上好,今天也要营业")}, {"move", QStringLiteral("固定")}, {"tip", QStringLiteral("等它自然醒")}});
    return QJsonDocument(QJsonObject{{"script", QJsonObject{{"shots", shots}, {"titles", QJsonArray{"t"}}}}}).toJson(QJsonDocument::Compact);
}

double keystrokeNs(QPlainTextEdit *edit, int rounds)
{
    edit->setFocus();
    return bench::medianNs(rounds, [edit] {
        QTest::keyClick(edit, Qt::Key_A);
        QApplication::processEvents();
        edit->viewport()->repaint();
    });
}

QJsonArray plaza(int n)
{
    QJsonArray topics;
    for (int i = 1; i <= n; ++i)
        topics.append(QJsonObject{{"id", i}, {"title", QStringLiteral("热点 %1:小猫第一次见到雪的反应").arg(i)}, {"source", i % 2 ? "douyin" : "bilibili"},
                                  {"vertical_tier", "cat_daily"}, {"hot_value", 1000 * i}, {"rising", i * 300}, {"last_seen", "2026-12-01 10:00:00"}});
    return topics;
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    BackendFixture f;
    f.server.on("POST", "/api/agent/content/radar",
                Answer::bytes("{\"brief\":[{\"title\":\"甲\",\"hook\":\"钩\"}]}", "application/json"));
    f.server.on("POST", "/api/agent/content/script", Answer::bytes(script30(), "application/json"));
    f.server.on("GET", "/api/admin/content/cat-ledger", Answer::json(QJsonObject{}));
    f.server.on("GET", "/api/admin/content/schedule", Answer::json(QJsonObject{}));
    f.server.on("GET", "/api/admin/hot-topics/*", Answer::json(QJsonObject{}));
    OverlayWindow win({.size = QSize(1280, 900)});
    auto *ws = new CreationWorkspace(&win.w);
    ws->resize(win.w.size());
    ws->show();
    ws->onWriteNext(QJsonObject{{"series", QJsonObject{{"title", "bench"}}}});
    async::detach(ws->genScript());
    if (!QTest::qWaitFor([ws] { return ws->script().has_value() && ws->findChildren<QWidget *>("shotRow").size() == 30; }, 20000)) {
        std::printf("the script did not arrive\n");
        return 1;
    }
    QTest::qWait(200);
    auto *cell = ws->findChild<QPlainTextEdit *>("cell_v15");
    QPlainTextEdit bare;
    bare.resize(cell->size());
    bare.setPlainText(cell->toPlainText());
    bare.show();
    const double inCell = keystrokeNs(cell, rounds);
    const double inBare = keystrokeNs(&bare, rounds);
    std::printf("script cell, 30 shots: keystroke %8.1f us, bare editor %8.1f us, ratio %.2fx\n", inCell / 1e3, inBare / 1e3, inCell / inBare);

    ws->setRadarMode(QStringLiteral("plaza"));
    for (int n : {60, 600}) {
        const QJsonArray topics = plaza(n);
        f.server.on("GET", "/api/admin/hot-topics", Answer::json(QJsonObject{{"data", topics}}));
        ws->refreshPlaza();
        if (!QTest::qWaitFor([ws, n] { return ws->findChildren<QWidget *>("plazaCard").size() == n; }, 20000)) {
            std::printf("the plaza did not load\n");
            return 1;
        }
        settle(ws);
        // Another topic each round: the mark moves from one card to the next and the detail follows.
        std::vector<qint64> picks;
        for (int i = 0; i < qMax(10, rounds / 10); ++i) {
            QElapsedTimer t;
            t.start();
            ws->selectPlaza(topics.at(i % n).toObject());
            settle(ws);
            picks.push_back(t.nsecsElapsed());
            QApplication::processEvents();
        }
        const double pick = bench::median(picks);
        std::printf("plaza, %4d topics: a selection %8.2f ms, %6.1f us per card\n", n, pick / 1e6, pick / n / 1e3);
    }
    return 0;
}
