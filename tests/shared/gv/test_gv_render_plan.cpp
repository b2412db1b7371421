// The render plan: segments, transitions, overlay layers and sound as the
// service reads them, byte for byte, and the layers it leaves out or refuses.

#include "shared/core/gv4/export/gv_render_plan.h"
#include "shared/core/net/errors.h"
#include "tests/shared/gv/gv_fixtures.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QTest>

namespace {

// Leaving seg empty makes a layer that belongs to no segment; otherwise start and end count from
// the start of that segment.
GvLayer planLayer(const QString &id, std::optional<QString> seg, qint64 start, qint64 end, qint64 z = 0)
{
    GvLayer l;
    l.id = id;
    l.seg = std::move(seg);
    l.element.kind = QStringLiteral("scrim");
    // Fractions and a negative y are used on purpose, so the golden text also pins how the plan
    // writes such values.
    l.rect = GvRect{10.5, -3.5, 200.4, 80.6};
    l.start = start;
    l.end = end;
    l.z = z;
    return l;
}

// A video, a photo that the compiler gave video-like values, and the closing card.
GvTimeline planTimeline()
{
    // The times fit together: c1 runs 0 to 3000, the 500 fade pulls c2 forward to 2500, c2 ends at
    // 4500 where the card starts, and the card ends at 7500. Change one of them and the others
    // must follow.
    GvTimeline t;
    GvSegment v;
    v.id = QStringLiteral("c1");
    v.kind = QStringLiteral("video");
    v.asset = QStringLiteral("cat/9/v1.mp4");
    v.dur = 3000;
    v.inMs = 1200;
    v.speed = 1.5;
    // The fade-out of 9000 is longer than the 3000 clip, so the plan has to cut it to 3000.
    v.orig = GvSegOrig{0.8, 200, 9000, true};
    v.grade = QStringLiteral("film");
    GvSegment p;
    p.id = QStringLiteral("c2");
    p.kind = QStringLiteral("photo");
    p.asset = QStringLiteral("cat/9/p1.jpg");
    p.start = 2500;
    p.dur = 2000;
    // A photo has no in-point, speed or freeze of its own; the plan is expected to drop the 700
    // and the freeze flag rather than pass them on.
    p.inMs = 700;
    p.speed = 2;
    p.freeze = true;
    p.frame.fit = QStringLiteral("contain");
    GvSegment card;
    card.id = QStringLiteral("end");
    card.kind = QStringLiteral("card");
    card.start = 4500;
    card.dur = 3000;
    t.segments = {v, p, card};
    // The cut carries a stray length of 33, which must come out as 0 because a cut takes no time.
    t.transitions = {GvTransitionSpec{QStringLiteral("fade"), 500}, GvTransitionSpec{QStringLiteral("cut"), 33}};
    t.total = 7500;
    GvBgmPlan bgm;
    bgm.musicId = 77;
    bgm.start = 4000;
    bgm.end = 3000; // ends before it starts: no room for fades
    t.audio.bgm = bgm;
    return t;
}

// Preview-only layers get no address. The builder throws for a layer it needs and cannot find
// here, so a successful build also shows that it skips them before looking up addresses.
QHash<QString, QString> urlsOf(const GvLayerPlan &plan)
{
    QHash<QString, QString> urls;
    for (const GvLayer &l : plan.layers)
        if (!l.previewOnly)
            urls.insert(l.id, QStringLiteral("https://cdn.mewstead.example/l/") + l.id + QStringLiteral(".png"));
    return urls;
}

} // namespace

