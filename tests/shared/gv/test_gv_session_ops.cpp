// The edit session's operations: clips from the media wall, split and freeze,
// free texts, templates, transitions, captions and AI, music and AI music,
// revealing, and moving items on the canvas.

#include "shared/core/gv4/model/gv_id.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/session/gv_edit_session.h"
#include "tests/shared/gv/gv_session_rig.h"
#include "tests/support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace gvtest;
using namespace mewstead::test;

namespace {

// The tests below leave the date out, so an item brings just its key; where a date decides the
// order, it comes from the draft's segments.
MediaWallItem item(const QString &key, std::optional<QDate> date = std::nullopt)
{
    MediaWallItem m;
    m.key = key;
    m.date = date;
    return m;
}

// The result follows the order of the clips, so one comparison checks both which assets are there
// and where they stand.
QStringList assetsOf(const GvDoc &d)
{
    QStringList out;
    for (const GvClip &c : d.clips)
        out.append(c.asset);
    return out;
}

// The two tracks differ on purpose: the first has beats and the second has none, which is what
// makes beat sync refuse the second one.
QJsonArray twoTracks()
{
    return QJsonArray{QJsonObject{{"id", 1}, {"title", QStringLiteral("晨光")}, {"url", "https://cdn.test/m1.mp3"},
                                  {"duration", 60}, {"beats", QJsonArray{1.0}}},
                      QJsonObject{{"id", 2}, {"title", QStringLiteral("午后")}, {"url", "https://cdn.test/m2.mp3"},
                                  {"duration", 60}}};
}

} // namespace

