// The edit session's types and message table, and its core: one recompute per
// frame, undo and redo with their notices, live edits and late results, clip
// limits, leaving while saving fails, and closing during a load.

#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/session/gv_edit_session.h"
#include "tests/shared/gv/gv_session_rig.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace gvtest;
using namespace mewstead::test;

// These tests need no session: they call the message table and the selection type directly.
class TestGvSessionTypes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("text");
        QTest::newRow("segN") << int(GvStr::segN) << QVariantList{3} << QStringLiteral("第 3 段");
        // A missing argument leaves its placeholder empty, so both spaces around it remain and
        // nothing fails.
        QTest::newRow("segN without argument") << int(GvStr::segN) << QVariantList{} << QStringLiteral("第  段");
        // The limit comes first and the present count second, so swapping the arguments would
        // still give a readable but false sentence.
        QTest::newRow("clipsOverMax") << int(GvStr::clipsOverMax) << QVariantList{30, 31}
                                      << QStringLiteral("最多 30 段素材,现在是 31 段,先去掉几段再导出");
        QTest::newRow("rejectedAt") << int(GvStr::rejectedAt) << QVariantList{QStringLiteral("音乐"), QStringLiteral("坏了")}
                                    << QStringLiteral("音乐:坏了");
        QTest::newRow("editorTitle") << int(GvStr::editorTitle)
                                     << QVariantList{QStringLiteral("团子"), QStringLiteral("成长日记")}
                                     << QStringLiteral("团子 · 成长日记");
        // A qint64 must be formatted just like an int, because counts arrive in both types.
        QTest::newRow("needMin") << int(GvStr::needMin) << QVariantList{qint64(3)} << QStringLiteral("至少要 3 段素材");
    }
    void texts()
    {
        QFETCH(int, key);
        QFETCH(QVariantList, args);
        QFETCH(QString, text);
        QCOMPARE(gvStrZh(GvStr(key), args), text);
    }

    void selections()
    {
        // Targets are the strings by which the overlay names its parts. A known prefix or name
        // becomes a selection, and an unknown one such as cover:title, or an empty string, becomes
        // no selection.
        QCOMPARE(GeSel::fromTarget(QStringLiteral("sticker:day")), GeSel::sticker(QStringLiteral("day")));
        QCOMPARE(GeSel::fromTarget(QStringLiteral("cover:title")), std::nullopt);
        // Ids that start with t_ are taken as texts without a prefix such as sticker: before them.
        QCOMPARE(GeSel::fromTarget(QStringLiteral("t_abcde")), GeSel::text(QStringLiteral("t_abcde")));
        QCOMPARE(GeSel::fromTarget(QString()), std::nullopt);
        QCOMPARE(GeSel::fromTarget(QStringLiteral("hook")), GeSel::of(GeSelKind::hook));
        // Music has nothing to point at in the picture, so the way back from selection to target
        // is empty for it.
        QCOMPARE(GeSel::of(GeSelKind::music).target(), std::nullopt);
        QCOMPARE(GeSel::of(GeSelKind::endCard).target(), QStringLiteral("endcard"));
        QVERIFY(GeSel::clip(QStringLiteral("c_1")) == GeSel::clip(QStringLiteral("c_1")));
        // The same id under two kinds is two selections; comparing ids alone would mix up a text
        // and its voice line.
        QVERIFY(!(GeSel::text(QStringLiteral("t_1")) == GeSel::voice(QStringLiteral("t_1"))));
        QCOMPARE(GeSel::clip(QStringLiteral("c_1")).toString(), QStringLiteral("GeSel(clip c_1)"));
    }
};

