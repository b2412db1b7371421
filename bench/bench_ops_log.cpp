// The operations log with 2,000 rows loaded page by page from the loopback service:
// 1. memory per loaded row (the heap's bytes in use, and the resident growth, while the
//    pages come in, per row), against the row's own JSON text; and what the rows hold
//    (the heap a reload of the list lets go of), per row;
// 2. one scroll step of 44 px through the loaded rows and its repaint, per frame,
//    against the same step in a bare QListView of 2,000 plain text rows.
//
//   build/bench/bench_ops_log [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/settings/ops_log_view.h"
#include "desktop/kit/lists/paged_list.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

using namespace mewstead::test;

namespace {

constexpr int kRows = 2000;

// Bytes the heap has handed out and not taken back.
qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks);
}

qint64 rssKib()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

QJsonArray makeLog()
{
    const QStringList paths{QStringLiteral("/api/admin/cats/update/%1/price"), QStringLiteral("/api/admin/cat/record/add"),
                            QStringLiteral("/api/admin/goods/%1"), QStringLiteral("/api/admin/cats/%1/photos/add"),
                            QStringLiteral("/api/admin/member/level/%1"), QStringLiteral("/api/admin/misc/%1")};
    const QStringList methods{"PUT", "POST", "DELETE", "POST", "PATCH", "POST"};
    QJsonArray log;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < kRows; ++i) {
        const int k = i % int(paths.size());
        log.append(QJsonObject{{"id", i + 1},
                               {"method", methods[k]},
                               {"path", paths[k].contains(u'%') ? paths[k].arg(1000 + i) : paths[k]},
                               {"admin_id", 1 + i % 3},
                               {"created_at", now - qint64(i) * 600'000},
                               {"actor", QJsonObject{{"nickname", i % 3 ? QStringLiteral("阿梅") : QStringLiteral("林晓")}}}});
    }
    return log;
}

double scrollFrameNs(QListView *list, int rounds)
{
    QScrollBar *bar = list->verticalScrollBar();
    int step = 0;
    return bench::medianNs(rounds, [&] {
        const int to = (step++ * 44) % std::max(1, bar->maximum());
        bar->setValue(to);
        list->viewport()->repaint();
    });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
    BackendFixture f;
    const QJsonArray log = makeLog();
    f.server.on("GET", "/api/admin/operation/logs", [&log](const RecordedRequest &r) {
        const int page = r.queryValue("page_num").toInt();
        const int size = r.queryValue("page_size").toInt();
        QJsonArray out;
        for (int i = page * size; i < log.size() && out.size() < size; ++i)
            out.append(log.at(i));
        return Answer::json(QJsonObject{{"code", 0}, {"data", out}});
    });
    f.server.on("GET", "/api/admin/user", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 1}}}}));

    OverlayWindow win({.size = QSize(1000, 800)});
    auto *view = new OpsLogView(&win.w);
    view->resize(win.w.size());
    view->show();
    QListView *list = view->list()->listView();
    if (!QTest::qWaitFor([&] { return view->list()->rows()->items().size() >= 50; }, 20000)) {
        std::printf("the first page did not arrive\n");
        return 1;
    }
    const qint64 before = rssKib();
    const qint64 heapBefore = heapInUse();
    const int firstRows = int(view->list()->rows()->items().size());
    // Scroll to the end until every page is in: the footer asks for the next one.
    const bool all = QTest::qWaitFor([&] {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        return !view->list()->rows()->hasMore() || view->list()->rows()->items().size() >= kRows;
    }, 120000);
    const int rows = int(view->list()->rows()->items().size());
    QTest::qWait(200);
    const qint64 after = rssKib();
    const qint64 heapAfter = heapInUse();
    qint64 jsonBytes = 0;
    for (const QJsonValue &v : log)
        jsonBytes += QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).size();
    const double perRow = double(after - before) * 1024.0 / std::max(1, rows - firstRows);
    const double jsonPerRow = double(jsonBytes) / log.size();
    const double heapPerRow = double(heapAfter - heapBefore) / std::max(1, rows - firstRows);
    std::printf("ops log, %d rows loaded%s: %.0f bytes per row on the heap (%.1fx its %.0f-byte JSON text); %.0f bytes per row"
                " resident (the font's pages and the heap's own keep count there too)\n",
                rows, all ? "" : " (not all pages came)", heapPerRow, heapPerRow / jsonPerRow, jsonPerRow, perRow);

    const double ours = scrollFrameNs(list, rounds);
    {
        // What the rows themselves hold: the heap a reload lets go of (it reads the first page again).
        const qint64 held = heapInUse();
        view->list()->setReloadKey(QStringLiteral("again"));
        (void)QTest::qWaitFor([&] { return view->list()->rows()->items().size() == 50; }, 20000);
        QTest::qWait(200);
        std::printf("the list's rows: %.0f bytes each on the heap (%.1fx the JSON text)\n",
                    double(held - heapInUse()) / (rows - 50), double(held - heapInUse()) / (rows - 50) / jsonPerRow);
    }
    QStringList lines;
    for (const QJsonValue &v : log)
        lines << v.toObject().value("method").toString() + u' ' + v.toObject().value("path").toString();
    QStringListModel bareModel(lines);
    QListView bare(&win.w);
    bare.setModel(&bareModel);
    bare.setUniformItemSizes(true);
    bare.setGeometry(list->mapTo(&win.w, QPoint(0, 0)).x(), 0, list->width(), list->height());
    bare.show();
    QApplication::processEvents();
    const double plain = scrollFrameNs(&bare, rounds);
    std::printf("scroll frame (44 px and a repaint of %dx%d): %.3f ms (%.2fx a bare QListView's %.3f ms)\n",
                list->viewport()->width(), list->viewport()->height(), ours / 1e6, ours / plain, plain / 1e6);
    return 0;
}
