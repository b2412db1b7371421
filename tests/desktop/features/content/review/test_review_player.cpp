// The review player over scripted media: the paper axis, how much of a clip a
// shot plays, the cut, the voice-over's start, the clips' volume, following the
// document, scrubbing, disposal, and the AI voice preview's requests and notes.
#include "tests/desktop/features/content/review_fakes.h"
#include "tests/support/test_registry.h"

#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"

#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace reviewfakes;

namespace {

struct Rig {
    FakeMedia media;
    Clips clips;
    std::unique_ptr<EditorController> editor;
    std::unique_ptr<ReviewPlayerController> player;
    int synthCalls = 0;
    std::function<QCoro::Task<TtsPreviewOutcome>(TtsPreviewRequest)> synth;

    void make(const QList<ShotSpec> &shots, std::function<void(EdlDoc &)> tweak = {})
    {
        for (const ShotSpec &s : shots)
            if (s.clip) {
                clips.with->insert(s.no);
                if (!media.handles.contains(clipUrl(s.no)))
                    media.add(clipUrl(s.no), s.durMs);
            }
        EdlDoc d = docOf(shots);
        if (tweak)
            tweak(d);
        editor = editorOf(std::move(d));
        ReviewPlayerSeams seams;
        seams.open = media.opener();
        seams.driver = [] { return std::make_unique<IdleDriver>(); };
        seams.changeDelayMs = 1;
        seams.ttsBase = QStringLiteral("http://web.test");
        seams.synth = [this](TtsPreviewRequest r) -> QCoro::Task<TtsPreviewOutcome> {
            ++synthCalls;
            return synth ? synth(std::move(r)) : []() -> QCoro::Task<TtsPreviewOutcome> { co_return TtsPreviewOutcome{}; }();
        };
        player = std::make_unique<ReviewPlayerController>(clips.lookup(), EditorControllerDocSource::asDocSource(editor.get()),
                                                          seams);
    }
    void boot() { QCoro::waitFor(player->ensureBooted()); }
    // A document change reaches the player after its short fold.
    void settle() { QTest::qWait(30); }
};

} // namespace

class TestReviewPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the clip that plays and the next one keep a player: the ones passed are let go, and a
    // clip gone back to opens again.
    void playersOnlyNearThePlayhead()
    {
        Rig r;
        QList<ShotSpec> shots;
        for (int no = 1; no <= 6; ++no)
            shots << ShotSpec{no, 1000, true};
        r.make(shots);
        r.boot();
        for (qint64 no = 2; no <= 6; ++no) {
            r.player->seekShot(no);
            QTRY_COMPARE(r.player->currentShotNo(), std::optional<qint64>(no));
            for (qint64 other = 1; other <= 6; ++other) {
                const auto h = r.media.handles.value(clipUrl(other)).get();
                QCOMPARE(h->released, other < no);
            }
        }
        const int opens = int(r.media.opened.size());
        r.player->seekShot(1);
        QTRY_COMPARE(r.player->currentShotNo(), std::optional<qint64>(1));
        QCOMPARE(r.media.opened.size(), opens + 2); // the clip and the next, opened again
    }

    // Shots without a clip take no time; the end of the axis hits the last shot at its full length.
    void axis()
    {
        Rig r;
        r.make({{1, 3000, true}, {2, 2000, false}, {3, 4000, true}});
        QCOMPARE(r.player->axisShotNos(), (QList<qint64>{1, 3}));
        QCOMPARE(r.player->paperStartMsOf(3), 3000);
        QCOMPARE(r.player->paperStartMsOf(2), -1);
        QCOMPARE(r.player->totalPaperMs(), 7000);
        const std::optional<PaperHit> end = r.player->locate(7000);
        QVERIFY(end);
        QCOMPARE(end->index, 1);
        QCOMPARE(end->offsetMs, 4000);
        r.boot();
        QCOMPARE(r.player->currentShotNo(), std::optional<qint64>(1));
        r.player->seekShot(2);
        QTest::qWait(20);
        QCOMPARE(r.player->currentShotNo(), std::optional<qint64>(1));
        QCOMPARE(r.player->position(), 0);
    }

    void effectiveDuration_data()
    {
        QTest::addColumn<qint64>("clipMs");
        QTest::addColumn<qint64>("plays");
        QTest::newRow("a little longer plays all of it") << qint64(3500) << qint64(3500);
        QTest::newRow("far longer plays the shot") << qint64(5000) << qint64(3000);
        QTest::newRow("shorter plays what there is") << qint64(1000) << qint64(1000);
    }
    void effectiveDuration()
    {
        QFETCH(qint64, clipMs);
        QFETCH(qint64, plays);
        Rig r;
        r.media.add(clipUrl(1), clipMs);
        r.make({{1, 3000, true}});
        r.boot();
        QCOMPARE(r.player->effectiveMs(), plays);
        // Half-way on paper is half-way through what the clip plays.
        QCoro::waitFor(r.player->seekMs(1500));
        QCOMPARE(r.media.handles[clipUrl(1)]->seeks.last(), plays / 2);
    }

    void cutClamp_data()
    {
        QTest::addColumn<qint64>("clipMs");
        QTest::addColumn<qint64>("armed");
        QTest::newRow("20 ms left") << qint64(20) << qint64(50);
        QTest::newRow("200 s left") << qint64(200000) << qint64(120000);
    }
    void cutClamp()
    {
        QFETCH(qint64, clipMs);
        QFETCH(qint64, armed);
        Rig r;
        r.make({{1, clipMs, true}, {2, 1000, true}});
        r.boot();
        QCoro::waitFor(r.player->play());
        QVERIFY(r.player->playing());
        QCOMPARE(r.player->lastCutMs(), armed);
        r.player->pause();
    }

    // Playing from 0 starts the voice-over after its offset; from 4000 it is sought to 2500 at once.
    void voiceoverOffset()
    {
        Rig r;
        FakePtr vo = r.media.add(QStringLiteral("http://audio.test/vo.mp3"), 20000);
        r.make({{1, 3000, true}, {2, 3000, true}}, [](EdlDoc &d) {
            d.voiceMode = QStringLiteral("voiceover");
            d.voiceoverUrl = QStringLiteral("http://audio.test/vo.mp3");
            d.voiceoverOffsetMs = 1500;
        });
        r.boot();
        QCOMPARE(r.player->voiceHandle(), MediaHandlePtr(vo));
        QCOMPARE(vo->volume, 1.0);
        QCoro::waitFor(r.player->play());
        QVERIFY(r.player->voiceStartPending());
        QCOMPARE(r.player->lastVoiceStartMs(), 1500);
        QVERIFY(!vo->playingNow);
        r.player->pause();
        QCoro::waitFor(r.player->seekMs(4000));
        QCoro::waitFor(r.player->play());
        QTRY_COMPARE(vo->seeks.last(), 2500);
        QVERIFY(vo->playingNow);
        QVERIFY(!r.player->voiceStartPending());
        r.player->pause();
    }

    // A voice-over that opens to nothing is not tried again after a trip through another mode; one
    // still opening when the mode changes is let go and opened again on the way back.
    void voiceoverAcrossModes()
    {
        Rig r;
        const QString broken = QStringLiteral("http://audio.test/broken.mp3");
        r.make({{1, 3000, true}}, [&broken](EdlDoc &d) {
            d.voiceMode = QStringLiteral("voiceover");
            d.voiceoverUrl = broken;
        });
        r.boot();
        QCOMPARE(r.media.opened.count(broken), 1);
        r.editor->apply(SetVoiceMode(QStringLiteral("sync")));
        r.settle();
        r.editor->apply(SetVoiceMode(QStringLiteral("voiceover")));
        r.settle();
        QCOMPARE(r.media.opened.count(broken), 1);

        const QString good = QStringLiteral("http://audio.test/vo.mp3");
        FakePtr vo = r.media.add(good, 20000);
        r.media.hold = true;
        r.editor->apply(SetVoiceoverUrl(good, false));
        QTRY_COMPARE(r.media.opened.count(good), 1);
        r.editor->apply(SetVoiceMode(QStringLiteral("none")));
        r.settle();
        r.media.hold = false;
        r.media.release();
        QTRY_VERIFY(vo->released);
        QVERIFY(!r.player->voiceHandle());
        vo->released = false;
        r.editor->apply(SetVoiceMode(QStringLiteral("voiceover")));
        QTRY_COMPARE(r.player->voiceHandle(), MediaHandlePtr(vo));
        QCOMPARE(r.media.opened.count(good), 2);
    }

    void clipVolume_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("volume");
        QTest::newRow("sync") << QStringLiteral("sync") << 1.0;
        QTest::newRow("none") << QStringLiteral("none") << 0.0;
        QTest::newRow("tts") << QStringLiteral("tts") << 0.0;
    }
    void clipVolume()
    {
        QFETCH(QString, mode);
        QFETCH(double, volume);
        Rig r;
        r.make({{1, 3000, true}}, [mode](EdlDoc &d) { d.voiceMode = mode; });
        r.boot();
        QCOMPARE(r.media.handles[clipUrl(1)]->volume, volume);
    }

    // A new line leaves the players alone; removing the only clip stops and says so.
    void followsDocument()
    {
        Rig r;
        r.make({{1, 3000, true}, {2, 3000, false}});
        r.boot();
        QCoro::waitFor(r.player->play());
        const int seeks = int(r.media.handles[clipUrl(1)]->seeks.size());
        r.editor->apply(SetSay(1, QStringLiteral("新台词")));
        r.settle();
        QCOMPARE(r.media.handles[clipUrl(1)]->seeks.size(), seeks);
        QVERIFY(r.player->playing());
        r.clips.with->remove(1);
        r.editor->apply(SetSay(2, QStringLiteral("触发一次变化")));
        QTRY_COMPARE(r.player->stageMessage(), std::optional<QString>(QStringLiteral("还没有可预览的素材")));
        QVERIFY(!r.player->playing());
        QVERIFY(r.media.handles[clipUrl(1)]->released);
    }

    // While one seek is on its way only the latest of the requests after it is served.
    void scrubServesFirstAndLatest()
    {
        Rig r;
        r.make({{1, 3000, true}});
        r.boot();
        FakePtr h = r.media.handles[clipUrl(1)];
        h->seeks.clear();
        h->seekDelayMs = 20;
        for (qint64 ms : {100, 200, 300, 400, 500})
            async::detach(r.player->scrubAsset(1, ms));
        QTRY_COMPARE(h->seeks, (QList<qint64>{100, 500}));
    }

    // A clip that arrives after disposal is released at once, never stored.
    void lateHandleReleased()
    {
        Rig r;
        r.media.hold = true;
        r.make({{1, 3000, true}});
        async::detach(r.player->ensureBooted());
        QTRY_COMPARE(r.media.opened.size(), 1);
        r.player->dispose();
        r.media.release();
        QTRY_VERIFY(r.media.handles[clipUrl(1)]->released);
        QVERIFY(!r.player->currentHandle());
    }

    // ---- the AI voice preview ----

    void previewBody()
    {
        TtsPreviewRequest req{QStringLiteral("http://web.test"), {{1, 2500, QStringLiteral("早")}}, QStringLiteral("101001"), 0.005};
        QCOMPARE(ttsPreviewBody(req), QByteArray("{\"shots\":[{\"no\":1,\"dur\":2.5,\"say\":\"早\"}],\"voice\":\"101001\"}"));
        req.speed = -1;
        QVERIFY(ttsPreviewBody(req).endsWith("\"voice\":\"101001\",\"speed\":-1.0}"));
    }

    // Two plays while synthesizing send one request; an unusable answer is noted once and not asked again.
    void previewOnceAndUnavailable()
    {
        Rig r;
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        r.synth = [gate](TtsPreviewRequest) -> QCoro::Task<TtsPreviewOutcome> {
            QFuture<void> f = gate->future();
            co_await f;
            co_return TtsPreviewOutcome{QStringLiteral("ftp://no.test/a.mp3")};
        };
        r.make({{1, 3000, true, QStringLiteral("早")}}, [](EdlDoc &d) { d.voiceMode = QStringLiteral("tts"); });
        r.boot();
        QCoro::waitFor(r.player->play());
        QCOMPARE(r.player->voiceNote(), std::optional<QString>(QStringLiteral("正在合成 AI 配音预览…")));
        r.player->pause();
        QCoro::waitFor(r.player->play());
        QCOMPARE(r.synthCalls, 1);
        gate->finish();
        QTRY_COMPARE(r.player->voiceNote(), std::optional<QString>(QStringLiteral("AI 配音预览不可用,无声预览")));
        r.player->pause();
        QCoro::waitFor(r.player->play());
        QCOMPARE(r.synthCalls, 1);
        r.player->pause();
    }

    void previewFailureNotes_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("note");
        QTest::newRow("quota") << QStringLiteral("TencentCloud: PkgExhausted")
                               << QStringLiteral("TTS 资源包额度用尽 — 去腾讯云领资源包或开后付费;先无声预览");
        QTest::newRow("other") << QStringLiteral("boom") << QStringLiteral("AI 配音合成失败,无声预览(成片时会再试)");
    }
    void previewFailureNotes()
    {
        QFETCH(QString, error);
        QFETCH(QString, note);
        Rig r;
        r.synth = [error](TtsPreviewRequest) -> QCoro::Task<TtsPreviewOutcome> {
            throw AppError(error);
            co_return TtsPreviewOutcome{};
        };
        r.make({{1, 3000, true, QStringLiteral("早")}}, [](EdlDoc &d) { d.voiceMode = QStringLiteral("tts"); });
        r.boot();
        QCoro::waitFor(r.player->play());
        QTRY_COMPARE(r.player->voiceNote(), std::optional<QString>(note));
        r.player->pause();
    }

    // Any two speeds are two versions of the voice: the fingerprint keeps the speed in full.
    void fingerprintKeepsTheWholeSpeed()
    {
        Rig r;
        r.make({{1, 3000, true, QStringLiteral("早")}}, [](EdlDoc &d) {
            d.voiceMode = QStringLiteral("tts");
            d.ttsSpeed = 1.0000001;
        });
        const QString before = r.player->ttsFingerprint();
        r.editor->apply(SetTtsSpeed(1.0000002));
        QVERIFY(r.player->ttsFingerprint() != before);
    }

    // A voice change drops the preview held for the old voice; the next play asks for the new one.
    void voiceChangeDropsPreview()
    {
        Rig r;
        FakePtr voice = r.media.add(QStringLiteral("http://web.test/tts/1.mp3"), 3000);
        QStringList voicesAsked;
        r.synth = [&voicesAsked](TtsPreviewRequest req) -> QCoro::Task<TtsPreviewOutcome> {
            voicesAsked << req.voice;
            co_return TtsPreviewOutcome{QStringLiteral("http://web.test/tts/1.mp3")};
        };
        r.make({{1, 3000, true, QStringLiteral("早")}}, [](EdlDoc &d) { d.voiceMode = QStringLiteral("tts"); });
        r.boot();
        QCoro::waitFor(r.player->play());
        QTRY_COMPARE(r.player->voiceHandle(), MediaHandlePtr(voice));
        r.player->pause();
        r.editor->apply(SetTtsVoice(QStringLiteral("101004")));
        QTRY_VERIFY(voice->released);
        QVERIFY(!r.player->voiceHandle());
        QCoro::waitFor(r.player->play());
        QTRY_COMPARE(voicesAsked, (QStringList{QStringLiteral("101001"), QStringLiteral("101004")}));
        r.player->pause();
    }
};
MEWSTEAD_TEST(TestReviewPlayer)

#include "test_review_player.moc"
