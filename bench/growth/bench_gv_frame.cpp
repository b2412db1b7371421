// The preview's frame as the player view draws it: ms per frame at display
// widths 405 and 540 and pixel ratios 1 and 2, for a photo (the baseline), a
// video shown whole over its blurred copy with the film grade (the same picture
// again, as while paused or while a text is dragged over it, and a new picture
// every frame, as while it plays), and the costly cross-fade looks between two
// photos (the same frame again, and the dearest ones between panning photos, placed
// anew every frame), each as a multiple of the photo frame.
// Frames are painted as the player view paints them: into the images of the
// last frame (`GvFrameBuffers`), the frame handed back once drawn.

#include "bench/bench_timing.h"
#include "shared/core/gv4/player/gv_color_math.h"
#include "shared/core/gv4/player/gv_frame_view.h"
#include "shared/core/gv4/player/gv_framing.h"
#include "shared/core/gv4/player/gv_xfade.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

QImage busy(QSize size, int seed)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * (3 + seed) + y) % 256, ((x / 40 + y / 40 + seed) % 2) ? 190 : 60,
                           (y * (2 + seed) / 3 + seed * 50) % 256);
    }
    return img;
}

GvSegDraw photoDraw(const QString &id, bool pan = false, qint64 local = 1500)
{
    GvSegDraw d;
    d.seg.id = id;
    d.seg.kind = QStringLiteral("photo");
    d.seg.asset = id;
    d.seg.dur = 3000;
    if (pan)
        d.seg.frame.motion = QStringLiteral("pan");
    d.local = local;
    d.placement = GvFraming::place(d.seg, 1920, d.local, 3000, 4000);
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const char *looks[] = {"fade", "fadeblack", "wipeleft", "slideleft", "circleopen", "zoomin"};
    // The dearest looks again between panning photos: each frame places them anew, so neither
    // segment's picture stack is the last frame's.
    const char *panned[] = {"circleopen", "zoomin", "fadeblack"};
    std::printf("ms per frame, and as a multiple of the photo frame\n");
    std::printf("%-6s %-4s %8s %18s %18s", "width", "dpr", "photo", "film+blur", "playing");
    for (const char *l : looks)
        std::printf(" %16s", l);
    std::printf(" %16s", "photo/pan");
    for (const char *l : panned)
        std::printf(" %12s/pan", l);
    std::printf("\n");
    for (int width : {405, 540}) {
        for (double dpr : {1.0, 2.0}) {
            const QSize pixels(int(width * dpr), int(width * dpr * 1920 / 1080));
            const double scale = width * dpr / 1080.0;
            // Pictures as the view asks for them: photos at their decode edge, video at its own size.
            const int edge = GvColorMath::photoEdge(2560, scale);
            const QImage photoA = busy(QSize(edge, edge * 3 / 4), 1);
            const QImage photoB = busy(QSize(edge, edge * 3 / 4), 2);
            const QImage video = busy(QSize(1280, 720), 3);
            // Two pictures of a playing video: each frame meets a picture the last one did not.
            const QImage videoA = busy(QSize(1280, 720), 4), videoB = busy(QSize(1280, 720), 5);
            bool playing = false;
            int tick = 0;
            GvFrameBuffers buffers;
            GvFrameInputs in;
            in.buffers = &buffers;
            // One frame as the view draws it: rendered, then handed back for the next.
            const auto frame = [&](const GvFrameDesc &desc) { buffers.frame = GvFrameView::render(desc, pixels, in); };
            in.picture = [&](const GvSegDraw &d) {
                if (d.seg.kind == u"video")
                    return playing ? (tick % 2 ? videoA : videoB) : video;
                return d.seg.id == u"b" ? photoB : photoA;
            };
            GvFrameDesc photo;
            photo.a = photoDraw(QStringLiteral("a"));
            const int rounds = dpr > 1 ? 8 : 15;
            frame(photo);
            const double base = bench::medianMs(rounds, [&] { frame(photo); });

            GvFrameDesc graded;
            GvSegDraw v;
            v.seg.id = QStringLiteral("v");
            v.seg.kind = QStringLiteral("video");
            v.seg.frame.fit = QStringLiteral("contain");
            v.seg.grade = QStringLiteral("film");
            v.seg.dur = 3000;
            v.placement = GvFraming::contain(1920, 720, 1280);
            graded.a = v;
            frame(graded);
            const double film = bench::medianMs(rounds, [&] { frame(graded); });
            playing = true;
            const double played = bench::medianMs(rounds, [&] {
                ++tick;
                frame(graded);
            });
            playing = false;

            std::printf("%-6d %-4.0f %8.2f %9.2f (%5.1fx) %9.2f (%5.1fx)", width, dpr, base, film, film / base, played,
                        played / base);
            for (const char *l : looks) {
                GvFrameDesc x;
                x.a = photoDraw(QStringLiteral("a"));
                x.b = photoDraw(QStringLiteral("b"));
                x.look = GvXfade::look(QString::fromLatin1(l), 1920, 0.5);
                frame(x);
                const double ms = bench::medianMs(rounds, [&] { frame(x); });
                std::printf(" %8.2f (%5.1fx)", ms, ms / base);
            }
            {
                qint64 local = 1000;
                GvFrameDesc x;
                const double ms = bench::medianMs(rounds, [&] {
                    local += 33;
                    x.a = photoDraw(QStringLiteral("a"), true, local);
                    frame(x);
                });
                std::printf(" %8.2f (%5.1fx)", ms, ms / base);
            }
            for (const char *l : panned) {
                qint64 local = 1000;
                GvFrameDesc x;
                x.look = GvXfade::look(QString::fromLatin1(l), 1920, 0.5);
                const auto next = [&] {
                    local += 33;
                    x.a = photoDraw(QStringLiteral("a"), true, local);
                    x.b = photoDraw(QStringLiteral("b"), true, local - 500);
                };
                next();
                frame(x);
                const double ms = bench::medianMs(rounds, [&] {
                    next();
                    frame(x);
                });
                std::printf(" %8.2f (%5.1fx)", ms, ms / base);
            }
            std::printf("\n");
        }
    }
    return 0;
}
