// The export against a loopback service and object store: progress of every
// stage with fresh and reused covers, one upload per distinct image,
// cancellation, the font check, a refused render and the caller's document.

#include "shared/core/gv4/export/gv_exporter.h"
#include "shared/core/gv4/export/gv_rerender.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "tests/shared/gv/gv_fixtures.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/shared/gv/gv_upload_rig.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QUuid>

using mewstead::test::Answer;
using mewstead::test::await;

namespace {

const char *kRenderPath = "/api/admin/cats/9/growth-video/v2/render";

// A scrim whose size no other test draws, so its upload is not already in the process memo.
GvLayer exportLayer(const QString &id, double w)
{
    GvLayer l;
    l.id = id;
    l.seg = QStringLiteral("c1");
    l.element.kind = QStringLiteral("scrim");
    l.element.pack = QStringLiteral("hud");
    l.element.params = ojson::Map{{QStringLiteral("w"), w}, {QStringLiteral("h"), 40.0},
                                  {QStringLiteral("nonce"), QUuid::createUuid().toString()}};
    l.rect = GvRect{0, 0, w, 40};
    l.end = 1000;
    return l;
}

GvTimeline exportTimeline()
{
    GvTimeline t;
    GvSegment s;
    s.id = QStringLiteral("c1");
    s.kind = QStringLiteral("photo");
    s.asset = QStringLiteral("cat/9/p1.jpg");
    s.dur = 2000;
    t.segments = {s};
    t.total = 2000;
    return t;
}

QByteArray pngStill()
{
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(QColor(QUuid::createUuid().data1 | 0xff000000u));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

struct ExportRig {
    ExportRig()
    {
        api = std::make_unique<GrowthVideoV2ApiService>(rig.fix.client.get());
        uploader = std::make_unique<GvStsLayerUploader>(rig.uploader());
        exporter = std::make_unique<GvExporter>(
            api.get(), uploader.get(), [this](GvDoc) -> QCoro::Task<bool> { co_return fontsReady; },
            [](QString, std::shared_ptr<CancelToken>) -> QCoro::Task<QByteArray> { co_return QByteArray(); },
            [](const GvDoc &) { return QStringList(); });
        rig.fix.server.on("POST", QString::fromLatin1(kRenderPath),
                          Answer::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("ok"), true},
                                                                                       {QStringLiteral("project_id"), 31}}}}));
    }
    GvExporter::Job job(const GvDoc &doc, QList<GvLayer> layers)
    {
        GvExporter::Job j;
        j.catId = 9;
        j.doc = doc;
        j.facts = gvtest::factsOf({});
        j.plan.layers = std::move(layers);
        j.timeline = exportTimeline();
        j.onProgress = [this](const GvExportProgress &p) { progress.append(p); };
        return j;
    }
    ojson::Map sent() const
    {
        const auto body = ojson::read(rig.fix.server.requestsTo(QString::fromLatin1(kRenderPath)).last().body);
        return body ? body->toMap() : ojson::Map();
    }

    gvtest::UploaderRig rig;
    std::unique_ptr<GrowthVideoV2ApiService> api;
    std::unique_ptr<GvStsLayerUploader> uploader;
    std::unique_ptr<GvExporter> exporter;
    bool fontsReady = true;
    QList<GvExportProgress> progress;
};

GvExportProgress at(GvExportStage s, qint64 d, qint64 t)
{
    return GvExportProgress{s, d, t};
}

} // namespace

