// The growth editor's side tabs on a loaded editor: data stickers and their
// range dialog, audio (its music settings kept across rebuilds), the text tab's
// rows (inline edits, rows kept and brought in line across revisions), voice and
// style (a thumbnail computed and painted again only when its copy changed, per controller);
// pictures of each tab in both palettes to build/screenshots/growth_editor/.
#include "desktop/features/growth_video/editor/tabs/ge_audio_tab.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/tabs/ge_data_tab.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_bars.h"
#include "desktop/features/growth_video/editor/tabs/ge_style_tab.h"
#include "desktop/features/growth_video/editor/inspector/ge_text_editor.h"
#include "desktop/features/growth_video/editor/tabs/ge_text_tab.h"
#include "desktop/features/growth_video/editor/tabs/ge_voice_tab.h"
#include "desktop/features/growth_video/editor/growth_editor_desk.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "desktop/features/growth_video/editor/inspector/ge_element_panes.h"
#include "shared/core/gv4/edit/gv_editor.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/session/gv_session_types.h"
#include "shared/core/json/ordered_json.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/motion_seen.h"
#include "tests/support/test_registry.h"

#include <QHash>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

using namespace mewstead::test;
using getest::EditorRig;

namespace {

// findChildren searches the whole subtree, so labels inside nested rows count as well, and so do
// hidden ones. A match shows that the text is in the tree, not that it can be seen.
QStringList labelsOf(const QWidget *w)
{
    QStringList out;
    for (const QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

// Compares whole label texts, not parts of them: "5/7 句就绪" matches only a label holding exactly
// that string. A wording change in a tab therefore has to be made in the expectations here too.
bool hasLabel(const QWidget *w, const QString &text)
{
    return labelsOf(w).contains(text);
}

// Looks through the whole subtree by object name and gives null when no T of that name is there.
// Tabs replace their widgets when they are built again, so the tests look a widget up afresh after
// a change instead of keeping the pointer.
template <typename T>
T *child(const QWidget *w, const QString &name)
{
    return w->findChild<T *>(name);
}

using GeKeyLabelName = const char *;

// A pressable counts as tappable when its onTap handler is set. Null and widgets of another class
// give false, so a positive check also proves that the widget is there, while a negative one says
// nothing about its presence.
bool tappable(const QWidget *w)
{
    auto *p = qobject_cast<const GvPressable *>(w);
    return p && bool(p->onTap);
}

// Types `text` as key presses carrying it (QTest::keyClicks takes ASCII only).
void typeText(QWidget *w, const QString &text)
{
    // Goes through the text one UTF-16 unit at a time and sends each event straight to `w`,
    // whatever holds the focus. sendEvent returns after the event is handled, so the caller can
    // read the result on its next line.
    for (const QChar ch : text) {
        // The key code is unknown on purpose: a line edit inserts the event's text, and Chinese
        // characters have no key code of their own.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &release);
    }
}

// Two passes, so that work posted while the first one runs is delivered by the second. Where the
// time needed is open, the tests use QTRY_ or settleFor instead.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Builds a library entry from the few fields the audio tab's tests vary. An empty mood leaves the
// field unset instead of storing an empty string, which is how the "no mood" rows get their track.
GrowthMusic track(qint64 id, const QString &mood, bool mine = false, std::optional<double> secs = std::nullopt,
                  bool beats = false)
{
    GrowthMusic m;
    m.id = id;
    m.title = QStringLiteral("曲子 ") + QString::number(id);
    if (!mood.isEmpty())
        m.mood = mood;
    m.mine = mine;
    m.duration = secs;
    m.hasBeats = beats;
    return m;
}

QString shotPath(const QString &name)
{
    return screenshotDir(QStringLiteral("growth_editor")) + u'/' + name + QStringLiteral(".png");
}

} // namespace

// Locals are declared in the order rig, controller, state, tab, and they are destroyed in reverse.
// A tab holds the controller's pointer and may hold a closure over the state, so it has to go
// before both; keep that order in new tests.
class TestGeTabs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dataRows()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        // The draft knows no birthday, weighing or milestone: only the progress bar can show.
        c->setStickerOn(QStringLiteral("day"), true);
        // Built after "day" was asked for, so the loop below shows that asking is not enough:
        // without a birthday in the draft the switch still reads off and is disabled.
        GeDataTab tab(c.get());
        settle();
        for (const QString &kind : {QStringLiteral("day"), QStringLiteral("weight"), QStringLiteral("curve"),
                                    QStringLiteral("chapter")}) {
            auto *row = child<GeStickerRow>(&tab, QStringLiteral("geSticker-") + kind);
            QVERIFY(row);
            auto *sw = child<GeSwitch>(row, QStringLiteral("geStickerSwitch"));
            QVERIFY(!sw->value());
            QVERIFY(!sw->isEnabled());
            // A row that cannot be on offers neither a range nor a reset. Both lookups expect null
            // here, in contrast to the progress row further down, which has both.
            QVERIFY(!child<QWidget>(row, QStringLiteral("geStickerRange")));
            QVERIFY(!child<QWidget>(row, QStringLiteral("geStickerReset")));
        }
        QVERIFY(hasLabel(&tab, QStringLiteral("没填生日")));
        QVERIFY(hasLabel(&tab, QStringLiteral("称重不到两次")));
        QVERIFY(hasLabel(&tab, QStringLiteral("还没标成长节点")));

        // These are lambdas because the data tab puts new rows in place after a document change.
        // Each call finds the present row; a pointer kept across setStickerRange could belong to a
        // row that is already gone.
        auto progress = [&] { return child<GeStickerRow>(&tab, QStringLiteral("geSticker-progress")); };
        auto rangePill = [&] { return child<QWidget>(progress(), QStringLiteral("geStickerRange")); };
        QCOMPARE(rangePill()->accessibleName(), QStringLiteral("显示范围 · 全片"));
        // The reset pill exists as soon as the sticker is on but has no handler while the sticker
        // sits at its default place. The drag below is what makes it answer.
        QVERIFY(!tappable(child<QWidget>(progress(), QStringLiteral("geStickerReset"))));
        const GvDoc &d = c->doc();
        // The range is given by clip ids and shown by one-based places: indexes 1 and 3 of the
        // film come out as "第 2–4 段".
        c->setStickerRange(QStringLiteral("progress"), d.clips.at(1).id, d.clips.at(3).id);
        QTRY_VERIFY(progress() && rangePill() && rangePill()->accessibleName() == QStringLiteral("显示范围 · 第 2–4 段"));
        // A drag on the canvas gives the sticker a place of its own.
        c->moveTarget(GeSel{GeSelKind::sticker, QStringLiteral("progress")}, GvPos{0.5, 0.5}, 1.2);
        // moveTarget is a live edit, as during a drag. commitLive ends it, so the own place is
        // part of the document when the row is looked at next.
        c->commitLive();
        QTRY_VERIFY(progress() && tappable(child<QWidget>(progress(), QStringLiteral("geStickerReset"))));
        // Turning the sticker off takes the range pill away while the row itself stays. That is
        // why the wait asks for the row first: a missing row must not pass for a missing pill.
        c->setStickerOn(QStringLiteral("progress"), false);
        QTRY_VERIFY(progress() && !child<QWidget>(progress(), QStringLiteral("geStickerRange")));
    }

    void rangeDialog()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        OverlayWindow win({.size = QSize(900, 700), .activate = true});
        const QString kind = QStringLiteral("progress");
        const GvDoc &d = c->doc();
        // Gives the sticker a range before the dialog opens, so the dialog has to start from the
        // stored ids and not from the whole film.
        c->setStickerRange(kind, d.clips.at(1).id, d.clips.at(3).id);
        c->recomputeIfPending();
        settle();
        // Taken after the pending recompute and the event passes, so that the setup's own work is
        // over. The Escape check compares against this number, and a late change would look like
        // an edit made by the dialog.
        const int rev = c->rev();