// Operations on the clip list. The tests select a clip or place the playhead first, since split,
// freeze, duplicate and delete take no target and work on that state. Two of them replace the
// source of random ids to force a collision.
class TestGvSessionClips : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The picks replace the selection. Of the 30 clips, p1 is not picked and goes, 29 stay, and
    // that leaves room for one of p31 to p33. The first in order, p31, gets in; the other two are
    // turned away with a notice.
    void addFromWallKeepsTheRoom()
    {
        SessionRig rig;
        QStringList first30;
        for (int i = 1; i <= 30; ++i)
            first30.append(QStringLiteral("p") + QString::number(i));
        rig.serveDraft(draftJson(photos(33), 30, 3, first30));
        GvEditSession &s = rig.open();
        QCOMPARE(s.doc().clips.size(), 30);
        QList<MediaWallItem> picked;
        for (int i = 2; i <= 33; ++i)
            picked.append(item(QStringLiteral("p") + QString::number(i)));
        rig.host.picks = {picked};
        await(s.addFromWall());
        // The picker is told which 30 assets the film already has.
        QCOMPARE(rig.host.pickAsked.first().size(), 30);
        QVERIFY(rig.host.texts().contains(QStringLiteral("一条成片最多 30 段,多的没加进来")));
        const QStringList assets = assetsOf(s.doc());
        QCOMPARE(assets.size(), 30);
        QVERIFY(!assets.contains("p1"));
        QVERIFY(assets.contains("p31"));
        // The label counts the clip that was added, not the three that were asked for.
        QCOMPARE(s.editor()->undoLabel(), QStringLiteral("添加 1 段"));
        s.undo();
        // One undo brings p1 back, so removing and adding are a single step.
        QCOMPARE(assetsOf(s.doc()).first(), QStringLiteral("p1"));
    }

    void addFromWallInsertsByDate_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("order");
        // 01-05 falls between p2 on 01-04 and p3 on 01-06.
        QTest::newRow("between") << "2024-01-05" << QStringList{"p1", "p2", "n", "p3"};
        // An equal date does not go in front: n comes after p2, the clip already there for that
        // day.
        QTest::newRow("same day goes after") << "2024-01-04" << QStringList{"p1", "p2", "n", "p3"};
        QTest::newRow("undated at the end") << "" << QStringList{"p1", "p2", "p3", "n"};
    }
    void addFromWallInsertsByDate()
    {
        QFETCH(QString, date);
        QFETCH(QStringList, order);
        SessionRig rig;
        QList<Seg> segs = photos(3); // dated 01-02, 01-04, 01-06
        segs.append(Seg{"n", "photo", date});
        rig.serveDraft(draftJson(segs, 30, 3, {"p1", "p2", "p3"}));
        GvEditSession &s = rig.open();
        // The three present clips have to be among the picks, because a clip left out would be
        // taken off the film. The items carry no dates, so n is placed by the date of its segment
        // in the draft.
        rig.host.picks = {QList<MediaWallItem>{item("p1"), item("p2"), item("p3"), item("n")}};
        await(s.addFromWall());
        QCOMPARE(assetsOf(s.doc()), order);
    }

    // A drawn id another clip already has: the copy still gets an id of its own and is the one selected.
    void duplicateSelectsTheCopyWhenTheDrawRepeatsAnId()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        const QString taken = s.doc().clips.at(0).id;
        const QString id = s.doc().clips.at(1).id;
        static const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
        // The first five draws spell the five characters after "c_" in the first clip's id. From
        // then on the draws follow (i * 7) % 36: 35, 6, 13, 20 and 27 for i = 5 to 9, so a second
        // attempt yields "z6dkr" and ends the collision.
        int n = 0;
        // The scripted source is set after the session is open, so the count begins with the draws
        // made by duplicate() and not with those of loading.
        GvIdSourceScope ids([&](quint32) {
            const int i = n++;
            return quint32(i < 5 ? alphabet.indexOf(taken.at(2 + i)) : (i * 7) % 36);
        });
        s.select(GeSel::clip(id));
        s.duplicate();
        QCOMPARE(s.doc().clips.size(), 6);
        // The copy goes right after its original, from index 1 to index 2.
        const QString copy = s.doc().clips.at(2).id;
        QVERIFY(copy != taken);
        QVERIFY(copy != id);
        QCOMPARE(s.sel(), GeSel::clip(copy));
    }

    // A cut must leave at least 300 ms before it: 299 ms into the clip there is no split point, at
    // 300 there is. The point is measured from the start of the clip, not of the film. After the
    // split the selection still holds the same clip id.
    void splitNeedsRoomOnBothSides()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        const QString id = s.doc().clips.at(1).id;
        s.select(GeSel::clip(id));
        const qint64 start = s.segOf(id)->start;
        s.player()->seek(start + 299);
        QCOMPARE(s.splitAt(), std::nullopt);
        s.player()->seek(start + 300);
        QCOMPARE(s.splitAt(), 300);
        s.split();
        QCOMPARE(s.doc().clips.size(), 6);
        QCOMPARE(s.sel(), GeSel::clip(id));
    }

    // At 100 ms the playhead is too close to the start for a split, which needs 300 ms. So the
    // video stays whole, the frame goes in front of it, and three clips become four, not five.
    void freezeNearTheStartGoesBefore()
    {
        SessionRig rig;
        rig.serveDraft(draftJson({Seg{"v1", "video", "2024-01-02", 10}, Seg{"p2", "photo", "2024-01-03"},
                                  Seg{"p3", "photo", "2024-01-04"}}));
        GvEditSession &s = rig.open();
        // The clip and its segment are taken as copies, because inserting the frame changes the
        // list they come from and moves the video along the timeline.
        const GvClip video = s.doc().clips.first();
        QVERIFY(video.isVideo());
        s.select(GeSel::clip(video.id));
        const GvSegment seg = *s.segOf(video.id);
        s.player()->seek(seg.start + 100);
        s.freezeAtPlayhead();
        QCOMPARE(s.doc().clips.size(), 4);
        const GvClip &frozen = s.doc().clips.first();
        QVERIFY(frozen.freeze);
        // The frame shows the source picture under the playhead: 100 ms into the segment,
        // translated to source time by the segment as it was before the insertion.
        QCOMPARE(frozen.inMs, seg.sourceAt(100));
        QCOMPARE(frozen.dur, 2000);
        QCOMPARE(s.doc().clips.at(1).id, video.id);
        QCOMPARE(s.sel(), GeSel::clip(frozen.id));
        QCOMPARE(s.editor()->undoLabel(), QStringLiteral("插入定格"));
        s.select(GeSel::clip(frozen.id));
        // With a freeze frame selected the call changes nothing.
        s.freezeAtPlayhead(); // already a freeze frame
        QCOMPARE(s.doc().clips.size(), 4);
    }

    // The split half's id is drawn apart from the document's and the freeze frame's, so the frame
    // put in is the one frozen, trimmed and selected.
    void freezeSelectsItsFrameWhenTheDrawRepeatsAnId()
    {
        SessionRig rig;
        rig.serveDraft(draftJson({Seg{"v1", "video", "2024-01-02", 10}, Seg{"p2", "photo", "2024-01-03"},
                                  Seg{"p3", "photo", "2024-01-04"}}));
        GvEditSession &s = rig.open();
        const GvClip video = s.doc().clips.first();
        const QString other = s.doc().clips.at(1).id;
        static const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
        // The freeze frame draws "zzzzz", the split half first another clip's id, then "zzzzz" again.
        const QString script = QStringLiteral("zzzzz") + other.mid(2) + QStringLiteral("zzzzz");
        int n = 0;
        GvIdSourceScope ids([&](quint32) {
            const int i = n++;
            return quint32(i < script.size() ? alphabet.indexOf(script.at(i)) : (i * 7) % 36);
        });
        s.select(GeSel::clip(video.id));
        const GvSegment seg = *s.segOf(video.id);
        // The middle of a segment of at least 1000 ms leaves 500 ms or more on both sides, enough
        // for a split. Without that, the frame could land beside the video and the split half
        // would not draw an id at all.
        QVERIFY(seg.dur >= 1000);
        s.player()->seek(seg.start + seg.dur / 2);
        s.freezeAtPlayhead();
        // The video becomes two halves with the frame between them, so three clips turn into five
        // and the frame stands at index 1.
        QCOMPARE(s.doc().clips.size(), 5);
        const GvClip &frozen = s.doc().clips.at(1);
        QCOMPARE(frozen.id, QStringLiteral("c_zzzzz"));
        QVERIFY(frozen.freeze);
        QCOMPARE(frozen.dur, 2000);
        QVERIFY(!s.doc().clips.at(2).freeze);
        QCOMPARE(s.sel(), GeSel::clip(frozen.id));
    }

    // The undo offered in the notice belongs to the deletion alone. Another edit closes the
    // notice, and the action does nothing from then on; otherwise a late tap would take back the
    // wrong step.
    void deleteShowsAnUndoThatExpires()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        s.select(GeSel::clip(s.doc().clips.first().id));
        s.deleteClip();
        QCOMPARE(s.doc().clips.size(), 4);
        QCOMPARE(rig.host.notices.last().text, QStringLiteral("已去掉一段"));
        QCOMPARE(rig.host.notices.last().action, QStringLiteral("撤销"));
        // The action is copied out while the notice is live, so that it can be called after the
        // notice has closed, as a late tap would.
        const auto undoIt = rig.host.notices.last().onAction;
        s.apply(SetRatio(QStringLiteral("1:1")));
        QVERIFY(rig.host.notices.last().closed);
        undoIt();
        QCOMPARE(s.doc().clips.size(), 4);
    }

    // With no music the original sound is the film's sound, so switching it off is refused with a
    // notice and the document keeps the setting.
    void keepOriginalNeedsMusic()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        s.setKeepOriginal(false);
        QCOMPARE(rig.host.texts().last(), QStringLiteral("没选音乐时原声一直保留"));
        QVERIFY(s.doc().keepOriginal);
    }
};

