// Uploads against the loopback fake object store:
// - a 200 MB file through the upload queue (multipart, three parts in flight),
//   its throughput as a ratio of curl sending the same file to the same store
//   in one signed PUT in the same run;
// - the process's peak resident memory after a 50 MB and after a 200 MB upload
//   (it should stay flat: parts are read just before they are sent, into buffers used again);
//   the store answers on a thread of its own, as curl is a process of its own;
// - the fingerprint of a 2 GB sparse file (reads the first and last MiB).
//
//   build/bench/bench_upload [MB of the large file, default 200]

#include "bench/bench_timing.h"
#include "desktop/platform/allocator.h"
#include "shared/data/services/upload/file_api_service.h"
#include "shared/data/services/upload/upload_resume_store.h"
#include "tests/desktop/features/uploads/upload_fixture.h"
#include "tests/support/process_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

using namespace mewstead::test;

namespace {
constexpr qint64 kMB = 1'000'000;

// The object store on a thread of its own: its reading and hashing of every part would otherwise
// hold the uploader's thread (on it, two fifths of that thread's time), where curl, a process of
// its own, never waits for it.
class ThreadedStore {
public:
    ThreadedStore()
    {
        m_thread.start();
        m_side.moveToThread(&m_thread);
        QMetaObject::invokeMethod(&m_side, [this] {
            m_server = std::make_unique<LoopbackServer>();
            m_server->setRecording(false);
            m_store = std::make_unique<FakeObjectStore>(*m_server);
        }, Qt::BlockingQueuedConnection);
    }
    ~ThreadedStore()
    {
        QMetaObject::invokeMethod(&m_side, [this] {
            m_store.reset();
            m_server.reset();
        }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    template <typename F> auto run(F &&f)
    {
        using R = decltype(f());
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(&m_side, std::forward<F>(f), Qt::BlockingQueuedConnection);
        } else {
            R out{};
            QMetaObject::invokeMethod(&m_side, [&] { out = f(); }, Qt::BlockingQueuedConnection);
            return out;
        }
    }
    FakeObjectStore &store() { return *m_store; }

private:
    QThread m_thread;
    QObject m_side;
    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<FakeObjectStore> m_store;
};

double uploadSeconds(ThreadedStore &store, UploadCenter &queue, const QString &name, const QString &path)
{
    QElapsedTimer t;
    t.start();
    const QString url = await(queue.enqueueAndWait(name, path), 600'000);
    const double s = t.nsecsElapsed() / 1e9;
    const QString key = url.mid(store.run([&] { return store.store().endpoint(); }).size());
    if (store.run([&] { return store.store().objectSize(key); }) != QFileInfo(path).size())
        std::printf("!! stored object has the wrong size\n");
    return s;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QStandardPaths::setTestModeEnabled(true);
    tuneAllocator(); // as the program's main does
    QApplication app(argc, argv);
    const int bigMB = argc > 1 ? std::max(50, std::atoi(argv[1])) : 200;
    // Keep the diagnostic lines of every part off the console.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });

    UploadFixture f;
    // The loopback server would otherwise keep every request body it saw.
    f.backend.server.setRecording(false);
    ThreadedStore store;
    qputenv("MEWSTEAD_OSS_HOST", store.run([&] { return store.store().endpoint(); }).toUtf8());
    const QJsonObject sts = store.run([&] { return store.store().stsAnswer(); });
    f.backend.server.on("GET", "/api/filems/sts", Answer::json(QJsonObject{{QStringLiteral("data"), sts}}));
    auto queue = f.makeQueue();
    const QString warm = f.file("warm.mp4", 12 * kMB);
    const QString mid = f.file("mid.mp4", 50 * kMB);
    const QString big = f.file("big.mp4", bigMB * kMB);
    uploadSeconds(store, *queue, "warm.mp4", warm);
    const long base = long(peakKib());
    uploadSeconds(store, *queue, "mid.mp4", mid);
    const long after50 = long(peakKib());
    const double ours = uploadSeconds(store, *queue, "big.mp4", big);
    const long after200 = long(peakKib());

    // curl: the same file, one signed PUT to the same store.
    const STSCredentials c = await(queue->fileApi()->getStsCredentials(QStringLiteral("1024")));
    const QString key = QStringLiteral("/bench/curl.mp4");
    const QUrl url = FileApiService::objectUrl(c, key);
    const QString auth = FileApiService::buildAuthorization(c, QStringLiteral("PUT"), key, QString(),
                                                            FileApiService::signedHost(url));
    QProcess curl;
    curl.setProgram(QStringLiteral("curl"));
    curl.setArguments({QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                       QStringLiteral("%{http_code}"), QStringLiteral("-T"), big, QStringLiteral("-H"),
                       QStringLiteral("Expect:"), QStringLiteral("-H"), QStringLiteral("Authorization: ") + auth,
                       QStringLiteral("-H"), QStringLiteral("x-cos-security-token: ") + c.sessionToken,
                       url.toString()});
    QEventLoop loop;
    QObject::connect(&curl, &QProcess::finished, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    curl.start();
    loop.exec();
    const double theirs = t.nsecsElapsed() / 1e9;
    const QByteArray status = curl.readAllStandardOutput();

    std::printf("%d MB upload: queue %.2f s (%.0f MB/s), curl %.2f s (%.0f MB/s, HTTP %s); throughput ratio %.2f\n",
                bigMB, ours, bigMB / ours, theirs, bigMB / theirs, status.constData(), theirs / ours);
    std::printf("peak resident memory: after warm-up %ld KiB, after 50 MB %ld KiB (+%ld), after %d MB %ld KiB (+%ld)\n",
                base, after50, after50 - base, bigMB, after200, after200 - after50);
    bench::figure(("upload_" + std::to_string(bigMB) + "_speed").c_str(), theirs / ours, "x");
    bench::figure(("upload_" + std::to_string(bigMB) + "_peak_growth").c_str(), (after200 - after50) / 1024.0, "MiB");

    // Fingerprint of a 2 GB sparse file.
    const QString sparse = f.backend.home.path(QStringLiteral("files/sparse.bin"));
    {
        QFile s(sparse);
        s.open(QIODevice::WriteOnly);
        s.resize(2LL * 1024 * 1024 * 1024);
    }
    QElapsedTimer ft;
    ft.start();
    const int rounds = 20;
    for (int i = 0; i < rounds; ++i)
        await(computeFileFingerprint(sparse));
    std::printf("fingerprint of a 2 GB sparse file: %.2f ms each\n", ft.nsecsElapsed() / 1e6 / rounds);
    return 0;
}
