// The inspector's element panes: a caption's and a free text's time steppers, the emphasis
// row's limit, the music offset slider's range and beat note, a sticker's range button after a
// reorder and its dialog, and the voice line's status.
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/inspector/ge_element_panes.h"
#include "desktop/features/growth_video/editor/inspector/ge_tokens.h"
#include "desktop/features/growth_video/editor/tabs/ge_data_tab.h"
#include "shared/core/gv4/edit/gv_editor.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace getest;

namespace {

// Members are built in declaration order: the toast log needs the window's toast layer, and the
// controller comes from the rig. The inspector is made last, in the constructor body, because it
// takes the finished controller and the window as its parent, which then owns it.
struct Panes {
    EditorRig rig;
    OverlayWindow win{{.size = QSize(1000, 800), .activate = true}};
    ToastLog *log = new ToastLog(win.host()->toastLayer());
    std::unique_ptr<DeskGrowthEditorController> c = rig.open();
    GeInspector *inspector = nullptr;
    int edits = 0;

    Panes()
    {
        // This lambda and the one below capture `this`, so the fixture has to stay at one address
        // for as long as the controller and inspector may call them.
        c->contextProvider = [this]() -> QWidget * { return &win.w; };
        // The edit callback drops both of its arguments and only counts, so a test can tell that
        // the editor was asked for, not for which clip or text.
        inspector = new GeInspector(c.get(), [this](std::optional<QString>, std::optional<QString>) { ++edits; },
                                    {}, &win.w);
        inspector->setGeometry(0, 0, 300, 700);
        inspector->show();
    }
    QString clip(int i) const { return c->doc().clips.at(i).id; }
    // Saves without a text id, then finds the new text through its clip. The first text on that
    // clip wins, so call it on a clip that has none yet; an empty string means nothing was saved
    // there.
    QString caption(int i, const QString &words)
    {
        c->saveText(clip(i), {}, words, std::nullopt);
        for (const GvText &t : c->doc().texts)
            if (t.clip == clip(i))
                return t.id;
        return {};
    }
    // The minus and plus buttons of a stepper.
    std::pair<GeIconBtn *, GeIconBtn *> stepper(const QString &name) const
    {
        QWidget *w = inspector->findChild<QWidget *>(name);
        if (!w)
            return {nullptr, nullptr};
        const QList<GeIconBtn *> b = w->findChildren<GeIconBtn *>();
        // value() gives nullptr for a button that isn't there, so a caller can test the pair while
        // the pane is still being filled. Minus before plus relies on the order of the stepper's
        // children.
        return {b.value(0), b.value(1)};
    }
};

} // namespace

