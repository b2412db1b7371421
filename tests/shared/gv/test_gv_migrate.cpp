// Migration of the older server settings into a document, with a seeded id source.

#include "shared/core/gv4/gv_migrate.h"
#include "shared/core/gv4/model/gv_id.h"
#include "shared/domain/growth/growth_config.h"
#include "tests/shared/gv/gv_fixtures.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using gvtest::Material;

namespace {

// Feeds older server settings, written as JSON, to GvMigrate and checks the document that comes
// out: clips and their timing, captions, film-wide settings and the cover. configOf parses the
// settings, facts supplies the materials, music and draft they are resolved against, and
// fromConfig joins the two. init puts a seeded id source in place before a test or data row and
// cleanup takes it away. The generator is not seeded again in between, so drawn ids depend on what
// ran before; the tests check their form and uniqueness, not their values.
GrowthConfig configOf(const char *json)
{
    return GrowthConfig::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

// Seventy photos are more than the 60 clips a film keeps, so the cap can be reached with known
// assets. v5 has a picture size and v9 has none, m1 carries a milestone label, and the track lasts
// a fraction of a millisecond. The end card title has a line break and outer blanks, and the
// subtitle is blank, to show how the draft's text is tidied.
GvFacts facts()
{
    QList<Material> ms;
    for (int i = 0; i < 70; ++i)
        ms.append({QStringLiteral("p%1").arg(i)});
    ms.append({QStringLiteral("v5"), QStringLiteral("video"), 5.0, 1920, 1080});
    ms.append({QStringLiteral("v9"), QStringLiteral("video"), 9.0});
    Material milestone{QStringLiteral("m1")};
    milestone.milestoneLabel = QStringLiteral("绝育");
    ms.append(milestone);
    GvFacts f = gvtest::factsOf(ms, {gvtest::musicOf(3, QStringLiteral("m3.mp3"), 61.2345)});
    f.draft.endCardTitle = QStringLiteral(" 咪咪\n长大了 ");
    f.draft.endCardSub = QStringLiteral("  ");
    return f;
}

} // namespace

class TestGvMigrate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_ids = std::make_unique<GvIdSourceScope>([this](quint32 b) { return m_rng.bounded(b); }); }
    void cleanup() { m_ids.reset(); }

    void clipCapAndIds()
    {
        QJsonArray segs;
        // The unknown key comes first to show that a skipped segment takes no place: the 60 clips
        // are p0 to p59. Had it counted, the last one would be p58.
        segs.append(QJsonObject{{QStringLiteral("key"), QStringLiteral("unknown")}});
        for (int i = 0; i < 61; ++i)
            segs.append(QJsonObject{{QStringLiteral("key"), QStringLiteral("p%1").arg(i)},
                                    {QStringLiteral("caption"), QJsonObject{{QStringLiteral("text"), QStringLiteral("第%1张").arg(i)}}}});
        const GrowthConfig c = GrowthConfig::fromJson(QJsonObject{{QStringLiteral("segments"), segs}});
        const GvDoc d = GvMigrate::fromConfig(c, facts());
        QCOMPARE(d.clips.size(), 60);
        QCOMPARE(d.clips.last().asset, QStringLiteral("p59"));
        QCOMPARE(d.texts.size(), 60);
        QCOMPARE(d.texts.last().clip, d.clips.last().id);
        static const QRegularExpression clipId(QStringLiteral("^c_[0-9a-z]{5}$")), textId(QStringLiteral("^t_[0-9a-z]{5}$"));
        QSet<QString> ids;
        for (const GvClip &cl : d.clips) {
            QVERIFY(clipId.match(cl.id).hasMatch());
            ids.insert(cl.id);
        }
        for (const GvText &t : d.texts) {
            QVERIFY(textId.match(t.id).hasMatch());
            ids.insert(t.id);
        }
        // One set holds both kinds of id, 60 clips and 60 captions, so a total of 120 means that
        // no id was drawn twice.
        QCOMPARE(ids.size(), 120);
    }

    void idsAvoidEachOther()
    {
        // A source that gives the same five characters over and over: the second id must differ.
        int n = 0;
        // Ten draws in a row give 0, the next ten give 1. With five draws to an id, the first two
        // come out alike and the third differs, so drawing again after a clash comes to an end.
        GvIdSourceScope repeat([&n](quint32) { return quint32((n++ / 10) % 36); });
        const GvDoc d = GvMigrate::fromConfig(configOf(R"({"segments":[{"key":"p1"},{"key":"p2"}]})"), facts());
        QCOMPARE(d.clips.size(), 2);
        QVERIFY(d.clips[0].id != d.clips[1].id);
    }

    void timing_data()
    {
        QTest::addColumn<QByteArray>("segment");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("dur");
        QTest::addColumn<qint64>("in");
        QTest::addColumn<double>("speed");
        // The cap is the source length over the speed, 5000 / 2 = 2500. The in-point of 700 does
        // not lower it.
        QTest::newRow("template duration capped by source / speed")
            << QByteArray(R"({"key":"v5","dur":0,"speed":2,"trim_start":0.7})") << QStringLiteral("video") << qint64(2500)
            << qint64(700) << 2.0;
        // A duration the settings name is not capped: 4200 stays although 5000 / 2 would allow
        // 2500.
        QTest::newRow("given duration kept") << QByteArray(R"({"key":"v5","dur":4.2,"speed":2,"trim_start":1.5})")
                                             << QStringLiteral("video") << qint64(4200) << qint64(1500) << 2.0;
        // Centred in the source: (9000 - 2000) / 2 = 3500.
        QTest::newRow("negative trim centres") << QByteArray(R"({"key":"v9","dur":2,"trim_start":-1})")
                                               << QStringLiteral("video") << qint64(2000) << qint64(3500) << 1.0;
        // The speed is clamped before centring. At 4 the clip uses 4000 ms of source, so it starts
        // at (9000 - 4000) / 2 = 2500; at 10 it would need more than the 9000 there are.
        QTest::newRow("speed clamped") << QByteArray(R"({"key":"v9","dur":1,"speed":10,"trim_start":-1})")
                                       << QStringLiteral("video") << qint64(1000) << qint64(2500) << 4.0;
        QTest::newRow("short video raised") << QByteArray(R"({"key":"v9","dur":0.1,"trim_start":0})")
                                            << QStringLiteral("video") << qint64(300) << qint64(0) << 1.0;
        // 60 s is cut to the 30 s a photo may last, and the speed of 3 is dropped because a photo
        // plays at 1.
        QTest::newRow("long photo") << QByteArray(R"({"key":"p1","dur":60,"speed":3})") << QStringLiteral("photo")
                                    << qint64(30000) << qint64(0) << 1.0;
        QTest::newRow("short photo") << QByteArray(R"({"key":"p1","dur":0.1})") << QStringLiteral("photo") << qint64(300)
                                     << qint64(0) << 1.0;
        QTest::newRow("photo default") << QByteArray(R"({"key":"p1","dur":null})") << QStringLiteral("photo")
                                       << qint64(3000) << qint64(0) << 1.0;
    }
    void timing()
    {
        QFETCH(QByteArray, segment);
        QFETCH(QString, kind);
        QFETCH(qint64, dur);
        QFETCH(qint64, in);
        QFETCH(double, speed);
        // "dur": null reads as the settings' own default of 3 s.
        const QByteArray json = QByteArray(R"({"template":"diary","segments":[)") + segment + "]}";
        const GvDoc d = GvMigrate::fromConfig(configOf(json.constData()), facts());
        QCOMPARE(d.clips.size(), 1);
        const GvClip &c = d.clips.first();
        QCOMPARE(c.kind, kind);
        QCOMPARE(c.dur, dur);
        QCOMPARE(c.inMs, in);
        QCOMPARE(c.speed, speed);
    }

    void clipDetails()
    {
        // The first segment gives its focus x as a string, which is read like a number. Three of
        // the four segments have captions, so texts[0] belongs to clips[1].
        const GvDoc d = GvMigrate::fromConfig(
            configOf(R"({"transition":"cut","segments":[{"key":"v5","mute":true,"focus":{"x":"0.2","y":0.9}},)"
                     R"({"key":"p1","focus":{"x":2,"y":0.5},"caption":{"text":"  \n体重 1.5kg 啦\n\n第二行\n第三行","ai":true,)"
                     R"("edited":true}},{"key":"m1","caption":{"text":"今天绝育","emphasis":[" 今天 ","不在"]}},)"
                     R"({"key":"m1","caption":{"text":"今天绝育 2 天"}}]})"),
            facts());
        QCOMPARE(d.clips[0].volume, 0.0);
        QCOMPARE(d.clips[0].frame.fit, QStringLiteral("contain"));
        QCOMPARE(d.clips[0].frame.x, 0.2);
        QCOMPARE(d.clips[0].frame.y, 0.9);
        QVERIFY(d.clips[0].transition && d.clips[0].transition->isCut());
        QCOMPARE(d.clips[1].volume, 1.0);
        QCOMPARE(d.clips[1].frame.x, 0.5); // focus outside 0..1 is ignored
        QCOMPARE(d.clips[1].frame.motion, QStringLiteral("pan"));
        QCOMPARE(d.texts.size(), 3);
        // Blank lines are dropped before the two-line cut; otherwise the empty first line would
        // take a place and the second line of words would be lost.
        QCOMPARE(d.texts[0].text, QStringLiteral("体重 1.5kg 啦\n第二行"));
        QCOMPARE(d.texts[0].emphasis, QStringList{QStringLiteral("1.5kg")});
        QVERIFY(d.texts[0].ai && d.texts[0].edited && d.texts[0].speak);
        // Given words are trimmed and kept if the caption contains them. A given list also
        // replaces the automatic choice, which the next caption shows.
        QCOMPARE(d.texts[1].emphasis, QStringList{QStringLiteral("今天")});
        // With no list given, the number with its unit comes first and the milestone label from
        // the facts second, although the label stands earlier in the sentence.
        QCOMPARE(d.texts[2].emphasis, (QStringList{QStringLiteral("2 天"), QStringLiteral("绝育")}));
    }

    void wholeDocument()
    {
        const GvDoc d = GvMigrate::fromConfig(
            configOf(R"({"template":"home","pack":"neon","accent":"pink","language":"en","platform":"xhs","ratio":"4:5",)"
                     R"("caption_source":"cat_pov","layers":{"weight":false},"hook":{"type":"clickbait","lines":[" a ","","b","c"]},)"
                     R"("audio":{"mode":"music","music_id":3},"voice":{"mode":"tts","voice":"101004","speed":5},"end_card":false,)"
                     R"("segments":[{"key":"p1"}]})"),
            facts());
        QCOMPARE(d.style.templateName, QStringLiteral("home"));
        // The unknown pack "neon" is replaced, while the known accent beside it is kept. The ratio
        // 4:5 likewise becomes 9:16.
        QCOMPARE(d.style.pack, QStringLiteral("hud"));
        QCOMPARE(d.style.accent, QStringLiteral("pink"));
        QCOMPARE(d.ratio, QStringLiteral("9:16"));
        QCOMPARE(d.captionSource, QStringLiteral("cat_pov"));
        QCOMPARE(d.hook->type, QStringLiteral("custom"));
        // Trimming and dropping blanks come before the cut to two lines, so "b" moves up and "c"
        // is what falls away.
        QCOMPARE(d.hook->lines, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(d.stickers.size(), 5);
        // The settings name the weight layer alone; the stickers they leave out are on.
        for (const GvSticker &s : d.stickers)
            QCOMPARE(s.on, s.kind != u"weight");
        QCOMPARE(d.music->id, 3);
        // 61.2345 s is 61234.5 ms, rounded up to a whole millisecond.
        QCOMPARE(d.music->duration, 61235);
        QCOMPARE(d.music->volume, 0.5);
        QVERIFY(!d.keepOriginal);
        QVERIFY(d.voice.on);
        QCOMPARE(d.voice.voice, QStringLiteral("101004"));
        QCOMPARE(d.voice.speed, 2);
        QVERIFY(!d.endCard.on);
        // The card is off but still filled from the draft, so switching it on later has a title to
        // show. The line break becomes a space, and a blank subtitle becomes no subtitle.
        QCOMPARE(d.endCard.title, QStringLiteral("咪咪 长大了"));
        QCOMPARE(d.endCard.sub, std::nullopt);
        QCOMPARE(d.endCard.dur, 3000);
        QCOMPARE(d.clips[0].dur, 3000); // the home template's photo duration
        QVERIFY(!d.cover);

        // Music the facts do not know: none, and the original sound stays.
        const GvDoc quiet = GvMigrate::fromConfig(configOf(R"({"audio":{"mode":"music","music_id":4}})"), facts());
        QVERIFY(!quiet.music && quiet.keepOriginal);
        QVERIFY(!GvMigrate::fromConfig(configOf(R"({"hook":{"type":"data","lines":[" ","\n"]}})"), facts()).hook);
        // The written document reads back to the same bytes.
        const QByteArray once = gvtest::bytes(d.toJson());
        // Comparing bytes also covers key order and number form, so a field that reading drops or
        // alters shows up here.
        QCOMPARE(gvtest::bytes(GvDoc::fromJson(ojson::read(once)->toMap()).toJson()), once);
    }

    void covers()
    {
        const GvDoc titled = GvMigrate::fromConfig(configOf(R"({"cover":{"lines":["A","B"]},"segments":[{"key":"p1"}]})"), facts());
        QVERIFY(titled.cover);
        // A cover with lines but no key names no asset and starts at 0 with the default framing.
        // Its own lines stop it from following the hook.
        QCOMPARE(titled.cover->asset, std::nullopt);
        QCOMPARE(titled.cover->at, 0);
        QCOMPARE(titled.cover->frame.x, 0.5);
        QCOMPARE(titled.cover->frame.y, 0.45);
        QVERIFY(!titled.cover->title.followHook);
        QCOMPARE(titled.cover->title.lines, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

        const GvDoc keyed = GvMigrate::fromConfig(
            configOf(R"({"cover":{"key":"v9"},"segments":[{"key":"v9","dur":4,"trim_start":1,"focus":{"x":0.3,"y":0.6}}]})"),
            facts());
        QCOMPARE(keyed.cover->asset, QStringLiteral("v9"));
        // The cover moment is counted in the source: 1600 ms past the in-point of 1000, which is
        // 0.4 of the clip's 4000 ms. The focus comes from the segment with the same key.
        QCOMPARE(keyed.cover->at, 2600);
        QCOMPARE(keyed.cover->frame.x, 0.3);
        QCOMPARE(keyed.cover->frame.motion, QStringLiteral("none"));
        QVERIFY(keyed.cover->title.followHook);
        QVERIFY(!GvMigrate::fromConfig(configOf(R"({"segments":[{"key":"p1"}]})"), facts()).cover);
        // A focus needs both coordinates, so x alone gives none. Below, the string "1" and the
        // number 0 show that both ends of the range are allowed.
        QVERIFY(!GvMigrate::_focusOf(QJsonObject{{QStringLiteral("x"), 0.5}}));
        QCOMPARE(GvMigrate::_focusOf(QJsonObject{{QStringLiteral("x"), QStringLiteral("1")}, {QStringLiteral("y"), 0}})->x, 1.0);
    }

    void fromDraft()
    {
        // The settings are placed in the draft itself, since fromDraft gets no separate config.
        GvFacts f = facts();
        f.draft.config = configOf(R"({"segments":[{"key":"p2"},{"key":"p3"}]})");
        const GvDoc d = GvMigrate::fromDraft(f.draft, f);
        QCOMPARE(d.clips.size(), 2);
        QCOMPARE(d.clips[1].asset, QStringLiteral("p3"));
    }

private:
    // Declared before m_ids, so it is destroyed after it: the id source draws from this generator
    // through the captured this.
    QRandomGenerator m_rng{99};
    std::unique_ptr<GvIdSourceScope> m_ids;
};

MEWSTEAD_TEST(TestGvMigrate)
#include "test_gv_migrate.moc"
