// The service's growth-video records: tolerant readers, defaults, list-key
// failures, writers and the small lookups.

#include "shared/core/json/json_value.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/growth/growth_config.h"
#include "shared/domain/growth/growth_draft.h"
#include "shared/domain/growth/growth_results.h"
#include "shared/domain/growth/growth_task.h"
#include "shared/domain/growth/growth_values.h"
#include "shared/domain/growth/growth_voice_list.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace growthjson;

namespace {

// Malformed JSON, or JSON that is not an object, comes back as an empty object without an error. A
// typo in a fixture therefore shows up as a record full of defaults, not as a parse failure.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Puts the text inside an array, so that a bare scalar can be read as a document: "3.9" is parsed
// as "[3.9]" and the first element is returned.
QJsonValue val(const char *json)
{
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

// QJsonObject keeps its keys sorted, so expected texts compared with this list them
// alphabetically. Where the written order matters, the tests use ojson::write() instead.
QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

// Each case feeds small JSON texts to the records' readers and checks the values, or the written
// form, that come out. As a Q_OBJECT class declared in a .cpp file, it needs the .moc include at
// the end of the file.
class TestGrowthRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The readers never throw for the values tried here: what cannot be read becomes nullopt or an
    // empty list. That lets the records built on them survive a single bad field.
    void valueReaders()
    {
        QCOMPARE(_str(val("null")), std::nullopt);
        QCOMPARE(_str(val(R"("")")), std::nullopt);
        // A number is turned into text, and 0 must not be mistaken for an empty value.
        QCOMPARE(_str(val("0")), QStringLiteral("0"));
        QCOMPARE(_str(QJsonValue(QJsonValue::Undefined)), std::nullopt);
        // Fractions are cut towards zero, not rounded or floored: 3.9 gives 3 and -3.9 gives -3.
        QCOMPARE(_int(val("3.9")), 3);
        QCOMPARE(_int(val("-3.9")), -3);
        QCOMPARE(_int(val(R"("42")")), 42);
        QCOMPARE(_int(val(R"(" 42 ")")), 42);
        // The whole text has to be a number once outer spaces are gone; leading digits alone are
        // not enough.
        QCOMPARE(_int(val(R"("4x")")), std::nullopt);
        QCOMPARE(_int(val("true")), std::nullopt);
        // A value outside the 64-bit range gives none, both as a JSON number and as text. Casting
        // such a double to an integer would be undefined.
        QCOMPARE(_int(val("1e300")), std::nullopt);
        QCOMPARE(_int(val(R"("99999999999999999999")")), std::nullopt);
        QCOMPARE(_double(val(R"("2.5")")), 2.5);
        // Qt's own text conversion accepts forms of NaN and infinity, so the reader has to turn
        // non-finite results away itself.
        QCOMPARE(_double(val(R"("NaN")")), std::nullopt);
        QCOMPARE(_double(val(R"("Infinity")")), std::nullopt);
        QCOMPARE(_double(val("[]")), std::nullopt);
        // Null and empty entries are dropped and the number becomes text, so four entries leave
        // two.
        QCOMPARE(_strList(val(R"(["a",null,"",3])")), (QStringList{QStringLiteral("a"), QStringLiteral("3")}));
        QCOMPARE(_strList(val(R"("a")")), QStringList());
        // Zero and negative times count as no time, not as 1970 or earlier.
        QCOMPARE(_ms(val("0")), std::nullopt);
        QCOMPARE(_ms(val("-5")), std::nullopt);
        QCOMPARE(_ms(val("1700000000000"))->toMSecsSinceEpoch(), 1700000000000LL);
        // The last accepted moment, 100,000,000 days of 86,400,000 ms after the epoch. One
        // millisecond more gives none.
        QCOMPARE(_ms(val("8640000000000000"))->toMSecsSinceEpoch(), 8640000000000000LL);
        // Beyond the range of date-times: none, not a failure.
        QCOMPARE(_ms(val("8640000000000001")), std::nullopt);
        QCOMPARE(_ms(val("9e18")), std::nullopt);
    }

    // Reading an empty object must give the same settings as a default-constructed config. The
    // defaults can be reached both ways, and a change to one side alone makes the fingerprints
    // differ.
    void configDefaults()
    {
        const GrowthConfig read = GrowthConfig::fromJson({});
        QCOMPARE(read.fingerprint(), GrowthConfig().fingerprint());
        // An unset hook is left out of the output, not written as null.
        QVERIFY(!read.toJson().contains(QStringLiteral("hook")));
        QCOMPARE(read.voice.voice, QStringLiteral("101001"));
        QCOMPARE(read.voice.mode, QStringLiteral("none"));
        QVERIFY(read.layers.day && read.layers.chapter && read.endCard);
    }

    // The settings and their parts go out with their keys in a fixed order ("hook" only when set).
    void configWrittenInItsOrder()
    {
        GrowthConfig c;
        c.hook = GrowthHook{QStringLiteral("story"), {QStringLiteral("a")}};
        GrowthSegCfg seg;
        seg.key = QStringLiteral("k1");
        seg.trimStart = 1.5;
        seg.dur = 2;
        seg.caption.text = QStringLiteral("hi");
        seg.caption.emphasis = QStringList{QStringLiteral("h")};
        seg.focus = QJsonObject{{"x", 0.2}};
        seg.mute = true;
        c.segments = {seg};
        // Compared byte by byte, so a moved key or a changed number format fails. Doubles keep a
        // decimal point even when whole, so dur 2 is written 2.0, while the integer voice speed
        // stays 0.
        QCOMPARE(ojson::write(c.toOrderedJson()),
                 QByteArray(R"({"template":"diary","pack":"hud","pack_manual":false,"accent":"gold","ratio":"9:16",)"
                            R"("platform":"douyin","layers":{"day":true,"weight":true,"curve":true,"progress":true,)"
                            R"("chapter":true},"caption_source":"auto","hook":{"type":"story","lines":["a"]},)"
                            R"("cover":{"key":null,"lines":null},"end_card":true,"audio":{"mode":"sync","music_id":null},)"
                            R"("segments":[{"key":"k1","trim_start":1.5,"dur":2.0,"speed":1.0,"caption":{"text":"hi",)"
                            R"("emphasis":["h"],"position":"auto","edited":false,"ai":false},"focus":{"x":0.2},"mute":true}],)"
                            R"("language":"zh","transition":"auto","beat_sync":false,)"
                            R"("voice":{"mode":"none","voice":"101001","speed":0}})"));
    }

    // Qt Test runs this before flags() and calls flags() once per row. The end card is on by
    // default, and among these values only a JSON false turns it off; 0 and "no" do not.
    void flags_data()
    {
        QTest::addColumn<QByteArray>("endCard");
        QTest::addColumn<bool>("on");
        QTest::newRow("absent") << QByteArray() << true;
        QTest::newRow("null") << QByteArray("null") << true;
        QTest::newRow("zero") << QByteArray("0") << true;
        QTest::newRow("no") << QByteArray(R"("no")") << true;
        QTest::newRow("false") << QByteArray("false") << false;
    }
    void flags()
    {
        QFETCH(QByteArray, endCard);
        QFETCH(bool, on);
        // The empty row yields a bare object, which tests the missing key. The other rows also
        // carry beat_sync as 1 and pack_manual as the text "true"; neither is a JSON true, so both
        // flags must stay off.
        const QByteArray json = endCard.isEmpty() ? QByteArray("{}")
                                                  : QByteArray(R"({"end_card":)") + endCard + R"(,"beat_sync":1,"pack_manual":"true"})";
        const GrowthConfig c = GrowthConfig::fromJson(obj(json.constData()));
        QCOMPARE(c.endCard, on);
        QVERIFY(!c.beatSync);
        QVERIFY(!c.packManual);
    }

    // Follows odd input through reading, writing and reading again. The first segment has unusable
    // times and no mute or focus, while the second has both of those and an empty caption.
    void segmentWriting()
    {
        const GrowthConfig c = GrowthConfig::fromJson(obj(
            R"({"segments":[{"key":"k1","dur":0,"trim_start":-1,"caption":{"text":"hi","emphasis":["h"]}},)"
            R"({"key":"k2","mute":true,"focus":{"x":0.2},"caption":{}}],"hook":{"type":"story","lines":["a,b"]},)"
            R"("voice":{"mode":"tts","voice":"","speed":"9"}})"));
        const QJsonArray segs = c.toJson().value(QStringLiteral("segments")).toArray();
        const QJsonObject s0 = segs.at(0).toObject(), s1 = segs.at(1).toObject();
        // A dur of 0 and a trim_start of -1 go out as null, with their keys still present. Mute
        // and focus work differently: unset, their keys are missing.
        QVERIFY(s0.value(QStringLiteral("dur")).isNull());
        QVERIFY(s0.value(QStringLiteral("trim_start")).isNull());
        QVERIFY(!s0.contains(QStringLiteral("mute")) && !s0.contains(QStringLiteral("focus")));
        QCOMPARE(compact(s0.value(QStringLiteral("caption")).toObject()),
                 QByteArray(R"({"ai":false,"edited":false,"emphasis":["h"],"position":"auto","text":"hi"})"));
        QVERIFY(s1.value(QStringLiteral("mute")).toBool());
        QCOMPARE(compact(s1.value(QStringLiteral("focus")).toObject()), QByteArray(R"({"x":0.2})"));
        QVERIFY(!s1.value(QStringLiteral("caption")).toObject().contains(QStringLiteral("emphasis")));
        // Written back and read again: the lossy defaults.
        const GrowthConfig again = GrowthConfig::fromJson(c.toJson());
        // The trip is lossy: dur goes from 0 to null to the default 3.0, and trim_start from -1 to
        // null to 0.0.
        QCOMPARE(again.segments.at(0).dur, 3.0);
        QCOMPARE(again.segments.at(0).trimStart, 0.0);
        // After that first trip the settings are stable, and another write and read leaves the
        // fingerprint as it is.
        QCOMPARE(again.fingerprint(), GrowthConfig::fromJson(again.toJson()).fingerprint());
        QVERIFY(c.voice.on());
        // An empty voice falls back to the default id, and the text "9" is read as a number and
        // held down to 2.
        QCOMPARE(c.voice.voice, QStringLiteral("101001"));
        QCOMPARE(c.voice.speed, 2);
        GrowthHook two;
        two.type = QStringLiteral("story");
        two.lines = {QStringLiteral("a"), QStringLiteral("b")};
        // The hook was read with the single line "a,b" and must equal one with the two lines "a"
        // and "b", so a comparison line by line would fail here. Equal hooks also need equal
        // hashes, or hashed containers would treat them as different.
        QVERIFY(*c.hook == two);
        QCOMPARE(qHash(*c.hook), qHash(two));
    }

    // Keys that must hold a list fail the whole draft when they hold something else, also when
    // nested in config or curve. Null counts as no list and passes.
    void listKeys_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::newRow("segments object") << QByteArray(R"({"segments":{}})") << true;
        QTest::newRow("segments null") << QByteArray(R"({"segments":null})") << false;
        QTest::newRow("hooks text") << QByteArray(R"({"hooks":"x"})") << true;
        QTest::newRow("music number") << QByteArray(R"({"music":1})") << true;
        QTest::newRow("templates object") << QByteArray(R"({"templates":{}})") << true;
        QTest::newRow("progress nodes object") << QByteArray(R"({"progress_nodes":{}})") << true;
        QTest::newRow("config segments object") << QByteArray(R"({"config":{"segments":{}}})") << true;
        QTest::newRow("curve points object") << QByteArray(R"({"curve":{"points":{}}})") << true;
        // Shows that an object is not an error in itself; it depends on which key holds it.
        QTest::newRow("missing object is no list") << QByteArray(R"({"missing":{}})") << false;
    }
    void listKeys()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        bool failed = false;
        // One body serves both kinds of row: the flag records whether JsonTypeError came, and the
        // comparison after the block decides. Other exception types are not caught here.
        try {
            const GrowthDraft d = GrowthDraft::fromJson(obj(json.constData()));
            QVERIFY(d.segments.isEmpty());
        } catch (const JsonTypeError &) {
            failed = true;
        }
        QCOMPARE(failed, fails);
    }

    void draft()
    {
        const GrowthDraft d = GrowthDraft::fromJson(obj(
            R"({"cat":{"name":"Mimi"},"segments":[{"key":"a","url":"u","thumb_url":"","date":1700000000,)"
            R"("weight_g":"1200","slots":{"day":3,"day_text":"D3"}},{"key":"b","url":"u2","date":1700000000000},)"
            R"({"key":"c","date":0},5],"templates":[{"key":null},{"key":"home","photo_dur":"3"}],"end_card":"x"})"));
        QCOMPARE(d.catName, QStringLiteral("Mimi"));
        // The fixture has four entries; the bare 5 is not an object and is skipped without failing
        // the list.
        QCOMPARE(d.segments.size(), 3);
        // An empty thumb_url falls back to the segment's url.
        QCOMPARE(d.segments[0].thumbUrl, QStringLiteral("u"));
        QCOMPARE(d.segments[0].weightG, 1200);
        QCOMPARE(d.segments[0].slots.day, 3);
        QCOMPARE(d.segments[0].slots.dayText, QStringLiteral("D3"));
        QCOMPARE(d.segments[1].slots.dayText, QString());
        QCOMPARE(d.segments[1].slots.chapter, std::nullopt);
        // Seconds and milliseconds of one moment are one day (in UTC+8).
        QCOMPARE(d.segments[0].date, d.segments[1].date);
        // 1700000000 seconds is 2023-11-14 22:13:20 UTC, which is already 06:13:20 on the 15th in
        // UTC+8. Reading the day in UTC would give the 14th.
        QCOMPARE(*d.segments[0].date, QDate(2023, 11, 15));
        QCOMPARE(d.segments[2].date, std::nullopt);
        // The fixture has no limits object, so the defaults 3 and 30 apply.
        QCOMPARE(d.minSegments, 3);
        QCOMPARE(d.maxSegments, 30);
        // end_card is a text here, not an object, so there is no title to read and no exception
        // either.
        QCOMPARE(d.endCardTitle, std::nullopt);
        // A template with a null key is kept under the default key "diary", not dropped.
        QCOMPARE(d.templates[0].key, QStringLiteral("diary"));
        QCOMPARE(d.templateByKey(QStringLiteral("home"))->photoDur, 3.0);
        QVERIFY(!d.templateByKey(QStringLiteral("sale")));
    }

    void tasks()
    {
        // An empty answer counts as a pending task, so it is active and not finished.
        const GrowthTask t = GrowthTask::fromJson({});
        QCOMPARE(t.status, QStringLiteral("pending"));
        QVERIFY(t.isActive());
        // Each of these four statuses ends a task; isActive() must be false for all of them.
        for (const char *s : {"gone", "failed", "cancelled", "done"})
            QVERIFY(!GrowthTask::fromJson(obj(QByteArray(QByteArray("{\"status\":\"") + s + "\"}").constData())).isActive());
        const GrowthTask g = GrowthTask::gone(42);
        QCOMPARE(g.id, 42);
        QVERIFY(g.isGone() && !g.sample && !g.isDone() && !g.isFailed() && !g.isCancelled());
        // A gone task has little more than its id and status, yet all keys are written, with null
        // for the absent values and an empty list for decisions.
        QCOMPARE(ojson::write(g.toJson()),
                 QByteArray(R"({"id":42,"status":"gone","sample":false,"cat_id":0,"project_id":null,"result_url":null,)"
                            R"("cover_url":null,"cover_xhs_url":null,"duration":null,"decisions":[],"error":null,)"
                            R"("failed_segment":null,"failed_key":null,"created_at":null})"));
        // A broken time still ends the task: it reads as no time.
        const GrowthTask broken = GrowthTask::fromJson(obj(R"({"id":"7","status":"done","created_at":1e17})"));
        QVERIFY(broken.isDone());
        QCOMPARE(broken.createdAt, std::nullopt);
        // Every field written, in its fixed order; the queue figures are not.
        const GrowthTask full = GrowthTask::fromJson(obj(R"({"id":7,"status":"failed","sample":true,"cat_id":"3",)"
                                                         R"("project_id":4,"result_url":"r.mp4","cover_url":"c.jpg",)"
                                                         R"("cover_xhs_url":"x.jpg","duration":12.5,"decisions":["a","b"],)"
                                                         R"("error":"broken","failed_segment":2,"failed_key":"k2",)"
                                                         R"("queue_ahead":2,"eta_seconds":30,"created_at":1700000000123})"));
        // The id given as the text "3" goes out as a number, and created_at keeps its
        // milliseconds.
        QCOMPARE(ojson::write(full.toJson()),
                 QByteArray(R"({"id":7,"status":"failed","sample":true,"cat_id":3,"project_id":4,"result_url":"r.mp4",)"
                            R"("cover_url":"c.jpg","cover_xhs_url":"x.jpg","duration":12.5,"decisions":["a","b"],)"
                            R"("error":"broken","failed_segment":2,"failed_key":"k2","created_at":1700000000123})"));
    }

    void projects()
    {
        const GrowthProject p = GrowthProject::fromJson(obj(R"({"url":"","names":{"video":"v.mp4"},"task":{"id":3}})"));
        QCOMPARE(p.id, 0);
        // The status defaults to done even without a video, and an empty url counts as none.
        // Callers therefore have to ask hasVideo() and not rely on the status.
        QCOMPARE(p.status, QStringLiteral("done"));
        QVERIFY(!p.hasVideo());
        QCOMPARE(p.videoName, QStringLiteral("v.mp4"));
        QCOMPARE(p.task->id, 3);
        // The strictness holds in the other direction too: a list where an object is expected
        // throws.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, GrowthProject::fromJson(obj(R"({"names":[1]})")));
    }

    void music()
    {
        const GrowthMusic m = GrowthMusic::fromJson(obj(R"({"id":"5","beats":[0.5,"1.25","x",null]})"));
        QCOMPARE(m.id, 5);
        // Beats that cannot be read are left out, and number texts are converted, so four entries
        // give two beats.
        QCOMPARE(m.beats, (QList<double>{0.5, 1.25}));
        // beats is not one of the strict list keys: a plain text gives an empty list, where a
        // draft with a number under music throws.
        QVERIFY(GrowthMusic::fromJson(obj(R"({"beats":"0.5"})")).beats.isEmpty());
        // A done status alone is not enough; the job is done once it also carries its music. An
        // empty answer counts as still running.
        QVERIFY(!GrowthMusicJob::fromJson(obj(R"({"status":"done"})")).isDone());
        QVERIFY(GrowthMusicJob::fromJson(obj(R"({"status":"done","music":{"id":1}})")).isDone());
        QVERIFY(GrowthMusicJob::fromJson({}).isRunning());
    }

    void voices()
    {
        // An empty list from the service is replaced by the 11 built-in voices, so there is always
        // something to choose from. The engine and the default voice are filled in as well.
        const GrowthVoiceList empty = GrowthVoiceList::fromJson(obj(R"({"voices":[]})"));
        QCOMPARE(empty.voices.size(), 11);
        QCOMPARE(empty.voices.first().name, QStringLiteral("温柔女声"));
        QCOMPARE(empty.engine, QStringLiteral("tencent"));
        QCOMPARE(empty.defaultVoice, QStringLiteral("101001"));
        const GrowthVoiceList one = GrowthVoiceList::fromJson(obj(R"({"voices":[{"id":"v9"},{"id":"","name":"x"}]})"));
        // An entry with an empty id is dropped even though it has a name, while one without a name
        // shows its id.
        QCOMPARE(one.voices.size(), 1);
        QCOMPARE(one.voices.first().name, QStringLiteral("v9"));
        // The list holds just v9, yet the built-in name is found for an id outside it. An id known
        // to neither is returned unchanged.
        QCOMPARE(one.nameOf(QStringLiteral("101019")), QStringLiteral("粤语女声"));
        QCOMPARE(one.nameOf(QStringLiteral("zz")), QStringLiteral("zz"));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, GrowthVoiceList::fromJson(obj(R"({"voices":{}})")));
    }

    // The answer can carry a task, the keys it found missing and a project id together. The
    // project id may arrive as text, so "4" is read as 4.
    void generateResult()
    {
        const GrowthGenerateResult r =
            GrowthGenerateResult::fromJson(obj(R"({"ok":true,"task":{"id":9},"missing":["a"],"project_id":"4"})"));
        QVERIFY(r.ok);
        QCOMPARE(r.task->id, 9);
        QCOMPARE(r.projectId, 4);
        QCOMPARE(r.missing, QStringList{QStringLiteral("a")});
    }
};

MEWSTEAD_TEST(TestGrowthRecords)
#include "test_growth_records.moc"
