// The edit list read from and written back to the stored script and compose
// config (bytes compared), its duration texts, and every edit on it.
#include "shared/core/json/ordered_json.h"
#include "shared/domain/content/editing/edit_ops.h"
#include "tests/support/test_registry.h"

#include <QTest>

namespace {

// Aborts the whole run through qFatal when a fixture is not a JSON map, so a typing mistake in a
// literal can't pass for a failed comparison.
ojson::Map parse(const QByteArray &json)
{
    const std::optional<ojson::Value> v = ojson::read(json);
    if (!v || !v->isMap())
        qFatal("bad fixture %s", json.constData());
    return v->toMap();
}

// Comparing written bytes, not parsed values, makes key order and number kind (2 against 2.0) part
// of what a test checks.
QByteArray text(const ojson::Map &m)
{
    return ojson::write(m);
}

// An error thrown by fromV0 passes straight through, which unreadableConfigFails relies on.
EdlDoc doc(const QByteArray &script, const QByteArray &config = "{}")
{
    return EdlDoc::fromV0(parse(script), parse(config));
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for its
// namesake, which then runs once per row; the names in QFETCH must match the column names.
class TestEdlDoc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 3000 ms is both three seconds and the answer for a value that can't be used, so the rows
    // expecting another number are the ones that tell reading from falling back.
    void parseDurMs_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("3s") << QByteArray("\"3s\"") << qint64(3000);
        QTest::newRow("2.5") << QByteArray("\"2.5\"") << qint64(2500);
        QTest::newRow("range 0-3s") << QByteArray("\"0-3s\"") << qint64(3000);
        // A range stands for its length, not its end: 5 - 3 = 2 s.
        QTest::newRow("range 3~5") << QByteArray("\"3~5\"") << qint64(2000);
        // The ends are not swapped: 5-3 gives the fallback of 3000, not 2000.
        QTest::newRow("backwards 5-3") << QByteArray("\"5-3\"") << qint64(3000);
        QTest::newRow("spaced range") << QByteArray("\" 1 - 2.5s \"") << qint64(1500);
        QTest::newRow("blank before s") << QByteArray("\"3 s\"") << qint64(3000);
        QTest::newRow("upper S") << QByteArray("\"3S\"") << qint64(3000);
        QTest::newRow("negative") << QByteArray("\"-2\"") << qint64(3000);
        QTest::newRow("chinese") << QByteArray("\"两秒左右\"") << qint64(3000);
        QTest::newRow("json int") << QByteArray("4") << qint64(4000);
        QTest::newRow("json real") << QByteArray("1.25") << qint64(1250);
        QTest::newRow("null") << QByteArray("null") << qint64(3000);
        QTest::newRow("empty") << QByteArray("\"\"") << qint64(3000);
        // 0.0005 s is 0.5 ms, which rounds away from zero to 1.
        QTest::newRow("half away from zero") << QByteArray("\"0.0005\"") << qint64(1);
        // The digits are a readable number, but about 1e23 ms is far beyond qint64, so the
        // fallback is used instead of an overflowing conversion.
        QTest::newRow("beyond whole ms") << QByteArray("\"99999999999999999999s\"") << qint64(3000);
    }
    void parseDurMs()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, ms);
        // The optional is dereferenced unchecked, so a row must hold valid JSON; a bare number,
        // text or null is enough.
        QCOMPARE(EdlShot::parseDurMs(*ojson::read(json)), ms);
    }

    // One decimal, rounded by tenths, with ".0" dropped. 2550 ms is 25.5 tenths and becomes 26, so
    // "2.6s"; printing the double 2.55 with one decimal would give 2.5, as it is stored slightly
    // below 2.55.
    void formatDur_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("2549") << qint64(2549) << "2.5s";
        QTest::newRow("2550") << qint64(2550) << "2.6s";
        QTest::newRow("12345") << qint64(12345) << "12.3s";
        // A small negative rounds to zero and must not show as "-0s".
        QTest::newRow("-40") << qint64(-40) << "0s";
        QTest::newRow("0") << qint64(0) << "0s";
        QTest::newRow("3000") << qint64(3000) << "3s";
        // 99.6 tenths round to 100, and the carry leaves a whole number, so "10s" and not "10.0s".
        QTest::newRow("9960 rounds up to whole") << qint64(9960) << "10s";
    }
    void formatDur()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(EdlShot::formatDur(ms), text);
    }

    // Extras keep their places and kinds; "no" 3.0 is a real and takes the position.
    void roundTripKeepsExtrasInOrder()
    {
        // The bare 5 between the two maps is no shot, yet it holds a position, which is why the
        // last shot becomes number 3 and not 2.
        const EdlDoc d = doc("{\"titles\":[\"a\"],\"shots\":[{\"visual\":\"v\",\"no\":\"7\",\"say\":null,\"dur\":\"4s\",\"tip\":{\"b\":1,\"a\":2.0}},"
                             "5,{\"no\":3.0,\"dur\":2.5}],\"hook\":\"h\",\"bgm\":null}",
                             "{\"caption\":\"bar\",\"voice_mode\":\"tts\",\"tts_voice\":\"9\",\"tts_speed\":1.5,\"voiceover_url\":\"\","
                             "\"voiceover_offset\":2,\"bgm_label\":\"x\",\"extra\":1}");
        QCOMPARE(d.shots.size(), size_t(2));
        QCOMPARE(d.shots[0].no, qint64(7));
        QCOMPARE(d.shots[0].durMs, qint64(4000));
        QCOMPARE(d.shots[0].say, QString());
        QCOMPARE(d.shots[1].no, qint64(3)); // the third position
        // An empty url counts as no voiceover, but the offset beside it is still read: 2 s become
        // 2000 ms.
        QVERIFY(!d.voiceoverUrl);
        QCOMPARE(d.voiceoverOffsetMs, qint64(2000));
        QVERIFY(!d.bgmLabel);
        // The shot's own keys come first in a fixed order and its extras follow; "shots" likewise
        // moves ahead of the other script keys. Values are normalised on the way: the text "7" to
        // a number, a null "say" to empty text, the real 2.5 to "2.5s".
        QCOMPARE(text(d.toScript()),
                 QByteArray("{\"shots\":[{\"no\":7,\"dur\":\"4s\",\"say\":\"\",\"visual\":\"v\",\"tip\":{\"b\":1,\"a\":2.0}},"
                            "{\"no\":3,\"dur\":\"2.5s\",\"say\":\"\"}],\"titles\":[\"a\"],\"hook\":\"h\",\"bgm\":null}"));
        // Unlike the script, the config keeps no unknown keys: "extra" is gone, as are the empty
        // url and the label. The offset went in as the integer 2 and comes out as the real 2.0.
        QCOMPARE(text(d.toComposeConfig()),
                 QByteArray("{\"caption\":\"bar\",\"voice_mode\":\"tts\",\"tts_voice\":\"9\",\"tts_speed\":1.5,\"voiceover_offset\":2.0}"));
        // Read back, the document is the same.
        QVERIFY(EdlDoc::fromV0(d.toScript(), d.toComposeConfig()).contentEquals(d));
    }

    void defaultsAndMissingShots()
    {
        // "shots" that is not a list reads as no shots, and the key is still written, as an empty
        // list.
        const EdlDoc d = doc("{\"shots\":\"none\",\"titles\":[]}");
        QVERIFY(d.shots.empty());
        QCOMPARE(text(d.toScript()), QByteArray("{\"shots\":[],\"titles\":[]}"));
        // With voice mode "none" no voice is written; the tts case below gets the default voice
        // although its config named none.
        QCOMPARE(text(d.toComposeConfig()), QByteArray("{\"caption\":\"karaoke\",\"voice_mode\":\"none\"}"));
        // A speed of 0.01 and an offset of 5 ms are not written.
        EdlDoc small = doc("{}", "{\"voice_mode\":\"tts\",\"tts_speed\":0.01,\"voiceover_offset\":0.005}");
        QCOMPARE(text(small.toComposeConfig()),
                 QByteArray("{\"caption\":\"karaoke\",\"voice_mode\":\"tts\",\"tts_voice\":\"101001\"}"));
    }

    void trimsAndFocus()
    {
        // Trims and focus are keyed by shot number written as text, so "x" and "z" match no shot
        // and vanish on writing.
        const EdlDoc d = doc("{\"shots\":[{\"no\":1},{\"no\":2},{\"no\":3},{\"no\":4}]}",
                             "{\"trims\":{\"1\":1.2,\"2\":-1,\"3\":0.3337,\"4\":0,\"x\":5},\"focus\":{\"2\":{\"x\":0.25},\"z\":{\"x\":1}}}");
        QCOMPARE(d.shots[0].srcInMs, qint64(1200));
        QCOMPARE(d.shots[1].srcInMs, qint64(0));
        // 0.3337 s is 333.7 ms, rounded to 334; the stored value then becomes 0.334, so
        // sub-millisecond digits do not survive a round trip.
        QCOMPARE(d.shots[2].srcInMs, qint64(334));
        QCOMPARE(d.shots[3].srcInMs, qint64(0));
        // A focus with only x gets the middle, 0.5, for y, and the filled-in value is written
        // back.
        QCOMPARE(d.shots[1].focus, std::optional<EdlFocus>(EdlFocus{0.25, 0.5}));
        // Shots 2 and 4 have a start of 0 (the negative was raised to it), and a zero trim is left
        // out.
        QCOMPARE(text(d.toComposeConfig()),
                 QByteArray("{\"caption\":\"karaoke\",\"voice_mode\":\"none\",\"focus\":{\"2\":{\"x\":0.25,\"y\":0.5}},"
                            "\"trims\":{\"1\":1.2,\"3\":0.334}}"));
    }

    // Both shots of one number read its settings; edits reach the first; the later one is stored.
    void twoShotsWithOneNumber()
    {
        EdlDoc d = doc("{\"shots\":[{\"no\":2,\"say\":\"a\"},{\"no\":2,\"say\":\"b\"}]}", "{\"trims\":{\"2\":1}}");
        QCOMPARE(d.shots[0].srcInMs, qint64(1000));
        QCOMPARE(d.shots[1].srcInMs, qint64(1000));
        SetSay(2, QStringLiteral("c")).applyTo(d);
        QCOMPARE(d.shots[0].say, QStringLiteral("c"));
        QCOMPARE(d.shots[1].say, QStringLiteral("b"));
        // The first shot still holds 1000 ms. Both write to the key "2", so the second shot's 2500
        // replaces it and 2.5 is stored.
        d.shots[1].srcInMs = 2500;
        QCOMPARE(text(d.toComposeConfig()), QByteArray("{\"caption\":\"karaoke\",\"voice_mode\":\"none\",\"trims\":{\"2\":2.5}}"));
        QCOMPARE(d.shots.size(), size_t(2));
    }

    // Wrong kinds in these config fields raise an error instead of falling back to a default, in
    // contrast to a shot's duration, where unreadable text becomes three seconds.
    void unreadableConfigFails_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("focus x text") << QByteArray("{\"focus\":{\"1\":{\"x\":\"0.5\"}}}");
        QTest::newRow("focus y list") << QByteArray("{\"focus\":{\"1\":{\"y\":[]}}}");
        QTest::newRow("tts_speed text") << QByteArray("{\"tts_speed\":\"fast\"}");
        QTest::newRow("voiceover_offset bool") << QByteArray("{\"voiceover_offset\":true}");
    }
    void unreadableConfigFails()
    {
        QFETCH(QByteArray, config);
        // The shot numbered 1 gives the focus rows a shot that their key "1" refers to.
        QVERIFY_THROWS_EXCEPTION(EdlReadError, doc("{\"shots\":[{\"no\":1}]}", config));
    }

    void equalityAndCopies()
    {
        // a and b differ in key order and in 1 against 1.0, so their written bytes differ while
        // their contents are equal. In c the list [1,2] is turned round, and list order does
        // count.
        EdlDoc a = doc("{\"shots\":[{\"no\":1,\"m\":{\"a\":1,\"b\":[1,2]}}],\"t\":{\"x\":1,\"y\":2}}");
        EdlDoc b = doc("{\"shots\":[{\"no\":1,\"m\":{\"b\":[1,2],\"a\":1.0}}],\"t\":{\"y\":2,\"x\":1}}");
        QVERIFY(a.contentEquals(b));
        EdlDoc c = doc("{\"shots\":[{\"no\":1,\"m\":{\"a\":1,\"b\":[2,1]}}],\"t\":{\"x\":1,\"y\":2}}");
        QVERIFY(!a.contentEquals(c));
        // A deep copy shares no map: changing the copy leaves the original alone.
        EdlDoc copy = a.deepCopy();
        // An insert into the map returned by toMap() can reach a document only if maps are shared
        // handles, the very case in which a plain copy would change a as well.
        copy.shots[0].extra.value(QStringLiteral("m")).toMap().insert(QStringLiteral("a"), 9);
        copy.scriptExtra.insert(QStringLiteral("t"), 0);
        // b was never touched, so it serves as the record of what a held before the copy was
        // edited.
        QVERIFY(a.contentEquals(b));
        QVERIFY(!copy.contentEquals(a));
        // A NaN speed never equals another document's, but a document always equals itself.
        EdlDoc nan = doc("{}", "{}");
        nan.ttsSpeed = qQNaN();
        EdlDoc twin = nan.deepCopy();
        QVERIFY(!nan.contentEquals(twin));
        QVERIFY(nan.contentEquals(nan));
    }
};
MEWSTEAD_TEST(TestEdlDoc)

#include "test_edl_doc.moc"
