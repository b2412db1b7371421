// The preview player on fake engines and a hand-moved ticker: transport and
// holding, the video slots with their seeks and drift, music and voice lines.

#include "shared/core/gv4/player/gv_player.h"
#include "tests/shared/gv/gv_player_rig.h"
#include "tests/support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace gvtest;

namespace {

// A parked engine: ready and its first seek landed.
void settle(FakeEngine *e, qint64 duration = 60000)
{
    // Order matters: the parking seek goes out in answer to ready(), so landing seeks first would
    // find nothing to land. landSeeks() completes the seeks in flight and returns how many landed.
    e->ready(duration, QSize(720, 1280));
    e->landSeeks();
}

// Here in is an offset inside the track, while start and end are playhead times. With in 2000 and
// start 1000, playhead 1500 is source 2500.
GvBgmPlan music(qint64 in, qint64 start, qint64 end, bool loop)
{
    GvBgmPlan b;
    b.url = QStringLiteral("https://cdn.test/bgm.mp3");
    b.inMs = in;
    b.start = start;
    b.end = end;
    b.loop = loop;
    b.volume = 0.5;
    return b;
}

// The url does more than name the sound: it is part of the player's slot key, as in voice:0|url,
// so lines with different urls get different slots.
GvVoicePlan line(qint64 start, qint64 dur, const QString &url)
{
    GvVoicePlan v;
    v.url = url;
    v.start = start;
    v.dur = dur;
    v.text = QStringLiteral("喵");
    return v;
}

} // namespace

