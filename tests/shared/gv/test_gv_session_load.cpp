// Loading an edit session: where the document comes from, the clips that had
// to go and the one notice about them, the resume offer with its set-aside
// copies, start choices and the one-tap first draft.

#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/session/gv_edit_session.h"
#include "shared/core/gv4/export/gv_draft_store.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "tests/shared/gv/gv_session_rig.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace gvtest;
using namespace mewstead::test;

namespace {

// Clip ids count up from c_100 in list order, so the same assets give the same document whenever
// it is built. A served draft and a local copy can then be compared without random ids setting
// them apart.
GvDoc docOf(const QStringList &assets, const QString &ratio = QStringLiteral("9:16"))
{
    GvDoc d;
    d.ratio = ratio;
    int i = 0;
    for (const QString &a : assets) {
        GvClip c;
        c.id = QStringLiteral("c_") + QString::number(100 + i++);
        c.asset = a;
        d.clips.append(c);
    }
    return d;
}

// The document's own JSON goes out through the ordered writer as text and is parsed back, because
// the fake answers are built from QJsonObject. The order of the keys is lost on the way, which
// does not matter to a reader that looks them up by name.
QJsonObject jsonOf(const GvDoc &d)
{
    return QJsonDocument::fromJson(ojson::write(d.toJson())).object();
}

} // namespace

