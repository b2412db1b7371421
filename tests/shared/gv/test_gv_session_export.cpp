// The edit session's voice lines (the delayed synthesis, the cache, the check
// before an export, auditions) and its exports: clip counts, the cover still kept
// for the next export, refused renders traced back to what they concern, failure
// texts by stage.

#include "shared/core/gv4/export/gv_exporter.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/session/gv_edit_session.h"
#include "shared/core/net/http_types.h"
#include "shared/domain/growth/gv_export_records.h"
#include "tests/shared/gv/gv_session_rig.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/shared/gv/gv_upload_rig.h"
#include "tests/support/screen/png_bytes.h"
#include "tests/support/test_registry.h"

#include <QImage>
#include <QTest>

using namespace gvtest;
using namespace mewstead::test;

namespace {

const char *const kTts = "/api/tts/preview";

// Answers each synthesis request at once with a line of 1.5 seconds. Calling it again replaces an
// earlier answer, as the rerun test does to swap a held reply for a free one.
void serveTts(SessionRig &rig)
{
    rig.fix.server.on("POST", kTts, Answer::json(QJsonObject{{"url", "https://cdn.test/tts.mp3"}, {"duration", 1.5}}));
}

// Opens a session that has the spoken voice on from the start. A voice entry in args is
// overwritten, since insert replaces the value of an existing key.
GvEditSession &openVoiced(SessionRig &rig, QVariantMap args = {})
{
    args.insert("voice", QVariantMap{{"mode", "tts"}, {"voice", "101001"}, {"speed", 0}});
    return rig.open(args);
}

int ttsCount(SessionRig &rig)
{
    return rig.fix.server.count(kTts);
}

QByteArray coverStill()
{
    return mewstead::test::pngOf(QSize(64, 48), QColor(40, 120, 200), QImage::Format_RGB32);
}

} // namespace