// Transport, holding and teardown. Time moves when a test advances the ticker, and engines become
// ready or land seeks when a test says so, which makes the outcomes exact.
class TestGvPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With no segments the duration is 0, so seeks, scrubs and describe() all clamp to 0 from
    // either side, and play() has nothing to run through.
    void emptyTimelineClampsAndDoesNotPlay()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({}));
        p.play();
        QVERIFY(!p.isPlaying());
        p.seek(500);
        QCOMPARE(p.ms(), 0);
        p.scrubUpdate(-20);
        QCOMPARE(p.ms(), 0);
        QCOMPARE(p.describe(900).t, 0);
    }

    // The playhead must not run past a picture that is still loading, nor hang on one that never
    // loads. The hold therefore has a limit, and a seek starts a fresh one.
    void videoNotReadyHoldsThenGivesUp()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "video", 0, 8000)}));
        QSignalSpy waiting(&p, &GvPlayer::waitingChanged);
        p.play();
        QVERIFY(p.waiting());
        // 16 ms short of the 4000 ms limit, so the playhead must still be at 0.
        rig.run(3984);
        QCOMPARE(p.ms(), 0);
        QVERIFY(p.waiting());
        rig.run(16 * 3); // past 4000 ms of holding: given up, the playhead moves on
        QVERIFY(p.ms() > 0);
        QVERIFY(!p.waiting());
        // The one signal is the end of the hold. waiting() was already true when the spy was
        // attached, so play() itself signals no change.
        QCOMPARE(waiting.count(), 1);
        // A seek waits for it again.
        p.seek(100);
        QVERIFY(p.waiting());
        QCOMPARE(waiting.count(), 2);
    }

    // The hold ends when the engine reports ready, before its parking seek has landed. The
    // engine's own play command may still come after that landing.
    void readyMediaEndsTheHold()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "video", 0, 8000)}));
        p.play();
        rig.run(1000);
        QCOMPARE(p.ms(), 0);
        FakeEngine *e = rig.engine("s1");
        e->ready(8000);
        QVERIFY(!p.waiting());
        e->landSeeks();
        rig.run(500);
        // 400 rather than 500 leaves room for ticks that do not move the playhead, such as the one
        // that anchors the clock.
        QVERIFY(p.ms() > 400);
        QVERIFY(e->has("play"));
    }

    // Running 1200 ms over a 1000 ms timeline must stop exactly on 1000, with the ticker off so
    // that an ended player does no further work. play() from there starts over.
    void playsToTheEndAndRestarts()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "photo", 0, 1000)}));
        p.play();
        rig.run(1200);
        QCOMPARE(p.ms(), 1000);
        QVERIFY(!p.playing());
        QVERIFY(!rig.ticker->isActive());
        p.play();
        QCOMPARE(p.ms(), 0);
        QVERIFY(p.playing());
        p.pause();
        // 1 ms before the end already counts as the end: playing from 999 restarts at 0 instead of
        // stopping again almost at once.
        p.seek(999);
        p.play();
        QCOMPARE(p.ms(), 0);
    }

    void seekClamps()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "photo", 0, 1000)}));
        p.seek(5000);
        QCOMPARE(p.ms(), 1000);
        p.seek(-5);
        QCOMPARE(p.ms(), 0);
    }

    // tickAt() passes the ticker's absolute time and the player uses the difference from the tick
    // before. After 300, a tick at 50 would give -250, so a smaller value is read as a restart and
    // counts as 50 ms elapsed.
    void restartedTickerNeverGoesBack()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "photo", 0, 10000)}));
        p.play();
        rig.ticker->tickAt(100);
        rig.ticker->tickAt(300);
        const double clock = p.clock();
        rig.ticker->tickAt(50); // restarted: counts from 0 again
        QCOMPARE(p.clock(), clock + 50);
    }

    // Playing and scrubbing exclude each other, and entering either one ends the other without a
    // separate pause() or scrubEnd().
    void scrubbingAndPlayEndTheOtherMode()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "photo", 0, 10000)}));
        p.play();
        p.scrubStart();
        QVERIFY(!p.isPlaying());
        QVERIFY(p.isScrubbing());
        // The ticker keeps running while scrubbing although nothing plays, because the delayed
        // engine creation and the spaced-out seeks of a scrub are driven by its ticks.
        QVERIFY(rig.ticker->isActive());
        p.scrubUpdate(4000);
        QCOMPARE(p.ms(), 4000);
        p.play();
        QVERIFY(!p.isScrubbing());
        QVERIFY(p.isPlaying());
    }

    // Leaving the foreground stops both modes and the ticker. Resumed does not bring playback
    // back: that takes a new play().
    void backgroundEndsScrubAndStaysPaused()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "photo", 0, 10000)}));
        p.scrubUpdate(3000);
        p.lifecycleChanged(GvLifecycle::Hidden);
        QVERIFY(!p.isScrubbing());
        QVERIFY(!rig.ticker->isActive());
        p.play();
        p.lifecycleChanged(GvLifecycle::Paused);
        QVERIFY(!p.isPlaying());
        p.lifecycleChanged(GvLifecycle::Resumed);
        QVERIFY(!p.isPlaying());
        QVERIFY(!rig.ticker->isActive());
    }

    // A failure reported through ready() ends the wait at once, without the 4000 ms limit. The
    // slot then stays failed, and is built anew when a local file for the asset turns up.
    void failedEngineIsNotWaitedForUntilACachedFile()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "video", 0, 8000)}));
        rig.engine("s1")->ready(0, {}, QStringLiteral("boom"));
        QVERIFY(!p.waiting());
        p.play();
        rig.run(200);
        QVERIFY(p.ms() > 100);
        QCOMPARE(rig.hub.madeFor("a_s1"), 1);
        // Another cache change without a file keeps the failed slot.
        Q_EMIT rig.source.mediaCache.changed();
        QCOMPARE(rig.hub.madeFor("a_s1"), 1);
        // The file has to be in the source before the signal goes out, as the player looks it up
        // while handling changed().
        rig.source.localFiles.insert("a_s1", "/cache/gv4_media/x.mp4");
        Q_EMIT rig.source.mediaCache.changed();
        QCOMPARE(rig.hub.madeFor("a_s1"), 2);
        // engines.first() is the failed engine. It must be disposed when its successor is made, or
        // both would stay alive for one segment.
        QVERIFY(rig.hub.engines.first()->disposed);
        QCOMPARE(*rig.engine("s1")->ref.localPath, QStringLiteral("/cache/gv4_media/x.mp4"));
    }

    // When the hub hands out no engine there is no slot key, yet the segment is still held for.
    // 4100 ms of running passes the 4000 ms limit, so the playhead has moved by then.
    void refusedEngineGivesNoSlot()
    {
        PlayerRig rig;
        rig.hub.refusing.append("a_s1");
        GvPlayer &p = rig.make(timelineOf({seg("s1", "video", 0, 8000)}));
        QVERIFY(p.videoSlotKeys().isEmpty());
        // Still expected (it has an address), so the playhead holds, then goes on.
        p.play();
        rig.run(4100);
        QVERIFY(p.ms() > 0);
    }

    // Unlike a refused engine, an asset without an address can never become ready, so it causes no
    // hold at all.
    void segmentWithoutAddressIsNotWaitedFor()
    {
        PlayerRig rig;
        rig.source.noAddress.insert("a_s1");
        GvPlayer &p = rig.make(timelineOf({seg("s1", "video", 0, 8000)}));
        QVERIFY(p.videoSlotKeys().isEmpty());
        QVERIFY(!p.waiting());
    }

    // Callbacks, commands and ticks may all arrive after dispose(). None of them may reach an
    // engine or emit a signal, since listeners may be going away at the same time.
    void nothingAfterDispose()
    {
        PlayerRig rig;
        GvTimeline tl = timelineOf({seg("s1", "video", 0, 8000)});
        tl.audio.bgm = music(0, 0, 8000, true);
        tl.audio.voice = {line(0, 1000, "https://cdn.test/v0.mp3")};
        GvPlayer &p = rig.make(tl);
        rig.engine("s1")->ready(8000);
        rig.hub.of("https://cdn.test/bgm.mp3")->ready(30000);
        p.play();
        rig.run(100);
        FakeEngine *voice = rig.hub.of("https://cdn.test/v0.mp3");
        // Proves that the voice engine exists before the teardown, so that alive() returning 0
        // covers video, music and voice alike.
        QVERIFY(voice);
        QSignalSpy changed(&p, &GvPlayer::changed);
        QSignalSpy ms(&p, &GvPlayer::msChanged);
        p.dispose();
        QCOMPARE(rig.hub.alive(), 0);
        // A copy, taken after the dispose commands have been logged. Any later engine command
        // would make the hub's log differ from it.
        const QStringList log = rig.hub.log;
        for (FakeEngine *e : rig.hub.engines) {
            e->ready(1000);
            e->landSeeks();
            e->answerPosition(5000);
        }
        p.play();
        p.seek(3000);
        p.scrubUpdate(200);
        p.update(tl, {});
        p.reportImageSize("a_s1", QSizeF(10, 10));
        rig.ticker->advance(100);
        QCOMPARE(rig.hub.log, log);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(ms.count(), 0);
    }

    // Four reports, one signal: the first is new, the second repeats it, the third has a zero
    // width and the fourth is for an asset whose size the source already gives.
    void reportedImageSizeNotifiesOnlyWhenItCounts()
    {
        PlayerRig rig;
        rig.source.sizes.insert("a_s2", QSizeF(100, 100));
        GvPlayer &p = rig.make(timelineOf({seg("s1", "photo", 0, 1000), seg("s2", "photo", 1000, 1000)}));
        QSignalSpy changed(&p, &GvPlayer::changed);
        p.reportImageSize("a_s1", QSizeF(800, 600));
        p.reportImageSize("a_s1", QSizeF(800, 600));
        p.reportImageSize("a_s1", QSizeF(0, 600));
        p.reportImageSize("a_s2", QSizeF(800, 600)); // the facts' size wins
        QCOMPARE(changed.count(), 1);
        QCOMPARE(*p.sizeOf("a_s1"), QSizeF(800, 600));
        QCOMPARE(*p.sizeOf("a_s2"), QSizeF(100, 100));
    }
};