class TestGvExporter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshCovers()
    {
        ExportRig x;
        GvLayer a = exportLayer(QStringLiteral("a"), 301);
        GvLayer b = a; // the same look at the same size: drawn and uploaded once
        b.id = QStringLiteral("b");
        GvDoc doc;
        const QByteArray before = gvtest::bytes(doc.toJson());
        GvExporter::Job job = x.job(doc, {a, b});
        job.coverFrame = pngStill();
        const GvExportResult r = await(x.exporter->exportVideo(job));
        QVERIFY(r.result.ok);
        QCOMPARE(r.result.projectId, std::optional<qint64>(31));
        using S = GvExportStage;
        QCOMPARE(x.progress, QList<GvExportProgress>({at(S::fonts, 0, 1), at(S::fonts, 1, 1), at(S::render, 0, 3),
                                                      at(S::render, 1, 3), at(S::render, 2, 3), at(S::render, 3, 3),
                                                      at(S::upload, 0, 4), at(S::upload, 1, 4), at(S::upload, 2, 4),
                                                      at(S::upload, 3, 4), at(S::upload, 4, 4), at(S::submit, 0, 1),
                                                      at(S::submit, 1, 1)}));
        QCOMPARE(x.rig.puts(), 4); // one layer look, two covers, the still
        const ojson::Map sent = x.sent();
        const ojson::List layers = gvtest::pick(sent, QStringLiteral("plan.segments.0.layers")).toList();
        QCOMPARE(layers.size(), 2);
        QCOMPARE(layers.at(0).toMap().value(QStringLiteral("url")).toString(),
                 layers.at(1).toMap().value(QStringLiteral("url")).toString());
        const ojson::Value rendered = gvtest::pick(sent, QStringLiteral("doc.cover.rendered"));
        QCOMPARE(gvtest::pick(rendered, QStringLiteral("sig")).toString(), GvExporter::coverSig(doc));
        QVERIFY(gvtest::pick(rendered, QStringLiteral("frame")).toString().endsWith(u".png"));
        QCOMPARE(gvtest::pick(rendered, QStringLiteral("frameKey")).toString(), QStringLiteral("@0"));
        QCOMPARE(gvtest::pick(sent, QStringLiteral("plan.covers.vertical")).toString(),
                 gvtest::pick(rendered, QStringLiteral("v916")).toString());
        // The caller's document did not get a cover.
        QCOMPARE(gvtest::bytes(doc.toJson()), before);
        QVERIFY(!job.doc.cover);
    }

    void reusedCovers()
    {
        ExportRig x;
        GvDoc doc;
        GvCover cover;
        doc.cover = cover;
        doc.cover->rendered = {{QStringLiteral("v916"), QStringLiteral("https://cdn.mewstead.example/v.jpg")},
                               {QStringLiteral("v34"), QStringLiteral("https://cdn.mewstead.example/x.jpg")},
                               {QStringLiteral("sig"), GvExporter::coverSig(doc)}};
        (void)await(x.exporter->exportVideo(x.job(doc, {exportLayer(QStringLiteral("a"), 302)})));
        using S = GvExportStage;
        QCOMPARE(x.progress.mid(2, 2), QList<GvExportProgress>({at(S::render, 0, 1), at(S::render, 1, 1)}));
        QCOMPARE(x.rig.puts(), 1);
        QCOMPARE(gvtest::pick(x.sent(), QStringLiteral("plan.covers.xhs")).toString(),
                 QStringLiteral("https://cdn.mewstead.example/x.jpg"));
        // A changed cover setting draws new covers.
        doc.ratio = QStringLiteral("1:1");
        QVERIFY(GvExporter::coverSig(doc) != gvtest::pick(x.sent(), QStringLiteral("doc.cover.rendered.sig")).toString());
    }

    void coversOnly()
    {
        ExportRig x;
        GvDoc doc;
        doc.ratio = QStringLiteral("3:4"); // covers no other test draws
        (void)await(x.exporter->exportVideo(x.job(doc, {})));
        using S = GvExportStage;
        QCOMPARE(x.progress.mid(2, 4), QList<GvExportProgress>({at(S::render, 0, 2), at(S::render, 1, 2), at(S::render, 2, 2),
                                                                at(S::upload, 0, 2)}));
    }

    void cancelStopsNewUploads()
    {
        ExportRig x;
        QList<GvLayer> layers;
        for (int i = 0; i < 8; ++i)
            layers.append(exportLayer(QStringLiteral("l") + QString::number(i), 310 + i));
        GvExporter::Job job = x.job(GvDoc(), layers);
        job.cancel = std::make_shared<CancelToken>();
        job.onProgress = [&](const GvExportProgress &p) {
            if (p.stage == GvExportStage::upload && p.done == 1)
                job.cancel->cancel();
        };
        try {
            (void)await(x.exporter->exportVideo(job));
            QFAIL("the export went on");
        } catch (const TransportError &e) {
            QCOMPARE(e.kind(), TransportKind::Cancel);
        }
        QVERIFY2(x.rig.puts() <= 4, qPrintable(QString::number(x.rig.puts())));
        QCOMPARE(x.rig.fix.server.count("POST", QString::fromLatin1(kRenderPath)), 0);
    }

    void fontsNotReady()
    {
        ExportRig x;
        x.fontsReady = false;
        try {
            (void)await(x.exporter->exportVideo(x.job(GvDoc(), {exportLayer(QStringLiteral("a"), 303)})));
            QFAIL("exported without fonts");
        } catch (const StateError &e) {
            QCOMPARE(e.message(), QStringLiteral("fonts"));
        }
        QCOMPARE(x.exporter->rasterizer().cacheSize(), 0);
        QCOMPARE(x.rig.stsRequests(), 0);
    }

    void refusedRender()
    {
        ExportRig x;
        x.rig.fix.server.on("POST", QString::fromLatin1(kRenderPath),
                            Answer::bytes("{\"code\":\"assets_missing\",\"missing\":[\"cat/9/p1.jpg\"]}", "application/json", 400));
        try {
            (void)await(x.exporter->exportVideo(x.job(GvDoc(), {})));
            QFAIL("a refused render passed");
        } catch (const GvRenderRejected &e) {
            QCOMPARE(e.code(), QStringLiteral("assets_missing"));
            QCOMPARE(e.missing(), QStringList({QStringLiteral("cat/9/p1.jpg")}));
        }
    }

    void stillOnlyFromTheWeb()
    {
        GvDoc doc;
        GvClip clip;
        clip.id = QStringLiteral("c1");
        clip.asset = QStringLiteral("cat/9/p1.jpg");
        doc.clips = {clip};
        GrowthSegInfo info;
        info.key = clip.asset;
        info.thumbUrl = QStringLiteral("file:///etc/passwd");
        info.url = QStringLiteral("https://cdn.mewstead.example/p1.jpg");
        GrowthDraft d;
        d.segments = {info};
        // A thumbnail that is no web address counts as none: the clip's own address serves.
        QCOMPARE(GvExporter::coverThumbOf(doc, GvFacts(d)), std::optional<QString>(info.url));
        d.segments.first().url = QStringLiteral("/home/someone/p1.jpg");
        QCOMPARE(GvExporter::coverThumbOf(doc, GvFacts(d)), std::optional<QString>());
    }

    void stillOtherThanPngOrJpeg()
    {
        ExportRig x;
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(QColor(QUuid::createUuid().data1 | 0xff000000u));
        QByteArray bmp;
        QBuffer b(&bmp);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "BMP");
        GvExporter::Job job = x.job(GvDoc(), {});
        job.coverFrame = bmp;
        (void)await(x.exporter->exportVideo(job));
        const QString frame = gvtest::pick(x.sent(), QStringLiteral("doc.cover.rendered.frame")).toString();
        QVERIFY2(frame.endsWith(u".jpg"), qPrintable(frame));
        QString stored;
        for (const QString &k : x.rig.store.objectKeys())
            if (frame.endsWith(k))
                stored = x.rig.store.objectFile(k);
        QFile f(stored);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("\xFF\xD8\xFF"));
    }
};

