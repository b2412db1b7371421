// Platform pages in the real browser, on a fake creator site on loopback. Needs a
// display and the browser module (xvfb-run -a build/bench/bench_publish):
//
// 1. A 100 MB medium filled into the page: the adapter reads every 3 MiB chunk
//    through the page's channel (the program downloads the medium once, then reads
//    and encodes each chunk). The whole fill's time as a multiple of curl fetching
//    the same medium from the same server (on a thread of its own); and the longest
//    stall of the UI thread meanwhile (the widest gap of a 1-ms timer, and the widest
//    stretch of the thread's own CPU time between two ticks, with when it came), with
//    the fill's time per chunk.
// 2. Four platform pages open on the site: the resident memory of the program and
//    its browser processes, grown from the browser started with no page open, as a
//    multiple of the same grown by one empty page of the browser module.
//
//   xvfb-run -a build/bench/bench_publish [megabytes]

#include "bench/bench_host.h"
#include "bench/bench_timing.h"
#include "desktop/app/system/web_engine.h"
#include "desktop/web/platform_web.h"
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/process_memory.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ctime>

using namespace mewstead::test;

namespace {

// Reads every chunk of the media, then reports the bytes it got.
const char *kAdapter = R"JS(
(function () {
  if (window.__mewstead && window.__mewstead.__v === 5) return;
  var host = window.__mewsteadHost;
  window.__mewstead = {
    __v: 5,
    detect: function (key) { return { page: 'upload', loggedIn: true, url: location.href }; },
    afterLoad: function (key) {},
    fill: function (key, payload, id) {
      (async function () {
        var total = 0, chunks = 0;
        for (var i = 0; i < payload.media.length; i++) {
          for (var n = 0; ; n++) {
            var chunk = await host.call('mewsteadFile', { url: payload.media[i], index: n });
            if (!chunk) break;
            total += atob(chunk).length;
            chunks++;
          }
        }
        host.call('mewstead', { type: 'filled', note: total + '/' + chunks });
      })();
    },
    cancelPending: function () {}
  };
})();
)JS";

// Resident memory of this process and every process below it, in KiB.
qint64 treeRssKib()
{
    QHash<qint64, qint64> parentOf;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const int close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1)
            parentOf.insert(pid, rest.at(1).toLongLong());
    }
    const qint64 self = QCoreApplication::applicationPid();
    qint64 total = 0;
    for (auto it = parentOf.begin(); it != parentOf.end(); ++it) {
        qint64 p = it.key();
        while (p > 1 && p != self)
            p = parentOf.value(p, 0);
        if (p != self)
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(it.key()));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &l : status.readAll().split('\n'))
            if (l.startsWith("VmRSS:"))
                total += l.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return total;
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// How long the calling thread has waited on a run queue, runnable but not running (Linux;
// /proc/thread-self/schedstat's second field): what a thread loses to the other threads and
// processes on its cores.
qint64 threadQueuedNs()
{
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return 0;
    return f.readAll().split(' ').value(1).toLongLong();
}

