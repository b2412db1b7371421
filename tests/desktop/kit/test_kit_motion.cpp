/*
 * Checks the timing, geometry and input handling of small animated widgets: a reference-counted
 * clock, the placeholder blocks that stand in for rows, figures and bars, and the wrappers that
 * turn pointer and key events into taps, fills, scale and a focus ring. Layout and phase are
 * tested as plain functions with fixed numbers, the widgets through real or hand-built Qt events.
 * The clock and the reduce-motion switch outlive a single test, so a test that retains the clock
 * or turns the switch on undoes it before it ends.
 */
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/motion_clock.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using mewstead::test::showExposed;

class TestKitMotion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Needs a clock nobody holds at the start. Were the extra release counted, the total would run
    // -1, 1, 0 and the clock would stand still; clamped at zero it runs 0, 2, 1 and still has a
    // user.
    void motionClockRetains()
    {
        MotionClock &c = MotionClock::I();
        QCOMPARE(c.users(), 0);
        c.release(); // no users: stays at zero
        QCOMPARE(c.users(), 0);
        QVERIFY(!c.running());
        c.retain();
        c.retain();
        c.release();
        QVERIFY(c.running());
        // The wait runs the event loop, so a tick can arrive; reading the value straight away
        // would not show that the clock moves.
        QSignalSpy spy(&c, &MotionClock::valueChanged);
        QVERIFY(spy.wait(500));
        c.release();
        QVERIFY(!c.running());
        // Read after the last release, then compared after 60 ms of event processing, in which a
        // timer still going would have changed it.
        const double frozen = c.value();
        QTest::qWait(60);
        QCOMPARE(c.value(), frozen);
    }

    // The rows fix a cycle of 1300 ms with its peak halfway. The last one, 2275 ms, is 975 ms into
    // the second cycle and so 325 ms past its peak, which gives 0.5 on the way down.
    void motionClockPhase_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<double>("value");
        QTest::newRow("start") << qint64(0) << 0.0;
        QTest::newRow("peak") << qint64(650) << 1.0;
        QTest::newRow("quarter up") << qint64(325) << 0.5;
        QTest::newRow("back down") << qint64(1300) << 0.0;
        QTest::newRow("next quarter down") << qint64(1300 + 975) << 0.5;
    }
    void motionClockPhase()
    {
        QFETCH(qint64, ms);
        QFETCH(double, value);
        // An absolute tolerance, because Qt's fuzzy comparison of doubles is relative and allows
        // practically no rounding error where the expected value is 0.
        QVERIFY(qAbs(MotionClock::phaseAt(ms) - value) < 1e-9);
    }

    void skeletonRowsCount_data()
    {
        QTest::addColumn<double>("minHeight");
        QTest::addColumn<int>("count");
        // A height of 60 still gives three rows, as 160 does, and 420 gives no more than 400. The
        // height also names the row, so heights should stay distinct.
        for (auto [h, n] : {std::pair{160.0, 3}, {200.0, 4}, {320.0, 6}, {400.0, 8}, {420.0, 8}, {60.0, 3}})
            QTest::addRow("%g", h) << h << n;
    }
    void skeletonRowsCount()
    {
        QFETCH(double, minHeight);
        // No count is passed, so the height alone decides; QTEST fetches the expected "count"
        // column itself.
        QTEST(skeleton_layout::rowCount(minHeight, std::nullopt), "count");
    }

    void skeletonShapes()
    {
        std::unique_ptr<QWidget> def(skeletonRows());
        QCOMPARE(def->minimumHeight(), 180); // three rows of 60
        // Two rows need only 120, so the requested 160 holds, whereas the three default rows above
        // come to 180.
        std::unique_ptr<QWidget> two(skeletonRows(160, 2));
        QCOMPARE(two->minimumHeight(), 160);
        const auto twoBlocks = skeleton_layout::rows(400, 160, 2);
        QCOMPARE(twoBlocks.size(), 8); // four blocks a row, from the top
        QCOMPARE(twoBlocks.first().rect.top(), 12.0);
        // An explicit count is not cut to the height: five rows keep all their 20 blocks though
        // 160 has no room for five rows of 60.
        QCOMPARE(skeleton_layout::rows(400, 160, 5).size(), 20);

        // Row: avatar 36, text bars at 70 % and 45 % of what is left, pill at the end.
        const auto row = skeleton_layout::row(400);
        // This comes to 284, so the bars are 198.8 and 127.8 wide. The 16 is 8 px at each end: the
        // avatar starts at 8 and the pill ends at 392.
        const qreal left = 400 - 16 - 36 - 24 - 40;
        QCOMPARE(row[0].rect, QRectF(8, 12, 36, 36));
        QCOMPARE(row[1].rect.width(), left * 0.7);
        QCOMPARE(row[2].rect.width(), left * 0.45);
        QCOMPARE(row[3].rect.right(), 392.0);

        // Dividers stand between figures, so one figure has none and three have two.
        auto dividers = [](const QVector<SkeletonBlock> &b) {
            return std::count_if(b.begin(), b.end(), [](const SkeletonBlock &x) { return x.kind == SkeletonBlock::Divider; });
        };
        QCOMPARE(dividers(skeleton_layout::stats(1000, 1)), 0);
        QCOMPARE(dividers(skeleton_layout::stats(1000, 3)), 2);
        // A narrow panel shrinks the figures as a whole instead of overflowing.
        const auto narrow = skeleton_layout::stats(100, 3);
        qreal right = 0;
        for (const auto &b : narrow)
            right = std::max(right, b.rect.right());
        QVERIFY(right <= 100.0 + 1e-9);
        // Shows that 100 really is too narrow for three figures; otherwise the check above would
        // pass without any shrinking.
        QVERIFY(skeleton_layout::statsNaturalWidth(3) > 100);

        const auto bars = skeleton_layout::bars(280);
        // 280 px over 14 bars is 20 px each, of which the first bar fills 16. Bar 7 is 111.6 high
        // and ends at 150, so it starts at 38.4.
        QCOMPARE(bars.size(), 14);
        QCOMPARE(bars[7].rect.height(), 0.9 * 124);
        QCOMPARE(bars[7].rect.bottom(), 150.0);
        QCOMPARE(bars[0].rect.width(), 16.0);
    }

    void skeletonShadeFollowsClock()
    {
        // The mode is set first so that the shade and the colours it is compared with come from
        // the same palette.
        AT::applyMode(QStringLiteral("dark"));
        QCOMPARE(skeletonShade(0.0).rgba(), AT::whiteA03.rgba());
        QCOMPARE(skeletonShade(1.0).rgba(), AT::whiteA10.rgba());
        // A skeleton never keeps the clock running by itself.
        Skeleton block(std::nullopt, 12, 6);
        block.show();
        QVERIFY(!MotionClock::I().running());
    }

    // Without a callback the widget stays inactive, and the hover, press and focus settings have
    // no effect however they are set.
    void interactiveInert()
    {
        Interactive w(new QLabel(QStringLiteral("猫")), InteractiveSettings{.hoverFill = true, .pressScale = true,
                                                                        .focusable = true, .radius = 8});
        w.resize(100, 40);
        w.show();
        QVERIFY(!w.isActive());
        QCOMPARE(w.focusPolicy(), Qt::NoFocus);
        // With no cursor of its own, the widget shows its parent's.
        QVERIFY(!w.testAttribute(Qt::WA_SetCursor));
        // Sent by hand so that the result does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&w, &enter);
        QCOMPARE(w.currentFill().alpha(), 0);
        QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.currentScale(), 1.0);
    }

    void interactiveTapsAndKeys()
    {
        AT::setReduceMotion(true); // fills settle at once
        int taps = 0;
        QPoint secondary;
        Interactive w(new QLabel(QStringLiteral("猫")),
                      InteractiveSettings{.onTap = [&] { ++taps; },
                                          .onSecondaryTapDown = [&](QPoint p) { secondary = p; },
                                          .hoverFill = true, .pressScale = true, .focusable = true, .radius = 8});
        QVERIFY(showExposed(w, QSize(100, 40)));
        QCOMPARE(w.focusPolicy(), Qt::StrongFocus);
        QCOMPARE(w.cursor().shape(), Qt::PointingHandCursor);

        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&w, &enter);
        QCOMPARE(w.currentFill(), AT::whiteA05);

        QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(50, 20));
        QCOMPARE(taps, 1);
        // The press alone reports the secondary tap, in global coordinates; no release is needed.
        QTest::mousePress(&w, Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(secondary, w.mapToGlobal(QPoint(10, 10)));

        // Press, then leave: the press look ends and the release outside does not tap.
        QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(50, 20));
        QVERIFY(w.pressed());
        QCOMPARE(w.currentScale(), 0.985);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&w, &leave);
        QVERIFY(!w.pressed());
        QCOMPARE(w.currentFill().alpha(), 0);
        // The release lands inside the widget, so it is the press dropped on leave, not the
        // position, that prevents a second tap.
        QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(50, 20));
        QCOMPARE(taps, 1);
        QCOMPARE(w.currentScale(), 1.0);

        // Keys: Enter and Space once per key-down, no repeats, others pass on.
        QTest::keyClick(&w, Qt::Key_Return);
        QTest::keyClick(&w, Qt::Key_Space);
        QCOMPARE(taps, 3);
        // The last argument marks the event as auto-repeat. Key events start out accepted, so
        // finding it unaccepted shows that the widget declined it.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QCoreApplication::sendEvent(&w, &repeat);
        QVERIFY(!repeat.isAccepted());
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&w, &other);
        QVERIFY(!other.isAccepted());
        QCOMPARE(taps, 3);
        AT::setReduceMotion(false);
        // With motion on, the shrink eases in over the instant duration.
        QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(50, 20));
        // The target changes at once while the drawn scale follows, hence the retrying comparison.
        QCOMPARE(w.targetScale(), 0.985);
        QTRY_COMPARE(w.currentScale(), 0.985);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(50, 20));
        QTRY_COMPARE(w.currentScale(), 1.0);
    }

    // Focus starts on the label because Tab follows creation order and must arrive at the widget
    // by keyboard. The window has to be active, or hasFocus() would be false.
    void focusRingOnlyFromKeyboard()
    {
        QWidget host;
        auto *before = new QLabel(&host);
        before->setFocusPolicy(Qt::StrongFocus);
        auto *w = new Interactive(new QLabel(QStringLiteral("猫")),
                                  InteractiveSettings{.onTap = [] {}, .focusable = true, .radius = 8}, &host);
        w->setGeometry(0, 20, 100, 40);
        host.show();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(&host, Qt::Key_Tab);
        QVERIFY(w->hasFocus());
        QVERIFY(w->showsFocusRing());
        QVERIFY(w->currentRing() < 1.0); // the ring fades in
        QTRY_COMPARE(w->currentRing(), 1.0);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
        // The click keeps the focus and drops only the ring, so the two states are checked apart.
        QVERIFY(w->focused());
        QVERIFY(!w->showsFocusRing());
        QTRY_COMPARE(w->currentRing(), 0.0);

        // Under reduce-motion the ring is there the moment focus arrives.
        AT::setReduceMotion(true);
        // The widget still has focus from the click; it has to lose it before Tab can bring it
        // back.
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(&host, Qt::Key_Tab);
        QCOMPARE(w->currentRing(), 1.0);
        AT::setReduceMotion(false);
    }

    // A secondary callback alone makes the widget active, but Enter does not stand in for it: the
    // key is left unaccepted for others to handle.
    void onlySecondaryIgnoresEnter()
    {
        bool right = false;
        Interactive w(nullptr, InteractiveSettings{.onSecondaryTapDown = [&](QPoint) { right = true; }});
        QVERIFY(w.isActive());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &enter);
        QVERIFY(!enter.isAccepted());
        QVERIFY(!right);
    }

    void clickableAndHover()
    {
        int taps = 0;
        Clickable c(new QLabel(QStringLiteral("猫")), [&] { ++taps; });
        c.resize(60, 30);
        c.show();
        QCOMPARE(c.focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(taps, 1);

        // Records the argument of each build: an unhovered one comes before the pointer enters,
        // then one for entering and one for leaving.
        QList<bool> built;
        HoverBuilder h([&](bool hovered) {
            built << hovered;
            return new QLabel(hovered ? QStringLiteral("on") : QStringLiteral("off"));
        });
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&h, &enter);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&h, &leave);
        QCOMPARE(built, (QList<bool>{false, true, false}));

        // Showing and hiding drive the spinning, with no separate start or stop call.
        Spinner s(12, 1.6);
        QCOMPARE(s.size(), QSize(12, 12));
        s.show();
        QVERIFY(s.spinning());
        s.hide();
        QVERIFY(!s.spinning());
    }
};

// The class has Q_OBJECT in a source file, so the generated .moc must be included below it for its
// slots to be found.
MEWSTEAD_TEST(TestKitMotion)
#include "test_kit_motion.moc"
