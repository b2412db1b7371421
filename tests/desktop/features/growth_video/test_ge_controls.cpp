// The growth editor's display formats, its slider and switch, and the ask
// dialog's keys: Enter takes the first primary answer, or nothing without one.
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_text.h"
#include "shared/core/gv4/model/gv_timeline.h"
#include "tests/support/await.h"
#include "desktop/theme/at.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QAccessible>
#include <QLayout>
#include <QMouseEvent>
#include <QTest>
#include <memory>

// Exercises the growth editor's text helpers, its small widgets and its ask dialog. The widget
// tests build a control directly, send it clicks and read back what its callbacks recorded in
// local lists or counters. The dialog tests start geAsk over a test window, wait until the dialog
// is on the route, then send keys; the pending answer becomes ready only once a key settles it. A
// slot ending in _data fills the table from which the slot of the same name fetches one row per
// run.
Q_DECLARE_METATYPE(GeAction)

using namespace mewstead::test;

class TestGeControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formats_data()
    {
        // Both columns hold finished strings: the GeText calls run while the table is built, so
        // formats() has only to compare.
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("want");
        QTest::newRow("speed 1.0") << GeText::speed(1.0) << "1";
        QTest::newRow("speed 1.5") << GeText::speed(1.5) << "1.5";
        QTest::newRow("speed 0.333") << GeText::speed(0.333) << "0.33";
        QTest::newRow("speed 0.75") << GeText::speed(0.75) << "0.75";
        QTest::newRow("secs 0") << GeText::secs(0) << "0";
        QTest::newRow("secs 2500") << GeText::secs(2500) << "2.5";
        // This row and the next pin the rounding to one decimal: 2949 ms is 2.949 s and gives 2.9,
        // while 2950 ms rounds up to 3.0, whose trailing zero is dropped.
        QTest::newRow("secs 2949") << GeText::secs(2949) << "2.9";
        QTest::newRow("secs 2950") << GeText::secs(2950) << "3";
        QTest::newRow("mmss 0") << GeText::mmss(0) << "0:00";
        // Rounding to whole seconds comes before the split into minutes, so 59.5 s becomes 60 s
        // and reads 1:00, not 0:60.
        QTest::newRow("mmss 59500") << GeText::mmss(59500) << "1:00";
        QTest::newRow("mmss 65400") << GeText::mmss(65400) << "1:05";
        QTest::newRow("mmss 600000") << GeText::mmss(600000) << "10:00";
        // Unlike mmss, clock cuts off below a tenth instead of rounding (999 ms stays at .9).
        // Negative input counts as zero, and minutes run past 99 without turning into hours.
        QTest::newRow("clock -5") << GeText::clock(-5) << "00:00.0";
        QTest::newRow("clock 999") << GeText::clock(999) << "00:00.9";
        QTest::newRow("clock 61999") << GeText::clock(61999) << "01:01.9";
        QTest::newRow("clock 6000000") << GeText::clock(6000000) << "100:00.0";
        QTest::newRow("pack bubble") << GeText::pack(QStringLiteral("bubble")) << "猫的内心戏";
        // An unknown pack still gets a readable label, whereas an unknown transition, in the last
        // row, shows its raw name.
        QTest::newRow("pack unknown") << GeText::pack(QStringLiteral("neon")) << "数据看板";
        QTest::newRow("template none") << GeText::templateLabel(std::nullopt) << "成长日记";
        QTest::newRow("template home") << GeText::templateLabel(QStringLiteral("home")) << "到家纪念";
        QTest::newRow("transition fade") << GeText::transition(GvTransitionSpec{QStringLiteral("fade"), 500}) << "叠化";
        QTest::newRow("transition unknown") << GeText::transition(GvTransitionSpec{QStringLiteral("spin"), 500}) << "spin";
    }
    void formats()
    {
        QFETCH(QString, got);
        QFETCH(QString, want);
        QCOMPARE(got, want);
    }

    void sliderAndSwitch()
    {
        QList<double> changes, ends;
        // The arguments are value, minimum and maximum. Equal bounds would leave a range of zero
        // width, so the maximum reads 3 here, one above the minimum.
        GeSlider empty(2, 2, 2, [&](double v) { changes.append(v); }, [&](double v) { ends.append(v); }, true);
        QCOMPARE(empty.min(), 2.0);
        QCOMPARE(empty.max(), 3.0);
        empty.resize(128, 28); // 100 px of track between the 14-px ends
        // Pressing at x = 64 is (64 - 14) / 100 = 0.5 of the track, so 2 + 0.5 * 1 = 2.5. The
        // release at x = 114 is the full track, 3.0, and the end callback gets that value once.
        QTest::mousePress(&empty, Qt::LeftButton, {}, QPoint(64, 14));
        QTest::mouseRelease(&empty, Qt::LeftButton, {}, QPoint(114, 14));
        QCOMPARE(changes.first(), 2.5);
        QCOMPARE(ends, QList<double>{3.0});
        // Out of range: drawn at the end, nothing reported; disabled: no drag at all.
        GeSlider far(5, 0, 2, [&](double v) { changes.append(v); }, {}, false);
        QCOMPARE(far.shown(), 2.0);
        // Both sliders append to this one list, so it is emptied to let the check below speak for
        // the disabled slider alone.
        changes.clear();
        QTest::mousePress(&far, Qt::LeftButton, {}, QPoint(10, 14));
        QVERIFY(changes.isEmpty());

        QList<bool> reported;
        GeSwitch on(true, [&](bool v) { reported.append(v); });
        // A click reports the opposite value but leaves the switch's own value as it was.
        on.click();
        QCOMPARE(reported, QList<bool>{false});
        QVERIFY(on.value()); // the caller builds it again
        QVERIFY(on.isCheckable());
        // A switch given no callback comes up disabled.
        GeSwitch inert(false, {});
        QVERIFY(!inert.isEnabled());
        inert.click();
        QCOMPARE(reported.size(), 1);
    }

    void disabledButtonExplains()
    {
        int taps = 0, explained = 0;
        // Without onTap the button counts as disabled, and a click goes to onDisabledTap instead.
        GeIconBtn off(0xe145, {.onDisabledTap = [&] { ++explained; }});
        QVERIFY(!off.enabled());
        QTest::mouseClick(&off, Qt::LeftButton);
        QCOMPARE(explained, 1);
        // With both callbacks set, only onTap runs, so explained stays at 1.
        GeIconBtn on(0xe145, {.onTap = [&] { ++taps; }, .onDisabledTap = [&] { ++explained; }});
        QTest::mouseClick(&on, Qt::LeftButton);
        QCOMPARE(taps, 1);
        QCOMPARE(explained, 1);
    }

    // Items of one run sit centred across the run's height.
    void wrapCentresItemsAcrossTheRun()
    {
        auto *small = new QWidget;
        small->setFixedSize(30, 20);
        auto *tall = new QWidget;
        tall->setFixedSize(30, 40);
        std::unique_ptr<QWidget> wrap(geWrap({small, tall}));
        wrap->resize(200, wrap->heightForWidth(200));
        // Places the items at once; the widget is never shown, so their positions could not be
        // read otherwise.
        wrap->layout()->activate();
        QCOMPARE(tall->y(), 0);
        // The run is as high as its tallest item, 40, so the 20 high one starts at (40 - 20) / 2 =
        // 10. Across, the second item starts after 30 of width and a gap of 6.
        QCOMPARE(small->y(), 10);
        QCOMPARE(tall->x(), 36);
    }

    void askEnter_data()
    {
        QTest::addColumn<QList<GeAction>>("actions");
        QTest::addColumn<QString>("chosen"); // empty: Enter does nothing
        QTest::newRow("no primary") << QList<GeAction>{{"a", "一"}, {"b", "二"}} << QString();
        // The third field marks an action as primary, and the expected answer is the first field,
        // not the label. Enter goes by that mark, not by position.
        QTest::newRow("primary last") << QList<GeAction>{{"no", "取消"}, {"go", "换", true}} << "go";
        QTest::newRow("two primaries") << QList<GeAction>{{"x", "甲", true}, {"y", "乙", true}} << "x";
    }
    void askEnter()
    {
        QFETCH(QList<GeAction>, actions);
        QFETCH(QString, chosen);
        OverlayWindow win({.size = QSize(800, 600), .activate = true});
        auto asking = geAsk(&win.w, actions, QStringLiteral("接着上次的剪吗?"), QString(), {QStringLiteral("一行")});
        QTRY_VERIFY(win.inRoute<GeAskDialog>());
        GeAskDialog *dialog = win.inRoute<GeAskDialog>();
        // The empty body text passed above builds no body widget, while the single list entry
        // builds exactly one line.
        QVERIFY(!dialog->findChild<QWidget *>(QStringLiteral("geAskBody")));
        QCOMPARE(dialog->findChildren<QWidget *>(QStringLiteral("geAskLine")).size(), 1);
        QTest::keyClick(dialog, Qt::Key_Return);
        if (chosen.isEmpty()) {
            // Lets the events already queued run first, so an answer wrongly given by Enter would
            // show in the next check.
            QTest::qWait(0);
            QVERIFY(!asking.isReady());
            QTest::keyClick(dialog, Qt::Key_Escape);
            QTRY_VERIFY(asking.isReady());
            // Escape settles the question with an empty optional, which tells it apart from any
            // chosen action.
            QVERIFY(!await(std::move(asking)));
        } else {
            QTRY_VERIFY(asking.isReady());
            QCOMPARE(await(std::move(asking)), std::optional<QString>(chosen));
        }
    }

    // The question card stands 420 wide, centred both ways, opaque in either look, in a large and
    // a small window.
    void askCardCentred_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("window");
        for (const char *mode : {"light", "dark"})
            for (const QSize size : {QSize(1440, 900), QSize(560, 480)})
                QTest::addRow("%s %dx%d", mode, size.width(), size.height()) << QString::fromLatin1(mode) << size;
    }
    void askCardCentred()
    {
        QFETCH(QString, mode);
        QFETCH(QSize, window);
        // The mode is set before the window and dialog are built, so they are created in the look
        // under test.
        AT::applyMode(mode);
        OverlayWindow win({.size = window});
        auto asking = geAsk(&win.w, {{"no", "取消"}, {"go", "换", true}}, QStringLiteral("换掉这一段?"),
                            QStringLiteral("换了以后,这一段的字幕和配音会按新素材重新对齐。"), {QStringLiteral("一行")});
        QTRY_VERIFY(win.inRoute<GeAskDialog>());
        GeAskDialog *dialog = win.inRoute<GeAskDialog>();
        QVERIFY(mewstead::test::settleFor(400)); // past the route's entrance
        const mewstead::test::Drawn shot(&win.w);
        MEWSTEAD_VERIFY_NO_FAULTS(mewstead::test::boxFaults(shot, dialog, QSize(420, 0)));
        // Settles the open question before the window goes out of scope.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(asking.isReady());
        // The mode is not tied to this window, so dark is applied again for whatever runs next.
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestGeControls)
#include "test_ge_controls.moc"
