// The inspector: routing by selection with keyed panes refreshed in place (one refresh per loop
// turn, a dragged slider kept, a section made again only when what it shows changed), the project
// pane, and the clip pane's rules (speed snapping, fade ranges, transition durations, the end-card
// note, the reveal, read-only).
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/inspector/ge_clip_pane.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_text.h"
#include "desktop/features/growth_video/editor/inspector/ge_inspector.h"
#include "desktop/theme/at.h"
#include "shared/core/gv4/edit/gv_editor.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cmath>

using namespace getest;

namespace {

// One open editor with its inspector on a shown window. Members are destroyed in reverse order, so
// the controller goes before the window that its contextProvider answers with and before the rig
// that opened it.
struct Shown {
    EditorRig rig;
    OverlayWindow win{{.size = QSize(1000, 800), .activate = true}};
    std::unique_ptr<DeskGrowthEditorController> c;
    GeInspector *inspector = nullptr;

    explicit Shown(bool readOnly = false)
    {
        // Set before the controller opens, so controller and inspector are both built under the
        // flag. It is written on every construction, false included, so a read-only test does not
        // carry over into the next one.
        Backend::setReadOnly(readOnly);
        c = rig.open();
        // The lambda holds this, so a Shown has to stay where it was built; the tests keep it as a
        // local.
        c->contextProvider = [this]() -> QWidget * { return &win.w; };
        inspector = new GeInspector(c.get(), {}, {}, &win.w);
        inspector->setGeometry(0, 0, 300, 700);
        inspector->show();
    }
    // Null when no descendant has both the name and the type T. The absence checks rely on that;
    // other callers dereference the answer directly, so the pane has to be up before they ask.
    template <typename T = QWidget> T *find(const QString &name) const { return inspector->findChild<T *>(name); }
    // Goes by the clip's present place, so an insertion shifts the answers: after addVideo(0) the
    // clip that was clip(0) is clip(1).
    QString clip(int i) const { return c->doc().clips.at(i).id; }
    // Runs what is already queued. It serves the checks that nothing happened, which have no
    // condition to poll for.
    void settle() { QCoreApplication::processEvents(); }
    // Compares the whole label text, and looks at hidden labels too, since findChildren does not
    // filter by visibility.
    bool shows(const QString &text) const
    {
        for (const QLabel *l : inspector->findChildren<QLabel *>())
            if (l->text() == text)
                return true;
        return false;
    }
    // Adds the rig's video as clip `at` and answers its id.
    QString addVideo(int at)
    {
        // The id is read only after the edit is applied, when the new clip stands at `at`.
        c->apply(AddClips(at, {QStringLiteral("v1")}, *c->facts()));
        return clip(at);
    }
};

} // namespace

