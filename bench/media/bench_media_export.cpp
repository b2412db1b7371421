// The media export's hot paths:
// 1. Exporting 3 tasks × N files of 1 MB from a loopback file host that runs on a
//    thread of its own (so it does not share the exporter's event loop): throughput
//    as a ratio of curl fetching the same files from the same host in the same run
//    (median of paired runs), peak memory and the worst stall of the event loop
//    while the queue runs (from the first export's start, the three started a turn apart;
//    BENCH_GAPS=1 lists every stall over 16 ms, the window thread's CPU time in it and its
//    CLOCK_MONOTONIC end, for `perf record -k CLOCK_MONOTONIC` and `perf report --time`).
// 2. Per item: the stored queue (5 tasks × 1,000 files), a marquee step over a
//    wall of 7,200 items, an export dialog refresh (two plans and splits of
//    1,000 items against a folder) and a manifest merge of 50,000 rows.
//
//   build/bench/bench_media_export [files per task, default 300] [pairs, default 3]

#include "bench/bench_timing.h"
#include "bench/bench_host.h"
#include "desktop/app/media/media_export_center.h"
#include "desktop/platform/allocator.h"
#include "shared/data/services/media_wall/media_export_api_service.h"
#include "shared/domain/media_wall/export_task.h"
#include "shared/domain/media_wall/media_export_plan.h"
#include "shared/domain/media_wall/wall_layout.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/process_memory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

using namespace mewstead::test;

