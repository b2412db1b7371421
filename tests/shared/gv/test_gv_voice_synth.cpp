// Voice lines: one request per distinct spoken text, fresh lines reused,
// durations rounded and capped, failed groups listed, and the audition.

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/export/gv_voice_synth.h"
#include "shared/core/net/errors.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "tests/shared/services/api_loopback_fixture.h"
#include "tests/support/await.h"
#include "tests/support/net/scripted_answer.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

namespace {

// A text with no times set, since these tests depend on the words and on whether they are spoken,
// not on where the text stands in the film.
GvText spoken(const QString &id, const QString &words, bool speak = true)
{
    GvText t;
    t.id = id;
    t.text = words;
    t.speak = speak;
    return t;
}

// The service gives durations in seconds, while a voice line holds milliseconds, so 75.4 here
// means 75400 before any limit applies.
Answer ttsAnswer(const QString &url, double seconds)
{
    return Answer::json(QJsonObject{{QStringLiteral("url"), url}, {QStringLiteral("duration"), seconds}});
}

} // namespace

class TestGvVoiceSynth : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameWordsOneRequest()
    {
        // Declared first so that it is destroyed last: the API service gets a bare pointer to the
        // fixture's client, and the synth a pointer to the service.
        ApiLoopbackFixture f;
        // The two groups are asked side by side: each answer goes by the words asked, never by
        // which request reaches the server first.
        f.server.on("POST", QStringLiteral("/api/tts/preview"), [](const RecordedRequest &request) {
            const QString say = request.json()
                                    .toObject()
                                    .value(QStringLiteral("shots"))
                                    .toArray()
                                    .first()
                                    .toObject()
                                    .value(QStringLiteral("say"))
                                    .toString();
            // One group gets an answer without an address, which has to count as a failure even
            // though the request itself succeeded. The other gets 75.4 s, which is above the limit
            // of one minute.
            return say.contains(QStringLiteral("洗澡")) ? ttsAnswer(QString(), 2.0)
                                                        : ttsAnswer(QStringLiteral("https://cdn.mewstead.example/a.mp3"), 75.4);
        });
        GrowthVideoApiService api(f.client.get());
        GvDoc doc;
        doc.voice.on = true;
        doc.voice.voice = QStringLiteral("v1");
        const QString engine = QStringLiteral("tencent");
        // A fresh line of a text that is no longer spoken is neither kept nor failed.
        GvText quiet = spoken(QStringLiteral("q"), QStringLiteral("安静"), false);
        const QString quietSay = GvCompiler::sayOf(quiet.text, doc.style.language);
        // The signature ties a line to its words, voice and engine. It is built from the very
        // values the document and the synth() call use, so this line is up to date, and being
        // silent is the one reason to leave it out.
        doc.voice.lines = {GvVoiceLine{QStringLiteral("q"), quietSay, QStringLiteral("https://cdn.mewstead.example/q.mp3"), 900,
                                       GvCompiler::voiceSig(quietSay, QStringLiteral("v1"), 0, engine)}};
        // Four spoken texts with two different wordings: three share one request and t4 has its
        // own. The silent text stands between them to show that it breaks up neither group.
        doc.texts = {spoken(QStringLiteral("t1"), QStringLiteral("小橘长大了")), quiet,
                     spoken(QStringLiteral("t2"), QStringLiteral("小橘长大了")),
                     spoken(QStringLiteral("t3"), QStringLiteral("小橘长大了")),
                     spoken(QStringLiteral("t4"), QStringLiteral("第一次洗澡"))};
        QList<std::pair<qint64, qint64>> progress;
        GvTtsVoiceSynth synth(&api);
        const GvVoiceSynthResult r =
            await(synth.synth(doc, engine, [&](qint64 d, qint64 t) { progress.append({d, t}); }));
        QCOMPARE(f.server.count("POST", QStringLiteral("/api/tts/preview")), 2);
        QCOMPARE(r.lines.size(), 3);
        // One answer serves three texts, so address, length and signature are equal and only the
        // text id differs. The length is 75400 cut to 60000.
        for (const GvVoiceLine &l : r.lines) {
            QCOMPARE(l.url, QStringLiteral("https://cdn.mewstead.example/a.mp3"));
            QCOMPARE(l.dur, qint64(60000));
            QCOMPARE(l.sig, r.lines.first().sig);
        }
        QCOMPARE(QStringList({r.lines.at(0).text, r.lines.at(1).text, r.lines.at(2).text}),
                 QStringList({QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")}));
        QCOMPARE(r.failed, QStringList({QStringLiteral("t4")})); // an answer without address fails its group
        // One step per group, in whichever order the answers come back.
        QCOMPARE(progress.size(), 3);
        // Progress counts texts, not requests: the total is 4 although two requests are made. The
        // call with 0 comes before any answer.
        QCOMPARE(progress.first(), (std::pair<qint64, qint64>(0, 4)));
        // The step depends on which group ends first, 3 for the shared wording or 1 for t4.
        QVERIFY(progress.at(1) == (std::pair<qint64, qint64>(3, 4)) || progress.at(1) == (std::pair<qint64, qint64>(1, 4)));
        QCOMPARE(progress.last(), (std::pair<qint64, qint64>(4, 4)));

        // With the lines in place nothing is pending: no request, the fresh lines come back.
        doc.voice.lines = r.lines;
        // The text that failed has no line and would be asked for again, so it has to go before
        // the document counts as complete.
        doc.texts.removeLast();
        progress.clear();
        const GvVoiceSynthResult again = await(synth.synth(doc, engine, [&](qint64 d, qint64 t) { progress.append({d, t}); }));
        // The server's count runs on from the first synth, so 2 means that no further request was
        // made.
        QCOMPARE(f.server.count("POST", QStringLiteral("/api/tts/preview")), 2);
        QCOMPARE(again.lines.size(), 3);
        QVERIFY(again.failed.isEmpty());
        // With nothing to do, progress is still reported once, as 0 of 0.
        QCOMPARE(progress, (QList<std::pair<qint64, qint64>>{{0, 0}}));
    }

    void failingProgressStopsThePool()
    {
        ApiLoopbackFixture f;
        f.server.on("POST", QStringLiteral("/api/tts/preview"), ttsAnswer(QStringLiteral("https://cdn.mewstead.example/c.mp3"), 1.5));
        GrowthVideoApiService api(f.client.get());
        GvDoc doc;
        doc.voice.on = true;
        // Three different wordings make three groups, one more than are asked at the same time, so
        // one is still waiting when the failure strikes.
        doc.texts = {spoken(QStringLiteral("t1"), QStringLiteral("第一次出门")), spoken(QStringLiteral("t2"), QStringLiteral("第一次洗澡")),
                     spoken(QStringLiteral("t3"), QStringLiteral("第一次打针"))};
        GvTtsVoiceSynth synth(&api);
        int calls = 0;
        try {
            (void)await(synth.synth(doc, QStringLiteral("tencent"), [&](qint64 done, qint64) {
                // Counted before the throw, so calls that fail are included. The opening report
                // with 0 must pass, or the run would end before any request.
                ++calls;
                if (done > 0)
                    throw AppError(QStringLiteral("进度条没了"));
            }));
            // Reached when await() returns normally, which would mean that the caller's exception
            // got lost inside the synth.
            QFAIL("the failure of the progress function was swallowed");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("进度条没了"));
        }
        // The two groups already asked end; the third is never asked.
        QCOMPARE(calls, 3);
        QCOMPARE(f.server.count("POST", QStringLiteral("/api/tts/preview")), 2);
    }

    void roundingAndAudition()
    {
        ApiLoopbackFixture f;
        f.server.on("POST", QStringLiteral("/api/tts/preview"), ttsAnswer(QStringLiteral("https://cdn.mewstead.example/b.mp3"), 2.0004));
        GrowthVideoApiService api(f.client.get());
        GvDoc doc;
        doc.voice.on = true;
        doc.texts = {spoken(QStringLiteral("t1"), QStringLiteral("第一次出门"))};
        GvTtsVoiceSynth synth(&api);
        // 2.0004 s are 2000.4 ms, rounded to 2000. The result is not written back into the
        // document, so the next synth() finds no line and asks again.
        QCOMPARE(await(synth.synth(doc, QStringLiteral("tencent"))).lines.first().dur, qint64(2000));
        // A duration no integer holds is still a long line, cut to a minute.
        f.server.on("POST", QStringLiteral("/api/tts/preview"), ttsAnswer(QStringLiteral("https://cdn.mewstead.example/b.mp3"), 1e300));
        // 1e300 s lie far beyond qint64, and converting such a double straight to an integer is
        // undefined in C++. The line must come back at 60000 ms and must not be listed as failed.
        const GvVoiceSynthResult huge = await(synth.synth(doc, QStringLiteral("tencent")));
        QVERIFY(huge.failed.isEmpty());
        QCOMPARE(huge.lines.size(), 1);
        QCOMPARE(huge.lines.first().dur, qint64(60000));
        f.server.on("POST", QStringLiteral("/api/tts/preview"), ttsAnswer(QStringLiteral("https://cdn.mewstead.example/b.mp3"), 2.0004));
        // Blank words give an empty optional without asking the server; the count below is still
        // 2, one for each synth() above.
        QVERIFY(!await(synth.audition(QStringLiteral("   "), 0, QStringLiteral("v1"))));
        QCOMPARE(f.server.count(), 2);
        QCOMPARE(await(synth.audition(QStringLiteral(" 这是小橘的成长日记 "), 1, QStringLiteral("v1"))),
                 std::optional<QString>(QStringLiteral("https://cdn.mewstead.example/b.mp3")));
        // The audition was the last request, so its body shows what was sent: the words without
        // the blanks around them.
        const QJsonObject body = f.server.requests().last().json().toObject();
        QCOMPARE(body.value(QStringLiteral("shots")).toArray().first().toObject().value(QStringLiteral("say")).toString(),
                 QStringLiteral("这是小橘的成长日记"));
    }
};

MEWSTEAD_TEST(TestGvVoiceSynth)
#include "test_gv_voice_synth.moc"