// A stored project exported again, with or without the clips of one asset.
class TestGvRerender : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tooFew_data()
    {
        QTest::addColumn<QStringList>("assets"); // of the stored clips
        QTest::addColumn<QString>("drop");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<bool>("tooFew");
        QTest::newRow("every clip of the asset") << QStringList{"a", "a", "a"} << "a" << 1 << true;
        QTest::newRow("two of four, minimum 3") << QStringList{"a", "b", "a", "c"} << "a" << 3 << true;
        QTest::newRow("one of four, minimum 3") << QStringList{"a", "b", "d", "c"} << "a" << 3 << false;
        QTest::newRow("an asset no clip uses") << QStringList{"a", "b", "c"} << "z" << 3 << false;
    }
    void tooFew()
    {
        QFETCH(QStringList, assets);
        QFETCH(QString, drop);
        QFETCH(int, minimum);
        QFETCH(bool, tooFew);
        ExportRig x;
        QByteArray clips;
        for (qsizetype i = 0; i < assets.size(); ++i)
            clips += (i ? "," : "") + QStringLiteral("{\"id\":\"c%1\",\"asset\":\"%2\",\"kind\":\"photo\"}").arg(i).arg(assets.at(i)).toUtf8();
        x.rig.fix.server.on("GET", QStringLiteral("/api/admin/growth-video/projects/31"),
                            Answer::bytes("{\"data\":{\"doc\":{\"v\":2,\"clips\":[" + clips + "]}}}", "application/json"));
        QStringList asked;
        GvRerender rerender(x.api.get(), x.exporter.get(), [&](qint64, QStringList keys, QString) -> QCoro::Task<GrowthDraft> {
            asked = keys;
            co_return GrowthDraft();
        });
        try {
            const std::optional<GvExportResult> r = await(rerender.run(9, 31, drop, QStringLiteral("tencent"), minimum));
            QVERIFY(!tooFew);
            QVERIFY(r && r->result.ok);
            QVERIFY(!asked.contains(drop));
            const ojson::Value sent = x.sent();
            QCOMPARE(gvtest::pick(sent, QStringLiteral("project_id")).toInt(), 31);
            QVERIFY(gvtest::pick(sent, QStringLiteral("draft_id")).isNull());
        } catch (const GvRerenderTooFew &) {
            QVERIFY(tooFew);
            QCOMPARE(x.rig.fix.server.count("POST", QString::fromLatin1(kRenderPath)), 0);
        }
    }

    void noStoredDocument()
    {
        ExportRig x;
        x.rig.fix.server.on("GET", QStringLiteral("/api/admin/growth-video/projects/32"),
                            Answer::json(QJsonObject{{QStringLiteral("data"), QJsonObject{}}}));
        bool loaded = false;
        GvRerender rerender(x.api.get(), x.exporter.get(), [&](qint64, QStringList, QString) -> QCoro::Task<GrowthDraft> {
            loaded = true;
            co_return GrowthDraft();
        });
        QVERIFY(!await(rerender.run(9, 32, std::nullopt, QStringLiteral("tencent"), 1)));
        QVERIFY(!loaded);
        QCOMPARE(x.rig.fix.server.count(), 1);
    }
};

MEWSTEAD_TEST(TestGvExporter)
MEWSTEAD_TEST(TestGvRerender)
#include "test_gv_exporter.moc"
