// The editor timeline model (tracks, lanes, beats, voice items) and its
// trimming and snapping, over hand-made compiled timelines.

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_timeline.h"
#include "shared/core/gv4/timeline/gv_timeline_model.h"
#include "shared/core/json/ordered_json.h"
#include "tests/shared/gv/gv_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <cmath>

using gvtest::Material;

namespace {

using Spans = QList<std::pair<qint64, qint64>>;

// Builds one compiled segment by hand, so a test can place it on the film's clock without running
// the compiler. Times are in milliseconds; hookEnd counts from the segment's own start, and 0
// stands for a segment without a hook.
GvSegment seg(const QString &id, const QString &kind, qint64 start, qint64 dur, qint64 hookEnd = 0)
{
    GvSegment s;
    s.id = id;
    s.kind = kind;
    // An end card shows no material, so its asset stays empty. Every other segment gets a name
    // derived from its id, c_0 giving p_c_0, which is the same name film() gives the matching
    // document clip.
    s.asset = id == u"card" ? QString() : QStringLiteral("p_") + id;
    s.start = start;
    s.dur = dur;
    s.hookEnd = hookEnd;
    return s;
}

// Clips of the given spans (the last one a card when `card`), with their document clips.
std::pair<GvDoc, GvTimeline> film(const Spans &spans, bool card = false)
{
    // The document and the timeline are filled side by side because build() takes both, and the
    // ids tie a segment to its clip. A card gets a segment but no GvClip, since it is not one of
    // the document's clips.
    GvDoc d;
    GvTimeline t;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        // Just the last span can become the card, whatever its length; the spans before it are
        // photos numbered by their index.
        const bool isCard = card && i == spans.size() - 1;
        const QString id = isCard ? QStringLiteral("card") : QStringLiteral("c_%1").arg(i);
        t.segments.append(seg(id, isCard ? QStringLiteral("card") : QStringLiteral("photo"), spans.at(i).first,
                              spans.at(i).second));
        if (!isCard) {
            GvClip c;
            c.id = id;
            c.asset = QStringLiteral("p_") + id;
            c.dur = spans.at(i).second;
            d.clips.append(c);
        }
        // The total is the furthest end, not the sum of the lengths, so overlapping spans come out
        // right: {0, 3000}, {2500, 3000} and {5500, 2000} sum to 8000 but end at 7500.
        t.total = std::max(t.total, spans.at(i).first + spans.at(i).second);
    }
    return {d, t};
}

// A text tied to no clip, so its start and end are film times. An end of nullopt leaves the length
// to the model. Speaking is switched off here; the voice test turns it on again for its own text.
GvText freeText(const QString &id, qint64 start, std::optional<qint64> end, const QString &text = QStringLiteral("字"))
{
    GvText t;
    t.id = id;
    t.role = QStringLiteral("free");
    t.start = start;
    t.end = end;
    t.text = text;
    t.speak = false;
    return t;
}

const GvFacts &noFacts()
{
    // Kept static because callers receive a reference, which must outlive the call. It holds no
    // material and no music, so thumbnails and beats cannot come from it.
    static const GvFacts f = gvtest::factsOf({});
    return f;
}

// A track clip for the trim rows, made without a model around it. A src of nullopt means the
// length of the source is unknown, which differs from a source of zero length.
GvTrackClip trackClip(const QString &kind, qint64 dur, qint64 in = 0, double speed = 1,
                      std::optional<qint64> src = std::nullopt, bool freeze = false)
{
    GvTrackClip c;
    c.kind = kind;
    c.dur = dur;
    c.inMs = in;
    c.speed = speed;
    c.srcDurMs = src;
    c.freeze = freeze;
    return c;
}

} // namespace

// Values of data columns travel through Qt's meta-type system, hence these declarations. The alias
// is needed as well: written out, the comma inside std::pair<qint64, qint64> would split the
// macro's argument in two.
Q_DECLARE_METATYPE(Spans)
Q_DECLARE_METATYPE(GvTrackClip)
Q_DECLARE_METATYPE(GvSnapTarget)

class TestGvTimelineModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyTimeline()
    {
        // The document has a text and its stickers switched on, but the timeline has no segments.
        // The checks below show that document content alone yields no clips, junctions or data
        // items.
        GvDoc d;
        for (GvSticker &s : d.stickers)
            s.on = true;
        d.texts.append(freeText(QStringLiteral("t_1"), 0, 100));
        const GvTimelineModel m = GvTimelineModel::build(d, GvTimeline(), noFacts());
        QVERIFY(m.clips.isEmpty());
        QVERIFY(m.junctions.isEmpty());
        QVERIFY(!m.endCard);
        QVERIFY(m.data.isEmpty());
        // Row counts stay at 1 with nothing to show, so a caller that derives a height from them
        // still gets one row.
        QCOMPARE(m.textRows, 1);
        QCOMPARE(m.dataRows, 1);
        // With no clip to hit, times before, at and after 0 all answer -1, including 0 itself,
        // which would be the first moment of a film with clips.
        for (qint64 t : {-1, 0, 100})
            QCOMPARE(m.clipIndexAt(t), -1);
    }

    void fromACompiledFilm()
    {
        // Unlike the tests based on film(), this one runs the real compiler, so it checks that
        // build() reads what compile() produces. The same facts must go to both.
        GvDoc d;
        for (int i = 0; i < 3; ++i) {
            GvClip c;
            c.id = QStringLiteral("c_%1").arg(i);
            c.asset = QStringLiteral("p%1").arg(i);
            c.dur = 3000;
            d.clips.append(c);
        }
        d.endCard.title = QStringLiteral("完");
        GvMusic mu;
        mu.id = 4;
        // Playback enters the track at 4 s. The beats below lie on whole seconds, so the one at 4
        // s falls on film time 0, which is the first beat expected.
        mu.inMs = 4000;
        mu.duration = 10000;
        d.music = mu;
        QList<double> beats;
        for (int i = 0; i < 10; ++i)
            beats.append(i);
        // Material p2 of the third clip is left out on purpose, to show that a clip without known
        // material still gets its place on the track. The music id has to equal the document's, 4,
        // for the beats to be found.
        const GvFacts facts = gvtest::factsOf({Material{QStringLiteral("p0")}, Material{QStringLiteral("p1")}},
                                              {gvtest::musicOf(4, QStringLiteral("https://cdn.test/m4.mp3"), 10.0, beats)});
        const GvTimeline t = GvCompiler::compile(d, facts, QStringLiteral("tencent"));
        const GvTimelineModel m = GvTimelineModel::build(d, t, facts);
        QCOMPARE(m.clips.size(), 3);
        QVERIFY(m.endCard);
        QCOMPARE(m.endCard->end, m.total);
        // Three clips have two joins between them; the third junction is the one from the last
        // clip into the end card.
        QCOMPARE(m.junctions.size(), 3);
        QCOMPARE(m.clips.at(0).thumbUrl, QStringLiteral("https://cdn.test/p0"));
        QVERIFY(m.clips.at(2).thumbUrl.isEmpty()); // unknown to the facts
        QCOMPARE(m.coverThumb, QStringLiteral("https://cdn.test/p0"));
        QVERIFY(m.music);
        QCOMPARE(m.music->beats.value(0), 0);
        // value(0) also returns 0 for an empty list, so the comparison above would pass without a
        // single beat. The isEmpty() test gives it its meaning, and it guards last(), which must
        // not be called on an empty list.
        QVERIFY(!m.music->beats.isEmpty() && m.music->beats.last() < m.music->end);
        QVERIFY(m.clipsSig != 0);
    }

    void crossFadeJunction()
    {
        // Clip 0 runs to 3000 and clip 1 starts at 2500, so they share 500 ms. The card starts at
        // 5500, exactly where clip 1 ends, so that join has no overlap.
        auto [d, t] = film({{0, 3000}, {2500, 3000}, {5500, 2000}}, true);
        t.transitions = {GvTransitionSpec{QStringLiteral("fade"), 500}};
        const GvTimelineModel m = GvTimelineModel::build(d, t, noFacts());
        QCOMPARE(m.clips.size(), 2);
        QCOMPARE(m.junctions.size(), 2);
        // The junction sits in the middle of the overlap: (2500 + 3000) / 2 = 2750. Both visible
        // ranges meet there, so neighbouring clips neither overlap nor leave a gap on the track
        // although their segments do overlap.
        QCOMPARE(m.junctions.at(0).time, 2750);
        QCOMPARE(m.junctions.at(0).type, QStringLiteral("fade"));
        QCOMPARE(m.junctions.at(1).type, QStringLiteral("cut")); // fewer transitions than junctions
        QCOMPARE(m.clips.at(0).visEnd, 2750);
        QCOMPARE(m.clips.at(1).visStart, 2750);
        QCOMPARE(m.clips.at(1).visEnd, 5500);
        // Without an overlap the midpoint rule gives the shared edge itself, 5500, which is also
        // where the last clip stops being visible.
        QCOMPARE(m.endCard->junction, 5500);
        QCOMPARE(m.endCard->end, 7500);
        QCOMPARE(m.clipIndexAt(m.total), -1); // with an end card
        // Visible ranges are half open: 2749 still belongs to clip 0, while the junction time 2750
        // already belongs to clip 1.
        QCOMPARE(m.clipIndexAt(2749), 0);
        QCOMPARE(m.clipIndexAt(2750), 1);
        // The same question without a card has another answer. The total, 6000, lies at the end of
        // the last clip and counts as part of it, so a playhead parked at the very end still has a
        // clip under it.
        const GvTimelineModel noCard = GvTimelineModel::build(d, film({{0, 3000}, {3000, 3000}}).second, noFacts());
        QCOMPARE(noCard.clipIndexAt(noCard.total), 1);
    }

    void labels_data()
    {
        // Qt Test calls a function ending in _data once, then runs the test of the same name once
        // for each row it added. Column names must match the names given to QFETCH.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("8 whole") << QStringLiteral("12345678") << QStringLiteral("12345678");
        // The ellipsis comes on top of the limit: eight characters are kept and the ninth is
        // replaced, so the label is nine characters long.
        QTest::newRow("9 cut") << QStringLiteral("123456789") << QStringLiteral("12345678…");
        // This emoji takes two UTF-16 units, so nine of them have a QString size of 18. Cutting by
        // size would keep four; the label must count whole characters and must not split a
        // surrogate pair.
        QTest::newRow("emoji count once") << QString(QStringLiteral("😺")).repeated(9)
                                          << QString(QStringLiteral("😺")).repeated(8) + QStringLiteral("…");
        // Outer blanks go and the line break becomes a space, so the label fits on one line. The
        // blank between the words survives.
        QTest::newRow("line break") << QStringLiteral(" 早\n安 ") << QStringLiteral("早 安");
    }
    void labels()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QCOMPARE(GvTimelineModel::labelOf(text), label);
    }

    void freeTextLanes_data()
    {
        QTest::addColumn<Spans>("spans");
        QTest::addColumn<QList<int>>("rows");
        // An end is exclusive: the first text stops at 1000, the second starts at 1000, and both
        // fit in lane 0.
        QTest::newRow("touching share a lane") << Spans{{0, 1000}, {1000, 2000}} << QList<int>{0, 0};
        // There are three lanes at most. The fourth text finds lanes 0 to 2 busy and is put into
        // lane 2 on top of the third, rather than opening a lane 3.
        QTest::newRow("four overlapping") << Spans{{0, 4000}, {100, 4000}, {200, 4000}, {300, 4000}}
                                          << QList<int>{0, 1, 2, 2};
        // At 1500 the second text still holds lane 1 until 2000, but lane 0 has been free since
        // 1000. The lowest free lane is taken, so the third text returns to row 0.
        QTest::newRow("a gap frees lane 0") << Spans{{0, 1000}, {500, 2000}, {1500, 3000}} << QList<int>{0, 1, 0};
    }
    void freeTextLanes()
    {
        QFETCH(Spans, spans);
        QFETCH(QList<int>, rows);
        // One long clip covers all the spans, so no text is cut at the film's end and the lanes
        // depend on the given times alone.
        auto [d, t] = film({{0, 10000}});
        for (qsizetype i = 0; i < spans.size(); ++i)
            d.texts.append(freeText(QStringLiteral("t_%1").arg(i), spans.at(i).first, spans.at(i).second));
        const GvTimelineModel m = GvTimelineModel::build(d, t, noFacts());
        QList<int> got;
        // Rows are gathered by id in the order of the input, so the test does not depend on the
        // order of m.texts. A text missing from the model makes the list shorter and fails the
        // comparison.
        for (qsizetype i = 0; i < spans.size(); ++i) {
            for (const GvTrackText &x : m.texts) {
                if (x.id == QStringLiteral("t_%1").arg(i))
                    got.append(x.row);
            }
        }
        QCOMPARE(got, rows);
        // The count follows from the highest row in use, rows being counted from 0: {0, 1, 2, 2}
        // needs 3.
        QCOMPARE(m.textRows, *std::max_element(rows.cbegin(), rows.cend()) + 1);
    }

    void textTimes()
    {
        auto [d, t] = film({{0, 4000}, {4000, 5000}});
        // The hook is relative to its segment. Clip c_1 starts at 4000, so its hook is over at
        // 4000 + 1500 = 5500, the earliest time a caption of that clip may start.
        t.segments[1].hookEnd = 1500;
        GvText cap;
        cap.id = QStringLiteral("t_c");
        cap.clip = QStringLiteral("c_1");
        cap.text = QStringLiteral("字幕");
        // Four texts go in and two come out. The blank one has nothing to show once trimmed, and
        // the orphan names a clip that the timeline does not have.
        d.texts = {cap, freeText(QStringLiteral("t_f"), 8000, std::nullopt), freeText(QStringLiteral("t_blank"), 0, 10, QStringLiteral("  ")),
                   [] {
                       GvText orphan;
                       orphan.id = QStringLiteral("t_o");
                       orphan.clip = QStringLiteral("c_gone");
                       orphan.text = QStringLiteral("x");
                       return orphan;
                   }()};
        const GvTimelineModel m = GvTimelineModel::build(d, t, noFacts());
        QCOMPARE(m.texts.size(), 2);
        const GvTrackText &c = m.texts.at(0);
        QCOMPARE(c.id, QStringLiteral("t_c"));
        QCOMPARE(c.start, 5500); // after the hook
        QCOMPARE(c.end, 9000);   // to the clip's end
        QCOMPARE(c.minStart, 5500);
        // An open end gives a free text 3000 ms, here 8000 + 3000 = 11000, which is past the film
        // and is therefore pulled back to 9000.
        QCOMPARE(m.texts.at(1).end, 9000); // 3000 ms, cut at the total
        // docTextTime() is the way back from film times to what the document stores. A caption's
        // start counts from the hook's end, 6000 - 5500 = 500. An end at the clip's end, 9000,
        // turns into an open one, so the caption keeps following the clip.
        QCOMPARE(m.docTextTime(QStringLiteral("t_c"), 6000, 9000), (std::pair<qint64, std::optional<qint64>>{500, std::nullopt}));
        // A start before the hook's end is held at 0 rather than going negative. The end is
        // measured differently from the start: 8000 becomes 4000, its distance from the clip's
        // start at 4000, not from the hook's end at 5500.
        QCOMPARE(m.docTextTime(QStringLiteral("t_c"), 5000, 8000), (std::pair<qint64, std::optional<qint64>>{0, 4000}));
        // A free text belongs to no clip, so its times pass through unchanged.
        QCOMPARE(m.docTextTime(QStringLiteral("t_f"), 1, 2), (std::pair<qint64, std::optional<qint64>>{1, 2}));
    }

    void stickers()
    {
        auto [d, t] = film({{0, 3000}, {3000, 3000}, {6000, 3000}});
        // The default document already carries its stickers; the test switches them on instead of
        // adding some. Without a range they all fit in row 0.
        for (GvSticker &s : d.stickers)
            s.on = true;
        GvTimelineModel m = GvTimelineModel::build(d, t, noFacts());
        QCOMPARE(m.data.size(), 5);
        for (const GvTrackData &x : m.data)
            QCOMPARE(x.row, 0);
        QCOMPARE(m.dataRows, 1);
        d.stickers[0].range = QStringList{QStringLiteral("c_1")};                           // one id: whole film
        d.stickers[1].range = QStringList{QStringLiteral("c_0"), QStringLiteral("c_gone")}; // not shown
        // The ids are given back to front. The item still starts at 3000, the start of c_1, so the
        // order within a range does not matter.
        d.stickers[2].range = QStringList{QStringLiteral("c_2"), QStringLiteral("c_1")};
        m = GvTimelineModel::build(d, t, noFacts());
        // The sticker whose range names an unknown clip is left out, not stretched over the film.
        // That moves the third sticker to index 1, and being ranged it gets row 1, which raises
        // the row count to 2.
        QCOMPARE(m.data.size(), 4);
        QCOMPARE(m.data.at(0).kind, QStringLiteral("day"));
        QCOMPARE(m.data.at(0).end, 9000);
        QCOMPARE(m.data.at(1).kind, QStringLiteral("curve"));
        QCOMPARE(m.data.at(1).start, 3000);
        QCOMPARE(m.data.at(1).row, 1);
        QCOMPARE(m.dataRows, 2);
    }

    void loopingBeats()
    {
        QList<qint64> beats;
        for (qint64 b = 0; b < 10000; b += 1000)
            beats.append(b);
        // A 10 s track entered at 4000 under a 20 s film. The first pass plays the beats from 4000
        // to 9000, which land on 0 to 5000.
        const QList<qint64> got = GvTimelineModel::filmBeats(beats, 20000, 4000, true, 10000, 0);
        QList<qint64> want{0, 1000, 2000, 3000, 4000, 5000};
        // The first pass ends at 10000 - 4000 = 6000. Later passes start at the beginning of the
        // track, not at the in-point, so they begin at 6000 and 16000. The last is cut by the
        // film: 16000 + 3000 is kept, 16000 + 4000 is not.
        for (qint64 c : {6000, 16000}) {
            for (qint64 b : beats) {
                if (c + b < 20000)
                    want.append(c + b);
            }
        }
        QCOMPARE(got, want);
        // Without looping the beats stop with the first pass, although 14 s of film remain.
        QCOMPARE(GvTimelineModel::filmBeats(beats, 20000, 4000, false, 10000, 0), (QList<qint64>{0, 1000, 2000, 3000, 4000, 5000}));
    }

    // Music as a document from elsewhere may hold it: each row's beats come out
    // inside the film, ascending, at most one a frame, whatever the figures.
    void beatsOfMusicAsRead_data()
    {
        QTest::addColumn<int>("clips");
        QTest::addColumn<qint64>("clipMs");
        QTest::addColumn<QByteArray>("music");
        QTest::addColumn<QList<double>>("beats");
        QTest::addColumn<QList<qint64>>("want"); // empty: only the bounds are checked
        // One hundred beats at the same instant must collapse into one. On a looped 1 ms track
        // that would still be a beat every millisecond, so thinning has to work across passes as
        // well as within one.
        QList<double> zeros;
        for (int i = 0; i < 100; ++i)
            zeros.append(0);
        QList<double> seconds;
        for (int i = 0; i < 10; ++i)
            seconds.append(i);
        QTest::newRow("1 ms track, looped, 100 zero beats, 60 clips of 180 s")
            << 60 << qint64(180000) << QByteArray(R"({"id":4,"duration":1,"loop":true})") << zeros << QList<qint64>{};
        QTest::newRow("1 ms track, looped, one zero beat, 60 clips of 180 s")
            << 60 << qint64(180000) << QByteArray(R"({"id":4,"duration":1,"loop":true})") << QList<double>{0}
            << QList<qint64>{};
        // The duration lies 807 below the largest qint64, so adding the start of 1000 would
        // overflow. The start shifts the beats from 0 s to 7 s to 1000 to 8000; the one at 8 s
        // would fall on 9000, the end of the film, and is left out.
        QTest::newRow("a duration near 2^63")
            << 3 << qint64(3000) << QByteArray(R"({"id":4,"start":1000,"duration":9223372036854775000,"loop":true})")
            << seconds << QList<qint64>{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000};
        // The huge and the negative beat are dropped, the repeated 1 counts once and the rest is
        // sorted: 1000 and 2000. The second pass begins at 10000 and adds 11000 and 12000 to the
        // 20 s film.
        QTest::newRow("a beat of 1e300, repeats, out of order")
            << 2 << qint64(10000) << QByteArray(R"({"id":4,"duration":10000,"loop":true})")
            << QList<double>{2, 1, 1e300, 1, -3} << QList<qint64>{1000, 2000, 11000, 12000};
    }
    void beatsOfMusicAsRead()
    {
        QFETCH(int, clips);
        QFETCH(qint64, clipMs);
        QFETCH(QByteArray, music);
        QFETCH(QList<double>, beats);
        QFETCH(QList<qint64>, want);
        // Switching the card off keeps the film to the clips alone, so the ends used in the rows
        // are clips times length.
        QByteArray json = R"({"endCard":{"on":false},"clips":[)";
        for (int i = 0; i < clips; ++i)
            json += (i ? "," : "") + QStringLiteral(R"({"id":"c_%1","asset":"v1","kind":"video","dur":%2})")
                                          .arg(i)
                                          .arg(clipMs)
                                          .toUtf8();
        json += R"(],"music":)" + music + "}";
        // Going through the JSON reader matters here: the figures reach the model just as a stored
        // document would bring them.
        const GvDoc d = GvDoc::fromJson(ojson::read(json)->toMap());
        // The clips share one 200 s video, long enough for the longest clip of 180 s. The facts
        // give the track 1 s, yet rows expect beats well beyond that, so the document's own
        // duration is the one that counts.
        const GvFacts facts = gvtest::factsOf({Material{QStringLiteral("v1"), QStringLiteral("video"), 200.0}},
                                              {gvtest::musicOf(4, QStringLiteral("https://cdn.test/m4.mp3"), 1.0, beats)});
        const GvTimeline t = GvCompiler::compile(d, facts, QStringLiteral("tencent"));
        const GvTimelineModel m = GvTimelineModel::build(d, t, facts);
        QVERIFY(m.music);
        const QList<qint64> &got = m.music->beats;
        if (!want.isEmpty())
            QCOMPARE(got, want);
        // Sixty clips of 180 s are 10800 s of material, but beats are expected within the first
        // 180 s. With 33 ms between them at least, 180000 / 33 + 1 = 5455 is the most that fit.
        QVERIFY2(got.size() <= 180000 / 33 + 1, qPrintable(QString::number(got.size())));
        for (qsizetype i = 0; i < got.size(); ++i) {
            // Three bounds at once, because the music may end before the 180 s are over.
            QVERIFY(got.at(i) >= 0 && got.at(i) < 180000 && got.at(i) < m.music->end);
            if (i > 0)
                QVERIFY(got.at(i) - got.at(i - 1) >= 33);
        }
    }

    void voiceEstimates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<qint64>("voiceEnd");
        // The estimate does not grow in step with the text: two characters get 800 ms, 400 each,
        // while sixty get 10000, about 167 each. Here the text lasts 5000, so the 800 stand uncut.
        QTest::newRow("two characters") << QStringLiteral("早安") << qint64(5000) << qint64(800);
        // The voice item must not outlast its text, so the estimate of 800 is cut to 500.
        QTest::newRow("cut at the text's end") << QStringLiteral("早安") << qint64(500) << qint64(500);
        QTest::newRow("sixty characters") << QString(60, u'猫') << qint64(20000) << qint64(10000);
    }
    void voiceEstimates()
    {
        QFETCH(QString, text);
        QFETCH(qint64, end);
        QFETCH(qint64, voiceEnd);
        auto [d, t] = film({{0, 30000}});
        d.voice.on = true;
        GvText x = freeText(QStringLiteral("t_1"), 0, end, text);
        // freeText() leaves speaking off, so it is set here; the document's voice is switched on
        // above.
        x.speak = true;
        d.texts = {x};
        const GvTimelineModel m = GvTimelineModel::build(d, t, noFacts());
        // This check comes first because the lines below dereference what voiceOf() returns.
        QCOMPARE(m.voices.size(), 1);
        QCOMPARE(m.voiceOf(QStringLiteral("t_1"))->end, voiceEnd);
        // The document holds no voice line for the text, so the item is reported as missing and
        // its length is the estimate.
        QCOMPARE(m.voiceOf(QStringLiteral("t_1"))->state, GvVoiceState::missing);
    }

    void trims_data()
    {
        QTest::addColumn<GvTrackClip>("clip");
        QTest::addColumn<QString>("edge"); // "left" or "right"
        // The meaning depends on the edge: trimLeft() takes the distance the left edge moves,
        // negative making the clip longer, while trimRight() takes the wanted new length.
        QTest::addColumn<qint64>("arg");
        QTest::addColumn<qint64>("dur");
        QTest::addColumn<qint64>("in");
        // The in-point of 40 is there to show that a still is not shifted: whatever the left edge
        // does, it comes back as 40.
        const GvTrackClip photo = trackClip(QStringLiteral("photo"), 3000, 40);
        QTest::newRow("photo grows to 30 s") << photo << QStringLiteral("left") << qint64(-27000) << qint64(30000) << qint64(40);
        QTest::newRow("photo grows no further") << photo << QStringLiteral("left") << qint64(-40000) << qint64(30000) << qint64(40);
        QTest::newRow("photo shrinks to 300") << photo << QStringLiteral("left") << qint64(5000) << qint64(300) << qint64(40);
        const GvTrackClip longPhoto = trackClip(QStringLiteral("photo"), 31000);
        // A clip already above the 30 s limit is neither lengthened nor cut back by pulling its
        // left edge outwards. Setting a length from the right, as in the next row, does bring it
        // down to 30000.
        QTest::newRow("31 s photo cannot grow left") << longPhoto << QStringLiteral("left") << qint64(-1000) << qint64(31000) << qint64(0);
        QTest::newRow("right clamps to 30 s") << longPhoto << QStringLiteral("right") << qint64(40000) << qint64(30000) << qint64(0);
        QTest::newRow("right clamps to 300") << longPhoto << QStringLiteral("right") << qint64(10) << qint64(300) << qint64(0);
        const GvTrackClip fast = trackClip(QStringLiteral("video"), 4000, 5000, 2, 30000);
        // The left edge can go back as far as there is source before the in-point: 5000 ms of
        // source at speed 2 last 2500 ms on the film, so 4000 becomes 6500 and the in-point 0.
        QTest::newRow("speed 2 extends 2500") << fast << QStringLiteral("left") << qint64(-9000) << qint64(6500) << qint64(0);
        // Moving the edge 1000 ms to the right skips 2000 ms of source at speed 2: the in-point
        // goes from 5000 to 7000, the length from 4000 to 3000.
        QTest::newRow("speed 2 moves the in-point") << fast << QStringLiteral("left") << qint64(1000) << qint64(3000) << qint64(7000);
        const GvTrackClip slow = trackClip(QStringLiteral("video"), 10000, 4000, 0.5, 20000);
        // The source left after the in-point sets the limit, (20000 - 4000) / 0.5 = 32000. The 30
        // s of stills do not bind a moving video.
        QTest::newRow("slow video up to 32 s") << slow << QStringLiteral("right") << qint64(99999) << qint64(32000) << qint64(4000);
        const GvTrackClip unknown = trackClip(QStringLiteral("video"), 5000, 0, 1);
        // With no known source length there is no telling how much more could be shown, so the
        // present length is the maximum.
        QTest::newRow("unknown source cannot grow") << unknown << QStringLiteral("right") << qint64(8000) << qint64(5000) << qint64(0);
        const GvTrackClip tiny = trackClip(QStringLiteral("video"), 200, 0, 1, 10000);
        // At 200 ms the clip is already below the minimum of 300. It must not be shortened
        // further, nor raised to the minimum, and its in-point stays put.
        QTest::newRow("a short clip never shortens") << tiny << QStringLiteral("left") << qint64(100) << qint64(200) << qint64(0);
        const GvTrackClip frozen = trackClip(QStringLiteral("video"), 2000, 5000, 1, 10000, true);
        // A frozen frame uses up no source, so it follows the rules of a photo: it grows to 30 s
        // and keeps its in-point.
        QTest::newRow("frozen is still") << frozen << QStringLiteral("left") << qint64(-40000) << qint64(30000) << qint64(5000);
    }
    void trims()
    {
        QFETCH(GvTrackClip, clip);
        QFETCH(QString, edge);
        QFETCH(qint64, arg);
        QFETCH(qint64, dur);
        QFETCH(qint64, in);
        const GvTrim got = edge == u"left" ? clip.trimLeft(arg) : clip.trimRight(arg);
        QCOMPARE(got.dur, dur);
        QCOMPARE(got.inMs, in);
    }

    void snapping_data()
    {
        QTest::addColumn<QList<GvSnapTarget>>("targets");
        QTest::addColumn<double>("scale");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<qint64>("snapped");
        QTest::addColumn<QString>("hit");
        const GvSnapTarget edge{1080, GvSnapKind::edge};
        // The scale is pixels per millisecond, so the reach is fixed on screen and not in time: 80
        // ms at 0.1 are 8 px, still inside, while the 81 ms of the next row are 8.1 px.
        QTest::newRow("80 ms is 8 px") << QList<GvSnapTarget>{edge} << 0.1 << qint64(1000) << qint64(1080)
                                       << QStringLiteral("GvSnapTarget(edge 1080)");
        QTest::newRow("81 ms is out of reach") << QList<GvSnapTarget>{{1081, GvSnapKind::edge}} << 0.1 << qint64(1000)
                                               << qint64(1000) << QString();
        // Distance comes before kind: 10 ms to a second beats 80 ms to an edge.
        QTest::newRow("nearer wins") << QList<GvSnapTarget>{edge, {1010, GvSnapKind::second}} << 0.1 << qint64(1000)
                                     << qint64(1010) << QStringLiteral("GvSnapTarget(second 1010)");
        // Both targets are at 1050, and the edge wins although it is listed second.
        QTest::newRow("tie goes to the earlier kind")
            << QList<GvSnapTarget>{{1050, GvSnapKind::beat}, {1050, GvSnapKind::edge}} << 0.1 << qint64(1000)
            << qint64(1050) << QStringLiteral("GvSnapTarget(edge 1050)");
        QTest::newRow("tie at equal kind keeps the first")
            << QList<GvSnapTarget>{{950, GvSnapKind::beat}, {1050, GvSnapKind::beat}} << 0.1 << qint64(1000)
            << qint64(950) << QStringLiteral("GvSnapTarget(beat 950)");
        // The target is 1 ms away, so distance cannot be why it is ignored; the scale of 0 alone
        // is.
        QTest::newRow("scale 0 switches snapping off") << QList<GvSnapTarget>{edge} << 0.0 << qint64(1080 - 1)
                                                       << qint64(1079) << QString();
        // Comparisons such as < and > with NaN are all false, so a range check can let it through
        // unnoticed. The time must come back unchanged and without a target.
        QTest::newRow("NaN scale") << QList<GvSnapTarget>{edge} << std::nan("") << qint64(1079) << qint64(1079) << QString();
    }
    void snapping()
    {
        QFETCH(QList<GvSnapTarget>, targets);
        QFETCH(double, scale);
        QFETCH(qint64, time);
        QFETCH(qint64, snapped);
        QFETCH(QString, hit);
        const auto [t, target] = GvSnap::snap(time, targets, scale);
        QCOMPARE(t, snapped);
        // Comparing as text lets one column stand for both outcomes, an empty string meaning no
        // target, and makes a failure readable.
        QCOMPARE(target ? target->toString() : QString(), hit);
    }

    void seconds()
    {
        const auto ms = [](qint64 length) {
            QList<qint64> out;
            for (const GvSnapTarget &t : GvSnap::seconds(length))
                out.append(t.ms);
            return out;
        };
        // The marks run up to the length, inclusive: 2500 ends at 2000, but 3000 has its own mark
        // at 3000. A negative length gives none.
        QCOMPARE(ms(2500), (QList<qint64>{0, 1000, 2000}));
        QCOMPARE(ms(3000), (QList<qint64>{0, 1000, 2000, 3000}));
        QVERIFY(ms(-1).isEmpty());
    }

    void snapTargets()
    {
        // Two clips and a card from 6000 to 8000, so the film has edges at 0, 3000, 6000 and 8000.
        auto [d, t] = film({{0, 3000}, {3000, 3000}, {6000, 2000}}, true);
        d.texts = {freeText(QStringLiteral("t_1"), 500, 1500), freeText(QStringLiteral("t_2"), 700, 800)};
        GvMusic mu;
        mu.id = 3;
        mu.duration = 60000;
        d.music = mu;
        const GvFacts facts = gvtest::factsOf({}, {gvtest::musicOf(3, QStringLiteral("https://cdn.test/m3.mp3"), 60.0, {1.0, 2.5})});
        const GvTimelineModel m = GvTimelineModel::build(d, t, facts);
        QStringList only;
        // With clip edges and whole seconds off, the default options still leave the beats, here
        // 1.0 s and 2.5 s of a track that starts with the film.
        for (const GvSnapTarget &x : m.snapTargets(false, false))
            only.append(x.toString());
        QCOMPARE(only, (QStringList{QStringLiteral("GvSnapTarget(beat 1000)"), QStringLiteral("GvSnapTarget(beat 2500)")}));
        QStringList all;
        // The text being dragged is excluded, or it would snap to its own edges at 700 and 800.
        // Designated initialisers must follow the order in which the fields are declared.
        for (const GvSnapTarget &x : m.snapTargets(true, false,
                                                   {.playheadMs = 42, .textEdges = true, .excludeText = QStringLiteral("t_2"),
                                                    .musicEdges = true, .beats = false, .extra = {7}}))
            all.append(x.toString());
        // The order is part of the result: playhead, film, texts, music, extras. It matters to
        // snapping, where the first of two equal targets wins. The edge at 0 appears twice, from
        // the film and from the music; duplicates are not removed.
        QCOMPARE(all, (QStringList{QStringLiteral("GvSnapTarget(playhead 42)"), QStringLiteral("GvSnapTarget(edge 0)"),
                                   QStringLiteral("GvSnapTarget(edge 3000)"), QStringLiteral("GvSnapTarget(edge 6000)"),
                                   QStringLiteral("GvSnapTarget(edge 8000)"), QStringLiteral("GvSnapTarget(edge 500)"),
                                   QStringLiteral("GvSnapTarget(edge 1500)"), QStringLiteral("GvSnapTarget(edge 0)"),
                                   QStringLiteral("GvSnapTarget(edge 7)")}));
        // The second flag adds the whole seconds: 0 to 8000 makes nine, next to the two beats.
        QCOMPARE(m.snapTargets(false, true).size(), 2 + 9);
    }
};

// A Q_OBJECT class defined in a .cpp needs its generated meta-object code included in that same
// file, after the class; without it the test does not link.
MEWSTEAD_TEST(TestGvTimelineModel)
#include "test_gv_timeline_model.moc"