// Qt Test runs each private slot as a separate test. Slots that need an editor build their own, so
// no document or selection carries over from one to the next.
class TestGeElementPanes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captionStartSteps()
    {
        Panes p;
        const QString id = p.caption(0, u"今天睁眼"_qs);
        p.c->select(GeSel::text(id));
        QTRY_VERIFY(p.stepper("geTextStart").first);
        auto [minus, plus] = p.stepper("geTextStart");
        QVERIFY(!minus->enabled()); // starts at 0
        QVERIFY(plus->enabled());
        // Within 800 ms of the clip's end (after the hook) the plus is off.
        const GvSegment *seg = p.c->segOf(p.clip(0));
        QVERIFY(seg);
        // The start counts from the hook's end. With a clip of 3000 and a hook end of 500 this
        // sets 1800, which leaves 700 ms, inside the 800 ms limit.
        p.c->setTextTime(id, seg->dur - seg->hookEnd - 700, std::nullopt);
        // The buttons are looked up again instead of reusing the pair above, as a refresh may
        // replace them. An enabled minus shows that the new start has arrived, so the plus can
        // then be checked without waiting.
        QTRY_VERIFY(p.stepper("geTextStart").first && p.stepper("geTextStart").first->enabled());
        QVERIFY(!p.stepper("geTextStart").second->enabled());
        // The wording box opens the editor for this text.
        QTest::mouseClick(p.inspector->findChild<QWidget *>("geTextWordingBox"), Qt::LeftButton);
        QCOMPARE(p.edits, 1);
    }

    void freeTextTimes()
    {
        Panes p;
        const std::optional<QString> id = p.c->addFreeText();
        QVERIFY(id);
        p.c->setTextTime(*id, 1000, std::nullopt);
        p.c->select(GeSel::text(*id));
        QTRY_VERIFY(p.inspector->findChild<QWidget *>("geTextLength"));
        // No end reads as 3 s.
        QStringList values;
        for (QLabel *l : p.inspector->findChild<QWidget *>("geTextLength")->findChildren<QLabel *>())
            values << l->text();
        QVERIFY(values.contains(u"3"_qs));
        // From the playhead near the end: at least 300 ms before it, the end cut at the film's length.
        const qint64 total = p.c->timeline().total;
        // Too late on purpose: in a film of 12000 the playhead stands at 11900, the start is
        // pulled back to 11700 and the end lands on 12000.
        p.c->player()->seek(total - 100);
        QTest::mouseClick(p.inspector->findChild<QWidget *>("geTextFromPlayhead"), Qt::LeftButton);
        QTRY_COMPARE(p.c->doc().textById(*id)->start, total - 300);
        QCOMPARE(p.c->doc().textById(*id)->end, std::optional<qint64>(total));
    }

    void emphasisInlineRefusesAThirdPlace()
    {
        Panes p;
        const QString id = p.caption(0, u"一二 三四 五六"_qs);
        p.c->setEmphasis(id, {u"一二"_qs, u"五六"_qs});
        p.c->select(GeSel::text(id));
        QTRY_VERIFY(p.inspector->findChild<GeTokenWrap *>("geEmphasisInline"));
        // Taken after the setup edits, so the difference below counts the click alone.
        const qsizetype depth = p.c->editor()->undoDepth();
        // The middle token joins the two places into one: accepted.
        QTest::mouseClick(p.inspector->findChild<GeTokenWrap *>("geEmphasisInline")->chip(1), Qt::LeftButton);
        // The joined place is a single string that includes the spaces between its tokens.
        QTRY_COMPARE(p.c->doc().textById(id)->emphasis, QStringList{u"一二 三四 五六"_qs});
        QCOMPARE(p.c->editor()->undoDepth(), depth + 1);
        // A third separate place is refused with the notice.
        p.c->saveText(std::nullopt, {u"一二"_qs, u"五六"_qs}, u"一二 三四 五六 七八 九十"_qs, id);
        // Waits for the chips of the longer wording; with the old three tokens there would be no
        // chip 4 to click.
        QTRY_COMPARE(p.inspector->findChild<GeTokenWrap *>("geEmphasisInline")->count(), 5);
        const QStringList before = p.c->doc().textById(id)->emphasis;
        // The fifth token is a third place only because the unmarked fourth one separates it from
        // the second place.
        QCOMPARE(before, (QStringList{u"一二"_qs, u"五六"_qs}));
        QTest::mouseClick(p.inspector->findChild<GeTokenWrap *>("geEmphasisInline")->chip(4), Qt::LeftButton);
        QTRY_VERIFY(p.log->shown.contains(kGeEmphasisLimit));
        QCOMPARE(p.c->doc().textById(id)->emphasis, before);
    }

    void rerollWaitsWhileAiWrites()
    {
        Panes p;
        const QString id = p.caption(0, u"今天睁眼"_qs);
        p.c->apply(ApplyAiCaptions({}, std::nullopt, {.session = QStringLiteral("s1")}));
        // Shared with the fake server's answer, so the test decides when the reply arrives and the
        // writing state lasts long enough to be seen.
        auto later = std::make_shared<DeferredAnswer>();
        p.rig.f.server.on("POST", "/api/agent/content/growth-captions", Answer::later(later));
        p.c->select(GeSel::text(id));
        // Finds the button anew on every call, since the pane may rebuild it between the waits.
        const auto reroll = [&p] { return p.inspector->findChild<GeActionBtn *>("geTextReroll"); };
        QTRY_VERIFY(reroll() && reroll()->enabled());
        // While the line is being written the button waits, and comes back with the answer.
        QTest::mouseClick(reroll(), Qt::LeftButton);
        QTRY_VERIFY(p.c->aiWriting());
        QTRY_VERIFY(reroll() && !reroll()->enabled());
        later->complete(Answer::json(QJsonObject{{"reply", QJsonObject{{"text", "换一句"}}}}));
        QTRY_VERIFY(!p.c->aiWriting());
        QTRY_VERIFY(reroll() && reroll()->enabled());
    }

    void musicOffsetRoom()
    {
        QCOMPARE(GeMusicParams::offsetRoom(1000), qint64(0));
        QCOMPARE(GeMusicParams::offsetRoom(800), qint64(0));
        // The last 1000 of a track stays out of the range, so 40000 leaves 39000; a track of 800
        // gives 0, not -200.
        QCOMPARE(GeMusicParams::offsetRoom(40000), qint64(39000));
    }

    // The beat note names what the chosen track allows, also after another track is picked.
    void musicNoteFollowsTheTrack()
    {
        // Panes opens its editor while it is being constructed, which is too early here: the draft
        // with these two tracks must be registered before open().
        EditorRig rig;
        const QJsonArray music{QJsonObject{{"id", 11}, {"title", "有拍"}, {"url", "https://cdn.test/m11.mp3"},
                                           {"duration", 30}, {"has_beats", true}, {"beats", QJsonArray{0.5, 1, 1.5, 2}}},
                               QJsonObject{{"id", 12}, {"title", "没拍"}, {"url", "https://cdn.test/m12.mp3"},
                                           {"duration", 30}}};
        rig.f.server.on("POST", "/api/admin/cats/9/growth-video/draft",
                        gvtest::data(gvtest::draftJson(gvtest::photos(4), 60, 3, {}, music)));
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        // Declared after the controller, so the window and the inspector it owns are destroyed
        // first.
        OverlayWindow win({.size = QSize(1000, 800)});
        auto *inspector = new GeInspector(c.get(), {}, {}, &win.w);
        inspector->setGeometry(0, 0, 300, 700);
        inspector->show();
        const auto note = [inspector] {
            // Other notes may share this object name, so the wording picks the right one; an empty
            // result keeps the waiting comparisons trying.
            for (const QLabel *l : inspector->findChildren<QLabel *>(QStringLiteral("geNote")))
                if (l->text().contains(u"卡点") || l->text().contains(u"节拍"))
                    return l->text();
            return QString();
        };
        QCOMPARE(c->musicList().size(), 2);
        c->pickMusic(c->musicList().at(0));
        c->select(GeSel::of(GeSelKind::music));
        QTRY_COMPARE(note(), u"卡点:把每段的交界挪到最近的节拍上,每段不短于 1.2 秒;可以撤销"_qs);
        c->pickMusic(c->musicList().at(1));
        // Nothing is selected again after the second pick, so the open pane has to refresh itself.
        QTRY_COMPARE(note(), u"这首没有节拍数据,不能卡点"_qs);
    }

    void stickerRangeFollowsAReorderAndOpensItsDialog()
    {
        Panes p;
        const QString kind = QStringLiteral("day");
        p.c->setStickerOn(kind, true);
        // The range is given by clip ids, not positions, and can therefore follow its clips when
        // they move.
        p.c->setStickerRange(kind, p.clip(1), p.clip(3));
        p.c->select(GeSel::sticker(kind));
        const auto label = [&p] {
            auto *b = p.inspector->findChild<GeActionBtn *>("geStickerRange");
            return b ? b->accessibleName() : QString();
        };
        // Positions in the label count from 1: indexes 1 and 3 read as 2–4.
        QTRY_COMPARE(label(), u"显示范围 · 第 2–4 段"_qs);
        // The fourth clip first: the range's two clips now stand first and third.
        p.c->reorder(3, 0);
        // Clips A B C D become D A B C. The range ran from B to D; D is now first and B third, and
        // the label puts the lower position first.
        QTRY_COMPARE(label(), u"显示范围 · 第 1–3 段"_qs);
        // The button opens the range dialog of this sticker.
        QTest::mouseClick(p.inspector->findChild<GeActionBtn *>("geStickerRange"), Qt::LeftButton);
        QTRY_VERIFY(p.win.w.window()->findChild<GeStickerRangeDialog *>());
        QTest::keyClick(p.win.w.window()->findChild<GeStickerRangeDialog *>(), Qt::Key_Escape);
        // Waits until the dialog is really gone, as closing it need not delete it at once.
        QTRY_VERIFY(!p.win.w.window()->findChild<GeStickerRangeDialog *>());
    }

    void voiceStatusWithoutVoiceOver()
    {
        Panes p;
        const QString id = p.caption(0, u"今天睁眼"_qs);
        GeVoicePane pane(p.c.get(), id, {});
        // Either default for the voice-over passes, as long as the status agrees with the
        // document.
        QCOMPARE(pane.status(), p.c->doc().voice.on ? u"这一句不念"_qs : u"没开配音"_qs);
        QVERIFY(pane.findChild<QWidget *>("geVoiceWording"));
        // An id that no text has must still give a pane that can be built, just without the
        // wording box.
        GeVoicePane gone(p.c.get(), QStringLiteral("t_gone"), {});
        QVERIFY(!gone.findChild<QWidget *>("geVoiceWording"));
    }
};

MEWSTEAD_TEST(TestGeElementPanes)
#include "test_ge_element_panes.moc"