// Hooks, end card, free texts, captions and the data line. Typing and moving are live edits that
// stay open until commitLive(), so a test that goes on to another operation or reads the final
// values closes them first.
class TestGvSessionTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aBlankCustomHookFallsBack_data()
    {
        QTest::addColumn<bool>("draftHooks");
        QTest::newRow("to the draft's first hook") << true;
        QTest::newRow("to no hook") << false;
    }
    void aBlankCustomHookFallsBack()
    {
        QFETCH(bool, draftHooks);
        SessionRig rig;
        QJsonObject draft = draftJson(photos(5));
        if (!draftHooks)
            draft.remove("hooks");
        rig.serveDraft(draft);
        GvEditSession &s = rig.open();
        s.typeCustomHook(QStringLiteral("  今天也很乖  "));
        QCOMPARE(s.doc().hook->type, QStringLiteral("custom"));
        // The spaces around the typed text are trimmed; a text of spaces alone is therefore blank
        // and gives up the custom hook.
        QCOMPARE(s.doc().hook->lines, QStringList{QStringLiteral("今天也很乖")});
        s.typeCustomHook(QStringLiteral("   "));
        if (draftHooks) {
            QCOMPARE(s.doc().hook->type, QStringLiteral("data"));
            QCOMPARE(s.doc().hook->lines, QStringList{QStringLiteral("长大了")});
        } else {
            QVERIFY(!s.doc().hook);
        }
    }

    // A blank title is filled when the card is switched on: first with the title the draft
    // proposed, and with the cat's name if that is empty too.
    void anEndCardWithABlankTitleTakesOne_data()
    {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("title");
        QTest::newRow("the draft's title") << QStringLiteral("团子的一年") << QStringLiteral("团子的一年");
        QTest::newRow("the cat's name") << QString() << QStringLiteral("团子");
    }
    void anEndCardWithABlankTitleTakesOne()
    {
        QFETCH(QString, proposed);
        QFETCH(QString, title);
        SessionRig rig;
        QJsonObject draft = draftJson(photos(5));
        draft.insert("end_card", QJsonObject{{"title", proposed}});
        rig.serveDraft(draft);
        GvEditSession &s = rig.open();
        s.setEndCardOn(false);
        // The blank title is typed while the card is off and committed, so the switch back on is
        // the moment that finds it blank.
        s.typeEndCard(QStringLiteral("  "), QString());
        s.commitLive();
        s.setEndCardOn(true);
        QVERIFY(s.doc().endCard.on);
        QCOMPARE(s.doc().endCard.title, title);
    }

    // A free text runs for 3000 ms from the playhead and ends with the film at the latest. Near
    // the end its start is pulled back so that 300 ms remain: in a film of 10000 ms with the
    // playhead at 9900, it would run from 9700 to 10000.
    void freeTextAtThePlayhead()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        const qint64 total = s.timeline().total;
        QVERIFY(total > 4000);
        const auto first = s.addFreeText();
        QVERIFY(first);
        QCOMPARE(s.doc().textById(*first)->start, 0);
        QCOMPARE(s.doc().textById(*first)->end, 3000);
        QCOMPARE(s.doc().textById(*first)->text, QStringLiteral("输入文字"));
        rig.settle();
        s.player()->seek(total - 100);
        const auto late = s.addFreeText();
        QCOMPARE(s.doc().textById(*late)->start, total - 300);
        QCOMPARE(s.doc().textById(*late)->end, total);
    }

    // A caption typed for a clip gets an id the document does not have yet, however the ids fall.
    void aNewCaptionTakesAFreeId()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        // The first ten draws are 0, which makes "00000" for the first caption and again for the
        // first attempt of the second. Draws 10 to 14 give 10 / 5 = 2, so the next attempt is
        // "22222" and is free.
        int n = 0;
        // The second caption's first draw repeats the first caption's id.
        GvIdSourceScope ids([&n](quint32) { return quint32(n < 10 ? (n++, 0) : (n++ / 5) % 36); });
        const QString c1 = s.doc().clips.at(0).id, c2 = s.doc().clips.at(1).id;
        s.saveText(c1, {}, QStringLiteral("第一句"), std::nullopt);
        s.saveText(c2, {}, QStringLiteral("第二句"), std::nullopt);
        const GvText *first = s.doc().captionOf(c1);
        const GvText *second = s.doc().captionOf(c2);
        QVERIFY(first);
        QVERIFY(second);
        QCOMPARE(second->text, QStringLiteral("第二句"));
        QVERIFY(first->id != second->id);
    }

    // The data line of a clip: its chapter, day and weight, those that are there, in that order.
    void dataLineJoinsWhatIsThere_data()
    {
        QTest::addColumn<QString>("milestone");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("line");
        QTest::newRow("all three") << QStringLiteral("第一次洗澡") << QStringLiteral("第 30 天") << QStringLiteral("1.2 kg")
                                   << QStringLiteral("第一次洗澡 · 第 30 天 · 1.2 kg");
        QTest::newRow("only the weight") << QString() << QString() << QStringLiteral("1.2 kg") << QStringLiteral("1.2 kg");
        QTest::newRow("nothing") << QString() << QString() << QString() << QString();
    }
    void dataLineJoinsWhatIsThere()
    {
        QFETCH(QString, milestone);
        QFETCH(QString, day);
        QFETCH(QString, weight);
        QFETCH(QString, line);
        SessionRig rig;
        QJsonObject draft = draftJson(photos(5));
        // Qt's JSON arrays and objects are values, so the array and the segment are taken out as
        // copies, changed, and put back from the inside out. Leaving out one of the steps back
        // would serve the draft unchanged.
        QJsonArray segments = draft.value("segments").toArray();
        QJsonObject first = segments.at(0).toObject();
        first.insert("milestone_label", milestone);
        first.insert("slots", QJsonObject{{"day_text", day}, {"weight_text", weight}});
        segments[0] = first;
        draft.insert("segments", segments);
        rig.serveDraft(draft);
        GvEditSession &s = rig.open();
        const QString asset = first.value("key").toString();
        // The clip is found by its asset, not by position, so the test does not rely on where the
        // draft puts the segment.
        const auto clip = std::find_if(s.doc().clips.cbegin(), s.doc().clips.cend(),
                                       [&](const GvClip &c) { return c.asset == asset; });
        QVERIFY(clip != s.doc().clips.cend());
        QCOMPARE(s.dataLineOf(clip->id), line);
        // An unknown clip gives an empty line. An empty and a null QString compare equal, so
        // either would pass.
        QCOMPARE(s.dataLineOf(QStringLiteral("c_none")), QString());
    }

    void revealATextSeeksAThirdIn_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<qint64>("expected");
        // A third of the 3000 ms would be 1000, yet the playhead goes to 2400: the step into the
        // text is capped at 400 ms.
        QTest::newRow("long") << qint64(2000) << qint64(5000) << qint64(6000) << qint64(2400);
        // A third of the 600 ms is 200, below the cap, so the playhead goes to 2200.
        QTest::newRow("short") << qint64(2000) << qint64(2600) << qint64(6000) << qint64(2200);
        // 3000 already lies within 2000 to 5000. The text is in view and the playhead stays where
        // the user had it.
        QTest::newRow("inside") << qint64(2000) << qint64(5000) << qint64(3000) << qint64(3000);
    }
    void revealATextSeeksAThirdIn()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(qint64, at);
        QFETCH(qint64, expected);
        SessionRig rig;
        GvEditSession &s = rig.open();
        GvText t;
        t.id = QStringLiteral("t_free1");
        t.role = QStringLiteral("free");
        t.text = QStringLiteral("喵");
        t.start = start;
        t.end = end;
        t.speak = false;
        QVERIFY(s.apply(AddText(t)));
        rig.settle();
        s.player()->seek(at);
        s.selectAndReveal(GeSel::text(t.id));
        QCOMPARE(s.playhead(), expected);
    }

    // Places are fractions of the canvas and are held between 0 and 1, so 1.4 becomes 1.0 and -0.2
    // becomes 0.0. The move is a live edit until commitLive() closes it.
    void moveTargetClampsThePlace()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        const QString id = *s.addFreeText();
        s.moveTarget(GeSel::text(id), GvPos{1.4, -0.2}, 1.5);
        QVERIFY(s.editor()->inTransient());
        s.commitLive();
        QCOMPARE(s.doc().textById(id)->pos->x, 1.0);
        QCOMPARE(s.doc().textById(id)->pos->y, 0.0);
        QCOMPARE(s.scaleOf(GeSel::text(id)), 1.5);
        // Without a hook in the document, its scale reads as 1.
        QCOMPARE(s.scaleOf(GeSel::of(GeSelKind::hook)), s.doc().hook ? s.doc().hook->scale : 1.0);
        const qint64 rev = s.editor()->revision();
        // Music has no place on the canvas, so the call must leave the document alone; the
        // unchanged revision shows that not even an empty edit was made.
        s.moveTarget(GeSel::of(GeSelKind::music), GvPos{0.5, 0.5}, 1);
        QCOMPARE(s.editor()->revision(), rev);
    }
};

