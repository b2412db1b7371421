// Updater download of a 200 MB installer from a loopback HTTP server (a child
// process, so that the server's buffers do not count): peak memory before and
// during the download (VmHWM, reset through /proc/self/clear_refs), throughput,
// and the ratio to `curl` fetching the same file in the same run, alone and
// followed by `sha256sum` (what the updater does: fetch and check). The time
// SHA-256 takes over the same bytes is shown for libcrypto (which the updater
// uses) and for QCryptographicHash.
//
//   build/bench/bench_updater [megabytes]

#include "bench/bench_timing.h"
#include "desktop/app/system/updater.h"
#include "shared/core/crypto/sha256.h"
#include "shared/core/services/analytics.h"
#include "tests/support/await.h"
#include "tests/support/process_memory.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <cstdio>

using namespace mewstead::test;

namespace {
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Up to about thirty seconds: a loaded machine starts Python slowly.
bool waitForPort(quint16 port)
{
    for (int i = 0; i < 600; ++i) {
        QTcpSocket sock;
        sock.connectToHost(QHostAddress::LocalHost, port);
        if (sock.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    return false;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    TempHome home;

    // The installer, written and hashed in pieces.
    const QString served = home.path(QStringLiteral("www/setup.exe"));
    Sha256 hash;
    QCryptographicHash qtHash(QCryptographicHash::Sha256);
    qint64 hashNs = 0, qtHashNs = 0;
    QElapsedTimer ht;
    {
        QFile f(served);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 i = 0; i < mb; ++i) {
            for (int j = 0; j < block.size(); ++j)
                block[j] = char((i * 131 + j * 7) & 0xff);
            ht.start();
            hash.add(block);
            hashNs += ht.nsecsElapsed();
            ht.start();
            qtHash.addData(block);
            qtHashNs += ht.nsecsElapsed();
            f.write(block);
        }
    }
    const QString sha = hash.hex();

    const quint16 port = freePort();
    QProcess server;
    server.setWorkingDirectory(home.path(QStringLiteral("www")));
    server.start(QStringLiteral("python3"),
                 {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                  QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    if (!server.waitForStarted() || !waitForPort(port)) {
        std::printf("could not start the loopback file server (python3 -m http.server)\n");
        return 1;
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/setup.exe").arg(port);

    UpdateInfo info;
    info.build = 99;
    info.url = url;
    info.size = mb << 20;
    info.sha256 = sha;
    Updater::setShellForTests(
        Updater::Shell{[](const QUrl &) { return true; }, [](const QString &) { return true; }});
    Updater::I().setVersionForTests(QStringLiteral("3.8.20"), 57);

    const qint64 rssBefore = statusKib("VmRSS:");
    resetPeak();
    const qint64 peakAtStart = statusKib("VmHWM:");
    QElapsedTimer t;
    t.start();
    await(Updater::I().install(info), 600'000);
    const qint64 ours = t.elapsed();
    const qint64 peak = statusKib("VmHWM:");
    (void)Analytics::takeRecorded();
    const bool ok = Updater::I().status().isEmpty() && QFile::exists(Updater::downloadPath(info));
    std::printf("download of %lld MB: %s in %lld ms (%.0f MB/s)\n", qlonglong(mb), ok ? "verified" : "FAILED",
                qlonglong(ours), double(mb) * 1000.0 / double(std::max<qint64>(ours, 1)));
    if (!ok)
        std::printf("  error: %s\n", qPrintable(Updater::I().error()));
    std::printf(
        "memory: RSS before %lld kB, peak at start %lld kB, peak during download %lld kB (+%lld kB)\n",
        qlonglong(rssBefore), qlonglong(peakAtStart), qlonglong(peak), qlonglong(peak - peakAtStart));
    std::printf("SHA-256 of the same bytes: libcrypto %lld ms, QCryptographicHash %lld ms\n",
                qlonglong(hashNs / 1'000'000), qlonglong(qtHashNs / 1'000'000));
    QFile::remove(Updater::downloadPath(info));

    if (!QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        QProcess curl;
        t.restart();
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), url});
        curl.waitForFinished(600'000);
        const qint64 theirs = t.elapsed();
        std::printf("curl to /dev/null: %lld ms (%.0f MB/s); updater time / curl time = %.2f\n",
                    qlonglong(theirs), double(mb) * 1000.0 / double(std::max<qint64>(theirs, 1)),
                    double(ours) / double(std::max<qint64>(theirs, 1)));
        if (ok) // a download that failed its check is no figure
            bench::figure(("update_" + std::to_string(mb) + "mb_time_against_curl").c_str(),
                          double(ours) / double(std::max<qint64>(theirs, 1)), "x");
        // Like for like: curl writing the file, then its digest.
        const QString copy = home.path(QStringLiteral("curl/setup.exe"));
        t.restart();
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), copy, url});
        curl.waitForFinished(600'000);
        QProcess sum;
        sum.start(QStringLiteral("sha256sum"), {copy});
        sum.waitForFinished(600'000);
        const qint64 full = t.elapsed();
        std::printf("curl to a file + sha256sum: %lld ms; updater speed against that = %.2f (goal >= 0.9)\n",
                    qlonglong(full), double(full) / double(std::max<qint64>(ours, 1)));
    } else {
        std::printf("curl not found: no comparison\n");
    }
    server.kill();
    server.waitForFinished();
    Updater::setShellForTests(std::nullopt);
    return ok ? 0 : 1;
}
