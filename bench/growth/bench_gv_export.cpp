// A 60-clip growth-video export against a loopback service and object store:
// the time from the start to the answered render request (fonts ready, every
// layer and both covers drawn, every distinct image uploaded four at a time, the
// plan posted), as a multiple of rasterising the same plan's layers alone. Each
// pack once; the two runs use texts of their own, so neither meets the other's
// images in the process-wide caches.

#include "bench/bench_timing.h"
#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/export/gv_exporter.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/overlay/gv_overlay_planner.h"
#include "shared/core/gv4/overlay/gv_rasterizer.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "tests/shared/gv/gv_upload_rig.h"
#include "tests/support/await.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>

namespace {

// Runs each pack through two timed passes in turn: a bare GvRasterizer over one document's plan,
// then a full GvExporter run over a second document with the same clips. Both documents refer to
// one set of facts by asset key, and compiling and planning finish before either clock starts. The
// facts, cover still, rig and exporter are shared by all the packs, so only the document tags keep
// one run's texts apart from another's.
const char *kPacks[] = {"hud", "minimal", "seal", "bubble", "film", "journal", "poster", "editorial"};
constexpr int kClips = 60;

GvFacts factsFor()
{
    GrowthDraft d;
    d.catName = QStringLiteral("咪咪");
    for (int i = 0; i < kClips; ++i) {
        GrowthSegInfo s;
        s.key = QStringLiteral("m%1").arg(i);
        s.url = QStringLiteral("https://cdn.test/") + s.key;
        s.width = 1080;
        s.height = 1440;
        s.date = QDate(2024, 1, 1).addDays(i * 3);
        // Clips are three days apart, in step with the day slot: clip 59 falls 177 days after the
        // first, on 26 June 2024, and has day 178 with 2683 g written as 2.68 kg.
        s.weightG = 500 + i * 37;
        s.slots.day = 3 * i + 1;
        s.slots.weightText = QString::number((500 + i * 37) / 1000.0, 'f', 2) + QStringLiteral(" kg");
        // A chapter opens at every fifth clip: clips 0, 5 and 55 get chapters 1, 2 and 12, and the
        // clips between carry a null string.
        s.slots.chapter = i % 5 == 0 ? QStringLiteral("第 %1 章").arg(i / 5 + 1) : QString();
        d.segments.append(s);
    }
    return GvFacts(d);
}

GvDoc docFor(const QString &pack, const QString &tag)
{
    GvDoc d = GvDoc::fromJson(ojson::Map{});
    d.style.pack = pack;
    for (int i = 0; i < kClips; ++i) {
        GvClip c;
        c.id = QStringLiteral("c_%1").arg(i);
        // Has to follow the same pattern as the keys in factsFor, index for index.
        c.asset = QStringLiteral("m%1").arg(i);
        c.dur = 2500;
        d.clips.append(c);
        GvText t;
        t.id = QStringLiteral("t_%1").arg(i);
        t.clip = c.id;
        t.text = QStringLiteral("第 %1 段%2：今天又长大了一点").arg(i + 1).arg(tag);
        d.texts.append(t);
    }
    GvHook h;
    h.lines = {QStringLiteral("%1 天").arg(kClips * 3) + tag, QStringLiteral("从巴掌大到一只小胖猫")};
    d.hook = h;
    d.endCard.title = QStringLiteral("咪咪的成长") + tag;
    return d;
}

QByteArray jpegStill()
{
    QImage img(1080, 1440, QImage::Format_RGB32);
    img.fill(QColor(180, 120, 90));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG", 85);
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the application object exists, because Qt picks its platform plugin while
    // constructing it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const GvFacts facts = factsFor();
    const QByteArray still = jpegStill();
    gvtest::UploaderRig rig;
    rig.fix.server.on("POST", QStringLiteral("/api/admin/cats/9/growth-video/v2/render"),
                      mewstead::test::Answer::json(QJsonObject{
                          {QStringLiteral("data"), QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("project_id"), 31}}}}));
    GrowthVideoV2ApiService api(rig.fix.client.get());
    GvStsLayerUploader uploader = rig.uploader();
    // Takes raw pointers to the api and the uploader, so both are declared first and outlive it.
    // The two lambdas finish at once, with true and an empty list, and add next to nothing to the
    // timed run.
    GvExporter exporter(&api, &uploader, [](GvDoc) -> QCoro::Task<bool> { co_return true; }, {},
                        [](const GvDoc &) { return QStringList(); });

    std::printf("60 clips: rasterise alone | export to the answered render | multiple | layers, images put\n");
    int round = 0;
    for (const char *pack : kPacks) {
        const QString p = QString::fromLatin1(pack);
        // Rasterising alone, cold.
        const GvDoc alone = docFor(p, QStringLiteral("·%1a").arg(round));
        const GvTimeline aloneTl = GvCompiler::compile(alone, facts, QStringLiteral("tencent"));
        const GvLayerPlan alonePlan = GvOverlayPlanner::plan(aloneTl, alone, facts);
        GvRasterizer r;
        QElapsedTimer t;
        t.start();
        r.renderAll(alonePlan.layers, {}, {});
        const double raster = t.nsecsElapsed() / 1e6;

        // The export of a plan of the same shape, cold too.
        GvExporter::Job job;
        job.catId = 9;
        job.doc = docFor(p, QStringLiteral("·%1b").arg(round));
        job.facts = facts;
        job.timeline = GvCompiler::compile(job.doc, facts, QStringLiteral("tencent"));
        job.plan = GvOverlayPlanner::plan(job.timeline, job.doc, facts);
        job.coverFrame = still;
        // The rig's count runs on across packs, so the difference taken after the export belongs
        // to this pack alone.
        const int putsBefore = rig.puts();
        t.restart();
        mewstead::test::await(exporter.exportVideo(job), 600000);
        // This time includes the export's own rasterising, so the printed multiple is the whole
        // against one of its parts: 300 ms against 200 ms prints 1.50x.
        const double exported = t.nsecsElapsed() / 1e6;
        std::printf("%-10s %9.0f ms | %9.0f ms | %5.2fx | %4lld, %4d\n", pack, raster, exported, exported / raster,
                    qint64(job.plan.layers.size()), rig.puts() - putsBefore);
        ++round;
    }
    return 0;
}