// Templates, packs and transitions. A junction is named by the index of the clip before it, and
// setTransition() works on the junction opened last. The mode is read off the whole document:
// "auto" when the junctions follow the style, "cut" when they are cuts, "mixed" otherwise.
class TestGvSessionStyle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The template sets new lengths for the clips, but the pack the user chose by hand stays
    // "film".
    void templateRetrimsVideosAndKeepsTheUsersPack()
    {
        SessionRig rig;
        rig.serveDraft(draftJson({Seg{"v1", "video", "2024-01-02", 10}, Seg{"v2", "video", "2024-01-03", 2},
                                  Seg{"p3", "photo", "2024-01-04"}}));
        GvEditSession &s = rig.open();
        s.setPack(QStringLiteral("film"));
        await(s.setTemplate(QStringLiteral("sale")));
        rig.settle();
        QCOMPARE(rig.host.confirmAsked, 1);
        const GvDoc &d = s.doc();
        QCOMPARE(d.style.templateName, QStringLiteral("sale"));
        QCOMPARE(d.style.pack, QStringLiteral("film"));
        QCOMPARE(d.clips.at(0).dur, 2500);
        // The 2500 ms are taken from the middle of the 10 s video: (10000 - 2500) / 2 = 3750.
        QCOMPARE(d.clips.at(0).inMs, 3750);
        // This video has just 2 s of source, less than the 2500 ms wanted, so it is used whole
        // from 0.
        QCOMPARE(d.clips.at(1).dur, 2000);
        QCOMPARE(d.clips.at(1).inMs, 0);
        QCOMPARE(d.clips.at(2).dur, 2000);
        QCOMPARE(s.editor()->undoLabel(), QStringLiteral("换用途"));
        // Neither the template already in use nor "party" brings up a second confirmation, so the
        // count stays at 1.
        await(s.setTemplate(QStringLiteral("sale")));
        await(s.setTemplate(QStringLiteral("party")));
        QCOMPARE(rig.host.confirmAsked, 1);
    }

    void transitionModesAndTheCoverFrame()
    {
        SessionRig rig;
        rig.serveDraft(draftJson({Seg{"v1", "video", "2024-01-02", 10}, Seg{"p2", "photo", "2024-01-03"},
                                  Seg{"p3", "photo", "2024-01-04"}}));
        GvEditSession &s = rig.open();
        QCOMPARE(s.transitionMode(), QStringLiteral("auto"));
        // Three clips have two junctions. Opening the first one makes it the target of the
        // setTransition() call that follows.
        s.openTransition(0);
        s.setTransition(GvTransition{QStringLiteral("cut"), 0}, false);
        QCOMPARE(s.transitionMode(), QStringLiteral("mixed")); // one cut, the others follow the style
        s.setTransitionMode(QStringLiteral("cut"));
        QCOMPARE(s.transitionMode(), QStringLiteral("cut"));
        s.setTransitionMode(QStringLiteral("auto"));
        QCOMPARE(s.transitionMode(), QStringLiteral("auto"));

        const QString video = s.doc().clips.first().id;
        s.apply(SetSpeed(video, 0.5, *s.facts()));
        // The length is film time. At half speed 3000 ms of film use 1500 ms of source, and 40 %
        // of that is 600, so the cover is taken at 1000 + 600 = 1600.
        s.apply(TrimClip(video, 1000, 3000, *s.facts()));
        QCOMPARE(s.doc().clips.first().inMs, 1000);
        QCOMPARE(s.doc().clips.first().dur, 3000);
        const auto cover = s.defaultCoverSource(); // 40 % into the 1500 ms of source it plays
        QVERIFY(cover);
        QCOMPARE(cover->first, QStringLiteral("v1"));
        QCOMPARE(cover->second, 1600);
    }

    // A transition may take 40 % of the shorter of its two clips: with 900 and 5000 ms that is
    // 360. After the last clip and before the first there is no junction, and the answer is 100
    // instead of an access outside the list.
    void transitionCap()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        // The list is copied because the edits below change the document's own list; the ids are
        // all that is needed from it.
        const QList<GvClip> clips = s.doc().clips;
        s.apply(TrimClip(clips.at(0).id, 0, 900, *s.facts()));
        s.apply(TrimClip(clips.at(1).id, 0, 5000, *s.facts()));
        rig.settle();
        QCOMPARE(s.transitionCap(0), 360);
        QCOMPARE(s.transitionCap(int(clips.size()) - 1), 100);
        QCOMPARE(s.transitionCap(-1), 100);
    }

    // The opened junction 0 has no transition of its own and follows the style. Applying it to the
    // whole film spreads exactly that, so the fade at junction 1 goes and the mode is "auto"
    // again.
    void applyTransitionToAllFromAStyleClip()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        s.setOpenJunction(1);
        s.setTransition(GvTransition{QStringLiteral("fade"), 400});
        s.setOpenJunction(0);
        QCOMPARE(s.transitionMode(), QStringLiteral("mixed"));
        s.applyTransitionToAll();
        QCOMPARE(s.transitionMode(), QStringLiteral("auto"));
        QCOMPARE(rig.host.texts().last(), QStringLiteral("全片都用这个转场了"));
    }
};

