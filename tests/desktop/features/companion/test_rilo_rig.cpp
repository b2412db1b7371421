/*
 * Covers the companion at three levels: the controller that keeps state, clip and frame; the
 * functions that turn plain inputs into a pose, a pat scale or a gaze; and the rig widget that
 * joins them to mouse, clock and timers. The function cases need no window and compare exact
 * numbers. The rig cases mostly drive the widget through its own calls and read the result back
 * from its controller. Where a timer or the first frame has to pass, they wait with QTRY checks
 * instead of sleeping.
 */
#include "desktop/features/companion/rilo_rig.h"
#include "desktop/theme/at.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

namespace {
// Sets the reduced motion switch for one scope. The member initialiser of kept runs before the
// constructor body, so it reads the old value before on replaces it, and the destructor puts it
// back even when a failed check leaves the test early.
struct ReduceMotion {
    bool kept = AT::reduceMotion();
    explicit ReduceMotion(bool on) { AT::setReduceMotion(on); }
    ~ReduceMotion() { AT::setReduceMotion(kept); }
};
} // namespace

class TestRiloRig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void controllerClips()
    {
        RiloController ctl;
        QSignalSpy changed(&ctl, &RiloController::changed);
        // Neither call may be announced: "dance" is not accepted as a clip, and idle is the state
        // the controller already has. With no clip set, stepClip has nothing to advance and
        // returns false.
        ctl.play(QStringLiteral("dance"));
        ctl.set(RiloState::idle);
        QCOMPARE(changed.size(), 0);
        QVERIFY(!ctl.stepClip());
        ctl.play(QStringLiteral("wave"));
        for (int frame = 1; frame <= 5; ++frame) {
            QVERIFY(ctl.stepClip());
            QCOMPARE(ctl.frame(), frame);
        }
        QVERIFY(!ctl.stepClip());
        QVERIFY(!ctl.clip());
        QCOMPARE(ctl.frame(), 0);
        // One signal from play, five from the frames 1 to 5 and one from the sixth step, which
        // clears the clip and returns the frame to 0.
        QCOMPARE(changed.size(), 7);
    }

    void patScale_data()
    {
        QTest::addColumn<qreal>("t");
        QTest::addColumn<qreal>("across");
        QTest::addColumn<qreal>("up");
        QTest::newRow("squash") << 0.15 << 1.03 << 0.965;
        QTest::newRow("stretch") << 0.45 << 1.015 << 0.985;
        QTest::newRow("settle") << 0.8 << 0.985 << 1.02;
    }

    void patScale()
    {
        QFETCH(qreal, t);
        QFETCH(qreal, across);
        QFETCH(qreal, up);
        const QPointF s = riloPatScale(t);
        QVERIFY2(qAbs(s.x() - across) < 1e-9 && qAbs(s.y() - up) < 1e-9,
                 qPrintable(QStringLiteral("%1 × %2").arg(s.x()).arg(s.y())));
        RiloPoseInput in;
        in.patRunning = true;
        in.pat = t;
        QCOMPARE(riloPose(in).scaleX, s.x());
        // in.pat still holds t here, so a scale of 1.0 shows that the flag decides and a leftover
        // progress value does no harm.
        in.patRunning = false;
        QCOMPARE(riloPose(in).scaleY, 1.0);
    }

    void eyesAndMoods_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<qreal>("pose");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("cheer");
        QTest::addColumn<int>("eyes");
        QTest::newRow("idle") << int(RiloState::idle) << 0.0 << false << false << 0;
        QTest::newRow("happy") << int(RiloState::happy) << 0.0 << false << false << 1;
        QTest::newRow("cheering") << int(RiloState::idle) << 0.0 << false << true << 1;
        // Being held opens the same eyes as happy and cheering, and it wins over sleep: the last
        // row has pose 1.0 and still expects 1, not 2. The two rows before it lie either side of
        // the 0.5 at which sleep shows.
        QTest::newRow("held") << int(RiloState::idle) << 0.0 << true << false << 1;
        QTest::newRow("falling asleep") << int(RiloState::sleep) << 0.4 << false << false << 0;
        QTest::newRow("asleep") << int(RiloState::sleep) << 0.6 << false << false << 2;
        QTest::newRow("asleep, held") << int(RiloState::sleep) << 1.0 << true << false << 1;
    }

    void eyesAndMoods()
    {
        QFETCH(int, state);
        QFETCH(qreal, pose);
        QFETCH(bool, held);
        QFETCH(bool, cheer);
        QFETCH(int, eyes);
        RiloPoseInput in;
        in.state = RiloState(state);
        in.pose = pose;
        in.held = held;
        in.happyRunning = cheer;
        const RiloPose out = riloPose(in);
        QCOMPARE(out.eyeMode, eyes);
        // The zzz follows state and pose alone. In the held row it is still expected, although the
        // eyes there are no longer the sleeping ones.
        QCOMPARE(out.zzz, in.state == RiloState::sleep && pose > 0.5);
    }

    void thinkingAndReducedMotion()
    {
        RiloPoseInput in;
        in.state = RiloState::think;
        in.c = 0.5;
        in.blink = 0.5;
        const RiloPose think = riloPose(in);
        QVERIFY(think.dots);
        QCOMPARE(think.headAngle, -5.0);
        QVERIFY(think.blink > 0.99);
        in.state = RiloState::idle;
        // c and blink keep the 0.5 from above, where blink came out over 0.99, so the resting
        // values below cannot come from zero inputs.
        in.reduceMotion = true;
        const RiloPose still = riloPose(in);
        QCOMPARE(still.blink, 0.0);
        QCOMPARE(still.bodyScaleY, 1.0);
        QCOMPARE(still.headDy, 0.0);
    }

    void gaze()
    {
        const QPointF ref(100, 100);
        const RiloGaze near = riloGaze(ref, ref + QPointF(80, 0));
        // 80 px to the side gives half a gaze, while 300 px below gives 1 and no more. At 400 px
        // across or 500 px down the pointer is too far off, and the gaze falls back to the centre
        // without a tilt.
        QCOMPARE(near.gaze, QPointF(0.5, 0));
        QVERIFY(near.tilt);
        QCOMPARE(*near.tilt, 1.5);
        const RiloGaze far = riloGaze(ref, ref + QPointF(400, 0));
        QCOMPARE(far.gaze, QPointF());
        QVERIFY(!far.tilt);
        QCOMPARE(riloGaze(ref, ref + QPointF(0, 500)).gaze, QPointF());
        QCOMPARE(riloGaze(ref, ref + QPointF(0, 300)).gaze, QPointF(0, 1));
    }

    void rigFollowsThePointerUnlessThinking()
    {
        QWidget win;
        RiloRig *rig = new RiloRig({.size = 140, .onTap = [] {}}, &win);
        rig->move(100, 100);
        QVERIFY(showExposed(win, QSize(500, 400)));
        // The rig measures from the middle of its width and 38% of its height, in window
        // coordinates. With the same point here, 80 px gives the 0.5 and 1.5 of the gaze case.
        const QPointF ref = QPointF(rig->mapTo(&win, QPoint(0, 0))) + QPointF(rig->width() / 2.0, rig->height() * 0.38);
        rig->pointerAt(ref + QPointF(80, 0));
        QCOMPARE(rig->gaze(), QPointF(0.5, 0));
        QCOMPARE(rig->tilt(), 1.5);
        rig->controller()->set(RiloState::think);
        rig->pointerAt(ref + QPointF(0, 80));
        QCOMPARE(rig->gaze(), QPointF());
        // Thinking brings the gaze back to the centre but leaves the tilt from the earlier pointer
        // position in place.
        QCOMPARE(rig->tilt(), 1.5);
    }

    void sizes()
    {
        RiloRig small({.size = 96, .onTap = [] {}});
        // size is the height, and the width follows at 120 to 140: 96 × 120 / 140 = 82.2857, hence
        // the comparison as text with two decimals.
        QCOMPARE(QString::number(small.boxSize().width(), 'f', 2), QStringLiteral("82.29"));
        QCOMPARE(small.boxSize().height(), 96.0);
        RiloRig large({.size = 140, .onTap = [] {}});
        QCOMPARE(large.boxSize(), QSizeF(120, 140));
    }

    void fallsAsleepAfterAMinuteAlone_data()
    {
        QTest::addColumn<bool>("autoSleep");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("asleep");
        QTest::newRow("61 s") << true << 61 << true;
        QTest::newRow("60 s") << true << 60 << false;
        QTest::newRow("never without auto sleep") << false << 3600 << false;
    }

    void fallsAsleepAfterAMinuteAlone()
    {
        QFETCH(bool, autoSleep);
        QFETCH(int, seconds);
        QFETCH(bool, asleep);
        FakeClock clock;
        RiloRig rig({.size = 96, .autoSleep = autoSleep, .onTap = [] {}});
        QCOMPARE(rig.sleepCheckRunning(), autoSleep);
        clock.advance(qint64(seconds) * 1000);
        // Called directly, so the row without auto sleep tests the check itself and not just that
        // its timer is off. Exactly 60 s is not yet enough; 61 s is.
        rig.checkSleep();
        QCOMPARE(rig.controller()->state(), asleep ? RiloState::sleep : RiloState::idle);
    }

    void clicks()
    {
        QWidget win;
        int taps = 0;
        RiloRig *rig = new RiloRig({.size = 96, .onTap = [&] { ++taps; }}, &win);
        QVERIFY(showExposed(win, QSize(300, 300)));
        rig->controller()->set(RiloState::sleep);
        QTest::mouseClick(rig, Qt::LeftButton);
        QCOMPARE(rig->controller()->state(), RiloState::idle);
        QCOMPARE(rig->controller()->clip(), QStringLiteral("stretch"));
        QCOMPARE(rig->controller()->pats(), 1);
        QCOMPARE(taps, 1);
        // The run itself may have reduced motion switched on, in which case no pat animation is
        // required.
        QVERIFY(rig->patAnimating() || AT::reduceMotion());

        // Held for 600 ms: the happy reaction only.
        QTest::mousePress(rig, Qt::LeftButton);
        QTRY_VERIFY(rig->held());
        QTest::mouseRelease(rig, Qt::LeftButton);
        QVERIFY(!rig->held());
        QCOMPARE(taps, 1);
        QCOMPARE(rig->controller()->pats(), 1);
    }

    void reducedMotionEndsAClipAtOnce()
    {
        // Declared first, so the setting is restored after the window and its rig are gone.
        ReduceMotion reduce(true);
        QWidget win;
        RiloRig *rig = new RiloRig({.size = 96, .onTap = [] {}}, &win);
        QVERIFY(showExposed(win, QSize(200, 200)));
        rig->controller()->play(QStringLiteral("hop"));
        QVERIFY(rig->clipTimerRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!rig->controller()->clip(), 2000);
        QVERIFY(!rig->clipTimerRunning());
    }

    void introPlaysOnceAfterTheFirstFrame()
    {
        QWidget win;
        RiloRig *rig = new RiloRig({.size = 140, .onTap = [] {}, .intro = QStringLiteral("wave")}, &win);
        // The spy is attached after the rig is built but before it is shown; an intro started in
        // the constructor would escape it and leave the count short.
        QSignalSpy changed(rig->controller(), &RiloController::changed);
        QVERIFY(showExposed(win, QSize(200, 200)));
        // This wait has to come first: before the intro starts there is no clip either, so the
        // next check alone would pass at once.
        QTRY_VERIFY(changed.size() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!rig->controller()->clip(), 3000);
        // Played once: the start and six frame steps, the last one ending it.
        QCOMPARE(changed.size(), 7);
    }
};

// The Q_OBJECT class lives in a .cpp, so the code moc makes for it is included here, after the
// class is complete.
MEWSTEAD_TEST(TestRiloRig)
#include "test_rilo_rig.moc"
