// Photo compression of a 6000 x 4000 JPEG: time, the process's peak resident
// memory (VmHWM), and the longest stall of the UI thread meanwhile, measured by
// a 1 ms timer (the decoding and encoding run on a worker; the goal is no stall
// above 16 ms).
//
//   build/bench/bench_compress

#include "shared/core/media/upload_image_compressor.h"
#include "tests/support/await.h"
#include "tests/support/process_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace mewstead::test;


int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toUtf8());
    const QString source = dir.path() + QStringLiteral("/photo.jpg");
    {
        // A photo-like picture: gradients with some texture, so the JPEG has a realistic size.
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 6000, 4000);
        g.setColorAt(0, QColor(200, 140, 90));
        g.setColorAt(1, QColor(40, 60, 120));
        p.fillRect(image.rect(), g);
        QRandomGenerator rng(5);
        for (int i = 0; i < 20000; ++i) {
            p.setPen(QColor::fromRgb(rng.generate() | 0xff000000u));
            p.drawEllipse(QPointF(rng.bounded(6000), rng.bounded(4000)), rng.bounded(3, 40),
                          rng.bounded(3, 40));
        }
        p.end();
        QImageWriter w(source, "jpeg");
        w.setQuality(95);
        w.write(image);
    }
    std::printf("source: %s, %lld bytes; peak before %ld KiB\n", "6000x4000 JPEG", QFileInfo(source).size(),
                long(peakKib()));

    QElapsedTimer tick;
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, tick.elapsed());
        tick.restart();
    });
    const long before = long(peakKib());
    QElapsedTimer t;
    t.start();
    tick.start();
    probe.start();
    const auto made = await(UploadImageCompressor::compressIfNeeded(source), 120000);
    probe.stop();
    const double ms = t.nsecsElapsed() / 1e6;
    if (!made) {
        std::printf("no product\n");
        return 1;
    }
    const QSize size = QImageReader(*made).size();
    std::printf(
        "compressed to %dx%d, %lld bytes in %.0f ms; peak %ld KiB (+%ld); longest UI-thread stall %lld ms\n",
        size.width(), size.height(), QFileInfo(*made).size(), ms, long(peakKib()), long(peakKib()) - before, longest);
    QFile::remove(*made);
    return 0;
}