// The delay before synthesis runs on rig.timers, which tests move by hand, while requests go
// through a real event loop. Hence the pattern: advance the timer first, then wait with QTRY for
// the request and for voiceBusy() to fall.
class TestGvSessionVoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typingRestartsTheWait()
    {
        SessionRig rig;
        serveTts(rig);
        GvEditSession &s = openVoiced(rig);
        const QString clip = s.doc().clips.first().id;
        // With no id a new caption is made for the clip; the calls below pass the id back and so
        // change that same caption.
        s.saveText(clip, {}, QStringLiteral("小猫长大了"), std::nullopt);
        const QString id = s.doc().captionOf(clip)->id;
        rig.timers.advance(1000);
        s.saveText(clip, {}, QStringLiteral("小猫长大了呀"), id);
        // 2000 have passed since the first wording but only 1000 since the second. If typing did
        // not restart the 1500 wait, the first request would already be out.
        rig.timers.advance(1000);
        // A short real pause lets a request sent too early reach the server before zero is
        // asserted.
        QTest::qWait(20);
        QCOMPARE(ttsCount(rig), 0);
        // This completes 1500 since the last change, and one request covers the final wording.
        rig.timers.advance(500);
        QTRY_COMPARE(ttsCount(rig), 1);
        QTRY_VERIFY(!s.voiceBusy());
        QTRY_COMPARE(s.voiceReadiness(), std::make_pair(qint64(1), qint64(1)));
    }

    void anEditDuringARunGivesOneRerun()
    {
        SessionRig rig;
        // Holding the reply keeps the first run in progress while the edits below are made.
        rig.fix.server.on("POST", kTts, Answer::json(QJsonObject{{"url", "https://cdn.test/tts.mp3"}, {"duration", 1.5}}).held());
        GvEditSession &s = openVoiced(rig);
        const QString clip = s.doc().clips.first().id;
        s.saveText(clip, {}, QStringLiteral("第一句"), std::nullopt);
        rig.timers.advance(1500);
        QTRY_VERIFY(s.voiceBusy());
        const QString id = s.doc().captionOf(clip)->id;
        s.saveText(clip, {}, QStringLiteral("第一句改了"), id);
        s.saveText(clip, {}, QStringLiteral("第一句又改了"), id);
        // The full wait passes while a run is active, yet no second request goes out: the need for
        // a rerun is only remembered.
        rig.timers.advance(1500);
        QTRY_COMPARE(ttsCount(rig), 1);
        // The answer is replaced before the held one is released, otherwise the rerun would be
        // held as well and never finish.
        serveTts(rig);
        rig.fix.server.releaseHeld();
        QTRY_VERIFY(!s.voiceBusy());
        rig.timers.advance(0); // the rerun is kicked without a delay
        QTRY_COMPARE(ttsCount(rig), 2);
        QTRY_VERIFY(!s.voiceBusy());
        // Two edits during the run must give one rerun, so the test waits a little longer to show
        // that no third request follows.
        QTest::qWait(50);
        QCOMPARE(ttsCount(rig), 2);
    }

    void undoingAWordingChangeFindsTheCachedLine()
    {
        SessionRig rig;
        serveTts(rig);
        GvEditSession &s = openVoiced(rig);
        const QString clip = s.doc().clips.first().id;
        s.saveText(clip, {}, QStringLiteral("原来的话"), std::nullopt);
        rig.timers.advance(1500);
        QTRY_COMPARE(ttsCount(rig), 1);
        QTRY_VERIFY(!s.voiceBusy());
        s.saveText(clip, {}, QStringLiteral("改过的话"), s.doc().captionOf(clip)->id);
        rig.timers.advance(1500);
        QTRY_COMPARE(ttsCount(rig), 2);
        QTRY_VERIFY(!s.voiceBusy());
        // The first wording is back and its line was already made, so the voice is complete again
        // with the count still at 2.
        s.undo();
        rig.timers.advance(1500);
        rig.settle();
        QCOMPARE(ttsCount(rig), 2);
        QCOMPARE(s.voiceReadiness(), std::make_pair(qint64(1), qint64(1)));
        // With every line found in the cache no wait is left running.
        QVERIFY(!s.voiceTimerActive());
    }

    void exportCheck_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<int>("asked");
        QTest::newRow("skip") << QStringList{"skip"} << true << 1;
        // The retry fails as well because the server keeps answering 500, so the user is asked a
        // second time and then gives up.
        QTest::newRow("retry then dismiss") << QStringList{"retry", ""} << false << 2;
        QTest::newRow("dismiss") << QStringList{""} << false << 1;
    }
    void exportCheck()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, ready);
        QFETCH(int, asked);
        SessionRig rig;
        rig.fix.server.on("POST", kTts, Answer::status(500));
        GvEditSession &s = openVoiced(rig);
        s.saveText(s.doc().clips.at(0).id, {}, QStringLiteral("一"), std::nullopt);
        s.saveText(s.doc().clips.at(1).id, {}, QStringLiteral("二"), std::nullopt);
        // A QStringList cannot hold a missing value, so an empty entry stands for dismissing the
        // question and is turned into std::nullopt here.
        for (const QString &a : answers)
            rig.host.voiceAnswers.push_back(a.isEmpty() ? std::nullopt : std::optional<QString>(a));
        // The captions are steps of their own, so the depth is noted before the check to measure
        // only what the check adds.
        const int steps = int(s.editor()->undoDepth());
        QCOMPARE(await(s.voiceReadyForExport()), ready);
        QCOMPARE(rig.host.voiceAsked.size(), asked);
        // The question carries the number of lines that failed, here both captions.
        QCOMPARE(rig.host.voiceAsked.first(), 2);
        if (ready) {
            // Skipping silences all failed lines in a single step, so one undo makes them spoken
            // again.
            QCOMPARE(s.editor()->undoDepth(), steps + 1);
            QCOMPARE(s.editor()->undoLabel(), QStringLiteral("不念合成失败的句子"));
            QVERIFY(!s.doc().captionOf(s.doc().clips.at(0).id)->speak);
        }
    }

    void voiceOffIsReadyAtOnce()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        QCOMPARE(s.voiceReadiness(), std::make_pair(qint64(0), qint64(0)));
        // With the voice off there are no lines to wait for, so the export may go on without a
        // question.
        QVERIFY(await(s.voiceReadyForExport()));
        QVERIFY(rig.host.voiceAsked.isEmpty());
    }

    void auditionWithoutANameSaysIt()
    {
        SessionRig rig;
        serveTts(rig);
        QJsonObject draft = draftJson(photos(3));
        // Without the cat entry the session has no name to put in the sample sentence, which then
        // has to use a pronoun instead.
        draft.remove("cat");
        rig.serveDraft(draft);
        GvEditSession &s = rig.open();
        QVERIFY(s.catName().isEmpty());
        // The session may already own engines, so the audition's engine is recognised as one more
        // than this count.
        const qsizetype engines = rig.engines.engines.size();
        // Started without being awaited, because the test itself has to report the engine as ready
        // before playback can begin.
        async::detach(s.audition(QStringLiteral("101004")));
        QTRY_COMPARE(ttsCount(rig), 1);
        QTRY_COMPARE(rig.engines.engines.size(), engines + 1);
        rig.engines.engines.last()->ready(3000);
        QTRY_VERIFY(rig.engines.engines.last()->has(QStringLiteral("play")));
        const QJsonObject body = QJsonDocument::fromJson(rig.fix.server.last().body).object();
        QCOMPARE(body.value("shots").toArray().first().toObject().value("say").toString(), QStringLiteral("这是它的成长日记"));
        QCOMPARE(s.auditioning(), QStringLiteral("101004"));
        // Asking for the voice that is already playing stops it, and the request count of 1 shows
        // that nothing new was synthesised.
        await(s.audition(QStringLiteral("101004")));
        QVERIFY(!s.auditioning());
        QCOMPARE(ttsCount(rig), 1);
    }

    void turningTheVoiceOnTakesTheDefault()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        // The voice is first switched off with its name emptied, so the name found afterwards can
        // only have been filled in by setVoiceOn.
        s.apply(SetVoice(false, QString(), std::nullopt));
        s.setVoiceOn(true);
        QVERIFY(s.doc().voice.on);
        QCOMPARE(s.doc().voice.voice, QStringLiteral("101001"));
    }

    void speakingAndFittingAreLabelledSteps()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        s.setVoiceOn(true);
        // The optional result is read without a check, so this relies on the session accepting a
        // new text here.
        const QString id = *s.addFreeText(); // not read aloud until asked
        // Adding a text may leave it selected; clearing the selection makes the check below show
        // that toggleSpeak selects it.
        s.select(std::nullopt);
        s.toggleSpeak(id);
        QVERIFY(s.doc().textById(id)->speak);
        QCOMPARE(s.editor()->undoLabel(), std::optional<QString>(QStringLiteral("这一句要念")));
        QCOMPARE(s.sel(), std::optional<GeSel>(GeSel::text(id)));
        s.toggleSpeak(id);
        QVERIFY(!s.doc().textById(id)->speak);
        QCOMPARE(s.editor()->undoLabel(), std::optional<QString>(QStringLiteral("这一句不念")));
        const int depth = s.editor()->undoDepth();
        // When nothing needs lengthening, the call must not add an empty step to the history; the
        // user gets only a notice.
        s.fitVoice(); // no line was made yet, so nothing is lengthened
        QCOMPARE(s.editor()->undoDepth(), depth);
        QCOMPARE(rig.host.texts().last(), QStringLiteral("每段都够念完了"));
    }
};