// Each test opens a session on a SessionRig, which supplies the server, the host that records
// notices and answers questions, and settle() to let pending work finish before the results are
// read.
class TestGvSessionCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tenEditsOneRecompute()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        QVERIFY(s.player());
        // Opening has already moved the revision, so it is the difference that is checked and not
        // an absolute number.
        const int rev = s.rev();
        // The last edit, i = 9, is odd and sets 1:1, so a height of 1080 shows that the single
        // recompute used the final document and not an earlier one.
        for (int i = 0; i < 10; ++i)
            s.apply(SetRatio(i % 2 ? QStringLiteral("1:1") : QStringLiteral("3:4")));
        // Checked before settling: the edits have only marked the work as due and have not run it.
        QVERIFY(s.recomputePending());
        rig.settle();
        QCOMPARE(s.rev(), rev + 1);
        QCOMPARE(s.timeline().h, 1080);
    }

    void undoDuringLiveEditCommitsThenUndoes()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        // A live edit changes the document inside an open transient, which is not yet a step in
        // the undo history.
        s.live(SetRatio(QStringLiteral("3:4")));
        QVERIFY(s.editor()->inTransient());
        const QString label = SetRatio(QStringLiteral("3:4")).describe();
        // Undo first commits the open edit as a step and then takes that step back. Without the
        // commit there would be nothing to undo here and the dragged ratio would stay.
        s.undo();
        QVERIFY(!s.editor()->inTransient());
        QCOMPARE(s.doc().ratio, QStringLiteral("9:16"));
        QCOMPARE(rig.host.texts(), QStringList{QStringLiteral("已撤销:") + label});
        // The committed step was the only one, so the history has nothing left to undo.
        QVERIFY(!s.canUndo());
    }

    void redoAfterNewStepIsSilent()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        s.apply(SetRatio(QStringLiteral("1:1")));
        s.undo();
        // A new step after an undo discards the redo branch, so 1:1 can no longer be brought back.
        s.apply(SetRatio(QStringLiteral("3:4")));
        // The undo above has shown its own notice, so the count is taken here and only what redo
        // adds is measured.
        const qsizetype shown = rig.host.notices.size();
        s.redo();
        QCOMPARE(rig.host.notices.size(), shown);
        QCOMPARE(s.doc().ratio, QStringLiteral("3:4"));
    }

    void asyncResultDuringDragIsItsOwnStepAfterIt()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        s.live(SetRatio(QStringLiteral("3:4")));
        SetStyle::Args mint;
        mint.accent = QStringLiteral("mint");
        // It returns true although nothing changes yet: the result is accepted and waits in
        // deferred() until the drag ends.
        QVERIFY(s.applyAsync(std::make_shared<SetStyle>(mint)));
        QCOMPARE(s.deferred().size(), 1);
        QCOMPARE(s.doc().style.accent, QStringLiteral("gold"));
        // Committing first closes the drag as one step and then applies the waiting result as a
        // second, which is why the undo below removes the accent but keeps the ratio.
        s.commitLive();
        QCOMPARE(s.doc().style.accent, QStringLiteral("mint"));
        QCOMPARE(s.editor()->undoDepth(), 2);
        s.undo();
        QCOMPARE(s.doc().style.accent, QStringLiteral("gold"));
        QCOMPARE(s.doc().ratio, QStringLiteral("3:4"));
        // Once closed, the session refuses late results by returning false, so a reply that
        // arrives after closing cannot touch the document.
        s.close();
        QVERIFY(!s.applyAsync(std::make_shared<SetRatio>(QStringLiteral("1:1"))));
    }

    void clipLimits_data()
    {
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("expected");
        // The service's maximum is held between 1 and 60, so 100 becomes 60, 0 becomes 1 and 12
        // passes unchanged.
        QTest::newRow("100") << 100 << 60;
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("12") << 12 << 12;
    }
    void clipLimits()
    {
        QFETCH(int, max);
        QFETCH(int, expected);
        SessionRig rig;
        // The draft has to be served before the session opens, because the limits come from it.
        rig.serveDraft(draftJson(photos(5), max, 2));
        GvEditSession &s = rig.open();
        QCOMPARE(s.maxClips(), expected);
        QCOMPARE(s.minSegments(), 2);
    }

    void limitsWithoutFacts()
    {
        SessionRig rig;
        // Built without being started, so no draft has been loaded and the fallback limits of 30
        // and 3 apply.
        GvEditSession s(&rig.host, rig.deps(), {});
        QCOMPARE(s.maxClips(), 30);
        QCOMPARE(s.minSegments(), 3);
        QVERIFY(!s.canUndo());
    }

    void failingFlushOnLeave()
    {
        SessionRig rig(true);
        // Every save fails, so the unsaved edit below cannot be flushed and leaving has to ask the
        // user.
        rig.fix.server.on("PUT", "/api/admin/cats/9/growth-video/v2/draft", Answer::status(500));
        GvEditSession &s = rig.open();
        s.apply(SetRatio(QStringLiteral("1:1")));
        // Retry makes one more failing save and so leads to the second question; leave then goes
        // without saving.
        rig.host.leaveAnswers = {QStringLiteral("retry"), QStringLiteral("leave")};
        await(s.requestLeave());
        QCOMPARE(rig.host.leaveAsked, 2);
        QCOMPARE(rig.host.leaves, 1);
        QVERIFY(s.leaving());
        // A further request after leaving must neither ask nor leave again.
        await(s.requestLeave());
        QCOMPARE(rig.host.leaves, 1);
    }

    void olderSettingsRecord()
    {
        GvDoc d;
        d.ratio = QStringLiteral("3:4");
        GvClip a;
        a.id = QStringLiteral("c1");
        a.asset = QStringLiteral("p1");
        a.dur = 2500;
        a.transition = GvTransition{QStringLiteral("cut"), 0};
        // A second clip of the same asset p1, with its own length and volume. The older record
        // holds one entry per asset, so this clip must vanish, and its 4000 and volume 0 must not
        // leak into the first.
        GvClip again = a;
        again.id = QStringLiteral("c2");
        again.dur = 4000;
        again.volume = 0;
        GvClip video = a;
        video.id = QStringLiteral("c3");
        video.asset = QStringLiteral("v1");
        video.kind = QStringLiteral("video");
        video.inMs = 1500;
        video.speed = 2;
        video.volume = 0;
        d.clips = {a, again, video};
        GvText caption;
        caption.id = QStringLiteral("t1");
        caption.clip = QStringLiteral("c1");
        // Only spaces, which counts as no text, while the emphasis and the AI mark of the same
        // caption are still carried over.
        caption.text = QStringLiteral("  ");
        caption.emphasis = {QStringLiteral("喵")};
        caption.ai = true;
        d.texts = {caption};
        // Both lines are blank, so the older record has its hook switched off.
        d.hook = GvHook{QStringLiteral("custom"), {QStringLiteral(" "), QString()}, std::nullopt, 1};
        GvCover cover;
        cover.asset = QStringLiteral("p1");
        cover.title.lines = {QStringLiteral("标题")};
        d.cover = cover;

        const GrowthConfig c = GvEditSession::legacyConfigOf(d, std::nullopt, QStringLiteral("sale"));
        // The older record gets 9:16 even though the document says 3:4.
        QCOMPARE(c.ratio, QStringLiteral("9:16"));
        QCOMPARE(c.templateName, QStringLiteral("sale"));
        QVERIFY(c.packManual);
        QVERIFY(!c.hook);
        QCOMPARE(c.cover.key, std::optional<QString>(QStringLiteral("p1")));
        // The cover asset becomes the key, but the title line set above is not carried and the
        // lines stay unset.
        QCOMPARE(c.cover.lines, std::nullopt);
        QCOMPARE(c.transition, QStringLiteral("cut"));
        QCOMPARE(c.audio.mode, QStringLiteral("sync"));
        QCOMPARE(c.voice.voice, QStringLiteral("101001"));
        QCOMPARE(c.segments.size(), 2);
        const GrowthSegCfg &photo = c.segments.at(0);
        QCOMPARE(photo.key, QStringLiteral("p1"));
        // Milliseconds become seconds: 2500 is 2.5 here, and the video's in-point of 1500 is 1.5
        // below.
        QCOMPARE(photo.dur, 2.5);
        QVERIFY(!photo.mute);
        QCOMPARE(photo.caption.text, std::nullopt);
        QCOMPARE(photo.caption.emphasis, std::optional<QStringList>(QStringList{QStringLiteral("喵")}));
        QVERIFY(photo.caption.ai);
        const GrowthSegCfg &clip = c.segments.at(1);
        QCOMPARE(clip.trimStart, 1.5);
        QCOMPARE(clip.speed, 2.0);
        QVERIFY(clip.mute);
        QCOMPARE(clip.caption.emphasis, std::nullopt);

        // The record has one transition for the whole film. It was cut while all three clips said
        // so; with one clip left unset it falls back to auto.
        d.clips.last().transition.reset();
        QCOMPARE(GvEditSession::legacyConfigOf(d).transition, QStringLiteral("auto"));
        // Without clips there is no transition to agree on, so the result must be auto again with
        // an empty segment list.
        d.clips.clear();
        const GrowthConfig empty = GvEditSession::legacyConfigOf(d);
        QCOMPARE(empty.transition, QStringLiteral("auto"));
        QVERIFY(empty.segments.isEmpty());
    }

    void focalPointsInBatchesAskedOnce()
    {
        SessionRig rig;
        QList<Seg> segs = photos(3);
        QStringList keys;
        for (int i = 1; i <= 130; ++i) {
            keys.append(QStringLiteral("n") + QString::number(i));
            segs.append(Seg{keys.last()});
        }
        // The session opens knowing only three assets, so the 130 new keys are unknown until
        // knowAssets asks the service.
        rig.serveDraft(draftJson(photos(3)));
        GvEditSession &s = rig.open();
        rig.serveDraft(draftJson(segs)); // what the service knows once asked about the new keys
        rig.fix.server.on("POST", "/api/admin/growth-video/focal", Answer::status(500));
        // Clearing after the open keeps whatever was requested while opening out of the batches
        // read below.
        rig.fix.server.clear();
        keys.append(QStringLiteral("ghost")); // no asset the service knows
        await(s.knowAssets(keys));
        const QList<RecordedRequest> asked = rig.fix.server.requestsTo(QStringLiteral("/api/admin/growth-video/focal"));
        QList<qsizetype> sizes;
        for (const RecordedRequest &r : asked) {
            const QJsonArray batch = QJsonDocument::fromJson(r.body).object().value("keys").toArray();
            QVERIFY(!batch.contains(QStringLiteral("ghost")));
            sizes.append(batch.size());
        }
        // 130 keys in batches of at most 60 give 60, 60 and 10. The ghost key would have made the
        // last batch 11.
        QCOMPARE(sizes, (QList<qsizetype>{60, 60, 10}));
        // A key is marked as asked even when its batch failed, which is what stops the second call
        // from repeating the requests.
        QVERIFY(s.focalAsked().contains(QStringLiteral("n130")));
        await(s.knowAssets(keys)); // failed batches are not asked again
        QCOMPARE(rig.fix.server.count(QStringLiteral("/api/admin/growth-video/focal")), 3);
    }

    void panelsFollowTheSelection()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        const QString c1 = s.doc().clips.at(0).id, c2 = s.doc().clips.at(1).id;
        s.select(GeSel::clip(c1));
        s.openPanel(GePanel::speed);
        // Selecting the same clip again must not close its panel, or a second tap would lose the
        // user's place.
        s.select(GeSel::clip(c1));
        QCOMPARE(s.panel(), std::optional<GePanel>(GePanel::speed));
        s.select(GeSel::clip(c2));
        // The speed panel suits any clip, so moving to another clip keeps it, while moving to a
        // text closes it.
        QCOMPARE(s.panel(), std::optional<GePanel>(GePanel::speed));
        s.select(GeSel::text(QStringLiteral("t_any")));
        QCOMPARE(s.panel(), std::nullopt);
        s.select(GeSel::of(GeSelKind::music));
        s.openPanel(GePanel::audio);
        s.select(std::nullopt);
        // The audio panel does not depend on the selected item, so it survives deselecting;
        // musicParams needs the music selected and closes with it.
        QCOMPARE(s.panel(), std::optional<GePanel>(GePanel::audio));
        s.select(GeSel::of(GeSelKind::music));
        s.openPanel(GePanel::musicParams);
        s.select(std::nullopt);
        QCOMPARE(s.panel(), std::nullopt);
    }

    void selectionEndsWithWhatItNames()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        const QString c2 = s.doc().clips.at(1).id;
        s.select(GeSel::clip(c2));
        QVERIFY(s.apply(RemoveClip(c2)));
        // The selection is checked after the pending recompute has run, so a removed clip leaves
        // no stale selection behind.
        rig.settle();
        QCOMPARE(s.sel(), std::nullopt);
        s.select(GeSel::sticker(QStringLiteral("day")));
        // Only the on field is set; switching the sticker off ends its selection just as removing
        // a clip does.
        SetSticker::Args off;
        off.on = false;
        QVERIFY(s.apply(SetSticker(QStringLiteral("day"), off)));
        rig.settle();
        QCOMPARE(s.sel(), std::nullopt);
    }

    void closingDuringLoadIsSilent()
    {
        SessionRig rig;
        // The reply is held back, so the load is certain to be still running when the session
        // closes.
        rig.fix.server.on("POST", "/api/admin/cats/9/growth-video/draft", data(draftJson(photos(3))).held());
        // The session is made directly instead of through rig.open(), because the test has to
        // close it halfway through the load.
        auto session = std::make_unique<GvEditSession>(&rig.host, rig.deps(), QVariantMap{{"cat_id", 9}});
        session->start();
        // Wait until the request has reached the server; closing sooner would test a load that
        // never began.
        QTRY_COMPARE(rig.fix.server.count("/api/admin/cats/9/growth-video/draft"), 1);
        session->close();
        rig.fix.server.releaseHeld();
        // Nothing is expected to happen, so there is no condition to poll; a fixed pause gives the
        // released reply time to arrive and do harm if it could.
        QTest::qWait(100);
        QVERIFY(!session->loadError());
        QVERIFY(rig.host.notices.isEmpty());
        QVERIFY(!session->editor());
    }
};

MEWSTEAD_TEST(TestGvSessionTypes)
MEWSTEAD_TEST(TestGvSessionCore)
#include "test_gv_session_core.moc"