void settle(int ms)
{
    QTest::qWait(ms);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
    TempHome home;
    PlatformWebController::setAdaptersScript(QString::fromUtf8(kAdapter));
    PlatformWebController::setTiming({.detectMs = 3'600'000, .entryWaitMs = 100, .entryTries = 40, .evalTimeoutMs = 60000});
    PlatformWeb::setRealPageUnderTests(true);
    if (!webengine::module()) {
        std::printf("the browser module could not be loaded: %s\n", qPrintable(webengine::loadError()));
        return 1;
    }

    LoopbackServer site;
    site.on("GET", QStringLiteral("*"), Answer::bytes("<html><body><input id='title'></body></html>", "text/html; charset=utf-8"));
    // The medium is served from a thread of its own: served on the window's thread, writing its
    // answer (the whole medium copied into the socket's buffer) took that thread's time while the
    // program downloaded it, counted as the program's, and slowed curl, the baseline.
    const QString path = QStringLiteral("/big.mp4");
    auto media = std::make_unique<bench::ThreadedHost>();
    media->on("GET", path, Answer::bytes(QByteArray(megabytes * 1000 * 1000, 'm'), "video/mp4"));
    // A new address every run: the downloads are kept by address between runs.
    const QString address =
        media->url(path + QStringLiteral("?run=") + QString::number(QRandomGenerator::global()->generate64())).toString();
    // Every platform's creator site is the fake one (the table reads the hosts when it is made).
    for (const PublishPlatform &p : publishPlatforms()) {
        const QByteArray name = QByteArray("MEWSTEAD_CREATOR_HOST_") + p.key.toUpper().toUtf8();
        qputenv(name.constData(), site.baseUrl().toUtf8());
    }
    const QList<PublishPlatform> platforms = publishPlatforms();

    // 1. The medium through the page.
    double curlMs = -1;
    {
        QProcess curl;
        QElapsedTimer t;
        t.start();
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), address + QStringLiteral("&curl")});
        if (curl.waitForStarted(5000) && (bench::runUntil([&] { return curl.state() == QProcess::NotRunning; }, 600000),
                                          curl.state() == QProcess::NotRunning))
            curlMs = double(t.nsecsElapsed()) / 1e6;
    }
    {
        const PublishPlatform platform = platforms.first();
        PlatformWebController ctl(platform);
        QWidget window;
        window.resize(1200, 800);
        auto *page = new PlatformWeb(&ctl, QStringLiteral("video"), &window);
        page->resize(1200, 800);
        window.show();
        (void)QTest::qWaitFor([&] { return ctl.loggedIn().has_value(); }, 60000);
        // The widest gap, and the widest the thread itself was busy for (its CPU time over the gap):
        // on two cores shared with the browser's processes the thread also waits for a core.
        // The widest gap's own share of busy time and of waiting for a core tells the thread's work from
        // the browser's holding the cores.
        qint64 longest = 0, longestBusy = 0, longestBusyAt = 0, cpuAt = threadCpuNs(), longestGapBusy = 0,
               longestGapQueued = 0, queuedAt = threadQueuedNs();
        int overAFrame = 0; // busy stretches past 16 ms
        QElapsedTimer gap, t;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 cpu = threadCpuNs();
            const qint64 queued = threadQueuedNs();
            if (gap.nsecsElapsed() > longest) {
                longest = gap.nsecsElapsed();
                longestGapBusy = cpu - cpuAt;
                longestGapQueued = queued - queuedAt;
            }
            queuedAt = queued;
            if (cpu - cpuAt > longestBusy) {
                longestBusy = cpu - cpuAt;
                longestBusyAt = t.elapsed();
            }
            overAFrame += cpu - cpuAt > 16'000'000;
            cpuAt = cpu;
            gap.restart();
        });
        t.start();
        gap.start();
        tick.start();
        await(ctl.fill(PublishPayload(QStringLiteral("video"), QStringLiteral("标题"), QStringLiteral("正文"), {}, {address}, std::nullopt,
                                      std::nullopt, std::nullopt, false),
                       1));
        // Waited for through an event loop: QTest::qWaitFor sleeps 10 ms between its looks, and each
        // hop of a chunk between the page and the program waited for a look.
        (void)bench::runUntil([&] { return ctl.phase() == FillPhase::filled || ctl.phase() == FillPhase::failed; }, 600000);
        tick.stop();
        const double fillMs = double(t.nsecsElapsed()) / 1e6;
        const QString note = ctl.filledEvent() ? ctl.filledEvent()->value(QStringLiteral("note")).toString() : QStringLiteral("-");
        const double chunks = std::max(1.0, note.section(u'/', 1).toDouble());
        std::printf("%lld MB to the page: %s, %.0f ms; curl %.0f ms; %.1f x curl; longest UI stall %.1f ms (in it busy %.1f ms, "
                    "waiting for a core %.1f ms); longest busy %.1f ms at %lld ms, %d busy past 16 ms; %.1f ms per chunk (%.0f chunks)\n",
                    megabytes, ctl.phase() == FillPhase::filled ? "filled" : "not filled", fillMs, curlMs,
                    curlMs > 0 ? fillMs / curlMs : 0.0, longest / 1e6, longestGapBusy / 1e6, longestGapQueued / 1e6,
                    longestBusy / 1e6, longestBusyAt, overAFrame, fillMs / chunks, chunks);
        if (ctl.phase() != FillPhase::filled) {
            std::printf("  error: %s\n", qPrintable(ctl.error().value_or(QString())));
            for (const QString &line : ctl.logs().mid(std::max<qsizetype>(0, ctl.logs().size() - 8)))
                std::printf("  log: %s\n", qPrintable(line));
        }
        ctl.dispose();
        QFile::remove(FileChunks::localPath(address));
    }
    settle(2000);

    // The baseline (the browser already started and every page gone): one empty page of the module.
    const qint64 before = treeRssKib();
    qint64 oneEmpty = 0;
    {
        QWidget window;
        window.resize(1200, 800);
        WebModulePage *page = webengine::module()->createPage(&window, {}, {});
        page->widget()->resize(1200, 800);
        window.show();
        page->load(QUrl(QStringLiteral("about:blank")));
        settle(4000);
        oneEmpty = treeRssKib() - before;
    }
    settle(2000);

    // 2. Four pages at once, from the same start.
    {
        const qint64 start = treeRssKib();
        QWidget window;
        window.resize(1200, 800);
        std::vector<std::unique_ptr<PlatformWebController>> ctls;
        for (int i = 0; i < 4 && i < platforms.size(); ++i) {
            ctls.push_back(std::make_unique<PlatformWebController>(platforms.at(i)));
            auto *page = new PlatformWeb(ctls.back().get(), QStringLiteral("video"), &window);
            page->setGeometry(0, 0, 1200, 800);
        }
        window.show();
        (void)QTest::qWaitFor(
            [&] {
                for (const auto &c : ctls)
                    if (!c->loggedIn().has_value())
                        return false;
                return true;
            },
            60000);
        settle(3000);
        const qint64 four = treeRssKib() - start;
        std::printf("%d platform pages: %.1f MiB resident (program and browser processes); one empty page %.1f MiB; %.2f x\n",
                    int(ctls.size()), four / 1024.0, oneEmpty / 1024.0, oneEmpty > 0 ? double(four) / double(oneEmpty) : 0.0);
        for (const auto &c : ctls)
            c->dispose();
    }
    PlatformWebController::setAdaptersScript(std::nullopt);
    return 0;
}