// Captions from the records, from the AI and in another language. Answers set after open() reach
// only the later requests, which is how a test gives the session one draft to start from and a
// different one to refresh with.
class TestGvSessionAi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordKeepsEditedCaptions()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        const QString c1 = s.doc().clips.at(0).id, c2 = s.doc().clips.at(1).id;
        // The two captions differ in the last argument: c1 counts as typed by the user, c2 as
        // written by the AI. That decides which of them the change of source may replace.
        s.saveText(c1, {}, QStringLiteral("我写的"), std::nullopt);
        s.saveText(c2, {}, QStringLiteral("旧字幕"), std::nullopt, true);
        QJsonObject refreshed = draftJson(photos(5));
        QJsonObject config = refreshed.value("config").toObject();
        // The refreshed draft proposes captions for p1 and p3. The one for p1 meets the user's own
        // text and is not used, p2 gets none, and p3 is filled.
        config.insert("segments", QJsonArray{QJsonObject{{"key", "p1"}, {"caption", QJsonObject{{"text", QStringLiteral("档案一")}}}},
                                             QJsonObject{{"key", "p3"}, {"caption", QJsonObject{{"text", QStringLiteral("档案三")}}}}});
        refreshed.insert("config", config);
        rig.serveDraft(refreshed);
        await(s.setCaptionSource(QStringLiteral("record")));
        const GvDoc &d = s.doc();
        QCOMPARE(d.captionSource, QStringLiteral("record"));
        QCOMPARE(d.captionOf(c1)->text, QStringLiteral("我写的"));
        QVERIFY(!d.captionOf(c2)); // no note proposed: the AI caption goes
        QCOMPARE(d.captionOf(d.clips.at(2).id)->text, QStringLiteral("档案三"));
        QCOMPARE(s.editor()->undoLabel(), QStringLiteral("换字幕来源"));
    }

    // The picked hook is the second of the list and of type "story", and so is its English
    // counterpart. The swap must find that one and not go back to the first hook.
    void languageSwapsTheDraftHook()
    {
        SessionRig rig;
        QJsonObject draft = draftJson(photos(5));
        draft.insert("hooks", QJsonArray{QJsonObject{{"type", "data"}, {"lines", QJsonArray{QStringLiteral("一")}}},
                                         QJsonObject{{"type", "story"}, {"lines", QJsonArray{QStringLiteral("二")}}}});
        rig.serveDraft(draft);
        GvEditSession &s = rig.open();
        s.pickHook(s.hookCandidates().at(1));
        QJsonObject en = draft;
        en.insert("hooks", QJsonArray{QJsonObject{{"type", "data"}, {"lines", QJsonArray{"one"}}},
                                      QJsonObject{{"type", "story"}, {"lines", QJsonArray{"two"}}}});
        rig.serveDraft(en);
        await(s.setLanguage(QStringLiteral("en")));
        QCOMPARE(s.doc().style.language, QStringLiteral("en"));
        QCOMPARE(s.doc().hook->lines, QStringList{"two"});
        QCOMPARE(s.editor()->undoLabel(), QStringLiteral("换字幕语言"));
    }

    void languageOfflineStillSwitches()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        // The failure is set up after opening, so the first draft loads and only the refresh for
        // the new language gets the 503.
        rig.fix.server.on("POST", "/api/admin/cats/9/growth-video/draft", Answer::status(503));
        await(s.setLanguage(QStringLiteral("en")));
        QCOMPARE(s.doc().style.language, QStringLiteral("en"));
        QVERIFY(rig.host.notices.isEmpty());
    }

    // 429 and 422 have messages of their own; other failures, here 500, share the general one.
    void refusalCodes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("notice");
        QTest::newRow("429") << 429 << QStringLiteral("这一段已经换了 5 次,可以自己改一改");
        QTest::newRow("422") << 422 << QStringLiteral("这次写出来的内容不合规,已拦下,换个口吻试试");
        QTest::newRow("500") << 500 << gvStrZh(GvStr::aiFailed);
    }
    void refusalCodes()
    {
        QFETCH(int, status);
        QFETCH(QString, notice);
        SessionRig rig;
        rig.fix.server.on("POST", "/api/agent/content/growth-captions", Answer::json(QJsonObject{}, status));
        GvEditSession &s = rig.open();
        QVERIFY(!await(s.generateAiCaptions()));
        QCOMPARE(rig.host.texts().last(), notice);
        // The writing state has to be cleared on the failure path too, or the session would go on
        // looking busy.
        QVERIFY(!s.aiWriting());
    }

    void aiCaptionsAreWritten()
    {
        SessionRig rig;
        rig.fix.server.on("POST", "/api/agent/content/growth-captions",
                          Answer::json(QJsonObject{{"session", "s1"},
                                                   {"lines", QJsonArray{QJsonObject{{"key", "p1"}, {"text", QStringLiteral("第一天")}},
                                                                        QJsonObject{{"key", "p2"}, {"text", QStringLiteral("第二天")}}}}}));
        GvEditSession &s = rig.open();
        QVERIFY(await(s.generateAiCaptions()));
        // The number counts the lines that came back, two, and not the film's five clips.
        QCOMPARE(rig.host.texts().last(), QStringLiteral("已写好 2 段字幕"));
        QCOMPARE(rig.host.notices.last().level, GvNoticeLevel::success);
        // The session id from the answer is kept, because rewriting a single line depends on it.
        QCOMPARE(s.aiSession(), QStringLiteral("s1"));
        QCOMPARE(s.doc().captionSource, QStringLiteral("ai"));
    }

    void aiHooksJoinTheDraftsAndOneRerollRunsAtATime()
    {
        SessionRig rig;
        // One answer serves both kinds of request: hooks and lines are read when captions are
        // generated, text when a single line is rewritten.
        rig.fix.server.on(
            "POST", "/api/agent/content/growth-captions",
            Answer::json(QJsonObject{
                {"session", "s1"},
                {"hooks", QJsonArray{QJsonObject{{"type", "story"}, {"lines", QJsonArray{QStringLiteral("长大了")}}},
                                     QJsonObject{{"type", "suspense"}, {"lines", QJsonArray{QStringLiteral("猜猜它多重")}}}}},
                {"lines", QJsonArray{QJsonObject{{"key", "p1"}, {"text", QStringLiteral("第一天")}}}},
                {"text", QStringLiteral("换一句")}}));
        GvEditSession &s = rig.open();
        QVERIFY(await(s.generateAiCaptions()));
        const QList<GrowthHook> hooks = s.hookCandidates();
        QCOMPARE(hooks.size(), 2); // the AI's repeat of the draft's lines is listed once, in the draft's place
        // The repeat has another type, "story", but the same lines. Being listed as "data" shows
        // that the lines decide what counts as a repeat.
        QCOMPARE(hooks.at(0).type, QStringLiteral("data"));
        QCOMPARE(hooks.at(1).lines, QStringList{QStringLiteral("猜猜它多重")});

        const QString id = s.doc().captionOf(s.doc().clips.first().id)->id;
        // A QCoro task runs as soon as it is called, up to its first wait. The first rewrite is
        // therefore under way when the second is tried, and the second gives up with no result.
        QCoro::Task<std::optional<QString>> first = s.rerollLine(id);
        QCOMPARE(await(s.rerollLine(id)), std::nullopt);
        QCOMPARE(await(std::move(first)), std::optional<QString>(QStringLiteral("换一句")));
        // One request for the captions and one for the first rewrite; the second rewrite sent
        // none.
        QCOMPARE(rig.fix.server.count("/api/agent/content/growth-captions"), 2);
    }

    void rerollNeedsAnAiSession()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        // The caption exists, but it was typed and not generated. The missing AI session is thus
        // the one reason left for the refusal, which comes before a request is sent.
        s.saveText(s.doc().clips.first().id, {}, QStringLiteral("旧"), std::nullopt);
        const QString id = s.doc().captionOf(s.doc().clips.first().id)->id;
        QCOMPARE(await(s.rerollLine(id)), std::nullopt);
        QCOMPARE(rig.host.texts().last(), gvStrZh(GvStr::aiRerollNeedsSession));
        QCOMPARE(rig.fix.server.count("/api/agent/content/growth-captions"), 0);
    }
};

