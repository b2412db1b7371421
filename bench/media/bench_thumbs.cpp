// Thumbnails of oversized pictures: 100 addresses of a 5600 × 5600 PNG (about 120 MB
// decoded at full size, a few hundred KB on the wire) loaded for 160 × 160 boxes through
// the network image loader, as the media wall asks for them.
//
// memory: the resident set's peak while the hundred load, above the resident set before
// (Linux: VmHWM after resetting it through /proc/self/clear_refs), against one picture
// decoded at full size; and what the loader keeps in memory against its budget.
//
//   build/bench/bench_thumbs [count]

#include "desktop/kit/base/net_img.h"
#include "tests/support/net/loopback_server.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

using namespace mewstead::test;

namespace {

// A value of /proc/self/status in kB, or -1.
qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const QSize side(5600, 5600);
    QByteArray png;
    qint64 fullBytes = 0;
    {
        QImage big(side, QImage::Format_RGB32);
        big.fill(QColor(200, 120, 80));
        fullBytes = big.sizeInBytes();
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        big.save(&b, "PNG");
    }
    LoopbackServer server;
    server.on("GET", "/big/*", Answer::bytes(png, "image/png"));
    QTemporaryDir cache;
    NetImageLoader &loader = NetImageLoader::instance();
    loader.setDiskFolder(cache.path());

    resetPeak();
    const qint64 before = statusKb("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    QObject context;
    int arrived = 0;
    int shown = 0;
    for (int i = 0; i < count; ++i)
        loader.load(server.baseUrl() + QStringLiteral("/big/%1.png").arg(i), &context,
                    [&](const QImage &image) {
                        ++arrived;
                        shown += image.isNull() ? 0 : 1;
                        if (arrived == count)
                            app.quit();
                    },
                    QSize(320, 320));
    app.exec();
    const qint64 peak = statusKb("VmHWM:");
    const double seconds = clock.elapsed() / 1000.0;
    const double growthMb = (peak - before) / 1024.0;
    const double fullMb = fullBytes / 1024.0 / 1024.0;
    std::printf("thumbs: %d of %d pictures shown in %.1f s\n", shown, count, seconds);
    std::printf("memory: resident peak %.0f MB above the start; one picture at full size is %.0f MB "
                "(ratio %.2f; %d at full size would be %.0f MB)\n",
                growthMb, fullMb, growthMb / fullMb, count, fullMb * count);
    std::printf("cache: %.1f MB kept of a %.0f MB budget\n", loader.memoryBytes() / 1024.0 / 1024.0,
                loader.memoryBudget() / 1024.0 / 1024.0);
    // The stated bound: the two decoding threads may each hold one full-size picture at a time,
    // plus the cache's budget and the program's own working memory.
    const double bound = 2 * fullMb + loader.memoryBudget() / 1024.0 / 1024.0 + 128;
    std::printf("bound: %.0f MB: %s\n", bound, growthMb <= bound ? "within" : "EXCEEDED");
    return growthMb <= bound && shown == count ? 0 : 1;
}