// The slots share no state: each builds its own SessionRig, sets the server's answers and the
// host's replies, and then opens the session. That order matters, since opening is what sends the
// requests and raises the notices under test. A slot with a _data twin runs once for each of its
// rows.
class TestGvSessionLoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both ids are given and the draft wins: its three clips and 1:1 ratio are opened, and the
    // project's document is not even requested. The draft id comes as the text "5" and still
    // counts as a number.
    void draftBeatsProject()
    {
        SessionRig rig;
        rig.fix.server.on("GET", "/api/admin/growth-video/v2/drafts/5",
                          data(QJsonObject{{"draft_id", 5}, {"project_id", 8},
                                           {"doc", jsonOf(docOf({"p1", "p2", "p3"}, "1:1"))}}));
        GvEditSession &s = rig.open({{"draft_id", "5"}, {"project_id", 7}});
        QVERIFY(!s.loadError());
        QCOMPARE(s.doc().ratio, QStringLiteral("1:1"));
        QCOMPARE(s.doc().clips.size(), 3);
        QCOMPARE(s.draftId(), 5);
        // The project id passed in stands against the 8 in the draft's answer.
        QCOMPARE(s.projectId(), 7);
        QCOMPARE(rig.fix.server.count("/api/admin/growth-video/projects/7"), 0);
        QCOMPARE(s.catName(), QStringLiteral("团子"));
    }

    // "x5" does not parse as an id, so the session has no draft id, asks for no stored draft and
    // posts for a fresh one instead.
    void nonNumericDraftIdIsIgnored()
    {
        SessionRig rig;
        GvEditSession &s = rig.open({{"draft_id", "x5"}, {"keys", QVariantList{"p1", "p2"}}});
        QVERIFY(!s.draftId());
        QCOMPARE(rig.fix.server.count("/api/admin/growth-video/v2/drafts/x5"), 0);
        const QJsonObject body =
            QJsonDocument::fromJson(rig.fix.server.requestsTo("/api/admin/cats/9/growth-video/draft").first().body).object();
        QCOMPARE(body.value("keys").toArray().size(), 2);
        // Two keys were sent, yet five clips open: the document is made from the draft the server
        // answers with, not from the keys in the request.
        QCOMPARE(s.doc().clips.size(), 5);
    }

    // A text where a list belongs is no list: QVariant would read "p12" as "p", "1", "2".
    void aTextIsNoListOfKeys_data()
    {
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QStringList>("sent");
        // "p9" is dropped as a whole and the next argument is read, so p1 and p2 are sent and p9
        // is not.
        QTest::newRow("items falls back to keys")
            << QVariantMap{{"items", "p9"}, {"keys", QVariantList{"p1", "p2"}}} << QStringList{"p1", "p2"};
        // With no other list to fall back to, the request goes out with no keys at all.
        QTest::newRow("keys") << QVariantMap{{"keys", "p12"}} << QStringList{};
    }
    void aTextIsNoListOfKeys()
    {
        QFETCH(QVariantMap, args);
        QFETCH(QStringList, sent);
        SessionRig rig;
        rig.open(args);
        const QJsonObject body =
            QJsonDocument::fromJson(rig.fix.server.requestsTo("/api/admin/cats/9/growth-video/draft").first().body).object();
        // toArray() gives an empty array for an absent value too, so the "keys" row passes whether
        // the field is empty or left out.
        QStringList keys;
        for (const QJsonValue &k : body.value("keys").toArray())
            keys.append(k.toString());
        QCOMPARE(keys, sent);
    }

    // The cat's name is a text; anything else is no name and the draft's is taken.
    void catNameIsAText_data()
    {
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QString>("name");
        QTest::newRow("a text") << QVariant(QStringLiteral("小花")) << QStringLiteral("小花");
        // QVariant would readily turn 5 into "5", so the stored type has to be looked at before
        // any conversion.
        QTest::newRow("a number") << QVariant(5) << QStringLiteral("团子");
        QTest::newRow("a list") << QVariant(QVariantList{"小花"}) << QStringLiteral("团子");
    }
    void catNameIsAText()
    {
        QFETCH(QVariant, given);
        QFETCH(QString, name);
        SessionRig rig;
        GvEditSession &s = rig.open({{"cat_name", given}});
        QCOMPARE(s.catName(), name);
    }

    // A project document that cannot be read is no load error. The session posts for a new draft
    // under the same project id, and the user gets an editor with no notice about the 500.
    void failedProjectDocumentGivesAFreshDraft()
    {
        SessionRig rig;
        rig.fix.server.on("GET", "/api/admin/growth-video/projects/7", Answer::status(500));
        GvEditSession &s = rig.open({{"project_id", 7}});
        QVERIFY(!s.loadError());
        QVERIFY(s.editor());
        const QJsonObject body =
            QJsonDocument::fromJson(rig.fix.server.requestsTo("/api/admin/cats/9/growth-video/draft").first().body).object();
        QCOMPARE(body.value("project_id").toInt(), 7);
        QVERIFY(rig.host.notices.isEmpty());
    }

    // A document keeps at least one clip, even when the keys name all five. The notice counts the
    // clips that really went, 4, and not the 5 that were asked for.
    void dropKeysOverEveryClipLeaveOne()
    {
        SessionRig rig;
        GvEditSession &s = rig.open({{"drop_keys", QVariantList{"p1", "p2", "p3", "p4", "p5"}}});
        QCOMPARE(s.doc().clips.size(), 1);
        QCOMPARE(rig.host.texts(), QStringList{QStringLiteral("已去掉 4 段,生成后再发给家长")});
    }

    void onlyOneNotice_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QVariantList>("drop");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("marked");
        // Both arguments have something to report here, the lost focus and the dropped p5. The
        // focus notice wins, and there is no failed clip to mark.
        QTest::newRow("focus gone") << "zz" << QVariantList{"p5"} << QStringLiteral("失败的那一段素材已经不在了,已从编排里去掉")
                                    << false;
        // p5 is the last clip, so dropping it leaves p2 at index 1, where the selection is checked
        // below.
        QTest::newRow("focus found, dropped") << "p2" << QVariantList{"p5"} << QStringLiteral("已去掉 1 段,生成后再发给家长")
                                              << true;
    }
    void onlyOneNotice()
    {
        QFETCH(QString, focus);
        QFETCH(QVariantList, drop);
        QFETCH(QString, notice);
        QFETCH(bool, marked);
        SessionRig rig;
        GvEditSession &s = rig.open({{"focus_key", focus}, {"drop_keys", drop}});
        QCOMPARE(rig.host.texts(), QStringList{notice});
        QCOMPARE(s.failedClip().has_value(), marked);
        if (marked)
            QCOMPARE(s.sel(), GeSel::clip(s.doc().clips.at(1).id));
    }

    void missingDraftKeysAreCounted()
    {
        SessionRig rig;
        QJsonObject draft = draftJson(photos(4));
        draft.insert("missing", QJsonArray{"gone1", "gone2"});
        rig.serveDraft(draft);
        rig.open();
        QCOMPARE(rig.host.texts(), QStringList{QStringLiteral("有 2 段素材已经不在了(可能被删除),已从编排里去掉")});
    }

    // Three openings of one draft: after an edit that was undone, after an edit that stayed, and
    // the resume itself. The inner braces only limit the name s; it is a reference, so leaving
    // them does not end the session.
    void resumeOnlyWhenTheCopyDiffers()
    {
        SessionRig rig(true);
        rig.fix.server.on("GET", "/api/admin/growth-video/v2/drafts/5",
                          data(QJsonObject{{"draft_id", 5}, {"doc", jsonOf(docOf({"p1", "p2", "p3"}))}}));
        const QVariantMap byId{{"draft_id", 5}};
        {
            GvEditSession &s = rig.open(byId);
            s.apply(SetRatio(QStringLiteral("1:1")));
            // The undo brings the document back to the served one before the clock runs on, so
            // whatever is stored locally has nothing new to offer.
            s.undo();
            rig.timers.advance(1500);
        }
        rig.open(byId);
        // That a question does not come cannot be polled for, so real time is allowed to pass
        // before the count is checked.
        QTest::qWait(50);
        QCOMPARE(rig.host.resumeAsked, 0);
        {
            GvEditSession &s = rig.open(byId);
            s.apply(SetRatio(QStringLiteral("1:1")));
            rig.timers.advance(1500);
        }
        rig.host.resume = {true};
        GvEditSession &s = rig.open(byId);
        QTRY_COMPARE(rig.host.resumeAsked, 1);
        QTRY_COMPARE(s.doc().ratio, QStringLiteral("1:1"));
        // The resumed copy is the starting point of the session, not an edit made in it, so there
        // is nothing to undo.
        QVERIFY(!s.canUndo());
    }

    // Two edits are kept apart by their ratios: 1:1 is the copy that gets dismissed, 3:4 the work
    // done and saved after that. The last opening must offer 1:1, which shows that neither the
    // dismissal nor the later save destroyed the older copy.
    void dismissedCopyIsKeptAsideAndOfferedLater()
    {
        SessionRig rig(true);
        rig.fix.server.on("PUT", "/api/admin/cats/9/growth-video/v2/draft", data(QJsonObject{{"draft_id", 77}}));
        {
            GvEditSession &s = rig.open();
            s.apply(SetRatio(QStringLiteral("1:1")));
            rig.timers.advance(1500);
        }
        {
            // An empty answer stands for closing the question without choosing; the served 9:16
            // stays open.
            rig.host.resume = {std::nullopt};
            GvEditSession &s = rig.open();
            QTRY_COMPARE(rig.host.resumeAsked, 1);
            QCOMPARE(s.doc().ratio, QStringLiteral("9:16"));
            rig.settle();
            s.apply(SetRatio(QStringLiteral("3:4")));
            rig.timers.advance(1500);
            // The clock has now run 6500 ms past the edit, and by then the draft has been sent
            // once.
            rig.timers.advance(5000);
            QTRY_COMPARE(rig.fix.server.count("PUT", "/api/admin/cats/9/growth-video/v2/draft"), 1);
            QTRY_COMPARE(s.saveStatus(), GvSaveStatus::saved);
        }
        rig.host.resume = {true};
        GvEditSession &s = rig.open();
        QTRY_COMPARE(rig.host.resumeAsked, 2);
        QTRY_COMPARE(s.doc().ratio, QStringLiteral("1:1"));
    }

    // A document past what a film holds, from the service or a local copy, opens cut
    // to 60 clips with a note saying so; before, every recompute grew with it.
    void overLimitDocumentIsCutWithANote_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("clips");
        QTest::newRow("a draft of 10,000 clips") << QStringLiteral("draft") << 10000;
        QTest::newRow("a project of 100 clips") << QStringLiteral("project") << 100;
        QTest::newRow("a local copy of 100 clips") << QStringLiteral("local") << 100;
    }
    void overLimitDocumentIsCutWithANote()
    {
        QFETCH(QString, source);
        QFETCH(int, clips);
        QStringList assets;
        // The assets cycle through p1 to p5: i = 4 gives p5 and i = 5 gives p1 again. A long
        // document thus needs no more than five different materials, while the clip ids stay
        // distinct.
        for (int i = 0; i < clips; ++i)
            assets.append(QStringLiteral("p") + QString::number(1 + i % 5));
        const QJsonObject big = jsonOf(docOf(assets));
        SessionRig rig(source == u"local");
        QVariantMap args{{"draft_id", 5}};
        if (source == u"project") {
            rig.fix.server.on("GET", "/api/admin/growth-video/projects/7", data(QJsonObject{{"doc", big}}));
            // The arguments are replaced, not added to, because a draft id would take precedence
            // over the project.
            args = {{"project_id", 7}};
        } else {
            // In the local case the server has a short document of three clips, so the 100 can
            // only come from the stored copy.
            rig.fix.server.on("GET", "/api/admin/growth-video/v2/drafts/5",
                              data(QJsonObject{{"draft_id", 5},
                                               {"doc", source == u"draft" ? big : jsonOf(docOf({"p1", "p2", "p3"}))}}));
        }
        if (source == u"local") {
            // The box has to be open before the entry is put in. The key must name the same cat
            // and draft as the entry and the arguments, or the session would not find the copy.
            await(StoragePaths::open(GvDraftStore::kBoxName));
            const QJsonObject entry{{"v", 1}, {"cat_id", 9}, {"draft_id", 5}, {"at", 1}, {"doc", big}};
            StoragePaths::box(GvDraftStore::kBoxName)
                ->put(GvDraftStore::keyOf(9, 5, std::nullopt), QString::fromUtf8(QJsonDocument(entry).toJson()));
            rig.host.resume = {true};
        }
        GvEditSession &s = rig.open(args);
        QVERIFY(!s.loadError());
        const QString note = QStringLiteral("这份草稿超出了一条成片的上限(最多 60 段、共 3 分钟),只打开了前 60 段、"
                                            "到 3 分钟为止;再保存时,多出的部分不会留下");
        QTRY_COMPARE(rig.host.texts(), QStringList{note});
        QCOMPARE(s.doc().clips.size(), 60);
        // The cut has to reach the timeline and the model as well, since they are derived from the
        // document.
        QCOMPARE(s.timeline().segments.size(), 60);
        QCOMPARE(s.model().clips.size(), 60);
    }

    // A speed of 5 is brought down to 2 and not refused, and the chosen voice is kept. Music id -1
    // leaves the film without music, and the original sound stays on.
    void startVoiceSpeedIsClamped()
    {
        SessionRig rig;
        GvEditSession &s =
            rig.open({{"voice", QVariantMap{{"mode", "tts"}, {"voice", "101002"}, {"speed", 5}}}, {"music_id", -1}});
        QVERIFY(s.doc().voice.on);
        QCOMPARE(s.doc().voice.speed, 2);
        QCOMPARE(s.doc().voice.voice, QStringLiteral("101002"));
        QVERIFY(!s.doc().music);
        QVERIFY(s.doc().keepOriginal);
    }

    void startChoices_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariant>("musicId");
        QTest::addColumn<QString>("expectedSource");
        QTest::addColumn<qint64>("expectedMusic"); // 0: none
        // The id arrives as the text "5" and still finds the track in the draft's list.
        QTest::newRow("taken") << "cat_pov" << QVariant("5") << "cat_pov" << qint64(5);
        // Neither "bogus" nor 77 is known, so the caption source stays "auto" and no music is set.
        QTest::newRow("unknown ones leave the draft's") << "bogus" << QVariant(77) << "auto" << qint64(0);
    }
    void startChoices()
    {
        QFETCH(QString, source);
        QFETCH(QVariant, musicId);
        QFETCH(QString, expectedSource);
        QFETCH(qint64, expectedMusic);
        SessionRig rig;
        const QJsonArray music{QJsonObject{{"id", 5}, {"title", QStringLiteral("晨光")}, {"url", "https://cdn.test/m5.mp3"}}};
        rig.serveDraft(draftJson(photos(5), 30, 3, {}, music));
        GvEditSession &s = rig.open({{"cat_id", "9"}, {"caption_source", source}, {"persona_key", "gentle"},
                                     {"music_id", musicId}});
        QCOMPARE(s.catId(), 9);
        QCOMPARE(s.doc().captionSource, expectedSource);
        QCOMPARE(s.persona(), std::optional<QString>(QStringLiteral("gentle")));
        QCOMPARE(s.doc().music ? s.doc().music->id : 0, expectedMusic);
    }

    void oneTapRunsItsStepsThenPlays_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::newRow("watched") << false;
        QTest::newRow("skipped") << true;
    }
    void oneTapRunsItsStepsThenPlays()
    {
        QFETCH(bool, skip);
        SessionRig rig;
        // The session is built by hand here, so that the signal is connected before start() enters
        // the first step.
        auto session = std::make_unique<GvEditSession>(&rig.host, rig.deps(), QVariantMap{{"cat_id", 9}, {"auto_ai", true}});
        QList<int> steps;
        connect(session.get(), &GvEditSession::draftStepChanged, this,
                [&] { steps.append(session->draftStep() ? int(*session->draftStep()) : -1); });
        session->start();
        QCOMPARE(session->draftStep(), GeDraftStep::pick);
        QTRY_COMPARE(session->draftStep(), GeDraftStep::music);
        if (skip)
            session->skipDrafting();
        // This line says something in the skipped row alone: there, drafting must be over at once,
        // before the clock moves.
        QVERIFY(!session->drafting() || !skip);
        rig.timers.advance(350);
        QTRY_VERIFY(!session->draftStep());
        // Playback starts by itself only for a user who watched the steps to the end; skipping
        // leaves the player still.
        QCOMPARE(session->player()->isPlaying(), !skip);
        steps.removeAll(int(GeDraftStep::music));
        steps.append(int(GeDraftStep::music));
        // The caption and voice steps can pass between two polls of the step, so they are looked
        // for among the recorded changes.
        QVERIFY(steps.contains(int(GeDraftStep::caption)));
        QVERIFY(steps.contains(int(GeDraftStep::voice)));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc must be included after it, or
// its meta-object would be missing at link time.
MEWSTEAD_TEST(TestGvSessionLoad)
#include "test_gv_session_load.moc"