namespace {

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double msPer(const QElapsedTimer &t, int n)
{
    return double(t.nsecsElapsed()) / 1e6 / n;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    tuneAllocator(); // as the program's main does
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    QTemporaryDir dir;

    // 1. Throughput against curl. The host answers on its own thread.
    auto cdn = std::make_unique<bench::ThreadedHost>();
    cdn->on("GET", "/f/*", Answer::bytes(QByteArray(1 << 20, 'x'), "application/octet-stream"));
    const QString host = cdn->baseUrl();
    MediaExportCenter &center = MediaExportCenter::instance();
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const bool listGaps = qEnvironmentVariableIsSet("BENCH_GAPS");
    std::vector<double> ratios;
    double ours = 0, theirs = 0;
    qint64 worstStall = 0;
    for (int run = 0; run < pairs; ++run) {
        // The three exports' files and tickets, as their dialogs hand them over (made before the
        // clock: the benchmark's own making is no part of the export).
        QList<QList<ExportItem>> itemsOf;
        QList<MediaTicketResult> ticketOf;
        for (int t = 0; t < 3; ++t) {
            QList<ExportItem> items;
            MediaTicketResult ticket;
            ticket.ok = true;
            ticket.ticketId = 0; // nothing to report
            for (int i = 0; i < files; ++i) {
                ExportItem it;
                it.key = QStringLiteral("k%1_%2_%3").arg(run).arg(t).arg(i);
                it.fileName = it.relPath = it.key + QStringLiteral(".jpg");
                items.append(it);
                MediaTicketItem ti;
                ti.key = it.key;
                ti.url = host + QStringLiteral("/f/") + it.key;
                ticket.items.append(ti);
            }
            itemsOf.append(items);
            ticketOf.append(ticket);
        }
        QList<std::shared_ptr<ExportTask>> tasks;
        QElapsedTimer beat;
        beat.start();
        QTimer ticker;
        QElapsedTimer since;
        since.start();
        qint64 cpuBefore = threadCpuNs();
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 gap = beat.restart();
            worstStall = std::max(worstStall, gap);
            const qint64 cpu = threadCpuNs();
            if (listGaps && gap > 16) {
                int done = 0;
                for (const auto &t : tasks)
                    done += t->doneCount();
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("  stall %lld ms (%.1f ms of it on a core) ending %lld ms in, %d files done (monotonic "
                            "%.6f s)\n",
                            gap, (cpu - cpuBefore) / 1e6, since.elapsed(), done,
                            double(now.tv_sec) + now.tv_nsec / 1e9);
            }
            cpuBefore = cpu;
        });
        ticker.start(5);
        QElapsedTimer timer;
        timer.start();
        for (int t = 0; t < 3; ++t) {
            tasks.append(center.start(false, 1, QStringLiteral("bench%1_%2").arg(run).arg(t), false, itemsOf.at(t), true,
                                      "raw", dir.path() + QStringLiteral("/r%1_t%2").arg(run).arg(t), 0,
                                      {ticketOf.at(t)}));
            // Each export is started from a dialog of its own: a turn of the loop apart.
            QCoreApplication::processEvents();
        }
        itemsOf.clear();
        ticketOf.clear();
        while (std::any_of(tasks.cbegin(), tasks.cend(),
                           [](const auto &t) { return t->state == ExportTaskState::running; }))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ours = double(timer.elapsed());
        ticker.stop();
        for (const auto &t : tasks)
            center.dismiss(t->id);
        if (curl.isEmpty())
            break;
        QStringList args{QStringLiteral("-s")};
        for (int i = 0; i < 3 * files; ++i)
            args << QStringLiteral("-o") << dir.path() + QStringLiteral("/curl_%1").arg(i)
                 << host + QStringLiteral("/f/c%1").arg(i);
        QProcess p;
        timer.restart();
        p.start(curl, args);
        p.waitForFinished(-1);
        theirs = double(timer.elapsed());
        ratios.push_back(theirs / std::max(1.0, ours));
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }
    std::sort(ratios.begin(), ratios.end());
    const double speed = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    std::printf("export, 3 tasks x %d files of 1 MB: last %.0f ms (curl %.0f ms); speed %.2f x curl's "
                "(median of %d pairs); peak %lld KiB; worst stall %lld ms\n",
                files, ours, theirs, speed, int(ratios.size()), peakKib(), worstStall);
    bench::figure(("media_export_" + std::to_string(files) + "_speed").c_str(), speed, "x");
    bench::figure(("media_export_" + std::to_string(files) + "_worst_stall").c_str(), double(worstStall), "ms");
    cdn.reset();

    QElapsedTimer timer;
    // 2. Per item.
    QList<ExportItem> big;
    for (int i = 0; i < 1000; ++i) {
        ExportItem it;
        it.key = QStringLiteral("p:%1").arg(i);
        it.fileName = it.relPath = QStringLiteral("2024-05/猫_%1.jpg").arg(i);
        it.url = QStringLiteral("https://cdn.example/a/%1?sig=abcdef").arg(i);
        big.append(it);
    }
    const ExportTask one("1", 1, 1, "团子", "raw", "/x", true, true, false, 0, big, {});
    timer.restart();
    constexpr int rounds = 20;
    for (int r = 0; r < rounds; ++r) {
        QJsonArray list;
        for (int t = 0; t < 5; ++t)
            list.append(one.toJson());
        (void)QJsonDocument(QJsonObject{{"tasks", list}}).toJson(QJsonDocument::Compact);
    }
    std::printf("stored queue, 5 x 1000 files: %.5f ms per file\n", msPer(timer, rounds * 5000));

    QList<int> days(720, 10);
    const WallLayout layout = WallLayout::build(days, 1200);
    QStringList keys;
    for (int i = 0; i < 7200; ++i)
        keys << QString::number(i);
    WallSelection sel;
    timer.restart();
    for (int step = 0; step < 200; ++step) {
        const QRectF rect(QPointF(30, 100), QPointF(900, 100 + step * 40));
        QStringList under;
        for (const int pos : layout.hitTest(rect))
            under << keys.at(pos);
        sel.applyMarquee({}, under);
    }
    std::printf("marquee step over 7200 items: %.4f ms per step (last %d selected)\n", msPer(timer, 200), sel.size());

    QList<MediaWallItem> chosen;
    for (int i = 0; i < 1000; ++i) {
        MediaWallItem m;
        m.key = QStringLiteral("p:%1").arg(i);
        m.url = m.rawUrl = m.liteUrl = QStringLiteral("https://cdn.example/%1.jpg").arg(i);
        m.date = QDate(2024, 1, 1).addDays(i / 10);
        chosen.append(m);
    }
    const QString root = dir.path() + QStringLiteral("/dialog");
    QDir().mkpath(root);
    timer.restart();
    for (int r = 0; r < 10; ++r) {
        for (bool raw : {true, false}) {
            const auto plan = mediaexport::planExport(chosen, true, QStringLiteral("团子"), raw);
            (void)mediaexport::splitExisting(plan, [&root](const QString &rel) {
                return QFile::exists(mediaexport::joinExportPath(root, rel));
            }, false);
        }
    }
    std::printf("dialog refresh, 1000 items: %.3f ms per refresh\n", msPer(timer, 10));

    QList<ManifestRow> rows;
    for (int i = 0; i < 50'000; ++i)
        rows.append({QStringLiteral("2024-05/f_%1.jpg").arg(i), QStringLiteral("2024-05-%1").arg(1 + i % 28, 2, 10, QChar(u'0')),
                     QString::number(i % 400), QStringLiteral("日常"), QStringLiteral("1.20 kg"), QStringLiteral("备注,有逗号"),
                     QStringLiteral("https://store/%1").arg(i)});
    const QString existing = mediaexport::encodeManifest(rows.mid(0, 25'000));
    timer.restart();
    const QString merged = mediaexport::mergeManifest(existing, rows);
    std::printf("manifest merge, 50000 rows: %.5f ms per row (%lld chars)\n", msPer(timer, 50'000),
                qint64(merged.size()));
    return 0;
}