// Video slots: when an engine is made and released, how seeks are merged and spaced, and how a
// running engine is kept close to the playhead.
class TestGvPlayerVideo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before the test of the same name, once per row. The two rows sit on either
    // side of the tolerance: 40 ms off still plays, 41 ms off seeks.
    void startNearItsParkingPlaysWithoutSeeking_data()
    {
        QTest::addColumn<int>("past");
        QTest::addColumn<bool>("seeks");
        QTest::newRow("40 ms") << 40 << false;
        QTest::newRow("41 ms") << 41 << true;
    }
    void startNearItsParkingPlaysWithoutSeeking()
    {
        QFETCH(int, past);
        QFETCH(bool, seeks);
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "photo", 0, 2000), seg("s2", "video", 2000, 2000)}));
        p.seek(500); // s2 is 1500 ahead: prepared
        FakeEngine *e = rig.engine("s2");
        QVERIFY(e);
        settle(e);
        QCOMPARE(*p.shownSourceOf("s2"), 0);
        // Drops the preparation commands, so that what is checked below comes from the start
        // alone.
        e->clearCommands();
        p.play();
        rig.ticker->advance(16); // anchors
        // From 500 the playhead moves 1500 + past, for example to 2040. The 16 ms of the anchoring
        // tick are not counted. s2 then wants source 40 but shows 0, which is close enough to
        // play.
        rig.ticker->advance(1500 + past);
        QCOMPARE(p.ms(), 2000 + past);
        // Comparing two bools with != means exactly one holds: either the engine plays at once, or
        // it seeks and has not played yet.
        QVERIFY(e->has("play") != seeks);
        QCOMPARE(e->has(QStringLiteral("seek ") + QString::number(past)), seeks);
        if (seeks) {
            e->landSeeks();
            QVERIFY(e->has("play"));
        }
    }

    // One seek is in flight at a time, and later requests overwrite a single pending target. With
    // 100, 200, 300, 400 the first goes out at once, 200 and 300 are dropped, and 400 follows when
    // 100 lands.
    void seeksInFlightCollapseToTheLatest_data()
    {
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<QStringList>("seeks");
        QTest::newRow("three more") << QList<int>{100, 200, 300, 400} << QStringList{"seek 100", "seek 400"};
        QTest::newRow("same again") << QList<int>{100, 100} << QStringList{"seek 100"};
    }
    void seeksInFlightCollapseToTheLatest()
    {
        QFETCH(QList<int>, asked);
        QFETCH(QStringList, seeks);
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "video", 0, 8000)}));
        FakeEngine *e = rig.engine("s1");
        settle(e);
        e->clearCommands();
        for (int ms : asked)
            p.seek(ms);
        // Landing a seek can send the pending one, so one pass is not enough: repeat until nothing
        // was left to land.
        while (e->landSeeks() > 0) {
        }
        QStringList seen;
        for (const QString &c : e->commands) {
            if (c.startsWith("seek"))
                seen.append(c);
        }
        QCOMPARE(seen, seeks);
        QCOMPARE(*p.shownSourceOf("s1"), asked.last());
    }

    // Playing after the parking seek lands would show source 0 for a moment before the jump to
    // 700. The start therefore waits until no newer target is pending.
    void thenWaitsForTheLastSeekOfAChain()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "video", 0, 8000)}));
        FakeEngine *e = rig.engine("s1");
        e->ready(8000);
        p.play(); // the start waits for the parking seek, then for the retarget
        p.seek(700);
        QCOMPARE(e->landSeeks(), 1); // seek 0 lands, 700 goes out
        QVERIFY(!e->has("play"));
        QCOMPARE(e->landSeeks(), 1);
        QVERIFY(e->has("play"));
        QCOMPARE(e->count("seek"), 2);
    }

    // An engine can still answer after its slot is gone. Such an answer must send no command and
    // emit no changed(), whether it ends a seek or the initialisation.
    void releasedSlotIgnoresLateCompletions()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "video", 0, 1000), seg("s2", "photo", 1000, 9000)}));
        FakeEngine *e = rig.engine("s1");
        e->ready(8000);
        p.seek(5000); // s1 is no longer wanted: released with its seek in flight
        QVERIFY(e->disposed);
        QSignalSpy changed(&p, &GvPlayer::changed);
        const QStringList before = e->commands;
        e->landSeeks();
        QCOMPARE(e->commands, before);
        QCOMPARE(changed.count(), 0);

        // Released while initialising.
        p.seek(0);
        FakeEngine *again = rig.engine("s1");
        QVERIFY(again != e);
        p.seek(5000);
        // Discards what the two seeks may have emitted, so the count below covers the late ready()
        // alone.
        changed.clear();
        again->ready(8000);
        // The dispose command is the whole list: a late ready() neither mutes nor parks a released
        // engine.
        QCOMPARE(again->commands, QStringList{"dispose"});
        QCOMPARE(changed.count(), 0);
    }

    // The window includes its edge: with s2 at 5000, a playhead at 3500 prepares it and one at
    // 3499 does not.
    void preparedAheadAtMost1500_data()
    {
        QTest::addColumn<int>("ahead");
        QTest::addColumn<bool>("prepared");
        QTest::newRow("1500") << 1500 << true;
        QTest::newRow("1501") << 1501 << false;
    }
    void preparedAheadAtMost1500()
    {
        QFETCH(int, ahead);
        QFETCH(bool, prepared);
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "photo", 0, 5000), seg("s2", "video", 5000, 2000, 800)}));
        p.seek(5000 - ahead);
        QCOMPARE(p.videoSlotKeys().contains("s2"), prepared);
        if (prepared) {
            FakeEngine *e = rig.engine("s2");
            e->ready(9000);
            QCOMPARE(e->commands, (QStringList{"volume 0", "seek 800"})); // silent, parked on its in-point
        }
    }

    void volumeIsSentInSteps()
    {
        // Gains go out only when they move by 0.01 or more; silence and full volume are always
        // reached exactly. The clip's own volume drives the gain here.
        auto withVolume = [](double v) {
            GvTimeline t = timelineOf({seg("s1", "video", 0, 8000)});
            t.segments[0].orig.on = true;
            t.segments[0].orig.volume = v;
            return t;
        };
        PlayerRig rig;
        GvPlayer &p = rig.make(withVolume(1));
        FakeEngine *e = rig.engine("s1");
        settle(e);
        QCOMPARE(e->commands.filter(QStringLiteral("volume")), (QStringList{"volume 0", "volume 1"}));
        // Differences are taken from the last value sent, not the last one asked for. After 0.985,
        // 0.98 is 0.005 away and skipped; 0.005 to 0 is also a small step, but silence must be
        // exact; 0.004 is then skipped again.
        const QList<std::pair<double, QString>> steps{
            {0.995, QString()}, {0.985, "volume 0.985"}, {0.98, QString()}, {0.005, "volume 0.005"},
            {0.0, "volume 0"}, {0.004, QString()}, {1.0, "volume 1"}};
        for (const auto &[v, sent] : steps) {
            e->clearCommands();
            p.update(withVolume(v), {});
            QCOMPARE(e->commands.filter(QStringLiteral("volume")), sent.isEmpty() ? QStringList() : QStringList{sent});
        }
    }

    // Active segments get slots before upcoming ones. At 600, v3 and v4 are both within the 1500
    // ms window, but v1 and v2 leave one slot, which goes to v3, the nearer one.
    void atMostThreeVideoEnginesActiveFirst()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("v1", "video", 0, 1000), seg("v2", "video", 500, 1000),
                                           seg("v3", "video", 1200, 1000), seg("v4", "video", 1300, 1000),
                                           seg("v5", "video", 2400, 1000)}));
        p.seek(600); // v1, v2 active; v3, v4 upcoming
        QCOMPARE(p.videoSlotKeys(), (QStringList{"v1", "v2", "v3"}));
        for (FakeEngine *e : rig.hub.engines)
            settle(e);
        p.play();
        int most = 0;
        // 250 steps of 16 ms are 4000 ms, more than the 2800 ms left from 600 to the end at 3400.
        // The bound keeps a stuck playhead from looping forever.
        for (int i = 0; i < 250 && p.isPlaying(); ++i) {
            rig.run(16);
            for (FakeEngine *e : rig.hub.engines) {
                if (!e->disposed && e->initDone)
                    settle(e);
                e->landSeeks();
            }
            most = std::max(most, rig.hub.alive());
            QVERIFY(p.videoSlotKeys().size() <= 3);
        }
        // Counts engines not yet disposed, so an engine that outlived its slot would show up here
        // even while the slot keys stay at three.
        QCOMPARE(most, 3);
        QCOMPARE(rig.hub.madeFor("a_v5"), 1);
    }

    // Dragging across many clips must not open an engine for each one. The delay starts again when
    // the scrub moves to another segment: 64 + 112 ms exceeds 120 in total, yet s3 has had 112 and
    // gets its engine after 16 more.
    void scrubCreatesAnEngineOnlyAfter120ms()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "photo", 0, 2000), seg("s2", "video", 4000, 2000),
                                           seg("s3", "video", 6000, 2000)}));
        p.scrubStart();
        p.scrubUpdate(4100);
        rig.run(64);
        p.scrubUpdate(6100); // moved on before 120 ms
        rig.run(112);
        QCOMPARE(rig.hub.madeFor("a_s2"), 0);
        QCOMPARE(rig.hub.madeFor("a_s3"), 0);
        rig.run(16);
        QCOMPARE(rig.hub.madeFor("a_s3"), 1);
        QCOMPARE(rig.hub.madeFor("a_s2"), 0);
    }

    // Updates between two allowed seeks are kept, not lost: the tick that passes the 80 ms mark
    // sends the newest one.
    void scrubSeeksAtMostEvery80ms()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "video", 0, 8000)}));
        FakeEngine *e = rig.engine("s1");
        settle(e);
        p.scrubStart();
        rig.run(100);
        e->clearCommands();
        p.scrubUpdate(1000);
        e->landSeeks();
        // Seven updates in 70 ms, from 1010 to 1070. Each round lands what is in flight, so it is
        // the 80 ms spacing that holds the seeks back, not the rule of one seek at a time.
        for (int ms = 1010; ms < 1080; ms += 10) {
            rig.ticker->advance(10);
            p.scrubUpdate(ms);
            e->landSeeks();
        }
        QCOMPARE(e->count("seek"), 1);
        rig.run(20);
        e->landSeeks();
        QCOMPARE(e->count("seek"), 2);
        QCOMPARE(*p.shownSourceOf("s1"), 1070);
    }

    // A frozen clip stays on its in-point, 300. With 1000 ms of media the playhead at 2000 would
    // need source 2300, so the engine parks at 960, 40 ms before the media's end.
    void frozenOrRunOutStaysParked_data()
    {
        QTest::addColumn<bool>("freeze");
        QTest::addColumn<qint64>("mediaMs");
        QTest::addColumn<qint64>("parked");
        QTest::newRow("frozen") << true << qint64(60000) << qint64(300);
        QTest::newRow("media ran out") << false << qint64(1000) << qint64(960);
    }
    void frozenOrRunOutStaysParked()
    {
        QFETCH(bool, freeze);
        QFETCH(qint64, mediaMs);
        QFETCH(qint64, parked);
        PlayerRig rig;
        GvSegment s = seg("s1", "video", 0, 8000, 300);
        s.freeze = freeze;
        s.orig.on = true;
        GvPlayer &p = rig.make(timelineOf({s}));
        FakeEngine *e = rig.engine("s1");
        e->ready(mediaMs);
        p.seek(2000);
        while (e->landSeeks() > 0) {
        }
        p.play();
        rig.run(300);
        while (e->landSeeks() > 0) {
        }
        // Even with the clip's own sound switched on, a still picture must not start the engine.
        QVERIFY(!e->has("play"));
        QCOMPARE(*p.shownSourceOf("s1"), parked);
    }

    // A speed nudge belongs to the old mapping of playhead to source. Once the in-point changes
    // the engine has to jump, and a leftover speed would push it off its new place.
    void editDuringPlaybackReseeksAndResetsDrift()
    {
        PlayerRig rig;
        GvTimeline tl = timelineOf({seg("s1", "video", 0, 10000)});
        GvPlayer &p = rig.make(tl);
        FakeEngine *e = rig.engine("s1");
        settle(e);
        p.play();
        rig.run(616);
        e->answerPosition(p.ms() - 300); // behind: nudged faster
        QCOMPARE(e->count("speed"), 1);
        e->clearCommands();
        tl.segments[0].inMs = 2000;
        p.update(tl, {});
        QCOMPARE(e->commands.filter("seek").size(), 1);
        QVERIFY(e->commands.contains("speed 1"));
        // Matches the prefix only, as the playhead is near 600 but its exact value depends on the
        // ticks.
        QVERIFY(e->commands.filter("seek").first().startsWith("seek 26")); // 2000 + the playhead
    }

    // The speed is 1 - drift / 1500, kept no lower than 0.85: 160 ahead gives 1 - 0.1067 =
    // 0.893333, and 300 ahead would give 0.8. Beyond 1000 ms a nudge would take too long, so the
    // engine seeks to the playhead.
    void drift_data()
    {
        QTest::addColumn<int>("drift"); // positive: the engine is ahead
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("120 left alone") << 120 << QStringList{};
        QTest::newRow("160 ahead") << 160 << QStringList{"speed 0.893333"};
        QTest::newRow("160 behind") << -160 << QStringList{"speed 1.10667"};
        QTest::newRow("300 ahead clamps") << 300 << QStringList{"speed 0.85"};
        QTest::newRow("1001 seeks") << 1001 << QStringList{"seek 600"};
        QTest::newRow("1001 behind seeks") << -1001 << QStringList{"seek 600"};
    }
    void drift()
    {
        QFETCH(int, drift);
        QFETCH(QStringList, commands);
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "video", 0, 10000)}));
        FakeEngine *e = rig.engine("s1");
        settle(e);
        p.play();
        rig.ticker->advance(16);
        e->clearCommands();
        rig.ticker->advance(600);
        QCOMPARE(p.ms(), 600);
        // The player asks for the position and goes on; the correction comes with the answer.
        // Comparing the whole list also shows that nothing else was sent.
        QCOMPARE(e->commands, QStringList{"position"});
        e->clearCommands();
        e->answerPosition(600 + drift);
        QCOMPARE(e->commands, commands);
    }

    // Two thresholds keep the speed from flipping on and off near a single one: a correction
    // starts above 150 ms and, once running, goes on until the drift is within 40. At 100 ahead it
    // is recomputed as 1 - 100 / 1500.
    void correctionRunsUntilWithin40()
    {
        PlayerRig rig;
        GvPlayer &p = rig.make(timelineOf({seg("s1", "video", 0, 10000)}));
        FakeEngine *e = rig.engine("s1");
        settle(e);
        p.play();
        rig.ticker->advance(16);
        rig.ticker->advance(600);
        e->answerPosition(p.ms() + 200);
        e->clearCommands();
        rig.ticker->advance(500);
        e->answerPosition(p.ms() + 100); // still correcting: below 150 is not left alone now
        QCOMPARE(e->commands, (QStringList{"position", "speed 0.933333"}));
        e->clearCommands();
        rig.ticker->advance(500);
        e->answerPosition(p.ms() + 30);
        QCOMPARE(e->commands, (QStringList{"position", "speed 1"}));
    }

    // The slot key is the segment, which stays s1 here, so the player has to compare the media too
    // or it would go on showing the old asset.
    void newMediaForASegmentGetsANewEngine()
    {
        PlayerRig rig;
        GvTimeline tl = timelineOf({seg("s1", "video", 0, 8000)});
        GvPlayer &p = rig.make(tl);
        FakeEngine *old = rig.engine("s1");
        settle(old);
        tl.segments[0].asset = "a_other";
        p.update(tl, {});
        QVERIFY(old->disposed);
        QCOMPARE(rig.hub.madeFor("a_other"), 1);
    }
};