// Choosing, previewing, moving and generating music. The previews run on fake engines found by the
// track's address, and the polling on the rig's clock, so the tests decide when a track is ready,
// where it stands and when the next poll is due.
class TestGvSessionMusic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Volume and fades belong to the film, not to the track: picking another one changes the id
    // and carries 0.6 and 800 over.
    void pickKeepsVolumeAndFades()
    {
        SessionRig rig;
        rig.serveDraft(draftJson(photos(5), 30, 3, {}, twoTracks()));
        GvEditSession &s = rig.open();
        QVERIFY(s.pickMusic(s.musicList().at(0)));
        SetMusicParams::Args a;
        a.volume = 0.6;
        a.fadeIn = 800;
        s.setMusicParams(a);
        s.commitLive();
        QVERIFY(s.pickMusic(s.musicList().at(1)));
        QCOMPARE(s.doc().music->id, 2);
        QCOMPARE(s.doc().music->volume, 0.6);
        QCOMPARE(s.doc().music->fadeIn, 800);
        s.beatSync();
        QCOMPARE(rig.host.texts().last(), QStringLiteral("这首没有节拍数据,不能卡点"));
    }

    void previewIsAToggleAndEndsByItself()
    {
        SessionRig rig;
        rig.serveDraft(draftJson(photos(5), 30, 3, {}, twoTracks()));
        GvEditSession &s = rig.open();
        const GrowthMusic first = s.musicList().at(0);
        const GrowthMusic second = s.musicList().at(1);
        // The task is kept and not awaited, because the test itself has to make the engine ready
        // in the meantime.
        QCoro::Task<> playing = s.previewMusic(first);
        FakeEngine *one = rig.engines.of(first.url);
        QVERIFY(one);
        one->ready(30000);
        QTRY_VERIFY(one->has(QStringLiteral("play")));
        QCOMPARE(s.previewingMusic(), std::optional<qint64>(first.id));

        await(s.previewMusic(first)); // the second tap stops it
        QVERIFY(one->disposed);
        QVERIFY(!s.previewingMusic());

        QCoro::Task<> other = s.previewMusic(second);
        FakeEngine *two = rig.engines.of(second.url);
        QVERIFY(two);
        // The track is 1000 ms long, so the position answered below is its very end.
        two->ready(1000);
        two->failDispose = true; // the end still clears the preview
        QTRY_VERIFY(two->has(QStringLiteral("play")));
        QCOMPARE(s.previewingMusic(), std::optional<qint64>(second.id));
        // After 250 ms on the clock the preview asks for the position. The answer of 1000 reaches
        // the track's length, which ends the preview without a tap.
        rig.timers.advance(250);
        two->answerPosition(1000);
        QVERIFY(!s.previewingMusic());
        QVERIFY(two->disposed);
    }

    // musicMove() takes the new start itself, not a distance: 2000 and then 5000 give 5000, not
    // 7000. The end follows with the length held when the drag began, 5000 + 20000 = 25000.
    void aDragKeepsTheLengthItBeganWith()
    {
        SessionRig rig;
        rig.serveDraft(draftJson(photos(5), 30, 3, {}, twoTracks()));
        GvEditSession &s = rig.open();
        QVERIFY(s.pickMusic(s.musicList().at(0)));
        SetMusicParams::Args a;
        a.end = 20000;
        s.setMusicParams(a);
        s.commitLive();
        QCOMPARE(s.doc().music->start, 0);
        s.musicMove(2000);
        s.musicMove(5000);
        QCOMPARE(s.doc().music->start, 5000);
        QCOMPARE(s.doc().music->end, std::optional<qint64>(25000));
        s.commitLive();
        s.musicMove(6000); // a new drag starts from where the last one ended
        QCOMPARE(s.doc().music->end, std::optional<qint64>(26000));
    }

    void aiMusic_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("notice");
        QTest::newRow("done") << "done" << QStringLiteral("写好了:新歌,已经用上");
        QTest::newRow("failed") << "failed" << gvStrZh(GvStr::aiMusicFailed);
        QTest::newRow("slow") << "running" << QStringLiteral("这首写得比平常久,好了会出现在列表里");
    }
    void aiMusic()
    {
        QFETCH(QString, outcome);
        QFETCH(QString, notice);
        SessionRig rig;
        rig.serveDraft(draftJson(photos(5), 30, 3, {}, twoTracks()));
        rig.fix.server.on("POST", "/api/admin/growth-video/music/generate",
                          data(QJsonObject{{"job", QJsonObject{{"id", 4}, {"status", "queued"}}}}));
        QJsonObject job{{"id", 4}, {"status", outcome}};
        if (outcome == u"done")
            job.insert("music", QJsonObject{{"id", 90}, {"title", QStringLiteral("新歌")}, {"url", "https://cdn.test/m90.mp3"}});
        rig.fix.server.on("GET", "/api/admin/growth-video/music/jobs/4",
                          data(QJsonObject{{"job", job}}));
        GvEditSession &s = rig.open();
        s.pickMusic(s.musicList().at(0));
        QSignalSpy jobs(&s, &GvEditSession::aiMusicJobChanged);
        await(s.startAiMusic());
        // The job runs on after the awaited call returns. While it does, a second start sends no
        // request, so the count of generate calls stays at 1.
        QVERIFY(s.aiMusicRunning());
        await(s.startAiMusic());
        QCOMPARE(rig.fix.server.count("/api/admin/growth-video/music/generate"), 1);
        // A job that stays "running" is polled 84 times at 5 s apart, which is 420 s or seven
        // minutes, before the session stops waiting. The other two outcomes end with the first
        // answer.
        const int polls = outcome == u"running" ? 84 : 1;
        for (int i = 0; i < polls; ++i) {
            rig.timers.advance(5000);
            QTRY_COMPARE(jobs.count(), i + 2); // the answer was read and the next poll armed
        }
        QTRY_COMPARE(rig.host.texts().last(), notice);
        // One more interval goes by, with a moment of real time for a request to arrive, to show
        // that the polling has ended.
        rig.timers.advance(5000);
        QTest::qWait(20);
        QCOMPARE(rig.fix.server.count("/api/admin/growth-video/music/jobs/4"), polls);
        // Just a finished job replaces the music; after a failure or a long wait the picked track
        // 1 stays.
        QCOMPARE(s.doc().music->id, outcome == u"done" ? 90 : 1);
        // In the slow case the polling is over, but the job still counts as running, as it has
        // neither finished nor failed.
        QCOMPARE(s.aiMusicRunning(), outcome == u"running");
    }

    // AI music done during a live edit waits for the edit to end, and so does the notice that it is in use.
    void aiMusicDoneDuringALiveEditIsToldOnceUsed()
    {
        SessionRig rig;
        rig.serveDraft(draftJson(photos(5), 30, 3, {}, twoTracks()));
        rig.fix.server.on("POST", "/api/admin/growth-video/music/generate",
                          data(QJsonObject{{"job", QJsonObject{{"id", 4}, {"status", "queued"}}}}));
        rig.fix.server.on("GET", "/api/admin/growth-video/music/jobs/4",
                          data(QJsonObject{{"job", QJsonObject{{"id", 4},
                                                               {"status", "done"},
                                                               {"music", QJsonObject{{"id", 90},
                                                                                     {"title", QStringLiteral("新歌")},
                                                                                     {"url", "https://cdn.test/m90.mp3"}}}}}}));
        GvEditSession &s = rig.open();
        s.pickMusic(s.musicList().at(0));
        QSignalSpy jobs(&s, &GvEditSession::aiMusicJobChanged);
        await(s.startAiMusic());
        s.musicMove(3000); // a drag of the music, still held
        rig.timers.advance(5000);
        QTRY_COMPARE(jobs.count(), 2);
        QVERIFY(!s.aiMusicRunning());
        // The job itself is done, while its effect on the document waits in the queue. Swapping
        // the track now would change it under the user's hand in the middle of the drag.
        QCOMPARE(s.deferred().size(), 1);
        QCOMPARE(s.doc().music->id, 1);
        QVERIFY(!rig.host.texts().contains(QStringLiteral("写好了:新歌,已经用上")));
        // Ending the drag runs the waiting change right away, so the new track and its notice can
        // be checked without polling.
        s.commitLive();
        QCOMPARE(s.doc().music->id, 90);
        QCOMPARE(rig.host.texts().last(), QStringLiteral("写好了:新歌,已经用上"));
    }
};

// The five classes are registered one by one, and a class left out here would compile but not run.
// The .moc include has to follow the classes, as they use Q_OBJECT inside a .cpp file.
MEWSTEAD_TEST(TestGvSessionClips)
MEWSTEAD_TEST(TestGvSessionTexts)
MEWSTEAD_TEST(TestGvSessionStyle)
MEWSTEAD_TEST(TestGvSessionAi)
MEWSTEAD_TEST(TestGvSessionMusic)
#include "test_gv_session_ops.moc"
