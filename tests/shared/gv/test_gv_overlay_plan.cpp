// The overlay planner: the frame (relay, placement, stacking, sticker switches),
// the pack layouts, the shared layers and the cover plan, with the planned
// plans of one film under every pack as byte goldens.

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/model/gv_const.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/overlay/elements/gv_elements.h"
#include "shared/core/gv4/overlay/gv_overlay_planner.h"
#include "tests/shared/gv/gv_fixtures.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QTest>

#include <cmath>

using gvtest::bytes;
using gvtest::Material;
using gvtest::parseMap;

namespace {

// Without an asset the clip gets the name "x_" plus its id, one that noFacts() has nothing about.
// The start is left to timelineOf, which sets it from the lengths of the clips before.
GvSegment clipSeg(const QString &id, qint64 dur, GrowthSlots slots = {}, qint64 hookEnd = 0,
                  const QString &asset = QString())
{
    GvSegment s;
    s.id = id;
    s.kind = QStringLiteral("photo");
    s.asset = asset.isEmpty() ? QStringLiteral("x_") + id : asset;
    s.dur = dur;
    s.slots = std::move(slots);
    s.hookEnd = hookEnd;
    return s;
}

// Lays the clips end to end, overwriting any start they had: lengths 5000, 2000 and 3000 give
// starts 0, 5000 and 7000 and a total of 10000. Only the height is set, as the width is the same
// for all ratios used here.
GvTimeline timelineOf(QList<GvSegment> segs, int h = 1920)
{
    GvTimeline t;
    t.h = h;
    qint64 at = 0;
    for (GvSegment &s : segs) {
        s.start = at;
        at += s.dur;
    }
    t.total = at;
    t.segments = std::move(segs);
    return t;
}

GrowthSlots daySlots(qint64 day)
{
    GrowthSlots s;
    s.day = day;
    return s;
}

GvDoc docOf(const char *json)
{
    return GvDoc::fromJson(parseMap(json));
}

const GvFacts &noFacts()
{
    // Built on the first call and then shared by the tests, which is possible because it is const.
    // A test that needs a focal point or a curve must make its own facts.
    static const GvFacts f = gvtest::factsOf({});
    return f;
}

// Matches part of an id and keeps the plan's order. The "#" matters: "c1/day#" finds the numbered
// steps alone, while "c1/day" also finds the single layer of a counter at rest.
QList<GvLayer> layersWith(const GvLayerPlan &plan, const QString &idPart)
{
    QList<GvLayer> out;
    for (const GvLayer &l : plan.layers) {
        if (l.id.contains(idPart))
            out.append(l);
    }
    return out;
}

// The pointer leads into the given list, so it is valid only while that plan lives and is not
// assigned anew. Tests that plan again into the same variable must look their layer up again. Null
// means the id is not there.
const GvLayer *layerById(const QList<GvLayer> &layers, const QString &id)
{
    for (const GvLayer &l : layers) {
        if (l.id == id)
            return &l;
    }
    return nullptr;
}

// Reads the shown numbers in layer order, so a comparison covers values, their number and their
// order in one step.
QList<qint64> daysOf(const QList<GvLayer> &layers)
{
    QList<qint64> out;
    for (const GvLayer &l : layers)
        out.append(l.element.params.value(QStringLiteral("day")).toInt());
    return out;
}

// Three assets with dates, weights and slots, plus a curve, progress nodes and a name, so that
// each pack has something to draw. The golden files are made from these values; changing one
// changes their bytes.
GvFacts sampleFacts()
{
    Material v1{QStringLiteral("a1"), QStringLiteral("video"), 8.0, 1920, 1080, QDate(2024, 3, 1), 800,
                QStringLiteral("home"), QStringLiteral("到家")};
    Material p2{QStringLiteral("a2"), QStringLiteral("photo"), std::nullopt, 3000, 4000, QDate(2024, 3, 8), 1050};
    Material p3{QStringLiteral("a3"), QStringLiteral("photo"), std::nullopt, 4000, 3000, QDate(2024, 3, 20), 1300,
                QStringLiteral("vaccine"), std::nullopt};
    GrowthDraft d;
    // The days keep the distances of the dates: seven days from March 1 to 8 and twelve from March
    // 8 to 20 give 10, 17 and 29.
    const qint64 days[] = {10, 17, 29};
    const char *weights[] = {"0.8 kg", "1.05 kg", "1.3 kg"};
    const Material ms[] = {v1, p2, p3};
    for (int i = 0; i < 3; ++i) {
        GrowthSegInfo info = gvtest::infoOf(ms[i]);
        info.slots.day = days[i];
        info.slots.weightText = QString::fromLatin1(weights[i]);
        info.slots.curveIndex = i;
        // Positions 0.25, 0.5 and 0.75 differ from clip to clip, so the progress dot has a way to
        // go at each change.
        info.slots.progressPos = 0.25 * (i + 1);
        info.slots.progressLabel = i == 2 ? QStringLiteral("疫苗") : QStringLiteral("到家");
        d.segments.append(info);
    }
    GvFacts f(d);
    GrowthCurve c;
    c.points = {{0, 0.1}, {0.5, 0.4}, {1, 0.9}};
    c.range = QStringLiteral("0.8–1.3kg");
    f.draft.curve = c;
    f.draft.progressNodes = {{QStringLiteral("到家"), 0}, {QStringLiteral("疫苗"), 0.5}, {QStringLiteral("满月"), 1}};
    f.draft.catName = QStringLiteral("咪咪");
    return f;
}

// One film that reaches many planner branches: a caption with emphasis, one in two languages with
// a start and a position, a free text that crosses clips, a hook, stickers with one placed by the
// user, and an end card.
GvDoc sampleDoc(const QString &pack)
{
    GvDoc d = docOf(R"({"ratio":"9:16","style":{"language":"zh"},"clips":[)"
                    R"({"id":"c_1","asset":"a1","kind":"video","dur":4000},)"
                    R"({"id":"c_2","asset":"a2","dur":2500},)"
                    R"({"id":"c_3","asset":"a3","dur":2500}],)"
                    R"("texts":[{"id":"t_1","clip":"c_1","text":"到家第一天，有点害怕","emphasis":["第一天"]},)"
                    R"({"id":"t_2","clip":"c_3","text":"打完疫苗\nBrave girl","start":100,"pos":{"x":0.5,"y":0.7}},)"
                    R"({"id":"t_3","role":"free","start":500,"end":3000,"text":"喵","scale":1.5}],)"
                    R"("hook":{"type":"data","lines":["30 天","胖了 500 g"]},)"
                    R"("stickers":[{"kind":"weight","on":true},{"kind":"curve","on":true},)"
                    R"({"kind":"progress","on":true},{"kind":"chapter","on":true,"pos":{"x":0.3,"y":0.2}}],)"
                    R"("endCard":{"title":"咪咪的第一个月","sub":"下次见"}})");
    // Set on the finished document, so that the same JSON serves for each pack and the goldens
    // differ by pack alone.
    d.style.pack = pack;
    return d;
}

QString goldenPath(const QString &name)
{
    return QStringLiteral(MEWSTEAD_GV_GOLDENS) + u'/' + name + QStringLiteral(".json");
}

} // namespace

