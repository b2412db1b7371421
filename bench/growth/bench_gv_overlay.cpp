// The growth-video overlay: planning films of 1, 15, 30 and 60 clips in every
// pack (warm, and right after a font generation bump, when the text measurement
// caches start empty), rasterizing a 60-clip plan per pack (distinct looks, ms per
// drawn layer, PNG bytes), and painting the layer stack from its element images
// against painting it cold. Prints time per clip and t(60)/t(30) per clip (near 1
// when planning is linear).

#include "bench/bench_timing.h"
#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "shared/core/gv4/overlay/gv_overlay_planner.h"
#include "shared/core/gv4/overlay/gv_overlay_stack.h"
#include "shared/core/gv4/overlay/gv_rasterizer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <cstdio>

namespace {

// Prints three tables, each taking every pack through the same chain: facts and a document of
// matching size, compiled to a timeline, then planned into layers. The first table times the
// planner itself, the second hands a whole plan to GvRasterizer, and the third paints one
// segment's layers with GvOverlayStack. The warm and cached figures depend on an untimed call made
// beforehand, so that call has to stay ahead of its measurement.
const char *kPacks[] = {"hud", "minimal", "seal", "bubble", "film", "journal", "poster", "editorial"};

GvFacts factsFor(int clips)
{
    GrowthDraft d;
    d.catName = QStringLiteral("咪咪");
    for (int i = 0; i < clips; ++i) {
        GrowthSegInfo s;
        s.key = QStringLiteral("m%1").arg(i);
        s.url = QStringLiteral("https://cdn.test/") + s.key;
        s.width = 1080;
        s.height = 1440;
        s.date = QDate(2024, 1, 1).addDays(i * 3);
        s.weightG = 500 + i * 37;
        s.slots.day = 3 * i + 1;
        s.slots.weightText = QString::number((500 + i * 37) / 1000.0, 'f', 2) + QStringLiteral(" kg");
        s.slots.deltaText = QStringLiteral("▲ +37 g");
        s.slots.chapter = i % 5 == 0 ? QStringLiteral("第 %1 章").arg(i / 5 + 1) : QString();
        s.slots.curveIndex = i;
        // Runs from 0 at the first clip to 1 at the last: index 7 of 15 clips gives 7 / 14 = 0.5.
        // The max keeps a one-clip film from dividing by zero and puts its clip at 0.
        s.slots.progressPos = double(i) / std::max(1, clips - 1);
        s.slots.progressLabel = QStringLiteral("到家");
        d.segments.append(s);
    }
    GrowthCurve c;
    // At least two points even for one clip, which yields (0, 0.1) and (1, 0.9), and never fewer
    // than the clips, whose curveIndex runs up to clips - 1.
    for (int i = 0; i < std::max(2, clips); ++i)
        c.points.append({double(i) / std::max(1, clips - 1), 0.1 + 0.8 * i / std::max(1, clips - 1)});
    c.range = QStringLiteral("0.5–2.7kg");
    d.curve = c;
    d.progressNodes = {{QStringLiteral("到家"), 0}, {QStringLiteral("疫苗"), 0.5}, {QStringLiteral("满月"), 1}};
    return GvFacts(d);
}

GvDoc docFor(int clips, const QString &pack)
{
    GvDoc d = GvDoc::fromJson(ojson::Map{});
    d.style.pack = pack;
    for (int i = 0; i < clips; ++i) {
        GvClip c;
        c.id = QStringLiteral("c_%1").arg(i);
        c.asset = QStringLiteral("m%1").arg(i);
        c.dur = 2500;
        d.clips.append(c);
        GvText t;
        t.id = QStringLiteral("t_%1").arg(i);
        t.clip = c.id;
        t.text = QStringLiteral("第 %1 段：今天又长大了一点，吃了两碗\nA little bigger today").arg(i + 1);
        t.emphasis = {QStringLiteral("两碗")};
        d.texts.append(t);
    }
    GvHook h;
    h.lines = {QStringLiteral("%1 天").arg(clips * 3), QStringLiteral("从巴掌大到一只小胖猫")};
    d.hook = h;
    d.endCard.title = QStringLiteral("咪咪的成长");
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::printf("plan, ms per clip (warm | after a generation bump)\n");
    for (const char *pack : kPacks) {
        std::printf("%-10s", pack);
        double perClip30 = 0, perClip60 = 0;
        for (int clips : {1, 15, 30, 60}) {
            const GvFacts facts = factsFor(clips);
            const GvDoc doc = docFor(clips, QString::fromLatin1(pack));
            const GvTimeline tl = GvCompiler::compile(doc, facts, QStringLiteral("tencent"));
            // Untimed first plan, so that the warm figure starts with the text measurements
            // already cached.
            GvOverlayPlanner::plan(tl, doc, facts);
            const double warm = bench::medianMs(5, [&] { GvOverlayPlanner::plan(tl, doc, facts); });
            const double cold = bench::medianMs(3, [&] {
                // Inside the timed body so that each round meets empty caches; bumped once
                // outside, only the first would. The bump's own cost is therefore in the cold
                // figure.
                GvFonts::bumpGenerationForTesting();
                GvOverlayPlanner::plan(tl, doc, facts);
            });
            std::printf("  %2d: %6.3f | %6.3f", clips, warm / clips, cold / clips);
            if (clips == 30)
                perClip30 = warm / clips;
            if (clips == 60)
                perClip60 = warm / clips;
        }
        // If 30 clips take 12 ms and 60 take 24, both cost 0.4 ms a clip and the ratio is 1.00;
        // quadratic planning would need 48 ms for 60 and give 2.00.
        std::printf("   t(60)/t(30) per clip %.2f\n", perClip30 > 0 ? perClip60 / perClip30 : 0.0);
    }

    std::printf("\nrasterize a 60-clip plan (distinct looks, ms per drawn layer, PNG bytes)\n");
    for (const char *pack : kPacks) {
        const GvFacts facts = factsFor(60);
        const GvDoc doc = docFor(60, QString::fromLatin1(pack));
        const GvTimeline tl = GvCompiler::compile(doc, facts, QStringLiteral("tencent"));
        const GvLayerPlan plan = GvOverlayPlanner::plan(tl, doc, facts);
        GvRasterizer r;
        qint64 total = 0;
        QHash<QString, GvRaster> out;
        // One round, as a repeat could find the first round's images in the process-wide caches.
        // The callback keeps the last total it was given; with no call it stays 0, which the
        // division below guards against.
        const double ms = bench::medianMs(1, [&] { out = r.renderAll(plan.layers, [&](qint64, qint64 t) { total = t; }, {}); });
        QSet<QString> shas;
        qint64 bytes = 0;
        for (const GvRaster &x : out) {
            // Entries may share one image, so bytes count once for each hash: three entries with
            // the same 10 KB PNG add 10 KB.
            if (!shas.contains(x.sha1))
                bytes += x.bytes.size();
            shas.insert(x.sha1);
        }
        std::printf("%-10s layers %4lld  looks %4lld  %7.2f ms/look  %8.1f KB\n", pack, qint64(plan.layers.size()),
                    total, total ? ms / double(total) : 0.0, double(bytes) / 1024.0);
    }

    std::printf("\nstack painting of one instant at 540 × 960, ms (from its element images | cold)\n");
    for (const char *pack : kPacks) {
        const GvFacts facts = factsFor(15);
        const GvDoc doc = docFor(15, QString::fromLatin1(pack));
        const GvTimeline tl = GvCompiler::compile(doc, facts, QStringLiteral("tencent"));
        // Index 3 needs at least four segments, so the clip count here must stay high enough to
        // give them.
        const QList<GvLayer> layers = GvOverlayPlanner::plan(tl, doc, facts).ofSegment(tl.segments.at(3).id);
        QImage img(540, 960, QImage::Format_ARGB32_Premultiplied);
        GvLayerImages images;
        auto paint = [&](GvLayerImages *cache, qint64 t) {
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.scale(0.5, 0.5);
            GvOverlayStack::paint(p, QSizeF(1080, 1920), layers, t, cache);
        };
        paint(&images, 1000);
        qint64 t = 1000;
        // Time moves on by one each round, so no instant is painted twice from the cache, while
        // the cold paint stays at 1000 and is given none.
        const double cached = bench::medianMs(15, [&] { paint(&images, ++t); });
        const double cold = bench::medianMs(5, [&] { paint(nullptr, 1000); });
        std::printf("%-10s %7.2f | %7.2f\n", pack, cached, cold);
    }
    return 0;
}