// The golden test covers the whole plan in one go; the other tests take the branches that one
// timeline cannot show, such as voice, a missing address and the AI flag.
class TestGvRenderPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void golden()
    {
        GvLayerPlan plan;
        // It starts 200 before its segment, so its start is moved to 0 and 1000 of visible time is
        // left.
        GvLayer early = planLayer(QStringLiteral("early"), QStringLiteral("c1"), -200, 1000, 2);
        // A fade-in of 5000 cannot fit in that time and is cut to 1000.
        early.fadeIn = 5000;
        early.fadeOut = 300;
        early.enter = GvEnter{12.5, -7.4, 300};
        early.move = GvMove{100.5, 30.2, 200, 600};
        // Listed after early but with the lower z of 1 against 2, so it must come first in the
        // plan: layers are ordered by z, not by their place in this list.
        GvLayer thin = planLayer(QStringLiteral("thin"), QStringLiteral("c1"), 0, 3000, 1);
        // A width of 0.3 would round to nothing; the plan keeps at least 1 pixel.
        thin.rect.w = 0.3;
        GvLayer preview = planLayer(QStringLiteral("preview"), QStringLiteral("c2"), 0, 1000);
        preview.previewOnly = true;
        // c2 lasts 2000, so a layer starting at 2000 is never seen, nor is one that ends at 0 or
        // one with no length. With the preview layer also gone, only the two of equal z are left
        // on c2, and they must keep their list order.
        plan.layers = {early,
                       thin,
                       planLayer(QStringLiteral("same-z-first"), QStringLiteral("c2"), 0, 500, 5),
                       planLayer(QStringLiteral("same-z-second"), QStringLiteral("c2"), 0, 500, 5),
                       planLayer(QStringLiteral("at-the-end"), QStringLiteral("c2"), 2000, 2500),
                       planLayer(QStringLiteral("ends-at-0"), QStringLiteral("c2"), -100, 0),
                       planLayer(QStringLiteral("no-length"), QStringLiteral("c2"), 300, 300),
                       preview,
                       planLayer(QStringLiteral("badge"), std::nullopt, 0, 7500, 9),
                       planLayer(QStringLiteral("card-title"), QStringLiteral("end"), 0, 3000)};
        GvDoc doc;
        const ojson::Map out = GvRenderPlan::build(GvRenderPlan::Covers{QStringLiteral("https://cdn.mewstead.example/v.jpg"),
                                                                        QStringLiteral("https://cdn.mewstead.example/x.jpg")},
                                                   doc, gvtest::factsOf({}), plan, planTimeline(), urlsOf(plan));
        // The newline is added before both writing and comparing, so the stored file ends with one
        // and still matches byte for byte.
        const QByteArray text = gvtest::bytes(out) + '\n';
        QFile f(QStringLiteral(MEWSTEAD_GV_GOLDENS) + QStringLiteral("/render_plan.json"));
        // With this variable set the test rewrites the golden and returns before any comparison,
        // so a passing run in this mode proves nothing. Run it again without the variable
        // afterwards.
        if (qEnvironmentVariableIsSet("MEWSTEAD_GV_WRITE_GOLDENS")) {
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
            return;
        }
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        QCOMPARE(text, f.readAll());

        // What the golden shows, spelled out.
        const ojson::Value v = out;
        QCOMPARE(gvtest::pick(v, QStringLiteral("segments.1.in")).toInt(), 0);
        // The type matters as well as the value: the comparison is by bytes, and a double is
        // written with a decimal point where an integer is not.
        QVERIFY(gvtest::pick(v, QStringLiteral("segments.1.speed")).isDouble());
        QCOMPARE(gvtest::pick(v, QStringLiteral("segments.1.freeze")).toBool(), false);
        QCOMPARE(gvtest::pick(v, QStringLiteral("segments.0.orig.fadeOut")).toInt(), 3000);
        QCOMPARE(gvtest::pick(v, QStringLiteral("segments.2.card.color")).toString(), QStringLiteral("#15130F"));
        QCOMPARE(gvtest::pick(v, QStringLiteral("transitions.1.dur")).toInt(), 0);
        QCOMPARE(gvtest::pick(v, QStringLiteral("segments.0.layers.0.url")).toString(),
                 QStringLiteral("https://cdn.mewstead.example/l/thin.png"));
        QCOMPARE(gvtest::pick(v, QStringLiteral("segments.0.layers.0.w")).toInt(), 1);
        QCOMPARE(gvtest::pick(v, QStringLiteral("segments.0.layers.1.start")).toInt(), 0);
        QCOMPARE(gvtest::pick(v, QStringLiteral("segments.0.layers.1.fadeIn")).toInt(), 1000);
        QStringList photoLayers;
        // Only the last part of each address is kept, which is the layer id plus .png as urlsOf
        // built it.
        for (const ojson::Value &l : gvtest::pick(v, QStringLiteral("segments.1.layers")).toList())
            photoLayers.append(l.toMap().value(QStringLiteral("url")).toString().section(u'/', -1));
        QCOMPARE(photoLayers, QStringList({QStringLiteral("same-z-first.png"), QStringLiteral("same-z-second.png")}));
        // The music range runs from 4000 back to 3000, a length of -1000, and the fades must stop
        // at 0 instead of going negative.
        QCOMPARE(gvtest::pick(v, QStringLiteral("audio.bgm.fadeIn")).toInt(), 0);
        QVERIFY(gvtest::pick(v, QStringLiteral("audio.duck")).isNull());
        QVERIFY(gvtest::pick(v, QStringLiteral("audio.voice")).toList().isEmpty());
    }

    void voiceAndDucking()
    {
        GvTimeline t = planTimeline();
        // Without music the plan still writes the key, with null as its value, so the reader finds
        // the same set of keys.
        t.audio.bgm.reset();
        t.audio.voice = {GvVoicePlan{QStringLiteral("t1"), QStringLiteral("https://cdn.mewstead.example/v1.mp3"), 400, 1800}};
        // A default GvDuck supplies the numbers expected below: -10.0 dB, attack 120 and release
        // 300.
        t.audio.duck = GvDuck{};
        // No layers means no addresses are needed, so the empty hash is accepted here.
        const ojson::Map out = GvRenderPlan::build(std::nullopt, GvDoc(), gvtest::factsOf({}), GvLayerPlan{}, t, {});
        QCOMPARE(gvtest::bytes(out.value(QStringLiteral("audio"))),
                 QByteArray("{\"keepOriginal\":true,\"bgm\":null,\"voice\":[{\"url\":\"https://cdn.mewstead.example/v1.mp3\",\"start\":400,"
                            "\"dur\":1800}],\"duck\":{\"db\":-10.0,\"attack\":120,\"release\":300}}"));
        QVERIFY(out.value(QStringLiteral("covers")).isNull());
    }

    void layerWithoutAddress()
    {
        GvLayerPlan plan;
        plan.layers = {planLayer(QStringLiteral("cap-1"), QStringLiteral("c1"), 0, 1000)};
        try {
            GvRenderPlan::build(std::nullopt, GvDoc(), gvtest::factsOf({}), plan, planTimeline(), {});
            // Reached only when build returns normally; without it a builder that stopped throwing
            // would let the test pass.
            QFAIL("built without an address");
        } catch (const StateError &e) {
            QCOMPARE(e.message(), QStringLiteral("图层 cap-1 还没有上传地址"));
        }
    }

    void usesAi()
    {
        // The facts know music 5 as not AI-made, so choosing it later changes nothing until the
        // flag is set.
        const GvFacts facts = gvtest::factsOf({}, {gvtest::musicOf(5, QStringLiteral("https://cdn.mewstead.example/m.mp3"))});
        GvDoc doc;
        QVERIFY(!GvRenderPlan::usesAi(doc, facts));
        doc.captionSource = QStringLiteral("cat_pov");
        QVERIFY(GvRenderPlan::usesAi(doc, facts));
        // The document is reused from step to step, so the caption source goes back to auto to
        // leave the music as the only possible reason.
        doc.captionSource = QStringLiteral("auto");
        GvMusic m;
        m.id = 5;
        doc.music = m;
        QVERIFY(!GvRenderPlan::usesAi(doc, facts));
        GrowthMusic ai = gvtest::musicOf(5, QStringLiteral("https://cdn.mewstead.example/m.mp3"));
        ai.aiGenerated = true;
        QVERIFY(GvRenderPlan::usesAi(doc, gvtest::factsOf({}, {ai})));
        doc.music->id = 6; // unknown music counts as not AI-made
        QVERIFY(!GvRenderPlan::usesAi(doc, gvtest::factsOf({}, {ai})));
        // Captions are on auto and music 6 is unknown at this point, so the voice alone has to
        // turn the answer to true.
        doc.voice.on = true;
        QVERIFY(GvRenderPlan::usesAi(doc, facts));
    }
};

MEWSTEAD_TEST(TestGvRenderPlan)
#include "test_gv_render_plan.moc"