// Exports pass several gates in turn: the clip count, the question about unwritten AI captions,
// the confirmation and then the exporter. Answers are queued on rig.host, and the number left in a
// queue shows which questions were put.
class TestGvSessionExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clipCounts_data()
    {
        QTest::addColumn<int>("clips");
        QTest::addColumn<QString>("notice");
        // 2 is one below the minimum of 3 and 31 one above the maximum of 30, so both edges are
        // hit exactly.
        QTest::newRow("too few") << 2 << QStringLiteral("至少要 3 段素材");
        QTest::newRow("too many") << 31 << QStringLiteral("最多 30 段素材,现在是 31 段,先去掉几段再导出");
    }
    void clipCounts()
    {
        QFETCH(int, clips);
        QFETCH(QString, notice);
        SessionRig rig;
        rig.serveDraft(draftJson(photos(clips), 30));
        GvEditSession &s = rig.open();
        QCOMPARE(s.doc().clips.size(), clips);
        // An agreeing answer is queued, so an export that skipped the count check would run on
        // instead of stopping at a missing answer.
        rig.host.exportAnswers = {QStringLiteral("export")};
        await(s.openExport());
        QCOMPARE(rig.host.texts().last(), notice);
        QCOMPARE(rig.host.exportAnswers.size(), size_t(1)); // never asked
        QVERIFY(!s.exporting());
    }

    // Export while AI captions are chosen and none is written: the question comes before the
    // confirmation; "直接导出" is remembered for the session, "先写字幕" writes instead.
    void aiGate_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("wrote");
        QTest::newRow("dismissed") << QString() << false << false;
        QTest::newRow("skip") << QStringLiteral("skip") << true << false;
        QTest::newRow("write") << QStringLiteral("write") << false << true;
    }
    void aiGate()
    {
        QFETCH(QString, answer);
        QFETCH(bool, confirmed);
        QFETCH(bool, wrote);
        SessionRig rig;
        // Writing captions fails on purpose: the request is still recorded, but no caption
        // appears, so the gate has reason to ask again next time.
        rig.fix.server.on("POST", "/api/agent/content/growth-captions", Answer::json(QJsonObject{}, 500));
        GvEditSession &s = rig.open();
        // Choosing the source alone sends no caption request, which the rows expecting no writing
        // rely on.
        await(s.setCaptionSource(QStringLiteral("ai")));
        QVERIFY(s.aiPending());
        rig.host.aiGateAnswers = {answer.isEmpty() ? std::optional<QString>() : std::optional<QString>(answer)};
        // Two dismissals of the confirmation are queued. Only skip gets that far in the first
        // export and uses one, so 1 is left there and 2 in the other rows.
        rig.host.exportAnswers = {std::nullopt, std::nullopt};
        await(s.openExport());
        QCOMPARE(rig.host.aiGateAsked, 1);
        QCOMPARE(rig.host.exportAnswers.size(), size_t(confirmed ? 1 : 2));
        const auto wroteCaptions = [&] {
            for (const RecordedRequest &r : rig.fix.server.requests())
                if (r.path == u"/api/agent/content/growth-captions")
                    return true;
            return false;
        };
        QCOMPARE(wroteCaptions(), wrote);
        // Asked again next time, unless it was answered "直接导出".
        await(s.openExport());
        // Skip is remembered, so the second export goes past the gate and the count stays at 1.
        QCOMPARE(rig.host.aiGateAsked, answer == u"skip" ? 1 : 2);
    }

    void noAiGateWithoutAiCaptions()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        QVERIFY(!s.aiPending());
        rig.host.exportAnswers = {std::nullopt};
        await(s.openExport());
        QCOMPARE(rig.host.aiGateAsked, 0);
        // The queued answer was taken, so the export went straight to the confirmation.
        QVERIFY(rig.host.exportAnswers.empty());
    }

    void noExporter()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        // The rig has no exporter set, and the call has to end in an error notice instead of using
        // a null pointer.
        await(s.runExport());
        QCOMPARE(rig.host.texts().last(), QStringLiteral("导出还没接上,稍后再试"));
        QCOMPARE(rig.host.notices.last().level, GvNoticeLevel::error);
    }

    // The cover still given to the session serves every export of the document, not the first
    // alone (a cache returned by moving from it left the next export an empty still, which no
    // image reader takes). Each render here is refused, so the next export may start.
    void aSecondExportSendsTheGivenStillAgain()
    {
        // The exporter talks to this rig's own server and not to the session's, so the render
        // requests must be read from store further down.
        UploaderRig store;
        GrowthVideoV2ApiService renderApi(store.fix.client.get());
        GvStsLayerUploader uploader = store.uploader();
        // The callbacks are the smallest that let an export run: the preparation always agrees,
        // asset bytes are empty and no font faces are required.
        GvExporter exporter(
            &renderApi, &uploader, [](GvDoc) -> QCoro::Task<bool> { co_return true; },
            [](QString, std::shared_ptr<CancelToken>) -> QCoro::Task<QByteArray> { co_return QByteArray(); },
            [](const GvDoc &) { return QStringList(); });
        const QString render = QStringLiteral("/api/admin/cats/9/growth-video/v2/render");
        // The refusal arrives inside a normal reply, as ok false with a reason, and not as an HTTP
        // error.
        store.fix.server.on("POST", render, Answer::json(QJsonObject{
                                                {"data", QJsonObject{{"ok", false}, {"reason", "busy"}}}}));
        SessionRig rig;
        // The rig keeps only a pointer. The exporter, its API and its uploader are declared before
        // the rig, so they are destroyed after it and outlive the session.
        rig.exporter = &exporter;
        GvEditSession &s = rig.open();
        // The still is given once, before both exports; the second has to find it without being
        // handed it again.
        s.useExternalCoverFrame(coverStill());
        await(s.runExport());
        await(s.runExport());
        const QList<RecordedRequest> sent = store.fix.server.requestsTo(render);
        QCOMPARE(sent.size(), 2);
        QStringList frames;
        for (const RecordedRequest &r : sent) {
            const std::optional<ojson::Value> body = ojson::read(r.body);
            QVERIFY(body);
            // The path reads where the uploaded still is named in the document sent for rendering.
            frames.append(pick(*body, QStringLiteral("doc.cover.rendered.frame")).toString());
        }
        // Checked before the two are compared, since two empty values would be equal as well.
        QVERIFY(!frames.first().isEmpty());
        QCOMPARE(frames.last(), frames.first());
    }

    void rejections_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("selected");
        // Indexes in the field count from 0 and the wording from 1, so segments[2] is the third
        // clip. Anything around the index, such as plan. and .src, is ignored.
        QTest::newRow("segments[2]") << "plan.segments[2].src" << "太短" << QStringLiteral("第 3 段:太短") << "clip 2";
        // The five clips take indexes 0 to 4, so 5 is the end card that follows them.
        QTest::newRow("past the clips") << "segments[5]" << "太短" << QStringLiteral("片尾:太短") << "endCard";
        QTest::newRow("overlays[0]") << "overlays[0]" << "太长" << QStringLiteral("这条文字:太长") << "free";
        // A voice complaint is worded as such, but with no matching line there is nothing to
        // select.
        QTest::newRow("voice") << "voice[3]" << "没声音" << QStringLiteral("配音:没声音") << "";
        // texts[0] would be the free text added first; the id names the second one and wins.
        QTest::newRow("an id beats an index") << "texts[0] t_zzzzz" << "x" << QStringLiteral("这条文字:x") << "t_zzzzz";
        // The notice still says music, yet without any music in the document no selection is made.
        QTest::newRow("bgm without music") << "audio.bgm" << "坏了" << QStringLiteral("音乐:坏了") << "";
        // A message of only spaces counts as empty and is replaced by the general wording, with
        // the prefix kept.
        QTest::newRow("empty message") << "cover.v916" << "  " << QStringLiteral("封面:这次没生成出来,稍后再试") << "";
        // An unknown field gets no prefix, so the service's message is shown alone.
        QTest::newRow("nothing known") << "plan.fps" << "不对" << QStringLiteral("不对") << "";
    }
    void rejections()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        QFETCH(QString, notice);
        QFETCH(QString, selected);
        SessionRig rig;
        GvEditSession &s = rig.open();
        // The end card is switched on so that the index past the last clip has something to
        // select.
        s.apply(SetEndCard(SetEndCard::Args{true, QStringLiteral("团子的成长"), std::nullopt, false, std::nullopt}));
        GvText free;
        // Added before the other text, which makes it the one overlays[0] refers to.
        free.id = QStringLiteral("t_free0");
        free.role = QStringLiteral("free");
        free.text = QStringLiteral("你好");
        free.start = 0;
        free.end = 2000;
        free.speak = false;
        s.apply(AddText(free));
        GvText named = free;
        named.id = QStringLiteral("t_zzzzz");
        named.text = QStringLiteral("另一条");
        s.apply(AddText(named));
        // The end card and texts are let through the pending recompute before any refusal is
        // traced back to them.
        rig.settle();
        // Called directly with a made-up refusal, so no export has to run.
        s.locateRejected(GvRenderRejected(QStringLiteral("bad_request"), field, message, ojson::Map()));
        QCOMPARE(rig.host.texts().last(), notice);
        if (selected.isEmpty())
            QVERIFY(!s.sel());
        else if (selected == u"endCard")
            QCOMPARE(s.sel(), GeSel::of(GeSelKind::endCard));
        else if (selected == u"free")
            QCOMPARE(s.sel(), GeSel::text(QStringLiteral("t_free0")));
        else if (selected.startsWith(u"clip "))
            QCOMPARE(s.sel(), GeSel::clip(s.doc().clips.at(selected.mid(5).toInt()).id));
        else
            QCOMPARE(s.sel(), GeSel::text(selected));
    }

    void missingIsOneUndoableStep()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        GrowthGenerateResult reply;
        reply.reason = QStringLiteral("missing");
        // Two of the five assets are reported gone, and both leave in one step, so a single undo
        // brings the film back to five clips.
        reply.missing = QStringList{"p2", "p4"};
        s.explainRefusal(reply);
        QCOMPARE(s.doc().clips.size(), 3);
        QCOMPARE(rig.host.texts().last(), QStringLiteral("有 2 段素材已经不在了(可能被删除),已从编排里去掉"));
        QCOMPARE(s.editor()->undoLabel(), QStringLiteral("去掉不在的素材"));
        s.undo();
        QCOMPARE(s.doc().clips.size(), 5);
        GrowthGenerateResult other;
        other.reason = QStringLiteral("missing");
        // No clip uses this asset, so nothing is removed and a notice about removed clips would be
        // untrue; the general wording is shown.
        other.missing = QStringList{"gone"};
        s.explainRefusal(other);
        QCOMPARE(rig.host.texts().last(), QStringLiteral("这次没生成出来,稍后再试"));
    }

    void missingCountsOnlyTheClipsThatWent()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        // The assets are read from the document, so the reply names every clip whatever the draft
        // calls them.
        QStringList every;
        for (const GvClip &c : s.doc().clips)
            every.append(c.asset);
        QCOMPARE(every.size(), 5);
        GrowthGenerateResult reply;
        reply.reason = QStringLiteral("missing");
        reply.missing = every;
        s.explainRefusal(reply);
        // The last clip stays, and the notice says four went, not five.
        QCOMPARE(s.doc().clips.size(), 1);
        QCOMPARE(rig.host.texts().last(), QStringLiteral("有 4 段素材已经不在了(可能被删除),已从编排里去掉"));
        // A film of one missing clip removes nothing: the refusal is worded as any other.
        s.explainRefusal(reply);
        QCOMPARE(s.doc().clips.size(), 1);
        QCOMPARE(rig.host.texts().last(), QStringLiteral("这次没生成出来,稍后再试"));
        // One undo restores all five, which also shows that the second refusal added no step of
        // its own.
        s.undo();
        QCOMPARE(s.doc().clips.size(), 5);
    }

    void failureTextsByStage_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("error"); // 0 unexpected, 1 the network, 2 a storage host none of ours
        QTest::addColumn<QString>("text");
        // The same network error is worded by stage: here the pictures did not get through, in the
        // next row the server was not reached.
        QTest::newRow("network while uploading") << int(GvExportStage::upload) << 1 << QStringLiteral("画面没传上去,检查网络后重试");
        QTest::newRow("network while submitting") << int(GvExportStage::submit) << 1 << QStringLiteral("没连上服务器,检查网络后重试");
        // An unknown error while submitting gives the general wording; while rendering it blames
        // the pictures, as the row after this expects.
        QTest::newRow("unexpected while submitting") << int(GvExportStage::submit) << 0 << QStringLiteral("这次没生成出来,稍后再试");
        QTest::newRow("unexpected while rendering") << int(GvExportStage::render) << 0 << QStringLiteral("画面没准备好,重试一下");
        // The refused host is named in the text, and retrying is not suggested as it is for a
        // network error.
        QTest::newRow("refused host while uploading")
            << int(GvExportStage::upload) << 2 << QStringLiteral("图层存储 elsewhere.example 不在出片认的主机里");
    }
    void failureTextsByStage()
    {
        QFETCH(int, stage);
        QFETCH(int, error);
        QFETCH(QString, text);
        SessionRig rig;
        // The session is never started: the text depends only on the error and the stage, so no
        // draft is needed.
        GvEditSession s(&rig.host, rig.deps(), {});
        const std::exception_ptr e =
            error == 1   ? std::make_exception_ptr(TransportError(TransportKind::ConnectionError, ApiRequest(), std::nullopt, "down"))
            : error == 2 ? std::make_exception_ptr(GvLayerHostRefused(QStringLiteral("elsewhere.example")))
                         : std::make_exception_ptr(std::runtime_error("boom"));
        // Errors travel as exception_ptr, so their real type is kept and can be told apart when
        // the text is chosen.
        QCOMPARE(s.exportErrorText(e, GvExportStage(stage)), text);
        // Missing fonts have one wording of their own, and it wins over the stage: submit is
        // passed here, yet the text speaks of fonts.
        QCOMPARE(s.exportErrorText(std::make_exception_ptr(GvFontsNotReady({"a"})), GvExportStage::submit),
                 QStringLiteral("字体没下载下来,检查网络后重试"));
    }
};

MEWSTEAD_TEST(TestGvSessionVoice)
MEWSTEAD_TEST(TestGvSessionExport)
#include "test_gv_session_export.moc"