// Most tests build a small timeline by hand and look at single layers by id, while the goldens run
// a whole film through the compiler first. Layer ids such as "c1/day#0" are part of what is
// tested, since the lookups depend on them.
class TestGvOverlayPlan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void goldens_data()
    {
        QTest::addColumn<QString>("pack");
        for (const char *p : {"hud", "minimal", "seal", "bubble", "film", "journal", "poster", "editorial"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void goldens()
    {
        QFETCH(QString, pack);
        const GvFacts facts = sampleFacts();
        const GvDoc doc = sampleDoc(pack);
        const GvTimeline tl = GvCompiler::compile(doc, facts, QStringLiteral("tencent"));
        const GvLayerPlan plan = GvOverlayPlanner::plan(tl, doc, facts, true);
        QVERIFY(!plan.layers.isEmpty());
        // The newline is added to the bytes before both writing and comparing, so the stored files
        // end like ordinary text files.
        const QByteArray out = bytes(plan.toJson()) + '\n';
        QFile f(goldenPath(QStringLiteral("overlay_") + pack));
        // With this variable set the run writes the files and returns before comparing, so it can
        // pass with any output. Look at the changes in the files, then run again without it.
        if (qEnvironmentVariableIsSet("MEWSTEAD_GV_WRITE_GOLDENS")) {
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(out);
            return;
        }
        // A missing golden fails with its path instead of being created silently, so a new pack
        // row needs its file first.
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        QCOMPARE(out, f.readAll());
        // Planning keeps no state: the same inputs give the same bytes.
        QCOMPARE(bytes(GvOverlayPlanner::plan(tl, doc, facts, true).toJson()) + '\n', out);
    }

    // A layer's span includes its end, so neighbours must be 1 ms apart or one instant would show
    // both numbers. At 300 the new step takes the instant itself and the old one ends at 299; at
    // 334 the old step keeps the instant and the new one begins at 335.
    void relayMeetsOnFrames_data()
    {
        QTest::addColumn<qint64>("hookEnd");
        QTest::addColumn<qint64>("earlierEnd");
        QTest::addColumn<qint64>("laterStart");
        // Step 1 of the day counter begins 100 ms after the content start.
        QTest::newRow("334 falls inside a frame") << qint64(234) << qint64(334) << qint64(335);
        QTest::newRow("300 is a frame instant") << qint64(200) << qint64(299) << qint64(300);
    }
    void relayMeetsOnFrames()
    {
        QFETCH(qint64, hookEnd);
        QFETCH(qint64, earlierEnd);
        QFETCH(qint64, laterStart);
        const GvDoc doc = docOf(R"({"style":{"pack":"hud"}})");
        // The hook's end is the content start, so it alone shifts the steps: 234 + 100 = 334 and
        // 200 + 100 = 300.
        const GvLayerPlan plan = GvOverlayPlanner::plan(timelineOf({clipSeg("c1", 3000, daySlots(40), hookEnd)}), doc, noFacts());
        const GvLayer *a = layerById(plan.layers, QStringLiteral("c1/day#0"));
        const GvLayer *b = layerById(plan.layers, QStringLiteral("c1/day#1"));
        QVERIFY(a && b);
        QCOMPARE(a->end, earlierEnd);
        QCOMPARE(b->start, laterStart);
    }

    void dayCounterSteps()
    {
        const GvDoc doc = docOf(R"({"style":{"pack":"hud"}})");
        const GvTimeline tl = timelineOf({clipSeg("c1", 3000, daySlots(40), 500), clipSeg("c2", 3000, daySlots(42)),
                                          clipSeg("c3", 3000, daySlots(300)), clipSeg("c4", 3000, daySlots(300))});
        const GvLayerPlan plan = GvOverlayPlanner::plan(tl, doc, noFacts());
        // With no earlier day to count from, the counter runs up to its value in seven steps: 34
        // to 40.
        QCOMPARE(daysOf(layersWith(plan, QStringLiteral("c1/day#"))), (QList<qint64>{34, 35, 36, 37, 38, 39, 40}));
        // Later clips count from the day before them. From 40 to 42 there are just three values,
        // so no number is repeated to fill seven steps.
        QCOMPARE(daysOf(layersWith(plan, QStringLiteral("c2/day#"))), (QList<qint64>{40, 41, 42}));
        // A long way is cut into six equal strides: (300 - 42) / 6 = 43, which gives 42, 85, 128
        // and so on, ending exactly at 300.
        QCOMPARE(daysOf(layersWith(plan, QStringLiteral("c3/day#"))), (QList<qint64>{42, 85, 128, 171, 214, 257, 300}));
        // The day is the same as in the clip before, so nothing counts. One layer without a "#"
        // holds the number for the whole clip.
        QVERIFY(layersWith(plan, QStringLiteral("c4/day#")).isEmpty());
        const GvLayer *held = layerById(plan.layers, QStringLiteral("c4/day"));
        QVERIFY(held);
        // Times are relative to the layer's own clip: c4 begins at 9000 in the film, yet its layer
        // starts at 0.
        QCOMPARE(held->start, 0);
        QCOMPARE(held->end, 3000);
        // Steps begin after the hook, 100 ms apart, and every step carries the day sticker.
        const QList<GvLayer> first = layersWith(plan, QStringLiteral("c1/day#"));
        QCOMPARE(first.first().start, 500);
        // The hook ends at 500, so step 3 starts at 500 + 3 · 100 = 800. The last step then holds
        // until the clip ends at 3000.
        QCOMPARE(first.at(3).start, 800);
        QCOMPARE(first.last().end, 3000);
        QCOMPARE(first.first().target, QStringLiteral("sticker:day"));
    }

    // Two ids name an inclusive range in either order. If the first is gone the range starts at
    // the first clip; if the second is gone it runs to the last. With any number of ids but two,
    // the tested ranges limit nothing and the sticker shows throughout.
    void stickerRanges_data()
    {
        QTest::addColumn<QStringList>("range");
        QTest::addColumn<QList<bool>>("shown");
        QTest::newRow("two ids") << QStringList{"s1", "s2"} << QList<bool>{false, true, true, false};
        QTest::newRow("reversed") << QStringList{"s2", "s1"} << QList<bool>{false, true, true, false};
        QTest::newRow("missing first") << QStringList{"gone", "s1"} << QList<bool>{true, true, false, false};
        QTest::newRow("missing second") << QStringList{"s2", "gone"} << QList<bool>{false, false, true, true};
        QTest::newRow("one id") << QStringList{"s1"} << QList<bool>{true, true, true, true};
        QTest::newRow("three ids") << QStringList{"s0", "s1", "s2"} << QList<bool>{true, true, true, true};
    }
    void stickerRanges()
    {
        QFETCH(QStringList, range);
        QFETCH(QList<bool>, shown);
        GvDoc doc = docOf(R"({"style":{"pack":"hud"}})");
        GvSticker day;
        day.kind = QStringLiteral("day");
        day.range = range;
        doc.stickers = {day};
        QList<GvSegment> segs;
        // Each clip gets another day, so the layer ids differ in form between clips: the check
        // below looks for "/day", which matches counting steps and a resting counter alike.
        for (int i = 0; i < 4; ++i)
            segs.append(clipSeg(QStringLiteral("s%1").arg(i), 1000, daySlots(10 * (i + 1))));
        const GvLayerPlan plan = GvOverlayPlanner::plan(timelineOf(segs), doc, noFacts());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(!layersWith(plan, QStringLiteral("s%1/day").arg(i)).isEmpty(), shown.at(i));
    }

    // The dot moves from the position of the clip before to its own, and the filled part of the
    // bar is exchanged when the dot arrives, so both agree at each moment.
    void progressDotGlides()
    {
        GvDoc doc = docOf(R"({"style":{"pack":"hud","platform":"xhs"}})");
        GvFacts facts = gvtest::factsOf({});
        facts.draft.progressNodes = {{QStringLiteral("a"), 0}, {QStringLiteral("b"), 0.5}, {QStringLiteral("c"), 1}};
        GrowthSlots s1, s2;
        s1.progressPos = 0.40;
        s2.progressPos = 0.55;
        const GvLayerPlan plan = GvOverlayPlanner::plan(timelineOf({clipSeg("c1", 2000, s1), clipSeg("c2", 2000, s2)}), doc, facts);
        const GvLayer *base = layerById(plan.layers, QStringLiteral("c2/pbase"));
        QVERIFY(base);
        QCOMPARE(base->element.params.value(QStringLiteral("width")).toDouble(), 880.0);
        const GvLayer *dot = layerById(plan.layers, QStringLiteral("c2/pdot"));
        QVERIFY(dot && dot->move);
        // The way is the difference of the positions on a bar 880 wide: (0.55 - 0.40) · 880 = 132.
        QCOMPARE(std::round(dot->move->x1 - dot->rect.x), 132.0);
        QCOMPARE(dot->move->t0, 0);
        // At 600 the dot has arrived, the same instant at which fill 1 takes over with its width
        // of 880 · 0.55 = 484. Changing one time without the other would tear dot and bar apart.
        QCOMPARE(dot->offsetAt(600).x(), dot->move->x1);
        const GvLayer *fill = layerById(plan.layers, QStringLiteral("c2/pfill#1"));
        QVERIFY(fill);
        QCOMPARE(fill->start, 600);
        QCOMPARE(fill->element.params.value(QStringLiteral("width")).toDouble(), 880 * 0.55);
        // Without a move the first segment's dot rests; the caption then sits 24 px above the bar.
        QVERIFY(!layerById(plan.layers, QStringLiteral("c1/pdot"))->move);
    }

    // With no progress bar below it the caption ends at the bottom line, 1920 - 420 = 1500. Its
    // rectangle is the place at rest; the entrance is an offset and does not change it.
    void captionStacksOnTheBottomLine()
    {
        GvDoc doc = docOf(R"({"style":{"pack":"hud"},"texts":[{"id":"t","clip":"c1","text":"你好"}]})");
        const GvLayerPlan plan = GvOverlayPlanner::plan(timelineOf({clipSeg("c1", 2000)}), doc, noFacts());
        const GvLayer *nar = layerById(plan.layers, QStringLiteral("c1/nar"));
        QVERIFY(nar);
        QCOMPARE(nar->rect.y + nar->rect.h, 1920.0 - 420);
        QCOMPARE(nar->start, 150);
        QCOMPARE(nar->target, QStringLiteral("t"));
        QVERIFY(nar->enter);
        // At its first instant the caption is 24 below its place, and it rises from there.
        QCOMPARE(nar->offsetAt(150).y(), nar->rect.y + 24);
    }

    void sealStampKeepsAwayFromTheCat()
    {
        const GvSafeArea safe = GvConst::safeOf(QStringLiteral("douyin"), 1920);
        // The limits keep the stamp off the areas at the top and bottom, with 150 and 260 added to
        // them as margins.
        const double maxY = 1920 - safe.bottom - 260, minY = safe.top + 150;
        // The height of the cat is 0.38 · 1920 = 729.6, rounded to 730. With the cat at x = 0.6
        // the stamp lands at 1114, which matches 0.58 · 1920, a fifth of the canvas lower; with
        // the cat at 0.3 it stays level with it.
        QCOMPARE(GvOverlayPlanner::sealStampY(GvFocal{0.6, 0.38}, 1920, maxY, 200, minY), 1114.0);
        QCOMPARE(GvOverlayPlanner::sealStampY(GvFocal{0.3, 0.38}, 1920, maxY, 200, minY), 730.0);
    }

    // The hook and the card are placed by the canvas height. The card is 270 high in each row, so
    // its middle lies at 1100, 831 and 630.
    void sharedLayerPlaces_data()
    {
        QTest::addColumn<int>("h");
        QTest::addColumn<double>("hookY");
        QTest::addColumn<double>("cardY");
        QTest::newRow("9:16") << 1920 << 499.0 << 965.0;
        QTest::newRow("3:4") << 1440 << 432.0 << 696.0;
        QTest::newRow("1:1") << 1080 << 324.0 << 495.0;
    }
    void sharedLayerPlaces()
    {
        QFETCH(int, h);
        QFETCH(double, hookY);
        QFETCH(double, cardY);
        // The blanks are deliberate: one blank hook line beside a real one, spaces around the
        // card's title, and a subtitle of spaces alone.
        const GvDoc doc = docOf(R"({"style":{"pack":"minimal"},"hook":{"lines":["  ","第一天"]},)"
                                R"("endCard":{"title":" 再见 ","sub":"   "}})");
        GvSegment card = clipSeg("endcard", 3000);
        card.kind = QStringLiteral("card");
        const GvLayerPlan plan = GvOverlayPlanner::plan(timelineOf({clipSeg("c1", 5000, {}, 1500), clipSeg("c2", 2000, {}, 0), card}, h),
                                                        doc, noFacts());
        const GvLayer *hook = layerById(plan.layers, QStringLiteral("c1/hook"));
        QVERIFY(hook);
        QCOMPARE(hook->rect.y, hookY);
        // The document's pack is minimal, but the hook is drawn with the poster pack, so it looks
        // alike under both.
        QCOMPARE(hook->element.pack, QStringLiteral("poster"));
        // A blank line stays in the list as long as another line has text;
        // blankHookAndCardPlanNothing covers the case where none has.
        QCOMPARE(hook->element.params.value(QStringLiteral("lines")).toList().size(), 2);
        // The hook ends with the clip's hookEnd. c2 has a hookEnd of 0 and therefore gets no hook
        // layer.
        QCOMPARE(hook->end, 1500);
        QVERIFY(!layerById(plan.layers, QStringLiteral("c2/hook")));
        const GvLayer *end = layerById(plan.layers, QStringLiteral("endcard/card"));
        QVERIFY(end);
        QCOMPARE(end->rect.y, cardY);
        QCOMPARE(end->rect.h, 270.0);
        QCOMPARE(end->element.params.value(QStringLiteral("title")).toString(), QStringLiteral("再见"));
        // The blank subtitle is left out of the parameters instead of being passed as an empty
        // text, while the title arrives trimmed.
        QVERIFY(!end->element.params.contains(QStringLiteral("sub")));
        QCOMPARE(end->target, QStringLiteral("endcard"));
    }

    // Text made of blanks counts as no text. Planning a layer for it would leave an invisible item
    // on the canvas that could still be picked.
    void blankHookAndCardPlanNothing()
    {
        const GvDoc doc = docOf(R"({"hook":{"lines":[" ",""]},"endCard":{"title":"   "}})");
        GvSegment card = clipSeg("endcard", 3000);
        card.kind = QStringLiteral("card");
        const GvLayerPlan plan = GvOverlayPlanner::plan(timelineOf({clipSeg("c1", 5000, {}, 1500), card}), doc, noFacts());
        QVERIFY(!layerById(plan.layers, QStringLiteral("c1/hook")));
        QVERIFY(!layerById(plan.layers, QStringLiteral("endcard/card")));
    }

    // The badge ends with its clip or at 3000, whichever comes first: 2000 stays 2000 and 8000
    // becomes 3000.
    void badgeIsPreviewOnly_data()
    {
        QTest::addColumn<qint64>("dur");
        QTest::addColumn<qint64>("end");
        QTest::newRow("short") << qint64(2000) << qint64(2000);
        QTest::newRow("long") << qint64(8000) << qint64(3000);
    }
    void badgeIsPreviewOnly()
    {
        QFETCH(qint64, dur);
        QFETCH(qint64, end);
        const GvDoc doc = docOf(R"({"style":{"pack":"hud"}})");
        const GvTimeline tl = timelineOf({clipSeg("c1", dur), clipSeg("c2", dur)});
        // The last argument asks for the preview badge. It defaults to off, so a plan made without
        // it holds no such layer, as checked at the end.
        const GvLayerPlan plan = GvOverlayPlanner::plan(tl, doc, noFacts(), true);
        const GvLayer *badge = layerById(plan.layers, QStringLiteral("c1/aigc"));
        QVERIFY(badge);
        QVERIFY(badge->previewOnly);
        QCOMPARE(badge->start, 0);
        QCOMPARE(badge->end, end);
        // Place and size agree with positionFor(1080) and with the measure of the aigc_badge
        // element, which have tests of their own.
        QCOMPARE(badge->rect.x, 50.0);
        QCOMPARE(badge->rect.y, 67.0);
        QCOMPARE(badge->rect.w, 161.0);
        QCOMPARE(badge->rect.h, 65.0);
        // Layers of a clip are numbered from 0, so the count minus 1 is the top one: nothing of
        // the clip may cover the badge.
        QCOMPARE(badge->z, plan.ofSegment(QStringLiteral("c1")).size() - 1);
        QVERIFY(!layerById(plan.layers, QStringLiteral("c2/aigc")));
        QVERIFY(!layerById(GvOverlayPlanner::plan(tl, doc, noFacts()).layers, QStringLiteral("c1/aigc")));
        QCOMPARE(gvtest::pick(badge->toJson(), QStringLiteral("previewOnly")).toBool(), true);
    }

    void freeTexts()
    {
        // Three of the five texts are dropped: f2 is blank, f3 starts after the film's end at
        // 4000, and f4 ends before it starts.
        const GvDoc doc = docOf(R"({"style":{"pack":"hud"},"texts":[)"
                                R"({"id":"f1","role":"free","text":"一","start":100},)"
                                R"({"id":"f2","role":"free","text":"  ","start":0},)"
                                R"({"id":"f3","role":"free","text":"三","start":5000},)"
                                R"({"id":"f4","role":"free","text":"四","start":3000,"end":1000},)"
                                R"({"id":"f5","role":"free","text":"五","start":0,"end":2000,"pos":{"x":0.2,"y":0.1}}]})");
        const GvLayerPlan plan = GvOverlayPlanner::plan(timelineOf({clipSeg("c1", 4000)}), doc, noFacts());
        const QList<GvLayer> free = layersWith(plan, QStringLiteral("free/"));
        QCOMPARE(free.size(), 2);
        QCOMPARE(free.at(0).id, QStringLiteral("free/f1"));
        QCOMPARE(free.at(0).z, 1000);
        // z is counted from 1000 over the texts that are kept, so the dropped ones leave no gap
        // and free texts stay above the layers of the clips.
        QCOMPARE(free.at(1).z, 1001);
        // f1 has no end and lasts until the film does. Free texts belong to no clip, so their
        // times are those of the film.
        QCOMPARE(free.at(0).end, 4000);
        QVERIFY(!free.at(0).seg);
        // Without a position the text is centred on the canvas. A position names the centre of the
        // text, not its corner: 0.2 · 1080 = 216.
        QCOMPARE(free.at(0).rect.x + free.at(0).rect.w / 2, 540.0);
        QCOMPARE(free.at(0).rect.y + free.at(0).rect.h / 2, 960.0);
        QCOMPARE(free.at(1).rect.x + free.at(1).rect.w / 2, 216.0);
        QCOMPARE(plan.layers.last().id, QStringLiteral("free/f5"));
    }

    void badInput()
    {
        // An unknown pack plans as hud.
        GvDoc doc = docOf(R"({"style":{"pack":"hud"},"texts":[{"id":"t","clip":"c1","text":"你好"}]})");
        const GvTimeline tl = timelineOf({clipSeg("c1", 2000, daySlots(5))});
        const QByteArray hud = bytes(GvOverlayPlanner::plan(tl, doc, noFacts()).toJson());
        doc.style.pack = QStringLiteral("neon");
        // The layout is the one of hud while the name in the output stays as the document has it,
        // so the bytes match once the name is exchanged. The copy is needed because replace
        // changes the array it is called on.
        QCOMPARE(bytes(GvOverlayPlanner::plan(tl, doc, noFacts()).toJson()), QByteArray(hud).replace("\"hud\"", "\"neon\""));
        // An element kind nobody knows measures 1 × 1.
        for (const char *kind : {"", "Poster", "nope"}) {
            GvElementSpec s;
            s.kind = QString::fromLatin1(kind);
            QCOMPARE(GvElements::measure(s), QSizeF(1, 1));
        }
        // Addresses are compared: "hook" and "poster" are two names for one element object, so
        // they cannot drift apart.
        QCOMPARE(&GvElements::of(QStringLiteral("hook")), &GvElements::of(QStringLiteral("poster")));
        // A new element kind changes this count, which is a reminder to add a row to the measures
        // as well.
        QCOMPARE(GvElements::kinds().size(), 28);
        // No segments: nothing, free texts included.
        const GvDoc withFree = docOf(R"({"texts":[{"id":"f","role":"free","text":"x"}]})");
        QVERIFY(GvOverlayPlanner::plan(GvTimeline{}, withFree, noFacts()).layers.isEmpty());
        // Positions that are not numbers give finite rectangles.
        GvDoc nan = docOf(R"({"style":{"pack":"bubble"},"texts":[{"id":"t","clip":"c1","text":"喵"},)"
                          R"({"id":"f","role":"free","text":"x"}]})");
        // Set on the fields directly, since JSON has no way to write NaN. One text has both
        // numbers bad and the other has one, so each axis needs its own check.
        nan.texts[0].pos = GvPos{std::nan(""), std::nan("")};
        nan.texts[1].pos = GvPos{std::nan(""), 0.5};
        for (const GvLayer &l : GvOverlayPlanner::plan(tl, nan, noFacts()).layers)
            QVERIFY2(std::isfinite(l.rect.x) && std::isfinite(l.rect.y), qPrintable(l.id));
    }

    void packCases()
    {
        // Stickers: only the listed kinds are on.
        auto stickers = [](GvDoc &d, const QStringList &on) {
            d.stickers.clear();
            // Goes through all known kinds and stores an explicit off for those not listed.
            // Leaving a kind out would not hide it: elsewhere a hud document without stickers
            // still shows its day counter.
            for (const QString &k : GvDoc::stickerKinds()) {
                GvSticker s;
                s.kind = k;
                s.on = on.contains(k);
                d.stickers.append(s);
            }
        };
        GrowthSlots slots;
        slots.day = 12;
        slots.weightText = QStringLiteral("1.2 kg");
        slots.chapter = QStringLiteral("满月");
        Material m{QStringLiteral("a"), QStringLiteral("photo"), std::nullopt, 1080, 1920, QDate(2024, 3, 12), 1200};
        // The same asset id with and without a date and a weight, so one timeline serves both and
        // the facts alone decide what a pack can show.
        GvFacts dated = gvtest::factsOf({m});
        GvFacts undated = gvtest::factsOf({Material{QStringLiteral("a")}});
        const GvTimeline tl = timelineOf({clipSeg("c1", 4000, slots, 0, QStringLiteral("a"))});
        const char *capJson = R"({"texts":[{"id":"t","clip":"c1","text":"小猫","start":300,"end":2000}]})";

        // film: the caption's own window without day and weight, the segment's with the day.
        GvDoc film = docOf(capJson);
        film.style.pack = QStringLiteral("film");
        stickers(film, {});
        GvLayerPlan plan = GvOverlayPlanner::plan(tl, film, dated);
        // The caption's window is 300 to 2000 and its text starts 200 later, at 500. The stamp
        // starts with the window itself.
        QCOMPARE(layerById(plan.layers, QStringLiteral("c1/fcap"))->start, 500);
        QCOMPARE(layerById(plan.layers, QStringLiteral("c1/fcap"))->end, 2000);
        QCOMPARE(layerById(plan.layers, QStringLiteral("c1/fstamp#0"))->start, 300);
        // The first stamp ends at 420 and the second begins at 550, so the date goes out for a
        // moment and returns, like a flicker.
        QCOMPARE(layerById(plan.layers, QStringLiteral("c1/fstamp#0"))->end, 420);
        QCOMPARE(layerById(plan.layers, QStringLiteral("c1/fstamp#1"))->start, 550);
        QCOMPARE(layerById(plan.layers, QStringLiteral("c1/fstamp#1"))->element.params.value(QStringLiteral("text")).toString(),
                 QStringLiteral("'24 3 12"));
        stickers(film, {QStringLiteral("day")});
        plan = GvOverlayPlanner::plan(tl, film, undated);
        // With the day shown the block belongs to the clip: the start is 0 + 200 and the end 4000,
        // whatever window the caption has. The asset has no date now, so the stamp layers are
        // gone.
        QCOMPARE(layerById(plan.layers, QStringLiteral("c1/fcap"))->start, 200);
        QCOMPARE(layerById(plan.layers, QStringLiteral("c1/fcap"))->end, 4000);
        QVERIFY(!layerById(plan.layers, QStringLiteral("c1/fstamp#0")));

        // journal: only the weight, no date: the tag shows the weight and belongs to its sticker.
        GvDoc journal = docOf("{}");
        journal.style.pack = QStringLiteral("journal");
        stickers(journal, {QStringLiteral("weight")});
        plan = GvOverlayPlanner::plan(tl, journal, undated);
        const GvLayer *tag = layerById(plan.layers, QStringLiteral("c1/jtag"));
        QVERIFY(tag);
        QCOMPARE(tag->element.params.value(QStringLiteral("sub")).toString(), QStringLiteral("1.2 kg"));
        // toString of a missing value and of an empty one are the same here, so this holds whether
        // the date is left out or passed empty.
        QCOMPARE(tag->element.params.value(QStringLiteral("date")).toString(), QString());
        QCOMPARE(tag->target, QStringLiteral("sticker:weight"));

        // poster: chapter then weight, owned by the chapter; with a caption and no head, the caption's window.
        GvDoc poster = docOf("{}");
        poster.style.pack = QStringLiteral("poster");
        stickers(poster, {QStringLiteral("chapter"), QStringLiteral("weight")});
        plan = GvOverlayPlanner::plan(tl, poster, undated);
        const GvLayer *pst = layerById(plan.layers, QStringLiteral("c1/pst"));
        QCOMPARE(pst->element.params.value(QStringLiteral("lines")).toList().size(), 2);
        QCOMPARE(pst->element.params.value(QStringLiteral("lines")).toList().at(0).toString(), QStringLiteral("满月"));
        // Two stickers feed this layer, but a layer has one target, so a click selects the first
        // of them, the chapter.
        QCOMPARE(pst->target, QStringLiteral("sticker:chapter"));
        GvDoc posterCap = docOf(capJson);
        posterCap.style.pack = QStringLiteral("poster");
        stickers(posterCap, {});
        plan = GvOverlayPlanner::plan(tl, posterCap, undated);
        pst = layerById(plan.layers, QStringLiteral("c1/pst"));
        QCOMPARE(pst->element.params.value(QStringLiteral("lines")).toList().size(), 1);
        // Poster takes the caption's window as it is; film and editorial add 200 to it.
        QCOMPARE(pst->start, 300);
        QCOMPARE(pst->end, 2000);

        // editorial without day and chapter: the caption titles the block, date and weight are its meta.
        GvDoc ed = docOf(capJson);
        ed.style.pack = QStringLiteral("editorial");
        stickers(ed, {QStringLiteral("weight")});
        plan = GvOverlayPlanner::plan(tl, ed, dated);
        const GvLayer *title = layerById(plan.layers, QStringLiteral("c1/mtitle"));
        QCOMPARE(title->element.params.value(QStringLiteral("title")).toString(), QStringLiteral("小猫"));
        // The parts are joined by " · ", so the separator stands between parts that exist and not
        // at either end.
        QCOMPARE(title->element.params.value(QStringLiteral("meta")).toString(), QStringLiteral("3月12日 · 1.2 kg"));
        // The weight sticker ties the block to the clip, so it starts at 0 + 200 instead of
        // following the caption. With no stickers and no date it follows the caption: 300 + 200 =
        // 500, until 2000.
        QCOMPARE(title->start, 200);
        stickers(ed, {});
        plan = GvOverlayPlanner::plan(tl, ed, undated);
        title = layerById(plan.layers, QStringLiteral("c1/mtitle"));
        QCOMPARE(title->start, 500);
        QCOMPARE(title->end, 2000);
        // Under a chapter title the caption joins the meta on one line: a blank line between its
        // lines gives one separator, not two.
        GvDoc edLines = docOf(R"({"texts":[{"id":"t","clip":"c1","text":"小猫 \n\n  爱睡觉","start":300,"end":2000}]})");
        edLines.style.pack = QStringLiteral("editorial");
        stickers(edLines, {QStringLiteral("chapter")});
        plan = GvOverlayPlanner::plan(tl, edLines, dated);
        title = layerById(plan.layers, QStringLiteral("c1/mtitle"));
        QCOMPARE(title->element.params.value(QStringLiteral("title")).toString(), QStringLiteral("满月"));
        QCOMPARE(title->element.params.value(QStringLiteral("meta")).toString(), QStringLiteral("3月12日 · 小猫 / 爱睡觉"));

        // seal: no date column in English; the foot shows the day from 300 ms without a caption.
        GvDoc seal = docOf(R"({"style":{"pack":"seal","language":"en"}})");
        stickers(seal, {QStringLiteral("day"), QStringLiteral("weight")});
        plan = GvOverlayPlanner::plan(tl, seal, dated);
        QVERIFY(!layerById(plan.layers, QStringLiteral("c1/scol")));
        const GvLayer *foot = layerById(plan.layers, QStringLiteral("c1/sfoot"));
        QCOMPARE(foot->start, 300);
        QCOMPARE(foot->element.params.value(QStringLiteral("sub")).toString(), QStringLiteral("Day 12"));
        // The foot shows both day and weight data when present, but is owned by the day sticker.
        QCOMPARE(foot->target, QStringLiteral("sticker:day"));
        // Changing the language on the same document shows that it alone decides about the column:
        // the facts and stickers are as before.
        seal.style.language = QStringLiteral("zh");
        plan = GvOverlayPlanner::plan(tl, seal, dated);
        QCOMPARE(layerById(plan.layers, QStringLiteral("c1/scol"))->element.params.value(QStringLiteral("weight")).toString(),
                 QStringLiteral("一点二公斤"));

        // minimal with the cat low in the frame: the block goes to the top.
        GvFacts low = dated;
        // Focal points are stored by asset id, here the "a" that the clip names. The copy keeps
        // dated unchanged for the last check.
        low.focal.put(QStringLiteral("a"), GvFocal{0.5, 0.7});
        GvDoc minimal = docOf(capJson);
        minimal.style.pack = QStringLiteral("minimal");
        stickers(minimal, {});
        // With the cat at 0.7 of the height the block goes up to 230. Facts without that focal
        // point leave it in the lower half, beyond 1000.
        QCOMPARE(layerById(GvOverlayPlanner::plan(tl, minimal, low).layers, QStringLiteral("c1/min"))->rect.y, 230.0);
        QVERIFY(layerById(GvOverlayPlanner::plan(tl, minimal, dated).layers, QStringLiteral("c1/min"))->rect.y > 1000);
    }

    // At 0.05 the cat is at x = 54 and at 0.98 at about 1058, so a bubble placed beside it would
    // leave the picture. It is held at 30 on the left and at 1080 - 160 + 40 = 960 on the right.
    void bubbleStaysInTheSafeArea_data()
    {
        QTest::addColumn<double>("focalX");
        QTest::addColumn<bool>("left");
        QTest::newRow("cat at the left edge") << 0.05 << true;
        QTest::newRow("cat at the right edge") << 0.98 << false;
    }
    void bubbleStaysInTheSafeArea()
    {
        QFETCH(double, focalX);
        QFETCH(bool, left);
        GvFacts facts = gvtest::factsOf({Material{QStringLiteral("a"), QStringLiteral("photo"), std::nullopt, 1080, 1920}});
        // The clip must name asset "a" for this to have an effect; a clip with the default asset
        // name would be planned without the focal point.
        facts.focal.put(QStringLiteral("a"), GvFocal{focalX, 0.5});
        GvDoc doc = docOf(R"({"style":{"pack":"bubble"},"texts":[{"id":"t","clip":"c1","text":"我是一只小猫咪"}]})");
        const GvLayerPlan plan = GvOverlayPlanner::plan(timelineOf({clipSeg("c1", 3000, {}, 0, QStringLiteral("a"))}), doc, facts);
        const GvLayer *b = layerById(plan.layers, QStringLiteral("c1/bubble"));
        QVERIFY(b);
        if (left)
            QCOMPARE(b->rect.x, 30.0);
        else
            QCOMPARE(b->rect.x + b->rect.w, 1080.0 - 160 + 40);
        QCOMPARE(b->element.params.value(QStringLiteral("maxWidth")).toInt(), 670);
    }

    void userPositionMovesAStepGroup()
    {
        // The position is given once for the sticker, but the counter consists of seven layers.
        // All are centred on the same point, so the number does not jump while it counts, even if
        // its width changes.
        GvDoc doc = docOf(R"({"style":{"pack":"hud"},"stickers":[{"kind":"day","on":true,"pos":{"x":0.5,"y":0.5}}]})");
        const GvLayerPlan plan = GvOverlayPlanner::plan(timelineOf({clipSeg("c1", 3000, daySlots(40))}), doc, noFacts());
        const QList<GvLayer> steps = layersWith(plan, QStringLiteral("c1/day#"));
        QCOMPARE(steps.size(), 7);
        for (const GvLayer &l : steps) {
            QCOMPARE(l.rect.x + l.rect.w / 2, 540.0);
            QCOMPARE(l.rect.y + l.rect.h / 2, 960.0);
        }
    }

    void layerJson()
    {
        GvLayer l;
        l.id = QStringLiteral("c/x");
        // The halves show the rounding: away from zero on both sides, so -2.5 becomes -3 and 2.5
        // becomes 3, while 10.4 becomes 10. Output in whole numbers keeps the golden bytes stable.
        l.rect = GvRect{-2.5, 2.5, 10.4, 0};
        QCOMPARE(bytes(l.rect.toJson()), QByteArray(R"({"x":-3,"y":3,"w":10,"h":0})"));
        // Absent parts are written as null in a fixed order, except that target and previewOnly do
        // not appear at all when unset. Goldens are compared as bytes, so a new key or another
        // order changes all of them.
        QCOMPARE(bytes(l.toJson()),
                 QByteArray(R"({"id":"c/x","seg":null,"element":{"kind":"","pack":null,"params":{}},)"
                            R"("rect":{"x":-3,"y":3,"w":10,"h":0},"start":0,"end":0,"fadeIn":0,"fadeOut":0,)"
                            R"("enter":null,"move":null,"z":0})"));
    }

    void textsAndNumbers()
    {
        QCOMPARE(GvOverlayPlanner::dayTextOf(7, QStringLiteral("zh")), QStringLiteral("第 7 天"));
        QCOMPARE(GvOverlayPlanner::dayTextOf(7, QStringLiteral("en")), QStringLiteral("Day 7"));
        QCOMPARE(GvOverlayPlanner::dateTextOf(QDate(2024, 3, 12), QStringLiteral("en")), QStringLiteral("Mar 12"));
        QCOMPARE(GvOverlayPlanner::dateTextOf(QDate(2024, 3, 2), QStringLiteral("zh")), QStringLiteral("3月2日"));
        QCOMPARE(GvOverlayPlanner::dateStampOf(QDate(2024, 3, 12)), QStringLiteral("'24 3 12"));
        // The year always has two digits, so 2009 gives "09", but month and day are written
        // without a leading zero.
        QCOMPARE(GvOverlayPlanner::dateStampOf(QDate(2009, 1, 5)), QStringLiteral("'09 1 5"));
        QCOMPARE(GvOverlayPlanner::journalLabelOf(QStringLiteral("en"), QStringLiteral("Mochi")), QStringLiteral("Mochi's Journal"));
        QCOMPARE(GvOverlayPlanner::journalLabelOf(QStringLiteral("zh_hant"), QStringLiteral("咪咪")), QStringLiteral("咪咪成長誌"));
        // A blank name gives an empty label, so the callers get no title that lacks its owner.
        QCOMPARE(GvOverlayPlanner::journalLabelOf(QStringLiteral("zh"), QStringLiteral("  ")), QString());
        // Zeros inside a number are read once (1001, 1010), and 10 to 19 drop the leading one,
        // which 110 keeps. Negative numbers read as zero. From 10000 on just the lower four digits
        // are written: 12000 gives 2000, and 10000 gives an empty text.
        const QList<std::pair<qint64, const char *>> nums = {
            {0, "零"}, {9, "九"}, {10, "十"}, {16, "十六"}, {19, "十九"}, {20, "二十"}, {31, "三十一"}, {100, "一百"},
            {105, "一百零五"}, {110, "一百一十"}, {1000, "一千"}, {1001, "一千零一"}, {1010, "一千零一十"},
            {2024, "二千零二十四"}, {9999, "九千九百九十九"}, {-4, "零"}, {12000, "二千"}, {10000, ""}};
        for (const auto &[n, text] : nums)
            QCOMPARE(gvCnNum(n), QString::fromUtf8(text));
        // Below 1000 the weight is written in grams, from 1000 on in kilograms. Decimals are read
        // digit by digit and end at the last one that is not zero: 1500 is "one point five" and
        // 2000 has no point.
        const QList<std::pair<qint64, const char *>> weights = {
            {850, "八百五十克"}, {999, "九百九十九克"}, {1000, "一公斤"}, {1500, "一点五公斤"},
            {1230, "一点二三公斤"}, {2000, "二公斤"}, {10250, "十点二五公斤"}};
        for (const auto &[g, text] : weights)
            QCOMPARE(gvCnWeight(g), QString::fromUtf8(text));
    }

    void editorialVolumes()
    {
        GvFacts facts = gvtest::factsOf({});
        facts.draft.catName = QStringLiteral("Mochi");
        const GvDoc doc = docOf(R"({"style":{"pack":"editorial","language":"en"}})");
        const GvLayerPlan plan = GvOverlayPlanner::plan(timelineOf({clipSeg("c1", 2000, daySlots(7)), clipSeg("c2", 2000, daySlots(1234))}),
                                                        doc, facts);
        // The number is the clip's day, filled up to three digits. That is a least width: 1234
        // keeps all four.
        QCOMPARE(layerById(plan.layers, QStringLiteral("c1/mhead"))->element.params.value(QStringLiteral("vol")).toString(),
                 QStringLiteral("VOL. 007"));
        QCOMPARE(layerById(plan.layers, QStringLiteral("c2/mhead"))->element.params.value(QStringLiteral("vol")).toString(),
                 QStringLiteral("VOL. 1234"));
        QCOMPARE(layerById(plan.layers, QStringLiteral("c1/mhead"))->element.params.value(QStringLiteral("title")).toString(),
                 QStringLiteral("Mochi's Journal"));
    }

    // A cover is a plan for one still picture with its own ids and targets, all starting with
    // "cover". The scrim lies at the bottom, and what the cover's settings ask for comes above it.
    void coverPlans()
    {
        const GvFacts facts = sampleFacts();
        // No sticker kinds: the scrim and the hook's lines as the title.
        GvDoc doc = sampleDoc(QStringLiteral("hud"));
        QList<GvLayer> cover = GvOverlayPlanner::planCover(doc, facts, 1920);
        QCOMPARE(cover.size(), 2);
        QCOMPARE(cover.at(0).id, QStringLiteral("cover/scrim"));
        QCOMPARE(cover.at(0).element.params.value(QStringLiteral("bottom")).toDouble(), 0.7);
        QCOMPARE(cover.at(1).id, QStringLiteral("cover/title"));
        QCOMPARE(cover.at(1).element.kind, QStringLiteral("hook"));
        QCOMPARE(cover.at(1).rect.y, 1190.0);
        QCOMPARE(cover.at(1).target, QStringLiteral("cover:title"));
        QCOMPARE(cover.at(1).z, 1);
        // A lower canvas needs its own place for the title: 893 of 1440, against 1190 of 1920.
        QCOMPARE(GvOverlayPlanner::planCover(doc, facts, 1440).at(1).rect.y, 893.0);
        // A title following a missing hook adds nothing.
        doc.hook.reset();
        QCOMPARE(GvOverlayPlanner::planCover(doc, facts, 1920).size(), 1);

        // Editorial puts nothing owned at the top: the day counter comes from hud, at its last value.
        GvDoc ed = sampleDoc(QStringLiteral("editorial"));
        GvCover c;
        c.stickers = {QStringLiteral("day")};
        // Naming asset a3 picks the third clip as the source of the sticker values, and that is
        // why the day is compared with segment 2 below.
        c.asset = QStringLiteral("a3");
        ed.cover = c;
        cover = GvOverlayPlanner::planCover(ed, facts, 1920);
        QCOMPARE(cover.at(1).element.kind, QStringLiteral("hud_counter"));
        QCOMPARE(cover.at(1).target, QStringLiteral("cover:sticker:day"));
        QCOMPARE(cover.at(1).seg, QStringLiteral("cover"));
        // A still has no duration, so its layers live from 0 to 1, just enough to count as visible
        // at time 0.
        QCOMPARE(cover.at(1).end, 1);
        const GvTimeline tl = GvCompiler::compile(ed, facts, QStringLiteral("tencent"));
        // The expected day is read from the compiled film, not written as a number, so this checks
        // that cover and film agree. A counter on the cover shows no steps, only the value it ends
        // with.
        QCOMPARE(cover.at(1).element.params.value(QStringLiteral("day")).toInt(), *tl.segments.at(2).slots.day);

        // Minimal shows the day text at the top; without day and chapter nothing of it.
        GvDoc mi = ed;
        mi.style.pack = QStringLiteral("minimal");
        cover = GvOverlayPlanner::planCover(mi, facts, 1920);
        QCOMPARE(cover.at(1).element.kind, QStringLiteral("minimal"));
        // Compares the beginning alone: the number behind it comes from the compiled clip and is
        // covered by the hud case.
        QVERIFY(cover.at(1).element.params.value(QStringLiteral("text")).toString().startsWith(QStringLiteral("第 ")));

        // Without clips there are no stickers.
        GvDoc none = ed;
        none.clips.clear();
        cover = GvOverlayPlanner::planCover(none, facts, 1920);
        // The scrim has no target, so the optional is tested before it is read.
        for (const GvLayer &l : cover)
            QVERIFY(!l.target || !l.target->startsWith(QStringLiteral("cover:sticker:")));
    }

    // A focal point is given as a share of the image, but placing needs it as a share of the
    // canvas. Both are the same only when the image fills the canvas exactly or its size is not
    // known.
    void focalInFrame()
    {
        GvSegFrame frame;
        // Unknown media size: unchanged.
        GvFocal f = GvOverlayPlanner::focalInFrame(GvFocal{0.2, 0.7}, frame, std::nullopt, 100.0, 1080, 1920);
        QCOMPARE(f.x, 0.2);
        // A 1080 × 1920 photo fills the canvas exactly.
        f = GvOverlayPlanner::focalInFrame(GvFocal{0.2, 0.7}, frame, 1080.0, 1920.0, 1080, 1920);
        QCOMPARE(f.x, 0.2);
        QCOMPARE(f.y, 0.7);
        // Contained landscape: letterboxed around the middle.
        frame.fit = QStringLiteral("contain");
        f = GvOverlayPlanner::focalInFrame(GvFocal{0.5, 0.0}, frame, 1920.0, 1080.0, 1080, 1920);
        // The image shrinks by 1080 / 1920 to a height of 607.5, which leaves a bar of 656.25
        // above it. The image's top edge, y = 0, is then at 656.25 / 1920, about 0.342 of the
        // canvas.
        QCOMPARE(f.y, (1920 - 1080 * (1080.0 / 1920)) / 2 / 1920);
    }
};

MEWSTEAD_TEST(TestGvOverlayPlan)
#include "test_gv_overlay_plan.moc"
