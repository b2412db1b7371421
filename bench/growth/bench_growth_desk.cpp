// The growth-video desk: one frame of each style pack (and the hook poster)
// laid out and painted at 108, 200 and 1080 px, warm and cold (cold: a new
// font size each round, so the glyph caches start empty; and the second paint at a new size,
// where the ground is drawn into the picture kept of it), as a multiple of
// drawing the thumbnail alone at that size; the settings fingerprint of 30
// segments and one model edit with its re-slot, per call.
//
//   bench_growth_desk [widths...]     # default: 108 200 1080
//   BENCH_PACK=poster bench_growth_desk 1080   # one pack alone

#include "bench/bench_timing.h"
#include "desktop/platform/allocator.h"
#include "shared/core/media/growth_frame_preview.h"
#include "shared/domain/growth/growth_editor.h"
#include "tests/shared/core/media/growth_frame_sample.h"

#include <QGuiApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

GrowthDraft draftOf(int n)
{
    GrowthDraft d;
    for (int i = 0; i < n; ++i) {
        GrowthSegInfo s;
        s.key = QStringLiteral("m%1").arg(i);
        s.date = QDate(2024, 1, 1).addDays(i * 3);
        s.weightG = 500 + i * 37;
        s.slots.weightText = QStringLiteral("%1 g").arg(500 + i * 37);
        d.segments.append(s);
        GrowthSegCfg c;
        c.key = s.key;
        c.caption.text = QStringLiteral("第 %1 段").arg(i);
        d.config.segments.append(c);
    }
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    tuneAllocator(); // as the program does: large pictures are mappings of their own, not heap kept from before
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImage thumb(600, 800, QImage::Format_RGB32);
    thumb.fill(QColor(0xC9, 0xB2, 0x8F));
    const QStringList packs{"hud", "minimal", "seal", "bubble", "film", "journal", "poster", "editorial", "(hook)"};
    QList<double> widths;
    for (int i = 1; i < argc; ++i)
        widths.append(std::atof(argv[i]));
    if (widths.isEmpty())
        widths = {108, 200, 1080};
    const QString only = qEnvironmentVariable("BENCH_PACK"); // one pack alone, for a profile
    std::printf("frame preview, ms per frame and x thumbnail alone\n");
    // Every cold paint is at a scale no paint met before: the packs share the ground, which is kept
    // from its second paint at a place on, so a scale met by the pack before would time that instead.
    int round = 0;
    for (const double width : std::as_const(widths)) {
        QImage canvas(int(width), int(std::ceil(width * 16 / 9)), QImage::Format_ARGB32_Premultiplied);
        const double base = bench::medianMs(30, [&] {
            QPainter p(&canvas);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(canvas.rect()), thumb);
        });
        std::printf("  %4.0f px: thumbnail alone %.3f ms\n", width, base);
        for (const QString &pack : packs) {
            if (!only.isEmpty() && pack != only)
                continue;
            GvFrameInput in = gvtest::fullFrame(pack == u"(hook)" ? QStringLiteral("hud") : pack, width);
            if (pack == u"(hook)")
                in.hookLines = QStringList{QStringLiteral("45 天"), QStringLiteral("长到 1300 g")};
            const auto draw = [&] {
                QPainter p(&canvas);
                paintGrowthFrame(p, layoutGrowthFrame(in), thumb, in);
            };
            const double warm = bench::medianMs(20, draw);
            const double cold = bench::medianMs(10, [&] {
                in.width = width + 0.01 * ++round; // a scale no paint met before: new glyph sizes
                draw();
            });
            // The second paint at a new scale, where the ground is drawn into the picture kept of it.
            std::vector<qint64> seconds;
            for (int i = 0; i < 10; ++i) {
                in.width = width + 0.01 * ++round;
                draw();
                QElapsedTimer t;
                t.start();
                draw();
                seconds.push_back(t.nsecsElapsed());
            }
            const double second = bench::median(seconds) / 1e6;
            std::printf("  %4.0f px %-10s warm %.3f ms (x%.1f)  cold %.3f ms (x%.1f)  second %.3f ms\n", width,
                        qPrintable(pack), warm, warm / base, cold, cold / base, second);
            const std::string at = "growth_frame_" + std::to_string(int(width)) + "_" +
                                   (pack == u"(hook)" ? std::string("hook") : pack.toStdString());
            bench::figure((at + "_cold").c_str(), cold, "ms");
            bench::figure((at + "_second").c_str(), second, "ms");
        }
    }

    GrowthEditor editor;
    editor.adopt(draftOf(30));
    const double fp = bench::medianNs(200, [&] { (void)editor.config.fingerprint(); });
    std::printf("fingerprint of 30 segments: %.1f us per call\n", fp / 1000);
    const double edit = bench::medianNs(200, [&] { editor.move(0, 29); });
    std::printf("one model edit with its re-slot (move, 30 segments): %.1f us per call\n", edit / 1000);
    return 0;
}
