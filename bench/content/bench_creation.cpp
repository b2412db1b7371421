// The creation workspace's hot paths:
// 1. A keystroke in a script cell with 30 shots shown: the key handled, the events
//    processed and the cell repainted, as a ratio of the same keystroke in a bare
//    QPlainTextEdit of the same width.
// 2. The plaza list of 60 topics: time to build the list again (a selection), per card.
//
//   build/bench/bench_creation [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/content/creation/creation_workspace.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/overlay_window.h"

#include <QApplication>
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
    QJsonArray topics;
    for (int i = 1; i <= 60; ++i)
        topics.append(QJsonObject{{"id", i}, {"title", QStringLiteral("热点 %1:小猫第一次见到雪的反应").arg(i)}, {"source", i % 2 ? "douyin" : "bilibili"},
                                  {"vertical_tier", "cat_daily"}, {"hot_value", 1000 * i}, {"rising", i * 300}, {"last_seen", "2026-12-01 10:00:00"}});
    f.server.on("GET", "/api/admin/hot-topics", Answer::json(QJsonObject{{"data", topics}}));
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
    if (!QTest::qWaitFor([ws] { return ws->findChildren<QWidget *>("plazaCard").size() == 60; }, 20000)) {
        std::printf("the plaza did not load\n");
        return 1;
    }
    QJsonObject pick = topics.at(0).toObject();
    const double build = bench::medianNs(qMax(5, rounds / 20), [&] {
        ws->selectPlaza(pick);
        QApplication::processEvents();
    });
    std::printf("plaza, 60 topics: list rebuilt in %8.1f us, %6.1f us per card\n", build / 1e3, build / 60 / 1e3);
    return 0;
}