// Each slot that needs an editor builds its own Shown, so no document or undo history passes from
// one test to the next.
class TestGeInspector : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void projectPaneShowsTheFilmAndItsModes()
    {
        Shown s;
        auto *pane = qobject_cast<GeProjectPane *>(s.inspector->pane());
        QVERIFY(pane);
        // Milliseconds rounded to whole seconds, halves up: a film of 12500 ms is expected to read
        // 13.
        const qint64 secs = std::llround(double(s.c->timeline().total) / 1000.0);
        auto *head = s.find("gePanelHead");
        QVERIFY(head);
        QStringList labels;
        for (QLabel *l : head->findChildren<QLabel *>())
            labels << l->text();
        QVERIFY(labels.contains(QString::number(secs) + QStringLiteral(" 秒 · ") +
                                QString::number(s.c->doc().clips.size()) + QStringLiteral(" 段")));
        QVERIFY(s.find("geTransitionMode-auto")->property("selected").toBool());
        // The mixed choice does not exist at all until some clip has a transition of its own, so
        // absence is the check here, not an unselected state.
        QVERIFY(!s.find("geTransitionMode-mixed"));

        // One clip with its own transition: mixed; hard cut everywhere, then undo, brings it back.
        s.c->setTransitionOf(0, GvTransition{QStringLiteral("fade"), 300});
        // The document changes at once but the widgets follow on a later loop turn, so looks at
        // the pane after an edit poll.
        QTRY_VERIFY(s.find("geTransitionMode-mixed"));
        QVERIFY(s.find("geTransitionMode-mixed")->property("selected").toBool());
        QTest::mouseClick(s.find("geTransitionMode-cut"), Qt::LeftButton);
        QTRY_VERIFY(s.find("geTransitionMode-cut") && s.find("geTransitionMode-cut")->property("selected").toBool());
        s.c->undo();
        QTRY_VERIFY(s.find("geTransitionMode-mixed"));
        // The pane was refreshed in place throughout.
        QCOMPARE(s.inspector->pane(), pane);

        // The selected platform chip adds no step.
        const qsizetype depth = s.c->editor()->undoDepth();
        QTest::mouseClick(s.find("gePlatform-douyin"), Qt::LeftButton);
        // An unwanted undo step would give nothing to wait for, so the queue is run once before
        // the depth is compared.
        s.settle();
        QCOMPARE(s.c->editor()->undoDepth(), depth);
        QTest::mouseClick(s.find("gePlatform-xhs"), Qt::LeftButton);
        QTRY_VERIFY(s.find("gePlatform-xhs")->property("selected").toBool());
        QCOMPARE(s.c->doc().style.platform, QStringLiteral("xhs"));
    }

    void readOnlyProjectPaneIsInert()
    {
        Shown s(true);
        // Read-only shows as an empty onTap: the control is still there but has nothing to call.
        // No wait is needed, as the project pane stands as soon as the inspector is built.
        QVERIFY(!s.find<GvPressable>("gePlatform-xhs")->onTap);
        QVERIFY(!s.find<GvPressable>("geTransitionMode-cut")->onTap);
        QVERIFY(!s.find<GvSeg>("geProjectRatio")->cell(1)->onTap);
    }

    void panesAreKeyedAndRefreshesCoalesce()
    {
        Shown s;
        s.c->select(GeSel::clip(s.clip(0)));
        QTRY_VERIFY(qobject_cast<GeClipPane *>(s.inspector->pane()));
        GeInspectorPane *first = s.inspector->pane();
        // The key carries the clip's id. It is what separates a refresh of the same pane from a
        // change to another one.
        QCOMPARE(first->key(), QStringLiteral("clip-") + s.clip(0));
        // Three edits in one turn: one refresh, the same pane.
        const int builds = s.inspector->builds();
        // Each value differs from the one before it, so none of the three edits can drop out as no
        // change.
        s.c->setPlatform(QStringLiteral("xhs"));
        s.c->setPlatform(QStringLiteral("none"));
        s.c->setPlatform(QStringLiteral("channels"));
        // The poll ends as soon as the count reaches one more, so the count is compared again
        // after another turn to catch a second refresh arriving late.
        QTRY_COMPARE(s.inspector->builds(), builds + 1);
        s.settle();
        QCOMPARE(s.inspector->builds(), builds + 1);
        QCOMPARE(s.inspector->pane(), first);
        // Another clip: a fresh pane; nothing selected: the project pane.
        s.c->select(GeSel::clip(s.clip(1)));
        QTRY_COMPARE(s.inspector->pane()->key(), QStringLiteral("clip-") + s.clip(1));
        s.c->select(std::nullopt);
        QTRY_VERIFY(qobject_cast<GeProjectPane *>(s.inspector->pane()));
    }

    void aDraggedSliderOutlivesLiveEdits()
    {
        Shown s;
        s.c->select(GeSel::clip(s.clip(0)));
        QTRY_VERIFY(s.find<GeSlider>("geClipZoom"));
        GeSlider *zoom = s.find<GeSlider>("geClipZoom");
        // Turns null when the slider is deleted, which tells a kept widget from a rebuilt one
        // without touching a dead pointer.
        QPointer<GeSlider> kept = zoom;
        const qsizetype depth = s.c->editor()->undoDepth();
        // From a quarter to three quarters of the width at mid height: on a slider 200 px wide, x
        // 50 to x 150.
        const QPoint a(zoom->width() / 4, zoom->height() / 2), b(zoom->width() * 3 / 4, zoom->height() / 2);
        // The events are built by hand and sent directly, so each is handled before the next line.
        // The move names no button of its own but reports the left one as held.
        QMouseEvent press(QEvent::MouseButtonPress, a, zoom->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zoom, &press);
        QMouseEvent move(QEvent::MouseMove, b, zoom->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zoom, &move);
        // Gives a refresh queued by the live edit its chance to run while the button is still
        // down; the slider must survive it.
        s.settle();
        QVERIFY(kept);
        // The zoom reaches the document during the drag, before the release, yet the whole drag
        // adds a single undo step.
        QVERIFY(s.c->doc().clips.at(0).frame.zoom > 1.5);
        QMouseEvent release(QEvent::MouseButtonRelease, b, zoom->mapToGlobal(b), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zoom, &release);
        QCOMPARE(s.c->editor()->undoDepth(), depth + 1);
        // After the release the pane rebuilds and the slider shows the committed zoom.
        QTRY_VERIFY(!kept);
    }

    void sectionsFollowWhatTheyShow()
    {
        Shown s;
        // A video, because the pane of a photo offers no speed slider, only a note.
        const QString v = s.addVideo(0);
        s.c->select(GeSel::clip(v));
        QTRY_VERIFY(s.find<GeSlider>("geClipSpeedSlider"));
        GeInspectorPane *pane = s.inspector->pane();
        // One widget from each of two sections, watched to see which section is made again.
        QPointer<QWidget> fit = s.find("geClipFit"), speed = s.find("geClipSpeedSlider");
        // A new speed: its section shows it; the framing, which did not change, keeps its widgets.
        s.c->setSpeed(2.0);
        QTRY_VERIFY(!speed);
        QVERIFY(s.shows(QStringLiteral("变速 · ") + GeText::speed(2.0) + QStringLiteral("×")));
        QVERIFY(fit);
        // A change elsewhere in the film that this clip's sections do not show keeps them all.
        speed = s.find("geClipSpeedSlider");
        s.c->setPlatform(QStringLiteral("xhs"));
        // Read after the edit and still the old count, because the refresh waits for a later loop
        // turn.
        const int builds = s.inspector->builds();
        QTRY_COMPARE(s.inspector->builds(), builds + 1);
        QVERIFY(fit && speed);
        // Both undone (the platform, then the speed): the speed section shows the speed it had, in the same pane.
        const QString oneTimes = QStringLiteral("变速 · ") + GeText::speed(1.0) + QStringLiteral("×");
        // Checked as absent first, so that finding it after the two undos proves the section was
        // made again.
        QVERIFY(!s.shows(oneTimes));
        s.c->undo();
        s.c->undo();
        QTRY_VERIFY(s.shows(oneTimes));
        QVERIFY(s.inspector->pane() == pane);

        // A text pane: its wording follows an edit made elsewhere; its timing, unchanged, stays.
        s.c->saveText(s.clip(1), {}, QStringLiteral("第一次洗澡"), std::nullopt);
        const GvText *t = s.c->doc().captionOf(s.clip(1));
        QVERIFY(t);
        const QString id = t->id;
        // Looks the label up on every poll, since a refresh may replace it, and answers an empty
        // string while there is none.
        const auto wording = [&] {
            const QLabel *l = s.find<QLabel>("geTextWording");
            return l ? l->text() : QString();
        };
        s.c->select(GeSel::text(id));
        QTRY_COMPARE(wording(), QStringLiteral("第一次洗澡"));
        QPointer<QWidget> start = s.find("geTextStart");
        QVERIFY(start);
        // With a text id and no clip this rewrites the existing text; the call above, with a clip
        // and no id, made a new one.
        s.c->saveText(std::nullopt, {}, QStringLiteral("第一次晒太阳"), id);
        QTRY_COMPARE(wording(), QStringLiteral("第一次晒太阳"));
        QVERIFY(start);
    }

    void speedAndFadeRules()
    {
        // The slider's x is the base-2 logarithm of the speed. An offset of 0.06 from 1.5 snaps to
        // it; 0.08 does not and gives 1.5855, rounded to 1.59.
        QCOMPARE(GeClipPane::speedFromX(std::log2(1.5) + 0.06), 1.5);
        QCOMPARE(GeClipPane::speedFromX(std::log2(1.5) + 0.08), std::round(std::pow(2.0, std::log2(1.5) + 0.08) * 100) / 100);
        QCOMPARE(GeClipPane::speedFromX(-2), 0.25);
        // The longest fade is the clip's own length, held between 1 and 3000 ms.
        QCOMPARE(GeClipPane::fadeMax(2000), qint64(2000));
        QCOMPARE(GeClipPane::fadeMax(10000), qint64(3000));
        QCOMPARE(GeClipPane::fadeMax(0), qint64(1));
        const GvTransitionSpec cut{QStringLiteral("cut"), 0}, fade600{QStringLiteral("fade"), 600};
        // A cut has no length to take over, so the start is 400 ms, lowered to the cap given last:
        // 300 where only 300 fit.
        QCOMPARE(GeClipPane::startDuration(std::nullopt, cut, 1000), qint64(400));
        QCOMPARE(GeClipPane::startDuration(std::nullopt, cut, 300), qint64(300));
        QCOMPARE(GeClipPane::startDuration(std::nullopt, fade600, 1000), qint64(600));
        QCOMPARE(GeClipPane::startDuration(std::nullopt, fade600, 500), qint64(500));
        // The clip's own transition comes before the style's.
        QCOMPARE(GeClipPane::startDuration(GvTransition{QStringLiteral("slideup"), 700}, cut, 1000), qint64(700));
    }

    void videoClipPaneSpeedPresetsAndFades()
    {
        Shown s;
        const QString v = s.addVideo(0);
        s.c->select(GeSel::clip(v));
        QTRY_VERIFY(s.find<GeSlider>("geClipSpeedSlider"));
        QCOMPARE(s.inspector->findChildren<QWidget *>("geClipSpeedPreset").size(), 5);
        const qint64 dur = s.c->doc().clips.at(0).dur;
        QCOMPARE(s.find<GeSlider>("geClipFadeIn")->max(), double(GeClipPane::fadeMax(dur)));
        // A tap on a preset: one step, the film's length of the clip halves.
        const qsizetype depth = s.c->editor()->undoDepth();
        // The presets share one object name and are told apart by child order; the fourth is 2×.
        QTest::mouseClick(s.inspector->findChildren<QWidget *>("geClipSpeedPreset").at(3), Qt::LeftButton);
        QTRY_COMPARE(s.c->doc().clips.at(0).speed, 2.0);
        QCOMPARE(s.c->editor()->undoDepth(), depth + 1);
    }

    void photoPaneNotesAndContain()
    {
        Shown s;
        s.c->select(GeSel::clip(s.clip(0)));
        QTRY_VERIFY(s.find("geClipFit"));
        QStringList notes;
        for (QLabel *l : s.inspector->findChildren<QLabel *>())
            notes << l->text();
        QVERIFY(notes.contains(QStringLiteral("照片和定格段不能变速")));
        QVERIFY(notes.contains(QStringLiteral("照片和定格段没有原声")));
        QVERIFY(s.find("geClipPan"));
        QVERIFY(s.find("geClipZoom"));
        // The second cell shows the whole picture, which leaves nothing to zoom or pan; the
        // document's zoom and motion go to their neutral values with it.
        QTest::mouseClick(s.find<GvSeg>("geClipFit")->cell(1), Qt::LeftButton);
        QTRY_VERIFY(!s.find("geClipZoom"));
        QVERIFY(!s.find("geClipPan"));
        QVERIFY(!s.find("geClipFramePanel"));
        QCOMPARE(s.c->doc().clips.at(0).frame.zoom, 1.0);
        QCOMPARE(s.c->doc().clips.at(0).frame.motion, QStringLiteral("none"));
    }

    void transitionCellsAndTheLastClip()
    {
        Shown s;
        s.c->select(GeSel::clip(s.clip(0)));
        QTRY_VERIFY(s.find("geTransitionGrid"));
        QCOMPARE(s.find("geTransitionGrid")->findChildren<GvPressable *>().size(), 13);
        // The style cell is the selected one while the clip has no transition of its own.
        QVERIFY(s.find("geTransitionCell-style")->property("selected").toBool());
        QTest::mouseClick(s.find("geTransitionCell-fade"), Qt::LeftButton);
        QTRY_VERIFY(s.c->doc().clips.at(0).transition);
        const GvTransition own = *s.c->doc().clips.at(0).transition;
        QCOMPARE(own.type, QStringLiteral("fade"));
        // The upper bound never falls below the lower: with a cap of 60 ms the only length
        // accepted is 100.
        QVERIFY(own.dur >= 100 && own.dur <= std::max<qint64>(s.c->transitionCap(0), 100));
        QTRY_VERIFY(s.find("geTransitionCell-fade")->property("selected").toBool());

        // The last clip without a visible end card shows only the note.
        s.c->setEndCardOn(false);
        const int last = int(s.c->doc().clips.size()) - 1;
        s.c->select(GeSel::clip(s.clip(last)));
        // Waits for the key first, because the previous clip's pane also has a transition section
        // and would satisfy the next check.
        QTRY_COMPARE(s.inspector->pane()->key(), QStringLiteral("clip-") + s.clip(last));
        QTRY_VERIFY(s.find("geTransitionSection"));
        QVERIFY(!s.find("geTransitionGrid"));
    }

    void openingAJunctionRevealsOncePerOpening()
    {
        Shown s;
        // Without motion the scroll lands at once.
        AT::setReduceMotion(true);
        // The setting is global, so the guard puts it back even when a failed check returns early.
        const auto restore = qScopeGuard([] { AT::setReduceMotion(false); });
        // Short enough that the transition section lies below the fold; otherwise the scroll bar
        // could not leave 0.
        s.inspector->setGeometry(0, 0, 300, 300);
        // Opening the junction also brings up the clip's pane; no separate selection is made.
        s.c->openTransition(1);
        QTRY_VERIFY(qobject_cast<GeClipPane *>(s.inspector->pane()));
        auto *pane = qobject_cast<GeClipPane *>(s.inspector->pane());
        QTRY_COMPARE(pane->reveals(), 1);
        QTRY_VERIFY(pane->scrollArea()->verticalScrollBar()->value() > 0);
        // Rebuilds while it stays open do not scroll again; the user may scroll away.
        pane->scrollArea()->verticalScrollBar()->setValue(0);
        s.c->setPlatform(QStringLiteral("xhs"));
        const int builds = s.inspector->builds();
        QTRY_COMPARE(s.inspector->builds(), builds + 1);
        s.settle();
        QCOMPARE(pane->reveals(), 1);
        QCOMPARE(pane->scrollArea()->verticalScrollBar()->value(), 0);
        // Closing and reopening reveals again.
        s.c->closePanel();
        // The pane has to see the close first. Closing and reopening within one loop turn could
        // merge into one refresh and not count as a new opening.
        QTRY_VERIFY(!pane->revealed());
        s.c->openTransition(1);
        QTRY_COMPARE(pane->reveals(), 2);
        QCOMPARE(s.inspector->pane(), pane);
    }

    void readOnlyClipPaneDisablesAllButClose()
    {
        Shown s(true);
        s.c->select(GeSel::clip(s.clip(0)));
        QTRY_VERIFY(qobject_cast<GeClipPane *>(s.inspector->pane()));
        for (const char *name : {"geClipSplit", "geClipReplace", "geClipDuplicate", "geClipFreeze", "geClipDelete"})
            QVERIFY2(!s.find<GeActionBtn>(name)->enabled(), name);
        // Either answer passes: the reset may be absent, but if it is there it must not act.
        QVERIFY(!s.find<GvPressable>("geClipFrameReset") || !s.find<GvPressable>("geClipFrameReset")->onTap);
        QVERIFY(!s.find<GvSeg>("geClipFit")->cell(1)->onTap);
        QVERIFY(!s.find<GeSwitch>("geClipPan")->isEnabled());
        QVERIFY(!s.find<GvPressable>("geTransitionCell-fade")->onTap);
        QVERIFY(!s.find<GeActionBtn>("geTransitionApplyAll")->enabled());
        auto *close = s.find<GeIconBtn>("gePaneClose");
        QVERIFY(close->enabled());
        // Closing only clears the selection, so it works in read-only and leads back to the
        // project pane.
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<GeProjectPane *>(s.inspector->pane()));
    }
};

MEWSTEAD_TEST(TestGeInspector)
#include "test_ge_inspector.moc"