// Music and voice lines: where they are parked, when they are prepared and how they act during a
// scrub.
class TestGvPlayerAudio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Inside: 2000 + (1500 - 1000) = 2500. Before its start the music parks on its in-point.
    // Looped: 65000 modulo the 30000 ms track is 5000. Without a loop 65000 lies past the track's
    // end, so there is nothing to seek to.
    void musicOffsets_data()
    {
        QTest::addColumn<qint64>("in");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<QString>("seek"); // empty: none
        QTest::newRow("inside") << qint64(2000) << qint64(1000) << true << qint64(1500) << "seek 2500";
        QTest::newRow("before its start") << qint64(2000) << qint64(1000) << true << qint64(500) << "seek 2000";
        QTest::newRow("looped") << qint64(0) << qint64(0) << true << qint64(65000) << "seek 5000";
        QTest::newRow("ran out") << qint64(0) << qint64(0) << false << qint64(65000) << "";
    }
    void musicOffsets()
    {
        QFETCH(qint64, in);
        QFETCH(qint64, start);
        QFETCH(bool, loop);
        QFETCH(qint64, at);
        QFETCH(QString, seek);
        PlayerRig rig;
        GvTimeline tl = timelineOf({seg("s1", "photo", 0, 100000)});
        tl.audio.bgm = music(in, start, 100000, loop);
        GvPlayer &p = rig.make(tl);
        FakeEngine *bgm = rig.hub.of("https://cdn.test/bgm.mp3");
        p.seek(at);
        // Ready comes after the seek because the track length arrives with it, and the looped and
        // run-out cases cannot be worked out without that length.
        bgm->ready(30000);
        QCOMPARE(bgm->commands.filter("seek"), seek.isEmpty() ? QStringList{} : QStringList{seek});
        QVERIFY(bgm->has(loop ? QStringLiteral("loop true") : QStringLiteral("loop false")));
    }

    // Seeking while paused parks the music in advance, so that play() needs no seek and the sound
    // starts without delay.
    void musicPlaysFromItsOffset()
    {
        PlayerRig rig;
        GvTimeline tl = timelineOf({seg("s1", "photo", 0, 100000)});
        tl.audio.bgm = music(0, 0, 100000, true);
        GvPlayer &p = rig.make(tl);
        FakeEngine *bgm = rig.hub.of("https://cdn.test/bgm.mp3");
        bgm->ready(30000);
        bgm->landSeeks();
        p.seek(65000);
        bgm->landSeeks();
        bgm->clearCommands();
        p.play();
        QVERIFY(bgm->has("play")); // parked at 5000: starts at once
        QCOMPARE(bgm->count("seek"), 0);
    }

    // Positions in a loop are compared on a circle of 30000 ms. The playhead wants 20: an engine
    // at 29950 is 70 behind, not 29930 ahead, and is left alone; at 29800 it is 220 behind and
    // seeks.
    void loopedMusicComparedAcrossTheWrap_data()
    {
        QTest::addColumn<qint64>("engineAt");
        QTest::addColumn<bool>("seeks");
        QTest::newRow("70 behind across the wrap") << qint64(29950) << false;
        QTest::newRow("180 ahead") << qint64(200) << true;
        QTest::newRow("220 behind across the wrap") << qint64(29800) << true;
    }
    void loopedMusicComparedAcrossTheWrap()
    {
        QFETCH(qint64, engineAt);
        QFETCH(bool, seeks);
        PlayerRig rig;
        GvTimeline tl = timelineOf({seg("s1", "photo", 0, 100000)});
        tl.audio.bgm = music(0, 0, 100000, true);
        GvPlayer &p = rig.make(tl);
        FakeEngine *bgm = rig.hub.of("https://cdn.test/bgm.mp3");
        bgm->ready(30000);
        p.seek(29036);
        while (bgm->landSeeks() > 0) {
        }
        p.play();
        rig.ticker->advance(16);
        // 29036 + 984 = 30020, as the first tick of 16 ms only anchors the clock.
        rig.ticker->advance(984); // the playhead at 30020: 20 ms into the second loop
        QCOMPARE(p.ms(), 30020);
        QCOMPARE(bgm->count("position"), 1);
        bgm->clearCommands();
        bgm->answerPosition(engineAt);
        QCOMPARE(bgm->count("seek"), seeks ? 1 : 0);
    }

    // All five lines start at 5000, so a playhead at 2000 has every one of them in its window and
    // the limit of three decides. At 1999 none is in it.
    void voiceLinesPreparedWithin3000AndAtMostThree_data()
    {
        QTest::addColumn<int>("ahead");
        QTest::addColumn<int>("slots");
        QTest::newRow("3000 ahead") << 3000 << 3;
        QTest::newRow("3001 ahead") << 3001 << 0;
    }
    void voiceLinesPreparedWithin3000AndAtMostThree()
    {
        QFETCH(int, ahead);
        QFETCH(int, slots);
        PlayerRig rig;
        GvTimeline tl = timelineOf({seg("s1", "photo", 0, 20000)});
        for (int i = 0; i < 5; ++i)
            tl.audio.voice.append(line(5000, 2000, QStringLiteral("https://cdn.test/v%1.mp3").arg(i)));
        GvPlayer &p = rig.make(tl);
        p.seek(5000 - ahead);
        QCOMPARE(p.voiceSlotKeys().size(), slots);
        if (slots) {
            // The kept lines are the first three in plan order. The index in the key tells apart
            // lines that start together.
            QCOMPARE(p.voiceSlotKeys().first(), QStringLiteral("voice:0|https://cdn.test/v0.mp3"));
            QCOMPARE(p.voiceSlotKeys().last(), QStringLiteral("voice:2|https://cdn.test/v2.mp3"));
            FakeEngine *v0 = rig.hub.of("https://cdn.test/v0.mp3");
            v0->ready(2000); // parked on its first sample, at full volume
            QCOMPARE(v0->commands, (QStringList{"volume 0", "seek 0", "volume 1"}));
        }
    }

    // The url is part of the key, so a new recording makes a new slot and drops the old one within
    // the same update(), and the old audio cannot be heard later.
    void resynthesisedLineSwitchesAtOnce()
    {
        PlayerRig rig;
        GvTimeline tl = timelineOf({seg("s1", "photo", 0, 20000)});
        tl.audio.voice = {line(1000, 2000, "https://cdn.test/old.mp3")};
        GvPlayer &p = rig.make(tl);
        FakeEngine *old = rig.hub.of("https://cdn.test/old.mp3");
        tl.audio.voice[0].url = "https://cdn.test/new.mp3";
        p.update(tl, {});
        QVERIFY(old->disposed);
        QVERIFY(rig.hub.of("https://cdn.test/new.mp3"));
        QCOMPARE(p.voiceSlotKeys(), QStringList{"voice:0|https://cdn.test/new.mp3"});
    }

    // Moving music and voice along with each scrub step would cost seeks nobody hears. Both stay
    // parked during the drag and are placed once, by scrubEnd().
    void scrubbingParksAudioOnlyAtTheEnd()
    {
        PlayerRig rig;
        GvTimeline tl = timelineOf({seg("s1", "photo", 0, 20000)});
        tl.audio.bgm = music(0, 0, 20000, true);
        tl.audio.voice = {line(5000, 3000, "https://cdn.test/v0.mp3")};
        GvPlayer &p = rig.make(tl);
        FakeEngine *bgm = rig.hub.of("https://cdn.test/bgm.mp3");
        bgm->ready(30000);
        bgm->landSeeks();
        p.seek(4000);
        FakeEngine *voice = rig.hub.of("https://cdn.test/v0.mp3");
        voice->ready(3000);
        while (bgm->landSeeks() + voice->landSeeks() > 0)
            p.seek(4000);
        p.play();
        rig.run(200);
        QVERIFY(bgm->has("play"));
        p.scrubStart(); // pauses: parked where the playhead stopped
        QCOMPARE(bgm->count("pause"), 1);
        // The sum calls landSeeks() on both engines in each round. A logical or would skip the
        // voice whenever the music had landed something.
        while (bgm->landSeeks() + voice->landSeeks() > 0) {
        }
        bgm->clearCommands();
        voice->clearCommands();
        p.scrubUpdate(6000);
        rig.run(300);
        p.scrubUpdate(6500);
        QCOMPARE(bgm->count("seek") + bgm->count("play") + bgm->count("pause"), 0);
        QCOMPARE(voice->count("seek") + voice->count("play"), 0);
        p.scrubEnd();
        QCOMPARE(bgm->commands.filter("seek"), QStringList{"seek 6500"});
        // 6500 on the playhead minus the line's start at 5000. The line is active there, but
        // scrubEnd() leaves the player paused, so it is parked and not played.
        QCOMPARE(voice->commands.filter("seek"), QStringList{"seek 1500"});
        QVERIFY(!voice->has("play"));
    }
};

// Each class is registered on its own. The moc include after these lines has to stay: classes with
// Q_OBJECT in a .cpp file get their meta-object code from it, and Qt Test finds the test slots and
// their _data functions through that.
MEWSTEAD_TEST(TestGvPlayer)
MEWSTEAD_TEST(TestGvPlayerVideo)
MEWSTEAD_TEST(TestGvPlayerAudio)
#include "test_gv_player.moc"
