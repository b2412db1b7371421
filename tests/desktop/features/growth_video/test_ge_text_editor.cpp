// The editor's emphasis tokens (one table over cutting, picking and the limit of two places) and
// the text editor dialog: the length rule, AI against hand edits, Esc without a trace, new
// captions and the refused third place.
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/inspector/ge_text_editor.h"
#include "desktop/features/growth_video/editor/inspector/ge_tokens.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "shared/core/gv4/edit/gv_editor.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"
#include "tests/support/await.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>

using namespace getest;

namespace {

// Reduces tokens to their text so a whole cut can be compared with one QStringList; the offsets
// are checked separately in tokens().
QStringList texts(const QList<GvToken> &tokens)
{
    QStringList out;
    for (const GvToken &t : tokens)
        out.append(t.text);
    return out;
}

// Finds the first token with exactly this text, or -1. A repeated character gives its earliest
// place: in 今天…明天 a search for 天 can only reach the first one, so the tests look up characters
// that occur once.
int indexOf(const QList<GvToken> &tokens, const QString &text)
{
    for (int i = 0; i < tokens.size(); ++i)
        if (tokens[i].text == text)
            return i;
    return -1;
}

// An editor over the rig's draft with its window as the controller's context.
struct Open {
    // The order of the members matters. log needs win and c needs rig, so each is declared after
    // what it is built from, and destruction runs the other way.
    EditorRig rig;
    OverlayWindow win{{.size = QSize(1000, 800), .activate = true}};
    ToastLog *log = new ToastLog(win.host()->toastLayer());
    std::unique_ptr<DeskGrowthEditorController> c = rig.open();
    // The lambda keeps this, so an Open has to stay where it was built; each test holds it as a
    // local.
    Open() { c->contextProvider = [this]() -> QWidget * { return &win.w; }; }

    // at() requires a valid index. The tests ask for clips 0, 1 and 2, so the rig's draft must
    // hold at least three.
    QString clip(int i) const { return c->doc().clips.at(i).id; }
    // Gives clip i a saved caption and answers its id.
    QString caption(int i, const QString &words)
    {
        // The id is found afterwards by looking for the first text on this clip. On a clip that
        // already had a caption the older one could be returned, and an empty id means nothing was
        // stored.
        c->saveText(clip(i), {}, words, std::nullopt);
        for (const GvText &t : c->doc().texts)
            if (t.clip == clip(i))
                return t.id;
        return {};
    }
    // Opens the dialog and waits up to five seconds for it. Pass a text id to edit a saved caption
    // or a clip id to start a new one. A null result means it never became ready, so callers
    // verify the pointer before using it.
    GeTextEditor *show(std::optional<QString> clipId, std::optional<QString> textId)
    {
        // The task is kept so that closed() can ask whether the dialog has finished. A second
        // show() replaces it, so wait for closed() before opening again.
        showing = std::make_unique<QCoro::Task<>>(showGeTextEditor(&win.w, c.get(), clipId, textId));
        // Open once the field has the focus, its caret at the end.
        if (!QTest::qWaitFor([this] { return win.inRoute<GeTextEditor>() && win.inRoute<GeTextEditor>()->field()->hasFocus(); },
                             5000))
            return nullptr;
        return win.inRoute<GeTextEditor>();
    }
    // False before the first show() as well as while the dialog is open.
    bool closed() const { return showing && showing->isReady(); }
    // Typed at the caret, as the keyboard would.
    void type(GeTextEditor *e, const QString &s)
    {
        e->field()->setFocus();
        // textCursor() returns a copy, but the insertion changes the shared document, so the field
        // sees it. Going through the cursor avoids key events, which could not easily carry
        // Chinese text.
        e->field()->textCursor().insertText(s);
    }
    // Declared last so that it is destroyed first, while the controller and the window the
    // coroutine was given still exist.
    std::unique_ptr<QCoro::Task<>> showing;
};

} // namespace

class TestGeTextEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QStringList>("words");  // emphasis words given
        QTest::addColumn<QStringList>("picked"); // the tokens they pick
        QTest::newRow("weight") << u"今天体重3.5kg了"_qs
                                << QStringList{u"今"_qs, u"天"_qs, u"体"_qs, u"重"_qs, u"3.5kg"_qs, u"了"_qs}
                                << QStringList{u"3.5kg"_qs} << QStringList{u"3.5kg"_qs};
        // The word 3 covers only part of the token "3 个月", so it picks nothing. A pick needs the
        // whole token covered.
        QTest::newRow("space before a unit") << u"第3 个月"_qs << QStringList{u"第"_qs, u"3 个月"_qs}
                                             << QStringList{u"3"_qs} << QStringList{};
        // With no unit after it the number keeps its trailing space, so the token is "3 " and the
        // word 3 again falls short of it.
        QTest::newRow("space without a unit") << u"3 只"_qs << QStringList{u"3 "_qs, u"只"_qs}
                                              << QStringList{u"3"_qs} << QStringList{};
        // The wide space belongs to no token: 月 ends at offset 2 and 了 starts at 3. Offsets
        // therefore need not be contiguous.
        QTest::newRow("ideographic space") << u"满月\u3000了"_qs << QStringList{u"满"_qs, u"月"_qs, u"了"_qs}
                                           << QStringList{u"满月"_qs} << QStringList{u"满"_qs, u"月"_qs};
        // No pairs: a word is never cut inside ("的一" / "天"), a numeral keeps its measure word.
        QTest::newRow("numeral and measure word") << u"满月的一天"_qs << QStringList{u"满"_qs, u"月"_qs, u"的"_qs, u"一天"_qs}
                                                  << QStringList{u"一天"_qs} << QStringList{u"一天"_qs};
        // A full-width digit is cut like an ordinary character and does not hold on to 天, unlike
        // 一天 above.
        QTest::newRow("full-width digit") << u"３天"_qs << QStringList{u"３"_qs, u"天"_qs} << QStringList{u"３天"_qs}
                                          << QStringList{u"３"_qs, u"天"_qs};
        QTest::newRow("emoji one token") << u"猫🐱了"_qs << QStringList{u"猫"_qs, u"🐱"_qs, u"了"_qs}
                                         << QStringList{u"🐱了"_qs} << QStringList{u"🐱"_qs, u"了"_qs};
        // One word lies inside a token and the other is absent from the text; both are ignored
        // without disturbing the result.
        QTest::newRow("part of a token") << u"今天3.5kg"_qs << QStringList{u"今"_qs, u"天"_qs, u"3.5kg"_qs}
                                         << QStringList{u"3.5"_qs, u"不在"_qs} << QStringList{};
    }
    void tokens()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        QFETCH(QStringList, words);
        QFETCH(QStringList, picked);
        const QList<GvToken> got = geTokens(text);
        QCOMPARE(texts(got), tokens);
        // start and end are UTF-16 offsets with end exclusive. In 猫🐱了 the emoji spans 1 to 3,
        // because it takes two units.
        for (const GvToken &t : got)
            QCOMPARE(text.mid(t.start, t.end - t.start), t.text);
        const QSet<int> set = gePickedOf(text, got, words);
        QStringList pickedTexts;
        // A QSet has no order, so the indices are walked in text order to make the list
        // comparable.
        for (int i = 0; i < got.size(); ++i)
            if (set.contains(i))
                pickedTexts.append(got[i].text);
        QCOMPARE(pickedTexts, picked);
        // A round trip snaps to whole tokens and merges neighbours.
        QCOMPARE(gePickedOf(text, got, geRuns(text, got, set)), set);
    }

    void roundTripMergesAndLimitsToTwo()
    {
        const QString s = u"今天体重3.5kg了\n明天打针"_qs;
        const QList<GvToken> t = geTokens(s);
        // Both words together pick tokens 2, 3 and 4 (体, 重, 3.5kg). They touch, so they come back
        // as one run although two words went in.
        QSet<int> p = gePickedOf(s, t, {u"体重"_qs, u"3.5kg"_qs});
        QCOMPARE(geRuns(s, t, p), QStringList{u"体重3.5kg"_qs});
        QVERIFY(geTogglePick(s, t, p, indexOf(t, u"重"_qs))); // unpicked: 体 is a run of its own
        QVERIFY(geTogglePick(s, t, p, indexOf(t, u"重"_qs)));
        QCOMPARE(geRuns(s, t, p), QStringList{u"体重3.5kg"_qs});
        // 打 touches nothing picked, so it opens the second run, which is still allowed.
        QVERIFY(geTogglePick(s, t, p, indexOf(t, u"打"_qs)));
        QCOMPARE(geRuns(s, t, p).size(), 2);
        // A third place is refused and changes nothing; the token that joins two runs is taken.
        QSet<int> q = gePickedOf(s, t, {u"今天"_qs, u"3.5kg"_qs});
        // 今天 and 3.5kg already fill both places and 打 adjoins neither. The false result goes with
        // an untouched set, as the next line checks.
        QVERIFY(geTogglePick(s, t, q, indexOf(t, u"打"_qs)) == false);
        QCOMPARE(geRuns(s, t, q), (QStringList{u"今天"_qs, u"3.5kg"_qs}));
        // 体 extends 今天 and 重 then closes the gap to 3.5kg, so two runs become one. The limit
        // counts runs, not tokens: five tokens end up picked here.
        QVERIFY(geTogglePick(s, t, q, indexOf(t, u"体"_qs)));
        QVERIFY(geTogglePick(s, t, q, indexOf(t, u"重"_qs)));
        QCOMPARE(geRuns(s, t, q), QStringList{u"今天体重3.5kg"_qs});
        // Across the line break: one place holding the break.
        QSet<int> r;
        // No token stands between 了 and 明, so they are neighbours. The run is cut from the source
        // text, which is how the line break gets into it.
        QVERIFY(geTogglePick(s, t, r, indexOf(t, u"了"_qs)));
        QVERIFY(geTogglePick(s, t, r, indexOf(t, u"明"_qs)));
        QCOMPARE(geRuns(s, t, r), QStringList{u"了\n明"_qs});
    }

    void chipsShowPicksAndStayInertWithoutToggle()
    {
        const QList<GvToken> t = geTokens(u"今天体重3.5kg了"_qs);
        int tapped = -1;
        GeTokenWrap live(t, {2}, [&](int i) { tapped = i; });
        live.resize(300, 100);
        QCOMPARE(live.count(), 6);
        QVERIFY(live.chip(2)->picked());
        QVERIFY(!live.chip(0)->picked());
        QCOMPARE(live.chip(0)->height(), 28);
        QTest::mouseClick(live.chip(1), Qt::LeftButton);
        QCOMPARE(tapped, 1);
        // With an empty callback the chips get no onTap at all, so there is nothing for a click to
        // call.
        GeTokenWrap inert(t, {}, {});
        QVERIFY(!inert.chip(1)->onTap);
    }

    void tooLong_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("over");
        // Only three characters, so it is the number of lines that makes this too long.
        QTest::newRow("three lines") << u"一\n二\n三"_qs << true;
        QTest::newRow("15 characters") << u"一二三四五六七八九十一二三四五"_qs << true;
        // 18 characters in all, but the two spaces at each end are not counted, which leaves 14.
        QTest::newRow("14 with spaces around") << u"  一二三四五六七八九十一二三四  "_qs << false;
        // The limit of 14 holds for each line, not for the 28 characters together.
        QTest::newRow("two lines of 14") << u"一二三四五六七八九十一二三四\n一二三四五六七八九十一二三四"_qs << false;
        // Each cat takes two UTF-16 units, so measuring with size() would double the length and
        // wrongly pass the limit.
        QTest::newRow("emoji counts one") << u"🐱🐱🐱🐱🐱🐱🐱🐱🐱🐱🐱🐱🐱🐱"_qs << false;
    }
    void tooLong()
    {
        QFETCH(QString, text);
        QFETCH(bool, over);
        QCOMPARE(GeTextEditor::tooLong(text), over);
    }

    void tooLongLeavesSaveInert()
    {
        Open o;
        const QString id = o.caption(0, u"今天睁眼"_qs);
        GeTextEditor *e = o.show(std::nullopt, id);
        QVERIFY(e);
        QCOMPARE(e->findChild<QLabel *>("geTextEditorTitle")->text(), u"第 1 段 · 字幕"_qs);
        // Four saved characters plus these eleven make 15, one over the limit.
        o.type(e, u"一二三四五六七八九十一"_qs);
        QVERIFY(e->tooLong());
        // isVisibleTo() asks whether the notice is shown within the editor, whatever the state of
        // the windows around it.
        QVERIFY(e->findChild<QWidget *>("geTextEditorTooLong")->isVisibleTo(e));
        QVERIFY(!e->findChild<GvButton *>("geTextEditorDone")->active());
        const qsizetype depth = o.c->editor()->undoDepth();
        // The shortcut must be refused just like the button, otherwise an overlong caption could
        // be saved from the keyboard.
        QTest::keyClick(e->field(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!o.closed());
        QCOMPARE(o.c->editor()->undoDepth(), depth);
        QCOMPARE(e->counts(), u"15"_qs);
    }

    void aiLineUnchangedIsAiAndOneCharacterIsAHandEdit_data()
    {
        QTest::addColumn<bool>("touch");
        QTest::newRow("unchanged") << false;
        QTest::newRow("one character more") << true;
    }
    void aiLineUnchangedIsAiAndOneCharacterIsAHandEdit()
    {
        QFETCH(bool, touch);
        Open o;
        const QString id = o.caption(1, u"今天睁眼"_qs);
        GeTextEditor *e = o.show(std::nullopt, id);
        QVERIFY(e);
        // The flag marks the line as AI text. It survives to the saved caption only if the text is
        // committed as it was given; one more character turns ai off and edited on.
        e->use(u"第一次自己吃饭"_qs, true);
        if (touch)
            o.type(e, u"了"_qs);
        const qsizetype depth = o.c->editor()->undoDepth();
        // Qt swaps Control and Meta on macOS, so both modifiers have to commit; the Control form
        // is used in the length test.
        QTest::keyClick(e->field(), Qt::Key_Return, Qt::MetaModifier);
        QTRY_VERIFY(o.closed());
        QCOMPARE(o.c->editor()->undoDepth(), depth + 1);
        const GvText *t = o.c->doc().textById(id);
        QVERIFY(t);
        QCOMPARE(t->text, touch ? u"第一次自己吃饭了"_qs : u"第一次自己吃饭"_qs);
        QCOMPARE(t->ai, !touch);
        QCOMPARE(t->edited, touch);
    }

    void escapeLeavesNoTrace()
    {
        Open o;
        const QString id = o.caption(0, u"今天睁眼"_qs);
        // Read before the dialog opens, so a step left behind by opening, typing or Esc would show
        // up.
        const qsizetype depth = o.c->editor()->undoDepth();
        GeTextEditor *e = o.show(std::nullopt, id);
        QVERIFY(e);
        o.type(e, u"了"_qs);
        // The preview shows the typing as the live edit.
        QCOMPARE(o.c->doc().textById(id)->text, u"今天睁眼了"_qs);
        QTest::keyClick(e->field(), Qt::Key_Escape);
        QTRY_VERIFY(o.closed());
        QCOMPARE(o.c->doc().textById(id)->text, u"今天睁眼"_qs);
        QCOMPARE(o.c->editor()->undoDepth(), depth);
    }

    void newCaptionBlankSavesNothingAndTypedOneIsAdded()
    {
        Open o;
        const QString clip = o.clip(2);
        const qsizetype texts = o.c->doc().texts.size();
        const qsizetype depth = o.c->editor()->undoDepth();
        GeTextEditor *e = o.show(clip, std::nullopt);
        QVERIFY(e);
        QVERIFY(e->isNew());
        QVERIFY(e->tokens().isEmpty());
        QVERIFY(!e->findChild<GeTokenWrap *>());
        // Spaces alone count as blank, so the commit closes the dialog without adding a text or an
        // undo step.
        o.type(e, u"   "_qs);
        e->commit();
        QTRY_VERIFY(o.closed());
        QCOMPARE(o.c->doc().texts.size(), texts);
        QCOMPARE(o.c->editor()->undoDepth(), depth);

        GeTextEditor *again = o.show(clip, std::nullopt);
        QVERIFY(again);
        o.type(again, u"长到3.5kg"_qs);
        // Shown on the preview at once, with the number emphasised by default.
        QCOMPARE(o.c->doc().texts.size(), texts + 1);
        QCOMPARE(again->emphasis(), QStringList{u"3.5kg"_qs});
        again->commit();
        QTRY_VERIFY(o.closed());
        // The caption was already in the document as a live edit. Committing keeps that one
        // instead of adding a second, and the whole session is a single undo step.
        QCOMPARE(o.c->doc().texts.size(), texts + 1);
        QCOMPARE(o.c->editor()->undoDepth(), depth + 1);
        // Committing a new caption leaves a text selected in the controller.
        QVERIFY(o.c->sel() && o.c->sel()->kind == GeSelKind::text);
    }

    void thirdPlaceIsRefusedWithTheNotice()
    {
        Open o;
        const QString id = o.caption(0, u"今天体重3.5kg了"_qs);
        GeTextEditor *e = o.show(std::nullopt, id);
        QVERIFY(e);
        const QList<GvToken> t = e->tokens();
        e->toggle(indexOf(t, u"今"_qs));
        e->toggle(indexOf(t, u"3.5kg"_qs));
        // Two places here also show that this saved caption opens with nothing picked. Had 3.5kg
        // been picked from the start, the second toggle would have dropped it and left one.
        QCOMPARE(e->emphasis().size(), 2);
        const QSet<int> before = e->picked();
        e->toggle(indexOf(t, u"了"_qs)); // joins 3.5kg: still two places
        QCOMPARE(e->emphasis(), (QStringList{u"今"_qs, u"3.5kg了"_qs}));
        e->toggle(indexOf(t, u"了"_qs));
        QCOMPARE(e->picked(), before);
        QVERIFY(!o.log->shown.contains(kGeEmphasisLimit));
        // Three separate tokens of another text: the third is refused with the notice.
        e->use(u"一二 三四 五六"_qs, false);
        // Tokens 0, 2 and 4 each have an unpicked token between them, so each would need a place
        // of its own.
        e->toggle(0);
        e->toggle(2);
        const QSet<int> two = e->picked();
        e->toggle(4);
        QTRY_VERIFY(o.log->shown.contains(kGeEmphasisLimit));
        QCOMPARE(e->picked(), two);
        // Typing resets the picks to the defaults of the new text.
        o.type(e, u"3天"_qs);
        // The earlier two picks are gone and only the number with its measure word is emphasised.
        QCOMPARE(e->emphasis(), QStringList{u"3天"_qs});
    }

    void emptyingAnExistingCaptionRemovesIt()
    {
        Open o;
        const QString id = o.caption(0, u"今天睁眼"_qs);
        const qsizetype depth = o.c->editor()->undoDepth();
        GeTextEditor *e = o.show(std::nullopt, id);
        QVERIFY(e);
        // Emptying a saved caption is a real change, unlike leaving a new one blank: the text is
        // removed, and that costs one undo step.
        e->field()->selectAll();
        QTest::keyClick(e->field(), Qt::Key_Delete);
        e->commit();
        QTRY_VERIFY(o.closed());
        QVERIFY(!o.c->doc().textById(id));
        QCOMPARE(o.c->editor()->undoDepth(), depth + 1);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output included below must come after its
// definition.
MEWSTEAD_TEST(TestGeTextEditor)
#include "test_ge_text_editor.moc"
