// The compiler: timing, segments, transitions, data slots, spoken lines and
// audio plans, against goldens and the rules' own cases.

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/growth_rules.h"
#include "tests/shared/gv/gv_fixtures.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using gvtest::bytes;
using gvtest::Material;
using gvtest::parseMap;

namespace {

// The engine name is part of a voice signature, so the helper that signs the lines and the calls
// that look them up must pass the same one. With another name the same lines no longer count as
// fresh.
const QString kEngine = QStringLiteral("tencent");

// Five materials, each with a gap that some rule has to handle: a2 has no milestone, a3 has no
// weight and no label for its milestone, and a5 has a weight but neither size nor date. The
// weights and dates feed exact strings such as +250 g over 7 days (800 to 1050, March 1 to 8), so
// changing one here changes the goldens and the slot checks too.
GvFacts sampleFacts()
{
    Material v1{QStringLiteral("a1"), QStringLiteral("video"), 8.0, 1920, 1080, QDate(2024, 3, 1), 800,
                QStringLiteral("home"), QStringLiteral("到家")};
    Material p2{QStringLiteral("a2"), QStringLiteral("photo"), std::nullopt, 3000, 4000, QDate(2024, 3, 8), 1050};
    Material p3{QStringLiteral("a3"), QStringLiteral("photo"), std::nullopt, 4000, 3000, QDate(2024, 3, 8), std::nullopt,
                QStringLiteral("vaccine"), std::nullopt};
    Material v4{QStringLiteral("a4"), QStringLiteral("video"), 3.0, 1080, 1920, QDate(2024, 4, 2), 1500};
    Material p5{QStringLiteral("a5"), QStringLiteral("photo"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1460};
    return gvtest::factsOf({v1, p2, p3, v4, p5}, {gvtest::musicOf(11, QStringLiteral("https://cdn.test/m11.mp3"), 95.5)});
}

// Fills in the voice lines of the listed texts with fresh signatures.
void voiceLines(GvDoc &d, const QStringList &textIds, qint64 dur)
{
    // The signature is taken from the document as it stands, so the style, the voice settings and
    // the texts must be in place before this runs. Each id must name a text that has something to
    // speak: both the text pointer and the signature are dereferenced without a check.
    for (const QString &id : textIds) {
        const GvText *t = d.textById(id);
        GvVoiceLine l;
        l.text = id;
        l.say = GvCompiler::sayOf(t->text, d.style.language);
        l.url = QStringLiteral("https://cdn.test/voice/") + id + QStringLiteral(".mp3");
        l.dur = dur;
        l.sig = *GvCompiler::voiceSigFor(d, *t, kEngine);
        d.voice.lines.append(l);
    }
}

// A document that brings many rules together: a sped-up video, a frozen one, photos with and
// without a pan, a clip whose asset is not in the facts, captions and a free text, a hook, music,
// voice and an end card. The golden and several slots below read it by position, so a new clip or
// text shifts their indexes.
GvDoc mixedDoc()
{
    GvDoc d = GvDoc::fromJson(parseMap(
        R"({"ratio":"9:16","style":{"pack":"hud","language":"zh"},"clips":[)"
        R"({"id":"c_1","asset":"a1","kind":"video","in":1000,"dur":4000,"speed":1.25,"volume":0.8,"fadeIn":200,)"
        R"("frame":{"fit":"contain","zoom":2}},)"
        R"({"id":"c_2","asset":"a2","dur":2500,"frame":{"motion":"pan","zoom":1.2,"x":0.3}},)"
        R"({"id":"c_3","asset":"a3","dur":2500,"transition":{"type":"slideleft","dur":600}},)"
        R"({"id":"c_4","asset":"a4","kind":"video","dur":2000,"freeze":true},)"
        R"({"id":"c_5","asset":"a5","dur":3000,"frame":{"motion":"pan"}},)"
        R"({"id":"c_6","asset":"gone","dur":2000}],)"
        R"("texts":[{"id":"t_1","clip":"c_1","text":"【旁白】：到家第一天😺","start":0},)"
        R"({"id":"t_2","clip":"c_3","text":"打完疫苗\n很勇敢","start":100},)"
        R"({"id":"t_3","role":"free","start":500,"text":"Hello there","speak":true},)"
        R"({"id":"t_4","clip":"c_5","text":"长大啦","start":0}],)"
        R"("hook":{"type":"data","lines":["30 天","胖了 700 g"]},)"
        R"("music":{"id":11,"start":300,"volume":0.4},)"
        R"("voice":{"on":true,"voice":"101001","speed":0},)"
        R"("endCard":{"title":"咪咪的第一个月","sub":"下次见"}})"));
    // The lines are appended in the order t_1 to t_4, and freshAndPending relies on the first one
    // belonging to t_1.
    voiceLines(d, {QStringLiteral("t_1"), QStringLiteral("t_2"), QStringLiteral("t_3"), QStringLiteral("t_4")}, 1800);
    return d;
}

// The counterpart to mixedDoc: original sound off, two clips of only 300 ms next to each other, an
// explicit cut, music with an end far past the film, and an end card that has a title but is
// switched off. It has no voice lines.
GvDoc filmDoc()
{
    GvDoc d = GvDoc::fromJson(parseMap(
        R"({"ratio":"1:1","style":{"pack":"film","language":"en"},"keepOriginal":false,"clips":[)"
        R"({"id":"c_a","asset":"a4","kind":"video","dur":2000},)"
        R"({"id":"c_b","asset":"a2","dur":300},)"
        R"({"id":"c_c","asset":"a1","kind":"video","dur":300,"transition":{"type":"cut"}},)"
        R"({"id":"c_d","asset":"a5","dur":5000}],)"
        R"("texts":[{"id":"t_x","clip":"c_b","text":"hi"}],)"
        R"("music":{"id":11,"url":"","start":0,"end":999999,"in":1500},"endCard":{"on":false,"title":"x"}})"));
    return d;
}

// The directory comes from a macro set by the build. It has to expand to a string literal, because
// QStringLiteral takes nothing else.
QString goldenPath(const QString &name)
{
    return QStringLiteral(MEWSTEAD_GV_GOLDENS) + u'/' + name + QStringLiteral(".json");
}

// Comparing serialized bytes rather than objects also catches a change in key order or number
// format, which an equality check on the fields would let pass.
QByteArray compiled(const GvDoc &d, const GvFacts &f)
{
    return bytes(GvCompiler::compile(d, f, kEngine).toJson());
}

// Clips get the ids c_0, c_1 and so on, with assets x0, x1 and so on that sampleFacts does not
// hold. No milestone can then alter a junction, and with the hud pack a junction without its own
// transition stays a cut, so timings follow from the durations alone.
GvDoc clipsOf(const QList<qint64> &durs, const QString &pack = QStringLiteral("hud"))
{
    GvDoc d;
    d.style.pack = pack;
    for (qsizetype i = 0; i < durs.size(); ++i) {
        GvClip c;
        c.id = QStringLiteral("c_%1").arg(i);
        c.asset = QStringLiteral("x%1").arg(i);
        c.dur = durs.at(i);
        d.clips.append(c);
    }
    return d;
}

} // namespace

class TestGvCompile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void goldens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("mixed") << QStringLiteral("mixed");
        QTest::newRow("film") << QStringLiteral("film");
        QTest::newRow("empty") << QStringLiteral("empty");
    }
    void goldens()
    {
        QFETCH(QString, name);
        const GvFacts facts = sampleFacts();
        // The empty row has no builder of its own: any name other than mixed or film gives a
        // default document.
        const GvDoc doc = name == u"mixed" ? mixedDoc() : name == u"film" ? filmDoc() : GvDoc();
        const QByteArray out = compiled(doc, facts) + '\n';
        QFile f(goldenPath(name));
        // With this variable set, the run writes the current output as the new golden and returns
        // before any comparison. Such a run proves nothing about the output; the difference in the
        // written files has to be read instead.
        if (qEnvironmentVariableIsSet("MEWSTEAD_GV_WRITE_GOLDENS")) {
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(out);
            return;
        }
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        QCOMPARE(out, f.readAll());
    }

    void determinism()
    {
        const GvFacts facts = sampleFacts();
        for (const GvDoc &doc : {mixedDoc(), filmDoc()}) {
            // The bytes taken before the first compile are compared again at the end, which shows
            // that compiling leaves its input as it was. In between, a second run, a copy and a
            // document read back from its own JSON must all give the same bytes, so nothing in the
            // result may hang on object identity or on a field that JSON does not carry.
            const QByteArray before = bytes(doc.toJson());
            const QByteArray once = compiled(doc, facts);
            QCOMPARE(compiled(doc, facts), once);
            QCOMPARE(compiled(doc.copy(), facts), once);
            QCOMPARE(compiled(GvDoc::fromJson(ojson::read(bytes(doc.toJson()))->toMap()), facts), once);
            QCOMPARE(bytes(doc.toJson()), before);
        }
    }

    void canvas()
    {
        const GvFacts facts = sampleFacts();
        GvDoc d;
        // Only the height follows the ratio: 3:4 gives 1440, which is 1080 × 4 / 3. The last pair,
        // 2:1, is not a known ratio and falls back to the height of 9:16 instead of failing.
        for (const auto &[ratio, h] : {std::pair{"3:4", 1440}, {"1:1", 1080}, {"9:16", 1920}, {"2:1", 1920}}) {
            d.ratio = QString::fromLatin1(ratio);
            QCOMPARE(GvCompiler::compile(d, facts, kEngine).h, h);
        }
        // A document without clips still compiles. It has length 0 and neither music nor ducking,
        // and the original-sound switch is carried over even though there is nothing to play.
        d.keepOriginal = false;
        const GvTimeline empty = GvCompiler::compile(d, facts, kEngine);
        QCOMPARE(empty.total, 0);
        QVERIFY(!empty.audio.keepOriginal && !empty.audio.bgm && !empty.audio.duck);
    }

    void fitting_data()
    {
        QTest::addColumn<QList<qint64>>("durs");
        QTest::addColumn<qint64>("fade");
        QTest::addColumn<qint64>("fitted");
        // The upper limit is two fifths of the shorter neighbour: 300 × 2 / 5 = 120, so the 500 ms
        // that were asked for shrink to 120.
        QTest::newRow("two fifths of the shorter side") << QList<qint64>{300, 300} << qint64(500) << qint64(120);
        // The lower limit works the other way and lengthens a fade: 50 becomes 100.
        QTest::newRow("at least 100") << QList<qint64>{5000, 5000} << qint64(50) << qint64(100);
        QTest::newRow("kept") << QList<qint64>{5000, 2000} << qint64(700) << qint64(700);
        // Two fifths of 1001 is 400.4, and the fraction is cut off. In the row above the limit is
        // 800, so 700 passes unchanged.
        QTest::newRow("truncated") << QList<qint64>{5000, 1001} << qint64(700) << qint64(400);
    }
    void fitting()
    {
        QFETCH(QList<qint64>, durs);
        QFETCH(qint64, fade);
        QFETCH(qint64, fitted);
        GvDoc d = clipsOf(durs);
        // A transition is stored on the clip it leaves, so the first clip's setting governs the
        // junction with the second.
        d.clips[0].transition = GvTransition{QStringLiteral("fade"), fade};
        const GvTiming t = GvCompiler::timing(d, sampleFacts());
        QCOMPARE(t.transitions.size(), 1);
        QCOMPARE(t.transitions[0], (GvTransitionSpec{QStringLiteral("fade"), fitted}));
        // The fitted length, not the stored one, is what the two clips share: the second starts
        // that much earlier and the film becomes shorter by the same amount. For 5000 and 2000
        // with a fade of 700 that is a start at 4300 and a total of 6300.
        QCOMPARE(t.starts[1], durs[0] - fitted);
        QCOMPARE(t.total, durs[0] + durs[1] - fitted);
    }

    void overlapsAndEndCard()
    {
        const GvFacts facts = sampleFacts();
        GvDoc d = clipsOf({2000, 2000, 2000});
        GvTiming t = GvCompiler::timing(d, facts);
        // As long as every junction is a cut, clips simply follow one another and nothing
        // overlaps.
        QVERIFY(!t.hasTransitions);
        QCOMPARE(t.starts, (QList<qint64>{0, 2000, 4000}));
        QCOMPARE(t.total, 6000);
        d.clips[1].transition = GvTransition{QStringLiteral("wipeleft"), 400};
        t = GvCompiler::timing(d, facts);
        // One real transition anywhere turns the cuts into overlaps of 33 ms as well. The second
        // clip then starts at 2000 - 33 = 1967 and the third at 1967 + 2000 - 400 = 3567.
        QCOMPARE(t.overlaps, (QList<qint64>{33, 400}));
        QCOMPARE(t.starts, (QList<qint64>{0, 1967, 3567}));
        // A junction is the middle of its overlap, 1967 + 33 / 2, and keeps the half millisecond
        // here.
        QCOMPARE(t.junctionAt(0), 1983.5);
        // Into a visible end card: a 500 ms fade, fitted like any other junction.
        d.endCard.title = QStringLiteral("End");
        d.endCard.dur = 1000;
        t = GvCompiler::timing(d, facts);
        QVERIFY(t.withEndCard);
        QCOMPARE(t.durs.last(), 1000);
        // The card lasts 1000 ms, so two fifths of it caps the 500 ms fade at 400.
        QCOMPARE(t.transitions.last(), (GvTransitionSpec{QStringLiteral("fade"), 400}));
        // A cut set on the last clip wins over the default fade into the card. The overlap is
        // still 33, since the wipe at the second junction remains in the film.
        d.clips[2].transition = GvTransition{QStringLiteral("cut"), 0};
        t = GvCompiler::timing(d, facts);
        QVERIFY(t.transitions.last().isCut());
        QCOMPARE(t.overlaps.last(), 33);
        const GvTimeline tl = GvCompiler::compile(d, facts, kEngine);
        QCOMPARE(tl.segments.last().id, QStringLiteral("endcard"));
        QCOMPARE(tl.segments.last().start, t.starts.last());
        // The card entry closes the JSON of the end card's segment and is left out for ordinary
        // clips, so a reader can tell the two apart by the key alone.
        QVERIFY(bytes(tl.segments.last().toJson()).endsWith(R"("hookEnd":0,"card":{"color":"#15130F"}})"));
        QVERIFY(!bytes(tl.segments.first().toJson()).contains("card"));
        QCOMPARE(tl.overlapAt(2), 33);
    }

    // The span follows the first clip's length between two bounds. A clip of 5000 ms hits the
    // upper one, 3000. A clip of 1000 ms gets the lower one, 1200, so the hook may outlast the
    // clip it opens on. Lines that hold only spaces count as no hook at all.
    void hookSpan_data()
    {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<qint64>("span");
        QTest::newRow("long") << qint64(5000) << QStringList{QStringLiteral("a")} << qint64(3000);
        QTest::newRow("mid") << qint64(2000) << QStringList{QStringLiteral("a")} << qint64(1800);
        QTest::newRow("short") << qint64(1000) << QStringList{QStringLiteral("a")} << qint64(1200);
        QTest::newRow("blank") << qint64(5000) << QStringList{QStringLiteral(" "), QString()} << qint64(0);
    }
    void hookSpan()
    {
        QFETCH(qint64, first);
        QFETCH(QStringList, lines);
        QFETCH(qint64, span);
        GvDoc d = clipsOf({first, 2000});
        d.hook = GvHook{QStringLiteral("custom"), lines, std::nullopt, 1};
        QCOMPARE(GvCompiler::hookEndOf(d), span);
        const GvTimeline tl = GvCompiler::compile(d, sampleFacts(), kEngine);
        QCOMPARE(tl.segments[0].hookEnd, span);
        // The hook belongs to the first segment alone; later segments carry 0 even when its span
        // reaches into their time.
        QCOMPARE(tl.segments[1].hookEnd, 0);
        d.hook.reset();
        QCOMPARE(GvCompiler::hookEndOf(d), 0);
    }

    void segmentsOfMixedDoc()
    {
        const GvTimeline tl = GvCompiler::compile(mixedDoc(), sampleFacts(), kEngine);
        // Six clips and the end card. The clip with the unknown asset keeps its segment, so
        // segment indexes still match clip indexes.
        QCOMPARE(tl.segments.size(), 7);
        QList<int> dirs;
        for (const GvSegment &s : tl.segments.mid(0, 5))
            dirs.append(s.frame.panDir);
        // The two videos have 1, while the photos c_2, c_3 and c_5 read 1, -1, 1. A photo takes
        // its turn even when it does not move: c_3 has no motion and still holds the -1.
        QCOMPARE(dirs, (QList<int>{1, 1, -1, 1, 1}));
        const GvSegment &v = tl.segments[0];
        QCOMPARE(v.frame.zoom, 1.0);       // contain ignores the stored zoom
        QCOMPARE(v.frame.motion, QStringLiteral("none"));
        QVERIFY(v.orig.on);
        QVERIFY(!tl.segments[3].orig.on);  // frozen
        QCOMPARE(tl.segments[1].frame.motion, QStringLiteral("pan"));
        QCOMPARE(tl.segments[1].frame.zoom, 1.2);
        QCOMPARE(tl.segments[2].frame.motion, QStringLiteral("none"));
        // Slots: a chapter opens on the first milestones, weight changes between weighed materials.
        QCOMPARE(v.slots.chapter, QStringLiteral("到家"));
        // The first weighed material has no earlier weight to be compared with.
        QCOMPARE(v.slots.deltaText, std::nullopt);
        // The change is 1050 - 800 = 250 g between March 1 and March 8.
        QCOMPARE(tl.segments[1].slots.deltaText, QStringLiteral("▲ +250 g · 7 天"));
        // This milestone has no label, so its own name stands in for the chapter title; the first
        // clip shows the label instead.
        QCOMPARE(tl.segments[2].slots.chapter, QStringLiteral("vaccine"));
        // The material between, a3, has no weight and is passed over, so the comparison reaches
        // back to a2: 1500 - 1050 = 450 g from March 8 to April 2.
        QCOMPARE(tl.segments[3].slots.deltaText, QStringLiteral("▲ +450 g · 25 天"));
        QCOMPARE(tl.segments[4].slots.deltaText, std::nullopt); // weighed but not dated
        QCOMPARE(tl.segments[5].slots.dayText, QString());                           // the material is gone
        // The junction into the chapter clip c_3 is hud's white flash; c_3 keeps its own slide.
        QCOMPARE(tl.transitions[1], (GvTransitionSpec{QStringLiteral("fadewhite"), 300}));
        // The 600 ms fit without change: the shorter neighbour is c_4 with 2000 ms, which allows
        // up to 800.
        QCOMPARE(tl.transitions[2], (GvTransitionSpec{QStringLiteral("slideleft"), 600}));
        // The free text has no clip, so it is listed for the film as a whole; the captions are not
        // in this list.
        QCOMPARE(tl.globalTexts, QStringList{QStringLiteral("t_3")});
    }

    void slotRules()
    {
        GvFacts facts = gvtest::factsOf(
            {{QStringLiteral("w1"), QStringLiteral("photo"), std::nullopt, {}, {}, QDate(2024, 1, 1), 500, QStringLiteral("m")},
             {QStringLiteral("w2"), QStringLiteral("photo"), std::nullopt, {}, {}, std::nullopt, 600},
             {QStringLiteral("w3"), QStringLiteral("photo"), std::nullopt, {}, {}, QDate(2024, 1, 2), 530}});
        GvDoc d = clipsOf({1000, 1000, 1000, 1000});
        // The same material is used twice in a row on purpose: the second use brings neither a new
        // chapter nor a change in weight.
        d.clips[0].asset = d.clips[1].asset = QStringLiteral("w1");
        d.clips[2].asset = QStringLiteral("w2");
        d.clips[3].asset = QStringLiteral("w3");
        const GvSlots s = facts.slotsFor(d.clips, QStringLiteral("zh"));
        QCOMPARE(s[QStringLiteral("c_0")].chapter, QStringLiteral("m"));
        QCOMPARE(s[QStringLiteral("c_1")].chapter, std::nullopt);   // the milestone was seen
        QCOMPARE(s[QStringLiteral("c_1")].deltaText, std::nullopt); // no change
        // An undated weight gives no text of its own but still becomes the one the next clip is
        // compared with. So w3 at 530 g is set against w2, not against the dated w1, and shows
        // nothing.
        QCOMPARE(s[QStringLiteral("c_3")].deltaText, std::nullopt); // the previous weighed info has no date
        QCOMPARE(GrowthRules::deltaText(30, 1, QStringLiteral("en")), QStringLiteral("▲ +30 g · 1 day"));
        // The arrow and the sign come from the weight, while the number of days is shown without
        // its sign. From 1000 g on, the weight is written in kilograms with two decimals.
        QCOMPARE(GrowthRules::deltaText(-1250, -7, QStringLiteral("zh")), QStringLiteral("▼ -1.25 kg · 7 天"));
        // A span of zero days drops the day part but keeps the weight; a change of zero grams,
        // below, gives no text at all.
        QCOMPARE(GrowthRules::deltaText(120, 0, QStringLiteral("en")), QStringLiteral("▲ +120 g"));
        QCOMPARE(GrowthRules::deltaText(0, 3, QStringLiteral("en")), std::nullopt);
        QCOMPARE(GrowthRules::weightText(1000), QStringLiteral("1.00 kg"));
        QCOMPARE(GrowthRules::weightText(999), QStringLiteral("999 g"));
        // zh_hant and bilingual use the zh wording.
        GvFacts en = gvtest::factsOf({{QStringLiteral("e1"), QStringLiteral("photo"), std::nullopt, {}, {}, QDate(2024, 1, 1), 500},
                                      {QStringLiteral("e2"), QStringLiteral("photo"), std::nullopt, {}, {}, QDate(2024, 1, 2), 530}});
        GvDoc two = clipsOf({1000, 1000});
        two.clips[0].asset = QStringLiteral("e1");
        two.clips[1].asset = QStringLiteral("e2");
        QCOMPARE(en.slotsFor(two.clips, QStringLiteral("en"))[QStringLiteral("c_1")].deltaText, QStringLiteral("▲ +30 g · 1 day"));
        QCOMPARE(en.slotsFor(two.clips, QStringLiteral("bilingual"))[QStringLiteral("c_1")].deltaText, QStringLiteral("▲ +30 g · 1 天"));
        QCOMPARE(en.slotsFor(two.clips, QStringLiteral("zh_hant"))[QStringLiteral("c_1")].deltaText, QStringLiteral("▲ +30 g · 1 天"));
    }

    void sayOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("say");
        const QString zh = QStringLiteral("zh");
        QTest::newRow("bracket marker and emoji") << QStringLiteral("【旁白】：你好呀😺") << zh << QStringLiteral("你好呀");
        QTest::newRow("case-insensitive marker") << QStringLiteral("os: hello") << zh << QStringLiteral("hello");
        // At most three leading markers are removed. The limit counts markers of any form, so a
        // fourth is read aloud as ordinary text.
        QTest::newRow("four markers keep the fourth")
            << QStringLiteral("字幕：旁白：(VO) 口播: 好") << zh << QStringLiteral("口播: 好");
        // Lines are joined with a mark that suits the script: the full-width comma if either side
        // of the break is Chinese, otherwise a comma and a space. A line that already ends in
        // punctuation gets no comma, and Latin punctuation is followed by a space.
        QTest::newRow("cjk lines") << QStringLiteral("第一行\n第二行") << zh << QStringLiteral("第一行，第二行");
        QTest::newRow("latin lines") << QStringLiteral("hello\r\nworld") << zh << QStringLiteral("hello, world");
        QTest::newRow("cjk punctuation") << QStringLiteral("你好。\n世界") << zh << QStringLiteral("你好。世界");
        QTest::newRow("latin punctuation") << QStringLiteral("Hi!\nthere") << zh << QStringLiteral("Hi! there");
        QTest::newRow("next begins cjk") << QStringLiteral("Hi\n世界") << zh << QStringLiteral("Hi，世界");
        // A bilingual text holds the same words twice, one language per line, so only the first
        // line is spoken. In any other case the same text is joined, as the next row shows.
        QTest::newRow("bilingual keeps first") << QStringLiteral("你好\nHello") << QStringLiteral("bilingual") << QStringLiteral("你好");
        QTest::newRow("zh joins both") << QStringLiteral("你好\nHello") << zh << QStringLiteral("你好，Hello");
        QTest::newRow("emoji only") << QStringLiteral("😺🐾") << zh << QString();
        // Text without anything to pronounce becomes empty. Such a text has no signature and never
        // waits for a voice line.
        QTest::newRow("punctuation only") << QStringLiteral("！？…") << zh << QString();
        QTest::newRow("heart with selector") << QStringLiteral("爱你❤️") << zh << QStringLiteral("爱你");
        // The digit is followed by a variation selector and the enclosing keycap. Those two go,
        // and the digit has to stay because it is read aloud.
        QTest::newRow("keycap keeps its digit") << QStringLiteral("1️⃣号") << zh << QStringLiteral("1号");
        QTest::newRow("ideographic spaces") << QStringLiteral("\u3000a\u3000\u3000b\u3000") << zh << QStringLiteral("a b");
        QTest::newRow("blank lines dropped") << QStringLiteral("a\n\n \nb") << zh << QStringLiteral("a, b");
        // The half surrogate is built from a QChar because a string literal cannot name one. The
        // emoji after the break is removed before the lines are joined, so the comma depends on
        // the letters a and b.
        QTest::newRow("lone surrogate dropped") << QString(QChar(0xD800)) + QStringLiteral("a\n😺b") << zh << QStringLiteral("a, b");
    }
    void sayOf()
    {
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(QString, say);
        QCOMPARE(GvCompiler::sayOf(text, language), say);
    }

    void pictographsAreKnown()
    {
        // The regular-expression engine must know the emoji property (PCRE2 10.40 or later).
        const QRegularExpression picto(QStringLiteral("\\p{Extended_Pictographic}"),
                                       QRegularExpression::UseUnicodePropertiesOption);
        // An engine that does not know the property rejects the whole pattern, so this is checked
        // first with the engine's own message. Digits must not match below, or the keycap rule
        // would lose its digit.
        QVERIFY2(picto.isValid(), qPrintable(picto.errorString()));
        QVERIFY(picto.match(QStringLiteral("😺")).hasMatch());
        QVERIFY(picto.match(QStringLiteral("❤")).hasMatch());
        QVERIFY(!picto.match(QStringLiteral("a1猫")).hasMatch());
    }

    void signatures()
    {
        // Fixed digests pin the way the spoken text, voice, speed and engine are combined. A voice
        // line stores its signature, so if that recipe changes, every stored line stops matching
        // and counts as pending. The first two cases differ in speed alone.
        QCOMPARE(GvCompiler::voiceSig(QStringLiteral("你好"), QStringLiteral("101001"), 0, kEngine),
                 QStringLiteral("680d8bd223ac17361eb522262ffad060d76f8440"));
        QCOMPARE(GvCompiler::voiceSig(QStringLiteral("你好"), QStringLiteral("101001"), 1, kEngine),
                 QStringLiteral("c928231d79b3df180f6dbdc31675ce2b2c2fddae"));
        QCOMPARE(GvCompiler::voiceSig(QStringLiteral("hello, world"), QStringLiteral("v"), -2, QStringLiteral("e")),
                 QStringLiteral("63098a85d2535c6041cd4c4b2bdc44071050ffe4"));
    }

    void freshAndPending()
    {
        GvDoc d = mixedDoc();
        GvText emoji;
        emoji.id = QStringLiteral("t_e");
        emoji.clip = QStringLiteral("c_2");
        emoji.text = QStringLiteral("😺😺");
        d.texts.append(emoji);
        // The added text is only emoji, so it is not pending although it has no line: there is
        // nothing to speak.
        QVERIFY(GvCompiler::voicePending(d, kEngine).isEmpty());
        QVERIFY(!GvCompiler::voiceSigFor(d, emoji, kEngine));
        // Edits the spoken form drops keep the line fresh.
        d.textById(QStringLiteral("t_4"))->text = QStringLiteral("  长大啦🎉 ");
        QVERIFY(GvCompiler::freshLineOf(d, *d.textById(QStringLiteral("t_4")), kEngine));
        QVERIFY(!GvCompiler::freshLineOf(d, *d.textById(QStringLiteral("t_4")), QStringLiteral("other")));
        d.textById(QStringLiteral("t_4"))->speak = false;
        QVERIFY(!GvCompiler::freshLineOf(d, *d.textById(QStringLiteral("t_4")), kEngine));
        d.voice.speed = 1;
        // The speed is part of the signature, so all lines go stale at once. Three are pending
        // rather than four because t_4 was just switched off, and the emoji text still has nothing
        // to say.
        QCOMPARE(GvCompiler::voicePending(d, kEngine).size(), 3);
        d.voice.speed = 0;
        // Going back to speed 0 makes the old lines fresh again, since their signatures were never
        // touched. A line whose signature matches but whose address is empty still counts as
        // pending.
        d.voice.lines[0].url.clear();
        QCOMPARE(GvCompiler::voicePending(d, kEngine).first().id, QStringLiteral("t_1"));
    }

    void voicePlans()
    {
        const GvFacts facts = sampleFacts();
        GvDoc d = mixedDoc();
        const GvTiming t = GvCompiler::timing(d, facts);
        const QList<GvVoicePlan> plans = GvCompiler::_voicePlan(d, t, kEngine);
        QCOMPARE(plans.size(), 4);
        // The first clip's caption starts after the hook; the free text at its own time.
        QCOMPARE(plans[0].text, QStringLiteral("t_3"));
        QCOMPARE(plans[0].start, 500);
        QCOMPARE(plans[1].text, QStringLiteral("t_1"));
        QCOMPARE(plans[1].start, t.hookEnd);
        // A caption's start counts from the middle of the junction into its clip, not from the
        // clip's first frame. For c_3 that is 6167 + 300 / 2 + 100 = 6417. The halves are whole
        // numbers here: an overlap of 33 adds 16.
        QCOMPARE(plans[2].start, t.starts[2] + t.overlaps[1] / 2 + 100);
        QCOMPARE(plans[3].start, t.starts[4] + t.overlaps[3] / 2);
        // A line longer than the rest of the film ends at total.
        d.texts[0].start = 180000;
        GvText late;
        late.id = QStringLiteral("t_late");
        late.role = QStringLiteral("free");
        late.speak = true;
        late.start = t.total - 700;
        late.text = QStringLiteral("bye");
        d.texts.append(late);
        // The text has to be in the document before its line is made, since the helper looks it up
        // by id.
        voiceLines(d, {QStringLiteral("t_late")}, 1800);
        const QList<GvVoicePlan> cut = GvCompiler::_voicePlan(d, t, kEngine);
        QCOMPARE(cut.last().text, QStringLiteral("t_late"));
        // The recording lasts 1800 ms but starts 700 ms before the end, so the plan keeps 700.
        QCOMPARE(cut.last().dur, 700);
        QCOMPARE(cut.size(), 4); // t_1 now starts after the film
        // Ducking only with voice.
        d.voice.on = false;
        const GvTimeline quiet = GvCompiler::compile(d, facts, kEngine);
        QVERIFY(quiet.audio.voice.isEmpty());
        QVERIFY(!quiet.audio.duck);
        QVERIFY(quiet.audio.bgm);
        d.voice.on = true;
        const GvTimeline voiced = GvCompiler::compile(d, facts, kEngine);
        QCOMPARE(voiced.audio.duck->db, -10.0);
        QCOMPARE(voiced.audio.duck->attack, 120);
        QCOMPARE(voiced.audio.duck->release, 300);
    }

    void musicPlans()
    {
        const GvFacts facts = sampleFacts();
        GvDoc d = clipsOf({3000, 3000});
        GvMusic m;
        m.id = 11;
        m.start = 2000;
        m.end = 1000;
        d.music = m;
        // An end that lies before the start leaves nothing to play, so there is no plan at all
        // rather than one of negative length.
        QVERIFY(!GvCompiler::_bgmPlan(d, facts, 6000));
        d.music->end.reset();
        const std::optional<GvBgmPlan> p = GvCompiler::_bgmPlan(d, facts, 6000);
        QCOMPARE(p->end, 6000);
        QCOMPARE(p->url, QStringLiteral("https://cdn.test/m11.mp3"));
        d.music->id = 12;
        // Music that the facts do not know still gets a plan, with an empty address. Callers
        // therefore cannot take a plan as proof that there is a file to play.
        QCOMPARE(GvCompiler::_bgmPlan(d, facts, 6000)->url, QString());
        // A start at 9000 lies beyond the film's 6000 ms, which also gives no plan.
        d.music->start = 9000;
        QVERIFY(!GvCompiler::_bgmPlan(d, facts, 6000));
    }
};

MEWSTEAD_TEST(TestGvCompile)
#include "test_gv_compile.moc"
