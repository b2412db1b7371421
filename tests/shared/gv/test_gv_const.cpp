// Constants, document defaults, facts and the compiled records' queries.

#include "shared/core/gv4/edit/gv_defaults.h"
#include "shared/core/gv4/model/gv_const.h"
#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/gv4/model/gv_layer.h"
#include "shared/core/gv4/model/gv_timeline.h"
#include "tests/shared/gv/gv_fixtures.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <cmath>

using gvtest::Material;

// Checks the tables, the defaults for new clips and texts, the merging of facts, and the small
// queries on compiled records. No document is compiled here; each slot builds the records it needs
// by hand, so a failure points at the model and not at the compiler.
class TestGvConst : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void safeAreas_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("bottom");
        // The three heights are in the same order as the three inner rows of the table below, and
        // each inner row holds top, right and bottom. Reordering one without the other would mix
        // up the expected values.
        const int heights[] = {1920, 1440, 1080};
        const struct {
            const char *platform;
            int v[3][3];
        } rows[] = {{"xhs", {{40, 140, 300}, {30, 112, 240}, {20, 84, 120}}},
                    {"channels", {{40, 140, 360}, {30, 112, 240}, {20, 84, 120}}},
                    {"none", {{80, 0, 80}, {60, 0, 64}, {40, 0, 48}}},
                    {"douyin", {{120, 160, 420}, {90, 128, 240}, {60, 96, 120}}},
                    {"tiktok", {{120, 160, 420}, {90, 128, 240}, {60, 96, 120}}}};
        for (const auto &r : rows) {
            for (int i = 0; i < 3; ++i)
                QTest::addRow("%s@%d", r.platform, heights[i])
                    << QString::fromLatin1(r.platform) << heights[i] << r.v[i][0] << r.v[i][1] << r.v[i][2];
        }
        // A height between two steps takes the row of the next lower step: 1919 uses the values
        // for 1440, and 1439 those for 1080. Heights above 1920 keep the values for 1920 and are
        // not scaled up.
        QTest::newRow("douyin@1919") << QStringLiteral("douyin") << 1919 << 90 << 128 << 240;
        QTest::newRow("douyin@1439") << QStringLiteral("douyin") << 1439 << 60 << 96 << 120;
        QTest::newRow("douyin@4000") << QStringLiteral("douyin") << 4000 << 120 << 160 << 420;
    }
    void safeAreas()
    {
        QFETCH(QString, platform);
        QFETCH(int, height);
        QFETCH(int, top);
        QFETCH(int, right);
        QFETCH(int, bottom);
        QCOMPARE(GvConst::safeOf(platform, height), (GvSafeArea{top, right, bottom}));
    }

    void packsAndTemplates()
    {
        QCOMPARE(GvConst::packTransition(QStringLiteral("journal")).text(), QStringLiteral("slideleft/400"));
        QCOMPARE(GvConst::packTransition(QStringLiteral("bubble")).text(), QStringLiteral("zoomin/300"));
        QCOMPARE(GvConst::packTransition(QStringLiteral("seal")).text(), QStringLiteral("fade/400"));
        // An unknown pack is no error: it gives a cut and, below, an empty list of faces.
        QCOMPARE(GvConst::packTransition(QStringLiteral("neon")).text(), QStringLiteral("cut"));
        QCOMPARE(GvConst::packTransition(QStringLiteral("hud")).dur, 0);
        QCOMPARE(GvConst::facesOfPack(QStringLiteral("editorial")).last(), QStringLiteral("Noto Serif SC@900"));
        QVERIFY(GvConst::facesOfPack(QStringLiteral("neon")).isEmpty());
        QCOMPARE(GvConst::faceKey(QStringLiteral("Noto Serif SC"), 900), QStringLiteral("Noto Serif SC@900"));
        QCOMPARE(GvConst::templateOf(QStringLiteral("sale")).photoMs, 2000);
        // An unknown template falls back to one with the hud pack and 3500 ms for a video, so
        // callers get usable lengths for any name.
        QCOMPARE(GvConst::templateOf(QStringLiteral("x")).pack, QStringLiteral("hud"));
        QCOMPARE(GvConst::templateOf(QStringLiteral("x")).videoMs, 3500);
        QCOMPARE(GvConst::faces().size(), 13);
        // Every face a pack names is in the table.
        for (const char *p : {"hud", "editorial", "journal", "film", "bubble", "seal"}) {
            for (const QString &k : GvConst::facesOfPack(QString::fromLatin1(p)))
                QVERIFY2(GvConst::faceOf(k), qPrintable(k));
        }
    }

    void defaultClips_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("dur");
        QTest::addColumn<qint64>("in");
        QTest::newRow("short video") << QStringLiteral("video") << 2.0 << qint64(2000) << qint64(0);
        // A video longer than the template's length is cut from its middle: (10000 - 3500) / 2 =
        // 3250.
        QTest::newRow("long video") << QStringLiteral("video") << 10.0 << qint64(3500) << qint64(3250);
        // A clip is at least 300 ms long, even if the material has only 200. The start then stays
        // at 0 rather than turning negative.
        QTest::newRow("tiny video") << QStringLiteral("video") << 0.2 << qint64(300) << qint64(0);
        // In this table -1 means that the length is not set. Such a video takes the template's
        // 3500 ms from its beginning, since there is no middle to work out.
        QTest::newRow("unknown length") << QStringLiteral("video") << -1.0 << qint64(3500) << qint64(0);
        QTest::newRow("photo") << QStringLiteral("photo") << -1.0 << qint64(2500) << qint64(0);
    }
    void defaultClips()
    {
        QFETCH(QString, kind);
        QFETCH(double, seconds);
        QFETCH(qint64, dur);
        QFETCH(qint64, in);
        Material m{QStringLiteral("a"), kind};
        if (seconds >= 0)
            m.seconds = seconds;
        const GvFacts facts = gvtest::factsOf({m});
        const std::optional<GvClip> c = GvDefaults::clip(QStringLiteral("a"), facts, QStringLiteral("c_x"), QStringLiteral("diary"));
        QVERIFY(c);
        QCOMPARE(c->dur, dur);
        QCOMPARE(c->inMs, in);
        QCOMPARE(c->kind, kind);
        QCOMPARE(c->id, QStringLiteral("c_x"));
        // A material that the facts do not hold gives no clip, so the caller has to check the
        // result.
        QVERIFY(!GvDefaults::clip(QStringLiteral("b"), facts, QStringLiteral("c_y"), QStringLiteral("diary")));
    }

    void frames()
    {
        Material v{QStringLiteral("v"), QStringLiteral("video")};
        v.width = 1920;
        v.height = 1080;
        // A focal value that is no number becomes the centre, 0.5, while one that is merely too
        // large is limited to the range: 1.7 becomes 1.0.
        const GvFrame landscape = GvDefaults::frameOf(gvtest::infoOf(v), std::nan(""), 1.7);
        QCOMPARE(landscape.fit, QStringLiteral("contain"));
        QCOMPARE(landscape.x, 0.5);
        QCOMPARE(landscape.y, 1.0);
        v.width = 1080;
        v.height = 1920;
        QCOMPARE(GvDefaults::frameOf(gvtest::infoOf(v), 0.5, 0.5).fit, QStringLiteral("cover"));
        // Without a width the shape cannot be told, and the video is treated like a portrait one
        // and fills the frame.
        v.width.reset();
        QCOMPARE(GvDefaults::frameOf(gvtest::infoOf(v), 0.5, 0.5).fit, QStringLiteral("cover"));
        const GvFrame photo = GvDefaults::frameOf(gvtest::infoOf({QStringLiteral("p")}), 0.2, 0.3);
        QCOMPARE(photo.motion, QStringLiteral("pan"));
        QCOMPARE(photo.fit, QStringLiteral("cover"));
        // Infinity is handled like a missing number and goes to the centre. It is not limited to
        // 0, as a finite value below the range would be.
        QCOMPARE(GvDefaults::frameOf(gvtest::infoOf({QStringLiteral("p")}), -INFINITY, -2).x, 0.5);
    }

    void cleaners()
    {
        // Both a carriage return with line feed and a lone carriage return become one line feed.
        QCOMPARE(GvDefaults::textOf(QStringLiteral("a\r\nb\rc")), QStringLiteral("a\nb"));
        QCOMPARE(GvDefaults::textOf(QString()), QString());
        QCOMPARE(GvDefaults::cleanTextOf(QStringLiteral("\n  hello  \n\nworld")), QStringLiteral("hello\nworld"));
        QCOMPARE(GvDefaults::cleanTextOf(QStringLiteral(" \n\u3000\n")), QString());
        QCOMPARE(GvDefaults::lineOf(QStringLiteral(" two\r\n\r\nlines ")), QStringLiteral("two lines"));
        // Half a surrogate pair is kept here, unlike in the spoken form of a text, and it must not
        // stop the line break from being replaced. The next check asks the same of the search for
        // numbers.
        QCOMPARE(GvDefaults::lineOf(QChar(0xDC00) + QStringLiteral("a\nb")), QChar(0xDC00) + QStringLiteral("a b"));
        QCOMPARE(GvDefaults::defaultEmphasis(QChar(0xDC00) + QStringLiteral("3kg")), QStringList{QStringLiteral("3kg")});
        QString emoji;
        for (int i = 0; i < 45; ++i)
            emoji += QStringLiteral("😺");
        // The limit of 80 counts UTF-16 units. Each of these emoji takes two, so 45 of them make
        // 90 units and 40 remain.
        QCOMPARE(GvDefaults::lineOf(emoji), emoji.left(80));
        // In text of several lines the limit applies to each line by itself, so the short second
        // line survives whole.
        QCOMPARE(GvDefaults::textOf(emoji + QStringLiteral("\nx")), emoji.left(80) + QStringLiteral("\nx"));
        // Blank entries are dropped before the lines are counted, so they do not use up one of the
        // two places. A break inside an entry becomes a space, and d is one line too many.
        QCOMPARE(GvDefaults::hookLinesOf({QStringLiteral(" "), QStringLiteral("a\nb"), QStringLiteral("c"), QStringLiteral("d")}),
                 (QStringList{QStringLiteral("a b"), QStringLiteral("c")}));
        QCOMPARE(GvDefaults::coverLinesOf({QStringLiteral("1"), QStringLiteral(""), QStringLiteral("2"), QStringLiteral("3"),
                                           QStringLiteral("4")}),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        // Words are trimmed, repeats are removed, and a word that does not occur in the text is
        // left out.
        QCOMPARE(GvDefaults::emphasisOf({QStringLiteral("  胖  "), QStringLiteral("胖"), QStringLiteral("瘦")}, QStringLiteral("长胖了")),
                 QStringList{QStringLiteral("胖")});
    }

    void emphasis_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("numbers with units")
            << QStringLiteral("体重 1.2kg，打了第2针，满 30 天") << QString() << QStringList{QStringLiteral("1.2kg"), QStringLiteral("2针")};
        // Two words are the limit and numbers come first, so the extra word gets no place although
        // the text contains it. The third number, 30 天, is dropped for the same reason.
        QTest::newRow("extra after two numbers")
            << QStringLiteral("体重 1.2kg，打了第2针，满 30 天") << QStringLiteral("体重")
            << QStringList{QStringLiteral("1.2kg"), QStringLiteral("2针")};
        // With only one number in the text there is room for the extra word, which follows the
        // number even though it stands earlier in the sentence.
        QTest::newRow("extra word") << QStringLiteral("第一次洗澡 3 个月") << QStringLiteral("洗澡")
                                    << QStringList{QStringLiteral("3 个月"), QStringLiteral("洗澡")};
        QTest::newRow("repeat once") << QStringLiteral("3 天 3 天") << QString() << QStringList{QStringLiteral("3 天")};
        QTest::newRow("no digits") << QStringLiteral("你好") << QString() << QStringList();
        QTest::newRow("full-width digit is no number") << QStringLiteral("第３针") << QString() << QStringList();
        QTest::newRow("absent extra") << QStringLiteral("hello") << QStringLiteral("bye") << QStringList();
    }
    void emphasis()
    {
        QFETCH(QString, text);
        QFETCH(QString, extra);
        QFETCH(QStringList, words);
        // An empty column stands for no extra word, so it is passed as an absent value rather than
        // as an empty string.
        QCOMPARE(GvDefaults::defaultEmphasis(text, extra.isEmpty() ? std::nullopt : std::optional<QString>(extra)), words);
    }

    void facts()
    {
        GvFacts f = gvtest::factsOf({{QStringLiteral("a")}, {QStringLiteral("b"), QStringLiteral("video"), 2.0004}},
                                    {gvtest::musicOf(1, QStringLiteral("draft.mp3"), 30, {0.5, 1.0006})});
        GrowthDraft newer;
        GrowthSegInfo b2 = gvtest::infoOf({QStringLiteral("b"), QStringLiteral("video"), 9.0});
        newer.segments = {b2};
        // Merging replaces a material of the same key and keeps the others: b goes from 2.0004 to
        // 9 seconds, while a stays and the key order does not change.
        f.merge(newer);
        QVERIFY(f.hasAsset(QStringLiteral("a")));
        QCOMPARE(f.assetKeys(), (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(f.durationMsOf(QStringLiteral("b")), 9000);
        QCOMPARE(f.durationMsOf(QStringLiteral("a")), std::nullopt);
        // Without a stored focal point the default lies slightly above the middle, at 0.45. A
        // stored one, below, replaces it.
        QCOMPARE(f.focalOf(QStringLiteral("a")).y, 0.45);
        f.focal.put(QStringLiteral("a"), GvFocal{0.25, 0.75});
        QCOMPARE(gvtest::bytes(f.focalOf(QStringLiteral("a")).toJson()), QByteArray(R"({"x":0.25,"y":0.75})"));
        f.putMusic(gvtest::musicOf(1, QStringLiteral("added.mp3")));
        f.putMusic(gvtest::musicOf(2, QStringLiteral("two.mp3")));
        QCOMPARE(f.music().size(), 2); // the newer draft has no music: both added entries
        QCOMPARE(f.musicById(1)->url, QStringLiteral("added.mp3"));
        GrowthDraft withMusic = newer;
        withMusic.music = {gvtest::musicOf(1, QStringLiteral("draft.mp3"), 30, {0.5, 1.0006})};
        f.merge(withMusic);
        // The draft's entry for music 1 takes the place of the added one, and the added music 2
        // stays, so there are still two. An entry added by hand gives way as soon as a draft
        // brings the same id.
        QCOMPARE(f.music().size(), 2);
        QCOMPARE(f.musicById(1)->url, QStringLiteral("draft.mp3"));
        // Beats come in seconds and are rounded, not cut off: 1.0006 s is 1000.6 ms and becomes
        // 1001.
        QCOMPARE(f.beatsOf(1), (QList<qint64>{500, 1001}));
        QVERIFY(f.beatsOf(9).isEmpty());
        GrowthSegInfo preview = gvtest::infoOf({QStringLiteral("p")});
        preview.previewUrl.clear();
        GrowthDraft d3;
        d3.segments = {preview};
        f.merge(d3);
        // An empty preview address falls back to the material's own address; an unknown material
        // gives an empty string.
        QCOMPARE(f.previewUrlOf(QStringLiteral("p")), preview.url);
        QCOMPARE(f.previewUrlOf(QStringLiteral("zz")), QString());
    }

    // A material's length as the service may send it, however far out of reach,
    // gives a length in ms and a new clip that a document holds as it is.
    void durationsOutOfReach_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("ordinary") << 9.0 << qint64(9000);
        // The length in ms is limited to 2^31 in both directions, so the result can be represented
        // whatever number comes in.
        QTest::newRow("1e300 s") << 1e300 << qint64(2147483648LL);
        QTest::newRow("-1e300 s") << -1e300 << qint64(-2147483648LL);
        // This value is still a finite double in seconds and becomes infinite only when multiplied
        // by 1000, so a check of the seconds alone would miss it.
        QTest::newRow("1.7e308 s, infinite in ms") << 1.7e308 << qint64(2147483648LL);
    }
    void durationsOutOfReach()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, ms);
        const GvFacts facts = gvtest::factsOf({{QStringLiteral("v"), QStringLiteral("video"), seconds}});
        QCOMPARE(facts.durationMsOf(QStringLiteral("v")), ms);
        const std::optional<GvClip> c = GvDefaults::clip(QStringLiteral("v"), facts, QStringLiteral("c_v"), QStringLiteral("diary"));
        QVERIFY(c);
        // The start lies within the material. With the negative length the upper bound is 0, so
        // the clip has to begin at 0.
        QVERIFY2(c->inMs >= 0 && c->inMs <= std::max<qint64>(ms, 0), qPrintable(QString::number(c->inMs)));
        // A copy must not shift the start, which would happen if the default went beyond what a
        // document accepts.
        QCOMPARE(c->copy().inMs, c->inMs);
    }

    void timelineQueries()
    {
        GvTimeline t;
        t.transitions = {{QStringLiteral("cut"), 0}, {QStringLiteral("cut"), 0}};
        // With nothing but cuts there is no overlap. Adding one fade below gives the two existing
        // cuts 33 ms each, so a junction's overlap depends on the whole list and not just on its
        // own entry.
        QCOMPARE(t.overlapAt(0), 0);
        t.transitions.append({QStringLiteral("fade"), 300});
        QCOMPARE(t.overlapAt(0), 33);
        QCOMPARE(t.overlapAt(2), 300);
        // An index outside the list, on either side, gives 0, so callers can ask about the
        // junction after the last segment.
        QCOMPARE(t.overlapAt(3), 0);
        QCOMPARE(t.overlapAt(-1), 0);
        GvSegment frozen;
        frozen.kind = QStringLiteral("video");
        frozen.inMs = 1000;
        frozen.speed = 1.5;
        QCOMPARE(frozen.sourceAt(101), 1152); // 151.5 rounds away from zero
        frozen.freeze = true;
        // A frozen clip shows its in point at every moment, whatever its speed.
        QCOMPARE(frozen.sourceAt(5000), 1000);
        QCOMPARE(gvtest::bytes(GvTimeline().toJson()),
                 QByteArray(R"({"canvas":{"w":1080,"h":1920},"fps":30,"total":0,"segments":[],"transitions":[],)"
                            R"("audio":{"keepOriginal":true,"bgm":null,"voice":[],"duck":null},"globalTexts":[]})"));
    }

    void layers()
    {
        GvLayer l;
        l.id = QStringLiteral("c_1/cap");
        l.element = {QStringLiteral("caption"), std::nullopt, gvtest::parseMap(R"({"text":"hi","size":1.0})")};
        l.rect = {40.5, 119.5, 999.6, 180.4};
        l.start = 1000;
        l.end = 2000;
        // Positions are rounded to whole pixels only on output, with halves going up: 40.5 becomes
        // 41 and 119.5 becomes 120. The size 1.0 has to keep its decimal, and fields without a
        // value are written as null.
        QCOMPARE(gvtest::bytes(l.toJson()),
                 QByteArray(R"({"id":"c_1/cap","seg":null,"element":{"kind":"caption","pack":null,"params":{"text":"hi","size":1.0}},)"
                            R"("rect":{"x":41,"y":120,"w":1000,"h":180},"start":1000,"end":2000,"fadeIn":0,"fadeOut":0,)"
                            R"("enter":null,"move":null,"z":0})"));
        QCOMPARE(l.rect.text(), QStringLiteral("GvRect(41,120 1000×180)"));
        QCOMPARE(l.alphaAt(1000), 1.0);
        l.fadeIn = 250;
        l.fadeOut = 100;
        QCOMPARE(l.alphaAt(1000), 0.0);
        // Halfway through the 250 ms fade, 125 ms after the start, the layer is half visible. At
        // its end time it is fully faded out and it stays so afterwards.
        QCOMPARE(l.alphaAt(1125), 0.5);
        QCOMPARE(l.alphaAt(2000), 0.0);
        QCOMPARE(l.alphaAt(2001), 0.0);
        l.enter = GvEnter{0, 24, 350};
        // The layer enters from 24 pixels below its place, 119.5 + 24 = 143.5, and rests there
        // after 350 ms. Offsets keep the fractions that the JSON rounds away.
        QCOMPARE(l.offsetAt(1000), QPointF(40.5, 143.5));
        QCOMPARE(l.offsetAt(1350), QPointF(40.5, 119.5));
        // Before the layer's start the offset is not held at its first value but runs on further
        // out.
        QVERIFY(l.offsetAt(650).y() > 143.5);
        l.enter.reset();
        l.move = GvMove{140.5, 19.5, 1500, 600};
        QCOMPARE(l.offsetAt(1500), QPointF(40.5, 119.5));
        // At 1800 half of the 600 ms move has passed, so the layer is midway between 40.5 and
        // 140.5 and between 119.5 and 19.5. After the move it stays at the target.
        QCOMPARE(l.offsetAt(1800), QPointF(90.5, 69.5));
        QCOMPARE(l.offsetAt(2500), QPointF(140.5, 19.5));
        l.previewOnly = true;
        l.target = QStringLiteral("t_1");
        l.seg = QStringLiteral("c_1");
        // These two keys appear only when they are set; the first JSON above ends with the z
        // value.
        QVERIFY(gvtest::bytes(l.toJson()).endsWith(R"("z":0,"previewOnly":true,"target":"t_1"})"));
        GvLayerPlan plan;
        plan.layers = {l, GvLayer{}, l};
        // The layer in the middle has no segment and is not matched, yet it is still written to
        // the plan's JSON.
        QCOMPARE(plan.ofSegment(QStringLiteral("c_1")).size(), 2);
        QCOMPARE(plan.toJson().size(), 3);
    }
};

MEWSTEAD_TEST(TestGvConst)
#include "test_gv_const.moc"