        // showGeStickerRange runs detached, since it goes on for as long as the dialog is open.
        // The dialog is therefore polled for in the window, and null comes back when none has
        // appeared within 5 seconds.
        auto open = [&]() -> GeStickerRangeDialog * {
            async::detach(showGeStickerRange(&win.w, c.get(), kind));
            GeStickerRangeDialog *dlg = nullptr;
            if (!QTest::qWaitFor([&] { return (dlg = win.w.window()->findChild<GeStickerRangeDialog *>()); }, 5000))
                return nullptr;
            return dlg;
        };
        GeStickerRangeDialog *dlg = open();
        QVERIFY(dlg);
        // range() counts clips from 0, the label from 1: the pair (1, 3) and "第 2–4 段" name the
        // same three clips.
        QVERIFY(!dlg->whole());
        QCOMPARE(dlg->range(), std::make_pair(1, 3));
        QVERIFY(hasLabel(dlg, QStringLiteral("第 2–4 段")));
        QVERIFY(child<QWidget>(dlg, QStringLiteral("geRangeSlider")));
        // The keys sent below rely on this: Escape and Return are meant for the dialog itself, so
        // it must hold the focus once it is open.
        QTRY_VERIFY(dlg->hasFocus());
        QVERIFY(settleFor(300));
        {
            const Drawn shot(&win.w);
            QVERIFY(shot.save(shotPath(QStringLiteral("sticker_range"))));
            // A 420 px panel centred over the desk, opaque, in the panel colour; 24 px in at its
            // sides and 22 below its top the first words.
            MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(shot, dlg, QSize(420, 0)));
            const Look &look = lookOf(QStringLiteral("dark"));
            // The sampled point is halfway across the 420 px panel and 8 px down, above the first
            // line of words, which starts about 22 px down. What shows there is the bare panel
            // colour.
            QCOMPARE(shot.at(dlg, QPoint(210, 8)), look.panel);
            const QRect box = shot.rectOf(dlg);
            // Finds the topmost run of text in the dialog. Its rect is then compared in the
            // dialog's own coordinates.
            QRectF first;
            for (const ScreenText &t : screenTexts(dlg))
                if (first.isNull() || t.rect.top() < first.top())
                    first = t.rect;
            // The left edge may be off by 1.5 px, giving 22.5 to 25.5. The top may lie between 18
            // and 24, with more room upwards than downwards. On failure the message gives both the
            // text's and the panel's position.
            QVERIFY2(qAbs(first.left() - 24) <= 1.5 && first.top() >= 22 - 4 && first.top() <= 22 + 2,
                     qPrintable(QStringLiteral("the first words at %1,%2 of the panel at %3,%4").arg(first.left()).arg(first.top()).arg(box.left()).arg(box.top())));
        }
        // Escape leaves the document as it was.
        QTest::keyClick(dlg, Qt::Key_Escape);
        QTRY_VERIFY(!win.w.window()->findChild<GeStickerRangeDialog *>());
        // An unchanged revision number is the proof that cancelling wrote nothing, not even a
        // range equal to the old one.
        QCOMPARE(c->rev(), rev);

        // Both thumbs on one clip: a one-clip range.
        dlg = open();
        QVERIFY(dlg);
        // Indexes 2 and 2 are the third clip alone. The label still has the form of a span, "第 3–3
        // 段", and the document stores the clip's id twice, as both start and end.
        dlg->setRange(2, 2);
        QVERIFY(hasLabel(dlg, QStringLiteral("第 3–3 段")));
        dlg->done();
        QTRY_VERIFY(!win.w.window()->findChild<GeStickerRangeDialog *>());
        QCOMPARE(c->doc().stickerOf(kind).range, QStringList({d.clips.at(2).id, d.clips.at(2).id}));

        // Enter with the whole film on clears the range.
        dlg = open();
        QVERIFY(dlg);
        dlg->setWhole(true);
        // With the whole film on there is no span to choose, so the slider is taken out and not
        // merely disabled.
        QTRY_VERIFY(!child<QWidget>(dlg, QStringLiteral("geRangeSlider")));
        QTest::keyClick(dlg, Qt::Key_Return);
        QTRY_VERIFY(!win.w.window()->findChild<GeStickerRangeDialog *>());
        // The whole film is stored as no range at all, not as the first and last clip's ids. Code
        // that reads a sticker must treat an empty range as the full length.
        QVERIFY(!c->doc().stickerOf(kind).range);
    }

    void voiceStates()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        // The tab gets its state from the closure handed to it below, which copies `s` each time
        // it is asked. The test changes `s` in place and calls rebuildNow(), so states such as
        // synthesizing or failed need no real speech service.
        GeVoiceState s;
        s.on = true;
        s.voices = GrowthVoiceList::builtIn();
        s.voiceId = s.voices.at(0).id;
        s.speed = 2;
        s.synthesizing = true;
        s.progress = {3, 7};
        s.anySpoken = true;
        GeVoiceTab tab(c.get(), [&s] { return s; });
        auto tiles = [&] { return tab.findChildren<GeVoiceTile *>().size(); };
        QCOMPARE(s.voices.size(), 11);
        // Folded, the tab shows 8 of the 11 built-in voices. Tapping "更多音色" brings the other
        // three, and the same button then reads "收起".
        QCOMPARE(tiles(), 8);
        auto *more = child<QWidget>(&tab, QStringLiteral("geVoiceMore"));
        QVERIFY(hasLabel(more, QStringLiteral("更多音色")));
        // Calls the handler directly instead of clicking, so the tab needs to be neither shown nor
        // laid out. The cast holds only as long as the button remains a GvPressable.
        static_cast<GvPressable *>(more)->onTap();
        QTRY_COMPARE(tiles(), 11);
        QVERIFY(hasLabel(child<QWidget>(&tab, QStringLiteral("geVoiceMore")), QStringLiteral("收起")));
        QVERIFY(hasLabel(&tab, QStringLiteral("正在合成 3/7 句")));
        QVERIFY(child<QWidget>(&tab, QStringLiteral("geVoiceSpinner")));
        auto *speed = child<GvSeg>(&tab, QStringLiteral("geVoiceSpeed"));
        QVERIFY(!speed->cell(2)->onTap); // 2 shows as "明快", the selected cell
        // The selected cell has no handler, while a cell that would change the speed has one. An
        // empty onTap is thus how a segment shows which cell is current.
        QVERIFY(speed->cell(0)->onTap);

        s.synthesizing = false;
        // With synthesis over, the status line switches from progress, 3 of 7, to readiness, 5 of
        // 7. The two failed ids account for the remainder and bring up the line with the retry
        // button, and the spinner has to be gone.
        s.readiness = {5, 7};
        s.failed = {QStringLiteral("t1"), QStringLiteral("t2")};
        tab.rebuildNow();
        QVERIFY(hasLabel(&tab, QStringLiteral("5/7 句就绪")));
        QVERIFY(hasLabel(&tab, QStringLiteral("2 句没合成出来")));
        QVERIFY(tappable(child<QWidget>(&tab, QStringLiteral("geVoiceRetry"))));
        QVERIFY(!child<QWidget>(&tab, QStringLiteral("geVoiceSpinner")));
        QVERIFY(tappable(child<QWidget>(&tab, QStringLiteral("geVoiceFit"))));

        s.on = false;
        s.failed.clear();
        tab.rebuildNow();
        QVERIFY(hasLabel(&tab, QStringLiteral("不配音")));
        for (GeVoiceTile *t : tab.findChildren<GeVoiceTile *>()) {
            // Switched off, the voices remain listed but dimmed to 0.45, and both the tile and its
            // sample button lose their handlers. Opacity alone would leave them clickable.
            QCOMPARE(t->opacity(), 0.45);
            QVERIFY(!t->onTap);
            QVERIFY(!tappable(child<QWidget>(t, QStringLiteral("geVoiceSample"))));
        }
        // Looked up again, since rebuildNow() has replaced the segment that `speed` pointed to.
        // Cells 0 and 1 are checked because they did not hold the choice, so a missing handler
        // there comes from the voice being off.
        speed = child<GvSeg>(&tab, QStringLiteral("geVoiceSpeed"));
        QVERIFY(!speed->cell(0)->onTap && !speed->cell(1)->onTap);
        QVERIFY(!tappable(child<QWidget>(&tab, QStringLiteral("geVoiceFit"))));
        // Without music the original sound stays on and cannot be changed.
        auto *keep = child<GeSwitch>(&tab, QStringLiteral("geKeepOriginal"));
        QVERIFY(keep->value() && !keep->isEnabled());
        QVERIFY(hasLabel(&tab, QStringLiteral("没选音乐时原声一直保留")));
    }

    // A click on another voice: the tab is built again and the tiles that take and give up the
    // choice move between the two borders over 120 ms.
    void voiceTilesMoveToTheNewChoice()
    {
        // The test needs to catch levels between 0 and 1. With reduced motion left on by an
        // earlier setting there might be no in-between state to read.
        AT::setReduceMotion(false);
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        GeVoiceState s;
        s.on = true;
        s.voices = GrowthVoiceList::builtIn();
        s.voiceId = s.voices.at(0).id;
        GeVoiceTab tab(c.get(), [&s] { return s; });
        tab.resize(360, 800);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        // Finds the tile by voice id on every call. After the rebuild the same id belongs to a new
        // widget, which is the one that has to carry the movement on.
        const auto tile = [&tab](const QString &id) { return tab.findChild<GeVoiceTile *>(QStringLiteral("geVoice-") + id); };
        const QString first = s.voices.at(0).id, second = s.voices.at(1).id;
        QTRY_VERIFY(tile(second));
        QTest::mouseClick(tile(second), Qt::LeftButton, {}, QPoint(tile(second)->width() - 8, 8));
        s.voiceId = second; // the session follows the pick; the tab is built again from it
        tab.rebuildNow();
        QTRY_VERIFY(tile(second) && tile(second)->selected());
        // repaint() paints at once and does not wait for the event loop, so the levels read next
        // belong to the start of the 120 ms move: the new choice is not yet at 1, and the old one
        // not yet at 0.
        tile(second)->repaint();
        tile(first)->repaint();
        QVERIFY(tile(second)->selectedLevel() < 1);
        QVERIFY(tile(first)->selectedLevel() > 0);
        QTRY_COMPARE(tile(second)->selectedLevel(), 1.0);
        // Read without a further wait. Both tiles change over the same time, so once the new one
        // has reached 1 the old one must have arrived at 0.
        QCOMPARE(tile(first)->selectedLevel(), 0.0);
    }

    void voiceHintGoesToText()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        GeVoiceState s;
        s.on = true;
        s.voices = GrowthVoiceList::builtIn();
        std::optional<GeDeskTab> went;
        // The scope takes the tab's requests to go to another side tab. The hint bar knows nothing
        // of the desk around it; its tap ends in this callback, which notes the tab asked for.
        GeTabScope scope([&went](GeDeskTab t) { went = t; });
        auto *tab = new GeVoiceTab(c.get(), [&s] { return s; });
        // Makes the scope the tab's parent, which does two things: the tab can find the scope
        // above it, and the scope deletes it. The scope is declared after `s` and the controller,
        // so the tab is gone before either.
        tab->setParent(&scope);
        QTRY_VERIFY(child<GeHintBar>(tab, QStringLiteral("geVoiceHint")) &&
                    tappable(child<GeHintBar>(tab, QStringLiteral("geVoiceHint"))));
        child<GeHintBar>(tab, QStringLiteral("geVoiceHint"))->onTap();
        QCOMPARE(went, std::optional<GeDeskTab>(GeDeskTab::text));
        // Switching it on through the real tab turns the document's voice-over on.
        GeVoiceTab real(c.get());
        child<GeSwitch>(&real, QStringLiteral("geVoiceOn"))->click();
        QVERIFY(c->doc().voice.on);
    }

    // The voice-over switch, tapped, is built again by its tab; the new knob slides from the old end
    // to the new one over 120 ms on the ease-out cubic curve.
    void tappedSwitchSlides()
    {
        AT::setReduceMotion(false);
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        GeVoiceTab tab(c.get());
        tab.resize(420, 700);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        // A QPointer, because the tap makes the tab discard this very switch. It turns null when
        // the widget is deleted, and the comparison with `fresh` below holds in both cases, before
        // and after the deletion.
        QPointer<GeSwitch> tapped = child<GeSwitch>(&tab, QStringLiteral("geVoiceOn"));
        QTest::mouseClick(tapped, Qt::LeftButton, {}, QPoint(17, 10));
        QVERIFY(c->doc().voice.on);
        GeSwitch *fresh = nullptr;
        // Waits for a switch of the same name that is a different widget and already visible.
        // Taking the first match alone could give the old switch, whose animation is not the one
        // in question.
        QTRY_VERIFY((fresh = child<GeSwitch>(&tab, QStringLiteral("geVoiceOn"))) && fresh != tapped && fresh->isVisible());
        fresh->repaint();
        QVariantAnimation *slide = mewstead::test::runOrRunning(fresh);
        QVERIFY(slide);
        // The new switch is created with its value already on, yet its knob has to start from 0,
        // the end the old knob stood at. Starting at 1 would show the change as a jump.
        QCOMPARE(slide->startValue().toReal(), 0.0);
        QCOMPARE(slide->endValue().toReal(), 1.0);
        // The curve is copied and captured by value, so the comparison does not depend on the
        // animation still existing. differs() gives an empty string for a match and otherwise the
        // text that is shown on failure.
        const QEasingCurve curve = slide->easingCurve();
        const QString off = mewstead::test::differs({slide->duration(), [curve](qreal t) { return curve.valueForProgress(t); }},
                                                    120, mewstead::test::kEaseOutCubic);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }

    void audioMoods_data()
    {
        QTest::addColumn<QList<GrowthMusic>>("library");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<QString>("mood");
        QTest::addColumn<QList<qint64>>("listed");
        const QList<GrowthMusic> lib{track(1, "warm"), track(2, "home"), track(3, "home", true), track(4, ""),
                                     track(5, "calm")};
        // Track 3 has the mood "home" too but is one's own, so it belongs under "mine" and not
        // here; only track 2 is listed. The tab takes on this mood although no chip for it is
        // among those checked below.
        QTest::newRow("mood no chip offers") << lib << qint64(2) << "home" << QList<qint64>{2};
        QTest::newRow("own track") << lib << qint64(3) << "mine" << QList<qint64>{3};
        // Track 4 has no mood and is listed with track 1 under "warm". The next row shows the
        // other side: when track 4 itself is current, the tab opens on the template's "calm",
        // where only track 5 is listed.
        QTest::newRow("no mood counts as warm") << lib << qint64(1) << "warm" << QList<qint64>{1, 4};
        QTest::newRow("a track without mood: the template's") << lib << qint64(4) << "calm" << QList<qint64>{5};
        // Id 0 matches no track, so the loop in the test leaves both `current` and `musicId` at
        // their defaults, which stands for a film without music.
        QTest::newRow("no music: the template's") << lib << qint64(0) << "calm" << QList<qint64>{5};
    }
    void audioMoods()
    {
        QFETCH(QList<GrowthMusic>, library);
        QFETCH(qint64, current);
        QFETCH(QString, mood);
        QFETCH(QList<qint64>, listed);
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        GeAudioState s;
        s.library = library;
        s.templateMood = QStringLiteral("calm");
        for (const GrowthMusic &m : library)
            if (m.id == current) {
                s.current = m;
                s.musicId = m.id;
            }
        s.beatsOf = [](qint64) { return false; };
        GeAudioTab tab(c.get(), [&s] { return s; });
        QCOMPARE(tab.mood(), mood);
        // The listed tracks are read back from the rows' object names: "geTrack-" is 8 characters
        // long, so mid(8) leaves the id. Order matters in the comparison, which puts 1 before 4
        // for "warm".
        QList<qint64> shown;
        for (GeListRow *r : tab.findChildren<GeListRow *>())
            if (r->objectName().startsWith(u"geTrack-"))
                shown << r->objectName().mid(8).toLongLong();
        QCOMPARE(shown, listed);
        QCOMPARE(bool(child<QWidget>(&tab, QStringLiteral("geMood-mine"))), true); // an own track is in the library
        for (const QString &key : {QStringLiteral("warm"), QStringLiteral("calm"), QStringLiteral("light")})
            QVERIFY(child<QWidget>(&tab, QStringLiteral("geMood-") + key));
    }

    void audioRows()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        // Seconds are rounded to a whole number before they are split into minutes: 61.4 becomes
        // 61 and shows "1:01", and 59.6 becomes 60 and shows "1:00", not "0:60". Parts that are
        // unknown are left out, down to an empty string for a track with none.
        QCOMPARE(geTrackMeta(track(1, "warm", false, 125.0, true), false), QStringLiteral("2:05 · 可卡点"));
        QCOMPARE(geTrackMeta(track(1, "warm", false, 61.4), false), QStringLiteral("1:01"));
        QCOMPARE(geTrackMeta(track(1, "warm", false, 59.6), false), QStringLiteral("1:00"));
        QCOMPARE(geTrackMeta(track(1, "warm", true), false), QStringLiteral("我的"));
        QCOMPARE(geTrackMeta(track(1, "warm"), false), QString());

        GeAudioState s;
        s.beatsOf = [](qint64) { return false; };
        GrowthMusicJob job;
        job.status = QStringLiteral("running");
        // A running job with an empty library is the state in which two notes could compete. The
        // tab must show the one about the library still being prepared, and not the one about a
        // mood without tracks.
        s.job = job;
        GeAudioTab tab(c.get(), [&s] { return s; });
        // An empty library: the note, the no-music row selected, no track rows, no "mine" chip.
        QVERIFY(hasLabel(&tab, QStringLiteral("曲库还在准备,这次先用原声;小猫叫的声音都会保留。")));
        QVERIFY(!hasLabel(&tab, QStringLiteral("这一类还没有曲子,可以让 AI 现写一首")));
        QVERIFY(child<GeListRow>(&tab, QStringLiteral("geNoMusic"))->selected());
        QVERIFY(!child<QWidget>(&tab, QStringLiteral("geMood-mine")));
        auto *ai = child<GeListRow>(&tab, QStringLiteral("geAiMusic"));
        // While a piece is being written, the AI row stays in place with its progress text but
        // takes no tap, so a second job cannot be started from it.
        QVERIFY(!ai->onTap);
        QVERIFY(hasLabel(ai, QStringLiteral("AI 正在写 · 大约 1 分钟,可以先改别的")));
        s.job->status = QStringLiteral("done");
        // The only track is "light", while the tab, with no current track and no template mood
        // given, stands on "warm". The library is no longer empty but the list is, which brings up
        // the other note.
        s.library = {track(7, "light")};
        tab.rebuildNow();
        QVERIFY(tappable(child<QWidget>(&tab, QStringLiteral("geAiMusic"))));
        QVERIFY(hasLabel(&tab, QStringLiteral("这一类还没有曲子,可以让 AI 现写一首"))); // mood "warm", no warm track
        QVERIFY(!child<QWidget>(&tab, QStringLiteral("geBeatSync")));
    }

    // A track's title takes one line and ends with "…" inside the row when it is longer.
    void audioTrackTitleIsCut()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        GeAudioState s;
        GrowthMusic longOne = track(1, "calm");
        // Forty full-width characters are far more than one line of a 320 px column can hold at a
        // normal text size, so the title has to be cut.
        longOne.title = QString(40, u'曲');
        s.library = {longOne};
        s.templateMood = QStringLiteral("calm");
        s.beatsOf = [](qint64) { return false; };
        OverlayWindow win(WindowSetup{.size = QSize(320, 700)});
        auto *tab = new GeAudioTab(c.get(), [&s] { return s; }, &win.w);
        tab->resize(320, 700);
        tab->show();
        QWidget *row = child<QWidget>(tab, QStringLiteral("geTrack-1"));
        QVERIFY(row);
        auto *title = row->findChild<QLabel *>(QStringLiteral("geRowTitle"));
        QTRY_VERIFY(title && title->isVisible() && title->width() > 0);
        // text() still gives the full title; the shortening happens only in painting. That is why
        // the next check reads the painted line and not the label's text.
        QCOMPARE(title->text(), longOne.title);
        const auto [painted, right] = paintedLine(title);
        // More than one character is required because a lone "…" would also end correctly while
        // showing nothing of the title. The half pixel allowed at the right edge is for fractional
        // text widths.
        QVERIFY2(painted.endsWith(u'…') && painted.size() > 1, qPrintable(painted));
        QVERIFY(right <= title->width() + 0.5);
    }

    void audioPicksThroughTheSession()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        // No state closure is given, so the tab reads the controller's own session. The tap below
        // therefore has to go through the real document and come back as the selected row.
        GeAudioTab tab(c.get());
        auto *keep = child<GeSwitch>(&tab, QStringLiteral("geKeepOriginal"));
        if (!c->doc().music)
            QVERIFY(keep->value() && !keep->isEnabled());
        static_cast<GvPressable *>(child<QWidget>(&tab, QStringLiteral("geNoMusic")))->onTap();
        QVERIFY(!c->doc().music);
        QTRY_VERIFY(child<GeListRow>(&tab, QStringLiteral("geNoMusic")) &&
                    child<GeListRow>(&tab, QStringLiteral("geNoMusic"))->selected());
    }

    void audioMusicSettingsOutliveRebuilds()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        // Starts from a film without music, whatever the draft brought, so the settings are seen
        // to be hidden first and to appear because of SetMusic.
        if (c->doc().music)
            c->noMusic();
        OverlayWindow win({.size = QSize(320, 900), .themed = true});
        auto *tab = new GeAudioTab(c.get(), {}, &win.w);
        tab->setGeometry(0, 0, 320, 900);
        tab->show();
        QTRY_VERIFY(child<QWidget>(tab, QStringLiteral("geNoMusic")) &&
                    child<QWidget>(tab, QStringLiteral("geNoMusic"))->isVisible());
        // isVisibleTo(tab) asks whether the settings would show if the tab did, so the answer
        // comes from the settings' own hidden flag and not from the state of the window.
        QVERIFY(!tab->params()->isVisibleTo(tab));
        QVERIFY(!child<QWidget>(tab, QStringLiteral("geBeatSync")));
        GvMusic m;
        m.id = 5;
        m.url = QStringLiteral("https://cdn.test/m.mp3");
        m.title = QStringLiteral("晨光");
        // Milliseconds: 120000 is the 120 seconds that leave room for a later start. GrowthMusic,
        // used for the library, counts its duration in seconds instead.
        m.duration = 120000;
        c->apply(SetMusic(m));
        QTRY_VERIFY(child<GeSlider>(tab, QStringLiteral("geMusicVolume")) &&
                    child<GeSlider>(tab, QStringLiteral("geMusicVolume"))->isVisible());
        QVERIFY(child<GeSlider>(tab, QStringLiteral("geMusicOffset"))); // a 120-s track has room to start later
        QVERIFY(child<QWidget>(tab, QStringLiteral("geBeatSync")));
        // A slider under the mouse stays the same widget while its live edits rebuild the list.
        GeSlider *volume = child<GeSlider>(tab, QStringLiteral("geMusicVolume"));
        QPointer<GeSlider> kept = volume;
        // Undo depth and build count are both noted before the drag. The drag must raise the
        // second while leaving the first alone until the button is released.
        const qsizetype depth = c->editor()->undoDepth();
        const int builds = tab->builds();
        // The drag runs from a quarter to three quarters of the slider's width, so it changes the
        // value clearly while keeping away from both ends, where the value would be clamped.
        const QPoint a(volume->width() / 4, volume->height() / 2), b(volume->width() * 3 / 4, volume->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, a, volume->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(volume, &press);
        // A move has no button of its own, so NoButton is passed for it, while the left button is
        // listed as held. The slider can take the event as a drag only through that held state.
        QMouseEvent move(QEvent::MouseMove, b, volume->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(volume, &move);
        QTRY_VERIFY(tab->builds() > builds);
        settle();
        // The list has been built again by now, and the slider under the mouse must still be the
        // same object and still dragging. Replacing it here would drop the drag halfway.
        QVERIFY(kept && kept->dragging());
        // The volume is stored in steps of a twentieth: a slider value of 0.73 gives 14.6, rounds
        // to 15 and is kept as 0.75. The expected value goes through the same rounding.
        QCOMPARE(c->doc().music->volume, std::round(volume->valueAt(b.x()) * 20) / 20);
        QCOMPARE(c->editor()->undoDepth(), depth);
        QMouseEvent release(QEvent::MouseButtonRelease, b, volume->mapToGlobal(b), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(volume, &release);
        // However many live values the drag has written, releasing adds exactly one undo step, so
        // a single undo takes back the whole drag.
        QCOMPARE(c->editor()->undoDepth(), depth + 1);
        // Released, the settings show the committed value again.
        QTRY_VERIFY(!kept);
        QTRY_VERIFY(child<GeSlider>(tab, QStringLiteral("geMusicVolume")));
        QCOMPARE(child<GeSlider>(tab, QStringLiteral("geMusicVolume"))->shown(), c->doc().music->volume);
        // No music again: the settings hide.
        c->noMusic();
        QTRY_VERIFY(!tab->params()->isVisibleTo(tab));
    }

    void styleThumbnails()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        std::unique_ptr<DeskGrowthEditorController> other = rig.open();
        // The memo belongs to the controller and not to the tab: asking twice gives the same
        // object, and another controller has its own. Tabs can thus come and go without losing
        // thumbnails.
        GePackMemo *memo = GePackMemo::of(c.get());
        QCOMPARE(GePackMemo::of(c.get()), memo);
        QVERIFY(GePackMemo::of(other.get()) != memo);
        {
            GeStyleTab tab(c.get());
            QCOMPARE(tab.findChildren<GePackThumb *>().size(), 8);
            // One computation for each of the 8 packs. The later numbers all count on from here: 9
            // after the accent change, still 9 after the free text, 10 after the change of pack.
            QCOMPARE(memo->computed(), 8);
            tab.rebuildNow(); // the same revision: nothing compiled again
            QCOMPARE(memo->computed(), 8);
            // The other editor's thumbnails are its own, whatever its revision.
            GeStyleTab second(other.get());
            QCOMPARE(GePackMemo::of(other.get())->computed(), 8);
            QCOMPARE(memo->computed(), 8);

            // The current pack keeps the document's accent; another shows its own default, so an
            // accent change computes and paints the current pack's thumbnail alone again.
            QCOMPARE(memo->composed(), 8);
            c->setAccent(QStringLiteral("mint"));
            QTRY_COMPARE(memo->computed(), 9);
            // computed() and composed() are counted apart: the first for working out a thumbnail's
            // copy, the second for painting it. Both rise by one here, so neither step is repeated
            // for the seven packs that did not change.
            QTRY_COMPARE(memo->composed(), 9);
            QCOMPARE(tab.findChildren<GePackThumb *>().size(), 8);
            // A revision that leaves every copy as it was (a free text elsewhere) computes nothing.
            QPointer<GePackThumb> shown = tab.findChild<GePackThumb *>();
            const std::optional<QString> free = c->addFreeText();
            QVERIFY(free);
            // This wait gives the two checks after it their meaning: the old thumbnail widget is
            // gone, so the tab really was built again, and the unchanged counts show that the memo
            // served it.
            QTRY_VERIFY(!shown); // the tab was built again
            QCOMPARE(memo->computed(), 9);
            QCOMPARE(memo->composed(), 9);
            // Tapping the current pack adds no step.
            const int rev = c->rev();
            auto *hud = child<GvPressable>(&tab, QStringLiteral("gePack-hud"));
            QVERIFY(hud);
            hud->onTap();
            // The current pack does have a handler here, unlike the selected cell of a segment, so
            // it is the controller's side that must see that nothing changes and leave the
            // revision alone.
            QCOMPARE(c->rev(), rev);
            child<GvPressable>(&tab, QStringLiteral("gePack-minimal"))->onTap();
            QCOMPARE(c->doc().style.pack, QStringLiteral("minimal"));
            // Choosing a pack sets its default accent with it: the "mint" chosen for hud does not
            // carry over to minimal, which comes with "white".
            QCOMPARE(c->doc().style.accent, QStringLiteral("white"));
            // Minimal as chosen is what its thumbnail showed; hud now shows its own default again.
            QTRY_COMPARE(memo->computed(), 10);
        }
    }

    // The purpose chips rest only while a confirmed purpose switch is applied: a language (or a
    // caption source) waiting for its draft leaves them answering.
    void styleChipsWhileSwitching()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        OverlayWindow win({.size = QSize(900, 700), .activate = true});
        // Gives the controller a widget to open its dialogs over. The question about changing the
        // purpose is looked for in this window's route further down.
        c->contextProvider = [&win] { return &win.w; };
        // Holds the draft answer back until the test completes it, so the time while a refresh is
        // running can be looked at for as long as needed, without depending on timing.
        auto hold = std::make_shared<DeferredAnswer>();
        rig.f.server.on("POST", "/api/admin/cats/9/growth-video/draft", Answer::later(hold));
        async::detach(c->setLanguage(QStringLiteral("en")));
        QTRY_VERIFY(c->refreshing());
        // One refresh of the draft at a time: while the language's runs, the purpose chips rest
        // and a switch asked for is ignored.
        GeStyleTab tab(c.get());
        for (const QString &key : {QStringLiteral("diary"), QStringLiteral("home"), QStringLiteral("sale")})
            QVERIFY(!tappable(child<QWidget>(&tab, QStringLiteral("gePurpose-") + key)));
        async::detach(c->setTemplate(QStringLiteral("home")));
        // The missing dialog shows that the request was dropped before the question was asked, not
        // that it is waiting for its turn.
        QVERIFY(!win.inRoute<GeAskDialog>());
        // The refresh ends with an error here, and the chips must come back all the same. A state
        // cleared only on success would leave them resting for good.
        hold->complete(Answer::status(500));
        QTRY_VERIFY(!c->refreshing());
        QTRY_VERIFY(tappable(child<QWidget>(&tab, QStringLiteral("gePurpose-home"))));
        // 换成「…」, confirmed: the chips rest until the switch is applied.
        auto held = std::make_shared<DeferredAnswer>();
        rig.f.server.on("POST", "/api/admin/cats/9/growth-video/draft", Answer::later(held));
        child<GvPressable>(&tab, QStringLiteral("gePurpose-home"))->onTap();
        QTRY_VERIFY(win.inRoute<GeAskDialog>());
        // An open question is not yet a switch: until it is confirmed, the chips and the other
        // refreshes are not held up.
        QVERIFY(!c->switchingTemplate());
        QTest::keyClick(win.inRoute<GeAskDialog>(), Qt::Key_Return);
        QTRY_VERIFY(c->switchingTemplate());
        // The switch is a refresh too: a language or a caption source asked for meanwhile is ignored.
        QVERIFY(c->refreshing());
        // Counted once the switch is under way. The two calls that follow must not raise it, as
        // each of them would otherwise ask for another draft.
        const int drafts = rig.f.server.count("POST", QStringLiteral("/api/admin/cats/9/growth-video/draft"));
        async::detach(c->setLanguage(QStringLiteral("bilingual")));
        async::detach(c->setCaptionSource(QStringLiteral("record")));
        QCOMPARE(rig.f.server.count("POST", QStringLiteral("/api/admin/cats/9/growth-video/draft")), drafts);
        QTRY_VERIFY(!tappable(child<QWidget>(&tab, QStringLiteral("gePurpose-sale"))));
        // Packs and accents stay usable during the switch; only the purpose chips rest.
        QVERIFY(tappable(child<QWidget>(&tab, QStringLiteral("gePack-film"))));
        QVERIFY(tappable(child<QWidget>(&tab, QStringLiteral("geAccent-pink"))));
        held->complete(Answer::status(500));
        QTRY_VERIFY(!c->switchingTemplate());
        QVERIFY(!c->refreshing());
        // The draft request was answered with 500, yet the document carries the confirmed purpose
        // "home". The purpose itself is thus not taken back when the new draft fails to arrive.
        QCOMPARE(c->doc().style.templateName, QStringLiteral("home"));
        QTRY_VERIFY(tappable(child<QWidget>(&tab, QStringLiteral("gePurpose-sale"))));
    }

    void thumbTime_data()
    {
        QTest::addColumn<qint64>("segment");
        QTest::addColumn<qint64>("settle");
        QTest::addColumn<qint64>("time");
        // The time is the moment the last layer has settled plus 80 ms, kept inside the segment.
        // Settling at 900 gives 980. In a segment of 500 that would lie past the end, so the last
        // millisecond, 499, is used. Without layers it is 0 plus 80.
        QTest::newRow("long segment") << qint64(4000) << qint64(900) << qint64(980);
        QTest::newRow("short segment") << qint64(500) << qint64(900) << qint64(499);
        QTest::newRow("no layers") << qint64(3000) << qint64(-1) << qint64(80);
    }
    void thumbTime()
    {
        QFETCH(qint64, segment);
        QFETCH(qint64, settle);
        QFETCH(qint64, time);
        QList<GvLayer> layers;
        // A settle time of -1 stands for the row without layers and leaves the list empty.
        if (settle >= 0) {
            GvLayer a;
            a.start = 300;
            a.fadeIn = 200;
            GvLayer b;
            // The start is worked back from the wanted time: for 900 the layer starts at 500, and
            // its entrance of 400 ms ends at 900. Layer `a` is done at 300 + 200 = 500, so the
            // later of the two has to decide.
            b.start = settle - 400;
            b.enter = GvEnter{0, 20, 400};
            layers << a << b;
        }
        QCOMPARE(gePackThumbTime(layers, segment), time);
    }


    void textTabInlineEdits()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        OverlayWindow win({.size = QSize(360, 800), .activate = true});
        auto *tab = new GeTextTab(c.get(), {}, &win.w);
        tab->setGeometry(0, 0, 360, 800);
        tab->show();
        const QString a = c->doc().clips.at(0).id, b = c->doc().clips.at(1).id;
        // Returns a copy of the text, or nothing when the clip has no caption. An absent caption
        // and an empty one can thus be told apart, which the removal checks depend on.
        auto captionOf = [&](const QString &clip) -> std::optional<QString> {
            const GvText *t = c->doc().captionOf(clip);
            return t ? std::optional<QString>(t->text) : std::nullopt;
        };
        // Null means that the row is not being edited, or is not there. The tests use it both
        // ways: to reach the field, and to wait for an edit to end.
        auto field = [&](const QString &clip) -> QLineEdit * {
            GeCaptionRow *row = tab->rowOf(clip);
            return row ? row->field() : nullptr;
        };
        // Opens a row for editing and waits up to 5 seconds for its field to have the focus.
        // Without that wait the first keys could arrive before the row is ready to save or cancel
        // them.
        auto begin = [&](const QString &clip) {
            tab->rowOf(clip)->tap();
            return QTest::qWaitFor([&] { return field(clip) && field(clip)->hasFocus(); }, 5000);
        };
        // Saving an empty text under a caption's id removes the caption. Both clips begin without
        // one here, whatever the draft contained.
        for (const QString &clip : {a, b})
            if (captionOf(clip))
                c->saveText(std::nullopt, {}, QString(), c->doc().captionOf(clip)->id);
        QTRY_VERIFY(!captionOf(a) && !captionOf(b));
        QTRY_VERIFY(tab->rowOf(a) && hasLabel(tab->rowOf(a), QStringLiteral("＋ 加一句字幕")));

        // A blank new caption saves nothing.
        QVERIFY(begin(a));
        // Noted before the first caption is typed and compared after the undo below. If the blank
        // attempt had left a step behind, canUndo() would give a different answer there.
        const bool undoBefore = c->canUndo();
        typeText(field(a), QStringLiteral("   "));
        QTest::keyClick(field(a), Qt::Key_Return);
        QTRY_VERIFY(!field(a));
        QVERIFY(!captionOf(a));

        // Enter adds in one step and selects the new caption.
        QVERIFY(begin(a));
        typeText(field(a), QStringLiteral("第一次洗澡"));
        QCOMPARE(c->doc().captionOf(a) ? c->doc().captionOf(a)->text : QString(), QStringLiteral("第一次洗澡")); // live
        QTest::keyClick(field(a), Qt::Key_Return);
        QTRY_VERIFY(!field(a));
        QCOMPARE(captionOf(a), std::optional<QString>(QStringLiteral("第一次洗澡")));
        QVERIFY(c->sel() && *c->sel() == GeSel::text(c->doc().captionOf(a)->id));
        // One undo has to take back the whole caption, although the document was already changed
        // live while it was being typed. The live values must therefore have been folded into a
        // single step.
        c->undo();
        QVERIFY(!captionOf(a));
        QCOMPARE(c->canUndo(), undoBefore);
        c->redo();
        QCOMPARE(captionOf(a), std::optional<QString>(QStringLiteral("第一次洗澡")));

        // Esc restores exactly and leaves no step.
        const GvDoc before = c->doc().copy();
        QVERIFY(begin(a));
        typeText(field(a), QStringLiteral("了"));
        QTest::keyClick(field(a), Qt::Key_Escape);
        QTRY_VERIFY(!field(a));
        // Both documents are compared in their written JSON form, so a difference in a flag or a
        // position would show as well, not just one in the caption's text.
        QCOMPARE(ojson::write(ojson::Value(c->doc().toJson())), ojson::write(ojson::Value(before.toJson())));
        c->undo(); // the one step is still the added caption
        QVERIFY(!captionOf(a));
        c->redo();

        // Beginning another row first saves the running one.
        QVERIFY(begin(a));
        typeText(field(a), QStringLiteral("啦"));
        // No Enter is sent to the first row. Opening the second one is what saves it, and the
        // caption read next must already contain the added character.
        QVERIFY(begin(b));
        QCOMPARE(captionOf(a), std::optional<QString>(QStringLiteral("第一次洗澡啦")));
        typeText(field(b), QStringLiteral("晒太阳"));
        QTest::keyClick(field(b), Qt::Key_Return);
        QTRY_VERIFY(!field(b));
        QCOMPARE(captionOf(b), std::optional<QString>(QStringLiteral("晒太阳")));

        // Clearing a caption removes it.
        QVERIFY(begin(b));
        // Selecting everything and deleting it leaves an empty field, and Enter on that removes
        // the existing caption. For a clip that had none, a blank field simply saves nothing.
        field(b)->selectAll();
        QTest::keyClick(field(b), Qt::Key_Backspace);
        QTest::keyClick(field(b), Qt::Key_Return);
        QTRY_VERIFY(!field(b));
        QVERIFY(!captionOf(b));

        // A long one-line caption (an AI or record line) is never cut: growth is refused, nothing saved.
        const QString longLine = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
        // The last argument marks the caption as written by AI, and the check on `ai` at the end
        // reads that mark back.
        c->saveText(std::nullopt, {}, longLine, c->doc().captionOf(a)->id, true);
        QTRY_COMPARE(captionOf(a), std::optional<QString>(longLine));
        QVERIFY(begin(a));
        typeText(field(a), QStringLiteral("长"));
        QCOMPARE(field(a)->text(), longLine);
        // The line is 30 characters long against a limit of 14. The limit refuses further growth
        // but does not shorten what is there, so the field keeps all 30 and the counter says so.
        QVERIFY(hasLabel(tab->rowOf(a), QStringLiteral("30/14")));
        // Losing the focus ends the edit just as Enter does. Since the text was not changed, the
        // caption must not be saved as a hand edit, and its AI mark has to remain.
        field(a)->clearFocus();
        QTRY_VERIFY(!field(a));
        QCOMPARE(captionOf(a), std::optional<QString>(longLine));
        QVERIFY(c->doc().captionOf(a)->ai);
    }

    void textTabCaptionTypedAsAiAnswers_data()
    {
        QTest::addColumn<int>("answerAfter"); // keys typed before the AI answer comes back
        QTest::newRow("before the first key") << 0;
        QTest::newRow("while typing") << 4;
    }

    // A new caption typed at a fast typist's pace (30 ms a key, each character committed by the input
    // method) while AI captions come back: the field keeps every key, its focus and caret, and what it
    // holds is the clip's one caption; the answer writes the other clips.
    void textTabCaptionTypedAsAiAnswers()
    {
        QFETCH(int, answerAfter);
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        OverlayWindow win({.size = QSize(360, 800), .activate = true});
        auto *tab = new GeTextTab(c.get(), {}, &win.w);
        tab->setGeometry(0, 0, 360, 800);
        tab->show();
        for (const GvClip &clip : c->doc().clips)
            if (const GvText *t = c->doc().captionOf(clip.id))
                c->saveText(std::nullopt, {}, QString(), t->id);
        const QString a = c->doc().clips.at(0).id, b = c->doc().clips.at(1).id;
        QTRY_VERIFY(!c->doc().captionOf(a) && !c->doc().captionOf(b));
        // The answer has a line for every clip, including the one being typed in. The test can
        // then tell whether the answer overwrites the typed caption or adds a second one beside
        // it.
        QJsonArray lines;
        for (const GvClip &clip : c->doc().clips)
            lines.append(QJsonObject{{"key", clip.asset}, {"text", QStringLiteral("AI 写的一句")}});
        auto hold = std::make_shared<DeferredAnswer>();
        rig.f.server.on("POST", "/api/agent/content/growth-captions", Answer::later(hold));
        async::detach(c->generateAiCaptions());
        QTRY_VERIFY(c->aiWriting());
        QTRY_VERIFY(tab->rowOf(a));
        tab->rowOf(a)->tap();
        QTRY_VERIFY(tab->rowOf(a)->field() && tab->rowOf(a)->field()->hasFocus());
        // Kept as a plain pointer for comparison later: the row must hold on to this same field
        // while the answer arrives, because a new field would lose the caret and the running
        // composition.
        QLineEdit *field = tab->rowOf(a)->field();
        const QString typed = QStringLiteral("新年特惠来啦一二三四");
        for (int i = 0; i < typed.size(); ++i) {
            // For 0 the answer arrives with the field open but still empty; for 4 it arrives after
            // four characters. These are two different states of the document, without and with a
            // live caption for the clip.
            if (i == answerAfter) {
                hold->complete(Answer::json(QJsonObject{{"lines", lines}, {"session", "s1"}}));
                QTRY_VERIFY(!c->aiWriting());
            }
            // Each character goes where the window's focus is when it comes (nowhere: it is lost).
            QInputMethodEvent composing(QStringLiteral("x"), {});
            if (QWidget *focus = field->window()->focusWidget())
                QCoreApplication::sendEvent(focus, &composing);
            QTest::qWait(15);
            // The commit replaces the composed "x", so only the real character stays in the text.
            // With the wait of 15 ms before and after it, one character takes about 30 ms.
            QInputMethodEvent commit;
            commit.setCommitString(QString(typed.at(i)));
            if (QWidget *focus = field->window()->focusWidget())
                QCoreApplication::sendEvent(focus, &commit);
            QTest::qWait(15);
        }
        QCOMPARE(tab->rowOf(a)->field(), field);
        QCOMPARE(field->text(), typed);
        QCOMPARE(field->cursorPosition(), typed.size());
        QCOMPARE(field->window()->focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!tab->rowOf(a)->field());
        // Counts captions directly, since captionOf() gives a single one and would hide a second
        // caption for the same clip.
        int captions = 0;
        for (const GvText &t : c->doc().texts)
            captions += t.isCaption() && t.clip == a;
        QCOMPARE(captions, 1);
        QCOMPARE(c->doc().captionOf(a)->text, typed);
        // The typed caption counts as edited by hand, while the other clip, left alone, takes the
        // AI line.
        QVERIFY(c->doc().captionOf(a)->edited);
        QVERIFY(c->doc().captionOf(b));
        QCOMPARE(c->doc().captionOf(b)->text, QStringLiteral("AI 写的一句"));
        QTRY_VERIFY(hasLabel(tab->rowOf(a), typed));
    }

    void textTabRowsFollowRevisions_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a caption reworded elsewhere") << QStringLiteral("reword");
        QTest::newRow("a caption removed") << QStringLiteral("remove");
        QTest::newRow("a caption added") << QStringLiteral("add");
        QTest::newRow("clips reordered") << QStringLiteral("reorder");
        QTest::newRow("the playhead on another clip") << QStringLiteral("seek");
    }

    void textTabRowsFollowRevisions()
    {
        QFETCH(QString, change);
        EditorRig rig(6);
        // Six clips give the changes below room: index 4 for an added caption, index 5 for the one
        // saved after the seek, and places that a reorder among the first four does not touch.
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        const QString first = c->doc().clips.at(0).id, third = c->doc().clips.at(2).id;
        c->saveText(first, {}, QStringLiteral("第一次洗澡"), std::nullopt);
        c->saveText(third, {}, QStringLiteral("晒太阳\n打个滚"), std::nullopt);
        GeTextTab tab(c.get(), {});
        tab.resize(360, 800);
        tab.show();
        settle();
        // What every row shows, in the order of the film: its place, its caption and whether it is
        // the row under the playhead (a caption in the heavier weight).
        const auto expected = [&]() -> QStringList {
            // Builds one string per row from the controller alone, such as "1|第一次洗澡|*" for a first
            // clip under the playhead. A line break becomes " / ", and a row without a caption
            // shows the invitation and gets no "*" even when it is current.
            QStringList out;
            const int current = c->model().clipIndexAt(c->playhead());
            const auto rows = c->captionRows();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const std::optional<GvText> &t = rows.at(i).second;
                const bool has = t && !t->text.trimmed().isEmpty();
                out << QString::number(i + 1) + u'|' +
                           (has ? QString(t->text).replace(u'\n', QStringLiteral(" / ")) : QStringLiteral("＋ 加一句字幕")) +
                           u'|' + (has && i == current ? u'*' : u'-');
            }
            return out;
        };
        const auto shown = [&]() -> QStringList {
            QStringList out;
            // Goes through the layout and not through findChildren, because the layout's order is
            // what the user sees. After a reorder, the order of the child widgets need not follow
            // it.
            const QLayout *layout = child<QWidget>(&tab, QStringLiteral("geCaptionRows"))->layout();
            for (int i = 0; i < layout->count(); ++i) {
                auto *row = qobject_cast<GeCaptionRow *>(layout->itemAt(i)->widget());
                if (!row)
                    continue;
                auto *text = child<QLabel>(row, QStringLiteral("geCaptionText"));
                if (!text)
                    return {QString(QStringLiteral("no text in ") + row->objectName())};
                // The place is taken from a label other than the caption whose text begins with a
                // digit. Leaving out the caption label matters, as a caption could start with a
                // digit too.
                QString number;
                for (const QLabel *l : row->findChildren<QLabel *>())
                    if (l != text && !l->text().isEmpty() && l->text().at(0).isDigit())
                        number = l->text();
                out << number + u'|' + text->text() + u'|' + (text->font().weight() > QFont::Normal ? u'*' : u'-');
            }
            return out;
        };
        QCOMPARE(shown(), expected());
        // A row whose place and caption stay keeps its widgets.
        QHash<QString, QPointer<QLabel>> before;
        const QStringList was = expected();
        for (const GvClip &clip : c->doc().clips)
            before.insert(clip.id, child<QLabel>(tab.rowOf(clip.id), QStringLiteral("geCaptionText")));
        const QStringList order = [&] {
            QStringList ids;
            for (const GvClip &clip : c->doc().clips)
                ids << clip.id;
            return ids;
        }();

        // Noted before the change, so the wait below is for a build caused by it. Comparing at
        // once could read the old rows, which would still agree with each other.
        const int builds = tab.builds();
        if (change == u"reword") {
            c->saveText(std::nullopt, {}, QStringLiteral("第一次自己洗澡"), c->doc().captionOf(first)->id);
        } else if (change == u"remove") {
            c->saveText(std::nullopt, {}, QString(), c->doc().captionOf(third)->id);
        } else if (change == u"add") {
            c->saveText(c->doc().clips.at(4).id, {}, QStringLiteral("会爬了"), std::nullopt);
        } else if (change == u"reorder") {
            c->reorder(0, 3);
        } else {
            // The seek is waited for first, so the playhead is on the fourth clip when the caption
            // is saved. Saving on the sixth clip makes a new revision, and the rows built for it
            // must follow the playhead as well.
            c->seekToClip(c->doc().clips.at(3).id);
            QTRY_COMPARE(c->model().clipIndexAt(c->playhead()), 3);
            c->saveText(c->doc().clips.at(5).id, {}, QStringLiteral("会爬了"), std::nullopt);
        }
        QTRY_VERIFY(tab.builds() > builds);
        settle();
        // Guards the comparison after it: if the change had no effect on the expected rows, an
        // unchanged tab would pass as well.
        QVERIFY(expected() != was);
        QCOMPARE(shown(), expected());
        const QStringList now = expected();
        for (const GvClip &clip : c->doc().clips) {
            const qsizetype at = order.indexOf(clip.id);
            // A clip is held to this only if its row string is the same before and after, place,
            // text and weight included. Moving clip 0 to index 3 leaves the rows at 4 and 5 as
            // they were, so their labels must be the very same objects.
            if (at >= 0 && was.value(at) == now.value(c->clipIndexOf(clip.id)))
                QVERIFY2(before.value(clip.id), qPrintable(clip.id));
        }
    }

    void textTabOpensTheEditor()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        OverlayWindow win({.size = QSize(900, 800), .activate = true});
        // Goes through geTabPanel, the way the panel is put together for a side tab, and not
        // through a GeTextTab made directly. This checks that the row's button is connected to the
        // text editor there.
        QWidget *panel = geTabPanel(c.get(), GeDeskTab::text, [] {});
        panel->setParent(&win.w);
        panel->setGeometry(0, 0, 320, 800);
        panel->show();
        const QString clip = c->doc().clips.at(0).id;
        auto *tab = panel->findChild<GeTextTab *>();
        QVERIFY(tab);
        QTRY_VERIFY(tab->rowOf(clip));
        auto *more = tab->rowOf(clip)->findChild<GeIconBtn *>(QStringLiteral("geMore"));
        QVERIFY(more && more->enabled());
        more->onTap();
        // The editor is searched for from the window and not from the panel, since it opens over
        // the desk and is no child of the tab.
        QTRY_VERIFY(win.w.window()->findChild<GeTextEditor *>());
    }

    void textTabWhileRefreshing()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        GeTextTab tab(c.get(), {});
        QVERIFY(tappable(child<QWidget>(&tab, QStringLiteral("geSource-ai"))));
        QVERIFY(!child<QWidget>(&tab, QStringLiteral("gePersona-none")));
        auto hold = std::make_shared<DeferredAnswer>();
        rig.f.server.on("POST", "/api/admin/cats/9/growth-video/draft", Answer::later(hold));
        async::detach(c->setLanguage(QStringLiteral("en")));
        // The chips are looked at only once the refresh has begun. The source chip was tappable
        // before, so losing its handler is an effect of the refresh.
        QTRY_VERIFY(c->refreshing());
        QTRY_VERIFY(child<QWidget>(&tab, QStringLiteral("geLanguageSpinner")));
        for (const GeKeyLabelName key : {"ai", "cat_pov", "record", "auto"})
            QVERIFY(!tappable(child<QWidget>(&tab, QStringLiteral("geSource-") + QLatin1String(key))));
        for (const GeKeyLabelName key : {"zh", "zh_hant", "en", "bilingual"})
            QVERIFY(!tappable(child<QWidget>(&tab, QStringLiteral("geLanguage-") + QLatin1String(key))));
        // A failed refresh has to give the chips back too, and the final wait shows that the tab
        // is built again at its end.
        hold->complete(Answer::status(500));
        QTRY_VERIFY(!c->refreshing());
        QTRY_VERIFY(tappable(child<QWidget>(&tab, QStringLiteral("geSource-ai"))));
    }

    void pictures()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        // Gives the progress sticker a partial range, so the picture of the data tab shows a
        // chosen span and not the default.
        c->setStickerRange(QStringLiteral("progress"), c->doc().clips.at(0).id, c->doc().clips.at(2).id);
        for (const bool dark : {true, false}) {
            // The palette is set before the window and the tab are made, so that both are built
            // with its colours from the start.
            AT::applyMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            for (GeDeskTab t : {GeDeskTab::text, GeDeskTab::audio, GeDeskTab::voice, GeDeskTab::style, GeDeskTab::data}) {
                // A new window for each of the ten pictures, two palettes by five tabs. The tab
                // becomes its child below and is deleted with it at the end of the round, so no
                // tab is left over in the next picture.
                OverlayWindow win({.size = QSize(320, 760), .themed = true});
                QWidget *tab = nullptr;
                switch (t) {
                case GeDeskTab::text:
                    tab = new GeTextTab(c.get(), {});
                    break;
                case GeDeskTab::audio:
                    tab = new GeAudioTab(c.get());
                    break;
                case GeDeskTab::voice:
                    tab = new GeVoiceTab(c.get());
                    break;
                case GeDeskTab::style:
                    tab = new GeStyleTab(c.get());
                    break;
                default:
                    tab = new GeDataTab(c.get());
                    break;
                }
                tab->setParent(&win.w);
                tab->setGeometry(0, 0, 320, 760);
                tab->show();
                QTRY_VERIFY(tab->findChild<QLabel *>() && tab->findChild<QLabel *>()->isVisible());
                settle();
                QVERIFY(settleFor(50));
                const Drawn shot(&win.w);
                QVERIFY(shot.save(shotPath(QStringLiteral("tab_") + geDeskTabName(t) +
                                           (dark ? QStringLiteral("_dark") : QStringLiteral("_light")))));
                // Every line whole within the 320 px column.
                QVERIFY(!screenTexts(tab).isEmpty());
                // A line must not be cut and must end within the column, with 1 px allowed for
                // rounding. The message names the tab, the text and where it ends, as the loop
                // runs through many lines.
                for (const ScreenText &run : screenTexts(tab))
                    QVERIFY2(!cutAtTheRight(run) && run.rect.right() <= 320 + 1,
                             qPrintable(geDeskTabName(t) + u": "_qs + run.text + QStringLiteral(" reaches %1").arg(run.rect.right())));
            }
        }
        // The palette is shared by the whole process, and the loop ends on light. Setting dark
        // again keeps the tests that follow from running in another palette.
        AT::applyMode(QStringLiteral("dark"));
    }
};

// The class is declared in a .cpp, so its moc output is included below and has to come after the
// full class definition.
MEWSTEAD_TEST(TestGeTabs)
#include "test_ge_tabs.moc"
